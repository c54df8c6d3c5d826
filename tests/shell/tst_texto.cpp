#include "shell/aleatorio.h"
#include "shell/texto.h"
#include "testsupport.h"

#include <QSet>
#include <QtTest>

class TstTexto : public QObject {
    Q_OBJECT
private slots:
    void pegaCampo_data();
    void pegaCampo();
};

void TstTexto::pegaCampo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("esperado");
    const QString rec = QStringLiteral("E(*)50(*)50(*)5(*)a(*)s(*)d(*)f(*)g(*)");
    QTest::newRow("field 1") << rec << "(*)" << 1 << "E";
}

void TstTexto::pegaCampo()
{
    QFETCH(QString, texto);
    QFETCH(QString, sep);
    QFETCH(int, n);
    QFETCH(QString, esperado);
    QCOMPARE(PegaCampo(texto, sep, n), esperado);
}

QTEST_MAIN(TstTexto)
#include "tst_texto.moc"
