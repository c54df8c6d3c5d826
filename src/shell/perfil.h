#pragma once
// The profile functions: read and write one key of an INI-style file, keeping every
// other byte of the file as it was. Section and key names match without regard to
// letter case; a value loses the blanks around it and a pair of enclosing quotes;
// at most 254 characters of a value are read. Files are Windows-1252; lines end in
// CR LF (a bare LF is read too).
#include "files/arquivos.h"   // TravaArquivo

#include <QList>
#include <QPair>
#include <QString>

// The value, or "" when the file, section or key is missing.
QString LePerfil(const QString &secao, const QString &chave, const QString &arquivo);
// Returned for a section, key or value that would break the file's lines.
inline constexpr int ErroValorInvalido = 5;
// Writes the key: replaced in place, else added at the end of its section, else a new
// section at the end of the file; a missing file is created in an existing folder.
// Holds the file's TravaArquivo while it reads, changes and replaces it. A line
// break anywhere, or a key that could not be found again, is refused: nothing is written.
// Returns the error number (0 = written).
int GravaPerfil(const QString &secao, const QString &chave, const QString &valor, const QString &arquivo);
// Every key=value line of a section in file order (values read as by LePerfil, but whole).
QList<QPair<QString, QString>> LeSecaoPerfil(const QString &secao, const QString &arquivo, int *erro = nullptr);

namespace perfil {
// One line of a text: its characters without the line ending, where it starts and
// where the next line starts.
struct Linha {
    QStringView texto;
    qsizetype ini;
    qsizetype prox;
};

// Calls f for every line of t from inicio up to limite (-1 = the end). A line ends at
// CR LF, LF or a lone CR; a last line without an ending counts too. f returns false to stop.
template<typename F>
void paraCadaLinha(QStringView t, F &&f, qsizetype inicio = 0, qsizetype limite = -1)
{
    const qsizetype n = limite < 0 ? t.size() : limite;
    const QChar *d = t.data();
    qsizetype i = inicio;
    while (i < n) {
        qsizetype fim = i;
        while (fim < n && d[fim] != QLatin1Char('\n') && d[fim] != QLatin1Char('\r'))
            ++fim;
        qsizetype prox = fim;
        if (prox < n && d[prox] == QLatin1Char('\r'))
            ++prox;
        if (prox < n && d[prox] == QLatin1Char('\n'))
            ++prox;
        if (!f(Linha{QStringView(d + i, fim - i), i, prox}))
            return;
        i = prox;
    }
}

// The line without the byte-order mark an editor may have put in front of the file.
QStringView semMarca(const Linha &l);
// A section header line (a leading byte-order mark allowed on the file's first line):
// true, with the section's name in nome.
bool nomeSecao(const Linha &l, QStringView &nome);
// A header line of that section (names compared without regard to case).
bool ehSecao(const Linha &l, QStringView secao);

// The same operations on the text of a file, for callers that hold it already.
QString le(const QString &texto, const QString &secao, const QString &chave);
QString grava(const QString &texto, const QString &secao, const QString &chave, const QString &valor);
QList<QPair<QString, QString>> secao(const QString &texto, const QString &secao);
QString limpaValor(QStringView v);
// False for a section, key or value that GravaPerfil refuses.
bool gravavel(const QString &secao, const QString &chave, const QString &valor);
}
