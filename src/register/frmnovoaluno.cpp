/*
 * Shows the profile form in two modes, told apart by modoNovo(): it adds a student, or changes the
 * password and pass marks of the selected one. Two drawn sliders set the marks. A slider only
 * reports a drag; the window limits it, moves the thumb and writes the value in the label beside
 * it. The labels hold the values until saving reads the numbers back from them. Stored marks go
 * the opposite way, through a search for the thumb position that yields them. Enter and Esc run
 * the same code as the two buttons.
 */
#include "frmnovoaluno.h"

#include "acesso.h"
#include "cadastro.h"
#include "frminicio.h"
#include "lessons/fundos.h"
#include "shell/codifica.h"
#include "shell/camposenha.h"
#include "shell/globais.h"
#include "shell/pastas.h"
#include "shell/platform/servicos.h"
#include "shell/platform/teclas.h"
#include "shell/ppp.h"
#include "shell/texto.h"
#include "shell/twips.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

// ---------------------------------------------------------------------------------------
// Slider formulas. They run in floating point on twips, as designed.
namespace deslizante {

// A linear scale taken from the middle of the thumb, cut to a whole number, plus 70. With L =
// 1200, W = 3000 and w = 240: 1320 / 2700 * 220 = 107.6, cut to 107, gives 177. W must be greater
// than w + 60, or the divisor is zero or negative.
int velocidadePosicao(double L, double W, double w)
{
    return int(std::floor((w / 2 + L) / (W - (w + 60)) * 220)) + 70;
}

// Dragging gives multiples of ten. The same numbers make 107 + 71 = 178, which is then rounded
// through 17.8. The scale starts one higher than in velocidadePosicao, so a thumb placed for 130
// reads 131 before the rounding.
int velocidadeArrasto(double L, double W, double w)
{
    const double c = std::floor((w / 2 + L) / (W - (w + 60)) * 220) + 71;
    return 10 * ArredondaPar(c / 10);
}

// The value grows with L, from 80 up to 100 when L equals the free width W - 60 - w. With L =
// 1200, W = 3000 and w = 240: 2700 / 1200 = 2.25, 100 / 2.25 = 44.4, cut to 44, and 44 / 5 + 80 =
// 88.8 gives 88.
int precisao(double L, double W, double w)
{
    return int(std::floor(std::floor(100 / ((W - 60 - w) / L)) / 5 + 80));
}

// Keeps the thumb 30 twips away from both ends: with W = 3000 and w = 240, L stays between 30 and
// 2730. The upper limit is applied last, so it wins on a track too narrow for both.
double limitaVelocidade(double L, double W, double w)
{
    if (L < 30)
        L = 30;
    if (L > W - (w + 30))
        L = W - (w + 30);
    return L;
}

// The margin is 40 twips here. On a track wide enough for both limits it also keeps L above zero,
// which precisao divides by.
double limitaPrecisao(double L, double W, double w)
{
    if (L < 40)
        L = 40;
    if (L > W - 40 - w)
        L = W - 40 - w;
    return L;
}

namespace {
// Inverts a slider formula by trying each whole twip from 1 to W. Several positions can give the
// same value, and the leftmost is returned. Since the search starts at 1, a result of 0 can only
// mean that no position gives v.
template <typename F> double procura(int v, double W, F valor)
{
    for (double L = 1; L <= W; L += 1)
        if (valor(L) == v)
            return L;
    return 0;
}
}

double posicaoVelocidade(int v, double W, double w)
{
    return procura(v, W, [&](double L) { return velocidadePosicao(L, W, w); });
}

// precisao does not go below 80 on a track wider than w + 60, so a mark of 70, for example, finds
// no position and gives 0.
double posicaoPrecisao(int v, double W, double w)
{
    return procura(v, W, [&](double L) { return precisao(L, W, w); });
}

} // namespace deslizante

// ---------------------------------------------------------------------------------------
TrilhaDeslizante::TrilhaDeslizante(const QString &nome, const QString &nomePolegar, const QString &nomePreenchido,
                                   QWidget *pai)
    : QWidget(pai)
{
    setObjectName(nome);
    // Created before the thumb, so it lies under it: later siblings are stacked on top.
    preenchido = new QWidget(this);
    preenchido->setObjectName(nomePreenchido);
    // Makes the plain QWidget paint its style sheet background.
    preenchido->setAttribute(Qt::WA_StyledBackground);
    preenchido->setStyleSheet(QStringLiteral("background: #3A7BD5;"));
    polegar = new QWidget(this);
    polegar->setObjectName(nomePolegar);
    polegar->setAttribute(Qt::WA_StyledBackground);
    polegar->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #FFFFFF, stop:1 #B9C9E0);"
                       "border: 1px solid #0B2457; border-radius: 3px;"));
    polegar->setCursor(Qt::SizeHorCursor);
    // The thumb has no class of its own, so the track receives its mouse events through this
    // filter.
    polegar->installEventFilter(this);
    preenchido->setGeometry(0, 0, 0, 0);
    polegar->setGeometry(0, 0, Tw(deslizante::LarguraPolegar), 0);
}

// L is kept in designed twips and only the geometry is scaled, so the next drag can start from L
// whatever the DPI adaptation did.
void TrilhaDeslizante::posiciona(double esquerdaTw)
{
    L = esquerdaTw;
    // Twips of the window, which the DPI adaptation may have rescaled.
    polegar->setGeometry(Tw(this, L), 0, Tw(this, deslizante::LarguraPolegar), height());
    preenchido->setGeometry(0, height() / 4, Tw(this, L), height() - height() / 2);
}

bool TrilhaDeslizante::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == polegar && ev->type() == QEvent::MouseMove) {
        auto *m = static_cast<QMouseEvent *>(ev);
        // The mouse position is in pixels from the thumb's left edge. There are 1440 twips to the
        // inch, so at 96 dpi and a window factor of 1, 10 pixels are reported as 150 twips. The
        // thumb is not moved here; that is left to the receiver of the signal.
        if (m->buttons() & Qt::LeftButton)
            emit arrastado(m->position().x() * 1440.0 / dpiEfetivo() / fatorDpi(this).x());
        return true;
    }
    return QWidget::eventFilter(obj, ev);
}

void TrilhaDeslizante::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The width is one pixel short so that the outline's right edge stays inside the widget.
    const QRectF trilho(0, height() / 4.0, width() - 1, height() / 2.0);
    p.setPen(QColor(0x8F, 0xAB, 0xD4));
    p.setBrush(QColor(0xF4, 0xF7, 0xFC));
    p.drawRoundedRect(trilho, 3, 3);
}

// ---------------------------------------------------------------------------------------
namespace {
// A clickable label answers a click with "bip.wav", as the two recommended values do.
QLabel *rotulo(const QString &nome, const QString &texto, const QRect &rTw, QWidget *pai, bool negrito = false,
               bool clicavel = false)
{
    QLabel *l = nullptr;
    if (clicavel) {
        auto *r = new RotuloClicavel(pai);
        // The label itself is the context object, so the connection ends with it.
        QObject::connect(r, &RotuloClicavel::clicado, r, [] { TocaSom(QStringLiteral("bip.wav")); });
        l = r;
    } else {
        l = new QLabel(pai);
    }
    l->setText(texto);
    l->setObjectName(nome);
    l->setGeometry(TwRect(rTw));
    l->setFont(fonteArial(8.25, negrito));
    return l;
}

const QString kToques = QStringLiteral(" toques");
const QString kAcerto = QStringLiteral("% de acerto");
}

// An empty result means the name can be used; otherwise it is the message to show. A single "*" or
// "(" is accepted, as only the whole "(*)" is a separator.
QString ProblemaNoNome(const QString &nome)
{
    // "=" ends the key of a register line and "(*)" separates its fields, so either would
    // corrupt the line ("=Excluir" would even mark the student deleted).
    if (nome.contains(QLatin1Char('=')) || nome.contains(QLatin1String("(*)")))
        return QStringLiteral("O nome não pode conter os caracteres = ou (*).");
    return QString();
}

FrmNovoAluno::FrmNovoAluno(QWidget *pai)
    : JanelaDesenhada(&fundosregistro::novoAluno, fundosregistro::NovoAlunoLarguraTw,
                      fundosregistro::NovoAlunoAlturaTw, pai)
{
    setObjectName(QStringLiteral("FrmNovoAluno"));

    Image7 = new BandaTitulo(QStringLiteral("Image7"), this);
    Image7->setGeometry(TwRect(fundosregistro::NovoAlunoFaixa));
    ImgPerfil = new Figura(this);
    ImgPerfil->setObjectName(QStringLiteral("ImgPerfil"));
    ImgPerfil->setGeometry(TwRect(fundosregistro::NovoAlunoFaixa));
    ImgPerfil->setDesenho([](QSize t) { return fundosregistro::imagem(&fundosregistro::bannerPerfil, t); });
    // The picture covers the title band exactly, so mouse events must pass through it to reach the
    // band.
    ImgPerfil->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImgPerfil->hide();

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwRect(fundosregistro::NovoAlunoText1));
    Text1->setMaxLength(40);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(TwRect(fundosregistro::NovoAlunoText2));
    Text2->setMaxLength(12);
    ComoCampoSenha(Text2);

    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Velocidade mínima para passar em cada lição:"),
                    QRect(645, 2580, 6000, 270), this, true);
    Label10 = rotulo(QStringLiteral("Label10"), QStringLiteral("(Recomendado 130 TPM)"), QRect(645, 2820, 3000, 255), this,
                     false, true);
    Picture2 = new TrilhaDeslizante(QStringLiteral("Picture2"), QStringLiteral("Image4"), QStringLiteral("ImgST"), this);
    Picture2->setGeometry(TwRect(fundosregistro::NovoAlunoPicture2));
    Label5 = rotulo(QStringLiteral("Label5"), QStringLiteral("120 toques por minuto"), QRect(3960, 3105, 2800, 300), this, true);

    Label9 = rotulo(QStringLiteral("Label9"), QStringLiteral("Precisão mínima para passar em cada lição:"),
                    QRect(645, 3945, 6000, 270), this, true);
    Label11 = rotulo(QStringLiteral("Label11"), QStringLiteral("(Recomendado 95%)"), QRect(645, 4185, 3000, 255), this,
                     false, true);
    Picture1 = new TrilhaDeslizante(QStringLiteral("Picture1"), QStringLiteral("Image3"), QStringLiteral("ImgST2"), this);
    Picture1->setGeometry(TwRect(fundosregistro::NovoAlunoPicture1));
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral(" 95% de acerto"), QRect(3960, 4470, 2800, 300), this, true);

    // The thumbs keep their designed place until a placement finds theirs.
    Picture2->posiciona(697);
    Picture1->posiciona(2183);
    // The slider has already checked the left button, so it is passed as a constant to satisfy the
    // handler's own test.
    connect(Picture2, &TrilhaDeslizante::arrastado, this,
            [this](double x) { Image4_MouseMove(Qt::LeftButton, x); });
    connect(Picture1, &TrilhaDeslizante::arrastado, this,
            [this](double x) { Image3_MouseMove(Qt::LeftButton, x); });

    // Any name but "Image8" is stored as Image9, so the table must supply both buttons for the
    // connections below.
    for (const fundosregistro::Botao &b : fundosregistro::botoesNovoAluno()) {
        auto *a = new AreaClique(b.nome, b.texto, this);
        a->setGeometry(TwRect(b.tw));
        (b.nome == QLatin1String("Image8") ? Image8 : Image9) = a;
    }
    connect(Image8, &QAbstractButton::clicked, this, &FrmNovoAluno::Image8_Click);
    connect(Image9, &QAbstractButton::clicked, this, &FrmNovoAluno::Image9_Click);
    observaTeclas(Text1);
    observaTeclas(Text2);

    // Load.
    if (modoNovo()) {
        // The starting marks of a new student are the two values that the labels recommend.
        AjustaScrollPrecisao(95);
        AjustaScrollVelocidade(130);
        Text1->setReadOnly(false);
    } else {
        const Globais &g = G();
        // Without a selected student the thumbs and labels keep what was set above. The name stays
        // read-only in either case.
        if (g.alunoSelecionado()) {
            const DadosAluno &a = g.Alunos.at(g.AlunoAtual);
            AjustaScrollPrecisao(a.PrecisaoMinima);
            AjustaScrollVelocidade(a.VelocidadeMinima);
            // The flag true turns the stored password back into the text to edit; saving uses
            // false for the opposite direction.
            Text2->setText(CodificaTexto(a.Senha, true));
        }
        Text1->setReadOnly(true);
    }
    if (G().DpiAlterado)
        AjustarDpi(this);
}

bool FrmNovoAluno::modoNovo() const { return G().ModoCadastro == QLatin1String("Novo"); }

// The label is the only holder of the value, so its text must keep the number in front of the
// suffix.
int FrmNovoAluno::valorVelocidade() const { return ArredondaPar(ValNumero(Label5->text())); }

int FrmNovoAluno::valorPrecisao() const { return ArredondaPar(ValNumero(Label3->text())); }

// With L at 0 there is no place for v: the thumb stays hidden and the label keeps its former text.
// Otherwise the label shows v itself rather than a value worked out from L, so a stored speed of
// 133 is shown as 133.
void FrmNovoAluno::ajusta(TrilhaDeslizante *trilha, QLabel *rotulo, const QString &sufixo, qint16 v, double L)
{
    trilha->polegar->hide();
    if (L <= 0)
        return;
    rotulo->setText(QString::number(v) + sufixo);
    trilha->posiciona(L);
    trilha->polegar->show();
}

void FrmNovoAluno::arrasta(TrilhaDeslizante *trilha, QLabel *rotulo, const QString &sufixo, double L, int valor)
{
    trilha->posiciona(L);
    rotulo->setText(QString::number(valor) + sufixo);
}

void FrmNovoAluno::AjustaScrollVelocidade(qint16 v)
{
    ajusta(Picture2, Label5, kToques, v, deslizante::posicaoVelocidade(v));
}

void FrmNovoAluno::AjustaScrollPrecisao(qint16 v)
{
    ajusta(Picture1, Label3, kAcerto, v, deslizante::posicaoPrecisao(v));
}

void FrmNovoAluno::Image4_MouseMove(Qt::MouseButtons botoes, double xTw)
{
    if (botoes != Qt::LeftButton)
        return;
    // xTw counts from the thumb's left edge, so L + xTw is the pointer's place on the track, and
    // the thumb is put 30 twips to its left. From L = 600 a pointer at 200 gives 770.
    const double L = deslizante::limitaVelocidade(Picture2->L + xTw - 30);
    arrasta(Picture2, Label5, kToques, L, deslizante::velocidadeArrasto(L));
}

void FrmNovoAluno::Image3_MouseMove(Qt::MouseButtons botoes, double xTw)
{
    if (botoes != Qt::LeftButton)
        return;
    const double L = deslizante::limitaPrecisao(Picture1->L + xTw - 30);
    arrasta(Picture1, Label3, kAcerto, L, deslizante::precisao(L));
}

void FrmNovoAluno::Image8_Click()
{
    TocaSom(QStringLiteral("click2.wav"));
    reject();
}

void FrmNovoAluno::Image9_Click()
{
    TocaSom(QStringLiteral("click2.wav"));
    const QString senha = Text2->text();
    // Tested before the modes part, so neither a new nor a changed password with invalid
    // characters reaches the register.
    if (!CaracteresDeSenhaValidos(senha)) {
        svc().MsgBox(QStringLiteral("Existem caracteres inválidos na sua senha"), vbOKOnly);
        return;
    }
    Globais &g = G();
    if (!modoNovo()) {
        // The name, key and lesson stay; a failed write is not reported here.
        if (g.alunoSelecionado()) {
            // The fields are changed in the global vector first, because GravaAluno is given only
            // the student's number.
            DadosAluno &a = g.Alunos[g.AlunoAtual];
            a.PrecisaoMinima = qint16(valorPrecisao());
            a.VelocidadeMinima = qint16(valorVelocidade());
            a.Senha = CodificaTexto(senha, false);
            GravaAluno(g.AlunoAtual);
        }
        accept();
        return;
    }
    gravaNovo();
}

// The checks run from the trimmed name to the comparison with the list, and each failure returns
// with the window still open. Nothing in g.Alunos changes before they have all passed.
void FrmNovoAluno::gravaNovo()
{
    Globais &g = G();
    const QString nome = Text1->text().trimmed();
    if (nome.isEmpty()) {
        svc().MsgBox(QStringLiteral("Você dever informar o nome"), vbOKOnly);
        return;
    }
    if (const QString problema = ProblemaNoNome(nome); !problema.isEmpty()) {
        svc().MsgBox(problema, vbOKOnly);
        return;
    }
    // The full list, whatever the start screen's search shows.
    FrmInicio *inicio = FrmInicio::atual();
    const QStringList nomes = inicio ? inicio->List2->nomes() : QStringList();
    // Capitals are ignored but accents count: "josé" equals "JOSÉ", while "jose" is another name.
    const QString nomeMaiusculo = nome.toUpper();
    for (const QString &n : std::as_const(nomes))
        if (n.toUpper() == nomeMaiusculo) {
            svc().MsgBox(QStringLiteral("Já existe um aluno cadastrado com este nome"), vbOKOnly);
            return;
        }

    const int n = int(nomes.size());
    // Entry 0 is not a student, so the new one gets number n + 1. With 3 students the vector grows
    // to 5 entries and the new student is entry 4. The reference taken next is valid only until
    // the vector is resized again.
    g.Alunos.resize(n + 2);
    DadosAluno &novo = g.Alunos[n + 1];
    // resize() leaves an entry that already existed as it was, so the fields are reset before they
    // are filled.
    novo = DadosAluno();
    novo.Codigo = GeraCodigo();
    novo.Nome = nome;
    novo.LicaoAtual = 0;
    novo.PrecisaoMinima = qint16(valorPrecisao());
    novo.VelocidadeMinima = qint16(valorVelocidade());
    novo.Senha = CodificaTexto(Text2->text(), false);
    if (GravaNovoAluno(n + 1)) {
        // The lists grow only after the write, which keeps list entry n in step with student n +
        // 1.
        if (inicio)
            inicio->acrescentaAluno(nome);
        g.NovoAlunoNome = nome;
    } else {
        svc().MsgBox(ComAvisoDaTrava(QStringLiteral("Não foi possível gravar no arquivo de cadastro.\r\rVerifique se a "
                                                    "unidade ou o arquivo está protegido contra gravação")),
                     vbOKOnly);
        // Drops the entry that was not written. The window is accepted on this path too, so
        // acceptance alone does not prove that a student was added; g.NovoAlunoNome is set only
        // after a successful write.
        g.Alunos.resize(n + 1);
    }
    QCoreApplication::processEvents();
    accept();
}

bool FrmNovoAluno::previaTecla(QObject *, QKeyEvent *ev)
{
    // 13 and 27 are the Windows virtual key codes of Enter and Esc. Enter therefore passes the
    // same checks as a click on Image9.
    const int vk = traduzTecla(ev).vk;
    if (vk == 13) {
        Image9_Click();
        return true;
    }
    if (vk == 27) {
        Image8_Click();
        return true;
    }
    return false;
}
