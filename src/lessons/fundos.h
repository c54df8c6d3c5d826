#pragma once
// Our own background pictures of the windows between lessons, drawn in code at the
// windows' pixel sizes, and the pieces those windows are made of: the window base with
// its picture and key preview, transparent click areas over painted buttons, clickable
// labels and pictures, and the title band by which a small window is dragged.
#include "shell/twips.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QPainter;

// Places of the controls and painted buttons, in twips from the window's (or the pass
// panel's) top-left corner; the pictures paint their buttons at the same places.
namespace posTw {
inline constexpr QRect bemVindoImage1{5775, 7650, 5535, 345};
inline constexpr QRect faixaTitulo{0, 0, 7185, 450};
inline constexpr QRect repetirLinhaV{300, 1020, 2200, 360};   // "VELOCIDADE:"
inline constexpr QRect repetirLinhaP{300, 1470, 2200, 360};   // "PRECISÃO:"
inline constexpr QRect repetirColMin{2600, 1020, 2100, 360};  // "MINIMO REQUERIDO"
inline constexpr QRect repetirColSeu{4700, 1020, 1800, 360};  // "SEU RESULTADO"
inline constexpr int repetirTopoCabecalho = 600;
inline constexpr QRect repetirMarcaV{6550, 1020, 420, 360};
inline constexpr QRect repetirMarcaP{6550, 1470, 420, 360};
inline constexpr QRect repetirParagrafo{300, 2000, 6585, 1350};
inline constexpr QRect repetirImage2{4455, 3600, 2330, 450};  // "TENTAR NOVAMENTE"
inline constexpr QRect repetirPicture1{300, 2000, 6585, 1350};
inline constexpr QRect repetirPicture2{300, 2000, 6585, 2100};
inline constexpr QRect passouLabel1{150, 560, 6285, 760};     // inside the pass panel
inline constexpr QRect passouImage3{300, 1450, 2700, 450};    // "REPETIR LIÇÃO"
inline constexpr QRect passouImage4{3585, 1450, 2700, 450};   // "PRÓXIMA LIÇÃO"
inline constexpr QRect proximaLabel4{300, 650, 6585, 360};
inline constexpr QRect proximaLabel1{300, 1050, 6585, 450};
inline constexpr QRect proximaImage1{450, 2100, 2800, 480};   // "REPETIR LIÇÃO"
inline constexpr QRect proximaImage2{3935, 2100, 2800, 480};  // "PRÓXIMA LIÇÃO"
inline constexpr QRect repetir2Paragrafo{400, 650, 6385, 1300};
inline constexpr QRect repetir2Image2{2092, 2150, 3000, 480}; // "REPETIR EXERCÍCIO"
}

// A control's font, in points.
QFont fonteArial(double pontos, bool negrito = false);
// A widget's text colour, through its palette (no style sheet to load).
void corDoTexto(QWidget *w, const QColor &cor);
// Centres a window on the screen: top = (screen height - height) / 2, left likewise.
void centraNaTela(QWidget *janela);

namespace fundos {
// For a painter that works in twips (the register's pictures draw with these too):
// a font of the given points (20 twips a point), and a ground shading from top to base.
QFont fonte(double pontos, bool negrito = true);
void degrade(QPainter &p, const QRectF &r, const QColor &topo, const QColor &base);

// Whole-window pictures.
QImage bemVindo(QSize tamanho);       // welcome text
QImage dedos(QSize tamanho);          // finger position on the home row
QImage dedosTec(QSize tamanho);       // keyboard coloured by finger, lines to the hands
QImage fase(QSize tamanho);           // phase backdrop (heading and text are labels)
QImage repetir(QSize tamanho);        // result box
QImage proxima(QSize tamanho);        // next-lesson box
QImage repetir2(QSize tamanho);       // time-out box
// Pieces of the result box.
QImage painelDica(QSize tamanho);     // "Você digita rápido, porém com erros..."
QImage painelPassou(QSize tamanho);   // "Parabéns..." with its two buttons
QImage marcaCerto(QSize tamanho);     // blue tick
QImage marcaErrado(QSize tamanho);    // red cross

// Colours of the finger columns on the finger-to-key chart, finger 1 (left little
// finger) to 8 (right little finger); the thumbs share the space bar.
QColor corDedo(int dedo);
// Finger (1..8) that strikes a key of the chart, by its caption; 0 for the space bar.
int dedoDaTecla(QChar tecla);
// Where the finger-to-key chart draws a key (by caption; the space bar is ' '), in a
// picture of the given size; an empty rectangle for a key it does not draw.
QRect teclaNoQuadro(QChar tecla, QSize tamanho);
}

// Transparent image control over a painted button: paints nothing, takes the click,
// and carries the painted text as its accessible name. Never takes the focus, so the
// window sees every key first.
class AreaClique : public QAbstractButton {
    Q_OBJECT
public:
    AreaClique(const QString &nome, const QString &textoPintado, QWidget *pai);

protected:
    void paintEvent(QPaintEvent *) override {}
};

// Label that reports a click (the system's Label_Click) and keeps the click from the
// widget under it. A carriage return in its text is a line break, as the texts are
// written that way.
class RotuloClicavel : public QLabel {
    Q_OBJECT
public:
    explicit RotuloClicavel(QWidget *pai = nullptr);
signals:
    void clicado();
protected:
    void mouseReleaseEvent(QMouseEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;
};

// A picture box whose picture is drawn at its size, and again whenever its size changes
// (the DPI adaptation resizes it): never stretched, so its text stays sharp. Reports a click.
class Figura : public QWidget {
    Q_OBJECT
public:
    explicit Figura(QWidget *pai = nullptr);
    void setDesenho(const std::function<QImage(QSize)> &desenho);
signals:
    void clicado();
protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *ev) override;
private:
    std::function<QImage(QSize)> m_desenho;
    QImage m_img;
};

// Title band of a borderless window: dragging it with the left button moves the window.
class BandaTitulo : public QWidget {
    Q_OBJECT
public:
    BandaTitulo(const QString &nome, QWidget *pai);
protected:
    void mousePressEvent(QMouseEvent *ev) override;
    void mouseMoveEvent(QMouseEvent *ev) override;
private:
    QPoint m_inicio;
    bool m_sistema = false;  // the window system took the move over
};

// Base of the windows between lessons: borderless, out of the taskbar, its picture
// painted over the whole window, every key seen by the window before its controls.
// Closing (by any path) runs Form_Unload once, after the window has been hidden.
class JanelaEntreAulas : public QDialog {
    Q_OBJECT
public:
    using Desenho = QImage (*)(QSize);
    JanelaEntreAulas(Desenho desenho, double larguraTw, double alturaTw, QWidget *pai = nullptr);
    void done(int r) override;
    // Showing runs Form_Activate once, after the window is on screen.
    void setVisible(bool visivel) override;
    int exec() override;

protected:
    // Virtual-key code of a pressed key (0 for keys without one).
    virtual void Form_KeyDown(int vk) = 0;
    virtual void Form_Unload() {}
    virtual void Form_Activate() {}
    virtual void Form_Click() {}
    // Space, Esc or Enter: the keys that close the small windows.
    static bool teclaDeFechar(int vk) { return vk == 32 || vk == 27 || vk == 13; }
    // The title band of a small window, over its painted title.
    BandaTitulo *faixaDeTitulo(const QString &nome);
    // A click area over a button painted at tw, on this window or on its picture sobre;
    // a click runs clique.
    template <class Janela>
    AreaClique *areaClique(const QString &nome, const QString &textoPintado, const QRect &tw,
                           void (Janela::*clique)(), QWidget *sobre = nullptr)
    {
        auto *a = new AreaClique(nome, textoPintado, sobre ? sobre : this);
        a->setGeometry(TwRect(tw));
        connect(a, &QAbstractButton::clicked, static_cast<Janela *>(this), clique);
        return a;
    }
    // Resizes to twips; the picture is drawn at the new size.
    void tamanhoTw(double larguraTw, double alturaTw);
    void passoDpi();   // the DPI step of every window's load

    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *ev) override;
    void mouseReleaseEvent(QMouseEvent *ev) override;

private:
    Desenho m_desenho;
    bool m_ativada = false;
    bool m_descarregada = false;
};
