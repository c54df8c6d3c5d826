#pragma once
// The start screen: finds or creates the register at its first activation, lists the
// students with a search box and a panel for the selected one, and carries the main
// menu (add, options, help, quit, delete, profile, "Entrar") and its hot keys.
#include "fundosregistro.h"
#include "listaalunos.h"
#include "shell/pastas.h"

#include <QString>

class QLabel;
class QLineEdit;
class AreaClique;

// The register test of a folder: it holds at least one visible file "*.vpx".
bool PastaTemCadastro(const QString &pasta);

class FrmInicio : public JanelaDesenhada {
    Q_OBJECT
public:
    explicit FrmInicio(QWidget *pai = nullptr);
    ~FrmInicio() override;
    // The open start screen, or nullptr (the profile and maintenance windows use it).
    static FrmInicio *atual();

    // ---- controls ---------------------------------------------------------------------
    QLabel *Image1 = nullptr;          // optional logo
    QLabel *Label3 = nullptr;          // version
    QuadroDesenhado *PicEspere = nullptr;     // wait panel
    QLabel *Label2 = nullptr;          // its text
    QLineEdit *Text1 = nullptr;        // search box
    ListaAlunos *List1 = nullptr;      // visible list
    ListaAlunos *List2 = nullptr;      // full list, hidden; entry k is Alunos(k + 1)
    QLabel *LBPainelNome = nullptr;
    QLabel *LbPainelPerfil = nullptr;
    QLabel *LBPainelAula = nullptr;
    QLabel *LbPainelTeclado = nullptr;
    QuadroDesenhado *PicListvazio = nullptr;  // empty-register panel
    AreaClique *Image2 = nullptr;      // "Clique aqui para cadastrar" on PicListvazio
    AreaClique *Image10 = nullptr;     // refresh
    AreaClique *Image7[8] = {};        // menu, indexes 1..7
    AreaClique *Image3 = nullptr;      // "Cadastrar novo usuário"
    AreaClique *Image9 = nullptr;      // "Sair"
    AreaClique *Image4 = nullptr;      // "Senha do usuário"
    AreaClique *Image6 = nullptr;      // register maintenance

    // ---- the window's own variables ---------------------------------------------------
    bool JaAtivado = false;
    bool ListaPronta = false;
    bool FiltroAtivo = true;
    bool CliqueAtivo = true;
    // The fixed shared folder tried first when no register folder is set (tests point
    // it at a scratch folder).
    QString PastaFixa = QString::fromLatin1(PASTA_COMPARTILHADA);

    // ---- finding and loading the register ---------------------------------------------
    void Form_Activate();
    void marcaMedida(const char *etapa);
    void Criar_Cadastro();
    void CarregaList(const QString &caminho = {});
    void CarregaAlunos(QString &caminho);

    // ---- list, search and panel ---------------------------------------------------------
    void Text1_Change();
    void Text1_GotFocus();
    bool Text1_KeyDown(int vk);
    void List1_Click();
    void List1_KeyDown(int vk);
    void List1_DblClick();
    void List2_Click();
    void Image10_Click();
    void Zera();
    void CarregaList1();
    // A new student's name, appended to both lists (the profile window).
    void acrescentaAluno(const QString &nome);
    // The lesson window's exit: the panel's pass marks and lesson as it left them.
    void AtualizaPainel();

    // ---- menu and keys --------------------------------------------------------------------
    void Image7_Click(int index);
    void Image2_Click() { Image7_Click(1); }
    void Image3_Click() { Image7_Click(1); }
    void Image9_Click() { Image7_Click(4); }
    void Image4_Click();
    void Image6_Click();
    // Returns true when the key was used up by the window.
    bool Form_KeyDown(int vk, bool shift, bool ctrl, bool alt);
    void PulaLicao();

protected:
    bool previaTecla(QObject *controle, QKeyEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;

private:
    void Form_Load();
    void montaJanela();
    void procuraCadastro();
    void mostraListaVazia(bool mostra);
    void mensagemCriado();
    void cadastraAluno();
    void excluiAluno();
    void editaPerfil();
    void entrar();
    void entraNasLicoes(bool recarregaLinha);
    bool alunoSelecionado() const;

    bool m_cursorNoFim = false;
};
