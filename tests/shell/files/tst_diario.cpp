#include "shell/files/acl.h"
#include "shell/files/arquivos.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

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

Usuario usuario(uid_t uid)
{
    if (uid == kMembro)
        return {uid, {gid_t(uid), kAlunos}};
    return {uid, {gid_t(uid)}};
}

// Runs f as the user (ids and groups set as a login would), in a child: its exit code,
// 137 when the fault seam cut it.
int como(uid_t uid, const std::function<int()> &f)
{
    const Usuario u = usuario(uid);
    return emFilho([&] {
        if (uid != 0 && (::setgroups(u.grupos.size(), u.grupos.data()) != 0 || ::setresgid(u.grupos[0], u.grupos[0], u.grupos[0]) != 0 ||
                         ::setresuid(uid, uid, uid) != 0))
            return 100;
        return f();
    });
}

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

// An access ACL giving one more user read and write.
bool daAclA(const QString &c, uid_t uid, quint16 donoPerm, quint16 grupoPerm)
{
    const QByteArray acl = aclComUsuario(donoPerm, quint32(uid), grupoPerm);
    return ::setxattr(nome(c).constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) == 0;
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

} // namespace

void TstDiario::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as several users");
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
    if (acl && !daAclA(arq, escritor, 6, 0))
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TstDiario t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_diario.moc"
