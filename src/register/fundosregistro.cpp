/*
 * Draws the register windows in code and gives them their shared base classes. Tables of Botao
 * hold names, places and captions in twips; the drawing functions paint faces from them, and the
 * windows lay their click areas over the same rectangles, so the two agree. Each window picture
 * sets up an Escala first, then draws in design units whatever the pixel size. JanelaDesenhada
 * calls its drawing function from paintEvent, routes key presses to previaTecla and keeps the
 * ground under one text box; QuadroDesenhado does the plain painting for a child panel.
 */
#include "fundosregistro.h"

#include "lessons/fundos.h"
#include "shell/globais.h"
#include "shell/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace fundosregistro {

namespace {

using fundos::degrade;
using fundos::fonte;

const QColor kAzulNoite(0x0B, 0x24, 0x57);
const QColor kAzul(0x1F, 0x5F, 0xB4);
const QColor kAzulClaro(0xE6, 0xEF, 0xFA);
const QColor kTinta(0x1A, 0x2B, 0x48);
const QColor kVerde(0x2E, 0x9E, 0x3F);
const QColor kVermelho(0xC8, 0x32, 0x2B);

// Sets a painter to work in twips of a larguraTw x alturaTw design drawn over a surface of
// the given pixel size, for as long as it lives.
class Escala {
public:
    // Maps design units to pixels: a 4800-twip design on a 320-pixel surface gets a scale of 1/15,
    // so x = 600 lands on pixel 40. The qMax keeps an empty surface from giving a zero scale.
    // Callers must keep the object in a named variable, since a temporary would restore the
    // painter at once.
    Escala(QPainter &p, QSize tamanho, double larguraTw, double alturaTw) : m_p(p)
    {
        m_p.save();
        m_p.setRenderHint(QPainter::Antialiasing);
        m_p.setRenderHint(QPainter::TextAntialiasing);
        m_p.scale(qMax(1, tamanho.width()) / larguraTw, qMax(1, tamanho.height()) / alturaTw);
    }
    ~Escala() { m_p.restore(); }
    // A copy would call restore() a second time and undo a painter state that is not its own.
    Escala(const Escala &) = delete;
    Escala &operator=(const Escala &) = delete;

private:
    QPainter &m_p;
};

// Leaves its font and pen set on the painter, so code that draws lines after a caption sets its
// own pen again.
void escreve(QPainter &p, const QRectF &r, const QString &t, double pontos, const QColor &cor,
             int alinhamento = Qt::AlignLeft | Qt::AlignVCenter, bool negrito = true)
{
    p.setFont(fonte(pontos, negrito));
    p.setPen(cor);
    p.drawText(r, alinhamento | Qt::TextWordWrap, t);
}

// A white card with a rounded blue border and an optional heading band.
void cartao(QPainter &p, const QRectF &r, const QString &titulo = {})
{
    p.setPen(QPen(QColor(0xA9, 0xC0, 0xE0), 20));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 120, 120);
    if (titulo.isEmpty())
        return;
    // The heading is a plain rectangle, so it is clipped to the card's rounded outline; otherwise
    // its top corners would stick out. The save and restore keep that clip away from the caption
    // and later drawing.
    QPainterPath caminho;
    caminho.addRoundedRect(r, 120, 120);
    p.save();
    p.setClipPath(caminho);
    degrade(p, QRectF(r.left(), r.top(), r.width(), 420), kAzul, kAzulNoite);
    p.restore();
    escreve(p, QRectF(r.left() + 200, r.top(), r.width() - 400, 420), titulo, 9, Qt::white);
}

// A raised button face with its caption.
void botaoFace(QPainter &p, const QRectF &r, const QString &legenda, const QColor &cor, double pontos = 10)
{
    // Lighter above and darker below makes the face look raised.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, cor.lighter(135));
    g.setColorAt(1, cor.darker(115));
    p.setPen(QPen(cor.darker(160), 20));
    p.setBrush(g);
    p.drawRoundedRect(r, 100, 100);
    // The translucent copy, 12 twips right and down, is the caption's shadow and must come before
    // the white text. An empty caption leaves a bare face.
    escreve(p, r.translated(12, 12), legenda, pontos, QColor(0, 0, 0, 90), Qt::AlignCenter);
    escreve(p, r, legenda, pontos, Qt::white, Qt::AlignCenter);
}

// Light ground, title band and frame of a small window.
void janelaPequena(QPainter &p, const QRectF &r, const QRect &faixa, const QString &titulo)
{
    degrade(p, r, QColor(0xF6, 0xF9, 0xFE), QColor(0xD3, 0xE0, 0xF2));
    degrade(p, QRectF(faixa), kAzul, kAzulNoite);
    escreve(p, QRectF(faixa), titulo, 12, Qt::white, Qt::AlignCenter);
    // The pen is 40 wide and centred on its line, so the inset of 20 keeps the whole stroke inside
    // the window. Drawn last, the frame also covers the edges of the title band.
    p.setPen(QPen(kAzulNoite, 40));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(20, 20, -20, -20));
}

// Small icons drawn beside the panel's captions, in a square of side s at (x, y).
void iconeLapis(QPainter &p, double x, double y, double s)
{
    // The pencil is drawn lying flat around the square's centre and turned by -45 degrees, so its
    // point looks up and to the right. With s = 270 the body runs from -121.5 to 67.5 and the
    // point ends at 121.5.
    p.save();
    p.translate(x + s / 2, y + s / 2);
    p.rotate(-45);
    p.setPen(QPen(kTinta, 15));
    p.setBrush(QColor(0xF2, 0xB1, 0x34));
    p.drawRect(QRectF(-s * 0.45, -s * 0.12, s * 0.7, s * 0.24));
    p.setBrush(QColor(0xF5, 0xD9, 0xB0));
    QPolygonF ponta;
    ponta << QPointF(s * 0.25, -s * 0.12) << QPointF(s * 0.45, 0) << QPointF(s * 0.25, s * 0.12);
    p.drawPolygon(ponta);
    p.restore();
}

void iconeX(QPainter &p, double x, double y, double s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kVermelho);
    p.drawEllipse(QRectF(x, y, s, s));
    // The strokes run from 0.3 to 0.7 of the side, which leaves room for their round ends inside
    // the disc.
    p.setPen(QPen(Qt::white, s * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + s * 0.3, y + s * 0.3), QPointF(x + s * 0.7, y + s * 0.7));
    p.drawLine(QPointF(x + s * 0.7, y + s * 0.3), QPointF(x + s * 0.3, y + s * 0.7));
}

// The ring is on the left, the shaft runs from its edge to the right side, and two teeth of
// unequal length hang from the shaft.
void iconeChave(QPainter &p, double x, double y, double s)
{
    p.setPen(QPen(QColor(0x9C, 0x74, 0x12), s * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(0xF0, 0xC4, 0x3C));
    p.drawEllipse(QRectF(x, y + s * 0.25, s * 0.45, s * 0.45));
    p.drawLine(QPointF(x + s * 0.45, y + s * 0.48), QPointF(x + s, y + s * 0.48));
    p.drawLine(QPointF(x + s * 0.85, y + s * 0.48), QPointF(x + s * 0.85, y + s * 0.72));
    p.drawLine(QPointF(x + s * 0.68, y + s * 0.48), QPointF(x + s * 0.68, y + s * 0.66));
}

void iconeMais(QPainter &p, double x, double y, double s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    p.drawEllipse(QRectF(x, y, s, s));
    p.setPen(QPen(Qt::white, s * 0.16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + s * 0.5, y + s * 0.25), QPointF(x + s * 0.5, y + s * 0.75));
    p.drawLine(QPointF(x + s * 0.25, y + s * 0.5), QPointF(x + s * 0.75, y + s * 0.5));
}

void iconePessoa(QPainter &p, const QRectF &r, const QColor &cor)
{
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    // The head's diameter is 0.46 of the width. In a 540 x 600 rectangle at y = 2880 that is about
    // 248, so the head ends near 3128.
    const double d = r.width() * 0.46;
    p.drawEllipse(QRectF(r.center().x() - d / 2, r.top(), d, d));
    QPainterPath corpo;
    corpo.moveTo(r.left(), r.bottom());
    // The curve stays below its control points: its top is a quarter of the bottom plus three
    // quarters of the control height. For the same rectangle that is about 3226, which leaves a
    // gap under the head.
    corpo.cubicTo(r.left(), r.top() + d * 1.05, r.right(), r.top() + d * 1.05, r.right(), r.bottom());
    corpo.closeSubpath();
    p.drawPath(corpo);
}

void iconePorta(QPainter &p, double x, double y, double s)
{
    p.setPen(QPen(kTinta, 18));
    p.setBrush(QColor(0xB5, 0x6B, 0x2C));
    p.drawRect(QRectF(x, y, s * 0.6, s));
    p.setBrush(kTinta);
    p.drawEllipse(QRectF(x + s * 0.42, y + s * 0.5, s * 0.08, s * 0.08));
    // The arrow starts at 0.7 of the side, clear of the door's edge at 0.6, and shows the way out.
    p.setPen(QPen(kVermelho, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + s * 0.7, y + s * 0.5), QPointF(x + s, y + s * 0.5));
    p.drawLine(QPointF(x + s * 0.88, y + s * 0.38), QPointF(x + s, y + s * 0.5));
    p.drawLine(QPointF(x + s * 0.88, y + s * 0.62), QPointF(x + s, y + s * 0.5));
}

void desenhaAtualizar(QPainter &p, const QRectF &r)
{
    // The sign is fitted to the shorter side: a 510 x 450 button gives a square of 360, centred in
    // it.
    const double s = qMin(r.width(), r.height()) * 0.8;
    const QRectF q(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    p.setPen(QPen(kAzul, s * 0.13, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts sixteenths of a degree, anticlockwise from three o'clock. Starting at 30 and
    // sweeping 290 ends at 320, which leaves a gap of 70 degrees on the right.
    p.drawArc(q.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1), 30 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    QPolygonF seta;
    const QPointF c = q.center();
    // The arrowhead lies over the arc's start, which is about 0.35s right of and 0.2s above the
    // centre.
    seta << QPointF(c.x() + s * 0.48, c.y() - s * 0.42) << QPointF(c.x() + s * 0.5, c.y() - s * 0.02)
         << QPointF(c.x() + s * 0.12, c.y() - s * 0.12);
    p.drawPolygon(seta);
}

// The button of a table by its control name (an empty one when there is none).
const Botao &botaoDe(const QList<Botao> &lista, const QString &nome)
{
    for (const Botao &b : lista)
        if (b.nome == nome)
            return b;
    // It is static because a reference is returned, which must stay valid after the call.
    static const Botao vazio;
    return vazio;
}

} // namespace

// Places are in twips of the start window. The names are keys for inicio() and rectInicio(), so
// renaming an entry also means changing its lookups. The table is built at the first call and
// shared afterwards.
const QList<Botao> &botoesInicio()
{
    static const QList<Botao> lista = {
        {QStringLiteral("Image7_1"), QRect(495, 1470, 2760, 420), QStringLiteral("CADASTRAR USUÁRIO")},
        {QStringLiteral("Image7_2"), QRect(4545, 1470, 1500, 420), QStringLiteral("OPÇÕES")},
        {QStringLiteral("Image7_3"), QRect(6870, 1470, 2640, 420), QStringLiteral("AJUDA E SUPORTE")},
        {QStringLiteral("Image7_4"), QRect(10500, 1440, 1050, 420), QStringLiteral("SAIR")},
        {QStringLiteral("Image7_6"), QRect(7140, 4695, 3900, 345), QStringLiteral("Editar perfil deste usuário")},
        {QStringLiteral("Image7_5"), QRect(7155, 5145, 3300, 345), QStringLiteral("Excluir este usuário")},
        {QStringLiteral("Image4"), QRect(7155, 5565, 3000, 345), QStringLiteral("Senha do usuário")},
        {QStringLiteral("Image3"), QRect(6975, 6225, 3600, 345), QStringLiteral("Cadastrar novo usuário")},
        {QStringLiteral("Image7_7"), QRect(9480, 7740, 2100, 690), QStringLiteral("Entrar")},
        {QStringLiteral("Image9"), QRect(7155, 7950, 1500, 480), QStringLiteral("Sair")},
        {QStringLiteral("Image6"), QRect(660, 6750, 3960, 345), QStringLiteral("MANUTENÇÃO DO CADASTRO DE ALUNOS")},
        {QStringLiteral("Image10"), QRect(4695, 6690, 510, 450), QStringLiteral("Atualizar lista")},
    };
    return lista;
}

// This rectangle is measured from the corner of the empty-list panel, not of the window, so it is
// kept apart from botoesInicio().
const Botao &botaoListaVazia()
{
    static const Botao b{QStringLiteral("Image2"), QRect(915, 1920, 3435, 600), QStringLiteral("Clique aqui para cadastrar")};
    return b;
}

// An unknown name gives the rectangle of the empty entry rather than an error.
QRect rectInicio(const QString &nome) { return botaoDe(botoesInicio(), nome).tw; }

// novoAluno() picks the green face by the name Image9, not by the caption.
const QList<Botao> &botoesNovoAluno()
{
    static const QList<Botao> lista = {
        {QStringLiteral("Image8"), QRect(2550, 5550, 2040, 510), QStringLiteral("Cancelar")},
        {QStringLiteral("Image9"), QRect(4800, 5550, 2040, 510), QStringLiteral("OK")},
    };
    return lista;
}

// FrmSenha takes the first entry for its OK button, so that entry must stay in front.
const QList<Botao> &botoesSenha()
{
    static const QList<Botao> lista = {
        {QStringLiteral("Image1"), QRect(3240, 1230, 1200, 435), QStringLiteral("OK")},
    };
    return lista;
}

void inicio(QPainter &p, QSize tamanho)
{
    // The scale lasts as long as this variable, so everything down to the end of the function is
    // in twips.
    const Escala e(p, tamanho, InicioLarguraTw, InicioAlturaTw);
    const double W = InicioLarguraTw, H = InicioAlturaTw;
    degrade(p, QRectF(0, 0, W, H), QColor(0xF3, 0xF7, 0xFD), QColor(0xD5, 0xE2, 0xF3));

    // Header with the program's name beside the logo's place, and the menu bar.
    degrade(p, QRectF(0, 0, W, 1320), kAzulNoite, QColor(0x16, 0x3C, 0x82));
    escreve(p, QRectF(2900, 240, 8700, 600), QString::fromLatin1(TITULO_APLICACAO), 22, Qt::white,
            Qt::AlignRight | Qt::AlignVCenter);
    escreve(p, QRectF(2900, 780, 8700, 360), QStringLiteral("Curso de digitação"), 10, QColor(0xBF, 0xD4, 0xF2),
            Qt::AlignRight | Qt::AlignVCenter, false);
    degrade(p, QRectF(0, 1320, W, 660), QColor(0x3A, 0x7B, 0xD5), kAzul);
    p.setPen(QPen(QColor(0x0B, 0x24, 0x57, 120), 15));
    p.drawLine(QPointF(0, 1980), QPointF(W, 1980));
    for (const Botao &b : botoesInicio()) {
        // Leaves the four menu bar entries: "Image7_5" sorts after "Image7_4" and is skipped here.
        // The comparison is by text, so a name such as "Image7_10" would sort before "Image7_4"
        // and be drawn in the bar.
        if (!b.nome.startsWith(QLatin1String("Image7_")) || b.nome > QLatin1String("Image7_4"))
            continue;
        escreve(p, QRectF(b.tw).translated(15, 15), b.texto, 10, QColor(0, 0, 0, 110));
        escreve(p, b.tw, b.texto, 10, Qt::white);
    }
    p.setPen(QPen(QColor(255, 255, 255, 90), 15));
    for (double x : {4170.0, 6450.0, 10050.0})
        p.drawLine(QPointF(x, 1450), QPointF(x, 1850));

    // Left: the heading, the search box and the list sit on a card.
    cartao(p, QRectF(390, 2295, 5040, 4950));
    escreve(p, QRectF(600, 2520, 4605, 480), QStringLiteral("Para começar clique no seu nome:"), 11, kTinta);
    const Botao &manut = botaoDe(botoesInicio(), QStringLiteral("Image6"));
    escreve(p, manut.tw, manut.texto, 8, kAzul);
    p.setPen(QPen(kAzul, 12));
    // The underline is as long as the caption, so it is measured at the same size, 8, that the
    // text above is drawn with. Changing one size needs the other changed too.
    const double largManut = QFontMetricsF(fonte(8)).horizontalAdvance(manut.texto);
    p.drawLine(QPointF(manut.tw.left(), manut.tw.bottom() - 30), QPointF(manut.tw.left() + largManut, manut.tw.bottom() - 30));
    desenhaAtualizar(p, botaoDe(botoesInicio(), QStringLiteral("Image10")).tw);

    // Right: the student panel. The empty-register panel covers it at either of its two
    // places, so the card lies where both overlap, its border included.
    const QRect sobreposto =
        InicioPicListvazio.intersected(QRect(InicioPicListvazioAposExcluir, InicioPicListvazio.size()));
    // The card's border pen is 20 wide, half of it outside the outline; the inset of 10 brings
    // that half back inside the overlap.
    cartao(p, QRectF(sobreposto).adjusted(10, 10, -10, -10), QStringLiteral("ALUNO SELECIONADO"));
    iconePessoa(p, QRectF(6420, 2880, 540, 600), QColor(0x9F, 0xB9, 0xDE));
    p.setPen(QPen(QColor(0xC9, 0xD6, 0xEA), 15));
    p.drawLine(QPointF(6420, 4500), QPointF(11180, 4500));
    p.drawLine(QPointF(6420, 6060), QPointF(11180, 6060));
    // The icons' heights are set by hand to match the captions. The pencil's centre is 4730 + 135
    // = 4865, against 4695 + 172.5 = 4867.5 for its caption, so moving a table entry means moving
    // its icon as well.
    const double s = 270;
    iconeLapis(p, 6720, 4730, s);
    iconeX(p, 6720, 5180, s);
    iconeChave(p, 6720, 5600, s);
    iconeMais(p, 6600, 6260, s);
    for (const QString &nome : {QStringLiteral("Image7_6"), QStringLiteral("Image7_5"), QStringLiteral("Image4"),
                                QStringLiteral("Image3")}) {
        const Botao &b = botaoDe(botoesInicio(), nome);
        escreve(p, b.tw, b.texto, 9, kTinta);
    }

    // Bottom: "Sair" with its door and the large "Entrar" with an arrow.
    const Botao &sair = botaoDe(botoesInicio(), QStringLiteral("Image9"));
    // The door is 360 high in a row of 480, so 60 above centres it. The caption starts at 480,
    // which leaves 120 after the icon.
    iconePorta(p, sair.tw.left(), sair.tw.top() + 60, 360);
    escreve(p, QRectF(sair.tw).adjusted(480, 0, 0, 0), sair.texto, 10, kTinta);
    const Botao &entrar = botaoDe(botoesInicio(), QStringLiteral("Image7_7"));
    const QRectF re(entrar.tw);
    // The face is painted without a caption because the text is drawn separately, shifted left to
    // make room for the arrow.
    botaoFace(p, re, QString(), kVerde);
    escreve(p, re.adjusted(0, 0, -520, 0), entrar.texto, 14, Qt::white, Qt::AlignCenter);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPolygonF seta;
    const double cy = re.center().y();
    // The face ends at 9480 + 2100 = 11580, so the arrow starts at 10960 and its tip, 440 further
    // on, stops 180 short of the edge.
    const double x0 = re.right() - 620;
    seta << QPointF(x0, cy - 70) << QPointF(x0 + 220, cy - 70) << QPointF(x0 + 220, cy - 180)
         << QPointF(x0 + 440, cy) << QPointF(x0 + 220, cy + 180) << QPointF(x0 + 220, cy + 70) << QPointF(x0, cy + 70);
    p.drawPolygon(seta);

    // Footer band under the version label.
    degrade(p, QRectF(0, 8460, W, H - 8460), QColor(0xC3, 0xD4, 0xEC), QColor(0xA9, 0xC0, 0xE0));
    escreve(p, QRectF(1500, 8460, 10000, H - 8460), QStringLiteral("Use sempre os dedos corretos e não olhe para o teclado."),
            9, kTinta, Qt::AlignRight | Qt::AlignVCenter, false);
}

// Works in the panel's own coordinates, from (0, 0), so the same picture serves wherever the panel
// is placed.
void listaVazia(QPainter &p, QSize tamanho)
{
    const QRectF r(0, 0, InicioPicListvazio.width(), InicioPicListvazio.height());
    const Escala e(p, tamanho, r.width(), r.height());
    p.fillRect(r, kAzulClaro);
    p.setPen(QPen(QColor(0xA9, 0xC0, 0xE0), 30));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(15, 15, -15, -15));
    iconePessoa(p, QRectF(r.center().x() - 400, 420, 800, 900), QColor(0xB8, 0xCB, 0xE6));
    escreve(p, QRectF(0, 1380, r.width(), 480), QStringLiteral("Não há usuário cadastrado"), 13, kTinta, Qt::AlignCenter);
    const Botao &b = botaoListaVazia();
    // The face uses the rectangle from botaoListaVazia(), so a click area made from that entry
    // lies exactly over it.
    botaoFace(p, b.tw, b.texto, kAzul);
    escreve(p, QRectF(300, 2800, r.width() - 600, 1200),
            QStringLiteral("Cadastre o primeiro aluno para começar o curso de digitação."), 9, kTinta,
            Qt::AlignHCenter | Qt::AlignTop, false);
}

// Paints just the ground and the border; no text is drawn here.
void espere(QPainter &p, QSize tamanho)
{
    const QRectF r(0, 0, InicioPicEspere.width(), InicioPicEspere.height());
    const Escala e(p, tamanho, r.width(), r.height());
    degrade(p, r, QColor(0xFF, 0xF8, 0xDC), QColor(0xF6, 0xE3, 0xA6));
    p.setPen(QPen(QColor(0xB8, 0x94, 0x2A), 30));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(15, 15, -15, -15));
}

void novoAluno(QPainter &p, QSize tamanho)
{
    const Escala e(p, tamanho, NovoAlunoLarguraTw, NovoAlunoAlturaTw);
    janelaPequena(p, QRectF(0, 0, NovoAlunoLarguraTw, NovoAlunoAlturaTw), NovoAlunoFaixa,
                  QStringLiteral("CADASTRO DE ALUNO"));

    escreve(p, QRectF(645, 780, 5900, 300), QStringLiteral("Nome do aluno:"), 9, kTinta);
    escreve(p, QRectF(645, 1650, 5900, 300), QStringLiteral("Senha (opcional, até 12 caracteres):"), 9, kTinta);
    // The frame of the two targets.
    p.setPen(QPen(QColor(0x8F, 0xAB, 0xD4), 20));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(QRectF(390, 2460, 6420, 2820), 100, 100);
    // The frame's caption is a tag on its top edge, clear of the password box above and
    // of the first caption inside.
    const QString metas = QStringLiteral("Metas para passar de lição");
    // The tag grows with its caption, plus 120 on either side. Its height runs from 2385 to 2560,
    // so it straddles the frame's top edge at 2460.
    const double largMetas = QFontMetricsF(fonte(8)).horizontalAdvance(metas) + 240;
    const QRectF etiqueta(600, 2385, largMetas, 175);
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    p.drawRoundedRect(etiqueta, 90, 90);
    escreve(p, etiqueta, metas, 8, Qt::white, Qt::AlignCenter);
    for (const Botao &b : botoesNovoAluno())
        botaoFace(p, b.tw, b.texto, b.nome == QLatin1String("Image9") ? kVerde : QColor(0x7A, 0x86, 0x99));
}

// The band's rectangle is both the design size and the place drawn, so the picture fills its
// surface when the band starts at (0, 0).
void bannerPerfil(QPainter &p, QSize tamanho)
{
    const Escala e(p, tamanho, NovoAlunoFaixa.width(), NovoAlunoFaixa.height());
    degrade(p, QRectF(NovoAlunoFaixa), QColor(0x2E, 0x8A, 0x4A), QColor(0x12, 0x4E, 0x28));
    escreve(p, QRectF(NovoAlunoFaixa), QStringLiteral("PERFIL DO ALUNO"), 12, Qt::white, Qt::AlignCenter);
}

void senha(QPainter &p, QSize tamanho)
{
    const Escala e(p, tamanho, SenhaLarguraTw, SenhaAlturaTw);
    janelaPequena(p, QRectF(0, 0, SenhaLarguraTw, SenhaAlturaTw), SenhaFaixa, QStringLiteral("SENHA"));
    iconeChave(p, 240, 1290, 300);
    escreve(p, QRectF(600, 960, 3600, 300), QStringLiteral("Digite a senha:"), 9, kTinta);
    for (const Botao &b : botoesSenha())
        botaoFace(p, b.tw, b.texto, kVerde);
}

// FrmOPC builds its OK button from the first entry.
const QList<Botao> &botoesOpc()
{
    static const QList<Botao> lista = {
        {QStringLiteral("Command1"), QRect(5160, 5820, 1440, 480), QStringLiteral("OK")},
    };
    return lista;
}

const QList<Botao> &botoesConfigSenha()
{
    static const QList<Botao> lista = {
        {QStringLiteral("Image1"), QRect(300, 3000, 1980, 480), QStringLiteral("Alterar senha")},
        {QStringLiteral("Image2"), QRect(2400, 3000, 1980, 480), QStringLiteral("Retirar senha")},
        {QStringLiteral("Image4"), QRect(4500, 3000, 1200, 480), QStringLiteral("OK")},
    };
    return lista;
}

// FrmSenhaUser ties Image1 to cancelling and the other entry to OK; the names decide this, not the
// captions.
const QList<Botao> &botoesSenhaUser()
{
    static const QList<Botao> lista = {
        {QStringLiteral("Image1"), QRect(600, 2520, 1680, 480), QStringLiteral("Cancelar")},
        {QStringLiteral("Image2"), QRect(2520, 2520, 1680, 480), QStringLiteral("OK")},
    };
    return lista;
}

// The order matters to manutCadastro(): it paints entries 0 and 4 as buttons and pairs the Img
// entries between them, in turn, with its explanations.
const QList<Botao> &botoesManutCadastro()
{
    static const QList<Botao> lista = {
        {QStringLiteral("Image3"), QRect(5640, 1035, 1740, 465), QStringLiteral("Lista de alunos")},
        {QStringLiteral("ImgAbrir"), QRect(420, 1860, 6900, 300),
         QStringLiteral("Utilizar um outro cadastro de alunos já existente")},
        {QStringLiteral("ImgNovo"), QRect(420, 2820, 6900, 300), QStringLiteral("Criar um novo cadastro de alunos")},
        {QStringLiteral("ImgBackup"), QRect(420, 3780, 6900, 300), QStringLiteral("Fazer uma cópia do cadastro atual")},
        {QStringLiteral("Image1"), QRect(6000, 5100, 1380, 480), QStringLiteral("Fechar")},
    };
    return lista;
}

namespace {
// The painted buttons of a window: green for OK, blue for the others.
void pintaBotoes(QPainter &p, const QList<Botao> &botoes)
{
    // The colour depends on the exact caption "OK", so changing that text would also turn the
    // button blue.
    for (const Botao &b : botoes)
        botaoFace(p, b.tw, b.texto, b.texto == QLatin1String("OK") ? kVerde : kAzul);
}
}

// Paints the cards and fixed texts; the radio buttons, check boxes and link are real widgets that
// FrmOPC puts on top.
void opc(QPainter &p, QSize tamanho)
{
    const Escala e(p, tamanho, OpcLarguraTw, OpcAlturaTw);
    janelaPequena(p, QRectF(0, 0, OpcLarguraTw, OpcAlturaTw), OpcFaixa, QStringLiteral("OPÇÕES"));
    cartao(p, OpcQuadroTeclado, QStringLiteral("TECLADO"));
    escreve(p, QRectF(600, 1260, 5800, 270), QStringLiteral("Escolha o tipo de teclado do seu computador:"), 8,
            kTinta, Qt::AlignLeft | Qt::AlignVCenter, false);
    cartao(p, OpcQuadroPreferencias, QStringLiteral("PREFERÊNCIAS"));
    cartao(p, OpcQuadroSenha, QStringLiteral("SENHA DO ADMINISTRADOR"));
    escreve(p, QRectF(600, 4920, 5800, 270),
            QStringLiteral("Proteja com uma senha o cadastro e a manutenção dos alunos."), 8, kTinta,
            Qt::AlignLeft | Qt::AlignVCenter, false);
    iconeChave(p, 5700, 5160, 420);
    pintaBotoes(p, botoesOpc());
}

void configSenha(QPainter &p, QSize tamanho)
{
    const Escala e(p, tamanho, ConfigSenhaLarguraTw, ConfigSenhaAlturaTw);
    janelaPequena(p, QRectF(0, 0, ConfigSenhaLarguraTw, ConfigSenhaAlturaTw), ConfigSenhaFaixa,
                  QStringLiteral("CONFIGURAR SENHA"));
    escreve(p, QRectF(420, 690, 5200, 330), QStringLiteral("Exigir a senha do administrador para:"), 9, kTinta);
    // No title is passed, so this card has no heading band.
    cartao(p, ConfigSenhaQuadro);
    pintaBotoes(p, botoesConfigSenha());
}

void senhaUser(QPainter &p, QSize tamanho)
{
    const Escala e(p, tamanho, SenhaUserLarguraTw, SenhaUserAlturaTw);
    janelaPequena(p, QRectF(0, 0, SenhaUserLarguraTw, SenhaUserAlturaTw), QRect(0, 0, 4800, 540),
                  QStringLiteral("SENHA DO USUÁRIO"));
    escreve(p, QRectF(600, 720, 3600, 270), QStringLiteral("Nome do usuário:"), 9, kTinta);
    escreve(p, QRectF(600, 1500, 4000, 270), QStringLiteral("Senha (vazia para retirar):"), 9, kTinta);
    iconeChave(p, 3150, 1800, 320);
    for (const Botao &b : botoesSenhaUser())
        botaoFace(p, b.tw, b.texto, b.texto == QLatin1String("OK") ? kVerde : QColor(0x7A, 0x86, 0x99));
}

void manutCadastro(QPainter &p, QSize tamanho)
{
    const Escala e(p, tamanho, ManutLarguraTw, ManutAlturaTw);
    janelaPequena(p, QRectF(0, 0, ManutLarguraTw, ManutAlturaTw), ManutFaixa,
                  QStringLiteral("MANUTENÇÃO DO CADASTRO DE ALUNOS"));
    escreve(p, QRectF(420, 760, 5100, 300), QStringLiteral("Local do cadastro de alunos:"), 9, kTinta);
    // One sentence for each Img entry of botoesManutCadastro(), in the same order. A further Img
    // entry needs its sentence here, or k would run past the end of the array.
    static const char *const explicacoes[] = {
        "Abre o cadastro de alunos de outra pasta, deste computador ou da rede.",
        "Escolha uma pasta sem cadastro: um cadastro novo, ainda sem alunos, é criado nela.",
        "Grava uma cópia do arquivo de alunos na pasta que você escolher, por segurança.",
    };
    int k = 0;
    for (const Botao &b : botoesManutCadastro()) {
        if (!b.nome.startsWith(QLatin1String("Img")))
            continue;
        escreve(p, b.tw, b.texto, 9, kAzul);
        const double larg = QFontMetricsF(fonte(9)).horizontalAdvance(b.texto);
        p.setPen(QPen(kAzul, 12));
        p.drawLine(QPointF(b.tw.left(), b.tw.bottom() - 20), QPointF(b.tw.left() + larg, b.tw.bottom() - 20));
        // QRect::bottom() is top + height - 1. For ImgAbrir that is 2159, so the explanation
        // starts at 2219 and its 480 end at 2699, before the next link at 2820.
        escreve(p, QRectF(b.tw.left() + 240, b.tw.bottom() + 60, b.tw.width() - 240, 480),
                QString::fromUtf8(explicacoes[k++]), 8, kTinta, Qt::AlignLeft | Qt::AlignTop, false);
    }
    // Entries 0 and 4 are the framed buttons; the links between them are already drawn by the
    // loop.
    pintaBotoes(p, botoesManutCadastro().mid(0, 1));
    pintaBotoes(p, botoesManutCadastro().mid(4, 1));
}

QImage imagem(Desenho desenho, QSize tamanho)
{
    // An empty size is raised to 1 x 1, since a QImage without pixels cannot be painted on.
    QImage img(tamanho.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before drawing.
    img.fill(Qt::white);
    QPainter p(&img);
    desenho(p, img.size());
    return img;
}

} // namespace fundosregistro

// Adds a click area and a Tab stop over a face that the window's picture already shows. With
// Qt::TabFocus a mouse click does not move the focus here, so clicking does not bring up the
// dotted outline.
BotaoPintado::BotaoPintado(const fundosregistro::Botao &botao, QWidget *pai)
    : AreaClique(botao.nome, botao.texto, pai)
{
    setGeometry(TwRect(botao.tw));
    setFocusPolicy(Qt::TabFocus);
}

void BotaoPintado::paintEvent(QPaintEvent *)
{
    // Without focus nothing is painted, so the face in the window's picture shows through.
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setPen(QPen(QColor(0x0B, 0x24, 0x57), 1, Qt::DotLine));
    // The half-pixel inset puts the one-pixel pen on pixel centres, which keeps the line sharp.
    p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
}

// Calls must come in pairs, because Qt stacks override cursors and each start needs its end. The
// enabled state is not counted: after two starts, the first end already enables the window while
// the wait cursor remains.
void EsperaJanela(QWidget *janela, bool espera)
{
    if (espera)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    janela->setEnabled(!espera);
}

QuadroDesenhado::QuadroDesenhado(fundosregistro::Desenho desenho, QWidget *pai) : QWidget(pai), m_desenho(desenho)
{
    // Tells Qt not to clear the background first, so the drawing function has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QuadroDesenhado::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_desenho(p, size());
}

// The size is fixed from the twip measures, and the drawing function is kept to be called at paint
// time.
JanelaDesenhada::JanelaDesenhada(Desenho desenho, double larguraTw, double alturaTw, QWidget *pai)
    : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint), m_desenho(desenho)
{
    setWindowTitle(QString::fromLatin1(TITULO_APLICACAO));
    setFixedSize(Tw(larguraTw), Tw(alturaTw));
}

// A focused child gets its keys before the window does, so a control whose keys previaTecla must
// see first has to be registered here.
void JanelaDesenhada::observaTeclas(QWidget *controle) { controle->installEventFilter(this); }

bool JanelaDesenhada::event(QEvent *ev)
{
    // Showing a window queues a request to paint all of it (the first such request after
    // the show event), behind the events already waiting; when the expose that maps the
    // window is among those, it paints the window whole first, and the request would draw
    // the same picture a second time. Requests made after that paint come later and stay.
    if (ev->type() == QEvent::Show) {
        // Both flags start afresh at each showing, so a full paint from an earlier showing does
        // not count.
        m_pedidoDoShow = true;
        m_pintadaInteira = false;
    } else if (ev->type() == QEvent::UpdateLater && m_pedidoDoShow) {
        // Just the first request after the show is considered. With the order show, full paint,
        // request, it is dropped; with show, request, paint, it goes through.
        m_pedidoDoShow = false;
        if (m_pintadaInteira)
            return true;
    }
    return QDialog::event(ev);
}

// Returning true stops the press before the control sees it. After false, a control that ignores
// the key lets it rise to keyPressEvent, so previaTecla may be asked twice about one press and
// should change nothing when it returns false.
bool JanelaDesenhada::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj != this && ev->type() == QEvent::KeyPress)
        return previaTecla(obj, static_cast<QKeyEvent *>(ev));
    return QDialog::eventFilter(obj, ev);
}

void JanelaDesenhada::keyPressEvent(QKeyEvent *ev)
{
    // Keys not taken go to QDialog, which handles Esc as reject() and Enter as the default button.
    if (!previaTecla(this, ev))
        QDialog::keyPressEvent(ev);
}

void JanelaDesenhada::paintEvent(QPaintEvent *ev)
{
    // Drawn at each paint, within the region to repaint: keeping the whole picture would
    // hold a window-sized image for as long as the window is open. Only the small piece
    // under a text box is kept, for the caret's blinks.
    if (ev->region().contains(rect()))
        m_pintadaInteira = true;
    QPainter p(this);
    const QRect alvo = ev->region().boundingRect();
    for (QObject *o : children()) {
        const auto *caixa = qobject_cast<const QLineEdit *>(o);
        // The shortcut applies when all that needs repainting lies inside one visible text box, as
        // with a blinking caret. An area reaching beyond the box falls through to the full drawing
        // below.
        if (caixa && !caixa->isHidden() && caixa->geometry().contains(alvo)) {
            p.drawImage(caixa->geometry().topLeft(), fundoSob(caixa->geometry()));
            return;
        }
    }
    m_desenho(p, size());
}

// Keeps a single piece, keyed by place, window size and pixel ratio. Asking for another box
// replaces it, so the returned reference should be used before the next call.
const QImage &JanelaDesenhada::fundoSob(const QRect &onde)
{
    const qreal dpr = devicePixelRatioF();
    if (m_fundo.onde != onde || m_fundo.janela != size() || m_fundo.imagem.devicePixelRatio() != dpr) {
        // The window's ground and its picture, as a whole paint draws them there.
        QImage img(onde.size() * dpr, QImage::Format_RGB32);
        // At a ratio of 1.5 a 200 x 20 box gets a 300 x 30 image; setting the ratio before
        // painting lets the code below go on using window units.
        img.setDevicePixelRatio(dpr);
        QPainter q(&img);
        q.fillRect(QRect(QPoint(0, 0), onde.size()), palette().brush(backgroundRole()));
        // Moves the box's corner to the image's origin. The drawing still gets the full window
        // size, so its scale matches paintEvent and the piece fits without a seam.
        q.translate(-onde.topLeft());
        m_desenho(q, size());
        // Painting ends before the image is stored, so the cache shares its pixels with no painter
        // still at work on them.
        q.end();
        m_fundo = {onde, size(), img};
    }
    return m_fundo.imagem;
}
