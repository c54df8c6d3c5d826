/*
 * Draws a pair of hands from proportions in a unit box and lays round markers over the fingertips.
 * The marker widgets only hold a place and a shown flag: changing a flag asks for a repaint of
 * that place, and paintEvent() draws the hands first, then the markers whose flag is set. A resize
 * places the markers again from the same proportions, so they stay on the fingers at any size.
 */
#include "lessons/maos.h"

#include "lessons/quadro.h"
#include "shell/twips.h"

#include <QPainterPath>
#include <QtMath>

namespace {

// The left hand in a box of 1 x 1 (the left half of the picture); the right hand is its
// mirror image. Fingers from the little finger to the index: centre x, top, length.
struct Dedo {
    // largura is the finger's width. Its length follows from topo, as every finger ends at 0.62:
    // the little finger is 0.62 - 0.30 = 0.32 long.
    double x, topo, largura;
};
constexpr Dedo DEDOS[4] = {
    {0.18, 0.30, 0.12},   // little
    {0.335, 0.14, 0.13},  // ring
    {0.49, 0.08, 0.135},  // middle
    {0.645, 0.16, 0.13},  // index
};
// The palm starts above the fingers' lower end at 0.62, so the shapes overlap and can merge into
// one outline.
constexpr double PALMA_TOPO = 0.50;
constexpr double PALMA_BASE = 0.97;
constexpr double PALMA_ESQ = 0.10;
constexpr double PALMA_DIR = 0.72;
// the thumb leans in towards the other hand
constexpr double POLEGAR_X = 0.86, POLEGAR_Y = 0.50, POLEGAR_ANGULO = 35.0;

// Finger n (1..10) -> finger of the left hand (1 little .. 4 index, 5 thumb), mirrored.
int dedoEsquerdo(int n) { return n <= 5 ? n : 11 - n; }

// Marker size, in twips.
constexpr int MARCADOR_TW = 240;

void desenhaMarcador(QPainter &p, const QSize &s)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the 1.5 pixel outline, half of which falls outside the ellipse.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(s)).adjusted(1.5, 1.5, -1.5, -1.5);
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0, QColor(0xFF, 0xE0, 0x40));
    g.setColorAt(1, QColor(0xF0, 0x60, 0x10));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x80, 0x20, 0x00), 1.5));
    p.drawEllipse(r);
}

QWidget *novoMarcador(const QString &nome, QWidget *pai)
{
    auto *m = new QWidget(pai);
    m->setObjectName(nome);
    m->setAttribute(Qt::WA_TransparentForMouseEvents);
    m->hide();
    return m;
}

} // namespace

Maos::Maos(int deslocamento, QWidget *pai) : QWidget(pai), m_desloca(deslocamento)
{
    setObjectName(QStringLiteral("Maos_%1").arg(deslocamento));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_suporte = new QWidget(this);
    m_suporte->hide();
    for (int n = 1; n <= 10; ++n)
        m_dedo[n] = novoMarcador(QStringLiteral("ImgDedo_%1").arg(n + deslocamento), m_suporte);
    // Qt holds back the resize event of a widget not yet shown, so the markers are also placed
    // here directly.
    resize(Tw(LARGURA_TW), Tw(ALTURA_TW));
    posicionaMarcadores();
}

QWidget *Maos::ImgDedo(int n) const { return n >= 1 && n <= 10 ? m_dedo[n] : nullptr; }

// n must be 1 to 10, which the callers ensure. A marker already in the wanted state causes no
// repaint; otherwise its geometry can be passed to update() as it is, because the holder sits at
// this widget's origin.
void Maos::marcaDedo(int n, bool mostra)
{
    QWidget *m = m_dedo[n];
    if (m->isHidden() != mostra)
        return;
    m->setVisible(mostra);
    update(m->geometry());
}

void Maos::mostraDedo(int n, bool mostra)
{
    if (n >= 1 && n <= 10)
        marcaDedo(n, mostra);
}

bool Maos::dedoVisivel(int n) const
{
    const QWidget *m = ImgDedo(n);
    return m && !m->isHidden();
}

void Maos::mostraSo(int n)
{
    for (int i = 1; i <= 10; ++i)
        marcaDedo(i, i == n);
}

// The right hand mirrors the left: in a 200 x 100 picture finger 2 gives (33.5, 21), and finger 9,
// which maps to the same entry, gives (166.5, 21).
QPointF Maos::pontaDedo(int n, const QSizeF &s)
{
    const double meia = s.width() / 2;
    const int k = dedoEsquerdo(qBound(1, n, 10));
    double x, y;
    if (k == 5) {
        const double a = qDegreesToRadians(POLEGAR_ANGULO);
        x = POLEGAR_X + 0.10 * std::sin(a);
        y = POLEGAR_Y - 0.02;
    } else {
        x = DEDOS[k - 1].x;
        y = DEDOS[k - 1].topo + 0.07;
    }
    if (n > 5)
        return QPointF(meia + (1.0 - x) * meia, y * s.height());
    return QPointF(x * meia, y * s.height());
}

static void desenhaMao(QPainter &p, const QRectF &r, bool direita)
{
    p.save();
    p.translate(r.topLeft());
    // Moving to the right edge and flipping x mirrors the hand: in a box 100 wide, x 0.18 lands at
    // 82.
    if (direita) {
        p.translate(r.width(), 0);
        p.scale(-1, 1);
    }
    p.scale(r.width(), r.height());
    QPainterPath mao;
    mao.setFillRule(Qt::WindingFill);
    mao.addRoundedRect(QRectF(PALMA_ESQ, PALMA_TOPO, PALMA_DIR - PALMA_ESQ, PALMA_BASE - PALMA_TOPO),
                       0.12, 0.12);
    for (const Dedo &d : DEDOS)
        mao.addRoundedRect(QRectF(d.x - d.largura / 2, d.topo, d.largura, 0.62 - d.topo),
                           d.largura / 2, d.largura / 2);
    QPainterPath polegar;
    polegar.addRoundedRect(QRectF(-0.07, -0.30, 0.14, 0.36), 0.07, 0.07);
    // Points are rotated first and then moved, which brings the thumb's end to about (0.91, 0.49),
    // close to the tip that pontaDedo() returns.
    QTransform t;
    t.translate(POLEGAR_X - 0.12, POLEGAR_Y + 0.24);
    t.rotate(POLEGAR_ANGULO);
    mao.addPath(t.map(polegar));
    // Merging the overlapping shapes keeps the outline from crossing the inside of the hand.
    mao = mao.simplified();

    QLinearGradient g(0, 0, 0, 1);
    g.setColorAt(0, QColor(0xF6, 0xD8, 0xBE));
    g.setColorAt(1, QColor(0xE2, 0xB2, 0x8E));
    p.fillPath(mao, g);
    QPen pen(QColor(0x8A, 0x5A, 0x3A));
    // The painter is scaled to the size of the box, so a pen that is not cosmetic would be 1.5
    // boxes thick.
    pen.setCosmetic(true);
    pen.setWidthF(1.5);
    p.setPen(pen);
    p.drawPath(mao);
    // nails
    pen.setColor(QColor(0xC0, 0x90, 0x70));
    p.setPen(pen);
    p.setBrush(QColor(0xFB, 0xEC, 0xE0));
    for (const Dedo &d : DEDOS)
        p.drawRoundedRect(QRectF(d.x - d.largura * 0.3, d.topo + 0.025, d.largura * 0.6, 0.07),
                          0.02, 0.02);
    p.restore();
}

void Maos::desenhaMaos(QPainter &p, const QRectF &r)
{
    p.setRenderHint(QPainter::Antialiasing);
    const double meia = r.width() / 2;
    desenhaMao(p, QRectF(r.left(), r.top(), meia, r.height()), false);
    desenhaMao(p, QRectF(r.left() + meia, r.top(), meia, r.height()), true);
}

void Maos::paintEvent(QPaintEvent *ev)
{
    pintaQuadro(this, m_quadro, ev, [this](QPainter &q) { desenhaMaos(q, QRectF(rect())); });
    QPainter p(this);
    for (int n = 1; n <= 10; ++n) {
        const QWidget *m = m_dedo[n];
        if (m->isHidden() || !ev->region().intersects(m->geometry()))
            continue;
        p.save();
        // The clip is in this widget's coordinates and must be set before the painter moves to the
        // marker.
        p.setClipRegion(ev->region() & m->geometry());
        p.translate(m->pos());
        desenhaMarcador(p, m->size());
        p.restore();
    }
}

void Maos::resizeEvent(QResizeEvent *)
{
    m_suporte->resize(size());
    posicionaMarcadores();
}

void Maos::posicionaMarcadores()
{
    const int lado = Tw(this, MARCADOR_TW);
    for (int n = 1; n <= 10; ++n) {
        const QPointF c = pontaDedo(n, QSizeF(size()));
        // The marker is centred on the tip: with a side of 16 and a tip at (33.5, 21) it is placed
        // at (25, 13).
        m_dedo[n]->setGeometry(int(c.x() - lado / 2.0), int(c.y() - lado / 2.0), lado, lado);
    }
}
