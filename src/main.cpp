// Builds the application and the backdrop; the backdrop's load runs the start-up.
#include "register/cadastro.h"
#include "register/frminicio.h"
#include "register/frmmanutcadastro.h"
#include "register/frmopc.h"
#include "register/frmsenhauser.h"
#include "shell/frmmain.h"
#include "shell/globais.h"
#include "shell/janelas.h"
#include "shell/platform/caixasdetexto.h"
#include "shell/platform/servicos.h"
#include "shell/platform/servicosqt.h"
#include "shell/ppp.h"
#include "update/frmsobre.h"
#include "update/frmup.h"
#include "update/verificaupdate.h"

#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <malloc.h>

int main(int argc, char *argv[])
{
    // A fixed threshold: pictures of a window's size get pages of their own, given back
    // when the picture goes, instead of staying in the heap (glibc raises the threshold
    // after the first large block is freed).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    desligaEscalaDoToolkit();
    // Every text box refuses the input method and composes dead keys itself, and the
    // lesson window takes raw keys: the system's input context would be loaded and never
    // used. Unless the user chose one, none is loaded, and the programs we start still
    // get the environment as it came.
    const bool metodoDoUsuario = qEnvironmentVariableIsSet("QT_IM_MODULE");
    if (!metodoDoUsuario)
        qputenv("QT_IM_MODULE", "none");
    QApplication app(argc, argv);
    if (!metodoDoUsuario)
        qunsetenv("QT_IM_MODULE");
    // The painter splits a large gradient or translucent fill among the threads of the
    // global pool (eight here, each with its own stack and malloc arena); one helper
    // thread paints the program's few full-window pictures just as well.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    app.setQuitOnLastWindowClosed(false);
    TraduzToolkit();
    CompoeAcentosNasCaixas();
    DescansaCursorDasCaixas();
    instalaEstiloDpi();

    QStringList args = app.arguments();
    args.removeFirst();
    G().LinhaComando = args.join(QLatin1Char(' '));

    instalaGanchosCadastro();
    registraJanela(QStringLiteral("FrmInicio"), [] { return new FrmInicio; });
    registraJanela(QStringLiteral("FrmOPC"), [] { return new FrmOPC; });
    registraJanela(QStringLiteral("FrmSenhaUser"), [] { return new FrmSenhaUser; });
    registraJanela(QStringLiteral("FrmManutCadastro"), [] { return new FrmManutCadastro; });
    registraJanela(QStringLiteral("FrmSobre"), [] { return new FrmSobre; });
    registraJanela(QStringLiteral("FrmUp"), [] { return new FrmUp; });
    registraAcao(QStringLiteral("VerificaUpdate"), &VerificaUpdate);

    FrmMain frm;
    frm.Form_Load();
    // For the start-up benchmark: report when the backdrop is first painted, then end.
    if (qEnvironmentVariableIsSet("VORTIPLEX_MEDIR_INICIO")) {
        QObject::connect(&frm, &FrmMain::primeiraPintura, [] {
            std::printf("backdrop-painted\n");
            svc().encerrarPrograma(0);
        });
    }
    frm.show();
    return app.exec();
}
