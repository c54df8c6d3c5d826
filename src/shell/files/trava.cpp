#include "trava.h"

#include "abertura.h"
#include "escrita.h"
#include "falhas.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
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

enum class EstadoTrava { Sumiu, Viva, Velha, Inutil };

// What another program's lock file says. Its maker holds its flock while it lives: one
// that nobody holds is stale. A name that holds anything but a regular file, or a file
// this user cannot open to ask, is no lock file: planted, or made by nobody that takes
// part (the lock on the file still keeps writers apart).
EstadoTrava estadoDaTrava(int pasta, const QByteArray &nome, int *fdVelha)
{
    struct stat st;
    if (::fstatat(pasta, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? EstadoTrava::Sumiu : EstadoTrava::Inutil;
    if (!S_ISREG(st.st_mode))
        return EstadoTrava::Inutil;
    struct stat aberto;
    const int fd = abreRegularParaGravar(pasta, nome.constData(), &aberto);
    if (fd < 0)
        return errno == ENOENT ? EstadoTrava::Sumiu : EstadoTrava::Inutil;
    if (!mesmoArquivo(aberto, st)) {
        ::close(fd);
        return EstadoTrava::Sumiu;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool semSuporte = semFlock(errno);
        ::close(fd);
        const qint64 idadeMs = QDateTime::currentMSecsSinceEpoch() - (qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
        return semSuporte && qAbs(idadeMs) > kVelha ? EstadoTrava::Velha : EstadoTrava::Viva;
    }
    *fdVelha = fd;   // kept locked while it is removed
    return EstadoTrava::Velha;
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

// 1: the lock file is ours; 0: none can be had here (the lock on the file alone guards
// it); -1: another program's was still held when the wait ran out.
int TravaArquivo::pegaArquivoTrava(const ArquivoEm &a, const QString &caminhoTrava, qint64 limite)
{
    // The lock file is made and locked under a name of this writer's own first.
    QByteArray particular;
    int fd = -1;
    for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
        particular = nomeParticularDaTrava(a.nome);
        fd = ::openat(a.pasta, particular.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    // No lock file can be made here (a folder this user cannot write): the lock on the
    // file alone keeps the writers apart.
    if (fd < 0)
        return 0;
    struct stat nosso;
    const bool comFlock = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const QByteArray t = textoDaTrava();
    escreveEm(fd, t.constData(), t.size(), 0);
    ::fstat(fd, &nosso);
    bool comVinculo = comFlock;
    auto publica = [&] {
        if (comVinculo) {
            if (::linkat(a.pasta, particular.constData(), a.pasta, m_nomeTrava.constData(), 0) == 0)
                return true;
            if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
                return false;
            comVinculo = false;
        }
        // Without flock or hard links here (some network file systems), the old way: made
        // at its name at once, then locked.
        const int f = ::openat(a.pasta, m_nomeTrava.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (f < 0)
            return false;
        ::flock(f, LOCK_EX | LOCK_NB);
        escreveEm(f, t.constData(), t.size(), 0);
        ::close(fd);
        fd = f;
        return true;
    };
    auto fim = [&](int r) {
        excluiSeMesmo(a.pasta, particular, nosso);
        if (r > 0) {
            m_fdTrava = fd;
            m_dir = ::dup(a.pasta);
        } else {
            ::close(fd);
        }
        return r;
    };
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        if (publica())
            return fim(1);
        if (errno != EEXIST)
            return fim(0);
        int fdVelha = -1;
        switch (estadoDaTrava(a.pasta, m_nomeTrava, &fdVelha)) {
        case EstadoTrava::Sumiu:
            continue;
        case EstadoTrava::Inutil:
            return fim(0);
        case EstadoTrava::Velha: {
            // Removed while its flock is ours and the name still holds it. A stale lock that
            // cannot be removed (another user's, in a shared folder where only its owner may
            // delete it) is left to the lock on the file.
            bool removida = falhasArquivo().falhaArquivo(OpArquivo::Excluir, caminhoTrava) == ErroNenhum;
            struct stat aberto;
            removida = removida && fdVelha >= 0 && ::fstat(fdVelha, &aberto) == 0 &&
                       excluiSeMesmo(a.pasta, m_nomeTrava, aberto);
            if (fdVelha >= 0)
                ::close(fdVelha);
            if (!removida)
                return fim(0);
            continue;
        }
        case EstadoTrava::Viva:
            break;
        }
        if (espera.elapsed() >= limite)
            return fim(-1);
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
    m_nomeTrava = a.nome + kSufixoTrava;
    const QString caminhoTrava = a.caminho + QLatin1String(kSufixoTrava);
    bool comArquivoTrava = false;
    if (falhasArquivo().falhaArquivo(OpArquivo::Criar, caminhoTrava) == ErroNenhum) {
        const int r = pegaArquivoTrava(a, caminhoTrava, kEspera);
        if (r < 0)
            return;
        comArquivoTrava = r > 0;
    }
    // The lock on the file itself. A writer that replaces the file renames a new one into
    // its name while another waits on the old one: a lock counts only on the file the
    // name still holds once it is had.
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
        while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK && espera.elapsed() < kEspera)
            QThread::msleep(20);
        if (r != 0) {
            // A file system without such locks leaves the lock file alone to guard it.
            const bool semSuporte = semFlock(errno);
            ::close(fd);
            m_ok = comArquivoTrava && semSuporte;
            return;
        }
        if (::fstatat(a.pasta, a.nome.constData(), &atual, AT_SYMLINK_NOFOLLOW) == 0 && mesmoArquivo(travado, atual)) {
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
        // Removed only while the name still holds our own lock file.
        struct stat nosso;
        if (::fstat(m_fdTrava, &nosso) == 0)
            excluiSeMesmo(m_dir, m_nomeTrava, nosso);
        ::close(m_fdTrava);
    }
    if (m_dir >= 0)
        ::close(m_dir);
}
