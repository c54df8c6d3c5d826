#pragma once
// Small text routines shared by the whole program.
#include <QString>
#include <QtGlobal>

// Field separator of register lines and lesson records.
inline const QString SEP_CAMPOS = QStringLiteral("(*)");

QString PegaCampo(const QString &texto, const QString &separador, int n);
QString SubstituiTexto(const QString &texto, const QString &procura, const QString &troca);
qint16 ContaAcentos(const QString &texto);
QString InverteTexto(const QString &texto);
QString SorteiaSequencia(const QString &conjunto, int n, const QString &separador);
QString EmbaralhaTexto(const QString &texto);
QString GeraCodigo();
// Int(r * k) + 1: a 1-based draw among k items.
int SorteiaPosicao(int k);
// Visual Basic's Val of the leading number of a text, taken to the nearest integer
// with halves to the even neighbour (CInt).
double ValNumero(const QString &texto);
int ArredondaPar(double v);
