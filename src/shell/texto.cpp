#include "texto.h"

#include "aleatorio.h"
#include "platform/servicos.h"

#include <cmath>
#include <limits>

QStringView AparaBrancos(QStringView t)
{
    qsizetype a = 0, b = t.size();
    while (a < b && t.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && t.at(b - 1) == QLatin1Char(' '))
        --b;
    return t.mid(a, b - a);
}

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
    const qsizetype primeira = procura.isEmpty() ? -1 : texto.indexOf(procura);
    if (primeira < 0)
        return texto;
    // A replacement that holds the searched text makes it again after every
    // replacement: replace each occurrence of the text once instead.
    if (troca.contains(procura))
        return QString(texto).replace(procura, troca);
    // The text is the part already seen, which holds no occurrence, followed by the part
    // still to see (kept reversed, its next character at the back). An occurrence is
    // found when the seen part comes to end with it: that is the first occurrence of the
    // whole text, the one a search from the start finds. Its replacement goes back in
    // front of the part to see, so that occurrences it forms with its neighbours are
    // replaced as well.
    QString visto = texto.left(primeira);
    QString falta;
    falta.reserve(texto.size() - primeira);
    for (qsizetype i = texto.size() - 1; i >= primeira; --i)
        falta.append(texto.at(i));
    while (!falta.isEmpty()) {
        visto.append(falta.back());
        falta.chop(1);
        if (!visto.endsWith(procura))
            continue;
        visto.chop(procura.size());
        for (qsizetype i = troca.size() - 1; i >= 0; --i)
            falta.append(troca.at(i));
        // A longer replacement can keep forming new occurrences without end: past this
        // size each occurrence of the text is replaced once instead.
        if (troca.size() > procura.size() && visto.size() + falta.size() > LIMITE_SUBSTITUI)
            return QString(texto).replace(procura, troca);
    }
    return visto;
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
    return AparaBrancos(r).toString();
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

namespace {
// The figures of a key before its random part: year, month, day, hour, minute, second.
QString prefixoCodigo(const QDateTime &t)
{
    return QString::number(t.date().year()) + QString::number(t.date().month()) + QString::number(t.date().day()) +
           QString::number(t.time().hour()) + QString::number(t.time().minute()) +
           QString::number(t.time().second());
}
constexpr int kNumerosPorSegundo = 9999;
}

QString GeraCodigo()
{
    Randomize();
    const QDateTime t = svc().agora();
    const int aleatorio = int(std::floor(Rnd() * kNumerosPorSegundo)) + 1;
    return prefixoCodigo(t) + QString::number(aleatorio);
}

QString GeradorCodigos::proximo()
{
    Randomize();
    QDateTime agora = svc().agora();
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    // The second in use only moves forward: to the clock's, or past one whose numbers ran out.
    if (!m_segundo.isValid() || agora > m_segundo)
        novoSegundo(agora);
    for (;;) {
        if (m_restantes == 0)
            novoSegundo(m_segundo.addSecs(1));
        // Draw among the numbers left (a lazy shuffle: m_trocas holds the moved ones).
        const int k = int(std::floor(Rnd() * m_restantes));
        const int numero = m_trocas.value(k, k);
        --m_restantes;
        m_trocas.insert(k, m_trocas.value(m_restantes, m_restantes));
        m_trocas.remove(m_restantes);
        // Different seconds can still spell the same figures ("5" + "12", "51" + "2").
        QString codigo = prefixoCodigo(m_segundo) + QString::number(numero + 1);
        if (!m_usados.contains(codigo)) {
            m_usados.insert(codigo);
            return codigo;
        }
    }
}

void GeradorCodigos::novoSegundo(const QDateTime &segundo)
{
    m_segundo = segundo;
    m_restantes = kNumerosPorSegundo;
    m_trocas.clear();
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

int ArredondaPar(double v)
{
    // Outside int a conversion would be undefined: the nearest end of the range instead.
    const double r = std::nearbyint(v);
    if (std::isnan(r))
        return 0;
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}
