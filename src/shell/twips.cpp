#include "twips.h"

#include "platform/servicos.h"

#include <cmath>

int dpiEfetivo()
{
    const int d = svc().dpiTela();
    return d > 0 ? d : 96;
}

int Tw(double twips) { return int(std::lround(twips * dpiEfetivo() / 1440.0)); }

QRect TwRect(double esquerda, double topo, double largura, double altura)
{
    return QRect(Tw(esquerda), Tw(topo), Tw(largura), Tw(altura));
}

QRect TwRect(const QRect &twips) { return TwRect(twips.x(), twips.y(), twips.width(), twips.height()); }
