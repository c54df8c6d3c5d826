/*
 * Holds three text scramblers with their tables and keys. CodificaTexto swaps characters between
 * two tables by position, CifraTexto and DecifraTexto add and subtract one running number on
 * Windows-1252 codes, and CodificaINI moves positions from one alphabet to another.
 * FormaGuardadaSenhaAdministrador builds on CifraTexto and picks a form that survives the settings
 * file. Tables are linked only by position, so reordering one of a pair changes what existing
 * stored texts mean.
 */
#include "codifica.h"

#include "cp1252.h"
#include "perfil.h"
#include "texto.h"

namespace codifica {

QString conjuntoSenha()
{
    return QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!@#_-"
                          "áéíóúàèìòùãõÁÉÍÓÚÀÈÌÒÙÃÕ");
}

const QString &tabela1()
{
    static const QString t = QStringLiteral(
        "lIìqèTSR4KQhféãíGP2ÉMòzyDg-e6Xw5dCÓB@úáÙcLm1#Vv0Ìója9_oFÕJàpÈYWOH8ÚuÒE,rtùÁ!ÀZkÍõnxÃsbU73ANi.");
    return t;
}

const QString &tabela2()
{
    static const QString t = QStringLiteral(
        "C8ÙízA1DbÒètl2QMLY!FgZÓÈu@Tváns9éoÍXìùK0Wh7JÁ46ÃàPyE3jÉxGRúiÀfIã#_BmOdNÌ,aqkUÕwSrpe.còõÚóHV5-");
    return t;
}

const QString &alfabeto1()
{
    static const QString a = QStringLiteral(
        "Íxà?|TGÉ2Èn1í#ÌOèiìÒ08o/;Ó@cVõ.7tFÃ%R(édùòfkUAÙ*ã)DÁ&jWE,\\rú9gCpy:$v3uMÚ+5óeÕKQhbXImlPq6áZJs Bz_-YNÀwLH4S!a");
    return a;
}

const QString &alfabeto2()
{
    static const QString a = QStringLiteral(
        "#JfP9%;.ScÁjgEs:hù(! èbtRZoF?p3I&È@Ì_À|KAmÉQ$+d15M-u*lOUCi\\õy8Y,zWÓXÚxwÃGúròVãÒìaTáLN0véqÍ7H)6Dà4kBÙóeí/nÕ2");
    return a;
}

const QString &chavePadraoIni()
{
    static const QString k = QStringLiteral("bramentisoq");
    return k;
}

const QString &chaveAdministrador()
{
    static const QString k = QStringLiteral("trevomiul");
    return k;
}

} // namespace codifica

// Swapping the roles of the two tables is what makes one direction undo the other: "C", first in
// table 2, is stored as "l", first in table 1, and "l" reads back as "C".
QString CodificaTexto(const QString &texto, bool paraTexto)
{
    const QString &busca = paraTexto ? codifica::tabela1() : codifica::tabela2();
    const QString &troca = paraTexto ? codifica::tabela2() : codifica::tabela1();
    QString r;
    r.reserve(texto.size());
    for (const QChar c : InverteTexto(texto)) {
        const qsizetype p = busca.indexOf(c);
        if (p >= 0)
            r.append(troca.at(p));
    }
    return r;
}

namespace {
// The running value of both directions: starts at the sum of the lengths and adds the
// key's codes in turn, wrapping by 255 (not 256).
class Corrente {
public:
    // The start depends on the text's length, and both directions agree on it because the
    // scrambled text is as long as the plain one.
    Corrente(const QString &texto, const QString &chave)
        : m_chave(cp1252::encode(chave)), m_n(int(texto.size() + chave.size()))
    {
    }
    // With 3 characters and a key of codes 97 and 98 the start is 5, and the calls give 102, 200
    // and then 297 - 255 = 42. m_k counts from 1 and returns to the first code after the last.
    int proximo()
    {
        int c = 0;
        if (!m_chave.isEmpty()) {
            if (++m_k > m_chave.size())
                m_k = 1;
            c = static_cast<unsigned char>(m_chave.at(m_k - 1));
        }
        m_n += c;
        // A loop rather than one subtraction: a text longer than the format allows must
        // still give codes of one byte.
        while (m_n > 255)
            m_n -= 255;
        return m_n;
    }

private:
    QByteArray m_chave;
    int m_n;
    qsizetype m_k = 0;
};
} // namespace

QString CifraTexto(const QString &texto, const QString &chave)
{
    Corrente n(texto, chave);
    QString r;
    r.reserve(texto.size());
    for (const QChar ch : texto) {
        int t = static_cast<unsigned char>(cp1252::encodeChar(ch)) + n.proximo();
        // The same wrap by 255 as in Corrente: code 200 plus 100 gives 300, stored as 45.
        if (t > 255)
            t -= 255;
        r.append(cp1252::decodeChar(static_cast<unsigned char>(t)));
    }
    return r;
}

QString DecifraTexto(const QString &texto, const QString &chave)
{
    Corrente n(texto, chave);
    QString r;
    r.reserve(texto.size());
    for (const QChar ch : texto) {
        int t = static_cast<unsigned char>(cp1252::encodeChar(ch)) - n.proximo();
        // Undoes the wrap of CifraTexto: 45 minus 100 is -55, which becomes 200 again.
        if (t < 0)
            t += 255;
        r.append(cp1252::decodeChar(static_cast<unsigned char>(t)));
    }
    return r;
}

namespace {
// True when a value written to the settings file reads back as it is.
bool voltaDoArquivo(const QString &valor)
{
    // The last test compares with what limpaValor makes of the text; any difference means a later
    // read would not return the same codes.
    return !valor.contains(QLatin1Char('\r')) && !valor.contains(QLatin1Char('\n')) && valor.size() <= 254 &&
           perfil::limpaValor(valor) == valor;
}
}

QString FormaGuardadaSenhaAdministrador(const QString &senha)
{
    if (senha.isEmpty())
        return QString();
    const QString cifrada = CifraTexto(senha, codifica::chaveAdministrador());
    if (voltaDoArquivo(cifrada))
        return cifrada;
    // Hex digits hold no line breaks, blanks or quotes, so a code 0D is written as the two
    // characters "0D".
    return QString::fromLatin1(FORMA_HEX) + QString::fromLatin1(cp1252::encode(cifrada).toHex().toUpper());
}

QString FiltraAlfanumericos(const QString &texto)
{
    QString r;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // Plain ranges keep accented letters out; QChar::isLetterOrNumber would let them in and
        // change the key length CodificaINI works with.
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            r.append(c);
    }
    return r;
}

QString CodificaINI(const QString &texto, const QString &chave)
{
    const QString k = FiltraAlfanumericos(chave.isEmpty() ? codifica::chavePadraoIni() : chave);
    // Only the key's length counts: its decimal text twice, doubled until long enough.
    QString fluxo = QString::number(k.size()).repeated(2);
    // The loop ends because the text is never empty: a key with no usable characters still gives
    // "00".
    while (fluxo.size() < texto.size())
        fluxo += fluxo;
    const QString &a1 = codifica::alfabeto1();
    const QString &a2 = codifica::alfabeto2();
    const qsizetype tam = a1.size();
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // Positions count from 1, leaving 0 for a character outside the alphabet, which is copied
        // as it is. With a key of nine letters the stream is "99" and q is 5, so "Íx" (p 1 and 2)
        // takes indexes 5 and 6 of alphabet 2, "%;".
        const qsizetype p = a1.indexOf(texto.at(i)) + 1;
        if (p == 0) {
            r.append(texto.at(i));
            continue;
        }
        const qsizetype q = a2.indexOf(fluxo.at(i)) + 1;
        r.append(a2.at((p + q - 1) % tam));
    }
    return r;
}
