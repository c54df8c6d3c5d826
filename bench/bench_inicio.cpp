// Start screen benchmark: the search box narrowing a register of 32,767 students, one
// typed letter at a time (goal: under 16 ms a keystroke).
//   bench_inicio                 prints the medians and the worst keystroke
//   bench_inicio --captura F.png [P.png S.png V.png]
//                                saves a picture of the start screen with a few students
//                                (and of the profile window, the password prompt and the
//                                start screen over an empty register)
#include "register/frmnovoaluno.h"
#include "register/frmsenha.h"
#include "shell/ppp.h"

#include "../tests/register/fixturainicio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>

namespace {

// A start screen over a register of the given names.
FrmInicio &abre(TelaInicio &tela, const QStringList &nomes)
{
    QStringList linhas;
    linhas.reserve(nomes.size());
    for (int k = 0; k < nomes.size(); ++k)
        linhas << linhaAluno(QString::number(100000 + k), nomes[k], (k * 37) % 281);
    return tela.abre(linhas);
}

QStringList nomesDaTurma(int n)
{
    static const char *const nomes[] = {"Ana", "Bruno", "Carla", "Davi", "Élida", "Fábio", "Gabriela", "Heitor",
                                        "Iara", "João", "Karina", "Lucas", "Marina", "Nícolas", "Otávio", "Paula",
                                        "Quésia", "Rafael", "Sofia", "Tiago", "Úrsula", "Vitor", "Wagner", "Yasmin"};
    static const char *const sobrenomes[] = {"Almeida", "Barbosa", "Costa", "Dias", "Esteves", "Ferreira",
                                             "Gomes", "Lima", "Martins", "Nunes", "Oliveira", "Pereira",
                                             "Rocha", "Santos", "Teixeira", "Vieira"};
    QStringList r;
    r.reserve(n);
    for (int k = 0; k < n; ++k)
        r << QString::fromUtf8(nomes[k % 24]) + QLatin1Char(' ') + QString::fromUtf8(sobrenomes[(k / 24) % 16]) +
                 QLatin1Char(' ') + QString::number(k);
    return r;
}

double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

bool salva(QWidget *w, const QString &arquivo)
{
    w->show();
    QApplication::processEvents();
    const bool ok = w->grab().save(arquivo);
    std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(arquivo));
    return ok;
}

int captura(const QStringList &arquivos)
{
    auto tela = std::make_unique<TelaInicio>();
    std::printf("screen: %d DPI\n", tela->env.usaDpiDaTela());
    FrmInicio &f = abre(*tela, {QStringLiteral("Ana Beatriz"), QStringLiteral("Bruno Costa"), QStringLiteral("Carla Dias"),
                                QStringLiteral("Davi Lima"), QStringLiteral("Élida Rocha"), QStringLiteral("João Pedro")});
    f.List1->setCurrentRow(3);
    bool ok = salva(&f, arquivos.value(0));
    if (arquivos.size() > 1) {
        G().ModoCadastro = QStringLiteral("Perfil");
        FrmNovoAluno perfil;
        perfil.ImgPerfil->show();
        perfil.Text1->setText(f.List1->textoAtual());
        ok = salva(&perfil, arquivos.value(1)) && ok;
    }
    if (arquivos.size() > 2) {
        FrmSenha senha;
        ok = salva(&senha, arquivos.value(2)) && ok;
    }
    if (arquivos.size() > 3) {
        tela.reset();
        TelaInicio vazio;
        ok = salva(&vazio.abre({}), arquivos.value(3)) && ok;
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool modoCaptura = argc >= 3 && QByteArray(argv[1]) == "--captura";
    if (!modoCaptura)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    desligaEscalaDoToolkit();
    QApplication app(argc, argv);
    if (modoCaptura)
        return captura(app.arguments().mid(2));

    TelaInicio tela;
    QElapsedTimer relogio;
    relogio.start();
    FrmInicio &f = abre(tela, nomesDaTurma(32767));
    std::printf("inicio: register of %d students loaded into the lists in %lld ms\n", int(f.List2->count()),
                relogio.elapsed());

    // On screen, so that each keystroke's time includes the repaint it asks for.
    f.show();
    QApplication::processEvents();
    QList<double> primeira, seguintes, limpeza;
    double pior = 0;
    const QStringList buscas = {QStringLiteral("mar"), QStringLiteral("ana b"), QStringLiteral("élida r"),
                                QStringLiteral("jo"), QStringLiteral("wagner teix")};
    for (int rodada = 0; rodada < 5; ++rodada) {
        for (const QString &busca : buscas) {
            // Backspace restores the whole list (also timed), then the letters narrow it.
            relogio.restart();
            digita(f.Text1, QStringLiteral("\b"));
            QApplication::processEvents();
            limpeza << relogio.nsecsElapsed() / 1e6;
            for (int i = 0; i < busca.size(); ++i) {
                relogio.restart();
                digita(f.Text1, busca.mid(i, 1));
                QApplication::processEvents();
                const double ms = relogio.nsecsElapsed() / 1e6;
                (i == 0 ? primeira : seguintes) << ms;
                pior = std::max(pior, ms);
            }
        }
    }
    std::printf("inicio: filter keystroke over 32767 students: first letter median %.2f ms, "
                "later letters median %.2f ms, worst %.2f ms (goal < 16 ms)\n",
                mediana(primeira), mediana(seguintes), pior);
    std::printf("inicio: Backspace restoring the full list median %.2f ms\n", mediana(limpeza));
    return pior < 16 ? 0 : 1;
}
