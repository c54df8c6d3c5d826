// Shared-file costs: a registry ReadString of a value four keys deep, and the register's
// GravaAluno and GravaNovoAluno at 3,000 and 30,000 students, each written by replace (a
// user who may create files in the register's folder) and in place (one who may write the
// file but not replace it). Prints the medians; the cases run in turns, so that a slower
// moment of the machine falls on all of them alike. Then, as root with real accounts, a
// register beside 50,000 names planted by a user who may only read it (PLANTADOS gives
// another count): a load and a write by a member of its group.
#include "register/cadastro.h"
#include "shell/clsregistryaccess.h"
#include "shell/globais.h"
#include "shell/texto.h"
#include "medidas.h"
#include "testsupport.h"

#include "shell/files/arquivos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kChave[] = "HKCU\\Software\\Vortiplex\\Bench\\Nivel";

bool medeReadString(int vezes, std::vector<double> &us)
{
    clsRegistryAccess reg;
    for (int r = 0; r < vezes; ++r) {
        QElapsedTimer t;
        t.start();
        const QString v = reg.ReadString(QLatin1String(kChave), QStringLiteral("Valor"), QString());
        us.push_back(t.nsecsElapsed() / 1e3);
        if (v != QLatin1String("texto do valor")) {
            std::fprintf(stderr, "ReadString failed: \"%s\"\n", qPrintable(v));
            return false;
        }
    }
    return true;
}

// One register of n students in a folder of its own; in place when the replace is refused.
struct Caso {
    int n = 0;
    bool noLugar = false;
    QString pasta;
    std::vector<double> grava, novo;
};

ino_t inode(const QString &arquivo)
{
    struct stat st;
    return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? st.st_ino : 0;
}

DadosAluno aluno(const QString &codigo, int licao)
{
    DadosAluno a;
    a.Codigo = codigo;
    a.Nome = QStringLiteral("Aluno de teste");
    a.LicaoAtual = qint16(licao);
    a.PrecisaoMinima = 90;
    a.VelocidadeMinima = 120;
    return a;
}

// A write of the register, timed; false when it failed or took the other path (the file
// written in place keeps its inode, a replaced one gets the new file's).
template<typename F>
bool mede(Caso &c, std::vector<double> &ms, F escreve)
{
    const QString arquivo = c.pasta + QStringLiteral("alunos.vpx");
    const ino_t antes = inode(arquivo);
    QElapsedTimer t;
    t.start();
    const bool ok = escreve();
    ms.push_back(t.nsecsElapsed() / 1e6);
    if (!ok || (inode(arquivo) == antes) != c.noLugar) {
        std::fprintf(stderr, "register write failed or took the wrong path (%d students, %s)\n", c.n,
                     c.noLugar ? "in place" : "by replace");
        return false;
    }
    return true;
}

// One GravaAluno of a student in the middle of the file, then one new student.
bool medeUmaVez(Caso &c, int r, ServicosTeste &s)
{
    G().PastaCadastro = c.pasta;
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");
    G().Alunos = {DadosAluno(), aluno(QStringLiteral("2024") + QString::number(1000000 + c.n / 2), 1 + r)};
    s.avancaMs(1000);
    G().Alunos.append(aluno(GeraCodigo(), 0));
    return mede(c, c.grava, [] { return GravaAluno(1); }) && mede(c, c.novo, [] { return GravaNovoAluno(2); });
}

// Accounts of this machine for the planted names: the register's owner, a member of a
// group through a supplementary group only (he writes in place, with a journal), and a
// user who may only read. Their groups come from the account database, as in real use.
struct Contas {
    uid_t dono = 0, membro = 0, leitor = 0;
    gid_t grupo = 0, grupoDoMembro = 0;
};

bool achaContas(Contas &c)
{
    ::setgrent();
    bool achou = false;
    while (const struct group *g = ::getgrent()) {
        for (char **m = g->gr_mem; m && *m && !achou; ++m)
            if (const struct passwd *pw = ::getpwnam(*m); pw && pw->pw_uid != 0 && pw->pw_gid != g->gr_gid) {
                c.membro = pw->pw_uid;
                c.grupoDoMembro = pw->pw_gid;
                c.grupo = g->gr_gid;
                achou = true;
            }
        if (achou)
            break;
    }
    ::endgrent();
    // getpwnam answers in one static buffer: each id is taken before the next call.
    const struct passwd *pw = ::getpwnam("daemon");
    if (!achou || !pw)
        return false;
    c.dono = pw->pw_uid;
    pw = ::getpwnam("nobody");
    if (!pw)
        return false;
    c.leitor = pw->pw_uid;
    return c.dono != c.membro && c.leitor != c.membro && c.dono != c.leitor;
}

// Runs f as the member in a child; the two timings it measures come back through a pipe.
bool comoMembro(const Contas &c, const std::function<bool(double &, double &)> &f, double &ms1, double &ms2)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tubo[0]);
        const gid_t grupos[] = {c.grupoDoMembro, c.grupo};
        double t[2] = {0, 0};
        const bool ok = ::setgroups(2, grupos) == 0 && ::setresgid(c.grupoDoMembro, c.grupoDoMembro, c.grupoDoMembro) == 0 &&
                        ::setresuid(c.membro, c.membro, c.membro) == 0 && f(t[0], t[1]);
        if (ok && ::write(tubo[1], t, sizeof t) != ssize_t(sizeof t))
            std::_Exit(1);
        std::_Exit(ok ? 0 : 1);
    }
    ::close(tubo[1]);
    double t[2];
    const bool lido = ::read(tubo[0], t, sizeof t) == ssize_t(sizeof t);
    ::close(tubo[0]);
    int st = 0;
    if (pid < 0 || ::waitpid(pid, &st, 0) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0 || !lido)
        return false;
    ms1 = t[0];
    ms2 = t[1];
    return true;
}

// A sticky shared folder, the register of 3,000 students (owner, group rw, others r), a
// file at the journal's name and 50,000 files (or PLANTADOS) at writers' journal names, all
// the reader's.
bool medePlantados()
{
    Contas c;
    if (::geteuid() != 0 || !achaContas(c)) {
        std::printf("arquivos: planted names skipped (needs root and a user with a supplementary group)\n");
        return true;
    }
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString pasta = dir.path() + QStringLiteral("/compartilhada/");
    const QByteArray p = QFile::encodeName(pasta);
    QDir().mkpath(pasta);
    ::chmod(p.constData(), 01777);
    const QString arquivo = pasta + QStringLiteral("alunos.vpx");
    const QByteArray registro = registroGrande(3000);
    bool numero = false;
    const int pedido = qEnvironmentVariableIntValue("PLANTADOS", &numero);
    const int plantados = numero && pedido >= 0 ? pedido : 50000;
    auto cria = [&](const QByteArray &nome, const QByteArray &bytes, uid_t uid, gid_t gid, mode_t modo) {
        const int fd = ::open((p + nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
        const bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                        ::fchown(fd, uid, gid) == 0 && ::fchmod(fd, modo) == 0;
        if (fd >= 0)
            ::close(fd);
        return ok;
    };
    bool ok = cria("alunos.vpx", registro, c.dono, c.grupo, 0664) && cria("alunos.vpx.diario", "x", c.leitor, c.leitor, 0644);
    for (int i = 0; ok && i < plantados; ++i)
        ok = cria(nomeAleatorio("alunos.vpx.diario-", 12), "x", c.leitor, c.leitor, 0644);
    if (!ok) {
        std::fprintf(stderr, "could not plant the names\n");
        return false;
    }
    G().PastaCadastro = pasta;
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");
    const int rodadas = 3;
    std::vector<double> carga, escrita;
    for (int r = 0; r < rodadas; ++r) {
        G().Alunos = {DadosAluno(), aluno(QStringLiteral("2024") + QString::number(1000000 + 1500), 1 + r)};
        double ms1 = 0, ms2 = 0;
        const bool feito = comoMembro(
            c,
            [&](double &tCarga, double &tEscrita) {
                QElapsedTimer t;
                t.start();
                QByteArray lido;
                if (lerArquivo(arquivo, lido) != ErroNenhum || !lido.startsWith("[lista]"))
                    return false;
                tCarga = t.nsecsElapsed() / 1e6;
                t.restart();
                const bool gravou = GravaAluno(1);
                tEscrita = t.nsecsElapsed() / 1e6;
                return gravou;
            },
            ms1, ms2);
        if (!feito || inode(arquivo) == 0) {
            std::fprintf(stderr, "the load or the write beside the planted names failed\n");
            return false;
        }
        carga.push_back(ms1);
        escrita.push_back(ms2);
    }
    std::printf("arquivos: 3000 students beside %d planted journal names: load median %.1f ms; "
                "GravaAluno in place median %.1f ms\n",
                plantados, mediana(carga), mediana(escrita));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AmbienteTeste env;
    clsRegistryAccess reg;
    if (reg.WriteString(QLatin1String(kChave), QStringLiteral("Valor"), QStringLiteral("texto do valor")) == 0) {
        std::fprintf(stderr, "WriteString failed\n");
        return 1;
    }

    std::vector<Caso> casos;
    for (const int n : {3000, 30000})
        for (const bool noLugar : {true, false}) {
            Caso c;
            c.n = n;
            c.noLugar = noLugar;
            c.pasta = env.caminho(QStringLiteral("reg%1%2/").arg(n).arg(noLugar ? "lugar" : "troca"));
            QDir().mkpath(c.pasta);
            env.grava(c.pasta + QStringLiteral("alunos.vpx"), registroGrande(n));
            // The replace's new file is refused, as in a folder this user may not create
            // files in; the write then goes into the file itself.
            if (noLugar)
                env.s.injetaFalha(OpArquivo::Criar, c.pasta + QStringLiteral("alunos.vpx"), ErroPermissao);
            casos.push_back(c);
        }

    const int rodadas = 21;
    std::vector<double> leitura;
    for (int r = 0; r < rodadas; ++r) {
        if (!medeReadString(101, leitura))
            return 1;
        for (Caso &c : casos)
            if (!medeUmaVez(c, r, env.s))
                return 1;
    }
    std::printf("arquivos: registry ReadString of a value 4 keys deep, median %.1f us\n", mediana(leitura));
    for (const Caso &c : casos)
        std::printf("arquivos: %d students, %s: GravaAluno median %.2f ms; new student median %.2f ms\n", c.n,
                    c.noLugar ? "in place  " : "by replace", mediana(c.grava), mediana(c.novo));
    return medePlantados() ? 0 : 1;
}
