/*
 * Shows four tick boxes, one per restricted task, and stores them when OK is pressed. The
 * constructor ticks each box from RestricaoAtiva and Image4_Click writes the same keys back
 * through GravaConfig. Image1 opens the password change over this window, while Image2 removes the
 * password and closes the window without storing the ticks.
 */
#include "frmconfigsenha.h"

#include "acesso.h"
#include "frmalterarsenha.h"
#include "lessons/fundos.h"
#include "shell/config.h"
#include "shell/globais.h"
#include "shell/platform/servicos.h"
#include "shell/ppp.h"
#include "shell/twips.h"

#include <QCheckBox>

namespace {
// The position ties a key to its box: kChaves[i] goes with caixas[i] in the constructor and in
// Image4_Click. A new order in one place alone would store a tick under another task's key.
const char *const kChaves[] = {RESTRICAO_CADASTRAR, RESTRICAO_EXCLUIR, RESTRICAO_MANUTENCAO, RESTRICAO_PERFIL};
}

FrmConfigSenha::FrmConfigSenha(QWidget *pai)
    : JanelaDesenhada(&fundosregistro::configSenha, fundosregistro::ConfigSenhaLarguraTw,
                      fundosregistro::ConfigSenhaAlturaTw, pai)
{
    namespace f = fundosregistro;
    setObjectName(QStringLiteral("FrmConfigSenha"));
    Image3 = new BandaTitulo(QStringLiteral("Image3"), this);
    Image3->setGeometry(TwRect(f::ConfigSenhaFaixa));

    const QString legendas[] = {QStringLiteral("Cadastrar Alunos"), QStringLiteral("Excluir Alunos"),
                                QStringLiteral("Acessar manutenção do cadastro"),
                                QStringLiteral("Alterar Perfil do usuário")};
    QCheckBox **caixas[] = {&Check1, &Check2, &Check3, &Check4};
    for (int k = 0; k < 4; ++k) {
        auto *c = new QCheckBox(legendas[k], this);
        c->setObjectName(QStringLiteral("Check") + QString::number(k + 1));
        // Measured in twips with rows 360 apart, so the third box (k = 2) lies 720 below
        // ConfigSenhaCheckTopo.
        c->setGeometry(TwRect(f::ConfigSenhaQuadro.left() + 300, f::ConfigSenhaCheckTopo + 360 * k, 4800, 300));
        c->setFont(fonteArial(8.25));
        *caixas[k] = c;
    }
    connect(Check3, &QCheckBox::clicked, this, &FrmConfigSenha::Check3_Click);

    // The members are filled in the order botoesConfigSenha() yields its buttons, so that table
    // must hold no more than these three and keep this order.
    AreaClique **areas[] = {&Image1, &Image2, &Image4};
    int k = 0;
    for (const f::Botao &b : f::botoesConfigSenha()) {
        *areas[k++] = new BotaoPintado(b, this);
    }
    connect(Image1, &QAbstractButton::clicked, this, &FrmConfigSenha::Image1_Click);
    connect(Image2, &QAbstractButton::clicked, this, &FrmConfigSenha::Image2_Click);
    connect(Image4, &QAbstractButton::clicked, this, &FrmConfigSenha::Image4_Click);

    // Load: ticked = restricted. Setting Check3 counts as its click, which ticks it.
    for (int i = 0; i < 4; ++i) {
        const bool restrita = RestricaoAtiva(QString::fromLatin1(kChaves[i]));
        (*caixas[i])->setChecked(restrita);
        // QAbstractButton::setChecked does not emit clicked, so the handler is called by hand.
        if (i == 2 && restrita)
            Check3_Click();
    }
    if (G().DpiAlterado)
        AjustarDpi(this);
}

// Qt toggles the box before it emits clicked, so a click that unticks it is undone here.
void FrmConfigSenha::Check3_Click()
{
    // The maintenance window also deletes students: once shown ticked it stays so.
    Check3->setChecked(true);
}

void FrmConfigSenha::Image1_Click() { svc().mostrarModal(new FrmAlterarSenha(this)); }

void FrmConfigSenha::Image2_Click()
{
    if (svc().MsgBox(QStringLiteral("Deseja realmente retirar a senha de Administrador?\r\rQualquer possoa poderá "
                                    "cadastrar, alterar ou excluir alunos e cadastros."),
                     vbYesNo | vbCritical) != vbYes)
        return;
    // The empty text is what takes the password away; when it cannot be stored the window stays
    // open.
    if (!GravaSenhaAdministrador(QString())) {
        svc().MsgBox(kSenhaNaoGravada, vbOKOnly);
        return;
    }
    svc().MsgBox(QStringLiteral("A senha foi retirada com sucesso"), vbOKOnly);
    // reject() does nothing in this class, so the window is closed through done().
    done(QDialog::Rejected);
}

void FrmConfigSenha::Image4_Click()
{
    const QCheckBox *caixas[] = {Check1, Check2, Check3, Check4};
    bool falhou = false;
    for (int i = 0; i < 4; ++i) {
        const QString chave = QString::fromLatin1(kChaves[i]);
        // A ticked box stores an empty text, an unticked one the mark made for its key. The |=
        // does not short-circuit, so the remaining keys are still written after one fails.
        falhou |= GravaConfig(QStringLiteral("Config"), chave, caixas[i]->isChecked() ? QString() : MarcaLivre(chave));
    }
    // A restriction that was not stored would leave its task open: the user is told and
    // the window stays, so that OK can be tried again.
    if (falhou) {
        svc().MsgBox(kRestricoesNaoGravadas, vbOKOnly);
        return;
    }
    accept();
}
