/*
 * Paints a progress bar into an off-screen image, m_mem, and copies it to the widget on paint
 * events. The setters defined here store their value and call DrawProgressBar, which redraws m_mem
 * and asks for a repaint only when its key of the visible state has changed. desenha clears the
 * area, hands over to desenhaSegmentado or desenhaEstilo by m_estilo, and puts the text on top. A
 * resize clears m_desenhado, so the next paintEvent redraws before copying. The setters inline in
 * the header only store, so their change shows at the next DrawProgressBar.
 */
#include "progressbarxp.h"

#include "shell/cores.h"
#include "shell/texto.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace {
constexpr quint32 BRANCO = 0xFFFFFF;
constexpr quint32 PRETO = 0x000000;
// Classic 3-D colours of the edges.
constexpr quint32 SOMBRA = 0x808080, SOMBRA_ESCURA = 0x404040, LUZ = 0xE3E3E3;

// The low byte is red, so n = 0, 1, 2 picks red, green, blue. rgb() packs in the same order and
// needs values in 0..255, since a larger one would spill into the next channel.
int canal(quint32 c, int n) { return int((c >> (8 * n)) & 0xFF); }
quint32 rgb(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }

// Fills the pixels from (x1, y1) up to, not including, (x2, y2); nothing when empty.
void preenche(QPainter &p, int x1, int y1, int x2, int y2, quint32 cor)
{
    if (x2 > x1 && y2 > y1)
        p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), CorWindows(cor));
}

// One-pixel frame inside the rectangle.
void contorna(QPainter &p, int x1, int y1, int x2, int y2, quint32 cor)
{
    preenche(p, x1, y1, x2, y1 + 1, cor);
    preenche(p, x1, y2 - 1, x2, y2, cor);
    preenche(p, x1, y1, x1 + 1, y2, cor);
    preenche(p, x2 - 1, y1, x2, y2, cor);
}

// A 3-D edge: an outer ring and, when given, an inner ring (top-left and bottom-right colours).
void borda(QPainter &p, int W, int H, quint32 fora1, quint32 fora2, int dentro1 = -1, int dentro2 = -1)
{
    const auto anel = [&](int d, quint32 c1, quint32 c2) {
        preenche(p, d, d, W - d, d + 1, c1);
        preenche(p, d, d, d + 1, H - d, c1);
        preenche(p, d, H - d - 1, W - d, H - d, c2);
        preenche(p, W - d - 1, d, W - d, H - d, c2);
    };
    anel(0, fora1, fora2);
    if (dentro1 >= 0)
        anel(1, quint32(dentro1), quint32(dentro2));
}

// Divisor 101 stops a fill a little short: at 100 percent and width 200 it gives 198, where
// divisor 100 gives 200.
int fracao(double pct, double divisor, double largura) { return ArredondaPar(pct / divisor * largura); }
}

ProgressBarXP::ProgressBarXP(QWidget *pai) : QWidget(pai)
{
    // Qt then skips erasing the background, which holds because desenha begins by filling the
    // whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_cor = CorParaRgb(0x8000000D); // the system highlight colour
    DrawProgressBar();
}

quint32 ProgressBarXP::CorParaRgb(quint32 cor)
{
    // A resolved colour has its top bit clear, so resolving it again changes nothing; DrawLine and
    // DrawGradient rely on this. It does not follow later palette changes.
    if (!(cor & 0x80000000u))
        return cor;
    const QPalette pal = QGuiApplication::palette();
    QColor c;
    switch (cor & 0x7FFFFFFFu) {
    case 5: c = pal.color(QPalette::Base); break;          // window
    case 8: c = pal.color(QPalette::Text); break;          // window text
    case 13: c = pal.color(QPalette::Highlight); break;
    case 14: c = pal.color(QPalette::HighlightedText); break;
    case 15: c = pal.color(QPalette::Button); break;        // button face
    case 16: c = pal.color(QPalette::Dark); break;          // button shadow
    case 18: c = pal.color(QPalette::ButtonText); break;
    case 20: c = pal.color(QPalette::Light); break;         // button highlight
    default: c = pal.color(QPalette::Window); break;
    }
    return rgb(c.red(), c.green(), c.blue());
}

// Maps each channel from 0..255 onto quanto..255: with quanto 150, 0 becomes 150, 100 becomes 150
// + 10500 / 255 = 191, and 255 stays. System colours are not resolved here, so cor must already be
// plain.
quint32 ProgressBarXP::ClareiaCor(quint32 cor, int quanto)
{
    int c[3];
    for (int n = 0; n < 3; ++n)
        c[n] = std::min(255, quanto + ((255 - quanto) * canal(cor, n)) / 255);
    return rgb(c[0], c[1], c[2]);
}

// peso is the share of a out of 255: 255 gives a, 0 gives b. Mixing with black at 200 turns a
// channel of 100 into 78.
quint32 ProgressBarXP::MisturaCor(quint32 a, quint32 b, int peso)
{
    a = CorParaRgb(a);
    b = CorParaRgb(b);
    int c[3];
    for (int n = 0; n < 3; ++n)
        c[n] = ArredondaPar((255 - peso) * canal(b, n) / 255.0 + peso * canal(a, n) / 255.0);
    return rgb(c[0], c[1], c[2]);
}

void ProgressBarXP::DrawLine(int X, int Y, int Width, int Height, QPainter &dc, quint32 cor)
{
    cor = CorParaRgb(cor);
    if (Y == Height) {
        if (Width >= X)
            preenche(dc, X, Y, Width, Y + 1, cor);
        else
            preenche(dc, Width + 1, Y, X + 1, Y + 1, cor);
    } else if (X == Width) {
        if (Height >= Y)
            preenche(dc, X, Y, X + 1, Height, cor);
        else
            preenche(dc, X, Height + 1, X + 1, Y + 1, cor);
    } else {
        dc.setPen(CorWindows(cor));
        dc.drawLine(X, Y, Width, Height);
    }
}

// Draws n + 1 parallel lines, from lEndColor on the first to lStartcolor on the last. With bH, X2
// is the length n and Y2 an end coordinate left out; without it, Y2 is the length and X2 the end.
// So X = 4, X2 = 4 with bH covers columns 4 to 8. Both colours are written back resolved, so
// callers must pass variables.
void ProgressBarXP::DrawGradient(quint32 &lEndColor, quint32 &lStartcolor, int X, int Y, int X2, int Y2,
                                 QPainter &dc, bool bH)
{
    lEndColor = CorParaRgb(lEndColor);
    lStartcolor = CorParaRgb(lStartcolor);
    const int n = bH ? X2 : Y2;
    if (n < 0)
        return;
    // The step is held in single precision, the sum taken in double, as the colour
    // band has always been computed.
    float passo[3];
    for (int k = 0; k < 3; ++k)
        passo[k] = n == 0 ? 0.0f : float(double(canal(lStartcolor, k) - canal(lEndColor, k)) / n);
    for (int i = 0; i <= n; ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = std::clamp(ArredondaPar(canal(lEndColor, k) + double(passo[k]) * i), 0, 255);
        const quint32 cor = rgb(c[0], c[1], c[2]);
        if (bH)
            DrawLine(X + i, Y, X + i, Y2, dc, cor);
        else
            DrawLine(X, Y + i, X2, Y + i, dc, cor);
    }
}

void ProgressBarXP::setColor(quint32 cor)
{
    m_cor = CorParaRgb(cor);
    DrawProgressBar();
}

void ProgressBarXP::setImage(const QImage &img)
{
    m_imagem = img;
    DrawProgressBar();
}

void ProgressBarXP::setOrientation(int o)
{
    // Only desenhaSegmentado reads this: 0 fills from the left, any other value from the bottom.
    // Styles 3 to 9 ignore it.
    m_orientacao = o;
    DrawProgressBar();
}

void ProgressBarXP::setScrolling(int s)
{
    m_estilo = s;
    DrawProgressBar();
}

void ProgressBarXP::setShowText(bool b)
{
    m_mostraTexto = b;
    DrawProgressBar();
}

// Recomputed from the rounded percent, so it can differ from what was set: with Max 300,
// setValue(100) stores 33 and Value() returns 99.
int ProgressBarXP::Value() const { return ArredondaPar(double(m_pct) * m_max / 100.0); }

void ProgressBarXP::setValue(int v)
{
    // Max 0 divides by zero and a value above 21474836 overflows the 32-bit product:
    // the assignment fails and the percent stays.
    const qint64 produto = qint64(v) * 100;
    if (m_max == 0 || produto > INT_MAX || produto < INT_MIN)
        return;
    // This may exceed 100; the DrawProgressBar call that follows caps it, so 150 with Max 100 ends
    // as 100.
    m_pct = ArredondaPar(double(produto) / m_max);
    DrawProgressBar();
}

void ProgressBarXP::GaranteDcMemoria(int w, int h)
{
    // A picture already large enough is kept, so shrinking the widget allocates nothing. A new one
    // starts with undefined pixels and needs a full redraw: DrawProgressBar does it at once,
    // resizeEvent leaves it to the next paint.
    if ((m_mem.isNull() && w > 0 && h > 0) || (!m_mem.isNull() && (m_mem.width() < w || m_mem.height() < h)))
        m_mem = QImage(w, h, QImage::Format_RGB32);
}

void ProgressBarXP::resizeEvent(QResizeEvent *)
{
    GaranteDcMemoria(width(), height());
    m_desenhado = false;
}

void ProgressBarXP::DrawProgressBar()
{
    if (m_pct > 100)
        m_pct = 100;
    GaranteDcMemoria(width(), height());
    if (m_mem.isNull())
        return;
    QPainter p(&m_mem);
    desenha(p, width(), height());
    p.end();
    // The download's waiting loop redraws on every pass: only a change asks for a repaint,
    // so that the loop is not kept awake by its own paint events.
    const QString chave = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                              .arg(m_pct).arg(m_estilo).arg(m_cor).arg(m_orientacao).arg(m_mostraTexto)
                              .arg(width()).arg(height()).arg(m_brushStyle).arg(m_imagem.cacheKey()) + m_fonte.toString();
    if (!m_desenhado || chave != m_chave)
        update();
    m_chave = chave;
    m_desenhado = true;
}

void ProgressBarXP::pDraw(QPainter &destino, int xSrc, int ySrc, int WidthSrc, int HeightSrc, int xDst, int yDst) const
{
    if (WidthSrc <= 0)
        WidthSrc = m_mem.width();
    if (HeightSrc <= 0)
        HeightSrc = m_mem.height();
    destino.drawImage(QPoint(xDst, yDst), m_mem, QRect(xSrc, ySrc, WidthSrc, HeightSrc));
}

void ProgressBarXP::paintEvent(QPaintEvent *)
{
    if (!m_desenhado)
        DrawProgressBar();
    QPainter p(this);
    pDraw(p, 0, 0, width(), height(), 0, 0);
}

void ProgressBarXP::desenha(QPainter &p, int W, int H)
{
    preenche(p, 0, 0, W, H, m_estilo == 6 ? PRETO : BRANCO);
    if (m_estilo >= 3 && m_estilo <= 9)
        desenhaEstilo(p, W, H);
    else
        desenhaSegmentado(p, W, H);
    DesenhaTexto(p, W, H);
}

void ProgressBarXP::desenhaSegmentado(QPainter &p, int W, int H)
{
    const quint32 C = m_cor;
    const int bloco = m_estilo == 0 ? 6 : 0, intervalo = 2, passo = bloco + intervalo;
    // The bar is full at 98 percent; at 100, f is about 1.02 and the fill overshoots until rDir
    // pulls it back.
    const double f = std::max(0.0, m_pct / 98.0);
    quint32 L = ClareiaCor(C, 150), c = C;
    if (m_orientacao == 0) {
        // CalculaBlocos: the fill grows in whole blocks.
        int direita = ArredondaPar((W - 3) * f + 3);
        // In style 0 with W = 200, 50 percent gives 104; 101 % 8 = 5 is taken off, leaving 99,
        // twelve whole steps from 3.
        direita -= (direita - 3) % passo;
        if (direita < 3)
            direita = 3;
        // DesenhaBlocosXP: even 0 percent shows the first block.
        if (direita <= 14)
            direita = 12;
        const int rDir = direita + 4 > W ? direita - 4 : direita, rBase = H - 8;
        if (m_estilo == 2) {
            // Three bands of 10 columns, 12 pixels apart, each lightened less than the one before.
            // They shift left by up to 45 pixels, so at 0 percent they start at -33, -21 and -9,
            // off the left edge.
            for (int i = 0; i < 3; ++i) {
                const int esq = ArredondaPar(direita + (intervalo + 10) * i - (100 - m_pct) / 100.0 * 45);
                quint32 a = ClareiaCor(C, 220 - 40 * i), b = ClareiaCor(C, 200 - 40 * i);
                DrawGradient(a, b, esq, 3, 9, H - 2, p, true);
            }
        } else {
            // The fills overlap, so their order counts: this gradient covers rows 3 to 9, the body
            // starts at row 8, and the last gradient repaints the body's two bottom rows.
            DrawGradient(L, c, 4, 3, rDir, 6, p, false);
            preenche(p, 4, 8, rDir, rBase, C);
            DrawGradient(c, L, 4, rBase - 2, rDir, 6, p, false);
        }
        // DesenhaSeparadores: 2-pixel white gaps between the 6-pixel blocks.
        if (m_estilo == 0)
            for (int x = 3 + bloco; x <= direita; x += passo)
                preenche(p, x + 1, 0, x + 3, H, BRANCO);
    } else {
        int topo = ArredondaPar(H * (1 - f));
        // topo - H is zero or negative, and so is its remainder, so this moves topo down to a
        // whole step from the bottom. In style 0 with H = 100, 50 percent gives 49, -51 % 8 = -3,
        // and topo becomes 52.
        topo -= (topo - H) % passo;
        topo = std::min(topo, H);
        if (m_estilo == 2) {
            for (int i = 0; i < 3; ++i) {
                quint32 a = ClareiaCor(C, 220 - 40 * i), b = ClareiaCor(C, 200 - 40 * i);
                DrawGradient(a, b, W - 2, topo + (intervalo + 10) * i, 2, 9, p, false);
            }
        } else {
            DrawGradient(L, c, 4, topo, 4, H, p, true);
            preenche(p, 9, topo, W - 8, H, C);
            DrawGradient(c, L, W - 8, topo, 4, H, p, true);
        }
        if (m_estilo == 0)
            for (int y = H; y >= topo + 6; y -= passo)
                preenche(p, 0, y - 2, W, y, BRANCO);
    }
    // The frame goes on last because the white gaps run across the bar's full height or width.
    DesenhaMolduraXP(p, W, H);
}

void ProgressBarXP::DesenhaMolduraXP(QPainter &p, int W, int H)
{
    DrawLine(2, 1, W - 2, 1, p, 0xBEBEBE);
    DrawLine(2, H - 2, W - 2, H - 2, p, 0xEFEFEF);
    DrawLine(1, 2, 1, H - 2, p, 0xBEBEBE);
    DrawLine(2, 2, 2, H - 2, p, 0xEFEFEF);
    DrawLine(2, 2, W - 2, 2, p, 0xEFEFEF);
    DrawLine(W - 2, 2, W - 2, H - 2, p, 0xEFEFEF);
    contorna(p, 0, 0, W, H, 0x686868);
    struct Ponto { int x, y; quint32 cor; };
    // These pixels must follow the frame they overwrite: they round it off, with the four
    // outermost corners back to white.
    const Ponto cantos[] = {
        {0, 0, 0xFFFFFF}, {0, 1, 0xA6ABAC}, {0, 2, 0x7D7E7F}, {1, 0, 0xA7ABAC}, {1, 1, 0x777777},
        {2, 0, 0x7D7E7F}, {2, 2, 0xBEBEBE},
        {0, H - 1, 0xFFFFFF}, {1, H - 1, 0xA6ABAC}, {2, H - 1, 0x7D7E7F}, {0, H - 3, 0x7D7E7F},
        {0, H - 2, 0xA7ABAC}, {1, H - 2, 0x777777},
        {W - 1, 0, 0xFFFFFF}, {W - 1, 1, 0xBEBEBE}, {W - 1, 2, 0x7D7E7F}, {W - 2, 2, 0xBEBEBE},
        {W - 2, 1, 0x686868},
        {W - 1, H - 1, 0xFFFFFF}, {W - 1, H - 2, 0xBEBEBE}, {W - 1, H - 3, 0x7D7E7F}, {W - 2, H - 2, 0x777777},
        {W - 2, H - 1, 0xBEBEBE}, {W - 3, H - 1, 0x7D7E7F},
    };
    for (const Ponto &c : cantos)
        preenche(p, c.x, c.y, c.x + 1, c.y + 1, c.cor);
}

void ProgressBarXP::desenhaEstilo(QPainter &p, int W, int H)
{
    const quint32 C = m_cor;
    const double pct = m_pct;
    const auto luz = [C](int n) { return ClareiaCor(C, n); };
    const auto mix = [C](int n) { return MisturaCor(C, PRETO, n); };
    quint32 a, b;
    switch (m_estilo) {
    case 3: // flat
        contorna(p, 0, 0, W, H, luz(100));
        preenche(p, 1, 1, fracao(pct, 100, W), H - 1, luz(180));
        break;
    case 4: // etched
        borda(p, W, H, SOMBRA, BRANCO, BRANCO, SOMBRA);
        a = luz(140), b = luz(200);
        DrawGradient(a, b, 2, 2, fracao(pct, 100, W - 4), H - 3, p, true);
        break;
    case 5: { // gradient
        contorna(p, 0, 0, W, H, luz(10));
        a = C, b = luz(100);
        DrawGradient(a, b, 2, 2, W - 2, H - 5, p, false);
        a = luz(250), b = C;
        const int x = fracao(pct, 101, W);
        DrawGradient(a, b, 3, 3, x, H - 6, p, false);
        DrawLine(x, 2, x, H - 2, p, luz(25));
        break;
    }
    case 6: // dark
        contorna(p, 0, 0, W, H, mix(200));
        a = PRETO, b = ClareiaCor(mix(100), 10);
        DrawGradient(a, b, 2, 2, fracao(pct, 100, W - 5), H - 2, p, true);
        break;
    case 7: { // hatched
        borda(p, W, H, LUZ, SOMBRA_ESCURA, SOMBRA, BRANCO);
        static const Qt::BrushStyle hachuras[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                  Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const Qt::BrushStyle estilo = m_brushStyle >= 0 && m_brushStyle < 6 ? hachuras[m_brushStyle] : Qt::CrossPattern;
        // QRect counts both corners as inside, hence the - 1 and H - 3. At 0 percent the right
        // edge is -1, left of 2, so the rectangle is invalid and nothing is filled.
        const QRect r(QPoint(2, 2), QPoint(fracao(pct, 101, W) - 1, H - 3));
        if (r.isValid()) {
            p.fillRect(r, CorWindows(luz(140)));
            p.fillRect(r, QBrush(CorWindows(C), estilo));
        }
        break;
    }
    case 8: { // picture
        borda(p, W, H, SOMBRA, BRANCO);
        const int w = fracao(pct, 101, W);
        // The picture is tiled from the painter's origin, not scaled, so it stays in place as the
        // fill widens.
        if (!m_imagem.isNull() && w > 0 && H - 4 > 0)
            p.fillRect(QRect(2, 2, w, H - 4), QBrush(m_imagem));
        break;
    }
    case 9: { // gloss
        // For H = 20, h is 8 (8.5 rounds to even): the gradient covers rows 2 to 10 and the plain
        // grey rows 11 to 17.
        const int h = ArredondaPar((H - 3) / 2.0);
        a = BRANCO, b = 0xC0C0C0;
        DrawGradient(a, b, 2, 2, W - 3, h, p, false);
        preenche(p, 2, 2 + h + 1, W - 3, H - 2, 0xC0C0C0);
        const int w = fracao(pct, 100, W - 4);
        a = luz(150), b = mix(180);
        DrawGradient(a, b, 2, 2, w, h, p, false);
        a = mix(190), b = C;
        DrawGradient(a, b, 2, h, w, h, p, false);
        DesenhaMolduraXP(p, W, H);
        break;
    }
    }
}

void ProgressBarXP::DesenhaTexto(QPainter &p, int W, int H)
{
    if (!m_mostraTexto)
        return;
    const QString texto = m_estilo == 2 ? QStringLiteral("Searching..") : QString::number(m_pct) + QStringLiteral(" %");
    p.setFont(m_fonte);
    const QFontMetrics fm(m_fonte);
    // CentralizaTexto
    const int tw = fm.horizontalAdvance(texto), th = fm.height();
    const QRect r(ArredondaPar(W / 2.0 - tw / 2.0), ArredondaPar(H / 2.0 - th / 2.0), tw, th);
    const bool contraste = m_estilo == 6 || m_estilo == 9;
    const int borda = fracao(m_pct, 100, W);
    // With text from 85 to 115 and W = 200, a contrast style at 20 percent draws only this pass,
    // at 50 percent both, and at 80 percent only the clipped one below. Both use the same
    // rectangle, so the two colours meet exactly at the fill's end.
    if (!contraste || borda <= r.x() + r.width()) {
        p.setPen(CorWindows(m_estilo == 6 ? 0xC0C0C0 : PRETO));
        p.drawText(r, Qt::TextSingleLine, texto);
    }
    // DesenhaTextoContraste: the part over the fill again, in a colour that shows on it.
    if (contraste && borda >= r.x()) {
        p.save();
        p.setClipRect(QRect(0, 0, borda, H));
        p.setPen(CorWindows(m_estilo == 6 ? ClareiaCor(m_cor, 80) : BRANCO));
        p.drawText(r, Qt::TextSingleLine, texto);
        p.restore();
    }
}
