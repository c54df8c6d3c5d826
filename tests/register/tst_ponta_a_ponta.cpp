// From a program folder without a register to a passed first lesson: the backdrop opens
// the start screen, which creates the register; a student is added, enters, goes through
// the welcome, phase and finger-chart windows, types lesson 1 and leaves at lesson 2.
#include "fixturainicio.h"
#include "lessons/form1.h"
#include "lessons/frmrepetir.h"
#include "register/cadastro.h"
#include "register/frmnovoaluno.h"
#include "shell/frmmain.h"
#include "shell/janelas.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// Types like a student: one key a little after the other (the clock moves), Enter for CR.
void digita(ServicosTeste &s, QWidget *w, const QString &texto)
{
    for (const QChar c : texto) {
        s.avancaMs(150);
        if (c == QChar(13))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::keyClick(w, char(c.unicode()));
    }
}
} // namespace

class TstPontaAPonta : public QObject {
    Q_OBJECT
private slots:
    void doCadastroVazioALicaoDois();
};

void TstPontaAPonta::doCadastroVazioALicaoDois()
{
    AmbienteTeste env;
    instalaGanchosCadastro();
    registraJanela(QStringLiteral("FrmInicio"), [] { return new FrmInicio; });
    const QString compartilhada = env.caminho(QStringLiteral("compartilhada"));
    QDir().mkpath(compartilhada);
    const QString registro = compartilhada + QStringLiteral("/alunos.vpx");

    FrmMain fundo;
    fundo.Form_Load();
    QVERIFY(G().SomAtivo && G().TecladoAbnt2);  // a fresh install's options

    bool percorreu = false;
    env.s.acoesJanela.enqueue([&](QDialog *d) {
        FrmInicio *f = como<FrmInicio>(d);
        f->PastaFixa = compartilhada;
        QCoreApplication::processEvents();  // the first activation searches
        QVERIFY(f->JaAtivado && f->ListaPronta);
        QVERIFY(QFileInfo::exists(registro));
        QVERIFY(!f->PicListvazio->isHidden());

        // Add a student from the empty-register panel.
        env.s.acoesJanela.enqueue([](QDialog *d) {
            FrmNovoAluno *n = como<FrmNovoAluno>(d);
            QTest::keyClicks(n->Text1, QStringLiteral("Rita"));
            QTest::mouseClick(n->Image9, Qt::LeftButton);
        });
        QTest::mouseClick(f->Image2, Qt::LeftButton);
        QCOMPARE(itensDe(f->List1), QStringList{QStringLiteral("Rita")});
        QCOMPARE(f->LBPainelNome->text(), QStringLiteral("Rita"));

        // "Entrar": the windows of a student who never started, then lesson 1 typed.
        auto qualquerTecla = [](QDialog *d) { QTest::keyClick(d, Qt::Key_Space); };
        env.s.acoesJanela.enqueue(qualquerTecla);  // welcome
        env.s.acoesJanela.enqueue(qualquerTecla);  // phase 1
        env.s.acoesJanela.enqueue(qualquerTecla);  // finger positions
        env.s.acoesJanela.enqueue(qualquerTecla);  // finger-to-key chart
        env.s.acoesJanela.enqueue([&](QDialog *d) {
            Form1 *licao = como<Form1>(d);
            QCOMPARE(G().AulaCorrente, qint16(1));
            const QString linha = licao->findChild<QLabel *>(QStringLiteral("Label1_1"))->text();
            QVERIFY(!linha.isEmpty());
            env.s.acoesJanela.enqueue([](QDialog *d) {
                FrmRepetir *r = como<FrmRepetir>(d);
                QTest::mouseClick(r->Image4, Qt::LeftButton);  // "PRÓXIMA LIÇÃO"
            });
            digita(env.s, licao, linha + QChar(13) + linha + QChar(13) + linha + QChar(13) + linha + QChar(13));
            QCOMPARE(G().AulaCorrente, qint16(2));
            licao->ImgBt_Click(5);  // Sair
        });
        QTest::mouseClick(f->Image7[7], Qt::LeftButton);
        QCOMPARE(env.s.janelasAbertas,
                 (QStringList{QStringLiteral("FrmInicio"), QStringLiteral("FrmNovoAluno"), QStringLiteral("FrmBemVindo"),
                              QStringLiteral("FrmFase"), QStringLiteral("FrmDedos"), QStringLiteral("FrmDedosTec"),
                              QStringLiteral("Form1"), QStringLiteral("FrmRepetir")}));
        QCOMPARE(f->LBPainelAula->text(), QStringLiteral("Fase: 1   -    Lição: 2"));
        QCOMPARE(G().Alunos[1].LicaoAtual, qint16(2));

        QTest::mouseClick(f->Image7[4], Qt::LeftButton);  // "SAIR"
        percorreu = true;
    });
    fundo.Form_Activate();
    QVERIFY(percorreu);
    QCOMPARE(env.s.codigoSaida, 0);

    // What another computer would read: Rita at lesson 2 with the default pass marks.
    const QString texto = cp1252::decode(env.le(registro));
    QVERIFY(texto.startsWith(QStringLiteral("[lista]\r\n")));
    QVERIFY(texto.endsWith(QStringLiteral("=Rita(*)2(*)130(*)95(*)\r\n")));
    QCOMPARE(texto.count(QStringLiteral("\r\n")), 2);
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QString()), compartilhada + QLatin1Char('/'));
}

QTEST_MAIN(TstPontaAPonta)
#include "tst_ponta_a_ponta.moc"
