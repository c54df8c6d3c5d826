// The typed rows of the lesson window, painted for their hidden labels: what reaches the
// screen, row by row and character by character, is what the labels themselves paint.
#include "lessons/linhasdigitadas.h"
#include "testsupport.h"

#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QtTest>

namespace {
const QRect LUGAR(40, 20, 0, 36);

void prepara(QLabel *l, const QFont &f, const QColor &cor)
{
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, cor);
    l->setPalette(pal);
}

// A panel with a plain background, as the lesson panel is behind the rows.
QWidget *painel()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(0xFB, 0xFB, 0xF4));
    w->setPalette(pal);
    w->resize(520, 80);
    return w;
}

// What the window shows: its backing store.
QImage tela(QWidget *w)
{
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What a visible label with that text paints at that place.
QImage comoRotulo(const QString &texto, const QFont &f, const QColor &cor)
{
    std::unique_ptr<QWidget> w(painel());
    auto *l = new QLabel(w.get());
    prepara(l, f, cor);
    l->setText(texto);
    l->setGeometry(LUGAR.x(), LUGAR.y(), l->fontMetrics().horizontalAdvance(texto), LUGAR.height());
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
}

class TstLinhasDigitadas : public QObject {
    Q_OBJECT

private slots:
    void digitando_data();
    void digitando();
};

void TstLinhasDigitadas::digitando_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("pontos");
    QTest::addColumn<bool>("negrito");
    QTest::newRow("home row") << QStringLiteral("asdfg asdfg asdfg") << 16 << false;
    QTest::newRow("accents") << QStringLiteral("O coração não é pão") << 16 << false;
    // glyphs that reach back over the one before, and ligatures that replace it
    QTest::newRow("overhangs and ligatures") << QStringLiteral("fj ffi fl Tj yjf") << 16 << false;
    QTest::newRow("bold, small") << QStringLiteral("Wave AVA fi") << 9 << true;
}

void TstLinhasDigitadas::digitando()
{
    QFETCH(QString, texto);
    QFETCH(int, pontos);
    QFETCH(bool, negrito);
    AmbienteTeste env;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pontos);
    f.setBold(negrito);
    const QColor verde(0x00, 0x80, 0x00);

    std::unique_ptr<QWidget> w(painel());
    auto *linhas = new LinhasDigitadas(w.get());
    auto *l = new QLabel(linhas->suporte());
    prepara(l, f, verde);
    l->setGeometry(LUGAR);
    linhas->registra(l);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    // The screen (the backing store) after each typed character, against a label that
    // paints the whole text anew.
    for (int n = 1; n <= texto.size(); ++n) {
        const QString t = texto.left(n);
        l->setText(t);
        l->resize(l->fontMetrics().horizontalAdvance(t), LUGAR.height());
        linhas->sincroniza();
        QCoreApplication::processEvents();
        QVERIFY2(tela(w.get()) == comoRotulo(t, f, verde), qPrintable(t));
    }

    // a change of colour, and a row emptied by a new lesson, reach the screen as well
    const QColor vermelho(0xFF, 0x00, 0x00);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, vermelho);
    l->setPalette(pal);
    linhas->sincroniza();
    QCoreApplication::processEvents();
    QCOMPARE(tela(w.get()), comoRotulo(texto, f, vermelho));
    l->clear();
    l->resize(0, LUGAR.height());
    linhas->sincroniza();
    QCoreApplication::processEvents();
    QCOMPARE(tela(w.get()), comoRotulo(QString(), f, vermelho));
}

QTEST_MAIN(TstLinhasDigitadas)
#include "tst_linhasdigitadas.moc"
