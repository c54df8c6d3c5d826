#include "fundos.h"

#include "shell/cores.h"
#include "shell/globais.h"
#include "shell/platform/servicos.h"
#include "shell/platform/teclas.h"
#include "shell/ppp.h"
#include "shell/twips.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QWindow>
#include <array>
#include <cmath>

// ---------------------------------------------------------------------------------------
// Drawing helpers. Every picture is drawn in twips (the windows' design units) on a
// painter scaled to the picture's pixel size, so one drawing serves every DPI.
namespace {

using fundos::degrade;
using fundos::fonte;

const QString kPressione = QStringLiteral("PRESSIONE QUALQUER TECLA PARA CONTINUAR");


const QColor kAzulEscuro(0x0A, 0x1E, 0x4E);
const QColor kAzulFundo(0x12, 0x33, 0x7A);
const QColor kPele(0xF3, 0xCD, 0xA6);
const QColor kPeleBorda(0x9A, 0x6A, 0x45);
const QColor kOuroClaro(0xFF, 0xE0, 0x90);

QImage novaImagem(QSize t, bool transparente = false)
{
    QImage img(t.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(transparente ? Qt::transparent : Qt::white);
    return img;
}

// Painter over img whose coordinates are twips of a design of larguraTw x alturaTw.
void prepara(QPainter &p, const QImage &img, double larguraTw, double alturaTw)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(img.width() / larguraTw, img.height() / alturaTw);
}

void texto(QPainter &p, const QRectF &r, const QString &t, const QFont &f, const QColor &c,
           int alinhamento = Qt::AlignCenter)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, alinhamento | Qt::TextWordWrap, t);
}

// Text with a dark shadow a little below and to the right.
void textoComSombra(QPainter &p, const QRectF &r, const QString &t, const QFont &f, const QColor &c,
                    int alinhamento = Qt::AlignCenter)
{
    texto(p, r.translated(25, 25), t, f, QColor(0, 0, 0, 160), alinhamento);
    texto(p, r, t, f, c, alinhamento);
}

// A painted button face: rounded, lit from above, white bold caption.
void botao(QPainter &p, const QRectF &r, const QString &legenda)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xF7, 0xA5, 0x3A));
    g.setColorAt(1, QColor(0xD0, 0x64, 0x0A));
    p.setPen(QPen(QColor(0x7A, 0x3A, 0x05), 20));
    p.setBrush(g);
    p.drawRoundedRect(r, 90, 90);
    texto(p, r.translated(15, 15), legenda, fonte(10), QColor(0x60, 0x2A, 0x00));
    texto(p, r, legenda, fonte(10), Qt::white);
}

void faixaTitulo(QPainter &p, const QRectF &r, const QString &titulo)
{
    degrade(p, r, QColor(0x1D, 0x4E, 0xA8), kAzulEscuro);
    textoComSombra(p, r, titulo, fonte(12), Qt::white);
}

// The whole picture as a design of r's size: a ground shading from topo to base, inside
// a frame drawn with moldura.
void quadroEmoldurado(QPainter &p, const QImage &img, const QRectF &r, const QColor &topo, const QColor &base,
                      const QPen &moldura)
{
    prepara(p, img, r.width(), r.height());
    degrade(p, r, topo, base);
    p.setPen(moldura);
    p.setBrush(Qt::NoBrush);
    const double m = moldura.widthF() / 2;
    p.drawRect(r.adjusted(m, m, -m, -m));
}

// A small window's picture: frame, light ground and the title band by which it is dragged.
constexpr double kLarguraJanelaPequena = 7185;
void janelaPequena(QPainter &p, const QImage &img, double alturaTw, const QString &titulo)
{
    quadroEmoldurado(p, img, QRectF(0, 0, kLarguraJanelaPequena, alturaTw), QColor(0xF4, 0xF7, 0xFC),
                     QColor(0xC9, 0xD6, 0xEA), QPen(kAzulEscuro, 40));
    faixaTitulo(p, QRectF(posTw::faixaTitulo), titulo);
}

// A panel of the result box, drawn at the size of its place there; returns its design.
QRectF painel(QPainter &p, const QImage &img, const QRect &lugar, const QColor &topo, const QColor &base,
              const QColor &borda)
{
    const QRectF r(0, 0, lugar.width(), lugar.height());
    quadroEmoldurado(p, img, r, topo, base, QPen(borda, 30));
    return r;
}

// The product's logo: a key cap with the initial, then the product's name.
void logo(QPainter &p, const QPointF &centro, double altura)
{
    const QString nome = QString::fromLatin1(TITULO_APLICACAO);
    const QFont f = fonte(altura / 20 * 0.55);
    const QFontMetricsF fm(f);
    const double larguraNome = fm.horizontalAdvance(nome);
    const double lado = altura;
    const double largura = lado + altura * 0.3 + larguraNome;
    const QRectF cap(centro.x() - largura / 2, centro.y() - lado / 2, lado, lado);
    QLinearGradient g(cap.topLeft(), cap.bottomRight());
    g.setColorAt(0, QColor(0xFF, 0xC8, 0x4A));
    g.setColorAt(1, QColor(0xE0, 0x6A, 0x10));
    p.setPen(QPen(QColor(0x6A, 0x30, 0x00), lado / 30));
    p.setBrush(g);
    p.drawRoundedRect(cap, lado * 0.18, lado * 0.18);
    texto(p, cap, nome.left(1), fonte(lado / 20 * 0.6), Qt::white);
    textoComSombra(p, QRectF(cap.right() + altura * 0.3, cap.top(), larguraNome + 200, lado), nome, f,
                   kOuroClaro, Qt::AlignLeft | Qt::AlignVCenter);
}

// One key cap of a drawn keyboard; the legend keeps the size of an ordinary key's.
constexpr double kLadoLegenda = 650;
void teclaDesenhada(QPainter &p, const QRectF &r, const QString &legenda, const QColor &cor)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, cor.lighter(125));
    g.setColorAt(1, cor);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 15));
    p.setBrush(g);
    p.drawRoundedRect(r, r.height() * 0.14, r.height() * 0.14);
    // The centre of the face stays the plain colour, so the finger colour can be read there.
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawRoundedRect(r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2), 30, 30);
    texto(p, r.adjusted(60, 30, -30, -30), legenda, fonte(std::min({r.height(), r.width(), kLadoLegenda}) / 20 * 0.33), QColor(0x10, 0x10, 0x10),
          Qt::AlignLeft | Qt::AlignTop);
}

// A hand seen from above with the fingers pointing up. pontas are the tips of the little,
// ring, middle and index fingers (from the outer side inwards); the thumb points towards the
// other hand. Returns the tip of the thumb.
QPointF mao(QPainter &p, const std::array<QPointF, 4> &pontas, bool esquerda, double larguraDedo,
            const std::array<QColor, 5> *unhas = nullptr)
{
    const double baseDedos = std::max({pontas[0].y(), pontas[1].y(), pontas[2].y(), pontas[3].y()})
                             + larguraDedo * 2.6;
    const double xmin = std::min(pontas[0].x(), pontas[3].x()) - larguraDedo * 0.6;
    const double xmax = std::max(pontas[0].x(), pontas[3].x()) + larguraDedo * 0.6;
    const QRectF palma(xmin, baseDedos - larguraDedo * 0.5, xmax - xmin, larguraDedo * 3.4);

    p.setPen(QPen(kPeleBorda, larguraDedo / 14));
    p.setBrush(kPele);
    // fingers
    for (int i = 0; i < 4; ++i) {
        const QRectF d(pontas[i].x() - larguraDedo / 2, pontas[i].y(), larguraDedo,
                       palma.top() + larguraDedo - pontas[i].y());
        p.drawRoundedRect(d, larguraDedo / 2, larguraDedo / 2);
    }
    // thumb, towards the centre
    const double sentido = esquerda ? 1 : -1;
    const QPointF raizPolegar(esquerda ? palma.right() - larguraDedo * 0.3 : palma.left() + larguraDedo * 0.3,
                              palma.top() + larguraDedo * 1.6);
    const QPointF pontaPolegar(raizPolegar.x() + sentido * larguraDedo * 1.9, raizPolegar.y() - larguraDedo * 1.1);
    {
        QPainterPath polegar;
        const double ang = std::atan2(pontaPolegar.y() - raizPolegar.y(), pontaPolegar.x() - raizPolegar.x());
        const double comp = std::hypot(pontaPolegar.x() - raizPolegar.x(), pontaPolegar.y() - raizPolegar.y());
        p.save();
        p.translate(raizPolegar);
        p.rotate(ang * 180 / M_PI);
        polegar.addRoundedRect(QRectF(-larguraDedo * 0.4, -larguraDedo * 0.55, comp + larguraDedo * 0.5,
                                      larguraDedo * 1.1), larguraDedo * 0.55, larguraDedo * 0.55);
        p.drawPath(polegar);
        p.restore();
    }
    p.drawRoundedRect(palma, larguraDedo * 0.9, larguraDedo * 0.9);
    // wrist
    p.drawRect(QRectF(palma.left() + palma.width() * 0.18, palma.bottom() - larguraDedo * 0.2,
                      palma.width() * 0.64, larguraDedo * 1.2));
    // nails, in the finger's colour when asked
    for (int i = 0; i < 4; ++i) {
        p.setBrush(unhas ? (*unhas)[i] : QColor(0xFB, 0xE4, 0xD4));
        p.drawRoundedRect(QRectF(pontas[i].x() - larguraDedo * 0.28, pontas[i].y() + larguraDedo * 0.15,
                                 larguraDedo * 0.56, larguraDedo * 0.6), larguraDedo * 0.2, larguraDedo * 0.2);
    }
    p.setBrush(unhas ? (*unhas)[4] : QColor(0xFB, 0xE4, 0xD4));
    p.drawEllipse(pontaPolegar, larguraDedo * 0.25, larguraDedo * 0.25);
    return pontaPolegar;
}

// Faint keys scattered over a dark ground.
void texturaTeclado(QPainter &p, const QRectF &r)
{
    p.save();
    p.setClipRect(r);
    p.translate(r.center());
    p.rotate(-12);
    p.setPen(QPen(QColor(255, 255, 255, 16), 20));
    p.setBrush(QColor(255, 255, 255, 8));
    const double passo = 760;
    for (int linha = -9; linha <= 9; ++linha)
        for (int col = -12; col <= 12; ++col)
            p.drawRoundedRect(QRectF(col * passo + (linha % 2) * passo / 3, linha * passo, 660, 660), 80, 80);
    p.restore();
}

// The ground of the lesson-sized windows, a design of 12000 x 9000 twips.
constexpr double kTelaLargura = 12000;
constexpr double kTelaAltura = 9000;
void telaAzul(QPainter &p, const QImage &img)
{
    prepara(p, img, kTelaLargura, kTelaAltura);
    degrade(p, QRectF(0, 0, kTelaLargura, kTelaAltura), kAzulFundo, kAzulEscuro);
}

// "PRESSIONE QUALQUER TECLA PARA CONTINUAR" across a lesson-sized window, from topo down.
void convite(QPainter &p, double topo)
{
    textoComSombra(p, QRectF(0, topo, kTelaLargura, 400), kPressione, fonte(12), kOuroClaro);
}

// ---- finger-to-key chart layout -----------------------------------------------------------
constexpr double kQuadroLargura = kTelaLargura;
constexpr double kQuadroAltura = kTelaAltura;
constexpr double kPasso = 720;     // key pitch
constexpr double kLado = 650;      // key size
constexpr double kTopoTeclado = 1900;
const std::array<QString, 4> kLinhas = {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"),
                                        QStringLiteral("ASDFGHJKLÇ"), QStringLiteral("ZXCVBNM,.;")};
constexpr std::array<double, 4> kRecuo = {0, 360, 540, 900};
constexpr int kDedoDaColuna[10] = {1, 2, 3, 4, 4, 5, 5, 6, 7, 8};

double inicioTeclado() { return (kQuadroLargura - (10 * kPasso + kRecuo[3])) / 2 - 400; }

QRectF retTecla(int linha, int coluna)
{
    return QRectF(inicioTeclado() + kRecuo[size_t(linha)] + coluna * kPasso, kTopoTeclado + linha * kPasso, kLado, kLado);
}

// Enter spans the P and Ç rows; the Ç row is indented further, so Enter starts right of Ç.
QRectF retEnter() { return QRectF(retTecla(2, 9).right() + 70, kTopoTeclado + kPasso, 900, kLado + kPasso); }
// The hands' fingertips lie at kTopoMaos and below; with fingers of kDedoQuadro the
// thumbs of the two hands end at the sides of this bar.
constexpr double kTopoMaos = 5400;
constexpr double kDedoQuadro = 380;
QRectF retEspaco() { return QRectF(4950, 6440, 2040, 500); }

QRectF retTeclaTw(QChar c)
{
    if (c == QLatin1Char(' '))
        return retEspaco();
    if (c == QChar(13))
        return retEnter();
    const QChar m = c.toUpper();
    for (int l = 0; l < 4; ++l) {
        const qsizetype i = kLinhas[size_t(l)].indexOf(m);
        if (i >= 0)
            return retTecla(l, int(i));
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------
namespace fundos {

QFont fonte(double pontos, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(qMax(1, int(std::lround(pontos * 20))));
    f.setBold(negrito);
    return f;
}

void degrade(QPainter &p, const QRectF &r, const QColor &topo, const QColor &base)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, topo);
    g.setColorAt(1, base);
    p.fillRect(r, g);
}

QColor corDedo(int dedo)
{
    static const QColor cores[9] = {
        QColor(0xD8, 0xD8, 0xD8),                                    // thumbs: space bar
        QColor(0xE5, 0x39, 0x35), QColor(0xFB, 0x8C, 0x00), QColor(0xFD, 0xD8, 0x35), QColor(0x43, 0xA0, 0x47),
        QColor(0x26, 0xC6, 0xDA), QColor(0x1E, 0x63, 0xE0), QColor(0x8E, 0x44, 0xAD), QColor(0xEC, 0x40, 0x7A),
    };
    return (dedo >= 0 && dedo <= 8) ? cores[dedo] : QColor(Qt::gray);
}

int dedoDaTecla(QChar tecla)
{
    if (tecla == QLatin1Char(' '))
        return 0;
    if (tecla == QChar(13))
        return 8;
    const QChar m = tecla.toUpper();
    for (const QString &linha : kLinhas) {
        const qsizetype i = linha.indexOf(m);
        if (i >= 0)
            return kDedoDaColuna[i];
    }
    return -1;
}

QRect teclaNoQuadro(QChar tecla, QSize tamanho)
{
    const QRectF r = retTeclaTw(tecla);
    if (r.isEmpty())
        return {};
    const double sx = tamanho.width() / kQuadroLargura, sy = tamanho.height() / kQuadroAltura;
    return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy).toRect();
}

QImage bemVindo(QSize t)
{
    QImage img = novaImagem(t);
    QPainter p(&img);
    telaAzul(p, img);
    texturaTeclado(p, QRectF(0, 0, kTelaLargura, kTelaAltura));
    textoComSombra(p, QRectF(0, 450, 12000, 500), QStringLiteral("Bem vindo ao"), fonte(20), Qt::white);
    logo(p, QPointF(6000, 1450), 800);

    static const char *const paragrafos[] = {
        "Este curso foi feito para que você digite com rapidez e precisão, usando todos os dedos.",
        "Use sempre o dedo correto para cada tecla e nunca olhe para o teclado. Com a prática, "
        "a digitação se tornará instintiva.",
        "Cada lição precisa ser vencida antes da seguinte; entre as lições há exercícios para "
        "fixar o que foi aprendido.",
        "Trabalhe com calma e não se importe com quantas vezes precisar repetir uma lição: quando "
        "passar, é porque realmente progrediu.",
        "Ao terminar o curso, você poderá recomeçar com metas mais altas de precisão e de velocidade.",
    };
    double y = 2350;
    for (const char *par : paragrafos) {
        const QRectF r(1100, y, 9800, 900);
        p.setBrush(QColor(0xFF, 0xC8, 0x4A));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(850, y + 170), 70, 70);
        textoComSombra(p, r, QString::fromUtf8(par), fonte(13), Qt::white, Qt::AlignLeft | Qt::AlignTop);
        y += 1000;
    }
    texto(p, QRectF(450, 7500, 5000, 400), QStringLiteral("Zolfen"), fonte(11), kOuroClaro,
          Qt::AlignLeft | Qt::AlignVCenter);
    texto(p, QRectF(450, 7900, 5000, 700),
          QStringLiteral("Dúvidas e sugestões: consulte a Ajuda do programa."), fonte(9, false),
          QColor(0xD0, 0xDC, 0xF0), Qt::AlignLeft | Qt::AlignTop);
    textoComSombra(p, QRectF(posTw::bemVindoImage1), kPressione, fonte(11), kOuroClaro);
    return img;
}

QImage dedos(QSize t)
{
    QImage img = novaImagem(t);
    QPainter p(&img);
    prepara(p, img, 12000, 9000);
    p.fillRect(QRectF(0, 0, 12000, 9000), CorWindows(0xB55C01));
    textoComSombra(p, QRectF(0, 450, 12000, 600), QStringLiteral("POSIÇÃO DOS DEDOS"), fonte(22), Qt::white);
    textoComSombra(p, QRectF(1000, 1350, 10000, 900),
                   QStringLiteral("Apoie os dedos sobre a linha base do teclado, nas teclas 'ASDF JKLÇ'."),
                   fonte(14), Qt::white);
    texto(p, QRectF(1500, 2150, 9000, 900),
          QStringLiteral("As teclas F e J têm uma pequena saliência: por ela os dedos encontram o seu "
                         "lugar sem que você precise olhar para o teclado."),
          fonte(11, false), QColor(0xE8, 0xF0, 0xFF));

    const double lado = 900, passo = 1000, topo = 3400;
    const QString esq = QStringLiteral("ASDF"), dir = QStringLiteral("JKLÇ");
    std::array<QPointF, 4> pontasE, pontasD;
    for (int i = 0; i < 4; ++i) {
        const QRectF re(1500 + i * passo, topo, lado, lado);
        const QRectF rd(7100 + i * passo, topo, lado, lado);
        teclaDesenhada(p, re, esq.mid(i, 1), QColor(0xEE, 0xEE, 0xEE));
        teclaDesenhada(p, rd, dir.mid(i, 1), QColor(0xEE, 0xEE, 0xEE));
        pontasE[size_t(i)] = QPointF(re.center().x(), re.bottom() - 150);
        pontasD[size_t(3 - i)] = QPointF(rd.center().x(), rd.bottom() - 150);
        // The bumps of F and J.
        if (i == 3 || i == 0) {
            const QRectF &r = (i == 3) ? re : rd;
            p.setPen(QPen(QColor(0x30, 0x30, 0x30), 30));
            p.drawLine(QPointF(r.center().x() - 150, r.bottom() - 230), QPointF(r.center().x() + 150, r.bottom() - 230));
        }
    }
    // Fingers of different lengths rest on the same row.
    pontasE[0].ry() += 250; pontasE[1].ry() += 60; pontasE[3].ry() += 80;
    pontasD[0].ry() += 250; pontasD[1].ry() += 60; pontasD[3].ry() += 80;
    mao(p, pontasE, true, 520);
    mao(p, pontasD, false, 520);
    convite(p, 8200);
    return img;
}

QImage dedosTec(QSize t)
{
    QImage img = novaImagem(t);
    QPainter p(&img);
    telaAzul(p, img);
    textoComSombra(p, QRectF(0, 350, 12000, 600), QStringLiteral("USO CORRETO DOS DEDOS"), fonte(22), Qt::white);
    textoComSombra(p, QRectF(0, 1050, 12000, 450), QStringLiteral("PARA CADA TECLA USE O DEDO APROPRIADO"),
                   fonte(13), kOuroClaro);

    for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 10; ++c)
            teclaDesenhada(p, retTecla(l, c), kLinhas[size_t(l)].mid(c, 1), corDedo(kDedoDaColuna[c]));
    teclaDesenhada(p, retEnter(), QStringLiteral("Enter"), corDedo(8));

    // Hands under the keyboard, a line from each finger to the bottom key of its column;
    // the thumbs rest on the space bar between them.
    const std::array<QPointF, 4> pe = {QPointF(2450, kTopoMaos + 300), QPointF(3000, kTopoMaos + 80),
                                       QPointF(3550, kTopoMaos), QPointF(4100, kTopoMaos + 150)};
    const std::array<QPointF, 4> pd = {QPointF(9450, kTopoMaos + 300), QPointF(8900, kTopoMaos + 80),
                                       QPointF(8350, kTopoMaos), QPointF(7800, kTopoMaos + 150)};
    const std::array<QColor, 5> unhasE = {corDedo(1), corDedo(2), corDedo(3), corDedo(4), corDedo(0)};
    const std::array<QColor, 5> unhasD = {corDedo(8), corDedo(7), corDedo(6), corDedo(5), corDedo(0)};
    auto meioColuna = [](int c1, int c2) {
        return (retTecla(3, c1).center().x() + retTecla(3, c2).center().x()) / 2;
    };
    const double baseTeclas = retTecla(3, 0).bottom() + 80;
    const int colunasE[4][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}};
    const int colunasD[4][2] = {{9, 9}, {8, 8}, {7, 7}, {5, 6}};
    for (int i = 0; i < 4; ++i) {
        const QColor ce = corDedo(i + 1), cd = corDedo(8 - i);
        const QPointF alvoE(meioColuna(colunasE[i][0], colunasE[i][1]), baseTeclas);
        const QPointF alvoD(meioColuna(colunasD[i][0], colunasD[i][1]), baseTeclas);
        p.setPen(QPen(ce, 45, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pe[size_t(i)], alvoE);
        p.setPen(QPen(cd, 45, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pd[size_t(i)], alvoD);
        p.setPen(Qt::NoPen);
        p.setBrush(ce);
        p.drawEllipse(alvoE, 60, 60);
        p.setBrush(cd);
        p.drawEllipse(alvoD, 60, 60);
    }
    mao(p, pe, true, kDedoQuadro, &unhasE);
    mao(p, pd, false, kDedoQuadro, &unhasD);
    teclaDesenhada(p, retEspaco(), QString(), corDedo(0));

    convite(p, 8450);
    return img;
}

QImage fase(QSize t)
{
    QImage img = novaImagem(t);
    QPainter p(&img);
    telaAzul(p, img);
    texturaTeclado(p, QRectF(0, 0, kTelaLargura, kTelaAltura));
    logo(p, QPointF(6000, 560), 620);
    // A soft band behind the heading and the text.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(QRectF(360, 950, 11280, 7050), 200, 200);
    convite(p, 8350);
    return img;
}

QImage repetir(QSize t)
{
    QImage img = novaImagem(t);
    QPainter p(&img);
    janelaPequena(p, img, 4290, QStringLiteral("RESULTADO"));

    const QColor tinta(0x10, 0x24, 0x50);
    const double topo = posTw::repetirTopoCabecalho;
    const QRectF min = posTw::repetirColMin, seu = posTw::repetirColSeu;
    texto(p, QRectF(min.left(), topo, min.width(), 380), QStringLiteral("MINIMO REQUERIDO"), fonte(9), tinta);
    texto(p, QRectF(seu.left(), topo, seu.width(), 380), QStringLiteral("SEU RESULTADO"), fonte(9), tinta);
    texto(p, QRectF(posTw::repetirLinhaV), QStringLiteral("VELOCIDADE:"), fonte(10), tinta, Qt::AlignRight | Qt::AlignVCenter);
    texto(p, QRectF(posTw::repetirLinhaP), QStringLiteral("PRECISÃO:"), fonte(10), tinta, Qt::AlignRight | Qt::AlignVCenter);
    // cells of the table
    p.setPen(QPen(QColor(0x7A, 0x8C, 0xB0), 15));
    p.setBrush(QColor(255, 255, 255, 200));
    for (const QRectF &linha : {QRectF(posTw::repetirLinhaV), QRectF(posTw::repetirLinhaP)}) {
        p.drawRect(QRectF(min.left(), linha.top(), min.width(), linha.height()));
        p.drawRect(QRectF(seu.left(), linha.top(), seu.width(), linha.height()));
    }
    texto(p, QRectF(posTw::repetirParagrafo).adjusted(100, 50, -100, 0),
          QStringLiteral("Digite com calma e repita a lição quantas vezes forem necessárias. Você progredirá "
                         "automaticamente. O importante é saber que quando passar é porque realmente progrediu."),
          fonte(10, false), tinta, Qt::AlignLeft | Qt::AlignTop);
    botao(p, QRectF(posTw::repetirImage2), QStringLiteral("TENTAR NOVAMENTE"));
    return img;
}

QImage painelDica(QSize t)
{
    QImage img = novaImagem(t);
    QPainter p(&img);
    const QRectF r = painel(p, img, posTw::repetirPicture1, QColor(0xFF, 0xF4, 0xC8), QColor(0xFF, 0xE0, 0x8A),
                            QColor(0xC0, 0x80, 0x00));
    texto(p, r.adjusted(200, 100, -200, -100),
          QStringLiteral("Você digita rápido, porém com erros. Diminua um pouco o rítimo para obter melhor "
                         "aproveitamento."),
          fonte(11), QColor(0x60, 0x30, 0x00));
    return img;
}

QImage painelPassou(QSize t)
{
    QImage img = novaImagem(t);
    QPainter p(&img);
    const QRectF r = painel(p, img, posTw::repetirPicture2, QColor(0xE4, 0xF6, 0xE0), QColor(0xB8, 0xE2, 0xB0),
                            QColor(0x2E, 0x7D, 0x32));
    texto(p, QRectF(100, 80, r.width() - 200, 450), QStringLiteral("Parabéns.  Você já pode ir para a próxima lição."),
          fonte(11), QColor(0x1B, 0x5E, 0x20));
    botao(p, QRectF(posTw::passouImage3), QStringLiteral("REPETIR LIÇÃO"));
    botao(p, QRectF(posTw::passouImage4), QStringLiteral("PRÓXIMA LIÇÃO"));
    return img;
}

QImage proxima(QSize t)
{
    QImage img = novaImagem(t);
    QPainter p(&img);
    janelaPequena(p, img, 2910, QStringLiteral("PRÓXIMA LIÇÃO"));
    p.setPen(QPen(QColor(0x7A, 0x8C, 0xB0), 15));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(posTw::proximaLabel1).adjusted(0, -60, 0, 60), 80, 80);
    botao(p, QRectF(posTw::proximaImage1), QStringLiteral("REPETIR LIÇÃO"));
    botao(p, QRectF(posTw::proximaImage2), QStringLiteral("PRÓXIMA LIÇÃO"));
    return img;
}

QImage repetir2(QSize t)
{
    QImage img = novaImagem(t);
    QPainter p(&img);
    janelaPequena(p, img, 2910, QStringLiteral("TEMPO ESGOTADO"));
    texto(p, QRectF(posTw::repetir2Paragrafo),
          QStringLiteral("Digite com calma e repita o exercício quantas vezes forem necessárias. Você progredirá "
                         "automaticamente. O importante é saber que quando passar é porque realmente progrediu."),
          fonte(10, false), QColor(0x10, 0x24, 0x50), Qt::AlignLeft | Qt::AlignTop);
    botao(p, QRectF(posTw::repetir2Image2), QStringLiteral("REPETIR EXERCÍCIO"));
    return img;
}

QImage marcaCerto(QSize t)
{
    QImage img = novaImagem(t, true);
    QPainter p(&img);
    prepara(p, img, 100, 100);
    p.setPen(QPen(QColor(0x15, 0x4F, 0xE0), 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(15, 55), QPointF(40, 80), QPointF(88, 18)}));
    return img;
}

QImage marcaErrado(QSize t)
{
    QImage img = novaImagem(t, true);
    QPainter p(&img);
    prepara(p, img, 100, 100);
    p.setPen(QPen(CorWindows(0x1140FF), 16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(80, 80));
    p.drawLine(QPointF(80, 20), QPointF(20, 80));
    return img;
}

} // namespace fundos

// ---------------------------------------------------------------------------------------
QFont fonteArial(double pontos, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

void corDoTexto(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cor);
    w->setPalette(p);
}

void centraNaTela(QWidget *janela)
{
    const QRect tela = svc().geometriaTela();
    janela->move(tela.x() + (tela.width() - janela->width()) / 2, tela.y() + (tela.height() - janela->height()) / 2);
}

AreaClique::AreaClique(const QString &nome, const QString &textoPintado, QWidget *pai)
    : QAbstractButton(pai)
{
    setObjectName(nome);
    setAccessibleName(textoPintado);
    setToolTip(QString());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

RotuloClicavel::RotuloClicavel(QWidget *pai) : QLabel(pai) {}

void RotuloClicavel::mouseReleaseEvent(QMouseEvent *ev)
{
    // The click belongs to the label alone, not to what lies under it.
    ev->accept();
    if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint()))
        emit clicado();
}

void RotuloClicavel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    QString t = text();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    p.drawText(contentsRect(), int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0), t);
}

Figura::Figura(QWidget *pai) : QWidget(pai) {}

void Figura::setDesenho(const std::function<QImage(QSize)> &desenho)
{
    m_desenho = desenho;
    m_img = m_desenho ? m_desenho(size()) : QImage();
    update();
}

void Figura::paintEvent(QPaintEvent *)
{
    if (m_desenho && m_img.size() != size())
        m_img = m_desenho(size());
    QPainter p(this);
    p.drawImage(0, 0, m_img);
}

void Figura::mouseReleaseEvent(QMouseEvent *ev)
{
    ev->accept();
    if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint()))
        emit clicado();
}

BandaTitulo::BandaTitulo(const QString &nome, QWidget *pai) : QWidget(pai)
{
    setObjectName(nome);
}

void BandaTitulo::mousePressEvent(QMouseEvent *ev)
{
    m_inicio = ev->globalPosition().toPoint() - window()->pos();
    m_sistema = false;
}

void BandaTitulo::mouseMoveEvent(QMouseEvent *ev)
{
    if (!(ev->buttons() & Qt::LeftButton))
        return;
    // The window system moves the window where it can; elsewhere we follow the mouse.
    if (!m_sistema && window()->windowHandle() && window()->windowHandle()->startSystemMove()) {
        m_sistema = true;
        return;
    }
    if (!m_sistema)
        window()->move(ev->globalPosition().toPoint() - m_inicio);
}

// ---------------------------------------------------------------------------------------
JanelaEntreAulas::JanelaEntreAulas(Desenho desenho, double larguraTw, double alturaTw, QWidget *pai)
    : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint), m_desenho(desenho)
{
    // A dialog without a parent already stays out of the taskbar on the platforms we use.
    setModal(true);
    tamanhoTw(larguraTw, alturaTw);
}

void JanelaEntreAulas::tamanhoTw(double larguraTw, double alturaTw)
{
    setFixedSize(Tw(larguraTw), Tw(alturaTw));
    update();
}

BandaTitulo *JanelaEntreAulas::faixaDeTitulo(const QString &nome)
{
    auto *b = new BandaTitulo(nome, this);
    b->setGeometry(TwRect(posTw::faixaTitulo));
    return b;
}

void JanelaEntreAulas::passoDpi()
{
    if (G().DpiAlterado)
        AjustarDpi(this);
}

void JanelaEntreAulas::done(int r)
{
    const bool primeira = !m_descarregada;
    m_descarregada = true;
    QDialog::done(r);
    // The next window of the chain opens from here, so this one finishes closing only
    // after that one has closed.
    if (primeira)
        Form_Unload();
}

void JanelaEntreAulas::paintEvent(QPaintEvent *ev)
{
    // Drawn at each paint: these windows seldom repaint, and a kept picture would hold a
    // window-sized image for as long as the window is open.
    if (!m_desenho)
        return;
    // Drawn at the window's own size, adapted or not: the picture is laid out in twips of
    // the window's design, so it fits any size, and its text stays sharp.
    QPainter p(this);
    p.setClipRegion(ev->region());
    p.drawImage(0, 0, m_desenho(size()));
}

void JanelaEntreAulas::keyPressEvent(QKeyEvent *ev)
{
    // Every key belongs to the window; none reaches the dialog's own Esc/Enter handling.
    ev->accept();
    if (m_descarregada)
        return;
    Form_KeyDown(traduzTecla(ev).vk);
}

void JanelaEntreAulas::setVisible(bool visivel)
{
    QDialog::setVisible(visivel);
    if (visivel && isVisible() && !m_ativada) {
        m_ativada = true;
        Form_Activate();
    }
}

int JanelaEntreAulas::exec()
{
    // Showing runs Form_Activate, which lets waiting events through: a key typed ahead may
    // close the window before the dialog's own loop starts, and that loop would then wait
    // for a hidden window for ever. A window closed while it was being shown ends at once.
    const bool eraModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    setResult(0);
    show();
    const int r = m_descarregada ? result() : QDialog::exec();
    setAttribute(Qt::WA_ShowModal, eraModal);
    return r;
}

void JanelaEntreAulas::mouseReleaseEvent(QMouseEvent *ev)
{
    if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint()))
        Form_Click();
}
