// The real program on its own X display with the Brazilian ABNT2 layout, driven by the
// real X keyboard (xdotool through the XTEST extension): a student is created on the
// start screen, lesson 1 is typed at full speed, the administrator's lesson jump leads
// to an accented lesson typed with dead keys and ç, and the register file records each
// pass. The student's minimum precision is 100 %, so a single key judged wrongly fails.
//
// The display has no window manager: the test finds the window on top and gives it the
// keyboard, as a window manager would.
#include "lessons/curso.h"
#include "register/frmnovoaluno.h"
#include "register/fundosregistro.h"
#include "shell/texto.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

struct Janela {
    qulonglong id = 0;
    int x = 0, y = 0, largura = 0, altura = 0;
};

// The xdotool key name that types c on the ABNT2 layout; accented letters are a dead
// key and then the letter.
QStringList nomesDeTecla(QChar c)
{
    static const QHash<QChar, QString> simbolos = {
        {QChar(13), QStringLiteral("Return")}, {QLatin1Char(' '), QStringLiteral("space")},
        {QLatin1Char('.'), QStringLiteral("period")}, {QLatin1Char(','), QStringLiteral("comma")},
        {QLatin1Char('-'), QStringLiteral("minus")}, {QLatin1Char(';'), QStringLiteral("semicolon")},
        {QLatin1Char(':'), QStringLiteral("colon")}, {QLatin1Char('!'), QStringLiteral("exclam")},
        {QLatin1Char('?'), QStringLiteral("question")}, {QChar(0xE7), QStringLiteral("ccedilla")},
        {QChar(0xC7), QStringLiteral("Ccedilla")},
    };
    static const QHash<char16_t, QString> mortas = {
        {0x301, QStringLiteral("dead_acute")}, {0x300, QStringLiteral("dead_grave")},
        {0x303, QStringLiteral("dead_tilde")}, {0x302, QStringLiteral("dead_circumflex")},
        {0x308, QStringLiteral("dead_diaeresis")},
    };
    if (simbolos.contains(c))
        return {simbolos.value(c)};
    if (c.unicode() < 128 && c.isLetterOrNumber())
        return {QString(c)};
    const QString d = c.decomposition();
    if (d.size() == 2 && mortas.contains(d.at(1).unicode()))
        return {mortas.value(d.at(1).unicode()), QString(d.at(0))};
    qFatal("no key types %s", qPrintable(QString(c)));
}

// The four rows of a line lesson as the student types them.
QString textoDaLicao(qint16 n)
{
    const QString linha = PegaCampo(Aula(n), QStringLiteral("(*)"), 4).trimmed() + QChar(13);
    return linha.repeated(4);
}
} // namespace

class TstTecladoReal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cadastraEDigitaAsLicoes();

private:
    int roda(const QString &programa, const QStringList &args, QByteArray *saida = nullptr);
    void teclas(const QStringList &nomes);
    void digita(const QString &texto);
    Janela topo();
    bool daFoco(qulonglong id);
    Janela esperaJanela(const std::function<bool(const Janela &)> &qual, const char *oque);
    bool esperaTopo(qulonglong id);
    QString cadastro() const;
    bool esperaCadastro(const QString &trecho);

    QProcess m_x;
    QProcess m_programa;
    QString m_display;
    QTemporaryDir m_dir;
    QSet<qulonglong> m_vistas;
};

void TstTecladoReal::initTestCase()
{
    // The set-up script installs all three: a missing one fails rather than skips, so
    // that the test never counts as passed without having run.
    for (const char *ferramenta : {"Xvfb", "xdotool", "setxkbmap"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(ferramenta)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing (scripts/setup.sh installs it)").arg(QLatin1String(ferramenta))));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));

    // A free display number, chosen by the server itself, unless VORTIPLEX_TESTE_DISPLAY
    // names one (a machine whose display numbers are shared out among several runs).
    // Without -noreset the server would drop the layout when setxkbmap, its only client
    // so far, disconnects.
    QStringList argsX{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1280x1024x24"), QStringLiteral("-dpi"), QStringLiteral("96"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")};
    if (const QString fixo = qEnvironmentVariable("VORTIPLEX_TESTE_DISPLAY"); !fixo.isEmpty())
        argsX.prepend(fixo);
    m_x.start(xvfb, argsX);
    QElapsedTimer t;
    t.start();
    while (!m_x.canReadLine() && m_x.state() != QProcess::NotRunning && t.elapsed() < 10000)
        m_x.waitForReadyRead(100);
    const QByteArray numero = m_x.readLine().trimmed();
    if (numero.isEmpty()) {
        m_x.terminate();
        m_x.waitForFinished(3000);
        QFAIL(qPrintable(QStringLiteral("no X server could be started: %1")
                             .arg(QString::fromLocal8Bit(m_x.readAllStandardError()).trimmed())));
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(numero);
    QCOMPARE(roda(QStringLiteral("setxkbmap"), {QStringLiteral("br"), QStringLiteral("abnt2")}), 0);

    // A fresh home and program folder; the register goes into a folder of its own, named
    // in the settings, so no shared folder of this machine is touched.
    QVERIFY(m_dir.isValid());
    const QString prog = m_dir.filePath(QStringLiteral("programa"));
    QVERIFY(copiaPasta(QStringLiteral(VP_PROGRAM_DIR), prog));
    QVERIFY(QFile::exists(prog + QStringLiteral("/vortiplex")));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("home"))) && QDir().mkpath(m_dir.filePath(QStringLiteral("banco"))));
    QFile ini(prog + QStringLiteral("/Dados/config.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QByteArray config = ini.readAll();
    ini.close();
    config.replace("Banco=\r\n", "Banco=" + m_dir.filePath(QStringLiteral("banco/")).toLocal8Bit() + "\r\n");
    config.replace("TocarSom=1", "TocarSom=0");
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(config) == config.size());
    ini.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &k : env.keys())
        if (k.startsWith(QLatin1String("XDG_")) || k.startsWith(QLatin1String("QT_")))
            env.remove(k);
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_programa.setProcessEnvironment(env);
    m_programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_programa.start(prog + QStringLiteral("/vortiplex"), {});
    QVERIFY(m_programa.waitForStarted());
}

void TstTecladoReal::cleanupTestCase()
{
    // SIGTERM first: the X server then removes its socket and lock file.
    for (QProcess *p : {&m_programa, &m_x}) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }
}

int TstTecladoReal::roda(const QString &programa, const QStringList &args, QByteArray *saida)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(programa, args);
    if (!p.waitForFinished(20000))
        return -1;
    if (saida)
        *saida = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TstTecladoReal::teclas(const QStringList &nomes)
{
    // No delay between the keys: as fast as the X server takes them.
    QVERIFY(roda(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + nomes) == 0);
}

void TstTecladoReal::digita(const QString &texto)
{
    QStringList nomes;
    for (const QChar c : texto)
        nomes += nomesDeTecla(c);
    teclas(nomes);
}

// The program's window on top of the others (the newest one shown), with its place.
Janela TstTecladoReal::topo()
{
    QByteArray saida;
    Janela j;
    if (roda(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(m_programa.processId())}, &saida) != 0)
        return j;
    const QList<QByteArray> ids = saida.trimmed().split('\n');
    if (ids.isEmpty() || ids.last().isEmpty())
        return j;
    if (roda(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(ids.last())}, &saida) != 0)
        return j;
    for (const QByteArray &linha : saida.split('\n')) {
        const QList<QByteArray> kv = linha.split('=');
        if (kv.size() != 2)
            continue;
        const qulonglong v = kv[1].toULongLong();
        if (kv[0] == "WINDOW") j.id = v;
        else if (kv[0] == "X") j.x = int(v);
        else if (kv[0] == "Y") j.y = int(v);
        else if (kv[0] == "WIDTH") j.largura = int(v);
        else if (kv[0] == "HEIGHT") j.altura = int(v);
    }
    return j;
}

// The display has no window manager: the test gives the keyboard to the window on top,
// as a window manager would to a window just shown or to the one under a closed window.
bool TstTecladoReal::daFoco(qulonglong id)
{
    return roda(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(id)}) == 0;
}

// The next window shown on top, of the kind asked (not one waited for before); it gets
// the keyboard.
Janela TstTecladoReal::esperaJanela(const std::function<bool(const Janela &)> &qual, const char *oque)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000) {
        const Janela j = topo();
        if (j.id && !m_vistas.contains(j.id) && qual(j)) {
            m_vistas.insert(j.id);
            if (daFoco(j.id))
                return j;
            break;
        }
        if (m_programa.state() == QProcess::NotRunning)
            break;
        QThread::msleep(30);
    }
    const Janela j = topo();
    qWarning("no window: %s (on top: %llu, %dx%d)", oque, j.id, j.largura, j.altura);
    return {};
}

// Polls until `feito` holds, ten seconds at most.
static bool espera(const std::function<bool()> &feito)
{
    QElapsedTimer t;
    t.start();
    while (!feito()) {
        if (t.elapsed() > 10000)
            return false;
        QThread::msleep(30);
    }
    return true;
}

// A window seen before is on top again (a window over it closed); it gets the keyboard.
bool TstTecladoReal::esperaTopo(qulonglong id)
{
    if (espera([&] { return topo().id == id; }))
        return daFoco(id);
    const Janela j = topo();
    qWarning("on top: %llu %dx%d, not %llu", j.id, j.largura, j.altura, id);
    return false;
}

QString TstTecladoReal::cadastro() const
{
    QFile f(m_dir.filePath(QStringLiteral("banco/alunos.vpx")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

bool TstTecladoReal::esperaCadastro(const QString &trecho)
{
    return espera([&] { return cadastro().contains(trecho); });
}

void TstTecladoReal::cadastraEDigitaAsLicoes()
{
    // Message and input boxes are small; the program's own windows are not, and only the
    // backdrop covers the whole screen.
    const auto caixa = [](const Janela &j) { return j.largura < 700; };
    const auto tela = [](const Janela &j) { return j.largura >= 700 && j.largura < 1280; };
    const auto qualquer = [](const Janela &j) { return j.largura < 1280; };

    // A register folder without the file: "not found" (Cancelar), then "another one
    // will be created" (OK).
    QVERIFY(esperaJanela(caixa, "register not found").id);
    teclas({QStringLiteral("Escape")});
    QVERIFY(esperaJanela(caixa, "a new register").id);
    teclas({QStringLiteral("Return")});
    const Janela inicio = esperaJanela(tela, "start screen");
    QVERIFY(inicio.id);

    // A name nobody has, typed at full speed with dead keys (each character must land in
    // the order of its key), Enter: "Deseja cadastrar agora?" Sim; the profile window with
    // the name, the minimum precision dragged to 100 %, OK.
    digita(QStringLiteral("Zé Tião"));
    teclas({QStringLiteral("Return")});
    QVERIFY(esperaJanela(caixa, "register now?").id);
    teclas({QStringLiteral("Return")});
    const Janela perfil = esperaJanela(qualquer, "profile window");
    QVERIFY(perfil.id);
    const double pxPorTw = perfil.largura / fundosregistro::NovoAlunoLarguraTw;
    const QRect trilha = fundosregistro::NovoAlunoPicture1;
    const double polegar = deslizante::posicaoPrecisao(95) + deslizante::LarguraPolegar / 2;
    const int px = perfil.x + int((trilha.left() + polegar) * pxPorTw);
    const int py = perfil.y + int((trilha.top() + trilha.height() / 2) * pxPorTw);
    QCOMPARE(roda(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(px), QString::number(py), QStringLiteral("mousedown"),
                   QStringLiteral("1"), QStringLiteral("mousemove"), QString::number(px + 200), QString::number(py),
                   QStringLiteral("mouseup"), QStringLiteral("1")}),
             0);
    teclas({QStringLiteral("Return")});
    QVERIFY2(esperaCadastro(QStringLiteral("=Zé Tião(*)0(*)130(*)100(*)")), qPrintable(cadastro()));

    // Welcome, phase 1, the two finger charts, then the lesson window.
    for (const char *j : {"welcome", "phase 1", "finger chart", "finger use"}) {
        QVERIFY(esperaJanela(tela, j).id);
        teclas({QStringLiteral("Return")});
    }
    const Janela licao = esperaJanela(tela, "lesson 1");
    QVERIFY(licao.id);

    // Lesson 1: the first key, then, after a second (the start of typing is rounded to
    // whole seconds, and a lesson done within half a second would measure a negative
    // speed), the rest without any delay between the keys.
    const QString licao1 = textoDaLicao(1);
    digita(licao1.left(1));
    QThread::msleep(1100);
    digita(licao1.mid(1));
    QVERIFY(esperaJanela(qualquer, "result of lesson 1").id);
    QVERIFY2(esperaCadastro(QStringLiteral("=Zé Tião(*)2(*)")), qPrintable(cadastro()));
    teclas({QStringLiteral("Return")});   // lesson 2 loads
    QVERIFY(esperaTopo(licao.id));
    teclas({QStringLiteral("Escape")});   // back to the start screen
    QVERIFY(esperaTopo(inicio.id));

    // Ctrl, Shift, then Alt: the administrator's lesson jump to 216.
    QCOMPARE(roda(QStringLiteral("xdotool"),
                  {QStringLiteral("keydown"), QStringLiteral("Control_L"), QStringLiteral("keydown"), QStringLiteral("Shift_L"),
                   QStringLiteral("keydown"), QStringLiteral("Alt_L"), QStringLiteral("keyup"), QStringLiteral("Alt_L"),
                   QStringLiteral("keyup"), QStringLiteral("Shift_L"), QStringLiteral("keyup"), QStringLiteral("Control_L")}),
             0);
    QVERIFY(esperaJanela(caixa, "lesson jump").id);
    digita(QStringLiteral("216\r"));
    QVERIFY2(esperaCadastro(QStringLiteral("=Zé Tião(*)216(*)")), qPrintable(cadastro()));

    // Entrar: the two finger charts and lesson 216, typed with dead keys and ç.
    QVERIFY(esperaTopo(inicio.id));
    teclas({QStringLiteral("Return")});
    for (const char *j : {"finger chart", "finger use"}) {
        QVERIFY(esperaJanela(tela, j).id);
        teclas({QStringLiteral("Return")});
    }
    QVERIFY(esperaJanela(tela, "lesson 216").id);
    const QString licao216 = textoDaLicao(216);
    QVERIFY(licao216.contains(QChar(0xE7)) && licao216.contains(QChar(0xE3)));
    digita(licao216.left(1));
    QThread::msleep(1100);
    digita(licao216.mid(1));
    QVERIFY(esperaJanela(qualquer, "result of lesson 216").id);
    QVERIFY2(esperaCadastro(QStringLiteral("=Zé Tião(*)217(*)130(*)100(*)\r\n")), qPrintable(cadastro()));
    QCOMPARE(cadastro().count(QStringLiteral("=Zé Tião(*)")), 1);
}

QTEST_MAIN(TstTecladoReal)
#include "tst_teclado_real.moc"
