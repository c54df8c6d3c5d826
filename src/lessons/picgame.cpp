/*
 * Paints the game panel and carries keystrokes and clock ticks between the exercise engine and the
 * widgets. A key enters through DigitaExercicio, goes to the engine, and trata turns the answer
 * into a redrawn track, new overlay text and calls to the owner's callbacks. The end of the pause
 * takes the same path, while a clock tick refreshes the track and may report that time is up. The
 * game state stays in the engine; mostraItem and mostraPista read it and place the child widgets.
 * After a call that changes the engine, sincroniza must run, or the two timers fall out of step
 * with its flags.
 */
#include "picgame.h"

#include "maos.h"

#include "shell/globais.h"
#include "shell/twips.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>

#include <cmath>

namespace {
// Leaves 150 twips free at the panel's right edge. The top, 2200, is where the light band drawn in
// paintEvent ends (600 + 1600).
constexpr int MAOS_X = PicGamePainel::LARGURA_TW - Maos::LARGURA_TW - 150, MAOS_Y = 2200;
constexpr int ITEM_TOPO_TW = 650;

const QColor CINZA(0xE0, 0xE0, 0xE0);
const QColor OURO(0xD9, 0xB3, 0x01);

// A plain coloured bar (the time bars).
class Barra : public PecaPintada {
public:
    Barra(const QString &nome, const QColor &cor, QWidget *pai) : PecaPintada(nome, pai), m_cor(cor) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_cor.lighter(130));
        g.setColorAt(1, m_cor.darker(120));
        p.fillRect(rect(), g);
    }

private:
    QColor m_cor;
};

// The runner: a small figure in mid-stride.
class Corredor : public PecaPintada {
public:
    // The joints are fractions of the widget's width and height, so the figure follows any scale.
    // Shoulder and hip are shared end points, which keeps the limbs attached to the trunk.
    explicit Corredor(QWidget *pai) : PecaPintada(QStringLiteral("Image3"), pai) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width(), h = height();
        QPen pen(QColor(0xF0, 0x7A, 0x10), qMax(2.0, w * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const QPointF ombro(w * 0.52, h * 0.34), quadril(w * 0.44, h * 0.62);
        p.drawLine(ombro, quadril);
        // arms
        p.drawPolyline(QPolygonF({QPointF(w * 0.20, h * 0.46), QPointF(w * 0.36, h * 0.40), ombro}));
        p.drawPolyline(QPolygonF({ombro, QPointF(w * 0.70, h * 0.46), QPointF(w * 0.86, h * 0.34)}));
        // legs
        p.drawPolyline(QPolygonF({quadril, QPointF(w * 0.66, h * 0.76), QPointF(w * 0.62, h * 0.96)}));
        p.drawPolyline(QPolygonF({quadril, QPointF(w * 0.30, h * 0.80), QPointF(w * 0.12, h * 0.84)}));
        // head
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0x7A, 0x10));
        const double r = w * 0.13;
        p.drawEllipse(QPointF(w * 0.60, h * 0.16), r, r);
    }
};

// The track: a lane with a start line and a chequered finish.
class Pista : public PecaPintada {
public:
    explicit Pista(QWidget *pai) : PecaPintada(QStringLiteral("Picture3"), pai) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards on each side, so the one-pixel outline falls inside the widget
        // instead of being cut at its edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(0x44, 0x55, 0x70), 1));
        p.setBrush(QColor(0x24, 0x32, 0x4C));
        p.drawRoundedRect(r, Tw(this, 60), Tw(this, 60));
        // lane marking along the runner's path
        const double y = Tw(this, PicGamePainel::CORREDOR_ALT_TW + 60);
        QPen tracejado(QColor(0x7A, 0x8C, 0xA8), 1, Qt::DashLine);
        p.setPen(tracejado);
        p.drawLine(QPointF(Tw(this, 60), y), QPointF(width() - Tw(this, 60), y));
        // chequered finish at the end of the track
        const int lado = qMax(2, Tw(this, 90));
        const int x0 = width() - 2 * lado - Tw(this, 30);
        // Rows go on while a square's top is above the lane line. In twips the line is at 660 and
        // a square is 90, so i * 90 < 630 gives seven rows, the last ending at 30 + 630 = 660.
        for (int i = 0; i * lado < int(y) - Tw(this, 30); ++i)
            for (int j = 0; j < 2; ++j)
                p.fillRect(QRect(x0 + j * lado, Tw(this, 30) + i * lado, lado, lado),
                           (i + j) % 2 ? QColor(0x10, 0x10, 0x10) : QColor(0xF0, 0xF0, 0xF0));
    }
};
}

// ---- frames -------------------------------------------------------------------------------------

MolduraItem::MolduraItem(QWidget *pai) : PecaPintada(QStringLiteral("ImgMoldura"), pai) {}

// Out-of-range designs are clamped, so 0 becomes 1 and 7 becomes 3. A repaint is asked for only
// when the design really changes.
void MolduraItem::setDesenho(int d)
{
    d = qBound(1, d, 3);
    if (d != m_desenho) {
        m_desenho = d;
        update();
    }
}

// Works on whatever painter it is given and leaves that painter's state as it found it, through
// save and restore. Numbers other than 1 and 2 fall to the octagon.
void MolduraItem::desenha(QPainter &p, const QRectF &r, int desenho)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Line thickness, which also serves as the inset that keeps borders inside r.
    const double e = qMax(2.0, r.width() * 0.035);
    switch (desenho) {
    case 1: {
        // a rounded tile with a double gold border
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0x34, 0x4A, 0x70));
        g.setColorAt(1, QColor(0x1A, 0x25, 0x3A));
        p.setBrush(g);
        p.setPen(QPen(OURO, e));
        const QRectF a = r.adjusted(e, e, -e, -e);
        p.drawRoundedRect(a, a.width() * 0.16, a.width() * 0.16);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(OURO.darker(140), e * 0.5));
        // Measured from the outer border's rectangle, not from r, so the gap between the two
        // borders grows with the line thickness.
        const QRectF b = a.adjusted(e * 2, e * 2, -e * 2, -e * 2);
        p.drawRoundedRect(b, b.width() * 0.12, b.width() * 0.12);
        break;
    }
    case 2: {
        // a target: a filled disc inside a dashed ring
        const QPointF c = r.center();
        // The smaller side decides, so the ring stays round in a rectangle that is not square;
        // taking off e leaves room for the pen's outer half.
        const double raio = qMin(r.width(), r.height()) / 2 - e;
        QRadialGradient g(c, raio);
        g.setColorAt(0, QColor(0x3C, 0x5A, 0x88));
        g.setColorAt(1, QColor(0x16, 0x22, 0x38));
        p.setBrush(g);
        p.setPen(QPen(QColor(0x4E, 0xC0, 0xE8), e));
        p.drawEllipse(c, raio * 0.86, raio * 0.86);
        QPen tracejado(QColor(0x4E, 0xC0, 0xE8), e * 0.6, Qt::DashLine, Qt::RoundCap);
        p.setPen(tracejado);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, raio, raio);
        break;
    }
    default: {
        // an octagon with four studs at its corners
        const QPointF c = r.center();
        const double raio = qMin(r.width(), r.height()) / 2 - e;
        QPolygonF oito;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees turns the octagon so that it has flat sides at top, bottom,
            // left and right.
            const double a = qDegreesToRadians(22.5 + 45.0 * i);
            oito << c + QPointF(raio * std::cos(a), raio * std::sin(a));
        }
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0x5A, 0x2E, 0x6E));
        g.setColorAt(1, QColor(0x24, 0x14, 0x34));
        p.setBrush(g);
        p.setPen(QPen(QColor(0xE8, 0x8C, 0xF0), e));
        p.drawPolygon(oito);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0x8C, 0xF0));
        for (int i = 0; i < 4; ++i) {
            // The studs point at 45, 135, 225 and 315 degrees, midway between two corners. At 0.78
            // of the radius they stay inside the slanted sides, which are about 0.92 of it from
            // the centre.
            const double a = qDegreesToRadians(45.0 + 90.0 * i);
            p.drawEllipse(c + QPointF(raio * 0.78 * std::cos(a), raio * 0.78 * std::sin(a)), e, e);
        }
        break;
    }
    }
    p.restore();
}

void MolduraItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    desenha(p, QRectF(rect()), m_desenho);
}

// ---- the game panel -------------------------------------------------------------------------------

PicGamePainel::PicGamePainel(QWidget *pai)
    : PainelModo(QStringLiteral("PicGame"), LARGURA_TW, ALTURA_TW, pai)
{
    // the copy first, in the system's text colour, so the title lies over it
    for (int i = 1; i >= 0; --i)
        lbe[i] = rotuloModos(QStringLiteral("lbe_%1").arg(i), this, PONTOS_TITULO,
                             i == 0 ? CINZA : QApplication::palette().color(QPalette::WindowText));
    lbe[0]->move(Tw(300), Tw(150));
    lbe[1]->move(Tw(300 - 15), Tw(150 + 30));

    // Created before the item's labels, because later siblings lie on top and the frame has to
    // stay behind the text.
    ImgMoldura = new MolduraItem(this);
    ImgMoldura->resize(Tw(MOLDURA_TW), Tw(MOLDURA_TW));
    ImgMoldura->hide();
    // shadow first, so the item lies over it and the overlay over the item
    lbPalavra[2] = new RotuloPintado(QStringLiteral("lbPalavra_2"), this);
    lbPalavra[0] = new RotuloPintado(QStringLiteral("lbPalavra_0"), this);
    lbPalavra[1] = new RotuloPintado(QStringLiteral("lbPalavra_1"), this);
    lbPalavra[0]->setCor(CINZA);
    lbPalavra[1]->setCor(OURO);
    lbPalavra[2]->setCor(Qt::black);

    Picture3 = new Pista(this);
    Picture3->setGeometry(TwRect(PISTA_ESQ_TW, PISTA_TOPO_TW, PISTA_LARG_TW, PISTA_ALT_TW));
    Image2 = new Barra(QStringLiteral("Image2"), QColor(0x20, 0xB0, 0x30), Picture3);
    // Created after the green bar and given the same rectangle by mostraPista, so showing it
    // covers the green one, which needs no hiding.
    Image4 = new Barra(QStringLiteral("Image4"), QColor(0xE0, 0x20, 0x20), Picture3);
    Image3 = new Corredor(Picture3);
    Image3->setGeometry(TwRect(0, 60, CORREDOR_LARG_TW, CORREDOR_ALT_TW));
    // The engine reckons in unscaled twips; mostraPista converts its positions to pixels.
    m_motor.larguraPista = PISTA_LARG_TW;
    m_motor.larguraCorredor = CORREDOR_LARG_TW;

    maos = new Maos(10, this);   // markers 11-20
    maos->setGeometry(TwRect(MAOS_X, MAOS_Y, Maos::LARGURA_TW, Maos::ALTURA_TW));

    Timer_G = new QTimer(this);
    Timer_G->setObjectName(QStringLiteral("Timer_G"));
    connect(Timer_G, &QTimer::timeout, this, &PicGamePainel::Timer_G_Timer);
    TimerPausa = new QTimer(this);
    TimerPausa->setObjectName(QStringLiteral("TimerPausa"));
    TimerPausa->setSingleShot(true);
    TimerPausa->setInterval(Exercicio::PAUSA_MS);
    connect(TimerPausa, &QTimer::timeout, this, &PicGamePainel::TimerPausa_Timer);

    m_motor.timer1 = repassa(timer1);
    // Refreshes the labels and frame only. The track is redrawn separately by mostraPista.
    m_motor.novoItem = [this] { mostraItem(); };
    m_motor.mostraNumerico = repassa(mostraNumerico);
    mostraPista();
}

PicGamePainel::~PicGamePainel() = default;

// Call this after the engine has changed, not before: it copies the engine's clock flag and
// interval to Timer_G. A pause timer still running when the engine has left the pause is stopped,
// so its timeout cannot end a later pause early.
void PicGamePainel::sincroniza()
{
    acompanhaRelogio(Timer_G, m_motor.relogioAtivo, m_motor.intervalo);
    if (!m_motor.emPausa && TimerPausa->isActive())
        TimerPausa->stop();
}

void PicGamePainel::para()
{
    m_motor.para();
    sincroniza();
}

// The item centred across the panel, its shadow, the overlay and the frame.
void PicGamePainel::mostraItem()
{
    const Exercicio &m = m_motor;
    // The font in the window's current scale (the DPI adaptation may have changed it).
    const QFont fi = fonteModos(PONTOS_ITEM);
    for (RotuloPintado *l : lbPalavra)
        if (l->fonte() != fi)
            l->setFonte(fi);
    lbPalavra[0]->setTexto(m.PalavraAtual);
    // The width is read after the new text is set, since centring depends on it.
    lbPalavra[0]->move(width() / 2 - lbPalavra[0]->width() / 2, Tw(ITEM_TOPO_TW));
    lbPalavra[2]->setTexto(m.PalavraAtual);
    lbPalavra[2]->move(lbPalavra[0]->pos() + QPoint(Tw(SOMBRA_TW), Tw(SOMBRA_TW)));
    lbPalavra[1]->setTexto(m.digitado);
    // Same top left corner as the item, so the typed characters cover those they match.
    lbPalavra[1]->move(lbPalavra[0]->pos());
    lbPalavra[1]->setVisible(m.digitadoVisivel);
    ImgMoldura->setDesenho(m.desenhoMoldura);
    // Centred on the label's finished geometry, so it must follow the label's move.
    ImgMoldura->move(lbPalavra[0]->geometry().center() - QPoint(ImgMoldura->width() / 2, ImgMoldura->height() / 2));
    ImgMoldura->setVisible(m.moldura);
}

void PicGamePainel::mostraPista()
{
    const Exercicio &m = m_motor;
    // Only the horizontal place changes; the height set in the constructor is kept.
    Image3->move(Tw(m.corredorEsq), Image3->y());
    const QRect barra = TwRect(0, BARRA_TOPO_TW, m.barraLarg, BARRA_ALT_TW);
    Image2->setGeometry(barra);
    Image4->setGeometry(barra);
    // A bar of zero width is hidden. The red one also needs the engine's flag.
    Image2->setVisible(barra.width() > 0);
    Image4->setVisible(m.barraVermelha && barra.width() > 0);
}

void PicGamePainel::CarregaTeste(const QString &registro)
{
    const Globais &g = G();
    lbPalavra[0]->setCor(CINZA);
    show();
    m_motor.carrega(registro);
    // The phase is read after carrega, which has taken in the new record by then.
    const QString titulo = QStringLiteral("FASE ") + m_motor.fase + QStringLiteral("      Lição  ")
        + QString::number(g.AulaCorrente);
    for (QLabel *l : lbe) {
        // The font is set again because the window's scale may have changed since construction,
        // and the label must then be resized to its new text.
        l->setFont(fonteModos(PONTOS_TITULO));
        l->setText(titulo);
        l->adjustSize();
    }
    mostraItem();
    mostraPista();
    sincroniza();
}

// Common end of a keystroke and of a pause. Timers and track are brought up to date first, so the
// callbacks find the panel in its new state.
void PicGamePainel::trata(Exercicio::Tecla r)
{
    sincroniza();
    mostraPista();
    lbPalavra[1]->setTexto(m_motor.digitado);
    switch (r) {
    case Exercicio::Tecla::Venceu:
        if (venceu)
            venceu();
        // A win skips contou; the owner hears only venceu.
        return;
    case Exercicio::Tecla::Pausa:
        TimerPausa->start();
        break;
    default:
        break;
    }
    // Ignored and postponed keys change no counters. A key that starts the pause does get here, so
    // it is counted at once.
    if (r != Exercicio::Tecla::Ignorada && r != Exercicio::Tecla::Adiada && contou)
        contou();
}

Exercicio::Tecla PicGamePainel::DigitaExercicio(int ansi)
{
    const Exercicio::Tecla r = m_motor.digita(ansi);
    trata(r);
    return r;
}

void PicGamePainel::TimerPausa_Timer()
{
    // Guards against a timeout arriving after the engine has already left the pause.
    if (!m_motor.emPausa)
        return;
    trata(m_motor.fimPausa());
}

void PicGamePainel::Timer_G_Timer()
{
    const bool fim = m_motor.tick();
    mostraPista();
    sincroniza();
    // Called last, with the track drawn and the clock in step, so the owner is free to load
    // something else from here.
    if (fim && esgotou)
        esgotou();
}

void PicGamePainel::paintEvent(QPaintEvent *ev)
{
    QPainter p(this);
    p.setClipRegion(ev->region());
    p.fillRect(rect(), QColor(0x1B, 0x26, 0x3B));
    // a light band behind the item
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Runs from 600 to 2200 twips, the band's own top and bottom, and ends in the background
    // colour, so the band fades out downwards.
    QLinearGradient g(0, Tw(600), 0, Tw(2200));
    g.setColorAt(0, QColor(0x2A, 0x3B, 0x5A));
    g.setColorAt(1, QColor(0x1B, 0x26, 0x3B));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(Tw(150), Tw(600), width() - Tw(300), Tw(1600)), Tw(90), Tw(90));
}
