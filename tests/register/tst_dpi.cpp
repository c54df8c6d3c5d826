// Each window adapted to the screen DPI opens at 120 and 144 DPI with the pixel layout it
// has at 96 DPI: every widget in the same place and size, every text of the same pixel
// height. Each DPI is measured in a process whose screen has that DPI, with the toolkit's
// own scaling off as in the program, so point sizes become pixels as on such a screen and
// the windows measure their texts at that DPI while they load.
#include "fixturainicio.h"
#include "lessons/form1.h"
#include "lessons/frmbemvindo.h"
#include "lessons/frmdedos.h"
#include "lessons/frmdedostec.h"
#include "lessons/frmfase.h"
#include "lessons/frmproxima.h"
#include "lessons/frmrepetir.h"
#include "lessons/frmrepetir2.h"
#include "register/frmalterarsenha.h"
#include "register/frmconfigsenha.h"
#include "register/fundosregistro.h"
#include "register/frminicio.h"
#include "register/frmmanut.h"
#include "register/frmmanutcadastro.h"
#include "register/frmnovoaluno.h"
#include "register/frmopc.h"
#include "register/frmsenha.h"
#include "register/frmsenhauser.h"
#include "shell/cp1252.h"
#include "shell/ganchos.h"
#include "shell/partida.h"
#include "shell/ppp.h"

#include <QApplication>
#include <QFontInfo>
#include <QHash>
#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The window, which keeps the window it was opened over alive while it lives.
using Fabrica = std::function<std::shared_ptr<QWidget>()>;

struct Janela {
    const char *nome;
    Fabrica cria;
};

template <class T>
Fabrica simples()
{
    return [] { return std::shared_ptr<QWidget>(new T); };
}

// A window opened over the window the program opens it over.
template <class T>
Fabrica sobre(const Fabrica &pai)
{
    return [pai] {
        std::shared_ptr<QWidget> p = pai();
        p->show();
        return std::shared_ptr<QWidget>(p, new T(p.get()));
    };
}

// A window with a step of its own after its load.
template <class T>
Fabrica com(void (*passo)(T &))
{
    return [passo] {
        auto w = std::make_shared<T>();
        passo(*w);
        return std::shared_ptr<QWidget>(std::move(w));
    };
}

// The lesson window on another lesson of the student: its load shows the lesson after the
// adaptation, so the mode panels are placed then.
Fabrica aulaNa(qint16 licao)
{
    return [licao] {
        G().Alunos[1].LicaoAtual = licao;
        return std::shared_ptr<QWidget>(new Form1);
    };
}

Fabrica inicio()
{
    return com<FrmInicio>([](FrmInicio &f) { f.JaAtivado = true; });   // no register search
}

// The windows of the list, each opened over the window the program opens it over; a
// window that lands later is one more line.
const QList<Janela> &janelas()
{
    static const QList<Janela> j = {
        {"FrmInicio", inicio()},
        {"FrmNovoAluno", sobre<FrmNovoAluno>(inicio())},
        {"FrmSenha", simples<FrmSenha>()},
        {"FrmConfigSenha", sobre<FrmConfigSenha>(simples<FrmOPC>())},
        {"FrmSenhaUser", simples<FrmSenhaUser>()},
        {"FrmManutCadastro", simples<FrmManutCadastro>()},
        {"FrmOPC", simples<FrmOPC>()},
        // these two adapt themselves as well
        {"FrmAlterarSenha", sobre<FrmAlterarSenha>(simples<FrmOPC>())},
        {"FrmManut", sobre<FrmManut>(simples<FrmManutCadastro>())},
        {"Form1", simples<Form1>()},
        {"Form1 timed lesson", aulaNa(3)},
        {"Form1 game", aulaNa(126)},
        {"Form1 keypad", aulaNa(260)},
        {"Form1 keyboard reloaded", com<Form1>([](Form1 &f) { f.CarregaTeclado(); })},   // as after the options
        {"FrmBemVindo", sobre<FrmBemVindo>(inicio())},
        {"FrmDedos", sobre<FrmDedos>(inicio())},
        {"FrmDedosTec", simples<FrmDedosTec>()},
        {"FrmFase", sobre<FrmFase>(simples<Form1>())},
        {"FrmFase after the welcome", simples<FrmFase>()},
        {"FrmProxima", sobre<FrmProxima>(simples<Form1>())},
        {"FrmRepetir2", sobre<FrmRepetir2>(simples<Form1>())},
        {"FrmRepetir", sobre<FrmRepetir>(simples<Form1>())},
    };
    return j;
}

// What a window looks like once loaded and shown: its size, and each widget's place,
// size and text height in pixels, one line per widget in creation order.
QStringList medidas(QWidget *w)
{
    QStringList r{QStringLiteral("%1x%2").arg(w->width()).arg(w->height())};
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (c->isWindow())
            continue;
        const QRect g = c->geometry();
        r << QStringLiteral("%1 %2\t%3\t%4\t%5\t%6\t%7")
                 .arg(QString::fromLatin1(c->metaObject()->className()), c->objectName())
                 .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                 .arg(QFontInfo(c->font()).pixelSize());
    }
    return r;
}

// The set-up the windows find: a student at work with a finished lesson behind him.
void preparaAluno()
{
    DadosAluno a;
    a.Codigo = QStringLiteral("c1");
    a.Nome = QStringLiteral("Mariana Souza");
    a.LicaoAtual = 127;
    a.VelocidadeMinima = 60;
    a.PrecisaoMinima = 90;
    G().Alunos = {DadosAluno{}, a};
    G().AlunoAtual = 1;
    G().AulaCorrente = 127;
    G().PrecisaoObtida = 96;
    G().VelocidadeObtida = 75;
    G().ModoCadastro = QStringLiteral("NOVO");
}

// What a widget paints itself, without its children.
QImage figuraPropria(QWidget *w)
{
    QImage img(w->size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return img;
}

// A register of a few students, one of them ticked in the maintenance list.
void preparaCadastro(const AmbienteTeste &env)
{
    G().ArquivoCadastro = QStringLiteral("alunos.vpx");
    G().PastaCadastro = env.programa();
    env.grava(QStringLiteral("alunos.vpx"),
              cp1252::encode(QStringLiteral("[lista]\r\n") + linhaAluno(QStringLiteral("c1"), QStringLiteral("Mariana Souza"), 127)
                             + QStringLiteral("\r\n") + linhaAluno(QStringLiteral("c2"), QStringLiteral("João Pedro"), 3)
                             + QStringLiteral("\r\n") + linhaAluno(QStringLiteral("c3"), QStringLiteral("Ana Lúcia"))
                             + QStringLiteral("\r\n")));
}

// In a process of its own, whose one screen has the DPI: every window of the list opened
// as the program opens it there, its measures written to the standard output and two
// pictures of it into the folder: the window whole, and its own picture without its controls.
int mede(int dpi, const QString &pasta)
{
    if (qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()) != dpi)
        return 2;
    AmbienteTeste env;
    env.s.dpi = dpi;
    env.s.tela = QRect(0, 0, 1920, 1200);
    G().DpiAlterado = dpi != 96;
    ganchosCadastro().gravaAluno = [](int) { return true; };
    preparaCadastro(env);
    QTextStream out(stdout);
    for (const Janela &j : janelas()) {
        preparaAluno();
        std::shared_ptr<QWidget> w = j.cria();
        if (auto *lista = w->findChild<QListWidget *>(QStringLiteral("List1")); lista && lista->count() > 1)
            lista->item(1)->setCheckState(Qt::Checked);
        w->show();
        QApplication::processEvents();
        out << "janela " << j.nome << '\n' << medidas(w.get()).join(QLatin1Char('\n')) << '\n';
        const QString nome = pasta + QLatin1Char('/') + QString::fromLatin1(j.nome);
        w->grab().save(nome + QStringLiteral(".png"));
        // The window's own picture, then those of its picture boxes below it, each alone.
        QList<QImage> partes{figuraPropria(w.get())};
        for (QWidget *c : w->findChildren<QWidget *>())
            if (qobject_cast<Figura *>(c) || qobject_cast<QuadroDesenhado *>(c))
                partes << figuraPropria(c);
        QSize t;
        for (const QImage &i : std::as_const(partes))
            t = QSize(qMax(t.width(), i.width()), t.height() + i.height());
        QImage fundo(t, QImage::Format_RGB32);
        fundo.fill(Qt::black);
        QPainter p(&fundo);
        int y = 0;
        for (const QImage &i : std::as_const(partes)) {
            p.drawImage(0, y, i);
            y += i.height();
        }
        p.end();
        fundo.save(nome + QStringLiteral(" fundo.png"));
        w.reset();
        while (Form1 *f = Form1Aberto())
            delete f;
    }
    // A message box over an adapted window: the size of its check box.
    const std::shared_ptr<QWidget> pai = janelas().first().cria();
    QMessageBox caixa(pai.get());
    auto *marca = new QCheckBox(QStringLiteral("Não mostrar novamente"));
    caixa.setCheckBox(marca);
    out << "caixa " << marca->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, marca) << '\n';
    return 0;
}

// What every window looks like at a DPI, from a process of that DPI: its measures by
// window name, and the folder of its pictures.
struct Vistas {
    QHash<QString, QStringList> medidas;
    int indicadorDaCaixa = 0;
    std::shared_ptr<QTemporaryDir> figuras;
    QImage figura(const QString &janela, const char *qual = "") const
    {
        return QImage(figuras->filePath(janela + QLatin1String(qual) + QStringLiteral(".png")));
    }
};

const Vistas &vistasEm(int dpi)
{
    static QHash<int, Vistas> cache;
    if (cache.contains(dpi))
        return cache[dpi];
    Vistas &r = cache[dpi];
    r.figuras = std::make_shared<QTemporaryDir>();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--medidas"), QString::number(dpi), r.figuras->path()});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return r;
    QString atual;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (l.startsWith(QLatin1String("janela ")))
            atual = l.mid(7);
        else if (l.startsWith(QLatin1String("caixa ")))
            r.indicadorDaCaixa = l.mid(6).toInt();
        else
            r.medidas[atual] << l;
    }
    return r;
}

QHash<QString, QStringList> medidasEm(int dpi) { return vistasEm(dpi).medidas; }

// Within a pixel, in place, size and text height. Two kinds of widget are not seen as they
// are at load: one still at the toolkit's first size (100 x 30), which the window sizes
// when it shows it, and one kept outside its window.
bool perto(const QString &a, const QString &b, const QString &janela)
{
    const QStringList x = a.split(QLatin1Char('\t')), y = b.split(QLatin1Char('\t'));
    if (x.size() != 6 || y.size() != 6 || x.first() != y.first())
        return false;
    const QStringList tamanho = janela.split(QLatin1Char('x'));
    if (x[1].toInt() >= tamanho.value(0).toInt() || x[2].toInt() >= tamanho.value(1).toInt())
        return true;
    const bool semTamanho = x[3] == QLatin1String("100") && x[4] == QLatin1String("30");
    for (int i = 1; i < x.size(); ++i)
        if (!(semTamanho && (i == 3 || i == 4)) && qAbs(x[i].toInt() - y[i].toInt()) > 1)
            return false;
    return true;
}

// How two pictures of a window differ: empty when they have the same pixels.
QString diferenca(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull())
        return QStringLiteral("the window could not be pictured");
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    QRect r;
    for (int l = 0; l < x.height(); ++l)
        for (int c = 0; c < x.width(); ++c)
            if (x.pixel(c, l) != y.pixel(c, l)) {
                ++n;
                r |= QRect(c, l, 1, 1);
            }
    if (n == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, within (%2, %3) %4 x %5")
        .arg(n).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TstDpi : public QObject {
    Q_OBJECT
private slots:
    void mesmoLayout_data();
    void mesmoLayout();
    void mesmaFigura_data();
    void mesmaFigura();
    void mesmosControles_data();
    void mesmosControles();
    void caixaSegueATela();
};

void TstDpi::mesmoLayout_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<int>("dpi");
    for (const Janela &j : janelas())
        for (int dpi : {120, 144})
            QTest::addRow("%s at %d", j.nome, dpi) << QString::fromLatin1(j.nome) << dpi;
}

void TstDpi::mesmoLayout()
{
    QFETCH(QString, janela);
    QFETCH(int, dpi);
    const QStringList base = medidasEm(96).value(janela), outra = medidasEm(dpi).value(janela);
    QVERIFY2(!base.isEmpty() && !outra.isEmpty(), "the window could not be measured");

    QCOMPARE(outra.first(), base.first());   // the window's size
    QCOMPARE(outra.size(), base.size());
    QStringList diferentes;
    for (int i = 1; i < base.size(); ++i)
        if (!perto(base[i], outra[i], base.first()))
            diferentes << base[i] + QStringLiteral("  /  ") + outra[i];
    // Each widget that differs is named, with its measures at both DPIs.
    for (const QString &d : std::as_const(diferentes))
        qWarning("%s", qPrintable(d));
    QVERIFY2(diferentes.isEmpty(), "widgets differ (name x y w h font px at 96 / at the other DPI)");
}

void TstDpi::mesmaFigura_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<int>("dpi");
    // The lesson window lays its pictures out in twips at the screen's DPI and draws them
    // through the adaptation's factors (figuraNaEscala): their pixels round otherwise than
    // at 96 DPI, so only the pictures laid out in the design's twips are compared here.
    for (const Janela &j : janelas())
        for (int dpi : {120, 144})
            if (!QByteArray(j.nome).startsWith("Form1"))
                QTest::addRow("%s at %d", j.nome, dpi) << QString::fromLatin1(j.nome) << dpi;
}

// Each window's own picture is drawn at the size it is shown, the size it has at 96 DPI:
// the same pixels, never a picture of another size scaled to it.
void TstDpi::mesmaFigura()
{
    QFETCH(QString, janela);
    QFETCH(int, dpi);
    const QString d = diferenca(vistasEm(96).figura(janela, " fundo"), vistasEm(dpi).figura(janela, " fundo"));
    QVERIFY2(d.isEmpty(), qPrintable(d));
}

// Check boxes, radio buttons and the rows of a list with check boxes look at 144 DPI as
// at 96: the style measures and draws them as at 96 DPI in the windows that keep that layout.
void TstDpi::mesmosControles_data()
{
    QTest::addColumn<QString>("janela");
    for (const char *j : {"FrmOPC", "FrmConfigSenha", "FrmManut"})
        QTest::newRow(j) << QString::fromLatin1(j);
}

void TstDpi::mesmosControles()
{
    QFETCH(QString, janela);
    const QString d = diferenca(vistasEm(96).figura(janela), vistasEm(144).figura(janela));
    QVERIFY2(d.isEmpty(), qPrintable(d));
}

// Message boxes follow the screen's DPI, with their check boxes, even over an adapted window.
void TstDpi::caixaSegueATela()
{
    const int base = vistasEm(96).indicadorDaCaixa;
    QVERIFY(base > 0);
    QCOMPARE(vistasEm(144).indicadorDaCaixa, base * 3 / 2);
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--medidas") == 0) {
        // Started as the program starts, so that the windows are measured with what its
        // start-up installs (the DPI style among them).
        preparaAmbiente();
        QApplication app(argc, argv);
        preparaAplicacao();
        return mede(QByteArray(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    TstDpi t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dpi.moc"
