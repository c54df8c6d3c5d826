#pragma once
// The lock held by every read-modify-write of a shared file, so that two programs
// changing different keys at once lose neither: a lock file beside it ("<file>.lck", in
// the form the toolkit's lock files have), made with the rights of the file's writers
// (nobody else may open it) and kept for good, so that holding its flock is holding the
// lock and nobody else can hold its name or its lock.
//
// It is published only while its maker already holds its flock (made under a name of its
// own, "<file>.lck-" and twelve letters, locked, then linked to the lock's name); that
// private name, left as a second link by a maker that died, is removed by the next writer.
// A lock file counts only while everyone who may open it may write the file now
// (soDosEscritores). One that does not count is never waited on:
// - its owner or root replaces it with a new one (after at most a short wait for a write
//   that holds it), so whatever a right taken away still holds of the old one holds nothing;
// - another writer takes it only where it is free, where its owner is a writer;
// - anything else (another user's, a second link, no regular file) refuses the write.
// A write refused or given up over the lock tells why (avisoDaGravacaoRecusada).
//
// Readers take no lock at all (arquivos.h). The file's own flock is taken only where no
// lock file can be had (a folder this user may not write): there it alone keeps the
// writers apart. Where the file system keeps no flock, a lock file is the lock by being
// there, removed after the write, and one older than 4 s is stale.
#include "acl.h"
#include "pasta.h"

#include <QElapsedTimer>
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
    // The file, open (for reading and writing where this user may); -1 when it was missing.
    // A user who may not write the file locks nothing: ok(), and his write fails on its own.
    int descritor() const { return m_fd; }

    // How long a writer waits for the lock, in milliseconds.
    static constexpr int kEspera = 15000;

private:
    enum class Pega { Tida, Nenhuma, Recusada, SemDireito };
    enum class Criacao { Criada, NenhumaAqui, NomeTomado };
    void trava(const ArquivoEm &a);
    Pega pegaArquivoTrava(const ArquivoEm &a, const QString &caminhoTrava, const QElapsedTimer &t);
    Criacao criaTrava(const ArquivoEm &a, const struct stat &refSt, const Acl &refAcl);
    PastaAberta m_pasta;      // the folder, when the lock was asked by path
    int m_dir = -1;           // the folder, to remove the lock file
    QByteArray m_nomeTrava;
    int m_fdTrava = -1;       // our own lock file
    int m_fd = -1;            // the file
    bool m_criada = false;    // the lock file was made by this lock
    bool m_esperaArquivo = false; // ... where there was none: the file's flock is waited for
    bool m_removeAoFim = false; // no flock here: the lock file goes after the write
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    bool m_ok = false;
};

// Where this thread's last write of the file was refused over what lies beside it or in
// its place (a lock file that does not count or that a writer held through the wait, a
// second name of the file), a sentence for the user that names it and its owner, so that
// an administrator can remove it; empty otherwise.
QString avisoDaGravacaoRecusada(const QString &arquivo);
// What the write of the file ran into, for avisoDaGravacaoRecusada: a lock file (its
// path), or another name of the file itself. limpaRecusa forgets it as a new write begins.
enum class MotivoRecusa { ArquivoTrava, OutroVinculo };
void anotaRecusa(const QString &arquivo, MotivoRecusa motivo, const QString &objeto, uid_t dono);
void limpaRecusa();

// Makes the file's lock file where there is none (or, for its owner or root, replaces
// one that no longer counts): the start-up step that opens the file to everyone.
void criaArquivoTrava(const QString &arquivo);

// Whether this thread holds the lock of the file st: its own reads of it need no second look.
bool travadoAqui(const struct stat &st);
// Whether a name is one a lock file of the file is made under before it is published.
bool ehNomeParticularDaTrava(const QByteArray &nome, const QByteArray &arquivo);
