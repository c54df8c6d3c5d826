// The Form1 members of the timed modes and of the game: the two panels are built here
// and wired to the window's keyboard marks, its one-second refresh and its end of lesson.
#include "form1.h"

#include "picgame.h"
#include "piccrono.h"

#include "shell/globais.h"
#include "shell/twips.h"

#include <QLabel>
#include <QTimer>

// State of the timed and game modes, kept apart from the window's own members.
struct ModosForm1 {
    PicCronoPainel *crono = nullptr;
    PicGamePainel *jogo = nullptr;
};

void Form1::ApagaModos::operator()(ModosForm1 *m) const { delete m; }

// Called once by the constructor: the two panels exist (hidden) from then on.
void Form1::MontaModos()
{
    modos.reset(new ModosForm1);
    auto marca = [this](const QString &c, bool m) {
        TeclaEsperada = c;
        Sinaliza(c, m);
    };

    auto *crono = new PicCronoPainel(this);
    crono->hide();
    crono->move(Tw(360), Tw(1485));
    crono->sinaliza = marca;
    // The next lesson, or the phase window when a first pass opens a phase.
    crono->passou = [this] { FimDeAula(true, JanelaFim::Proxima, false); };
    crono->esgotou = [this] { FimDeAula(false, JanelaFim::Repetir2); };
    registraMaos(crono->maos);
    textoCrono = [crono] { return crono->motor().texto; };
    modos->crono = crono;
    PicCrono = crono;

    auto *jogo = new PicGamePainel(this);
    jogo->hide();
    jogo->move(Tw(345), Tw(1500));
    jogo->sinaliza = marca;
    jogo->timer1 = [this](bool liga) {
        if (liga)
            Timer1->start();
        else
            Timer1->stop();
    };
    jogo->mostraNumerico = [this](bool m) { MostraNumerico(m); };
    // The statistics of the hidden line-lesson panel follow the game as well.
    jogo->contou = [this, jogo] {
        const Globais &g = G();
        TeclaEsperada = jogo->motor().TeclaEsperada;
        lbAcertos->setText(QString::number(g.Acertos));
        lbErros->setText(QString::number(g.Erros));
        LbToques->setText(QString::number(g.Toques));
        lbAproveitamento->setText(QString::number(g.PrecisaoObtida) + QLatin1Char('%'));
    };
    // Lesson 280 won: the congratulation and the about box; nothing is loaded.
    jogo->venceu = [this] { FimDeAula(true, JanelaFim::Proxima, true); };
    jogo->esgotou = [this] { FimDeAula(false, JanelaFim::Repetir2); };
    registraMaos(jogo->maos);
    modos->jogo = jogo;
    PicGame = jogo;
}

// Kinds C and T: the dispatch has set ModoAula to "Crono" or "CronoT".
void Form1::CarregaCrono(const QString &registro)
{
    if (G().ModoAula == QLatin1String("CronoT"))
        modos->crono->CarregaCronoT(registro);
    else
        modos->crono->CarregaCrono(registro);
}

void Form1::CarregaExercicio(const QString &registro)
{
    for (QLabel *l : {lbAcertos, lbErros, LbToques})
        l->setText(QStringLiteral("0"));
    lbTPM->setText(QStringLiteral("0"));
    lbAproveitamento->setText(QStringLiteral("0"));
    modos->jogo->CarregaTeste(registro);
}

void Form1::DigitaModo(int ansi)
{
    if (!modos->jogo->isHidden())
        modos->jogo->DigitaExercicio(ansi);
    else if (!modos->crono->isHidden())
        modos->crono->DigitaCrono(ansi);
}

void Form1::FechaModos()
{
    // The scroll timer goes too: left running, it would glide a fixed text that the
    // next lesson shows.
    modos->crono->para();
    modos->jogo->para();
}
