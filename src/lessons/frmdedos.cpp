#include "frmdedos.h"

#include "form1.h"
#include "frmdedostec.h"
#include "shell/platform/servicos.h"

#include <QApplication>

FrmDedos::FrmDedos(QWidget *pai) : JanelaEntreAulas(&fundos::dedos, 12000, 9000, pai)
{
    setObjectName(QStringLiteral("FrmDedos"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x01, 0x5C, 0xB5));
    setPalette(pal);
    passoDpi();
    centraNaTela(this);
}

void FrmDedos::Form_Activate()
{
    // Let the chart appear before the lesson window's long load runs behind it.
    QCoreApplication::processEvents();
    repaint();
    QCoreApplication::processEvents();
    Form1Carregado();
}

void FrmDedos::Form_Click() { close(); }

void FrmDedos::Form_KeyDown(int) { close(); }

void FrmDedos::Form_Unload() { svc().mostrarModal(new FrmDedosTec); }

Form1 *Form1Aberto()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *f = qobject_cast<Form1 *>(w);
        // A window that was shown and then hidden has been closed and waits to be deleted.
        if (f && !(f->isHidden() && f->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            return f;
    }
    return nullptr;
}

Form1 *Form1Carregado()
{
    if (Form1 *f = Form1Aberto())
        return f;
    return new Form1;  // its constructor runs the load; it stays hidden until shown
}
