#pragma once
// Small text routines shared by the whole program.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>

// Field separator of register lines and lesson records.
inline const QString SEP_CAMPOS = QStringLiteral("(*)");

// The text without the blanks (the ordinary space only) at its ends.
QStringView AparaBrancos(QStringView t);
QString PegaCampo(const QString &texto, const QString &separador, int n);
// Replaces every occurrence, searching again from the start after each replacement, so
// that occurrences a replacement forms with its neighbours are replaced too. Where that
// would never end (the replacement holds the searched text, or the text outgrows
// LIMITE_SUBSTITUI characters) each occurrence of the given text is replaced once.
QString SubstituiTexto(const QString &texto, const QString &procura, const QString &troca);
inline constexpr qsizetype LIMITE_SUBSTITUI = qsizetype(1) << 24;
qint16 ContaAcentos(const QString &texto);
QString InverteTexto(const QString &texto);
QString SorteiaSequencia(const QString &conjunto, int n, const QString &separador);
QString EmbaralhaTexto(const QString &texto);
QString GeraCodigo();
// Keys for many lines at once, in GeraCodigo's form, never the same key twice and in time
// linear in the keys whatever the clock does: each second's random numbers are drawn
// without repeats, and once all 9999 are used the keys go on with the following second.
class GeradorCodigos {
public:
    QString proximo();

private:
    void novoSegundo(const QDateTime &segundo);
    QDateTime m_segundo;
    int m_restantes = 0;
    QHash<int, int> m_trocas;
    QSet<QString> m_usados;
};
// Int(r * k) + 1: a 1-based draw among k items.
int SorteiaPosicao(int k);
// Visual Basic's Val of the leading number of a text, taken to the nearest integer
// with halves to the even neighbour (CInt).
double ValNumero(const QString &texto);
// Numbers beyond int give its nearest end.
int ArredondaPar(double v);
