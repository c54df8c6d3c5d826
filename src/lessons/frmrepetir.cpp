/*
 * Compares the speed and precision just obtained with the selected student's minimums. The
 * constructor does all the judging: it builds the widgets, fills in the values and marks, then
 * reveals the hint, the pass panel or neither. The slots afterwards only change the panel's text,
 * step the lesson index or close the window. Image3_Click subtracts one from G().AulaCorrente
 * while the other buttons leave it alone, so the index must already have moved on when a pass is
 * shown.
 */
#include "frmrepetir.h"

#include "curso.h"
#include "shell/globais.h"

#include <QPixmap>

namespace {
qint16 faseDaAulaCorrente() { return Fase(Aula(G().AulaCorrente)); }

// The index goes only into the object name; the caller stores the label at the same place in
// Label3.
QLabel *valor(QWidget *pai, int i, const QRect &tw)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QStringLiteral("Label3_%1").arg(i));
    l->setGeometry(TwRect(tw));
    l->setFont(fonteArial(11, true));
    l->setAlignment(Qt::AlignCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0x10, 0x24, 0x50));
    l->setPalette(pal);
    return l;
}
}

FrmRepetir::FrmRepetir(QWidget *pai) : JanelaEntreAulas(&fundos::repetir, 7185, 4290, pai)
{
    setObjectName(QStringLiteral("FrmRepetir"));
    Image1 = faixaDeTitulo(QStringLiteral("Image1"));

    // Each value sits where a column crosses a row: x and width come from the column, y and height
    // from the row. fundos::repetir paints the cells from the same rectangles, so text and cells
    // move together.
    const QRect v = posTw::repetirLinhaV, p = posTw::repetirLinhaP;
    const QRect min = posTw::repetirColMin, seu = posTw::repetirColSeu;
    Label3[6] = valor(this, 6, QRect(min.x(), v.y(), min.width(), v.height()));
    Label3[5] = valor(this, 5, QRect(min.x(), p.y(), min.width(), p.height()));
    Label3[4] = valor(this, 4, QRect(seu.x(), v.y(), seu.width(), v.height()));
    Label3[3] = valor(this, 3, QRect(seu.x(), p.y(), seu.width(), p.height()));

    // The two mark pictures wait outside the visible area; the marks copy one of them.
    // The marks are pictures of fixed pixels, designed at 96 DPI (15 twips a pixel), as the
    // DPI adaptation expects of the pictures it sizes its images to.
    const QRect tw = posTw::repetirMarcaV;
    const QSize tamMarca(qRound(tw.width() / 15.0), qRound(tw.height() / 15.0));
    ImGOK = new QLabel(this);
    ImGOK->setObjectName(QStringLiteral("ImGOK"));
    ImGOK->setPixmap(QPixmap::fromImage(fundos::marcaCerto(tamMarca)));
    ImGOK->setGeometry(QRect(QPoint(width() + 10, 0), tamMarca));
    ImgX = new QLabel(this);
    ImgX->setObjectName(QStringLiteral("ImgX"));
    ImgX->setPixmap(QPixmap::fromImage(fundos::marcaErrado(tamMarca)));
    ImgX->setGeometry(QRect(QPoint(width() + 10, tamMarca.height() + 10), tamMarca));
    ImgV = new QLabel(this);
    ImgV->setObjectName(QStringLiteral("ImgV"));
    ImgV->setGeometry(TwRect(posTw::repetirMarcaV));
    ImgP = new QLabel(this);
    ImgP->setObjectName(QStringLiteral("ImgP"));
    ImgP->setGeometry(TwRect(posTw::repetirMarcaP));

    Image2 = areaClique(QStringLiteral("Image2"), QStringLiteral("TENTAR NOVAMENTE"), posTw::repetirImage2,
                        &FrmRepetir::Image2_Click);

    Picture1 = new Figura(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwRect(posTw::repetirPicture1));
    // Given after the geometry, because setDesenho draws the picture at once at the current size.
    Picture1->setDesenho(&fundos::painelDica);
    Picture1->setAccessibleName(QStringLiteral("Você digita rápido, porém com erros. Diminua um pouco o rítimo "
                                               "para obter melhor aproveitamento."));

    Picture2 = new Figura(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(TwRect(posTw::repetirPicture2));
    Picture2->setDesenho(&fundos::painelPassou);
    Picture2->setAccessibleName(QStringLiteral("Parabéns.  Você já pode ir para a próxima lição."));
    connect(Picture2, &Figura::clicado, this, &FrmRepetir::Picture2_Click);
    auto *linha = new RotuloClicavel(Picture2);  // a click on the text is not a click on the panel
    Label1 = linha;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwRect(posTw::passouLabel1));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(fonteArial(10, true));
    // Children of the panel, so they hide with it and their positions count from its corner, as
    // painelPassou paints them.
    Image3 = areaClique(QStringLiteral("Image3"), QStringLiteral("REPETIR LIÇÃO"), posTw::passouImage3,
                        &FrmRepetir::Image3_Click, Picture2);
    Image4 = areaClique(QStringLiteral("Image4"), QStringLiteral("PRÓXIMA LIÇÃO"), posTw::passouImage4,
                        &FrmRepetir::Image4_Click, Picture2);

    // Form_Load
    // The result of a lesson always belongs to a selected student; none gives zero minimums.
    const DadosAluno a = G().alunoSelecionado() ? G().aluno(G().AlunoAtual)
                                                                                   : DadosAluno{};
    const int vMin = a.VelocidadeMinima, pMin = a.PrecisaoMinima;
    const int vObt = G().VelocidadeObtida, pObt = G().PrecisaoObtida;
    Label3[5]->setText(QString::number(pMin) + QLatin1Char('%'));
    Label3[6]->setText(QString::number(vMin) + QStringLiteral(" TPM"));
    Label3[3]->setText(QString::number(pObt) + QLatin1Char('%'));
    Label3[4]->setText(QString::number(vObt) + QStringLiteral(" TPM"));

    auto marca = [this](QLabel *l, bool abaixo) {
        l->setPixmap((abaixo ? ImgX : ImGOK)->pixmap());
        l->setAccessibleName(abaixo ? QStringLiteral("errado") : QStringLiteral("certo"));
    };
    // A value equal to its minimum earns the tick, in step with the >= of the pass test below.
    marca(ImgV, vObt < vMin);
    marca(ImgP, pObt < pMin);

    // Both start hidden, or they would appear with the window. With minimums of 60 TPM and 90%,
    // 130 TPM at 85% brings the hint (130 > 120, 85 < 86), 130 at 86% neither panel, and 60 at 90%
    // the pass panel.
    Picture1->hide();
    Picture2->hide();
    // Fast but careless: the hint. Both minimums met: the pass panel. Never both.
    if (vObt > 2 * vMin && pObt < pMin - 4)
        Picture1->show();
    if (vObt >= vMin && pObt >= pMin) {
        Label1->setText(QStringLiteral("Fase: ") + QString::number(faseDaAulaCorrente())
                        + QStringLiteral("      Lição nº ") + QString::number(G().AulaCorrente));
        Picture2->show();
    }
    // Runs once the widgets are in place, and before centring, which needs the final size.
    passoDpi();
    centraNaTela(this);
}

void FrmRepetir::Image2_Click() { close(); }

void FrmRepetir::Image3_Click()
{
    // Stepped back before close(), as closing runs Form_Unload, where the next window of the chain
    // opens.
    G().AulaCorrente = qint16(G().AulaCorrente - 1);
    close();
}

void FrmRepetir::Image4_Click() { close(); }

void FrmRepetir::Picture2_Click()
{
    // Carriage returns work as line breaks because RotuloClicavel::paintEvent turns them into line
    // feeds before drawing, so the label behind this QLabel pointer must stay of that type.
    const QChar cr(13);
    Label1->setText(QStringLiteral("Prepare-se para aula nº ") + QString::number(G().AulaCorrente) + cr
                    + QStringLiteral("Fase: ") + QString::number(faseDaAulaCorrente()) + cr);
}

void FrmRepetir::Form_KeyDown(int vk)
{
    if (teclaDeFechar(vk))
        close();
}
