/*
 * Opens shared files as descriptors that are kept only when they lead to a regular file, reads
 * them within a size bound, and widens their modes. The openers funnel into one helper that checks
 * the descriptor it has just opened, so the object checked is the object used. Failures travel in
 * errno, which abreRegular also turns into the program's error numbers. The mode helpers return
 * nothing, so a change the system refuses goes unreported.
 */
#include "abertura.h"

#include "falhas.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// Opens without blocking and keeps the descriptor only for a regular file.
int abreSoRegular(int pasta, const char *nome, int flags, struct stat *st)
{
    // The 0666 counts only when flags holds O_CREAT, and the umask then narrows it.
    const int fd = ::openat(pasta, nome, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat proprio;
    struct stat *s = st ? st : &proprio;
    if (::fstat(fd, s) != 0 || !S_ISREG(s->st_mode)) {
        ::close(fd);
        // Set after close, which may change errno itself. abreRegular reads this value as "no
        // regular file".
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace

int abreRegularEm(int pasta, const char *nome, int flags, struct stat *st)
{
    return abreSoRegular(pasta, nome, flags | O_NOFOLLOW, st);
}

int abreRegularParaGravar(int pasta, const char *nome, struct stat *st)
{
    const int fd = abreRegularEm(pasta, nome, O_RDWR, st);
    // Only a refusal leads to the read-only try; a missing file, for one, returns at once with its
    // errno intact.
    if (fd >= 0 || !ehRecusa(errno))
        return fd;
    return abreRegularEm(pasta, nome, O_RDONLY, st);
}

int abreRegular(const ArquivoEm &a, int flags, bool seguirLink, int *erro)
{
    const int fd = abreSoRegular(a.pasta, a.nome.constData(), flags | (seguirLink ? 0 : O_NOFOLLOW), nullptr);
    if (fd >= 0)
        return fd;
    // The fstatat below may overwrite errno, so the open's own value is kept and put back for
    // callers that test it after a failure.
    const int e = errno;
    struct stat st;
    if (e == ELOOP && !seguirLink)
        *erro = ErroPermissao;
    else if (e == EINVAL || (e == ENXIO && ::fstatat(a.pasta, a.nome.constData(), &st, 0) == 0 && !S_ISREG(st.st_mode)))
        *erro = ErroAcessoCaminho;   // a FIFO, socket or device (without a reader), or a folder
    else if (e == ENOENT)
        *erro = ErroNaoEncontrado;
    else
        *erro = ErroDoSistema(e, a.caminho);
    errno = e;
    return -1;
}

// The access mode is a field, not separate bits, hence the mask; a write-only descriptor gives
// false.
bool abertoParaGravar(int fd) { return fd >= 0 && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

int leDescritor(int fd, QByteArray &conteudo, const QString &caminho, qint64 limite)
{
    conteudo.clear();
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = ErroDoSistema(errno, caminho);
        // Callers take zero as success, so a failure that maps to zero still returns an error.
        return e ? e : int(ErroAcessoCaminho);
    }
    if (st.st_size > limite)
        return ErroMemoria;
    try {
        if (st.st_size > 0)
            conteudo.reserve(qsizetype(st.st_size));
        char buf[65536];
        for (;;) {
            // Reading at the count of bytes already held resumes correctly after a short or
            // interrupted read.
            const ssize_t n = ::pread(fd, buf, sizeof buf, off_t(conteudo.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                conteudo.clear();
                const int e = ErroDoSistema(errno, caminho);
                return e ? e : int(ErroAcessoCaminho);
            }
            if (n == 0)
                return ErroNenhum;
            // A file that grows while it is read is bound all the same.
            if (conteudo.size() + n > limite) {
                conteudo = QByteArray();
                return ErroMemoria;
            }
            conteudo.append(buf, n);
        }
    } catch (const std::bad_alloc &) {
        conteudo = QByteArray();
        return ErroMemoria;
    }
}

void abreAosOutros(int fd, const struct stat &pasta, bool mesmoEmPastaFixa)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return;
    // In a sticky folder nobody else can replace the file, so nothing asks to open it.
    if (!mesmoEmPastaFixa && (pasta.st_mode & S_ISVTX))
        return;
    // A folder of mode 0775 gives extra 0060, so a file of 0644 becomes 0664; a folder of 0755
    // gives nothing and the file stays as it is.
    mode_t extra = 0;
    if (pasta.st_mode & S_IWGRP)
        extra |= S_IRGRP | S_IWGRP;
    if (pasta.st_mode & S_IWOTH)
        extra |= S_IROTH | S_IWOTH;
    if ((st.st_mode & extra) != extra)
        ::fchmod(fd, (st.st_mode & 07777) | extra);
}

void abreAosOutros(int fd, const QString &arquivo, bool mesmoEmPastaFixa)
{
    struct stat pasta;
    if (::stat(QFile::encodeName(QFileInfo(arquivo).absolutePath()).constData(), &pasta) == 0)
        abreAosOutros(fd, pasta, mesmoEmPastaFixa);
}

void acrescentaModoEm(int pasta, const QByteArray &nome, mode_t bits)
{
    // A link in the name's place is never followed (the change is refused for a link).
    struct stat st;
    if (::fstatat(pasta, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) &&
        (st.st_mode & bits) != bits)
        ::fchmodat(pasta, nome.constData(), (st.st_mode & 07777) | bits, AT_SYMLINK_NOFOLLOW);
}

void acrescentaModo(const QString &caminho, mode_t bits)
{
    QByteArray nome;
    const PastaAberta p = PastaAberta::deArquivo(caminho, &nome);
    if (p.ok())
        acrescentaModoEm(p.fd(), nome, bits);
}
