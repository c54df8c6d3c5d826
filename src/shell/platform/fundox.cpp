#include "fundox.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSysInfo>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct Libera {
    void operator()(void *p) const { std::free(p); }
};

// Bits per pixel of the server's images of depth `depth`, 0 if it has none.
int bitsPorPixel(xcb_connection_t *c, uint8_t depth)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32 ? 32 : 0;
    return 0;
}

} // namespace

bool fundoNoServidorX(QWidget *janela, const std::function<void(QPainter &)> &desenha)
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || !janela || janela->size().isEmpty())
        return false;
    const xcb_window_t w = xcb_window_t(janela->winId());
    std::unique_ptr<xcb_get_geometry_reply_t, Libera> geo(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    // 32-bit pixels in the byte order of QImage's RGB32 on this machine: the picture's
    // lines go to the server as they are.
    if (!geo || (geo->depth != 24 && geo->depth != 32) || bitsPorPixel(c, geo->depth) != 32 ||
        xcb_get_setup(c)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;

    QImage img(janela->size(), QImage::Format_RGB32);
    {
        QPainter p(&img);
        desenha(p);
    }
    const int linhaBytes = int(img.bytesPerLine());
    // A request may carry at most this many bytes; larger pictures go in bands of lines.
    const size_t maximo = size_t(xcb_get_maximum_request_length(c)) * 4;
    const int linhasPorVez = int(std::max<size_t>(1, (maximo - 64) / size_t(linhaBytes)));

    const xcb_pixmap_t pm = xcb_generate_id(c);
    xcb_create_pixmap(c, geo->depth, pm, w, uint16_t(img.width()), uint16_t(img.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pm, 0, nullptr);
    for (int y = 0; y < img.height(); y += linhasPorVez) {
        const int n = std::min(linhasPorVez, img.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pm, gc, uint16_t(img.width()), uint16_t(n), 0, int16_t(y), 0,
                      geo->depth, uint32_t(n * linhaBytes), img.constScanLine(y));
    }
    xcb_free_gc(c, gc);
    const uint32_t valor = pm;
    xcb_change_window_attributes(c, w, XCB_CW_BACK_PIXMAP, &valor);
    // The window holds its own reference to the picture.
    xcb_free_pixmap(c, pm);
    xcb_clear_area(c, 0, w, 0, 0, 0, 0);
    xcb_flush(c);
    return true;
}
