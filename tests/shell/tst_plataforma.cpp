#include "shell/cp1252.h"
#include "shell/globais.h"
#include "shell/platform/servicosqt.h"
#include "shell/platform/teclas.h"
#include "testsupport.h"

#include <QKeyEvent>
#include <QtTest>

// The platform layer: the file codec and the key translation.
class TstPlataforma : public QObject {
    Q_OBJECT
private slots:
    void codec();
    void teclas_data();
    void teclas();
    void mensagemQuebraLinha();
};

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

void TstPlataforma::mensagemQuebraLinha()
{
    QCOMPARE(textoDeMensagem(QStringLiteral("a\r\rb\r\nc")), QStringLiteral("a\n\nb\nc"));
}

QTEST_MAIN(TstPlataforma)
#include "tst_plataforma.moc"
