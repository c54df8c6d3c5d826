#include "ppp.h"

#include "clsregistryaccess.h"
#include "twips.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {

// Twips per pixel at the DPI the window was laid out with.
double twipsPorPixel() { return 1440.0 / dpiEfetivo(); }


// Recorded sizes are whole numbers, halves going to the even neighbour.
qint32 inteiroPar(double v) { return qint32(std::nearbyint(v)); }

bool ehLinha(const QWidget *w)
{
    for (const char *p : {"X1", "Y1", "X2", "Y2"})
        if (!w->property(p).isValid())
            return false;
    return true;
}

float prop(const QWidget *w, const char *nome) { return w->property(nome).toFloat(); }

// The inner parts of these are laid out by the widget itself.
bool composto(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QLineEdit *>(w);
}

void junta(const QWidget *pai, QList<QWidget *> &lista)
{
    for (QObject *o : pai->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        lista.append(w);
        if (!composto(w))
            junta(w, lista);
    }
}

// The window's background picture in pixels: the one it names, else its designed size.
QSize figuraDeFundo(const QWidget *janela)
{
    const QVariant v = janela->property("Picture");
    if (v.canConvert<QSize>() && v.toSize().isValid())
        return v.toSize();
    if (v.metaType() == QMetaType::fromType<QPixmap>())
        return v.value<QPixmap>().deviceIndependentSize().toSize();
    if (v.metaType() == QMetaType::fromType<QImage>())
        return v.value<QImage>().deviceIndependentSize().toSize();
    const double k = 96.0 / dpiEfetivo();
    return QSize(int(std::lround(janela->width() * k)), int(std::lround(janela->height() * k)));
}

void mudaTamanho(QWidget *w, QSize s)
{
    // A window of fixed size is refitted as fixed.
    if (w->minimumSize() == w->maximumSize())
        w->setFixedSize(s);
    else
        w->resize(s);
}

// Font sizes are recorded in points; one given in pixels (from twips or the DPI, as the
// windows draw their captions) is recorded negative, in pixels.
float tamanhoFonte(const QFont &f) { return f.pointSizeF() > 0 ? float(f.pointSizeF()) : -float(qMax(0, f.pixelSize())); }

void mudaFonte(QWidget *w, double tamanho)
{
    if (tamanho == 0)
        return;
    QFont f = w->font();
    if (tamanho > 0)
        f.setPointSizeF(tamanho);
    else
        f.setPixelSize(qMax(1, int(std::lround(-tamanho))));
    w->setFont(f);
}

// A label sized to its text keeps fitting it when its font changes.
bool tamanhoDoTexto(const QWidget *w)
{
    auto *l = qobject_cast<const QLabel *>(w);
    return l && l->pixmap().isNull() && !l->text().isEmpty() && l->size() == l->sizeHint();
}

// An image that shows its picture unstretched takes the picture's size, in pixels: the
// picture is drawn at its natural size, so the control covers exactly that.
void tamanhoDaFigura(QWidget *w)
{
    auto *img = qobject_cast<QLabel *>(w);
    if (img && !img->hasScaledContents() && !img->pixmap().isNull())
        PPP::AutoSizeImage(img);
}

} // namespace

PPP::PPP(QObject *pai) : QObject(pai) {}

int PPP::pixels(double twips) const { return int(std::lround(twips / m_k)); }

void PPP::AjustarDpi(QWidget *Frm)
{
    // Recorded twips stay those of the DPI the window was laid out with.
    m_k = twipsPorPixel();
    const double k = m_k;
    m_largura = inteiroPar(Frm->width() * k);
    m_altura = inteiroPar(Frm->height() * k);
    // A window without a client area gives no ratios to scale by.
    if (m_largura <= 0 || m_altura <= 0)
        return;
    // The toolkit knows a window's frame only once the window is on screen, and before
    // that may report a frame one pixel smaller than the window; a borderless window has
    // none. The allowance is then 0: the outer size is the client size.
    const bool comMoldura = !(Frm->windowFlags() & Qt::FramelessWindowHint) && Frm->isVisible()
                            && Frm->testAttribute(Qt::WA_WState_Created);
    const QSize externo = comMoldura ? Frm->frameGeometry().size() : Frm->size();
    const qint32 W = inteiroPar(externo.width() * k), H = inteiroPar(externo.height() * k);

    // The picture is measured once: the window's own size changes here.
    if (!m_figura.isValid())
        m_figura = figuraDeFundo(Frm);
    const QSize figura = m_figura;
    const qint32 figW = inteiroPar(figura.width() * k), figH = inteiroPar(figura.height() * k);
    if (figH == H && figW == W) {
        m_pos.clear();
        return;
    }
    const double novoW = figW + (W - m_largura), novoH = figH + (H - m_altura);
    mudaTamanho(Frm, QSize(pixels(novoW), pixels(novoH)));
    GuardaPosicoes(Frm);
    RedimensionaObjetos(Frm);
}

void PPP::GuardaPosicoes(QWidget *Frm)
{
    const double k = m_k;
    m_pos.clear();
    for (QWidget *w : controlesDaJanela(Frm)) {
        Posicao p;
        p.controle = w;
        if (ehLinha(w)) {
            p.esquerda = prop(w, "X1");
            p.topo = prop(w, "Y1");
            p.largura = prop(w, "X2") - p.esquerda;
            p.altura = prop(w, "Y2") - p.topo;
        } else {
            p.esquerda = float(w->x() * k);
            p.topo = float(w->y() * k);
            p.largura = float(w->width() * k);
            p.altura = float(w->height() * k);
            p.fonte = tamanhoFonte(w->font());
            p.doTexto = tamanhoDoTexto(w);
        }
        m_pos.append(p);
    }
}

void PPP::RedimensionaObjetos(QWidget *Frm)
{
    const double k = m_k;
    const float fx = float(inteiroPar(Frm->width() * k)) / float(m_largura);
    const float fy = float(inteiroPar(Frm->height() * k)) / float(m_altura);
    m_fator = QPointF(fx, fy);
    escala(Frm, fx, fy, true);
}

void PPP::AjustarObjetos(QWidget *Frm, float &AjusteW, float &AjusteH)
{
    if (AjusteW == 0) {
        const qint64 d = AcessoRegistro().ReadDWORD(QStringLiteral("HKCU\\Control Panel\\Desktop\\WindowMetrics"),
                                                    QStringLiteral("AppliedDPI"), 96);
        // A DPI of 0 or less would divide by zero: the windows stay as they are.
        AjusteW = d > 0 ? 96.0f / float(d) : 1.0f;
        AjusteH = AjusteW;
    }
    // What the window places afterwards follows the factors its controls now have.
    if (!m_pos.isEmpty())
        m_fator = QPointF(AjusteW, AjusteH);
    escala(Frm, AjusteW, AjusteH, false);
}

void PPP::escala(QWidget *Frm, float fx, float fy, bool comFiguras)
{
    // Each control from its own record; one gone since, or new, is passed over.
    const QList<QWidget *> lista = controlesDaJanela(Frm);
    const QSet<QWidget *> controles(lista.cbegin(), lista.cend());
    for (const Posicao &p : std::as_const(m_pos)) {
        QWidget *w = p.controle;
        if (!w || !controles.contains(w))
            continue;
        if (ehLinha(w)) {
            const float x1 = fx * p.esquerda, y1 = fy * p.topo;
            w->setProperty("X1", x1);
            w->setProperty("Y1", y1);
            w->setProperty("X2", x1 + fx * p.largura);
            w->setProperty("Y2", y1 + fy * p.altura);
            continue;
        }
        mudaFonte(w, fy * p.fonte);
        // A combo box's height follows its font, whatever was recorded.
        const int altura = qobject_cast<QComboBox *>(w) ? w->sizeHint().height() : pixels(fy * p.altura);
        w->setGeometry(pixels(fx * p.esquerda), pixels(fy * p.topo), pixels(fx * p.largura), altura);
        if (p.doTexto)
            w->adjustSize();
        if (comFiguras)
            tamanhoDaFigura(w);
    }
}

void PPP::Ajusta(QWidget *obj, double ajustaw, double ajustaH)
{
    mudaFonte(obj, tamanhoFonte(obj->font()) * ajustaw);
    const QRect r = obj->geometry();
    obj->setGeometry(int(std::lround(r.x() * ajustaw)), int(std::lround(r.y() * ajustaH)),
                     int(std::lround(r.width() * ajustaw)), int(std::lround(r.height() * ajustaH)));
}

void PPP::AutoSizeImage(QLabel *img)
{
    if (!img || img->pixmap().isNull())
        return;
    img->resize(img->pixmap().deviceIndependentSize().toSize());
}

void desligaEscalaDoToolkit()
{
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

PPP *PPP1(const QWidget *janela)
{
    return janela ? janela->findChild<PPP *>(QStringLiteral("PPP1"), Qt::FindDirectChildrenOnly) : nullptr;
}

void AjustarDpi(QWidget *janela)
{
    PPP *p = PPP1(janela);
    if (!p) {
        p = new PPP(janela);
        p->setObjectName(QStringLiteral("PPP1"));
    }
    p->AjustarDpi(janela);
}

QPointF fatorDpi(const QWidget *w)
{
    const PPP *p = w ? PPP1(w->window()) : nullptr;
    return p ? p->fator() : QPointF(1, 1);
}

QList<QWidget *> controlesDaJanela(const QWidget *janela)
{
    QList<QWidget *> lista;
    if (janela)
        junta(janela, lista);
    return lista;
}

namespace {
QSize tamanhoAntes(const QWidget *w, QPointF f)
{
    return QSize(int(std::lround(w->width() / f.x())), int(std::lround(w->height() / f.y())));
}
} // namespace

QImage figuraNaEscala(const QWidget *w, const std::function<void(QPainter &, QSize)> &desenho)
{
    QImage img(w->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&img);
    const QPointF f = fatorDpi(w);
    p.scale(f.x(), f.y());
    desenho(p, tamanhoAntes(w, f));
    return img;
}
