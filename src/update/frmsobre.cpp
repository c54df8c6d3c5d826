/*
 * Builds the About box and answers its three links. The constructor lays out the controls, reads
 * one registry value to decide which links show, then fits and centres the window. Clicks reach
 * the Label slots: one opens a web page, one toggles the window between two heights, one asks for
 * an update. A positive update answer leaves its address in the shared G() state and opens FrmUp,
 * which downloads from there. While that query runs, m_consultando makes reject() refuse to close
 * the window.
 */
#include "frmsobre.h"

#include "comum.h"
#include "dl.h"
#include "moduloapoio.h"
#include "shell/clsregistryaccess.h"
#include "shell/cores.h"
#include "shell/globais.h"
#include "shell/janelas.h"
#include "shell/platform/servicos.h"
#include "shell/ppp.h"
#include "shell/texto.h"
#include "shell/twips.h"

#include <QFrame>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Adjacent literals join into one string, and the blank lines part the clauses in the plain text
// box. It holds accented letters, so it must be decoded with fromUtf8, as the constructor does.
const char *const CONTRATO =
    "CONTRATO DE LICENÇA DE USO\n\n"
    "1. Este programa é licenciado, não vendido. A licença permite instalá-lo e usá-lo em "
    "computadores da escola ou da casa do licenciado, por quantos alunos quiser.\n\n"
    "2. Não é permitido vender, alugar ou distribuir cópias modificadas do programa.\n\n"
    "3. O cadastro de alunos e as configurações pertencem ao licenciado; o programa não os "
    "envia a ninguém. A consulta de atualização informa apenas a versão instalada e o nome "
    "do programa.\n\n"
    "4. O programa é fornecido no estado em que se encontra. O autor não responde por danos "
    "decorrentes do seu uso, na medida permitida pela lei.\n\n"
    "5. Ao instalar ou usar o programa, o licenciado aceita estes termos.";

// The pointer of the link labels: a small pointing hand.
QPixmap desenhaPonteiro()
{
    QPixmap pm(20, 20);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn; what stays
    // transparent is the cursor's surroundings.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath mao;
    mao.addRoundedRect(QRectF(6, 1, 4, 10), 2, 2);    // index finger
    mao.addRoundedRect(QRectF(4, 8, 12, 10), 3, 3);   // palm
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // Finger and palm overlap between y 8 and 11. simplified() merges them into one outline, so no
    // line crosses the hand there.
    p.drawPath(mao.simplified());
    return pm;
}
}

// The constructor calls this while it builds the window, so a replacement must be in place before
// a FrmSobre is created.
std::function<QString(const QString &, const QString &, const QString &)> FrmSobre::LeRegistro =
    [](const QString &c, const QString &n, const QString &p) { return AcessoRegistro().ReadString(c, n, p); };

RotuloLink::RotuloLink(const QString &nome, const QString &texto, QWidget *pai) : QLabel(texto, pai)
{
    setObjectName(nome);
    setAccessibleName(texto);
    setFont(fonteTahoma(false, true));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, CorWindows(0x800000));
    setPalette(pal);
    // Measured after the font is set: the label's rectangle is also its click area.
    adjustSize();
}

void RotuloLink::mouseReleaseEvent(QMouseEvent *e)
{
    // Qt sends the release to the label that took the press, even with the pointer elsewhere by
    // then. Testing the position lets the user drag off the link to give up the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

// Sizes follow the width, while the rows start at a share of the height. The space bar ends at
// 0.52 h + 5.6 keys, about 0.52 h + 0.86 w, so the picture must be roughly 1.8 times as tall as
// wide or the bar is cut off.
QImage FrmSobre::desenhaProduto(QSize tamanho)
{
    // Our own product picture: a tall box with a keyboard and the two V's of the name.
    QImage img(tamanho, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = tamanho.width(), h = tamanho.height();
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x35, 0x67, 0xA4));
    g.setColorAt(1, QColor(0x12, 0x2B, 0x52));
    // Covers the whole image, whose pixels are undefined until now.
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(w * 0.2, h * 0.15), w * 0.7, w * 0.7);
    // The two V's.
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(int(w * 0.42));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h * 0.12, w, h * 0.3), Qt::AlignCenter, QStringLiteral("VV"));
    // Keys.
    p.setPen(Qt::NoPen);
    // 6.5 keys to the width leaves room for the shifted odd rows: 0.5 margin + 0.3 shift + 4 steps
    // of 1.15 + the last key = 6.4 keys.
    const double tecla = w / 6.5;
    for (int linha = 0; linha < 4; ++linha)
        for (int col = 0; col < 5; ++col) {
            const bool guia = linha == 1 && (col == 1 || col == 3);
            p.setBrush(guia ? QColor(0xF2, 0xC1, 0x4E) : QColor(255, 255, 255, 200));
            p.drawRoundedRect(QRectF(tecla * 0.5 + col * tecla * 1.15 + (linha % 2) * tecla * 0.3,
                                     h * 0.52 + linha * tecla * 1.15, tecla, tecla), 2, 2);
        }
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(w * 0.22, h * 0.52 + 4 * tecla * 1.15, w * 0.56, tecla), 2, 2);
    return img;
}

// 2, 5, 0 ends in "2.5" and 2, 5, 3 in "2.5.3"; a minor of 0 is still written, as in "2.0".
QString FrmSobre::linhaVersao(int major, int minor, int revision)
{
    QString v = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    if (revision > 0)
        v += QLatin1Char('.') + QString::number(revision);
    return QStringLiteral("Zolfen - ") + tituloAplicacao() + QStringLiteral("  ") + v;
}

FrmSobre::FrmSobre(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("FrmSobre"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Tw(6450), Tw(2835));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(TwRect(180, 135, 1110, 2175));
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    // The frame shape is set first, because contentsRect() leaves the frame's width out and the
    // picture is drawn for what remains.
    Image1->setPixmap(QPixmap::fromImage(desenhaProduto(Image1->contentsRect().size())));

    Label1 = rotuloTahoma(this, QStringLiteral("Label1"), QString(), true, 1560, 165);
    Label2 = rotuloTahoma(this, QStringLiteral("Label2"), QStringLiteral("Para  Windows XP Vista Sete Win8"), false, 1560, 390);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line1->setGeometry(Tw(1560), Tw(1935) - 1, Tw(6345) - Tw(1560), 2);

    Label9 = new RotuloLink(QStringLiteral("Label9"), QStringLiteral("Contrato de licença"), this);
    Label9->move(Tw(2790), Tw(2025));
    Label7 = new RotuloLink(QStringLiteral("Label7"), QStringLiteral("Suporte técnico"), this);
    Label7->move(Tw(4335), Tw(2025));
    Label10 = new RotuloLink(QStringLiteral("Label10"), QStringLiteral("Atualizar"), this);
    Label10->move(Tw(5640), Tw(2025));
    connect(Label9, &RotuloLink::clicked, this, &FrmSobre::Label9_Click);
    connect(Label7, &RotuloLink::clicked, this, &FrmSobre::Label7_Click);
    connect(Label10, &RotuloLink::clicked, this, &FrmSobre::Label10_Click);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwRect(5205, 2355, 1095, 360));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &FrmSobre::Command1_Click);

    Text1 = new QPlainTextEdit(QString::fromUtf8(CONTRATO), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Starts at 2850, below the window's height of 2835, so the text stays out of view until
    // Label9_Click enlarges the window.
    Text1->setGeometry(TwRect(45, 2850, 6360, 2985));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Image5 = new QLabel(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setPixmap(desenhaPonteiro());
    // Never shown: the label just holds the picture from which the link cursor is made below.
    Image5->hide();
    DL1 = new DL(this);

    // Form_Load
    setWindowTitle(QStringLiteral(" Sobre o ") + tituloAplicacao());
    // A missing value reads as "QV" and keeps all the links; "AN" leaves just the agreement link.
    if (LeRegistro(QStringLiteral("HKCU\\Software\\Zolfen\\") + tituloAplicacao(), QStringLiteral("Url"),
                   QStringLiteral("QV")) == QLatin1String("AN")) {
        Label7->hide();
        Label10->hide();
    }
    // The hot spot (7, 1) lies at the tip of the finger drawn by desenhaPonteiro.
    const QCursor ponteiro(Image5->pixmap(), 7, 1);
    for (QLabel *l : {static_cast<QLabel *>(Label7), static_cast<QLabel *>(Label9), static_cast<QLabel *>(Label10)})
        l->setCursor(ponteiro);
    Label1->setText(linhaVersao(VP_VERSAO_MAJOR, VP_VERSAO_MINOR, VP_VERSAO_REVISION));
    // The label was created empty, so it is sized again once it has its text.
    Label1->adjustSize();
    if (G().DpiAlterado)
        AjustarDpi(this);
    // Comes last, when the window has its final size.
    centraNoDono(this);
}

int FrmSobre::alturaExterna() const { return frameGeometry().height(); }

// Takes off what the frame adds: with 230 outside and 200 inside, asking for 400 sets 370. The
// height is fixed, so a plain resize would have no effect.
void FrmSobre::setAlturaExterna(int px) { setFixedHeight(px - (frameGeometry().height() - height())); }

void FrmSobre::Label7_Click()
{
    // The maker's contact page; without a web site set, or when it cannot be opened, nothing happens.
    const QString url = UrlNoHost(SiteFabricante(), QStringLiteral("html/faleconosco.html"));
    if (!url.isEmpty())
        svc().abrirDocumento(url);
}

void FrmSobre::Label9_Click()
{
    // Enlarging the window brings the agreement text into view below the links. The heights
    // go through the window's DPI adaptation, as its controls did.
    const int alta = TwRect(this, 0, 0, 0, 6255).height(), baixa = TwRect(this, 0, 0, 0, 3195).height();
    // Whatever height is not the tall one becomes the tall one, so the first click enlarges and
    // the next one shrinks.
    setAlturaExterna(alturaExterna() != alta ? alta : baixa);
}

void FrmSobre::Label10_Click()
{
    // The button and the flag are both set before the query and restored before any message box,
    // so the window can be closed again whatever the answer.
    Command1->setEnabled(false);
    m_consultando = true;
    const QString r = consultaComCursor();
    m_consultando = false;
    Command1->setEnabled(true);
    // Fields 1, 3 and 4 are used: the word "Link", the value handed to the question, and the
    // download address. Any other answer is itself the message to show.
    if (PegaCampo(r, SEP_RESPOSTA, 1) != QLatin1String("Link")) {
        svc().MsgBox(r, vbOKOnly, tituloAplicacao());
        return;
    }
    // Asked also for a mandatory update.
    if (!perguntaAtualizar(PegaCampo(r, SEP_RESPOSTA, 3)))
        return;
    // Stored before the window opens, since FrmUp reads it on its first activation.
    G().LinkAtualizacao = PegaCampo(r, SEP_RESPOSTA, 4);
    mostraJanela(QStringLiteral("FrmUp"));
}

// Escape and close() both arrive here; when the dialog stays visible, QDialog ignores the close
// event.
void FrmSobre::reject()
{
    if (!m_consultando)
        QDialog::reject();
}

void FrmSobre::Command1_Click() { close(); }
