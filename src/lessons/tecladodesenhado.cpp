/*
 * Builds the lesson keyboard out of child widgets and keeps it in step with the decisions made in
 * teclado.h. Places are held in twips in m_tw and turned into pixels when a widget is placed,
 * while m_disp holds the layout and m_marcas the highlights and the current finger. Sinaliza lets
 * the model decide first, then copies the result to the frames and the registered hands. Presses,
 * releases and some marks end in cede(), which runs pending events while the window's repaint is
 * held back, so state must be complete before that call and the object may be gone after it.
 */
#include "lessons/tecladodesenhado.h"

#include "lessons/maos.h"
#include "lessons/quadro.h"
#include "shell/cores.h"
#include "shell/globais.h"
#include "shell/ppp.h"
#include "shell/twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

using namespace teclado;

namespace {

// Outline of a key picture of size s in pixels; the Enter keys are two-row L shapes.
QPainterPath contornoTecla(Forma f, const QSizeF &s)
{
    // The half-pixel inset keeps the one-pixel outline inside the widget: at 40 pixels wide the
    // path runs from 0.5 to 39, and its stroke covers 0 to 39.5.
    const QRectF r(0.5, 0.5, s.width() - 1.5, s.height() - 1.5);
    QPainterPath p;
    if (f == Forma::Normal) {
        p.addRoundedRect(r, 4, 4);
        return p;
    }
    // Both L shapes step at half height. The step's x is a proportion of the width, so it holds at
    // any scale: an ABNT outline 63 pixels wide has its lower half starting 63 * 195 / 945 = 13
    // pixels in.
    const double meio = r.top() + r.height() / 2;
    QPolygonF poly;
    if (f == Forma::EnterAbnt) {
        // upper half full width, lower half narrower on the left
        const double xb = r.left() + r.width() * 195.0 / 945.0;
        poly << r.topLeft() << r.topRight() << r.bottomRight() << QPointF(xb, r.bottom())
             << QPointF(xb, meio) << QPointF(r.left(), meio);
    } else {
        // lower half full width, upper half narrower on the left
        const double xt = r.left() + r.width() * 465.0 / 1410.0;
        poly << QPointF(xt, r.top()) << r.topRight() << r.bottomRight() << r.bottomLeft()
             << QPointF(r.left(), meio) << QPointF(xt, meio);
    }
    // addPolygon leaves the path open; without the repeated first point drawPath would miss the
    // last edge.
    poly << poly.first();
    p.addPolygon(poly);
    return p;
}

// Plain text makes a caption holding < or > appear literally, and mouse transparency passes clicks
// on to the widget below.
QLabel *novaLegenda(const QString &nome, QWidget *pai)
{
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    l->setPalette(pal);
    return l;
}

// In the window's current scale: a layout applied after the DPI adaptation keeps its size.
void poeFonte(QLabel *l, int pontos)
{
    QFont f(QStringLiteral("Arial"));
    // Fractional sizes are kept: 8 points at a vertical factor of 1.25 become 10, at 1.2 they
    // become 9.6.
    f.setPointSizeF(pontos * fatorDpi(l).y());
    l->setFont(f);
}

// Frame rectangle for key rectangle k, in the same twips and the same parent as k: a key at 1000,
// 500 gets its frame at 1075, 515. Wide keys pass their width less twice MOLDURA_DX, so both sides
// keep the same gap.
QRect sobre(const QRect &k, int largura, int altura)
{
    return QRect(k.left() + MOLDURA_DX, k.top() + MOLDURA_DY, largura, altura);
}

// The keypad's ground. It hides every key of the keyboard under it but leaves a margin
// at the sides and the bottom, where the lesson window draws its frame.
class FundoNumerico : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        constexpr int MARGEM = 90;   // twips; the keys begin 1050 twips from the sides
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int margem = Tw(this, MARGEM);
        const QRectF r = QRectF(rect()).adjusted(margem, 0, -margem, -margem);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0x3C, 0x44, 0x4E));
        g.setColorAt(1, QColor(0x2A, 0x30, 0x3A));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, Tw(this, 60), Tw(this, 60));
    }
};

} // namespace

// ---- key picture -----------------------------------------------------------------------

ImagemTecla::ImagemTecla(const QString &nome, QWidget *pai) : QWidget(pai)
{
    setObjectName(nome);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The picture must be dropped here because paintEvent compares only size and pixel ratio; a new
// shape of the same size would go on showing the old picture.
void ImagemTecla::setForma(Forma f)
{
    if (m_forma != f) {
        m_forma = f;
        m_quadro = QImage();
        update();
    }
}

void ImagemTecla::paintEvent(QPaintEvent *ev)
{
    // The picture depends on the shape and the size only (the caption is a label of its
    // own): keys that look alike share one picture, kept by their keyboard.
    const qreal dpr = devicePixelRatioF();
    QHash<quint64, QImage> *comuns = nullptr;
    quint64 chave = 0;
    // A null picture has size 0 x 0, so the first paint, a resize, a new shape and a move to a
    // screen of another ratio all come through here.
    if (m_quadro.size() != size() * dpr || m_quadro.devicePixelRatio() != dpr) {
        // Climbs the parents because keypad keys are children of PicNumerico, not of the keyboard
        // itself.
        for (QObject *o = parent(); o && !comuns; o = o->parent())
            if (auto *t = qobject_cast<TecladoDesenhado *>(o))
                comuns = &t->quadrosDeTecla();
        // Bits 56 to 63 hold the shape, 40 to 55 the width, 24 to 39 the height and the low 24 the
        // pixel ratio in thousandths, so a ratio of 1.25 is stored as 1250.
        chave = (quint64(uint(m_forma) & 0xFF) << 56) | (quint64(width() & 0xFFFF) << 40)
            | (quint64(height() & 0xFFFF) << 24) | quint64(qRound(dpr * 1000) & 0xFFFFFF);
        if (comuns)
            m_quadro = comuns->value(chave);
    }
    pintaQuadro(this, m_quadro, ev, [this](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath contorno = contornoTecla(m_forma, size());
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xFA, 0xFA, 0xF7));
        g.setColorAt(1, QColor(0xD2, 0xD4, 0xD8));
        p.fillPath(contorno, g);
        p.setPen(QPen(QColor(0x70, 0x74, 0x7A), 1));
        p.drawPath(contorno);
    });
    // comuns is set only when the key's own picture was out of date, so ordinary repaints skip
    // this. QImage shares its pixels, so the table and the keys hold one copy.
    if (comuns)
        comuns->insert(chave, m_quadro);
}

// ---- highlight frame ---------------------------------------------------------------------

MolduraTecla::MolduraTecla(const QString &nome, QWidget *pai) : QWidget(pai)
{
    setObjectName(nome);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void MolduraTecla::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int e = ESPESSURA_MOLDURA;
    QPen pen(CorWindows(COR_MOLDURA), e);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the rectangle is inset by half its thickness: with 3
    // pixels it starts at 1.5 and the stroke reaches exactly the widget's edge.
    p.drawRect(QRectF(e / 2.0, e / 2.0, width() - e, height() - e));
}

// ---- the keyboard ------------------------------------------------------------------------

TecladoDesenhado::TecladoDesenhado(QWidget *pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("Teclado"));
    colocaTw(this, QRect(AREA_ESQUERDA, AREA_TOPO, AREA_LARGURA, AREA_ALTURA));
    m_disp = projeto();

    // Siblings stack in the order they are created: all pictures first, then captions, then
    // frames, and last the keypad that covers them.
    for (int i = 1; i <= NUM_TECLAS; ++i)
        m_img[i] = new ImagemTecla(QStringLiteral("Image1_%1").arg(i), this);
    for (int i = 1; i <= NUM_TECLAS; ++i)
        if (m_disp[i].temLegenda)
            m_lbt[i] = novaLegenda(QStringLiteral("lbt_%1").arg(i), this);

    // The two Enter pictures wait right of the visible area; Image1(28) copies one.
    const Disposicao abnt = carregado(Opcoes::de(Layout::Abnt2));
    const Disposicao padrao = carregado(Opcoes::de(Layout::Outro));
    auto *ea = new ImagemTecla(QStringLiteral("Image_enter_abnt"), this);
    ea->setForma(Forma::EnterAbnt);
    colocaTw(ea, QRect(AREA_LARGURA + 200, 0, abnt[28].tw.width(), abnt[28].tw.height()));
    Image_enter_abnt = ea;
    auto *ep = new ImagemTecla(QStringLiteral("Image_Enter_padrao"), this);
    ep->setForma(Forma::EnterPadrao);
    colocaTw(ep, QRect(AREA_LARGURA + 200 + abnt[28].tw.width() + 100, 0,
                       padrao[28].tw.width(), padrao[28].tw.height()));
    Image_Enter_padrao = ep;

    // Highlights of the main keyboard; SpEnter sits on the ABNT2 Enter's lower half,
    // which is the part both Enter shapes share.
    Shape3 = new MolduraTecla(QStringLiteral("Shape3"), this);
    colocaTw(Shape3, sobre(m_disp[1].tw, MOLDURA_LARGURA, MOLDURA_ALTURA));
    const QRect en = abnt[28].tw;
    // The same 195 / 945 step as in contornoTecla. For an Enter 945 twips wide the lower half
    // starts 195 in, and the frame is 945 - 195 - 150 = 600 wide.
    const int xb = en.left() + en.width() * 195 / 945;
    SpEnter = new MolduraTecla(QStringLiteral("SpEnter"), this);
    colocaTw(SpEnter, QRect(xb + MOLDURA_DX, en.top() + MOLDURA_DY,
                            en.left() + en.width() - xb - 2 * MOLDURA_DX, en.height() - 3 * MOLDURA_DY));
    SpEspaco = new MolduraTecla(QStringLiteral("SpEspaco"), this);
    colocaTw(SpEspaco, sobre(m_disp[55].tw, m_disp[55].tw.width() - 2 * MOLDURA_DX, MOLDURA_ALTURA));
    spShift = new MolduraTecla(QStringLiteral("spShift"), this);
    colocaTw(spShift, sobre(m_disp[41].tw, m_disp[41].tw.width() - 2 * MOLDURA_DX, MOLDURA_ALTURA));

    // The keypad covers the whole keyboard area.
    PicNumerico = new FundoNumerico(this);
    PicNumerico->setObjectName(QStringLiteral("PicNumerico"));
    // Placed at 0, 0 of this widget, so the keypad's own coordinates equal those of the keyboard
    // area.
    colocaTw(PicNumerico, QRect(0, 0, AREA_LARGURA, AREA_ALTURA));
    for (const TeclaNumerica &t : tecladoNumerico()) {
        auto *img = new ImagemTecla(QStringLiteral("ImgN_%1").arg(t.vk), PicNumerico);
        colocaTw(img, t.tw);
        m_imgN.insert(t.vk, img);
    }
    // A second loop, so that every caption lies above every keypad picture.
    for (const TeclaNumerica &t : tecladoNumerico()) {
        QLabel *l = novaLegenda(QStringLiteral("lbtN_%1").arg(t.vk), PicNumerico);
        l->setText(textoVisivel(t.legenda));
        l->setWordWrap(true);   // "Num Lock" on two lines
        poeFonte(l, t.legenda.size() == 1 ? 12 : 8);
        colocaTw(l, QRect(t.tw.left() + 105, t.tw.top() + 45, t.tw.width() - 165, 600));
        m_lbtN.insert(t.vk, l);
    }
    Shape4 = new MolduraTecla(QStringLiteral("Shape4"), PicNumerico);
    // The results for 144, 96 and 13 are used without a null check: the keypad table must keep
    // these three codes.
    colocaTw(Shape4, sobre(teclaNumerica(144)->tw, MOLDURA_LARGURA, MOLDURA_ALTURA));
    const QRect zero = teclaNumerica(96)->tw;
    Shape6 = new MolduraTecla(QStringLiteral("Shape6"), PicNumerico);
    colocaTw(Shape6, sobre(zero, zero.width() - 2 * MOLDURA_DX, MOLDURA_ALTURA));
    const QRect ent = teclaNumerica(13)->tw;
    Shape7 = new MolduraTecla(QStringLiteral("Shape7"), PicNumerico);
    colocaTw(Shape7, sobre(ent, MOLDURA_LARGURA, ent.height() - 3 * MOLDURA_DY));
    // An explicit hide is what numericoVisivel reads, so key codes go to the main keyboard from
    // the start.
    PicNumerico->hide();

    aplicaDisposicao();
}

TecladoDesenhado::~TecladoDesenhado()
{
    // Gone in the middle of a yield: the window must not wait for a repaint forever.
    soltaPintura();
}

// The twips recorded here are the reference for later moves. moveTw adds to them and not to
// pixels, so a press and its release end on the exact starting place, with no rounding left over.
void TecladoDesenhado::colocaTw(QWidget *w, const QRect &tw)
{
    m_tw.insert(w, tw);
    w->setGeometry(TwRect(this, tw.left(), tw.top(), tw.width(), tw.height()));
}

void TecladoDesenhado::moveTw(QWidget *w, int dy)
{
    colocaTw(w, posTw(w).translated(0, dy));
}

// A widget never placed through colocaTw gives a null rectangle.
QRect TecladoDesenhado::posTw(const QWidget *w) const { return m_tw.value(w); }

QWidget *TecladoDesenhado::Image1(int i) const
{
    return i >= 1 && i <= NUM_TECLAS ? m_img[i] : nullptr;
}

QLabel *TecladoDesenhado::lbt(int i) const
{
    return i >= 1 && i <= NUM_TECLAS ? m_lbt[i] : nullptr;
}

QWidget *TecladoDesenhado::ImgN(int vk) const { return m_imgN.value(vk); }
QLabel *TecladoDesenhado::lbtN(int vk) const { return m_lbtN.value(vk); }

void TecladoDesenhado::aplicaDisposicao()
{
    for (int i = 1; i <= NUM_TECLAS; ++i) {
        // m_disp always describes keys at rest; the press offset is added only to the widgets. The
        // surface counts because both keyboards share the index: 13 pressed as keypad Enter must
        // not lower key 13 of the main keyboard.
        const Tecla &t = m_disp[i];
        // a key shown pressed stays pressed through a change of layout
        const int dy = m_teclaBaixa[i] && m_superficie[i] == Superficie::Teclado ? DESLOCA_TECLA : 0;
        colocaTw(m_img[i], t.tw.translated(0, dy));
        m_img[i]->setForma(t.forma);
        m_img[i]->setVisible(t.visivel);
        if (QLabel *l = m_lbt[i]) {
            l->setText(textoVisivel(t.legenda));
            poeFonte(l, t.pontos);
            colocaTw(l, t.legendaTw.translated(0, dy));
            l->setVisible(t.legendaVisivel);
        }
    }
}

void TecladoDesenhado::CarregaTeclado()
{
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    teclado::CarregaTeclado(m_disp, Opcoes::atuais());
    aplicaDisposicao();
}

qint16 TecladoDesenhado::tecla(int codigo, int) const
{
    return teclado::tecla(codigo, Opcoes::atuais(), numericoVisivel());
}

bool TecladoDesenhado::teclaBaixa(int indice) const
{
    return indice >= 0 && indice < NUM_TECLA_BAIXA && m_teclaBaixa[indice];
}

// A key already down is ignored, so auto-repeat neither lowers it another 50 twips nor yields
// again. An index without a picture is still recorded as down, and its release clears it.
void TecladoDesenhado::Desce(int indice)
{
    // Codes outside the table (none reach here from the key translation) press nothing.
    if (indice <= 0 || indice >= NUM_TECLA_BAIXA || m_teclaBaixa[indice])
        return;
    const bool num = numericoVisivel();
    QWidget *img = num ? ImgN(indice) : Image1(indice);
    QWidget *leg = num ? static_cast<QWidget *>(lbtN(indice)) : lbt(indice);
    if (img)
        moveTw(img, DESLOCA_TECLA);
    if (leg)
        moveTw(leg, DESLOCA_TECLA);
    // Surface and flag are stored before the yield, since an event run there may already release
    // this key.
    m_superficie[indice] = num ? Superficie::Numerico : Superficie::Teclado;
    m_teclaBaixa[indice] = true;
    cede();
}

void TecladoDesenhado::sobe(int indice)
{
    if (indice <= 0 || indice >= NUM_TECLA_BAIXA || !m_teclaBaixa[indice])
        return;
    const bool num = m_superficie[indice] == Superficie::Numerico;
    QWidget *img = num ? ImgN(indice) : Image1(indice);
    QWidget *leg = num ? static_cast<QWidget *>(lbtN(indice)) : lbt(indice);
    if (img)
        moveTw(img, -DESLOCA_TECLA);
    if (leg)
        moveTw(leg, -DESLOCA_TECLA);
    // Cleared before the yield, so a new press arriving during it is accepted.
    m_teclaBaixa[indice] = false;
    cede();
}

void TecladoDesenhado::cede()
{
    // A yield inside a yield (a key event or a timer tick that marks again) only deepens
    // the stack; the outer one already lets the rest run.
    if (m_cedendo > 0)
        return;
    // Events run below may delete this keyboard; vivo then turns null and no member may be touched
    // any more.
    QPointer<TecladoDesenhado> vivo(this);
    ++m_cedendo;
    m_janelaCede = window();
    // processEvents does not raise the loop level, but a dialog's exec does. That difference lets
    // eventFilter tell the yield's own passes from a modal loop.
    m_nivelCede = QThread::currentThread()->loopLevel();
    m_janelaCede->installEventFilter(this);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        if (!vivo)
            return;   // the window went away meanwhile
    }
    --m_cedendo;
    // The filter goes first and the held repaint is posted afterwards, so nothing can hold it back
    // again.
    if (m_janelaCede)
        m_janelaCede->removeEventFilter(this);
    soltaPintura();
}

bool TecladoDesenhado::eventFilter(QObject *alvo, QEvent *ev)
{
    if (alvo != m_janelaCede || m_cedendo == 0)
        return false;
    switch (ev->type()) {
    case QEvent::UpdateRequest:
        // Only the yield's own passes wait; a modal loop opened meanwhile paints.
        if (QThread::currentThread()->loopLevel() == m_nivelCede) {
            // Requests swallowed in one yield collapse into this flag, and a single repaint is
            // posted for all of them.
            m_pinturaAdiada = true;
            return true;
        }
        break;
    case QEvent::WindowBlocked:
        soltaPintura();   // a modal window opens on top: show what is already changed
        break;
    default:
        break;
    }
    return false;
}

// The request held back was the repaint manager's only one: post it again.
void TecladoDesenhado::soltaPintura()
{
    if (!m_pinturaAdiada)
        return;
    // Cleared before posting, so calls from the filter, the end of the yield and the destructor do
    // not post the same request twice.
    m_pinturaAdiada = false;
    if (m_janelaCede)
        QCoreApplication::postEvent(m_janelaCede, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

// Null and repeated sets are ignored. A new one shows the current finger at once instead of
// waiting for the next character.
void TecladoDesenhado::registraMaos(Maos *m)
{
    if (!m)
        return;
    for (const QPointer<Maos> &x : m_maos)
        if (x == m)
            return;
    m_maos.append(m);
    m->mostraSo(m_marcas.dedo);
}

void TecladoDesenhado::mostraDedos()
{
    // A set destroyed meanwhile has become a null QPointer and is skipped.
    for (const QPointer<Maos> &m : m_maos)
        if (m)
            m->mostraSo(m_marcas.dedo);
}

// Changes the finger only; the frames stay as they are and nothing yields.
void TecladoDesenhado::InformaDedo(const QString &c)
{
    m_marcas.dedo = dedo(c, Opcoes::atuais(), numericoVisivel());
    mostraDedos();
}

// Options are read afresh for each decision, so a changed setting counts from the next Sinaliza.
ContextoSinaliza TecladoDesenhado::contextoModelo() const
{
    ContextoSinaliza ctx;
    ctx.opcoes = Opcoes::atuais();
    ctx.numerico = numericoVisivel();
    ctx.marcaTeclas = G().MarcaTeclas;
    ctx.modoAula = G().ModoAula;
    if (contexto) {
        const Contexto c = contexto();
        ctx.jogoVisivel = c.jogoVisivel;
        ctx.textoCrono = c.textoCrono;
    }
    return ctx;
}

void TecladoDesenhado::aplicaMarcas(const Acoes &a)
{
    // Frames are placed before they are shown, so none appears on the previous key. posTw includes
    // the press offset: a key at top 500 held down is at 550, and its frame goes to 565.
    if (a.posicionaShape3)
        if (QWidget *k = Image1(m_marcas.teclaShape3))
            colocaTw(Shape3, sobre(posTw(k), MOLDURA_LARGURA, MOLDURA_ALTURA));
    if (a.posicionaShape4)
        if (QWidget *k = ImgN(m_marcas.teclaShape4))
            colocaTw(Shape4, sobre(posTw(k), MOLDURA_LARGURA, MOLDURA_ALTURA));
    Shape3->setVisible(m_marcas.Shape3);
    SpEnter->setVisible(m_marcas.SpEnter);
    SpEspaco->setVisible(m_marcas.SpEspaco);
    spShift->setVisible(m_marcas.spShift);
    Shape4->setVisible(m_marcas.Shape4);
    Shape6->setVisible(m_marcas.Shape6);
    Shape7->setVisible(m_marcas.Shape7);
    if (a.dedos)
        mostraDedos();
}

void TecladoDesenhado::Sinaliza(const QString &c, bool marca)
{
    const Acoes a = teclado::Sinaliza(m_marcas, c, marca, contextoModelo());
    aplicaMarcas(a);
    // Must stay the last step, because the yield may destroy this object.
    if (a.cede)
        cede();
}

void TecladoDesenhado::EscondeMarcas()
{
    m_marcas.Shape3 = m_marcas.SpEnter = m_marcas.SpEspaco = false;
    // Empty actions place nothing, leave the fingers alone and do not yield; only visibility is
    // copied from m_marcas.
    aplicaMarcas(Acoes{});
}

void TecladoDesenhado::MostraNumerico(bool mostra)
{
    PicNumerico->setVisible(mostra);
    if (mostra)
        PicNumerico->raise();
}

// isHidden tells the keypad's own state. isVisible would also be false while the lesson window
// itself is not on screen.
bool TecladoDesenhado::numericoVisivel() const { return !PicNumerico->isHidden(); }
