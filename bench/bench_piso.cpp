// The toolkit's own floor on this machine, for reading the figures of scripts/bench_cpu.sh
// and scripts/bench_memoria.sh: an 800 x 600 window that, once a second,
//   bench_piso relogio   only wakes (a timer, nothing drawn);
//   bench_piso pintura   also repaints a 120 x 40 box with a new number in it,
// as the lesson window's speed does;
//   bench_piso teclas    repaints a 40 x 40 box at every key press and release (the
// key drawn down, then up), and the number box at every press, as a keystroke does;
//   bench_piso inicio    ends once the window is first painted (start time).
// The scripts read the processor time and the resident memory from /proc.
#include <QApplication>
#include <QKeyEvent>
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
    bool baixa = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), baixa ? QColor(0xC0, 0xC0, 0xC0) : QColor(0xFB, 0xFB, 0xF4));
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QString::number(n));
    }
};

class Janela : public QWidget {
public:
    Caixa *numero = new Caixa(this);
    Caixa *tecla = new Caixa(this);
    bool terminaAoPintar = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (terminaAoPintar)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    void keyPressEvent(QKeyEvent *) override
    {
        ++numero->n;
        numero->update();
        tecla->baixa = true;
        tecla->update();
    }
    void keyReleaseEvent(QKeyEvent *) override
    {
        tecla->baixa = false;
        tecla->update();
    }
};
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QByteArray modo = argc > 1 ? argv[1] : "";
    const bool pinta = modo == "pintura";
    if (modo != "relogio" && modo != "pintura" && modo != "teclas" && modo != "inicio") {
        std::fprintf(stderr, "usage: bench_piso relogio|pintura|teclas|inicio\n");
        return 2;
    }
    Janela janela;
    janela.terminaAoPintar = modo == "inicio";
    janela.resize(800, 600);
    janela.setFocusPolicy(Qt::StrongFocus);
    Caixa *caixa = janela.numero;
    caixa->setGeometry(300, 100, 120, 40);
    janela.tecla->setGeometry(300, 400, 40, 40);
    QTimer relogio;
    relogio.setInterval(1000);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (pinta) {
            ++caixa->n;
            caixa->update();
        }
    });
    if (modo == "relogio" || modo == "pintura")
        relogio.start();
    janela.show();
    return app.exec();
}
