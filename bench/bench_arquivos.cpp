// Shared-file costs: a registry ReadString of a value four keys deep, and the register's
// GravaAluno and GravaNovoAluno at 3,000 and 30,000 students, each written by replace (a
// user who may create files in the register's folder) and in place (one who may write the
// file but not replace it). Prints the medians; the cases run in turns, so that a slower
// moment of the machine falls on all of them alike.
#include "register/cadastro.h"
#include "shell/clsregistryaccess.h"
#include "shell/globais.h"
#include "shell/texto.h"
#include "medidas.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr char kChave[] = "HKCU\\Software\\Vortiplex\\Bench\\Nivel";

bool medeReadString(int vezes, std::vector<double> &us)
{
    clsRegistryAccess reg;
    for (int r = 0; r < vezes; ++r) {
        QElapsedTimer t;
        t.start();
        const QString v = reg.ReadString(QLatin1String(kChave), QStringLiteral("Valor"), QString());
        us.push_back(t.nsecsElapsed() / 1e3);
        if (v != QLatin1String("texto do valor")) {
            std::fprintf(stderr, "ReadString failed: \"%s\"\n", qPrintable(v));
            return false;
        }
    }
    return true;
}

// One register of n students in a folder of its own; in place when the replace is refused.
struct Caso {
    int n = 0;
    bool noLugar = false;
    QString pasta;
    std::vector<double> grava, novo;
};

ino_t inode(const QString &arquivo)
{
    struct stat st;
    return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? st.st_ino : 0;
}

DadosAluno aluno(const QString &codigo, int licao)
{
    DadosAluno a;
    a.Codigo = codigo;
    a.Nome = QStringLiteral("Aluno de teste");
    a.LicaoAtual = qint16(licao);
    a.PrecisaoMinima = 90;
    a.VelocidadeMinima = 120;
    return a;
}

// A write of the register, timed; false when it failed or took the other path (the file
// written in place keeps its inode, a replaced one gets the new file's).
template<typename F>
bool mede(Caso &c, std::vector<double> &ms, F escreve)
{
    const QString arquivo = c.pasta + QStringLiteral("alunos.vpx");
    const ino_t antes = inode(arquivo);
    QElapsedTimer t;
    t.start();
    const bool ok = escreve();
    ms.push_back(t.nsecsElapsed() / 1e6);
    if (!ok || (inode(arquivo) == antes) != c.noLugar) {
        std::fprintf(stderr, "register write failed or took the wrong path (%d students, %s)\n", c.n,
                     c.noLugar ? "in place" : "by replace");
        return false;
    }
    return true;
}

// One GravaAluno of a student in the middle of the file, then one new student.
bool medeUmaVez(Caso &c, int r, ServicosTeste &s)
{
    G().PastaCadastro = c.pasta;
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");
    G().Alunos = {DadosAluno(), aluno(QStringLiteral("2024") + QString::number(1000000 + c.n / 2), 1 + r)};
    s.avancaMs(1000);
    G().Alunos.append(aluno(GeraCodigo(), 0));
    return mede(c, c.grava, [] { return GravaAluno(1); }) && mede(c, c.novo, [] { return GravaNovoAluno(2); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AmbienteTeste env;
    clsRegistryAccess reg;
    if (reg.WriteString(QLatin1String(kChave), QStringLiteral("Valor"), QStringLiteral("texto do valor")) == 0) {
        std::fprintf(stderr, "WriteString failed\n");
        return 1;
    }

    std::vector<Caso> casos;
    for (const int n : {3000, 30000})
        for (const bool noLugar : {true, false}) {
            Caso c;
            c.n = n;
            c.noLugar = noLugar;
            c.pasta = env.caminho(QStringLiteral("reg%1%2/").arg(n).arg(noLugar ? "lugar" : "troca"));
            QDir().mkpath(c.pasta);
            env.grava(c.pasta + QStringLiteral("alunos.vpx"), registroGrande(n));
            // The replace's new file is refused, as in a folder this user may not create
            // files in; the write then goes into the file itself.
            if (noLugar)
                env.s.injetaFalha(OpArquivo::Criar, c.pasta + QStringLiteral("alunos.vpx"), ErroPermissao);
            casos.push_back(c);
        }

    const int rodadas = 21;
    std::vector<double> leitura;
    for (int r = 0; r < rodadas; ++r) {
        if (!medeReadString(101, leitura))
            return 1;
        for (Caso &c : casos)
            if (!medeUmaVez(c, r, env.s))
                return 1;
    }
    std::printf("arquivos: registry ReadString of a value 4 keys deep, median %.1f us\n", mediana(leitura));
    for (const Caso &c : casos)
        std::printf("arquivos: %d students, %s: GravaAluno median %.2f ms; new student median %.2f ms\n", c.n,
                    c.noLugar ? "in place  " : "by replace", mediana(c.grava), mediana(c.novo));
    return 0;
}
