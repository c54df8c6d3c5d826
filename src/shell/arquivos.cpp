#include "arquivos.h"

#include "platform/servicos.h"
#include "testaacesso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

void abreAosOutros(int fd, const QString &arquivo)
{
    struct stat pasta, st;
    if (::stat(QFile::encodeName(QFileInfo(arquivo).absolutePath()).constData(), &pasta) != 0 || ::fstat(fd, &st) != 0)
        return;
    mode_t extra = 0;
    if (pasta.st_mode & S_IWGRP)
        extra |= S_IRGRP | S_IWGRP;
    if (pasta.st_mode & S_IWOTH)
        extra |= S_IROTH | S_IWOTH;
    if ((st.st_mode & extra) != extra)
        ::fchmod(fd, (st.st_mode & 07777) | extra);
}

namespace {

// The folder would not take the replacement beside the file: write in place instead.
constexpr int kPastaRecusa = -1;

// Atomic replace: a temporary file beside the file, then a rename over it. The new file
// takes the old one's owner, group and mode, or the replace is not done (a new file has
// the umask's mode); then the folder's write bits are added (abreAosOutros).
int substitui(const QString &caminho, const QByteArray &conteudo, const struct stat *antigo)
{
    if (svc().falhaArquivo(OpArquivo::Criar, caminho) != ErroNenhum)
        return kPastaRecusa;
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) {
        const int e = erroDeQFile(f.error(), caminho);
        return e == ErroPermissao || e == ErroAcessoCaminho ? kPastaRecusa : e;
    }
    const int fd = f.handle();
    if (antigo && (::fchown(fd, antigo->st_uid, antigo->st_gid) != 0 || ::fchmod(fd, antigo->st_mode & 07777) != 0)) {
        f.cancelWriting();
        return kPastaRecusa;
    }
    abreAosOutros(fd, caminho);
    if (f.write(conteudo) != conteudo.size()) {
        f.cancelWriting();
        return ErroEscrita;
    }
    if (svc().falhaArquivo(OpArquivo::Renomear, caminho) != ErroNenhum) {
        f.cancelWriting();
        return kPastaRecusa;
    }
    if (!f.commit()) {
        // A sticky folder lets only the file's owner rename over it.
        if (f.error() == QFileDevice::RenameError && antigo)
            return kPastaRecusa;
        const int e = erroDeQFile(f.error(), caminho);
        return e ? e : int(ErroEscrita);
    }
    return ErroNenhum;
}

// Writes the file in place, as the profile functions do where the folder is read-only:
// its owner and mode stay. The room for a longer text is taken first, so a full disk
// leaves the file as it was.
int gravaNoLugar(const QString &caminho, const QByteArray &conteudo)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return ErroDoSistema(errno, caminho);
    auto falha = [fd](int e) {
        ::close(fd);
        return e;
    };
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return falha(ErroAcessoCaminho);
    if (st.st_uid == ::geteuid())
        abreAosOutros(fd, caminho);
    if (conteudo.size() > st.st_size) {
        const int e = ::posix_fallocate(fd, st.st_size, conteudo.size() - st.st_size);
        if (e == ENOSPC || e == EDQUOT || e == EFBIG)
            return falha(ErroEscrita);
    }
    for (qsizetype feito = 0; feito < conteudo.size();) {
        const ssize_t n = ::pwrite(fd, conteudo.constData() + feito, size_t(conteudo.size() - feito), off_t(feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return falha(ErroEscrita);
        feito += n;
    }
    if (::ftruncate(fd, off_t(conteudo.size())) != 0 || ::fsync(fd) != 0)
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
    const bool existia = ::stat(nome.constData(), &antigo) == 0;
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
