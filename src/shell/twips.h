#pragma once
// Sizes and positions of the windows are given in twips (1/1440 inch) and turned into
// pixels at the screen's logical DPI, as the original platform did.
#include <QRect>

class QWidget;

int Tw(double twips);
QRect TwRect(double esquerda, double topo, double largura, double altura);
QRect TwRect(const QRect &twips);
int dpiEfetivo();

// The same inside the window of w: once the DPI adaptation has rescaled that window, its
// twips turn into its adapted pixels, so that what a window places or draws after its
// load lines up with what the adaptation moved. Before that, as above.
int Tw(const QWidget *w, double twips);
QRect TwRect(const QWidget *w, double esquerda, double topo, double largura, double altura);
