#pragma once
// DPI adaptation of a window whose sizes were laid out for 96 DPI. The windows are one
// background picture of fixed pixel size with controls over its painted buttons; at
// another DPI their twips no longer match the picture, so PPP fits the window to its
// picture and moves, sizes and rescales the fonts of every control by the same ratios.
//
// The windows call AjustarDpi(this) from their load when the program found the screen DPI
// changed (G().DpiAlterado); that uses the window's own PPP1, made on first use and
// destroyed with the window.
//
// What the toolkit calls things here:
// - the window's background picture is the size held by its property "Picture" (a QSize,
//   QImage or QPixmap); a window without one was designed at 96 DPI, so its picture is its
//   own size at 96 DPI;
// - a line is a control with the properties X1, Y1, X2, Y2 (twips);
// - an image is a QLabel; it shows a picture when it holds a pixmap and stretches it when
//   its contents are scaled;
// - every widget has a font: fonts given in points are scaled in points, fonts given in
//   pixels (the windows work them out from twips) in pixels;
// - a label sized to its text is sized to it again after its font changes.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QSize>

#include <functional>

class QLabel;
class QPainter;
class QWidget;

class PPP : public QObject {
    Q_OBJECT
public:
    explicit PPP(QObject *pai = nullptr);

    void AjustarDpi(QWidget *Frm);
    void AjustarObjetos(QWidget *Frm, float &AjusteW, float &AjusteH);
    static void Ajusta(QWidget *obj, double ajustaw, double ajustaH);
    static void AutoSizeImage(QLabel *img);

    // What AjustarDpi recorded, for the window's own drawing and for tests.
    struct Posicao {
        QPointer<QWidget> controle;
        float esquerda = 0, topo = 0, largura = 0, altura = 0, fonte = 0;   // fonte < 0: pixels
        bool doTexto = false;   // a label sized to its text
    };
    qint32 larguraCliente() const { return m_largura; }
    qint32 alturaCliente() const { return m_altura; }
    const QList<Posicao> &posicoes() const { return m_pos; }
    QPointF fator() const { return m_fator; }   // (1, 1) until the window is adapted

private:
    void GuardaPosicoes(QWidget *Frm);
    void RedimensionaObjetos(QWidget *Frm);
    void escala(QWidget *Frm, float fx, float fy, bool comFiguras);
    int pixels(double twips) const;

    qint32 m_largura = 0, m_altura = 0;
    QList<Posicao> m_pos;
    QPointF m_fator{1, 1};
    QSize m_figura;
    double m_k = 15;   // twips per pixel
};

// The windows keep their designed pixel layout themselves (AjustarDpi), so the toolkit's
// own scaling by the screen's DPI is turned off and the program sees the screen's DPI. Called
// before the application object is made; a value the user set is kept.
void desligaEscalaDoToolkit();
// The toolkit's style sizes and draws check boxes, radio buttons, list rows and the like by
// the screen's DPI. For the controls of an adapted window it measures and draws as at 96
// DPI, the layout the window keeps; other windows (message boxes) follow the screen.
// Installed over the application's style once the application object is made.
void instalaEstiloDpi();

// The window's PPP1 adapts the window.
void AjustarDpi(QWidget *janela);
// The window's PPP1, or null when it was never adapted.
PPP *PPP1(const QWidget *janela);
// The factors by which the window of w was adapted: (1, 1) when it was not.
QPointF fatorDpi(const QWidget *w);
// The window's controls in the order the adaptation visits them: every widget inside it
// except other windows and the inner parts of the toolkit's composite widgets (list
// viewports, scroll bars, the line edit of a spin box).
QList<QWidget *> controlesDaJanela(const QWidget *janela);

// A picture laid out in twips at the screen's DPI, for a widget of a window that may have
// been adapted: laid out for the size the widget had before the adaptation and drawn
// through the adaptation's factors straight onto a picture of the widget's size, so that
// its text is drawn at the size shown, not scaled from another. Without an adaptation,
// drawn as it is.
QImage figuraNaEscala(const QWidget *w, const std::function<void(QPainter &, QSize)> &desenho);
