/*
 * Builds the options window, loads its controls from the settings in G() and, on OK, copies them
 * back there and writes them to the configuration. A changed box or radio button has no effect
 * until Command1_Click, which updates G() first and then saves from it. Label1 follows its own
 * path: the administrator password is asked for, or created when there is none, before the
 * settings window opens. Its caption depends on whether a password exists, so SenhaAdministrador()
 * is read again after the modal windows that may change it.
 */
#include "frmopc.h"

#include "acesso.h"
#include "frmalterarsenha.h"
#include "frmconfigsenha.h"
#include "lessons/fundos.h"
#include "shell/config.h"
#include "shell/globais.h"
#include "shell/janelas.h"
#include "shell/platform/servicos.h"
#include "shell/platform/teclas.h"
#include "shell/ppp.h"
#include "shell/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

namespace {
const QString kCadastrar = QStringLiteral("Cadastrar senha");
const QString kConfigurar = QStringLiteral("Configurar senha");

// Controle needs a (text, parent) constructor, as QRadioButton and QCheckBox have. The rectangle
// comes in twips and TwRect turns it into pixels; pai owns the control, so nothing here deletes
// it.
template <class Controle>
Controle *controle(const QString &nome, const QString &texto, const QRect &tw, QWidget *pai)
{
    auto *c = new Controle(texto, pai);
    c->setObjectName(nome);
    c->setGeometry(TwRect(tw));
    c->setFont(fonteArial(8.25));
    return c;
}

QString umOuZero(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

FrmOPC::FrmOPC(QWidget *pai)
    : JanelaDesenhada(&fundosregistro::opc, fundosregistro::OpcLarguraTw, fundosregistro::OpcAlturaTw, pai)
{
    namespace f = fundosregistro;
    setObjectName(QStringLiteral("FrmOPC"));
    Image1 = new BandaTitulo(QStringLiteral("Image1"), this);
    Image1->setGeometry(TwRect(f::OpcFaixa));

    Option1 = controle<QRadioButton>(QStringLiteral("Option1"),
                                     QStringLiteral("ABNT2 (Teclado que possui  a tecla \"Ç\")"), f::OpcOption1, this);
    Option2 = controle<QRadioButton>(QStringLiteral("Option2"), QStringLiteral("ABNT "), f::OpcOption2, this);
    Option3 = controle<QRadioButton>(QStringLiteral("Option3"), QStringLiteral("Português (Portugal)"), f::OpcOption3, this);
    // The group keeps the three layouts exclusive: checking one unchecks the others, which the
    // load step relies on when it checks a single button.
    auto *grupo = new QButtonGroup(this);
    for (QRadioButton *o : {Option1, Option2, Option3})
        grupo->addButton(o);
    Check1 = controle<QCheckBox>(QStringLiteral("Check1"), QStringLiteral("habilitar som"), f::OpcCheck1, this);
    Check4 = controle<QCheckBox>(QStringLiteral("Check4"), QStringLiteral("Marcar teclas requeridas no teclado virtual"),
                                 f::OpcCheck4, this);
    Check2 = controle<QCheckBox>(QStringLiteral("Check2"), QStringLiteral("Mudar a cor do texto conforme o desempenho"),
                                 f::OpcCheck2, this);

    Label1 = new RotuloClicavel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Configurar Senha"));
    Label1->setGeometry(TwRect(f::OpcLabel1));
    Label1->setFont(fonteArial(8.25, true));
    Label1->setStyleSheet(QStringLiteral("QLabel { color: #1F5FB4; text-decoration: underline; }"
                                         "QLabel:focus { border: 1px dotted #0B2457; }"));
    Label1->setCursor(Qt::PointingHandCursor);
    // Reached by Tab too; Space or Enter opens it.
    Label1->setFocusPolicy(Qt::TabFocus);
    // A label does nothing with keys by itself; the filter sends its key presses to previaTecla,
    // which turns Enter and Space into a click.
    observaTeclas(Label1);
    connect(Label1, &RotuloClicavel::clicado, this, &FrmOPC::Label1_Click);

    Command1 = new BotaoPintado(f::botoesOpc().first(), this);
    connect(Command1, &QAbstractButton::clicked, this, &FrmOPC::Command1_Click);

    // Load.
    const Globais &g = G();
    (g.TecladoAbnt2 ? Option1 : g.TecladoPortugal ? Option3 : Option2)->setChecked(true);
    Check1->setChecked(g.SomAtivo);
    Check2->setChecked(g.AlertaLabel);
    Check4->setChecked(g.MarcaTeclas);
    if (SenhaAdministrador().isEmpty())
        Label1->setText(kCadastrar);
    if (g.DpiAlterado)
        AjustarDpi(this);
    centraNaTela(this);
}

// Both layout flags are cleared first, because the pair false/false is how Option2 is stored. With
// Option3 checked, TecladoAbnt2 stays false and TecladoPortugal becomes true, so ABNT2 is written
// as "0" and PORTUGAL as "1".
void FrmOPC::Command1_Click()
{
    Globais &g = G();
    g.TecladoAbnt2 = false;
    g.TecladoPortugal = false;
    if (Option1->isChecked())
        g.TecladoAbnt2 = true;
    else if (!Option2->isChecked() && Option3->isChecked())
        g.TecladoPortugal = true;
    g.SomAtivo = Check1->isChecked();
    g.MarcaTeclas = Check4->isChecked();
    g.AlertaLabel = Check2->isChecked();
    // Failed writes leave the choices for this run only.
    const QString secao = QStringLiteral("Config");
    GravaConfig(secao, QStringLiteral("ABNT2"), umOuZero(g.TecladoAbnt2));
    GravaConfig(secao, QStringLiteral("PORTUGAL"), umOuZero(g.TecladoPortugal));
    GravaConfig(secao, QStringLiteral("TocarSom"), umOuZero(g.SomAtivo));
    GravaConfig(secao, QStringLiteral("MarcarTeclas"), umOuZero(g.MarcaTeclas));
    GravaConfig(secao, QStringLiteral("AlertaNoLabel"), umOuZero(g.AlertaLabel));
    // An open lesson window takes the alert-off colours at once; a closed one is left alone.
    if (!g.AlertaLabel)
        executaAcao(QStringLiteral("Form1.AlertaDesligado"));
    // accept() does not pass through reject(), so the empty override in the header does not stop
    // it from closing the window.
    accept();
}

// Returning true consumes the key. Enter or Space on another control gives false and keeps its
// normal handling.
bool FrmOPC::previaTecla(QObject *controle, QKeyEvent *ev)
{
    const int vk = traduzTecla(ev).vk;
    if (controle == Label1 && (vk == 13 || vk == 32)) {
        Label1_Click();
        return true;
    }
    return false;
}

// With a password set, PedeSenha must succeed to go on; without one, a password must first be
// created.
void FrmOPC::Label1_Click()
{
    if (!SenhaAdministrador().isEmpty()) {
        if (!PedeSenha(QString::fromLatin1(SENHA_ADMINISTRADOR)))
            return;
    } else {
        svc().mostrarModal(new FrmAlterarSenha(this));
        // Still empty means that no password was created, so the settings stay closed and the
        // caption stays as it was.
        if (SenhaAdministrador().isEmpty())
            return;
        Label1->setText(kConfigurar);
    }
    svc().mostrarModal(new FrmConfigSenha(this));
    // The password may be gone once the settings window closes, so the caption goes back to
    // offering its creation.
    if (SenhaAdministrador().isEmpty())
        Label1->setText(kCadastrar);
}
