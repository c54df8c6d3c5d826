#include "trava.h"

#include "abertura.h"
#include "acl.h"
#include "escrita.h"
#include "falhas.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

// Where flock is not kept (some network file systems), age alone tells: a lock file older
// than this was left by a crash.
constexpr int kVelha = 4000;
constexpr char kSufixoTrava[] = ".lck";
constexpr char kSufixoParticular[] = ".lck-";
constexpr int kLetras = 12;

std::vector<std::pair<dev_t, ino_t>> &travadosAquiLista()
{
    thread_local std::vector<std::pair<dev_t, ino_t>> t;
    return t;
}

// The lock file's text, as the toolkit's lock files have it: process id, program name and
// host name, one per line.
QByteArray textoDaTrava()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

bool semFlock(int erro) { return erro != EWOULDBLOCK; }

// How long a lock file may keep a second name: its maker links it to the lock's name, then
// removes the name it was made under.
constexpr int kEsperaVinculo = 1000;

// What the lock file's rights are held against: the file, or, while it is missing, its
// folder (whoever may write the folder may make the file).
struct Referencia {
    struct stat st {};
    Acl acl;
    bool ok = false;
};

Referencia referencia(const ArquivoEm &a)
{
    Referencia r;
    int fd = abreRegularParaGravar(a.pasta, a.nome.constData(), &r.st);
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fd = abreRegularEm(a.pasta, a.nome.constData(), O_WRONLY, &r.st);
    if (fd >= 0) {
        r.ok = leAcl(fd, r.acl);
        ::close(fd);
    } else if (errno == ENOENT) {
        const int pasta = ::openat(a.pasta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        r.ok = pasta >= 0 && ::fstat(pasta, &r.st) == 0 && leAcl(pasta, r.acl);
        if (pasta >= 0)
            ::close(pasta);
    }
    return r;
}

// A lock file counts when only the file's writers may open it (its owner one of them):
// nobody else can then hold its lock or its name.
bool conta(int fd, const struct stat &st, const Referencia &ref)
{
    Acl acl;
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && leAcl(fd, acl) && soEscritoresDe(st, acl, ref.st, ref.acl, 6);
}

bool idadeVelha(const struct stat &st)
{
    const qint64 idadeMs = QDateTime::currentMSecsSinceEpoch() - (qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    return qAbs(idadeMs) > kVelha;
}

// The lock file at the name, open for reading and writing, when it counts (one of this
// user's own whose rights have gone out of date, or root's to mend, is given the writers'
// rights of now): -1 with errno ENOENT when there is none, else -1 when it does not count
// (st then tells its owner where it is a regular file). *soSeLivre: it does not count only
// because users who may no longer write the file (rights taken away since it was made) may
// still open it; it may be taken where it is free, never waited on.
int abreTrava(int pasta, const QByteArray &nome, const Referencia &ref, struct stat &st, bool *soSeLivre = nullptr)
{
    if (soSeLivre)
        *soSeLivre = false;
    const int fd = abreRegularEm(pasta, nome.constData(), O_RDWR, &st);
    if (fd < 0) {
        if (errno != ENOENT && ::fstatat(pasta, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            st = {};
        return -1;
    }
    if (conta(fd, st, ref))
        return fd;
    const uid_t eu = ::geteuid();
    const bool doEscritor = st.st_nlink == 1 && podeGravar(st.st_uid, ref.st, ref.acl);
    if (doEscritor && (st.st_uid == eu || eu == 0)) {
        direitosDoArquivo(fd, ref.st, ref.acl, true);
        if (::fstat(fd, &st) == 0 && conta(fd, st, ref))
            return fd;
    }
    if (doEscritor && soSeLivre) {
        *soSeLivre = true;
        return fd;
    }
    ::close(fd);
    errno = EACCES;
    return -1;
}


} // namespace

bool travadoAqui(const struct stat &st)
{
    for (const auto &[d, i] : travadosAquiLista())
        if (d == st.st_dev && i == st.st_ino)
            return true;
    return false;
}

QByteArray nomeParticularDaTrava(const QByteArray &arquivo) { return nomeAleatorio(arquivo + kSufixoParticular, kLetras); }

bool ehNomeParticularDaTrava(const QByteArray &nome, const QByteArray &arquivo)
{
    return ehNomeAleatorio(nome, arquivo + kSufixoParticular, kLetras);
}

// Makes the lock file, held: under a name of this writer's own first, with the writers'
// rights and its flock, then linked to the lock's name (which fails while the name is
// taken), so a published lock file is held from the start. 1: made and held; 0: none can
// be made here; 2: the name was taken meanwhile.
int TravaArquivo::criaTrava(const ArquivoEm &a, const struct stat &refSt, const Acl &refAcl)
{
    QByteArray particular;
    int fd = -1;
    for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
        particular = nomeParticularDaTrava(a.nome);
        fd = ::openat(a.pasta, particular.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    // A folder this user cannot write: no lock file can be made here.
    if (fd < 0)
        return 0;
    direitosDoArquivo(fd, refSt, refAcl, true);
    const QByteArray t = textoDaTrava();
    escreveEm(fd, t.constData(), t.size(), 0);
    struct stat nosso;
    ::fstat(fd, &nosso);
    const bool comFlock = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (comFlock && ::linkat(a.pasta, particular.constData(), a.pasta, m_nomeTrava.constData(), 0) == 0) {
        excluiSeMesmo(a.pasta, particular, nosso);
        m_fdTrava = fd;
        return 1;
    }
    const int erro = errno;
    excluiSeMesmo(a.pasta, particular, nosso);
    ::close(fd);
    if (comFlock && erro != EPERM && erro != ENOTSUP && erro != EOPNOTSUPP && erro != ENOSYS && erro != EMLINK)
        return erro == EEXIST ? 2 : 0;
    // Without flock or hard links here (some network file systems), the old way: made at
    // its name at once, then locked; without flock it is the lock by being there, and is
    // removed after the write.
    fd = ::openat(a.pasta, m_nomeTrava.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? 2 : 0;
    direitosDoArquivo(fd, refSt, refAcl, true);
    escreveEm(fd, t.constData(), t.size(), 0);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (!semFlock(errno)) {
            ::close(fd);   // another writer took it in the meantime: waited for as any
            return 2;
        }
        m_removeAoFim = true;
    }
    m_fdTrava = fd;
    return 1;
}

// 1: the lock file is held; 0: none can be had here (the lock on the file alone guards
// it); -1: another writer held it through the wait, or the name holds no lock file that
// counts (never waited on).
int TravaArquivo::pegaArquivoTrava(const ArquivoEm &a, const QString &caminhoTrava, qint64 limite)
{
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        const Referencia ref = referencia(a);
        if (!ref.ok)
            return 0;
        struct stat st;
        bool soSeLivre = false;
        const int fd = abreTrava(a.pasta, m_nomeTrava, ref, st, &soSeLivre);
        if (fd < 0 && errno == ENOENT) {
            // Made only by one who may write the file: nobody else's counts.
            if (!euPossoGravar(ref.st, ref.acl))
                return 0;
            const int r = criaTrava(a, ref.st, ref.acl);
            if (r == 2)
                continue;
            m_criada = r == 1;
            return r;
        }
        if (fd < 0) {
            // Its maker is between linking it and removing its own name.
            if (S_ISREG(st.st_mode) && st.st_nlink > 1 && espera.elapsed() < kEsperaVinculo) {
                QThread::msleep(5);
                continue;
            }
            return -1;
        }
        int r;
        while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK && !soSeLivre && espera.elapsed() < limite)
            QThread::msleep(20);
        if (r != 0 && !semFlock(errno)) {
            ::close(fd);
            return -1;
        }
        if (r != 0) {
            // No flock here: a lock file is the lock by being there, and one older than
            // kVelha was left by a writer that died.
            ::close(fd);
            if (soSeLivre)
                return -1;
            if (idadeVelha(st) && falhasArquivo().falhaArquivo(OpArquivo::Excluir, caminhoTrava) == ErroNenhum &&
                excluiSeMesmo(a.pasta, m_nomeTrava, st))
                continue;
            if (espera.elapsed() >= limite)
                return -1;
            QThread::msleep(20);
            continue;
        }
        // Held: still the one the name holds (an administrator may have removed it).
        struct stat atual;
        if (::fstatat(a.pasta, m_nomeTrava.constData(), &atual, AT_SYMLINK_NOFOLLOW) == 0 && mesmoArquivo(atual, st)) {
            // Its owner (or root) keeps its rights those of the file's writers of now.
            const uid_t eu = ::geteuid();
            if (st.st_uid == eu || eu == 0)
                direitosDoArquivo(fd, ref.st, ref.acl, true);
            m_fdTrava = fd;
            return 1;
        }
        ::close(fd);
        if (espera.elapsed() >= limite)
            return -1;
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
    m_nomeTrava = a.nome + kSufixoTrava;
    const QString caminhoTrava = a.caminho + QLatin1String(kSufixoTrava);
    bool comArquivoTrava = false;
    if (falhasArquivo().falhaArquivo(OpArquivo::Criar, caminhoTrava) == ErroNenhum) {
        const int r = pegaArquivoTrava(a, caminhoTrava, kEspera);
        if (r < 0)
            return;
        comArquivoTrava = r > 0;
        if (comArquivoTrava)
            m_dir = ::dup(a.pasta);
    }
    // The lock on the file itself. With the lock file held, it is taken only where it is
    // free (or, by the writer that made the lock file, where a writer that could make none
    // may hold it): a reader may hold it too, and no reader stops a write. Without one, it
    // alone keeps the writers apart, and a writer that replaces the file renames a new
    // one into its name while another waits on the old one: it counts only on the file
    // the name still holds once it is had.
    const qint64 esperaArquivo = !comArquivoTrava ? kEspera : m_criada ? espera.elapsed() + kEspera : 0;
    for (;;) {
        // Opened for writing where it may be (a network file system grants an exclusive
        // lock only then), else for reading.
        struct stat travado, atual;
        const int fd = abreRegularParaGravar(a.pasta, a.nome.constData(), &travado);
        if (fd < 0) {
            // A missing file is made under the lock file alone; a link is never written,
            // and a FIFO or a device in the file's place is no file to write.
            m_ok = comArquivoTrava && errno != ELOOP && errno != EINVAL && errno != EISDIR;
            return;
        }
        int r;
        while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK && espera.elapsed() < esperaArquivo)
            QThread::msleep(20);
        if (r != 0 && !comArquivoTrava) {
            // A file system without such locks leaves nothing to guard it.
            ::close(fd);
            return;
        }
        if (comArquivoTrava ||
            (::fstatat(a.pasta, a.nome.constData(), &atual, AT_SYMLINK_NOFOLLOW) == 0 && mesmoArquivo(travado, atual))) {
            m_fd = fd;
            m_dev = travado.st_dev;
            m_ino = travado.st_ino;
            travadosAquiLista().emplace_back(m_dev, m_ino);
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
        auto &t = travadosAquiLista();
        for (auto it = t.begin(); it != t.end(); ++it)
            if (it->first == m_dev && it->second == m_ino) {
                t.erase(it);
                break;
            }
        ::close(m_fd);
    }
    if (m_fdTrava >= 0) {
        // Kept for good where flock is kept (holding its flock is holding the lock);
        // otherwise removed, only while the name still holds our own lock file.
        // A lock file made for a file that was not made after all goes too (a writer
        // waiting on it finds its name gone once he holds it, and makes another).
        struct stat nosso, arquivo;
        const QByteArray nome = m_nomeTrava.chopped(int(sizeof kSufixoTrava) - 1);
        const bool semArquivo = m_criada && ::fstatat(m_dir, nome.constData(), &arquivo, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
        if ((m_removeAoFim || semArquivo) && ::fstat(m_fdTrava, &nosso) == 0)
            excluiSeMesmo(m_dir, m_nomeTrava, nosso);
        ::close(m_fdTrava);
    }
    if (m_dir >= 0)
        ::close(m_dir);
}

QString avisoDeTravaQueImpede(const QString &arquivo)
{
    QByteArray nome;
    const PastaAberta p = PastaAberta::deArquivo(arquivo, &nome);
    if (!p.ok())
        return QString();
    const Referencia ref = referencia(ArquivoEm{p.fd(), nome, arquivo});
    // A user who may not write the file is stopped by his own rights.
    if (!ref.ok || !euPossoGravar(ref.st, ref.acl))
        return QString();
    struct stat st{};
    const int fd = abreTrava(p.fd(), nome + kSufixoTrava, ref, st);
    if (fd >= 0 || errno == ENOENT) {
        if (fd >= 0)
            ::close(fd);
        return QString();
    }
    return QStringLiteral("O arquivo de trava \"%1\", do usuário %2, impede a gravação. Peça ao administrador do "
                          "computador que o exclua.")
        .arg(QDir::toNativeSeparators(arquivo + QLatin1String(kSufixoTrava)), nomeDoUsuario(st.st_uid));
}

void criaArquivoTrava(const QString &arquivo) { const TravaArquivo trava(arquivo); }
