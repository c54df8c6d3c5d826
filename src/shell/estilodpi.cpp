#include "ppp.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// Controls of a window that keeps its 96-DPI pixel layout.
bool em96(const QWidget *w) { return w && PPP1(w->window()); }

// The base style scales its metrics and drawings by the DPI of the option's font metrics.
// For as long as this lives, the option carries metrics of the same font at 96 DPI: the
// font keeps its pixel size, only the DPI the style reads changes.
class Opcao96 {
public:
    Opcao96(const QStyleOption *opcao, const QWidget *w)
        : m_opcao(const_cast<QStyleOption *>(opcao)), m_antes(opcao->fontMetrics)
    {
        const qreal dpi = m_antes.fontDpi();
        if (qRound(dpi) == 96)
            return;
        const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(opcao);
        QFont f = item ? item->font : w->font();
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * dpi / 96);
        m_opcao->fontMetrics = QFontMetrics(f, dispositivo96());
    }
    ~Opcao96() { m_opcao->fontMetrics = m_antes; }
    Opcao96(const Opcao96 &) = delete;
    Opcao96 &operator=(const Opcao96 &) = delete;

private:
    static const QPaintDevice *dispositivo96()
    {
        static const QImage img = [] {
            QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
            i.setDotsPerMeterX(3780);   // 96 DPI
            i.setDotsPerMeterY(3780);
            return i;
        }();
        return &img;
    }

    QStyleOption *m_opcao;
    const QFontMetrics m_antes;
};

// What the base style answers for a control, as at 96 DPI in a window that keeps that layout.
template <class F>
auto em96(const QStyleOption *o, const QWidget *w, F &&f)
{
    if (!o || !em96(w))
        return f();
    Opcao96 g(o, w);
    return f();
}

class EstiloDpi : public QProxyStyle {
public:
    // A metric asked without an option keeps the screen's DPI: in these windows only the icon
    // sizes of controls without icons and the bounds a list uses only when it wraps come so.
    int pixelMetric(PixelMetric m, const QStyleOption *o, const QWidget *w) const override
    {
        return em96(o, w, [&] { return QProxyStyle::pixelMetric(m, o, w); });
    }
    QSize sizeFromContents(ContentsType t, const QStyleOption *o, const QSize &s, const QWidget *w) const override
    {
        return em96(o, w, [&] { return QProxyStyle::sizeFromContents(t, o, s, w); });
    }
    QRect subElementRect(SubElement e, const QStyleOption *o, const QWidget *w) const override
    {
        return em96(o, w, [&] { return QProxyStyle::subElementRect(e, o, w); });
    }
    QRect subControlRect(ComplexControl c, const QStyleOptionComplex *o, SubControl sc, const QWidget *w) const override
    {
        return em96(o, w, [&] { return QProxyStyle::subControlRect(c, o, sc, w); });
    }
    SubControl hitTestComplexControl(ComplexControl c, const QStyleOptionComplex *o, const QPoint &p,
                                     const QWidget *w) const override
    {
        return em96(o, w, [&] { return QProxyStyle::hitTestComplexControl(c, o, p, w); });
    }
    void drawPrimitive(PrimitiveElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        em96(o, w, [&] { QProxyStyle::drawPrimitive(e, o, p, w); });
    }
    void drawControl(ControlElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        em96(o, w, [&] { QProxyStyle::drawControl(e, o, p, w); });
    }
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex *o, QPainter *p, const QWidget *w) const override
    {
        em96(o, w, [&] { QProxyStyle::drawComplexControl(c, o, p, w); });
    }
};

} // namespace

void instalaEstiloDpi()
{
    QApplication::setStyle(new EstiloDpi);
}
