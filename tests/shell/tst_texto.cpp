/*
 * Pins down the behaviour of the text helpers and of the random routines built on Rnd, using Qt
 * Test. Field extraction, replacement and accent counting are table driven: a _data slot fills
 * rows that the slot of the same name fetches and compares. Replacement is also checked against a
 * slow reference routine on seeded random strings. The random routines have no fixed answer, so
 * those tests assert properties instead: length, alphabet, range and how many distinct results
 * appear. Tests that depend on the time set env.s.dataHora before asking for a key.
 */
#include "shell/aleatorio.h"
#include "shell/texto.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

// Qt Test finds the slots through the meta-object, so a new test must be declared under private
// slots to run. A _data slot is tied to its test by name alone: renaming one of the pair leaves
// the test without rows, and its QFETCH calls then fail.
class TstTexto : public QObject {
    Q_OBJECT
private slots:
    void pegaCampo_data();
    void pegaCampo();
    void substituiTexto_data();
    void substituiTexto();
    void substituiTextoComoABuscaDoInicio();
    void contaAcentos_data();
    void contaAcentos();
    void inverteTexto();
    void sorteiaSequencia();
    void embaralhaTexto();
    void geraCodigo();
    void geradorCodigosNuncaRepete();
    void reSemearNaoReiniciaSequencia();
};

// Fields count from 1, and a number below 1 or beyond the last field gives an empty string, not an
// error. Matching of the separator is case sensitive, and a text without it is one single field,
// as "abc" with "B" shows.
void TstTexto::pegaCampo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("esperado");
    const QString rec = QStringLiteral("E(*)50(*)50(*)5(*)a(*)s(*)d(*)f(*)g(*)");
    QTest::newRow("record field 1") << rec << "(*)" << 1 << "E";
    QTest::newRow("record field 2") << rec << "(*)" << 2 << "50";
    QTest::newRow("record field 3") << rec << "(*)" << 3 << "50";
    QTest::newRow("record field 4") << rec << "(*)" << 4 << "5";
    QTest::newRow("record field 9") << rec << "(*)" << 9 << "g";
    QTest::newRow("past the last separator") << rec << "(*)" << 10 << "";
    QTest::newRow("field 0") << rec << "(*)" << 0 << "";
    QTest::newRow("negative field") << rec << "(*)" << -3 << "";
    QTest::newRow("ends with separator 1") << "C(*)60(*)" << "(*)" << 1 << "C";
    QTest::newRow("ends with separator 2") << "C(*)60(*)" << "(*)" << 2 << "60";
    QTest::newRow("ends with separator 3") << "C(*)60(*)" << "(*)" << 3 << "";
    // An empty field in the middle keeps its number: "a(*)(*)c" has "a", "" and "c" as fields 1 to
    // 3.
    QTest::newRow("empty field between two separators") << "a(*)(*)c" << "(*)" << 2 << "";
    QTest::newRow("field after the empty one") << "a(*)(*)c" << "(*)" << 3 << "c";
    // A separator at the very start is different: it opens no empty field, so "x" is field 1 and
    // not field 2.
    QTest::newRow("starts with separator") << "(*)x(*)y" << "(*)" << 1 << "x";
    QTest::newRow("empty text") << "" << "(*)" << 1 << "";
    QTest::newRow("empty text n=2") << "" << "(*)" << 2 << "";
    QTest::newRow("separator case differs") << "aXbxc" << "x" << 1 << "aXb";
    QTest::newRow("upper separator does not match lower") << "abc" << "B" << 1 << "abc";
    QTest::newRow("version major") << "2.3.9" << "." << 1 << "2";
    QTest::newRow("version revision") << "2.3.9" << "." << 3 << "9";
    QTest::newRow("two-part version") << "2.3" << "." << 3 << "";
    QTest::newRow("update answer") << "!*!x!*!2.4.0!*!https://h/s.exe!*!obrigatorio" << "!*!" << 2 << "2.4.0";
    QTest::newRow("key of a register line") << "2024158374=Ana(*)3" << "=" << 1 << "2024158374";
    QTest::newRow("no overlap of separators") << "a**b" << "**" << 2 << "b";
    QTest::newRow("lesson number text") << "17/280" << "/" << 1 << "17";
}

void TstTexto::pegaCampo()
{
    QFETCH(QString, texto);
    QFETCH(QString, sep);
    QFETCH(int, n);
    QFETCH(QString, esperado);
    QCOMPARE(PegaCampo(texto, sep, n), esperado);
}

void TstTexto::substituiTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("procura");
    QTest::addColumn<QString>("troca");
    QTest::addColumn<QString>("esperado");
    // The result is searched again after a replacement, so five blanks shrink by one each time
    // until a single blank is left. One pass over the text would leave three.
    QTest::newRow("runs of blanks collapse") << "a     b  c" << "  " << " " << "a b c";
    QTest::newRow("replacement joining neighbours") << "aab" << "ab" << "b" << "b";
    QTest::newRow("layout order ; then ç") << "ç;ç" << ";" << "/" << "ç/ç";
    QTest::newRow("case sensitive") << "Ç ç" << "ç" << ";" << "Ç ;";
    QTest::newRow("absent") << "abc" << "x" << "y" << "abc";
    QTest::newRow("blanks removed") << "Vortiplex Valtor" << " " << "" << "VortiplexValtor";
    // Four replacements, each made possible by the one before: aaaab, aaaba, aabaa, abaaa, baaaa.
    QTest::newRow("chain of joins") << "aaaab" << "ab" << "ba" << "baaaa";
    // Replacements that would form the searched text without end: each occurrence once.
    QTest::newRow("replacement holds the text") << "xax" << "a" << "aa" << "xaax";
    QTest::newRow("replacement is the text") << "a-a" << "a" << "a" << "a-a";
    // Searching again from the start would turn aab into abbaa, then bbaabaa, and go on growing.
    // The expected value therefore replaces only the occurrence present in the input.
    QTest::newRow("joins that grow without end") << "aab" << "ab" << "bbaa" << "abbaa";
}

void TstTexto::substituiTexto()
{
    QFETCH(QString, texto);
    QFETCH(QString, procura);
    QFETCH(QString, troca);
    QFETCH(QString, esperado);
    QCOMPARE(SubstituiTexto(texto, procura, troca), esperado);
}

namespace {
// The routine as its rule reads: find the first occurrence from the start, replace it,
// start again. Null when it has not ended within the given number of replacements.
QString substituiPelaRegra(QString t, const QString &procura, const QString &troca, int maximo)
{
    // The search runs once more than the replacements allowed, so a text that becomes stable after
    // exactly maximo replacements is still returned. An empty procura is found at position 0 every
    // time and can only end in the null result.
    for (int n = 0; n <= maximo; ++n) {
        const qsizetype pos = t.indexOf(procura);
        if (pos < 0)
            return t;
        t.replace(pos, procura.size(), troca);
    }
    return QString();
}

// Gives 0 to maximo letters, since bounded excludes its upper limit. With only two letters in use,
// matches and joins are frequent even in short strings. A length of 0 returns a null QString,
// which matters to the caller.
QString aoAcaso(QRandomGenerator &rng, int maximo)
{
    QString r;
    for (int n = int(rng.bounded(maximo + 1)); n > 0; --n)
        r += QLatin1Char(rng.bounded(2) ? 'a' : 'b');
    return r;
}
}

void TstTexto::substituiTextoComoABuscaDoInicio()
{
    // Every input whose search from the start ends gives that result.
    QRandomGenerator rng(2718);
    int comparados = 0;
    for (int n = 0; n < 40000; ++n) {
        const QString texto = aoAcaso(rng, 10), procura = aoAcaso(rng, 3), troca = aoAcaso(rng, 4);
        if (procura.isEmpty())
            continue;
        const QString esperado = substituiPelaRegra(texto, procura, troca, 300);
        // Null marks a search that did not end within 300 replacements, but an empty drawn texto
        // also comes back null and is skipped here.
        if (esperado.isNull())
            continue;
        ++comparados;
        QVERIFY2(SubstituiTexto(texto, procura, troca) == esperado,
                 qPrintable(texto + QLatin1Char('/') + procura + QLatin1Char('/') + troca));
    }
    // Guards against a test that passes because nearly everything was skipped. About a quarter of
    // the draws go to an empty procura alone, so changes to the lengths above may need a new
    // threshold.
    QVERIFY(comparados > 20000);
}

void TstTexto::contaAcentos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("n");
    // The cedilla is treated as a letter of its own, so only the Ã of ATENÇÃO is counted, which
    // also shows that capitals are included.
    QTest::newRow("capital tilde counts, cedilla does not") << QStringLiteral("ATENÇÃO") << 1;
    QTest::newRow("phrase") << QStringLiteral("Caminho não encontrado") << 1;
    QTest::newRow("all seventeen") << QStringLiteral("áéíóúàèìòùãõâêîôû") << 17;
    QTest::newRow("diaeresis does not count") << QStringLiteral("üë") << 0;
    QTest::newRow("empty") << QString() << 0;
}

void TstTexto::contaAcentos()
{
    QFETCH(QString, texto);
    QFETCH(int, n);
    QCOMPARE(int(ContaAcentos(texto)), n);
}

void TstTexto::inverteTexto()
{
    QCOMPARE(InverteTexto(QString()), QString());
    QCOMPARE(InverteTexto(QStringLiteral("ação")), QStringLiteral("oãça"));
}

void TstTexto::sorteiaSequencia()
{
    AmbienteTeste env;
    const QString s = SorteiaSequencia(QStringLiteral("ASDFG"), 80, QStringLiteral(" "));
    // 80 letters with 79 blanks between them: the blank after the last letter is trimmed.
    QCOMPARE(s.size(), 159);
    const QStringList letras = s.split(QLatin1Char(' '));
    QCOMPARE(letras.size(), 80);
    for (int i = 0; i < letras.size(); ++i) {
        // The size check is needed because contains also accepts an empty string or a run such as
        // "SD".
        QVERIFY(QStringLiteral("ASDFG").contains(letras[i]) && letras[i].size() == 1);
        if (i > 0)
            QVERIFY2(letras[i] != letras[i - 1], "the same letter twice in a row");
    }
    // A no-break space separator is not trimmed.
    const QString nb = SorteiaSequencia(QStringLiteral("ab"), 3, QString(QChar(0xA0)));
    // Three letters, each followed by its separator, which stays at the end.
    QCOMPARE(nb.size(), 6);
    QVERIFY(nb.endsWith(QChar(0xA0)));
    QCOMPARE(SorteiaSequencia(QStringLiteral("ab"), 0, QStringLiteral(" ")), QString());
}

void TstTexto::embaralhaTexto()
{
    AmbienteTeste env;
    QSet<QString> vistos;
    for (int i = 0; i < 50; ++i) {
        const QString r = EmbaralhaTexto(QStringLiteral("asdfg"));
        // Sorting removes the order, so equality with "adfgs" proves that no letter was lost,
        // repeated or added.
        QString ordenado = r;
        std::sort(ordenado.begin(), ordenado.end());
        QCOMPARE(ordenado, QStringLiteral("adfgs"));
        vistos.insert(r);
    }
    QVERIFY2(vistos.size() > 10, "the same clock must still give different orders");
    // Blanks are dropped (only a blank drawn first could survive).
    const QString semBrancos = EmbaralhaTexto(QStringLiteral("abcdefghij k"));
    QVERIFY(semBrancos.size() == 11 || semBrancos.startsWith(QLatin1Char(' ')));
}

void TstTexto::geraCodigo()
{
    AmbienteTeste env;
    env.s.dataHora = QDateTime(QDate(2024, 1, 5), QTime(8, 3, 7));
    QSet<QString> codigos;
    for (int i = 0; i < 20; ++i) {
        const QString c = GeraCodigo();
        // Date and time parts are written without leading zeros: 2024, 1, 5, 8, 3, 7. This prefix
        // has 9 characters, which is why the random number is read from position 9.
        QVERIFY(c.startsWith(QStringLiteral("202415837")));
        bool ok = false;
        const int aleatorio = c.mid(9).toInt(&ok);
        QVERIFY(ok && aleatorio >= 1 && aleatorio <= 9999);
        // The shortest key is this prefix with one digit, 10 characters. The longest has two
        // digits in each of the five parts after the year and a four-digit number: 4 + 10 + 4 =
        // 18.
        QVERIFY(c.size() >= 10 && c.size() <= 18);
        codigos.insert(c);
    }
    // The threshold is below 20 because independent draws from 1 to 9999 may coincide.
    QVERIFY2(codigos.size() > 15, "keys made within one second must differ in their random part");
}

void TstTexto::geradorCodigosNuncaRepete()
{
    // More keys than one second has random numbers, on a clock that stands still and
    // then goes back: all different, all in GeraCodigo's form.
    AmbienteTeste env;
    env.s.dataHora = QDateTime(QDate(2024, 1, 5), QTime(8, 3, 7));
    GeradorCodigos g;
    QSet<QString> codigos;
    QSet<int> numerosDoSegundo;
    for (int i = 0; i < 25000; ++i) {
        // By now the numbers of one second have run out twice over. Going back an hour checks that
        // uniqueness does not depend on a clock that moves forward.
        if (i == 20000)
            env.s.dataHora = env.s.dataHora.addSecs(-3600);
        const QString c = g.proximo();
        QVERIFY(c.size() >= 10 && c.size() <= 18);
        codigos.insert(c);
        // Only the first 9999 keys must carry the prefix of the current second, as there are just
        // that many numbers from 1 to 9999. A tail that is not a number converts to 0, which the
        // last check rejects.
        if (i < 9999) {
            QVERIFY(c.startsWith(QStringLiteral("202415837")));
            numerosDoSegundo.insert(c.mid(9).toInt());
        }
    }
    QCOMPARE(codigos.size(), 25000);
    QCOMPARE(numerosDoSegundo.size(), 9999);
    QVERIFY(!numerosDoSegundo.contains(0) && !numerosDoSegundo.contains(10000));
}

void TstTexto::reSemearNaoReiniciaSequencia()
{
    AmbienteTeste env;
    RandomizeCom(1234.5);
    const double a = Rnd();
    RandomizeCom(1234.5);
    const double b = Rnd();
    // Seeding twice with the same value must not replay the same draw, so code that needs a
    // repeatable sequence cannot get it by calling RandomizeCom again.
    QVERIFY(a != b);
    for (int i = 0; i < 1000; ++i) {
        const double r = Rnd();
        // The upper end is excluded: a draw of exactly 1.0 scaled by n would give n, one past the
        // last index.
        QVERIFY(r >= 0.0 && r < 1.0);
    }
}

QTEST_MAIN(TstTexto)
#include "tst_texto.moc"
