#pragma once
// The timed panel PicCrono: the viewport Picture7 with the strip that carries the text,
// its typed overlay, the pace line and the underline; the phase and lesson; the finger
// markers 21-30. It owns the pace timer Timer_Crono and the 40 ms scroll timer
// TimerCronoT and keeps them in step with the engine (cronometrado.h).
//
// Also the painted label that both mode panels use for their texts.
#include "lessons/cronometrado.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

class QTimer;
class QLabel;
class Maos;

// The panels' bold Arial at a point size, in pixels at the screen's DPI, so that a size
// measured here is the size painted.
QFont fonteModos(int pontos);
// Pixels <-> twips at the screen's DPI, unrounded (painting and measuring).
double pxDeTw(double twips);
double twDePx(double px);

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
    void setCor(const QColor &c);
    QColor cor() const { return m_cor; }
    QSize tamanhoTexto() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void ajusta();
    QString m_texto;
    QFont m_fonte;
    QColor m_cor = Qt::black;
};

class PicCronoPainel : public QWidget {
    Q_OBJECT
public:
    static constexpr int LARGURA_TW = 11280;
    static constexpr int ALTURA_TW = 3650;
    static constexpr int VISOR_ESQ_TW = 82;
    static constexpr int VISOR_TOPO_TW = 700;

    explicit PicCronoPainel(QWidget *pai = nullptr);
    ~PicCronoPainel() override;

    Cronometrado &motor() { return m_motor; }
    const Cronometrado &motor() const { return m_motor; }

    // What the lesson window does for the panel.
    std::function<void(const QString &, bool)> sinaliza;  // mark the next character
    std::function<void()> passou;    // the text was typed in time (timers stopped)
    std::function<void()> esgotou;   // the line passed the text (pace timer stopped)

    // Set-up for ModoAula "Crono" (kind C, may fall back to "CronoT") or "CronoT".
    void carrega(const QString &registro);
    // A typed character.
    Cronometrado::Tecla DigitaCrono(int ansi);
    // Both timers off.
    void para();

    QTimer *Timer_Crono = nullptr;
    QTimer *TimerCronoT = nullptr;
    QWidget *Picture7 = nullptr;     // viewport; paints the strip Picture2
    QLabel *lbfase2 = nullptr;
    QLabel *LBaula2 = nullptr;
    Maos *maos = nullptr;            // markers 21-30

public slots:
    void Timer_Crono_Timer();
    void TimerCronoT_Timer();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void sincroniza();
    Cronometrado m_motor;
};
