#pragma once
// Folders held open, and the files named in them: the lock, the read and the write of one
// change all reach the file relative to its open folder, so that a name on the way that is
// swapped for a link meanwhile cannot send them elsewhere.
#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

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
    // Another name in the same folder: the file's name with a suffix.
    ArquivoEm irmao(const QByteArray &sufixo) const;
};

// Opens the folder of a file path into pasta and names the file in it: 0, or the error
// number (an empty path, a folder that cannot be reached).
int arquivoNaPasta(const QString &caminho, PastaAberta &pasta, ArquivoEm &a);
// The names in an open folder, "." and ".." left out; false when it cannot be listed.
bool nomesDaPasta(int pasta, QList<QByteArray> &nomes);
// Removes everything in an open folder through descriptors only: a link is removed itself
// and never followed, whatever replaces a name meanwhile. Subfolders are emptied and
// removed down to niveis levels; with none allowed, a subfolder makes it fail before
// anything is removed. False when something could not go.
bool esvaziaPasta(int pasta, int niveis = 0);
// Makes the folder's own entries (a file made, renamed or removed in it) durable.
bool sincronizaPasta(int pasta);

// A file of a folder open here, with its status, closed when it goes (or handed on).
struct Aberto {
    int fd = -1;
    struct stat st {};
    Aberto() = default;
    Aberto(const Aberto &) = delete;
    Aberto &operator=(const Aberto &) = delete;
    ~Aberto() { fecha(); }
    void fecha();
    int solta();
};

bool mesmoArquivo(const struct stat &a, const struct stat &b);
// Removes the name only while it still holds the file st.
bool excluiSeMesmo(int pasta, const QByteArray &nome, const struct stat &st);
// The prefix followed by n random letters or digits.
QByteArray nomeAleatorio(const QByteArray &prefixo, int n);
// Whether nome is the prefix followed by n letters or digits (as nomeAleatorio makes).
bool ehNomeAleatorio(const QByteArray &nome, const QByteArray &prefixo, int n);

// How many random letters the names of a writer's own have (temporaries, journals, lock
// files before they are published): enough that nobody guesses one in advance.
inline constexpr int kLetrasProprias = 12;
// Makes a new file at the name, never through a link, never blocking, never opening one
// that is there (acesso: O_RDWR or O_WRONLY; modo before the umask): the descriptor, or -1
// with errno (EEXIST: the name is taken).
int criaNovo(int pasta, const QByteArray &nome, int acesso, mode_t modo);
// The same under a name of this writer's own, the prefix and kLetrasProprias random
// letters, another one while the name drawn is taken: nome gets the name made.
int criaComNomeProprio(int pasta, const QByteArray &prefixo, int acesso, mode_t modo, QByteArray &nome);

bool existeArquivo(const QString &caminho);   // a normal file (not hidden, not a folder)
bool existePasta(const QString &caminho);
int excluirArquivo(const QString &caminho);
int criarPasta(const QString &caminho);
// Folder text with one trailing separator.
QString comBarra(const QString &pasta);
QString semBarra(const QString &pasta);
