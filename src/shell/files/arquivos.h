#pragma once
// File access of the program. Every operation first asks the fault seam (falhas.h), so
// tests can make any of them fail; results are the program's error numbers, 0 for success.
//
// The files the program shares with other users and computers (settings, register,
// registry store) are read and written here only: never through a link in the file's
// place, never blocking on a name that holds a FIFO or a device (refused: only regular
// files are read or written), never reading more than kTamanhoMaximo bytes, and, where a
// write has to change a file in place, with its new text kept whole beside it first
// (diario.h), so that a writer that dies at any point, or a power cut, leaves a file that
// reads whole.
#include "abertura.h"
#include "falhas.h"
#include "pasta.h"
#include "trava.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Reads the whole file. A name that holds no regular file is refused (75), a link only
// where seguirLink is false (70), a file over kTamanhoMaximo too (7). No lock is taken or
// waited for: a read that overlapped a write in place reads again or takes the text of
// its journal, and a write in place that was cut off (the writer died) reads as the text
// that writer was writing.
int lerArquivo(const QString &caminho, QByteArray &conteudo);
int lerArquivo(const ArquivoEm &a, QByteArray &conteudo, bool seguirLink = true);

// Replaces the file whole through a temporary file in the same folder, which takes the
// old file's owner, group, mode and access ACL exactly: a crash or a full disk never
// leaves a torn file. Where the folder refuses that (read-only, or sticky with the file
// owned by another user) or the new file could not keep them, an existing file is written
// in place, its new text first written whole into a journal beside it (callers that read,
// change and write hold its TravaArquivo); a full disk then fails the write with the file
// and every read untouched. A file that cannot be written in place is refused, and so is a
// link or anything but a regular file in the file's place. A file that another name holds
// too (a hard link) is never written in place: its owner or root replaces it (with its
// owner and rights), anyone else is refused (70, avisoDaGravacaoRecusada says why). Only a file this
// write makes takes the folder's write bits (abreAosOutros). The write first puts in
// place a cut-off write in place that it finds, and removes the temporary files of the
// file that this user's writers left when they died (older than the lock's wait).
int gravarArquivo(const QString &caminho, const QByteArray &conteudo);
int gravarArquivo(const ArquivoEm &a, const QByteArray &conteudo);

// A read, change and write of the file under its lock (TravaArquivo), the file opened
// once for all three: muda gets the text (empty for a missing file) and returns the new
// one, or nothing to leave the file as it is. 0, or the error number (70 when
// the lock cannot be had).
int mudaArquivo(const QString &caminho, const std::function<std::optional<QByteArray>(const QByteArray &)> &muda);
