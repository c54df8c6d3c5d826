#include "arquivos.h"

#include "platform/servicos.h"
#include "testaacesso.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// A write holds the lock for milliseconds: a lock file older than this whose maker no
// longer holds it was left by a crash.
constexpr int kVelha = 4000;
// How long a read waits for a writer that holds the file's lock.
constexpr int kEsperaLeitura = 2000;
// The temporary file of a replace: "<file>.tmp-" and twelve letters or digits.
constexpr char kTemp[] = ".tmp-";
constexpr int kLetrasTemp = 12;
// The new text of a write in place, kept whole beside the file until that write is done.
constexpr char kDiario[] = ".diario";
constexpr char kCabecalhoDiario[] = "VXDIARIO 1\n";
constexpr char kAclAcesso[] = "system.posix_acl_access";

// The folder could not take the replacement beside the file: write in place instead.
constexpr int kPastaRecusa = -1;

QByteArray comSufixo(const QByteArray &nome, const char *sufixo) { return nome + sufixo; }

ArquivoEm irmao(const ArquivoEm &a, const char *sufixo)
{
    return ArquivoEm{a.pasta, comSufixo(a.nome, sufixo), a.caminho + QLatin1String(sufixo)};
}

bool mesmoArquivo(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The files whose lock this thread holds: its own reads of them do not wait for it.
std::vector<std::pair<dev_t, ino_t>> &travadosAqui()
{
    thread_local std::vector<std::pair<dev_t, ino_t>> t;
    return t;
}

bool travadoAqui(const struct stat &st)
{
    for (const auto &[d, i] : travadosAqui())
        if (d == st.st_dev && i == st.st_ino)
            return true;
    return false;
}

// A crash may cut this step (the fault seam says so): part of its bytes stored, then the
// process gone, with nothing after it run.
qint64 corte(const QString &caminho, qint64 n) { return svc().corteEscrita(caminho, n); }
[[noreturn]] void morreNoCorte() { std::_Exit(128 + SIGKILL); }
void passo(const QString &caminho)
{
    if (corte(caminho, 0) >= 0)
        morreNoCorte();
}

// Writes the bytes at the given place in the file.
bool escreveEm(int fd, const char *dados, qsizetype n, off_t inicio)
{
    for (qsizetype feito = 0; feito < n;) {
        const ssize_t r = ::pwrite(fd, dados + feito, size_t(n - feito), inicio + off_t(feito));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        feito += r;
    }
    return true;
}

// Writes the whole text at the given place.
bool escreveTudo(int fd, const QByteArray &conteudo, const QString &caminho, off_t inicio = 0)
{
    const qint64 c = corte(caminho, conteudo.size());
    if (c >= 0) {
        escreveEm(fd, conteudo.constData(), qsizetype(qMin<qint64>(c, conteudo.size())), inicio);
        morreNoCorte();
    }
    return escreveEm(fd, conteudo.constData(), conteudo.size(), inicio);
}

bool trunca(int fd, off_t tamanho, const QString &caminho)
{
    passo(caminho);
    return ::ftruncate(fd, tamanho) == 0;
}

// The whole of an open regular file.
int leDescritor(int fd, QByteArray &conteudo, const QString &caminho)
{
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        conteudo.reserve(qsizetype(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = ErroDoSistema(errno, caminho);
            return e ? e : int(ErroAcessoCaminho);
        }
        if (n == 0)
            return ErroNenhum;
        conteudo.append(buf, n);
    }
}

// ---- The access ACL of a file, as the kernel keeps it in an extended attribute ----

// Entries of an ACL: tag, permission bits, user or group id.
struct EntradaAcl {
    quint16 tag;
    quint16 perm;
    quint32 id;
};
enum : quint16 { AclDono = 0x01, AclUsuario = 0x02, AclGrupoDono = 0x04, AclGrupo = 0x08, AclMascara = 0x10, AclOutros = 0x20 };

// The file's access ACL; empty when it has none (or its file system keeps none). False
// when it could not be read.
bool leAcl(int fd, QByteArray &acl)
{
    acl.clear();
    for (ssize_t tam = 256;;) {
        QByteArray b(qsizetype(tam), Qt::Uninitialized);
        const ssize_t n = ::fgetxattr(fd, kAclAcesso, b.data(), size_t(b.size()));
        if (n >= 0) {
            b.truncate(n);
            acl = b;
            return true;
        }
        if (errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP)
            return true;
        if (errno != ERANGE)
            return false;
        tam = ::fgetxattr(fd, kAclAcesso, nullptr, 0);
        if (tam < 0)
            return false;
    }
}

QByteArray aclDe(int fd)
{
    QByteArray acl;
    leAcl(fd, acl);
    return acl;
}

std::vector<EntradaAcl> entradasAcl(const QByteArray &acl)
{
    std::vector<EntradaAcl> r;
    if (acl.size() < 4)
        return r;
    for (qsizetype i = 4; i + 8 <= acl.size(); i += 8) {
        EntradaAcl e;
        std::memcpy(&e.tag, acl.constData() + i, 2);
        std::memcpy(&e.perm, acl.constData() + i + 2, 2);
        std::memcpy(&e.id, acl.constData() + i + 4, 4);
        r.push_back(e);
    }
    return r;
}

// Whether a user (known by the owner and group of a file he made) may write the file st,
// by its mode and its access ACL. Only his primary group is known.
bool podeGravar(uid_t uid, gid_t gid, const struct stat &st, const QByteArray &acl)
{
    if (uid == 0)
        return true;
    if (uid == st.st_uid)
        return st.st_mode & S_IWUSR;
    const std::vector<EntradaAcl> e = entradasAcl(acl);
    if (e.empty())
        return gid == st.st_gid ? (st.st_mode & S_IWGRP) != 0 : (st.st_mode & S_IWOTH) != 0;
    quint16 mascara = 7;
    for (const EntradaAcl &x : e)
        if (x.tag == AclMascara)
            mascara = x.perm;
    for (const EntradaAcl &x : e)
        if (x.tag == AclUsuario && x.id == uid)
            return x.perm & mascara & 2;
    bool grupo = false, escreve = false;
    for (const EntradaAcl &x : e)
        if ((x.tag == AclGrupoDono && gid == st.st_gid) || (x.tag == AclGrupo && x.id == gid)) {
            grupo = true;
            escreve = escreve || (x.perm & mascara & 2);
        }
    if (grupo)
        return escreve;
    for (const EntradaAcl &x : e)
        if (x.tag == AclOutros)
            return x.perm & 2;
    return false;
}

// ---- The text of a write in place, kept whole beside the file ----

QByteArray textoDoDiario(const QByteArray &conteudo)
{
    return kCabecalhoDiario + QByteArray::number(conteudo.size()) + '\n' +
           QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex() + '\n' + conteudo;
}

// The text a journal holds, when it was written whole.
bool diarioInteiro(const QByteArray &d, QByteArray &conteudo)
{
    if (!d.startsWith(kCabecalhoDiario))
        return false;
    const qsizetype i = qsizetype(sizeof kCabecalhoDiario - 1);
    const qsizetype f1 = d.indexOf('\n', i);
    const qsizetype f2 = f1 < 0 ? -1 : d.indexOf('\n', f1 + 1);
    if (f2 < 0 || f1 - i > 18)
        return false;
    bool ok = false;
    const qint64 tam = d.mid(i, f1 - i).toLongLong(&ok);
    if (!ok || tam < 0 || tam != d.size() - (f2 + 1))
        return false;
    conteudo = d.mid(f2 + 1);
    return QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex() == d.mid(f1 + 1, f2 - f1 - 1);
}

struct Diario {
    int fd = -1;
    struct stat st {};
    bool existe = false;     // something holds the journal's name
    bool regular = false;    // a regular file
    bool confiavel = false;  // made by someone who may write the file
    bool inteiro = false;    // written whole
    QByteArray conteudo;     // what it holds for the file, when whole
    ~Diario()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Looks at the journal of a file (st and acl: the file's). A journal counts only when its
// maker may write the file: anyone else could plant one.
void abreDiario(const ArquivoEm &j, const struct stat &st, const QByteArray &acl, bool paraGravar, Diario &d)
{
    struct stat l;
    if (::fstatat(j.pasta, j.nome.constData(), &l, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    d.existe = true;
    if (!S_ISREG(l.st_mode))
        return;
    d.fd = ::openat(j.pasta, j.nome.constData(), (paraGravar ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (d.fd < 0 && paraGravar)
        d.fd = ::openat(j.pasta, j.nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (d.fd < 0 || ::fstat(d.fd, &d.st) != 0 || !S_ISREG(d.st.st_mode))
        return;
    d.regular = true;
    d.confiavel = podeGravar(d.st.st_uid, d.st.st_gid, st, acl);
    QByteArray bruto;
    if (d.confiavel && d.st.st_size > 0 && leDescritor(d.fd, bruto, j.caminho) == ErroNenhum)
        d.inteiro = diarioInteiro(bruto, d.conteudo);
}

// The file's text from a whole journal of a write in place that was cut off, if there is one.
bool textoDeDiario(const ArquivoEm &a, int fd, QByteArray &conteudo)
{
    const ArquivoEm j = irmao(a, kDiario);
    struct stat st;
    if (::fstatat(j.pasta, j.nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || ::fstat(fd, &st) != 0)
        return false;
    Diario d;
    abreDiario(j, st, aclDe(fd), false, d);
    if (!d.inteiro)
        return false;
    conteudo = d.conteudo;
    return true;
}

// Waits briefly for a writer of this program that holds the file's lock (a write in place
// takes milliseconds), unless this thread holds that lock itself.
void esperaEscritor(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || travadoAqui(st))
        return;
    QElapsedTimer t;
    t.start();
    while (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK && t.elapsed() < kEsperaLeitura)
        QThread::msleep(5);
}

// ---- Writing ----

// The file's text written in place over what it holds; its owner and mode stay. The room
// for a longer text is taken first, so a full disk leaves the file as it was.
int escreveNoLugar(int fd, const QByteArray &conteudo, const QString &caminho)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return ErroAcessoCaminho;
    if (conteudo.size() > st.st_size) {
        const int e = ::posix_fallocate(fd, st.st_size, conteudo.size() - st.st_size);
        if (e == ENOSPC || e == EDQUOT || e == EFBIG)
            return ErroEscrita;
    }
    if (!escreveTudo(fd, conteudo, caminho) || !trunca(fd, off_t(conteudo.size()), caminho) || ::fsync(fd) != 0)
        return ErroEscrita;
    return ErroNenhum;
}

// Removes the journal once the file holds its text; one that cannot be removed (another
// user's, in a sticky folder) is emptied, which makes it count for nothing.
bool descartaDiario(const ArquivoEm &j, int fd)
{
    passo(j.caminho);
    if (svc().falhaArquivo(OpArquivo::Excluir, j.caminho) == ErroNenhum && ::unlinkat(j.pasta, j.nome.constData(), 0) == 0)
        return true;
    return fd >= 0 && ::ftruncate(fd, 0) == 0 && ::fsync(fd) == 0;
}

// Before a write: the text of a write in place that was cut off is put in place first and
// its journal removed, so that no later read takes an old journal over newer text. A
// journal that cannot be removed stops the write (0 = go on). fd: the file, open for
// writing where this writer may write it, else -1.
int poeDiarioNoLugar(const ArquivoEm &a, int fdArquivo)
{
    const ArquivoEm j = irmao(a, kDiario);
    struct stat st;
    if (fdArquivo < 0 || ::fstat(fdArquivo, &st) != 0) {
        // No file to put it into: the file this write makes must not meet an old journal.
        struct stat l;
        if (::fstatat(j.pasta, j.nome.constData(), &l, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(l.st_mode) ||
            l.st_size == 0 || ::unlinkat(j.pasta, j.nome.constData(), 0) == 0)
            return ErroNenhum;
        const int fd = ::openat(j.pasta, j.nome.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        const bool vazio = fd >= 0 && ::ftruncate(fd, 0) == 0;
        if (fd >= 0)
            ::close(fd);
        return vazio ? int(ErroNenhum) : int(ErroPermissao);
    }
    Diario d;
    abreDiario(j, st, aclDe(fdArquivo), true, d);
    if (!d.regular)
        return ErroNenhum;
    if (!d.confiavel) {
        // Planted by someone who may not write the file: it counts for nothing.
        ::unlinkat(j.pasta, j.nome.constData(), 0);
        return ErroNenhum;
    }
    if (!d.inteiro) {
        // Cut while it was being written: the file was not touched yet, and no read takes it.
        if (d.st.st_size > 0)
            descartaDiario(j, d.fd);
        return ErroNenhum;
    }
    if (const int e = escreveNoLugar(fdArquivo, d.conteudo, a.caminho))
        return e;
    return descartaDiario(j, d.fd) ? int(ErroNenhum) : int(ErroPermissao);
}

// Writes the new text whole into the journal, which takes the file's mode and ACL (whoever
// may write the file may then empty it); returns its descriptor, or -1.
int escreveDiario(const ArquivoEm &a, int fdArquivo, const QByteArray &conteudo)
{
    const ArquivoEm j = irmao(a, kDiario);
    struct stat st;
    if (::fstat(fdArquivo, &st) != 0)
        return -1;
    const QByteArray acl = aclDe(fdArquivo);
    bool criado = true;
    int fd = ::openat(j.pasta, j.nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // An empty journal that someone else could not remove: written over.
        criado = false;
        fd = ::openat(j.pasta, j.nome.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    struct stat dj;
    if (fd < 0 || ::fstat(fd, &dj) != 0 || !S_ISREG(dj.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    if (criado) {
        ::fchmod(fd, st.st_mode & 0666);
        if (!acl.isEmpty())
            ::fsetxattr(fd, kAclAcesso, acl.constData(), size_t(acl.size()), 0);
    }
    const QByteArray texto = textoDoDiario(conteudo);
    // A journal that would not count after a crash is no use.
    if (!podeGravar(dj.st_uid, dj.st_gid, st, acl) || ::ftruncate(fd, 0) != 0 || !escreveTudo(fd, texto, j.caminho) ||
        ::fsync(fd) != 0) {
        if (criado)
            ::unlinkat(j.pasta, j.nome.constData(), 0);
        else
            ::ftruncate(fd, 0);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes the file in place, as the profile functions do where the folder is read-only:
// its owner and mode stay. Only a plain file, never through a link. Its new text goes
// whole into the journal first, which is removed once the file holds it. Where no
// journal can be had (a folder this user may not create files in, or a name taken by
// something that is no journal of ours) the file is written in place without one, as
// before: refusing would stop every write there.
int gravaNoLugar(const ArquivoEm &a, int fd, const QByteArray &conteudo)
{
    const int fdDiario = escreveDiario(a, fd, conteudo);
    if (fdDiario < 0)
        return escreveNoLugar(fd, conteudo, a.caminho);
    int e = escreveNoLugar(fd, conteudo, a.caminho);
    // A write that failed part-way leaves its journal: the next read and write take its text.
    if (e == ErroNenhum && !descartaDiario(irmao(a, kDiario), fdDiario))
        e = ErroEscrita;
    ::close(fdDiario);
    return e;
}

QByteArray nomeTemporario(const QByteArray &nome)
{
    static const char letras[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray r = comSufixo(nome, kTemp);
    for (int i = 0; i < kLetrasTemp; ++i)
        r += letras[QRandomGenerator::system()->bounded(36)];
    return r;
}

bool ehTemporarioDe(const char *entrada, const QByteArray &nome)
{
    const QByteArray prefixo = comSufixo(nome, kTemp);
    const size_t n = std::strlen(entrada);
    if (n != size_t(prefixo.size() + kLetrasTemp) || std::strncmp(entrada, prefixo.constData(), size_t(prefixo.size())) != 0)
        return false;
    for (size_t i = size_t(prefixo.size()); i < n; ++i)
        if (!((entrada[i] >= '0' && entrada[i] <= '9') || (entrada[i] >= 'a' && entrada[i] <= 'z')))
            return false;
    return true;
}

// The temporary files of this file that writers which died left behind (older than the
// lock's wait, so no live writer's), where this user may remove them.
void limpaTemporarios(const ArquivoEm &a)
{
    QList<QByteArray> nomes;
    if (!nomesDaPasta(a.pasta, nomes))
        return;
    const time_t limite = ::time(nullptr) - TravaArquivo::kEspera / 1000;
    for (const QByteArray &n : nomes) {
        struct stat st;
        if (!ehTemporarioDe(n.constData(), a.nome) || ::fstatat(a.pasta, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISDIR(st.st_mode) || st.st_mtime > limite)
            continue;
        const QString caminho = QFileInfo(a.caminho).path() + QLatin1Char('/') + QFile::decodeName(n);
        if (svc().falhaArquivo(OpArquivo::Excluir, caminho) == ErroNenhum)
            ::unlinkat(a.pasta, n.constData(), 0);
    }
}

// The old file's access ACL, where it has one, goes to the new file.
bool copiaAcl(int de, int para)
{
    QByteArray acl;
    if (!leAcl(de, acl))
        return false;
    return acl.isEmpty() || ::fsetxattr(para, kAclAcesso, acl.constData(), size_t(acl.size()), 0) == 0;
}

// Atomic replace: a new file beside the file, then a rename over the name. The rename
// replaces whatever the name holds, never a link's target. The new file takes the old
// one's owner, group, mode and ACL exactly, or the replace is not done; a file this
// write creates has the umask's mode and the folder's write bits (abreAosOutros).
int substitui(const ArquivoEm &a, const QByteArray &conteudo, int fdAntigo)
{
    if (svc().falhaArquivo(OpArquivo::Criar, a.caminho) != ErroNenhum)
        return kPastaRecusa;
    QByteArray temp;
    int fd = -1;
    for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
        temp = nomeTemporario(a.nome);
        fd = ::openat(a.pasta, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int e = ErroDoSistema(errno, a.caminho);
        return e == ErroPermissao || e == ErroAcessoCaminho ? kPastaRecusa : e;
    }
    auto desiste = [&](int e) {
        ::close(fd);
        ::unlinkat(a.pasta, temp.constData(), 0);
        return e;
    };
    struct stat antigo;
    if (fdAntigo < 0) {
        struct stat pasta;
        if (::fstat(a.pasta, &pasta) == 0)
            abreAosOutros(fd, pasta);
    } else if (::fstat(fdAntigo, &antigo) != 0 || ::fchown(fd, antigo.st_uid, antigo.st_gid) != 0 ||
               ::fchmod(fd, antigo.st_mode & 07777) != 0 || !copiaAcl(fdAntigo, fd)) {
        return desiste(kPastaRecusa);
    }
    const QString caminhoTemp = QFileInfo(a.caminho).path() + QLatin1Char('/') + QFile::decodeName(temp);
    if (!escreveTudo(fd, conteudo, caminhoTemp) || ::fsync(fd) != 0)
        return desiste(ErroEscrita);
    if (svc().falhaArquivo(OpArquivo::Renomear, a.caminho) != ErroNenhum)
        return desiste(kPastaRecusa);
    if (::close(fd) != 0) {
        ::unlinkat(a.pasta, temp.constData(), 0);
        return ErroEscrita;
    }
    passo(a.caminho);
    if (::renameat(a.pasta, temp.constData(), a.pasta, a.nome.constData()) != 0) {
        const int erro = errno;
        ::unlinkat(a.pasta, temp.constData(), 0);
        // A sticky folder lets only the file's owner rename over it.
        if (fdAntigo >= 0)
            return kPastaRecusa;
        const int e = ErroDoSistema(erro, a.caminho);
        return e ? e : int(ErroEscrita);
    }
    return ErroNenhum;
}

} // namespace

// ---- Folders ----

PastaAberta::~PastaAberta()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

PastaAberta::PastaAberta(PastaAberta &&o) noexcept : m_fd(std::exchange(o.m_fd, -1)) {}

PastaAberta &PastaAberta::operator=(PastaAberta &&o) noexcept
{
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
    return PastaAberta(::open(QFile::encodeName(caminho).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

PastaAberta PastaAberta::deArquivo(const QString &caminho, QByteArray *nome)
{
    const QFileInfo fi(caminho);
    if (nome)
        *nome = QFile::encodeName(fi.fileName());
    if (fi.fileName().isEmpty()) {
        errno = EISDIR;
        return PastaAberta();
    }
    return dePasta(fi.absolutePath());
}

PastaAberta PastaAberta::sub(const QByteArray &nome) const
{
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

int arquivoNaPasta(const QString &caminho, PastaAberta &pasta, ArquivoEm &a)
{
    if (caminho.isEmpty())
        return ErroNomeArquivo;
    QByteArray nome;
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

// ---- Reading ----

int abreRegular(const ArquivoEm &a, int flags, bool seguirLink, int *erro)
{
    const int fd = ::openat(a.pasta, a.nome.constData(), flags | O_NONBLOCK | O_CLOEXEC | (seguirLink ? 0 : O_NOFOLLOW), 0666);
    if (fd < 0) {
        const int e = errno;
        struct stat st;
        if (e == ELOOP && !seguirLink)
            *erro = ErroPermissao;
        else if (e == ENXIO && ::fstatat(a.pasta, a.nome.constData(), &st, 0) == 0 && !S_ISREG(st.st_mode))
            *erro = ErroAcessoCaminho;   // a FIFO or socket without a reader
        else if (e == ENOENT)
            *erro = ErroNaoEncontrado;
        else
            *erro = ErroDoSistema(e, a.caminho);
        errno = e;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *erro = ErroAcessoCaminho;
        errno = EINVAL;
        return -1;
    }
    return fd;
}

int lerArquivo(const ArquivoEm &a, QByteArray &conteudo, bool seguirLink)
{
    conteudo.clear();
    if (const int e = svc().falhaArquivo(OpArquivo::Ler, a.caminho))
        return e;
    if (a.nome.isEmpty())
        return ErroNomeArquivo;
    if (a.pasta < 0)
        return ErroCaminho;
    int e = ErroNenhum;
    const int fd = abreRegular(a, O_RDONLY, seguirLink, &e);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? int(ErroPermissao) : e;
    esperaEscritor(fd);
    e = leDescritor(fd, conteudo, a.caminho);
    // Looked at after the file was read: a write in place that began meanwhile has its
    // text whole in the journal until it ends.
    QByteArray doDiario;
    if (e == ErroNenhum && textoDeDiario(a, fd, doDiario))
        conteudo = doDiario;
    ::close(fd);
    if (e != ErroNenhum)
        conteudo.clear();
    return e;
}

int lerArquivo(const QString &caminho, QByteArray &conteudo)
{
    conteudo.clear();
    if (const int e = svc().falhaArquivo(OpArquivo::Ler, caminho))
        return e;
    PastaAberta p;
    ArquivoEm a;
    if (const int e = arquivoNaPasta(caminho, p, a))
        return e;
    return lerArquivo(a, conteudo, true);
}

// ---- Modes ----

void abreAosOutros(int fd, const struct stat &pasta, bool mesmoEmPastaFixa)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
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

void abreAosOutros(int fd, const QString &arquivo, bool mesmoEmPastaFixa)
{
    struct stat pasta;
    if (::stat(QFile::encodeName(QFileInfo(arquivo).absolutePath()).constData(), &pasta) == 0)
        abreAosOutros(fd, pasta, mesmoEmPastaFixa);
}

void acrescentaModo(const QString &caminho, mode_t bits)
{
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st;
    if (::lstat(nome.constData(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & bits) != bits)
        ::fchmodat(AT_FDCWD, nome.constData(), (st.st_mode & 07777) | bits, AT_SYMLINK_NOFOLLOW);
}

// ---- Writing ----

int gravarArquivo(const ArquivoEm &a, const QByteArray &conteudo)
{
    if (const int e = svc().falhaArquivo(OpArquivo::Gravar, a.caminho))
        return e;
    if (a.nome.isEmpty())
        return ErroNomeArquivo;
    if (a.pasta < 0)
        return ErroCaminho;
    struct stat antigo;
    const bool existia = ::fstatat(a.pasta, a.nome.constData(), &antigo, AT_SYMLINK_NOFOLLOW) == 0;
    // A link in the file's place (another user may plant one in a shared folder) is
    // refused: neither the link nor its target is written. So is a FIFO or a device.
    if (existia && S_ISLNK(antigo.st_mode))
        return ErroPermissao;
    if (existia && !S_ISREG(antigo.st_mode))
        return ErroAcessoCaminho;
    int fd = -1;
    if (existia) {
        // A file that cannot be written in place is not replaced either.
        int e = ErroNenhum;
        fd = abreRegular(a, O_WRONLY, false, &e);
        if (fd < 0)
            return e;
    }
    const auto fecha = qScopeGuard([fd] {
        if (fd >= 0)
            ::close(fd);
    });
    if (const int e = poeDiarioNoLugar(a, fd))
        return e;
    limpaTemporarios(a);
    const int e = substitui(a, conteudo, fd);
    if (e != kPastaRecusa)
        return e;
    return existia ? gravaNoLugar(a, fd, conteudo) : int(ErroPermissao);
}

int gravarArquivo(const QString &caminho, const QByteArray &conteudo)
{
    if (const int e = svc().falhaArquivo(OpArquivo::Gravar, caminho))
        return e;
    PastaAberta p;
    ArquivoEm a;
    if (const int e = arquivoNaPasta(caminho, p, a))
        return e;
    return gravarArquivo(a, conteudo);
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

// ---- The lock ----

namespace {

// The lock file's text, as the toolkit's lock files have it: process id, program name and
// host name, one per line.
QByteArray textoDaTrava()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

enum class EstadoTrava { Sumiu, Viva, Velha, Inutil };

// What another program's lock file says. Its maker holds a lock on it while it lives (as
// the toolkit's lock files do); one nobody holds is stale once it is older than a write
// takes, or at once when its maker, on this host, is gone. Without such locks (some
// network file systems) age alone tells. A name that holds anything but a regular file is
// no lock file: planted, or made by nobody that takes part.
EstadoTrava estadoDaTrava(int pasta, const QByteArray &nome, int *fdVelha)
{
    struct stat st;
    if (::fstatat(pasta, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? EstadoTrava::Sumiu : EstadoTrava::Inutil;
    if (!S_ISREG(st.st_mode))
        return EstadoTrava::Inutil;
    const qint64 idadeMs = QDateTime::currentMSecsSinceEpoch() - (qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    const bool antiga = qAbs(idadeMs) > kVelha;
    int fd = ::openat(pasta, nome.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fd = ::openat(pasta, nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return antiga ? EstadoTrava::Velha : EstadoTrava::Viva;
    struct stat aberto;
    if (::fstat(fd, &aberto) != 0 || !mesmoArquivo(aberto, st)) {
        ::close(fd);
        return EstadoTrava::Sumiu;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool semSuporte = errno != EWOULDBLOCK;
        ::close(fd);
        return semSuporte && antiga ? EstadoTrava::Velha : EstadoTrava::Viva;
    }
    bool morto = antiga;
    if (!morto) {
        char buf[512];
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        const QList<QByteArray> linhas = QByteArray(buf, n > 0 ? n : 0).split('\n');
        bool ok = false;
        const qint64 pid = linhas.value(0).toLongLong(&ok);
        morto = ok && pid > 0 && linhas.size() >= 3 && linhas.at(2) == QSysInfo::machineHostName().toUtf8() &&
                ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
    if (!morto) {
        ::close(fd);
        return EstadoTrava::Viva;
    }
    *fdVelha = fd;   // kept locked while it is removed
    return EstadoTrava::Velha;
}

} // namespace

// 1: the lock file is ours; 0: none can be had here (the lock on the file alone guards
// it); -1: another program's was still held when the wait ran out.
int TravaArquivo::pegaArquivoTrava(const ArquivoEm &a, const QString &caminhoTrava, qint64 limite)
{
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        const int fd = ::openat(a.pasta, m_nomeTrava.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            const QByteArray t = textoDaTrava();
            escreveEm(fd, t.constData(), t.size(), 0);
            m_fdTrava = fd;
            m_dir = ::dup(a.pasta);
            return 1;
        }
        // No lock file can be made here (a folder this user cannot write): the lock on the
        // file alone keeps the writers apart.
        if (errno != EEXIST)
            return 0;
        int fdVelha = -1;
        switch (estadoDaTrava(a.pasta, m_nomeTrava, &fdVelha)) {
        case EstadoTrava::Sumiu:
            continue;
        case EstadoTrava::Inutil:
            return 0;
        case EstadoTrava::Velha: {
            // A stale lock that cannot be removed (another user's, in a shared folder where
            // only its owner may delete it) is left to the lock on the file.
            bool removida = svc().falhaArquivo(OpArquivo::Excluir, caminhoTrava) == ErroNenhum;
            struct stat st, aberto;
            if (removida && fdVelha >= 0)
                removida = ::fstat(fdVelha, &aberto) == 0 &&
                           ::fstatat(a.pasta, m_nomeTrava.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                           mesmoArquivo(st, aberto);
            removida = removida && ::unlinkat(a.pasta, m_nomeTrava.constData(), 0) == 0;
            if (fdVelha >= 0)
                ::close(fdVelha);
            if (!removida)
                return 0;
            continue;
        }
        case EstadoTrava::Viva:
            break;
        }
        if (espera.elapsed() >= limite)
            return -1;
        QThread::msleep(20);
    }
}

TravaArquivo::TravaArquivo(const QString &arquivo)
{
    QByteArray nome;
    m_pasta = PastaAberta::deArquivo(arquivo, &nome);
    if (m_pasta.ok())
        trava(ArquivoEm{m_pasta.fd(), nome, arquivo});
}

TravaArquivo::TravaArquivo(const ArquivoEm &arquivo)
{
    if (arquivo.pasta >= 0 && !arquivo.nome.isEmpty())
        trava(arquivo);
}

void TravaArquivo::trava(const ArquivoEm &a)
{
    QElapsedTimer espera;
    espera.start();
    m_nomeTrava = comSufixo(a.nome, ".lck");
    const QString caminhoTrava = a.caminho + QStringLiteral(".lck");
    bool comArquivoTrava = false;
    if (svc().falhaArquivo(OpArquivo::Criar, caminhoTrava) == ErroNenhum) {
        const int r = pegaArquivoTrava(a, caminhoTrava, kEspera);
        if (r < 0)
            return;
        comArquivoTrava = r > 0;
    }
    // The lock on the file itself. A writer that replaces the file renames a new one into
    // its name while another waits on the old one: a lock counts only on the file the
    // name still holds once it is had.
    for (;;) {
        int fd = ::openat(a.pasta, a.nome.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // Opened for writing where it may be (a network file system grants an exclusive
        // lock only then), else for reading.
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR))
            fd = ::openat(a.pasta, a.nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // A missing file is made under the lock file alone; a link is never written.
            m_ok = comArquivoTrava && errno != ELOOP;
            return;
        }
        struct stat travado, atual;
        if (::fstat(fd, &travado) != 0 || !S_ISREG(travado.st_mode)) {
            // A FIFO or a device in the file's place is no file to write.
            ::close(fd);
            return;
        }
        int r;
        while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK && espera.elapsed() < kEspera)
            QThread::msleep(20);
        if (r != 0) {
            // A file system without such locks leaves the lock file alone to guard it.
            const bool semSuporte = errno != EWOULDBLOCK;
            ::close(fd);
            m_ok = comArquivoTrava && semSuporte;
            return;
        }
        if (::fstatat(a.pasta, a.nome.constData(), &atual, AT_SYMLINK_NOFOLLOW) == 0 && mesmoArquivo(travado, atual)) {
            m_fd = fd;
            m_dev = travado.st_dev;
            m_ino = travado.st_ino;
            travadosAqui().emplace_back(m_dev, m_ino);
            m_ok = true;
            return;
        }
        ::close(fd);
        if (espera.elapsed() >= kEspera)
            return;
    }
}

TravaArquivo::~TravaArquivo()
{
    if (m_fd >= 0) {
        auto &t = travadosAqui();
        for (auto it = t.begin(); it != t.end(); ++it)
            if (it->first == m_dev && it->second == m_ino) {
                t.erase(it);
                break;
            }
        ::close(m_fd);
    }
    if (m_fdTrava >= 0) {
        // Removed only while the name still holds our own lock file.
        struct stat nosso, st;
        if (::fstat(m_fdTrava, &nosso) == 0 && ::fstatat(m_dir, m_nomeTrava.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            mesmoArquivo(nosso, st))
            ::unlinkat(m_dir, m_nomeTrava.constData(), 0);
        ::close(m_fdTrava);
    }
    if (m_dir >= 0)
        ::close(m_dir);
}
