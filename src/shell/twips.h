#pragma once
// Sizes and positions of the windows are given in twips (1/1440 inch) and turned into
// pixels at the screen's logical DPI, as the original platform did.
#include <QRect>

int Tw(double twips);
QRect TwRect(double esquerda, double topo, double largura, double altura);
QRect TwRect(const QRect &twips);
int dpiEfetivo();
