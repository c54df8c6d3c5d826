#include "seletorpasta.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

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

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    status->setTextFormat(Qt::PlainText);
    status->setWordWrap(true);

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
    const QString caminho = pastaSelecionada();
    if (!caminho.isEmpty())
        status->setText(caminho);
    botaoOk->setEnabled(!caminho.isEmpty());
}

void SeletorPasta::pastaLida(const QString &lida)
{
    if (!m_inicial.isEmpty() && QDir::cleanPath(lida) == QFileInfo(m_inicial).path())
        m_segue->start();
}
