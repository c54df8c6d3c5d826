/*
 * Shows a timed lesson by copying an engine's state into widgets. A loaded record, a typed
 * character or a pace tick goes to m_motor first; then sincroniza() matches the two timers to the
 * engine's flags, mostraTira() places the strip's pieces, and only then is the window's hook
 * called. A scroll tick just moves the strip. The engine works in twips and the widgets in pixels,
 * so places are converted on the way out and text measurements on the way in. The font, label and
 * colour block helpers used to build the panel are here too.
 */
#include "piccrono.h"

#include "curso.h"
#include "maos.h"

#include "shell/globais.h"
#include "shell/twips.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
constexpr int ROLAGEM_MS = 40;
// The hands end 150 twips from the right edge: 11280 - 2880 - 150 = 8250.
constexpr int MAOS_X = PicCronoPainel::LARGURA_TW - Maos::LARGURA_TW - 150, MAOS_Y = 2150;

QColor fundoPainel() { return QColor(0x1B, 0x26, 0x3B); }

// The viewport: a dark field with a thin frame; the strip lies in it.
class Visor : public PecaPintada {
public:
    explicit Visor(QWidget *pai) : PecaPintada(QStringLiteral("Picture7"), pai)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *ev) override
    {
        QPainter p(this);
        p.setClipRegion(ev->region());
        p.fillRect(rect(), QColor(0x24, 0x32, 0x4C));
        p.setPen(QPen(QColor(0x44, 0x55, 0x70), 1));
        // The half-pixel inset keeps the one-pixel frame inside the widget.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};
}

// ---- shared pieces ---------------------------------------------------------------------------

QFont fonteModos(int pontos, double fator)
{
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // 12 points at 96 DPI give 16 pixels, or 24 with a factor of 1.5. The minimum of 1 is there
    // because Qt rejects a pixel size of zero.
    f.setPixelSize(qMax(1, int(std::lround(pontos * dpiEfetivo() / 72.0 * fator))));
    return f;
}

// An inch has 1440 twips, so 150 twips at 96 DPI are 10 pixels.
double pxDeTw(double twips) { return twips * dpiEfetivo() / 1440.0; }
double twDePx(double px) { return px * 1440.0 / dpiEfetivo(); }

QLabel *rotuloModos(const QString &nome, QWidget *pai, int pontos, const QColor &cor)
{
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setFont(fonteModos(pontos));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, cor);
    l->setPalette(pal);
    return l;
}

void acompanhaRelogio(QTimer *t, bool ativo, int intervalo)
{
    if (ativo) {
        // Setting the interval of a running QTimer restarts its count. As this runs after every
        // keystroke, setting it each time would let fast typing keep putting off the next tick.
        if (t->interval() != intervalo)
            t->setInterval(intervalo);
        if (!t->isActive())
            t->start();
    } else if (t->isActive()) {
        t->stop();
    }
}

RotuloPintado::RotuloPintado(const QString &nome, QWidget *pai) : PecaPintada(nome, pai)
{
    m_fonte = fonteModos(12);
    ajusta();
}

void RotuloPintado::setTexto(const QString &t)
{
    if (t == m_texto)
        return;
    m_texto = t;
    ajusta();
    update();
}

// Unlike setTexto() and setCor(), this does not compare with the current value, so a caller that
// repeats itself should check first, as mostraTira() does.
void RotuloPintado::setFonte(const QFont &f)
{
    m_fonte = f;
    ajusta();
    update();
}

void RotuloPintado::setCor(const QColor &c)
{
    if (c == m_cor)
        return;
    m_cor = c;
    update();
}

QSize RotuloPintado::tamanhoTexto() const
{
    const QFontMetricsF fm(m_fonte);
    // Rounding up keeps the last fraction of a pixel of the text inside the widget: 41.2 becomes
    // 42.
    return QSize(int(std::ceil(fm.horizontalAdvance(m_texto))), int(std::ceil(fm.height())));
}

void RotuloPintado::ajusta()
{
    m_estatico.setText(m_texto);
    m_estatico.setTextFormat(Qt::PlainText);
    // The layout is prepared with the font that paintEvent() sets; with a different one Qt would
    // have to lay the text out again while painting. That is why each change of text or font
    // passes through here.
    m_estatico.prepare(QTransform(), m_fonte);
    resize(tamanhoTexto());
}

void RotuloPintado::paintEvent(QPaintEvent *)
{
    if (m_texto.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_fonte);
    p.setPen(m_cor);
    p.drawStaticText(QPointF(0, 0), m_estatico);
}

BlocoCor::BlocoCor(const QString &nome, const QColor &cor, QWidget *pai) : PecaPintada(nome, pai), m_cor(cor)
{
    // paintEvent() fills the whole exposed area, so Qt need not draw the parent beneath the block.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BlocoCor::setCor(const QColor &c)
{
    if (c == m_cor)
        return;
    m_cor = c;
    update();
}

void BlocoCor::paintEvent(QPaintEvent *ev)
{
    QPainter(this).fillRect(ev->rect(), m_cor);
}

// ---- the timed panel ------------------------------------------------------------------------------

PicCronoPainel::PicCronoPainel(QWidget *pai)
    : PainelModo(QStringLiteral("PicCrono"), LARGURA_TW, ALTURA_TW, pai)
{
    GeometriaCrono geo;
    geo.larguraPainel = LARGURA_TW;
    m_motor.geo = geo;
    // The engine measures text through this hook, with the same font function that mostraTira()
    // uses for the labels, so its positions match what is painted. The engine is a member of the
    // panel, so the captured pointer does not outlive it.
    m_motor.mede = [this](const QString &t, int pontos) {
        const QFontMetricsF fm(fonteModos(pontos));
        return QSizeF(twDePx(fm.horizontalAdvance(t)), twDePx(fm.height()));
    };

    Picture7 = new Visor(this);
    Picture7->setGeometry(TwRect(VISOR_ESQ_TW, VISOR_TOPO_TW, geo.larguraVisor, geo.alturaTira));
    // Everything on the strip moves with it: the text, its overlay, the line, the bar.
    Picture2 = new PecaPintada(QStringLiteral("Picture2"), Picture7);
    // Siblings created later lie on top: the typed overlay covers the full text, and the bar and
    // the line come above both.
    for (int i = 0; i < 2; ++i)
        LbCrono[i] = new RotuloPintado(QStringLiteral("LbCrono_%1").arg(i), Picture2);
    LbCrono[0]->setCor(coresCrono::Texto);
    LbAnder = new BlocoCor(QStringLiteral("LbAnder"), coresCrono::Ouro, Picture2);
    Line1 = new BlocoCor(QStringLiteral("Line1"), coresCrono::Ouro, Picture2);
    // mostraTira() touches every piece of the strip, so the hook is set once they all exist.
    m_motor.repinta = [this] { mostraTira(); };

    lbfase2 = rotuloModos(QStringLiteral("lbfase2"), this, 16, QColor(0xE0, 0xE0, 0xE0));
    lbfase2->setGeometry(TwRect(1300, 150, 900, 450));
    LBaula2 = rotuloModos(QStringLiteral("LBaula2"), this, 16, QColor(0xE0, 0xE0, 0xE0));
    LBaula2->setGeometry(TwRect(3650, 150, 900, 450));

    maos = new Maos(20, this);   // markers 21-30
    maos->setGeometry(TwRect(MAOS_X, MAOS_Y, Maos::LARGURA_TW, Maos::ALTURA_TW));

    Timer_Crono = new QTimer(this);
    Timer_Crono->setObjectName(QStringLiteral("Timer_Crono"));
    // No interval is set for this timer here; it comes from the engine through sincroniza().
    connect(Timer_Crono, &QTimer::timeout, this, &PicCronoPainel::Timer_Crono_Timer);
    TimerCronoT = new QTimer(this);
    TimerCronoT->setObjectName(QStringLiteral("TimerCronoT"));
    TimerCronoT->setInterval(ROLAGEM_MS);
    connect(TimerCronoT, &QTimer::timeout, this, &PicCronoPainel::TimerCronoT_Timer);
}

PicCronoPainel::~PicCronoPainel() = default;

// Must follow any engine call that can change its clocks, since the engine only sets flags and
// does not touch the timers.
void PicCronoPainel::sincroniza()
{
    acompanhaRelogio(Timer_Crono, m_motor.ritmoAtivo, m_motor.intervalo);
    acompanhaRelogio(TimerCronoT, m_motor.rolagemAtiva, ROLAGEM_MS);
}

void PicCronoPainel::para()
{
    m_motor.para();
    sincroniza();
}

void PicCronoPainel::CarregaCrono(const QString &registro) { prepara(registro, false); }

void PicCronoPainel::CarregaCronoT(const QString &registro) { prepara(registro, true); }

// The headings come from the global AulaCorrente, not from the record, so it must hold the new
// lesson before this is called.
void PicCronoPainel::prepara(const QString &registro, bool rolante)
{
    const Globais &g = G();
    lbfase2->setText(QString::number(Fase(Aula(g.AulaCorrente))));
    LBaula2->setText(QString::number(g.AulaCorrente));
    if (rolante)
        m_motor.carregaT(registro);
    else
        m_motor.carregaC(registro);
    // The timers follow the engine's flags and not rolante, because a load of kind C may end up as
    // the scrolling kind.
    sincroniza();
    mostraTira();
}

Cronometrado::Tecla PicCronoPainel::DigitaCrono(int ansi)
{
    const Cronometrado::Tecla r = m_motor.digita(ansi);
    sincroniza();
    mostraTira();
    // The hook comes last, when timers and strip already show the final state. The result is held
    // in a local, so it stays the same even if the hook loads another lesson.
    if (r == Cronometrado::Tecla::Passou && passou)
        passou();
    return r;
}

void PicCronoPainel::Timer_Crono_Timer()
{
    const Cronometrado::Ritmo r = m_motor.tickRitmo();
    sincroniza();
    mostraTira();
    if (r == Cronometrado::Ritmo::Esgotado && esgotou)
        esgotou();
}

void PicCronoPainel::TimerCronoT_Timer()
{
    m_motor.tickRolagem();
    sincroniza();
    // The pieces are children of the strip and move with it, so nothing else has to be placed at
    // each scroll step.
    Picture2->move(Tw(m_motor.tiraEsq), 0);
}

// The strip's pieces at the engine's places (twips to pixels); unchanged ones stay put.
void PicCronoPainel::mostraTira()
{
    const Cronometrado &m = m_motor;
    // With no text loaded the whole strip disappears, including the line and the bar.
    Picture2->setVisible(!m.texto.isEmpty());
    const int altura = Picture7->height();
    Picture2->setGeometry(Tw(m.tiraEsq), 0, qMax(1, Tw(m.tiraLarg)), altura);
    const QFont f = fonteModos(m.pontos);
    const QPoint texto(Tw(m.textoEsq), Tw(m.textoTopo));
    // Both labels share font and origin, so the typed characters fall exactly over the same
    // characters of the full text.
    for (RotuloPintado *l : LbCrono) {
        if (l->fonte() != f)
            l->setFonte(f);
        l->move(texto);
    }
    LbCrono[0]->setTexto(m.texto);
    LbCrono[1]->setTexto(m.digitado);
    LbCrono[1]->setCor(m.corDigitado);
    LbAnder->setGeometry(Tw(m.anderEsq), Tw(m.anderTopo), Tw(Cronometrado::LARGURA_ANDER),
                         qMax(1, Tw(Cronometrado::ALTURA_ANDER)));
    // The line spans the viewport's height and stays at least one pixel wide, so it does not
    // vanish at a small scale.
    Line1->setGeometry(Tw(m.linhaEsq), 0, qMax(1, Tw(m.linhaLarg)), altura);
    Line1->setCor(m.corLinha);
}

void PicCronoPainel::paintEvent(QPaintEvent *ev)
{
    QPainter p(this);
    p.setClipRegion(ev->region());
    // The panel is marked as opaque to Qt, so its background must be filled here before anything
    // else is drawn.
    p.fillRect(rect(), fundoPainel());
    p.setRenderHint(QPainter::Antialiasing);
    // painted headings of the phase and the lesson
    p.setFont(fonteModos(11));
    p.setPen(QColor(0x9F, 0xB4, 0xD0));
    p.drawText(TwRect(300, 150, 1000, 450), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("FASE"));
    p.drawText(TwRect(2500, 150, 1150, 450), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LIÇÃO"));
    // a clock face beside the headings: these lessons run against time
    const QRectF relogio = TwRect(LARGURA_TW - 800, 120, 500, 500);
    p.setPen(QPen(QColor(0xD9, 0xB3, 0x01), qMax(1.5, pxDeTw(40))));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(relogio);
    const QPointF c = relogio.center();
    // One hand points up and a shorter one to the right, so the clock reads three.
    p.drawLine(c, c + QPointF(0, -relogio.height() * 0.32));
    p.drawLine(c, c + QPointF(relogio.width() * 0.24, 0));
}
