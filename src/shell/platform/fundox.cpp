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

void desenhaEmFaixas(QSize tamanho, int linhas, const std::function<void(QPainter &)> &desenha,
                     const std::function<void(int y, const QImage &faixa, int linhas)> &entrega)
{
    if (tamanho.isEmpty())
        return;
    linhas = std::clamp(linhas, 1, tamanho.height());
    QImage faixa(tamanho.width(), linhas, QImage::Format_RGB32);
    for (int y = 0; y < tamanho.height(); y += linhas) {
        {
            // The painter's clip is the band: what lies outside it costs little.
            QPainter p(&faixa);
            p.translate(0, -y);
            desenha(p);
        }
        entrega(y, faixa, std::min(linhas, tamanho.height() - y));
    }
}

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

    const QSize tamanho = janela->size();
    const int linhaBytes = tamanho.width() * 4;
    // A request may carry at most this many bytes; a band of lines fits in one. Bands of
    // 64 lines (256 KiB at 1024 pixels) stay in the cache and spare the page faults of a
    // screen-sized picture.
    const size_t maximo = size_t(xcb_get_maximum_request_length(c)) * 4;
    const int linhasPorVez = int(std::clamp<size_t>((maximo - 64) / size_t(linhaBytes), 1, 64));

    const xcb_pixmap_t pm = xcb_generate_id(c);
    xcb_create_pixmap(c, geo->depth, pm, w, uint16_t(tamanho.width()), uint16_t(tamanho.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pm, 0, nullptr);
    desenhaEmFaixas(tamanho, linhasPorVez, desenha, [&](int y, const QImage &faixa, int n) {
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pm, gc, uint16_t(faixa.width()), uint16_t(n), 0, int16_t(y), 0,
                      geo->depth, uint32_t(n * faixa.bytesPerLine()), faixa.constBits());
    });
    xcb_free_gc(c, gc);
    const uint32_t valor = pm;
    xcb_change_window_attributes(c, w, XCB_CW_BACK_PIXMAP, &valor);
    // The window holds its own reference to the picture.
    xcb_free_pixmap(c, pm);
    xcb_clear_area(c, 0, w, 0, 0, 0, 0);
    xcb_flush(c);
    return true;
}
