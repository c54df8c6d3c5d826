#pragma once
// Small pieces the update windows share.
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

QFont fonteTahoma(bool negrito = false, bool sublinhado = false); // 8.25 points
QString tituloAplicacao();
// A Tahoma 8.25 label at a place in twips, sized to its text.
QLabel *rotuloTahoma(QWidget *pai, const QString &nome, const QString &texto, bool negrito, int xTw, int yTw);
// Centres a window over its owner: the window active when it opens, else the screen.
void centraNoDono(QWidget *janela);
// Runs the update query with the wait cursor; what the start-up and the about box ask.
QString consultaComCursor();
// "Você está utilizando a versão ..." question before an offered update; true on Yes.
bool perguntaAtualizar(const QString &versaoNova);
