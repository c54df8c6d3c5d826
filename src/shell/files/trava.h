#pragma once
// The lock held by every read-modify-write of a shared file, so that two programs
// changing different keys at once lose neither: a lock file beside it ("<file>.lck", in
// the form the toolkit's lock files have) and an advisory lock (flock) on the file
// itself, which every writer takes too.
//
// A lock file is published only while its maker already holds its flock (made under a
// name of its own, locked, then linked to the lock's name), so one that nobody holds is
// stale at once, however fresh its time: nobody can keep writers out by touching one.
// A stale one is removed only while its remover holds its flock and the name still holds
// that file. Where no lock file can be made (a folder the user cannot write, or a name
// that holds something else) or a stale one cannot be removed (another user's, in a
// sticky folder), the lock on the file alone keeps the writers apart. ok() is false when
// neither could be had within the wait, for a link in the file's place and for a name
// that holds no regular file.
#include "pasta.h"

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
    PastaAberta m_pasta;      // the folder, when the lock was asked by path
    int m_dir = -1;           // the folder, to remove the lock file
    QByteArray m_nomeTrava;
    int m_fdTrava = -1;       // our own lock file
    int m_fd = -1;            // the file, locked
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    bool m_ok = false;
};

// Whether this thread holds the lock of the file st: its own reads of it do not wait.
bool travadoAqui(const struct stat &st);
// The name a lock file is made under before it is published, and whether a name is one.
QByteArray nomeParticularDaTrava(const QByteArray &arquivo);
bool ehNomeParticularDaTrava(const QByteArray &nome, const QByteArray &arquivo);
