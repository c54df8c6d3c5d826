#pragma once
// The typed rows of the line lesson (Label2), painted as the labels would paint
// themselves. The labels keep their text, place and colour (the window and its tests read
// them) but live in a holder that is never shown: a label repaints its whole row at every
// change of text, and the model row under it with it, where a typed character changes a
// strip at the row's end. Whoever changes a typed row calls sincroniza().
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

class LinhasDigitadas : public QWidget {
public:
    // Covers pai; the holder of the labels is a hidden child of pai with the same place.
    explicit LinhasDigitadas(QWidget *pai);

    QWidget *suporte() const { return m_suporte; }
    void registra(QLabel *rotulo);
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

    QWidget *m_suporte;
    QList<QLabel *> m_rotulos;
    QList<Estado> m_pintado;
};
