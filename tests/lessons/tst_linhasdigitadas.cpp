// The rows of the lesson window, painted for their hidden labels: what reaches the screen,
// character by character, is what the labels themselves paint over the panel's picture.
#include "lessons/linhasdigitadas.h"
#include "testsupport.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QtTest>

namespace {
const QRect LUGAR(40, 20, 0, 36);

// A panel that paints a picture, as the lesson panel does behind the rows.
class Painel : public QWidget {
public:
    Painel() : figura(520, 80, QImage::Format_RGB32)
    {
        QPainter p(&figura);
        QLinearGradient g(0, 0, 520, 80);
        g.setColorAt(0, QColor(0xFB, 0xFB, 0xF4));
        g.setColorAt(1, QColor(0xC0, 0xD0, 0xE8));
        p.fillRect(figura.rect(), g);
        p.setPen(QColor(0xDD, 0xE3, 0xEC));
        p.drawLine(0, 50, 520, 50);
        resize(figura.size());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QImage figura;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, figura); }
};

QLabel *rotulo(QWidget *pai, const QFont &f, const QColor &cor, const QString &texto)
{
    auto *l = new QLabel(pai);
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, cor);
    l->setPalette(pal);
    l->setText(texto);
    l->setGeometry(LUGAR.x(), LUGAR.y(), l->fontMetrics().horizontalAdvance(texto), LUGAR.height());
    return l;
}

// What the window shows: its backing store.
QImage tela(QWidget *w)
{
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What two visible labels, the model row and the typed row over it, paint.
QImage comoRotulos(const QString &modelo, const QString &digitado, const QFont &f, const QColor &cor)
{
    Painel w;
    rotulo(&w, f, Qt::black, modelo);
    rotulo(&w, f, cor, digitado);
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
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

    Painel w;
    auto *linhas = new LinhasDigitadas(&w);
    linhas->fundo = [&w] { return w.figura; };
    QLabel *modelo = rotulo(linhas->suporte(), f, Qt::black, texto);
    QLabel *l = rotulo(linhas->suporte(), f, verde, QString());
    linhas->registraModelo(modelo);
    linhas->registra(l);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The screen after each typed character, against labels that paint anew.
    for (int n = 1; n <= texto.size(); ++n) {
        const QString t = texto.left(n);
        l->setText(t);
        l->resize(l->fontMetrics().horizontalAdvance(t), LUGAR.height());
        linhas->sincroniza();
        QCoreApplication::processEvents();
        QVERIFY2(tela(&w) == comoRotulos(texto, t, f, verde), qPrintable(t));
    }

    // a change of colour, a row emptied and a new model row reach the screen as well
    const QColor vermelho(0xFF, 0x00, 0x00);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, vermelho);
    l->setPalette(pal);
    linhas->sincroniza();
    QCoreApplication::processEvents();
    QCOMPARE(tela(&w), comoRotulos(texto, texto, f, vermelho));
    l->clear();
    l->resize(0, LUGAR.height());
    const QString outro = QStringLiteral("Kyoto wx");
    modelo->setText(outro);
    modelo->resize(modelo->fontMetrics().horizontalAdvance(modelo->text()), LUGAR.height());
    linhas->sincroniza();
    QCoreApplication::processEvents();
    QCOMPARE(tela(&w), comoRotulos(outro, QString(), f, vermelho));
}

QTEST_MAIN(TstLinhasDigitadas)
#include "tst_linhasdigitadas.moc"
