#include "shell/files/arquivos.h"
#include "shell/config.h"
#include "shell/perfil.h"
#include "testsupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

// The shared-file layer under a crash, under another user's plants, and beside writers
// that take only part of the lock.
class TstArquivos : public QObject {
    Q_OBJECT
private slots:
    void escritaCortada_data();
    void escritaCortada();
    void naoRegularNuncaPrende_data();
    void naoRegularNuncaPrende();
    void temporariosDeixados();
    void aclMantida();
    void travaSoNoArquivo();
    void leituraDuranteEscritaNoLugar_data();
    void leituraDuranteEscritaNoLugar();
    void erroNoMeioDaLeitura_data();
    void erroNoMeioDaLeitura();
};

namespace {

QByteArray conteudo(char letra, int linhas)
{
    QByteArray b = "[lista]\r\n";
    for (int i = 0; i < linhas; ++i)
        b += QByteArray::number(1000 + i) + '=' + QByteArray(30, letra) + "(*)1(*)100(*)90(*)\r\n";
    return b;
}

bool mkfifo(const QString &c) { return ::mkfifo(QFile::encodeName(c).constData(), 0666) == 0; }

// A disk that fails part-way through a file: the kernel lets the first read of it through
// and refuses every later one (fanotify, which root may ask for), until this goes.
class LeituraQueFalha {
public:
    explicit LeituraQueFalha(const QString &arquivo)
        : m_fan(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY))
    {
        if (m_fan < 0 || ::fanotify_mark(m_fan, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, QFile::encodeName(arquivo).constData()) != 0)
            return;
        m_ok = true;
        m_ouvinte = std::thread([this] {
            int lidas = 0;
            while (!m_fim) {
                struct pollfd pf{m_fan, POLLIN, 0};
                if (::poll(&pf, 1, 20) <= 0)
                    continue;
                alignas(struct fanotify_event_metadata) char buf[4096];
                const ssize_t n = ::read(m_fan, buf, sizeof buf);
                auto *m = reinterpret_cast<struct fanotify_event_metadata *>(buf);
                for (ssize_t resto = n; FAN_EVENT_OK(m, resto); m = FAN_EVENT_NEXT(m, resto)) {
                    const struct fanotify_response r{m->fd, ++lidas == 1 ? quint32(FAN_ALLOW) : quint32(FAN_DENY)};
                    if (::write(m_fan, &r, sizeof r) < 0)
                        break;
                    ::close(m->fd);
                }
            }
        });
    }
    ~LeituraQueFalha()
    {
        m_fim = true;
        if (m_ouvinte.joinable())
            m_ouvinte.join();
        if (m_fan >= 0)
            ::close(m_fan);
    }
    bool ok() const { return m_ok; }

private:
    int m_fan;
    bool m_ok = false;
    std::atomic<bool> m_fim{false};
    std::thread m_ouvinte;
};

}

// A write cut after part of its bytes at each step that changes a file, in place (a
// user who may not replace the file) and by replacement: the file then reads as the old
// text or the new one, whole, and the next write goes on from there.
void TstArquivos::escritaCortada_data()
{
    QTest::addColumn<bool>("noLugar");
    QTest::addColumn<int>("linhasNovas");
    QTest::addColumn<bool>("diarioFica");   // the journal cannot be removed (another user's)
    QTest::newRow("in place, longer") << true << 3000 << false;
    QTest::newRow("in place, shorter") << true << 10 << false;
    QTest::newRow("in place, journal emptied instead of removed") << true << 3000 << true;
    QTest::newRow("replace") << false << 3000 << false;
}

void TstArquivos::escritaCortada()
{
    QFETCH(bool, noLugar);
    QFETCH(int, linhasNovas);
    QFETCH(bool, diarioFica);
    const QByteArray antigo = conteudo('a', 2000), novo = conteudo('b', linhasNovas);
    int cortes = 0;
    for (int passo = 1;; ++passo) {
        AmbienteTeste env;
        const QString arq = env.caminho(QStringLiteral("Dados/alunos.vpx"));
        env.grava(QStringLiteral("Dados/alunos.vpx"), antigo);
        if (noLugar)
            env.s.injetaFalha(OpArquivo::Criar, arq, ErroPermissao);
        if (diarioFica)
            env.s.injetaFalha(OpArquivo::Excluir, arq + QStringLiteral(".diario"), ErroPermissao);
        env.s.cortaEscrita(arq, passo);
        const int r = emFilho([&] { return gravarArquivo(arq, novo); });
        env.s.cortaEscrita(QString(), 0);
        QVERIFY2(r == 0 || r == 137, qPrintable(QString::number(r)));
        QByteArray lido;
        QCOMPARE(lerArquivo(arq, lido), int(ErroNenhum));
        QVERIFY2(lido == antigo || lido == novo, qPrintable(QStringLiteral("cut at step %1").arg(passo)));
        if (r == 137 && noLugar && passo > 1)
            QCOMPARE(lido, novo);   // the whole new text was in the journal
        // The next write puts it in place first and goes on from what was read.
        QCOMPARE(GravaPerfil(QStringLiteral("lista"), QStringLiteral("9"), QStringLiteral("x"), arq), 0);
        const QByteArray depois = env.le(QStringLiteral("Dados/alunos.vpx"));
        QCOMPARE(depois, lido + "9=x\r\n");
        // Gone, or emptied where it could not be removed: it counts for nothing then.
        QCOMPARE(QFileInfo(arq + QStringLiteral(".diario")).size(), 0);
        QByteArray releitura;
        QCOMPARE(lerArquivo(arq, releitura), int(ErroNenhum));
        QCOMPARE(releitura, depois);
        if (r == 0)
            break;
        ++cortes;
    }
    QVERIFY(cortes >= (noLugar ? 4 : 2));
}

// A FIFO (or a link, or a folder) where a shared file or its lock should be: every call
// ends at once with its failure value (for the lock file, the write: it is no lock file
// of the file's writers, never waited on), and nothing behind the name is touched.
void TstArquivos::naoRegularNuncaPrende_data()
{
    QTest::addColumn<QString>("onde");
    QTest::addColumn<QString>("oque");
    QTest::addColumn<bool>("le");
    QTest::addColumn<bool>("grava");
    QTest::newRow("FIFO as the file") << "config.ini" << "fifo" << false << false;
    QTest::newRow("FIFO as its lock file") << "config.ini.lck" << "fifo" << true << false;
    QTest::newRow("FIFO as its journal") << "config.ini.diario" << "fifo" << true << true;
    QTest::newRow("folder as its lock file") << "config.ini.lck" << "pasta" << true << false;
    QTest::newRow("link to a FIFO as the file") << "config.ini" << "link" << false << false;
    QTest::newRow("link to a FIFO as its lock file") << "config.ini.lck" << "link" << true << false;
}

void TstArquivos::naoRegularNuncaPrende()
{
    QFETCH(QString, onde);
    QFETCH(QString, oque);
    QFETCH(bool, le);
    QFETCH(bool, grava);
    AmbienteTeste env;
    const QString ini = env.caminho(QStringLiteral("Dados/config.ini"));
    const QString alvo = env.caminho(QStringLiteral("Dados/") + onde);
    if (onde != QLatin1String("config.ini"))
        env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\nTocarSom=1\r\n");
    if (oque == QLatin1String("fifo"))
        QVERIFY(mkfifo(alvo));
    else if (oque == QLatin1String("pasta"))
        QVERIFY(QDir().mkpath(alvo));
    else {
        const QString fifo = env.caminho(QStringLiteral("outro"));
        QVERIFY(mkfifo(fifo));
        QVERIFY(QFile::link(fifo, alvo));
    }
    QElapsedTimer t;
    t.start();
    {
        const Prazo prazo(20);
        QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("d")),
                 le ? QStringLiteral("1") : QStringLiteral("d"));
        // GravaConfig answers true for a failed write.
        QCOMPARE(GravaConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("0")), !grava);
    }
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    if (grava)
        QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), QByteArray("[Config]\r\nTocarSom=0\r\n"));
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(alvo).constData(), &st), 0);
    QVERIFY(!S_ISREG(st.st_mode));
}

// Temporary files that writers which died during a replace left beside the file go at the
// next write, once older than the lock's wait; anything else stays.
void TstArquivos::temporariosDeixados()
{
    AmbienteTeste env;
    env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\n");
    const QStringList velhos = {QStringLiteral("config.ini.tmp-0a1b2c3d4e5f"), QStringLiteral("config.ini.tmp-zzzzzzzzzzzz")};
    const QStringList ficam = {QStringLiteral("config.ini.tmp-abc"),          QStringLiteral("config.ini.tmp-0a1b2c3d4e5F"),
                               QStringLiteral("config.ini.bak"),              QStringLiteral("outro.ini.tmp-0a1b2c3d4e5f"),
                               QStringLiteral("config.ini.tmp-111111111111"), QStringLiteral("config.ini.tmp-222222222222")};
    const struct timeval em2001[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const QString &n : velhos + ficam) {
        env.grava(QStringLiteral("Dados/") + n, "x");
        if (!n.endsWith(QLatin1String("111111111111")))
            QCOMPARE(::utimes(QFile::encodeName(env.caminho(QStringLiteral("Dados/") + n)).constData(), em2001), 0);
    }
    // One this user may not remove.
    env.s.injetaFalha(OpArquivo::Excluir, env.caminho(QStringLiteral("Dados/config.ini.tmp-222222222222")), ErroPermissao);
    QVERIFY(!GravaConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("0")));
    for (const QString &n : velhos)
        QVERIFY2(!QFile::exists(env.caminho(QStringLiteral("Dados/") + n)), qPrintable(n));
    for (const QString &n : ficam)
        QVERIFY2(QFile::exists(env.caminho(QStringLiteral("Dados/") + n)), qPrintable(n));
}

// The replace keeps the file's access ACL: a user it lets write the file still can.
void TstArquivos::aclMantida()
{
    if (::geteuid() != 0)
        QSKIP("needs root to write a file for another user");
    AmbienteTeste env;
    const QString dados = env.caminho(QStringLiteral("Dados")), ini = dados + QStringLiteral("/config.ini");
    env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\n");
    const QByteArray nome = QFile::encodeName(ini);
    QCOMPARE(::chmod(nome.constData(), 0640), 0);
    QCOMPARE(::chmod(QFile::encodeName(QFileInfo(semBarra(env.programa())).path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(env.programa()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(dados).constData(), 0755), 0);
    // One more user (nobody) may read and write.
    const QString acl = QStringLiteral("u::rw-,u:65534:rw-,g::r--,m::rw-,o::---");
    if (!poeAcl(ini, acl))
        QSKIP("this file system keeps no ACLs");
    QVERIFY(!GravaConfig(QStringLiteral("Config"), QStringLiteral("A"), QStringLiteral("1")));
    QCOMPARE(aclComoTexto(ini), acl);
    // The user the ACL names writes it next (in place: the folder is not his).
    const int r = emFilho([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 100;
        return GravaConfig(QStringLiteral("Config"), QStringLiteral("B"), QStringLiteral("2")) ? 1 : 0;
    });
    QCOMPARE(r, 0);
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), QByteArray("[Config]\r\nA=1\r\nB=2\r\n"));
}

// A writer that holds only the lock on the file (another program that could make no lock
// file) is waited for by one that could make the lock file: both values are kept. It
// holds it longer than a read waits for a writer.
void TstArquivos::travaSoNoArquivo()
{
    AmbienteTeste env;
    env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\n");
    const QString ini = env.caminho(QStringLiteral("Dados/config.ini"));
    std::atomic<bool> travou{false};
    std::thread outro([&] {
        const int fd = ::open(QFile::encodeName(ini).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            return;
        travou = true;
        char buf[256];
        const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2600));
        const QByteArray novo = QByteArray(buf, n > 0 ? n : 0) + "A=1\r\n";
        if (::pwrite(fd, novo.constData(), size_t(novo.size()), 0) == novo.size())
            ::ftruncate(fd, novo.size());
        ::close(fd);
    });
    while (!travou)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool falhou = GravaConfig(QStringLiteral("Config"), QStringLiteral("B"), QStringLiteral("2"));
    outro.join();
    QVERIFY(!falhou);
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), QByteArray("[Config]\r\nA=1\r\nB=2\r\n"));
}

// A read that meets a write in place half done (the file's old text followed by the room
// taken for its growth) reads the whole new text from its journal, never the torn file,
// and waits for no lock, also while another user holds one on the file.
namespace {

// Sends every write of the file (not of its journal) in place, and holds the first one
// just before its bytes go into the file, until let go.
class PausaNaEscrita : public FalhasArquivo {
public:
    explicit PausaNaEscrita(const QString &arquivo) : m_arquivo(arquivo) {}
    int falhaArquivo(OpArquivo op, const QString &caminho) override
    {
        return op == OpArquivo::Criar && caminho == m_arquivo ? int(ErroPermissao) : int(ErroNenhum);
    }
    qint64 corteEscrita(const QString &caminho, qint64 n) override
    {
        if (caminho == m_arquivo && n > 0 && !parada.exchange(true))
            while (!solta)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return -1;
    }
    std::atomic<bool> parada{false}, solta{false};

private:
    QString m_arquivo;
};

} // namespace

void TstArquivos::leituraDuranteEscritaNoLugar_data()
{
    QTest::addColumn<int>("flockDeOutro");
    QTest::newRow("no other lock") << 0;
    QTest::newRow("a reader's exclusive flock on the file") << int(LOCK_EX);
    QTest::newRow("a reader's shared flock on the file") << int(LOCK_SH);
}

void TstArquivos::leituraDuranteEscritaNoLugar()
{
    QFETCH(int, flockDeOutro);
    AmbienteTeste env;
    const QByteArray velho = "[Config]\r\nTocarSom=1\r\n";
    env.grava(QStringLiteral("Dados/config.ini"), velho);
    const QString ini = env.caminho(QStringLiteral("Dados/config.ini"));
    const int outro = ::open(QFile::encodeName(ini).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(outro >= 0 && (!flockDeOutro || ::flock(outro, flockDeOutro) == 0));
    PausaNaEscrita pausa(ini);
    instalaFalhasArquivo(&pausa);
    std::thread escritor([&] { GravaConfig(QStringLiteral("Config"), QStringLiteral("ABNT2"), QStringLiteral("1")); });
    while (!pausa.parada)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The file is torn now: its old text, then zeros.
    QByteArray torn;
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    torn = f.readAll();
    QVERIFY2(torn.startsWith(velho) && torn.size() > velho.size() && torn.endsWith('\0'), torn.toHex().constData());
    QElapsedTimer t;
    t.start();
    QByteArray lido;
    const int e = lerArquivo(ini, lido);
    const qint64 ms = t.elapsed();
    pausa.solta = true;
    escritor.join();
    instalaFalhasArquivo(&env.s);
    ::close(outro);
    QCOMPARE(e, 0);
    QCOMPARE(lido, velho + "ABNT2=1\r\n");
    QVERIFY2(ms < 500, qPrintable(QString::number(ms)));
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), velho + "ABNT2=1\r\n");
}

// A read that fails part-way through the file is a failed read, never the part read taken
// for the whole file: neither returned nor written back by a read, change and write.
void TstArquivos::erroNoMeioDaLeitura_data()
{
    QTest::addColumn<bool>("muda");
    QTest::newRow("a read") << false;
    QTest::newRow("a read, change and write") << true;
}

void TstArquivos::erroNoMeioDaLeitura()
{
    QFETCH(bool, muda);
    AmbienteTeste env;
    const QByteArray antigo = conteudo('a', 3000);   // several reads long
    env.grava(QStringLiteral("Dados/alunos.vpx"), antigo);
    const QString arq = env.caminho(QStringLiteral("Dados/alunos.vpx"));
    int r = 0;
    QByteArray lido;
    {
        const LeituraQueFalha falha(arq);
        if (!falha.ok())
            QSKIP("the kernel gives no access refusals to this user");
        r = muda ? mudaArquivo(arq, [](const QByteArray &b) { return std::optional<QByteArray>(b + "9=x\r\n"); })
                 : lerArquivo(arq, lido);
    }
    QVERIFY(r != ErroNenhum);
    QVERIFY(lido.isEmpty());
    QCOMPARE(env.le(QStringLiteral("Dados/alunos.vpx")), antigo);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TstArquivos t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_arquivos.moc"
