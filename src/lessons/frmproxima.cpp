/*
 * Builds the box that announces the next lesson, with live labels and click areas laid over a
 * background that already has the buttons painted in. It names the lesson G().AulaCorrente holds
 * at construction, so that index must have moved on beforehand.
 */
#include "frmproxima.h"

#include "curso.h"
#include "shell/globais.h"
#include "shell/platform/servicos.h"

#include <cmath>

FrmProxima::FrmProxima(QWidget *pai) : JanelaEntreAulas(&fundos::proxima, 7185, 2910, pai)
{
    setObjectName(QStringLiteral("FrmProxima"));
    Image3 = faixaDeTitulo(QStringLiteral("Image3"));

    Label4 = new QLabel(QStringLiteral("Próxima aula:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(TwRect(posTw::proximaLabel4));
    Label4->setFont(fonteArial(10, true));
    Label4->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwRect(posTw::proximaLabel1));
    Label1->setFont(fonteArial(14.25, true));
    Label1->setAlignment(Qt::AlignCenter);
    for (QLabel *l : {Label4, Label1}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(pal);
    }

    Image1 = areaClique(QStringLiteral("Image1"), QStringLiteral("REPETIR LIÇÃO"), posTw::proximaImage1,
                        &FrmProxima::Image1_Click);
    Image2 = areaClique(QStringLiteral("Image2"), QStringLiteral("PRÓXIMA LIÇÃO"), posTw::proximaImage2,
                        &FrmProxima::Image2_Click);

    // Form_Load (the size is set by the base)
    const QString registro = Aula(G().AulaCorrente);
    // Only the part of the lesson's text before the first slash is shown; without a slash, all of
    // it.
    Label1->setText(QStringLiteral("Fase  ") + QString::number(Fase(registro)) + QStringLiteral("      ")
                    + QStringLiteral("LIÇÃO   ") + PuxaAula(registro).section(QLatin1Char('/'), 0, 0));
    // Must come before the move, which works from the window's final size.
    passoDpi();
    // Centred across, somewhat above the middle.
    const QRect tela = svc().geometriaTela();
    // A 194-pixel window on a 1080-pixel screen lands 411 from the top (540 - 129.3), where true
    // centring would give 443.
    move(tela.x() + (tela.width() - width()) / 2,
         tela.y() + int(std::lround(tela.height() / 2.0 - height() / 1.5)));
}

void FrmProxima::Image1_Click()
{
    // Changed before close(), because closing runs Form_Unload, from which the next window opens.
    G().AulaCorrente = qint16(G().AulaCorrente - 1);
    close();
}

void FrmProxima::Image2_Click() { close(); }

void FrmProxima::Form_KeyDown(int vk)
{
    if (teclaDeFechar(vk))
        close();
}
