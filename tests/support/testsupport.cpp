/*
 * Gives tests a scratch program folder, child processes to run code in, and helpers for access
 * lists and file copies. An AmbienteTeste points the shared services object at folders inside its
 * temporary directory, and its file methods resolve relative paths through that object. The calls
 * that run code in children end in emFilhos, which forks, waits and reduces each ending to one
 * number. comoUsuario puts the change of user inside the child, since a process that gives up root
 * this way cannot take it back.
 */
#include "testsupport.h"

#include "shell/globais.h"
#include "shell/janelas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <acl/libacl.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <sys/acl.h>
#include <sys/wait.h>
#include <unistd.h>

AmbienteTeste::AmbienteTeste(bool comDados) : s(instalaServicosTeste())
{
    QDir d(m_dir.path());
    d.mkpath(QStringLiteral("programa"));
    if (comDados)
        d.mkpath(QStringLiteral("programa/Dados"));
    d.mkpath(QStringLiteral("documentos"));
    d.mkpath(QStringLiteral("cache"));
    s.programa = m_dir.path() + QStringLiteral("/programa");
    s.documentos = m_dir.path() + QStringLiteral("/documentos");
    s.cache = m_dir.path() + QStringLiteral("/cache");
    s.ambiente.insert(QStringLiteral("TEMP"), m_dir.path() + QStringLiteral("/cache"));
    // The registry store of the test, never the user's or the machine's.
    s.ambiente.insert(QStringLiteral("VORTIPLEX_REGISTRO"), m_dir.path() + QStringLiteral("/registro"));
    limpaRegistroJanelas();
}

AmbienteTeste::~AmbienteTeste() { limpaRegistroJanelas(); }

QString AmbienteTeste::programa() const { return s.programa + QLatin1Char('/'); }

QString AmbienteTeste::caminho(const QString &relativo) const { return programa() + relativo; }

QString AmbienteTeste::documentos() const { return s.documentos + QLatin1Char('/'); }

QString AmbienteTeste::registro() const { return m_dir.path() + QStringLiteral("/registro/"); }

// A leading slash means a path taken as it stands; anything else lies under the program folder,
// whose missing subfolders are made first. An existing file is replaced.
void AmbienteTeste::grava(const QString &relativo, const QByteArray &bytes) const
{
    const QString c = relativo.startsWith(QLatin1Char('/')) ? relativo : caminho(relativo);
    QDir().mkpath(QFileInfo(c).absolutePath());
    QFile f(c);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray AmbienteTeste::le(const QString &relativo) const
{
    QFile f(relativo.startsWith(QLatin1Char('/')) ? relativo : caminho(relativo));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int AmbienteTeste::usaDpiDaTela()
{
    const QScreen *tela = QGuiApplication::primaryScreen();
    // Without a screen the usual 96 stands, which also leaves DpiAlterado false.
    s.dpi = tela ? qRound(tela->logicalDotsPerInch()) : 96;
    G().DpiAlterado = s.dpi != 96;
    return s.dpi;
}

Prazo::Prazo(unsigned segundos)
{
    // The default action of SIGALRM ends the process, so a handler set earlier must not stay in
    // place.
    std::signal(SIGALRM, SIG_DFL);
    ::alarm(segundos);
}

Prazo::~Prazo() { ::alarm(0); }

int emFilho(const std::function<int()> &f) { return emFilhos({f}).front(); }

std::vector<int> emFilhos(const std::vector<std::function<int()>> &fs)
{
    // Pending stdio output would be copied into each child, and could be printed twice if a child
    // flushed it.
    std::fflush(nullptr);
    std::vector<pid_t> pids;
    for (const auto &f : fs) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(20);
            // _Exit skips destructors and exit handlers, so the child leaves the parent's
            // temporary folders alone. Only the low 8 bits of the result survive: 256 arrives as
            // 0.
            std::_Exit(f());
        }
        pids.push_back(pid);
    }
    std::vector<int> codigos;
    for (const pid_t pid : pids) {
        int st = 0;
        // A failed fork left -1 in the list, and waitpid(-1) would collect some other child's
        // status, so it is tested first. A child killed by signal 9 gives 128 + 9 = 137.
        if (pid < 0 || ::waitpid(pid, &st, 0) != pid)
            codigos.push_back(-1);
        else
            codigos.push_back(WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
    }
    return codigos;
}

bool tornaSe(uid_t uid, const std::vector<gid_t> &grupos)
{
    // Groups go first and the user last, because without root the groups could no longer be
    // changed.
    return uid == 0 || (!grupos.empty() && ::setgroups(grupos.size(), grupos.data()) == 0 &&
                        ::setresgid(grupos[0], grupos[0], grupos[0]) == 0 && ::setresuid(uid, uid, uid) == 0);
}

std::function<int()> comoUsuario(uid_t uid, std::vector<gid_t> grupos, std::function<int()> f)
{
    return [uid, grupos = std::move(grupos), f = std::move(f)] { return tornaSe(uid, grupos) ? f() : 100; };
}

int emFilhoComo(uid_t uid, const std::vector<gid_t> &grupos, const std::function<int()> &f)
{
    return emFilho(comoUsuario(uid, grupos, f));
}

bool poeAcl(const QString &arquivo, const QString &texto, bool padrao)
{
    const acl_t acl = ::acl_from_text(texto.toLatin1().constData());
    if (!acl)
        return false;
    const bool ok = ::acl_set_file(QFile::encodeName(arquivo).constData(), padrao ? ACL_TYPE_DEFAULT : ACL_TYPE_ACCESS, acl) == 0;
    ::acl_free(acl);
    return ok;
}

QString aclComoTexto(const QString &arquivo)
{
    const acl_t acl = ::acl_get_file(QFile::encodeName(arquivo).constData(), ACL_TYPE_ACCESS);
    if (!acl)
        return (errno == ENOTSUP || errno == EOPNOTSUPP) ? QString() : QStringLiteral("?");
    // The library gives the three entries of the mode where the file has no ACL.
    QString r;
    // Zero means the mode bits say everything, so r stays empty; above zero there are further
    // entries to print.
    const int equivale = ::acl_equiv_mode(acl, nullptr);
    if (equivale > 0) {
        char *t = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
        r = t ? QString::fromLatin1(t) : QStringLiteral("?");
        if (t)
            ::acl_free(t);
    } else if (equivale < 0) {
        r = QStringLiteral("?");
    }
    ::acl_free(acl);
    return r;
}

bool copiaPasta(const QString &de, const QString &para)
{
    QDirIterator it(de, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString alvo = para + QLatin1Char('/') + QDir(de).relativeFilePath(f);
        // QFile::copy does not overwrite, so a target that exists ends the copy with false, and
        // the files copied before it remain.
        if (!QDir().mkpath(QFileInfo(alvo).path()) || !QFile::copy(f, alvo))
            return false;
    }
    return true;
}

void pulaSuite(const char *motivo)
{
    std::fprintf(stdout, "SKIP   : the whole suite: %s\n", motivo);
    // _Exit does not flush stdio, so the reason must be pushed out here.
    std::fflush(stdout);
    std::_Exit(kSuitePulada);
}
