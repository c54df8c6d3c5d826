#include "shell/cp1252.h"
#include "shell/frmmain.h"
#include "shell/globais.h"
#include "shell/partida.h"
#include "shell/platform/fundox.h"
#include "shell/platform/caixasdetexto.h"
#include "shell/platform/servicosqt.h"
#include "shell/platform/teclas.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

// The platform layer: the file codec and the key translation.
class TstPlataforma : public QObject {
    Q_OBJECT
private slots:
    void partida();   // first: later tests install parts of the start-up themselves
    void codec();
    void teclas_data();
    void teclas();
    void teclasComModificadores_data();
    void teclasComModificadores();
    void teclasMortas_data();
    void teclasMortas();
    void mensagemQuebraLinha();
    void caixaDeEntrada_data();
    void caixaDeEntrada();
    void simENaoPelaLetra_data();
    void simENaoPelaLetra();
    void janelaModalApagadaAoFechar();
    void programaOculto_data();
    void programaOculto();
    void relogioLocal();
    void cursorDescansa();
    void faixasComoOQuadroInteiro_data();
    void faixasComoOQuadroInteiro();
};

namespace {
// A text box that counts its paints and shows where its caret is.
class CaixaContada : public QLineEdit {
public:
    using QLineEdit::cursorRect;
    int pinturas = 0;

protected:
    void paintEvent(QPaintEvent *ev) override
    {
        ++pinturas;
        QLineEdit::paintEvent(ev);
    }
};
} // namespace

// What the program's start-up leaves for every window: the toolkit's own dialogs and menus
// speak Portuguese (a text box's menu), text boxes take no input method,
// the style is the DPI style (its effect: tests/register/tst_dpi.cpp), one painting thread,
// no end when the last window closes, and the environment as it came for the programs
// started later.
void TstPlataforma::partida()
{
    const bool tinhaMetodo = qEnvironmentVariableIsSet("QT_IM_MODULE");
    const QByteArray metodo = qgetenv("QT_IM_MODULE");
    preparaAmbiente();
    preparaAplicacao();
    QCOMPARE(qEnvironmentVariableIsSet("QT_IM_MODULE"), tinhaMetodo);
    QCOMPARE(qgetenv("QT_IM_MODULE"), metodo);

    QLineEdit caixa(QStringLiteral("texto"));
    std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
    QStringList itens;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            itens << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(itens.contains(QStringLiteral("Desfazer")) && itens.contains(QStringLiteral("Copiar")) &&
                 itens.contains(QStringLiteral("Colar")),
             qPrintable(itens.join(QLatin1String(", "))));

    QInputMethodQueryEvent consulta(Qt::ImEnabled);
    QApplication::sendEvent(&caixa, &consulta);
    QCOMPARE(consulta.value(Qt::ImEnabled).toBool(), false);
    QVERIFY(qobject_cast<QProxyStyle *>(QApplication::style()));
    QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), 1);
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
}

void TstPlataforma::codec()
{
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(char(i));
    // Every byte survives a read and a write unchanged.
    QCOMPARE(cp1252::encode(cp1252::decode(todos)), todos);
    QCOMPARE(cp1252::decode(QByteArray("\x80\x93\xe7")), QStringLiteral("€“ç"));
    QCOMPARE(cp1252::encode(QStringLiteral("ação €✓")), QByteArray("a\xe7\xe3o \x80?"));
}

void TstPlataforma::teclas_data()
{
    QTest::addColumn<int>("layout"); // 0 ABNT2, 1 Portugal, 2 other
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("numerico");
    QTest::addColumn<int>("vk");
    QTest::addColumn<int>("ansi");
    QTest::newRow("letter") << 0 << int(Qt::Key_A) << "a" << false << 65 << 97;
    QTest::newRow("capital") << 0 << int(Qt::Key_A) << "A" << false << 65 << 65;
    QTest::newRow("digit") << 0 << int(Qt::Key_7) << "7" << false << 55 << 55;
    QTest::newRow("keypad digit") << 0 << int(Qt::Key_7) << "7" << true << 103 << 55;
    QTest::newRow("keypad enter") << 0 << int(Qt::Key_Enter) << "\r" << true << 13 << 13;
    QTest::newRow("keypad decimal ABNT2") << 0 << int(Qt::Key_Period) << "." << true << 194 << 46;
    QTest::newRow("enter") << 0 << int(Qt::Key_Return) << "\r" << false << 13 << 13;
    QTest::newRow("space") << 0 << int(Qt::Key_Space) << " " << false << 32 << 32;
    QTest::newRow("escape") << 0 << int(Qt::Key_Escape) << "" << false << 27 << 27;
    QTest::newRow("shift") << 0 << int(Qt::Key_Shift) << "" << false << 16 << 0;
    QTest::newRow("caps lock") << 0 << int(Qt::Key_CapsLock) << "" << false << 20 << 0;
    QTest::newRow("F1") << 0 << int(Qt::Key_F1) << "" << false << 112 << 0;
    QTest::newRow("c cedilla ABNT2") << 0 << int(Qt::Key_Ccedilla) << QStringLiteral("ç") << false << 186 << 231;
    QTest::newRow("c cedilla Portugal") << 1 << int(Qt::Key_Ccedilla) << QStringLiteral("ç") << false << 192 << 231;
    QTest::newRow("dead acute ABNT2") << 0 << int(Qt::Key_Dead_Acute) << "" << false << 219 << 0;
    QTest::newRow("dead tilde ABNT2") << 0 << int(Qt::Key_Dead_Tilde) << "" << false << 222 << 0;
    QTest::newRow("semicolon ABNT2") << 0 << int(Qt::Key_Semicolon) << ";" << false << 191 << 59;
    QTest::newRow("slash ABNT2") << 0 << int(Qt::Key_Slash) << "/" << false << 193 << 47;
    QTest::newRow("semicolon other layout") << 2 << int(Qt::Key_Semicolon) << ";" << false << 186 << 59;
    QTest::newRow("shifted 2 ABNT2") << 0 << int(Qt::Key_At) << "@" << false << 50 << 64;
    QTest::newRow("shifted 2 Portugal") << 1 << int(Qt::Key_QuoteDbl) << "\"" << false << 50 << 34;
    QTest::newRow("minus") << 1 << int(Qt::Key_Minus) << "-" << false << 189 << 45;
    QTest::newRow("accented letter composed") << 0 << 0 << QStringLiteral("é") << false << 0 << 233;
    // Keys that type nothing on Windows, whatever text Qt gives them.
    QTest::newRow("delete") << 0 << int(Qt::Key_Delete) << "\x7f" << false << 46 << 0;
    QTest::newRow("insert") << 0 << int(Qt::Key_Insert) << "" << false << 45 << 0;
    QTest::newRow("F12") << 0 << int(Qt::Key_F12) << "" << false << 123 << 0;
    QTest::newRow("left") << 0 << int(Qt::Key_Left) << "" << false << 37 << 0;
    QTest::newRow("up") << 0 << int(Qt::Key_Up) << "" << false << 38 << 0;
    QTest::newRow("right") << 0 << int(Qt::Key_Right) << "" << false << 39 << 0;
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << "" << false << 40 << 0;
    QTest::newRow("home") << 0 << int(Qt::Key_Home) << "" << false << 36 << 0;
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << "" << false << 34 << 0;
}

void TstPlataforma::teclas()
{
    QFETCH(int, layout);
    QFETCH(int, qtKey);
    QFETCH(QString, texto);
    QFETCH(bool, numerico);
    QFETCH(int, vk);
    QFETCH(int, ansi);
    AmbienteTeste env;
    G().TecladoAbnt2 = layout == 0;
    G().TecladoPortugal = layout == 1;
    QKeyEvent ev(QEvent::KeyPress, qtKey, numerico ? Qt::KeypadModifier : Qt::NoModifier, texto);
    const TeclaWin t = traduzTecla(&ev);
    QCOMPARE(t.vk, vk);
    QCOMPARE(t.ansi, ansi);
}

// Events as Qt delivers them under X with the ABNT2 layout (scan = X key code).
void TstPlataforma::teclasComModificadores_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("scan");
    QTest::addColumn<int>("vk");
    QTest::addColumn<int>("vkAntes");
    QTest::addColumn<int>("ansi");
    const int ctrl = Qt::ControlModifier, grupo = Qt::GroupSwitchModifier;
    QTest::newRow("ctrl+a") << int(Qt::Key_A) << "\x01" << ctrl << 38 << 65 << 0 << 1;
    QTest::newRow("ctrl+shift+z") << int(Qt::Key_Z) << "\x1a" << int(ctrl | Qt::ShiftModifier) << 52 << 90 << 0 << 26;
    QTest::newRow("ctrl+5 types nothing") << int(Qt::Key_5) << "" << ctrl << 14 << 53 << 0 << 0;
    QTest::newRow("AltGr is Ctrl then Alt") << int(Qt::Key_AltGr) << "" << grupo << 108 << 18 << 17 << 0;
    QTest::newRow("AltGr+q types / on Q") << int(Qt::Key_Slash) << "/" << grupo << 24 << 81 << 0 << 47;
    QTest::newRow("AltGr+1 types ¹ on 1") << 0xB9 << QStringLiteral("¹") << grupo << 10 << 49 << 0 << 0xB9;
    QTest::newRow("AltGr+[ types ª on [") << 0xAA << QStringLiteral("ª") << grupo << 35 << 221 << 0 << 0xAA;
}

void TstPlataforma::teclasComModificadores()
{
    QFETCH(int, qtKey);
    QFETCH(QString, texto);
    QFETCH(int, mods);
    QFETCH(int, scan);
    QFETCH(int, vk);
    QFETCH(int, vkAntes);
    QFETCH(int, ansi);
    AmbienteTeste env;
    G().TecladoAbnt2 = true;
    QKeyEvent ev(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(mods), quint32(scan), 0, 0, texto);
    const TeclaWin t = traduzTecla(&ev);
    QCOMPARE(t.vk, vk);
    QCOMPARE(t.vkAntes, vkAntes);
    QCOMPARE(t.ansi, ansi);
}

// Key presses as the X server sends them without an input method: the dead keys
// ´ ` ~ ^ ¨ with no text, "+" for Shift, and any other character its own key.
void TstPlataforma::teclasMortas_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("digitado");
    QTest::newRow("acute a") << QStringLiteral("´a") << QStringLiteral("á");
    QTest::newRow("grave, shift, capital") << QStringLiteral("`+A") << QStringLiteral("À");
    QTest::newRow("tilde n and o") << QStringLiteral("~n~o") << QStringLiteral("ñõ");
    QTest::newRow("circumflex, diaeresis") << QStringLiteral("^e¨u") << QStringLiteral("êü");
    QTest::newRow("no such letter: both") << QStringLiteral("´b~ç") << QStringLiteral("´b~ç");
    QTest::newRow("space: the accent alone") << QStringLiteral("´ ^ x") << QStringLiteral("´^x");
    QTest::newRow("dead key twice") << QStringLiteral("´´a") << QStringLiteral("´´a");
    QTest::newRow("digit") << QStringLiteral("~1") << QStringLiteral("~1");
}

void TstPlataforma::teclasMortas()
{
    QFETCH(QString, teclas);
    QFETCH(QString, digitado);
    AmbienteTeste env;
    G().TecladoAbnt2 = true;
    const QHash<QChar, int> mortas = {{QChar(0xB4), Qt::Key_Dead_Acute}, {QLatin1Char('`'), Qt::Key_Dead_Grave},
                                      {QLatin1Char('~'), Qt::Key_Dead_Tilde}, {QLatin1Char('^'), Qt::Key_Dead_Circumflex},
                                      {QChar(0xA8), Qt::Key_Dead_Diaeresis}};
    QList<std::pair<int, QString>> eventos;
    for (const QChar c : teclas) {
        if (mortas.contains(c))
            eventos.append({mortas.value(c), QString()});
        else if (c == QLatin1Char('+'))
            eventos.append({Qt::Key_Shift, QString()});
        else
            eventos.append({c.toUpper().unicode(), QString(c)});
    }
    CompoeTeclas compoe;
    QString saida;
    for (const auto &[key, texto] : std::as_const(eventos)) {
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, texto);
        for (int b : compoe.caracteres(traduzTecla(&ev)))
            saida += cp1252::decodeChar(uchar(b));
    }
    QCOMPARE(saida, digitado);

    // A text box composes the same way, and refuses the system's input method, whose
    // text would overtake plain keys still waiting in the queue.
    CompoeAcentosNasCaixas();
    QLineEdit caixa;
    QInputMethodQueryEvent consulta(Qt::ImEnabled);
    QApplication::sendEvent(&caixa, &consulta);
    QCOMPARE(consulta.value(Qt::ImEnabled).toBool(), false);
    for (const auto &[key, texto] : std::as_const(eventos))
        QTest::sendKeyEvent(QTest::Press, &caixa, Qt::Key(key), texto, Qt::NoModifier);
    QCOMPARE(caixa.text(), digitado);
}

void TstPlataforma::mensagemQuebraLinha()
{
    QCOMPARE(textoDeMensagem(QStringLiteral("a\r\rb\r\nc")), QStringLiteral("a\n\nb\nc"));
}

// The real input box: Portuguese buttons without icons; OK gives the text, Cancelar
// and Esc the empty text.
void TstPlataforma::caixaDeEntrada_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("resposta");
    QTest::newRow("OK") << "OK" << "12";
    QTest::newRow("Cancelar") << "Cancelar" << "";
    QTest::newRow("Esc") << "" << "";
}

void TstPlataforma::caixaDeEntrada()
{
    QFETCH(QString, botao);
    QFETCH(QString, resposta);
    QStringList textos;
    bool semIcones = true;
    QTimer::singleShot(0, [&] {
        QWidget *caixa = QApplication::activeModalWidget();
        QVERIFY(caixa);
        caixa->findChild<QLineEdit *>()->setText(QStringLiteral("12"));
        QAbstractButton *alvo = nullptr;
        for (QAbstractButton *b : caixa->findChildren<QAbstractButton *>()) {
            textos << b->text();
            semIcones = semIcones && b->icon().isNull();
            if (b->text() == botao)
                alvo = b;
        }
        if (alvo)
            alvo->click();
        else
            QTest::keyClick(caixa, Qt::Key_Escape);
    });
    ServicosQt s;
    QCOMPARE(s.InputBox(QStringLiteral("Informe"), QStringLiteral("Ir para"), QString()), resposta);
    textos.sort();
    QCOMPARE(textos, (QStringList{QStringLiteral("Cancelar"), QStringLiteral("OK")}));
    QVERIFY(semIcones);
}

// The real Yes/No box answers the letters of its buttons, S and N, as Esc answers No.
void TstPlataforma::simENaoPelaLetra_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("resposta");
    QTest::newRow("S") << int(Qt::Key_S) << int(vbYes);
    QTest::newRow("N") << int(Qt::Key_N) << int(vbNo);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(vbNo);
}

void TstPlataforma::simENaoPelaLetra()
{
    QFETCH(int, tecla);
    QFETCH(int, resposta);
    QStringList textos;
    bool ficouAberta = false;
    QTimer::singleShot(0, [&] {
        auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(caixa);
        for (QAbstractButton *b : caixa->buttons())
            textos << b->text();
        // The key goes where the keyboard is: the focused button, which passes it on.
        QWidget *foco = caixa->focusWidget() ? caixa->focusWidget() : caixa;
        QTest::keyClick(foco, Qt::Key(tecla));
        // A letter that answers nothing would leave the box open.
        QTimer::singleShot(1000, caixa, [&ficouAberta, caixa] {
            ficouAberta = true;
            caixa->done(0);
        });
    });
    ServicosQt s;
    QCOMPARE(s.MsgBox(QStringLiteral("Continuar?"), vbYesNo, QString()), resposta);
    QVERIFY(!ficouAberta);
    QCOMPARE(textos, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
}

// A modal window is gone as soon as it closes, also when it closes inside another modal
// window's loop: its pictures and backing store are not kept until that one closes.
void TstPlataforma::janelaModalApagadaAoFechar()
{
    ServicosQt s;
    QPointer<QDialog> externa = new QDialog, interna = new QDialog;
    bool internaApagada = false;
    QTimer::singleShot(0, externa, [&] {
        QTimer::singleShot(0, interna.data(), [&] { interna->accept(); });
        QCOMPARE(s.mostrarModal(interna), int(QDialog::Accepted));
        internaApagada = interna.isNull();
        externa->reject();
    });
    QCOMPARE(s.mostrarModal(externa), int(QDialog::Rejected));
    QVERIFY(internaApagada);
    QVERIFY(externa.isNull());
}

// The real platform starts a program hidden, with its arguments and its output going
// nowhere, and says when it could not start one, so that the caller can tell the user.
void TstPlataforma::programaOculto_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<bool>("executavel");
    QTest::newRow("started") << true << true;
    QTest::newRow("missing") << false << false;
    QTest::newRow("not executable") << true << false;   // no execute bit stops root as well
}

void TstPlataforma::programaOculto()
{
    QFETCH(bool, existe);
    QFETCH(bool, executavel);
    QTemporaryDir pasta;
    const QString programa = pasta.filePath(QStringLiteral("instalador")), saida = pasta.filePath(QStringLiteral("saida"));
    if (existe) {
        // It writes its arguments one a line, then where its output and errors go.
        QFile f(programa);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsaidas=$(readlink /proc/$$/fd/1 /proc/$$/fd/2)\n"
                "printf '%s\\n' \"$@\" \"$saidas\" > \"$0.tmp\" && mv \"$0.tmp\" \"$(dirname \"$0\")/saida\"\n");
        f.close();
        if (executavel)
            QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
    }
    ServicosQt s;
    QCOMPARE(s.executarOculto(programa, {QStringLiteral("/silent"), QStringLiteral("dois nomes")}), executavel);
    if (!executavel)
        return;
    QTRY_VERIFY(QFile::exists(saida));
    QFile f(saida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("/silent"), QStringLiteral("dois nomes"), QStringLiteral("/dev/null"),
                          QStringLiteral("/dev/null")}));
}

// The lessons' clock gives the seconds since the local midnight, with milliseconds, as the
// toolkit's clock does, in a zone that is not UTC.
void TstPlataforma::relogioLocal()
{
    qputenv("TZ", "<-0330>3:30");
    ServicosQt s;
    const double antes = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    const double agora = s.segundosDesdeMeiaNoite();
    const double depois = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    if (depois < antes)
        QSKIP("midnight passed during the test");
    QVERIFY2(agora >= antes && agora <= depois, qPrintable(QStringLiteral("%1 not within %2..%3").arg(agora).arg(antes).arg(depois)));
}

// The caret blinks while the user works, rests shown once no key, click or focus change
// came for the wait (measured from the last input, not from the first blink), and blinks
// again at the next key.
void TstPlataforma::cursorDescansa()
{
    QApplication::setCursorFlashTime(200);
    CaixaContada caixa;
    caixa.resize(200, 30);
    caixa.show();
    caixa.activateWindow();
    caixa.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&caixa));
    DescansaCursorDasCaixas(600);
    QElapsedTimer relogio;
    relogio.start();
    QTest::qWait(350);
    QTest::keyClick(&caixa, Qt::Key_A);
    const qint64 tecla = relogio.elapsed();
    // While it blinks, the box shows two pictures: with and without the caret.
    QList<QImage> vistas;
    while (relogio.elapsed() - tecla < 450) {
        QTest::qWait(40);
        const QImage vista = caixa.grab().toImage();
        if (!vistas.contains(vista))
            vistas << vista;
    }
    QCOMPARE(vistas.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::cursorFlashTime(), 0, 2000);
    QVERIFY(relogio.elapsed() - tecla >= 590);

    // Resting, it paints no more and shows the caret: the darker of the two pictures.
    QTest::qWait(50);
    const QImage parada = caixa.grab().toImage();
    caixa.pinturas = 0;
    QTest::qWait(450);
    QCOMPARE(caixa.pinturas, 0);
    const auto escuros = [&](const QImage &img) {
        int n = 0;
        const QRect r = caixa.cursorRect().intersected(img.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    QCOMPARE(parada, escuros(vistas[0]) > escuros(vistas[1]) ? vistas[0] : vistas[1]);

    QTest::keyClick(&caixa, Qt::Key_B);
    QCOMPARE(QApplication::cursorFlashTime(), 200);
    QTRY_VERIFY(caixa.pinturas >= 3);
    QCOMPARE(caixa.text(), QStringLiteral("ab"));

    // With the keyboard elsewhere no caret blinks, and the boxes are left alone.
    QWidget outra;
    outra.setFocusPolicy(Qt::StrongFocus);
    outra.show();
    outra.activateWindow();
    outra.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&outra));
    QTest::qWait(900);
    QCOMPARE(QApplication::cursorFlashTime(), 200);
    DescansaCursorDasCaixas(24 * 3600 * 1000);
}

void TstPlataforma::faixasComoOQuadroInteiro_data()
{
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<int>("linhas");
    QTest::newRow("design size, even bands") << QSize(1024, 768) << 64;
    QTest::newRow("scaled, last band short") << QSize(1366, 768) << 100;
    QTest::newRow("one band of the whole") << QSize(800, 600) << 600;
    QTest::newRow("more lines than the picture") << QSize(300, 200) << 500;
}

// The backdrop goes to the X server band by band: put together, the bands are the
// picture painted at once, pixel for pixel, also where the design is scaled.
void TstPlataforma::faixasComoOQuadroInteiro()
{
    QFETCH(QSize, tamanho);
    QFETCH(int, linhas);
    const auto desenha = [tamanho](QPainter &p) {
        p.fillRect(QRect(QPoint(0, 0), tamanho), Qt::red);
        p.scale(tamanho.width() / 1024.0, tamanho.height() / 768.0);
        FrmMain::desenhaEmbutida(p);
    };
    QImage inteiro(tamanho, QImage::Format_RGB32);
    {
        QPainter p(&inteiro);
        desenha(p);
    }
    QImage montado(tamanho, QImage::Format_RGB32);
    montado.fill(Qt::black);
    int proxima = 0;
    desenhaEmFaixas(tamanho, linhas, desenha, [&](int y, const QImage &faixa, int n) {
        QCOMPARE(y, proxima);
        QVERIFY(n >= 1 && n <= faixa.height() && y + n <= tamanho.height());
        QCOMPARE(faixa.width(), tamanho.width());
        for (int k = 0; k < n; ++k)
            std::memcpy(montado.scanLine(y + k), faixa.constScanLine(k), size_t(faixa.bytesPerLine()));
        proxima = y + n;
    });
    QCOMPARE(proxima, tamanho.height());
    QVERIFY(montado == inteiro);
}

QTEST_MAIN(TstPlataforma)
#include "tst_plataforma.moc"
