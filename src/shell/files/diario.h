#pragma once
// The journal of a write in place: the file's whole new text, kept beside it
// ("<file>.diario") until the file holds it, so that a writer that dies at any point
// leaves a file that reads whole (a read takes a complete journal's text instead).
//
// A journal counts only when it is a regular file with one link that is not the file
// itself, was made for this very file (its device, inode and birth time are in its
// header) and for this very write (it holds the text the file held as the write began,
// and the file still holds that, the new text or a mix of the two: once anyone wrote the
// file otherwise, it never counts again), and everyone who may write it may write the
// file now (soDosEscritores): anyone else may plant one, and a right taken away leaves a
// journal that its old holder may still fill. One that does not count is never read,
// written, emptied or removed, and never stops a write. Each write in place makes its
// journal new (never writing into one that exists), with the rights of the file's writers
// of that moment; where something holds the journal's name, under a name of its own
// ("<file>.diario-" and twelve letters or digits), which readers always look for too. A
// name is judged by its status before anything opens it, and the owners' rights are
// looked up once per owner: names planted by a user who may not write the file cost one
// stat each.
#include "pasta.h"

#include <QByteArray>

#include <sys/stat.h>

#include <utility>
#include <vector>

namespace diario {

// Who may write the file, as far as one read looked them up: its several looks for a
// journal ask the account database once per owner.
using EscritoresVistos = std::vector<std::pair<uid_t, bool>>;

// The file's text from a complete journal that counts, if there is one. fd: the file,
// open; lido: the bytes just read from it.
bool texto(const ArquivoEm &a, int fd, const QByteArray &lido, QByteArray &conteudo, EscritoresVistos &vistos);

// Before a write (under the file's lock): a complete journal of a write in place that was
// cut off is put in place into the file first and then cleared, so that no later read
// takes an old journal over newer text; journals that counted but were cut or were made
// for another file are cleared. fd: the file, open for writing, or -1 (nothing to put it
// into: the file is made new and meets no journal). 0, or the error number.
int poeNoLugar(const ArquivoEm &a, int fd);

// A journal being written: open() writes the text whole and durably, fecha() clears it
// once the file holds that text.
class Escrita {
public:
    Escrita() = default;
    ~Escrita();
    Escrita(const Escrita &) = delete;
    Escrita &operator=(const Escrita &) = delete;
    // 0: the journal holds the text. ErroEscrita and others: no journal could be kept for
    // a reason that would also stop the write (a full disk): the file must stay untouched.
    // semPasta is set (and 0 returned) where this user may not create files in the folder:
    // the write goes on without a journal there.
    int abre(const ArquivoEm &a, int fdArquivo, const QByteArray &conteudo, bool *semPasta);
    // Clears the journal: removed, or emptied where it cannot be removed.
    bool fecha();

private:
    ArquivoEm m_nome;
    int m_fd = -1;
    struct stat m_st {};
};

// Whether nome is the name of a journal of the file arquivo under a writer's own name.
bool ehNomeProprio(const QByteArray &nome, const QByteArray &arquivo);

} // namespace diario
