#include "form1.h"

#include "curso.h"
#include "frmfase.h"
#include "frmproxima.h"
#include "frmrepetir.h"
#include "frmrepetir2.h"
#include "licaolinha.h"
#include "linhasdigitadas.h"
#include "maos.h"
#include "quadro.h"
#include "tecladodesenhado.h"

#include "shell/ajuda.h"
#include "shell/cp1252.h"
#include "shell/globais.h"
#include "shell/janelas.h"
#include "shell/pastas.h"
#include "shell/platform/servicos.h"
#include "shell/platform/teclas.h"
#include "shell/ppp.h"
#include "shell/texto.h"
#include "shell/twips.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

// Painted toolbar: index, caption as painted, left, top, width, height (twips), in the
// bar's left-to-right order.
struct BotaoDef {
    int indice;
    const char *rotulo;
    int x, y, w, h;
};
const BotaoDef BOTOES[] = {
    {0, "Anterior", 1695, 1125, 1380, 360},
    {6, "Reiniciar", 3195, 1125, 1275, 360},
    {1, "Proxima", 4545, 1125, 1425, 345},
    {3, "Op\xC3\xA7\xC3\xB5" "es", 7770, 1110, 1035, 375},
    {4, "Ajuda", 8985, 1110, 795, 375},
    {2, "Sobre", 9900, 1110, 825, 375},
    {5, "Sair", 10860, 1110, 690, 375},
};

// Layout of the line-lesson panel (twips, relative to the panel).
constexpr int PAINEL_L = 11310, PAINEL_A = 3650;
constexpr int LINHAS_TOPO = 260, LINHAS_PASSO = 450;      // rows 1..4
constexpr int CAIXA_LINHAS_A = 2150;                     // white box behind the rows
constexpr int ESTAT_TOPO = 2300;                         // statistics strip
constexpr int ESTAT_L = 1100, ESTAT_X0 = 150;
const char *const ESTAT_TITULOS[] = {"Toques", "Acertos", "Erros", "T. P. M.", "Precis\xC3\xA3o", "Fase", "Li\xC3\xA7\xC3\xA3o"};
constexpr int MAOS_X = PAINEL_L - Maos::LARGURA_TW - 150, MAOS_Y = 2200;

QColor corFundoEscuro() { return QColor(0x1B, 0x26, 0x3B); }

// Transparent control over a painted toolbar caption: takes clicks and double clicks,
// carries the painted text as its accessible name, never takes the focus.
class BotaoBarra : public QWidget {
public:
    BotaoBarra(const QString &rotulo, QWidget *pai) : QWidget(pai)
    {
        setAccessibleName(rotulo);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    std::function<void()> clique;
    std::function<void()> duploClique;

protected:
    void mousePressEvent(QMouseEvent *ev) override
    {
        m_aposDuplo = false;
        ev->accept();
    }
    void mouseReleaseEvent(QMouseEvent *ev) override
    {
        // The release that ends a double click is no second click.
        if (m_aposDuplo) {
            m_aposDuplo = false;
            return;
        }
        if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint()) && clique)
            clique();
    }
    void mouseDoubleClickEvent(QMouseEvent *ev) override
    {
        if (ev->button() != Qt::LeftButton)
            return;
        m_aposDuplo = true;
        if (duploClique)
            duploClique();
    }

private:
    bool m_aposDuplo = false;
};

// The line-lesson panel: a white box behind the rows and the painted headings of the
// statistics.
class PainelLicao : public QWidget {
public:
    explicit PainelLicao(QWidget *pai) : QWidget(pai) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // The panel's picture as painted (the rows are drawn on copies of it).
    QImage figura()
    {
        if (m_cache.size() != size())
            m_cache = figuraNaEscala(this, desenha);
        return m_cache;
    }

protected:
    void paintEvent(QPaintEvent *ev) override
    {
        const QImage img = figura();
        QPainter p(this);
        p.setClipRegion(ev->region());
        copiaNaArea(p, img, ev->region());
    }

private:
    static void desenha(QPainter &p, QSize s)
    {
        p.fillRect(QRect(QPoint(0, 0), s), corFundoEscuro());
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF caixa(Tw(120), Tw(60), s.width() - 2 * Tw(120), Tw(CAIXA_LINHAS_A));
        p.setPen(QPen(QColor(0x7A, 0x8C, 0xA8), 2));
        p.setBrush(QColor(0xFB, 0xFB, 0xF4));
        p.drawRoundedRect(caixa, Tw(90), Tw(90));
        // faint ruling under each row
        p.setPen(QPen(QColor(0xDD, 0xE3, 0xEC), 1));
        for (int i = 0; i < 4; ++i) {
            const int y = Tw(LINHAS_TOPO + i * LINHAS_PASSO + 400);
            p.drawLine(QPointF(caixa.left() + Tw(200), y), QPointF(caixa.right() - Tw(200), y));
        }
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(qMax(8, Tw(180)));
        f.setBold(true);
        p.setFont(f);
        for (int i = 0; i < 7; ++i) {
            const QRectF r(Tw(ESTAT_X0 + i * ESTAT_L), Tw(ESTAT_TOPO), Tw(ESTAT_L - 80), Tw(1200));
            p.setPen(QPen(QColor(0x44, 0x55, 0x70), 1));
            p.setBrush(QColor(0x24, 0x32, 0x4C));
            p.drawRoundedRect(r, Tw(60), Tw(60));
            p.setPen(QColor(0x9F, 0xB4, 0xD0));
            p.drawText(r.adjusted(0, Tw(70), 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                       QString::fromUtf8(ESTAT_TITULOS[i]));
        }
    }
    QImage m_cache;
};

// Background of the lesson window: frame, the painted toolbar and the band of the
// student's name, drawn for a window of size s. Pieces outside `area` are left out: the
// window repaints small parts of it at every key.
void desenhaFundo(QPainter &p, QSize s, const QRegion &area)
{
    // Text may reach a little beyond its box.
    const auto toca = [&area](const QRectF &r) { return area.intersects(r.toAlignedRect().adjusted(-8, -8, 8, 8)); };
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, QColor(0x2C, 0x3E, 0x5E));
    g.setColorAt(1, QColor(0x12, 0x1A, 0x2A));
    p.fillRect(QRect(QPoint(0, 0), s), g);
    // frame: a thin band along the edges, which a repaint inside leaves out (stroking the
    // whole outline costs more than the rest of a key's background)
    const QRectF moldura(Tw(22), Tw(22), s.width() - Tw(45), s.height() - Tw(45));
    const int dentro = Tw(45) + 2;
    if (!(area - QRegion(moldura.toAlignedRect().adjusted(dentro, dentro, -dentro, -dentro))).isEmpty()) {
        p.setPen(QPen(QColor(0x8A, 0xA0, 0xC0), Tw(45)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(moldura);
    }
    // title
    QFont ft(QStringLiteral("Arial"));
    ft.setPixelSize(qMax(8, Tw(260)));
    ft.setBold(true);
    p.setFont(ft);
    p.setPen(QColor(0xF2, 0xC1, 0x4E));
    const QRect titulo(Tw(345), Tw(150), Tw(6000), Tw(360));
    if (toca(titulo))
        p.drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vortiplex"));
    QFont fn(QStringLiteral("Arial"));
    fn.setPixelSize(qMax(8, Tw(150)));
    p.setFont(fn);
    p.setPen(QColor(0x9F, 0xB4, 0xD0));
    const QRect aluno(Tw(345), Tw(600), Tw(1200), Tw(300));
    if (toca(aluno))
        p.drawText(aluno, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Aluno:"));
    // toolbar band and captions
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0E, 0x15, 0x22));
    const QRectF faixa(Tw(345), Tw(1050), s.width() - Tw(690), Tw(520));
    if (!toca(faixa))
        return;
    p.drawRoundedRect(faixa, Tw(80), Tw(80));
    QFont fb(QStringLiteral("Arial"));
    fb.setPixelSize(qMax(8, Tw(190)));
    fb.setBold(true);
    p.setFont(fb);
    for (const BotaoDef &b : BOTOES) {
        const QRectF r = TwRect(b.x, b.y, b.w, b.h);
        if (!toca(r))
            continue;
        QLinearGradient gb(r.topLeft(), r.bottomLeft());
        gb.setColorAt(0, QColor(0x4A, 0x6A, 0x9A));
        gb.setColorAt(1, QColor(0x2A, 0x40, 0x66));
        p.setBrush(gb);
        p.setPen(QPen(QColor(0x9F, 0xB4, 0xD0), 1));
        p.drawRoundedRect(r, Tw(60), Tw(60));
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QString::fromUtf8(b.rotulo));
    }
}

void figuraFundo(QPainter &p, QSize s) { desenhaFundo(p, s, QRegion(QRect(QPoint(0, 0), s))); }

QLabel *novoRotulo(QWidget *pai, const QString &nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

void defineCor(QLabel *l, const QColor &c)
{
    QPalette pal = l->palette();
    if (pal.color(QPalette::WindowText) == c)
        return;
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}

// The hint box wraps its text with a margin.
void envolveDica(QWidget *caixa, const QLabel *texto)
{
    caixa->resize(texto->width() + Tw(caixa, 120), texto->height() + Tw(caixa, 60));
}

void defineTexto(QLabel *l, const QString &t)
{
    if (l->text() != t)
        l->setText(t);
}

// A row's text without the carriage return that ends it.
QString semCR(const QString &t)
{
    return t.endsWith(QChar(13)) ? t.left(t.size() - 1) : t;
}

// The lesson window built last; the options window's recolouring goes to it.
Form1 *s_ultimo = nullptr;

DadosAluno *alunoAtualOuNulo()
{
    Globais &g = G();
    if (!g.alunoSelecionado())
        return nullptr;
    return &g.Alunos[g.AlunoAtual];
}
}

// ---------------------------------------------------------------------------------------------

QString textoPainelPerfilSaida()
{
    const DadosAluno *a = alunoAtualOuNulo();
    const int vel = a ? a->VelocidadeMinima : 0;
    const int prec = a ? a->PrecisaoMinima : 0;
    return QStringLiteral("TPM: ") + QString::number(vel) + QStringLiteral("   -   Precisão: ")
        + QString::number(prec) + QLatin1Char('%');
}

QString textoPainelAulaSaida()
{
    const QString reg = Aula(G().AulaCorrente);
    return QStringLiteral("Fase: ") + QString::number(Fase(reg)) + QStringLiteral("   -    Lição: ") + PuxaAula(reg);
}

Form1::Form1(QWidget *parent)
    : QDialog(parent), m_licao(std::make_unique<LicaoLinha>())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QString::fromLatin1(TITULO_APLICACAO));
    // No input method: dead keys arrive as key presses (their drawn key goes down) and
    // are composed here as Windows does (CompoeTeclas).
    setFocusPolicy(Qt::StrongFocus);
    montaJanela();
    MontaModos();
    m_licao->sinaliza = [this](const QString &c, bool m) { marcaEsperada(c, m); };
    m_licao->timer1 = [this](bool liga) { ligaTimer1(liga); };
    m_licao->mostraNumerico = [this](bool m) { MostraNumerico(m); };
    // The options window recolours the rows of the open lesson window when the alert
    // colours are switched off; a closed window is left alone.
    s_ultimo = this;
    registraAcao(QStringLiteral("Form1.AlertaDesligado"), [] {
        if (s_ultimo) {
            s_ultimo->m_licao->alertaDesligado();
            s_ultimo->mostraLicao();
        }
    });
    Form_Load();
}

Form1::~Form1()
{
    if (s_ultimo == this)
        s_ultimo = nullptr;
}

void Form1::montaJanela()
{
    resize(Tw(12000), Tw(9000));

    Label6 = novoRotulo(this, QStringLiteral("Label6"));
    Label14 = novoRotulo(this, QStringLiteral("Label14"));
    Label8 = novoRotulo(this, QStringLiteral("Label8"));
    QFont fn(QStringLiteral("Arial"));
    fn.setPointSize(14);
    fn.setBold(true);
    for (QLabel *l : {Label6, Label14, Label8})
        l->setFont(fn);
    Label6->move(Tw(1575), Tw(585));
    Label14->move(Tw(1605), Tw(630));
    Label8->move(Tw(1590), Tw(600));
    defineCor(Label6, Qt::black);
    defineCor(Label14, Qt::black);
    defineCor(Label8, QColor(0xE0, 0xE0, 0xE0));

    for (const BotaoDef &b : BOTOES) {
        auto *bt = new BotaoBarra(QString::fromUtf8(b.rotulo), this);
        bt->setObjectName(QStringLiteral("ImgBt_%1").arg(b.indice));
        bt->setGeometry(TwRect(b.x, b.y, b.w, b.h));
        const int i = b.indice;
        bt->clique = [this, i] { ImgBt_Click(i); };
        bt->duploClique = [this, i] { ImgBt_DblClick(i); };
        ImgBt[i] = bt;
    }

    montaPicture1();

    teclado = new TecladoDesenhado(this);
    teclado->setObjectName(QStringLiteral("Teclado"));
    teclado->registraMaos(maosLicao);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

void Form1::montaPicture1()
{
    auto *painel = new PainelLicao(this);
    Picture1 = painel;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->resize(Tw(PAINEL_L), Tw(PAINEL_A));

    QFont fl(QStringLiteral("Arial"));
    fl.setPointSize(16);
    // The rows paint over the panel and under the cursor.
    auto *digitadas = new LinhasDigitadas(Picture1);
    digitadas->fundo = [painel] { return painel->figura(); };
    for (int i = 1; i <= 4; ++i) {
        Label1[i] = novoRotulo(digitadas->suporte(), QStringLiteral("Label1_%1").arg(i));
        Label2[i] = novoRotulo(digitadas->suporte(), QStringLiteral("Label2_%1").arg(i));
        for (QLabel *l : {Label1[i], Label2[i]}) {
            l->setFont(fl);
            l->move(Tw(600), Tw(LINHAS_TOPO + (i - 1) * LINHAS_PASSO));
        }
        defineCor(Label1[i], Qt::black);
    }
    for (int i = 1; i <= 4; ++i)
        digitadas->registraModelo(Label1[i]);
    for (int i = 1; i <= 4; ++i)
        digitadas->registra(Label2[i]);
    m_digitadas = digitadas;
    lbP = novoRotulo(Picture1, QStringLiteral("lbP"));
    lbP->setFont(fl);
    lbP->setText(QStringLiteral("_"));
    lbP->adjustSize();

    Picture6 = new QWidget(Picture1);
    Picture6->setObjectName(QStringLiteral("Picture6"));
    Picture6->setAutoFillBackground(true);
    {
        QPalette pal = Picture6->palette();
        pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x80));
        Picture6->setPalette(pal);
    }
    Label4 = novoRotulo(Picture6, QStringLiteral("Label4"));
    QFont fd(QStringLiteral("Arial"));
    fd.setPointSize(8);
    fd.setBold(true);
    Label4->setFont(fd);
    Label4->setText(QStringLiteral("Tecle Enter"));
    Label4->adjustSize();
    envolveDica(Picture6, Label4);
    Label4->move(Tw(60), Tw(30));
    Picture6->hide();

    QFont fe(QStringLiteral("Arial"));
    fe.setPixelSize(qMax(10, Tw(340)));
    fe.setBold(true);
    const char *nomes[] = {"LbToques", "lbAcertos", "lbErros", "lbTPM", "lbAproveitamento", "lbfase", "LbLicao"};
    QLabel **alvos[] = {&LbToques, &lbAcertos, &lbErros, &lbTPM, &lbAproveitamento, &lbfase, &LbLicao};
    for (int i = 0; i < 7; ++i) {
        QLabel *l = novoRotulo(Picture1, QString::fromLatin1(nomes[i]));
        l->setFont(fe);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(Tw(ESTAT_X0 + i * ESTAT_L), Tw(ESTAT_TOPO + 420), Tw(ESTAT_L - 80), Tw(600));
        defineCor(l, coresLicao::Normal);
        *alvos[i] = l;
    }

    maosLicao = new Maos(0, Picture1);
    maosLicao->setObjectName(QStringLiteral("MaosLicao"));
    maosLicao->setGeometry(TwRect(MAOS_X, MAOS_Y, Maos::LARGURA_TW, Maos::ALTURA_TW));
}

// ---- load --------------------------------------------------------------------------------------

void Form1::Form_Load()
{
    Globais &g = G();
    resize(Tw(12000), Tw(9000));
    Picture1->move(Tw(345), Tw(1500));
    PicGame->move(Tw(345), Tw(1500));
    PicCrono->move(Tw(360), Tw(1485));

    DadosAluno *a = alunoAtualOuNulo();
    Label8->setText(a ? a->Nome.toUpper() : QString());
    Label6->setText(Label8->text());
    Label14->setText(Label8->text());
    for (QLabel *l : {Label8, Label6, Label14})
        l->adjustSize();

    CarregaTeclado();

    // A student who never started begins at lesson 1; nothing is written for it here.
    if (a && a->LicaoAtual < 1)
        a->LicaoAtual = 1;
    g.AulaCorrente = a ? a->LicaoAtual : qint16(1);
    CarregaAula(g.AulaCorrente);

    if (g.DpiAlterado) {
        AjustarDpi(this);
        m_digitadas->sincroniza();
        envolveDica(Picture6, Label4);   // its text was sized anew
        Picture1->update();
    }
    const QRect tela = svc().geometriaTela();
    move(tela.x() + tela.width() / 2 - width() / 2, tela.y() + tela.height() / 2 - height() / 2);

    // The second load is the one the student sees: a generated lesson is drawn anew.
    CarregaAula(g.AulaCorrente);
}

// ---- lesson load and dispatch ----------------------------------------------------------------

void Form1::CarregaAula(qint16 n)
{
    Globais &g = G();
    // Keys typed before a lesson loads belong to no lesson.
    m_fila.clear();
    m_compoe.limpa();
    m_licao->preparaCores();
    EscondeMarcas();
    const QString registro = Aula(n);

    Picture1->hide();
    PicGame->hide();
    PicCrono->hide();
    Timer1->stop();
    FechaModos();

    const QString tipo = PegaCampo(registro, SEP_CAMPOS, 3).left(1);
    if (tipo == QLatin1String("L")) {
        g.ModoAula = QStringLiteral("Lição");
        CarregaLicao(registro, 8);
        Picture1->show();
    } else if (tipo == QLatin1String("C") || tipo == QLatin1String("T")) {
        g.ModoAula = tipo == QLatin1String("C") ? QStringLiteral("Crono") : QStringLiteral("CronoT");
        CarregaCrono(registro);
        PicCrono->show();
    } else {
        g.ModoAula = QStringLiteral("Exercício");
        CarregaExercicio(registro);
        PicGame->show();
    }
}

void Form1::CarregaLicao(const QString &registro, qint16 linhas)
{
    if (linhas > 4)
        linhas = 4;
    m_licao->carrega(registro, linhas);
    PicGame->hide();
    for (int i = 1; i <= 4; ++i) {
        Label1[i]->hide();
        Label2[i]->hide();
    }
    const QString linha = semCR(m_licao->modelo);
    for (int i = 1; i <= linhas; ++i) {
        Label1[i]->setText(linha);
        Label1[i]->adjustSize();
        Label1[i]->move(Picture1->width() / 2 - Label1[i]->width() / 2, Label1[i]->y());
        Label1[i]->show();
        Label2[i]->clear();
        Label2[i]->move(Label1[i]->pos());
        Label2[i]->resize(0, Label1[i]->height());
        Label2[i]->show();
    }
    mostraLicao();
}

// ---- typed characters -----------------------------------------------------------------------------

// The panels' own shown flags decide, so a window loaded but not yet on screen routes
// keys the same way.
void Form1::Form_KeyPress(int &ansi)
{
    if (!DigitaModo(ansi))
        DigitaLicao(ansi);
}

void Form1::DigitaLicao(int &ansi)
{
    const LicaoLinha::Tecla r = m_licao->digita(ansi);
    if (r == LicaoLinha::Tecla::Ignorada)
        return;
    mostraLicao();
    if (m_licao->completa())
        verifica(G().PrecisaoObtida, G().VelocidadeObtida);
}

void Form1::verifica(qint16 ap, qint16 tqm)
{
    // The speed judged is VelocidadeObtida itself, which the caller passes as tqm.
    Q_UNUSED(tqm);
    segueAula(m_licao->verifica(ap), JanelaFim::Repetir);
}

void Form1::FimDeAula(bool passou, JanelaFim janela, bool parabensNaUltima)
{
    Timer1->stop();
    segueAula(FechaAula(passou, parabensNaUltima), janela);
}

void Form1::segueAula(Seguinte s, JanelaFim janela)
{
    if (s == Seguinte::Parabens) {
        ImgBt_Click(2);
        return;
    }
    if (s == Seguinte::Fase) {
        svc().mostrarModal(new FrmFase(this));
    } else {
        switch (janela) {
        case JanelaFim::Repetir: svc().mostrarModal(new FrmRepetir(this)); break;
        case JanelaFim::Proxima: svc().mostrarModal(new FrmProxima(this)); break;
        case JanelaFim::Repetir2: svc().mostrarModal(new FrmRepetir2(this)); break;
        }
    }
    CarregaAula(G().AulaCorrente);
}

// The refresh touches only the speed and the cursor, and nothing before the first
// counted key: in the game the line-lesson panel is hidden and its labels are the game's.
void Form1::Timer1_Timer()
{
    if (m_licao->tick())
        mostraTPM();
}

void Form1::mostraTPM()
{
    defineTexto(lbTPM, m_licao->textoTPM);
    defineCor(lbTPM, m_licao->corTPM);
    defineCor(lbP, m_licao->corCursor);
}

// Shows the engine's state: typed rows, cursor, hint, counters and their colours.
void Form1::mostraLicao()
{
    const Globais &g = G();
    for (int i = 1; i <= 4; ++i) {
        const QString t = semCR(m_licao->digitado[i]);
        if (Label2[i]->text() != t) {
            Label2[i]->setText(t);
            Label2[i]->resize(Label2[i]->fontMetrics().horizontalAdvance(t), Label1[i]->height());
        }
        defineCor(Label2[i], m_licao->corDigitado);
    }
    defineTexto(LbToques, QString::number(g.Toques));
    defineTexto(lbAcertos, QString::number(g.Acertos));
    defineTexto(lbErros, QString::number(g.Erros));
    mostraTPM();
    defineTexto(lbAproveitamento, m_licao->textoAproveitamento);
    defineCor(lbAproveitamento, m_licao->corAproveitamento);
    defineTexto(lbfase, QString::number(m_licao->faseLicao));
    defineTexto(LbLicao, QString::number(g.AulaCorrente));
    m_digitadas->sincroniza();
    posicionaCursor();
    mostraDica();
}

void Form1::posicionaCursor()
{
    const Globais &g = G();
    if (g.LinhaAtual > g.TotalLinhas || g.LinhaAtual < 1 || g.LinhaAtual > 4) {
        lbP->move(lbP->x(), -Tw(1000));
        return;
    }
    // A typed row is always as wide as its text (mostraLicao sizes it).
    QLabel *linha = Label2[g.LinhaAtual];
    const int x = g.ColunaAtual == 1 ? linha->x() : linha->x() + linha->width();
    lbP->move(x, linha->y());
}

void Form1::mostraDica()
{
    const Globais &g = G();
    if (!m_licao->dica || g.LinhaAtual < 1 || g.LinhaAtual > 4) {
        Picture6->hide();
        return;
    }
    QLabel *linha = Label1[g.LinhaAtual];
    Picture6->move(linha->x() + linha->width() - Picture6->width(), linha->y() - Picture6->height());
    Picture6->show();
    Picture6->raise();
}

// ---- toolbar ------------------------------------------------------------------------------------

void Form1::tocaClique(bool aceito) { TocaSom(aceito ? QStringLiteral("click.wav") : QStringLiteral("erro.wav")); }

void Form1::marcaEsperada(const QString &c, bool marca)
{
    TeclaEsperada = c;
    Sinaliza(c, marca);
}

void Form1::ligaTimer1(bool liga)
{
    if (liga)
        Timer1->start();
    else
        Timer1->stop();
}

void Form1::ImgBt_Click(int index)
{
    Globais &g = G();
    switch (index) {
    case 0:  // Anterior
        if (g.AulaCorrente == 1) {
            tocaClique(false);
            return;
        }
        tocaClique(true);
        g.AulaCorrente = qint16(g.AulaCorrente - 1);
        CarregaAula(g.AulaCorrente);
        return;
    case 1: {  // Proxima: never past the lesson he has reached
        const DadosAluno *a = alunoAtualOuNulo();
        if (a && g.AulaCorrente < a->LicaoAtual) {
            tocaClique(true);
            g.AulaCorrente = qint16(g.AulaCorrente + 1);
            CarregaAula(g.AulaCorrente);
        } else {
            tocaClique(false);
        }
        return;
    }
    case 2:  // Sobre
        mostraJanela(QStringLiteral("FrmSobre"));
        return;
    case 3: {  // Opções
        tocaClique(true);
        const bool portugal = g.TecladoPortugal;
        const bool abnt2 = g.TecladoAbnt2;
        mostraJanela(QStringLiteral("FrmOPC"));
        if (portugal != g.TecladoPortugal || abnt2 != g.TecladoAbnt2) {
            CarregaTeclado();
            CarregaAula(g.AulaCorrente);
        }
        if (g.MarcaTeclas)
            Sinaliza(TeclaEsperada, true);
        else
            EscondeMarcas();
        return;
    }
    case 4:  // Ajuda
        AbreAjuda();
        return;
    case 5:  // Sair
        sair();
        return;
    case 6:  // Reiniciar: CarregaAula stops Timer1 and the modes' timers first
        tocaClique(true);
        CarregaAula(g.AulaCorrente);
        return;
    default:
        return;
    }
}

void Form1::ImgBt_DblClick(int index)
{
    // Only the two stepping buttons act twice on a double click.
    if (index == 0 || index == 1)
        ImgBt_Click(index);
}

void Form1::sair()
{
    executaAcao(QStringLiteral("FrmInicio.AtualizaPainel"));
    accept();
}

// ---- keyboard -----------------------------------------------------------------------------------------

void Form1::CarregaTeclado() { teclado->CarregaTeclado(); }

qint16 Form1::tecla(int codigo, int shift) const { return teclado->tecla(codigo, shift); }

void Form1::Desce(int indice) { teclado->Desce(indice); }

void Form1::sobe(int indice) { teclado->sobe(indice); }

void Form1::InformaDedo(const QString &c) { teclado->InformaDedo(c); }

void Form1::Sinaliza(const QString &c, bool marca) { teclado->Sinaliza(c, marca); }

void Form1::EscondeMarcas() { teclado->EscondeMarcas(); }

void Form1::MostraNumerico(bool mostra) { teclado->MostraNumerico(mostra); }

bool Form1::numericoVisivel() const { return teclado->numericoVisivel(); }

void Form1::registraMaos(Maos *m) { teclado->registraMaos(m); }

// ---- course -------------------------------------------------------------------------------------------

QString Form1::Aula(qint16 n) { return ::Aula(n); }
qint16 Form1::Fase(const QString &registro) { return ::Fase(registro); }
QString Form1::PuxaAula(const QString &registro) { return ::PuxaAula(registro); }
QString Form1::Escolhe(const QString &texto) { return ::Escolhe(texto); }
QString Form1::NRand(int d) { return ::NRand(d); }

// ---- events ---------------------------------------------------------------------------------------------

bool Form1::event(QEvent *ev)
{
    // Tab is a key of the lessons, not a move between controls.
    if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QDialog::event(ev);
}

void Form1::keyPressEvent(QKeyEvent *ev)
{
    const TeclaWin t = traduzTecla(ev);
    if (t.vk == 27) {
        reject();   // Esc leaves without the panel refresh
        return;
    }
    m_fila.append(m_compoe.caracteres(t));
    if (!ev->isAutoRepeat()) {
        if (t.vkAntes)
            Desce(tecla(t.vkAntes, t.shift ? 1 : 0));
        Desce(tecla(t.vk, t.shift ? 1 : 0));
    }
    julgaFila();
    ev->accept();
}

void Form1::julgaFila()
{
    if (m_julgando)
        return;   // the call below on the stack judges what arrived meanwhile
    m_julgando = true;
    QPointer<Form1> vivo(this);
    while (!m_fila.isEmpty()) {
        int codigo = m_fila.takeFirst();
        Form_KeyPress(codigo);
        if (!vivo)
            return;
    }
    m_julgando = false;
}

void Form1::keyReleaseEvent(QKeyEvent *ev)
{
    if (ev->isAutoRepeat())
        return;
    const TeclaWin t = traduzTecla(ev);
    if (t.vkAntes)
        sobe(tecla(t.vkAntes, t.shift ? 1 : 0));
    sobe(tecla(t.vk, t.shift ? 1 : 0));
    ev->accept();
}

// Text an input method commits (the window asks for none) joins the typed characters.
void Form1::inputMethodEvent(QInputMethodEvent *ev)
{
    const QString texto = ev->commitString();
    for (const QChar c : texto) {
        const uchar b = uchar(cp1252::encodeChar(c));
        if (b == '?' && c != QLatin1Char('?'))
            continue;   // not a character of the lessons' code page
        m_fila.append(b);
    }
    julgaFila();
    ev->accept();
}

void Form1::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    // Every key goes to the window first: no control takes the focus from it.
    for (QWidget *w : findChildren<QWidget *>())
        w->setFocusPolicy(Qt::NoFocus);
    activateWindow();
    setFocus();
}

void Form1::paintEvent(QPaintEvent *ev)
{
    QPainter p(this);
    p.setClipRegion(ev->region());
    // At the designed DPI the background is drawn where needed: a window-sized copy of it
    // would stay in memory for the whole lesson. Adapted to another DPI it is a scaled
    // picture, kept.
    if (fatorDpi(this) == QPointF(1, 1)) {
        m_fundo = QImage();
        desenhaFundo(p, size(), ev->region());
        return;
    }
    if (m_fundo.size() != size())
        m_fundo = figuraNaEscala(this, figuraFundo);
    copiaNaArea(p, m_fundo, ev->region());
}
