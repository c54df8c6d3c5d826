#pragma once
// The start screen's list box of student names. It draws its rows with the style's own
// item-view drawing, so it looks and answers as the toolkit's list view does (rows of the
// font's height, the selection in the highlight colour, scroll bars only when needed,
// Up/Down/Page/Home/End, a click, a double click, the wheel, typing the start of a name,
// its entries for a screen reader), without the toolkit's model and view machinery, which
// the start screen would otherwise be the only one to load.
#include <QElapsedTimer>
#include <QFrame>
#include <QString>
#include <QStringList>

class QScrollBar;
class QStyleOptionViewItem;

// Event rules the start screen relies on: a change of the selected entry, by the user or
// the program, reports clique(); setting the entry already selected reports nothing;
// clearing, filling and removing entries report nothing and leave no entry selected when
// the selected one went away; taking the focus never selects an entry by itself.
class ListaAlunos : public QFrame {
    Q_OBJECT
public:
    explicit ListaAlunos(const QString &nome, QWidget *pai = nullptr);
    ~ListaAlunos() override;

    int count() const { return int(m_nomes.size()); }
    int currentRow() const { return m_atual; }
    // Selects the entry (out of range: none) and brings it into view; a change to an
    // entry reports clique(), none reports nothing.
    void setCurrentRow(int linha);
    void defineLinha(int linha);          // ListIndex := linha, the same as setCurrentRow
    void preenche(const QStringList &nomes);
    void acrescenta(const QString &nome);
    void limpa();
    const QStringList &nomes() const { return m_nomes; }
    bool atualMarcada() const;            // the current entry is shown selected
    QString textoAtual() const;           // the current entry's text, empty = none
    int linhaDoTexto(const QString &texto) const;  // first exact match, -1 = none
    int linhaEm(const QPoint &p) const;   // the entry under a point of the list, -1 = none
    int primeiraVisivel() const { return m_topo; }
    QRect retanguloDaLinha(int linha) const;  // in the list's coordinates

signals:
    void clique();
    void cliqueDuplo();

protected:
    void paintEvent(QPaintEvent *ev) override;
    void resizeEvent(QResizeEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void changeEvent(QEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;
    void mousePressEvent(QMouseEvent *ev) override;
    void mouseMoveEvent(QMouseEvent *ev) override;
    void mouseReleaseEvent(QMouseEvent *ev) override;
    void mouseDoubleClickEvent(QMouseEvent *ev) override;
    void wheelEvent(QWheelEvent *ev) override;
    void focusInEvent(QFocusEvent *ev) override;
    void focusOutEvent(QFocusEvent *ev) override;

private:
    void opcaoBase(QStyleOptionViewItem &o) const;
    QSize tamanhoLinha() const;           // every row's size (all rows are alike)
    int larguraConteudo() const;          // the rows' width (the last entry's, as the toolkit's)
    QRect areaLinhas() const;             // the rows' area, inside the frame and the bars
    void ajustaBarras();
    QScrollBar *novaBarra(Qt::Orientation o, int *posicao);  // its moves set *posicao
    void mostraLinha(int linha);          // scrolls as little as needed to show the row
    void mudaAtual(int linha);            // the selected entry; reports clique() on a change
    void buscaPeloTeclado(const QString &texto);
    void rolaPara(int topo);
    void avisaLeitorDeTela(bool entradasMudaram);  // tells a screen reader, when one listens
    static void instalaAcesso();

    QStringList m_nomes;
    int m_atual = -1;
    bool m_marcada = false;               // the current entry is selected (Ctrl can take it away)
    int m_topo = 0;                       // first row shown
    int m_esquerda = 0;                   // pixels scrolled sideways
    int m_linhaPressionada = -2;
    int m_linhaNoClique = -2;
    bool m_arrastando = false;
    bool m_mostrarAoAparecer = false;     // an entry selected out of sight, shown on showing
    int m_restoRoda = 0;
    mutable QSize m_tamanhoLinha;
    QScrollBar *m_barraV = nullptr;       // made when first needed
    QScrollBar *m_barraH = nullptr;
    QString m_busca;
    QElapsedTimer m_tempoBusca;
};
