/*
 * Lets the selected student's password be changed in a small window. The constructor decodes the
 * stored password into the masked box; OK checks the characters, encodes the text, puts it back
 * into G().Alunos and saves that student. With no student selected the boxes stay empty and
 * nothing is stored.
 */
#include "frmsenhauser.h"

#include "acesso.h"
#include "cadastro.h"
#include "lessons/fundos.h"
#include "shell/camposenha.h"
#include "shell/codifica.h"
#include "shell/globais.h"
#include "shell/platform/servicos.h"
#include "shell/platform/teclas.h"
#include "shell/ppp.h"
#include "shell/twips.h"

#include <QKeyEvent>
#include <QLineEdit>

FrmSenhaUser::FrmSenhaUser(QWidget *pai)
    : JanelaDesenhada(&fundosregistro::senhaUser, fundosregistro::SenhaUserLarguraTw,
                      fundosregistro::SenhaUserAlturaTw, pai)
{
    namespace f = fundosregistro;
    setObjectName(QStringLiteral("FrmSenhaUser"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwRect(f::SenhaUserText1));
    Text1->setMaxLength(40);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(TwRect(f::SenhaUserText2));
    Text2->setMaxLength(12);
    ComoCampoSenha(Text2);
    // Image1 is matched by name and any other entry becomes Image2, so the table must hold both
    // before the connections below.
    for (const f::Botao &b : f::botoesSenhaUser()) {
        (b.nome == QLatin1String("Image1") ? Image1 : Image2) = new BotaoPintado(b, this);
    }
    connect(Image1, &QAbstractButton::clicked, this, &FrmSenhaUser::Image1_Click);
    connect(Image2, &QAbstractButton::clicked, this, &FrmSenhaUser::Image2_Click);
    observaTeclas(Text1);
    observaTeclas(Text2);

    // Load.
    const Globais &g = G();
    if (g.alunoSelecionado()) {
        const DadosAluno &a = g.Alunos.at(g.AlunoAtual);
        Text1->setText(a.Nome);
        Text2->setText(CodificaTexto(a.Senha, true));
    }
    Text1->setReadOnly(true);
    // The name is shown only: a password typed at once goes into its box.
    Text2->setFocus();
    if (g.DpiAlterado)
        AjustarDpi(this);
}

void FrmSenhaUser::Image1_Click() { reject(); }

// Invalid characters leave the window open and the student unchanged.
void FrmSenhaUser::Image2_Click()
{
    if (!CaracteresDeSenhaValidos(Text2->text())) {
        svc().MsgBox(QStringLiteral("Existem caracteres inválidos na sua senha"), vbOKOnly);
        return;
    }
    Globais &g = G();
    if (g.alunoSelecionado()) {
        DadosAluno &a = g.Alunos[g.AlunoAtual];
        a.Nome = Text1->text().trimmed();
        // The false here pairs with the true in the constructor: one encodes for storage, the
        // other decodes for display.
        a.Senha = CodificaTexto(Text2->text(), false);
        GravaAluno(g.AlunoAtual);
    }
    accept();
}

bool FrmSenhaUser::previaTecla(QObject *, QKeyEvent *ev)
{
    const int vk = traduzTecla(ev).vk;
    if (vk == 13) {
        // The test is on the name, not the password, so Enter can confirm an empty password box,
        // which removes the password.
        if (!Text1->text().isEmpty())
            Image2_Click();
        return true;
    }
    if (vk == 27) {
        Image1_Click();
        return true;
    }
    return false;
}
