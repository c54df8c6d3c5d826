#include "ppp.h"

#include <QWidget>

void AjustarDpi(QWidget *janela)
{
    Q_UNUSED(janela);
}
