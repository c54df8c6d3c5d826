// Registry files: the export and the import of a key tree holding 10,000 values, as
// 100 keys of 100 values and as one key of 10,000; and the settings migration at a start
// that finds nothing to move. Prints the medians.
#include "shell/clsregistryaccess.h"
#include "shell/migracao.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

static double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A .reg file of `chaves` keys below HKCU\Bench with `porChave` values each, a third of
// them strings, bytes and 32-bit numbers.
static QByteArray arquivo(int chaves, int porChave)
{
    QByteArray b = "REGEDIT4\r\n\r\n";
    for (int k = 0; k < chaves; ++k) {
        b += "[HKEY_CURRENT_USER\\Bench\\Chave" + QByteArray::number(k) + "]\r\n";
        for (int v = 0; v < porChave; ++v) {
            const QByteArray nome = "\"Valor" + QByteArray::number(v) + "\"=";
            if (v % 3 == 0)
                b += nome + "\"texto de teste numero " + QByteArray::number(v) + "\"\r\n";
            else if (v % 3 == 1)
                b += nome + "hex:0A,1B,FF,00," + QByteArray::number(v % 100).rightJustified(2, '0') + "\r\n";
            else
                b += nome + "dword:" + QByteArray::number(v, 16).rightJustified(8, '0') + "\r\n";
        }
        b += "\r\n";
    }
    return b;
}

static bool mede(int chaves, int porChave)
{
    const int vezes = 7;
    std::vector<double> exporta, importa;
    for (int r = 0; r < vezes; ++r) {
        AmbienteTeste env;
        clsRegistryAccess reg;
        env.grava(QStringLiteral("entrada.reg"), arquivo(chaves, porChave));
        QElapsedTimer t;
        t.start();
        const qint32 ri = reg.ImportFromReg(env.caminho(QStringLiteral("entrada.reg")));
        importa.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const qint32 re = reg.ExportToReg(QStringLiteral("HKCU\\Bench"), env.caminho(QStringLiteral("saida.reg")), true);
        exporta.push_back(t.nsecsElapsed() / 1e6);
        QStringList nomes;
        QVariantList vals;
        if (ri != 1 || re != 1 || reg.EnumValues(QStringLiteral("HKCU\\Bench\\Chave0"), nomes, vals) != porChave) {
            std::fprintf(stderr, "registry bench failed (%d, %d)\n", ri, re);
            return false;
        }
    }
    std::printf("registro, %d keys of %d values: import median %.1f ms; export median %.1f ms\n", chaves, porChave,
                mediana(importa), mediana(exporta));
    return true;
}

// A start after the first: every option in the settings file, no old values.
static bool medeMigracao()
{
    AmbienteTeste env;
    const QByteArray config = "[Config]\r\nBanco=\r\nTocarSom=1\r\nMarcarTeclas=0\r\nAlertaNoLabel=1\r\nABNT2=1\r\n"
                              "PORTUGAL=0\r\nSMAD=\r\nSMOP1=\r\nSMOP2=\r\nSMOP3=\r\nSMOP4=\r\n";
    env.grava(QStringLiteral("Dados/config.ini"), config);
    std::vector<double> t;
    for (int r = 0; r < 201; ++r) {
        QElapsedTimer e;
        e.start();
        MigraConfiguracoes();
        t.push_back(e.nsecsElapsed() / 1e3);
    }
    if (env.le(QStringLiteral("Dados/config.ini")) != config || QDir(env.registro()).exists()) {
        std::fprintf(stderr, "the migration wrote something\n");
        return false;
    }
    std::printf("registro: settings migration with nothing to move, median %.0f us\n", mediana(t));
    return true;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return mede(100, 100) && mede(1, 10000) && medeMigracao() ? 0 : 1;
}
