/*
 * Lets the user tick students of the open register and delete them, or empty the register in one
 * go. The constructor builds the controls and loads at once, so the caller must ask carregou()
 * before showing the window. The load fills three parallel sequences in one pass: the list items,
 * their keys and the global student vector. Deletions go to the register file first, and only a
 * successful write is followed by a reload of this list and of the start screen. Pending events
 * run during the load, so the controls are disabled and reject() is ignored until it ends.
 */
#include "frmmanut.h"

#include "cadastro.h"
#include "frminicio.h"
#include "fundosregistro.h"
#include "lessons/fundos.h"
#include "shell/files/arquivos.h"
#include "shell/cp1252.h"
#include "shell/globais.h"
#include "shell/platform/servicos.h"
#include "shell/ppp.h"
#include "shell/testaacesso.h"
#include "shell/twips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
const QString kSemAcesso = QStringLiteral("Acesso não permitido ao arquivo de cadastro\r\rVerifique se o arquivo está "
                                          "protegido contra gravação");

// The events run here can include clicks and keys, so a caller must first disable whatever may not
// be started a second time.
void processa(int vezes)
{
    for (int i = 0; i < vezes; ++i)
        QCoreApplication::processEvents();
}
} // namespace

FrmManut::FrmManut(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("FrmManut"));
    // A bordered window without a close box: its own button closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral(" Cadastro de Alunos"));
    setFixedSize(Tw(5400), Tw(6600));
    setFont(fonteArial(8.25));

    Label1 = new QLabel(QStringLiteral("Manutenção do cadastro de Alunos"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwRect(240, 120, 4900, 300));
    Label1->setFont(fonteArial(9.75, true));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(TwRect(240, 480, 4900, 4380));
    // The view measures one row and uses its height for the others, which matters with a large
    // register.
    List1->setUniformItemSizes(true);
    List1->setAccessibleName(Label1->text());

    auto botao = [this](const QString &nome, const QString &texto, const QRect &tw) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setGeometry(TwRect(tw));
        // An auto-default button in a dialog can be pressed by Enter; here that could start a
        // deletion.
        b->setAutoDefault(false);
        return b;
    };
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Excluir alunos selecionados"), QRect(240, 5040, 2900, 420));
    Command4 = botao(QStringLiteral("Command4"), QStringLiteral("Excluir todos"), QRect(3300, 5040, 1840, 420));
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&Fechar"), QRect(3300, 5700, 1840, 420));
    connect(Command2, &QPushButton::clicked, this, &FrmManut::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmManut::Command4_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmManut::Command1_Click);

    // Load.
    m_carregou = CarregaAlunosManut(G().PastaCadastro);
    // Comes after all controls have been created with their designed geometry.
    if (G().DpiAlterado)
        AjustarDpi(this);
}

void FrmManut::Habilitabotoes(bool habilita)
{
    for (QWidget *w : {static_cast<QWidget *>(List1), static_cast<QWidget *>(Command2),
                       static_cast<QWidget *>(Command4), static_cast<QWidget *>(Command1)})
        w->setEnabled(habilita);
}

bool FrmManut::CarregaAlunosManut(const QString &pasta)
{
    m_carregando = true;
    List1->clear();
    m_codigos.clear();
    Habilitabotoes(false);
    processa(2);

    // The result steers the loop: 0 goes on to the reading, -1 gives up, and any other value tests
    // again.
    int t;
    QString local = pasta;
    do
        t = TestaAcesso(local, QStringLiteral("Ler"), false);
    while (t != 0 && t != -1);
    if (t == -1) {
        m_carregando = false;
        // During the constructor the window is not visible yet, so the false result alone reports
        // the failure; on a later reload the open window closes itself. The controls stay disabled
        // on this path.
        if (isVisible())
            done(QDialog::Rejected);
        return false;
    }

    // Entry 0 is a placeholder that makes student numbers start at 1: list item 0 goes with
    // alunos[1], item 4 with alunos[5]. A file that cannot be read leaves just this entry and an
    // empty list, and the load still returns true.
    QVector<DadosAluno> alunos(1);
    QByteArray bytes;
    if (lerArquivo(comBarra(local) + NomeArquivoCadastro(), bytes) == ErroNenhum) {
        const QString texto = cp1252::decode(bytes);
        // The list stays usable while a large register is read; the window's events run
        // every few milliseconds rather than after each student, which would cost more
        // than the reading itself.
        QElapsedTimer relogio;
        relogio.start();
        // Repainting is off while items are added and comes on only around processa, so the list
        // shows its growth without a repaint for each student.
        List1->setUpdatesEnabled(false);
        ParaCadaLinhaDeAluno(texto, [&](QStringView linha) {
            DadosAluno a;
            LeLinhaCadastro(linha, a, false);
            auto *item = new QListWidgetItem(a.Nome);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            List1->addItem(item);
            m_codigos.append(a.Codigo);
            // The move comes last because a.Nome and a.Codigo are still read above.
            alunos.append(std::move(a));
            if (relogio.elapsed() >= 40) {
                List1->setUpdatesEnabled(true);
                processa(1);
                List1->setUpdatesEnabled(false);
                relogio.restart();
            }
            return true;
        });
        List1->setUpdatesEnabled(true);
    }
    // The global vector is replaced in one step after the reading, so handlers run by processa
    // meet the former one whole.
    G().Alunos = std::move(alunos);
    Habilitabotoes(true);
    m_carregando = false;
    return true;
}

void FrmManut::reject()
{
    // Not while the list is being filled: the load is still running under it.
    if (!m_carregando)
        QDialog::reject();
}

void FrmManut::Command1_Click() { done(QDialog::Accepted); }

// Called once the file has changed. The start screen keeps its own lists, so it needs a reload
// besides this window's.
void FrmManut::recarrega()
{
    CarregaAlunosManut(G().PastaCadastro);
    if (FrmInicio *inicio = FrmInicio::atual())
        inicio->CarregaList();
}

void FrmManut::Command2_Click()
{
    EsperaJanela(this, true);
    QStringList marcados;
    // The question comes at the first ticked item, so it is asked once however many are ticked,
    // and not at all when none is. With items 2 and 5 ticked it appears at i = 2, and then both
    // keys are collected.
    for (int i = 0; i < List1->count(); ++i) {
        if (List1->item(i)->checkState() != Qt::Checked)
            continue;
        if (marcados.isEmpty() &&
            svc().MsgBox(QStringLiteral("Deseja realmente excluir os alunos selecionados?"), vbYesNo) != vbYes) {
            EsperaJanela(this, false);
            return;
        }
        marcados.append(m_codigos.value(i));
    }
    if (marcados.isEmpty()) {
        svc().MsgBox(QStringLiteral("Nenhum aluno foi selecionado"), vbOKOnly);
        EsperaJanela(this, false);
        return;
    }
    // One locked write for all of them: all are marked, or none.
    if (ExcluiAlunos(marcados) != ErroNenhum) {
        svc().MsgBox(ComAvisoDaTrava(kSemAcesso), vbOKOnly);
        EsperaJanela(this, false);
        return;
    }
    recarrega();
    EsperaJanela(this, false);
    // The reload has enabled all controls again, so the two deletion buttons can be switched off
    // for an empty list only after it.
    if (List1->count() == 0) {
        Command2->setEnabled(false);
        Command4->setEnabled(false);
    }
}

void FrmManut::Command4_Click()
{
    if (svc().MsgBox(QStringLiteral("Deseja realmente excluir todos os alunos deste cadastro?"), vbYesNo) != vbYes)
        return;
    // A register that cannot be rewritten keeps every student; the user is told.
    if (EsvaziaCadastro() != ErroNenhum) {
        svc().MsgBox(ComAvisoDaTrava(kSemAcesso), vbOKOnly);
        return;
    }
    recarrega();
    if (List1->count() == 0) {
        Command2->setEnabled(false);
        Command4->setEnabled(false);
    }
}
