// Screenshots of the lesson screens for the documentation: the lesson window on each
// keyboard layout, a line lesson half typed, the keypad of the fourth phase, the timed
// and game panels, the windows between lessons, and the administration windows. Run by scripts/screenshots.sh:
//   bench_shots <output folder>
#include "lessons/form1.h"
#include "lessons/frmbemvindo.h"
#include "lessons/frmdedos.h"
#include "lessons/frmdedostec.h"
#include "lessons/frmfase.h"
#include "lessons/frmproxima.h"
#include "lessons/frmrepetir.h"
#include "lessons/frmrepetir2.h"
#include "register/acesso.h"
#include "register/frmalterarsenha.h"
#include "register/frmconfigsenha.h"
#include "register/frmmanut.h"
#include "register/frmmanutcadastro.h"
#include "register/frmopc.h"
#include "register/frmsenha.h"
#include "register/frmsenhauser.h"
#include "shell/cp1252.h"

#include "shell/ppp.h"
#include "update/frmsobre.h"
#include "update/frmup.h"
#include "update/progressbarxp.h"

#include "../tests/lessons/fixturaaula.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <cstdio>

namespace {
// Set once in main, before the first picture; salva adds the slash between folder and name, so the
// value needs none at its end.
QString g_pasta;

// Grabs the widget's own rendering, so other windows on the desktop never get into the picture.
// With mostra false the window is rendered without being shown. A failed write is reported on
// stderr and the run goes on with the next picture.
void salva(QWidget *w, const QString &nome, bool mostra = true)
{
    if (mostra)
        w->show();
    // Handles the events that show() and earlier typing left pending, so the grab sees the window
    // in its settled state.
    QApplication::processEvents();
    const QString arquivo = g_pasta + QLatin1Char('/') + nome + QStringLiteral(".png");
    if (w->grab().save(arquivo))
        std::printf("%s\n", qPrintable(arquivo));
    else
        std::fprintf(stderr, "could not write %s\n", qPrintable(arquivo));
}

// The two flags choose among three keyboards: with both false the lesson window takes neither the
// ABNT2 nor the Portuguese layout.
void layout(bool abnt2, bool portugal)
{
    G().TecladoAbnt2 = abnt2;
    G().TecladoPortugal = portugal;
}

// Prepares the shared globals for a lesson. Callers run it before they construct the window, and
// each call replaces the lesson set by the one before.
void aluno(qint16 licao)
{
    poeAluno1(QStringLiteral("Mariana Souza"), licao, 90, 60);
    Globais &g = G();
    g.AulaCorrente = licao;
    g.MarcaTeclas = true;
    g.AlertaLabel = true;
}

// The lesson window as it opens on a lesson.
void salvaAula(qint16 licao, const QString &nome)
{
    aluno(licao);
    Form1 f;
    salva(&f, nome);
}

// Builds a fresh window by its default constructor and destroys it on return, so whatever it
// should display must already be in the globals. Windows that need handling between construction
// and picture are written out in main.
template <class Janela>
void salvaJanela(const QString &nome)
{
    Janela w;
    salva(&w, nome);
}
}

int main(int argc, char **argv)
{
    // Has to precede QApplication, since Qt settles its scaling when the application object is
    // constructed.
    desligaEscalaDoToolkit();
    QApplication app(argc, argv);
    g_pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/img");
    QDir().mkpath(g_pasta);
    AmbienteTeste env;
    // Reports success without writing anything, so the lesson windows can save the student while
    // no register exists yet. It is cleared before main returns.
    ganchosCadastro().gravaAluno = [](int) { return true; };
    // On a screen of another DPI, only the lesson window, adapted as the program adapts it.
    const int dpi = env.usaDpiDaTela();
    std::printf("screen: %d DPI\n", dpi);
    if (dpi != 96) {
        layout(true, false);
        // The DPI goes into the file name: 144 gives form1_144dpi.png.
        salvaAula(1, QStringLiteral("form1_%1dpi").arg(dpi));
        ganchosCadastro().gravaAluno = nullptr;
        return 0;
    }

    const struct {
        const char *nome;
        bool abnt2, portugal;
    } layouts[] = {{"form1_abnt2", true, false}, {"form1_portugal", false, true}, {"form1_outro", false, false}};
    for (const auto &l : layouts) {
        layout(l.abnt2, l.portugal);
        salvaAula(1, QString::fromLatin1(l.nome));
    }

    // The loop ended with both flags false, so ABNT2 is chosen again for the pictures that follow.
    layout(true, false);
    {
        aluno(216);
        Form1 f;
        f.show();
        const QString linha = f.findChild<QLabel *>(QStringLiteral("Label1_1"))->text();
        env.s.avancaMs(400);
        // Types the whole line, Enter (13), then its first 20 characters once more. After the
        // pause the rest from position 20 follows with one extra x.
        digita(f, linha + QChar(13) + linha.left(20));
        env.s.avancaMs(30000);   // slow, so the speed shows below the minimum
        digita(f, linha.mid(20) + QStringLiteral("x"));
        salva(&f, QStringLiteral("form1_licao_metade"));
    }
    {
        aluno(260);
        Form1 f;
        f.show();
        const QString linha = f.findChild<QLabel *>(QStringLiteral("Label1_1"))->text();
        // One character, a three-second step of the clock, then characters two to five, so five
        // are typed in all.
        digita(f, linha.left(1));
        env.s.avancaMs(3000);
        digita(f, linha.mid(1, 4));
        salva(&f, QStringLiteral("form1_numerico"));
    }
    salvaAula(3, QStringLiteral("form1_crono"));
    salvaAula(126, QStringLiteral("form1_jogo"));

    // Windows between lessons, with the values a finished lesson leaves.
    aluno(127);
    salvaJanela<FrmBemVindo>(QStringLiteral("frmbemvindo"));
    salvaJanela<FrmDedos>(QStringLiteral("frmdedos"));
    salvaJanela<FrmDedosTec>(QStringLiteral("frmdedostec"));
    salvaJanela<FrmFase>(QStringLiteral("frmfase"));
    G().PrecisaoObtida = 96;
    G().VelocidadeObtida = 75;
    salvaJanela<FrmRepetir>(QStringLiteral("frmrepetir"));
    salvaJanela<FrmProxima>(QStringLiteral("frmproxima"));
    salvaJanela<FrmRepetir2>(QStringLiteral("frmrepetir2"));

    // The about box and the download window halfway (not shown, so it starts no download).
    G().TituloAplicacao = QStringLiteral("Vortiplex Valtor");
    G().VersaoAtual = QStringLiteral("2.3.9");
    salvaJanela<FrmSobre>(QStringLiteral("frmsobre"));
    {
        FrmUp up;
        up.ProgressBarXP1->setValue(45);
        salva(&up, QStringLiteral("frmup"), false);
    }
    ganchosCadastro().gravaAluno = nullptr;

    // Administration windows, over a small register.
    const QString pasta = env.caminho(QStringLiteral("cadastro/"));
    QDir().mkpath(pasta);
    QString registro = QStringLiteral("[lista]\r\n");
    int k = 0;
    // The counter is raised before it is multiplied, so the first line is 20241=Ana
    // Beatriz(*)7(*)130(*)95(*) and the tenth has key 202410 and lesson 70.
    for (const char *nome : {"Ana Beatriz", "Bruno Lima", "Carla Dias", "Daniel Rocha", "Eduarda Alves", "Felipe Costa",
                             "Gabriela Nunes", "Heitor Prado", "Isabela Melo", "João Pedro Santos"})
        registro += QStringLiteral("2024%1=%2(*)%3(*)130(*)95(*)\r\n").arg(++k).arg(QString::fromUtf8(nome)).arg(k * 7);
    // The names are decoded from UTF-8 and stored as Windows-1252, one byte for the ã of João. The
    // folder already ends in a slash, so the file name is simply appended.
    env.grava(pasta + QStringLiteral("alunos.vpx"), cp1252::encode(registro));
    G().PastaCadastro = pasta;
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");
    layout(true, false);
    G().SomAtivo = true;
    salvaJanela<FrmOPC>(QStringLiteral("frmopc"));
    // Stored after the options picture and before the password windows are built.
    GravaSenhaAdministrador(QStringLiteral("mestre"));
    salvaJanela<FrmConfigSenha>(QStringLiteral("frmconfigsenha"));
    salvaJanela<FrmAlterarSenha>(QStringLiteral("frmalterarsenha"));
    salvaJanela<FrmSenha>(QStringLiteral("frmsenha"));
    salvaJanela<FrmManutCadastro>(QStringLiteral("frmmanutcadastro"));
    {
        FrmManut f;
        // Rows count from zero, so the second and fifth entries are ticked; the list must hold at
        // least five.
        for (int i : {1, 4})
            f.List1->item(i)->setCheckState(Qt::Checked);
        salva(&f, QStringLiteral("frmmanut"));
    }
    G().AlunoAtual = 1;
    G().Alunos[1].Senha.clear();
    salvaJanela<FrmSenhaUser>(QStringLiteral("frmsenhauser"));
    return 0;
}
