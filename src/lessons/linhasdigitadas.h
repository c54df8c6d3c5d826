#pragma once
// The rows of the line lesson, painted as their labels would paint themselves: the model
// rows (Label1), then the typed rows (Label2) over them. The labels keep their text, place
// and colour (the window and its tests read them) but live in a holder that is never
// shown: a label repaints its whole row at every change of text, and the model row under
// it with it, where a typed character changes a strip at the row's end. A model row, which
// changes only with the lesson, is kept drawn on the picture under it, so repainting a part
// of it is a copy. Whoever changes a row calls sincroniza().
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <functional>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

class LinhasDigitadas : public QWidget {
public:
    // Covers pai; the holder of the labels is a hidden child of pai with the same place.
    explicit LinhasDigitadas(QWidget *pai);

    QWidget *suporte() const { return m_suporte; }
    void registraModelo(QLabel *rotulo);
    void registra(QLabel *rotulo);
    // The picture under the rows, in this widget's coordinates (null: none kept).
    std::function<QImage()> fundo;
    // Repaints what changed in the labels since the last call.
    void sincroniza();

    // How a label of the rows paints its text (also for tests).
    static void pintaComoRotulo(QPainter &p, const QLabel *rotulo, const QRect &onde);

protected:
    void paintEvent(QPaintEvent *ev) override;
    void resizeEvent(QResizeEvent *ev) override;

private:
    struct Estado {
        QString texto;
        QRect lugar;
        QColor cor;
        QFont fonte;
        bool visivel = false;
        bool operator==(const Estado &o) const
        {
            return texto == o.texto && lugar == o.lugar && cor == o.cor && fonte == o.fonte && visivel == o.visivel;
        }
    };
    static Estado estadoDe(const QLabel *l);

    struct Linha {
        QLabel *rotulo;
        Estado pintado;
        QImage figura;   // model rows: the row drawn on the picture under it
    };
    static void sincroniza(QWidget *w, Linha &linha, bool digitada);

    QWidget *m_suporte;
    QList<Linha> m_modelos;
    QList<Linha> m_digitadas;
};
