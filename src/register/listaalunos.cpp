#include "listaalunos.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>

ListaAlunos::ListaAlunos(const QString &nome, QWidget *pai) : QFrame(pai)
{
    setObjectName(nome);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    instalaAcesso();
}

ListaAlunos::~ListaAlunos() = default;

// ---------------------------------------------------------------------------------------
// Entries and the selected one

void ListaAlunos::mudaAtual(int linha)
{
    if (linha == m_atual) {
        // The same entry again is selected again (Ctrl may have taken the selection away).
        if (linha >= 0 && !m_marcada) {
            m_marcada = true;
            update();
        }
        return;
    }
    m_atual = linha;
    m_marcada = linha >= 0;
    if (linha >= 0) {
        if (isVisible())
            mostraLinha(linha);
        else
            m_mostrarAoAparecer = true;
    }
    update();
    avisaLeitorDeTela(false);
    if (linha >= 0)
        emit clique();
}

void ListaAlunos::setCurrentRow(int linha)
{
    mudaAtual(linha >= 0 && linha < count() ? linha : -1);
}

void ListaAlunos::defineLinha(int linha) { setCurrentRow(linha); }

void ListaAlunos::preenche(const QStringList &nomes)
{
    m_nomes = nomes;
    m_atual = -1;
    m_topo = 0;
    m_esquerda = 0;
    m_tamanhoLinha = QSize();
    m_mostrarAoAparecer = false;
    ajustaBarras();
    update();
    avisaLeitorDeTela(true);
}

void ListaAlunos::acrescenta(const QString &nome)
{
    m_nomes.append(nome);
    m_tamanhoLinha = QSize();
    ajustaBarras();
    update();
    avisaLeitorDeTela(true);
}

void ListaAlunos::limpa() { preenche({}); }

bool ListaAlunos::atualMarcada() const { return m_atual >= 0 && m_marcada; }

QString ListaAlunos::textoAtual() const { return m_atual >= 0 ? m_nomes.at(m_atual) : QString(); }

int ListaAlunos::linhaDoTexto(const QString &texto) const { return int(m_nomes.indexOf(texto)); }

// ---------------------------------------------------------------------------------------
// Geometry: rows of one size, the frame, and the scroll bars when the rows need them

void ListaAlunos::opcaoBase(QStyleOptionViewItem &o) const
{
    o.initFrom(this);
    o.state &= ~QStyle::State_MouseOver;
    o.font = font();
    o.fontMetrics = QFontMetrics(o.font);
    if (!hasFocus())
        o.state &= ~QStyle::State_Active;
    o.state &= ~QStyle::State_HasFocus;
    const int icone = style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, this);
    o.decorationSize = QSize(icone, icone);
    o.decorationPosition = QStyleOptionViewItem::Left;
    o.decorationAlignment = Qt::AlignCenter;
    o.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    o.textElideMode = Qt::ElideRight;
    o.showDecorationSelected = style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
    o.locale = locale();
    o.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    o.widget = this;
    o.features = QStyleOptionViewItem::HasDisplay;
}

QSize ListaAlunos::tamanhoLinha() const
{
    // The toolkit's list of rows of one size measures its last entry.
    if (!m_tamanhoLinha.isValid() && !m_nomes.isEmpty()) {
        QStyleOptionViewItem o;
        opcaoBase(o);
        o.text = m_nomes.constLast();
        m_tamanhoLinha = style()->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), this);
    }
    return m_tamanhoLinha.isValid() ? m_tamanhoLinha : QSize(0, 0);
}

int ListaAlunos::larguraConteudo() const { return tamanhoLinha().width(); }

QRect ListaAlunos::areaLinhas() const
{
    QRect r = contentsRect();
    if (m_barraV && !m_barraV->isHidden())
        r.setRight(m_barraV->x() - 1);
    if (m_barraH && !m_barraH->isHidden())
        r.setBottom(m_barraH->y() - 1);
    return r;
}

void ListaAlunos::ajustaBarras()
{
    // A list out of sight lays its rows out when it shows (and loads no font till then).
    if (!isVisible())
        return;
    const QRect dentro = contentsRect();
    const int n = count();
    const int h = tamanhoLinha().height();
    const int largura = larguraConteudo();
    auto extensao = [this](Qt::Orientation o) {
        QStyleOptionSlider s;
        s.initFrom(this);
        s.orientation = o;
        return style()->pixelMetric(QStyle::PM_ScrollBarExtent, &s, this);
    };
    // A bar shows when the rows overflow the area that the other bar leaves.
    bool precisaV = false, precisaH = false;
    for (int passo = 0; passo < 2; ++passo) {
        const int alt = dentro.height() - (precisaH ? extensao(Qt::Horizontal) : 0);
        const int larg = dentro.width() - (precisaV ? extensao(Qt::Vertical) : 0);
        precisaV = h > 0 && n > alt / h;
        precisaH = largura > larg;
    }
    const int extV = precisaV ? extensao(Qt::Vertical) : 0;
    const int extH = precisaH ? extensao(Qt::Horizontal) : 0;
    const QRect linhas(dentro.left(), dentro.top(), dentro.width() - extV, dentro.height() - extH);

    if (precisaV && !m_barraV)
        m_barraV = novaBarra(Qt::Vertical, &m_topo);
    if (precisaH && !m_barraH)
        m_barraH = novaBarra(Qt::Horizontal, &m_esquerda);
    const int inteiras = h > 0 ? linhas.height() / h : 0;
    m_topo = precisaV ? qBound(0, m_topo, n - inteiras) : 0;
    m_esquerda = precisaH ? qBound(0, m_esquerda, largura - linhas.width()) : 0;
    auto arma = [](QScrollBar *barra, bool precisa, int maximo, int pagina, int passo, const QRect &onde,
                   int valor) {
        if (!barra)
            return;
        const QSignalBlocker b(barra);
        barra->setRange(0, precisa ? maximo : 0);
        barra->setPageStep(pagina);
        barra->setSingleStep(passo);
        barra->setGeometry(onde);
        barra->setValue(valor);
        barra->setVisible(precisa);
    };
    // Vertically a step is a row; sideways the bar moves by the whole width of a row.
    arma(m_barraV, precisaV, n - inteiras, inteiras, 1,
         QRect(linhas.right() + 1, dentro.top(), extV, linhas.height()), m_topo);
    arma(m_barraH, precisaH, largura - linhas.width(), linhas.width(), largura,
         QRect(dentro.left(), linhas.bottom() + 1, linhas.width(), extH), m_esquerda);
}

QScrollBar *ListaAlunos::novaBarra(Qt::Orientation o, int *posicao)
{
    auto *barra = new QScrollBar(o, this);
    barra->setFocusPolicy(Qt::NoFocus);
    connect(barra, &QScrollBar::valueChanged, this, [this, posicao](int v) {
        *posicao = v;
        update();
    });
    return barra;
}

void ListaAlunos::rolaPara(int topo)
{
    if (m_barraV && !m_barraV->isHidden())
        m_barraV->setValue(topo);   // updates m_topo and repaints
}

void ListaAlunos::mostraLinha(int linha)
{
    const int h = tamanhoLinha().height();
    if (h <= 0 || !m_barraV || m_barraV->isHidden())
        return;
    const int alt = areaLinhas().height();
    // Above the first row shown: it becomes the first; below the area, or cut by its
    // bottom edge: it becomes the last that fits whole.
    if (linha < m_topo)
        rolaPara(linha);
    else if ((linha - m_topo) * h + h > alt)
        rolaPara(linha - qMax(1, alt / h) + 1);
}

int ListaAlunos::linhaEm(const QPoint &p) const
{
    const QRect area = areaLinhas();
    const int h = tamanhoLinha().height();
    if (h <= 0 || !area.contains(p))
        return -1;
    const int linha = m_topo + (p.y() - area.top()) / h;
    return linha < count() && retanguloDaLinha(linha).contains(p) ? linha : -1;
}

// ---------------------------------------------------------------------------------------
// Painting: the frame, the base colour, and each row shown as the style draws an item

void ListaAlunos::paintEvent(QPaintEvent *ev)
{
    {
        // The corner between the two bars goes under the frame, whose edge covers it.
        QPainter p(this);
        if (m_barraV && m_barraH && !m_barraV->isHidden() && !m_barraH->isHidden()) {
            QStyleOption canto;
            canto.initFrom(this);
            canto.rect = QRect(m_barraV->x(), m_barraH->y(), m_barraV->width(), m_barraH->height());
            style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &canto, &p, this);
        }
    }
    QFrame::paintEvent(ev);
    QPainter p(this);
    const QRect area = areaLinhas();
    p.fillRect(area, palette().brush(QPalette::Base));
    const int h = tamanhoLinha().height();
    if (h <= 0)
        return;
    p.setClipRect(area & ev->rect());
    QStyleOptionViewItem base;
    opcaoBase(base);
    const QStyle::State estado = base.state;
    const bool foco = hasFocus();
    for (int linha = m_topo; linha < count(); ++linha) {
        QStyleOptionViewItem o = base;
        o.rect = retanguloDaLinha(linha);
        if (o.rect.top() > area.bottom())
            break;
        if (!o.rect.intersects(ev->rect()))
            continue;
        o.state = estado;
        if (linha == m_atual && m_marcada)
            o.state |= QStyle::State_Selected;
        if (o.state & QStyle::State_Enabled)
            o.palette.setCurrentColorGroup(QPalette::Normal);
        if (foco && linha == m_atual)
            o.state |= QStyle::State_HasFocus;
        o.text = m_nomes.at(linha);
        style()->drawControl(QStyle::CE_ItemViewItem, &o, &p, this);
    }
}

// ---------------------------------------------------------------------------------------
// Events

void ListaAlunos::resizeEvent(QResizeEvent *ev)
{
    QFrame::resizeEvent(ev);
    ajustaBarras();
}

void ListaAlunos::showEvent(QShowEvent *ev)
{
    QFrame::showEvent(ev);
    ajustaBarras();
    // An entry selected while out of sight is shown now.
    if (m_mostrarAoAparecer && m_atual >= 0)
        mostraLinha(m_atual);
    m_mostrarAoAparecer = false;
}

void ListaAlunos::changeEvent(QEvent *ev)
{
    if (ev->type() == QEvent::FontChange || ev->type() == QEvent::StyleChange) {
        m_tamanhoLinha = QSize();
        ajustaBarras();
    }
    QFrame::changeEvent(ev);
}

void ListaAlunos::focusInEvent(QFocusEvent *ev)
{
    // Taking the focus selects nothing by itself: the start screen selects only when told.
    QFrame::focusInEvent(ev);
    update();
}

void ListaAlunos::focusOutEvent(QFocusEvent *ev)
{
    QFrame::focusOutEvent(ev);
    update();
}

void ListaAlunos::keyPressEvent(QKeyEvent *ev)
{
    const int n = count();
    int nova = -2;
    switch (ev->key()) {
    case Qt::Key_Up:
        nova = m_atual - 1;
        break;
    case Qt::Key_Down:
        nova = m_atual + 1;
        break;
    case Qt::Key_Home:
        nova = 0;
        break;
    case Qt::Key_End:
        nova = n - 1;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page is the rows that fit whole, less one; a row taller than the area moves
        // one row.
        const int h = tamanhoLinha().height();
        const int alt = areaLinhas().height();
        const int passo = h >= alt ? 1 : qMax(0, alt / qMax(1, h) - 1);
        nova = ev->key() == Qt::Key_PageUp ? qMax(0, m_atual - passo) : qMin(n - 1, m_atual + passo);
        break;
    }
    default:
        break;
    }
    if (nova != -2) {
        // Without a selected entry, any move goes to the first.
        if (m_atual < 0)
            nova = n > 0 ? 0 : -1;
        if (nova >= 0 && nova < n && nova != m_atual) {
            mudaAtual(nova);
            ev->accept();
        } else {
            ev->ignore();
        }
        return;
    }
    const Qt::KeyboardModifiers mods = ev->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (ev->matches(QKeySequence::Copy)) {
        if (m_atual >= 0)
            QGuiApplication::clipboard()->setText(m_nomes.at(m_atual));
        ev->accept();
        return;
    }
    if (ev->key() == Qt::Key_Space || ev->key() == Qt::Key_Select) {
        // Space selects the current entry again; with Ctrl it takes the selection away.
        if (m_atual >= 0) {
            m_marcada = !(m_marcada && (ev->modifiers() & Qt::ControlModifier));
            update();
        }
        ev->accept();
        return;
    }
    const QString texto = ev->text();
    if (mods == Qt::NoModifier && !texto.isEmpty() && texto.at(0).isPrint()) {
        buscaPeloTeclado(texto);
        ev->accept();
        return;
    }
    ev->ignore();
}

void ListaAlunos::buscaPeloTeclado(const QString &texto)
{
    // Letters typed within the keyboard interval add up to the start of a name, looked for
    // from the selected entry on; a new search, or the same letter over and over, starts
    // past it. The search wraps round and ignores case.
    const int n = count();
    if (n == 0)
        return;
    bool pula = false;
    const bool valido = m_tempoBusca.isValid();
    const qint64 passou = valido ? m_tempoBusca.restart() : 0;
    if (!valido)
        m_tempoBusca.start();
    if (!valido || passou > QApplication::keyboardInputInterval()) {
        m_busca = texto;
        pula = m_atual >= 0;
    } else {
        m_busca += texto;
    }
    if (m_busca.size() > 1 && m_busca.count(m_busca.back()) == m_busca.size())
        pula = true;
    int inicio = m_atual >= 0 ? m_atual : 0;
    if (pula)
        inicio = inicio < n - 1 ? inicio + 1 : 0;
    for (int k = 0; k < n; ++k) {
        const int linha = (inicio + k) % n;
        if (m_nomes.at(linha).startsWith(m_busca, Qt::CaseInsensitive)) {
            mudaAtual(linha);
            return;
        }
    }
}

void ListaAlunos::mousePressEvent(QMouseEvent *ev)
{
    m_linhaNoClique = m_atual;
    const int linha = linhaEm(ev->position().toPoint());
    m_linhaPressionada = linha;
    m_arrastando = ev->button() == Qt::LeftButton;
    if (linha >= 0 && linha == m_atual && m_marcada && (ev->modifiers() & Qt::ControlModifier)) {
        // Ctrl and a click on the selected entry take the selection away; it stays current.
        m_marcada = false;
        m_arrastando = false;
        update();
    } else if (linha >= 0) {
        mudaAtual(linha);
    }
    ev->accept();
}

void ListaAlunos::mouseMoveEvent(QMouseEvent *ev)
{
    // Dragging with the button held moves the selection along.
    if (m_arrastando && (ev->buttons() & Qt::LeftButton)) {
        const int linha = linhaEm(ev->position().toPoint());
        if (linha >= 0)
            mudaAtual(linha);
    }
}

void ListaAlunos::mouseReleaseEvent(QMouseEvent *ev)
{
    m_arrastando = false;
    // A click on the entry already selected is a click too.
    const int linha = linhaEm(ev->position().toPoint());
    if (linha >= 0 && ev->button() == Qt::LeftButton && linha == m_linhaNoClique && linha == m_atual)
        emit clique();
    m_linhaNoClique = -2;
}

void ListaAlunos::mouseDoubleClickEvent(QMouseEvent *ev)
{
    const int linha = linhaEm(ev->position().toPoint());
    // A double click on another entry than the one pressed first is a press on it.
    if (linha < 0 || linha != m_linhaPressionada)
        mousePressEvent(ev);
    if (ev->button() == Qt::LeftButton && linha >= 0)
        emit cliqueDuplo();
}

void ListaAlunos::wheelEvent(QWheelEvent *ev)
{
    if (!m_barraV || m_barraV->isHidden()) {
        ev->ignore();
        return;
    }
    // As a scroll bar: three rows a notch, steps of a smooth wheel added up.
    m_restoRoda += ev->angleDelta().y();
    const int notches = m_restoRoda / 120;
    m_restoRoda -= notches * 120;
    if (notches != 0)
        rolaPara(m_topo - notches * QApplication::wheelScrollLines());
    ev->accept();
}

// ---------------------------------------------------------------------------------------
// For screen readers: a list whose children are the entries, as the toolkit's list view
// presents itself. The entries' interfaces are made when asked for and dropped when the
// entries change.

namespace {

class AcessoEntrada : public QAccessibleInterface {
public:
    AcessoEntrada(ListaAlunos *lista, int linha) : m_lista(lista), m_linha(linha) {}
    bool isValid() const override { return m_lista && m_linha < m_lista->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_lista ? m_lista->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_lista); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? m_lista->nomes().at(m_linha) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_lista->retanguloDaLinha(m_linha);
        return QRect(m_lista->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = m_linha == m_lista->currentRow() && m_lista->atualMarcada();
        s.focused = m_linha == m_lista->currentRow() && m_lista->hasFocus();
        s.invisible = !m_lista->retanguloDaLinha(m_linha).intersects(m_lista->rect());
        return s;
    }
    int linha() const { return m_linha; }

private:
    QPointer<ListaAlunos> m_lista;
    int m_linha;
};

class AcessoLista : public QAccessibleWidget {
public:
    explicit AcessoLista(ListaAlunos *lista) : QAccessibleWidget(lista, QAccessible::List) {}
    ~AcessoLista() override { esquece(); }
    ListaAlunos *lista() const { return static_cast<ListaAlunos *>(widget()); }
    int childCount() const override { return lista()->count(); }
    QAccessibleInterface *child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        if (!m_entradas.contains(i)) {
            auto *e = new AcessoEntrada(lista(), i);
            m_entradas.insert(i, QAccessible::registerAccessibleInterface(e));
        }
        return QAccessible::accessibleInterface(m_entradas.value(i));
    }
    int indexOfChild(const QAccessibleInterface *c) const override
    {
        const auto *e = dynamic_cast<const AcessoEntrada *>(c);
        return e && e->isValid() && e->parent() == this ? e->linha() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int linha = lista()->linhaEm(lista()->mapFromGlobal(QPoint(x, y)));
        return linha >= 0 ? child(linha) : nullptr;
    }
    // The entries changed: their interfaces go.
    void esquece()
    {
        for (QAccessible::Id id : std::as_const(m_entradas))
            QAccessible::deleteAccessibleInterface(id);
        m_entradas.clear();
    }

private:
    mutable QHash<int, QAccessible::Id> m_entradas;
};

QAccessibleInterface *fabricaDeAcesso(const QString &classe, QObject *o)
{
    if (classe == QLatin1String("ListaAlunos") && o && o->isWidgetType())
        return new AcessoLista(static_cast<ListaAlunos *>(o));
    return nullptr;
}

} // namespace

void ListaAlunos::avisaLeitorDeTela(bool entradasMudaram)
{
    if (!QAccessible::isActive())
        return;
    auto *acesso = static_cast<AcessoLista *>(QAccessible::queryAccessibleInterface(this));
    if (!acesso)
        return;
    if (entradasMudaram) {
        acesso->esquece();
        QAccessibleTableModelChangeEvent ev(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&ev);
        return;
    }
    if (m_atual < 0)
        return;
    QAccessibleEvent selecao(this, QAccessible::Selection);
    selecao.setChild(m_atual);
    QAccessible::updateAccessibility(&selecao);
    if (hasFocus()) {
        QAccessibleEvent foco(this, QAccessible::Focus);
        foco.setChild(m_atual);
        QAccessible::updateAccessibility(&foco);
    }
}

QRect ListaAlunos::retanguloDaLinha(int linha) const
{
    const QRect area = areaLinhas();
    const int h = tamanhoLinha().height();
    return QRect(area.left() - m_esquerda, area.top() + (linha - m_topo) * h, qMax(area.width(), larguraConteudo()), h);
}

void ListaAlunos::instalaAcesso()
{
    static const bool instalada = [] {
        QAccessible::installFactory(&fabricaDeAcesso);
        return true;
    }();
    Q_UNUSED(instalada);
}
