#pragma once
// A picture drawn once per size and pixel ratio, then copied onto its widget: for
// pieces whose drawing never changes but that repaint on every keystroke.
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

// Copies `img` (drawn for the widget at its origin) only inside `area`, one rectangle at a
// time: a single call with the whole picture blends all of it, on the thread pool when
// it is large, however small the clip.
inline void copiaNaArea(QPainter &p, const QImage &img, const QRegion &area)
{
    const qreal dpr = img.devicePixelRatio();
    for (const QRect &r : area)
        p.drawImage(QRectF(r), img, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

// Paints `quadro` over the event's region of w; first draws it anew with desenha (a
// painter in w's own coordinates, on a transparent picture) when w's size or pixel
// ratio changed.
template <class Desenho>
void pintaQuadro(QWidget *w, QImage &quadro, const QPaintEvent *ev, Desenho desenha)
{
    const qreal dpr = w->devicePixelRatioF();
    const QSize px = w->size() * dpr;
    if (quadro.size() != px || quadro.devicePixelRatio() != dpr) {
        quadro = QImage(px, QImage::Format_ARGB32_Premultiplied);
        quadro.setDevicePixelRatio(dpr);
        quadro.fill(Qt::transparent);
        QPainter q(&quadro);
        desenha(q);
    }
    QPainter p(w);
    p.setClipRegion(ev->region());
    copiaNaArea(p, quadro, ev->region());
}
