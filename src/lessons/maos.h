#pragma once
// Two drawn hands with a marker over each of the ten fingers (ImgDedo). Each lesson
// panel carries one set: markers 1-10 on the line-lesson panel, 11-20 on the game
// panel, 21-30 on the timed panel; marker n + offset belongs to finger n
// (1 left little finger ... 5 left thumb, 6 right thumb ... 10 right little finger).
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QWidget>

class Maos : public QWidget {
    Q_OBJECT
public:
    // deslocamento: 0, 10 or 20; the markers are named ImgDedo_<n + deslocamento>.
    explicit Maos(int deslocamento, QWidget *pai = nullptr);

    static constexpr int LARGURA_TW = 2880;   // natural size of the picture, in twips
    static constexpr int ALTURA_TW = 1440;

    int deslocamento() const { return m_desloca; }
    // Marker of finger n (1..10), nullptr outside that range.
    QWidget *ImgDedo(int n) const;
    void mostraDedo(int n, bool mostra);
    bool dedoVisivel(int n) const;     // the marker's own flag, whatever the panel shows
    // Shows the markers of finger n only; 0 hides all ten.
    void mostraSo(int n);

    // The two hands painted into r (also used where the hands appear without markers).
    static void desenhaMaos(QPainter &p, const QRectF &r);
    // Centre of finger n's tip in a picture of size s.
    static QPointF pontaDedo(int n, const QSizeF &s);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void posicionaMarcadores();
    void marcaDedo(int n, bool mostra);
    int m_desloca;
    // The markers live in a holder that is never shown, and the hands paint the ones
    // marked shown: showing a child widget under the pointer asks the X server where
    // the pointer is, a round trip on every keystroke that changes the finger.
    QWidget *m_suporte = nullptr;
    // The hands drawn once per size: a finger marker shown or hidden on every key
    // repaints the hands under it.
    QImage m_quadro;
    QWidget *m_dedo[11] = {};
};
