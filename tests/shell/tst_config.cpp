/*
 * Tests the reading and writing of settings through LeConfig, GravaConfig, GravaBanco and LeBanco
 * against real files in a test folder, with refusals by the system played by injected faults or
 * real modes and owners. Tests place raw bytes first, make the call, then compare the file's
 * bytes, so parsing and writing are checked apart from each other. GravaConfig and GravaBanco
 * return true for a failure, which is why success is compared with false. Some tests need a second
 * program: the binary then starts itself again with --escritor, and main hands that process to
 * escritor instead of the tests.
 */
#include "shell/config.h"
#include "shell/files/arquivos.h"
#include "shell/perfil.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <grp.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

// Settings file and the profile functions beneath it.
class TstConfig : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order declared here. A slot ending in _data fills the table
    // for the slot of the same name, which then runs once per row.
    void valorQueOArquivoTemNaoEspera_data();
    void valorQueOArquivoTemNaoEspera();
    void leitura_data();
    void leitura();
    void gravacao_data();
    void gravacao();
    void gravaVazioLeComoAusente();
    void gravaSemPastaDados();
    void falhaInjetadaNaoDeixaNada();
    void gravaOndeAPastaRecusa_data();
    void gravaOndeAPastaRecusa();
    void modoSegueAPasta_data();
    void modoSegueAPasta();
    void travaDeOutroPrograma_data();
    void travaDeOutroPrograma();
    void doisProgramasNaoPerdemNada_data();
    void doisProgramasNaoPerdemNada();
    void vinculoNuncaSeguido_data();
    void vinculoNuncaSeguido();
    void quebraDeLinhaRecusada_data();
    void quebraDeLinhaRecusada();
    void bancoSobreviveAoReinicio_data();
    void bancoSobreviveAoReinicio();
    void entradaRuim_data();
    void entradaRuim();
    void converteLogico_data();
    void converteLogico();
};

// Each row gives the file's bytes, the key asked for in [Config], the default passed in and the
// answer expected. Where the default could hide a wrong answer, it differs from the file's value.
void TstConfig::leitura_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("key in lower case") << QByteArray("[Config]\r\ntocarsom=0\r\n") << "TocarSom" << "1" << "0";
    QTest::newRow("section in other case") << QByteArray("[CONFIG]\r\nABNT2=0\r\n") << "ABNT2" << "1" << "0";
    QTest::newRow("empty value reads as default") << QByteArray("[Config]\r\nBanco=\r\n") << "Banco" << "d" << "d";
    QTest::newRow("missing key") << QByteArray("[Config]\r\nX=1\r\n") << "Banco" << "d" << "d";
    QTest::newRow("missing section") << QByteArray("[Outra]\r\nBanco=/x/\r\n") << "Banco" << "d" << "d";
    QTest::newRow("blanks around") << QByteArray("[Config]\r\n  Banco =  /a b/  \r\n") << "Banco" << "" << "/a b/";
    QTest::newRow("double quotes") << QByteArray("[Config]\r\nBanco=\"/a/\"\r\n") << "Banco" << "" << "/a/";
    QTest::newRow("single quotes") << QByteArray("[Config]\r\nBanco='/a/'\r\n") << "Banco" << "" << "/a/";
    // Quotes come off only as a pair: with no closing one, the opening quote is part of the value.
    QTest::newRow("unpaired quote kept") << QByteArray("[Config]\r\nBanco=\"/a/\r\n") << "Banco" << "" << "\"/a/";
    // The line SMAD=a=b is cut at its first equals sign, so values may hold further ones but names
    // may not.
    QTest::newRow("first = splits") << QByteArray("[Config]\r\nSMAD=a=b\r\n") << "SMAD" << "" << "a=b";
    QTest::newRow("bare LF lines") << QByteArray("[Config]\nTocarSom=0\nABNT2=0\n") << "ABNT2" << "1" << "0";
    QTest::newRow("lone CR lines") << QByteArray("[Config]\rTocarSom=0\rABNT2=0\r") << "ABNT2" << "1" << "0";
    // The header [B] ends [Config], so ABNT2=0 belongs to B and the default 1 is returned.
    QTest::newRow("key of the next section not seen") << QByteArray("[Config]\r\n[B]\r\nABNT2=0\r\n") << "ABNT2" << "1" << "1";
    QTest::newRow("Windows-1252 text") << QByteArray("[Config]\r\nBanco=/Usu\xe1rios/\r\n") << "Banco" << ""
                                       << QStringLiteral("/Usuários/");
    // Blanks only: other white space is part of the value or name.
    QTest::newRow("tab and no-break space kept") << QByteArray("[Config]\r\nBanco= \t/a/\xA0 \r\n") << "Banco" << ""
                                                 << QStringLiteral("\t/a/\u00A0");
    // A form feed counts as white space to the usual trimming functions, so a reader that trimmed
    // with one of them would return just x here.
    QTest::newRow("form feed kept") << QByteArray("[Config]\r\nSMAD=\fx\f\r\n") << "SMAD" << "" << "\fx\f";
    QTest::newRow("tab before the name is part of it") << QByteArray("[Config]\r\n\tTocarSom=0\r\n") << "TocarSom"
                                                       << "1" << "1";
    // The length must be given, since a QByteArray built from a plain literal would stop at the
    // NUL: 10 bytes of header line, 5 of "SMAD=", 5 of value with its NUL and 2 of line end make
    // 22.
    QTest::newRow("value cut at NUL") << QByteArray("[Config]\r\nSMAD=ab\0cd\r\n", 22) << "SMAD" << "" << "ab";
    // A value of 300 characters comes back as its first 254; the rest is dropped without an error.
    QTest::newRow("254 characters at most") << QByteArray("[Config]\r\nSMAD=" + QByteArray(300, 'x') + "\r\n")
                                            << "SMAD" << "" << QString(254, QLatin1Char('x'));
}

// The file is laid down as raw bytes, not through GravaConfig, so a mistake shared by writer and
// reader cannot cancel itself out.
void TstConfig::leitura()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, chave);
    QFETCH(QString, padrao);
    QFETCH(QString, esperado);
    AmbienteTeste env;
    env.grava(QStringLiteral("Dados/config.ini"), arquivo);
    QCOMPARE(LeConfig(QStringLiteral("Config"), chave, padrao), esperado);
}

// Each row gives the whole file before and after one write, so a changed byte anywhere outside the
// written line fails the row.
void TstConfig::gravacao_data()
{
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("depois");
    // The key is found without regard to case, but the line is written anew with the caller's
    // spelling and no blanks: "TocarSom = 1" becomes "tocarsom=0". The note, the empty line and
    // the other section stay as they were.
    QTest::newRow("replaced in place, other bytes kept")
        << QByteArray("; note\r\n[Config]\r\nBanco=/a/\r\nTocarSom = 1\r\n\r\n[Outra]\r\nx=1\r\n") << "tocarsom" << "0"
        << QByteArray("; note\r\n[Config]\r\nBanco=/a/\r\ntocarsom=0\r\n\r\n[Outra]\r\nx=1\r\n");
    // The new line goes after the section's last setting and before the empty line, which keeps
    // separating the two sections.
    QTest::newRow("new key at the end of its section")
        << QByteArray("[Config]\r\nBanco=/a/\r\n\r\n[Outra]\r\nx=1\r\n") << "ABNT2" << "1"
        << QByteArray("[Config]\r\nBanco=/a/\r\nABNT2=1\r\n\r\n[Outra]\r\nx=1\r\n");
    QTest::newRow("new section at the end") << QByteArray("[Outra]\r\nx=1\r\n") << "Banco" << "/b/"
                                            << QByteArray("[Outra]\r\nx=1\r\n[Config]\r\nBanco=/b/\r\n");
    // The last line must be ended first; otherwise the new key would run on from it as "A=1B=2".
    QTest::newRow("file without final line end") << QByteArray("[Config]\r\nA=1") << "B" << "2"
                                                  << QByteArray("[Config]\r\nA=1\r\nB=2\r\n");
    // An empty "before" stands for no file at all: the test then writes none, and GravaConfig has
    // to create it.
    QTest::newRow("new file") << QByteArray() << "Banco" << QStringLiteral("/Usuários/")
                              << QByteArray("[Config]\r\nBanco=/Usu\xe1rios/\r\n");
    // Added lines take the line end the file already uses, so one file does not come to mix two
    // kinds.
    QTest::newRow("bare LF file keeps LF") << QByteArray("[Config]\nA=1\n") << "B" << "2"
                                           << QByteArray("[Config]\nA=1\nB=2\n");
    // If a lone CR were not taken as a line end, the whole file would look like one line, the key
    // A would not be found and a second one would be added.
    QTest::newRow("lone CR lines: key replaced, not added twice") << QByteArray("[Config]\rA=1\rB=1\r") << "a" << "2"
                                                                  << QByteArray("[Config]\ra=2\rB=1\r");
    QTest::newRow("lone CR lines: new key") << QByteArray("[Config]\rA=1\r") << "B" << "2"
                                            << QByteArray("[Config]\rA=1\rB=2\r");
}

void TstConfig::gravacao()
{
    QFETCH(QByteArray, antes);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QFETCH(QByteArray, depois);
    AmbienteTeste env;
    if (!antes.isEmpty())
        env.grava(QStringLiteral("Dados/config.ini"), antes);
    QCOMPARE(GravaConfig(QStringLiteral("Config"), chave, valor), false);
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), depois);
    // The default "?" is no row's value, so a key that was written but cannot be read back shows
    // up here.
    QCOMPARE(LeConfig(QStringLiteral("Config"), chave, QStringLiteral("?")), valor);
}

// Writing an empty value does not remove the line: "Banco=" stays in the file, and the reader
// gives the default for it just as for a missing key.
void TstConfig::gravaVazioLeComoAusente()
{
    AmbienteTeste env;
    QVERIFY(!GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QStringLiteral("/a/")));
    QVERIFY(!GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QString()));
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QStringLiteral("x")), QStringLiteral("x"));
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), QByteArray("[Config]\r\nBanco=\r\n"));
}

// With no Dados folder the write must report failure and must not make the folder itself; reading
// then simply gives the default.
void TstConfig::gravaSemPastaDados()
{
    AmbienteTeste env(false);
    QCOMPARE(GravaConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("0")), true);
    QVERIFY(!QDir(env.caminho(QStringLiteral("Dados"))).exists());
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("1")), QStringLiteral("1"));
}

// A write refused half way must leave the old bytes in place. The listing includes hidden files
// and must hold config.ini alone, so a forgotten temporary file or lock file fails the test too.
void TstConfig::falhaInjetadaNaoDeixaNada()
{
    AmbienteTeste env;
    const QByteArray antes("[Config]\r\nTocarSom=1\r\n");
    env.grava(QStringLiteral("Dados/config.ini"), antes);
    env.s.injetaFalha(OpArquivo::Gravar, env.caminho(QStringLiteral("Dados")), ErroPermissao);
    QCOMPARE(GravaConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("0")), true);
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), antes);
    QCOMPARE(QDir(env.caminho(QStringLiteral("Dados"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("config.ini")});
}

// Each row would smuggle in a second setting if it were written as given. The value
// "ab\rTocarSom=0", for one, would end its own line and start a new TocarSom line, turning 1 into
// 0.
void TstConfig::quebraDeLinhaRecusada_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::newRow("CR in the value") << "SMAD" << "ab\rTocarSom=0";
    QTest::newRow("LF in the value") << "SMAD" << "ab\nTocarSom=0";
    QTest::newRow("CR LF in the value") << "Banco" << "/a/\r\nTocarSom=0";
    QTest::newRow("CR in the key") << "X\rTocarSom" << "0";
    // Written out, this key would give the line "TocarSom=0 =0". As the first equals sign splits,
    // it would read back as TocarSom with the value "0 =0".
    QTest::newRow("= in the key") << "TocarSom=0\u0020" << "0";
}

// The refusal is checked three ways: the call reports failure, the bytes are unchanged, and
// TocarSom still reads as 1.
void TstConfig::quebraDeLinhaRecusada()
{
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    AmbienteTeste env;
    const QByteArray antes("[Config]\r\nTocarSom=1\r\n");
    env.grava(QStringLiteral("Dados/config.ini"), antes);
    QCOMPARE(GravaConfig(QStringLiteral("Config"), chave, valor), true);
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), antes);
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QString()), QStringLiteral("1"));
}

namespace {
// Follows links, as stat does. The result of stat is not checked, so the structure starts zeroed
// rather than with whatever the stack held.
struct stat estado(const QString &caminho)
{
    struct stat st {};
    ::stat(QFile::encodeName(caminho).constData(), &st);
    return st;
}
}

// op is the file operation made to fail, -1 for none. noLugar says whether the same inode must
// still be there afterwards, that is, whether the text was written into the old file instead of a
// new one renamed over it.
void TstConfig::gravaOndeAPastaRecusa_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("noLugar");
    QTest::newRow("folder takes the replacement") << -1 << false;
    QTest::newRow("read-only folder") << int(OpArquivo::Criar) << true;
    QTest::newRow("sticky folder, file of another user") << int(OpArquivo::Renomear) << true;
}

// Whichever way the text gets into the file, owner, group and mode must come out as they went in;
// a replacement is a new file and has to be given them.
void TstConfig::gravaOndeAPastaRecusa()
{
    QFETCH(int, op);
    QFETCH(bool, noLugar);
    AmbienteTeste env;
    const QString ini = env.caminho(QStringLiteral("Dados/config.ini"));
    env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\nBanco=/um/caminho/bem/longo/\r\nTocarSom=1\r\n");
    // Giving the file to another user and group takes root's rights; without them the test fails
    // here.
    QCOMPARE(::chown(QFile::encodeName(ini).constData(), 4321, 4322), 0);
    // An odd mode on purpose: a new file made with usual defaults would hardly get 0646 by chance,
    // so the check below proves the mode was carried over.
    QCOMPARE(::chmod(QFile::encodeName(ini).constData(), 0646), 0);
    const struct stat antes = estado(ini);
    // Held open, the old file keeps its inode number from being given to the new one.
    QFile velho(ini);
    QVERIFY(velho.open(QIODevice::ReadOnly));
    if (op >= 0)
        env.s.injetaFalha(OpArquivo(op), ini, ErroPermissao);
    // Shorter, then longer than the file: the rest of the old text never stays behind.
    QCOMPARE(GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QStringLiteral("/b/")), false);
    // The value shrinks from 22 characters to 3, so a write in place that did not cut the file
    // would leave 19 old bytes at its end.
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), QByteArray("[Config]\r\nBanco=/b/\r\nTocarSom=1\r\n"));
    QCOMPARE(GravaConfig(QStringLiteral("Config"), QStringLiteral("ABNT2"), QStringLiteral("0")), false);
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")),
             QByteArray("[Config]\r\nBanco=/b/\r\nTocarSom=1\r\nABNT2=0\r\n"));
    const struct stat depois = estado(ini);
    // A replacement has another inode number, a write in place keeps the old one.
    QCOMPARE(depois.st_ino == antes.st_ino, noLugar);
    QCOMPARE(int(depois.st_uid), 4321);
    QCOMPARE(int(depois.st_gid), 4322);
    QCOMPARE(int(depois.st_mode & 07777), 0646);
    // Nothing beside it but its lock file, kept for good where the folder let it be made.
    QStringList ficaram = QDir(env.caminho(QStringLiteral("Dados"))).entryList(QDir::Files | QDir::Hidden);
    ficaram.removeAll(QStringLiteral("config.ini.lck"));
    QCOMPARE(ficaram, QStringList{QStringLiteral("config.ini")});
    // A new file cannot be made where the folder refuses it.
    if (op == int(OpArquivo::Criar)) {
        // An existing file can be written in place when creating is refused, but for a missing one
        // there is no such way out, so the write must fail and leave nothing.
        const QString outro = env.caminho(QStringLiteral("Dados/outro.ini"));
        env.s.injetaFalha(OpArquivo::Criar, outro, ErroPermissao);
        QCOMPARE(GravaConfig(QStringLiteral("Config"), QStringLiteral("ABNT2"), QStringLiteral("0"), outro), true);
        QVERIFY(!QFile::exists(outro));
    }
}

// A new file gets the folder's read and write bits without the execute bits: 0777 gives 0666, 0775
// gives 0664 and 0755 gives 0644. The sticky bit is not passed on.
void TstConfig::modoSegueAPasta_data()
{
    QTest::addColumn<int>("pasta");
    QTest::addColumn<int>("arquivo");   // -1: no file yet
    QTest::addColumn<bool>("noLugar");  // the folder refuses the replacement
    QTest::addColumn<int>("esperado");
    QTest::newRow("new, shared folder") << 0777 << -1 << false << 0666;
    QTest::newRow("new, sticky shared folder") << 01777 << -1 << false << 0666;
    QTest::newRow("new, group folder") << 0775 << -1 << false << 0664;
    QTest::newRow("new, own folder") << 0755 << -1 << false << 0644;
    // Only a file the write creates is opened: an existing one keeps its mode exactly.
    QTest::newRow("made by an older program, shared folder") << 0777 << 0644 << false << 0644;
    QTest::newRow("written in place, shared folder") << 0777 << 0644 << true << 0644;
    QTest::newRow("never narrowed") << 0755 << 0666 << false << 0666;
    QTest::newRow("private file in an own folder") << 0700 << 0600 << false << 0600;
}

void TstConfig::modoSegueAPasta()
{
    QFETCH(int, pasta);
    QFETCH(int, arquivo);
    QFETCH(bool, noLugar);
    QFETCH(int, esperado);
    // This mask would cut 0666 and 0664 down to 0644, so the rows expecting more pass only if the
    // write sets the mode itself instead of relying on the mode given at creation.
    const mode_t umaskAntes = ::umask(022);
    AmbienteTeste env;
    const QString dados = env.caminho(QStringLiteral("Dados")), ini = dados + QStringLiteral("/config.ini");
    if (arquivo >= 0) {
        env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\n");
        ::chmod(QFile::encodeName(ini).constData(), mode_t(arquivo));
    }
    ::chmod(QFile::encodeName(dados).constData(), mode_t(pasta));
    // Refusing to create beside the file forces the write in place.
    if (noLugar)
        env.s.injetaFalha(OpArquivo::Criar, ini, ErroPermissao);
    // The result is kept and checked only after the umask is back: a failing QVERIFY returns at
    // once and would leave the changed mask to the tests that follow.
    const bool falhou = GravaConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("0"));
    ::umask(umaskAntes);
    QVERIFY(!falhou);
    QCOMPARE(int(estado(ini).st_mode & 07777), esperado);
}

namespace {
// A lock file of another program, in the form the program's lock files have, whose maker
// is gone (its process id is free): stale. Older than a write takes when asked.
bool travaDeOutro(const QString &trava, bool velha)
{
    // A process that has run and been waited for gives a process id that was real but no longer
    // belongs to anyone.
    QProcess morto;
    morto.start(QStringLiteral("true"), {});
    // The id must be read before the wait, because QProcess gives 0 once the process has ended.
    const qint64 pid = morto.processId();
    if (!morto.waitForFinished(10000))
        return false;
    QFile f(trava);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Process id, program name and host name, one to a line. The host is this machine, since only
    // there can the id be looked up to see that its process is gone.
    f.write(QByteArray::number(pid) + "\nvortiplex\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    // Closing writes out the buffered text and so sets the modification time; it has to come
    // before utimes, or the old date would be overwritten.
    f.close();
    const struct timeval em2001[2] = {{1000000000, 0}, {1000000000, 0}};
    return !velha || ::utimes(QFile::encodeName(trava).constData(), em2001) == 0;
}

// Holds the lock file as its living maker does (a lock on it) for a while, then lets go
// without removing it.
class Segura {
public:
    // A flock belongs to one opening of the file, so this lock also stands in the way of a
    // GravaConfig call in the same process, which opens the file anew. The thread starts only once
    // the lock is held.
    Segura(const QString &trava, int ms)
    {
        m_fd = ::open(QFile::encodeName(trava).constData(), O_RDWR | O_CLOEXEC);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0)
            m_t = std::thread([this, ms] {
                // Closing the descriptor is what releases the lock; the file itself stays.
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                ::close(m_fd);
            });
    }
    // Waits for the thread, which uses m_fd, and because destroying a joinable std::thread ends
    // the program. With a hold of 5000 ms the test therefore lasts that long, even though the
    // write under test has been refused well before.
    ~Segura()
    {
        if (m_t.joinable())
            m_t.join();
    }
    // There is a thread to join only if the file was opened and locked, so this tells whether the
    // lock was really taken.
    bool ok() const { return m_t.joinable(); }

private:
    int m_fd = -1;
    std::thread m_t;
};
}

// Another program's lock file of this user's that no longer counts (open to readers) and
// that he cannot remove (as where the folder keeps him from it) is never waited for
// longer than a write takes: taken once its maker lets go within that, else the write is
// refused at once, instead of either waiting 15 s or stopping every later write.
void TstConfig::travaDeOutroPrograma_data()
{
    // velha dates the lock file back to 2001, seguraMs is how long a lock is held on it (0 for
    // none), and grava says whether the write must go through.
    QTest::addColumn<bool>("velha");
    QTest::addColumn<int>("seguraMs");
    QTest::addColumn<bool>("grava");
    QTest::newRow("stale") << true << 0 << true;
    QTest::newRow("maker gone, fresh") << false << 0 << true;
    QTest::newRow("held for a moment") << false << 300 << true;
    QTest::newRow("held on") << false << 5000 << false;
}

void TstConfig::travaDeOutroPrograma()
{
    QFETCH(bool, velha);
    QFETCH(int, seguraMs);
    QFETCH(bool, grava);
    AmbienteTeste env;
    const QByteArray antes = "[Config]\r\nTocarSom=1\r\n";
    env.grava(QStringLiteral("Dados/config.ini"), antes);
    const QString trava = env.caminho(QStringLiteral("Dados/config.ini.lck"));
    QVERIFY(travaDeOutro(trava, velha));
    // Keeps the write from deleting the lock file, so it has to get by with the file where it is.
    env.s.injetaFalha(OpArquivo::Excluir, trava, ErroPermissao);
    // Built with emplace in the rows that hold the lock, since the object's thread keeps a pointer
    // to it and it must not move. It goes away at the end of the test, after the time has been
    // taken, so its join is not measured.
    std::optional<Segura> segura;
    if (seguraMs) {
        segura.emplace(trava, seguraMs);
        QVERIFY(segura->ok());
    }
    QElapsedTimer t;
    t.start();
    QCOMPARE(GravaConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("0")), !grava);
    const qint64 ms = t.elapsed();
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), grava ? QByteArray("[Config]\r\nTocarSom=0\r\n") : antes);
    // Held for 300 ms, the write must take at least 200 ms, which shows that it waited. Refused,
    // it must have tried for at least 900 ms. With no hold the lower bound is -100 and means
    // nothing. All rows must end within 2 s.
    QVERIFY2(ms >= (grava ? seguraMs - 100 : 900) && ms < 2000, qPrintable(QString::number(ms)));
    QVERIFY(QFileInfo::exists(trava));
}

// Two programs write many keys each where they can make no lock file: the lock on the
// file itself, or the lock file another user made, keeps every value.
void TstConfig::doisProgramasNaoPerdemNada_data()
{
    QTest::addColumn<bool>("travaDeRoot");
    QTest::newRow("folder they cannot write, file they can") << false;
    QTest::newRow("lock file of another user, kept for good") << true;
}

// Each writer reads the whole file, adds a key and writes it back, so without a lock that both
// respect one would put back a text lacking the other's latest key. Run as root, the writers
// become the user nobody; otherwise they stay the current user.
void TstConfig::doisProgramasNaoPerdemNada()
{
    QFETCH(bool, travaDeRoot);
    AmbienteTeste env;
    const bool root = ::geteuid() == 0;
    const QString dados = env.caminho(QStringLiteral("Dados")), ini = dados + QStringLiteral("/config.ini");
    env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\n");
    const QByteArray nomeIni = QFile::encodeName(ini), nomeDados = QFile::encodeName(dados);
    QCOMPARE(::chmod(QFile::encodeName(QFileInfo(semBarra(env.programa())).path()).constData(), 0755), 0);
    if (travaDeRoot) {
        // The writers may replace the file; the lock is a folder they cannot remove.
        QCOMPARE(::chmod(nomeDados.constData(), 0777), 0);
        // In a sticky folder only the owner of a file, the owner of the folder or root may rename
        // over it, so the settings file must belong to the writers for them to replace it.
        if (root)
            QCOMPARE(::chown(nomeIni.constData(), 65534, 65534), 0);
        // A sticky folder: the lock file, root's (made at the first start), is not theirs.
        if (root)
            QCOMPARE(::chmod(nomeDados.constData(), 01777), 0);
        // Made before the writers start and by this process, so under root the lock file is root's
        // and the writers can use it but not remove it.
        criaArquivoTrava(ini);
        QVERIFY(QFileInfo::exists(ini + QStringLiteral(".lck")));
    } else {
        QCOMPARE(::chmod(nomeIni.constData(), 0666), 0);
        // 0755 shuts out the user nobody. Without root the writers own the folder, so its write
        // bit has to go for them as well.
        QCOMPARE(::chmod(nomeDados.constData(), root ? 0755 : 0555), 0);
    }
    constexpr int n = 100;
    QList<QProcess *> escritores;
    for (const char *letra : {"A", "B"}) {
        auto *p = new QProcess(this);
        // Starts this same binary. The last argument is passed even when empty, because main
        // recognises a writer by its exact count of arguments.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--escritor"), env.s.programa, QLatin1String(letra),
                                                            QString::number(n), root ? QStringLiteral("nobody") : QString()});
        escritores.append(p);
    }
    // Gathers both results before checking either, so the folder's mode is put back even if a
    // writer failed. A writer that crashed or ran past 60 s counts as -1, which no writer returns
    // by itself.
    QList<int> resultados;
    for (QProcess *p : escritores)
        resultados.append(p->waitForFinished(60000) && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1);
    ::chmod(nomeDados.constData(), 0755);
    QCOMPARE(resultados, QList<int>({0, 0}));
    const auto linhas = LeSecaoPerfil(QStringLiteral("Config"), ini);
    // Exactly 200 lines: fewer would mean a lost key, more a key added twice. The loop then checks
    // that each key has its own value.
    QCOMPARE(linhas.size(), 2 * n);
    for (int i = 0; i < n; ++i)
        for (const char *letra : {"A", "B"})
            QCOMPARE(LeConfig(QStringLiteral("Config"), QLatin1String(letra) + QString::number(i), QString()), QString::number(i));
}

// A link planted in the settings file's place (a folder others may write) is never
// written through: the write fails, the link stays, its target keeps its bytes and mode.
void TstConfig::vinculoNuncaSeguido_data()
{
    QTest::addColumn<bool>("alvoExiste");
    QTest::newRow("link to a private file") << true;
    QTest::newRow("dangling link") << false;
}

// The folder is open to all, as where another user could plant the link. Following it would change
// the private file or, with a dangling link, create the target; replacing it would make isSymLink
// false. Both are ruled out.
void TstConfig::vinculoNuncaSeguido()
{
    QFETCH(bool, alvoExiste);
    AmbienteTeste env;
    const QString dados = env.caminho(QStringLiteral("Dados")), ini = dados + QStringLiteral("/config.ini");
    const QString alvo = env.caminho(QStringLiteral("privado.ini"));
    const QByteArray antes("[Config]\r\nTocarSom=1\r\n");
    if (alvoExiste) {
        env.grava(alvo, antes);
        QCOMPARE(::chmod(QFile::encodeName(alvo).constData(), 0600), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(dados).constData(), 0777), 0);
    QVERIFY(QFile::link(alvo, ini));
    QCOMPARE(GravaConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("0")), true);
    QVERIFY(QFileInfo(ini).isSymLink());
    QCOMPARE(QFileInfo::exists(alvo), alvoExiste);
    if (alvoExiste) {
        QCOMPARE(env.le(alvo), antes);
        QCOMPARE(int(estado(alvo).st_mode & 07777), 0600);
    }
}

void TstConfig::bancoSobreviveAoReinicio_data()
{
    // The file holds Windows-1252, so a character outside it is stored as a question mark, one for
    // each: the four letters of the first Cyrillic name give four. The euro sign (0x80) and the
    // no-break space (0xA0) are in the code page and survive.
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QByteArray>("banco");   // the "Banco" line as the file holds it
    QTest::newRow("Windows-1252 folder: as always, nothing beside it")
        << QStringLiteral("/home/usuário/Documentos/€ 2024/") << QByteArray("Banco=/home/usu\xe1rio/Documentos/\x80 2024/\r\n");
    // The literal is split because two question marks followed by a slash form a trigraph, which
    // older C++ modes turn into a backslash.
    QTest::newRow("Cyrillic folder") << QStringLiteral("/home/Иван/Документы/") << QByteArray("Banco=/home/????" "/?????????" "/\r\n");
    QTest::newRow("Greek folder ending in a no-break space")
        << QStringLiteral("/srv/Έγγραφα\u00A0/") << QByteArray("Banco=/srv/???????\xA0/\r\n");
}

// When the Banco line loses characters, the full name is kept beside it under BancoUtf8, and
// LeBanco has to give that one back. For a folder the code page can hold, the extra key must not
// appear.
void TstConfig::bancoSobreviveAoReinicio()
{
    QFETCH(QString, pasta);
    QFETCH(QByteArray, banco);
    AmbienteTeste env;
    const QString ini = QStringLiteral("Dados/config.ini");
    env.grava(ini, "[Config]\r\nTocarSom=1\r\n");
    QVERIFY(!GravaBanco(pasta));
    QCOMPARE(LeBanco(), pasta);
    const QByteArray arquivo = env.le(ini);
    QVERIFY(arquivo.contains("\r\n" + banco));
    // A question mark in the expected line means that characters were lost; none of the folder
    // names has one of its own.
    const bool ordinaria = QString::fromLatin1(banco).contains(QLatin1Char('?')) == false;
    QCOMPARE(arquivo.contains("BancoUtf8="), !ordinaria);
    if (ordinaria)
        return;
    // A program that writes only "Banco" moves the register: the whole name is let go.
    QVERIFY(!GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QStringLiteral("/outra/")));
    // A reader that looked at BancoUtf8 alone would still give the old folder here.
    QCOMPARE(LeBanco(), QStringLiteral("/outra/"));
    // Back to an ordinary folder: nothing is left beside "Banco".
    QVERIFY(!GravaBanco(pasta));
    QVERIFY(!GravaBanco(QStringLiteral("/dados/")));
    QCOMPARE(LeBanco(), QStringLiteral("/dados/"));
    // As an empty value reads as the default, this holds whether the key was removed or just
    // emptied.
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("BancoUtf8"), QStringLiteral("vazio")), QStringLiteral("vazio"));
}

void TstConfig::entradaRuim_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QByteArray lixo(4096, '\0');
    // The same bytes on every run. As 7919 is odd, each stretch of 256 bytes holds every byte
    // value once, so NUL, CR, LF, brackets and equals signs all occur.
    for (int i = 0; i < lixo.size(); ++i)
        lixo[i] = char((i * 7919 + 13) % 256);
    QTest::newRow("binary garbage") << lixo;
    // Settings ahead of any header belong to no section, so TocarSom=0 is not seen in [Config] and
    // the default 1 is returned.
    QTest::newRow("no section") << QByteArray("TocarSom=0\r\nABNT2=0\r\n");
    QTest::newRow("100000-character lines") << QByteArray("[Config]\r\nX=" + QByteArray(100000, 'a') + "\r\n" +
                                                          QByteArray(100000, '[') + "\r\n");
}

// Whatever the file holds, reading must fall back to the default and a write must keep what was
// there: the file grows, and its first 64 bytes (the whole of the 21-byte row) are still in it.
void TstConfig::entradaRuim()
{
    QFETCH(QByteArray, arquivo);
    AmbienteTeste env;
    env.grava(QStringLiteral("Dados/config.ini"), arquivo);
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("1")), QStringLiteral("1"));
    // A write still works and only adds to the file.
    QVERIFY(!GravaConfig(QStringLiteral("Config"), QStringLiteral("ABNT2"), QStringLiteral("0")));
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("ABNT2"), QStringLiteral("1")), QStringLiteral("0"));
    const QByteArray depois = env.le(QStringLiteral("Dados/config.ini"));
    QVERIFY(depois.size() > arquivo.size());
    QVERIFY(depois.contains(arquivo.left(64)));
}

// In the rows with a known word the default is the opposite of the answer, so merely returning the
// default fails them. Words match in any case, but blanks are not trimmed: " 1" is no known word
// and gives the default.
void TstConfig::converteLogico_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("padrao");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("Verdadeiro") << "Verdadeiro" << false << true;
    QTest::newRow("TRUE") << "TRUE" << false << true;
    QTest::newRow("1") << "1" << false << true;
    QTest::newRow("FALSO") << "FALSO" << true << false;
    QTest::newRow("false") << "false" << true << false;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("blank before 1 gives default") << " 1" << false << false;
    QTest::newRow("empty gives default") << "" << true << true;
    QTest::newRow("other word") << "sim" << true << true;
}

void TstConfig::converteLogico()
{
    QFETCH(QString, valor);
    QFETCH(bool, padrao);
    QFETCH(bool, esperado);
    QCOMPARE(ConverteLogico(valor, padrao), esperado);
}

// The writer process of doisProgramasNaoPerdemNada: n keys of its own letter, as the
// user nobody when asked; the exit code counts the writes that failed.
static int escritor(const QString &programa, const QString &letra, int n, bool comoNobody)
{
    // The order matters: once the user id is given up, the process may no longer change its
    // groups. The code 100 lies above the cap of 99 below, so it cannot be taken for a count of
    // failed writes.
    if (comoNobody && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                       ::setresuid(65534, 65534, 65534) != 0))
        return 100;
    instalaServicosTeste().programa = programa;
    int falhas = 0;
    for (int i = 0; i < n; ++i)
        falhas += GravaConfig(QStringLiteral("Config"), letra + QString::number(i), QString::number(i));
    // An exit status keeps only 8 bits, so 256 failures would look like 0; the cap rules that out.
    return std::min(falhas, 99);
}

// Every start writes the register's folder again: where the settings file may be written
// but its folder may not (no lock file can be made beside it), a value the file holds
// already is no write, so another user's flock on the file holds no start up; a new value
// is still written.
void TstConfig::valorQueOArquivoTemNaoEspera_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("espera");
    QTest::newRow("the value it holds") << "/x/" << false;
    QTest::newRow("a new value") << "/y/" << true;
}

// The writer runs as user 65534, who may write the file (0666) but not its folder (0755), and so
// has only the flock on the file itself to go by, which this process holds.
void TstConfig::valorQueOArquivoTemNaoEspera()
{
    QFETCH(QString, valor);
    QFETCH(bool, espera);
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    AmbienteTeste env;
    const QByteArray antes = "[Config]\r\nBanco=/x/\r\n";
    env.grava(QStringLiteral("Dados/config.ini"), antes);
    const QString ini = env.caminho(QStringLiteral("Dados/config.ini"));
    for (QString c = semBarra(env.programa()); c != QLatin1String("/"); c = QFileInfo(c).path())
        ::chmod(QFile::encodeName(c).constData(), 0755);
    QCOMPARE(::chmod(QFile::encodeName(ini).constData(), 0666), 0);
    // Another user's reader, holding the file's own flock throughout.
    const int outro = ::open(QFile::encodeName(ini).constData(), O_RDONLY | O_CLOEXEC);
    // An exclusive flock does not need a descriptor open for writing, so someone who may only read
    // the file can hold up its writers this way.
    QVERIFY(outro >= 0 && ::flock(outro, LOCK_EX) == 0);
    // Only the row with a new value needs the lock freed, 1.5 s later. It is released with LOCK_UN
    // because a forked child shares the descriptor, and closing it here alone would not free the
    // lock.
    if (espera)
        std::thread([outro] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            ::flock(outro, LOCK_UN);
        }).detach();
    QElapsedTimer t;
    t.start();
    // The child's exit code is 1 if the write failed. The unlocking thread stays in this process,
    // so it still runs while the child waits.
    const int r = emFilhoComo(65534, {65534}, [&] { return GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), valor) ? 1 : 0; });
    const qint64 ms = t.elapsed();
    ::close(outro);
    QCOMPARE(r, 0);
    QVERIFY(!QFile::exists(ini + QStringLiteral(".lck")));
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), QByteArray("[Config]\r\nBanco=") + valor.toLatin1() + "\r\n");
    // The timer starts just after the thread does, so a write that waited out the 1500 ms may
    // measure slightly less; 1400 allows for that. A write with nothing to change must not wait
    // for the lock at all.
    QVERIFY2(espera ? ms >= 1400 : ms < 1000, qPrintable(QString::number(ms)));
}

// Written out instead of using Qt's macro because the binary also serves as the writer process,
// which must be told apart before any test runs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], "--escritor") == 0)
        return escritor(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]), atoi(argv[4]),
                        qstrcmp(argv[5], "nobody") == 0);
    TstConfig t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_config.moc"
