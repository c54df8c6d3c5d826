/*
 * Runs the start screen: it finds or creates the student register, lists the names, narrows them
 * by the typed text and leads to registration, deletion, profiles and lessons. Form_Activate runs
 * once after the first show, settles G().PastaCadastro through procuraCadastro and gets the names
 * through CarregaAlunos. List1 shows the filtered names, while the hidden List2 keeps the full
 * list in the order of G().Alunos, so its row plus one is the student's number. A choice in List1
 * is looked up by name in List2, whose handler sets AlunoAtual and fills the panel. FiltroAtivo
 * and CliqueAtivo keep the search box and the list from answering each other's changes.
 */
#include "frminicio.h"

#include "acesso.h"
#include "cadastro.h"
#include "frmnovoaluno.h"
#include "lessons/curso.h"
#include "lessons/form1.h"
#include "lessons/frmbemvindo.h"
#include "lessons/frmdedos.h"
#include "lessons/fundos.h"
#include "shell/ajuda.h"
#include "shell/files/arquivos.h"
#include "shell/config.h"
#include "shell/globais.h"
#include "shell/janelas.h"
#include "shell/platform/servicos.h"
#include "shell/platform/teclas.h"
#include "shell/ppp.h"
#include "shell/testaacesso.h"
#include "shell/texto.h"
#include "shell/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTimer>
#include <cstdio>

// ---------------------------------------------------------------------------------------
bool PastaTemCadastro(const QString &pasta)
{
    // QDir takes an empty path as the current directory, so an empty text is refused before it
    // gets there. A folder that cannot be listed counts as having no register.
    if (pasta.isEmpty() || svc().falhaArquivo(OpArquivo::Listar, pasta) != ErroNenhum)
        return false;
    const QDir d(pasta);
    // Hidden files are not listed, as the file list box leaves them out.
    return !d.entryList({QStringLiteral("*.vpx")}, QDir::Files).isEmpty();
}

// ---------------------------------------------------------------------------------------
namespace {
// The window built last, or null when there is none; the constructor sets it and the destructor
// clears it.
FrmInicio *g_atual = nullptr;

const QString kAcaoPainel = QStringLiteral("FrmInicio.AtualizaPainel");

QLabel *rotulo(const QString &nome, const QRect &rTw, QWidget *pai, const QFont &fonte)
{
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    l->setGeometry(TwRect(rTw));
    l->setFont(fonte);
    return l;
}

void processa(int vezes)
{
    // Clicks can be handled in here too. CarregaAlunos therefore clears ListaPronta before calling
    // it, and the menu ignores clicks while that flag is off.
    for (int i = 0; i < vezes; ++i)
        QCoreApplication::processEvents();
}

void tocaClique() { TocaSom(QStringLiteral("click2.wav")); }

void gravaBanco() { GravaBanco(G().PastaCadastro); }

const QString kNaoExiste = QStringLiteral("Não exite usuário cadastrado");
const QString kSelecione = QStringLiteral("Selecione primeiro na lista o nome de usuário");
} // namespace

FrmInicio *FrmInicio::atual() { return g_atual; }

FrmInicio::FrmInicio(QWidget *pai)
    : JanelaDesenhada(&fundosregistro::inicio, fundosregistro::InicioLarguraTw, fundosregistro::InicioAlturaTw, pai)
{
    setObjectName(QStringLiteral("FrmInicio"));
    g_atual = this;
    // Form_Load fills labels and sizes that montaJanela creates, so the order matters.
    montaJanela();
    Form_Load();
    // The lesson window's exit refreshes the panel through this action.
    registraAcao(kAcaoPainel, [this] { AtualizaPainel(); });
}

FrmInicio::~FrmInicio()
{
    // A newer window would have taken over both g_atual and the action, and an older one must not
    // remove them. The empty function replaces the lambda, which holds this and must not outlive
    // the window.
    if (g_atual == this) {
        g_atual = nullptr;
        registraAcao(kAcaoPainel, {});
    }
}

void FrmInicio::montaJanela()
{
    using namespace fundosregistro;

    Image1 = rotulo(QStringLiteral("Image1"), InicioLogo, this, font());
    Image1->setScaledContents(false);
    Label3 = rotulo(QStringLiteral("Label3"), QRect(390, 8430, 3000, 480), this, fonteArial(8.25, true));
    corDoTexto(Label3, QColor(0x1A, 0x2B, 0x48));

    {
        // A text box lays out its empty text with the application's font while it is
        // built, before it takes its own: built apart under its own font, the search box
        // never loads the system's default face, which nothing on the start screen shows.
        const QFont daAplicacao = QApplication::font();
        QApplication::setFont(fonteArial(12));
        Text1 = new QLineEdit;
        Text1->setFont(fonteArial(12));
        QApplication::setFont(daAplicacao);
        Text1->setParent(this);
    }
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwRect(InicioText1));
    observaTeclas(Text1);
    List1 = new ListaAlunos(QStringLiteral("List1"), this);
    List1->setGeometry(TwRect(InicioList1));
    List1->setFont(fonteArial(11));
    observaTeclas(List1);
    List2 = new ListaAlunos(QStringLiteral("List2"), this);
    List2->hide();

    LBPainelNome = rotulo(QStringLiteral("LBPainelNome"), QRect(7185, 2880, 4100, 450), this, fonteArial(14, true));
    LbPainelPerfil = rotulo(QStringLiteral("LbPainelPerfil"), QRect(7200, 3420, 4100, 285), this, fonteArial(9));
    LBPainelAula = rotulo(QStringLiteral("LBPainelAula"), QRect(7215, 3735, 4100, 285), this, fonteArial(9));
    LbPainelTeclado = rotulo(QStringLiteral("LbPainelTeclado"), QRect(7215, 4065, 4100, 285), this, fonteArial(9));
    for (QLabel *l : {LBPainelNome, LbPainelPerfil, LBPainelAula, LbPainelTeclado})
        corDoTexto(l, QColor(0x1A, 0x2B, 0x48));

    // Buttons over the painted captions.
    for (const Botao &b : botoesInicio()) {
        auto *a = new AreaClique(b.nome, b.texto, this);
        a->setGeometry(TwRect(b.tw));
        // The prefix has seven characters, so mid(7) leaves the menu number: "Image7_3" goes to
        // Image7[3].
        if (b.nome.startsWith(QLatin1String("Image7_")))
            Image7[b.nome.mid(7).toInt()] = a;
        else if (b.nome == QLatin1String("Image3"))
            Image3 = a;
        else if (b.nome == QLatin1String("Image9"))
            Image9 = a;
        else if (b.nome == QLatin1String("Image4"))
            Image4 = a;
        else if (b.nome == QLatin1String("Image6"))
            Image6 = a;
        else if (b.nome == QLatin1String("Image10"))
            Image10 = a;
    }
    for (AreaClique *a : {Image3, Image9, Image4, Image6})
        a->setCursor(Qt::ArrowCursor);
    Image10->setToolTip(QStringLiteral("Atualizar lista"));
    // botoesInicio() must supply an Image7_ button for each number from 1 to 7, and that number
    // picks the case in Image7_Click.
    for (int i = 1; i <= 7; ++i)
        connect(Image7[i], &QAbstractButton::clicked, this, [this, i] { Image7_Click(i); });
    connect(Image3, &QAbstractButton::clicked, this, &FrmInicio::Image3_Click);
    connect(Image9, &QAbstractButton::clicked, this, &FrmInicio::Image9_Click);
    connect(Image4, &QAbstractButton::clicked, this, &FrmInicio::Image4_Click);
    connect(Image6, &QAbstractButton::clicked, this, &FrmInicio::Image6_Click);
    connect(Image10, &QAbstractButton::clicked, this, &FrmInicio::Image10_Click);

    PicListvazio = new QuadroDesenhado(&listaVazia, this);
    PicListvazio->setObjectName(QStringLiteral("PicListvazio"));
    PicListvazio->setGeometry(TwRect(InicioPicListvazio));
    const Botao &b2 = botaoListaVazia();
    Image2 = new AreaClique(b2.nome, b2.texto, PicListvazio);
    Image2->setGeometry(TwRect(b2.tw));
    connect(Image2, &QAbstractButton::clicked, this, &FrmInicio::Image2_Click);
    PicListvazio->hide();

    PicEspere = new QuadroDesenhado(&espere, this);
    PicEspere->setObjectName(QStringLiteral("PicEspere"));
    PicEspere->setGeometry(TwRect(InicioPicEspere));
    Label2 = new QLabel(QStringLiteral("Por favor aguarde um momento..."), PicEspere);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(PicEspere->rect());
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(fonteArial(10, true));
    PicEspere->hide();

    // Connected at the end because the handlers use the lists and panel labels built above.
    connect(Text1, &QLineEdit::textChanged, this, &FrmInicio::Text1_Change);
    connect(List1, &ListaAlunos::clique, this, &FrmInicio::List1_Click);
    connect(List1, &ListaAlunos::cliqueDuplo, this, &FrmInicio::List1_DblClick);
    connect(List2, &ListaAlunos::clique, this, &FrmInicio::List2_Click);
}

void FrmInicio::Form_Load()
{
    // 1. The installation's own logo, when there is one.
    const QString logo = CaminhoPrograma() + QStringLiteral("logo.jpg");
    if (existeArquivo(logo)) {
        QByteArray dados;
        QPixmap px;
        // The file must both be read and decode as a picture; otherwise the label simply stays
        // without one.
        if (lerArquivo(logo, dados) == ErroNenhum && px.loadFromData(dados))
            Image1->setPixmap(px);
    }
    // 2. major.minor, and the revision when there is one.
    QString versao = QString::number(VP_VERSAO_MAJOR) + QLatin1Char('.') + QString::number(VP_VERSAO_MINOR);
    if (VP_VERSAO_REVISION > 0)
        versao += QLatin1Char('.') + QString::number(VP_VERSAO_REVISION);
    Label3->setText(versao);
    // 3.-5.
    for (QLabel *l : {LBPainelNome, LbPainelPerfil, LBPainelAula, LbPainelTeclado})
        l->clear();
    G().ArquivoCadastro = QString::fromLatin1(ARQUIVO_CADASTRO);
    // Both start on. A handler that turns one off does so around its own changes and turns it on
    // again.
    FiltroAtivo = true;
    CliqueAtivo = true;
    // 6. (the hand pointer is set with the buttons) 7., 8.
    if (G().DpiAlterado)
        AjustarDpi(this);
    // Done after the scaling, so that the final size is what gets centred.
    centraNaTela(this);
}

// ---------------------------------------------------------------------------------------
// Finding or creating the register.

void FrmInicio::Form_Activate()
{
    // showEvent may queue this call more than once before the first one runs. The flag is set
    // before processa, which can deliver such a second call.
    if (JaAtivado)
        return;
    JaAtivado = true;
    processa(3);
    // On screen now, before the register is read: what is still to be painted when the
    // expose has already painted the window whole, else all of it.
    if (pintadaInteira())
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    else
        repaint();
    marcaMedida("pintura");
    G().PastaCadastro = LeBanco();
    PicEspere->show();
    PicEspere->raise();
    QCoreApplication::processEvents();
    // Reading the register blocks painting, so the wait picture is drawn at once.
    PicEspere->repaint();
    // Image7_Click and Image6_Click drop clicks while this is false, until CarregaAlunos or the
    // end of the search sets it again.
    ListaPronta = false;
    procuraCadastro();
    ListaPronta = true;
    // When a load is given up, CarregaAlunos leaves the empty-list picture as it was, so its state
    // is settled here for either outcome.
    if (List1->count() == 0) {
        Text1->clear();
        mostraListaVazia(true);
    } else {
        mostraListaVazia(false);
    }
    marcaMedida("lista");
}

// For the start-up benchmark: VORTIPLEX_MEDIR_TELA_INICIAL=pintura ends the program once
// the start screen is painted, =lista once its list is loaded and shown.
void FrmInicio::marcaMedida(const char *etapa)
{
    // Does nothing unless the variable names this very stage, so a normal start goes on from here.
    if (qEnvironmentVariable("VORTIPLEX_MEDIR_TELA_INICIAL") != QLatin1String(etapa))
        return;
    // What is still to be painted, and only that.
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
    std::printf("start-screen-%s\n", etapa);
    svc().encerrarPrograma(0);
}

void FrmInicio::mensagemCriado()
{
    svc().MsgBox(QStringLiteral("Cadastro de alunos criado em exito em: \r\r") + G().PastaCadastro, vbOKOnly);
}

// Returns only after a folder passed the write test and a load was run on it. With no folder set
// it tries PastaFixa, then the documents folder, then the picker; with one set it stays on that
// folder until it passes or the picker replaces it. From TestaAcesso, 0 accepts the folder, -1
// moves on to the next choice and other values repeat the test.
void FrmInicio::procuraCadastro()
{
    Globais &g = G();
    // After the picker was cancelled for a failing "Banco", the search goes on as if no
    // folder were set, instead of probing the empty text (a root of the file system).
    bool ignoraBanco = false;
    for (;;) {
        // Read again on each turn, which is how a folder stored by Criar_Cadastro is taken up
        // after the continue below.
        g.PastaCadastro = ignoraBanco ? QString() : LeBanco();
        if (g.PastaCadastro.isEmpty()) {
            QString fixa = PastaFixa;
            const int r = TestaAcesso(fixa, QStringLiteral("Gravar"), true);
            if (r == 0) {
                g.PastaCadastro = fixa;
            } else if (r == -1) {
                QString docs = PastaDocumentos();
                if (TestaAcesso(docs, QStringLiteral("Gravar"), true) != 0) {
                    g.PastaCadastro.clear();
                    Criar_Cadastro();
                    // A folder was chosen and stored, so "Banco" is worth reading again on the
                    // next turn.
                    if (!g.PastaCadastro.isEmpty())
                        ignoraBanco = false;
                    continue;
                }
                g.PastaCadastro = PastaDocumentos();
            } else {
                continue;
            }
            mensagemCriado();
            // PastaCadastro goes to the load by reference and is stored afterwards, so "Banco"
            // gets the folder as the load leaves it.
            CarregaList();
            gravaBanco();
            return;
        }
        // "Banco" is set: its folder until it passes, or another one is chosen.
        for (;;) {
            QCoreApplication::processEvents();
            const int r = TestaAcesso(g.PastaCadastro, QStringLiteral("Gravar"), true);
            if (r == 0) {
                // The folder is writable but holds no register file. Repeating runs the access
                // test again as well; cancelling goes on to the load with this same folder.
                if (!QFileInfo::exists(g.PastaCadastro + g.ArquivoCadastro)) {
                    if (svc().MsgBox(QStringLiteral("O cadastro não foi encontrado"), vbRetryCancel) == vbRetry)
                        continue;
                    svc().MsgBox(QStringLiteral("O arquivo de cadastro do Vortiplex Valtor não foi encontrado em: \r") +
                                     g.PastaCadastro + QStringLiteral("\r\rOutro cadastro será criado agora"),
                                 vbOKOnly);
                }
                CarregaList();
                gravaBanco();
                return;
            }
            if (r != -1)
                continue;
            // Only a network path is offered another try, since it may come back; a local folder
            // goes straight to the picker.
            if (CaminhoDeRede(g.PastaCadastro)) {
                const QString rede = QStringLiteral(
                    "Se for um local ou unidade de rede, verifique se está disponível no momento.\r\r"
                    "- Acesse localmente a pasta e verifique o comparilhamento e as permissões.\r\r"
                    "Então clique em 'Repetir' para tentar novamente\r\r"
                    "Ou clique em 'Cancelar' para utilizar ou criar outro cadastro de alunos");
                if (svc().MsgBox(rede, vbRetryCancel) == vbRetry)
                    continue;
            }
            // Criar_Cadastro leaves the folder untouched when it is cancelled, so it is emptied
            // first: still empty afterwards means nothing was chosen. A chosen folder is tested by
            // the next turn of this inner loop.
            g.PastaCadastro.clear();
            Criar_Cadastro();
            if (g.PastaCadastro.isEmpty()) {
                ignoraBanco = true;
                break;
            }
        }
    }
}

// Reports its result through G().PastaCadastro, which is set only once the questions and tests are
// passed; each early return leaves it as it was, so procuraCadastro clears it beforehand. A folder
// that already holds a *.vpx file is taken without the question or the write test.
void FrmInicio::Criar_Cadastro()
{
    Globais &g = G();
    QString pasta = SelecionaPasta(QDir::rootPath(), this,
                                   QStringLiteral("Informe o local onde deseja criar um novo cadastro de alunos ou "
                                                  "abrir um cadastro de alunos existente"));
    if (pasta.isEmpty())
        return;
    if (!PastaTemCadastro(pasta)) {
        if (svc().MsgBox(QStringLiteral("Não há cadastro de alunos no local especificado.\r\rdeseja criar um cadastro "
                                        "de alunos em ") +
                             pasta + QLatin1Char('?'),
                         vbYesNo) != vbYes)
            return;
        // Repeats the test until the folder passes (0) or is given up (-1).
        for (;;) {
            const int r = TestaAcesso(pasta, QStringLiteral("Gravar"), true);
            if (r == 0)
                break;
            if (r == -1)
                return;
        }
        svc().MsgBox(QStringLiteral("Cadastro criado com sucesso em: \r\r") + pasta, vbOKOnly);
    }
    g.PastaCadastro = pasta;
    // Stored right away because procuraCadastro may read the folder back through LeBanco.
    gravaBanco();
    CarregaList();
}

// The argument is ignored: the folder comes from G().PastaCadastro.
void FrmInicio::CarregaList(const QString &)
{
    CarregaAlunos(G().PastaCadastro);
    if (List1->count() == 1)
        List1->defineLinha(0);
}

// Reads the register into G().Alunos and fills both lists with the same names in the same order,
// which is what lets a List2 row stand for a record. Any filter is lost, and the first student
// ends up chosen when there is one.
void FrmInicio::CarregaAlunos(QString &caminho)
{
    Globais &g = G();
    ListaPronta = false;
    List2->limpa();
    List1->limpa();
    PicEspere->show();
    PicEspere->raise();
    // Lets the wait picture appear before the reading holds up the event loop.
    processa(2);

    const ResultadoCarga r = CarregaCadastro(caminho);
    // The lists were emptied above and stay empty; the button clicks are let through again.
    if (r.desistiu) {
        PicEspere->hide();
        ListaPronta = true;
        return;
    }
    QStringList nomes;
    // The names are limited to records really held: with 30 read and 28 in memory, 28 are listed.
    // Records count from 1 and rows from 0, so record 1 becomes row 0.
    const int n = qMin(r.alunosLidos, g.numAlunos());
    nomes.reserve(n);
    for (int k = 1; k <= n; ++k)
        nomes.append(g.Alunos.at(k).Nome);
    List1->preenche(nomes);
    List2->preenche(nomes);
    if (!r.mensagem.isEmpty())
        svc().MsgBox(r.mensagem, vbOKOnly);

    ListaPronta = true;
    PicEspere->hide();
    // No student is chosen until the selection below passes from List1 through List2_Click, which
    // turns row 0 into AlunoAtual 1.
    g.AlunoAtual = 0;
    if (List1->count() > 0) {
        List1->defineLinha(0);
        mostraListaVazia(false);
    } else {
        mostraListaVazia(true);
    }
    // The box may have the focus already; its text is selected either way, so that the
    // first letter typed replaces the name.
    Text1->setFocus();
    Text1_GotFocus();
}

void FrmInicio::mostraListaVazia(bool mostra)
{
    PicListvazio->setVisible(mostra);
    if (mostra)
        PicListvazio->raise();
}

// ---------------------------------------------------------------------------------------
// List, search and panel.

void FrmInicio::Text1_Change()
{
    const QString texto = Text1->text();
    // Spaces alone count as an empty search: the old choice is dropped and the first visible name
    // is taken.
    if (FiltroAtivo && texto.trimmed().isEmpty()) {
        Zera();
        if (List1->count() > 0)
            List1->defineLinha(0);
        return;
    }
    // With the filter off the text was set by List1_Click or cleared by Text1_KeyDown, and must
    // not narrow the list.
    if (!FiltroAtivo)
        return;
    // Keep the entries that begin with the text, ignoring case; the list only narrows.
    const qsizetype L = texto.size();
    // For "an", L is 2, so "Ana" and "ANABELA" stay and "Bruno" goes. Names dropped here come back
    // through CarregaList1 or a new load.
    QStringList ficam;
    int novaLinha = -1;
    const int atual = List1->currentRow();
    const QStringList &visiveis = List1->nomes();
    for (int k = 0; k < visiveis.size(); ++k) {
        const QString &nome = visiveis.at(k);
        if (nome.size() >= L && QStringView(nome).left(L).compare(texto, Qt::CaseInsensitive) == 0) {
            // Notes where the current row lands among the names kept: if it was row 3 and only
            // rows 1 and 3 stay, it becomes row 1.
            if (k == atual)
                novaLinha = int(ficam.size());
            ficam.append(nome);
        }
    }
    if (ficam.size() != visiveis.size()) {
        List1->preenche(ficam);
        if (novaLinha >= 0) {
            // Putting the old row back is not a choice by the user, so List1 sends no signal for
            // it.
            const QSignalBlocker b(List1);
            List1->setCurrentRow(novaLinha);
        }
    }
    // Nothing matches, so no student may stay chosen behind the empty list.
    if (List1->count() == 0) {
        Zera();
        return;
    }
    // With this off, List1_Click does not replace the letters being typed with the whole first
    // name.
    CliqueAtivo = false;
    List1->defineLinha(0);
    CliqueAtivo = true;
    // Rows differ once the list is narrowed, so the name is the link: row 0 here may be row 5 in
    // List2, which makes AlunoAtual 6.
    const int k = List2->linhaDoTexto(List1->nomes().first());
    if (k >= 0)
        List2->defineLinha(k);
}

void FrmInicio::Text1_GotFocus()
{
    // A one-time request from List1_KeyDown: coming up from the list puts the cursor after the
    // text instead of selecting it all.
    if (m_cursorNoFim) {
        m_cursorNoFim = false;
        Text1->deselect();
        Text1->end(false);
        return;
    }
    Text1->selectAll();
}

bool FrmInicio::Text1_KeyDown(int vk)
{
    // Row 0 is what a search already chooses, so the key goes on to row 1 when there is one.
    // Returning true keeps the box from handling the key as well.
    if (vk == 40) {
        List1->setFocus();
        if (List1->count() > 1)
            List1->defineLinha(1);
        return true;
    }
    // These keys start the search over: the text is emptied and List1 gets all names back. The
    // filter is off meanwhile so that clear() does not make Text1_Change choose the first name.
    // The key still goes on to the box.
    if (vk == 8 || vk == 46 || vk == 12) {
        FiltroAtivo = false;
        Text1->clear();
        CarregaList1();
        FiltroAtivo = true;
    }
    return false;
}

void FrmInicio::List1_Click()
{
    if (CliqueAtivo) {
        // Otherwise writing the full name would set off Text1_Change and narrow the list to the
        // names beginning with it.
        FiltroAtivo = false;
        Text1->setText(List1->textoAtual());
        FiltroAtivo = true;
    }
    const int k = List2->linhaDoTexto(Text1->text());
    if (k >= 0)
        List2->defineLinha(k);
}

void FrmInicio::List1_KeyDown(int vk)
{
    if (vk == 38 && List1->currentRow() == 0) {
        // Set before setFocus, because the focus event can run Text1_GotFocus while that call is
        // still in progress.
        m_cursorNoFim = true;
        Text1->setFocus();
        // With the focus already there, the request is dropped and the cursor placed directly, so
        // a later focus does not find an old request. If the focus has not arrived yet, the flag
        // waits for it.
        if (Text1->hasFocus()) {
            m_cursorNoFim = false;
            Text1->deselect();
            Text1->end(false);
        }
    }
}

void FrmInicio::List1_DblClick()
{
    // Without a chosen student a double click does nothing, rather than bring up the questions of
    // entrar.
    if (G().AlunoAtual > 0)
        Image7_Click(7);
}

// The one place where a List2 row becomes the current student: row 4 sets AlunoAtual to 5 and
// fills the panel from that record.
void FrmInicio::List2_Click()
{
    Globais &g = G();
    const int linha = List2->currentRow();
    // Row -1 comes from Zera; a row past the records is refused before Alunos is read.
    if (linha < 0 || linha + 1 > g.numAlunos())
        return;
    g.AlunoAtual = linha + 1;
    const DadosAluno &a = g.Alunos.at(g.AlunoAtual);
    // A student who has not started is shown at lesson 1, but the record keeps its 0, which
    // entraNasLicoes needs to show the welcome.
    const qint16 n = a.LicaoAtual < 1 ? qint16(1) : a.LicaoAtual;
    LBPainelNome->setText(a.Nome);
    const QString registro = Aula(n);
    const qint16 fase = Fase(registro);
    LBPainelAula->setText(QStringLiteral("Fase: ") + QString::number(fase) + QStringLiteral("   -    Lição: ") +
                          QString::number(PuxaAula(registro).toInt()));
    LbPainelPerfil->setText(textoPainelPerfilSaida());
    // Phase 3 still shows "Alfanumérico"; "Numérico" begins with phase 4.
    LbPainelTeclado->setText(fase > 3 ? QStringLiteral("Numérico") : QStringLiteral("Alfanumérico"));
}

void FrmInicio::Image10_Click()
{
    // The load processes events, so a second click could otherwise start another load inside the
    // first.
    Image10->setEnabled(false);
    CarregaAlunos(G().PastaCadastro);
    Image10->setEnabled(true);
}

void FrmInicio::Zera()
{
    // List2_Click returns early on row -1, so the student number and the labels are cleared here.
    List2->defineLinha(-1);
    G().AlunoAtual = 0;
    for (QLabel *l : {LBPainelNome, LbPainelPerfil, LBPainelAula, LbPainelTeclado})
        l->clear();
}

// Undoes the narrowing by copying the full list back, and leaves no student chosen.
void FrmInicio::CarregaList1()
{
    List1->preenche(List2->nomes());
    Zera();
}

// Both lists get the name, so the record must stand at the matching place in G().Alunos. The
// growth of List2 by one is also how entrar knows that a student was registered.
void FrmInicio::acrescentaAluno(const QString &nome)
{
    List1->acrescenta(nome);
    List2->acrescenta(nome);
    mostraListaVazia(false);
}

void FrmInicio::AtualizaPainel()
{
    LbPainelPerfil->setText(textoPainelPerfilSaida());
    LBPainelAula->setText(textoPainelAulaSaida());
}

// ---------------------------------------------------------------------------------------
// Menu and keys.

bool FrmInicio::alunoSelecionado() const
{
    const Globais &g = G();
    return g.alunoSelecionado();
}

void FrmInicio::Image7_Click(int index)
{
    // The records and lists are being rebuilt while this is false.
    if (!ListaPronta)
        return;
    switch (index) {
    case 1: cadastraAluno(); break;
    case 2: mostraJanela(QStringLiteral("FrmOPC")); break;
    case 3:
        tocaClique();
        AbreAjuda();
        break;
    case 4:
        hide();
        svc().encerrarPrograma(0);
        break;
    case 5: excluiAluno(); break;
    case 6: editaPerfil(); break;
    case 7: entrar(); break;
    default: break;
    }
}

void FrmInicio::cadastraAluno()
{
    Globais &g = G();
    tocaClique();
    bool perguntou = false;
    if (!LiberaAcao(QString::fromLatin1(RESTRICAO_CADASTRAR), nullptr, &perguntou))
        return;
    for (;;) {
        g.ModoCadastro = QStringLiteral("Novo");
        // Emptied before the window opens, so a name found afterwards comes from this registration
        // and an empty one ends the loop.
        g.NovoAlunoNome.clear();
        svc().mostrarModal(new FrmNovoAluno(this));
        if (g.NovoAlunoNome.isEmpty())
            return;
        List1->defineLinha(List1->linhaDoTexto(g.NovoAlunoNome));
        mostraListaVazia(false);
        // Someone who gave the administrator password may register a whole class.
        if (!perguntou || svc().MsgBox(QStringLiteral("Cadastrar mais um aluno?"), vbYesNo) != vbYes)
            return;
    }
}

void FrmInicio::excluiAluno()
{
    Globais &g = G();
    if (List1->count() == 0) {
        svc().MsgBox(kNaoExiste, vbOKOnly);
        return;
    }
    // The List2 row decides which record is deleted, so it must exist and lie within the records;
    // a visible choice in List1 is required too.
    if (List1->currentRow() < 0 || List2->currentRow() < 0 || List2->currentRow() + 1 > g.numAlunos()) {
        svc().MsgBox(QStringLiteral("Selecione primeiro na lista o nome de usuário que deseja excluir"), vbOKOnly);
        return;
    }
    g.AlunoAtual = List2->currentRow() + 1;
    tocaClique();
    // A copy, so it stays valid whatever happens to G().Alunos while the permission is being
    // asked.
    const DadosAluno aluno = g.Alunos.at(g.AlunoAtual);
    if (!LiberaAcao(QString::fromLatin1(RESTRICAO_EXCLUIR), &aluno))
        return;
    // A deletion shifts the records after it, so both lists are loaded again to keep rows and
    // numbers together. On failure they stay as they are.
    if (ExcluiAluno(G().AlunoAtual))
        CarregaAlunos(G().PastaCadastro);
    else
        svc().MsgBox(ComAvisoDaTrava(QStringLiteral("Acesso não permitido ao arquivo de cadastro\r\rVerifique se o "
                                                    "arquivo está protegido contra gravação")),
                     vbOKOnly);
    if (List1->count() == 0) {
        Text1->clear();
        PicListvazio->move(Tw(this, fundosregistro::InicioPicListvazioAposExcluir.x()),
                           Tw(this, fundosregistro::InicioPicListvazioAposExcluir.y()));
        mostraListaVazia(true);
    }
}

void FrmInicio::editaPerfil()
{
    Globais &g = G();
    if (List2->count() == 0) {
        svc().MsgBox(kNaoExiste, vbOKOnly);
        return;
    }
    if (List2->currentRow() < 0 || List2->currentRow() + 1 > g.numAlunos()) {
        svc().MsgBox(kSelecione, vbOKOnly);
        return;
    }
    g.AlunoAtual = List2->currentRow() + 1;
    tocaClique();
    // Registration and profile share FrmNovoAluno; the mode is set before that window is built, as
    // in cadastraAluno.
    g.ModoCadastro = QStringLiteral("Perfil");
    const DadosAluno aluno = g.Alunos.at(g.AlunoAtual);
    if (!LiberaAcao(QString::fromLatin1(RESTRICAO_PERFIL), &aluno))
        return;
    auto *frm = new FrmNovoAluno(this);
    frm->ImgPerfil->show();
    frm->Text1->setText(List1->textoAtual());
    svc().mostrarModal(frm);
    LbPainelPerfil->setText(textoPainelPerfilSaida());
}

// A chosen student goes to the lessons; visible names without a choice bring a message; an empty
// visible list, even one emptied by the search, leads to an offer to register.
void FrmInicio::entrar()
{
    Globais &g = G();
    // A number left from earlier must not pass for a chosen student when there are no names.
    if (List2->count() == 0)
        g.AlunoAtual = 0;
    if (alunoSelecionado()) {
        entraNasLicoes(true);
        return;
    }
    if (List1->count() > 0) {
        svc().MsgBox(QStringLiteral("Selecione o seu nome de usuário na lista antes de continuar\rSe o seu nome não "
                                    "estiver na lista clique em Cadastrar novo Usuário"),
                     vbOKOnly);
        return;
    }
    if (svc().MsgBox(QStringLiteral("Este aluno não está cadastrado.\r\rDeseja cadastrar agora?"), vbYesNo) != vbYes)
        return;
    // Kept to tell a registration from a cancelled window: with 30 names before, only 31
    // afterwards goes on.
    const int d = List2->count();
    if (!LiberaAcao(QString::fromLatin1(RESTRICAO_CADASTRAR), nullptr))
        return;
    g.ModoCadastro = QStringLiteral("Novo");
    auto *frm = new FrmNovoAluno(this);
    // The name typed in the search is carried over, so it need not be typed again.
    if (!Text1->text().isEmpty())
        frm->Text1->setText(Text1->text());
    svc().mostrarModal(frm);
    if (List2->count() != d + 1)
        return;
    // The visible list was empty before, so the new name stands in row 0.
    List1->defineLinha(0);
    if (alunoSelecionado())
        entraNasLicoes(false);
}

// With releLinha the student's permission is asked and the record read again from the register. A
// student just registered by entrar skips both, as well as the hiding of List1.
void FrmInicio::entraNasLicoes(bool releLinha)
{
    Globais &g = G();
    const int i = g.AlunoAtual;
    FrmDedos *dedos = nullptr;
    if (releLinha) {
        const DadosAluno aluno = g.Alunos.at(i);
        if (!LiberaAcao(QString(), &aluno))
            return;
        // The register may be shared: take what another computer wrote meanwhile.
        const QString valor = LeLinhaAluno(aluno.Codigo);
        // The student is gone from the register, so the lists are loaded again to drop the name.
        if (valor.isEmpty() || valor == QLatin1String("Excluir")) {
            svc().MsgBox(QStringLiteral("O aluno selecionado nao consta mais no cadastro"), vbOKOnly);
            CarregaAlunos(G().PastaCadastro);
            return;
        }
        // The values are read into a copy, and the record in memory is replaced only when that
        // succeeded.
        DadosAluno relido = aluno;
        if (const int erro = AtualizaAlunoDoValor(relido, valor)) {
            // A line whose numbers cannot be read is reported as the load reports it,
            // and nobody enters with half-read pass marks.
            svc().MsgBox(QStringLiteral("Erro número K") + QString::number(erro), vbOKOnly);
            return;
        }
        G().Alunos[i] = relido;
        List1->hide();
        dedos = new FrmDedos(this);
        processa(2);
    }
    if (G().Alunos.at(i).LicaoAtual != 0) {
        TocaSom(QStringLiteral("login.wav"));
    } else {
        svc().mostrarModal(new FrmBemVindo(this));
        // In memory only: the file keeps 0 until a lesson is passed.
        G().Alunos[i].LicaoAtual = 1;
    }
    // The window built above is used when there is one. The lesson window is asked for after this
    // call returns.
    svc().mostrarModal(dedos ? dedos : new FrmDedos(this));
    svc().mostrarModal(Form1Carregado());
    if (releLinha) {
        List1->show();
        processa(2);
        // Writes the name of List1's current row into the search box again and looks it up in
        // List2.
        List1_Click();
    }
}

void FrmInicio::Image4_Click()
{
    Globais &g = G();
    if (List1->count() == 0) {
        svc().MsgBox(kNaoExiste, vbOKOnly);
        return;
    }
    // A search can leave a row without a student or the other way round, so both are checked.
    if (List1->currentRow() < 0 || !alunoSelecionado()) {
        svc().MsgBox(kSelecione, vbOKOnly);
        return;
    }
    const DadosAluno aluno = g.Alunos.at(g.AlunoAtual);
    if (!LiberaAcao(QString(), &aluno))
        return;
    mostraJanela(QStringLiteral("FrmSenhaUser"));
}

void FrmInicio::Image6_Click()
{
    if (!ListaPronta)
        return;
    if (!LiberaAcao(QString::fromLatin1(RESTRICAO_MANUTENCAO), nullptr))
        return;
    mostraJanela(QStringLiteral("FrmManutCadastro"));
    // The maintenance window can delete students, so the numbers held from before may no longer
    // fit.
    CarregaAlunos(G().PastaCadastro);
    if (List1->count() == 1)
        List1->defineLinha(0);
}

bool FrmInicio::Form_KeyDown(int vk, bool shift, bool ctrl, bool alt)
{
    // The three modifiers together are enough, whichever key comes with them.
    if (shift && ctrl && alt) {
        PulaLicao();
        return true;
    }
    if (vk == 13) {
        Image7_Click(7);
        return true;
    }
    // Only moves the focus; returning false lets the handlers of Text1 or List1 still see the key.
    if (vk == 38 || vk == 40)
        List1->setFocus();
    return false;
}

void FrmInicio::PulaLicao()
{
    Globais &g = G();
    if (List1->count() == 0 || !alunoSelecionado()) {
        svc().MsgBox(QStringLiteral("Você deve selecionar primeiro o nome do aluno"), vbOKOnly);
        return;
    }
    if (!LiberaAcao(QString::fromLatin1(RESTRICAO_CADASTRAR), nullptr))
        return;
    QString resposta = svc().InputBox(QStringLiteral("Informe qual licão deseja definir para o usuario "),
                                      QStringLiteral("Ir para"), QString());
    // Blanks inside the number are dropped too, so "1 2" is read as 12.
    resposta.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    const double v = ValNumero(resposta);
    // Written as a negated range so that a NaN is refused as well; the limits are checked before
    // the value becomes an integer.
    if (!(v >= 0.5 && v <= 280.5))
        return;
    const int licao = ArredondaPar(v);
    // Rounding at the edges can leave the range: 0.6 becomes 1 and passes, while 0.5 rounded to 0
    // is refused. The student is checked again because dialogs ran in between.
    if (licao < 1 || licao > 280 || !alunoSelecionado())
        return;
    G().Alunos[g.AlunoAtual].LicaoAtual = qint16(licao);
    GravaAluno(g.AlunoAtual);
    // The List2 row has not changed, so its handler is called directly to show the new lesson on
    // the panel.
    List2_Click();
}

// Returning true means the key is used up and the control does not get it.
bool FrmInicio::previaTecla(QObject *controle, QKeyEvent *ev)
{
    // The window sees the key first, then the control's own handler, then the control's
    // ordinary handling.
    const TeclaWin t = traduzTecla(ev);
    const int vk = t.vk;
    if (Form_KeyDown(vk, t.shift, t.ctrl, t.alt))
        return true;
    // Key 38 is held back from the box because Form_KeyDown has just moved the focus to the list.
    if (controle == Text1)
        return Text1_KeyDown(vk) || vk == 38;
    if (controle == List1) {
        // Going up from the first row leads back to the search box, so the list must not handle
        // that key too.
        const bool voltaAoTexto = vk == 38 && List1->currentRow() == 0;
        List1_KeyDown(vk);
        return voltaAoTexto;
    }
    // The start screen closes only through its menu.
    return ev->key() == Qt::Key_Escape;
}

bool FrmInicio::eventFilter(QObject *obj, QEvent *ev)
{
    // Only watches the focus arriving; the event goes on to the base class as usual.
    if (obj == Text1 && ev->type() == QEvent::FocusIn)
        Text1_GotFocus();
    return JanelaDesenhada::eventFilter(obj, ev);
}

void FrmInicio::closeEvent(QCloseEvent *ev)
{
    // The start screen lives as long as the program, which ends from its menu: a close
    // asked by the window manager would leave the bare backdrop over the whole screen.
    ev->ignore();
}

void FrmInicio::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    // The zero timer puts the work off until the event loop runs again, since the search for the
    // register can open message boxes and must not do so inside the show event.
    if (!JaAtivado)
        QTimer::singleShot(0, this, &FrmInicio::Form_Activate);
}
