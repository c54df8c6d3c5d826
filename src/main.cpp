// Builds the application and the backdrop; the backdrop's load runs the start-up.
#include "register/cadastro.h"
#include "register/frminicio.h"
#include "register/frmmanutcadastro.h"
#include "register/frmopc.h"
#include "register/frmsenhauser.h"
#include "shell/frmmain.h"
#include "shell/janelas.h"
#include "shell/partida.h"
#include "shell/platform/servicos.h"
#include "update/frmsobre.h"
#include "update/frmup.h"
#include "update/verificaupdate.h"

#include <QApplication>
#include <cstdio>

// Prepares the environment before QApplication exists, registers the windows and the update check
// under their names, then loads and shows the backdrop and runs the event loop, whose result is
// the exit code. Registration comes before Form_Load because the start-up runs inside that load.
int main(int argc, char *argv[])
{
    preparaAmbiente();
    QApplication app(argc, argv);
    preparaAplicacao();

    instalaGanchosCadastro();
    registraJanela(QStringLiteral("FrmInicio"), [] { return new FrmInicio; });
    registraJanela(QStringLiteral("FrmOPC"), [] { return new FrmOPC; });
    registraJanela(QStringLiteral("FrmSenhaUser"), [] { return new FrmSenhaUser; });
    registraJanela(QStringLiteral("FrmManutCadastro"), [] { return new FrmManutCadastro; });
    registraJanela(QStringLiteral("FrmSobre"), [] { return new FrmSobre; });
    registraJanela(QStringLiteral("FrmUp"), [] { return new FrmUp; });
    registraAcao(QStringLiteral("VerificaUpdate"), &VerificaUpdate);

    // Lives on the stack of main, so it outlasts the event loop and is destroyed before app.
    FrmMain frm;
    frm.Form_Load();
    // For the start-up benchmark: report when the backdrop is first painted, then end.
    if (qEnvironmentVariableIsSet("VORTIPLEX_MEDIR_INICIO")) {
        // Connected before show(), so the first paint cannot be missed.
        QObject::connect(&frm, &FrmMain::primeiraPintura, [] {
            std::printf("backdrop-painted\n");
            svc().encerrarPrograma(0);
        });
    }
    frm.show();
    return app.exec();
}
