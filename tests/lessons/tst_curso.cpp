/*
 * Checks the typing-course records that Aula returns for a lesson number: the phase they carry,
 * the kind, pace and text of the lesson, and the changes made for the keyboard in use. A test sets
 * the keyboard flags in the global state, calls Aula, splits the record at its separators and
 * compares the fields. Fixed lessons are compared as whole strings; drawn ones are asked for
 * several times and checked by rule, as their text changes between calls. The flags and the random
 * generator are shared state, so init puts both back to a known start before each data row. The
 * last tests call NRand and Escolhe directly.
 */
#include "lessons/curso.h"
#include "shell/aleatorio.h"
#include "shell/globais.h"
#include "shell/texto.h"
#include "testsupport.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>

namespace {
// The separator holds three characters that all have a meaning in regular expressions, so patterns
// must use the escaped form from S().
const QString kSep = QStringLiteral("(*)");
// Stands between the letters of the T lessons that are drawn. It differs from the plain space, so
// a split or remove on ' ' leaves it in place.
const QChar kNbsp(0x00A0);

// The values serve as test data and are turned into two flags by usaTeclado. Abnt is the state
// with both flags off, and PortugalComAbnt2 has both on, to show which one takes precedence.
enum Teclado { Abnt2, Portugal, Abnt, PortugalComAbnt2 };

// Sets both flags on each call, so nothing is left over from the keyboard used before. It has to
// run before Aula, because the substitution is already in the record that Aula returns.
void usaTeclado(int t)
{
    G().TecladoAbnt2 = t == Abnt2 || t == PortugalComAbnt2;
    G().TecladoPortugal = t == Portugal || t == PortugalComAbnt2;
}

// Fields count from 1: phase tag, lesson number, kind. After that an L lesson has its text in
// field 4; C and T have the pace in 4 and the text in 5; a game (E) has pace, goal and N in 4 to 6
// and its items from 7 on. A field past the end has to come back empty, which several checks here
// rely on.
QString campo(const QString &registro, int n) { return PegaCampo(registro, kSep, n); }

// Game items: fields 7 on, up to the first empty one (items are never empty).
QStringList itensDoJogo(const QString &registro)
{
    // The loop has no upper bound and ends at the first empty field. This works for lists with a
    // separator after the last item and for those without one, such as lesson 194.
    QStringList r;
    for (int i = 7;; ++i) {
        const QString c = campo(registro, i);
        if (c.isEmpty())
            return r;
        r << c;
    }
}

// Brings a word into a canonical letter order, so two words compare equal exactly when they hold
// the same letters the same number of times. The parameter is a copy, so the caller's string stays
// as it was.
QString ordenado(QString s)
{
    std::sort(s.begin(), s.end());
    return s;
}

// Lessons whose content comes out different from one call to the next. The clock of
// the test double stands still, so this also shows that re-seeding with an unchanged
// clock value does not repeat the draws.
bool ehGerada(qint16 n)
{
    // One call gives the reference and up to three more are compared with it. A drawn lesson would
    // be taken for a fixed one only if all four results came out the same.
    const QString primeira = Aula(n);
    for (int i = 0; i < 3; ++i)
        if (Aula(n) != primeira)
            return true;
    return false;
}

// Regular-expression pieces for the drawn numbers: d digits, the first never 0.
QString N(int d) { return QStringLiteral("[1-9]\\d{%1}").arg(d - 1); }
QString S() { return QRegularExpression::escape(kSep); }
// Requires a separator after each item, the last one included. For example, itens(N(2), 10) asks
// for ten two-digit numbers, each closed by (*).
QString itens(const QString &item, int quantos) { return QStringLiteral("(%1%2){%3}").arg(item, S()).arg(quantos); }
// Takes the literal start of a lesson body, such as E(*)40(*)30(*)30(*), and escapes it so that
// its brackets and asterisks match themselves.
QString cabeca(const QString &campos) { return QRegularExpression::escape(campos); }
}

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which supplies its rows. Renaming one half of a pair breaks the link without a compile
// error.
class TstCurso : public QObject {
    Q_OBJECT
private slots:
    void init();

    void fasesEForaDoCurso_data();
    void fasesEForaDoCurso();
    void contagemPorFase_data();
    void contagemPorFase();
    void conteudoDeCadaAula();
    void aulasFixas_data();
    void aulasFixas();
    void substituicaoDeTeclado_data();
    void substituicaoDeTeclado();
    void tecladoNasGeradas_data();
    void tecladoNasGeradas();

    void palavrasEmbaralhadas_data();
    void palavrasEmbaralhadas();
    void sequenciaDeLetras_data();
    void sequenciaDeLetras();
    void linhasDeSilabas();
    void formaDasGeradas_data();
    void formaDasGeradas();

    void nrand_data();
    void nrand();
    void escolhe();

private:
    // Built with the test object, so it exists before the first init and lasts until all tests
    // have run.
    AmbienteTeste m_env;
};

// Qt Test calls this before each test function and again before each data row. The reset comes
// first, since the keyboard choice is stored in the globals and must be set on top of it.
void TstCurso::init()
{
    resetGlobais();
    usaTeclado(Abnt2);
    ReiniciaAleatorio(20240105);
}

// The rows sit on both sides of each phase border: 126/127, 204/205 and 251/252. Numbers above 280
// count as phase 4 and numbers below 1 as phase 1, both without a body. The extremes are the
// limits of qint16, so the cast in the test loses nothing.
void TstCurso::fasesEForaDoCurso_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("fase");
    QTest::addColumn<bool>("semCorpo");
    QTest::newRow("first lesson") << 1 << 1 << false;
    QTest::newRow("last of phase 1") << 126 << 1 << false;
    QTest::newRow("first of phase 2") << 127 << 2 << false;
    QTest::newRow("last of phase 2") << 204 << 2 << false;
    QTest::newRow("first of phase 3") << 205 << 3 << false;
    QTest::newRow("last of phase 3") << 251 << 3 << false;
    QTest::newRow("first of phase 4") << 252 << 4 << false;
    QTest::newRow("last lesson") << 280 << 4 << false;
    QTest::newRow("past the course") << 281 << 4 << true;
    QTest::newRow("largest number") << 32767 << 4 << true;
    QTest::newRow("zero") << 0 << 1 << true;
    QTest::newRow("minus one") << -1 << 1 << true;
    QTest::newRow("smallest number") << -32768 << 1 << true;
}

void TstCurso::fasesEForaDoCurso()
{
    QFETCH(int, n);
    QFETCH(int, fase);
    QFETCH(bool, semCorpo);
    for (const int t : {Abnt2, Portugal, Abnt}) {
        usaTeclado(t);
        // 9 is no phase of the course, so a call that left the field alone would show up. The
        // field is compared before Fase is called, so the value seen can only come from Aula.
        G().FaseCorrente = 9; // every call overwrites it
        const QString r = Aula(qint16(n));
        QCOMPARE(G().FaseCorrente, qint16(fase));
        QCOMPARE(Fase(r), qint16(fase));
        QCOMPARE(PuxaAula(r), QString::number(n));
        QVERIFY(!r.startsWith(kSep));
        if (semCorpo) {
            // Outside the course the record is just phase and number, for example F4(*)281(*), and
            // the third field reads as empty.
            QCOMPARE(r, QStringLiteral("F%1(*)%2(*)").arg(fase).arg(n));
            QCOMPARE(campo(r, 3), QString());
        } else {
            QVERIFY(!campo(r, 3).isEmpty());
        }
    }
}

// The counts of each row add up to the size of its range: phase 1 has 45 + 52 + 8 + 21 = 126
// lessons, phase 2 has 34 + 40 + 0 + 4 = 78. Adding a lesson or changing its kind therefore means
// changing the expected text too.
void TstCurso::contagemPorFase_data()
{
    QTest::addColumn<int>("fase");
    QTest::addColumn<int>("primeira");
    QTest::addColumn<int>("ultima");
    QTest::addColumn<QString>("esperado");
    // kinds and drawn lessons | pace of C and T, game pace, goal and N (min-max)
    QTest::newRow("phase 1") << 1 << 1 << 126 << "L45 C52 T8 E21 drawn29 | C35-100 T65-100 pace40-90 goal30-100 N5-62";
    QTest::newRow("phase 2") << 2 << 127 << 204 << "L34 C40 T0 E4 drawn13 | C65-100 T- pace60-80 goal50-120 N5-36";
    QTest::newRow("phase 3") << 3 << 205 << 251 << "L19 C14 T12 E2 drawn0 | C70-80 T70-90 pace70-70 goal50-100 N9-19";
    QTest::newRow("phase 4") << 4 << 252 << 280 << "L13 C7 T0 E9 drawn18 | C90-90 T- pace35-70 goal20-50 N4-16";
}

// Sums up a whole phase in one line of text and compares that, so a failure shows all the figures
// side by side.
void TstCurso::contagemPorFase()
{
    QFETCH(int, fase);
    QFETCH(int, primeira);
    QFETCH(int, ultima);
    QFETCH(QString, esperado);
    QMap<QChar, int> tipos;
    QMap<QString, QList<int>> valores;
    int geradas = 0;
    for (int n = primeira; n <= ultima; ++n) {
        const QString r = Aula(qint16(n));
        QCOMPARE(Fase(r), qint16(fase));
        // Only the first character counts, because phases 3 and 4 number their kinds: E2 is
        // counted under E and C3 under C.
        const QChar k = campo(r, 3).at(0);
        ++tipos[k];
        if (k == QLatin1Char('C') || k == QLatin1Char('T')) {
            valores[QString(k)] << campo(r, 4).toInt();
        } else if (k != QLatin1Char('L')) {
            valores[QStringLiteral("pace")] << campo(r, 4).toInt();
            valores[QStringLiteral("goal")] << campo(r, 5).toInt();
            valores[QStringLiteral("N")] << campo(r, 6).toInt();
        }
        // Adds the bool as 0 or 1. The check calls Aula up to four more times, so the random
        // sequence moves on for the lessons that follow.
        geradas += ehGerada(qint16(n));
    }
    // Gives the name with smallest and largest value, such as C35-100, or the name and a dash when
    // there are none, as with T in phase 2. The early return is needed because min_element on an
    // empty list yields end(), which must not be dereferenced.
    auto faixa = [&](const QString &nome) {
        const QList<int> &v = valores[nome];
        if (v.isEmpty())
            return nome + QLatin1Char('-');
        return QStringLiteral("%1%2-%3").arg(nome).arg(*std::min_element(v.begin(), v.end())).arg(*std::max_element(v.begin(), v.end()));
    };
    const QString obtido = QStringLiteral("L%1 C%2 T%3 E%4 drawn%5 | ")
                               .arg(tipos[QLatin1Char('L')]).arg(tipos[QLatin1Char('C')]).arg(tipos[QLatin1Char('T')])
                               .arg(tipos[QLatin1Char('E')]).arg(geradas) +
                           QStringList{faixa(QStringLiteral("C")), faixa(QStringLiteral("T")), faixa(QStringLiteral("pace")),
                                       faixa(QStringLiteral("goal")), faixa(QStringLiteral("N"))}.join(QLatin1Char(' '));
    QCOMPARE(obtido, esperado);
}

// The shape of every record of the course, and the characters it may hold.
void TstCurso::conteudoDeCadaAula()
{
    // Parentheses are missing from this list, so a piece of separator left in a text makes the
    // test fail.
    const QString permitidos = QStringLiteral(" 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "àáâãéêíóôõúçÉÇ.,;-+*/");
    // The games whose lists run past N; the items behind N are never drawn.
    const QMap<int, int> listasLongas{{126, 64}, {263, 10}, {265, 6}, {266, 10}, {271, 10}};
    // The comparisons below use a strict >, so with equal lengths the first lesson keeps the
    // record.
    int maiorLinha = 0, aulaMaiorLinha = 0, maiorTexto = 0, aulaMaiorTexto = 0;
    for (int n = 1; n <= 280; ++n) {
        const QString r = Aula(qint16(n));
        const QString tipo = campo(r, 3);
        const QChar k = tipo.at(0);
        QString texto;
        if (k == QLatin1Char('L')) {
            texto = campo(r, 4);
            QVERIFY2(!texto.isEmpty() && campo(r, 5).isEmpty(), qPrintable(r));
            if (texto.size() > maiorLinha)
                maiorLinha = int(texto.size()), aulaMaiorLinha = n;
        } else if (k == QLatin1Char('C') || k == QLatin1Char('T')) {
            texto = campo(r, 5);
            // toInt gives 0 for text that is no number, so > 0 also proves that the field is
            // numeric. The empty field 6 proves that the text was not cut by a separator inside
            // it.
            QVERIFY2(campo(r, 4).toInt() > 0 && !texto.isEmpty() && campo(r, 6).isEmpty(), qPrintable(r));
            if (texto.size() > maiorTexto)
                maiorTexto = int(texto.size()), aulaMaiorTexto = n;
        } else {
            QCOMPARE(k, QLatin1Char('E'));
            for (int f = 4; f <= 6; ++f)
                QVERIFY2(campo(r, f).toInt() > 0, qPrintable(r));
            const QStringList itens = itensDoJogo(r);
            // Normally the list is exactly N items long. The map gives the true length of the
            // exceptions: lesson 265 has N = 4 but six items.
            QCOMPARE(itens.size(), listasLongas.value(n, campo(r, 6).toInt()));
            // The limit is reached: "experiência" in lesson 238 has 11 characters.
            for (const QString &i : itens)
                QVERIFY2(i.size() <= 11, qPrintable(i));
            texto = itens.join(QString());
        }
        for (const QChar c : texto) {
            // The no-break space is accepted in T lessons alone; in lines, words and game items it
            // counts as a foreign character.
            const bool ok = permitidos.contains(c) || (c == kNbsp && k == QLatin1Char('T'));
            QVERIFY2(ok, qPrintable(QStringLiteral("lesson %1: U+%2").arg(n).arg(c.unicode(), 4, 16, QLatin1Char('0'))));
        }
    }
    // These pin the longest line and the longest text with their lessons. 214 is also above the
    // 200 characters of the longest drawn letter sequences, so a fixed text holds the record.
    QCOMPARE(maiorLinha, 65);
    QCOMPARE(aulaMaiorLinha, 229);
    QCOMPARE(maiorTexto, 214);
    QCOMPARE(aulaMaiorTexto, 251);
}

// Whole records as they come out with the ABNT2 keyboard that init sets. They are lessons without
// draws, so one exact string can be expected.
void TstCurso::aulasFixas_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("registro");
    QTest::newRow("1") << 1 << "F1(*)1(*)L(*)asdfg asdfg asdfg asdfg asdfg asdfg";
    QTest::newRow("38 word game") << 38 << QStringLiteral(
        "F1(*)38(*)E(*)75(*)100(*)17(*)assa(*)assada(*)fala(*)falada(*)sala(*)salada(*)falsa(*)dada(*)lada(*)haja(*)"
        "salsa(*)galga(*)galgada(*)gaja(*)gajada(*)laça(*)faça(*)");
    QTest::newRow("93") << 93 << "F1(*)93(*)L(*)z;x.c,vmbn z;x.c,vmbn z;x.c,vmbn";
    QTest::newRow("126 closing game") << 126 << QStringLiteral(
        "F1(*)126(*)E(*)40(*)60(*)62(*)a(*)b(*)c(*)d(*)e(*)f(*)g(*)h(*)i(*)j(*)k(*)l(*)m(*)n(*)o(*)p(*)q(*)r(*)s(*)t(*)"
        "u(*)v(*)w(*)x(*)y(*)z(*)ç(*)1(*)2(*)3(*)4(*)5(*)6(*)7(*)8(*)9(*)0(*)a(*)s(*)d(*)f(*)g(*)h(*)j(*)k(*)l(*)q(*)w(*)"
        "e(*)r(*)t(*)y(*)u(*)i(*)o(*)p(*)a(*)e(*)i(*)o(*)u(*)a(*)e(*)a(*)");
    QTest::newRow("161 syllable game") << 161 << QStringLiteral(
        "F2(*)161(*)E(*)60(*)100(*)35(*)ba(*)be(*)bi(*)bo(*)bu(*)ca(*)ce(*)ci(*)co(*)da(*)de(*)di(*)do(*)du(*)fa(*)fe(*)"
        "fo(*)ga(*)go(*)la(*)lo(*)lu(*)le(*)pa(*)pu(*)pe(*)ra(*)re(*)sa(*)se(*)so(*)ta(*)te(*)to(*)tu(*)");
    QTest::newRow("166 line twin of 182") << 166 << "F2(*)166(*)L(*)galo gomo gul agelo gibi";
    QTest::newRow("182") << 182 << "F2(*)182(*)C(*)100(*)galo gomo gula gelo gibi";
    QTest::newRow("183") << 183 << "F2(*)183(*)C(*)100(*)havia heroi hiper hoje hora";
    QTest::newRow("184") << 184 << "F2(*)184(*)C(*)100(*)jarro jeca joia junto";
    // Here no separator follows the last item, unlike in the other games of this table.
    QTest::newRow("194 word game") << 194 << QStringLiteral(
        "F2(*)194(*)E(*)80(*)120(*)36(*)bebida(*)buraco(*)cida(*)dado(*)fulia(*)gomo(*)mala(*)missa(*)moto(*)mula(*)"
        "nada(*)nova(*)nula(*)peteca(*)posto(*)quadra(*)quinto(*)rato(*)sapo(*)sino(*)tempo(*)velho(*)vidro(*)heroi(*)"
        "homem(*)mulher(*)medo(*)mito(*)gente(*)chuva(*)cheiro(*)xadrez(*)sol(*)lua(*)agosto(*)perto");
    QTest::newRow("216") << 216 << QStringLiteral("F3(*)216(*)L(*)O coração tem razões que a própria razão desconhece.");
    QTest::newRow("226") << 226 << QStringLiteral(
        "F3(*)226(*)E2(*)70(*)100(*)19(*)anão(*)limão(*)lição(*)canção(*)anões(*)limões(*)lições(*)canções(*)ladrão(*)"
        "ladrões(*)portão(*)portões(*)pavilhão(*)pavilhões(*)sensação(*)padrão(*)esquadrão(*)avião(*)violão(*)");
    QTest::newRow("238") << 238 << QStringLiteral(
        "F3(*)238(*)E2(*)70(*)50(*)9(*)experiência(*)ciência(*)ônibus(*)avô(*)crochê(*)você(*)tricô(*)substância(*)purê(*)");
    QTest::newRow("246") << 246 << QStringLiteral(
        "F3(*)246(*)T(*)90(*)Ainda que eu tivesse o dom de profecia, e conhecesse todos os mistérios e toda a ciência, "
        "e ainda que tivesse toda fé, de maneira tal que transportasse os montes, e não tivesse amor, nada seria.");
    QTest::newRow("251") << 251 << QStringLiteral(
        "F3(*)251(*)T(*)85(*)Senhor dá-me serenidade para aceitar tudo aquilo que não pode e não deve ser mudado. "
        "Dá-me força para mudar tudo o que pode e deve ser mudado. Mas, acima de tudo, dá-me sabedoria para distinguir "
        "uma coisa da outra.");
    QTest::newRow("252") << 252 << "F4(*)252(*)L1(*)0123456789";
    QTest::newRow("264 marks") << 264 << "F4(*)264(*)L9(*)-+*/.,";
    // The item * stands between two separators and gives the run (*)*(*). It splits correctly only
    // when the separator is searched for as a whole.
    QTest::newRow("265 marks game") << 265 << "F4(*)265(*)E3(*)50(*)30(*)4(*)+(*)-(*)*(*)/(*).(*),(*)";
    QTest::newRow("272 amount") << 272 << "F4(*)272(*)C3(*)90(*)123.456,78";
    QTest::newRow("274 keypad game") << 274
                                     << "F4(*)274(*)E6(*)70(*)50(*)16(*)1(*)2(*)3(*)4(*)5(*)6(*)7(*)8(*)9(*)0(*)+(*)-(*)*(*)/(*).(*),(*)";
}

void TstCurso::aulasFixas()
{
    QFETCH(int, n);
    QFETCH(QString, registro);
    QCOMPARE(Aula(qint16(n)), registro);
}

// With ABNT, ";" becomes "/" and "ç" becomes ";". Taken in that order "ç;" turns into "ç/" and
// then ";/"; the other way round it would give ";;" and then "//". With Portugal, ";" becomes "-"
// and "ç" stays. The rows for 216 and 245 show that the phase 3 texts are left alone.
void TstCurso::substituicaoDeTeclado_data()
{
    QTest::addColumn<int>("teclado");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("registro");
    // Repeats the word as often as vezes says, with single spaces between and none at the end, and
    // puts the record's start in front.
    const auto seis = [](const QString &cabeca, const QString &palavra, int vezes) {
        return cabeca + QStringList(QList<QString>(vezes, palavra)).join(QLatin1Char(' '));
    };
    const QString c9 = QStringLiteral("F1(*)9(*)L(*)");
    QTest::newRow("9 ABNT2") << int(Abnt2) << 9 << seis(c9, QStringLiteral("çlkjh"), 6);
    QTest::newRow("9 Portugal keeps ç") << int(Portugal) << 9 << seis(c9, QStringLiteral("çlkjh"), 6);
    QTest::newRow("9 ABNT") << int(Abnt) << 9 << seis(c9, QStringLiteral(";lkjh"), 6);
    const QString c84 = QStringLiteral("F1(*)84(*)L(*)");
    QTest::newRow("84 ABNT2") << int(Abnt2) << 84 << seis(c84, QStringLiteral("nm,.;"), 8);
    QTest::newRow("84 Portugal") << int(Portugal) << 84 << seis(c84, QStringLiteral("nm,.-"), 8);
    // With both flags on the result has "-" as for Portugal, where ABNT2 alone would leave ";".
    QTest::newRow("84 Portugal wins over ABNT2") << int(PortugalComAbnt2) << 84 << seis(c84, QStringLiteral("nm,.-"), 8);
    QTest::newRow("84 ABNT") << int(Abnt) << 84 << seis(c84, QStringLiteral("nm,./"), 8);
    // ";" must turn into "/" before "ç" takes its key, or both would end as "/".
    QTest::newRow("106 ABNT, ç and ; side by side") << int(Abnt) << 106
                                                     << "F1(*)106(*)L(*)azsxdcfvgb hnjmk,l.;/ azsxdcfvgb hnjmk,l.;/";
    QTest::newRow("109 Portugal") << int(Portugal) << 109 << QStringLiteral(
        "F1(*)109(*)E(*)45(*)60(*)20(*)a(*)s(*)d(*)f(*)g(*)h(*)j(*)k(*)l(*)ç(*)z(*)x(*)c(*)v(*)b(*)n(*)m(*),(*).(*)-(*)");
    QTest::newRow("109 ABNT") << int(Abnt) << 109 << QStringLiteral(
        "F1(*)109(*)E(*)45(*)60(*)20(*)a(*)s(*)d(*)f(*)g(*)h(*)j(*)k(*)l(*);(*)z(*)x(*)c(*)v(*)b(*)n(*)m(*),(*).(*)/(*)");
    const QString c127 = QStringLiteral("F2(*)127(*)L(*)");
    QTest::newRow("127 ABNT") << int(Abnt) << 127 << seis(c127, QStringLiteral("aeiou"), 6);
    QTest::newRow("127 Portugal") << int(Portugal) << 127 << seis(c127, QStringLiteral("aeiou"), 6);
    QTest::newRow("216 ABNT keeps ç") << int(Abnt) << 216
                                      << QStringLiteral("F3(*)216(*)L(*)O coração tem razões que a própria razão desconhece.");
    const QString t245 = QStringLiteral("F3(*)245(*)T(*)80(*)A idade não depende dos anos, mas sim do temperamento e da "
                                        "saúde; umas pessoas já nascem velhas, outras jamais envelhecem.");
    QTest::newRow("245 ABNT keeps ;") << int(Abnt) << 245 << t245;
    QTest::newRow("245 Portugal keeps ;") << int(Portugal) << 245 << t245;
}

void TstCurso::substituicaoDeTeclado()
{
    QFETCH(int, teclado);
    QFETCH(int, n);
    QFETCH(QString, registro);
    usaTeclado(teclado);
    QCOMPARE(Aula(qint16(n)), registro);
}

// The same substitution on drawn lessons, where the text is not known beforehand but its set of
// characters is. Lesson 13 shows that the capital Ç is replaced as well.
void TstCurso::tecladoNasGeradas_data()
{
    QTest::addColumn<int>("teclado");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("letras");
    QTest::newRow("13 ABNT: Ç becomes ;") << int(Abnt) << 13 << "HJKL;";
    QTest::newRow("31 Portugal keeps Ç") << int(Portugal) << 31 << QStringLiteral("ASDFGHJKLÇ");
    QTest::newRow("11 ABNT") << int(Abnt) << 11 << "hjkl;";
    QTest::newRow("28 ABNT") << int(Abnt) << 28 << "asdfghjkl;";
    QTest::newRow("87 Portugal") << int(Portugal) << 87 << "nm,.-";
    QTest::newRow("87 ABNT") << int(Abnt) << 87 << "nm,./";
}

void TstCurso::tecladoNasGeradas()
{
    QFETCH(int, teclado);
    QFETCH(int, n);
    QFETCH(QString, letras);
    usaTeclado(teclado);
    QString texto = campo(Aula(qint16(n)), 5);
    // Words are parted by plain spaces and letter sequences by no-break spaces. Both go, so that
    // one comparison serves either kind.
    texto.remove(QLatin1Char(' ')).remove(kNbsp);
    QSet<QChar> vistos(texto.begin(), texto.end());
    // Comparing sets works both ways: a character that was not replaced is one too many, and a
    // letter that never came up is missing.
    QCOMPARE(vistos, QSet<QChar>(letras.begin(), letras.end()));
}

void TstCurso::palavrasEmbaralhadas_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("ritmo");
    QTest::addColumn<QStringList>("conjuntos"); // taken in turn, the first one first
    QTest::addColumn<int>("palavras");
    const QStringList asdfg{QStringLiteral("asdfg")}, hjkl{QStringLiteral("hjklç")}, fila{QStringLiteral("asdfghjklç")},
        qwert{QStringLiteral("qwert")}, yuiop{QStringLiteral("yuiop")}, cima{QStringLiteral("qwertyuiop")},
        zxcvb{QStringLiteral("zxcvb")}, nm{QStringLiteral("nm,.;")}, vogais{QStringLiteral("aeiou")};
    QTest::newRow("4") << 4 << 60 << asdfg << 7;
    QTest::newRow("5") << 5 << 70 << asdfg << 8;
    QTest::newRow("11") << 11 << 60 << hjkl << 7;
    QTest::newRow("12") << 12 << 70 << hjkl << 8;
    // Adding the two lists gives two sets, not one longer set. Lesson 29 uses a single set of ten
    // letters instead.
    QTest::newRow("28 alternating") << 28 << 50 << (asdfg + hjkl) << 6;
    QTest::newRow("29") << 29 << 45 << fila << 3;
    QTest::newRow("30") << 30 << 50 << fila << 4;
    QTest::newRow("42") << 42 << 55 << qwert << 7;
    QTest::newRow("43") << 43 << 65 << qwert << 8;
    QTest::newRow("49") << 49 << 55 << yuiop << 7;
    QTest::newRow("50") << 50 << 65 << yuiop << 8;
    QTest::newRow("66 alternating") << 66 << 50 << (qwert + yuiop) << 6;
    QTest::newRow("67") << 67 << 60 << cima << 3;
    QTest::newRow("68") << 68 << 65 << cima << 4;
    QTest::newRow("80") << 80 << 55 << zxcvb << 7;
    QTest::newRow("81") << 81 << 65 << zxcvb << 8;
    QTest::newRow("87") << 87 << 45 << nm << 4;
    QTest::newRow("88") << 88 << 55 << nm << 6;
    QTest::newRow("89") << 89 << 65 << nm << 8;
    QTest::newRow("116 alphabet") << 116 << 35 << QStringList{QStringLiteral("abcdefghijklmnopqrstuvwxyz")} << 1;
    QTest::newRow("131") << 131 << 90 << vogais << 3;
    QTest::newRow("132") << 132 << 90 << vogais << 4;
    QTest::newRow("133") << 133 << 90 << vogais << 6;
}

// Each word must be a permutation of its set. The lesson is drawn five times, so that one lucky
// order does not pass for the rule.
void TstCurso::palavrasEmbaralhadas()
{
    QFETCH(int, n);
    QFETCH(int, ritmo);
    QFETCH(QStringList, conjuntos);
    QFETCH(int, palavras);
    for (int vez = 0; vez < 5; ++vez) {
        const QString r = Aula(qint16(n));
        QCOMPARE(campo(r, 3), QStringLiteral("C"));
        QCOMPARE(campo(r, 4), QString::number(ritmo));
        QCOMPARE(campo(r, 6), QString());
        const QStringList lista = campo(r, 5).split(QLatin1Char(' '));
        // A failed QCOMPARE leaves the function, so lista[i] below stays within the list.
        QCOMPARE(lista.size(), palavras);
        // The remainder walks through the sets in turn: in lesson 28 words 0, 2 and 4 come from
        // asdfg and words 1, 3 and 5 from hjklç. With one set the remainder is 0 throughout.
        for (int i = 0; i < palavras; ++i)
            QCOMPARE(ordenado(lista[i]), ordenado(conjuntos[i % conjuntos.size()]));
    }
}

void TstCurso::sequenciaDeLetras_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("ritmo");
    QTest::addColumn<QString>("conjunto");
    QTest::addColumn<int>("letras");
    QTest::newRow("6") << 6 << 100 << "ASDFG" << 80;
    QTest::newRow("13") << 13 << 90 << QStringLiteral("HJKLÇ") << 80;
    QTest::newRow("31") << 31 << 75 << QStringLiteral("ASDFGHJKLÇ") << 100;
    QTest::newRow("44") << 44 << 75 << "QWERT" << 100;
    QTest::newRow("51") << 51 << 75 << "YUIOP" << 100;
    QTest::newRow("69") << 69 << 70 << "QWERTYUIOP" << 100;
    QTest::newRow("82") << 82 << 75 << "ZXCVB" << 100;
    QTest::newRow("115") << 115 << 65 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << 100;
}

// Letters stand at the even positions and no-break spaces at the odd ones, so 80 letters make 160
// characters. No letter may directly follow itself.
void TstCurso::sequenciaDeLetras()
{
    QFETCH(int, n);
    QFETCH(int, ritmo);
    QFETCH(QString, conjunto);
    QFETCH(int, letras);
    for (int vez = 0; vez < 5; ++vez) {
        const QString r = Aula(qint16(n));
        QCOMPARE(campo(r, 3), QStringLiteral("T"));
        QCOMPARE(campo(r, 4), QString::number(ritmo));
        const QString t = campo(r, 5);
        // Every letter, the last one included, is followed by a no-break space.
        QCOMPARE(t.size(), 2 * letras);
        for (int i = 0; i < letras; ++i) {
            QCOMPARE(t.at(2 * i + 1), kNbsp);
            QVERIFY(conjunto.contains(t.at(2 * i)));
            // The first letter has none before it; without this condition the index would be -2.
            if (i > 0)
                QVERIFY2(t.at(2 * i) != t.at(2 * i - 2), qPrintable(t));
        }
    }
}

// Lessons 135 to 150 follow a rule but never change; 151 to 160 draw their syllables
// from a wider set of consonants (with x).
void TstCurso::linhasDeSilabas()
{
    // Sixteen consonants for the sixteen lessons 135 to 150, so n - 135 is the index: 135 gives
    // "ba be bi bo bu" and 150 gives "za ze zi zo zu".
    const QString consoantes = QStringLiteral("bcdfghjlmnprstvz");
    for (int n = 135; n <= 150; ++n) {
        const QString c = consoantes.at(n - 135);
        const QString esperado = QStringLiteral("F2(*)%1(*)L(*)%2a %2e %2i %2o %2u").arg(n).arg(c);
        QCOMPARE(Aula(qint16(n)), esperado);
        // The second call shows that the line stays the same when asked for again.
        QCOMPARE(Aula(qint16(n)), esperado);
    }
    // Collects the syllables of all ten lessons over three rounds. At ten syllables a lesson that
    // makes 300, enough for each of the 17 consonants to turn up with near certainty.
    QSet<QChar> iniciais, vogais;
    for (int vez = 0; vez < 3; ++vez)
        for (int n = 151; n <= 160; ++n)
            for (const QString &s : campo(Aula(qint16(n)), 5).split(QLatin1Char(' ')))
                iniciais << s.at(0), vogais << s.at(1);
    const QString todas = QStringLiteral("bcdfghjlmnprstvxz");
    QCOMPARE(iniciais, QSet<QChar>(todas.begin(), todas.end()));
    QCOMPARE(vogais.size(), 5);
}

// Each pattern covers what follows the lesson number, from the kind to the end. Together with the
// word, letter and syllable tests, the rows reach the drawn counts of contagemPorFase: the 18 of
// phase 4 are all listed here.
void TstCurso::formaDasGeradas_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("padrao"); // the whole body
    QTest::newRow("125 three-digit items") << 125 << cabeca(QStringLiteral("E(*)40(*)30(*)30(*)")) + itens(N(3), 30);
    const QString silabas = QStringLiteral("[bcdfghjlmnprstvxz][aeiou]( [bcdfghjlmnprstvxz][aeiou]){9}");
    // In the three syllable rows the pace is the lesson number less 86: 151 gives 65, 155 gives 69
    // and 160 gives 74.
    QTest::newRow("151 random syllables") << 151 << cabeca(QStringLiteral("C(*)65(*)")) + silabas;
    QTest::newRow("155 random syllables") << 155 << cabeca(QStringLiteral("C(*)69(*)")) + silabas;
    QTest::newRow("160 random syllables") << 160 << cabeca(QStringLiteral("C(*)74(*)")) + silabas;
    // Numbers with a mark between them and none at the end, hence quantos - 1 repeats: linha(4, 2,
    // " ") is one two-digit number and three more, each after a space. The mark is escaped because
    // + and * are operators in a pattern.
    const auto linha = [](int quantos, int d, const QString &marca) {
        return QStringLiteral("%1(%2%1){%3}").arg(N(d), QRegularExpression::escape(marca)).arg(quantos - 1);
    };
    QTest::newRow("258") << 258 << cabeca(QStringLiteral("L5(*)")) + linha(4, 2, QStringLiteral(" "));
    QTest::newRow("259") << 259 << cabeca(QStringLiteral("L6(*)")) + linha(4, 2, QStringLiteral(" "));
    QTest::newRow("260") << 260 << cabeca(QStringLiteral("L7(*)")) + linha(4, 3, QStringLiteral(" "));
    QTest::newRow("261") << 261 << cabeca(QStringLiteral("L8(*)")) + linha(4, 3, QStringLiteral(" "));
    QTest::newRow("263") << 263 << cabeca(QStringLiteral("E2(*)35(*)20(*)5(*)")) + itens(N(2), 10);
    QString marcas;
    // Ten items, each a two-digit number with its mark attached, in this fixed order of marks. The
    // 5 in the header is N, not the length of the list.
    for (const QChar m : QStringLiteral("+-*/+-.,+-"))
        marcas += N(2) + QRegularExpression::escape(QString(m)) + S();
    QTest::newRow("266 numbers and marks") << 266 << cabeca(QStringLiteral("E4(*)40(*)25(*)5(*)")) + marcas;
    QTest::newRow("267") << 267 << cabeca(QStringLiteral("L10(*)")) + linha(5, 2, QStringLiteral("+"));
    QTest::newRow("268") << 268 << cabeca(QStringLiteral("L11(*)")) + linha(5, 2, QStringLiteral("-"));
    QTest::newRow("269") << 269 << cabeca(QStringLiteral("L12(*)")) + linha(5, 2, QStringLiteral("*"));
    QTest::newRow("270") << 270 << cabeca(QStringLiteral("L13(*)")) + linha(5, 2, QStringLiteral("/"));
    QTest::newRow("271") << 271 << cabeca(QStringLiteral("E5(*)40(*)25(*)5(*)")) + itens(N(4), 10);
    QTest::newRow("273 amount") << 273 << cabeca(QStringLiteral("C4(*)90(*)")) + N(3) + "\\." + N(3);
    // Each group of digits is a number drawn on its own, so none starts with 0: 7.123,45 fits,
    // 7.023,45 does not.
    QTest::newRow("275 amount") << 275 << cabeca(QStringLiteral("C5(*)90(*)")) + N(1) + "\\." + N(3) + "," + N(2);
    QTest::newRow("276 amount") << 276 << cabeca(QStringLiteral("C6(*)90(*)")) + N(2) + "\\." + N(3) + "," + N(2);
    QTest::newRow("277 amount") << 277 << cabeca(QStringLiteral("C7(*)90(*)")) + N(3) + "\\." + N(3) + "," + N(2);
    QTest::newRow("278") << 278 << cabeca(QStringLiteral("E2(*)50(*)30(*)10(*)")) + itens(N(3), 10);
    QTest::newRow("279 decimals") << 279 << cabeca(QStringLiteral("E7(*)50(*)30(*)5(*)")) + itens(N(2) + "\\." + N(3), 5);
    QTest::newRow("280 decimals") << 280 << cabeca(QStringLiteral("E8(*)50(*)30(*)10(*)")) + itens(N(3) + "\\." + N(3), 10);
}

void TstCurso::formaDasGeradas()
{
    QFETCH(int, n);
    QFETCH(QString, padrao);
    const QRegularExpression re(QStringLiteral("^F\\d\\(\\*\\)%1\\(\\*\\)%2$").arg(n).arg(padrao));
    // An invalid pattern matches nothing and would look like a bad record, so it is ruled out
    // first.
    QVERIFY(re.isValid());
    for (int vez = 0; vez < 20; ++vez) {
        const QString r = Aula(qint16(n));
        QVERIFY2(re.match(r).hasMatch(), qPrintable(r));
    }
}

void TstCurso::nrand_data()
{
    QTest::addColumn<int>("d");
    for (int d = 1; d <= 4; ++d)
        QTest::addRow("%d digits", d) << d;
}

// Checks form and spread. Ten equally likely starts, 10 and 1 to 9, would give about 900 of the
// 9000 draws each and 1800 to the digit 1. The limit of one and a half times lies between that and
// an even spread, which would fail.
void TstCurso::nrand()
{
    QFETCH(int, d);
    const QRegularExpression re(QStringLiteral("^%1$").arg(N(d)));
    QMap<QChar, int> primeiro;
    for (int i = 0; i < 9000; ++i) {
        const QString s = NRand(d);
        QVERIFY2(re.match(s).hasMatch(), qPrintable(s));
        ++primeiro[s.at(0)];
    }
    // Every first digit 1 to 9 turns up; "1" about twice as often (the start "10" gives it too).
    QCOMPARE(primeiro.size(), 9);
    for (const QChar c : QStringLiteral("23456789"))
        QVERIFY2(primeiro[QLatin1Char('1')] > 3 * primeiro[c] / 2, qPrintable(QString(c)));
}

// Escolhe has to return one character of the text, and over 300 draws each of the three must
// appear.
void TstCurso::escolhe()
{
    const QString texto = QStringLiteral("açb");
    QMap<QString, int> vistos;
    for (int i = 0; i < 300; ++i)
        ++vistos[Escolhe(texto)];
    // QMap sorts its keys by code unit, so ç comes after b although it stands before it in the
    // text. The outer parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    QCOMPARE(vistos.keys(), (QList<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ç")}));
    QCOMPARE(Escolhe(QStringLiteral("x")), QStringLiteral("x"));
    // An empty text gives an empty result. QString treats null and empty as equal, so either one
    // passes.
    QCOMPARE(Escolhe(QString()), QString());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstCurso)
#include "tst_curso.moc"
