#pragma once
// Files shared with other computers are Windows-1252, one byte per character.
#include <QByteArray>
#include <QString>

namespace cp1252 {
QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype len);
// A character Windows-1252 cannot hold becomes '?'.
QByteArray encode(const QString &text);
char encodeChar(QChar c);
QChar decodeChar(unsigned char b);
}
