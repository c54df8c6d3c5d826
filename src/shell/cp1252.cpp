/*
 * Converts between Windows-1252 bytes and UTF-16 text, one byte for one QChar, so lengths stay
 * equal both ways. Both directions rest on kRow80: decoding indexes it and encoding searches it,
 * while the loops pass ASCII straight through.
 */
#include "cp1252.h"

#include <array>

namespace {
// The 0x80-0x9F row of Windows-1252; 0 marks the five unassigned codes, kept as C1 controls.
constexpr std::array<char16_t, 32> kRow80 = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
}

namespace cp1252 {

QChar decodeChar(unsigned char b)
{
    // 0x80 gives the euro sign, and the unassigned 0x81 stays U+0081, so each byte survives
    // decoding and encoding again.
    if (b >= 0x80 && b <= 0x9F && kRow80[b - 0x80] != 0)
        return QChar(kRow80[b - 0x80]);
    return QChar(b);
}

QString decode(const char *data, qsizetype len)
{
    QString out(len, Qt::Uninitialized);
    QChar *o = out.data();
    for (qsizetype i = 0; i < len; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        o[i] = b < 0x80 ? QChar(b) : decodeChar(b);
    }
    return out;
}

QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

char encodeChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    // U+0080 becomes '?' because byte 0x80 would read back as the euro sign.
    if (u >= 0x80 && u <= 0x9F)
        return kRow80[u - 0x80] == 0 ? static_cast<char>(u) : '?';
    for (int i = 0; i < 32; ++i)
        if (kRow80[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

QByteArray encode(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *o = out.data();
    const QChar *s = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = s[i].unicode();
        o[i] = u < 0x80 ? static_cast<char>(u) : encodeChar(s[i]);
    }
    return out;
}

} // namespace cp1252
