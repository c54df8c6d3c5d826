#include "frmmain.h"

#include "files/arquivos.h"
#include "clsregistryaccess.h"
#include "config.h"
#include "cores.h"
#include "globais.h"
#include "janelas.h"
#include "migracao.h"
#include "pastas.h"
#include "permissao.h"
#include "platform/fundox.h"
#include "platform/servicos.h"

#include <QCloseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <exception>

ImagemEsticada::ImagemEsticada(QWidget *pai) : QWidget(pai)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImagemEsticada::setImagem(const QImage &img)
{
    m_img = img;
    update();
}

void ImagemEsticada::setDesenho(std::function<void(QPainter &)> desenho, QSize base)
{
    m_img = QImage();
    m_desenho = std::move(desenho);
    m_base = base;
    update();
}

void ImagemEsticada::desenha(QPainter &p, const QRect &area) const
{
    if (!m_img.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(area, m_img);
    } else if (m_desenho && !m_base.isEmpty()) {
        p.save();
        p.translate(area.topLeft());
        p.scale(double(area.width()) / m_base.width(), double(area.height()) / m_base.height());
        m_desenho(p);
        p.restore();
    }
}

void ImagemEsticada::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    desenha(p, rect());
    emit pintada();
}

void FrmMain::desenhaEmbutida(QPainter &p)
{
    // A quiet blue backdrop: a diagonal gradient with a few faint key shapes.
    QLinearGradient g(0, 0, 1024, 768);
    g.setColorAt(0, QColor(0x35, 0x67, 0xA4));
    g.setColorAt(1, QColor(0x12, 0x2B, 0x52));
    p.fillRect(QRect(0, 0, 1024, 768), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    for (int linha = 0; linha < 4; ++linha)
        for (int col = 0; col < 12 - linha; ++col)
            p.drawRoundedRect(QRectF(560 + col * 38 + linha * 19, 520 + linha * 40, 32, 32), 5, 5);
    p.setBrush(QColor(255, 255, 255, 10));
    p.drawEllipse(QPointF(180, 160), 320, 320);
}

FrmMain::FrmMain(QWidget *pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Vortiplex"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CorWindows(0xA46735));
    setPalette(pal);
    setAutoFillBackground(true);
    Image1 = new ImagemEsticada(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setDesenho(&FrmMain::desenhaEmbutida, QSize(1024, 768));
    connect(Image1, &ImagemEsticada::pintada, this, [this] {
        if (!m_pintou) {
            m_pintou = true;
            emit primeiraPintura();
        }
    });
}

void FrmMain::Form_Load()
{
    Globais &g = G();
    // 1. A picture of the user's own replaces the built-in one; one that cannot be
    //    read as a picture leaves the built-in picture.
    const QString fundo = CaminhoPrograma() + QStringLiteral("background.jpg");
    if (existeArquivo(fundo)) {
        QByteArray dados;
        if (lerArquivo(fundo, dados) == ErroNenhum) {
            QImage img;
            if (img.loadFromData(dados)) {
                Image1->setImagem(img);
                imagemPropria = true;
            }
        }
    }
    // 2. The whole screen.
    const QRect tela = svc().geometriaTela();
    setGeometry(tela);
    Image1->setGeometry(0, 0, tela.width(), tela.height());
    // 3, 4.
    g.VersaoAtual = QString::number(VP_VERSAO_MAJOR) + QLatin1Char('.') + QString::number(VP_VERSAO_MINOR) +
                    QLatin1Char('.') + QString::number(VP_VERSAO_REVISION);
    g.TituloAplicacao = QString::fromLatin1(TITULO_APLICACAO);
    // 5.
    g.DpiAlterado = AcessoRegistro().ReadDWORD(QStringLiteral("HKCU\\Control Panel\\Desktop\\WindowMetrics"),
                                               QStringLiteral("AppliedDPI"), -1) != 96;
    // 6.
    VerificaUpdate();
    // 7. From here on a failing step is skipped and the start-up goes on.
    try {
        MigraConfiguracoes();
    } catch (const std::exception &) {
    }
    // 9. The first start after installation opens the register file to every user.
    if (g.LinhaComando == QLatin1String("init")) {
        const QString banco = LeBanco();
        const QString arquivo = banco + QStringLiteral("alunos.vpx");
        if (existePasta(banco) && existeArquivo(arquivo)) {
            LiberaPermissao(arquivo);
            // Its lock file, which only its writers may open, made now with their rights.
            criaArquivoTrava(arquivo);
        }
    }
    // 10. Only the exact text "1" is on.
    auto opcao = [](const char *chave, const char *padrao) {
        return LeConfig(QStringLiteral("Config"), QLatin1String(chave), QLatin1String(padrao)) == QLatin1String("1");
    };
    g.SomAtivo = opcao("TocarSom", "1");
    g.MarcaTeclas = opcao("MarcarTeclas", "0");
    g.AlertaLabel = opcao("AlertaNoLabel", "1");
    g.TecladoAbnt2 = opcao("ABNT2", "1");
    g.TecladoPortugal = opcao("PORTUGAL", "0");
    // 11. Portugal wins.
    if (g.TecladoPortugal)
        g.TecladoAbnt2 = false;
}

void FrmMain::VerificaUpdate() { executaAcao(QStringLiteral("VerificaUpdate")); }

void FrmMain::Form_Activate()
{
    if (m_inicioMostrado)
        return;
    m_inicioMostrado = true;
    mostraJanela(QStringLiteral("FrmInicio"));
}

void FrmMain::showEvent(QShowEvent *)
{
    // On an X display the server keeps the picture as the window's background and
    // repaints it itself: a full-screen window then needs no picture and no backing
    // store of the window's size in the program (3 MiB at 1024 x 768, 8 at 1920 x 1080).
    // The window itself is then never painted by the toolkit.
    if (!m_fundoNoServidor) {
        const auto desenha = [this](QPainter &p) {
            p.fillRect(rect(), palette().color(QPalette::Window));
            Image1->desenha(p, Image1->geometry());
        };
        if (fundoNoServidorX(this, desenha)) {
            m_fundoNoServidor = true;
            setUpdatesEnabled(false);
            if (!m_pintou) {
                m_pintou = true;
                emit primeiraPintura();
            }
        }
    }
    // The first activation comes once the backdrop is on screen.
    if (!m_inicioMostrado)
        QTimer::singleShot(0, this, &FrmMain::Form_Activate);
}


void FrmMain::closeEvent(QCloseEvent *ev)
{
    // Unloading the backdrop ends the program at once.
    ev->accept();
    svc().encerrarPrograma(0);
}
