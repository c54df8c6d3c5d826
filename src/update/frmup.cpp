#include "frmup.h"

#include "assinatura.h"
#include "comum.h"
#include "dl.h"
#include "moduloapoio.h"
#include "progressbarxp.h"
#include "shell/arquivos.h"
#include "shell/globais.h"
#include "shell/pastas.h"
#include "shell/platform/servicos.h"
#include "shell/ppp.h"
#include "shell/twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// The user's cache folder, else the temporary folder; with a trailing separator.
QString pastaDaCopia()
{
    const QString cache = svc().pastaCacheSistema();
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return PastaTemp();
    return comBarra(cache);
}
}

FrmUp::FrmUp(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("FrmUp"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral(" Zolfen Update"));
    setFixedSize(Tw(4605), Tw(1050));

    Label1 = rotuloTahoma(this, QStringLiteral("Label1"), QString(), true, 165, 120);
    Label2 = rotuloTahoma(this, QStringLiteral("Label2"), QStringLiteral("Fazendo o download da versão mais recente..."), false, 165, 405);

    ProgressBarXP1 = new ProgressBarXP(this);
    ProgressBarXP1->setObjectName(QStringLiteral("ProgressBarXP1"));
    ProgressBarXP1->setGeometry(TwRect(135, 690, 4350, 225));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    ProgressBarXP1->setFont(f);
    ProgressBarXP1->setMax(100);
    ProgressBarXP1->setMin(0);
    ProgressBarXP1->setShowText(false);
    ProgressBarXP1->setScrolling(0);
    ProgressBarXP1->setColor(0xC56A31);

    DL1 = new DL(this);

    // Form_Load
    Label1->setText(QStringLiteral("Zolfen - Update do ") + tituloAplicacao());
    Label1->adjustSize();
    if (G().DpiAlterado)
        AjustarDpi(this);
    centraNoDono(this);
}

void FrmUp::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_ativado)
        QTimer::singleShot(0, this, &FrmUp::Form_Activate);
}

bool FrmUp::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !m_ativado)
        QTimer::singleShot(0, this, &FrmUp::Form_Activate);
    return QDialog::event(e);
}

void FrmUp::reject()
{
    if (!m_trabalhando)
        QDialog::reject();
}

void FrmUp::fecha()
{
    m_trabalhando = false;
    close();
}

void FrmUp::Form_Activate()
{
    if (m_ativado)
        return;
    m_ativado = true;
    m_trabalhando = true;
    // The window paints before the download starts.
    QCoreApplication::processEvents();
    const QString arquivo = ArquivoInstalador();
    const QString falhou = QStringLiteral("Não foi possivel fazer o download da atualização");
    const qint16 r = DL1->Download(G().LinkAtualizacao, arquivo, ProgressBarXP1, QStringLiteral("Id"), 30);
    if (r != DL::Concluido) {
        svc().MsgBox(falhou, vbOKOnly, tituloAplicacao());
        fecha();
        return;
    }
    if (!existeArquivo(arquivo)) {
        svc().MsgBox(QStringLiteral("Não foi possivel localizar o arquivo de instalação") + QStringLiteral("\r\r") +
                         QStringLiteral("Tente novamente mais tarde ou faça o download no site ") + EnderecoSite(),
                     vbOKOnly, tituloAplicacao());
        fecha();
        return;
    }
    // What is verified and started is a copy in a fresh folder only this user can
    // reach: the file in Documents could be replaced between the check and the start.
    const QString naoIniciou = QStringLiteral("Não foi possível iniciar a instalação da atualização.");
    QTemporaryDir privada(pastaDaCopia() + QStringLiteral("atualizacao-XXXXXX"));
    const QString copia = privada.filePath(QFileInfo(arquivo).fileName());
    if (!privada.isValid() || !QFile::copy(arquivo, copia) ||
        !QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        svc().MsgBox(naoIniciou, vbOKOnly, tituloAplicacao());
        fecha();
        return;
    }
    // Downloaded code runs only when the maker's signature on it verifies.
    if (!AssinaturaValida(copia)) {
        svc().MsgBox(falhou, vbOKOnly, tituloAplicacao());
        fecha();
        return;
    }
    svc().MsgBox(QStringLiteral("O ") + tituloAplicacao() + QStringLiteral(" será fechado para que a atualização seja feita"),
                 vbOKOnly, tituloAplicacao());
    // An installer that cannot be started leaves the program running; the download
    // stays in Documents.
    if (!svc().executarOculto(copia, {QStringLiteral("/silent"), QStringLiteral("/suppressmsgboxes")})) {
        svc().MsgBox(naoIniciou, vbOKOnly, tituloAplicacao());
        fecha();
        return;
    }
    privada.setAutoRemove(false); // the installer runs from it
    svc().encerrarPrograma(1);
    fecha(); // only reached where ending the program is recorded instead (tests)
}
