// A storm on the shared register, as root with real accounts (scripts/bench.sh makes them).
// "tempestade": three users who may write the register but not replace it (so every write
// is in place, with its journal) add students through GravaNovoAluno while three others
// load it with lerArquivo, in a sticky folder open to everyone (register 0666) and in a
// sticky setgid folder of a group (register 0664). Every load must be whole and never
// older than the one before it; every student whose write said saved must be in the final
// register. TEMPESTADE_SEGUNDOS sets each folder's run (60 s); TEMPESTADE_AMOSTRAS where
// the faulty loads are kept (/tmp/tempestade-amostras).
// "trava": a load of 3,000 students, and a write in place, with and without another user's
// LOCK_EX on the register (readers take no lock, so his lock must cost them nothing).
#include "register/cadastro.h"
#include "shell/globais.h"
#include "medidas.h"
#include "testsupport.h"

#include "shell/files/arquivos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Conta {
    QByteArray nome;
    uid_t uid = 0;
    std::vector<gid_t> grupos;   // the primary one first, then those the account database gives
};

bool achaConta(const char *nome, Conta &c)
{
    const struct passwd *pw = ::getpwnam(nome);
    if (!pw)
        return false;
    c.nome = nome;
    c.uid = pw->pw_uid;
    const gid_t primario = pw->pw_gid;
    int n = 64;
    std::vector<gid_t> g(static_cast<size_t>(n));
    if (::getgrouplist(nome, primario, g.data(), &n) < 0)
        return false;
    g.resize(size_t(n));
    c.grupos = {primario};
    for (const gid_t x : g)
        if (x != primario)
            c.grupos.push_back(x);
    return true;
}

qint64 agoraMs()
{
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Runs f in a child as that user, bounded by an alarm of its own (emFilho's is too short
// for a storm); the child's pid, -1 when it could not start.
pid_t comeca(const Conta &c, unsigned segundos, const std::function<int()> &f)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(segundos);
        std::_Exit(tornaSe(c.uid, c.grupos) ? f() : 100);
    }
    return pid;
}

int espera(pid_t pid)
{
    int st = 0;
    if (pid < 0 || ::waitpid(pid, &st, 0) != pid)
        return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// Memory the children write their figures into (each its own slot) and the parent reads
// once they ended.
template<typename T>
T *compartilhado(size_t n)
{
    void *p = ::mmap(nullptr, sizeof(T) * n, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : new (p) T[n]();
}

bool criaArquivo(const QString &caminho, const QByteArray &bytes, uid_t uid, gid_t gid, mode_t modo)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
    const bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                    ::fchown(fd, uid, gid) == 0 && ::fchmod(fd, modo) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

ino_t inode(const QString &arquivo)
{
    struct stat st;
    return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? st.st_ino : 0;
}

// ---- what a whole load is

// Bytes shown so that CR, LF and NUL are seen.
QByteArray trecho(const QByteArray &b)
{
    QByteArray r;
    for (const char c : b) {
        if (c == '\r')
            r += "\\r";
        else if (c == '\n')
            r += "\\n";
        else if (c == '\0')
            r += "\\0";
        else if (uchar(c) < 0x20)
            r += "\\x" + QByteArray::number(uchar(c), 16);
        else
            r += c;
    }
    return r;
}

bool soDigitos(const QByteArray &v)
{
    if (v.isEmpty())
        return false;
    for (const char c : v)
        if (!std::isdigit(uchar(c)))
            return false;
    return true;
}

// key=Nome(*)lesson(*)speed(*)accuracy(*)password, the key and the three numbers digits.
bool linhaDeAluno(const QByteArray &l)
{
    if (l.contains('\r') || l.contains('\n'))
        return false;
    const qsizetype eq = l.indexOf('=');
    if (eq <= 0 || !soDigitos(l.left(eq)))
        return false;
    const QByteArray sep = "(*)";
    std::vector<QByteArray> campos;
    qsizetype ini = eq + 1;
    for (qsizetype s; (s = l.indexOf(sep, ini)) >= 0; ini = s + sep.size())
        campos.push_back(l.mid(ini, s - ini));
    campos.push_back(l.mid(ini));
    return campos.size() == 5 && soDigitos(campos[1]) && soDigitos(campos[2]) && soDigitos(campos[3]);
}

// Whether the load parses as a register; where not, what is wrong and where.
bool inteiro(const QByteArray &b, QByteArray &motivo)
{
    const QByteArray cabecalho = "[lista]\r\n";
    if (!b.startsWith(cabecalho)) {
        motivo = "does not start with [lista] CR LF: \"" + trecho(b.left(60)) + '"';
        return false;
    }
    if (const qsizetype nul = b.indexOf('\0'); nul >= 0) {
        motivo = "NUL byte at offset " + QByteArray::number(nul) + ": \"" + trecho(b.mid(std::max<qsizetype>(0, nul - 40), 80)) + '"';
        return false;
    }
    if (!b.endsWith("\r\n")) {
        motivo = "does not end with CR LF: \"..." + trecho(b.right(80)) + '"';
        return false;
    }
    int n = 1;
    for (qsizetype ini = cabecalho.size(); ini < b.size(); ++n) {
        const qsizetype fim = b.indexOf("\r\n", ini);
        const QByteArray linha = b.mid(ini, fim - ini);
        if (!linhaDeAluno(linha)) {
            motivo = "line " + QByteArray::number(n + 1) + " at offset " + QByteArray::number(ini) + ": \"" +
                     trecho(linha.left(160)) + '"';
            return false;
        }
        ini = fim + 2;
    }
    return true;
}

// The keys of a whole register, with how many lines hold each.
QHash<qint64, int> chaves(const QByteArray &b)
{
    QHash<qint64, int> r;
    for (const QByteArray &l : b.split('\n'))
        if (const qsizetype eq = l.indexOf('='); eq > 0)
            ++r[l.left(eq).toLongLong()];
    return r;
}

// ---- the storm

constexpr int kEscritores = 3;
constexpr int kLeitores = 3;
constexpr int kMaxCodigos = 1 << 20;

struct Escritor {
    long salvos = 0, falhas = 0, outroCodigo = 0;
    qint64 codigos[kMaxCodigos];
};

struct Leitor {
    long cargas = 0, rasgadas = 0, maisVelhas = 0, desviadas = 0, erros = 0, primeiroErro = 0;
    char primeiroDefeito[600] = {};
};

struct Pasta {
    const char *nome;
    const char *descricao;
    mode_t modoPasta;
    bool doGrupo;   // folder and register of the group, register 0664; else 0666, the owner's group
};

// Keys of the students the storm adds: "2025", the writer, eight digits of its own count.
qint64 codigo(int escritor, long i) { return 2025'000000000LL + qint64(escritor + 1) * 100000000LL + i; }

int escreve(const QString &pasta, int w, Escritor &e, qint64 fim)
{
    G().PastaCadastro = pasta;
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");
    for (long i = 0; agoraMs() < fim && e.salvos < kMaxCodigos; ++i) {
        DadosAluno a;
        a.Codigo = QString::number(codigo(w, i));
        a.Nome = QStringLiteral("Aluno %1-%2").arg(w + 1).arg(i);
        a.LicaoAtual = 0;
        a.VelocidadeMinima = 130;
        a.PrecisaoMinima = 95;
        G().Alunos = {DadosAluno(), a};
        if (GravaNovoAluno(1)) {
            e.codigos[e.salvos++] = G().Alunos[1].Codigo.toLongLong();
            if (G().Alunos[1].Codigo != a.Codigo)
                ++e.outroCodigo;
        } else {
            ++e.falhas;
        }
    }
    return 0;
}

// Keeps a faulty load (and the one before it) for a look afterwards: the first two of
// each kind per reader.
void guarda(const QString &amostras, const QByteArray &rotulo, const QByteArray &carga, const QByteArray &anterior)
{
    QFile f(amostras + QLatin1Char('/') + QString::fromLatin1(rotulo) + QStringLiteral(".txt"));
    if (f.open(QIODevice::WriteOnly))
        f.write(carga);
    if (!anterior.isNull()) {
        QFile g(amostras + QLatin1Char('/') + QString::fromLatin1(rotulo) + QStringLiteral("-anterior.txt"));
        if (g.open(QIODevice::WriteOnly))
            g.write(anterior);
    }
}

// The file's bytes by plain reads, as a program that knows nothing of journals reads them.
int leCru(const QString &arquivo, QByteArray &b)
{
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ErroNaoEncontrado;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        b.append(buf, n);
    ::close(fd);
    return ErroNenhum;
}

// cru: plain reads, the control that shows the storm does tear a read that takes no care.
int le(const QString &arquivo, Leitor &l, qint64 fim, const QString &amostras, const QByteArray &rotulo, bool cru)
{
    QByteArray anterior;
    auto defeito = [&](const char *tipo, long n, const QByteArray &carga, const QByteArray &motivo, bool comAnterior) {
        if (l.primeiroDefeito[0] == 0)
            std::snprintf(l.primeiroDefeito, sizeof l.primeiroDefeito, "%s after %ld loads (%lld bytes): %s", tipo, l.cargas,
                          qint64(carga.size()), motivo.constData());
        if (n <= 2 && !cru)
            guarda(amostras, rotulo + '-' + tipo + '-' + QByteArray::number(n), carga, comAnterior ? anterior : QByteArray());
    };
    while (agoraMs() < fim) {
        QByteArray b;
        const int e = cru ? leCru(arquivo, b) : lerArquivo(arquivo, b);
        ++l.cargas;
        if (e != ErroNenhum) {
            if (++l.erros == 1)
                l.primeiroErro = e;
            continue;
        }
        QByteArray motivo;
        if (!inteiro(b, motivo)) {
            defeito("torn", ++l.rasgadas, b, motivo, true);
        } else if (b.size() < anterior.size()) {
            defeito("older", ++l.maisVelhas, b,
                    QByteArray::number(anterior.size() - b.size()) + " bytes shorter than the load before it", true);
        } else if (!b.startsWith(anterior)) {
            // Students are only added, at the end: the text before must stay as it was.
            defeito("changed", ++l.desviadas, b, "the load before it is not its beginning", true);
            anterior = b;
        } else {
            anterior = b;
        }
    }
    return 0;
}

QByteArray nomes(const std::vector<Conta> &contas)
{
    QByteArray r;
    for (const Conta &c : contas)
        r += (r.isEmpty() ? "" : " ") + c.nome;
    return r;
}

// One folder's storm; false when it showed a fault (or could not run).
bool tempestade(const Pasta &p, const Conta &dono, gid_t grupo, const std::vector<Conta> &escritores,
                const std::vector<Conta> &leitores, int segundos, const QString &amostras)
{
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString pasta = dir.path() + QStringLiteral("/cadastro/");
    QDir().mkpath(pasta);
    const QByteArray pp = QFile::encodeName(pasta);
    const gid_t gidArquivo = p.doGrupo ? grupo : dono.grupos.front();
    if (::chown(pp.constData(), 0, p.doGrupo ? grupo : 0) != 0 || ::chmod(pp.constData(), p.modoPasta) != 0)
        return false;
    const QString arquivo = pasta + QStringLiteral("alunos.vpx");
    const int iniciais = 3000;
    if (!criaArquivo(arquivo, registroGrande(iniciais), dono.uid, gidArquivo, p.doGrupo ? 0664 : 0666)) {
        std::fprintf(stderr, "could not make the register\n");
        return false;
    }
    const ino_t inodeAntes = inode(arquivo);

    Escritor *es = compartilhado<Escritor>(kEscritores);
    Leitor *ls = compartilhado<Leitor>(kLeitores + 1);
    if (!es || !ls)
        return false;
    const qint64 fim = agoraMs() + qint64(segundos) * 1000;
    const unsigned limite = unsigned(segundos) + 120;
    std::vector<pid_t> pids;
    for (int w = 0; w < kEscritores; ++w)
        pids.push_back(comeca(escritores[size_t(w)], limite, [&, w] { return escreve(pasta, w, es[w], fim); }));
    for (int r = 0; r < kLeitores; ++r) {
        const QByteArray rotulo = QByteArray(p.nome) + '-' + leitores[size_t(r)].nome + '-' + QByteArray::number(r);
        pids.push_back(comeca(leitores[size_t(r)], limite, [&, r, rotulo] { return le(arquivo, ls[r], fim, amostras, rotulo, false); }));
    }
    pids.push_back(comeca(leitores[1], limite, [&] { return le(arquivo, ls[kLeitores], fim, amostras, "cru", true); }));
    bool ok = true;
    for (const pid_t pid : pids)
        if (const int c = espera(pid); c != 0) {
            std::fprintf(stderr, "a storm process ended with %d\n", c);
            ok = false;
        }

    long salvos = 0, falhas = 0, outroCodigo = 0, cargas = 0, rasgadas = 0, maisVelhas = 0, desviadas = 0, erros = 0;
    QSet<qint64> salvosSet;
    for (int w = 0; w < kEscritores; ++w) {
        salvos += es[w].salvos;
        falhas += es[w].falhas;
        outroCodigo += es[w].outroCodigo;
        for (long i = 0; i < es[w].salvos; ++i)
            salvosSet.insert(es[w].codigos[i]);
    }
    for (int r = 0; r < kLeitores; ++r) {
        cargas += ls[r].cargas;
        rasgadas += ls[r].rasgadas;
        maisVelhas += ls[r].maisVelhas;
        desviadas += ls[r].desviadas;
        erros += ls[r].erros;
    }

    // The final register, read as the program reads it.
    QByteArray final;
    const int eFinal = lerArquivo(arquivo, final);
    QByteArray motivoFinal;
    const bool finalInteiro = eFinal == ErroNenhum && inteiro(final, motivoFinal);
    const QHash<qint64, int> noFinal = chaves(final);
    long faltam = 0, naoDitos = 0, repetidas = 0;
    QList<qint64> exemplosQueFaltam;
    for (const qint64 c : std::as_const(salvosSet))
        if (!noFinal.contains(c) && ++faltam <= 5)
            exemplosQueFaltam.append(c);
    for (auto it = noFinal.cbegin(); it != noFinal.cend(); ++it) {
        if (it.value() > 1)
            ++repetidas;
        if (it.key() / 100000000LL >= 20250 && !salvosSet.contains(it.key()))
            ++naoDitos;
    }
    QByteArray aoLado;
    for (const QString &n : QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (n != QLatin1String("alunos.vpx"))
            aoLado += (aoLado.isEmpty() ? "" : ", ") + QFile::encodeName(n);

    std::printf("tempestade: %s (%s), %d s, register of %d students owned by %s\n", p.nome, p.descricao, segundos, iniciais,
                dono.nome.constData());
    std::printf("tempestade:   writers %s: %ld saved, %ld failed, %ld drew another key; written in place (inode kept): %s\n",
                nomes(escritores).constData(), salvos, falhas, outroCodigo, inode(arquivo) == inodeAntes ? "yes" : "NO");
    std::printf("tempestade:   readers %s: %ld loads, %ld torn, %ld older after newer, %ld changed earlier text, %ld errors\n",
                nomes(leitores).constData(), cargas, rasgadas, maisVelhas, desviadas, erros);
    for (int r = 0; r < kLeitores; ++r) {
        if (ls[r].primeiroDefeito[0])
            std::printf("tempestade:   reader %s, first fault: %s\n", leitores[size_t(r)].nome.constData(), ls[r].primeiroDefeito);
        if (ls[r].erros)
            std::printf("tempestade:   reader %s: %ld loads failed, the first with error %ld\n", leitores[size_t(r)].nome.constData(),
                        ls[r].erros, ls[r].primeiroErro);
    }
    const Leitor &cru = ls[kLeitores];
    std::printf("tempestade:   control, plain reads by %s beside them: %ld loads, %ld torn, %ld older after newer, "
                "%ld changed earlier text%s%s\n",
                leitores[1].nome.constData(), cru.cargas, cru.rasgadas, cru.maisVelhas, cru.desviadas,
                cru.primeiroDefeito[0] ? "; first: " : "", cru.primeiroDefeito);
    std::printf("tempestade:   final register: %s, %lld students (%d + %ld saved expected), %ld saved missing, "
                "%ld present but not reported saved, %ld keys on more than one line\n",
                finalInteiro ? "whole" : ("NOT WHOLE (" + QByteArray::number(eFinal) + ") " + motivoFinal).constData(),
                qint64(noFinal.size()), iniciais, long(salvosSet.size()), faltam, naoDitos, repetidas);
    for (const qint64 c : std::as_const(exemplosQueFaltam))
        std::printf("tempestade:   missing: %lld\n", c);
    std::printf("tempestade:   left beside it: %s\n", aoLado.isEmpty() ? "nothing" : aoLado.constData());
    if (rasgadas || maisVelhas || desviadas)
        std::printf("tempestade:   faulty loads kept in %s\n", qPrintable(amostras));
    ::munmap(es, sizeof(Escritor) * kEscritores);
    ::munmap(ls, sizeof(Leitor) * (kLeitores + 1));
    return ok && salvos > 0 && erros == 0 && rasgadas == 0 && maisVelhas == 0 && desviadas == 0 && faltam == 0 &&
           repetidas == 0 && finalInteiro;
}

int modoTempestade()
{
    Conta dono, w1, w2, w3, r2;
    const struct group *gr = ::getgrnam("alunos");
    const gid_t grupo = gr ? gr->gr_gid : 0;
    if (!gr || !achaConta("aluno1", dono) || !achaConta("aluno2", r2) || !achaConta("aluno3", w1) ||
        !achaConta("aluno4", w2) || !achaConta("aluno5", w3)) {
        std::fprintf(stderr, "tempestade: needs the accounts aluno1 to aluno5 and the group alunos (scripts/bench.sh makes them)\n");
        return 1;
    }
    const int segundos = qEnvironmentVariableIsSet("TEMPESTADE_SEGUNDOS") ? qEnvironmentVariableIntValue("TEMPESTADE_SEGUNDOS") : 60;
    QString amostras = qEnvironmentVariable("TEMPESTADE_AMOSTRAS");
    if (amostras.isEmpty())
        amostras = QStringLiteral("/tmp/tempestade-amostras");
    QDir().mkpath(amostras);
    ::chmod(QFile::encodeName(amostras).constData(), 01777);
    // The writers may write the register but not replace it: members of its group, never
    // its owner. The readers: its owner, a user outside the group, and a writer's account.
    const std::vector<Conta> escritores = {w1, w2, w3};
    const std::vector<Conta> leitores = {dono, r2, w1};
    const Pasta pastas[] = {
        {"sticky", "folder 1777, register 0666", 01777, false},
        {"setgid", "folder 3775 root:alunos, register 0664 :alunos", 03775, true},
    };
    bool ok = true;
    for (const Pasta &p : pastas)
        ok = tempestade(p, dono, grupo, escritores, leitores, segundos, amostras) && ok;
    return ok ? 0 : 1;
}

// ---- a reader's lock

// Holds LOCK_EX on the file as that user until killed; the pid once the lock is held.
pid_t seguraTrava(const Conta &c, const QString &arquivo)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        return -1;
    const pid_t pid = comeca(c, 300, [&] {
        ::close(tubo[0]);
        const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            return 1;
        const char um = 1;
        if (::write(tubo[1], &um, 1) != 1)
            return 1;
        for (;;)
            ::pause();
    });
    ::close(tubo[1]);
    char c1 = 0;
    const bool tida = ::read(tubo[0], &c1, 1) == 1;
    ::close(tubo[0]);
    if (!tida) {
        espera(pid);
        return -1;
    }
    return pid;
}

void solta(pid_t pid)
{
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        espera(pid);
    }
}

// n timings of f (ms) in a child as that user.
bool medeComo(const Conta &c, int n, const std::function<bool()> &f, std::vector<double> &ms)
{
    double *t = compartilhado<double>(size_t(n));
    if (!t)
        return false;
    const pid_t pid = comeca(c, 120, [&] {
        for (int i = 0; i < n; ++i) {
            QElapsedTimer e;
            e.start();
            if (!f())
                return 1;
            t[i] = e.nsecsElapsed() / 1e6;
        }
        return 0;
    });
    const bool ok = espera(pid) == 0;
    if (ok)
        ms.assign(t, t + n);
    ::munmap(t, sizeof(double) * size_t(n));
    return ok;
}

int modoTrava()
{
    Conta dono, hostil, membro;
    const struct group *gr = ::getgrnam("alunos");
    if (!gr || !achaConta("aluno1", dono) || !achaConta("aluno2", hostil) || !achaConta("aluno3", membro)) {
        std::fprintf(stderr, "trava: needs the accounts aluno1 to aluno3 and the group alunos (scripts/bench.sh makes them)\n");
        return 1;
    }
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString pasta = dir.path() + QStringLiteral("/cadastro/");
    QDir().mkpath(pasta);
    const QByteArray pp = QFile::encodeName(pasta);
    const QString arquivo = pasta + QStringLiteral("alunos.vpx");
    const int n = 3000;
    if (::chown(pp.constData(), 0, gr->gr_gid) != 0 || ::chmod(pp.constData(), 03775) != 0 ||
        !criaArquivo(arquivo, registroGrande(n), dono.uid, gr->gr_gid, 0664))
        return 1;
    const QByteArray esperado = registroGrande(n);
    auto carga = [&] {
        QByteArray b;
        return lerArquivo(arquivo, b) == ErroNenhum && b.startsWith(esperado);
    };
    G().PastaCadastro = pasta;
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");
    long seq = 0;
    auto escrita = [&] {
        DadosAluno a;
        a.Codigo = QString::number(2026'000000000LL + ++seq);
        a.Nome = QStringLiteral("Aluno trava");
        a.VelocidadeMinima = 130;
        a.PrecisaoMinima = 95;
        G().Alunos = {DadosAluno(), a};
        return GravaNovoAluno(1);
    };
    const int vezes = 21;
    std::vector<double> livre, travada, escritaLivre, escritaTravada, primeira;
    // The first write (by a member, in place) makes the lock file; it waits for the
    // file's own flock, so it comes before the other user takes it.
    if (!medeComo(membro, 1, escrita, primeira))
        return 1;
    seq = 100;
    if (!medeComo(dono, vezes, carga, livre) || !medeComo(membro, vezes, escrita, escritaLivre))
        return 1;
    const pid_t h = seguraTrava(hostil, arquivo);
    if (h < 0) {
        std::fprintf(stderr, "trava: %s could not take LOCK_EX on the register\n", hostil.nome.constData());
        return 1;
    }
    seq = 200;
    const bool ok = medeComo(dono, vezes, carga, travada) && medeComo(membro, vezes, escrita, escritaTravada);
    solta(h);
    if (!ok)
        return 1;
    auto maximo = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("trava: load of %d students by %s: median %.2f ms (max %.2f) free; median %.2f ms (max %.2f) while %s holds "
                "LOCK_EX on it; difference %.2f ms\n",
                n, dono.nome.constData(), mediana(livre), maximo(livre), mediana(travada), maximo(travada),
                hostil.nome.constData(), mediana(travada) - mediana(livre));
    std::printf("trava: new student written in place by %s: first (makes the lock file) %.2f ms; median %.2f ms (max %.2f) "
                "free; median %.2f ms (max %.2f) under %s's LOCK_EX\n",
                membro.nome.constData(), primeira[0], mediana(escritaLivre), maximo(escritaLivre), mediana(escritaTravada),
                maximo(escritaTravada), hostil.nome.constData());
    return mediana(travada) - mediana(livre) < 500 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AmbienteTeste env;
    if (::geteuid() != 0) {
        std::printf("tempestade: skipped (needs root and real accounts)\n");
        return 0;
    }
    const QByteArray modo = argc > 1 ? QByteArray(argv[1]) : QByteArray("tempestade");
    if (modo == "trava")
        return modoTrava();
    return modoTempestade();
}
