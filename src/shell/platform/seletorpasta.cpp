#include "seletorpasta.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <QtMath>

namespace {
// The status line breaks a path between words where it can and anywhere else where it
// must, so a folder name wider than the line is wrapped, never cut; it takes the lines the
// path needs at its width.
class LinhaDeStatus : public QLabel {
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largura) const override
    {
        const QMargins m = contentsMargins();
        return dispoe(largura - m.left() - m.right(), nullptr) + m.top() + m.bottom();
    }
    QSize sizeHint() const override
    {
        const int largura = fontMetrics().averageCharWidth() * 40;
        return {largura, heightForWidth(largura)};
    }
    QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        dispoe(contentsRect().width(), &p);
    }

private:
    // The height of the text laid out at this width (one line at least); drawn when a painter is given.
    int dispoe(int largura, QPainter *p) const
    {
        QTextLayout leiaute(text(), font());
        QTextOption opcao(Qt::AlignLeft);
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        leiaute.setTextOption(opcao);
        qreal y = 0;
        leiaute.beginLayout();
        for (QTextLine linha = leiaute.createLine(); linha.isValid(); linha = leiaute.createLine()) {
            linha.setLineWidth(qMax(1, largura));
            linha.setPosition(QPointF(0, y));
            y += linha.height();
        }
        leiaute.endLayout();
        if (p)
            leiaute.draw(p, contentsRect().topLeft());
        return qMax(fontMetrics().height(), qCeil(y));
    }
};
} // namespace

SeletorPasta::SeletorPasta(const QString &prompt, const QString &pastaInicial, QWidget *dono)
    : QDialog(dono ? dono->window() : nullptr)
{
    setObjectName(QStringLiteral("SeletorPasta"));
    setWindowTitle(QStringLiteral("Procurar pasta"));
    setModal(true);

    rotuloPrompt = new QLabel(prompt, this);
    rotuloPrompt->setObjectName(QStringLiteral("prompt"));
    rotuloPrompt->setTextFormat(Qt::PlainText);
    rotuloPrompt->setWordWrap(true);

    // Folders only, from the file system's root down; the tree fills as each folder is read.
    modelo = new QFileSystemModel(this);
    modelo->setFilter(QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    connect(modelo, &QFileSystemModel::directoryLoaded, this, &SeletorPasta::pastaLida);
    modelo->setRootPath(QDir::rootPath());

    arvore = new QTreeView(this);
    arvore->setObjectName(QStringLiteral("arvore"));
    arvore->setModel(modelo);
    arvore->setHeaderHidden(true);
    for (int c = 1; c < modelo->columnCount(); ++c)
        arvore->hideColumn(c);
    // A name longer than the tree is wide scrolls; it is never cut short.
    arvore->header()->setStretchLastSection(false);
    arvore->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    arvore->setSelectionMode(QAbstractItemView::SingleSelection);
    arvore->setUniformRowHeights(true);
    arvore->setAnimated(false);

    status = new LinhaDeStatus(this);
    status->setObjectName(QStringLiteral("status"));
    status->setTextFormat(Qt::PlainText);

    botaoOk = new QPushButton(QStringLiteral("OK"), this);
    botaoOk->setDefault(true);
    botaoCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(botaoOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(botaoCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(botaoOk);
    botoes->addWidget(botaoCancelar);
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(rotuloPrompt);
    coluna->addWidget(arvore, 1);
    coluna->addWidget(status);
    coluna->addLayout(botoes);

    connect(arvore->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SeletorPasta::selecaoMudou);
    // The start folder's own folder fills and is sorted after the start folder was selected,
    // which moves it: once that folder is read, it is selected and brought into view again.
    // The model sorts from a zero timer through a queued call: this timer, started later,
    // fires after that one, and its queued call comes after the sort.
    m_segue = new QTimer(this);
    m_segue->setSingleShot(true);
    m_segue->setInterval(0);
    connect(m_segue, &QTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(this, [this] {
            if (!m_inicial.isEmpty())
                selecionaPasta(m_inicial);
            m_inicial.clear();
        }, Qt::QueuedConnection);
    });
    m_inicial = QFileInfo(pastaInicial).isDir() ? QDir::cleanPath(QFileInfo(pastaInicial).absoluteFilePath()) : QString();
    // The root open, so that its folders show also when it is the one selected.
    arvore->expand(modelo->index(QDir::rootPath()));
    if (m_inicial.isEmpty() || !selecionaPasta(m_inicial)) {
        m_inicial.clear();
        selecionaPasta(QDir::rootPath());
    }

    // Sized by its font, so that it grows with the screen's DPI; never smaller than at first,
    // so that the prompt and a path a few lines long always fit whole.
    const QFontMetrics fm(font());
    const int botao = qMax(botaoOk->sizeHint().width(), botaoCancelar->sizeHint().width()) + fm.averageCharWidth() * 2;
    botaoOk->setMinimumWidth(botao);
    botaoCancelar->setMinimumWidth(botao);
    arvore->setMinimumHeight(fm.lineSpacing() * 6);
    const int largura = fm.averageCharWidth() * 64;
    resize(largura, heightForWidth(largura) + fm.lineSpacing() * 10);
    setMinimumSize(size());
}

QString SeletorPasta::pastaSelecionada() const
{
    const QModelIndexList linhas = arvore->selectionModel()->selectedRows(0);
    return linhas.isEmpty() ? QString() : QDir::toNativeSeparators(modelo->filePath(linhas.first()));
}

QString SeletorPasta::resposta() const { return result() == QDialog::Accepted ? pastaSelecionada() : QString(); }

bool SeletorPasta::selecionaPasta(const QString &caminho)
{
    if (!QFileInfo(caminho).isDir())
        return false;
    const QModelIndex i = modelo->index(caminho);
    if (!i.isValid())
        return false;
    m_selecionando = true;
    arvore->setCurrentIndex(i);
    m_selecionando = false;
    arvore->scrollTo(i, QAbstractItemView::PositionAtCenter);
    // Sideways, the folder's name in view from its start, not the middle of the widest name.
    const QRect r = arvore->visualRect(i);
    QScrollBar *lado = arvore->horizontalScrollBar();
    const int fim = r.left() + lado->value() + arvore->sizeHintForIndex(i).width();
    lado->setValue(qMax(0, fim - arvore->viewport()->width()));
    return true;
}

void SeletorPasta::selecaoMudou()
{
    // Once the user has chosen, the start folder is no longer followed.
    if (!m_selecionando)
        m_inicial.clear();
    // Nothing selected (a Ctrl+click on the selected folder) leaves the line empty.
    const QString caminho = pastaSelecionada();
    status->setText(caminho);
    botaoOk->setEnabled(!caminho.isEmpty());
    // A path longer than the room left beside a tree at its least makes the window taller.
    if (layout() && isVisible()) {
        layout()->activate();
        const int precisa = layout()->totalHeightForWidth(width());
        if (precisa > height())
            resize(width(), precisa);
    }
}

void SeletorPasta::pastaLida(const QString &lida)
{
    if (!m_inicial.isEmpty() && QDir::cleanPath(lida) == QFileInfo(m_inicial).path())
        m_segue->start();
}
