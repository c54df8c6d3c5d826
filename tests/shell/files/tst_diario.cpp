#include "shell/files/abertura.h"
#include "shell/files/acl.h"
#include "shell/files/arquivos.h"
#include "shell/files/falhas.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <thread>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#define XXH_INLINE_ALL
#include <xxhash.h>

// The journal of a write in place and the lock file, as several users of one machine meet
// them in a shared folder: a user who may not write the file never changes what others
// read from it, a cut write never loses a line, and nobody stops the others' writes.
class TstDiario : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void diarioQueNaoConta_data();
    void diarioQueNaoConta();
    void diarioDeQuemPodeGravar_data();
    void diarioDeQuemPodeGravar();
    void semLugarParaODiario_data();
    void semLugarParaODiario();
    void cortadaEDepoisFalha();
    void arquivoEnorme_data();
    void arquivoEnorme();
    void travaQueNinguemSegura_data();
    void travaQueNinguemSegura();
    void temporarioDeOutroFica();
    void direitoTirado_data();
    void direitoTirado();
    void vinculosEDireitos_data();
    void vinculosEDireitos();
    void direitosComoONucleo_data();
    void direitosComoONucleo();
    void aclLidaEGravada_data();
    void aclLidaEGravada();
    void travaDeQuemNaoPodeGravar_data();
    void travaDeQuemNaoPodeGravar();
    void leitorSeguraOArquivo_data();
    void leitorSeguraOArquivo();
    void travaAntesDoArquivo();
    void travaComDireitoTirado();
    void descritorDeQuemPerdeuODireito_data();
    void descritorDeQuemPerdeuODireito();
    void segundoNomeDaTrava_data();
    void segundoNomeDaTrava();
    void diarioQueNaoContouNaoVolta();
    void outroNomeDoCadastro_data();
    void outroNomeDoCadastro();
    void soEscritoresComoONucleo_data();
    void soEscritoresComoONucleo();
    void travaQueNaoConta_data();
    void travaQueNaoConta();
    void travaTiradaDuranteAEspera();
    void arquivoQueCresceNaLeitura();
};

namespace {

// The users of the machine in these tests: the register's owner, a second writer, an
// outsider, and a member of the group "alunos" through a supplementary group only.
constexpr uid_t kDono = 1001, kOutro = 1002, kEstranho = 1003, kMembro = 1004;
constexpr gid_t kAlunos = 2000;

struct Usuario {
    uid_t uid;
    std::vector<gid_t> grupos;   // the primary group first
};

// Whether kMembro is in "alunos" now (the administrator may take him out and put him back).
bool membroNoGrupo = true;

Usuario usuario(uid_t uid)
{
    if (uid == kMembro && membroNoGrupo)
        return {uid, {gid_t(uid), kAlunos}};
    return {uid, {gid_t(uid)}};
}

// Makes this process the user: his ids and groups, set as a login would.
bool tornaSe(uid_t uid) { return ::tornaSe(uid, usuario(uid).grupos); }

// Runs f as the user, in a child: its exit code, 137 when the fault seam cut it.
int como(uid_t uid, const std::function<int()> &f) { return emFilhoComo(uid, usuario(uid).grupos, f); }

QByteArray lista(char letra, int linhas)
{
    QByteArray b = "[lista]\r\n";
    for (int i = 0; i < linhas; ++i)
        b += QByteArray::number(1000 + i) + '=' + QByteArray(20, letra) + "(*)1(*)100(*)90(*)\r\n";
    return b;
}

QByteArray nome(const QString &c) { return QFile::encodeName(c); }

// 0 when the user reads exactly esperado, 1 for other text, 2 when the read fails.
int leComo(uid_t uid, const QString &arq, const QByteArray &esperado)
{
    return como(uid, [&] {
        QByteArray lido;
        if (lerArquivo(arq, lido) != ErroNenhum)
            return 2;
        return lido == esperado ? 0 : 1;
    });
}

int gravaComo(uid_t uid, const QString &arq, const QByteArray &conteudo)
{
    return como(uid, [&] {
        const TravaArquivo trava(arq);
        return trava.ok() ? gravarArquivo(arq, conteudo) : 99;
    });
}

// A shared folder of the test, reachable by every user.
struct Pasta {
    QTemporaryDir dir;
    QString pasta;
    explicit Pasta(mode_t modo, gid_t grupo = 0)
    {
        ::chmod(nome(dir.path()).constData(), 0755);
        pasta = dir.path() + QStringLiteral("/compartilhada/");
        QDir().mkpath(pasta);
        ::chown(nome(pasta).constData(), 0, grupo);
        ::chmod(nome(pasta).constData(), modo);
    }
    QString operator()(const char *n) const { return pasta + QLatin1String(n); }
};

void criaArquivo(const QString &c, const QByteArray &bytes, uid_t dono, gid_t grupo, mode_t modo)
{
    QFile f(c);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QCOMPARE(::chown(nome(c).constData(), dono, grupo), 0);
    QCOMPARE(::chmod(nome(c).constData(), modo), 0);
}

QByteArray bytesDe(const QString &c)
{
    QFile f(c);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An access ACL giving one more user read and write (grupo: the owning group's rights).
bool daAclA(const QString &c, uid_t uid, const char *grupo)
{
    return poeAcl(c, QStringLiteral("u::rw-,u:%1:rw-,g::%2,m::rw-,o::---").arg(uid).arg(QLatin1String(grupo)));
}

// A write in place by the user cut once its journal is whole and the file half written:
// the journal's bytes, made for this very file.
QByteArray diarioCortado(ServicosTeste &s, uid_t uid, const QString &arq, const QByteArray &novo)
{
    s.cortaEscrita(arq, 2);
    const int r = gravaComo(uid, arq, novo);
    s.cortaEscrita(QString(), 0);
    if (r != 137)
        qWarning("the cut write ended with %d", r);
    return bytesDe(arq + QStringLiteral(".diario"));
}

// A whole journal of the file as it is now, with the text texto: what a user who may
// write the journal's name can forge (it holds what the file holds, as a real one would).
QByteArray diarioForjado(const QString &arq, const QByteArray &texto)
{
    struct statx sx;
    if (::statx(AT_FDCWD, nome(arq).constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return QByteArray();
    QByteArray ident = QByteArray::number(quint64(::makedev(sx.stx_dev_major, sx.stx_dev_minor))) + ' ' + QByteArray::number(quint64(sx.stx_ino));
    if (sx.stx_mask & STATX_BTIME)
        ident += ' ' + QByteArray::number(qint64(sx.stx_btime.tv_sec)) + '.' + QByteArray::number(sx.stx_btime.tv_nsec);
    const auto resumo = [](const QByteArray &t) {
        const XXH128_hash_t h = XXH3_128bits(t.constData(), size_t(t.size()));
        return QByteArray::number(quint64(h.high64), 16).rightJustified(16, '0') +
               QByteArray::number(quint64(h.low64), 16).rightJustified(16, '0');
    };
    QFile f(arq);
    const QByteArray antigo = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    return "VXDIARIO 3\n" + ident + '\n' + QByteArray::number(texto.size()) + '\n' + QByteArray::number(antigo.size()) + '\n' +
           resumo(texto) + '\n' + resumo(antigo) + '\n' + texto + antigo;
}

int escreveComo(uid_t uid, const QString &c, const QByteArray &bytes)
{
    return como(uid, [&] {
        const int fd = ::open(nome(c).constData(), O_WRONLY | O_TRUNC);
        return fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() ? 0 : 1;
    });
}

// Whether the user can open the file at all.
bool abreComo(uid_t uid, const QString &c)
{
    return como(uid, [&] {
        const int fd = ::open(nome(c).constData(), O_RDONLY | O_NOFOLLOW);
        return fd >= 0 ? 0 : 1;
    }) == 0;
}

// A user holding a flock on a file, in a process of his own, until the guard goes. With
// adiado, he opens the file now and takes the flock only when agora() asks for it (on the
// file he opened then, whatever its name holds by now).
struct FlockDeOutro {
    pid_t pid = -1;
    int pede = -1, resposta = -1;
    FlockDeOutro(uid_t uid, const QString &c, int modo, int op, bool adiado = false)
    {
        int canal[2], pedido[2];
        if (::pipe(canal) != 0 || ::pipe(pedido) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::alarm(60);
            if (!tornaSe(uid))
                ::_exit(1);
            const int fd = ::open(nome(c).constData(), modo | O_CREAT, 0644);
            char ok = fd >= 0 && (adiado || ::flock(fd, op) == 0) ? '1' : '0';
            ::write(canal[1], &ok, 1);
            char x;
            if (adiado && ::read(pedido[0], &x, 1) == 1) {
                ok = ::flock(fd, op | LOCK_NB) == 0 ? '1' : '0';
                ::write(canal[1], &ok, 1);
            }
            for (;;)
                ::pause();
        }
        ::close(canal[1]);
        ::close(pedido[0]);
        resposta = canal[0];
        pede = pedido[1];
        char ok = '0';
        ::read(resposta, &ok, 1);
        if (ok != '1') {
            qWarning("the other user could not open the file or got no flock");
            fim();
        }
    }
    bool agora()
    {
        char ok = '0';
        return pid > 0 && ::write(pede, "x", 1) == 1 && ::read(resposta, &ok, 1) == 1 && ok == '1';
    }
    void fim()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    ~FlockDeOutro()
    {
        fim();
        for (const int fd : {pede, resposta})
            if (fd >= 0)
                ::close(fd);
    }
};

} // namespace

void TstDiario::initTestCase()
{
    if (::geteuid() != 0)
        pulaSuite("needs root to act as several users");
    defineGruposDoUsuario([](uid_t uid, std::vector<gid_t> &g) {
        g = usuario(uid).grupos;
        return true;
    });
}

// Journals that must count for nothing: never taken for the file's text, never written,
// emptied or removed when they are no journal of this file, and never in a writer's way.
void TstDiario::diarioQueNaoConta_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("a hard link to the register as its journal") << "vinculo";
    QTest::newRow("forged by an outsider in a setgid folder") << "forjado";
    QTest::newRow("left for a register that was deleted since") << "outroArquivo";
    QTest::newRow("whole size but other bytes") << "alterado";
    QTest::newRow("an outsider's journal before the file is made") << "antesDoArquivo";
}

void TstDiario::diarioQueNaoConta()
{
    QFETCH(QString, caso);
    AmbienteTeste env;
    const Pasta p(caso == QLatin1String("forjado") ? 03777 : 01777, kAlunos);
    const QString arq = p("alunos.vpx"), diario = arq + QStringLiteral(".diario");
    const QByteArray velho = lista('a', 20), falso = lista('f', 3), mais = velho + "9=x\r\n";
    if (caso == QLatin1String("antesDoArquivo")) {
        criaArquivo(p("novo.ini.diario"), "planted", kEstranho, kEstranho, 0600);
        QCOMPARE(gravaComo(kDono, p("novo.ini"), "[Config]\r\n"), 0);
        QCOMPARE(bytesDe(p("novo.ini")), QByteArray("[Config]\r\n"));
        QCOMPARE(bytesDe(p("novo.ini.diario")), QByteArray("planted"));
        return;
    }
    criaArquivo(arq, velho, kDono, kAlunos, caso == QLatin1String("vinculo") ? 0666 : 0664);
    if (caso == QLatin1String("vinculo")) {
        QCOMPARE(::link(nome(arq).constData(), nome(diario).constData()), 0);
        // A third user, who may not replace it (the folder is sticky, the file the owner's),
        // is refused: a file that another name holds too is never written in place.
        QCOMPARE(gravaComo(kOutro, arq, mais), int(ErroPermissao));
        QCOMPARE(bytesDe(arq), velho);
        QCOMPARE(leComo(kDono, arq, velho), 0);
        return;
    }
    // A member of the group writes in place (the folder is sticky, the file the owner's).
    const QByteArray j = diarioCortado(env.s, kMembro, arq, falso);
    QVERIFY(j.contains(falso));
    QCOMPARE(leComo(kDono, arq, falso), 0);   // a real cut write: its text counts
    if (caso == QLatin1String("forjado")) {
        // The outsider, who may not write the register, plants the same bytes: the folder
        // hands his file the group "alunos".
        QCOMPARE(::unlink(nome(diario).constData()), 0);
        criaArquivo(arq, velho, kDono, kAlunos, 0664);
        QCOMPARE(como(kEstranho, [&] {
                     const int fd = ::open(nome(diario).constData(), O_WRONLY | O_CREAT | O_EXCL, 0664);
                     return fd >= 0 && ::write(fd, j.constData(), size_t(j.size())) == j.size() ? 0 : 1;
                 }),
                 0);
        QFileInfo fi(diario);
        QCOMPARE(fi.groupId(), kAlunos);
    } else if (caso == QLatin1String("outroArquivo")) {
        QCOMPARE(::unlink(nome(arq).constData()), 0);
        criaArquivo(arq, velho, kDono, kAlunos, 0664);
    } else if (caso == QLatin1String("alterado")) {
        criaArquivo(arq, velho, kDono, kAlunos, 0664);
        QByteArray outro = j;
        outro[outro.size() - 5] = 'z';
        QFile f(diario);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(outro);
    }
    QCOMPARE(leComo(kDono, arq, velho), 0);
    QCOMPARE(leComo(0, arq, velho), 0);
    QCOMPARE(leComo(kEstranho, arq, velho), 0);
    // The owner's next write goes on from the register itself.
    QCOMPARE(gravaComo(kDono, arq, mais), 0);
    QCOMPARE(bytesDe(arq), mais);
    QCOMPARE(leComo(kMembro, arq, mais), 0);
}

// Whoever may write the register, by his group or an ACL entry, keeps a journal that
// counts, and the others who may write it can read and clear it.
void TstDiario::diarioDeQuemPodeGravar_data()
{
    QTest::addColumn<uid_t>("escritor");
    QTest::addColumn<uid_t>("dono");
    QTest::addColumn<gid_t>("grupo");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("acl");
    QTest::newRow("member by a supplementary group") << kMembro << kDono << kAlunos << 0664 << false;
    QTest::newRow("an ACL user of a 0600 register") << kOutro << kDono << gid_t(kDono) << 0600 << true;
    QTest::newRow("a member, the owner outside the group") << kMembro << kOutro << kAlunos << 0664 << false;
}

void TstDiario::diarioDeQuemPodeGravar()
{
    QFETCH(uid_t, escritor);
    QFETCH(uid_t, dono);
    QFETCH(gid_t, grupo);
    QFETCH(int, modo);
    QFETCH(bool, acl);
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx");
    const QByteArray velho = lista('a', 20), novo = lista('b', 19), doDono = novo + "9=x\r\n";
    criaArquivo(arq, velho, dono, grupo, mode_t(modo));
    if (acl && !daAclA(arq, escritor, "---"))
        QSKIP("this file system keeps no ACLs");
    diarioCortado(env.s, escritor, arq, novo);
    QVERIFY(bytesDe(arq) != velho && bytesDe(arq) != novo);   // torn
    QCOMPARE(leComo(dono, arq, novo), 0);
    QCOMPARE(leComo(0, arq, novo), 0);
    // The owner puts it in place and clears it, though the journal is another user's.
    QCOMPARE(gravaComo(dono, arq, doDono), 0);
    QCOMPARE(bytesDe(arq), doDono);
    QCOMPARE(QFileInfo(arq + QStringLiteral(".diario")).size(), 0);
    // The writer's next write finds nothing of his old journal to put back.
    QCOMPARE(como(escritor, [&] {
                 const TravaArquivo trava(arq);
                 QByteArray lido;
                 if (!trava.ok() || lerArquivo(arq, lido) != ErroNenhum || lido != doDono)
                     return 1;
                 return gravarArquivo(arq, lido + "10=y\r\n");
             }),
             0);
    QCOMPARE(bytesDe(arq), doDono + "10=y\r\n");
}

// Where another user's folder holds the journal's name, the writer keeps it under a name
// of its own and a cut write still loads whole; where the disk has no room for it, the
// write fails and the file is untouched.
void TstDiario::semLugarParaODiario_data()
{
    QTest::addColumn<bool>("discoCheio");
    QTest::newRow("a folder planted at the journal's name") << false;
    QTest::newRow("no room for the journal") << true;
}

void TstDiario::semLugarParaODiario()
{
    QFETCH(bool, discoCheio);
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx");
    const QByteArray velho = lista('a', 100), novo = lista('b', 101);
    criaArquivo(arq, velho, kDono, kDono, 0666);
    if (discoCheio) {
        // The file may grow by the new text, the journal beside it finds no room.
        const int r = como(kOutro, [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit lim{rlim_t(novo.size() + 1), rlim_t(novo.size() + 1)};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            return gravarArquivo(arq, novo);
        });
        QCOMPARE(r, int(ErroEscrita));
        QCOMPARE(bytesDe(arq), velho);
        return;
    }
    QCOMPARE(como(kEstranho, [&] { return ::mkdir(nome(arq + QStringLiteral(".diario")).constData(), 0755); }), 0);
    diarioCortado(env.s, kOutro, arq, novo);
    QVERIFY(bytesDe(arq) != velho && bytesDe(arq) != novo);   // torn
    QCOMPARE(leComo(kDono, arq, novo), 0);
    QCOMPARE(leComo(kEstranho, arq, novo), 0);
    QCOMPARE(gravaComo(kDono, arq, novo + "9=x\r\n"), 0);
    QCOMPARE(bytesDe(arq), novo + "9=x\r\n");
    // The writer's own journal was emptied by the owner, who may not remove it; the
    // writer's next write removes it.
    const QStringList proprios = QDir(p.pasta).entryList({QStringLiteral("alunos.vpx.diario-*")}, QDir::Files);
    QCOMPARE(proprios.size(), 1);
    QCOMPARE(QFileInfo(p.pasta + proprios[0]).size(), 0);
    QCOMPARE(gravaComo(kOutro, arq, novo), 0);
    QVERIFY(QDir(p.pasta).entryList({QStringLiteral("alunos.vpx.diario-*")}, QDir::Files).isEmpty());
}

// A cut write whose next write fails before it is done: the cut write's text is still what
// every read gives.
void TstDiario::cortadaEDepoisFalha()
{
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx");
    const QByteArray velho = lista('a', 100), novo = lista('b', 100), depois = lista('c', 150);
    criaArquivo(arq, velho, kDono, kDono, 0666);
    diarioCortado(env.s, kOutro, arq, novo);
    const int r = como(kOutro, [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit lim{rlim_t(novo.size() + 1), rlim_t(novo.size() + 1)};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        return gravarArquivo(arq, depois);
    });
    QVERIFY(r != 0);
    QCOMPARE(leComo(kDono, arq, novo), 0);
}

// A file far larger than any the program writes is refused, at once and without taking
// the memory; a huge journal counts for nothing.
void TstDiario::arquivoEnorme_data()
{
    QTest::addColumn<QString>("oque");
    QTest::newRow("register of 100 GB") << "alunos.vpx";
    QTest::newRow("journal of 100 GB") << "alunos.vpx.diario";
    QTest::newRow("settings file of 1 TiB") << "config.ini";
}

void TstDiario::arquivoEnorme()
{
    QFETCH(QString, oque);
    AmbienteTeste env;
    const Pasta p(01777);
    const QByteArray velho = lista('a', 20);
    criaArquivo(p("alunos.vpx"), velho, kDono, kDono, 0666);
    criaArquivo(p("config.ini"), "[Config]\r\n", kDono, kDono, 0666);
    if (oque.endsWith(QLatin1String(".diario")))
        criaArquivo(p("alunos.vpx.diario"), QByteArray(), kDono, kDono, 0666);
    QCOMPARE(::truncate(nome(p(oque.toLatin1().constData())).constData(),
                        oque == QLatin1String("config.ini") ? (off_t(1) << 40) : off_t(100) << 30),
             0);
    struct rlimit mem{rlim_t(512) << 20, rlim_t(512) << 20};
    QElapsedTimer t;
    t.start();
    const int r = como(kOutro, [&] {
        ::setrlimit(RLIMIT_AS, &mem);
        QByteArray lido;
        const QString arq = oque == QLatin1String("config.ini") ? p("config.ini") : p("alunos.vpx");
        const int e = lerArquivo(arq, lido);
        if (oque == QLatin1String("alunos.vpx.diario"))
            return e == ErroNenhum && lido == velho ? 0 : 1;
        return e == ErroMemoria && lido.isEmpty() ? 0 : 1;
    });
    QCOMPARE(r, 0);
    QVERIFY(t.elapsed() < 5000);
}

// A lock file nobody holds is stale at once, however fresh: one kept fresh by a user who
// holds no lock, one of a writer that died on another computer.
void TstDiario::travaQueNinguemSegura_data()
{
    QTest::addColumn<bool>("mantida");
    QTest::newRow("touched every 0.2 s by another user") << true;
    QTest::newRow("fresh, of a writer gone on another host") << false;
}

void TstDiario::travaQueNinguemSegura()
{
    QFETCH(bool, mantida);
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx"), trava = arq + QStringLiteral(".lck");
    criaArquivo(arq, lista('a', 5), kDono, kDono, 0666);
    criaArquivo(trava, "1\natk\noutro-computador\n", kEstranho, kEstranho, 0644);
    pid_t toca = -1;
    if (mantida) {
        toca = ::fork();
        if (toca == 0) {
            ::alarm(30);
            for (;;) {
                ::utimensat(AT_FDCWD, nome(trava).constData(), nullptr, 0);
                ::usleep(200000);
            }
        }
    }
    QElapsedTimer t;
    t.start();
    const int r = gravaComo(0, arq, lista('b', 5));
    const qint64 ms = t.elapsed();
    if (toca > 0) {
        ::kill(toca, SIGKILL);
        ::waitpid(toca, nullptr, 0);
    }
    // In a sticky folder root may remove it; so may its owner. Either way nobody waits.
    QCOMPARE(r, 0);
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
    QCOMPARE(bytesDe(arq), lista('b', 5));
}

// The clean-up of temporaries that dead writers left removes only the writer's own.
void TstDiario::temporarioDeOutroFica()
{
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx");
    criaArquivo(arq, lista('a', 5), kDono, kDono, 0666);
    criaArquivo(p("alunos.vpx.tmp-abcdefghijkl"), "dele", kOutro, kOutro, 0600);
    criaArquivo(p("alunos.vpx.tmp-000000000000"), "meu", 0, 0, 0600);
    const struct timespec velho[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    for (const char *n : {"alunos.vpx.tmp-abcdefghijkl", "alunos.vpx.tmp-000000000000"})
        QCOMPARE(::utimensat(AT_FDCWD, nome(p(n)).constData(), velho, AT_SYMLINK_NOFOLLOW), 0);
    QCOMPARE(gravaComo(0, arq, lista('b', 5)), 0);
    QVERIFY(QFile::exists(p("alunos.vpx.tmp-abcdefghijkl")));
    QVERIFY(!QFile::exists(p("alunos.vpx.tmp-000000000000")));
}

// A writer whose right is taken away can still write a journal he could write before (an
// emptied one, in a sticky folder, another user's): a journal counts only while everyone
// who may write it may write the file, so his forgery is never read nor put in place.
void TstDiario::direitoTirado_data()
{
    QTest::addColumn<QString>("tirado");
    QTest::addColumn<uid_t>("primeiro");   // cut once his journal is whole
    QTest::addColumn<uid_t>("segundo");    // writes after the owner emptied it
    QTest::addColumn<uid_t>("forjador");   // may write the emptied journal, no longer the file
    QTest::newRow("an ACL user taken off the register") << "acl" << kMembro << kOutro << kOutro;
    QTest::newRow("the others' write bit taken off") << "outros" << kMembro << kOutro << kEstranho;
    QTest::newRow("the group's write taken off") << "grupo" << kOutro << kMembro << kMembro;
}

void TstDiario::direitoTirado()
{
    QFETCH(QString, tirado);
    QFETCH(uid_t, primeiro);
    QFETCH(uid_t, segundo);
    QFETCH(uid_t, forjador);
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx"), diario = arq + QStringLiteral(".diario");
    const QByteArray velho = lista('a', 20), novo = lista('b', 19), real = novo + "9=x\r\n", falso = lista('f', 1);
    const bool comAcl = tirado != QLatin1String("outros");
    criaArquivo(arq, velho, kDono, kAlunos, comAcl ? 0660 : 0666);
    if (comAcl && !daAclA(arq, kOutro, "rw-"))
        QSKIP("this file system keeps no ACLs");
    // The first writer is cut once his journal is whole; the owner's next write puts it
    // in place and, in the sticky folder, can only empty it.
    diarioCortado(env.s, primeiro, arq, novo);
    QCOMPARE(gravaComo(kDono, arq, real), 0);
    QCOMPARE(QFileInfo(diario).size(), 0);
    QCOMPARE(QFileInfo(diario).ownerId(), primeiro);
    struct stat vazio, depois;
    QCOMPARE(::lstat(nome(diario).constData(), &vazio), 0);
    // The second writer writes his journal new, never into that one.
    const QByteArray doSegundo = real + "10=y\r\n";
    diarioCortado(env.s, segundo, arq, doSegundo);
    QCOMPARE(::lstat(nome(diario).constData(), &depois), 0);
    QCOMPARE(depois.st_ino, vazio.st_ino);
    QCOMPARE(depois.st_size, off_t(0));
    QCOMPARE(leComo(kDono, arq, doSegundo), 0);
    QCOMPARE(gravaComo(kDono, arq, real), 0);
    // The administrator takes the right away: the ACL user's entry, the others' write bit,
    // the group's write.
    if (tirado == QLatin1String("acl")) {
        QVERIFY(poeAcl(arq, QStringLiteral("u::rw-,g::rw-,o::---")));
    } else if (tirado == QLatin1String("outros")) {
        QCOMPARE(::chmod(nome(arq).constData(), 0664), 0);
    } else {
        QVERIFY(poeAcl(arq, QStringLiteral("u::rw-,u:%1:rw-,g::r--,m::rw-,o::---").arg(kOutro)));
    }
    QCOMPARE(escreveComo(forjador, diario, diarioForjado(arq, falso)), 0);
    for (const uid_t u : {kDono, uid_t(0), primeiro})
        QCOMPARE(leComo(u, arq, real), 0);
    // The next write does not make it the register's.
    const QByteArray proximo = real + "11=z\r\n";
    QCOMPARE(gravaComo(primeiro, arq, proximo), 0);
    QCOMPARE(bytesDe(arq), proximo);
    QCOMPARE(leComo(kDono, arq, proximo), 0);
}

// Links planted at the journal's or the lock's name, and rights: nothing behind a link is
// written, a journal and a lock file are opened by the file's writers alone, and a user
// who may not write a file never replaces it.
void TstDiario::vinculosEDireitos_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<uid_t>("escritor");
    QTest::newRow("symbolic link as the journal, the owner writes") << "simbolicoDiario" << kDono;
    QTest::newRow("symbolic link as the journal, root writes") << "simbolicoDiario" << uid_t(0);
    QTest::newRow("symbolic link as the lock file, the owner writes") << "simbolicoTrava" << kDono;
    QTest::newRow("symbolic link as the lock file, root writes") << "simbolicoTrava" << uid_t(0);
    QTest::newRow("hard link to another register as the journal") << "vinculoDiario" << kMembro;
    QTest::newRow("another user's 0644 file in a 0777 folder") << "deOutro" << kOutro;
    QTest::newRow("journal and lock file closed to the others") << "fechados" << kMembro;
}

void TstDiario::vinculosEDireitos()
{
    QFETCH(QString, caso);
    QFETCH(uid_t, escritor);
    AmbienteTeste env;
    // A folder that hands its group to what is made in it; sticky where a journal another
    // user owns can only be emptied.
    const bool fixa = caso == QLatin1String("fechados") || caso == QLatin1String("vinculoDiario");
    const Pasta p(caso == QLatin1String("deOutro") ? 0777 : fixa ? 01777 : 02777, kAlunos);
    const QString arq = p("alunos.vpx"), outro = p("outro.vpx");
    const QByteArray velho = lista('a', 20), novo = lista('b', 21), dele = lista('o', 3);
    criaArquivo(arq, velho, kDono, kAlunos, caso == QLatin1String("deOutro") ? 0644 : caso == QLatin1String("fechados") ? 0660 : 0664);
    criaArquivo(outro, dele, kDono, kAlunos, caso == QLatin1String("vinculoDiario") ? 0660 : 0640);
    struct stat antes, st;
    QCOMPARE(::lstat(nome(arq).constData(), &antes), 0);
    if (caso == QLatin1String("deOutro")) {
        QCOMPARE(como(escritor, [&] { return gravarArquivo(arq, novo); }), int(ErroAcessoCaminho));
        QCOMPARE(::lstat(nome(arq).constData(), &st), 0);
        QCOMPARE(st.st_ino, antes.st_ino);
        QCOMPARE(bytesDe(arq), velho);
        return;
    }
    if (caso == QLatin1String("fechados")) {
        diarioCortado(env.s, escritor, arq, novo);
        for (const char *suf : {".diario", ".lck"}) {
            const QString c = arq + QLatin1String(suf);
            QCOMPARE(::lstat(nome(c).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 07), 0);
            QVERIFY2(!abreComo(kEstranho, c), suf);
            QVERIFY2(abreComo(kDono, c), suf);
        }
        QVERIFY(!abreComo(kOutro, arq + QStringLiteral(".lck")));   // may not write: no lock of his
        QCOMPARE(leComo(kDono, arq, novo), 0);
        return;
    }
    // Written in place (as where the folder refuses a replace).
    env.s.injetaFalha(OpArquivo::Renomear, arq, ErroPermissao);
    const QString planta = arq + (caso == QLatin1String("simbolicoTrava") ? QStringLiteral(".lck") : QStringLiteral(".diario"));
    // The outsider plants a link to another of the owner's files; a writer of both
    // registers (here the administrator) links the other register in.
    if (caso == QLatin1String("vinculoDiario"))
        QCOMPARE(::link(nome(outro).constData(), nome(planta).constData()), 0);
    else
        QCOMPARE(como(kEstranho, [&] { return ::symlink(nome(outro).constData(), nome(planta).constData()); }), 0);
    struct stat deleAntes;
    QCOMPARE(::stat(nome(outro).constData(), &deleAntes), 0);
    QElapsedTimer t;
    t.start();
    const int r = gravaComo(escritor, arq, novo);
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    // No lock file that counts: the write fails at once (never waited on), else it is done.
    if (caso == QLatin1String("simbolicoTrava")) {
        QCOMPARE(r, 99);
        QCOMPARE(bytesDe(arq), velho);
    } else {
        QCOMPARE(r, 0);
        QCOMPARE(bytesDe(arq), novo);
    }
    QCOMPARE(bytesDe(outro), dele);
    QCOMPARE(::stat(nome(outro).constData(), &st), 0);
    QCOMPARE(st.st_mode, deleAntes.st_mode);
    QCOMPARE(st.st_nlink, deleAntes.st_nlink);   // a hard link is never removed either
    QCOMPARE(aclComoTexto(outro), QString());
}

// Who may write a file, as the kernel decides it: the mask bounds named users and groups,
// a user's own entry decides before his groups, and groups that all refuse him refuse him
// whatever the others' bits say. The same rights decide whether a journal counts.
void TstDiario::direitosComoONucleo_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("acl");
    QTest::addColumn<uid_t>("usuario");
    QTest::addColumn<bool>("pode");
    QTest::newRow("named user bounded by a read-only mask")
        << 0640 << QStringLiteral("u::rw-,u:%1:rw-,g::r--,m::r--,o::---").arg(kOutro) << kOutro << false;
    QTest::newRow("named group bounded by a read-only mask")
        << 0640 << QStringLiteral("u::rw-,g::---,g:%1:rw-,m::r--,o::---").arg(kAlunos) << kMembro << false;
    QTest::newRow("the owning group bounded by a read-only mask (g-w on a file with an ACL)")
        << 0640 << QStringLiteral("u::rw-,u:%1:rw-,g::rw-,m::r--,o::---").arg(kOutro) << kMembro << false;
    QTest::newRow("named group within the mask")
        << 0660 << QStringLiteral("u::rw-,g::---,g:%1:rw-,m::rw-,o::---").arg(kAlunos) << kMembro << true;
    QTest::newRow("the user's group refuses, the others may") << 0646 << QString() << kMembro << false;
    QTest::newRow("an outsider, the others may") << 0646 << QString() << kOutro << true;
    QTest::newRow("both matching groups refuse, the others may")
        << 0646 << QStringLiteral("u::rw-,g::r--,g:%1:r--,m::r--,o::rw-").arg(kMembro) << kMembro << false;
    QTest::newRow("one matching group grants")
        << 0666 << QStringLiteral("u::rw-,g::r--,g:%1:rw-,m::rw-,o::---").arg(kMembro) << kMembro << true;
    QTest::newRow("the user's own entry refuses, his group grants")
        << 0664 << QStringLiteral("u::rw-,u:%1:r--,g::rw-,m::rw-,o::rw-").arg(kMembro) << kMembro << false;
}

void TstDiario::direitosComoONucleo()
{
    QFETCH(int, modo);
    QFETCH(QString, acl);
    QFETCH(uid_t, usuario);
    QFETCH(bool, pode);
    struct stat st {};
    st.st_uid = kDono;
    st.st_gid = kAlunos;
    st.st_mode = S_IFREG | mode_t(modo);
    // The same, for real: the kernel agrees.
    AmbienteTeste env;
    const Pasta p(0755);
    const QString arq = p("alunos.vpx");
    criaArquivo(arq, "x", kDono, kAlunos, mode_t(modo));
    if (!acl.isEmpty() && !poeAcl(arq, acl))
        QSKIP("this file system keeps no ACLs");
    Acl lida;
    const int fd = ::open(nome(arq).constData(), O_RDONLY);
    QVERIFY(fd >= 0 && leAcl(fd, lida));
    ::close(fd);
    QCOMPARE(podeGravar(usuario, st, lida), pode);
    QCOMPARE(como(usuario, [&] { return ::open(nome(arq).constData(), O_WRONLY) >= 0 ? 0 : 1; }) == 0, pode);
}

// An access ACL read and given to another file: every entry as it is (execute bits and
// named ids too), a file with its mode alone reads as none, and giving none takes the
// other file's ACL away and leaves its mode as it was.
void TstDiario::aclLidaEGravada_data()
{
    QTest::addColumn<QString>("acl");
    QTest::addColumn<QString>("entradas");   // tag/bits[/id], as read
    QTest::newRow("none, the mode alone") << QString() << QString();
    QTest::newRow("named user and group, execute bits")
        << QStringLiteral("u::rwx,u:%1:r-x,g::r--,g:%2:-w-,m::rwx,o::--x").arg(kOutro).arg(kAlunos)
        << QStringLiteral("1/7,2/5/%1,4/4,8/2/%2,16/7,32/1").arg(kOutro).arg(kAlunos);
    QTest::newRow("a mask and no named entry") << QStringLiteral("u::rw-,g::rw-,m::r--,o::r--") << QStringLiteral("1/6,4/6,16/4,32/4");
}

void TstDiario::aclLidaEGravada()
{
    QFETCH(QString, acl);
    QFETCH(QString, entradas);
    AmbienteTeste env;
    const Pasta p(0755);
    const QString de = p("de.vpx"), para = p("para.vpx");
    criaArquivo(de, "x", kDono, kAlunos, 0640);
    criaArquivo(para, "y", kDono, kAlunos, 0600);
    if (!poeAcl(para, QStringLiteral("u::rw-,u:%1:rw-,g::---,m::rw-,o::---").arg(kMembro)) || (!acl.isEmpty() && !poeAcl(de, acl)))
        QSKIP("this file system keeps no ACLs");
    struct stat antes, depois;
    QCOMPARE(::stat(nome(para).constData(), &antes), 0);
    Acl lida;
    const int fdDe = ::open(nome(de).constData(), O_RDONLY), fdPara = ::open(nome(para).constData(), O_RDONLY);
    QVERIFY(fdDe >= 0 && fdPara >= 0);
    const bool leu = leAcl(fdDe, lida), gravou = escreveAcl(fdPara, lida);
    ::close(fdDe);
    ::close(fdPara);
    QVERIFY(leu && gravou);
    QStringList e;
    for (const EntradaAcl &x : lida.entradas)
        e << (x.tag == EntradaAcl::Usuario || x.tag == EntradaAcl::Grupo ? QStringLiteral("%1/%2/%3").arg(x.tag).arg(x.perm).arg(x.id)
                                                                           : QStringLiteral("%1/%2").arg(x.tag).arg(x.perm));
    QCOMPARE(e.join(QLatin1Char(',')), entradas);
    QCOMPARE(aclComoTexto(para), acl);
    QCOMPARE(::stat(nome(para).constData(), &depois), 0);
    if (acl.isEmpty())
        QCOMPARE(depois.st_mode, antes.st_mode);
}

// A user who may not write the register makes its lock file first and holds its lock:
// no writer waits for it; each fails at once with the lock's error and is told which
// file to have removed and whose it is, and the register is as it was.
void TstDiario::travaDeQuemNaoPodeGravar_data()
{
    QTest::addColumn<uid_t>("escritor");
    QTest::newRow("the owner") << kDono;
    QTest::newRow("root") << uid_t(0);
    QTest::newRow("a member of the group") << kMembro;
}

void TstDiario::travaDeQuemNaoPodeGravar()
{
    QFETCH(uid_t, escritor);
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx"), trava = arq + QStringLiteral(".lck");
    const QByteArray velho = lista('a', 20);
    criaArquivo(arq, velho, kDono, kAlunos, 0664);
    const mode_t mascara = ::umask(022);
    FlockDeOutro estranho(kEstranho, trava, O_RDWR, LOCK_EX);
    ::umask(mascara);
    QVERIFY(estranho.pid > 0);
    // Named by his account's name where the machine knows him.
    const struct passwd *pw = ::getpwuid(kEstranho);
    const QString dono = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(kEstranho);
    const auto escreve = [&](uid_t quem) {
        return como(quem, [&] {
            const int r = mudaArquivo(arq, [](const QByteArray &b) { return b + "9=x\r\n"; });
            const QString aviso = avisoDaGravacaoRecusada(arq);
            if (r == 0)
                return 0;
            if (r != int(ErroPermissao))
                return 1;
            return aviso.contains(QLatin1Char('"') + trava + QLatin1Char('"')) && aviso.contains(dono) ? 70 : 2;
        });
    };
    QElapsedTimer t;
    t.start();
    const int r = escreve(escritor);
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    if (escritor == 0) {
        // Root replaces it with a lock file of the writers: the stranger's lock holds nothing.
        QCOMPARE(r, 0);
        QCOMPARE(bytesDe(arq), velho + "9=x\r\n");
        return;
    }
    QCOMPARE(r, int(ErroPermissao));
    QCOMPARE(bytesDe(arq), velho);
    // A user who may not write the register is told nothing of it.
    QCOMPARE(como(kOutro, [&] {
                 mudaArquivo(arq, [](const QByteArray &b) { return b + "9=x\r\n"; });
                 return avisoDaGravacaoRecusada(arq).isEmpty() ? 0 : 1;
             }),
             0);
}

// A reader (any user who may read the register) holds its flock, shared or not: the
// writers do not wait for it.
void TstDiario::leitorSeguraOArquivo_data()
{
    QTest::addColumn<uid_t>("escritor");
    QTest::addColumn<int>("op");
    QTest::newRow("the owner, a shared flock") << kDono << int(LOCK_SH);
    QTest::newRow("root, a shared flock") << uid_t(0) << int(LOCK_SH);
    QTest::newRow("a member of the group, a shared flock") << kMembro << int(LOCK_SH);
    QTest::newRow("a member of the group, an exclusive flock") << kMembro << int(LOCK_EX);
}

void TstDiario::leitorSeguraOArquivo()
{
    QFETCH(uid_t, escritor);
    QFETCH(int, op);
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx");
    const QByteArray velho = lista('a', 20), novo = velho + "9=x\r\n";
    criaArquivo(arq, velho, kDono, kAlunos, 0664);
    // Its lock file, as the program's first start makes it.
    criaArquivoTrava(arq);
    FlockDeOutro estranho(kEstranho, arq, O_RDONLY, op);
    QVERIFY(estranho.pid > 0);
    QElapsedTimer t;
    t.start();
    const int r = como(escritor, [&] { return mudaArquivo(arq, [&](const QByteArray &b) { return b == velho ? novo : b; }); });
    const qint64 ms = t.elapsed();
    QCOMPARE(r, 0);
    QVERIFY2(ms < (op == LOCK_EX ? 3000 : 1000), qPrintable(QString::number(ms)));
    QCOMPARE(bytesDe(arq), novo);
}

// The lock file of a file not made yet is held by its maker from the moment it has its
// name: a second writer waits for the first, and neither loses its line.
void TstDiario::travaAntesDoArquivo()
{
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("novo.ini");
    int canal[2];
    QCOMPARE(::pipe(canal), 0);
    const pid_t primeiro = ::fork();
    if (primeiro == 0) {
        ::close(canal[0]);
        if (!tornaSe(kDono))
            ::_exit(100);
        ::_exit(mudaArquivo(arq, [&](const QByteArray &b) {
            ::write(canal[1], "1", 1);
            ::usleep(800000);
            return b + "A=1\r\n";
        }));
    }
    ::close(canal[1]);
    char c = 0;
    QCOMPARE(::read(canal[0], &c, 1), ssize_t(1));
    ::close(canal[0]);
    QElapsedTimer t;
    t.start();
    const int r = como(kOutro, [&] { return mudaArquivo(arq, [](const QByteArray &b) { return b + "B=2\r\n"; }); });
    const qint64 ms = t.elapsed();
    int status = -1;
    QCOMPARE(::waitpid(primeiro, &status, 0), primeiro);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(r, 0);
    QVERIFY2(ms > 400, qPrintable(QString::number(ms)));
    QCOMPARE(bytesDe(arq), QByteArray("A=1\r\nB=2\r\n"));
}

// A lock file made while a user could write the register, who may no longer: taken where
// it is free (writes go on, never waiting for it), refused at once while he holds it; its
// owner's next write gives it the writers' rights of now.
void TstDiario::travaComDireitoTirado()
{
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx"), trava = arq + QStringLiteral(".lck");
    const QByteArray velho = lista('a', 20), novo = velho + "9=x\r\n";
    criaArquivo(arq, velho, kDono, kAlunos, 0660);
    if (!daAclA(arq, kOutro, "rw-"))
        QSKIP("this file system keeps no ACLs");
    QCOMPARE(como(kDono, [&] {
                 criaArquivoTrava(arq);
                 return 0;
             }),
             0);
    QVERIFY(abreComo(kOutro, trava));
    QVERIFY(poeAcl(arq, QStringLiteral("u::rw-,g::rw-,o::---")));
    const auto escreve = [&](uid_t u, const QByteArray &b) {
        return como(u, [&] { return mudaArquivo(arq, [&](const QByteArray &) { return b; }); });
    };
    QElapsedTimer t;
    t.start();
    QCOMPARE(escreve(kMembro, novo), 0);
    QCOMPARE(bytesDe(arq), novo);
    {
        FlockDeOutro outro(kOutro, trava, O_RDWR, LOCK_EX);
        QVERIFY(outro.pid > 0);
        QCOMPARE(escreve(kMembro, velho), int(ErroPermissao));
        QCOMPARE(bytesDe(arq), novo);
    }
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(escreve(kDono, velho), 0);
    QVERIFY(!abreComo(kOutro, trava));
    QVERIFY(abreComo(kMembro, trava));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TstDiario t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_diario.moc"

// A user who may still open the lock file opens it, loses his right, and only then takes
// its flock and keeps it: what he holds is a lock file that no longer counts, which its
// owner (or root) replaced at his next write; every writer goes on at once.
void TstDiario::descritorDeQuemPerdeuODireito_data()
{
    QTest::addColumn<QString>("tirado");
    QTest::newRow("an ACL user taken off the register") << "acl";
    QTest::newRow("opened to all by the first start, then 0660") << "outros";
}

void TstDiario::descritorDeQuemPerdeuODireito()
{
    QFETCH(QString, tirado);
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx"), trava = arq + QStringLiteral(".lck");
    const QByteArray velho = lista('a', 20);
    const bool acl = tirado == QLatin1String("acl");
    criaArquivo(arq, velho, kDono, kAlunos, acl ? 0660 : 0666);
    if (acl && !daAclA(arq, kOutro, "rw-"))
        QSKIP("this file system keeps no ACLs");
    const uid_t quem = acl ? kOutro : kEstranho;
    if (acl)
        QCOMPARE(como(kDono, [&] { criaArquivoTrava(arq); return 0; }), 0);
    else
        criaArquivoTrava(arq);   // the first start, as root
    FlockDeOutro dele(quem, trava, O_RDWR, LOCK_EX, true);
    QVERIFY(dele.pid > 0);
    if (acl)
        QVERIFY(poeAcl(arq, QStringLiteral("u::rw-,g::rw-,o::---")));
    else
        QCOMPARE(::chmod(nome(arq).constData(), 0660), 0);
    const auto escreve = [&](uid_t u, const QByteArray &linha) {
        return como(u, [&] { return mudaArquivo(arq, [&](const QByteArray &b) { return b + linha; }); });
    };
    QCOMPARE(escreve(acl ? kDono : uid_t(0), "1=a\r\n"), 0);
    QVERIFY(dele.agora());
    QElapsedTimer t;
    t.start();
    QCOMPARE(escreve(kMembro, "2=b\r\n"), 0);
    QCOMPARE(escreve(kDono, "3=c\r\n"), 0);
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(bytesDe(arq), velho + "1=a\r\n2=b\r\n3=c\r\n");
    QVERIFY(!abreComo(quem, trava));
}

// A second name of the lock file: its maker's own private one, left by a maker killed
// between publishing it and removing that name, goes at the next write of one who may
// remove it; any other (a user's link) refuses the write at once, with the lock file
// named, and nothing is changed.
void TstDiario::segundoNomeDaTrava_data()
{
    QTest::addColumn<int>("modoPasta");
    QTest::addColumn<uid_t>("escritor");
    QTest::addColumn<bool>("particular");
    QTest::newRow("private name, sticky folder, its owner writes") << 01777 << kDono << true;
    QTest::newRow("private name, a folder open to all, a member writes") << 02777 << kMembro << true;
    QTest::newRow("a link of another name") << 01777 << kDono << false;
}

void TstDiario::segundoNomeDaTrava()
{
    QFETCH(int, modoPasta);
    QFETCH(uid_t, escritor);
    QFETCH(bool, particular);
    AmbienteTeste env;
    const Pasta p(mode_t(modoPasta), kAlunos);
    const QString arq = p("alunos.vpx"), trava = arq + QStringLiteral(".lck");
    const QString segundo = particular ? arq + QStringLiteral(".lck-k1lled4ft3r0") : p("copia");
    const QByteArray velho = lista('a', 20);
    criaArquivo(arq, velho, kDono, kAlunos, 0660);
    QCOMPARE(como(kDono, [&] {
                 criaArquivoTrava(arq);
                 return ::link(nome(trava).constData(), nome(segundo).constData());
             }),
             0);
    QElapsedTimer t;
    t.start();
    const int r = como(escritor, [&] {
        const int e = mudaArquivo(arq, [](const QByteArray &b) { return b + "1=a\r\n"; });
        return e == 0 || avisoDaGravacaoRecusada(arq).contains(QLatin1Char('"') + trava + QLatin1Char('"')) ? e : 1;
    });
    QVERIFY2(t.elapsed() < 800, qPrintable(QString::number(t.elapsed())));
    struct stat st;
    QCOMPARE(::lstat(nome(trava).constData(), &st), 0);
    if (particular) {
        QCOMPARE(r, 0);
        QCOMPARE(bytesDe(arq), velho + "1=a\r\n");
        QVERIFY(!QFile::exists(segundo));
        QCOMPARE(st.st_nlink, nlink_t(1));
    } else {
        QCOMPARE(r, int(ErroPermissao));
        QCOMPARE(bytesDe(arq), velho);
        QCOMPARE(st.st_nlink, nlink_t(2));
    }
}

// A group writer's write in place is cut once its journal is whole; he is taken out of
// the group (his journal no longer counts); another writer adds two students; he is put
// back. His journal was made for a write that others' writes have passed: it never counts
// again, and the two students stay.
void TstDiario::diarioQueNaoContouNaoVolta()
{
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx");
    const QByteArray velho = lista('a', 20), doMembro = lista('m', 20) + "7=m\r\n";
    criaArquivo(arq, velho, kDono, kAlunos, 0660);
    if (!daAclA(arq, kOutro, "rw-"))
        QSKIP("this file system keeps no ACLs");
    diarioCortado(env.s, kMembro, arq, doMembro);
    membroNoGrupo = false;
    const auto reativa = qScopeGuard([] { membroNoGrupo = true; });
    QByteArray lido;
    QCOMPARE(como(kOutro, [&] {
                 QByteArray b;
                 if (lerArquivo(arq, b) != ErroNenhum)
                     return 2;
                 return gravarArquivo(arq, b.left(b.indexOf('\0')) + "8=o\r\n9=o\r\n");
             }),
             0);
    const QByteArray doOutro = bytesDe(arq);
    QVERIFY(doOutro.endsWith("8=o\r\n9=o\r\n"));
    membroNoGrupo = true;
    for (const uid_t u : {kDono, kOutro, kMembro, uid_t(0)})
        QCOMPARE(leComo(u, arq, doOutro), 0);
    QCOMPARE(como(kMembro, [&] { return mudaArquivo(arq, [](const QByteArray &b) { return b + "10=m\r\n"; }); }), 0);
    QCOMPARE(bytesDe(arq), doOutro + "10=m\r\n");
}

// A second name of the register (a backup made with links) in a setgid folder: a writer
// who cannot keep its owner is refused and told why; its owner and root replace it, and the
// new file has exactly its owner, group, mode and ACL, not the folder's inherited ACL.
void TstDiario::outroNomeDoCadastro_data()
{
    QTest::addColumn<uid_t>("escritor");
    QTest::addColumn<bool>("vinculo");
    QTest::addColumn<bool>("comAcl");
    QTest::newRow("a named writer, linked") << kOutro << true << true;
    QTest::newRow("a group writer, linked") << kMembro << true << true;
    QTest::newRow("its owner, linked") << kDono << true << true;
    QTest::newRow("root, linked") << uid_t(0) << true << true;
    QTest::newRow("its owner, no link") << kDono << false << true;
    QTest::newRow("its owner, a register without an ACL") << kDono << false << false;
}

void TstDiario::outroNomeDoCadastro()
{
    QFETCH(uid_t, escritor);
    QFETCH(bool, vinculo);
    QFETCH(bool, comAcl);
    AmbienteTeste env;
    const Pasta p(02777, kAlunos);
    const QString arq = p("alunos.vpx"), copia = p("copia-alunos.vpx");
    const QByteArray velho = lista('a', 20), novo = velho + "9=x\r\n";
    criaArquivo(arq, velho, kDono, kAlunos, 0660);
    const QString acl = comAcl ? QStringLiteral("u::rw-,u:%1:rw-,g::rw-,g:%2:rw-,g:%3:r--,m::rw-,o::---").arg(kOutro).arg(2001).arg(2002)
                               : QStringLiteral("u::rw-,g::rw-,o::---");
    if (!poeAcl(arq, acl) || !poeAcl(p.pasta, QStringLiteral("u::rwx,u:%1:rw-,g::rwx,m::rwx,o::rwx").arg(kEstranho), true))
        QSKIP("this file system keeps no ACLs");
    const QString antes = aclComoTexto(arq);
    if (vinculo)
        QCOMPARE(::link(nome(arq).constData(), nome(copia).constData()), 0);
    struct stat st0, st;
    QCOMPARE(::stat(nome(arq).constData(), &st0), 0);
    const bool pode = escritor == 0 || escritor == kDono;
    const int r = como(escritor, [&] {
        const int e = mudaArquivo(arq, [&](const QByteArray &) { return novo; });
        return e == 0 || avisoDaGravacaoRecusada(arq).contains(QStringLiteral("vínculo")) ? e : 1;
    });
    QCOMPARE(r, pode ? 0 : int(ErroPermissao));
    QCOMPARE(bytesDe(arq), pode ? novo : velho);
    if (vinculo)
        QCOMPARE(bytesDe(copia), velho);
    QCOMPARE(::stat(nome(arq).constData(), &st), 0);
    QCOMPARE(st.st_uid, kDono);
    QCOMPARE(st.st_gid, kAlunos);
    QCOMPARE(st.st_mode & 07777, st0.st_mode & 07777);
    QCOMPARE(aclComoTexto(arq), antes);
    QVERIFY(!abreComo(kEstranho, arq));
}

// Whether everyone a journal or a lock file lets write (or open) it may write the file:
// each class is judged against the file as the kernel would judge its members.
void TstDiario::soEscritoresComoONucleo_data()
{
    QTest::addColumn<uid_t>("donoJ");
    QTest::addColumn<int>("modoJ");
    QTest::addColumn<QString>("aclArq");
    QTest::addColumn<bool>("conta");
    // The file: kDono:alunos 0660 (or the ACL given).
    QTest::newRow("the owner's, group alunos writes the file") << kDono << 0660 << QString() << true;
    QTest::newRow("an owner who may not write the file") << kEstranho << 0600 << QString() << false;
    QTest::newRow("group alunos, whose write was taken away")
        << kDono << 0660 << QStringLiteral("u::rw-,u:%1:rw-,g::r--,m::rw-,o::---").arg(kOutro) << false;
    QTest::newRow("group alunos, its member the file's owner may not write")
        << kMembro << 0660 << QStringLiteral("u::r--,g::rw-,o::---") << false;
    QTest::newRow("group alunos, a named user in it may not write")
        << kDono << 0660 << QStringLiteral("u::rw-,u:%1:r--,g::rw-,m::rw-,o::---").arg(kMembro) << false;
    QTest::newRow("the others, who may not write the file") << kDono << 0606 << QString() << false;
}

void TstDiario::soEscritoresComoONucleo()
{
    QFETCH(uid_t, donoJ);
    QFETCH(int, modoJ);
    QFETCH(QString, aclArq);
    QFETCH(bool, conta);
    AmbienteTeste env;
    const Pasta p(0755);
    const QString arq = p("alunos.vpx"), j = p("alunos.vpx.diario");
    // The file's owner is kMembro where the row says so (he is in alunos).
    criaArquivo(arq, "x", aclArq.startsWith(QLatin1String("u::r--")) ? kMembro : kDono, kAlunos, 0660);
    if (!aclArq.isEmpty() && !poeAcl(arq, aclArq))
        QSKIP("this file system keeps no ACLs");
    criaArquivo(j, "y", donoJ, kAlunos, mode_t(modoJ));
    struct stat stA, stJ;
    Acl aclA, aclJ;
    const int fa = ::open(nome(arq).constData(), O_RDONLY), fj = ::open(nome(j).constData(), O_RDONLY);
    QVERIFY(fa >= 0 && fj >= 0 && ::fstat(fa, &stA) == 0 && ::fstat(fj, &stJ) == 0 && leAcl(fa, aclA) && leAcl(fj, aclJ));
    ::close(fa);
    ::close(fj);
    QCOMPARE(soDosEscritores(stJ, aclJ, stA, aclA, 2), conta);
}

// Lock files that do not count, as users make them: none is waited for, a writer is told
// which file stops him, and a user who may not write makes none.
void TstDiario::travaQueNaoConta_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<uid_t>("escritor");
    QTest::addColumn<int>("esperado");
    QTest::newRow("a reader's refused write makes none") << "leitor" << kMembro << 0;
    QTest::newRow("an outsider's 0660 in a setgid folder") << "setgid" << kMembro << int(ErroPermissao);
    QTest::newRow("a writer's open to readers, a reader holds it") << "leitores" << kOutro << int(ErroPermissao);
    QTest::newRow("made where the folder's default ACL names an outsider") << "padrao" << kDono << 0;
}

void TstDiario::travaQueNaoConta()
{
    QFETCH(QString, caso);
    QFETCH(uid_t, escritor);
    QFETCH(int, esperado);
    AmbienteTeste env;
    const Pasta p(caso == QLatin1String("setgid") ? 02777 : caso == QLatin1String("padrao") ? 03777 : 01777, kAlunos);
    const QString arq = p("alunos.vpx"), trava = arq + QStringLiteral(".lck");
    const QByteArray velho = lista('a', 20);
    // The register may be read by all where a reader's write is tried.
    criaArquivo(arq, velho, kDono, kAlunos, caso == QLatin1String("leitores") ? 0640 : caso == QLatin1String("leitor") ? 0664 : 0660);
    std::optional<FlockDeOutro> leitor;
    if (caso == QLatin1String("leitor")) {
        QVERIFY(como(kEstranho, [&] { return mudaArquivo(arq, [](const QByteArray &b) { return b + "8=e\r\n"; }); }) != 0);
        QVERIFY(!QFile::exists(trava));
    } else if (caso == QLatin1String("setgid")) {
        QCOMPARE(como(kEstranho, [&] {
                     const int fd = ::open(nome(trava).constData(), O_RDWR | O_CREAT | O_EXCL, 0660);
                     return fd >= 0 && ::fchmod(fd, 0660) == 0 ? 0 : 1;
                 }),
                 0);
    } else if (caso == QLatin1String("leitores")) {
        if (!daAclA(arq, kOutro, "r--"))
            QSKIP("this file system keeps no ACLs");
        QCOMPARE(como(kDono, [&] { criaArquivoTrava(arq); return 0; }), 0);
        // The register's group may only read it, but its lock file was left open to them.
        QVERIFY(poeAcl(trava, QStringLiteral("u::rw-,u:%1:rw-,g::---,g:%2:r--,m::rw-,o::---").arg(kOutro).arg(kAlunos)));
        leitor.emplace(kMembro, trava, O_RDONLY, LOCK_EX);
        QVERIFY(leitor->pid > 0);
    } else {
        if (!poeAcl(p.pasta, QStringLiteral("u::rwx,u:%1:rw-,g::rwx,m::rwx,o::rwx").arg(kEstranho), true))
            QSKIP("this file system keeps no ACLs");
    }
    QElapsedTimer t;
    t.start();
    const int r = como(escritor, [&] {
        const int e = mudaArquivo(arq, [](const QByteArray &b) { return b + "9=x\r\n"; });
        return e == 0 || avisoDaGravacaoRecusada(arq).contains(QLatin1Char('"') + trava + QLatin1Char('"')) ? e : 1;
    });
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(r, esperado);
    QCOMPARE(bytesDe(arq), esperado ? velho : velho + "9=x\r\n");
    if (caso == QLatin1String("padrao"))
        QVERIFY(!abreComo(kEstranho, trava));
}

// The administrator removes a lock file while a writer holds it and another waits for it:
// the one that waited finds the name no longer holds what he locked, and makes a new one.
void TstDiario::travaTiradaDuranteAEspera()
{
    AmbienteTeste env;
    const Pasta p(01777);
    const QString arq = p("alunos.vpx"), trava = arq + QStringLiteral(".lck");
    const QByteArray velho = lista('a', 20);
    criaArquivo(arq, velho, kDono, kAlunos, 0660);
    QCOMPARE(como(kDono, [&] { criaArquivoTrava(arq); return 0; }), 0);
    FlockDeOutro escritor(kDono, trava, O_RDWR, LOCK_EX);
    QVERIFY(escritor.pid > 0);
    std::thread admin([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::unlink(nome(trava).constData());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        escritor.fim();
    });
    const int r = como(kMembro, [&] { return mudaArquivo(arq, [](const QByteArray &b) { return b + "9=x\r\n"; }); });
    admin.join();
    QCOMPARE(r, 0);
    // A lock file of his own at the name (the inode number of the removed one may be reused).
    QVERIFY(QFile::exists(trava));
}

// The read bound holds for a file that grows while it is read, not only for the size its
// status gave first (a file of the kernel's: size 0, then its text).
void TstDiario::arquivoQueCresceNaLeitura()
{
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    struct stat st;
    QVERIFY(::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0);
    QByteArray c;
    QCOMPARE(leDescritor(fd, c, QStringLiteral("/proc/self/maps"), 64), int(ErroMemoria));
    QVERIFY(c.isEmpty());
    QCOMPARE(leDescritor(fd, c, QStringLiteral("/proc/self/maps"), 1 << 24), int(ErroNenhum));
    QVERIFY(c.size() > 64);
    ::close(fd);
}
