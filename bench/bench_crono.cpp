// Cost of the two ticks of the scrolling timed mode in the lesson window, offscreen:
// the pace tick (line moved and the viewport repainted) and the 40 ms scroll tick
// (strip moved and repainted). Prints the median of each.
#include "lessons/form1.h"
#include "lessons/piccrono.h"
#include "shell/cp1252.h"

#include "../tests/lessons/fixturaaula.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds of each call, the window's pending paint included.
std::vector<double> mede(int vezes, const std::function<void(int)> &passo)
{
    std::vector<double> us;
    us.reserve(vezes);
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        passo(i);
        QApplication::processEvents();
        us.push_back(t.nsecsElapsed() / 1e3);
    }
    return us;
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AmbienteTeste env;
    // A long scrolling text; at this minimum speed the real timers stay quiet while we measure.
    poeAluno1(QStringLiteral("Bia"), 251, 90, 10);

    Form1 form;
    form.show();
    QApplication::processEvents();
    auto *pic = static_cast<PicCronoPainel *>(form.PicCrono);
    Cronometrado &m = pic->motor();
    for (int i = 0; i < 40; ++i) {
        int codigo = uchar(cp1252::encodeChar(m.texto.at(i)));
        form.Form_KeyPress(codigo);
    }
    const double inicioLinha = m.linhaEsq;

    const std::vector<double> ritmo = mede(2000, [&](int i) {
        if (i % 200 == 0)
            m.linhaEsq = inicioLinha;   // never let the line reach the end
        pic->Timer_Crono_Timer();
    });
    const std::vector<double> rolagem = mede(2000, [&](int i) {
        if (i % 100 == 0) {
            m.tiraEsq = -2000;           // typing point mid-viewport: glides each tick
            m.rolagemAtiva = true;
        }
        pic->TimerCronoT_Timer();
    });
    std::printf("crono: pace tick median %.1f us; scroll tick median %.1f us\n", mediana(ritmo), mediana(rolagem));
    return 0;
}
