/*
 * Lays out small windows in twips, runs the DPI adaptation on them and compares the pixel geometry
 * and fonts it leaves. Each test makes an AmbienteTeste before its Janela, because the twips are
 * turned into pixels at that environment's dpi while the window is being built; a dpi set later
 * would not change the sizes. The target size comes from the window's Picture property or, without
 * one, from the designed size at 96 DPI. PPP also records the positions it found, and the later
 * tests check what is done from those records.
 */
#include "shell/ppp.h"
#include "shell/twips.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <QtTest>

// The DPI adaptation on small windows laid out in twips at the double's DPI.
class TstPPP : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs a slot with the one of the same name plus _data and runs it once per row, so
    // both names have to change together.
    void ajustaJanela_data();
    void ajustaJanela();
    void tiposDeControle();
    void segundaChamadaNaoEncolheDeNovo();
    void janelaSemTamanho();
    void ajustarObjetos_data();
    void ajustarObjetos();
    void ajustaEscalaOQueOControleTem();
    void figuraNoTamanhoMostrado();
};

namespace {

// A borderless window of 12000 x 9000 twips with one label in it, at the DPI of the double.
struct Janela {
    // Declared before rotulo because members are built in that order and the label needs a
    // finished parent. The window then owns the label and deletes it.
    QDialog w{nullptr, Qt::FramelessWindowHint};
    QLabel *rotulo = new QLabel(QStringLiteral("Nome"), &w);

    explicit Janela(QSize figura = QSize())
    {
        // At 120 DPI this is 1000 x 750 pixels (12000 * 120 / 1440 = 1000), at 96 DPI 800 x 600.
        w.setFixedSize(Tw(12000), Tw(9000));
        // A default QSize is invalid, so the property then stays unset.
        if (figura.isValid())
            w.setProperty("Picture", figura);
        rotulo->setGeometry(TwRect(1500, 750, 3000, 600));
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(10);
        rotulo->setFont(f);
    }
};

// A line control keeps its end points in four float properties, so the adaptation has to scale
// those and not just the widget's geometry.
QWidget *linha(QWidget *pai, float x1, float y1, float x2, float y2)
{
    auto *l = new QWidget(pai);
    l->setProperty("X1", x1);
    l->setProperty("Y1", y1);
    l->setProperty("X2", x2);
    l->setProperty("Y2", y2);
    return l;
}

// The rectangle is in twips but figura is in pixels; an invalid figura leaves the label without a
// pixmap.
QLabel *imagem(QWidget *pai, const QRect &tw, QSize figura, bool estica)
{
    auto *l = new QLabel(pai);
    l->setGeometry(TwRect(tw));
    if (figura.isValid()) {
        QPixmap px(figura);
        px.fill(Qt::red);
        l->setPixmap(px);
    }
    l->setScaledContents(estica);
    return l;
}

} // namespace

void TstPPP::ajustaJanela_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("figura");
    QTest::addColumn<QSize>("janela");
    QTest::addColumn<QRect>("rotulo");
    QTest::addColumn<double>("pontos");
    // 1500, 750, 3000, 600 twips are 100, 50, 200, 40 pixels at 96 DPI.
    QTest::newRow("120 dpi: back to the designed pixels")
        << 120 << QSize(800, 600) << QSize(800, 600) << QRect(100, 50, 200, 40) << 8.0;
    // The window loads at 1200 pixels wide, so the factor is 800 / 1200 = 2/3.
    QTest::newRow("144 dpi") << 144 << QSize(800, 600) << QSize(800, 600) << QRect(100, 50, 200, 40) << 10.0 * 2 / 3;
    QTest::newRow("picture without a size of its own: the designed size")
        << 120 << QSize() << QSize(800, 600) << QRect(100, 50, 200, 40) << 8.0;
    // 750 twips at 120 DPI are 62.5 pixels, which round to 63.
    QTest::newRow("window already fits: nothing changes")
        << 120 << QSize(1000, 750) << QSize(1000, 750) << QRect(125, 63, 250, 50) << 10.0;
    // The factors are 0.8 across and 1 down; the font stays at 10 points because it takes the
    // height's factor.
    QTest::newRow("height fits: both directions, height by 1")
        << 120 << QSize(800, 750) << QSize(800, 750) << QRect(100, 63, 200, 50) << 10.0;
    QTest::newRow("width fits: fonts follow the height")
        << 120 << QSize(1000, 600) << QSize(1000, 600) << QRect(125, 50, 250, 40) << 8.0;
}

void TstPPP::ajustaJanela()
{
    QFETCH(int, dpi);
    QFETCH(QSize, figura);
    AmbienteTeste env;
    env.s.dpi = dpi;
    Janela j(figura);
    AjustarDpi(&j.w);

    QFETCH(QSize, janela);
    QFETCH(QRect, rotulo);
    QFETCH(double, pontos);
    QCOMPARE(j.w.size(), janela);
    QCOMPARE(j.rotulo->geometry(), rotulo);
    QVERIFY(qAbs(j.rotulo->font().pointSizeF() - pontos) < 0.01);

    const PPP *p = PPP1(&j.w);
    QVERIFY(p);
    QCOMPARE(p->larguraCliente(), 12000);
    QCOMPARE(p->alturaCliente(), 9000);
    // This picture is exactly the window as loaded at 120 DPI, so no positions are recorded and
    // the factor stays 1.
    const bool cabe = figura == QSize(1000, 750);
    QCOMPARE(p->posicoes().isEmpty(), cabe);
    QCOMPARE(fatorDpi(j.rotulo), cabe ? QPointF(1, 1) : p->fator());
    // What the window places in twips after its load lands where the adaptation put it.
    QCOMPARE(TwRect(j.rotulo, 1500, 750, 3000, 600), rotulo);
}

// Every control here is adapted by 0.8 both ways; what differs is which of its measures the factor
// may touch.
void TstPPP::tiposDeControle()
{
    AmbienteTeste env;
    env.s.dpi = 120;
    Janela j(QSize(800, 600));
    QWidget *l = linha(&j.w, 1000, 500, 3000, 500);
    auto *combo = new QComboBox(&j.w);
    combo->setGeometry(TwRect(1500, 3000, 3000, 600));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10);
    combo->setFont(f);
    QLabel *semFigura = imagem(&j.w, QRect(6000, 1500, 1200, 1200), QSize(), false);
    QLabel *esticada = imagem(&j.w, QRect(6000, 3000, 1200, 1200), QSize(40, 30), true);
    QLabel *natural = imagem(&j.w, QRect(6000, 4500, 1200, 1200), QSize(40, 30), false);
    // A font in pixels (the windows work them out from twips) is scaled in pixels.
    auto *pixels = new QLabel(QStringLiteral("x"), &j.w);
    QFont fp(QStringLiteral("Arial"));
    fp.setPixelSize(20);
    pixels->setFont(fp);
    pixels->setGeometry(TwRect(1500, 6000, 1500, 1500));
    auto *texto = new QLabel(QStringLiteral("Mariana Souza"), &j.w);
    texto->setFont(f);
    texto->move(Tw(1500), Tw(7500));
    texto->adjustSize();
    auto *timer = new QTimer(&j.w);
    timer->start(250);

    AjustarDpi(&j.w);

    QCOMPARE(l->property("X1").toFloat(), 800.0f);
    QCOMPARE(l->property("Y1").toFloat(), 400.0f);
    QCOMPARE(l->property("X2").toFloat(), 2400.0f);
    QCOMPARE(l->property("Y2").toFloat(), 400.0f);

    QCOMPARE(combo->pos(), QPoint(100, 200));
    QCOMPARE(combo->width(), 200);
    QCOMPARE(combo->font().pointSizeF(), 8.0);
    // The height is not scaled from 50 to 40 but taken from the size hint at the new font.
    QCOMPARE(combo->height(), combo->sizeHint().height());

    QCOMPARE(semFigura->geometry(), QRect(400, 100, 80, 80));
    QCOMPARE(esticada->geometry(), QRect(400, 200, 80, 80));
    // An unstretched picture moves with the factor (500, 375 to 400, 300) but keeps its own 40 x
    // 30 pixels.
    QCOMPARE(natural->geometry(), QRect(400, 300, 40, 30));

    QCOMPARE(pixels->geometry(), QRect(100, 400, 100, 100));
    QCOMPARE(pixels->font().pixelSize(), 16);
    // A label sized to its text is sized to it again at its new font.
    QCOMPARE(texto->size(), texto->sizeHint());

    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 250);
}

// Applying the factor 0.8 twice would give a window of 640 x 480 and a font of 6.4 points.
void TstPPP::segundaChamadaNaoEncolheDeNovo()
{
    AmbienteTeste env;
    env.s.dpi = 120;
    Janela j;
    AjustarDpi(&j.w);
    AjustarDpi(&j.w);
    QCOMPARE(j.w.size(), QSize(800, 600));
    QCOMPARE(j.rotulo->geometry(), QRect(100, 50, 200, 40));
    QCOMPARE(j.rotulo->font().pointSizeF(), 8.0);
}

void TstPPP::janelaSemTamanho()
{
    AmbienteTeste env;
    env.s.dpi = 120;
    Janela j(QSize(800, 600));
    j.w.setFixedSize(0, 0);
    AjustarDpi(&j.w);
    QCOMPARE(j.w.size(), QSize(0, 0));
    // With no window size to work from, the label keeps the place it was loaded at.
    QCOMPARE(j.rotulo->geometry(), QRect(125, 63, 250, 50));
}

void TstPPP::ajustarObjetos_data()
{
    QTest::addColumn<bool>("ajustado");
    QTest::addColumn<int>("dpiDepois");
    QTest::addColumn<float>("pedido");
    QTest::addColumn<float>("fator");
    QTest::addColumn<QRect>("rotulo");
    // The records are the window as loaded at 120 DPI: 125, 63, 250, 50 pixels.
    QTest::newRow("from the DPI: 120") << true << 120 << 0.0f << 0.8f << QRect(100, 50, 200, 40);
    // The label was already moved to 100, 50 by AjustarDpi; factor 1 brings it back to 125, 63, so
    // positions come from the records and not from the label.
    QTest::newRow("AppliedDPI missing: 1") << true << -1 << 0.0f << 1.0f << QRect(125, 63, 250, 50);
    QTest::newRow("factors as passed") << true << 120 << 0.5f << 0.5f << QRect(63, 32, 125, 25);
    QTest::newRow("nothing recorded: nothing moves") << false << 120 << 0.0f << 0.8f << QRect(125, 63, 250, 50);
}

void TstPPP::ajustarObjetos()
{
    QFETCH(bool, ajustado);
    QFETCH(int, dpiDepois);
    QFETCH(float, pedido);
    AmbienteTeste env;
    env.s.dpi = 120;
    Janela j(QSize(800, 600));
    PPP ppp;
    if (ajustado)
        ppp.AjustarDpi(&j.w);
    env.s.dpi = dpiDepois;
    // Zero asks AjustarObjetos to work the factor out (96 / 120 = 0.8) and hand it back through w
    // and h; other values are used as passed.
    float w = pedido, h = pedido;
    ppp.AjustarObjetos(&j.w, w, h);

    QFETCH(float, fator);
    QFETCH(QRect, rotulo);
    // The factor is returned even in the row where nothing was recorded and nothing moves.
    QCOMPARE(w, fator);
    QCOMPARE(h, fator);
    QCOMPARE(j.rotulo->geometry(), rotulo);
}

void TstPPP::ajustaEscalaOQueOControleTem()
{
    // The font follows the width's factor; a second call scales the values the first left.
    AmbienteTeste env;
    Janela j;
    // Set in pixels, so the results do not depend on the environment's dpi.
    j.rotulo->setGeometry(100, 50, 200, 40);
    PPP::Ajusta(j.rotulo, 0.5, 2);
    QCOMPARE(j.rotulo->geometry(), QRect(50, 100, 100, 80));
    QCOMPARE(j.rotulo->font().pointSizeF(), 5.0);
    PPP::Ajusta(j.rotulo, 0.5, 2);
    QCOMPARE(j.rotulo->geometry(), QRect(25, 200, 50, 160));
    QCOMPARE(j.rotulo->font().pointSizeF(), 2.5);
}

// A picture laid out at the screen's DPI for the window's size before the adaptation is
// drawn straight onto a picture of the adapted size, never drawn larger and scaled down: a
// hairline comes out one pixel wide and black, where a scaled picture would smear it grey.
void TstPPP::figuraNoTamanhoMostrado()
{
    AmbienteTeste env;
    env.s.dpi = 120;
    Janela j(QSize(800, 600));
    AjustarDpi(&j.w);
    QSize layout;
    const QImage img = figuraNaEscala(&j.w, [&layout](QPainter &p, QSize s) {
        layout = s;
        p.fillRect(QRect(QPoint(0, 0), s), Qt::white);
        // Width 0 makes a cosmetic pen, which stays one pixel wide under the painter's scaling.
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(0, 500, s.width(), 500);
    });
    // The callback is given the size before the adaptation, while the image has the adapted one;
    // the line at y 500 therefore lands on 500 * 0.8 = 400.
    QCOMPARE(layout, QSize(1000, 750));
    QCOMPARE(img.size(), QSize(800, 600));
    QSet<QRgb> cores;
    int linhasPretas = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            cores.insert(img.pixel(x, y));
        linhasPretas += img.pixel(400, y) == qRgb(0, 0, 0);
    }
    // Smoothing from a scaled picture would add greys to this set.
    QCOMPARE(cores, QSet<QRgb>({qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    QCOMPARE(linhasPretas, 1);
    QCOMPARE(img.pixel(400, 400), qRgb(0, 0, 0));
}

QTEST_MAIN(TstPPP)
#include "tst_ppp.moc"
