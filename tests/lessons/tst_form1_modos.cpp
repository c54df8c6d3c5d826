// The timed modes and the game in the lesson window, played to their end offscreen:
// keys go through the window, the pace, scroll, clock and pause ticks are called by
// the test, and the window that follows each end is checked.
#include "lessons/form1.h"
#include "lessons/piccrono.h"
#include "lessons/maos.h"
#include "lessons/picgame.h"

#include "fixturaaula.h"
#include "shell/cp1252.h"
#include "shell/janelas.h"
#include "shell/twips.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
struct Fixture : EntornoJanelaAula {
    int sobre = 0;
    std::unique_ptr<Form1> form;

    // A low minimum speed keeps the real timers from ticking while a test types.
    explicit Fixture(qint16 licao, qint16 licaoAtual = -1, qint16 velMin = 10)
    {
        Globais &g = G();
        DadosAluno a;
        a.Codigo = QStringLiteral("c1");
        a.Nome = QStringLiteral("Bia");
        a.LicaoAtual = licaoAtual < 0 ? licao : licaoAtual;
        a.VelocidadeMinima = velMin;
        a.PrecisaoMinima = 90;
        g.Alunos = {DadosAluno{}, a};
        g.AlunoAtual = 1;
        registraJanela(QStringLiteral("FrmSobre"), [this] {
            ++sobre;
            return new QDialog;
        });
        form = std::make_unique<Form1>();
        form->show();
        if (licao != g.AulaCorrente) {
            g.AulaCorrente = licao;
            form->CarregaAula(licao);
        }
    }
    ~Fixture()
    {
        form.reset();
        limpaRegistroJanelas();
    }
    PicCronoPainel *crono() const { return static_cast<PicCronoPainel *>(form->PicCrono); }
    PicGamePainel *jogo() const { return static_cast<PicGamePainel *>(form->PicGame); }
    // A typed character as the window receives it (accents arrive composed).
    void tecla(QChar c)
    {
        int codigo = uchar(cp1252::encodeChar(c));
        form->Form_KeyPress(codigo);
    }
    bool abriu(const QString &janela) const { return env.s.janelasAbertas.contains(janela); }
};

// The colour appears somewhere in the widget's picture.
bool temCor(QWidget *w, const QColor &cor)
{
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (QColor(img.pixel(x, y)) == cor)
                return true;
    return false;
}
}

class TstForm1Modos : public QObject {
    Q_OBJECT

private slots:
    // Lesson 123 is a fixed timed text of phase 1; typed in time it leads to the
    // next-lesson window and the game of lesson 124. The reached lesson is written only
    // on a first pass.
    void fixoAteOFim_data()
    {
        QTest::addColumn<int>("licaoAtual");
        QTest::addColumn<int>("novaLicaoAtual");
        QTest::addColumn<int>("gravacoes");
        QTest::newRow("first pass") << 123 << 124 << 1;
        QTest::newRow("lesson done again") << 200 << 200 << 0;
    }
    void fixoAteOFim()
    {
        QFETCH(int, licaoAtual);
        QFETCH(int, novaLicaoAtual);
        QFETCH(int, gravacoes);
        Fixture f(123, qint16(licaoAtual));
        PicCronoPainel *p = f.crono();
        QCOMPARE(G().ModoAula, QStringLiteral("Crono"));
        QVERIFY(p->isVisible());
        const Cronometrado &m = p->motor();
        QCOMPARE(m.texto, QStringLiteral("1029384756 1029384756"));
        QCOMPARE(p->lbfase2->text(), QStringLiteral("1"));
        QCOMPARE(p->LBaula2->text(), QStringLiteral("123"));
        QCOMPARE(f.form->TeclaEsperada, QStringLiteral("1"));
        QVERIFY(!p->Timer_Crono->isActive());
        QCOMPARE(p->LbCrono[0]->texto(), m.texto);
        QCOMPARE(p->LbCrono[0]->cor(), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(p->Line1->x(), p->LbCrono[0]->x() - Tw(75));
        QCOMPARE(p->Line1->height(), p->Picture2->height());
        // the bar under the first character (a pixel of rounding either way)
        QCOMPARE(p->LbAnder->x(), p->LbCrono[0]->x());
        QCOMPARE(p->LbAnder->size(), QSize(Tw(240), Tw(45)));
        QVERIFY(qAbs(p->LbAnder->y() - (p->LbCrono[0]->y() + p->LbCrono[0]->height())) <= 1);
        QVERIFY(temCor(p->Picture7, coresCrono::Ouro));   // line and underline

        QTest::keyClicks(f.form.get(), QStringLiteral("10293"));
        QVERIFY(p->Timer_Crono->isActive());
        QCOMPARE(p->Timer_Crono->interval(), 1500);   // pace 8: 60 / 8 / 5 s
        QCOMPARE(f.form->TeclaEsperada, QStringLiteral("8"));
        // the typed part over the text, the bar under the next character, its finger shown
        QCOMPARE(p->LbCrono[1]->texto(), QStringLiteral("10293"));
        QCOMPARE(p->LbCrono[1]->pos(), p->LbCrono[0]->pos());
        QVERIFY(qAbs(p->LbAnder->x() - (p->LbCrono[1]->x() + p->LbCrono[1]->width())) <= 1);
        QVERIFY(p->maos->dedoVisivel(8));   // right middle finger
        const int antes = p->Line1->x();
        p->Timer_Crono_Timer();
        QCOMPARE(p->Line1->x(), Tw(m.linhaEsq));
        QVERIFY(p->Line1->x() > antes);
        QTest::keyClicks(f.form.get(), QStringLiteral("84756 1029384756"));

        QCOMPARE(f.env.s.janelasAbertas, QStringList{QStringLiteral("FrmProxima")});
        QCOMPARE(f.gravados.size(), gravacoes);
        QCOMPARE(int(G().Alunos[1].LicaoAtual), novaLicaoAtual);
        QCOMPARE(G().AulaCorrente, qint16(124));
        QVERIFY(!p->Timer_Crono->isActive());
        QVERIFY(f.jogo()->isVisible());
        QVERIFY(!p->isVisible());
        QCOMPARE(G().ModoAula, QStringLiteral("Exercício"));
    }

    // The line passes the text: the time-out window, and the same lesson again with a
    // normal line even when it ran out during a flash.
    void fixoTempoEsgotado()
    {
        Fixture f(123, 130);
        const Cronometrado &m = f.crono()->motor();
        QTest::keyClicks(f.form.get(), QStringLiteral("1x"));
        QCOMPARE(m.PiscaErro, qint16(4));
        QVERIFY(f.env.s.sons.last().endsWith(QStringLiteral("click2.wav")));
        QCOMPARE(f.crono()->Line1->cor(), coresCrono::Vermelho);
        QCOMPARE(f.crono()->Line1->width(), Tw(50));
        for (int i = 0; i < 2000 && !f.abriu(QStringLiteral("FrmRepetir2")); ++i) {
            if (i == 1)
                QTest::keyClicks(f.form.get(), QStringLiteral("y"));
            f.crono()->Timer_Crono_Timer();
        }
        QCOMPARE(f.env.s.janelasAbertas, QStringList{QStringLiteral("FrmRepetir2")});
        QCOMPARE(G().AulaCorrente, qint16(123));
        QVERIFY(f.gravados.isEmpty());
        QCOMPARE(m.PosCrono, qint16(1));
        QCOMPARE(m.corLinha, coresCrono::Ouro);
        QCOMPARE(m.linhaLarg, 15);
        QCOMPARE(f.crono()->Line1->cor(), coresCrono::Ouro);
        QCOMPARE(f.crono()->Line1->width(), qMax(1, Tw(15)));
        QCOMPARE(f.crono()->LbCrono[1]->texto(), QString());
        QVERIFY(!f.crono()->Timer_Crono->isActive());
        QVERIFY(f.crono()->isVisible());
    }

    // A fixed text too wide at 16 points runs on the scrolling strip.
    void fixoLongoRola()
    {
        Fixture f(208);
        QCOMPARE(G().ModoAula, QStringLiteral("CronoT"));
        QVERIFY(f.crono()->motor().modoT);
        QCOMPARE(f.crono()->motor().tiraEsq, 120.0);
    }

    // The last scrolling lesson of phase 3, typed with its accents while the strip
    // scrolls: its pass opens phase 4, so the phase window follows.
    void rolanteAbreFase()
    {
        Fixture f(251);
        QCOMPARE(G().ModoAula, QStringLiteral("CronoT"));
        const Cronometrado &m = f.crono()->motor();
        const QString texto = m.texto;
        QVERIFY(texto.size() > 150);
        const double W = m.geo.larguraVisor;
        double menorEsq = m.tiraEsq;
        for (qsizetype i = 0; i < texto.size() - 1; ++i) {
            f.tecla(texto.at(i));
            QVERIFY(f.crono()->TimerCronoT->isActive());
            for (int t = 0; t < 20 && f.crono()->TimerCronoT->isActive(); ++t) {
                f.crono()->TimerCronoT_Timer();
                QVERIFY(m.tiraEsq + m.anderEsq <= W / 8 * 7 + 0.01);
            }
            QCOMPARE(f.crono()->Picture2->x(), Tw(m.tiraEsq));   // the strip carries the text
            menorEsq = qMin(menorEsq, m.tiraEsq);
        }
        QVERIFY(menorEsq < -W);   // the strip went well past its own viewport
        f.tecla(texto.back());
        QCOMPARE(f.env.s.janelasAbertas, QStringList{QStringLiteral("FrmFase")});
        QCOMPARE(G().AulaCorrente, qint16(252));
        QCOMPARE(f.gravados, QList<int>{1});
        QVERIFY(!f.crono()->TimerCronoT->isActive());
    }

    // Lesson 126 is the last game of phase 1 (single characters, goal 60): won, it opens
    // phase 2 with the phase window.
    void jogoDeLetrasAbreFase()
    {
        Fixture f(126);
        PicGamePainel *p = f.jogo();
        const Exercicio &m = p->motor();
        QVERIFY(p->isVisible());
        QCOMPARE(p->lbe[0]->text(), QStringLiteral("FASE 1      Lição  126"));
        QCOMPARE(p->lbe[1]->text(), p->lbe[0]->text());
        QCOMPARE(p->lbe[1]->pos() - p->lbe[0]->pos(), QPoint(-Tw(15), Tw(30)));
        QVERIFY(!f.form->numericoVisivel());
        QVERIFY(p->ImgMoldura->isVisible());
        QCOMPARE(p->ImgMoldura->desenho(), m.desenhoMoldura);
        QVERIFY(!p->lbPalavra[1]->isVisible());
        QCOMPARE(p->lbPalavra[0]->texto(), m.PalavraAtual);
        QCOMPARE(p->lbPalavra[2]->pos() - p->lbPalavra[0]->pos(), QPoint(2, 2));   // 30 twips at 96 dpi
        QVERIFY(temCor(p, QColor(0xE0, 0xE0, 0xE0)));

        f.tecla(QLatin1Char('!'));   // an error first: progress floors at 1
        QCOMPARE(f.form->lbErros->text(), QStringLiteral("1"));
        QVERIFY(p->Timer_G->isActive());
        p->Timer_G_Timer();
        p->Timer_G_Timer();
        QVERIFY(p->Image4->isVisible());   // two ticks against a progress of 1
        QCOMPARE(p->Image2->width(), Tw(7350 / (60 / 2.0)));
        QCOMPARE(p->Image4->geometry(), p->Image2->geometry());
        const int antes = p->Image3->x();
        for (int i = 0; i < 58; ++i) {
            f.tecla(m.PalavraAtual.at(0).toLower());
            if (i == 5) {
                QVERIFY(p->Image3->x() > antes);
                QCOMPARE(f.form->lbAcertos->text(), QStringLiteral("6"));
                QCOMPARE(f.form->lbAproveitamento->text(), QStringLiteral("85%"));
            }
        }
        QVERIFY(f.env.s.janelasAbertas.isEmpty());
        f.tecla(m.PalavraAtual.at(0).toLower());   // the 59th hit: progress 60
        QCOMPARE(f.env.s.janelasAbertas, QStringList{QStringLiteral("FrmFase")});
        QCOMPARE(G().AulaCorrente, qint16(127));
        QCOMPARE(f.gravados, QList<int>{1});
        QCOMPARE(G().ModoAula, QStringLiteral("Lição"));
        QVERIFY(!p->Timer_G->isActive());
    }

    // Syllables pause 0.1 s after each item; won again from an earlier lesson, nothing
    // is written and the next-lesson window follows.
    void jogoDeSilabasRepetido()
    {
        Fixture f(161, 200);
        PicGamePainel *p = f.jogo();
        const Exercicio &m = p->motor();
        QVERIFY(!p->ImgMoldura->isVisible());
        QVERIFY(p->lbPalavra[1]->isVisible());
        int itens = 0;
        while (G().AulaCorrente == 161 && itens < 200) {
            const QString item = m.PalavraAtual;
            for (QChar c : item.toLower())
                f.tecla(c);
            if (G().AulaCorrente != 161)
                break;
            QVERIFY(p->TimerPausa->isActive());
            QCOMPARE(p->lbPalavra[1]->texto(), item);
            p->TimerPausa_Timer();
            QVERIFY(m.PalavraAtual != item);
            QCOMPARE(p->lbPalavra[0]->texto(), m.PalavraAtual);
            QCOMPARE(p->lbPalavra[1]->texto(), QString());
            ++itens;
        }
        QCOMPARE(f.env.s.janelasAbertas, QStringList{QStringLiteral("FrmProxima")});
        QCOMPARE(G().AulaCorrente, qint16(162));
        QCOMPARE(G().Alunos[1].LicaoAtual, qint16(200));
        QVERIFY(f.gravados.isEmpty());
    }

    void jogoTempoEsgotado()
    {
        Fixture f(124, 124);
        PicGamePainel *p = f.jogo();
        f.tecla(QLatin1Char(' '));
        QVERIFY(p->Timer_G->isActive());
        for (int i = 0; i < 1000 && !f.abriu(QStringLiteral("FrmRepetir2")); ++i)
            p->Timer_G_Timer();
        QCOMPARE(f.env.s.janelasAbertas, QStringList{QStringLiteral("FrmRepetir2")});
        QCOMPARE(G().AulaCorrente, qint16(124));
        QVERIFY(!p->Timer_G->isActive());
        QCOMPARE(p->motor().TicksJogo, qint16(0));
        QCOMPARE(p->Image2->width(), 0);
    }

    // The clock runs out during the pause after a finished item: the pause ends with
    // the game, so no new item is drawn behind the time-out window.
    void jogoTempoEsgotadoNaPausa()
    {
        Fixture f(161, 161);
        PicGamePainel *p = f.jogo();
        const QString item = p->motor().PalavraAtual;
        for (QChar c : item.toLower())
            f.tecla(c);
        QVERIFY(p->TimerPausa->isActive());
        bool pausaAtiva = true;
        QString mostrado;
        f.env.s.acoesJanela.enqueue([&](QDialog *) {
            pausaAtiva = p->TimerPausa->isActive();
            QTest::qWait(3 * Exercicio::PAUSA_MS);   // the window's own event loop
            mostrado = p->lbPalavra[0]->texto();
        });
        for (int i = 0; i < 1000 && !f.abriu(QStringLiteral("FrmRepetir2")); ++i)
            p->Timer_G_Timer();
        QVERIFY(!pausaAtiva);
        QCOMPARE(mostrado, item);
    }

    // Winning lesson 280: the congratulation and the about box, nothing written or
    // loaded; a further hit wins again.
    void ultimaLicao()
    {
        Fixture f(280);
        PicGamePainel *p = f.jogo();
        const Exercicio &m = p->motor();
        QVERIFY(f.form->numericoVisivel());   // a game of phase 4 keeps the keypad
        for (int i = 0; i < 200 && f.sobre == 0; ++i) {
            if (m.emPausa)
                p->TimerPausa_Timer();
            f.tecla(m.PalavraAtual.at(m.PosPalavra - 1));
        }
        QCOMPARE(f.sobre, 1);
        QCOMPARE(f.env.s.mensagens.size(), 1);
        QCOMPARE(f.env.s.ultimaMensagem(),
                 QStringLiteral("Parabéns, Você concluiu com êxito todas as lições do Vortiplex"));
        QCOMPARE(G().AulaCorrente, qint16(280));
        QVERIFY(f.gravados.isEmpty());
        QVERIFY(!p->Timer_G->isActive());
        f.tecla(m.PalavraAtual.at(m.PosPalavra - 1));
        QCOMPARE(f.sobre, 2);
        QCOMPARE(f.env.s.mensagens.size(), 2);
    }

    // The frames behind a single character are three different pictures.
    void molduras()
    {
        QList<QImage> quadros;
        for (int d = 1; d <= 3; ++d) {
            QImage img(120, 120, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter pintor(&img);
            MolduraItem::desenha(pintor, QRectF(img.rect()), d);
            pintor.end();
            QImage vazio(img.size(), img.format());
            vazio.fill(Qt::transparent);
            QVERIFY(img != vazio);
            for (const QImage &q : quadros)
                QVERIFY(img != q);
            quadros.append(img);
        }
    }

    // Leaving a scrolling lesson for a fixed one stops the scroll: the fixed text stays.
    void trocaDeLicaoParaRolagem()
    {
        Fixture f(222);
        f.tecla(f.crono()->motor().texto.at(0));
        QVERIFY(f.crono()->TimerCronoT->isActive());
        G().AulaCorrente = 123;
        f.form->CarregaAula(123);
        QVERIFY(!f.crono()->TimerCronoT->isActive());
        QVERIFY(!f.crono()->Timer_Crono->isActive());
        QCOMPARE(f.crono()->motor().tiraEsq, 0.0);
    }
};

QTEST_MAIN(TstForm1Modos)
#include "tst_form1_modos.moc"
