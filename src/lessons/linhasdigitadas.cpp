/*
 * Paints rows of text on behalf of labels that stay in a hidden holder. Each registered label is
 * paired with a snapshot of its last known state; sincroniza() compares the two, asks for a
 * repaint of the affected area, then renews the snapshot. paintEvent() reads the labels
 * themselves, so a changed label is sure to be redrawn only after sincroniza(). Model rows also
 * keep an image of themselves, dropped when the row changes or the widget is resized.
 */
#include "lessons/linhasdigitadas.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

// pai must not be null, since its rectangle is read here. The holder is a sibling of this widget,
// and being hidden it keeps the labels from painting themselves.
LinhasDigitadas::LinhasDigitadas(QWidget *pai) : QWidget(pai), m_suporte(new QWidget(pai))
{
    setObjectName(QStringLiteral("LinhasDigitadas"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_suporte->setObjectName(QStringLiteral("LinhasDigitadasSuporte"));
    m_suporte->hide();
    setGeometry(pai->rect());
    m_suporte->setGeometry(pai->rect());
}

void LinhasDigitadas::registraModelo(QLabel *rotulo) { m_modelos.append({rotulo, estadoDe(rotulo), QImage()}); }

void LinhasDigitadas::registra(QLabel *rotulo) { m_digitadas.append({rotulo, estadoDe(rotulo), QImage()}); }

LinhasDigitadas::Estado LinhasDigitadas::estadoDe(const QLabel *l)
{
    Estado e;
    e.texto = l->text();
    e.lugar = l->geometry();
    e.cor = l->palette().color(QPalette::WindowText);
    e.fonte = l->font();
    // isHidden() reads the label's own flag; isVisible() would be false for every label in the
    // hidden holder.
    e.visivel = !l->isHidden();
    return e;
}

void LinhasDigitadas::sincroniza()
{
    for (Linha &l : m_modelos)
        sincroniza(this, l, false);
    for (Linha &l : m_digitadas)
        sincroniza(this, l, true);
}

void LinhasDigitadas::sincroniza(QWidget *w, Linha &linha, bool digitada)
{
    const Estado novo = estadoDe(linha.rotulo);
    Estado &velho = linha.pintado;
    if (novo == velho)
        return;
    linha.figura = QImage();
    const bool soCresceu = digitada && velho.visivel && novo.visivel && velho.cor == novo.cor
        && velho.fonte == novo.fonte && velho.lugar.topLeft() == novo.lugar.topLeft()
        && velho.lugar.height() == novo.lugar.height() && novo.lugar.width() >= velho.lugar.width()
        && novo.texto.startsWith(velho.texto);
    if (soCresceu) {
        // Characters added at the end: their strip, and a margin to the left for a
        // glyph that reaches back or a ligature that replaces the one before.
        const int margem = QFontMetrics(novo.fonte).height();
        // With a row at x 50 growing from 100 to 112 pixels and a font height of 16, the strip
        // starts at 134 and is 44 wide; the intersection below cuts it at the row's end, 162.
        const QRect faixa(novo.lugar.left() + velho.lugar.width() - margem, novo.lugar.top(),
                          novo.lugar.width() - velho.lugar.width() + 2 * margem, novo.lugar.height());
        w->update(faixa & novo.lugar);
    } else {
        // Both places are needed: the old one to erase the row, the new one to draw it.
        QRegion r;
        if (velho.visivel)
            r += velho.lugar;
        if (novo.visivel)
            r += novo.lugar;
        w->update(r);
    }
    velho = novo;
}

void LinhasDigitadas::pintaComoRotulo(QPainter &p, const QLabel *rotulo, const QRect &onde)
{
    // A plain-text label with no frame, margin or indent draws its text in its whole
    // rectangle with the window-text brush (QLabel::paintEvent, QStyle::drawItemText).
    const QString texto = rotulo->text();
    if (texto.isEmpty())
        return;
    const int alinha = int(QStyle::visualAlignment(Qt::LeftToRight, rotulo->alignment())) | Qt::TextExpandTabs
        | Qt::TextForceLeftToRight;
    p.save();
    p.setClipRect(onde, Qt::IntersectClip);
    p.setFont(rotulo->font());
    p.setPen(QPen(rotulo->palette().brush(QPalette::WindowText), p.pen().widthF()));
    p.drawText(onde, alinha, texto);
    p.restore();
}

void LinhasDigitadas::paintEvent(QPaintEvent *ev)
{
    QPainter p(this);
    const QImage baixo = fundo ? fundo() : QImage();
    for (Linha &m : m_modelos) {
        const QLabel *l = m.rotulo;
        const QRect lugar = l->geometry();
        if (l->isHidden() || !ev->region().intersects(lugar))
            continue;
        // Without a picture that covers the whole row there is nothing to cache on, so the text is
        // drawn directly.
        if (baixo.isNull() || !baixo.rect().contains(lugar) || l->text().isEmpty()) {
            pintaComoRotulo(p, l, lugar);
            continue;
        }
        if (m.figura.isNull()) {
            m.figura = baixo.copy(lugar);
            QPainter q(&m.figura);
            q.translate(-lugar.topLeft());
            pintaComoRotulo(q, l, lugar);
        }
        // Source rectangles are relative to the row: for a row at (50, 20), an exposed area at
        // (60, 20) is copied from (10, 0).
        for (const QRect &r : ev->region() & lugar)
            p.drawImage(r.topLeft(), m.figura, r.translated(-lugar.topLeft()));
    }
    for (const Linha &d : std::as_const(m_digitadas)) {
        const QLabel *l = d.rotulo;
        if (!l->isHidden() && ev->region().intersects(l->geometry()))
            pintaComoRotulo(p, l, l->geometry());
    }
}

void LinhasDigitadas::resizeEvent(QResizeEvent *)
{
    // The holder keeps the labels' coordinates those of this widget (DPI adaptation).
    m_suporte->setGeometry(geometry());
    for (Linha &m : m_modelos)
        m.figura = QImage();   // the picture under them was drawn anew
}
