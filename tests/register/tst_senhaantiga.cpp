/*
 * Puts a scrambled administrator password in the registry, runs the migration and then tries the
 * password prompt, which must refuse a shortened password and accept the full one. The data slot
 * supplies the passwords, one of them found by searching. Registry, settings file and G() are the
 * shared state, so the test environment comes first and the migration must run before the prompt
 * is used.
 */
#include "register/acesso.h"
#include "register/frmsenha.h"
#include "shell/codifica.h"
#include "shell/globais.h"
#include "shell/migracao.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QtTest>

// The administrator password of the older version, moved out of the registry, opens
// the password prompt with the same password as before.
class TstSenhaAntiga : public QObject {
    Q_OBJECT
private slots:
    void senhaMigradaAceita_data();
    void senhaMigradaAceita();
};

void TstSenhaAntiga::senhaMigradaAceita_data()
{
    QTest::addColumn<QString>("senha");
    QTest::newRow("letters and digits") << "Mestre42";
    QTest::newRow("accented, twelve characters") << QStringLiteral("Olá_ÀéÕ!@#-1");
    // One whose scrambled form would break the settings file's line.
    const QString conjunto = codifica::conjuntoSenha();
    // Tries pairs of allowed characters after "sen" until a stored form starts with FORMA_HEX. The
    // first match becomes the row and returns, so QFAIL is reached only when no pair gives one.
    for (const QChar a : conjunto)
        for (const QChar b : conjunto) {
            const QString s = QStringLiteral("sen") + a + b;
            if (FormaGuardadaSenhaAdministrador(s).startsWith(QLatin1String(FORMA_HEX))) {
                QTest::newRow("scrambled form not fit for the settings line") << s;
                return;
            }
        }
    QFAIL("no such password");
}

void TstSenhaAntiga::senhaMigradaAceita()
{
    QFETCH(QString, senha);
    AmbienteTeste env;
    // The key is there but empty, so the password accepted below has to come from the registry
    // value.
    env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\nSMAD=\r\n");
    QVERIFY(GravaRegistro(QStringLiteral("SMAD"), CifraTexto(senha, codifica::chaveAdministrador()),
                          QStringLiteral("HKLM"), QString()));
    MigraConfiguracoes();
    G().SenhaEsperada = QString::fromLatin1(SENHA_ADMINISTRADOR);
    G().SenhaOk = false;
    FrmSenha s;
    // The wrong try goes first, "Mestre4" for "Mestre42": after a successful one SenhaOk would
    // already be true and could hide a wrong acceptance.
    s.Text1->setText(senha.chopped(1));
    s.Image1_Click();
    QVERIFY(!G().SenhaOk);
    s.Text1->setText(senha);
    s.Image1_Click();
    QVERIFY(G().SenhaOk);
}

QTEST_MAIN(TstSenhaAntiga)
#include "tst_senhaantiga.moc"
