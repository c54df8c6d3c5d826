// The timed modes without their window: pace and tick interval, the line's step, the
// red flash, the skipped no-break space, the case rules, pass and time-out, the font
// fit of the fixed text and the scroll of the moving one. The ticks are called here.
#include "lessons/cronometrado.h"

#include "shell/globais.h"
#include "testsupport.h"

#include <QtTest>

namespace {
const QChar NBSP(0xA0);

struct Fixture {
    AmbienteTeste env;
    Cronometrado m;
    QStringList marcados;     // characters given to Sinaliza, in order

    explicit Fixture(qint16 velMin = 100, qint16 fase = 2)
    {
        Globais &g = G();
        g.Alunos.resize(2);
        g.Alunos[1].VelocidadeMinima = velMin;
        g.AlunoAtual = 1;
        g.AulaCorrente = 150;
        g.FaseCorrente = fase;
        g.SomAtivo = true;
        // Every character is 10 twips wide per point; a line is 25 twips high per point.
        m.mede = [](const QString &t, int pontos) { return QSizeF(t.size() * pontos * 10.0, pontos * 25.0); };
        m.sinaliza = [this](const QString &c, bool marca) {
            QVERIFY(marca);
            marcados.append(c);
        };
    }
    static QString registro(const QString &tipo, const QString &p, const QString &texto)
    {
        return QStringLiteral("F2(*)150(*)") + tipo + QStringLiteral("(*)") + p + QStringLiteral("(*)") + texto;
    }
    void carregaC(const QString &texto, const QString &p = QStringLiteral("100"))
    {
        G().ModoAula = QStringLiteral("Crono");
        m.carregaC(registro(QStringLiteral("C"), p, texto));
    }
    void carregaT(const QString &texto, const QString &p = QStringLiteral("100"))
    {
        G().ModoAula = QStringLiteral("CronoT");
        m.carregaT(registro(QStringLiteral("T"), p, texto));
    }
    Cronometrado::Tecla tecla(QChar c) { return m.digita(c.unicode()); }
    void digita(const QString &t)
    {
        for (QChar c : t)
            tecla(c);
    }
    qsizetype sons(const QString &nome) const { return env.s.sons.filter(nome).size(); }
};
}

class TstCronometrado : public QObject {
    Q_OBJECT

private slots:
    void ritmoEIntervalo_data()
    {
        QTest::addColumn<int>("velMin");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<int>("ritmo");
        QTest::addColumn<int>("intervalo");
        QTest::newRow("130 x 80%") << 130 << "80" << 104 << 115;
        QTest::newRow("0% means 98%") << 100 << "0" << 98 << 122;
        QTest::newRow("text reading 0 means 98%") << 100 << "rapido" << 98 << 122;
        QTest::newRow("percent rounded to even") << 100 << "90.5" << 90 << 133;
        QTest::newRow("pace halves to even") << 45 << "50" << 22 << 545;
        QTest::newRow("no minimum speed: slowest pace") << 0 << "80" << 1 << 12000;
    }
    void ritmoEIntervalo()
    {
        QFETCH(int, velMin);
        QFETCH(QString, percentual);
        QFETCH(int, ritmo);
        QFETCH(int, intervalo);
        for (bool t : {false, true}) {
            Fixture f{qint16(velMin)};
            if (t)
                f.carregaT(QStringLiteral("abc"), percentual);
            else
                f.carregaC(QStringLiteral("abc"), percentual);
            QCOMPARE(int(f.m.ritmo), ritmo);
            QCOMPARE(f.m.intervalo, intervalo);
            QVERIFY(!f.m.ritmoAtivo);
        }
    }

    // Five ticks per key at the pace; an accented vowel takes two keys.
    void passoContaAcentos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("passo");
        // 26 points: 260 twips per character
        QTest::newRow("plain") << "abcde" << 52;                     // 1300 / 5 / 5
        QTest::newRow("accents count twice") << QStringLiteral("pé e pá") << 40;   // 1820 / 9 / 5 = 40.4
        QTest::newRow("blank counts once") << "a b" << 52;
    }
    void passoContaAcentos()
    {
        QFETCH(QString, texto);
        QFETCH(int, passo);
        Fixture f;
        f.carregaC(texto);
        QCOMPARE(f.m.pontos, 26);
        QCOMPARE(int(f.m.PassoCrono), passo);
        // the line starts 75 twips left of the text, centred in the viewport
        QCOMPARE(f.m.textoEsq, 11115 / 2.0 - f.m.textoLarg / 2);
        QCOMPARE(f.m.linhaEsq, f.m.textoEsq - 75);
    }

    // Kind C starts at 26 points and shrinks; below 16 points it runs as kind T.
    void ajusteDaFonte_data()
    {
        QTest::addColumn<int>("caracteres");
        QTest::addColumn<bool>("rolante");
        QTest::addColumn<int>("pontos");
        // the fixed text must fit 11280 - 300 = 10980 twips
        QTest::newRow("fits at 26") << 42 << false << 26;      // 10920
        QTest::newRow("shrinks to 22") << 49 << false << 22;   // 10780
        QTest::newRow("fits at 16") << 68 << false << 16;      // 10880
        QTest::newRow("too wide at 16: kind T, 18 points") << 69 << true << 18;
    }
    void ajusteDaFonte()
    {
        QFETCH(int, caracteres);
        QFETCH(bool, rolante);
        QFETCH(int, pontos);
        Fixture f;
        f.carregaC(QString(caracteres, QLatin1Char('x')));
        QCOMPARE(f.m.modoT, rolante);
        QCOMPARE(G().ModoAula, rolante ? QStringLiteral("CronoT") : QStringLiteral("Crono"));
        QCOMPARE(f.m.pontos, pontos);
        if (rolante) {
            QCOMPARE(f.m.tiraEsq, 120.0);
            QCOMPARE(f.m.textoEsq, 0.0);
            QCOMPARE(f.m.tiraLarg, f.m.textoLarg);
        } else {
            QCOMPARE(f.m.tiraEsq, 0.0);
            QCOMPARE(f.m.tiraLarg, 11115.0);
        }
        QCOMPARE(f.m.PosCrono, qint16(1));
        QCOMPARE(f.marcados.last(), QStringLiteral("x"));
    }

    // Kind T: 20 points for a text narrower than the panel + 600 twips at 18.
    void fonteDoRolante()
    {
        Fixture f;
        f.carregaT(QString(66, QLatin1Char('y')));   // 66 x 180 = 11880: not narrower
        QCOMPARE(f.m.pontos, 18);
        f.carregaT(QString(65, QLatin1Char('y')));   // 11700
        QCOMPARE(f.m.pontos, 20);
        // centred on the line's height, the underline under the first character
        QCOMPARE(f.m.textoTopo, f.m.geo.alturaTira / 2 - f.m.textoAlt / 2);
        QCOMPARE(f.m.anderTopo, f.m.textoTopo + f.m.textoAlt);
        QCOMPARE(f.m.anderEsq, 0.0);
    }

    void regrasDeCaixa_data()
    {
        QTest::addColumn<int>("fase");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("antes");       // typed right first
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<int>("resultado");       // Cronometrado::Tecla
        QTest::addColumn<QString>("mensagem");    // "" = none
        using T = Cronometrado::Tecla;
        const QString maiuscula = QStringLiteral("maiúscula");
        const QString minuscula = QStringLiteral("minúscula");
        QTest::newRow("first key small for a capital") << 2 << "Casa" << "" << "c" << int(T::Mensagem) << maiuscula;
        QTest::newRow("first key capital for a small") << 3 << "casa" << "" << "C" << int(T::Mensagem) << minuscula;
        QTest::newRow("later wrong case is an error") << 2 << "aCasa" << "a" << "c" << int(T::Erro) << "";
        QTest::newRow("first key wrong letter") << 2 << "Casa" << "" << "x" << int(T::Erro) << "";
        QTest::newRow("phase 1 ignores case") << 1 << "Casa" << "" << "c" << int(T::Acerto) << "";
        QTest::newRow("all capitals ignores case") << 3 << "CASA 12" << "" << "c" << int(T::Acerto) << "";
        QTest::newRow("exact case right") << 2 << "Casa" << "" << "C" << int(T::Acerto) << "";
        QTest::newRow("c cedilla by case in phase 1") << 1 << QStringLiteral("çA") << "" << QStringLiteral("Ç")
                                                       << int(T::Acerto) << "";
    }
    void regrasDeCaixa()
    {
        QFETCH(int, fase);
        QFETCH(QString, texto);
        QFETCH(QString, antes);
        QFETCH(QString, tecla);
        QFETCH(int, resultado);
        QFETCH(QString, mensagem);
        Fixture f(100, qint16(fase));
        f.carregaC(texto);
        f.digita(antes);
        QCOMPARE(int(f.tecla(tecla.at(0))), resultado);
        if (mensagem.isEmpty()) {
            QVERIFY(f.env.s.mensagens.isEmpty());
            QVERIFY(f.m.ritmoAtivo);   // any judged key starts the line
        } else {
            QCOMPARE(f.env.s.mensagens.size(), 1);
            QCOMPARE(f.env.s.ultimaMensagem(),
                     QStringLiteral("Está sendo requerida a digitação da letra em ") + mensagem + QChar(13) + QChar(13)
                         + QStringLiteral("Verifique o status da tecla Caps Lock"));
            QVERIFY(!f.m.ritmoAtivo);
            QCOMPARE(f.m.PosCrono, qint16(1));
            QCOMPARE(f.sons(QStringLiteral("click2.wav")), 0);
        }
    }

    // The separators of a generated letter run are skipped; a blank must be typed.
    void pulaEspacoInseparavel()
    {
        Fixture f;
        const QString texto = QStringLiteral("ab") + NBSP + QStringLiteral("cd ef");
        f.carregaC(texto);
        f.digita(QStringLiteral("ab"));
        QCOMPARE(f.m.PosCrono, qint16(4));
        QCOMPARE(f.marcados.last(), QStringLiteral("c"));
        QCOMPARE(f.m.digitado, QStringLiteral("ab") + NBSP);   // the skipped one is shown typed
        QCOMPARE(f.m.anderEsq, f.m.textoEsq + 3 * 260);
        f.digita(QStringLiteral("cd"));
        QCOMPARE(f.marcados.last(), QStringLiteral(" "));
        QCOMPARE(f.tecla(QLatin1Char('e')), Cronometrado::Tecla::Erro);
        QCOMPARE(f.m.PosCrono, qint16(6));
        QCOMPARE(f.tecla(QLatin1Char(' ')), Cronometrado::Tecla::Acerto);
        QCOMPARE(f.tecla(QLatin1Char('e')), Cronometrado::Tecla::Acerto);
        QCOMPARE(f.tecla(QLatin1Char('f')), Cronometrado::Tecla::Passou);
        QVERIFY(!f.m.ritmoAtivo);
        QVERIFY(!f.m.rolagemAtiva);
        QCOMPARE(f.marcados.last(), QString());
        // a separator right before the end: the last letter ends the text
        f.carregaC(QStringLiteral("xy") + NBSP);
        f.tecla(QLatin1Char('x'));
        QCOMPARE(f.tecla(QLatin1Char('y')), Cronometrado::Tecla::Passou);
    }

    // A wrong key: click, red and wide line, three ticks at four steps, normal on the
    // fourth; an error during the flash starts the four again.
    void piscaVermelho()
    {
        Fixture f;
        f.carregaC(QStringLiteral("abcdefghij"));
        const int p = f.m.PassoCrono;
        QCOMPARE(f.tecla(QLatin1Char('z')), Cronometrado::Tecla::Erro);
        QCOMPARE(f.sons(QStringLiteral("click2.wav")), 1);
        QCOMPARE(f.m.corLinha, coresCrono::Vermelho);
        QCOMPARE(f.m.linhaLarg, 50);
        QCOMPARE(f.m.PiscaErro, qint16(4));
        QVERIFY(f.m.ritmoAtivo);
        QCOMPARE(f.m.PosCrono, qint16(1));

        const double x0 = f.m.linhaEsq;
        const int passos[] = {4, 4, 4, 1, 1};
        double esperado = x0;
        for (int i = 0; i < 5; ++i) {
            f.m.tickRitmo();
            esperado += passos[i] * p;
            QCOMPARE(f.m.linhaEsq, esperado);
            QCOMPARE(f.m.corLinha, i < 3 ? coresCrono::Vermelho : coresCrono::Ouro);
            QCOMPARE(f.m.linhaLarg, i < 3 ? 50 : 15);
        }
        f.tecla(QLatin1Char('z'));
        f.m.tickRitmo();
        f.m.tickRitmo();
        f.tecla(QLatin1Char('z'));   // back to four
        for (int i = 0; i < 3; ++i)
            f.m.tickRitmo();
        QCOMPARE(f.m.corLinha, coresCrono::Vermelho);
        f.m.tickRitmo();
        QCOMPARE(f.m.corLinha, coresCrono::Ouro);

        // a new load during a flash starts with a normal line
        f.tecla(QLatin1Char('z'));
        f.carregaT(QStringLiteral("abc"));
        QCOMPARE(f.m.corLinha, coresCrono::Ouro);
        QCOMPARE(f.m.linhaLarg, 15);
        QCOMPARE(f.m.PiscaErro, qint16(0));
    }

    // Time is up on the tick that takes the line's left edge past the text's end; the
    // typed part turns red once the line has passed it.
    void tempoEsgotado()
    {
        Fixture f;
        f.carregaC(QStringLiteral("abcd"));   // 1040 wide, step 52
        f.tecla(QLatin1Char('a'));
        const double fim = f.m.textoEsq + f.m.textoLarg;
        int ticks = 0;
        Cronometrado::Ritmo r = Cronometrado::Ritmo::Segue;
        while (r == Cronometrado::Ritmo::Segue && ticks < 1000) {
            const bool naFrente = f.m.textoEsq + f.m.digitadoLarg >= f.m.linhaEsq;
            r = f.m.tickRitmo();
            ++ticks;
            QCOMPARE(f.m.corDigitado, naFrente ? coresCrono::Ouro : coresCrono::Vermelho);
            QCOMPARE(r == Cronometrado::Ritmo::Esgotado, f.m.linhaEsq > fim);
        }
        QCOMPARE(ticks, 22);   // (1040 + 75) / 52 = 21.4
        QCOMPARE(f.m.corDigitado, coresCrono::Vermelho);
        QVERIFY(!f.m.ritmoAtivo);
    }

    // An empty text has nothing to type: keys are ignored and the line never starts.
    void textoVazio()
    {
        Fixture f;
        f.carregaC(QString());
        QCOMPARE(f.tecla(QLatin1Char('a')), Cronometrado::Tecla::Ignorada);
        QVERIFY(!f.m.ritmoAtivo);
    }

    // Kind C keeps its strip still; kind T starts the scroll with every key.
    void rolagemPorTipo()
    {
        Fixture f;
        f.carregaC(QStringLiteral("abc"));
        f.m.tiraEsq = -300;
        f.tecla(QLatin1Char('a'));
        QCOMPARE(f.m.tiraEsq, 0.0);
        QVERIFY(!f.m.rolagemAtiva);
        f.carregaT(QStringLiteral("abc"));
        f.tecla(QLatin1Char('x'));
        QVERIFY(f.m.rolagemAtiva);
    }

    // W = 11115: the first eighth ends at 1389.4, two thirds at 7410, seven eighths at 9725.6.
    void passoDeRolagem_data()
    {
        QTest::addColumn<double>("esq");
        QTest::addColumn<double>("larg");
        QTest::addColumn<double>("ander");
        QTest::addColumn<double>("novaEsq");
        QTest::addColumn<bool>("ativa");
        QTest::newRow("glides 15") << 120.0 << 30000.0 << 2000.0 << 105.0 << true;
        QTest::newRow("glides 30 past two thirds") << 120.0 << 30000.0 << 8000.0 << 90.0 << true;
        QTest::newRow("never right of seven eighths") << 120.0 << 30000.0 << 10000.0 << -274.375 << true;
        QTest::newRow("stops within the first eighth") << -500.0 << 30000.0 << 1000.0 << -500.0 << false;
        QTest::newRow("strip end inside, point home: nothing") << 120.0 << 5000.0 << 500.0 << 120.0 << true;
        QTest::newRow("strip end inside, point away: glides") << 120.0 << 5000.0 << 3000.0 << 105.0 << true;
    }
    void passoDeRolagem()
    {
        QFETCH(double, esq);
        QFETCH(double, larg);
        QFETCH(double, ander);
        QFETCH(double, novaEsq);
        QFETCH(bool, ativa);
        Fixture f;
        f.carregaT(QStringLiteral("abc"));
        f.m.rolagemAtiva = true;
        f.m.tiraEsq = esq;
        f.m.tiraLarg = larg;
        f.m.anderEsq = ander;
        f.m.tickRolagem();
        QCOMPARE(f.m.tiraEsq, novaEsq);
        QCOMPARE(f.m.rolagemAtiva, ativa);
    }

    // Typing a long text with the scroll running keeps the typing point in view.
    void rolagemAcompanhaDigitacao()
    {
        Fixture f;
        QString texto;
        for (int i = 0; i < 30; ++i)
            texto += QStringLiteral("palavra ");
        f.carregaT(texto.trimmed());
        const double W = 11115;
        for (QChar c : f.m.texto) {
            f.tecla(c);
            for (int i = 0; i < 12 && f.m.rolagemAtiva; ++i) {
                f.m.tickRolagem();
                QVERIFY(f.m.tiraEsq + f.m.anderEsq <= W / 8 * 7 + 0.01);
            }
            QVERIFY(f.m.tiraEsq + f.m.anderEsq >= 0);
        }
        QVERIFY(f.m.tiraEsq < -30000);
    }
};

QTEST_GUILESS_MAIN(TstCronometrado)
#include "tst_cronometrado.moc"
