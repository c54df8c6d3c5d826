// Cost of one redraw of the download window's progress bar (290 x 15 pixels, style 0)
// into its memory picture, as each pass of the download's waiting loop asks for it.
#include "update/progressbarxp.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgressBarXP barra;
    barra.resize(290, 15);
    barra.setColor(0xC56A31);
    std::vector<double> us;
    const int vezes = 20000;
    us.reserve(vezes);
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        barra.setValue(i % 101);
        us.push_back(t.nsecsElapsed() / 1e3);
    }
    std::sort(us.begin(), us.end());
    std::printf("progress bar redraw 290 x 15, style 0: median %.1f us, 99th percentile %.1f us over %d redraws\n",
                us[us.size() / 2], us[us.size() * 99 / 100], vezes);
    return 0;
}
