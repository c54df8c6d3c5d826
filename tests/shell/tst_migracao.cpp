/*
 * Checks MigraConfiguracoes, which carries old registry values over to Dados/config.ini. The tests
 * seed the old keys and the settings file, run the migration, then compare both sides; calling it
 * again plays the part of a later start. Two kinds of value behave differently: the on/off options
 * under OPC are turned into 1 or 0 and left alone in the registry, while Banco, SMAD and the SMOP
 * texts are copied as they are and then blanked there. The last test reaches the migration through
 * FrmMain::Form_Load.
 */
#include "shell/clsregistryaccess.h"
#include "shell/codifica.h"
#include "shell/config.h"
#include "shell/frmmain.h"
#include "shell/globais.h"
#include "shell/migracao.h"
#include "testsupport.h"

#include <QDir>
#include <QtTest>

// Moving the older version's registry settings into the settings file.
class TstMigracao : public QObject {
    Q_OBJECT
private slots:
    void semChaveAntiga();
    void opcoes_data();
    void opcoes();
    void copiaEsvazia();
    void bancoSoNaMaquina();
    void configNaoGravavel();
    void chaveAntigaSemDireito();
    void bancoComUmaRaizSemDireito_data();
    void bancoComUmaRaizSemDireito();
    void segundaPartidaNaoCriaNada();
    void naPartida();
};

namespace {
// The root names serve as registry arguments and also as folder names under env.registro(), where
// the tests inject write failures.
const QString kCu = QStringLiteral("HKCU"), kLm = QStringLiteral("HKLM");
const QString kConfig = QStringLiteral("Dados/config.ini");
// Holds every option already, so the migration has no defaults to add and an untouched file can be
// compared byte for byte.
const QByteArray kConfigCompleta = "[Config]\r\nBanco=\r\nTocarSom=1\r\nMarcarTeclas=0\r\nAlertaNoLabel=1\r\nABNT2=1\r\n"
                                   "PORTUGAL=0\r\nSMAD=\r\nSMOP1=\r\nSMOP2=\r\nSMOP3=\r\nSMOP4=\r\n";

// The default "d" shows up for an empty setting as well as a missing one, so a result of "d" means
// that nothing is set.
QString config(const char *chave) { return LeConfig(QStringLiteral("Config"), QLatin1String(chave), QStringLiteral("d")); }
QString cifra(const QString &senha) { return CifraTexto(senha, codifica::chaveAdministrador()); }

// The old values of a full migration.
void gravaAntigos()
{
    // Banco goes under the user root and the others under the machine root; SMOP4 is left out so
    // that it must stay unset. A failed QVERIFY here leaves only this helper: the calling test is
    // marked failed but runs on.
    QVERIFY(GravaRegistro(QStringLiteral("Banco"), QStringLiteral("/dados/"), kCu, QString()));
    QVERIFY(GravaRegistro(QStringLiteral("SMAD"), cifra(QStringLiteral("segredo")), kLm, QString()));
    for (const char *k : {"SMOP1", "SMOP2", "SMOP3"})
        QVERIFY(GravaRegistro(QLatin1String(k), QStringLiteral("m") + QLatin1String(k), kLm, QString()));
}
}

void TstMigracao::semChaveAntiga()
{
    AmbienteTeste env;
    env.grava(kConfig, "[Config]\r\nBanco=\r\n");
    MigraConfiguracoes();
    // Missing options are added with their defaults after the existing lines, and the empty Banco
    // stays as it was.
    QCOMPARE(env.le(kConfig),
             QByteArray("[Config]\r\nBanco=\r\nABNT2=1\r\nPORTUGAL=0\r\nTocarSom=1\r\nMarcarTeclas=0\r\nAlertaNoLabel=1\r\n"));
    // Looking for old values must not create the registry folder.
    QVERIFY(!QDir(env.registro()).exists());
}

void TstMigracao::opcoes_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("antigo");
    QTest::addColumn<QString>("esperado");
    const QByteArray vazio = "[Config]\r\n";
    QTest::newRow("Verdadeiro") << vazio << "MarcarTeclas" << "Verdadeiro" << "1";
    QTest::newRow("false") << vazio << "TocarSom" << "false" << "0";
    QTest::newRow("FALSO") << vazio << "ABNT2" << "FALSO" << "0";
    QTest::newRow("1") << vazio << "PORTUGAL" << "1" << "1";
    // A word that is neither true nor false gives the option's own default, so "talvez" becomes 1
    // here and 0 for MarcarTeclas in the next row.
    QTest::newRow("no truth word, default on") << vazio << "AlertaNoLabel" << "talvez" << "1";
    QTest::newRow("no truth word, default off") << vazio << "MarcarTeclas" << "talvez" << "0";
    // The old text is not trimmed: " 1" is not taken as "1", and PORTUGAL falls back to its
    // default 0.
    QTest::newRow("blank before 1 is no truth word") << vazio << "PORTUGAL" << " 1" << "0";
    // A setting already in the file wins, so the old 1 does not replace the 0. The next row shows
    // that an empty setting counts as absent.
    QTest::newRow("present option is not read") << QByteArray("[Config]\r\nPORTUGAL=0\r\n") << "PORTUGAL" << "1" << "0";
    QTest::newRow("empty option is read") << QByteArray("[Config]\r\nPORTUGAL=\r\n") << "PORTUGAL" << "verdadeiro" << "1";
}

void TstMigracao::opcoes()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, opcao);
    QFETCH(QString, antigo);
    QFETCH(QString, esperado);
    AmbienteTeste env;
    env.grava(kConfig, arquivo);
    const QString opc = QStringLiteral("HKCU\\Software\\Zolfen\\Vortiplex Valtor\\OPC");
    // WriteString returns nonzero on success.
    QVERIFY(AcessoRegistro().WriteString(opc, opcao, antigo) != 0);
    MigraConfiguracoes();
    QCOMPARE(config(opcao.toLatin1().constData()), esperado);
    // The old options are never written.
    QCOMPARE(AcessoRegistro().ReadString(opc, opcao, QStringLiteral("d")), antigo);
}

void TstMigracao::copiaEsvazia()
{
    AmbienteTeste env;
    env.grava(kConfig, kConfigCompleta);
    gravaAntigos();
    MigraConfiguracoes();
    QCOMPARE(config("Banco"), QStringLiteral("/dados/"));
    QCOMPARE(config("SMAD"), cifra(QStringLiteral("segredo")));
    QCOMPARE(config("SMOP2"), QStringLiteral("mSMOP2"));
    // SMOP4 had no old value, so its empty setting stays empty and reads as the default.
    QCOMPARE(config("SMOP4"), QStringLiteral("d"));
    // The old values stay, empty.
    clsRegistryAccess &r = AcessoRegistro();
    const QString lm = QStringLiteral("HKLM\\Software\\Zolfen\\Vortiplex Valtor");
    // Banco was seeded only under HKCU, yet it must exist under HKLM too: blanking writes an empty
    // value under both roots.
    for (const char *k : {"Banco", "SMAD", "SMOP1", "SMOP2", "SMOP3"}) {
        QVERIFY(r.ValueExists(lm, QLatin1String(k)));
        // Unlike LeConfig, LeRegistro returns an existing empty value as empty and not as the
        // default, so "d" here would mean the value was gone.
        QCOMPARE(LeRegistro(QLatin1String(k), QStringLiteral("d"), kLm, QString()), QString());
    }
    QCOMPARE(LeRegistro(QStringLiteral("Banco"), QStringLiteral("d"), kCu, QString()), QString());
    // A second start copies nothing over a setting changed since.
    GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QStringLiteral("/outro/"));
    const QByteArray antes = env.le(kConfig);
    MigraConfiguracoes();
    QCOMPARE(env.le(kConfig), antes);
}

void TstMigracao::bancoSoNaMaquina()
{
    AmbienteTeste env;
    env.grava(kConfig, kConfigCompleta);
    // Banco is copied from the user root only. A value found just under the machine root is
    // neither copied nor blanked, and the settings file does not change.
    QVERIFY(GravaRegistro(QStringLiteral("Banco"), QStringLiteral("/maquina/"), kLm, QString()));
    MigraConfiguracoes();
    QCOMPARE(config("Banco"), QStringLiteral("d"));
    QCOMPARE(LeRegistro(QStringLiteral("Banco"), QString(), kLm, QString()), QStringLiteral("/maquina/"));
    QCOMPARE(env.le(kConfig), kConfigCompleta);
}

// A settings file that cannot be written: nothing copied, nothing blanked.
void TstMigracao::configNaoGravavel()
{
    AmbienteTeste env;
    env.grava(kConfig, kConfigCompleta);
    gravaAntigos();
    // The old values may be blanked only after the settings file has taken them; otherwise a
    // failed write would lose them from both places.
    env.s.injetaFalha(OpArquivo::Gravar, env.caminho(kConfig), ErroPermissao);
    MigraConfiguracoes();
    QCOMPARE(env.le(kConfig), kConfigCompleta);
    QCOMPARE(LeRegistro(QStringLiteral("Banco"), QString(), kCu, QString()), QStringLiteral("/dados/"));
    QCOMPARE(LeRegistro(QStringLiteral("SMAD"), QString(), kLm, QString()), cifra(QStringLiteral("segredo")));
    QCOMPARE(LeRegistro(QStringLiteral("SMOP3"), QString(), kLm, QString()), QStringLiteral("mSMOP3"));
}

// Old values this user may not blank are copied once: a later start does not bring
// them back over settings changed since, even a password that was removed.
void TstMigracao::chaveAntigaSemDireito()
{
    AmbienteTeste env;
    env.grava(kConfig, kConfigCompleta);
    gravaAntigos();
    env.s.injetaFalha(OpArquivo::Gravar, env.registro() + QStringLiteral("HKLM/"), ErroPermissao);
    // Proves that the injected failure really blocks writes under HKLM; without it the test could
    // pass with the values blanked as usual.
    QVERIFY(!GravaRegistro(QStringLiteral("SMOP1"), QString(), kLm, QString()));
    MigraConfiguracoes();
    QCOMPARE(config("SMAD"), cifra(QStringLiteral("segredo")));
    QCOMPARE(config("SMOP1"), QStringLiteral("mSMOP1"));
    QCOMPARE(LeRegistro(QStringLiteral("SMAD"), QString(), kLm, QString()), cifra(QStringLiteral("segredo")));
    // A removed password leaves SMAD empty, just as before the first copy, so an empty setting
    // alone cannot decide whether to copy again.
    GravaConfig(QStringLiteral("Config"), QStringLiteral("SMAD"), QString());
    GravaConfig(QStringLiteral("Config"), QStringLiteral("SMOP1"), QStringLiteral("outro"));
    MigraConfiguracoes();
    QCOMPARE(config("SMAD"), QStringLiteral("d"));
    QCOMPARE(config("SMOP1"), QStringLiteral("outro"));
    // A value changed in the old key since is a new one, and is copied.
    env.s.falhas.clear();
    // The failure is lifted just long enough to change the old value, then put back. As "novo"
    // differs from the "mSMOP1" copied before, it must replace "outro".
    QVERIFY(GravaRegistro(QStringLiteral("SMOP1"), QStringLiteral("novo"), kLm, QString()));
    env.s.injetaFalha(OpArquivo::Gravar, env.registro() + QStringLiteral("HKLM/"), ErroPermissao);
    MigraConfiguracoes();
    QCOMPARE(config("SMOP1"), QStringLiteral("novo"));
}

// "Banco" is blanked under both roots: whichever of them refuses, a later start does not
// copy it again over a setting changed since.
void TstMigracao::bancoComUmaRaizSemDireito_data()
{
    QTest::addColumn<QString>("recusada");
    QTest::newRow("user key refused") << "HKCU";
    QTest::newRow("machine key refused") << "HKLM";
}

void TstMigracao::bancoComUmaRaizSemDireito()
{
    QFETCH(QString, recusada);
    AmbienteTeste env;
    env.grava(kConfig, kConfigCompleta);
    const QString banco = QStringLiteral("Banco");
    QVERIFY(GravaRegistro(banco, QStringLiteral("/dados/"), kCu, QString()));
    QVERIFY(GravaRegistro(banco, QStringLiteral("/maquina/"), kLm, QString()));
    // Only the root named by the row refuses writes; the other can still be blanked.
    env.s.injetaFalha(OpArquivo::Gravar, env.registro() + recusada + QLatin1Char('/'), ErroPermissao);
    MigraConfiguracoes();
    // With a value under both roots, the user's "/dados/" is the one copied, whichever root
    // refuses.
    QCOMPARE(config("Banco"), QStringLiteral("/dados/"));
    // The refusing root keeps its old text and the other ends up empty.
    QCOMPARE(LeRegistro(banco, QString(), kCu, QString()), recusada == kCu ? QStringLiteral("/dados/") : QString());
    QCOMPARE(LeRegistro(banco, QString(), kLm, QString()), recusada == kLm ? QStringLiteral("/maquina/") : QString());
    GravaConfig(QStringLiteral("Config"), banco, QStringLiteral("/outro/"));
    MigraConfiguracoes();
    // One old value is still there, "/dados/" or "/maquina/" depending on the row, and neither may
    // come back over "/outro/".
    QCOMPARE(config("Banco"), QStringLiteral("/outro/"));
}

// With nothing to migrate a start reads and writes nothing more.
void TstMigracao::segundaPartidaNaoCriaNada()
{
    AmbienteTeste env;
    env.grava(kConfig, kConfigCompleta);
    MigraConfiguracoes();
    QCOMPARE(env.le(kConfig), kConfigCompleta);
    QVERIFY(!QDir(env.registro()).exists());
}

// The start-up migrates before it reads the options.
void TstMigracao::naPartida()
{
    AmbienteTeste env;
    env.grava(kConfig, "[Config]\r\n");
    const QString opc = QStringLiteral("HKCU\\Software\\Zolfen\\Vortiplex Valtor\\OPC");
    // With only "[Config]" in the file, reading the options before migrating would give ABNT2 on
    // and both Portugal and key marking off, so all three checks below would fail.
    AcessoRegistro().WriteString(opc, QStringLiteral("PORTUGAL"), QStringLiteral("True"));
    AcessoRegistro().WriteString(opc, QStringLiteral("MarcarTeclas"), QStringLiteral("verdadeiro"));
    FrmMain frm;
    frm.Form_Load();
    QVERIFY(G().TecladoPortugal);
    QVERIFY(!G().TecladoAbnt2);
    QVERIFY(G().MarcaTeclas);
}

QTEST_MAIN(TstMigracao)
#include "tst_migracao.moc"
