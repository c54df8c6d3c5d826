#include "frmrepetir2.h"

#include "form1.h"
#include "frmdedos.h"
#include "shell/platform/servicos.h"
#include "shell/twips.h"

FrmRepetir2::FrmRepetir2(QWidget *pai) : JanelaEntreAulas(&fundos::repetir2, 7185, 2910, pai)
{
    setObjectName(QStringLiteral("FrmRepetir2"));
    Image1 = faixaDeTitulo(QStringLiteral("Image1"));
    Image2 = areaClique(QStringLiteral("Image2"), QStringLiteral("REPETIR EXERCÍCIO"), posTw::repetir2Image2,
                        &FrmRepetir2::Image2_Click);

    passoDpi();
    // Below the lesson window's toolbar. The lesson window that timed out is always
    // there; without one, the place it would have when centred on the screen.
    const QRect tela = svc().geometriaTela();
    int topo;
    Form1 *f = qobject_cast<Form1 *>(pai);
    if (!f)
        f = Form1Aberto();
    if (f && f->ImgBt[0])
        topo = f->y() + f->ImgBt[0]->mapTo(f, QPoint(0, 0)).y() + f->ImgBt[0]->width();
    else
        topo = tela.y() + (tela.height() - Tw(this, 9000)) / 2 + Tw(this, 1125) + Tw(this, 1380);
    move(tela.x() + (tela.width() - width()) / 2, topo);
}

void FrmRepetir2::Image2_Click() { close(); }

void FrmRepetir2::Form_KeyDown(int vk)
{
    if (teclaDeFechar(vk))
        close();
}
