#include "verificaupdate.h"

#include "comum.h"
#include "frmup.h"
#include "moduloapoio.h"
#include "shell/globais.h"
#include "shell/janelas.h"
#include "shell/texto.h"

void VerificaUpdate()
{
    // Copies of an installer that an ended program left behind; with or without an
    // update server, and at the cost of a look into two folders.
    LimpaCopiasDoInstalador();
    const QString r = consultaComCursor();
    // No answer, an up-to-date program and an unreachable server are all silent here.
    if (PegaCampo(r, SEP_RESPOSTA, 1) != QLatin1String("Link"))
        return;
    if (PegaCampo(r, SEP_RESPOSTA, 5).toLower() != QLatin1String("obrigatorio") &&
        !perguntaAtualizar(PegaCampo(r, SEP_RESPOSTA, 3)))
        return;
    G().LinkAtualizacao = PegaCampo(r, SEP_RESPOSTA, 4);
    mostraJanela(QStringLiteral("FrmUp"));
}
