// The line lesson without its window: scoring, the letter-case check, the phase rules,
// a whole lesson typed against the test clock, and what happens at its end.
#include "lessons/licaolinha.h"

#include "fixturaaula.h"
#include "shell/cp1252.h"

#include <QtTest>

namespace {
// Row terminator: the code the lesson receives for Enter, and the character it appends to each row
// of its model.
const QChar CR(13);

// Holds a LicaoLinha whose outputs are captured in lists instead of a window. The callbacks
// capture this, so a Fixture must stay where it was built: a copy would go on recording into the
// first object.
struct Fixture {
    // Declared before licao, so it is built first and destroyed last, and the test environment is
    // there for the lesson's whole life.
    AmbienteTeste env;
    LicaoLinha licao;
    QStringList marcados;        // characters given to Sinaliza, in order
    QList<bool> timer;           // Timer1 starts (true) and stops (false)
    QList<int> gravados;         // students written
    // The answer of the write hook. The hook reads it at the moment of the call, so a test may
    // change it after construction.
    bool gravaOk = true;

    // aula is the lesson being done and licaoAtual the one stored for the student. Equal values
    // give a first pass; a larger licaoAtual gives an old lesson done again.
    Fixture(qint16 aula, qint16 licaoAtual, qint16 precMin = 90, qint16 velMin = 30)
    {
        poeAluno1(QStringLiteral("Ana"), licaoAtual, precMin, velMin);
        Globais &g = G();
        g.AulaCorrente = aula;
        g.SomAtivo = true;
        ganchosCadastro().gravaAluno = [this](int i) {
            gravados.append(i);
            return gravaOk;
        };
        // QVERIFY returns from the lambda alone, so a call with false marks the test as failed and
        // is left out of marcados, while the lesson code goes on.
        licao.sinaliza = [this](const QString &c, bool m) {
            QVERIFY(m);
            marcados.append(c);
        };
        licao.timer1 = [this](bool liga) { timer.append(liga); };
    }
    // The hook is global and points into this object. Left in place, a write during a later test
    // would call into a destroyed Fixture.
    ~Fixture() { ganchosCadastro().gravaAluno = nullptr; }

    // Wraps the row in the stored lesson format, with fields separated by (*), so that the real
    // parsing runs. The colours are prepared first, as a test may have changed AlertaLabel since
    // the last load.
    void carrega(const QString &linha)
    {
        licao.preparaCores();
        licao.carrega(QStringLiteral("F1(*)1(*)L(*)") + linha + QStringLiteral("(*)"), 8);
    }
    // Types each character (Enter as CR, Backspace as \b), the clock 250 ms on after each.
    void digita(const QString &teclas)
    {
        // The clock moves after the key, so the first key falls on the starting time and key n
        // comes (n - 1) * 250 ms later. Characters above 255 are sent as code 0.
        for (QChar c : teclas) {
            int codigo = c.unicode() < 256 ? int(c.unicode()) : 0;
            licao.digita(codigo);
            env.s.avancaMs(250);
        }
    }
};
}

// Qt Test runs each private slot as a test and fills it from the slot of the same name ending in
// _data. The names in QFETCH must match the column names, and a renamed slot loses its table.
class TstLicaoLinha : public QObject {
    Q_OBJECT

private slots:
    // The expected values follow 100 / (total / hits), cut to an integer, and not hits * 100 /
    // total. For 22 of 25 the floating-point result lands just under 88 and becomes 87; 91 of 100
    // becomes 90 in the same way. With no hits the answer is 0, which avoids the division by zero.
    void precisao_data()
    {
        QTest::addColumn<int>("acertos");
        QTest::addColumn<int>("erros");
        QTest::addColumn<int>("esperada");
        QTest::newRow("22 de 25 -> 87") << 22 << 3 << 87;
        QTest::newRow("91 de 100 -> 90") << 91 << 9 << 90;
        QTest::newRow("sem erro") << 10 << 0 << 100;
        QTest::newRow("1 de 3") << 1 << 2 << 33;
        QTest::newRow("sem acerto") << 0 << 5 << 0;
        QTest::newRow("nada digitado") << 0 << 0 << 0;
    }
    void precisao()
    {
        QFETCH(int, acertos);
        QFETCH(int, erros);
        QFETCH(int, esperada);
        QCOMPARE(int(CalculaPrecisao(acertos, erros)), esperada);
    }

    // Two formulas, both rounded half to even. On a key, 60 / (elapsed + 0.1) * hits: 5 s and 10
    // hits give 60 / 5.1 * 10 = 117.6, so 118. On a refresh, the 0.1 is absent: 60 / 5 * 10 = 120.
    // A zero elapsed time therefore fails in the refresh only, while a key can still fail by
    // exceeding 16 bits.
    void velocidade_data()
    {
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("certos");
        QTest::addColumn<bool>("calculada");
        QTest::addColumn<int>("esperada");   // -7 = left as it was
        QTest::newRow("toque 10 em 5 s") << false << 1005.0 << 1000 << 10 << true << 118;     // 117.6
        QTest::newRow("toque 3 em 0.9 s") << false << 1000.9 << 1000 << 3 << true << 180;     // 60/1.0*3
        QTest::newRow("toque antes do inicio") << false << 999.75 << 1000 << 2 << true << -800; // 60/-0.15*2
        QTest::newRow("toque fora de 16 bits") << false << 1000.0 << 1000 << 60 << false << -7; // 36000
        QTest::newRow("refresh 10 em 5 s") << true << 1005.0 << 1000 << 10 << true << 120;
        QTest::newRow("refresh divisao por zero") << true << 1000.0 << 1000 << 10 << false << -7;
        QTest::newRow("refresh meio ponto par") << true << 1008.0 << 1000 << 1 << true << 8;   // 7.5 -> 8
        QTest::newRow("refresh 6.5 -> 6") << true << 1120.0 << 1000 << 13 << true << 6;
    }
    void velocidade()
    {
        QFETCH(bool, refresh);
        QFETCH(double, t);
        QFETCH(int, inicio);
        QFETCH(int, certos);
        QFETCH(bool, calculada);
        QFETCH(int, esperada);
        // A value that no row expects as a result, so a failed calculation can be seen to leave
        // the output untouched.
        qint16 v = -7;
        const bool ok = refresh ? VelocidadeRefresh(t, inicio, certos, v) : VelocidadeToque(t, inicio, certos, v);
        QCOMPARE(ok, calculada);
        QCOMPARE(int(v), esperada);
    }

    // Halves go to the even neighbour. The start may thus be later than the first key itself: a
    // key at 999.75 starts at 1000, which is how the negative speed in the table above can arise.
    void inicioArredondaParaPar()
    {
        QCOMPARE(SegundosInteiros(100.5), 100);
        QCOMPARE(SegundosInteiros(101.5), 102);
        QCOMPARE(SegundosInteiros(101.49), 101);
    }

    // A whole lesson typed against the test clock: every counter, the speed at the last
    // key, the marks, the timer, and a first pass of the stored lesson written once.
    void licaoInteira()
    {
        Fixture f(1, 1);
        G().VelocidadeObtida = 321;   // the last lesson's speed: not shown after the load
        f.carrega(QStringLiteral("  as df  "));
        const Globais &g = G();
        QCOMPARE(f.licao.textoTPM, QStringLiteral("0"));
        // The outer spaces of the stored row are gone, the inner one is kept, and the Enter has
        // become part of what must be typed.
        QCOMPARE(f.licao.modelo, QStringLiteral("as df") + CR);
        // Loading already marks the first character and starts the timer, but the typing time
        // begins with the first accepted key.
        QCOMPARE(f.marcados, QStringList{QStringLiteral("a")});
        QCOMPARE(f.timer, QList<bool>{true});
        QVERIFY(!g.DigitacaoIniciada);
        QCOMPARE(f.licao.textoAproveitamento, QStringLiteral("0"));

        // The keys sent below number 6 + 1 + 1 + 5 + 6 + 5 = 24 and stop just before the Enter of
        // row 4. The x is wrong at column 2 of row 2; the position stays there, so the row
        // continues from its second character.
        const QString linha = QStringLiteral("as df") + CR;
        // Clock 08:03:07.250: timing starts at 28987 s.
        f.digita(linha + QStringLiteral("a") + QStringLiteral("x") + linha.mid(1) + linha + linha.left(5));
        QCOMPARE(g.InicioDigitacao, 28987);
        QCOMPARE(g.LinhaAtual, qint16(4));
        // Columns count from 1: five characters are typed and the sixth, the Enter, is expected.
        QCOMPARE(g.ColunaAtual, qint16(6));
        QCOMPARE(g.Acertos, qint16(23));
        QCOMPARE(g.Erros, qint16(1));
        QCOMPARE(g.Toques, 24);
        QCOMPARE(g.ToquesCertos, 23);
        QCOMPARE(g.PrecisaoObtida, qint16(95));   // 100 / (24 / 23)
        QCOMPARE(f.licao.textoAproveitamento, QStringLiteral("95%"));
        // The wrong x left no trace in the row where it was typed.
        QCOMPARE(f.licao.digitado[2], linha);
        QCOMPARE(f.licao.digitado[4], QStringLiteral("as df"));
        QCOMPARE(f.licao.esperado(), QString(CR));
        QVERIFY(!f.licao.completa());
        QCOMPARE(f.env.s.sons.size(), 1);
        QVERIFY(f.env.s.sons.first().endsWith(QStringLiteral("click3.wav")));

        // The last Enter, 6.0 s after the first key: 60 / 6.35 * 24 = 226.8.
        int enter = 13;
        QCOMPARE(f.licao.digita(enter), LicaoLinha::Tecla::Acerto);
        QVERIFY(f.licao.completa());
        QCOMPARE(g.VelocidadeObtida, qint16(227));
        QCOMPARE(f.licao.textoTPM, QStringLiteral("227"));
        QCOMPARE(f.licao.corTPM, coresLicao::Normal);
        QCOMPARE(f.licao.corAproveitamento, coresLicao::Normal);
        // One mark from the load and one after each hit, always for the next character expected.
        // The error adds no character to the sequence.
        QCOMPARE(f.marcados.join(QString()), linha.repeated(4));
        QCOMPARE(f.marcados.last(), QString());   // past the last row: every highlight off
        // The first start comes from the load and the second from the typing. Completing the text
        // does not stop the timer; verifica does, as checked below.
        QCOMPARE(f.timer, (QList<bool>{true, true}));

        // Keys after the end are ignored.
        int a = 'a';
        QCOMPARE(f.licao.digita(a), LicaoLinha::Tecla::Ignorada);
        QCOMPARE(g.Toques, 25);

        QCOMPARE(f.licao.verifica(G().PrecisaoObtida), Seguinte::Janela);
        QVERIFY(f.licao.ultimoPassou);
        QCOMPARE(f.timer.last(), false);
        QCOMPARE(g.AulaCorrente, qint16(2));
        QCOMPARE(g.Alunos[1].LicaoAtual, qint16(2));
        QCOMPARE(f.gravados, QList<int>{1});
    }

    // Below the minimums the statistics turn red and, with the alert colours, the rows too;
    // a precision with no hit yet keeps the colour it had.
    void coresAbaixoDoMinimo()
    {
        // A minimum of 500 is out of reach at four keys a second, so the speed turns red whatever
        // the precision does.
        Fixture f(1, 1, 90, 500);
        G().AlertaLabel = true;
        f.carrega(QStringLiteral("asd"));
        QCOMPARE(f.licao.corDigitado, coresLicao::DigitadoAlerta);
        f.licao.corAproveitamento = coresLicao::Vermelho;   // as the last lesson left it
        f.digita(QStringLiteral("x"));
        QCOMPARE(G().PrecisaoObtida, qint16(0));
        QCOMPARE(f.licao.corAproveitamento, coresLicao::Vermelho);
        QCOMPARE(f.licao.textoAproveitamento, QStringLiteral("0%"));
        f.digita(QStringLiteral("as"));
        // 2 hits in 3 keys: 100 / (3 / 2) = 66.67, cut to 66.
        QCOMPARE(G().PrecisaoObtida, qint16(66));
        QCOMPARE(f.licao.corAproveitamento, coresLicao::Vermelho);
        QCOMPARE(f.licao.corTPM, coresLicao::Vermelho);
        QCOMPARE(f.licao.corDigitado, coresLicao::Vermelho);
        QCOMPARE(f.licao.corCursor, coresLicao::Vermelho);
        QCOMPARE(f.licao.verifica(G().PrecisaoObtida), Seguinte::Janela);   // not complete, but judged: a fail
        QVERIFY(!f.licao.ultimoPassou);
        QCOMPARE(G().AulaCorrente, qint16(1));
        QVERIFY(f.gravados.isEmpty());

        // Alert colours off: the rows stay dark green whatever the values.
        G().AlertaLabel = false;
        f.carrega(QStringLiteral("asd"));
        f.digita(QStringLiteral("xa"));
        QCOMPARE(f.licao.corTPM, coresLicao::Vermelho);
        QCOMPARE(f.licao.corDigitado, coresLicao::Digitado);
    }

    // tick recalculates the speed from the clock with no key pressed, so the figure falls while
    // the student pauses: the same 4 hits give 80 after 3 s and 20 after 12 s.
    void refresh()
    {
        Fixture f(1, 1, 90, 30);
        f.carrega(QStringLiteral("asdfg"));
        f.licao.tick();                       // nothing until the first key
        QCOMPARE(G().VelocidadeObtida, qint16(0));
        f.digita(QStringLiteral("asdf"));     // started at 28987, clock now 28988.25
        f.env.s.avancaMs(1750);               // 28990.0: 60 / 3 * 4
        f.licao.tick();
        QCOMPARE(G().VelocidadeObtida, qint16(80));
        QCOMPARE(f.licao.textoTPM, QStringLiteral("80"));
        QCOMPARE(f.licao.corTPM, coresLicao::Normal);
        f.env.s.avancaMs(9000);               // 60 / 12 * 4 = 20, below 30
        f.licao.tick();
        QCOMPARE(G().VelocidadeObtida, qint16(20));
        QCOMPARE(f.licao.corTPM, coresLicao::Vermelho);
    }

    // The two messages differ in form: the upper-case one opens with line breaks and ends with the
    // requested letter. The accented row takes its text from MensagemMaiuscula, so it checks that
    // á against Á is seen as a case difference, not the wording.
    void maiusculasNoPrimeiroCaractere_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<int>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("maiuscula pedida")
            << QStringLiteral("Casa") << int('c')
            << QStringLiteral("\r\rEstá sendo requerida a digitação da letra em maiuscula.\r\rPara isto certifique "
                              "que a tecla Caps Look esteja desativada, e então pressione a tecla Shift juntamente "
                              "com a letra requerida: C");
        QTest::newRow("minuscula pedida")
            << QStringLiteral("casa") << int('C')
            << QStringLiteral("Está sendo requerida a digitação da letra em minuscula.\r\rPara isto certifique que a "
                              "tecla Caps Look esteja desativada");
        QTest::newRow("acentuada") << QStringLiteral("Água") << 0xE1
                                   << MensagemMaiuscula(QChar(0xC1));
    }
    void maiusculasNoPrimeiroCaractere()
    {
        QFETCH(QString, linha);
        QFETCH(int, digitado);
        QFETCH(QString, mensagem);
        Fixture f(127, 127);
        f.carrega(linha);
        for (int vez = 0; vez < 2; ++vez) {   // ignored each time: same position again
            int c = digitado;
            QCOMPARE(f.licao.digita(c), LicaoLinha::Tecla::Ignorada);
            QCOMPARE(f.env.s.mensagens.size(), vez + 1);
            QCOMPARE(f.env.s.ultimaMensagem(), mensagem);
            QCOMPARE(f.env.s.mensagens.last().botoes, int(vbOKOnly));
        }
        // An ignored key leaves no statistics, no sound and no start of the timing; the single
        // timer entry is the one from the load.
        QCOMPARE(G().Toques, 0);
        QVERIFY(!G().DigitacaoIniciada);
        QVERIFY(f.env.s.sons.isEmpty());
        QCOMPARE(f.timer, QList<bool>{true});

        // The right key is a hit; later in the lesson a wrong case is an ordinary error.
        int certo = cp1252::encodeChar(linha.at(0)) & 0xFF;
        QCOMPARE(f.licao.digita(certo), LicaoLinha::Tecla::Acerto);
        int errado = linha.at(1).toUpper().unicode();
        QCOMPARE(f.licao.digita(errado), LicaoLinha::Tecla::Erro);
        QCOMPARE(f.env.s.mensagens.size(), 2);
    }

    // linha1 is the content expected in the first typed row. A space at the end of a row is
    // accepted and stored as a space in phase 1; from lesson 127 it is an error that turns the
    // hint on until the next hit. In lesson 260 an Enter over a space is stored as a space, while
    // in lesson 205 it is an error.
    void regrasDeFase_data()
    {
        QTest::addColumn<int>("aula");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("linha1");
        QTest::addColumn<int>("acertos");
        QTest::addColumn<int>("erros");
        QTest::addColumn<bool>("dica");
        QTest::addColumn<bool>("iniciada");
        QTest::newRow("fase 1: espaço no fim da linha") << 1 << "as" << "as " << "as " << 3 << 0 << false << true;
        QTest::newRow("fase 2: espaço no fim é erro") << 127 << "as" << "as " << "as" << 2 << 1 << true << true;
        QTest::newRow("dica some no acerto") << 127 << "as" << "asx\r" << "as\r" << 3 << 1 << false << true;
        QTest::newRow("fase 4: Enter vale espaço") << 260 << "1 2" << "1\r2" << "1 2" << 3 << 0 << false << true;
        QTest::newRow("fase 3: Enter no espaço é erro") << 205 << "a b" << "a\r" << "a" << 1 << 1 << false << true;
        QTest::newRow("backspace é erro e nada apaga") << 127 << "as" << "a\b" << "a" << 1 << 1 << false << true;
        QTest::newRow("primeira tecla errada conta") << 127 << "as" << "x" << "" << 0 << 1 << false << true;
    }
    void regrasDeFase()
    {
        QFETCH(int, aula);
        QFETCH(QString, linha);
        QFETCH(QString, teclas);
        QFETCH(QString, linha1);
        QFETCH(int, acertos);
        QFETCH(int, erros);
        QFETCH(bool, dica);
        QFETCH(bool, iniciada);
        // The braces matter: with parentheses, this line would declare a function taking two
        // qint16 parameters instead of building the object.
        Fixture f{qint16(aula), qint16(aula)};
        f.carrega(linha);
        QCOMPARE(f.licao.numerico, aula > 251);
        f.digita(teclas);
        QCOMPARE(f.licao.digitado[1], linha1);
        QCOMPARE(int(G().Acertos), acertos);
        QCOMPARE(int(G().Erros), erros);
        QCOMPARE(f.licao.dica, dica);
        QCOMPARE(G().DigitacaoIniciada, iniciada);
        // The first-key case check must stay silent here: x against a is a different letter, not a
        // different case.
        QVERIFY(f.env.s.mensagens.isEmpty());
    }

    // digita takes the code by reference. The first key puts the position on the space, and the
    // Enter goes through a local variable so that its new value can be read.
    void faseQuatroMudaOCodigo()
    {
        Fixture f(260, 260);
        f.carrega(QStringLiteral("1 2"));
        f.digita(QStringLiteral("1"));
        int enter = 13;
        f.licao.digita(enter);
        QCOMPARE(enter, 32);   // the change reaches the caller
    }

    // Minimums are the Fixture's 90 and 30, and reaching them exactly is a pass. The phase window
    // needs both a phase boundary and a first pass: 126 with 126 stored gives Fase, with 200
    // stored it gives Janela. gravacoes counts attempts, so a failed write still counts 1, and the
    // lesson advances all the same.
    void fimDaLicao_data()
    {
        QTest::addColumn<int>("aula");
        QTest::addColumn<int>("guardada");
        QTest::addColumn<int>("precisao");
        QTest::addColumn<int>("velocidade");
        QTest::addColumn<bool>("gravaOk");
        QTest::addColumn<int>("seguinte");
        QTest::addColumn<int>("aulaDepois");
        QTest::addColumn<int>("guardadaDepois");
        QTest::addColumn<int>("gravacoes");
        const int J = int(Seguinte::Janela), F = int(Seguinte::Fase), P = int(Seguinte::Parabens);
        QTest::newRow("passa a guardada, mesma fase") << 10 << 10 << 95 << 40 << true << J << 11 << 11 << 1;
        QTest::newRow("minimos exatos passam") << 10 << 10 << 90 << 30 << true << J << 11 << 11 << 1;
        QTest::newRow("passa a guardada, nova fase") << 126 << 126 << 95 << 40 << true << F << 127 << 127 << 1;
        QTest::newRow("passa uma antiga") << 10 << 50 << 95 << 40 << true << J << 11 << 50 << 0;
        QTest::newRow("antiga na divisa de fase") << 126 << 200 << 95 << 40 << true << J << 127 << 200 << 0;
        QTest::newRow("precisao abaixo") << 10 << 10 << 89 << 40 << true << J << 10 << 10 << 0;
        QTest::newRow("velocidade abaixo") << 10 << 10 << 95 << 29 << true << J << 10 << 10 << 0;
        QTest::newRow("gravacao falha, avanca igual") << 10 << 10 << 95 << 40 << false << J << 11 << 11 << 1;
        QTest::newRow("ultima licao") << 280 << 280 << 95 << 40 << true << P << 280 << 280 << 0;
    }
    // No text is loaded or typed: verifica decides from its precision argument and the global
    // speed, lesson and student alone.
    void fimDaLicao()
    {
        QFETCH(int, aula);
        QFETCH(int, guardada);
        QFETCH(int, precisao);
        QFETCH(int, velocidade);
        QFETCH(bool, gravaOk);
        QFETCH(int, seguinte);
        QFETCH(int, aulaDepois);
        QFETCH(int, guardadaDepois);
        QFETCH(int, gravacoes);
        Fixture f{qint16(aula), qint16(guardada)};
        f.gravaOk = gravaOk;
        G().PrecisaoObtida = qint16(precisao);
        G().VelocidadeObtida = qint16(velocidade);
        QCOMPARE(int(f.licao.verifica(G().PrecisaoObtida)), seguinte);
        QCOMPARE(int(G().AulaCorrente), aulaDepois);
        QCOMPARE(int(G().Alunos[1].LicaoAtual), guardadaDepois);
        QCOMPARE(f.gravados.size(), gravacoes);
        if (seguinte == int(Seguinte::Parabens)) {
            QCOMPARE(f.env.s.ultimaMensagem(),
                     QStringLiteral("Parabéns, Você concluiu com êxito todas as lições do Vortiplex"));
        } else {
            QVERIFY(f.env.s.mensagens.isEmpty());
        }
    }
};

// Starts a QCoreApplication without any GUI, so nothing used here may need a widget or a screen.
QTEST_GUILESS_MAIN(TstLicaoLinha)
#include "tst_licaolinha.moc"
