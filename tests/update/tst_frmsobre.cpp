/*
 * Checks the about box on a simulated platform: its texts, which links it shows, its two heights,
 * the contact page it opens and its update query. A test first creates an AmbienteTeste, lets
 * prepara write the settings and program globals, and only then constructs FrmSobre. Clicks go in
 * through the labels, and outcomes are read back from what env.s recorded: messages, opened
 * documents and opened windows. The query tests also run a local ServidorTeste, whose host goes
 * into the settings as the update server.
 */
#include "servidorteste.h"
#include "shell/globais.h"
#include "shell/janelas.h"
#include "shell/twips.h"
#include "testsupport.h"
#include "update/frmsobre.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// An empty servidor or site still writes its key, with nothing after the equals sign. The version
// 2.3.9 set here is the one the update rows compare with, so changing it means changing their
// bodies and messages too.
void prepara(AmbienteTeste &env, const QString &servidor, const QString &site = QString())
{
    env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\nServidorAtualizacao=" + servidor.toLatin1() +
                                                      "\r\nSiteFabricante=" + site.toLatin1() + "\r\n");
    G().TituloAplicacao = QStringLiteral("Vortiplex Valtor");
    G().VersaoAtual = QStringLiteral("2.3.9");
}

// The registry value "Url" as the about box reads it.
struct ValorUrl {
    // Swaps the static reader that all FrmSobre objects share. Only this one path and name yield
    // v; other reads get their default, and so does a null v, which stands for a value that is not
    // there. An empty but non-null v would be returned as it is.
    explicit ValorUrl(const QString &v)
    {
        FrmSobre::LeRegistro = [v](const QString &caminho, const QString &nome, const QString &padrao) {
            return caminho == QLatin1String("HKCU\\Software\\Zolfen\\Vortiplex Valtor") && nome == QLatin1String("Url") &&
                           !v.isNull() ? v : padrao;
        };
    }
    // Leaves a reader that returns the default for everything, not the one installed before. The
    // object needs a name in the test, as a temporary would undo the swap at once.
    ~ValorUrl() { FrmSobre::LeRegistro = [](const QString &, const QString &, const QString &p) { return p; }; }
};
}

// Qt Test runs a function once for each row of its _data partner, so every row gets a fresh
// environment and window.
class TstFrmSobre : public QObject {
    Q_OBJECT
private slots:
    // If this fails, Qt Test skips the other test functions.
    void initTestCase() { preparaRedeDeTeste(); QVERIFY(pki().ok); }
    void carga();
    void linhaVersao_data();
    void linhaVersao();
    void links_data();
    void links();
    void contrato_data();
    void contrato();
    void suporte_data();
    void suporte();
    void atualizar_data();
    void atualizar();
    void okDesativadoDuranteAConsulta();
};

void TstFrmSobre::carga()
{
    AmbienteTeste env;
    prepara(env, QString());
    FrmSobre frm;
    QCOMPARE(frm.windowTitle(), QStringLiteral(" Sobre o Vortiplex Valtor"));
    QCOMPARE(frm.Label1->text(), QStringLiteral("Zolfen - Vortiplex Valtor  2.3.9"));
    QCOMPARE(frm.Label2->text(), QStringLiteral("Para  Windows XP Vista Sete Win8"));
    QVERIFY(!frm.Image1->pixmap().isNull());
    QVERIFY(!frm.Text1->toPlainText().isEmpty());
}

void TstFrmSobre::linhaVersao_data()
{
    QTest::addColumn<int>("revisao");
    QTest::addColumn<QString>("linha");
    QTest::newRow("revision above 0") << 9 << "Zolfen - Vortiplex Valtor  2.3.9";
    QTest::newRow("revision 0 ends at the minor") << 0 << "Zolfen - Vortiplex Valtor  2.3";
}

void TstFrmSobre::linhaVersao()
{
    QFETCH(int, revisao);
    QFETCH(QString, linha);
    AmbienteTeste env;
    prepara(env, QString());
    QCOMPARE(FrmSobre::linhaVersao(2, 3, revisao), linha);
}

void TstFrmSobre::links_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("visiveis");
    QTest::newRow("AN hides support and update") << "AN" << false;
    QTest::newRow("another value") << "QV" << true;
    QTest::newRow("lower case an") << "an" << true;
    QTest::newRow("no value") << QString() << true;
}

void TstFrmSobre::links()
{
    QFETCH(QString, url);
    QFETCH(bool, visiveis);
    AmbienteTeste env;
    prepara(env, QString());
    // Must come before the window: the labels are checked straight after construction, with no
    // later call that could read the value.
    ValorUrl valor(url);
    FrmSobre frm;
    // The window is never shown, so isVisible() would be false for every label; isHidden() tells
    // only whether one was hidden explicitly.
    QCOMPARE(frm.Label7->isHidden(), !visiveis);
    QCOMPARE(frm.Label10->isHidden(), !visiveis);
    QVERIFY(!frm.Label9->isHidden());
    QVERIFY(!frm.Command1->isHidden());
}

void TstFrmSobre::contrato_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("96 DPI") << 96;
    // The adapted window keeps its 96-DPI pixels, its two heights too.
    QTest::newRow("120 DPI, adapted") << 120;
}

void TstFrmSobre::contrato()
{
    QFETCH(int, dpi);
    AmbienteTeste env;
    env.s.dpi = dpi;
    prepara(env, QString());
    G().DpiAlterado = dpi != 96;
    FrmSobre frm;
    // Reset at once, since the flag is global and matters here only while the window is
    // constructed.
    G().DpiAlterado = false;
    frm.show();
    // At 96 DPI a pixel is 1440 / 96 = 15 twips, so 6255 / 15 = 417 and 3195 / 15 = 213.
    const int alta = 417, baixa = 213;   // 6255 and 3195 twips at 96 DPI
    QTest::mouseClick(frm.Label9, Qt::LeftButton);
    QCOMPARE(frm.alturaExterna(), alta);
    QVERIFY(frm.Text1->geometry().bottom() < frm.height());
    QTest::mouseClick(frm.Label9, Qt::LeftButton);
    QCOMPARE(frm.alturaExterna(), baixa);
    // A height changed otherwise becomes the tall one at the next click.
    frm.setAlturaExterna(300);
    frm.Label9_Click();
    QCOMPARE(frm.alturaExterna(), alta);
}

void TstFrmSobre::suporte_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QStringList>("abertos");
    QTest::newRow("contact page of the web site") << "site.test" << QStringList{"https://site.test/html/faleconosco.html"};
    QTest::newRow("no web site set: nothing") << "" << QStringList{};
}

void TstFrmSobre::suporte()
{
    QFETCH(QString, site);
    QFETCH(QStringList, abertos);
    AmbienteTeste env;
    prepara(env, QString(), site);
    FrmSobre frm;
    QTest::mouseClick(frm.Label7, Qt::LeftButton);
    QCOMPARE(env.s.documentosAbertos, abertos);
    QVERIFY(env.s.mensagens.isEmpty());
}

// A resposta of 0 means no question is expected, just a message with an OK button. In the bodies
// the version is the field after the second separator: 2.4.0 against the current 2.3.9 brings the
// question, 2.3.9 the up-to-date message.
void TstFrmSobre::atualizar_data()
{
    QTest::addColumn<QByteArray>("corpo"); // "" = no server answers
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("janela");
    const QString pergunta = QStringLiteral("Você está utilizando a versão 2.3.9\r\n\r\nDeseja atualizar para a versão 2.4.0 agora?");
    const QByteArray obrigatoria = "!*!x!*!2.4.0!*!https://baixa.test/s.exe!*!obrigatorio";
    QTest::newRow("mandatory is asked too, No") << obrigatoria << int(vbNo) << pergunta << false;
    QTest::newRow("Yes opens the download window") << obrigatoria << int(vbYes) << pergunta << true;
    QTest::newRow("up to date") << QByteArray("!*!x!*!2.3.9!*!u") << 0
                                << "Você já está utilizando a versão mais recente do Vortiplex Valtor" << false;
    QTest::newRow("server unreachable") << QByteArray() << 0 << "Não foi possível conectar ao servidor" << false;
    QTest::newRow("separator not at the start: the result is shown")
        << QByteArray("abc!*!2.4.0!*!u") << 0 << "!*!Linkabc!*!2.4.0!*!u" << false;
}

void TstFrmSobre::atualizar()
{
    QFETCH(QByteArray, corpo);
    QFETCH(int, resposta);
    QFETCH(QString, mensagem);
    QFETCH(bool, janela);
    AmbienteTeste env;
    ServidorTeste srv;
    // An empty body goes out with status 503, which the window must report as a failed connection.
    srv.responde = [&](int, const QByteArray &) { return RespostaTeste{corpo.isEmpty() ? 503 : 200, corpo}; };
    prepara(env, srv.host());
    // A plain dialog takes the place of the download window, so Yes is seen as one opened window
    // and nothing is downloaded.
    registraJanela(QStringLiteral("FrmUp"), [] { return new QDialog; });
    if (resposta)
        env.s.respostasMsg.enqueue(resposta);
    FrmSobre frm;
    QTest::mouseClick(frm.Label10, Qt::LeftButton);
    QCOMPARE(env.s.mensagens.size(), 1);
    QCOMPARE(env.s.ultimaMensagem(), mensagem);
    QCOMPARE(env.s.mensagens.first().botoes, resposta ? int(vbYesNo) : int(vbOKOnly));
    QCOMPARE(env.s.janelasAbertas.size(), janela ? 1 : 0);
    // The link is handed on only after Yes; answering No must leave it empty, even for a mandatory
    // update.
    QCOMPARE(G().LinkAtualizacao, janela ? QStringLiteral("https://baixa.test/s.exe") : QString());
}

void TstFrmSobre::okDesativadoDuranteAConsulta()
{
    // While the query runs the OK button is disabled and a close request from the window
    // system (which the query's wait lets through, unlike clicks and keys) does nothing.
    AmbienteTeste env;
    ServidorTeste srv;
    prepara(env, srv.host());
    FrmSobre frm;
    frm.show();
    // Both start at the value that fails the checks below, so a query that never reaches the
    // server cannot pass.
    bool ativoDurante = true, visivelDurante = false;
    // Runs while Label10_Click is still waiting for its answer, which is the only moment the
    // disabled state can be seen.
    srv.responde = [&](int, const QByteArray &) {
        ativoDurante = frm.Command1->isEnabled();
        frm.close();
        visivelDurante = frm.isVisible();
        // The same version as the current one, so the query ends in a single message and no
        // question needs an answer.
        return RespostaTeste{200, "!*!x!*!2.3.9"};
    };
    frm.Label10_Click();
    QVERIFY(!ativoDurante);
    QVERIFY(visivelDurante);
    QVERIFY(frm.Command1->isEnabled());
    QCOMPARE(env.s.mensagens.size(), 1);
    // Afterwards the window closes as usual.
    QVERIFY(frm.close());
}

QTEST_MAIN(TstFrmSobre)
#include "tst_frmsobre.moc"
