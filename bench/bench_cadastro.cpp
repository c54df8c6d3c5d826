// Register speed: the load of a register of 32,767 students, the write of one student's
// line into it, and the conversion of 32,767 unkeyed lines on a clock that stands still.
// Prints the medians.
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
    // The conversion keys every line; the test clock gives the same second to all of them.
    QByteArray antigo;
    for (int k = 1; k <= 32767; ++k)
        antigo += "Aluno de teste numero " + QByteArray::number(k) + "(*)1(*)120(*)90(*)\r\n";
    const QString velho = env.caminho(QStringLiteral("velho/alunos.vpx"));
    std::vector<double> conversao;
    for (int r = 0; r < 5; ++r) {
        env.grava(velho, antigo);
        QElapsedTimer t;
        t.start();
        UpdateDataBase(velho);
        conversao.push_back(t.nsecsElapsed() / 1e6);
        if (!env.le(velho).startsWith("[lista]\r\n")) {
            std::fprintf(stderr, "conversion failed\n");
            return 1;
        }
    }
    std::printf("cadastro: load median %.1f ms; GravaAluno median %.1f ms; conversion of 32,767 lines median %.1f ms\n",
                mediana(carga), mediana(grava), mediana(conversao));
    return 0;
}
