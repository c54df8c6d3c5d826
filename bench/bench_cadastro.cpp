// Register speed: the load of a register of 32,767 students, and the write of one
// student's line into it. Prints the medians.
#include "register/cadastro.h"
#include "shell/globais.h"
#include "medidas.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AmbienteTeste env;
    const QString pasta = env.caminho(QStringLiteral("reg/"));
    QDir().mkpath(pasta);
    env.grava(pasta + QStringLiteral("alunos.vpx"), registroGrande(32767));
    G().PastaCadastro = pasta;
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");

    const int vezes = 21;
    std::vector<double> carga, grava;
    for (int r = 0; r < vezes; ++r) {
        QElapsedTimer t;
        t.start();
        const ResultadoCarga res = CarregaCadastro(G().PastaCadastro);
        carga.push_back(t.nsecsElapsed() / 1e6);
        if (res.falhou() || res.alunosLidos != 32767) {
            std::fprintf(stderr, "load failed: %s (%d students)\n", qPrintable(res.mensagem), res.alunosLidos);
            return 1;
        }
    }
    for (int r = 0; r < vezes; ++r) {
        const int i = 1 + (r * 7919) % 32767;
        G().Alunos[i].LicaoAtual = qint16(1 + r);
        QElapsedTimer t;
        t.start();
        const bool ok = GravaAluno(i);
        grava.push_back(t.nsecsElapsed() / 1e6);
        if (!ok) {
            std::fprintf(stderr, "GravaAluno failed\n");
            return 1;
        }
    }
    std::printf("cadastro: load median %.1f ms; GravaAluno median %.1f ms\n", mediana(carga), mediana(grava));
    return 0;
}
