/*
 * Builds a small fixed-size dialog that takes a new administrator password twice and stores it. OK
 * checks the length, then that both entries match, then writes through GravaSenhaAdministrador; a
 * failure at any step shows a message, empties the fields and leaves the dialog open. It closes as
 * accepted only after a successful write.
 */
#include "frmalterarsenha.h"

#include "acesso.h"
#include "lessons/fundos.h"
#include "shell/camposenha.h"
#include "shell/globais.h"
#include "shell/platform/servicos.h"
#include "shell/ppp.h"
#include "shell/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmAlterarSenha::FrmAlterarSenha(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("FrmAlterarSenha"));
    setWindowTitle(QStringLiteral("Senha do Administrador"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Tw(4680), Tw(2100));
    setFont(fonteArial(8.25));

    // Makes one label with its entry 270 twips below: topo 180 puts the label at 180 and the entry
    // at 450, ending at 765, clear of the next label at 960.
    auto campo = [this](const QString &nome, const QString &legenda, int topo, QLabel *&rotulo) {
        rotulo = new QLabel(legenda, this);
        rotulo->setGeometry(TwRect(240, topo, 3000, 255));
        auto *t = new QLineEdit(this);
        t->setObjectName(nome);
        t->setGeometry(TwRect(240, topo + 270, 2400, 315));
        t->setMaxLength(12);
        ComoCampoSenha(t);
        rotulo->setBuddy(t);
        return t;
    };
    Text1 = campo(QStringLiteral("Text1"), QStringLiteral("Informe a nova Senha  (Administrador):"), 180, Label1);
    Text2 = campo(QStringLiteral("Text2"), QStringLiteral("Redigite a senha (para confirmação):"), 960, Label2);

    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwRect(3120, 420, 1320, 375));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwRect(3120, 1200, 1320, 375));
    connect(Command1, &QPushButton::clicked, this, &FrmAlterarSenha::Command1_Click);
    // Esc ends a dialog through reject, as the cancel button does.
    connect(Command2, &QPushButton::clicked, this, &FrmAlterarSenha::Command2_Click);

    // Runs last, when all the child widgets exist and have their geometry.
    if (G().DpiAlterado)
        AjustarDpi(this);
}

// Both entries go, not just the second, so the next attempt is typed in full again.
void FrmAlterarSenha::recomeca()
{
    Text1->clear();
    Text2->clear();
    Text1->setFocus();
}

void FrmAlterarSenha::Command1_Click()
{
    const QString senha = Text1->text();
    // With the 12-character limit of the field, lengths 4 to 12 pass. An empty entry stops here,
    // so this dialog cannot remove the password by storing an empty one.
    if (senha.size() < 4) {
        svc().MsgBox(QStringLiteral("A senha deve ter no mínimo 4 caracteres"), vbOKOnly);
        recomeca();
        return;
    }
    if (senha != Text2->text()) {
        svc().MsgBox(QStringLiteral("A senha e a confirmação da senha não conferem"), vbOKOnly);
        recomeca();
        return;
    }
    // A password that was not stored must not look set: the restrictions would not hold.
    if (!GravaSenhaAdministrador(senha)) {
        svc().MsgBox(kSenhaNaoGravada, vbOKOnly);
        recomeca();
        return;
    }
    svc().MsgBox(QStringLiteral("Senha configurada com sucesso\r\rATENÇÃO\r\rAnote sua nova senha em lugar seguro."),
                 vbOKOnly);
    accept();
}

// Nothing needs undoing, since the password is written only in Command1_Click.
void FrmAlterarSenha::Command2_Click() { reject(); }
