#pragma once
// The game panel PicGame: the item in very large type with its shadow and the typed
// overlay, a frame behind a single character (three designs), the phase and lesson
// title with its shadow, the track with the runner marker and the green and red time
// bars, and the finger markers 11-20. It owns the game clock Timer_G and the short
// pause after a finished item, and keeps them in step with the engine (exercicio.h).
#include "lessons/exercicio.h"
#include "lessons/piccrono.h"

#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

// The frame behind a single-character item: designs 1 to 3.
class MolduraItem : public PecaPintada {
    Q_OBJECT
public:
    MolduraItem(QWidget *pai);
    void setDesenho(int d);
    int desenho() const { return m_desenho; }
    // One design painted into r.
    static void desenha(QPainter &p, const QRectF &r, int desenho);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_desenho = 1;
};

class PicGamePainel : public PainelModo<Exercicio> {
    Q_OBJECT
public:
    static constexpr int LARGURA_TW = 11310;
    static constexpr int ALTURA_TW = 3650;
    static constexpr int PONTOS_ITEM = 60;
    static constexpr int PONTOS_TITULO = 14;
    static constexpr int SOMBRA_TW = 30;
    static constexpr int MOLDURA_TW = 1750;
    static constexpr int PISTA_ESQ_TW = 450;
    static constexpr int PISTA_TOPO_TW = 2350;
    static constexpr int PISTA_LARG_TW = 7350;
    static constexpr int PISTA_ALT_TW = 1000;
    static constexpr int CORREDOR_LARG_TW = 450;
    static constexpr int CORREDOR_ALT_TW = 600;
    static constexpr int BARRA_TOPO_TW = 760;
    static constexpr int BARRA_ALT_TW = 150;

    explicit PicGamePainel(QWidget *pai = nullptr);
    ~PicGamePainel() override;

    // What the lesson window does for the panel, besides marking the next character.
    std::function<void(bool)> timer1;         // the one-second speed refresh
    std::function<void(bool)> mostraNumerico; // the keypad over the keyboard
    std::function<void()> contou;             // counters changed (hit or error)
    std::function<void()> venceu;             // goal reached (clock stopped)
    std::function<void()> esgotou;            // clock reached the goal (clock stopped)

    // Set-up from the lesson record; the panel shows itself before the first item is
    // marked on the keyboard.
    void CarregaTeste(const QString &registro);
    Exercicio::Tecla DigitaExercicio(int ansi);
    void para();

    QTimer *Timer_G = nullptr;
    QTimer *TimerPausa = nullptr;     // single shot, 0.1 s after a finished item
    RotuloPintado *lbPalavra[3] = {};
    QLabel *lbe[2] = {};
    MolduraItem *ImgMoldura = nullptr;
    QWidget *Picture3 = nullptr;      // track
    QWidget *Image2 = nullptr;        // green time bar
    QWidget *Image4 = nullptr;        // red time bar
    QWidget *Image3 = nullptr;        // runner marker

public slots:
    void Timer_G_Timer();
    void TimerPausa_Timer();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void trata(Exercicio::Tecla r);
    void mostraItem();
    void mostraPista();
    void sincroniza();
};
