/*
 * Runs the FrmMain start-up through Form_Load and checks what it leaves in G(), in the files and
 * in the form itself. Each test builds an AmbienteTeste, puts the settings, DPI, command line or
 * picture in place, and only then calls Form_Load, since that call is what reads them. The last
 * test works from outside instead: it copies the program folder, starts the built program as a
 * child process and judges it by its exit status and the bytes of its settings file.
 */
#include "shell/config.h"
#include "shell/frmmain.h"
#include "shell/globais.h"
#include "shell/janelas.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

// The start-up sequence of the backdrop on a scripted program folder.
class TstFrmMain : public QObject {
    Q_OBJECT
private slots:
    void opcoes_data();
    void opcoes();
    void dpi_data();
    void dpi();
    void passoInit_data();
    void passoInit();
    void ordemDosPassos();
    void imagemDeFundo_data();
    void imagemDeFundo();
    void ativacaoMostraInicioUmaVez();
    void descarregarEncerra();
    void limiteDeTamanho_data();
    void limiteDeTamanho();
};

void TstFrmMain::opcoes_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("som");
    QTest::addColumn<bool>("marca");
    QTest::addColumn<bool>("alerta");
    QTest::addColumn<bool>("abnt2");
    QTest::addColumn<bool>("portugal");
    // The defaults that the later rows lean on for keys they leave out: sound, label alert and
    // ABNT2 on, key marking and Portugal off.
    QTest::newRow("no settings file: defaults") << QByteArray() << true << false << true << true << false;
    // With both layouts set to 1 the ABNT2 flag must come out false, so the two flags are not on
    // together.
    QTest::newRow("Portugal wins over ABNT2") << QByteArray("[Config]\r\nABNT2=1\r\nPORTUGAL=1\r\n") << true << false
                                              << true << false << true;
    QTest::newRow("both off: third layout") << QByteArray("[Config]\r\nABNT2=0\r\nPORTUGAL=0\r\n") << true << false
                                            << true << false << false;
    // TocarSom defaults to on, yet "true" gives off: an unknown word is not replaced by the
    // default, it simply isn't "1".
    QTest::newRow("\"true\" is not on") << QByteArray("[Config]\r\nTocarSom=true\r\nMarcarTeclas=true\r\n") << false
                                        << false << true << true << false;
    QTest::newRow("0 turns sound off") << QByteArray("[Config]\r\nTocarSom=0\r\nAlertaNoLabel=0\r\n") << false
                                       << false << false << true << false;
    // An empty value acts like a missing key, so TocarSom= gives the default, on, where
    // TocarSom=true above gives off.
    QTest::newRow("empty value takes the default") << QByteArray("[Config]\r\nTocarSom=\r\nMarcarTeclas=1\r\n")
                                                   << true << true << true << true << false;
}

void TstFrmMain::opcoes()
{
    QFETCH(QByteArray, config);
    AmbienteTeste env;
    // The row with an empty array writes nothing, so it tests a missing file and not an empty one.
    if (!config.isEmpty())
        env.grava(QStringLiteral("Dados/config.ini"), config);
    FrmMain frm;
    frm.Form_Load();
    QFETCH(bool, som);
    QFETCH(bool, marca);
    QFETCH(bool, alerta);
    QFETCH(bool, abnt2);
    QFETCH(bool, portugal);
    QCOMPARE(G().SomAtivo, som);
    QCOMPARE(G().MarcaTeclas, marca);
    QCOMPARE(G().AlertaLabel, alerta);
    QCOMPARE(G().TecladoAbnt2, abnt2);
    QCOMPARE(G().TecladoPortugal, portugal);
}

void TstFrmMain::dpi_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("alterado");
    QTest::newRow("96") << 96 << false;
    QTest::newRow("120") << 120 << true;
    // An unread DPI, given as -1, counts as altered; of these rows only exactly 96 does not.
    QTest::newRow("missing") << -1 << true;
}

void TstFrmMain::dpi()
{
    QFETCH(int, dpi);
    QFETCH(bool, alterado);
    AmbienteTeste env;
    env.s.dpi = dpi;
    FrmMain frm;
    frm.Form_Load();
    QCOMPARE(G().DpiAlterado, alterado);
}

void TstFrmMain::passoInit_data()
{
    QTest::addColumn<QString>("linha");
    QTest::addColumn<bool>("comRegistro");
    QTest::addColumn<bool>("liberado");
    // Only the exact text "init" opens the register to other users; the next rows show that case
    // and an added word both matter.
    QTest::newRow("init") << "init" << true << true;
    QTest::newRow("INIT") << "INIT" << true << false;
    QTest::newRow("init and a word") << "init x" << true << false;
    QTest::newRow("empty") << "" << true << false;
    // Nothing is compared for this row; it passes when Form_Load gets through without a register
    // file.
    QTest::newRow("init without register") << "init" << false << false;
}

void TstFrmMain::passoInit()
{
    QFETCH(QString, linha);
    QFETCH(bool, comRegistro);
    QFETCH(bool, liberado);
    AmbienteTeste env;
    const QString pasta = env.documentos() + QStringLiteral("cadastro/");
    QDir().mkpath(pasta);
    // Points Banco at the test folder, so the register that Form_Load looks for is the one written
    // below.
    env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\nBanco=" + pasta.toLocal8Bit() + "\r\n");
    const QString arquivo = pasta + QStringLiteral("alunos.vpx");
    if (comRegistro) {
        env.grava(arquivo, "[lista]\r\n");
        // Starts from owner-only access whatever the umask, so a WriteOther bit seen later can
        // only come from Form_Load.
        QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    G().LinhaComando = linha;
    FrmMain frm;
    frm.Form_Load();
    if (comRegistro) {
        QCOMPARE(bool(QFile::permissions(arquivo) & QFileDevice::WriteOther), liberado);
        // Its lock file is made with it, open to its writers (now everyone).
        const QString trava = arquivo + QStringLiteral(".lck");
        QCOMPARE(QFileInfo::exists(trava), liberado);
        // permissions() has no bits set for a file that does not exist, so this also holds in the
        // rows where no lock file is made.
        QCOMPARE(bool(QFile::permissions(trava) & QFileDevice::WriteOther), liberado);
    }
}

void TstFrmMain::ordemDosPassos()
{
    // The update check runs after the version, title and DPI are known, and before
    // the options are read (it may lead to settings being changed).
    AmbienteTeste env;
    env.s.dpi = 120;
    QStringList visto;
    // Runs inside Form_Load and records the globals as they stand at that moment. It also saves
    // PORTUGAL=1: had the options been read earlier, the layout flags checked below would still
    // hold the defaults.
    registraAcao(QStringLiteral("VerificaUpdate"), [&] {
        visto << G().VersaoAtual << G().TituloAplicacao << (G().DpiAlterado ? "dpi" : "nodpi");
        GravaConfig(QStringLiteral("Config"), QStringLiteral("PORTUGAL"), QStringLiteral("1"));
    });
    FrmMain frm;
    frm.Form_Load();
    QCOMPARE(visto, (QStringList{"2.3.9", "Vortiplex Valtor", "dpi"}));
    QVERIFY(G().TecladoPortugal);
    QVERIFY(!G().TecladoAbnt2);
    // The form takes the whole screen rectangle, while the picture, placed relative to the form,
    // starts at 0,0 and shares only its size.
    QCOMPARE(frm.geometry(), env.s.tela);
    QCOMPARE(frm.Image1->geometry(), QRect(QPoint(0, 0), env.s.tela.size()));
}

void TstFrmMain::imagemDeFundo_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<bool>("propria");
    // Encodes a small real JPEG in memory. The 40x30 size tells it apart from the built-in
    // 1024x768 picture, and sizes survive lossy compression where exact colours may not.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpg;
    QBuffer b(&jpg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    QTest::newRow("none: built-in picture") << QByteArray() << false;
    QTest::newRow("readable picture") << jpg << true;
    QTest::newRow("unreadable picture keeps the built-in one") << QByteArray("not a picture") << false;
}

void TstFrmMain::imagemDeFundo()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(bool, propria);
    AmbienteTeste env;
    if (!arquivo.isEmpty())
        env.grava(QStringLiteral("background.jpg"), arquivo);
    FrmMain frm;
    frm.Form_Load();
    QCOMPARE(frm.imagemPropria, propria);
    // imagem() stays null while the built-in picture is shown, including when background.jpg
    // exists but cannot be decoded.
    QCOMPARE(frm.Image1->imagem().isNull(), !propria);
    QCOMPARE(frm.Image1->tamanhoBase(), propria ? QSize(40, 30) : QSize(1024, 768));
}

void TstFrmMain::ativacaoMostraInicioUmaVez()
{
    AmbienteTeste env;
    registraJanela(QStringLiteral("FrmInicio"), [] { return new QDialog; });
    FrmMain frm;
    frm.Form_Load();
    frm.Form_Activate();
    frm.Form_Activate();
    QCOMPARE(env.s.janelasAbertas, QStringList{QStringLiteral("QDialog")});
    QVERIFY(frm.inicioMostrado());
}

void TstFrmMain::descarregarEncerra()
{
    AmbienteTeste env;
    FrmMain frm;
    frm.Form_Load();
    frm.close();
    QCOMPARE(env.s.codigoSaida, 0);
}

// The built program, started as a user would under a file size limit (set in the child
// before the program runs, with the signal's default action, as a login leaves it). Its
// start-up saves "Banco" with the separator the folder test adds.
void TstFrmMain::limiteDeTamanho_data()
{
    QTest::addColumn<qint64>("limite");   // bytes; 0 = none
    QTest::addColumn<bool>("gravado");
    QTest::newRow("no limit: Banco saved") << qint64(0) << true;
    // The 64 bytes must be less than the settings file holds; the test checks this before starting
    // the program.
    QTest::newRow("limit below the settings file: write fails, program goes on") << qint64(64) << false;
}

void TstFrmMain::limiteDeTamanho()
{
    QFETCH(qint64, limite);
    QFETCH(bool, gravado);
    QTemporaryDir dir;
    const QString prog = dir.filePath(QStringLiteral("programa"));
    QVERIFY(copiaPasta(QStringLiteral(VP_PROGRAM_DIR), prog));
    const QString banco = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(banco) && QDir().mkpath(dir.filePath(QStringLiteral("home"))));
    QFile reg(banco + QStringLiteral("/alunos.vpx"));
    QVERIFY(reg.open(QIODevice::WriteOnly) && reg.write("[lista]\r\n") > 0);
    reg.close();
    QFile ini(prog + QStringLiteral("/Dados/config.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QByteArray config = ini.readAll();
    ini.close();
    // Banco is filled in without a trailing slash to give the start-up something to save:
    // ".../banco" must become ".../banco/".
    config.replace("Banco=\r\n", "Banco=" + QFile::encodeName(banco) + "\r\n");
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(config) == config.size());
    ini.close();
    // Without this a short settings file would fit under the limit and the failing row would prove
    // nothing.
    QVERIFY(limite == 0 || config.size() > limite);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inherited XDG_ and QT_ variables could lead the child to the user's own folders or another
    // display platform. keys() returns a separate list, so removing entries while looping is fine.
    for (const QString &k : env.keys())
        if (k.startsWith(QLatin1String("XDG_")) || k.startsWith(QLatin1String("QT_")))
            env.remove(k);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("VORTIPLEX_REGISTRO"), dir.filePath(QStringLiteral("registro")));
    // Ends the program once the start screen has loaded its list (the settings saved).
    env.insert(QStringLiteral("VORTIPLEX_MEDIR_TELA_INICIAL"), QStringLiteral("lista"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child between fork and exec. The default action of SIGXFSZ ends a process that
    // writes past the limit, so the NormalExit check below shows that the program deals with the
    // signal itself.
    p.setChildProcessModifier([limite] {
        std::signal(SIGXFSZ, SIG_DFL);
        if (limite > 0) {
            // Soft and hard limits are both lowered, so an ordinary process cannot raise its own
            // limit again.
            const struct rlimit lim{rlim_t(limite), rlim_t(limite)};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
    });
    p.start(prog + QStringLiteral("/vortiplex"), {});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray agora = ini.readAll();
    // In the limited row the file must equal the original byte for byte: neither cut to 64 bytes
    // nor left empty by the failed write.
    QByteArray esperado = config;
    if (gravado)
        esperado.replace("Banco=" + QFile::encodeName(banco) + "\r\n", "Banco=" + QFile::encodeName(banco) + "/\r\n");
    QCOMPARE(agora, esperado);
}

QTEST_MAIN(TstFrmMain)
#include "tst_frmmain.moc"
