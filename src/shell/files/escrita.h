#pragma once
// The steps of a write, each of which the fault seam may cut as a crash would: part of
// its bytes stored, then the process gone with nothing after it run.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A step without data (a truncation, a removal) that a crash may cut.
void passoDaEscrita(const QString &caminho);
// Writes the bytes at the given place in the file (no cut).
bool escreveEm(int fd, const char *dados, qsizetype n, off_t inicio);
// Writes the whole text at the given place.
bool escreveTudo(int fd, const QByteArray &conteudo, const QString &caminho, off_t inicio = 0);
// The room for n bytes taken first, so that a full disk stops a write before it begins:
// false when there is none.
bool reservaEspaco(int fd, qint64 n);
// The file's text written in place over what it holds; its owner and mode stay. A full
// disk leaves the file as it was.
int escreveNoLugar(int fd, const QByteArray &conteudo, const QString &caminho);
