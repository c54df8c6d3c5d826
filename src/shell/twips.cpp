/*
 * Turns twips into whole pixels at the DPI given by dpiEfetivo; the overloads that take a widget
 * also multiply by its fatorDpi.
 */
#include "twips.h"

#include "platform/servicos.h"
#include "ppp.h"

#include <cmath>

int dpiEfetivo()
{
    // A reported DPI of zero or less counts as 96, at which 15 twips make one pixel.
    const int d = svc().dpiTela();
    return d > 0 ? d : 96;
}

int Tw(double twips) { return int(std::lround(twips * dpiEfetivo() / 1440.0)); }

QRect TwRect(double esquerda, double topo, double largura, double altura)
{
    // Position and size are rounded separately: at 96 DPI, 22 twips give 1 pixel, yet 44 give 3.
    return QRect(Tw(esquerda), Tw(topo), Tw(largura), Tw(altura));
}

QRect TwRect(const QRect &twips) { return TwRect(twips.x(), twips.y(), twips.width(), twips.height()); }

int Tw(const QWidget *w, double twips)
{
    return int(std::lround(twips * dpiEfetivo() / 1440.0 * fatorDpi(w).x()));
}

QRect TwRect(const QWidget *w, double esquerda, double topo, double largura, double altura)
{
    const QPointF f = fatorDpi(w);
    const double k = dpiEfetivo() / 1440.0;
    return QRect(int(std::lround(esquerda * k * f.x())), int(std::lround(topo * k * f.y())),
                 int(std::lround(largura * k * f.x())), int(std::lround(altura * k * f.y())));
}
