#pragma once
// The drawn keyboard of the lesson window: the key pictures Image1 with their captions
// lbt, the numeric keypad PicNumerico (ImgN / lbtN, indexed by virtual-key code) that
// covers it in the fourth phase, and the highlight frames. Every key is painted by our
// own code; places and sizes come from teclado.h, in twips, converted with Tw().
//
// The widget covers the keyboard area of the lesson window and places itself there
// (left 0, top 5235, 12000 x 3765 twips of its parent).
#include "lessons/teclado.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class Maos;

// A key picture, painted (Image1_n, ImgN_n, the two Enter pictures).
class ImagemTecla : public QWidget {
    Q_OBJECT
public:
    ImagemTecla(const QString &nome, QWidget *pai);
    void setForma(teclado::Forma f);
    teclado::Forma forma() const { return m_forma; }
protected:
    void paintEvent(QPaintEvent *) override;
private:
    teclado::Forma m_forma = teclado::Forma::Normal;
    // The key drawn once per shape and size: a pressed key repaints itself and the
    // keys it overlaps on every keystroke.
    QImage m_quadro;
};

// A highlight frame (Shape3, SpEnter, ...): dark grey, border 3, no fill, no clicks.
class MolduraTecla : public QWidget {
    Q_OBJECT
public:
    MolduraTecla(const QString &nome, QWidget *pai);
protected:
    void paintEvent(QPaintEvent *) override;
};

class TecladoDesenhado : public QWidget {
    Q_OBJECT
public:
    explicit TecladoDesenhado(QWidget *pai = nullptr);
    ~TecladoDesenhado() override;

protected:
    bool eventFilter(QObject *alvo, QEvent *ev) override;

public:

    // Captions and places of the layout in G().TecladoAbnt2 / TecladoPortugal; may run
    // again at any time with another layout.
    void CarregaTeclado();
    // Key code -> key index for the layout in force (the shift state is ignored).
    qint16 tecla(int codigo, int shift = 0) const;
    // Press / release the drawn key of an index (50 twips down / up).
    void Desce(int indice);
    void sobe(int indice);
    bool teclaBaixa(int indice) const;
    // Shows the finger markers of a character on every registered set of hands.
    void InformaDedo(const QString &c);
    // Marks the key and the finger of the expected character; marca = false asks for
    // the finger only.
    void Sinaliza(const QString &c, bool marca = true);
    // Hides Shape3, SpEnter and SpEspaco (lesson load, marking switched off).
    void EscondeMarcas();

    // The keypad over the keyboard (fourth phase).
    void MostraNumerico(bool mostra);
    bool numericoVisivel() const;

    // Sets of finger markers (one per lesson panel) that InformaDedo drives.
    void registraMaos(Maos *m);
    // What Sinaliza needs from the lesson window: whether PicGame is shown and the
    // text of the timed panel. Unset: game hidden, no timed text.
    struct Contexto {
        bool jogoVisivel = false;
        QString textoCrono;
    };
    std::function<Contexto()> contexto;

    // Controls, by the names the lesson window uses.
    QWidget *Image1(int i) const;          // 1..59
    QLabel *lbt(int i) const;              // 1..59 except 55
    QWidget *ImgN(int vk) const;           // keypad keys, nullptr when none
    QLabel *lbtN(int vk) const;
    QWidget *PicNumerico = nullptr;
    QWidget *Image_Enter_padrao = nullptr; // outside the visible area
    QWidget *Image_enter_abnt = nullptr;
    MolduraTecla *Shape3 = nullptr;
    MolduraTecla *SpEnter = nullptr;
    MolduraTecla *SpEspaco = nullptr;
    MolduraTecla *spShift = nullptr;
    MolduraTecla *Shape4 = nullptr;        // on the keypad
    MolduraTecla *Shape6 = nullptr;        // keypad 0 (wide)
    MolduraTecla *Shape7 = nullptr;        // keypad Enter (tall)

    // Place of a control in twips, in its parent (this widget or PicNumerico).
    QRect posTw(const QWidget *w) const;
    // The model state: keyboard layout as applied and the highlights' state.
    const teclado::Disposicao &disposicao() const { return m_disp; }
    const teclado::Marcas &marcas() const { return m_marcas; }
    // The key pictures by shape, size and pixel ratio: keys that look alike share one.
    QHash<quint64, QImage> &quadrosDeTecla() { return m_quadrosTecla; }

private:
    void colocaTw(QWidget *w, const QRect &tw);
    void moveTw(QWidget *w, int dy);
    void aplicaDisposicao();
    void aplicaMarcas(const teclado::Acoes &a);
    void cede();                            // three yields to pending events
    void mostraDedos();
    teclado::ContextoSinaliza contextoModelo() const;

    ImagemTecla *m_img[teclado::NUM_TECLAS + 1] = {};
    QLabel *m_lbt[teclado::NUM_TECLAS + 1] = {};
    QHash<int, ImagemTecla *> m_imgN;
    QHash<quint64, QImage> m_quadrosTecla;
    QHash<int, QLabel *> m_lbtN;
    QHash<const QWidget *, QRect> m_tw;
    bool m_teclaBaixa[teclado::NUM_TECLA_BAIXA] = {};
    // Where a press was drawn (keyboard or keypad), so its release moves the same key
    // back even when the keypad was shown or hidden in between.
    enum class Superficie : char { Teclado, Numerico };
    Superficie m_superficie[teclado::NUM_TECLA_BAIXA] = {};
    teclado::Disposicao m_disp;
    teclado::Marcas m_marcas;
    QList<QPointer<Maos>> m_maos;
    int m_cedendo = 0;
    // The window's repaint waits for the end of a yield: a keystroke then paints and
    // flushes once, whatever it moved before, during and after the yield.
    QPointer<QWidget> m_janelaCede;
    int m_nivelCede = 0;
    bool m_pinturaAdiada = false;
    void soltaPintura();
};
