// The letter-and-word game without its window: the clock interval, the item draw, the
// goal stretch, hits and errors on the progress, the pause after a finished item, the
// time bars, win and time-out. The clock ticks and the pause are called here.
#include "lessons/exercicio.h"

#include "shell/aleatorio.h"
#include "shell/globais.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

namespace {
struct Fixture {
    AmbienteTeste env;
    Exercicio m;
    QList<QPair<QString, bool>> marcados;   // Sinaliza calls
    QList<bool> timer1;

    explicit Fixture(qint16 velMin = 100)
    {
        Globais &g = G();
        g.Alunos.resize(2);
        g.Alunos[1].VelocidadeMinima = velMin;
        g.AlunoAtual = 1;
        g.AulaCorrente = 101;   // a lesson whose record draws nothing at random
        g.SomAtivo = true;
        ReiniciaAleatorio(12345);
        m.sinaliza = [this](const QString &c, bool marca) { marcados.append({c, marca}); };
        m.timer1 = [this](bool liga) { timer1.append(liga); };
    }
    static QString registro(const QString &p, int meta, int n, const QStringList &itens)
    {
        return QStringLiteral("F2(*)150(*)E(*)%1(*)%2(*)%3(*)").arg(p).arg(meta).arg(n) + itens.join(QStringLiteral("(*)"));
    }
    void carrega(int meta, const QStringList &itens, int n = -1, const QString &p = QStringLiteral("50"))
    {
        m.carrega(registro(p, meta, n < 0 ? int(itens.size()) : n, itens));
    }
    Exercicio::Tecla tecla(QChar c) { return m.digita(c.unicode()); }
    // Types the item on show, in small letters; returns the last result.
    Exercicio::Tecla digitaItem()
    {
        Exercicio::Tecla r = Exercicio::Tecla::Acerto;
        const QString item = m.PalavraAtual.toLower();
        for (QChar c : item)
            r = tecla(c);
        return r;
    }
    qsizetype sons(const QString &nome) const { return env.s.sons.filter(nome).size(); }
};
}

class TstExercicio : public QObject {
    Q_OBJECT

private slots:
    void intervaloDoRelogio_data()
    {
        QTest::addColumn<int>("velMin");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<int>("intervalo");
        QTest::newRow("pace 50 at 100") << 100 << "50" << 1200;
        QTest::newRow("200 taken as 160") << 200 << "50" << 750;
        QTest::newRow("160 itself") << 160 << "50" << 750;
        QTest::newRow("rounded") << 100 << "70" << 857;           // 857.14
        QTest::newRow("pace 0 keeps the last") << 100 << "0" << 777;
        QTest::newRow("unreadable pace keeps the last") << 100 << "x" << 777;
        QTest::newRow("no minimum speed keeps the last") << 0 << "50" << 777;
        QTest::newRow("beyond 65535 ms keeps the last") << 1 << "50" << 777;
    }
    void intervaloDoRelogio()
    {
        QFETCH(int, velMin);
        QFETCH(QString, percentual);
        QFETCH(int, intervalo);
        Fixture f{qint16(velMin)};
        f.m.intervalo = 777;
        f.carrega(10, {QStringLiteral("a"), QStringLiteral("b")}, -1, percentual);
        QCOMPARE(f.m.intervalo, intervalo);
    }

    // Set-up: counters cleared, the record in capitals, the first item drawn with the
    // generator as it stood (re-seeded only afterwards), frame or overlay by its length.
    void preparacao()
    {
        Fixture f;
        Globais &g = G();
        g.Acertos = g.Erros = 5;
        g.Toques = g.ToquesCertos = 9;
        g.DigitacaoIniciada = true;
        const QStringList itens = {QStringLiteral("ba"), QStringLiteral("be"), QStringLiteral("bi"),
                                   QStringLiteral("bo"), QStringLiteral("bu")};
        ReiniciaAleatorio(777);
        const double r = Rnd();
        ReiniciaAleatorio(777);
        f.carrega(40, itens);
        QCOMPARE(f.m.PalavraAtual, itens.at(int(std::floor(5 * r))).toUpper());
        QCOMPARE(f.m.MetaJogo, qint16(40));
        QCOMPARE(f.m.TotalItens, qint16(5));
        QVERIFY(f.m.RegistroExercicio.endsWith(QStringLiteral("BA(*)BE(*)BI(*)BO(*)BU")));
        QCOMPARE(g.Acertos + g.Erros + g.Toques + g.ToquesCertos + g.PrecisaoObtida, 0);
        QVERIFY(!g.DigitacaoIniciada);
        QVERIFY(!f.m.relogioAtivo);
        QVERIFY(f.m.digitadoVisivel);
        QVERIFY(!f.m.moldura);
        QCOMPARE(f.marcados.last(), qMakePair(f.m.PalavraAtual.left(1), true));
        QCOMPARE(f.timer1, QList<bool>{true});
        QVERIFY(f.m.desenhoMoldura >= 1 && f.m.desenhoMoldura <= 3);

        // a single character: frame, no overlay, finger only
        f.carrega(40, {QStringLiteral("q"), QStringLiteral("w")});
        QVERIFY(f.m.moldura);
        QVERIFY(!f.m.digitadoVisivel);
        QCOMPARE(f.marcados.last().second, false);
    }

    // The first key (a space too) starts the clock and the timing.
    void primeiraTecla()
    {
        Fixture f;
        f.env.s.dataHora.setTime(QTime(8, 3, 7, 500));   // 28987.5 s: ties to the even 28988
        f.carrega(10, {QStringLiteral("a"), QStringLiteral("b")});
        f.m.TicksJogo = 3;
        QCOMPARE(f.tecla(QLatin1Char(' ')), Exercicio::Tecla::Ignorada);
        QVERIFY(G().DigitacaoIniciada);
        QCOMPARE(G().InicioDigitacao, 28988);
        QVERIFY(f.m.relogioAtivo);
        QCOMPARE(f.m.TicksJogo, qint16(0));
        QCOMPARE(f.timer1, (QList<bool>{true, true}));
        QCOMPARE(G().Erros, qint16(0));
        // a small letter hits its capital
        const QChar c = f.m.PalavraAtual.at(0).toLower();
        QCOMPARE(f.tecla(c), Exercicio::Tecla::Acerto);
        QCOMPARE(f.m.ProgressoJogo, qint16(1));
        QCOMPARE(G().ToquesCertos, 1);
    }

    void metaEsticada_data()
    {
        QTest::addColumn<int>("meta");
        QTest::addColumn<int>("progresso");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("esperada");
        QTest::newRow("goal inside the item: moved to its end") << 10 << 8 << "ABC" << 11;
        QTest::newRow("goal at the item's end") << 10 << 7 << "ABC" << 10;
        QTest::newRow("one character two steps away") << 50 << 48 << "A" << 50;
        QTest::newRow("progress past the goal") << 5 << 9 << "AB" << 11;
    }
    void metaEsticada()
    {
        QFETCH(int, meta);
        QFETCH(int, progresso);
        QFETCH(QString, item);
        QFETCH(int, esperada);
        Exercicio m;
        m.MetaJogo = qint16(meta);
        m.ProgressoJogo = qint16(progresso);
        m.PalavraAtual = item;
        m.AjustaMetaJogo();
        QCOMPARE(int(m.MetaJogo), esperada);
    }

    // A three-character item begun two steps from the goal moves the goal to its end.
    void metaTerminaComOItem()
    {
        Fixture f;
        f.carrega(4, {QStringLiteral("abc"), QStringLiteral("def")});
        const QString segundo = f.m.PalavraAtual == QLatin1String("ABC") ? QStringLiteral("def") : QStringLiteral("abc");
        QCOMPARE(f.digitaItem(), Exercicio::Tecla::Pausa);
        QCOMPARE(f.m.fimPausa(), Exercicio::Tecla::Acerto);
        QCOMPARE(f.m.PalavraAtual, segundo.toUpper());
        QCOMPARE(f.m.MetaJogo, qint16(6));
        QCOMPARE(f.tecla(segundo.at(0)), Exercicio::Tecla::Acerto);
        QCOMPARE(f.tecla(segundo.at(1)), Exercicio::Tecla::Acerto);
        QCOMPARE(f.tecla(segundo.at(2)), Exercicio::Tecla::Venceu);
        QVERIFY(!f.m.relogioAtivo);
    }

    // An error: two steps back, the goal stretched on the lowered progress, never below 1.
    void erroNoProgresso_data()
    {
        QTest::addColumn<int>("meta");
        QTest::addColumn<int>("progresso");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("novoProgresso");
        QTest::addColumn<int>("novaMeta");
        QTest::newRow("48 of 50") << 50 << 48 << "A" << 46 << 50;
        QTest::newRow("at 1 stays 1") << 50 << 1 << "A" << 1 << 50;
        QTest::newRow("at 2 floors to 1") << 50 << 2 << "A" << 1 << 50;
        QTest::newRow("error stretches the goal") << 9 << 8 << "ABCD" << 6 << 10;
    }
    void erroNoProgresso()
    {
        QFETCH(int, meta);
        QFETCH(int, progresso);
        QFETCH(QString, item);
        QFETCH(int, novoProgresso);
        QFETCH(int, novaMeta);
        Fixture f;
        f.carrega(meta, {item, item + QLatin1Char('Z')});
        f.m.PalavraAtual = item;
        f.m.MetaJogo = qint16(meta);
        f.m.ProgressoJogo = qint16(progresso);
        QCOMPARE(f.tecla(QLatin1Char('x')), Exercicio::Tecla::Erro);
        QCOMPARE(int(f.m.ProgressoJogo), novoProgresso);
        QCOMPARE(int(f.m.MetaJogo), novaMeta);
        QCOMPARE(f.m.PosPalavra, qint16(1));
        QCOMPARE(G().Erros, qint16(1));
        QCOMPARE(f.sons(QStringLiteral("click3.wav")), 1);
        QCOMPARE(f.m.corredorEsq, (7350 - 450) / (double(novaMeta) / novoProgresso));
    }

    void campoSorteado_data()
    {
        QTest::addColumn<int>("itens");
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("campo");
        QTest::newRow("lowest") << 4 << 0.0 << 7;
        QTest::newRow("highest") << 4 << 0.9999 << 10;
        QTest::newRow("middle") << 4 << 0.5 << 9;
        QTest::newRow("one item") << 1 << 0.99 << 7;
        QTest::newRow("no count") << 0 << 0.7 << 7;
        QTest::newRow("negative count") << -3 << 0.5 << 7;
    }
    void campoSorteado()
    {
        QFETCH(int, itens);
        QFETCH(double, r);
        QFETCH(int, campo);
        QCOMPARE(Exercicio::campoSorteado(itens, r), campo);
    }

    // Only the first N items are ever shown, and never the same one twice in a row.
    void sorteioDosItens()
    {
        Fixture f;
        const QStringList itens = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                   QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        f.carrega(30000, itens, 3);
        QSet<QString> vistos;
        QString anterior = f.m.PalavraAtual;
        for (int i = 0; i < 300; ++i) {
            vistos.insert(f.m.PalavraAtual);
            QCOMPARE(f.digitaItem(), Exercicio::Tecla::Acerto);
            QVERIFY2(f.m.PalavraAtual != anterior, qPrintable(anterior));
            anterior = f.m.PalavraAtual;
        }
        QCOMPARE(vistos, (QSet<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

        // a list whose items are all alike cannot avoid the repeat, and must not hang
        f.carrega(100, {QStringLiteral("k"), QStringLiteral("k")});
        QCOMPARE(f.digitaItem(), Exercicio::Tecla::Acerto);
        QCOMPARE(f.m.PalavraAtual, QStringLiteral("K"));
    }

    // A finished item of several characters pauses; keys meanwhile wait for the next item.
    void pausaEntreItens()
    {
        Fixture f;
        f.carrega(100, {QStringLiteral("ab"), QStringLiteral("cd")});
        const QString proximo = f.m.PalavraAtual == QLatin1String("AB") ? QStringLiteral("cd") : QStringLiteral("ab");
        f.tecla(f.m.PalavraAtual.at(0).toLower());
        QCOMPARE(f.m.digitado, f.m.PalavraAtual.left(1));
        QCOMPARE(f.m.TeclaEsperada, f.m.PalavraAtual.mid(1, 1));
        const int marcas = int(f.marcados.size());
        QCOMPARE(f.tecla(f.m.PalavraAtual.at(1).toLower()), Exercicio::Tecla::Pausa);
        QCOMPARE(f.marcados.size(), marcas);   // the marking moves only with a new item
        QVERIFY(f.m.emPausa);
        QCOMPARE(f.tecla(proximo.at(0)), Exercicio::Tecla::Adiada);
        QCOMPARE(f.tecla(QLatin1Char('q')), Exercicio::Tecla::Adiada);
        QCOMPARE(G().Acertos, qint16(2));
        QVERIFY(!f.m.tick());   // the clock runs on during the pause

        QCOMPARE(f.m.fimPausa(), Exercicio::Tecla::Erro);
        QCOMPARE(f.m.PalavraAtual, proximo.toUpper());
        QCOMPARE(f.marcados.last(), qMakePair(proximo.left(1).toUpper(), true));
        QCOMPARE(f.m.PosPalavra, qint16(2));   // the waiting key hit the new item
        QCOMPARE(f.m.digitado, proximo.left(1).toUpper());
        QCOMPARE(G().Acertos, qint16(3));
        QCOMPARE(G().Erros, qint16(1));
        QCOMPARE(G().Toques, 4);
        QCOMPARE(G().PrecisaoObtida, qint16(75));
    }

    // The bars grow with the clock; the red one shows exactly while the clock is ahead.
    void relogioEBarras()
    {
        Fixture f;
        f.carrega(4, {QStringLiteral("a"), QStringLiteral("b")});
        f.digitaItem();   // progress 1
        QVERIFY(!f.m.tick());
        QCOMPARE(f.m.barraLarg, 7350 / 4.0);
        QVERIFY(!f.m.barraVermelha);   // 1 tick, progress 1
        QVERIFY(!f.m.tick());
        QVERIFY(f.m.barraVermelha);    // 2 ticks, progress 1
        f.digitaItem();
        QVERIFY(!f.m.tick());
        QVERIFY(f.m.barraVermelha);    // 3 ticks, progress 2
        f.digitaItem();
        f.digitaItem();
        QCOMPARE(f.m.ProgressoJogo, qint16(4));
        QVERIFY(!f.m.relogioAtivo);    // won on the fourth hit
    }

    void tempoEsgotado()
    {
        Fixture f;
        f.carrega(3, {QStringLiteral("a"), QStringLiteral("b")});
        f.tecla(QLatin1Char(' '));
        QVERIFY(!f.m.tick());
        QVERIFY(!f.m.tick());
        QVERIFY(f.m.tick());
        QVERIFY(!f.m.relogioAtivo);
        QCOMPARE(f.m.barraLarg, 7350.0);
    }

    // A goal of 0 would divide by zero: the marker and the bars stay where they were.
    void metaZero()
    {
        Fixture f;
        f.carrega(0, {QStringLiteral("a"), QStringLiteral("b")});
        f.tecla(QLatin1Char('x'));
        QCOMPARE(f.m.corredorEsq, 0.0);
        QVERIFY(f.m.tick());
        QCOMPARE(f.m.barraLarg, 0.0);
    }
};

QTEST_GUILESS_MAIN(TstExercicio)
#include "tst_exercicio.moc"
