/*
 * Maps system error codes to the program's error numbers, where a refusal also depends on the
 * path. ErroDoSistema then asks CaminhoDeRede, which asks the seam in force for the file system
 * type. The seam is one unlocked pointer for the whole process, not owned here, so an installed
 * object must outlive its use. ehRecusa lists the same three codes as the refusal branch of the
 * switch, so a change to one concerns the other.
 */
#include "falhas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

FalhasArquivo *&atual()
{
    static FalhasArquivo *f = nullptr;
    return f;
}

// Compared whole with the lower-cased type, so a FUSE type needs its own entry: "fuse.sshfs"
// matches, plain "fuse" does not.
const char *const kRedes[] = {"nfs",       "nfs4",           "cifs",          "smb3",       "smbfs",
                              "smb2",      "ncpfs",          "ncp",           "9p",         "afs",
                              "coda",      "ceph",           "glusterfs",     "lustre",     "davfs",
                              "fuse.sshfs", "fuse.davfs2",   "fuse.glusterfs", "fuse.ceph", "fuse.s3fs",
                              "fuse.rclone", "fuse.cifs",    "sshfs"};

} // namespace

int FalhasArquivo::falhaArquivo(OpArquivo, const QString &) { return ErroNenhum; }

qint64 FalhasArquivo::corteEscrita(const QString &, qint64) { return -1; }

QString FalhasArquivo::tipoSistemaArquivos(const QString &caminho)
{
    const QStorageInfo info(caminho);
    // An empty type matches no entry of kRedes, so a path whose storage cannot be told counts as
    // local.
    return info.isValid() ? QString::fromLatin1(info.fileSystemType()) : QString();
}

FalhasArquivo &falhasArquivo()
{
    static FalhasArquivo nenhuma;
    return atual() ? *atual() : nenhuma;
}

void instalaFalhasArquivo(FalhasArquivo *f) { atual() = f; }

bool CaminhoDeRede(const QString &caminho)
{
    if (caminho.startsWith(QLatin1String("//")) || caminho.startsWith(QLatin1String("\\\\")))
        return true;
    if (!QDir::isAbsolutePath(caminho))
        return false;
    // A folder not made yet lies on the file system of its nearest existing parent.
    QString c = QDir::cleanPath(caminho);
    // With only /mnt/a existing, /mnt/a/b/c climbs to /mnt/a. The root must end the loop, since
    // its parent is itself.
    while (!QFileInfo::exists(c) && c != QLatin1String("/"))
        c = QFileInfo(c).absolutePath();
    const QString tipo = falhasArquivo().tipoSistemaArquivos(c).toLower();
    for (const char *r : kRedes)
        if (tipo == QLatin1String(r))
            return true;
    return false;
}

bool ehRecusa(int codigo) { return codigo == EACCES || codigo == EPERM || codigo == EROFS; }

int ErroDoSistema(int codigo, const QString &caminho)
{
    switch (codigo) {
    case 0: return ErroNenhum;
    case EACCES:
    case EPERM:
    case EROFS: {
        // A share that refuses the write is a matter of its share permissions, which the
        // 75 message explains; on a local disk it is write protection or the user's rights.
        if (CaminhoDeRede(caminho))
            return ErroAcessoCaminho;
        if (codigo == EROFS)
            return ErroPermissao;
        // A file that may not be written in a folder that may: the file is read-only.
        const QFileInfo fi(caminho);
        // AT_EACCESS tests the effective user, whose rights the write itself is held to. A 0444
        // file in a folder he may write gives 75; in one he may not, 70.
        if (fi.exists() && !fi.isDir() && ::faccessat(AT_FDCWD, QFile::encodeName(fi.absolutePath()).constData(), W_OK, AT_EACCESS) == 0)
            return ErroAcessoCaminho;
        return ErroPermissao;
    }
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
        return ErroPermissao;
    case ENOMEDIUM:
    case EMEDIUMTYPE:
    case ENXIO:
    case ENODEV:
    case EIO:
        return ErroDiscoNaoPronto;
    case ENOENT:
    case ENOTDIR:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ETIMEDOUT:
    case ENOLINK:
    case ECONNREFUSED:
    case ECONNRESET:
        return ErroCaminho;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case ELOOP:
        return ErroNomeArquivo;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ErroEscrita;
    case ENOMEM:
        return ErroMemoria;
    case EISDIR:
    // An unlisted code still gives an error, so a failure is not taken for success.
    default:
        return ErroAcessoCaminho;
    }
}
