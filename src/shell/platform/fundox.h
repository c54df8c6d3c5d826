#pragma once
// A window's picture kept by the X server as the window's own background: the server
// repaints it on every expose, and the program keeps no window-sized copy of it.
#include <functional>

class QImage;
class QPainter;
class QSize;
class QWidget;

// Gives the (shown or about to be shown) top-level window `janela` the picture that
// `desenha` paints at the window's size. False, with nothing drawn or changed, where the
// display is not an X server this can draw on (offscreen, another platform, an unusual
// visual).
bool fundoNoServidorX(QWidget *janela, const std::function<void(QPainter &)> &desenha);

// Paints the picture of `tamanho` that `desenha` draws in bands of at most `linhas` lines,
// one band image reused for all: `entrega` gets each band's first line, the band and the
// number of its lines in use. The lines come out as painting the whole picture at once
// gives them, without a picture of the whole size in memory.
void desenhaEmFaixas(QSize tamanho, int linhas, const std::function<void(QPainter &)> &desenha,
                     const std::function<void(int y, const QImage &faixa, int linhas)> &entrega);
