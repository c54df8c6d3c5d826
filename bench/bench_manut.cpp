// Student deletion window: its list filled from a register of 32,767 students (the
// window's load), and the deletion marks of every student in one write. Prints the medians.
#include "register/cadastro.h"
#include "register/frmmanut.h"
#include "shell/globais.h"
#include "medidas.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AmbienteTeste env;
    const QString pasta = env.caminho(QStringLiteral("reg/"));
    QDir().mkpath(pasta);
    const QByteArray arq = registroGrande(32767);
    const QString arquivo = pasta + QStringLiteral("alunos.vpx");
    env.grava(arquivo, arq);
    // Neither the window nor ExcluiAlunos is handed a path, so these globals must name the
    // register before either runs.
    G().PastaCadastro = pasta;
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");

    std::vector<double> carga, marcas;
    QStringList codigos;
    for (int r = 0; r < 11; ++r) {
        QElapsedTimer t;
        t.start();
        // A new window each round fills its list again; it is never shown, and its destruction
        // falls after the reading, so neither painting nor teardown is timed.
        FrmManut f;
        carga.push_back(t.nsecsElapsed() / 1e6);
        if (f.List1->count() != 32767) {
            std::fprintf(stderr, "list holds %d students\n", int(f.List1->count()));
            return 1;
        }
    }
    // Codes run from 20241000001 (k = 1) to 20241032767, one per student.
    for (int k = 1; k <= 32767; ++k)
        codigos << QStringLiteral("2024") + QString::number(1000000 + k);
    for (int r = 0; r < 5; ++r) {
        // The last round left every student marked, so the unmarked register is put back first,
        // outside the timing.
        env.grava(arquivo, arq);
        QElapsedTimer t;
        t.start();
        const int e = ExcluiAlunos(codigos);
        marcas.push_back(t.nsecsElapsed() / 1e6);
        if (e) {
            std::fprintf(stderr, "ExcluiAlunos failed: %d\n", e);
            return 1;
        }
    }
    std::printf("manutencao: list of 32767 students filled, median %.1f ms (goal < 250 ms); "
                "all of them marked deleted, median %.1f ms\n",
                mediana(carga), mediana(marcas));
    // The 250 ms goal is only printed: a slower median still exits with 0.
    return 0;
}
