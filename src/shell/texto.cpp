#include "texto.h"

#include "aleatorio.h"
#include "platform/servicos.h"

#include <cmath>

QString PegaCampo(const QString &texto, const QString &separador, int n)
{
    if (n < 1 || separador.isEmpty())
        return n == 1 && separador.isEmpty() ? texto : QString();
    QString t = texto;
    if (!t.startsWith(separador))
        t.prepend(separador);
    if (!t.endsWith(separador) || t == separador)
        t.append(separador);
    // Field k lies between the k-th and (k+1)-th separator.
    qsizetype pos = 0;
    for (int k = 1; k < n; ++k) {
        pos = t.indexOf(separador, pos);
        if (pos < 0)
            return QString();
        pos += separador.size();
    }
    const qsizetype ini = t.indexOf(separador, pos);
    if (ini < 0)
        return QString();
    const qsizetype inicioCampo = ini + separador.size();
    const qsizetype fim = t.indexOf(separador, inicioCampo);
    if (fim < 0)
        return QString();
    return t.mid(inicioCampo, fim - inicioCampo);
}

QString SubstituiTexto(const QString &texto, const QString &procura, const QString &troca)
{
    if (procura.isEmpty())
        return texto;
    QString t = texto;
    // Search again from the start after each replacement, so a replacement that joins
    // its neighbours into a new occurrence is replaced too. Start the next search a
    // little before the last replacement: nothing earlier can have changed.
    qsizetype pos = t.indexOf(procura);
    while (pos >= 0) {
        t.replace(pos, procura.size(), troca);
        const qsizetype volta = qMax<qsizetype>(0, pos - procura.size() + 1);
        pos = t.indexOf(procura, volta);
    }
    return t;
}

qint16 ContaAcentos(const QString &texto)
{
    static const QString acentos = QStringLiteral("áéíóúàèìòùãõâêîôû");
    qint16 n = 0;
    for (const QChar c : texto.toLower())
        if (acentos.contains(c))
            ++n;
    return n;
}

QString InverteTexto(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = texto.size() - 1; i >= 0; --i)
        r.append(texto.at(i));
    return r;
}

int SorteiaPosicao(int k) { return int(std::floor(Rnd() * k)) + 1; }

QString SorteiaSequencia(const QString &conjunto, int n, const QString &separador)
{
    if (n < 1 || conjunto.isEmpty())
        return QString();
    QString r;
    QChar anterior;
    bool temAnterior = false;
    for (int i = 0; i < n; ++i) {
        QChar c;
        do {
            c = conjunto.at(SorteiaPosicao(int(conjunto.size())) - 1);
        } while (temAnterior && c == anterior && conjunto.count(c) != conjunto.size());
        r += c;
        r += separador;
        anterior = c;
        temAnterior = true;
    }
    // Only the ordinary blank is trimmed: a no-break space separator stays.
    qsizetype a = 0, b = r.size();
    while (a < b && r.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && r.at(b - 1) == QLatin1Char(' '))
        --b;
    return r.mid(a, b - a);
}

QString EmbaralhaTexto(const QString &texto)
{
    Randomize();
    QString pool = texto;
    pool.remove(QLatin1Char(' '));
    QString r;
    // A blank drawn from the pool is kept only when it is drawn before the first
    // clean-up; the clean-up removes every other blank. Blanks are dropped up front,
    // except that the first draw may still take one.
    if (texto.contains(QLatin1Char(' '))) {
        const int p = SorteiaPosicao(int(texto.size()));
        QString first = texto;
        r += first.at(p - 1);
        first[p - 1] = QLatin1Char(' ');
        first.remove(QLatin1Char(' '));
        pool = first;
    }
    while (!pool.isEmpty()) {
        const int p = SorteiaPosicao(int(pool.size()));
        r += pool.at(p - 1);
        pool.remove(p - 1, 1);
    }
    return r;
}

QString GeraCodigo()
{
    Randomize();
    const QDateTime t = svc().agora();
    const int aleatorio = int(std::floor(Rnd() * 9999)) + 1;
    return QString::number(t.date().year()) + QString::number(t.date().month()) + QString::number(t.date().day()) +
           QString::number(t.time().hour()) + QString::number(t.time().minute()) +
           QString::number(t.time().second()) + QString::number(aleatorio);
}

double ValNumero(const QString &texto)
{
    // Leading blanks skipped; digits with an optional sign and decimal point.
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i).isSpace())
        ++i;
    qsizetype j = i;
    if (j < texto.size() && (texto.at(j) == QLatin1Char('-') || texto.at(j) == QLatin1Char('+')))
        ++j;
    bool ponto = false;
    while (j < texto.size() && (texto.at(j).isDigit() || (!ponto && texto.at(j) == QLatin1Char('.')))) {
        if (texto.at(j) == QLatin1Char('.'))
            ponto = true;
        ++j;
    }
    bool ok = false;
    const double v = texto.mid(i, j - i).toDouble(&ok);
    return ok ? v : 0.0;
}

int ArredondaPar(double v) { return int(std::nearbyint(v)); }
