#include "trava.h"

#include "abertura.h"
#include "escrita.h"
#include "falhas.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Where flock is not kept (some network file systems), age alone tells: a lock file older
// than this was left by a crash.
constexpr int kVelha = 4000;
// How long the owner of a lock file that no longer counts (or root) lets a write that
// holds it finish before he replaces it: a write takes milliseconds.
constexpr int kEsperaTroca = 1000;
constexpr char kSufixoTrava[] = ".lck";
constexpr char kSufixoParticular[] = ".lck-";

std::vector<std::pair<dev_t, ino_t>> &travadosAquiLista()
{
    thread_local std::vector<std::pair<dev_t, ino_t>> t;
    return t;
}

struct Recusa {
    QString arquivo;
    MotivoRecusa motivo = MotivoRecusa::ArquivoTrava;
    QString objeto;
    uid_t dono = 0;
};

Recusa &recusa()
{
    thread_local Recusa r;
    return r;
}

// The lock file's text, as the toolkit's lock files have it: process id, program name and
// host name, one per line.
QByteArray textoDaTrava()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// Takes the flock op on fd, waiting while another holds it until the timer reaches limite
// (ms): 0 once had, EWOULDBLOCK when it was held throughout, another error where the file
// system keeps no flock.
int esperaFlock(int fd, int op, const QElapsedTimer &t, qint64 limite)
{
    for (;;) {
        if (::flock(fd, op | LOCK_NB) == 0)
            return 0;
        const int e = errno;
        if (e == EINTR)
            continue;
        if (e != EWOULDBLOCK || t.elapsed() >= limite)
            return e;
        QThread::msleep(10);
    }
}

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
    if (fd < 0 && ehRecusa(errno))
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

bool idadeVelha(const struct stat &st)
{
    const qint64 idadeMs = QDateTime::currentMSecsSinceEpoch() - (qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    return qAbs(idadeMs) > kVelha;
}

bool aindaNoNome(int pasta, const QByteArray &nome, const struct stat &st)
{
    struct stat atual;
    return ::fstatat(pasta, nome.constData(), &atual, AT_SYMLINK_NOFOLLOW) == 0 && mesmoArquivo(atual, st);
}

// Removes a name of the lock file's own (a maker that died between publishing it and
// removing the name it was made under leaves that second link; it is nobody else's).
void removeNomesParticulares(const ArquivoEm &a, const struct stat &trava)
{
    QList<QByteArray> nomes;
    if (!nomesDaPasta(a.pasta, nomes))
        return;
    for (const QByteArray &n : std::as_const(nomes)) {
        struct stat st;
        if (ehNomeParticularDaTrava(n, a.nome) && ::fstatat(a.pasta, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            mesmoArquivo(st, trava) &&
            falhasArquivo().falhaArquivo(OpArquivo::Excluir, a.irmao(n.mid(a.nome.size())).caminho) == ErroNenhum)
            excluiSeMesmo(a.pasta, n, st);
    }
}

// What the lock's name holds, and what this writer may do with it.
enum class Juizo {
    Ausente,    // nothing: a lock file can be made
    Conta,      // a lock file of the writers: waited for
    Trocar,     // this user's own (or root's to take) that no longer counts: replaced
    SoSeLivre,  // a writer's that no longer counts: taken only where free
    Recusada,   // anything else: the write is refused
};

struct Vista : Aberto {
    Juizo juizo = Juizo::Recusada;
};

void examina(const ArquivoEm &a, const QByteArray &nomeTrava, const Referencia &ref, Vista &v)
{
    if (::fstatat(a.pasta, nomeTrava.constData(), &v.st, AT_SYMLINK_NOFOLLOW) != 0) {
        v.juizo = errno == ENOENT ? Juizo::Ausente : Juizo::Recusada;
        v.st = {};
        return;
    }
    if (S_ISREG(v.st.st_mode) && v.st.st_nlink > 1) {
        removeNomesParticulares(a, v.st);
        if (::fstatat(a.pasta, nomeTrava.constData(), &v.st, AT_SYMLINK_NOFOLLOW) != 0) {
            v.juizo = errno == ENOENT ? Juizo::Ausente : Juizo::Recusada;
            return;
        }
    }
    // A second name (anyone's link) or no regular file: nothing to open.
    v.juizo = Juizo::Recusada;
    if (!S_ISREG(v.st.st_mode) || v.st.st_nlink != 1)
        return;
    struct stat aberto;
    v.fd = abreRegularEm(a.pasta, nomeTrava.constData(), O_RDWR, &aberto);
    if (v.fd < 0) {
        if (errno == ENOENT)
            v.juizo = Juizo::Ausente;
        return;
    }
    v.st = aberto;
    const uid_t eu = ::geteuid();
    const bool dono = v.st.st_uid == eu || eu == 0;
    Acl acl;
    // Its owner (or root) gives the writers of now a new one where its rights are not
    // theirs: one given the right since may then open it.
    if (leAcl(v.fd, acl) && soDosEscritores(v.st, acl, ref.st, ref.acl, 6) &&
        (!dono || temDireitosDoArquivo(v.fd, v.st, ref.st, ref.acl, true))) {
        v.juizo = Juizo::Conta;
        return;
    }
    if (v.st.st_nlink != 1)
        return;
    if (dono)
        v.juizo = Juizo::Trocar;
    else if (podeGravar(v.st.st_uid, ref.st, ref.acl))
        v.juizo = Juizo::SoSeLivre;
}

} // namespace

bool travadoAqui(const struct stat &st)
{
    for (const auto &[d, i] : travadosAquiLista())
        if (d == st.st_dev && i == st.st_ino)
            return true;
    return false;
}

bool ehNomeParticularDaTrava(const QByteArray &nome, const QByteArray &arquivo)
{
    return ehNomeAleatorio(nome, arquivo + kSufixoParticular, kLetrasProprias);
}

void anotaRecusa(const QString &arquivo, MotivoRecusa motivo, const QString &objeto, uid_t dono)
{
    recusa() = Recusa{arquivo, motivo, objeto, dono};
}

void limpaRecusa() { recusa() = Recusa{}; }

QString avisoDaGravacaoRecusada(const QString &arquivo)
{
    const Recusa &r = recusa();
    if (r.arquivo.isEmpty() || r.arquivo != arquivo)
        return QString();
    if (r.motivo == MotivoRecusa::OutroVinculo)
        return QStringLiteral("O arquivo \"%1\", do usuário %2, tem outro nome no disco (um vínculo) e só o seu dono pode "
                              "gravá-lo. Peça ao administrador do computador que exclua o outro nome.")
            .arg(QDir::toNativeSeparators(r.objeto), nomeDoUsuario(r.dono));
    return QStringLiteral("O arquivo de trava \"%1\", do usuário %2, impede a gravação. Peça ao administrador do "
                          "computador que o exclua.")
        .arg(QDir::toNativeSeparators(r.objeto), nomeDoUsuario(r.dono));
}

// Makes the lock file, held: under a name of this writer's own first, with the writers'
// rights and its flock, then linked to the lock's name (which fails while the name is
// taken), so a published lock file is held from the start.
TravaArquivo::Criacao TravaArquivo::criaTrava(const ArquivoEm &a, const struct stat &refSt, const Acl &refAcl)
{
    QByteArray particular;
    int fd = criaComNomeProprio(a.pasta, a.nome + kSufixoParticular, O_RDWR, 0600, particular);
    // A folder this user cannot write: no lock file can be made here.
    if (fd < 0)
        return Criacao::NenhumaAqui;
    direitosDoArquivo(fd, refSt, refAcl, true);
    const QByteArray t = textoDaTrava();
    escreveEm(fd, t.constData(), t.size(), 0);
    struct stat nosso;
    if (::fstat(fd, &nosso) != 0) {
        ::close(fd);
        ::unlinkat(a.pasta, particular.constData(), 0);
        return Criacao::NenhumaAqui;
    }
    const bool comFlock = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (comFlock && ::linkat(a.pasta, particular.constData(), a.pasta, m_nomeTrava.constData(), 0) == 0) {
        excluiSeMesmo(a.pasta, particular, nosso);
        m_fdTrava = fd;
        return Criacao::Criada;
    }
    const int erro = errno;
    excluiSeMesmo(a.pasta, particular, nosso);
    ::close(fd);
    if (comFlock && erro != EPERM && erro != ENOTSUP && erro != EOPNOTSUPP && erro != ENOSYS && erro != EMLINK)
        return erro == EEXIST ? Criacao::NomeTomado : Criacao::NenhumaAqui;
    // Without flock or hard links here (some network file systems), the old way: made at
    // its name at once, then locked; without flock it is the lock by being there, and is
    // removed after the write.
    fd = criaNovo(a.pasta, m_nomeTrava, O_RDWR, 0600);
    if (fd < 0)
        return errno == EEXIST ? Criacao::NomeTomado : Criacao::NenhumaAqui;
    direitosDoArquivo(fd, refSt, refAcl, true);
    escreveEm(fd, t.constData(), t.size(), 0);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            ::close(fd);   // another writer took it in the meantime: waited for as any
            return Criacao::NomeTomado;
        }
        m_removeAoFim = true;
    }
    m_fdTrava = fd;
    return Criacao::Criada;
}

TravaArquivo::Pega TravaArquivo::pegaArquivoTrava(const ArquivoEm &a, const QString &caminhoTrava, const QElapsedTimer &t)
{
    const auto recusada = [&](const struct stat &st) {
        if (st.st_mode != 0)
            anotaRecusa(a.caminho, MotivoRecusa::ArquivoTrava, caminhoTrava, st.st_uid);
        return Pega::Recusada;
    };
    struct stat ultimo {};
    bool trocou = false;
    for (bool primeira = true;; primeira = false) {
        if (!primeira && t.elapsed() >= kEspera)
            return recusada(ultimo);
        const Referencia ref = referencia(a);
        if (!ref.ok)
            return Pega::Nenhuma;
        // A user who may not write the file has nothing to lock: his write is refused by
        // his own rights, and he makes, replaces and waits for nothing.
        if (!euPossoGravar(ref.st, ref.acl))
            return Pega::SemDireito;
        Vista v;
        examina(a, m_nomeTrava, ref, v);
        ultimo = v.st;
        switch (v.juizo) {
        case Juizo::Ausente:
            switch (criaTrava(a, ref.st, ref.acl)) {
            case Criacao::Criada:
                m_criada = true;
                // A writer without a lock file could have begun only while there was none
                // at all: not while one was being replaced.
                m_esperaArquivo = !trocou;
                return Pega::Tida;
            case Criacao::NenhumaAqui:
                return Pega::Nenhuma;
            case Criacao::NomeTomado:
                continue;
            }
            continue;
        case Juizo::Recusada:
            return recusada(v.st);
        case Juizo::SoSeLivre:
            if (::flock(v.fd, LOCK_EX | LOCK_NB) == 0 && aindaNoNome(a.pasta, m_nomeTrava, v.st)) {
                m_fdTrava = v.solta();
                return Pega::Tida;
            }
            return recusada(v.st);
        case Juizo::Trocar:
            // Never changed in place: a descriptor that a right taken away left open would
            // go on holding it. A new one takes its name.
            {
                const bool tida = esperaFlock(v.fd, LOCK_EX, t, std::min<qint64>(t.elapsed() + kEsperaTroca, kEspera)) == 0;
                if (falhasArquivo().falhaArquivo(OpArquivo::Excluir, caminhoTrava) == ErroNenhum &&
                    excluiSeMesmo(a.pasta, m_nomeTrava, v.st)) {
                    sincronizaPasta(a.pasta);
                    trocou = true;
                    continue;
                }
                // Not removable here (another user's in a sticky folder): held where it
                // was let go, as any writer's that no longer counts.
                if (tida && aindaNoNome(a.pasta, m_nomeTrava, v.st)) {
                    m_fdTrava = v.solta();
                    return Pega::Tida;
                }
                if (aindaNoNome(a.pasta, m_nomeTrava, v.st))
                    return recusada(v.st);
                continue;
            }
        case Juizo::Conta: {
            const int r = esperaFlock(v.fd, LOCK_EX, t, kEspera);
            if (r == 0) {
                // Held: still the one the name holds (an administrator may have removed it).
                if (aindaNoNome(a.pasta, m_nomeTrava, v.st)) {
                    m_fdTrava = v.solta();
                    return Pega::Tida;
                }
                continue;
            }
            if (r == EWOULDBLOCK)
                return recusada(v.st);
            // No flock here: a lock file is the lock by being there, and one older than
            // kVelha was left by a writer that died.
            if (idadeVelha(v.st) && falhasArquivo().falhaArquivo(OpArquivo::Excluir, caminhoTrava) == ErroNenhum &&
                excluiSeMesmo(a.pasta, m_nomeTrava, v.st))
                continue;
            QThread::msleep(20);
            continue;
        }
        }
    }
}

TravaArquivo::TravaArquivo(const QString &arquivo)
{
    limpaRecusa();
    QByteArray nome;
    m_pasta = PastaAberta::deArquivo(arquivo, &nome);
    if (m_pasta.ok())
        trava(ArquivoEm{m_pasta.fd(), nome, arquivo});
}

TravaArquivo::TravaArquivo(const ArquivoEm &arquivo)
{
    limpaRecusa();
    if (arquivo.pasta >= 0 && !arquivo.nome.isEmpty())
        trava(arquivo);
}

void TravaArquivo::trava(const ArquivoEm &a)
{
    QElapsedTimer t;
    t.start();
    m_nomeTrava = a.nome + kSufixoTrava;
    const QString caminhoTrava = a.caminho + QLatin1String(kSufixoTrava);
    bool comArquivoTrava = false;
    if (falhasArquivo().falhaArquivo(OpArquivo::Criar, caminhoTrava) == ErroNenhum) {
        const Pega r = pegaArquivoTrava(a, caminhoTrava, t);
        if (r == Pega::Recusada)
            return;
        if (r == Pega::SemDireito) {
            // Nothing is locked; the write that follows fails on its own with its error.
            m_fd = abreRegularEm(a.pasta, a.nome.constData(), O_RDONLY);
            m_ok = true;
            return;
        }
        comArquivoTrava = r == Pega::Tida;
        if (comArquivoTrava)
            m_dir = ::dup(a.pasta);
    }
    for (;;) {
        // Opened for writing where it may be (a network file system grants an exclusive
        // lock only then), else for reading.
        struct stat aberto;
        const int fd = abreRegularParaGravar(a.pasta, a.nome.constData(), &aberto);
        if (fd < 0) {
            // A missing file is made under the lock file alone; a link is never written,
            // and a FIFO or a device in the file's place is no file to write.
            m_ok = comArquivoTrava && errno != ELOOP && errno != EINVAL && errno != EISDIR;
            return;
        }
        // With no lock file, the file's own flock alone keeps the writers apart; a writer
        // that replaces the file renames a new one into its name while another waits on the
        // old one, so it counts only on the file the name still holds once it is had.
        if (comArquivoTrava && m_esperaArquivo) {
            // The lock file's maker lets a writer that could make none, and so holds the
            // file's own flock, finish first; nobody else takes that flock.
            esperaFlock(fd, LOCK_EX, t, t.elapsed() + kEspera);
        } else if (!comArquivoTrava) {
            if (esperaFlock(fd, LOCK_EX, t, kEspera) != 0) {
                ::close(fd);
                return;
            }
            if (!aindaNoNome(a.pasta, a.nome, aberto)) {
                ::close(fd);
                if (t.elapsed() >= kEspera)
                    return;
                continue;
            }
        }
        m_fd = fd;
        m_dev = aberto.st_dev;
        m_ino = aberto.st_ino;
        travadosAquiLista().emplace_back(m_dev, m_ino);
        m_ok = true;
        return;
    }
}

TravaArquivo::~TravaArquivo()
{
    if (m_fd >= 0 && m_dev == 0 && m_ino == 0) {
        ::close(m_fd);
    } else if (m_fd >= 0) {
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

void criaArquivoTrava(const QString &arquivo) { const TravaArquivo trava(arquivo); }
