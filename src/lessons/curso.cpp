#include "curso.h"
#include "curso_tabela.h"

#include "shell/aleatorio.h"
#include "shell/globais.h"
#include "shell/texto.h"

namespace {

qint16 faseDaAula(int n) { return n <= 126 ? 1 : n <= 204 ? 2 : n <= 251 ? 3 : 4; }

// Phase 1 is written for ABNT2; the other layouts put these characters on other keys.
// The ABNT order matters: the course's ";" must become "/" before "ç" takes its key.
QString ajustaTeclado(QString corpo)
{
    if (G().TecladoPortugal)
        return SubstituiTexto(corpo, QStringLiteral(";"), QStringLiteral("-"));
    if (G().TecladoAbnt2)
        return corpo;
    corpo = SubstituiTexto(corpo, QStringLiteral(";"), QStringLiteral("/"));
    corpo = SubstituiTexto(corpo, QStringLiteral("ç"), QStringLiteral(";"));
    return SubstituiTexto(corpo, QStringLiteral("Ç"), QStringLiteral(";"));
}
}

QString curso::listaItens(const QStringList &itens)
{
    QString r;
    for (const QString &i : itens)
        r += i + SEP_CAMPOS;
    return r;
}

QString Aula(qint16 n)
{
    QString corpo = n <= 204 ? curso::corpoFases12(n) : curso::corpoFases34(n);
    if (n <= 126)
        corpo = ajustaTeclado(corpo);
    const qint16 fase = faseDaAula(n);
    G().FaseCorrente = fase;
    return QLatin1Char('F') + QString::number(fase) + SEP_CAMPOS + QString::number(n) + SEP_CAMPOS + corpo;
}

qint16 Fase(const QString &registro) { return qint16(PegaCampo(registro, SEP_CAMPOS, 1).mid(1).toInt()); }

QString PuxaAula(const QString &registro) { return PegaCampo(registro, SEP_CAMPOS, 2); }

QString Escolhe(const QString &texto)
{
    Randomize();
    const int pos = SorteiaPosicao(int(texto.size()));
    return texto.mid(pos - 1, 1);
}

QString NRand(int d)
{
    Randomize();
    // The start is 1 to 10, so "1" leads twice as often as any other digit.
    QString r = QString::number(SorteiaPosicao(10));
    for (int i = 1; i < d; ++i)
        r += QString::number(SorteiaPosicao(10) - 1);
    return r.left(qMax(d, 0));
}
