/*
 * Lets the user change the register folder by typing or choosing it, copy the register file, and
 * reach the student deletion window. Both ways of changing the folder end in LocalCadastro, which
 * asks before creating a register, tests the access and only then updates the global folder, the
 * start screen and the text box. A typed folder is acted on when the close button is pressed, and
 * the window stays open if it is refused. The copy leaves the current folder setting alone and
 * passes a chain of checks before anything is written.
 */
#include "frmmanutcadastro.h"

#include "cadastro.h"
#include "frminicio.h"
#include "frmmanut.h"
#include "lessons/fundos.h"
#include "shell/files/arquivos.h"
#include "shell/config.h"
#include "shell/globais.h"
#include "shell/pastas.h"
#include "shell/platform/servicos.h"
#include "shell/ppp.h"
#include "shell/testaacesso.h"
#include "shell/twips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {
const QString kCancelada = QStringLiteral("Operação cancelada");
const QString kSemCopia = QStringLiteral("Não foi possível fazer a copia do cadastro no local indicado");

// Both names reach the same file (links and a folder typed two ways included).
bool mesmoArquivo(const QString &a, const QString &b)
{
    // canonicalFilePath() is empty for a missing file, so two missing files would seem to be the
    // same one. In that case the cleaned absolute paths are compared instead:
    // "C:/dados/../copia/x" becomes "C:/copia/x".
    const QFileInfo fa(a), fb(b);
    if (!fa.exists() || !fb.exists())
        return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}
} // namespace

QString MensagemLocalDeRede(const QString &pasta)
{
    const QString sep = QStringLiteral("\r\r");
    // A path such as \\servidor\alunos or //servidor/alunos names a share, so the advice is about
    // the computer and share names. A path on a drive letter such as Z: gets the advice about the
    // path.
    const bool compartilhamento = pasta.startsWith(QLatin1String("//")) || pasta.startsWith(QLatin1String("\\\\"));
    const QString nome = compartilhamento
                             ? QStringLiteral("- Verifique se digitou o nome do computador e do compartilhamento corretamente.")
                             : QStringLiteral("- Verifique se o caminho foi digitado corretamente");
    return QStringLiteral("Se for um local ou unidade de rede, verifique se está disponível no momento.") + sep + nome +
           sep + QStringLiteral("- Acesse localmente a pasta e verifique o comparilhamento e as permissões.") + sep +
           QStringLiteral("Se desejar você pode criar um novo cadastro em outro local ou utilizar um outro cadastro.");
}

FrmManutCadastro::FrmManutCadastro(QWidget *pai)
    : JanelaDesenhada(&fundosregistro::manutCadastro, fundosregistro::ManutLarguraTw, fundosregistro::ManutAlturaTw,
                      pai)
{
    namespace f = fundosregistro;
    setObjectName(QStringLiteral("FrmManutCadastro"));
    Image2 = new BandaTitulo(QStringLiteral("Image2"), this);
    Image2->setGeometry(TwRect(f::ManutFaixa));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwRect(f::ManutText1));
    Text1->setAccessibleName(QStringLiteral("Local do cadastro de alunos"));
    // A name without a branch of its own falls to the last one and becomes Image1, the close
    // button. A button added to the table needs its branch before that one, and the table must
    // keep the close button, since Image1 is used right after the loop.
    for (const f::Botao &b : f::botoesManutCadastro()) {
        auto *a = new BotaoPintado(b, this);
        if (b.nome == QLatin1String("Image3"))
            connect(Image3 = a, &QAbstractButton::clicked, this, &FrmManutCadastro::Image3_Click);
        else if (b.nome == QLatin1String("ImgAbrir"))
            connect(ImgAbrir = a, &QAbstractButton::clicked, this, &FrmManutCadastro::ImgAbrir_Click);
        else if (b.nome == QLatin1String("ImgNovo"))
            connect(ImgNovo = a, &QAbstractButton::clicked, this, &FrmManutCadastro::ImgNovo_Click);
        else if (b.nome == QLatin1String("ImgBackup"))
            connect(ImgBackup = a, &QAbstractButton::clicked, this, &FrmManutCadastro::ImgBackup_Click);
        else
            connect(Image1 = a, &QAbstractButton::clicked, this, &FrmManutCadastro::Image1_Click);
    }
    Image1->setCursor(Qt::ArrowCursor);
    observaTeclas(Text1);

    // Load.
    Text1->setText(G().PastaCadastro);
    if (G().DpiAlterado)
        AjustarDpi(this);
}

void FrmManutCadastro::voltaAoTexto()
{
    Text1->selectAll();
    Text1->setFocus();
}

// An unchanged folder closes the window without any test. A changed one must pass the read test
// and then LocalCadastro.
void FrmManutCadastro::Image1_Click()
{
    EsperaJanela(this, true);
    if (Text1->text() != G().PastaCadastro) {
        QString pasta = Text1->text();
        if (TestaAcesso(pasta, QStringLiteral("Ler"), false) != 0) {
            EsperaJanela(this, false);
            // The message needs the typed text, so it comes before the box goes back to the
            // current folder.
            if (CaminhoDeRede(Text1->text()))
                svc().MsgBox(MensagemLocalDeRede(Text1->text()), vbOKOnly);
            Text1->setText(G().PastaCadastro);
            voltaAoTexto();
            return;
        }
        QString local = Text1->text();
        // After a refusal here the typed text stays in the box, selected for correction, and the
        // former register remains the open one.
        if (!LocalCadastro(local)) {
            EsperaJanela(this, false);
            voltaAoTexto();
            return;
        }
    }
    EsperaJanela(this, false);
    accept();
}

void FrmManutCadastro::CarregaList(const QString &)
{
    if (FrmInicio *inicio = FrmInicio::atual())
        inicio->CarregaList();
}

// The returns of false all come before g.PastaCadastro is set, so a refusal or a failed test
// leaves the open register in use.
bool FrmManutCadastro::LocalCadastro(QString &pasta)
{
    Globais &g = G();
    if (pasta.isEmpty())
        return false;
    const bool temCadastro = PastaTemCadastro(pasta);
    if (!temCadastro) {
        if (svc().MsgBox(QStringLiteral("Não há cadastro de alunos no local especificado.\r\rdeseja criar um cadastro "
                                        "de alunos em ") +
                             pasta + QStringLiteral("?"),
                         vbYesNo) != vbYes)
            return false;
    }
    // An existing register opens even when the write test fails (after its message);
    // a new one needs a folder that can be written.
    for (;;) {
        // An existing register leaves the loop after one test. For a new one, 0 goes on, -1 gives
        // up and any other value tests again.
        const int t = TestaAcesso(pasta, QStringLiteral("Gravar"), true);
        if (temCadastro || t == 0)
            break;
        if (t == -1)
            return false;
    }
    pasta = comBarra(pasta);
    if (!temCadastro)
        svc().MsgBox(QStringLiteral("Cadastro criado em exito em: \r\r") + pasta, vbOKOnly);
    // The global folder must be set before CarregaList, because the start screen loads from it.
    g.PastaCadastro = pasta;
    GravaBanco(g.PastaCadastro);
    CarregaList();
    Text1->setText(g.PastaCadastro);
    if (FrmInicio *inicio = FrmInicio::atual())
        inicio->Text1->clear();
    // The current student's number was an index into the former register's students and means
    // nothing in the one just opened.
    if (temCadastro)
        g.AlunoAtual = 0;
    return true;
}

void FrmManutCadastro::Image3_Click()
{
    // The list's load lets the window's events through: nothing here may run meanwhile.
    EsperaJanela(this, true);
    // The constructor already loads the register, so the outcome is known before the window is
    // shown. When the load was given up, the object is deleted here rather than left to its
    // parent.
    auto *frm = new FrmManut(this);
    EsperaJanela(this, false);
    if (!frm->carregou()) {
        delete frm;
        return;
    }
    svc().mostrarModal(frm);
}

// Serves ImgNovo_Click too: LocalCadastro finds out from the folder's contents whether to open or
// to create. An empty folder name changes nothing.
void FrmManutCadastro::ImgAbrir_Click()
{
    QString pasta = SelecionaPasta(G().PastaCadastro, this,
                                   QStringLiteral("Informe o local onde deseja criar um novo cadastro de alunos ou abrir "
                                                  "um cadastro de alunos existente"));
    if (!pasta.isEmpty())
        LocalCadastro(pasta);
}

void FrmManutCadastro::ImgBackup_Click()
{
    const FrmInicio *inicio = FrmInicio::atual();
    // List2 holds the students whatever the search shows, so a search without matches does not
    // block the copy.
    if (!inicio || inicio->List2->count() == 0) {
        svc().MsgBox(QStringLiteral("Não há dados para copiar pois não existe alunos neste cadastro."), vbOKOnly);
        return;
    }
    QString pasta = SelecionaPasta(QDir::rootPath(), this,
                                   QStringLiteral("Informe o local onde deseja criar a copia do cadastro atual"));
    if (pasta.isEmpty()) {
        svc().MsgBox(kCancelada, vbOKOnly);
        return;
    }
    // There is no second try here: unlike in LocalCadastro, any result but 0 ends the copy.
    if (TestaAcesso(pasta, QStringLiteral("Gravar"), false) != 0) {
        svc().MsgBox(kSemCopia, vbOKOnly);
        return;
    }
    const QString origem = CaminhoCadastro();
    const QString destino = comBarra(pasta) + NomeArquivoCadastro();
    // The register's own folder holds no copy of it: refused rather than overwritten.
    if (mesmoArquivo(origem, destino)) {
        svc().MsgBox(QStringLiteral("O cadastro atual já está neste local.\r\rEscolha outra pasta para a cópia."),
                     vbOKOnly);
        return;
    }
    if (QFileInfo::exists(destino) &&
        svc().MsgBox(QStringLiteral("Já existe um cadastro no local especificado.\r\rDeseja sobregravar?"), vbYesNo) !=
            vbYes) {
        svc().MsgBox(kCancelada, vbOKOnly);
        return;
    }
    // The copy replaces an older one whole, so a failed copy leaves that one as it was
    // and is reported as failed.
    QByteArray bytes;
    // The && stops at the first failure, so nothing is written when the register could not be
    // read, and an empty buffer cannot replace an older copy.
    const bool copiou = lerArquivo(origem, bytes) == ErroNenhum && gravarArquivo(destino, bytes) == ErroNenhum &&
                        QFileInfo::exists(destino);
    svc().MsgBox(copiou ? QStringLiteral("A copia do cadastro foi concluída com êxito") : kSemCopia, vbOKOnly);
}
