#pragma once
// The program's own reversible scramblers for stored passwords and access markers.
// Their tables and keys are fixed for the program: every writer and reader of a stored
// form must use the same ones, so never change them.
#include <QString>

// Stored form of a student password or access marker (paraTexto false), or the plain
// text back from it (paraTexto true). Characters outside the 93-character password set
// are dropped.
QString CodificaTexto(const QString &texto, bool paraTexto);
// Keyed scrambler of the administrator password, on Windows-1252 codes; the result has
// the same length and may hold any code. DecifraTexto is its inverse.
QString CifraTexto(const QString &texto, const QString &chave);
QString DecifraTexto(const QString &texto, const QString &chave);
// The administrator password's stored form for "SMAD": CifraTexto's form (with the
// program's key) when the settings file gives it back unchanged; else, since that form
// may hold line breaks, blanks at its ends or enclosing quotes, the same codes written
// as FORMA_HEX followed by two hex digits a code. "" for no password.
inline constexpr char FORMA_HEX[] = "#H#";
QString FormaGuardadaSenhaAdministrador(const QString &senha);
// The characters a-z, A-Z and 0-9 of the text, in order.
QString FiltraAlfanumericos(const QString &texto);
// Third scrambler of the module (no window uses it); an empty key takes the built-in one.
QString CodificaINI(const QString &texto, const QString &chave);

namespace codifica {
// The 93 characters a password may hold, in their natural order.
QString conjuntoSenha();
// Tables 1 and 2 of CodificaTexto: the password set in two fixed orders.
const QString &tabela1();
const QString &tabela2();
// Alphabets 1 and 2 of CodificaINI (107 characters each) and its default key.
const QString &alfabeto1();
const QString &alfabeto2();
const QString &chavePadraoIni();
// The key of CifraTexto for the administrator password (settings key "SMAD").
const QString &chaveAdministrador();
}
