#pragma once
// File access of the program. Every operation first asks the platform's fault seam,
// so tests can make any of them fail; results are the program's error numbers
// (ErroArquivo in platform/servicos.h), 0 for success.
//
// The files the program shares with other users and computers (settings, register,
// registry store) are read and written here only: never through a link in the file's
// place, never blocking on a name that holds a FIFO or a device (refused: only regular
// files are read or written), and, where a write has to change a file in place, with its
// new text kept whole beside it first, so that a writer that dies at any point leaves a
// file that reads whole.
#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

bool existeArquivo(const QString &caminho);   // a normal file (not hidden, not a folder)
bool existePasta(const QString &caminho);

// A folder held open, so that the files in it are reached relative to it: a name on the
// way that is swapped for a link meanwhile cannot send them elsewhere.
class PastaAberta {
public:
    PastaAberta() = default;
    ~PastaAberta();
    PastaAberta(PastaAberta &&o) noexcept;
    PastaAberta &operator=(PastaAberta &&o) noexcept;
    PastaAberta(const PastaAberta &) = delete;
    PastaAberta &operator=(const PastaAberta &) = delete;
    // The folder by its path (links on a path that the user or the administrator chose
    // are followed); errno tells why not.
    static PastaAberta dePasta(const QString &caminho);
    // The folder that holds a file; nome gets the file's own name.
    static PastaAberta deArquivo(const QString &caminho, QByteArray *nome);
    // A folder inside this one, never through a link (a link there gives ELOOP).
    PastaAberta sub(const QByteArray &nome) const;
    bool ok() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

private:
    explicit PastaAberta(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// A file named in an open folder. caminho is its whole path, for the fault seam and the
// error messages; the file itself is reached through the folder only.
struct ArquivoEm {
    int pasta = -1;
    QByteArray nome;
    QString caminho;
};

// Opens the folder of a file path into pasta and names the file in it: 0, or the error
// number (an empty path, a folder that cannot be reached).
int arquivoNaPasta(const QString &caminho, PastaAberta &pasta, ArquivoEm &a);
// The names in an open folder, "." and ".." left out; false when it cannot be listed.
bool nomesDaPasta(int pasta, QList<QByteArray> &nomes);

// Reads the whole file. A name that holds no regular file is refused (75), a link only
// where seguirLink is false (70). While a writer of this program changes the file, the
// read waits for it briefly; a write in place that was cut off (the writer died) reads as
// the text that writer was writing.
int lerArquivo(const QString &caminho, QByteArray &conteudo);
int lerArquivo(const ArquivoEm &a, QByteArray &conteudo, bool seguirLink = true);

// Replaces the file whole through a temporary file in the same folder, which takes the
// old file's owner, group, mode and access ACL exactly: a crash or a full disk never
// leaves a torn file. Where the folder refuses that (read-only, or sticky with the file
// owned by another user) or the new file could not keep them, an existing file is written
// in place, its new text first written whole into "<file>.diario" beside it (callers that
// read, change and write hold its TravaArquivo). A file that cannot be written in place is
// refused, and so is a link or anything but a regular file in the file's place. Only a
// file this write creates takes the folder's write bits (abreAosOutros). The write first
// puts in place a cut-off write in place that it finds, and removes the temporary files of
// the file that dead writers left (older than the lock's wait).
int gravarArquivo(const QString &caminho, const QByteArray &conteudo);
int gravarArquivo(const ArquivoEm &a, const QByteArray &conteudo);

// Opens a regular file without blocking (O_NONBLOCK) and, unless seguirLink, never through
// a link: the descriptor, or -1 with the error number in *erro.
int abreRegular(const ArquivoEm &a, int flags, bool seguirLink, int *erro);

// For a file just created (open descriptor fd): read and write for the group and the
// others wherever the folder lets them write, so that a file made in a shared folder
// stays writable for the others. Never narrows the mode. With mesmoEmPastaFixa false,
// a sticky folder leaves the mode as it is.
void abreAosOutros(int fd, const QString &arquivo, bool mesmoEmPastaFixa = true);
void abreAosOutros(int fd, const struct stat &pasta, bool mesmoEmPastaFixa = true);
// Adds mode bits, never taking any away, to the file or folder itself: never through a
// link in its place.
void acrescentaModo(const QString &caminho, mode_t bits);
int excluirArquivo(const QString &caminho);
int criarPasta(const QString &caminho);
// Folder text with one trailing separator.
QString comBarra(const QString &pasta);
QString semBarra(const QString &pasta);

// The lock held by every read-modify-write of a shared file, so that two programs
// changing different keys at once lose neither: a lock file beside it ("<file>.lck", in
// the form the toolkit's lock files have; one whose maker is gone is removed) and an
// advisory lock (flock) on the file itself, which every writer takes too. Where no lock
// file can be made (a folder the user cannot write, or a name that holds no regular file)
// or a stale one cannot be removed (another user's, in a sticky folder), the lock on the
// file alone keeps the writers apart. ok() is false when neither could be had within the
// wait, for a link in the file's place and for a name that holds no regular file.
class TravaArquivo {
public:
    explicit TravaArquivo(const QString &arquivo);
    explicit TravaArquivo(const ArquivoEm &arquivo);
    ~TravaArquivo();
    TravaArquivo(const TravaArquivo &) = delete;
    TravaArquivo &operator=(const TravaArquivo &) = delete;
    bool ok() const { return m_ok; }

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
