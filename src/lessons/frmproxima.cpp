#include "frmproxima.h"

#include "curso.h"
#include "shell/globais.h"
#include "shell/platform/servicos.h"
#include "shell/twips.h"

#include <cmath>

namespace {
QRect px(const QRect &tw) { return TwRect(tw.x(), tw.y(), tw.width(), tw.height()); }
}

FrmProxima::FrmProxima(QWidget *pai) : JanelaEntreAulas(&fundos::proxima, 7185, 2910, pai)
{
    setObjectName(QStringLiteral("FrmProxima"));
    Image3 = new BandaTitulo(QStringLiteral("Image3"), this);
    Image3->setGeometry(px(posTw::faixaTitulo));

    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    Label4 = new QLabel(QStringLiteral("Próxima aula:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(px(posTw::proximaLabel4));
    f.setPointSizeF(10);
    Label4->setFont(f);
    Label4->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(px(posTw::proximaLabel1));
    f.setPointSizeF(14.25);
    Label1->setFont(f);
    Label1->setAlignment(Qt::AlignCenter);
    for (QLabel *l : {Label4, Label1}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(pal);
    }

    Image1 = new AreaClique(QStringLiteral("Image1"), QStringLiteral("REPETIR LIÇÃO"), this);
    Image1->setGeometry(px(posTw::proximaImage1));
    connect(Image1, &QAbstractButton::clicked, this, &FrmProxima::Image1_Click);
    Image2 = new AreaClique(QStringLiteral("Image2"), QStringLiteral("PRÓXIMA LIÇÃO"), this);
    Image2->setGeometry(px(posTw::proximaImage2));
    connect(Image2, &QAbstractButton::clicked, this, &FrmProxima::Image2_Click);

    // Form_Load (the size is set by the base)
    const QString registro = Aula(G().AulaCorrente);
    Label1->setText(QStringLiteral("Fase  ") + QString::number(Fase(registro)) + QStringLiteral("      ")
                    + QStringLiteral("LIÇÃO   ") + PuxaAula(registro).section(QLatin1Char('/'), 0, 0));
    passoDpi();
    // Centred across, somewhat above the middle.
    const QRect tela = svc().geometriaTela();
    move(tela.x() + (tela.width() - width()) / 2,
         tela.y() + int(std::lround(tela.height() / 2.0 - height() / 1.5)));
}

void FrmProxima::Image1_Click()
{
    G().AulaCorrente = qint16(G().AulaCorrente - 1);
    close();
}

void FrmProxima::Image2_Click() { close(); }

void FrmProxima::Form_KeyDown(int vk)
{
    if (teclaDeFechar(vk))
        close();
}
