/*
 * Holds folders by descriptor and lists, creates and removes the names in them through it.
 * PastaAberta owns its descriptor, while ArquivoEm only borrows the number, so the folder must
 * stay open as long as the file named in it is used. Listing and syncing open a readable
 * descriptor of their own from the held one. The functions near the end that test, remove or make
 * something by its whole path ask the fault seam first.
 */
#include "pasta.h"

#include "falhas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

PastaAberta::~PastaAberta()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so the descriptor is closed once only.
PastaAberta::PastaAberta(PastaAberta &&o) noexcept : m_fd(std::exchange(o.m_fd, -1)) {}

PastaAberta &PastaAberta::operator=(PastaAberta &&o) noexcept
{
    // Moving onto itself would otherwise close the descriptor and then keep its number.
    if (this != &o) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(o.m_fd, -1);
    }
    return *this;
}

PastaAberta PastaAberta::dePasta(const QString &caminho)
{
    if (caminho.isEmpty()) {
        errno = ENOENT;
        return PastaAberta();
    }
    // O_PATH needs no read right on the folder; the descriptor serves as a base for the *at calls
    // but cannot be read or synced.
    return PastaAberta(::open(QFile::encodeName(caminho).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

PastaAberta PastaAberta::deArquivo(const QString &caminho, QByteArray *nome)
{
    const QFileInfo fi(caminho);
    if (nome)
        *nome = QFile::encodeName(fi.fileName());
    // A path ending in a separator, such as "/a/b/", names no file. nome is already set by then,
    // to an empty name.
    if (fi.fileName().isEmpty()) {
        errno = EISDIR;
        return PastaAberta();
    }
    return dePasta(fi.absolutePath());
}

PastaAberta PastaAberta::sub(const QByteArray &nome) const
{
    // O_NOFOLLOW guards the last part of a name only, so a name with a slash could still pass
    // through a link.
    if (m_fd < 0 || nome.isEmpty() || nome.contains('/')) {
        errno = EINVAL;
        return PastaAberta();
    }
    const int fd = ::openat(m_fd, nome.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode))) {
        // O_PATH with O_NOFOLLOW opens a link itself.
        ::close(fd);
        errno = ELOOP;
        return PastaAberta();
    }
    return PastaAberta(fd);
}

ArquivoEm ArquivoEm::irmao(const QByteArray &sufixo) const
{
    // The suffix goes on both the raw name and the whole path, which must keep naming the same
    // file.
    return ArquivoEm{pasta, nome + sufixo, caminho + QFile::decodeName(sufixo)};
}

int arquivoNaPasta(const QString &caminho, PastaAberta &pasta, ArquivoEm &a)
{
    if (caminho.isEmpty())
        return ErroNomeArquivo;
    QByteArray nome;
    // Whatever folder pasta held before is closed here, even when the new one cannot be opened; a
    // is changed on success only.
    pasta = PastaAberta::deArquivo(caminho, &nome);
    if (!pasta.ok())
        return ErroCaminho;
    a = ArquivoEm{pasta.fd(), nome, caminho};
    return ErroNenhum;
}

bool nomesDaPasta(int pasta, QList<QByteArray> &nomes)
{
    nomes.clear();
    const int fd = ::openat(pasta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *d = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!d) {
        // fdopendir takes over the descriptor only when it succeeds; after that closedir closes
        // it.
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    while (const dirent *e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            nomes.append(QByteArray(e->d_name));
    ::closedir(d);
    return true;
}

bool esvaziaPasta(int pasta, int niveis)
{
    QList<QByteArray> nomes;
    // The names are all read before the first removal, so that removing does not disturb the
    // listing.
    if (!nomesDaPasta(pasta, nomes))
        return false;
    if (niveis == 0)
        for (const QByteArray &n : nomes) {
            struct stat st;
            if (::fstatat(pasta, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
                return false;
        }
    bool ok = true;
    for (const QByteArray &n : nomes) {
        struct stat st;
        if (::fstatat(pasta, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A name that vanished meanwhile is already gone, which is what was wanted.
            ok = ok && errno == ENOENT;
        } else if (S_ISDIR(st.st_mode)) {
            // A folder swapped for a link since the fstatat fails to open here instead of being
            // followed. With niveis 1, a subfolder is emptied with 0 and fails if it holds a
            // folder itself.
            const int sub = niveis > 0 ? ::openat(pasta, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
            const bool vazia = sub >= 0 && esvaziaPasta(sub, niveis - 1);
            if (sub >= 0)
                ::close(sub);
            // ok comes last so that an earlier failure does not stop this folder's removal from
            // being tried.
            ok = vazia && ::unlinkat(pasta, n.constData(), AT_REMOVEDIR) == 0 && ok;
        } else if (::unlinkat(pasta, n.constData(), 0) != 0 && errno != ENOENT) {
            ok = false;
        }
    }
    return ok;
}

bool sincronizaPasta(int pasta)
{
    // A folder held by an O_PATH handle cannot be synced: a descriptor of its own.
    const int fd = ::openat(pasta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems answer EINVAL because they cannot sync a folder, and a read-only one has
    // nothing to store; neither counts as a failure.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

void Aberto::fecha()
{
    if (fd >= 0)
        ::close(std::exchange(fd, -1));
}

// The caller must close what it gets, as the destructor then finds -1.
int Aberto::solta() { return std::exchange(fd, -1); }

// Inode numbers are unique only within one device, hence both are compared.
bool mesmoArquivo(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool excluiSeMesmo(int pasta, const QByteArray &nome, const struct stat &st)
{
    struct stat atual;
    return ::fstatat(pasta, nome.constData(), &atual, AT_SYMLINK_NOFOLLOW) == 0 && mesmoArquivo(atual, st) &&
           ::unlinkat(pasta, nome.constData(), 0) == 0;
}

QByteArray nomeAleatorio(const QByteArray &prefixo, int n)
{
    static const char letras[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray r = prefixo;
    for (int i = 0; i < n; ++i)
        r += letras[QRandomGenerator::system()->bounded(36)];
    return r;
}

int criaNovo(int pasta, const QByteArray &nome, int acesso, mode_t modo)
{
    // O_EXCL makes the test and the creation one step, so two writers cannot both make the name.
    return ::openat(pasta, nome.constData(), acesso | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, modo);
}

int criaComNomeProprio(int pasta, const QByteArray &prefixo, int acesso, mode_t modo, QByteArray &nome)
{
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        nome = nomeAleatorio(prefixo, kLetrasProprias);
        const int fd = criaNovo(pasta, nome, acesso, modo);
        // Only a taken name is worth another draw. After 100 of them errno is still EEXIST.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool ehNomeAleatorio(const QByteArray &nome, const QByteArray &prefixo, int n)
{
    // For the prefix "a.lck-" and n = 12 the name must have exactly 18 bytes; a capital letter is
    // refused below.
    if (nome.size() != prefixo.size() + n || !nome.startsWith(prefixo))
        return false;
    for (qsizetype i = prefixo.size(); i < nome.size(); ++i) {
        const char c = nome[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

QString comBarra(const QString &pasta)
{
    // An empty text stays empty, since a separator alone would mean the root.
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')))
        return pasta;
    return pasta + QLatin1Char('/');
}

QString semBarra(const QString &pasta)
{
    QString p = pasta;
    // "/a//" becomes "/a", while the root keeps its only separator.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

bool existeArquivo(const QString &caminho)
{
    if (caminho.isEmpty() || falhasArquivo().falhaArquivo(OpArquivo::Listar, caminho) != ErroNenhum)
        return false;
    const QFileInfo fi(caminho);
    return fi.isFile() && !fi.isHidden();
}

bool existePasta(const QString &caminho)
{
    if (caminho.isEmpty() || falhasArquivo().falhaArquivo(OpArquivo::Listar, caminho) != ErroNenhum)
        return false;
    return QFileInfo(caminho).isDir();
}

int excluirArquivo(const QString &caminho)
{
    if (const int e = falhasArquivo().falhaArquivo(OpArquivo::Excluir, caminho))
        return e;
    QFile f(caminho);
    // exists follows links, so a link to a missing file is reported as not found and left there.
    if (!f.exists())
        return ErroNaoEncontrado;
    return f.remove() ? ErroNenhum : ErroPermissao;
}

int criarPasta(const QString &caminho)
{
    if (const int e = falhasArquivo().falhaArquivo(OpArquivo::CriarPasta, caminho))
        return e;
    // mkpath makes the missing parents too and succeeds on a folder already there.
    return QDir().mkpath(caminho) ? ErroNenhum : ErroPermissao;
}
