// The toolkit's own floor on this machine, for reading the idle figures of
// scripts/bench_cpu.sh: an 800 x 600 window that, once a second,
//   bench_piso relogio   only wakes (a timer, nothing drawn);
//   bench_piso pintura   also repaints a 120 x 40 box with a new number in it,
// as the lesson window's speed does. The script reads the processor time from /proc.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
class Caixa : public QWidget {
public:
    using QWidget::QWidget;
    int n = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xFB, 0xFB, 0xF4));
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QString::number(n));
    }
};
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool pinta = argc > 1 && qstrcmp(argv[1], "pintura") == 0;
    if (argc < 2 || (!pinta && qstrcmp(argv[1], "relogio") != 0)) {
        std::fprintf(stderr, "usage: bench_piso relogio|pintura\n");
        return 2;
    }
    QWidget janela;
    janela.resize(800, 600);
    auto *caixa = new Caixa(&janela);
    caixa->setGeometry(300, 100, 120, 40);
    QTimer relogio;
    relogio.setInterval(1000);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (pinta) {
            ++caixa->n;
            caixa->update();
        }
    });
    relogio.start();
    janela.show();
    return app.exec();
}
