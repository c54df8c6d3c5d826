/*
 * Sizes and centres the finger-to-key chart; its click and key handlers both end in close().
 */
#include "frmdedostec.h"

FrmDedosTec::FrmDedosTec(QWidget *pai) : JanelaEntreAulas(&fundos::dedosTec, 12000, 9000, pai)
{
    setObjectName(QStringLiteral("FrmDedosTec"));
    passoDpi();
    centraNaTela(this);
}

void FrmDedosTec::Form_Click() { close(); }

void FrmDedosTec::Form_KeyDown(int) { close(); }
