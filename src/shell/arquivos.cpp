#include "arquivos.h"

#include "platform/servicos.h"
#include "testaacesso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int erroDeQFile(QFileDevice::FileError e, const QString &caminho)
{
    switch (e) {
    case QFileDevice::NoError: return ErroNenhum;
    case QFileDevice::PermissionsError: return ErroPermissao;
    case QFileDevice::OpenError:
        if (!QFileInfo(caminho).absoluteDir().exists())
            return ErroCaminho;
        return QFileInfo::exists(caminho) ? ErroPermissao : ErroNaoEncontrado;
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError: return ErroEscrita;
    default: return ErroAcessoCaminho;
    }
}
}

QString comBarra(const QString &pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')))
        return pasta;
    return pasta + QLatin1Char('/');
}

QString semBarra(const QString &pasta)
{
    QString p = pasta;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

bool existeArquivo(const QString &caminho)
{
    if (caminho.isEmpty() || svc().falhaArquivo(OpArquivo::Listar, caminho) != ErroNenhum)
        return false;
    const QFileInfo fi(caminho);
    return fi.isFile() && !fi.isHidden();
}

bool existePasta(const QString &caminho)
{
    if (caminho.isEmpty() || svc().falhaArquivo(OpArquivo::Listar, caminho) != ErroNenhum)
        return false;
    return QFileInfo(caminho).isDir();
}

int lerArquivo(const QString &caminho, QByteArray &conteudo)
{
    conteudo.clear();
    if (const int e = svc().falhaArquivo(OpArquivo::Ler, caminho))
        return e;
    if (caminho.isEmpty())
        return ErroNomeArquivo;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return erroDeQFile(f.error(), caminho);
    conteudo = f.readAll();
    return f.error() == QFileDevice::NoError ? ErroNenhum : ErroAcessoCaminho;
}

void abreAosOutros(int fd, const QString &arquivo, bool mesmoEmPastaFixa)
{
    struct stat pasta, st;
    if (::stat(QFile::encodeName(QFileInfo(arquivo).absolutePath()).constData(), &pasta) != 0 || ::fstat(fd, &st) != 0)
        return;
    // In a sticky folder nobody else can replace the file, so nothing asks to open it.
    if (!mesmoEmPastaFixa && (pasta.st_mode & S_ISVTX))
        return;
    mode_t extra = 0;
    if (pasta.st_mode & S_IWGRP)
        extra |= S_IRGRP | S_IWGRP;
    if (pasta.st_mode & S_IWOTH)
        extra |= S_IROTH | S_IWOTH;
    if ((st.st_mode & extra) != extra)
        ::fchmod(fd, (st.st_mode & 07777) | extra);
}

void acrescentaModo(const QString &caminho, mode_t bits)
{
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st;
    if (::lstat(nome.constData(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & bits) != bits)
        ::fchmodat(AT_FDCWD, nome.constData(), (st.st_mode & 07777) | bits, AT_SYMLINK_NOFOLLOW);
}

namespace {

// The folder would not take the replacement beside the file: write in place instead.
constexpr int kPastaRecusa = -1;

// Writes the whole text at the start of the file.
bool escreveTudo(int fd, const QByteArray &conteudo)
{
    for (qsizetype feito = 0; feito < conteudo.size();) {
        const ssize_t n = ::pwrite(fd, conteudo.constData() + feito, size_t(conteudo.size() - feito), off_t(feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        feito += n;
    }
    return true;
}

// Atomic replace: a new file beside the file, then a rename over the name. The rename
// replaces whatever the name holds, never a link's target. The new file takes the old
// one's owner, group and mode exactly, or the replace is not done; a file this write
// creates has the umask's mode and the folder's write bits (abreAosOutros).
int substitui(const QString &caminho, const QByteArray &conteudo, const struct stat *antigo)
{
    if (svc().falhaArquivo(OpArquivo::Criar, caminho) != ErroNenhum)
        return kPastaRecusa;
    const QByteArray nome = QFile::encodeName(caminho);
    QByteArray temp;
    int fd = -1;
    for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
        temp = nome + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int e = ErroDoSistema(errno, caminho);
        return e == ErroPermissao || e == ErroAcessoCaminho ? kPastaRecusa : e;
    }
    auto desiste = [&](int e) {
        ::close(fd);
        ::unlink(temp.constData());
        return e;
    };
    if (!antigo)
        abreAosOutros(fd, caminho);
    else if (::fchown(fd, antigo->st_uid, antigo->st_gid) != 0 || ::fchmod(fd, antigo->st_mode & 07777) != 0)
        return desiste(kPastaRecusa);
    if (!escreveTudo(fd, conteudo) || ::fsync(fd) != 0)
        return desiste(ErroEscrita);
    if (svc().falhaArquivo(OpArquivo::Renomear, caminho) != ErroNenhum)
        return desiste(kPastaRecusa);
    if (::close(fd) != 0) {
        ::unlink(temp.constData());
        return ErroEscrita;
    }
    if (::rename(temp.constData(), nome.constData()) != 0) {
        const int erro = errno;
        ::unlink(temp.constData());
        // A sticky folder lets only the file's owner rename over it.
        if (antigo)
            return kPastaRecusa;
        const int e = ErroDoSistema(erro, caminho);
        return e ? e : int(ErroEscrita);
    }
    return ErroNenhum;
}

// Writes the file in place, as the profile functions do where the folder is read-only:
// its owner and mode stay. Only a plain file, never through a link. The room for a
// longer text is taken first, so a full disk leaves the file as it was.
int gravaNoLugar(const QString &caminho, const QByteArray &conteudo)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? int(ErroPermissao) : ErroDoSistema(errno, caminho);
    auto falha = [fd](int e) {
        ::close(fd);
        return e;
    };
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return falha(ErroAcessoCaminho);
    if (!S_ISREG(st.st_mode))
        return falha(ErroPermissao);
    if (conteudo.size() > st.st_size) {
        const int e = ::posix_fallocate(fd, st.st_size, conteudo.size() - st.st_size);
        if (e == ENOSPC || e == EDQUOT || e == EFBIG)
            return falha(ErroEscrita);
    }
    if (!escreveTudo(fd, conteudo) || ::ftruncate(fd, off_t(conteudo.size())) != 0 || ::fsync(fd) != 0)
        return falha(ErroEscrita);
    return ::close(fd) == 0 ? int(ErroNenhum) : int(ErroEscrita);
}

} // namespace

int gravarArquivo(const QString &caminho, const QByteArray &conteudo)
{
    if (const int e = svc().falhaArquivo(OpArquivo::Gravar, caminho))
        return e;
    if (caminho.isEmpty())
        return ErroNomeArquivo;
    const QFileInfo fi(caminho);
    if (!fi.absoluteDir().exists())
        return ErroCaminho;
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat antigo;
    const bool existia = ::lstat(nome.constData(), &antigo) == 0;
    // A link in the file's place (another user may plant one in a shared folder) is
    // refused: neither the link nor its target is written.
    if (existia && S_ISLNK(antigo.st_mode))
        return ErroPermissao;
    // A file that cannot be written in place is not replaced either.
    if (existia && S_ISREG(antigo.st_mode) && ::faccessat(AT_FDCWD, nome.constData(), W_OK, AT_EACCESS) != 0)
        return ErroDoSistema(errno, caminho);
    const int e = substitui(caminho, conteudo, existia && S_ISREG(antigo.st_mode) ? &antigo : nullptr);
    if (e != kPastaRecusa)
        return e;
    return existia ? gravaNoLugar(caminho, conteudo) : int(ErroPermissao);
}

int excluirArquivo(const QString &caminho)
{
    if (const int e = svc().falhaArquivo(OpArquivo::Excluir, caminho))
        return e;
    QFile f(caminho);
    if (!f.exists())
        return ErroNaoEncontrado;
    return f.remove() ? ErroNenhum : ErroPermissao;
}

int criarPasta(const QString &caminho)
{
    if (const int e = svc().falhaArquivo(OpArquivo::CriarPasta, caminho))
        return e;
    return QDir().mkpath(caminho) ? ErroNenhum : ErroPermissao;
}
