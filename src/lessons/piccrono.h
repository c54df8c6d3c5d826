#pragma once
// The timed panel PicCrono: the viewport Picture7 with the strip Picture2 that carries
// the text LbCrono(0), its typed overlay LbCrono(1), the pace line Line1 and the
// underline LbAnder; the phase and lesson; the finger markers 21-30. It owns the pace
// timer Timer_Crono and the 40 ms scroll timer TimerCronoT and keeps them in step with
// the engine (cronometrado.h).
//
// Also what both mode panels are made of: the panel base, the painted label, the
// heading labels and the timer that follows an engine's clock.
#include "lessons/cronometrado.h"

#include "shell/ppp.h"
#include "shell/twips.h"

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <functional>

class QTimer;
class QLabel;
class Maos;

// The panels' bold Arial at a point size, in pixels at the screen's DPI (times the window's
// DPI adaptation factor), so that a size measured here is the size painted.
QFont fonteModos(int pontos, double fator = 1);
// Pixels <-> twips at the screen's DPI, unrounded (painting and measuring).
double pxDeTw(double twips);
double twDePx(double px);

// A heading label of a panel: plain bold Arial text in a colour, letting clicks through.
QLabel *rotuloModos(const QString &nome, QWidget *pai, int pontos, const QColor &cor);

// Keeps a timer in step with an engine's clock: running at intervalo while ativo,
// stopped otherwise. A running timer is not restarted.
void acompanhaRelogio(QTimer *t, bool ativo, int intervalo);

// An engine's call handed on to the panel's own hook of the same name, when one is set.
template <class... Args>
std::function<void(Args...)> repassa(const std::function<void(Args...)> &gancho)
{
    return [&gancho](Args... a) {
        if (gancho)
            gancho(a...);
    };
}

// Base of the two mode panels: the engine whose state the panel shows, the lesson
// window's hook that marks the next character on the keyboard, and the panel's finger
// markers.
template <class Motor>
class PainelModo : public QWidget {
public:
    Motor &motor() { return m_motor; }
    const Motor &motor() const { return m_motor; }

    std::function<void(const QString &, bool)> sinaliza;
    Maos *maos = nullptr;

protected:
    PainelModo(const QString &nome, int larguraTw, int alturaTw, QWidget *pai) : QWidget(pai)
    {
        setObjectName(nome);
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(Tw(larguraTw), Tw(alturaTw));
        m_motor.sinaliza = repassa(sinaliza);
    }

    // The panel's own code places and sizes in twips of its window, which the DPI
    // adaptation may have rescaled: these hide the program-wide conversions.
    int Tw(double twips) const { return ::Tw(this, twips); }
    QRect TwRect(double esq, double topo, double larg, double alt) const { return ::TwRect(this, esq, topo, larg, alt); }
    QFont fonteModos(int pontos) const { return ::fonteModos(pontos, fatorDpi(this).y()); }
    double pxDeTw(double twips) const { return ::pxDeTw(twips) * fatorDpi(this).x(); }
    double twDePx(double px) const { return ::twDePx(px) / fatorDpi(this).x(); }

    Motor m_motor;
};

// A named piece of a panel that paints itself and lets clicks through.
class PecaPintada : public QWidget {
public:
    PecaPintada(const QString &nome, QWidget *pai) : QWidget(pai)
    {
        setObjectName(nome);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

// A text painted with no margin, sized to its text (an auto-sized label).
class RotuloPintado : public PecaPintada {
    Q_OBJECT
public:
    RotuloPintado(const QString &nome, QWidget *pai);
    void setTexto(const QString &t);
    QString texto() const { return m_texto; }
    void setFonte(const QFont &f);
    QFont fonte() const { return m_fonte; }
    void setCor(const QColor &c);
    QColor cor() const { return m_cor; }
    QSize tamanhoTexto() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void ajusta();
    QString m_texto;
    QStaticText m_estatico;   // laid out once per text, as the strip repaints often
    QFont m_fonte;
    QColor m_cor = Qt::black;
};

// A plain block of one colour (the pace line, the underline).
class BlocoCor : public PecaPintada {
    Q_OBJECT
public:
    BlocoCor(const QString &nome, const QColor &cor, QWidget *pai);
    void setCor(const QColor &c);
    QColor cor() const { return m_cor; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_cor;
};

class PicCronoPainel : public PainelModo<Cronometrado> {
    Q_OBJECT
public:
    static constexpr int LARGURA_TW = 11280;
    static constexpr int ALTURA_TW = 3650;
    static constexpr int VISOR_ESQ_TW = 82;
    static constexpr int VISOR_TOPO_TW = 700;

    explicit PicCronoPainel(QWidget *pai = nullptr);
    ~PicCronoPainel() override;

    // What the lesson window does for the panel, besides marking the next character.
    std::function<void()> passou;    // the text was typed in time (timers stopped)
    std::function<void()> esgotou;   // the line passed the text (pace timer stopped)

    // Set-up of kind C (may fall back to kind T and ModoAula "CronoT") and of kind T.
    void CarregaCrono(const QString &registro);
    void CarregaCronoT(const QString &registro);
    // A typed character.
    Cronometrado::Tecla DigitaCrono(int ansi);
    // Both timers off.
    void para();

    QTimer *Timer_Crono = nullptr;
    QTimer *TimerCronoT = nullptr;
    QWidget *Picture7 = nullptr;     // viewport
    QWidget *Picture2 = nullptr;     // the strip inside it; its left edge is the scroll
    RotuloPintado *LbCrono[2] = {};  // the text and, over it, the typed part
    BlocoCor *Line1 = nullptr;       // the pace line
    BlocoCor *LbAnder = nullptr;     // the bar under the next character
    QLabel *lbfase2 = nullptr;
    QLabel *LBaula2 = nullptr;

public slots:
    void Timer_Crono_Timer();
    void TimerCronoT_Timer();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void prepara(const QString &registro, bool rolante);
    void sincroniza();
    void mostraTira();
};
