/*
 * Asks for a password in a modal window and leaves the verdict in G().SenhaOk. The expected
 * password, already in G().SenhaEsperada when the window is built, decides the caption;
 * SenhaAceita judges the typed text. A wrong password keeps the window open for another try, while
 * Esc and the cancel label close it through reject().
 */
#include "frmsenha.h"

#include "acesso.h"
#include "lessons/fundos.h"
#include "shell/camposenha.h"
#include "shell/globais.h"
#include "shell/platform/servicos.h"
#include "shell/platform/teclas.h"
#include "shell/ppp.h"
#include "shell/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

FrmSenha::FrmSenha(QWidget *pai)
    : JanelaDesenhada(&fundosregistro::senha, fundosregistro::SenhaLarguraTw, fundosregistro::SenhaAlturaTw, pai)
{
    setObjectName(QStringLiteral("FrmSenha"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwRect(600, 630, 3600, 300));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    corDoTexto(Label1, QColor(0x1F, 0x5F, 0xB4));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwRect(fundosregistro::SenhaText1));
    Text1->setMaxLength(12);
    ComoCampoSenha(Text1);
    observaTeclas(Text1);

    Label2 = new RotuloClicavel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("ESC cancela"));
    Label2->setGeometry(TwRect(600, 2040, 2400, 300));
    Label2->setCursor(Qt::PointingHandCursor);
    connect(Label2, &RotuloClicavel::clicado, this, &FrmSenha::Label2_Click);

    const fundosregistro::Botao &ok = fundosregistro::botoesSenha().first();
    // The face under this click area is painted by fundosregistro::senha from the same table
    // entry, so both share one rectangle.
    Image1 = new AreaClique(ok.nome, ok.texto, this);
    Image1->setGeometry(TwRect(ok.tw));
    connect(Image1, &QAbstractButton::clicked, this, &FrmSenha::Image1_Click);

    // Load: the mode caption, then the DPI step.
    Label1->setText(G().SenhaEsperada == QLatin1String(SENHA_ADMINISTRADOR) ? QStringLiteral("Administrador")
                                                                           : QStringLiteral("Usuário ou Admin"));
    if (G().DpiAlterado)
        AjustarDpi(this);
}

// The flag is set before accept(), so it is ready when the modal call returns. A click also checks
// an empty box, which Enter does not.
void FrmSenha::Image1_Click()
{
    if (SenhaAceita(Text1->text())) {
        G().SenhaOk = true;
        accept();
        return;
    }
    G().SenhaOk = false;
    svc().MsgBox(QStringLiteral("Senha incorreta !"), vbOKOnly);
    Text1->clear();
    Text1->setFocus();
}

void FrmSenha::Label2_Click() { reject(); }

// Enter is consumed even when the box is empty, so it goes no further than here.
bool FrmSenha::previaTecla(QObject *, QKeyEvent *ev)
{
    const int vk = traduzTecla(ev).vk;
    if (vk == 13) {
        if (!Text1->text().isEmpty())
            Image1_Click();
        return true;
    }
    if (vk == 27) {
        reject();
        return true;
    }
    return false;
}

// Focus is set at each showing, so typing goes straight into the password box.
void FrmSenha::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    Text1->setFocus();
}
