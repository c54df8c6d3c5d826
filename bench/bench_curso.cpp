// Builds every lesson record of the course on the three keyboard layouts, repeatedly,
// and prints the median time of one full pass.
#include "lessons/curso.h"
#include "shell/globais.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AmbienteTeste env;
    const int repeticoes = 50;
    std::vector<double> tempos;
    qsizetype total = 0; // keeps the records from being optimised away
    for (int r = 0; r < repeticoes; ++r) {
        QElapsedTimer t;
        t.start();
        for (const auto &[abnt2, portugal] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
            G().TecladoAbnt2 = abnt2;
            G().TecladoPortugal = portugal;
            for (int n = 1; n <= 280; ++n)
                total += Aula(qint16(n)).size();
        }
        tempos.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(tempos.begin(), tempos.end());
    std::printf("curso: median %.3f ms for 840 records\n", tempos[tempos.size() / 2]);
    return total > 0 ? 0 : 1;
}
