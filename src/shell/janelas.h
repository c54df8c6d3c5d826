#pragma once
// Program-wide table of windows and actions of other subsystems, filled by main.cpp
// (and by tests), so that a window can open another subsystem's window without the
// libraries depending on each other.
#include <QString>
#include <functional>

class QDialog;

using FabricaJanela = std::function<QDialog *()>;
using Acao = std::function<void()>;

void registraJanela(const QString &nome, FabricaJanela fabrica);
QDialog *criaJanela(const QString &nome);          // nullptr when none is registered
int mostraJanela(const QString &nome);             // creates it and shows it modally; -1 when none
void registraAcao(const QString &nome, Acao acao);
bool executaAcao(const QString &nome);             // false when none is registered
void limpaRegistroJanelas();
