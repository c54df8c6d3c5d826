#pragma once
// File access of the program. Every operation first asks the platform's fault seam,
// so tests can make any of them fail; results are the program's error numbers
// (ErroArquivo in platform/servicos.h), 0 for success.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

bool existeArquivo(const QString &caminho);   // a normal file (not hidden, not a folder)
bool existePasta(const QString &caminho);
int lerArquivo(const QString &caminho, QByteArray &conteudo);
// Replaces the file whole through a temporary file in the same folder, which takes the
// old file's owner, group and mode exactly: a crash or a full disk never leaves a torn
// file. Where the folder refuses that (read-only, or sticky with the file owned by another
// user) or the new file could not keep the owner, an existing file is written in place
// (callers that read, change and write hold its TravaArquivo). A file that cannot be
// written in place is refused, and so is a link in the file's place. Only a file this
// write creates takes the folder's write bits (abreAosOutros).
int gravarArquivo(const QString &caminho, const QByteArray &conteudo);
// For a file just created (open descriptor fd): read and write for the group and the
// others wherever the folder lets them write, so that a file made in a shared folder
// stays writable for the others. Never narrows the mode. With mesmoEmPastaFixa false,
// a sticky folder leaves the mode as it is.
void abreAosOutros(int fd, const QString &arquivo, bool mesmoEmPastaFixa = true);
// Adds mode bits, never taking any away, to the file or folder itself: never through a
// link in its place.
void acrescentaModo(const QString &caminho, mode_t bits);
int excluirArquivo(const QString &caminho);
int criarPasta(const QString &caminho);
// Folder text with one trailing separator.
QString comBarra(const QString &pasta);
QString semBarra(const QString &pasta);
