#include "shell/files/acl.h"
#include "shell/files/arquivos.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

// Writes as users of one machine meet them: a failed write changes nothing anyone reads,
// a file that another name holds too is never written into, and names that a user who may
// not write the file plants beside it cost the others nothing.
class TstEscrita : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void discoCheio_data();
    void discoCheio();
    void vinculoNoLugar_data();
    void vinculoNoLugar();
    void diarioProprioSemMarcador();
    void nomesPlantados();
};

namespace {

// The users: the register's owner, a second writer (a member of the register's group
// through a supplementary group) and a user who may only read it and plants names.
constexpr uid_t kDono = 1201, kEscritor = 1202, kPlantador = 1203;
constexpr gid_t kTurma = 2201;

int lookupsDoPlantador = 0;

std::vector<gid_t> gruposDe(uid_t uid)
{
    std::vector<gid_t> g{gid_t(uid)};
    if (uid == kEscritor)
        g.push_back(kTurma);
    return g;
}

// Runs f in a child as the user; its exit code (137 when the fault seam cut it).
int como(uid_t uid, const std::function<int()> &f) { return emFilhoComo(uid, gruposDe(uid), f); }

// The same with the file size bound to limite bytes, as a disk with that much room would.
int comLimite(uid_t uid, qint64 limite, const std::function<int()> &f)
{
    return como(uid, [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit lim{rlim_t(limite), rlim_t(limite)};
        return ::setrlimit(RLIMIT_FSIZE, &lim) == 0 ? f() : 101;
    });
}

QByteArray texto(char letra, int linhas)
{
    QByteArray b = "[lista]\r\n";
    for (int i = 0; i < linhas; ++i)
        b += QByteArray::number(2000 + i) + '=' + QByteArray(40, letra) + "(*)3(*)120(*)90(*)\r\n";
    return b;
}

QByteArray enc(const QString &c) { return QFile::encodeName(c); }

QByteArray conteudoDe(const QString &c)
{
    QFile f(c);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

bool poe(const QString &c, const QByteArray &bytes, uid_t dono, mode_t modo, gid_t grupo = gid_t(-1))
{
    QFile f(c);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() &&
           ::fchown(f.handle(), dono, grupo == gid_t(-1) ? gid_t(dono) : grupo) == 0 && ::fchmod(f.handle(), modo) == 0;
}

// The register: its owner and the group may write it, everyone else may read it.
bool poeRegistro(const QString &c, const QByteArray &bytes) { return poe(c, bytes, kDono, 0664, kTurma); }

ino_t inodeDe(const QString &c)
{
    struct stat st;
    return ::lstat(enc(c).constData(), &st) == 0 ? st.st_ino : 0;
}

// What the user reads: 0 for esperado, 1 for other text, 2 for a failed read.
int leituraDe(uid_t uid, const QString &c, const QByteArray &esperado)
{
    return como(uid, [&] {
        QByteArray lido;
        return lerArquivo(c, lido) != ErroNenhum ? 2 : lido == esperado ? 0 : 1;
    });
}

QStringList sobras(const QString &pasta, const char *padrao)
{
    return QDir(pasta).entryList({QLatin1String(padrao)}, QDir::Files | QDir::Hidden | QDir::System);
}

// A folder everyone reaches, with the given mode, inside a temporary one.
struct Compartilhada {
    QTemporaryDir raiz;
    QString pasta;
    explicit Compartilhada(mode_t modo)
    {
        ::chmod(enc(raiz.path()).constData(), 0755);
        pasta = raiz.path() + QStringLiteral("/c/");
        QDir().mkpath(pasta);
        ::chmod(enc(pasta).constData(), modo);
    }
    QString operator()(const char *nome) const { return pasta + QLatin1String(nome); }
};

// A tmpfs of 64 KiB at pasta, seen by this process and its children only.
bool discoPequeno(const QString &pasta)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", enc(pasta).constData(), "tmpfs", 0, "size=64k,mode=1777") == 0;
}

// Fills the disk of pasta until only livres blocks of its own size stay free.
bool enche(const QString &pasta, qint64 livres)
{
    struct statvfs v;
    if (::statvfs(enc(pasta).constData(), &v) != 0 || qint64(v.f_bavail) < livres)
        return false;
    return poe(pasta + QStringLiteral("enchimento"), QByteArray(qsizetype((qint64(v.f_bavail) - livres) * qint64(v.f_frsize)), 'z'), 0,
               0644);
}

} // namespace

void TstEscrita::initTestCase()
{
    if (::geteuid() != 0)
        pulaSuite("needs root to act as several users");
    defineGruposDoUsuario([](uid_t uid, std::vector<gid_t> &g) {
        if (uid == kPlantador)
            ++lookupsDoPlantador;
        g = gruposDe(uid);
        return true;
    });
}

// A write that reports a failure for want of room leaves the old text in the file and in
// every read: no torn file, no journal left behind whole, no cut replace renamed over the
// file. A cut write's journal that the next write cannot put in place stays what reads give.
void TstEscrita::discoCheio_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("in place: room for the journal, not for the file's growth") << "crescimento";
    QTest::newRow("in place without a journal (folder not the writer's)") << "semDiario";
    QTest::newRow("replace: the new file cut short") << "substituicao";
    QTest::newRow("a cut write's journal that cannot be put in place") << "diarioCortado";
}

void TstEscrita::discoCheio()
{
    QFETCH(QString, caso);
    AmbienteTeste env;
    const Compartilhada p(caso == QLatin1String("semDiario") ? 0755 : 01777);
    const QString arq = p("alunos.vpx");
    QByteArray velho = texto('a', 20), novo = texto('b', 200);
    int r = -1;
    if (caso == QLatin1String("crescimento")) {
        if (!discoPequeno(p.pasta))
            QSKIP("no mount namespace for a small disk here");
        const auto desmonta = qScopeGuard([&] { ::umount2(enc(p.pasta).constData(), MNT_DETACH); });
        velho = texto('a', 60);   // one block; the new text and its journal take four each
        QVERIFY(poeRegistro(arq, velho));
        QVERIFY(enche(p.pasta, 5));
        r = como(kEscritor, [&] { return gravarArquivo(arq, novo); });
        QCOMPARE(r, int(ErroEscrita));
        QCOMPARE(conteudoDe(arq), velho);
        QCOMPARE(leituraDe(kDono, arq, velho), 0);
        QCOMPARE(leituraDe(kEscritor, arq, velho), 0);
        QVERIFY(sobras(p.pasta, "alunos.vpx.diario*").isEmpty());
        return;
    }
    QVERIFY(poeRegistro(arq, velho));
    QByteArray esperado = velho;
    if (caso == QLatin1String("semDiario")) {
        // The writer may create nothing in the folder: no replace, no journal.
        r = comLimite(kEscritor, novo.size() / 2, [&] { return gravarArquivo(arq, novo); });
    } else if (caso == QLatin1String("substituicao")) {
        // The owner's file of his own group: he replaces it.
        QVERIFY(poe(arq, velho, kDono, 0664));
        r = comLimite(kDono, novo.size() / 2, [&] { return gravarArquivo(arq, novo); });
        QVERIFY(sobras(p.pasta, "alunos.vpx.tmp-*").isEmpty());
    } else {
        // The writer died with the journal whole and the file half written; the next
        // write finds no room to put the journal's text in place.
        env.s.cortaEscrita(arq, 2);
        QCOMPARE(como(kEscritor, [&] { return gravarArquivo(arq, novo); }), 137);
        env.s.cortaEscrita(QString(), 0);
        QVERIFY(conteudoDe(arq) != novo);
        r = comLimite(kEscritor, novo.size() / 2, [&] { return gravarArquivo(arq, texto('c', 5)); });
        esperado = novo;
    }
    QCOMPARE(r, int(ErroEscrita));
    if (esperado == velho)
        QCOMPARE(conteudoDe(arq), velho);
    QCOMPARE(leituraDe(kDono, arq, esperado), 0);
    QCOMPARE(leituraDe(kPlantador, arq, esperado), 0);
}

// Where the settings file is missing, a user links a file of his own in its place: another
// user's settings write never lands in that file, and never makes it a file of his own
// (only its owner could keep it as it is): it is refused with nothing changed, and he is
// told which file has another name and whose it is.
void TstEscrita::vinculoNoLugar_data()
{
    QTest::addColumn<int>("modoPasta");
    QTest::newRow("folder open to all") << 0777;
    QTest::newRow("sticky folder") << 01777;
}

void TstEscrita::vinculoNoLugar()
{
    QFETCH(int, modoPasta);
    AmbienteTeste env;
    const Compartilhada p{mode_t(modoPasta)};
    const QString dele = p("meu.txt"), ini = p("config.ini");
    const QByteArray seu = "[Config]\r\nDele=1\r\n";
    QVERIFY(poe(dele, seu, kPlantador, 0666));
    QCOMPARE(como(kPlantador, [&] { return ::link(enc(dele).constData(), enc(ini).constData()); }), 0);
    const int r = como(kEscritor, [&] {
        const int e = mudaArquivo(ini, [](const QByteArray &b) { return std::optional<QByteArray>(b + "Outro=2\r\n"); });
        const QString aviso = avisoDaGravacaoRecusada(ini);
        return e == int(ErroPermissao) && aviso.contains(QLatin1Char('"') + ini + QLatin1Char('"')) &&
                       aviso.contains(QStringLiteral("vínculo"))
                   ? 0
                   : 1;
    });
    QCOMPARE(r, 0);
    QCOMPARE(conteudoDe(dele), seu);
    QCOMPARE(inodeDe(ini), inodeDe(dele));
}

// A user who may not write the register holds the journal's name while a writer's write is
// cut (the writer then keeps his journal under a name of his own) and removes it after:
// loads still find that journal and give the whole new text, not the torn file.
void TstEscrita::diarioProprioSemMarcador()
{
    AmbienteTeste env;
    const Compartilhada p(01777);
    const QString arq = p("alunos.vpx"), marcador = p("alunos.vpx.diario");
    const QByteArray velho = texto('a', 100), novo = texto('b', 150);
    QVERIFY(poeRegistro(arq, velho));
    QVERIFY(poe(marcador, "x", kPlantador, 0644));
    env.s.cortaEscrita(arq, 2);
    QCOMPARE(como(kEscritor, [&] { return gravarArquivo(arq, novo); }), 137);
    env.s.cortaEscrita(QString(), 0);
    QCOMPARE(sobras(p.pasta, "alunos.vpx.diario-*").size(), 1);
    QCOMPARE(como(kPlantador, [&] { return ::unlink(enc(marcador).constData()); }), 0);
    QVERIFY(conteudoDe(arq) != novo);
    QCOMPARE(leituraDe(kDono, arq, novo), 0);
    QCOMPARE(leituraDe(kPlantador, arq, novo), 0);
}

// Names at the journal's and at writers' journal names, planted by a user who may not write
// the file: a load and a write look his account up once per scan of the folder and open
// none of them.
void TstEscrita::nomesPlantados()
{
    AmbienteTeste env;
    const Compartilhada p(01777);
    const QString arq = p("alunos.vpx");
    const QByteArray velho = texto('a', 30);
    QVERIFY(poeRegistro(arq, velho));
    QVERIFY(poe(p("alunos.vpx.diario"), "x", kPlantador, 0644));
    const int plantados = 300;
    for (int i = 0; i < plantados; ++i)
        QVERIFY(poe(p.pasta + QString::fromLatin1(nomeAleatorio("alunos.vpx.diario-", 12)), "x", kPlantador, 0644));
    const int ino = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(ino >= 0);
    const auto fecha = qScopeGuard([ino] { ::close(ino); });
    QVERIFY(::inotify_add_watch(ino, enc(p.pasta).constData(), IN_OPEN) >= 0);
    lookupsDoPlantador = 0;
    QByteArray lido;
    QCOMPARE(lerArquivo(arq, lido), int(ErroNenhum));
    QCOMPARE(lido, velho);
    QVERIFY2(lookupsDoPlantador <= 1, qPrintable(QString::number(lookupsDoPlantador)));
    lookupsDoPlantador = 0;
    QCOMPARE(mudaArquivo(arq, [](const QByteArray &b) { return std::optional<QByteArray>(b + "9=x\r\n"); }), 0);
    QCOMPARE(conteudoDe(arq), velho + "9=x\r\n");
    QVERIFY2(lookupsDoPlantador <= 2, qPrintable(QString::number(lookupsDoPlantador)));
    int abertos = 0;
    alignas(struct inotify_event) char buf[65536];
    for (ssize_t n; (n = ::read(ino, buf, sizeof buf)) > 0;)
        for (char *q = buf; q < buf + n;) {
            const auto *ev = reinterpret_cast<const struct inotify_event *>(q);
            if (ev->len && QByteArray(ev->name).startsWith("alunos.vpx.diario"))
                ++abertos;
            q += sizeof(struct inotify_event) + ev->len;
        }
    QCOMPARE(abertos, 0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TstEscrita t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_escrita.moc"
