// The Form1 members of the timed modes and of the game: the two panels are built here
// and wired to the window's keyboard marks, its one-second refresh and its end of lesson.
#include "form1.h"

#include "picgame.h"
#include "piccrono.h"
#include "tecladodesenhado.h"

#include "shell/globais.h"

#include <QLabel>

namespace {
PicCronoPainel *painelCrono(const Form1 *f) { return static_cast<PicCronoPainel *>(f->PicCrono); }
PicGamePainel *painelJogo(const Form1 *f) { return static_cast<PicGamePainel *>(f->PicGame); }
}

// Called once by the constructor: the two panels exist (hidden) from then on; the
// window's load puts them in place.
void Form1::MontaModos()
{
    auto marca = [this](const QString &c, bool m) { marcaEsperada(c, m); };

    auto *crono = new PicCronoPainel(this);
    crono->hide();
    crono->sinaliza = marca;
    // The next lesson, or the phase window when a first pass opens a phase.
    crono->passou = [this] { FimDeAula(true, JanelaFim::Proxima, false); };
    crono->esgotou = [this] { FimDeAula(false, JanelaFim::Repetir2); };
    registraMaos(crono->maos);
    PicCrono = crono;

    auto *jogo = new PicGamePainel(this);
    jogo->hide();
    jogo->sinaliza = marca;
    jogo->timer1 = [this](bool liga) { ligaTimer1(liga); };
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
    PicGame = jogo;

    // What the key marking looks at: whether the game is shown, and the timed text.
    teclado->contexto = [crono, jogo] {
        return TecladoDesenhado::Contexto{!jogo->isHidden(), crono->motor().texto};
    };
}

// Kinds C and T: the dispatch has set ModoAula to "Crono" or "CronoT".
void Form1::CarregaCrono(const QString &registro)
{
    if (G().ModoAula == QLatin1String("CronoT"))
        painelCrono(this)->CarregaCronoT(registro);
    else
        painelCrono(this)->CarregaCrono(registro);
}

void Form1::CarregaExercicio(const QString &registro)
{
    for (QLabel *l : {lbAcertos, lbErros, LbToques})
        l->setText(QStringLiteral("0"));
    lbTPM->setText(QStringLiteral("0"));
    lbAproveitamento->setText(QStringLiteral("0"));
    painelJogo(this)->CarregaTeste(registro);
}

bool Form1::DigitaModo(int ansi)
{
    if (!PicGame->isHidden())
        painelJogo(this)->DigitaExercicio(ansi);
    else if (!PicCrono->isHidden())
        painelCrono(this)->DigitaCrono(ansi);
    else
        return false;
    return true;
}

void Form1::FechaModos()
{
    // The scroll timer goes too: left running, it would glide a fixed text that the
    // next lesson shows.
    painelCrono(this)->para();
    painelJogo(this)->para();
}
