#pragma once
// Progress bar drawn in one of ten styles (property Scrolling) into a memory picture
// that is copied to the screen in one step. Colours are Windows values 0xBBGGRR; one
// with the top bit set names a system colour and is resolved when assigned.
#include <QFont>
#include <QImage>
#include <QWidget>

class QPainter;

class ProgressBarXP : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE setValue)
public:
    explicit ProgressBarXP(QWidget *pai = nullptr);

    int BrushStyle() const { return m_brushStyle; }
    void setBrushStyle(int s) { m_brushStyle = s; }
    quint32 Color() const { return m_cor; }
    void setColor(quint32 cor);
    QFont Font() const { return m_fonte; }
    void setFont(const QFont &f) { m_fonte = f; }
    QImage Image() const { return m_imagem; }
    void setImage(const QImage &img);
    int Max() const { return m_max; }
    void setMax(int m) { m_max = m; }
    int Min() const { return m_min; }
    void setMin(int m) { m_min = m; }
    int Orientation() const { return m_orientacao; }
    void setOrientation(int o);
    int Scrolling() const { return m_estilo; }
    void setScrolling(int s);
    bool ShowText() const { return m_mostraTexto; }
    void setShowText(bool b);
    // With Min 0: the percent Value x 100 / Max, to the nearest integer (halves to even).
    // Max 0, or a product beyond 32 bits, leaves the percent as it was.
    int Value() const;
    void setValue(int v);
    int percentual() const { return m_pct; }

    void DrawProgressBar();
    static void DrawGradient(quint32 &lEndColor, quint32 &lStartcolor, int X, int Y, int X2, int Y2, QPainter &dc,
                             bool bH);
    // A one-pixel line from (X, Y) to (Width, Height), the end point left out.
    static void DrawLine(int X, int Y, int Width, int Height, QPainter &dc, quint32 cor);
    // Copies the memory picture; a width or height of 0 or less takes the picture's own.
    void pDraw(QPainter &destino, int xSrc, int ySrc, int WidthSrc, int HeightSrc, int xDst, int yDst) const;

    static quint32 CorParaRgb(quint32 cor);
    static quint32 ClareiaCor(quint32 cor, int quanto);
    static quint32 MisturaCor(quint32 a, quint32 b, int peso);

    // The bar as last drawn, at the control's size (the memory picture may be larger).
    QImage quadro() const { return m_mem.copy(0, 0, width(), height()); }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void GaranteDcMemoria(int w, int h);
    void desenha(QPainter &p, int W, int H);
    void desenhaSegmentado(QPainter &p, int W, int H);
    void DesenhaMolduraXP(QPainter &p, int W, int H);
    void desenhaEstilo(QPainter &p, int W, int H);
    void DesenhaTexto(QPainter &p, int W, int H);

    int m_brushStyle = 4;
    quint32 m_cor = 0;
    QFont m_fonte;
    QImage m_imagem;
    int m_max = 100;
    int m_min = 0;
    int m_orientacao = 0;
    int m_estilo = 0;
    bool m_mostraTexto = false;
    int m_pct = 0;
    QImage m_mem;
    bool m_desenhado = false;
    QString m_chave; // what the last redraw showed
};
