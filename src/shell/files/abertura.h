#pragma once
// The one rule for opening a shared file: never through a link (unless the caller's own
// path may hold one), never blocking on a FIFO or a device, and only a regular file; and
// reads with a size bound, so that a huge file planted or grown by another user is refused
// instead of taking all memory.
#include "pasta.h"

#include <QByteArray>

#include <sys/stat.h>
#include <sys/types.h>

// The largest shared file read (a register of 30,000 students is about 2 MB).
inline constexpr qint64 kTamanhoMaximo = qint64(64) << 20;

// Opens a regular file of an open folder (O_NONBLOCK, O_NOFOLLOW, then fstat into *st
// when given): the descriptor, or -1 with errno set (EINVAL for a name that holds no
// regular file).
int abreRegularEm(int pasta, const char *nome, int flags, struct stat *st = nullptr);
// The same, opened for reading and writing where this user may, else for reading only.
int abreRegularParaGravar(int pasta, const char *nome, struct stat *st = nullptr);
// The same for a named file, a link followed where seguirLink: the descriptor, or -1 with
// the program's error number in *erro (a link refused: 70; no regular file: 75).
int abreRegular(const ArquivoEm &a, int flags, bool seguirLink, int *erro);
// Whether the descriptor was opened for reading and writing.
bool abertoParaGravar(int fd);

// The whole of an open regular file from its start (the descriptor's offset is left as
// it is), at most limite bytes: a larger one (or one the
// memory cannot hold) gives ErroMemoria and an empty conteudo.
int leDescritor(int fd, QByteArray &conteudo, const QString &caminho, qint64 limite = kTamanhoMaximo);

// For a file just created (open descriptor fd): read and write for the group and the
// others wherever the folder lets them write, so that a file made in a shared folder
// stays writable for the others. Never narrows the mode. With mesmoEmPastaFixa false,
// a sticky folder leaves the mode as it is.
void abreAosOutros(int fd, const QString &arquivo, bool mesmoEmPastaFixa = true);
void abreAosOutros(int fd, const struct stat &pasta, bool mesmoEmPastaFixa = true);
// Adds mode bits, never taking any away, to the file or folder itself: never through a
// link in its place.
void acrescentaModo(const QString &caminho, mode_t bits);
void acrescentaModoEm(int pasta, const QByteArray &nome, mode_t bits);
