#pragma once
// Moves the settings of the older version out of the registry into the settings file.
#include <QString>

// A value of the old registry layout: raiz ("HKCU" or "HKLM"), then
// "\Software\Zolfen\" and the application title, then "\" subchave when not empty.
QString LeRegistro(const QString &nome, const QString &padrao, const QString &raiz, const QString &subchave);
// Writes the value and reads it back: true when it reads back equal to valor.
bool GravaRegistro(const QString &nome, const QString &valor, const QString &raiz, const QString &subchave);
// Copies the old "Banco", "SMAD" and "SMOP1" to "SMOP3" into the settings file and
// blanks them; writes the options the settings file still lacks.
void MigraConfiguracoes();
