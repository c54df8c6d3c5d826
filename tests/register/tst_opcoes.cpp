// The options window: what it shows, the flags and settings its OK writes, and what an
// open lesson window does when it closes.
#include "../lessons/fixturaaula.h"
#include "lessons/fundos.h"
#include "lessons/tecladodesenhado.h"
#include "lessons/teclado.h"
#include "register/frmopc.h"
#include "shell/config.h"
#include "shell/cp1252.h"
#include "shell/janelas.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace {
// Takes 1 to 3, the numbers used in the data rows; a value other than 1 or 2 gives Option3.
QRadioButton *opcao(FrmOPC &f, int i) { return (i == 1) ? f.Option1 : (i == 2) ? f.Option2 : f.Option3; }

// Reads the text colour from the label's own palette, so a recolouring shows here without
// painting. The name must be the object name of a label inside the lesson window, because the
// result of the search is used directly.
QColor corDe(Form1 &f, const char *nome)
{
    return f.findChild<QLabel *>(QString::fromLatin1(nome))->palette().color(QPalette::WindowText);
}
} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which it calls first to
// fill the rows of the slot with the same name.
class TstOpcoes : public QObject {
    Q_OBJECT
private slots:
    void legendasETeclado();
    void okGravaAsOpcoes_data();
    void okGravaAsOpcoes();
    void janelaDeAulaAberta_data();
    void janelaDeAulaAberta();
};

void TstOpcoes::legendasETeclado()
{
    AmbienteTeste env;
    FrmOPC f;
    QCOMPARE(f.Option1->text(), QStringLiteral("ABNT2 (Teclado que possui  a tecla \"Ç\")"));
    QCOMPARE(f.Option2->text(), QStringLiteral("ABNT "));
    QCOMPARE(f.Option3->text(), QStringLiteral("Português (Portugal)"));
    QCOMPARE(f.Check1->text(), QStringLiteral("habilitar som"));
    QCOMPARE(f.Check4->text(), QStringLiteral("Marcar teclas requeridas no teclado virtual"));
    QCOMPARE(f.Check2->text(), QStringLiteral("Mudar a cor do texto conforme o desempenho"));
    QCOMPARE(f.Label1->text(), QStringLiteral("Cadastrar senha"));
    QCOMPARE(f.Command1->accessibleName(), QStringLiteral("OK"));
    // Centred on the screen; Esc does not close it (it has no cancel).
    const QRect tela = env.s.geometriaTela();
    // Integer division, as a window position is in whole pixels; an odd remainder is dropped.
    QCOMPARE(f.pos(), QPoint((tela.width() - f.width()) / 2, (tela.height() - f.height()) / 2));
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    // The keyboard reaches the password entry and OK.
    QVERIFY(f.Label1->focusPolicy() & Qt::TabFocus && f.Command1->focusPolicy() & Qt::TabFocus);
    QTest::keyClick(f.Label1, Qt::Key_Return);
    // The whole list is compared, so the Return key must have opened exactly one window, and
    // Escape before it none.
    QCOMPARE(env.s.janelasAbertas, QStringList{QStringLiteral("FrmAlterarSenha")});
    QTest::keyClick(f.Command1, Qt::Key_Space);
    QVERIFY(!f.isVisible());
}

// Each row gives the two layout flags before the window loads, the button they must select, the
// button then clicked, and the three check box values wanted after OK.
void TstOpcoes::okGravaAsOpcoes_data()
{
    QTest::addColumn<bool>("abnt2");        // flags before
    QTest::addColumn<bool>("portugal");
    QTest::addColumn<int>("mostrada");      // option button selected at load
    QTest::addColumn<int>("escolhida");     // option button the user selects
    QTest::addColumn<bool>("som");
    QTest::addColumn<bool>("marca");
    QTest::addColumn<bool>("alerta");
    QTest::newRow("ABNT2 kept, everything on") << true << false << 1 << 1 << true << true << true;
    // Both flags set is the case that fixes the precedence: Option1 is shown. Choosing Option3
    // must then clear the ABNT2 flag as well as keep the Portugal one, or the next load would show
    // Option1 again.
    QTest::newRow("ABNT2 wins over Portugal at load") << true << true << 1 << 3 << false << true << false;
    QTest::newRow("Portugal to ABNT") << false << true << 3 << 2 << true << false << true;
    QTest::newRow("ABNT to Portugal, everything off") << false << false << 2 << 3 << false << false << false;
}

void TstOpcoes::okGravaAsOpcoes()
{
    QFETCH(bool, abnt2);
    QFETCH(bool, portugal);
    QFETCH(int, mostrada);
    QFETCH(int, escolhida);
    QFETCH(bool, som);
    QFETCH(bool, marca);
    QFETCH(bool, alerta);
    AmbienteTeste env;
    Globais &g = G();
    g.TecladoAbnt2 = abnt2;
    g.TecladoPortugal = portugal;
    // The three flags start as the opposite of the wanted result. One click on each box then has
    // to reach it, so a box that ignored its flag at load, or an OK that skipped one, fails in
    // every row.
    g.SomAtivo = !som;
    g.MarcaTeclas = !marca;
    g.AlertaLabel = !alerta;
    // Counts the calls that OK makes to the recolouring action. The lambda holds a reference to
    // this local, so the action must not run after the test function ends.
    int recoloridas = 0;
    registraAcao(QStringLiteral("Form1.AlertaDesligado"), [&] { ++recoloridas; });

    FrmOPC f;
    QVERIFY(opcao(f, mostrada)->isChecked());
    QCOMPARE(f.Check1->isChecked(), !som);
    QCOMPARE(f.Check4->isChecked(), !marca);
    QCOMPARE(f.Check2->isChecked(), !alerta);
    f.show();
    // In the first row this clicks the button that is already selected; a radio button stays
    // checked then, so ABNT2 remains on.
    opcao(f, escolhida)->click();
    f.Check1->click();
    f.Check4->click();
    f.Check2->click();
    f.Command1->click();

    QVERIFY(!f.isVisible());
    QCOMPARE(g.TecladoAbnt2, escolhida == 1);
    QCOMPARE(g.TecladoPortugal, escolhida == 3);
    QCOMPARE(g.SomAtivo, som);
    QCOMPARE(g.MarcaTeclas, marca);
    QCOMPARE(g.AlertaLabel, alerta);
    // A settings file without these keys shows the order of the writes.
    auto v = [](bool b) { return QLatin1String(b ? "1" : "0"); };
    // The file is compared as a whole, so an extra key, a missing one or another order fails. The
    // second row expects 0, 1, 0, 1, 0 from top to bottom.
    const QString esperado = QStringLiteral("[Config]\r\nABNT2=%1\r\nPORTUGAL=%2\r\nTocarSom=%3\r\nMarcarTeclas=%4\r\n"
                                            "AlertaNoLabel=%5\r\n")
                                 .arg(v(escolhida == 1), v(escolhida == 3), v(som), v(marca), v(alerta));
    QCOMPARE(cp1252::decode(env.le(QStringLiteral("Dados/config.ini"))), esperado);
    // Recolouring is asked for only when the alert ends up off: once in the second row, where it
    // goes from on to off, and not at all in the first, where it goes from off to on.
    QCOMPARE(recoloridas, alerta ? 0 : 1);
}

// Only a change of keyboard layout is expected to restart the lesson; sound, key marking and the
// colour alert must leave the typing where it was.
void TstOpcoes::janelaDeAulaAberta_data()
{
    QTest::addColumn<QString>("mudanca");   // what the user changes in the options
    QTest::addColumn<bool>("recarrega");
    QTest::newRow("sound only") << "som" << false;
    QTest::newRow("key marking off") << "marca" << false;
    QTest::newRow("colour alert off") << "alerta" << false;
    QTest::newRow("layout ABNT") << "abnt" << true;
    QTest::newRow("layout Portugal") << "portugal" << true;
}

void TstOpcoes::janelaDeAulaAberta()
{
    QFETCH(QString, mudanca);
    QFETCH(bool, recarrega);
    EntornoJanelaAula fx;
    poeAluno1(QStringLiteral("Ana"), 1, 90, 100);
    // On at the start, so that the click on Check2 in the alert row switches it off.
    G().AlertaLabel = true;
    registraJanela(QStringLiteral("FrmOPC"), [] { return new FrmOPC; });
    Form1 f;
    f.show();
    // Two correct keys move the lesson away from its starting state: column 3 and 2 hits. Without
    // them a reload could not be told from no reload.
    digita(f, QStringLiteral("as"));
    // Queued before the options window opens, since the handler plays the user while that window
    // is up. It captures by reference, which holds because it runs inside the ImgBt_Click call
    // below.
    fx.env.s.acoesJanela.enqueue([&](QDialog *d) {
        auto *o = qobject_cast<FrmOPC *>(d);
        QVERIFY(o);
        if (mudanca == QLatin1String("som"))
            o->Check1->click();
        else if (mudanca == QLatin1String("marca"))
            o->Check4->click();
        else if (mudanca == QLatin1String("alerta"))
            o->Check2->click();
        else
            (mudanca == QLatin1String("abnt") ? o->Option2 : o->Option3)->click();
        o->Command1->click();
    });
    // Taken after the typing and before the options, so the rows that change neither colours nor
    // layout have something to be compared with.
    const QColor linhasAntes = corDe(f, "Label2_1"), cursorAntes = corDe(f, "lbP");
    f.ImgBt_Click(3);

    QCOMPARE(fx.env.s.janelasAbertas, QStringList{QStringLiteral("FrmOPC")});
    // A reload goes back to column 1 with no hits; otherwise the 3 and 2 from the typed keys
    // remain. The casts give both sides the same type, which QCOMPARE requires.
    QCOMPARE(G().ColunaAtual, qint16(recarrega ? 1 : 3));
    QCOMPARE(G().Acertos, qint16(recarrega ? 0 : 2));
    // Holds for every row: the keyboard in the open window must match the layout that the options
    // now in force load, whether or not it was changed.
    QCOMPARE(f.teclado->disposicao(), teclado::carregado(teclado::Opcoes::atuais()));
    // isHidden tells whether the shape itself was hidden, regardless of its parents' visibility.
    // Only the row that turns marking off may hide it.
    QCOMPARE(f.teclado->Shape3->isHidden(), mudanca == QLatin1String("marca"));
    // Turning the alert off recolours the open lesson at once; a reload starts in the
    // alert colours; otherwise the rows keep theirs.
    if (mudanca == QLatin1String("alerta")) {
        QCOMPARE(corDe(f, "Label2_1"), QColor(0x00, 0x80, 0x00));
        QCOMPARE(corDe(f, "lbP"), QColor(0xFF, 0x80, 0x00));
    } else if (recarrega) {
        // After a reload the rows and the cursor label share one green, unlike the alert-off case
        // above, where they get two different colours.
        QCOMPARE(corDe(f, "Label2_1"), QColor(0x00, 0xC0, 0x00));
        QCOMPARE(corDe(f, "lbP"), QColor(0x00, 0xC0, 0x00));
    } else {
        QCOMPARE(corDe(f, "Label2_1"), linhasAntes);
        QCOMPARE(corDe(f, "lbP"), cursorAntes);
    }
}

QTEST_MAIN(TstOpcoes)
#include "tst_opcoes.moc"
