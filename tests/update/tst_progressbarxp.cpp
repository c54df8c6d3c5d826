/*
 * Draws the progress bar into an image and checks single pixels, runs of colour and the extent of
 * the text. Barra prepares a bar of a given size and percentage, and its img() returns the picture
 * to examine. The helpers reduce that picture to numbers: px() to a colour, blocos() to the blocks
 * in a row, areaEscura() to the rectangle around dark pixels. The expected positions belong to the
 * 290 x 15 bar unless a test passes its own size. Other tests check the colour arithmetic and the
 * stored value without looking at pixels.
 */
#include "testsupport.h"
#include "update/progressbarxp.h"

#include <QPainter>
#include <QtTest>

namespace {
// Puts red in the low byte, the order the bar uses for its colours: 0xC56A31 is blue C5, green 6A,
// red 31. Comparing a QRgb directly would swap red and blue.
quint32 bgr(QRgb c) { return quint32(qRed(c)) | (quint32(qGreen(c)) << 8) | (quint32(qBlue(c)) << 16); }
quint32 px(const QImage &img, int x, int y) { return bgr(img.pixel(x, y)); }

// The download window's bar: 290 x 15 pixels, style 0, colour 0xC56A31.
struct Barra {
    ProgressBarXP b;
    explicit Barra(int pct, QSize tamanho = QSize(290, 15))
    {
        b.resize(tamanho);
        b.setColor(0xC56A31);
        b.setValue(pct);
    }
    QImage img() const { return b.quadro(); }
};

// Runs of non-white pixels along one row, as (first, last) pairs.
QList<QPair<int, int>> blocos(const QImage &img, int y, int x0, int x1)
{
    QList<QPair<int, int>> r;
    for (int x = x0; x <= x1; ++x) {
        if (px(img, x, y) == 0xFFFFFF)
            continue;
        // A pixel next to the last run extends it, otherwise a new run starts. With 10 and 11
        // white, pixels 4 to 17 give (4, 9) and (12, 17).
        if (!r.isEmpty() && r.last().second == x - 1)
            r.last().second = x;
        else
            r.append({x, x});
    }
    return r;
}

QRect areaEscura(const QImage &img)
{
    // Starts as a null rectangle, which uniting replaces with the first dark pixel. With no dark
    // pixel it stays empty, and texto() relies on that.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // All three channels must be below 0x40. That leaves out the grey frame (0x686868) and
            // the bar colour, whose blue is 0xC5, so what remains is the text.
            if (qRed(c) < 0x40 && qGreen(c) < 0x40 && qBlue(c) < 0x40)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}
}

class TstProgressBarXP : public QObject {
    Q_OBJECT
private slots:
    void blocosDoEstilo0_data();
    void blocosDoEstilo0();
    void coresDoEstilo0();
    void gradiente();
    void aritmeticaDeCores_data();
    void aritmeticaDeCores();
    void valor_data();
    void valor();
    void corDoSistema();
    void texto_data();
    void texto();
    void vertical();
    void outrosEstilos_data();
    void outrosEstilos();
};

void TstProgressBarXP::blocosDoEstilo0_data()
{
    QTest::addColumn<int>("pct");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("ultimoIni");
    QTest::addColumn<int>("ultimoFim");
    // Blocks start every 8 pixels from x = 4, so the 18th starts at 4 + 17 * 8 = 140 and ends at
    // 145.
    QTest::newRow("50 %: 18 blocks up to 145") << 50 << 18 << 140 << 145;
    QTest::newRow("0 %: the first block") << 0 << 1 << 4 << 9;
    QTest::newRow("98 %: fill ends at 283") << 98 << 35 << 276 << 281;
    // The 36th block starts at 4 + 35 * 8 = 284 and would end at 289, but it is cut at 286, short
    // of the frame.
    QTest::newRow("100 %: last block cut to 3 pixels") << 100 << 36 << 284 << 286;
}

void TstProgressBarXP::blocosDoEstilo0()
{
    QFETCH(int, pct);
    QFETCH(int, n);
    QFETCH(int, ultimoIni);
    QFETCH(int, ultimoFim);
    const QImage img = Barra(pct).img();
    for (int y : {3, 7, 11}) {
        // The scan keeps to columns 3 to 287, because the frame columns are not white either and
        // would count as blocks.
        const auto b = blocos(img, y, 3, 287);
        QCOMPARE(b.size(), n);
        QCOMPARE(b.first(), qMakePair(4, 9));
        QCOMPARE(b.last(), qMakePair(ultimoIni, ultimoFim));
        for (const auto &bl : b.mid(0, n - 1))
            QCOMPARE(bl.second - bl.first, 5); // 6-pixel blocks, 2-pixel gaps
    }
    // Rows 2 and 12 lie just outside the coloured rows 3 to 11, so a block that is one row too
    // tall would show here.
    QCOMPARE(px(img, 4, 2), 0xEFEFEFu);
    QCOMPARE(px(img, 4, 12), 0xFFFFFFu);
}

void TstProgressBarXP::coresDoEstilo0()
{
    const QImage img = Barra(50).img();
    const quint32 luz = 0xE7C1AA; // ClareiaCor(0xC56A31, 150)
    QCOMPARE(px(img, 4, 3), luz);
    // Row 4: one step of the first band; 178.5 goes to the even 178.
    QCOMPARE(px(img, 4, 4), 0xE1B296u);
    QCOMPARE(px(img, 4, 5), 0xC56A31u); // the second band starts in the colour ...
    QCOMPARE(px(img, 4, 11), luz);      // ... and ends in the light colour
    QCOMPARE(px(img, 10, 7), 0xFFFFFFu);
    // Frame and corners.
    QCOMPARE(px(img, 0, 0), 0xFFFFFFu);
    QCOMPARE(px(img, 1, 1), 0x777777u);
    QCOMPARE(px(img, 5, 0), 0x686868u);
    QCOMPARE(px(img, 5, 1), 0xBEBEBEu);
    QCOMPARE(px(img, 1, 7), 0xBEBEBEu);
    QCOMPARE(px(img, 288, 7), 0xEFEFEFu);
    QCOMPARE(px(img, 289, 7), 0x686868u);
    QCOMPARE(px(img, 288, 1), 0x686868u);
    QCOMPARE(px(img, 288, 13), 0x777777u);
    QCOMPARE(px(img, 287, 14), 0x7D7E7Fu);
    QCOMPARE(px(img, 0, 12), 0x7D7E7Fu);
}

void TstProgressBarXP::gradiente()
{
    // bH false, Y2 = 6: seven rows, the first in the end colour, the seventh in the start colour.
    QImage img(8, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Both are variables because DrawGradient() takes them by reference and writes the resolved
    // colour back. The high bit of 0x8000000D marks a system colour, not a plain one.
    quint32 fim = 0x000000, inicio = 0x8000000D;
    ProgressBarXP::DrawGradient(fim, inicio, 1, 0, 5, 6, p, false);
    p.end();
    QCOMPARE(inicio, ProgressBarXP::CorParaRgb(0x8000000D)); // comes back resolved
    // Rows run from 0 to 6 with the end row drawn, but columns run from 1 to 4 because the end
    // column 5 is not.
    QCOMPARE(px(img, 1, 0), 0x000000u);
    QCOMPARE(px(img, 4, 6), inicio);
    QCOMPARE(px(img, 5, 3), 0xFFFFFFu); // the end point is left out
    QCOMPARE(px(img, 0, 3), 0xFFFFFFu);
    QCOMPARE(px(img, 1, 7), 0xFFFFFFu);
}

void TstProgressBarXP::aritmeticaDeCores_data()
{
    QTest::addColumn<bool>("mistura");
    QTest::addColumn<quint32>("a");
    QTest::addColumn<quint32>("b");
    QTest::addColumn<int>("n");
    QTest::addColumn<quint32>("esperado");
    // The numbers fit c + (255 - c) * 150 / 255 with the fraction dropped: blue 197 gives 231
    // (E7), green 106 gives 193.6 and so 193 (C1).
    QTest::newRow("lighten by 150") << false << 0xC56A31u << 0u << 150 << 0xE7C1AAu;
    QTest::newRow("lighten by 0 keeps") << false << 0xC56A31u << 0u << 0 << 0xC56A31u;
    QTest::newRow("lighten by 255 is white") << false << 0x123456u << 0u << 255 << 0xFFFFFFu;
    QTest::newRow("mix weight 255 is A") << true << 0xC56A31u << 0u << 255 << 0xC56A31u;
    QTest::newRow("mix weight 0 is B") << true << 0xC56A31u << 0x102030u << 0 << 0x102030u;
    QTest::newRow("mix halfway") << true << 0xFFFFFFu << 0u << 128 << 0x808080u;
}

void TstProgressBarXP::aritmeticaDeCores()
{
    QFETCH(bool, mistura);
    QFETCH(quint32, a);
    QFETCH(quint32, b);
    QFETCH(int, n);
    QFETCH(quint32, esperado);
    QCOMPARE(mistura ? ProgressBarXP::MisturaCor(a, b, n) : ProgressBarXP::ClareiaCor(a, n), esperado);
}

void TstProgressBarXP::valor_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("pct");
    QTest::addColumn<int>("lido");
    QTest::newRow("150 of 100 is cut at the redraw") << 100 << 150 << 100 << 100;
    // 101 of 200 is 50.5 %, rounded to the even 50. The bar keeps the percentage, so the value
    // reads back as 100 and not 101.
    QTest::newRow("Max 200, half to even") << 200 << 101 << 50 << 100;
    // Nothing can be divided by a Max of 0, so the old 30 % stays; read back against that Max it
    // gives 0.
    QTest::newRow("Max 0 fails, the percent stays") << 0 << 50 << 30 << 0;
    // 21474837 * 100 is 2147483700, just above the 32-bit maximum of 2147483647. The assignment
    // has no effect and the old 30 remains.
    QTest::newRow("beyond the 32-bit product fails") << 100 << 21474837 << 30 << 30;
}

void TstProgressBarXP::valor()
{
    QFETCH(int, max);
    QFETCH(int, valor);
    QFETCH(int, pct);
    QFETCH(int, lido);
    // Starts at 30 so that a failed assignment is visible as an unchanged percentage.
    Barra barra(30);
    barra.b.setMax(max);
    barra.b.setValue(valor);
    QCOMPARE(barra.b.percentual(), pct);
    QCOMPARE(barra.b.Value(), lido);
    QCOMPARE(barra.b.property("Value").toInt(), lido); // as the download control sets it
}

void TstProgressBarXP::corDoSistema()
{
    ProgressBarXP b;
    b.setColor(0x8000000D);
    const QColor h = QGuiApplication::palette().color(QPalette::Highlight);
    QCOMPARE(b.Color(), quint32(h.red()) | quint32(h.green()) << 8 | quint32(h.blue()) << 16);
}

void TstProgressBarXP::texto_data()
{
    QTest::addColumn<int>("estilo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("style 0 at 45 %") << 0 << "45 %";
    QTest::newRow("style 2") << 2 << "Searching..";
}

void TstProgressBarXP::texto()
{
    QFETCH(int, estilo);
    QFETCH(QString, texto);
    Barra barra(45, QSize(290, 30));
    barra.b.setScrolling(estilo);
    // Establishes that nothing is dark before the text is switched on, so the dark area measured
    // afterwards is the text alone.
    QVERIFY(areaEscura(barra.img()).isEmpty());
    barra.b.setShowText(true);
    const QRect r = areaEscura(barra.img());
    // The expected width comes from the bar's own font, so the test does not depend on which fonts
    // are installed. The 3 pixels of tolerance cover the blank margins of the outer letters.
    const int largura = QFontMetrics(barra.b.Font()).horizontalAdvance(texto);
    QVERIFY2(qAbs(r.width() - largura) <= 3, qPrintable(QString::number(r.width())));
    QVERIFY(qAbs(r.center().x() - 145) <= 2);
}

void TstProgressBarXP::vertical()
{
    // Fills from the bottom up.
    Barra barra(0, QSize(15, 100));
    barra.b.setOrientation(1);
    barra.b.setValue(60);
    const QImage img = barra.img();
    QVERIFY(px(img, 6, 93) != 0xFFFFFFu);
    QCOMPARE(px(img, 6, 91), 0xFFFFFFu); // a gap between blocks
    // At 60 % the top of the bar is still empty; a bar filling from the top would be coloured
    // here.
    QCOMPARE(px(img, 6, 10), 0xFFFFFFu);
}

void TstProgressBarXP::outrosEstilos_data()
{
    QTest::addColumn<int>("estilo");
    // Style 0 is left out because the tests above check it pixel by pixel.
    for (int e = 1; e <= 9; ++e)
        QTest::addRow("style %d", e) << e;
}

void TstProgressBarXP::outrosEstilos()
{
    QFETCH(int, estilo);
    QImage padrao(4, 4, QImage::Format_RGB32);
    padrao.fill(Qt::darkGreen);
    // The last two bars both end at 100 %, one set to it directly and one by way of 150, so their
    // pictures must be identical.
    Barra vazia(0), cheia(60), cem(100), alem(100);
    for (Barra *b : {&vazia, &cheia, &cem, &alem}) {
        // All the bars get the same image, so a style that draws from it cannot cause a difference
        // between them.
        b->b.setImage(padrao);
        b->b.setScrolling(estilo);
    }
    QVERIFY(vazia.img() != cheia.img());
    QVERIFY(cheia.img() != cem.img());
    alem.b.setValue(150); // cut to 100 at the redraw
    QCOMPARE(alem.img(), cem.img());
}

QTEST_MAIN(TstProgressBarXP)
#include "tst_progressbarxp.moc"
