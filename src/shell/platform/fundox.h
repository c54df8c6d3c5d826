#pragma once
// A window's picture kept by the X server as the window's own background: the server
// repaints it on every expose, and the program keeps no window-sized copy of it.
#include <functional>

class QPainter;
class QWidget;

// Gives the (shown or about to be shown) top-level window `janela` the picture that
// `desenha` paints at the window's size. False, with nothing drawn or changed, where the
// display is not an X server this can draw on (offscreen, another platform, an unusual
// visual).
bool fundoNoServidorX(QWidget *janela, const std::function<void(QPainter &)> &desenha);
