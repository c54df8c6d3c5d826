#include "shell/codifica.h"
#include "shell/cp1252.h"
#include "testsupport.h"

#include <QSet>
#include <QtTest>

class TstCodifica : public QObject {
    Q_OBJECT
private slots:
    void tabelasSaoPermutacoes();
    void codificaTexto_data();
    void codificaTexto();
    void codificaTextoIdaEVoltaDoConjunto();
    void cifraTexto_data();
    void cifraTexto();
    void cifraIdaEVolta();
    void codificaIni_data();
    void codificaIni();
};

static QSet<QChar> conjunto(const QString &s) { return QSet<QChar>(s.begin(), s.end()); }

// A typo in a table would make some password unrecoverable or two of them collide.
void TstCodifica::tabelasSaoPermutacoes()
{
    const QString senha = codifica::conjuntoSenha();
    QCOMPARE(senha.size(), 93);
    QCOMPARE(conjunto(senha).size(), 93);
    for (const QString *t : {&codifica::tabela1(), &codifica::tabela2()}) {
        QCOMPARE(t->size(), 93);
        QCOMPARE(conjunto(*t), conjunto(senha));
    }
    QVERIFY(codifica::tabela1() != codifica::tabela2());

    const QString base = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !#$%&()*+,-./:;?\\_|@"
                                        "áéíóúàèìòùãõÁÉÍÓÚÀÈÌÒÙÃÕ");
    QCOMPARE(base.size(), 107);
    for (const QString *a : {&codifica::alfabeto1(), &codifica::alfabeto2()}) {
        QCOMPARE(a->size(), 107);
        QCOMPARE(conjunto(*a), conjunto(base));
    }
    QVERIFY(codifica::alfabeto1() != codifica::alfabeto2());

    QCOMPARE(codifica::chaveAdministrador().size(), 9);
    QCOMPARE(codifica::chavePadraoIni().size(), 11);
    for (const QString *k : {&codifica::chaveAdministrador(), &codifica::chavePadraoIni()})
        for (const QChar c : *k)
            QVERIFY(c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

void TstCodifica::codificaTexto_data()
{
    QTest::addColumn<QString>("plano");
    QTest::addColumn<QString>("devolvido");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("simple password") << "abc123" << "abc123";
    QTest::newRow("cedilla dropped") << QStringLiteral("maçã9") << QStringLiteral("maã9");
    QTest::newRow("blank dropped") << "ana maria" << "anamaria";
    QTest::newRow("access marker") << "SMOP1" << "SMOP1";
    QTest::newRow("only foreign characters") << QStringLiteral("ç ç") << QString();
}

void TstCodifica::codificaTexto()
{
    QFETCH(QString, plano);
    QFETCH(QString, devolvido);
    const QString guardado = CodificaTexto(plano, false);
    QCOMPARE(guardado.size(), devolvido.size());
    QCOMPARE(CodificaTexto(guardado, true), devolvido);
    if (!devolvido.isEmpty() && devolvido.size() > 2)
        QVERIFY(guardado != devolvido);   // really scrambled
    QCOMPARE(CodificaTexto(plano, false), guardado);   // the same every time
}

void TstCodifica::codificaTextoIdaEVoltaDoConjunto()
{
    const QString senha = codifica::conjuntoSenha();
    const QString guardado = CodificaTexto(senha, false);
    QCOMPARE(CodificaTexto(guardado, true), senha);
    // The stored form is made of the set too, so it survives the register's code page.
    QCOMPARE(cp1252::decode(cp1252::encode(guardado)), guardado);
    // The text is reversed, then each character is looked up in table 2 and replaced by
    // the one at its place in table 1: other installations read the same stored forms.
    const QString &t1 = codifica::tabela1(), &t2 = codifica::tabela2();
    auto troca = [&](char16_t c) { return t1.at(t2.indexOf(QChar(c))); };
    QCOMPARE(CodificaTexto(QStringLiteral("aZ9é"), false),
             QString(troca(u'é')) + troca(u'9') + troca(u'Z') + troca(u'a'));
    // Distinct passwords never share a stored form.
    QVERIFY(CodificaTexto(QStringLiteral("ab"), false) != CodificaTexto(QStringLiteral("ba"), false));
}

void TstCodifica::cifraTexto_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QByteArray>("esperado");
    // Empty key: every code moves by the text's length.
    QTest::newRow("empty key") << QByteArray("abc") << QString() << QByteArray("def");
    // 250 + 3 = 253; 254 + 3 = 257 -> 2 (wraps by 255, not 256).
    QTest::newRow("wrap by 255") << QByteArray("\xFA\xFE\x01") << QString() << QByteArray("\xFD\x02\x04");
    // Key "a" (97): n = 2 + 1 + 97 = 100, then 197; 66 + 197 = 263 -> 8.
    QTest::newRow("one-letter key") << QByteArray("AB") << QStringLiteral("a") << QByteArray("\xA5\x08");
}

void TstCodifica::cifraTexto()
{
    QFETCH(QByteArray, texto);
    QFETCH(QString, chave);
    QFETCH(QByteArray, esperado);
    const QString c = CifraTexto(cp1252::decode(texto), chave);
    QCOMPARE(cp1252::encode(c), esperado);
    QCOMPARE(DecifraTexto(c, chave), cp1252::decode(texto));
}

void TstCodifica::cifraIdaEVolta()
{
    const QString &k = codifica::chaveAdministrador();
    QByteArray todos;
    for (int c = 0; c < 255; ++c)
        todos.append(char(c));
    // Every code but 255 comes back, in pieces short enough for the format.
    for (int ini = 0; ini < todos.size(); ini += 60) {
        const QString t = cp1252::decode(todos.mid(ini, 60));
        const QString c = CifraTexto(t, k);
        QCOMPARE(c.size(), t.size());
        QCOMPARE(DecifraTexto(c, k), t);
        QCOMPARE(CifraTexto(t, k), c);
    }
    // Code 255 comes back as 0 wherever the running value is not 0.
    const QString com255 = cp1252::decode(QByteArray("x\xFFy"));
    QCOMPARE(cp1252::encode(DecifraTexto(CifraTexto(com255, k), k)), QByteArray("x\0y", 3));
    // A text longer than the format allows still gives one-byte codes and comes back.
    const QString longo = QString(300, QLatin1Char('z'));
    QCOMPARE(DecifraTexto(CifraTexto(longo, k), k), longo);
}

void TstCodifica::codificaIni_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("outraChave");
    QTest::addColumn<bool>("iguais");
    const QString t = QStringLiteral("Senha do Zé: 42 ç~");
    QTest::newRow("empty key = any 11-letter key") << t << QString() << "abcdefghijk" << true;
    QTest::newRow("non-alphanumerics of the key do not count") << t << "abc-def.ghi" << "zzzzzzzzz" << true;
    QTest::newRow("length decides") << t << "abcdefghi" << "abcdefghijkl" << false;
}

void TstCodifica::codificaIni()
{
    QFETCH(QString, texto);
    QFETCH(QString, chave);
    QFETCH(QString, outraChave);
    QFETCH(bool, iguais);
    const QString a = CodificaINI(texto, chave);
    QCOMPARE(a.size(), texto.size());
    QCOMPARE(a == CodificaINI(texto, outraChave), iguais);
    // Characters outside the 107-character set pass unchanged.
    QCOMPARE(a.at(texto.indexOf(QChar(0xE7))), QChar(0xE7));
    QCOMPARE(a.at(texto.indexOf(QLatin1Char('~'))), QLatin1Char('~'));
    QVERIFY(a != texto);
    // Key of nine letters: stream of nines; 'a' moves by the position of '9' in alphabet 2.
    const QString &a1 = codifica::alfabeto1();
    const QString &a2 = codifica::alfabeto2();
    const qsizetype p = a1.indexOf(QLatin1Char('a')) + 1, q = a2.indexOf(QLatin1Char('9')) + 1;
    QCOMPARE(CodificaINI(QStringLiteral("a"), QStringLiteral("abcdefghi")), QString(a2.at((p + q - 1) % 107)));
}

QTEST_GUILESS_MAIN(TstCodifica)
#include "tst_codifica.moc"
