#include "frminicio.h"

#include "shell/twips.h"

#include <QKeyEvent>

FrmInicio::FrmInicio(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("FrmInicio"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(Tw(12000), Tw(8955));
}

void FrmInicio::keyPressEvent(QKeyEvent *ev)
{
    if (ev->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(ev);
}
