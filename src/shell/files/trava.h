#pragma once
// The lock held by every read-modify-write of a shared file, so that two programs
// changing different keys at once lose neither: a lock file beside it ("<file>.lck", in
// the form the toolkit's lock files have), made once with the rights of the file's
// writers (nobody else may open it) and kept for good, so that holding its flock is
// holding the lock and nobody else can hold its name or its lock.
//
// It is published only while its maker already holds its flock (made under a name of its
// own, locked, then linked to the lock's name). A name that holds no lock file that counts
// (a link, no regular file, more than one link, or one that a user who may not write the
// file may open, its owner included) is never waited on: the write fails at once, and
// avisoDeTravaQueImpede tells the user which file to have removed; one that a writer made
// but that users whose right was taken away since may still open is taken only where it
// is free (its owner, or root, gives it the writers' rights of now whenever he takes it). The file's own flock
// is taken where it is free (readers take it shared, so they never read a write in place
// half done) and never waited on, but by the writer that made the lock file (a writer
// that could make none may hold it). Where no lock file can be made (a folder the user
// cannot write) and none exists, the lock on the file alone keeps the writers apart; where
// the file system keeps no flock, a lock file is the lock by being there, removed after
// the write, and one older than 4 s is stale. ok() is false when the lock could not be had
// within the wait, for a link in the file's place and for a name that holds no regular file.
#include "pasta.h"

#include "acl.h"

#include <QString>

#include <sys/stat.h>

class TravaArquivo {
public:
    explicit TravaArquivo(const QString &arquivo);
    explicit TravaArquivo(const ArquivoEm &arquivo);
    ~TravaArquivo();
    TravaArquivo(const TravaArquivo &) = delete;
    TravaArquivo &operator=(const TravaArquivo &) = delete;
    bool ok() const { return m_ok; }
    // The file, open and locked (for reading and writing where this user may); -1 when
    // it was missing or the lock is the lock file's alone.
    int descritor() const { return m_fd; }

    // How long a writer waits for the lock, in milliseconds.
    static constexpr int kEspera = 15000;

private:
    void trava(const ArquivoEm &a);
    int pegaArquivoTrava(const ArquivoEm &a, const QString &caminhoTrava, qint64 limite);
    int criaTrava(const ArquivoEm &a, const struct stat &refSt, const Acl &refAcl);
    PastaAberta m_pasta;      // the folder, when the lock was asked by path
    int m_dir = -1;           // the folder, to remove the lock file
    QByteArray m_nomeTrava;
    int m_fdTrava = -1;       // our own lock file
    int m_fd = -1;            // the file, locked (its flock where it was free)
    bool m_criada = false;    // the lock file was made by this lock
    bool m_removeAoFim = false; // no flock here: the lock file goes after the write
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    bool m_ok = false;
};

// Where the name "<file>.lck" holds something that keeps every writer out (no lock file
// that counts) and this user may write the file, a sentence for him that names it and its
// owner, so that an administrator can remove it; empty otherwise.
QString avisoDeTravaQueImpede(const QString &arquivo);
// Makes the file's lock file where there is none (or, for its owner or root, gives it the
// rights of the file's writers of now): the start-up step that opens the file to everyone.
void criaArquivoTrava(const QString &arquivo);

// Whether this thread holds the lock of the file st: its own reads of it do not wait.
bool travadoAqui(const struct stat &st);
// The name a lock file is made under before it is published, and whether a name is one.
QByteArray nomeParticularDaTrava(const QByteArray &arquivo);
bool ehNomeParticularDaTrava(const QByteArray &nome, const QByteArray &arquivo);
