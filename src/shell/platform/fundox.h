#pragma once
// A window's picture kept by the X server as the window's own background: the server
// repaints it on every expose, and the program keeps no window-sized copy of it.
class QImage;
class QWidget;

// Gives the (shown or about to be shown) top-level window `janela` the picture `figura`
// of its own size. False, with nothing changed, where the display is not an X server
// this can draw on (offscreen, another platform, an unusual visual).
bool fundoNoServidorX(QWidget *janela, const QImage &figura);
