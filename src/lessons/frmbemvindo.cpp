/*
 * Turns any key or a click on Image1 into the same close(), and leaves what follows to
 * Form_Unload, so both ways out lead to the phase window.
 */
#include "frmbemvindo.h"

#include "frmfase.h"
#include "shell/globais.h"
#include "shell/pastas.h"
#include "shell/platform/servicos.h"

FrmBemVindo::FrmBemVindo(QWidget *pai) : JanelaEntreAulas(&fundos::bemVindo, 12000, 9000, pai)
{
    setObjectName(QStringLiteral("FrmBemVindo"));
    Image1 = areaClique(QStringLiteral("Image1"), QStringLiteral("PRESSIONE QUALQUER TECLA PARA CONTINUAR"),
                        posTw::bemVindoImage1, &FrmBemVindo::Image1_Click);
    passoDpi();
    centraNaTela(this);
}

void FrmBemVindo::Image1_Click() { close(); }

void FrmBemVindo::Form_Activate() { TocaSom(QStringLiteral("login.wav")); }

void FrmBemVindo::Form_KeyDown(int) { close(); }

void FrmBemVindo::Form_Unload()
{
    // Must come first: FrmFase's constructor reads AulaCorrente to pick its phase text.
    G().AulaCorrente = 1;
    svc().mostrarModal(new FrmFase);
}
