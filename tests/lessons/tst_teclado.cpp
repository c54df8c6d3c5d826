// The keyboard of the lesson window: key code -> key index, fingers, the marking
// decisions, the layouts' captions and places, and the drawn keyboard's presses.
#include "lessons/maos.h"
#include "lessons/teclado.h"
#include "lessons/tecladodesenhado.h"
#include "shell/globais.h"
#include "testsupport.h"

#include <QLabel>
#include <QtTest>
#include <memory>

using namespace teclado;

// Layout travels through the data tables as a QVariant. Declaring the metatype here is what lets
// addColumn<Layout>, the streamed rows and QFETCH(Layout, ...) handle it.
Q_DECLARE_METATYPE(teclado::Layout)

namespace {

// Gives the layout as an explicit argument, for the functions that take Opcoes and need no global
// flags. The drawn keyboard takes no such argument, so its tests use poeLayout instead.
Opcoes op(Layout l) { return Opcoes::de(l); }

// The drawn keyboard gets its layout from these global flags. Both are written on each call
// because Outro is simply both flags off, so nothing of an earlier layout may remain. A keyboard
// that already exists shows the change after its next CarregaTeclado.
void poeLayout(Layout l)
{
    G().TecladoAbnt2 = l == Layout::Abnt2;
    G().TecladoPortugal = l == Layout::Portugal;
}

// Visible highlights, in a fixed order, for compact expectations.
QString visiveis(const Marcas &m)
{
    // The order of these tests is part of the expected values: a capital gives "Shape3 spShift",
    // never the reverse, and no highlight gives an empty string. Shape3 must stay first, since
    // sinaliza also checks whether the text starts with it.
    QStringList s;
    if (m.Shape3) s << QStringLiteral("Shape3");
    if (m.SpEnter) s << QStringLiteral("SpEnter");
    if (m.SpEspaco) s << QStringLiteral("SpEspaco");
    if (m.spShift) s << QStringLiteral("spShift");
    if (m.Shape4) s << QStringLiteral("Shape4");
    if (m.Shape6) s << QStringLiteral("Shape6");
    if (m.Shape7) s << QStringLiteral("Shape7");
    return s.join(QLatin1Char(' '));
}

// Everything a user can see of the drawn keyboard's children.
QStringList retrato(const TecladoDesenhado &t)
{
    QStringList r;
    // The search is recursive, so a widget nested inside another is listed too. Its x and y are
    // then pixels relative to its own parent.
    const auto filhos = t.findChildren<QWidget *>();
    for (const QWidget *w : filhos) {
        // A hidden widget keeps its place and size in the line and gains " oculto", so two
        // keyboards differ even where a hidden key was left in the wrong place.
        QString linha = w->objectName() + QLatin1Char(' ')
            + QString::number(w->geometry().x()) + QLatin1Char(',') + QString::number(w->geometry().y())
            + QLatin1Char(' ') + QString::number(w->width()) + QLatin1Char('x') + QString::number(w->height())
            + (w->isHidden() ? QStringLiteral(" oculto") : QString());
        if (auto *l = qobject_cast<const QLabel *>(w))
            linha += QLatin1Char(' ') + l->text() + QLatin1Char(' ') + QString::number(l->font().pointSize());
        // The picture's shape is recorded because the two Enter forms are a change that position
        // and text alone would not reveal.
        if (auto *i = qobject_cast<const ImagemTecla *>(w))
            linha += QStringLiteral(" forma") + QString::number(int(i->forma()));
        r << linha;
    }
    // findChildren follows the parent's list of children, whose order changes when widgets are
    // raised or lowered. Sorting makes portraits of two keyboards with different histories
    // comparable line by line.
    r.sort();
    return r;
}

} // namespace

// Two kinds of test live here. Those on key indexes, fingers, marks and layout tables call plain
// functions with explicit options. Those on TecladoDesenhado set the flags in G() first, load the
// layout, then compare widget places in twips. A slot ending in _data fills the table for the slot
// of the same name.
class TstTeclado : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and again before each data row, so layout flags,
    // MarcaTeclas and ModoAula set by one test are reset before the next.
    void init() { resetGlobais(); }

    void tecla_data();
    void tecla();
    void teclaNumerico();
    void dedo_data();
    void dedo();
    void acentuadas();
    void sinaliza_data();
    void sinaliza();
    void legendas_data();
    void legendas();
    void posicoes_data();
    void posicoes();
    void trocaDeLayout_data();
    void trocaDeLayout();
    void desenhoTrocaDeLayout();
    void desceSobe();
    void desceSobeNumerico();
    void sinalizaDesenhado();
    void reentrada();
    void pinturaAposCeder();
    void maos();
};

// ---- key code -> key index ---------------------------------------------------------------

void TstTeclado::tecla_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<int>("abnt");
    QTest::addColumn<int>("portugal");
    QTest::addColumn<int>("outro");
    // c is the key code; a, p and o are the indexes expected on ABNT2, PORTUGAL and the other
    // layout, with 0 for no drawn key. Code 45 is the one row where p and o differ: 51 against 12.
    struct L { const char *nome; int c, a, p, o; };
    const L linhas[] = {
        {"backspace", 8, 14, 14, 14},   {"enter", 13, 28, 28, 28},   {"shift", 16, 41, 41, 41},
        {"ctrl", 17, 59, 59, 59},       {"alt", 18, 56, 56, 56},     {"caps", 20, 29, 29, 29},
        {"espaco", 32, 55, 55, 55},     {"virgula", 44, 49, 49, 49}, {"menos", 45, 12, 51, 12},
        {"ponto", 46, 50, 50, 50},      {"zero", 48, 11, 11, 11},    {"1", 49, 2, 2, 2},
        {"5", 53, 6, 6, 6},             {"9", 57, 10, 10, 10},       {"ponto-e-virgula", 59, 51, 39, 39},
        {"191", 191, 51, 39, 39},       {"186", 186, 39, 0, 0},      {"Ç", 199, 39, 0, 0},
        {"187", 187, 13, 13, 13},       {"188", 188, 49, 49, 49},    {"189", 189, 12, 12, 12},
        {"190", 190, 50, 50, 50},       {"192", 192, 1, 40, 40},     {"193", 193, 53, 51, 51},
        {"219", 219, 26, 0, 0},         {"220", 220, 54, 27, 27},    {"221", 221, 27, 26, 26},
        {"222", 222, 40, 0, 0},
        // codes without a drawn key
        {"nulo", 0, 0, 0, 0},           {"esc", 27, 0, 0, 0},        {"barra", 47, 0, 0, 0},
        {"F1", 112, 0, 0, 0},           {"58", 58, 0, 0, 0},         {"64", 64, 0, 0, 0},
        {"91", 91, 0, 0, 0},            {"255", 255, 0, 0, 0},
    };
    for (const L &l : linhas)
        QTest::newRow(l.nome) << l.c << l.a << l.p << l.o;
    // A to Z
    const int letras[26] = {30, 46, 44, 32, 18, 33, 34, 35, 23, 36, 37, 38, 48,
                            47, 24, 25, 16, 19, 31, 20, 22, 45, 17, 43, 21, 42};
    // Letters have the same index on all three layouts. For i = 0 the row is named "A", with code
    // 65 and index 30. 'A' + i is already an int, which matters because a streamed value must have
    // its column's exact type.
    for (int i = 0; i < 26; ++i) {
        const QByteArray nome(1, char('A' + i));
        QTest::newRow(nome.constData()) << 'A' + i << letras[i] << letras[i] << letras[i];
    }
}

// The function needs its teclado:: prefix, since inside this class the plain name tecla means the
// test slot. The same holds for dedo further down.
void TstTeclado::tecla()
{
    QFETCH(int, codigo);
    QFETCH(int, abnt);
    QFETCH(int, portugal);
    QFETCH(int, outro);
    QCOMPARE(int(teclado::tecla(codigo, op(Layout::Abnt2), false)), abnt);
    QCOMPARE(int(teclado::tecla(codigo, op(Layout::Portugal), false)), portugal);
    QCOMPARE(int(teclado::tecla(codigo, op(Layout::Outro), false)), outro);
    // only the "-" key looks at PORTUGAL: with both flags set the rest follows ABNT2
    QCOMPARE(int(teclado::tecla(codigo, Opcoes{true, true}, false)), codigo == 45 ? portugal : abnt);
}

void TstTeclado::teclaNumerico()
{
    // with the keypad shown the code is the index, whatever it is
    for (int c : {13, 17, 65, 96, 105, 112, 194})
        QCOMPARE(int(teclado::tecla(c, op(Layout::Abnt2), true)), c);
    // every keypad key is indexed by its code and carries its caption
    QCOMPARE(tecladoNumerico().size(), 18);
    // Keypad keys are looked up by key code, not by the 1-based index of the main keyboard. The
    // same number can therefore mean two keys: 13 is the keypad's Enter here and an ordinary key
    // on the main keyboard.
    QCOMPARE(teclaNumerica(17)->legenda, QStringLiteral(","));
    QCOMPARE(teclaNumerica(194)->legenda, QStringLiteral("."));
    QCOMPARE(teclaNumerica(144)->legenda, QStringLiteral("Num Lock"));
    // Enter is twice as tall as a plain keypad key and 0 twice as wide. These two sizes are why
    // Enter and 0 have highlights of their own, Shape7 and Shape6, instead of Shape4.
    QCOMPARE(teclaNumerica(13)->tw.height(), 2 * teclaNumerica(107)->tw.height());
    QCOMPARE(teclaNumerica(96)->tw.width(), 2 * teclaNumerica(97)->tw.width());
    // A code without a keypad key gives a null pointer. As tecla passes codes such as 65 or 112
    // through unchanged in keypad mode, an index from it does not prove that a key exists, and the
    // pointer must be tested.
    QVERIFY(!teclaNumerica(110));
}

// ---- fingers -----------------------------------------------------------------------------

void TstTeclado::dedo_data()
{
    QTest::addColumn<QString>("c");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("numerico");
    QTest::addColumn<int>("dedo");
    const Layout A = Layout::Abnt2, P = Layout::Portugal, O = Layout::Outro;
    // c is a set of characters that share one finger, d, and each is checked by itself: "1QAZ"
    // stands for four checks of finger 1. Fingers run from 1 to 10, 0 means none, and -1 asks for
    // the capital's finger.
    struct L { const char *nome; QString c; Layout l; bool num; int d; };
    const L linhas[] = {
        {"1 Q A Z", QStringLiteral("1QAZ"), A, false, 1},
        {"2 W S X", QStringLiteral("2WSX"), A, false, 2},
        {"3 E D C", QStringLiteral("3EDC"), A, false, 3},
        {"4 R F V 5 T G B", QStringLiteral("4RFV5TGB"), A, false, 4},
        {"6 Y H N 7 U J M", QStringLiteral("6YHN7UJM"), A, false, 7},
        {"8 I K ,", QStringLiteral("8IK,"), A, false, 8},
        {"9 O L .", QStringLiteral("9OL."), A, false, 9},
        {"0 P Enter", QStringLiteral("0P\r"), A, false, 10},
        {"small letters upper-cased", QStringLiteral("qazmp"), A, false, -1},
        {"space", QStringLiteral(" "), A, false, 6},
        {"ABNT2 Ç ;", QStringLiteral("Çç;"), A, false, 10},
        {"ABNT2 - /", QStringLiteral("-/"), A, false, 0},
        {"PORTUGAL Ç -", QStringLiteral("Çç-"), P, false, 10},
        {"PORTUGAL ; /", QStringLiteral(";/"), P, false, 0},
        {"other ; /", QStringLiteral(";/"), O, false, 10},
        {"other Ç -", QStringLiteral("Ç-"), O, false, 0},
        {"no finger", QStringLiteral("!?:\"'@"), A, false, 0},
        {"keypad 7 4 1 0", QStringLiteral("7410"), A, true, 7},
        {"keypad / 8 5 2", QStringLiteral("/852"), A, true, 8},
        {"keypad * 9 6 3 ,", QStringLiteral("*963,"), A, true, 9},
        {"keypad - + . Enter", QStringLiteral("-+.\r"), O, true, 10},
        {"keypad space", QStringLiteral(" "), P, true, 5},
        {"keypad letters", QStringLiteral("AQP;"), A, true, 0},
    };
    for (const L &l : linhas)
        QTest::newRow(l.nome) << l.c << l.l << l.num << l.d;
}

void TstTeclado::dedo()
{
    QFETCH(QString, c);
    QFETCH(Layout, layout);
    QFETCH(bool, numerico);
    QFETCH(int, dedo);
    // -1: the finger of the capital
    for (QChar ch : c) {
        // With -1 the expected value comes from the function itself: "q" must give what "Q" gives,
        // which the first row pins to 1.
        const int esperado = dedo >= 0 ? dedo : teclado::dedo(QString(ch.toUpper()), op(layout), numerico);
        // Guards the -1 rows. If the capital had no finger, both sides would be 0 and the
        // comparison would pass without proving anything, so 0 is accepted only where the row asks
        // for it.
        QVERIFY2(esperado > 0 || dedo == 0, qPrintable(QString(ch)));
        QCOMPARE(teclado::dedo(QString(ch), op(layout), numerico), esperado);
    }
}

// Each vowel is marked after an "a", so Shape3 and finger 1 are already showing and must be taken
// away. A fresh Marcas would satisfy the same checks even if nothing were cleared. This differs
// from characters such as "!", which leave Shape3 in place.
void TstTeclado::acentuadas()
{
    // the seventeen accented vowels, small and capital: no key and no finger
    const QString vogais = QStringLiteral("áéíóúàèìòùãõâêîôû");
    ContextoSinaliza ctx;
    ctx.marcaTeclas = true;
    for (Layout l : {Layout::Abnt2, Layout::Portugal, Layout::Outro}) {
        ctx.opcoes = op(l);
        for (QChar v : vogais) {
            // toUpper supplies the capital, so each of the 17 vowels is tried twice on each of
            // three layouts: 102 cases in all.
            for (QChar ch : {v, v.toUpper()}) {
                const QString c(ch);
                QVERIFY2(vogalAcentuada(ch), qPrintable(c));
                QCOMPARE(teclado::dedo(c, ctx.opcoes, false), 0);
                Marcas m;
                Sinaliza(m, QStringLiteral("a"), true, ctx);   // a key and a finger shown first
                Sinaliza(m, c, true, ctx);
                QCOMPARE(m.dedo, 0);
                QVERIFY2(!m.Shape3 && !m.SpEnter && !m.SpEspaco, qPrintable(c));
                QCOMPARE(m.spShift, ch.isUpper());            // a capital keeps Shift
            }
        }
    }
    QVERIFY(!vogalAcentuada(QChar(0xC7)));   // Ç is a key of its own
    QVERIFY(!vogalAcentuada(QChar(0xE4)));   // ä is not among them
}

// ---- marking decisions -------------------------------------------------------------------

void TstTeclado::sinaliza_data()
{
    QTest::addColumn<QString>("anterior");   // marked first, with the same context
    QTest::addColumn<QString>("c");
    QTest::addColumn<bool>("marca");
    QTest::addColumn<bool>("marcaTeclas");
    QTest::addColumn<bool>("numerico");
    QTest::addColumn<bool>("jogo");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("textoCrono");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("mostradas");
    // The index Shape3 was last set to, which outlives its being hidden. After "a" and then a
    // space, Shape3 is hidden but the index is still 30.
    QTest::addColumn<int>("teclaShape3");
    // Follows the same rule for Shape4, except that 0 means the row does not check it.
    QTest::addColumn<int>("teclaShape4");
    QTest::addColumn<int>("dedo");

    const Layout A = Layout::Abnt2, P = Layout::Portugal, O = Layout::Outro;
    const QString L = QStringLiteral("Lição");
    auto row = [&](const char *nome, const QString &ant, const QString &c, bool marca, bool mt,
                   bool num, bool jogo, const QString &modo, const QString &crono, Layout lay,
                   const char *mostradas, int t3, int t4, int d) {
        // Values are matched to columns by position, so this order must follow the addColumn calls
        // above exactly. A new column needs a new value here in the same place.
        QTest::newRow(nome) << ant << c << marca << mt << num << jogo << modo << crono << lay
                            << QString::fromLatin1(mostradas) << t3 << t4 << d;
    };
    const QString nada;
    // main keyboard
    row("small letter", nada, "a", true, true, false, false, L, nada, A, "Shape3", 30, 0, 1);
    row("capital with Shift", nada, "A", true, true, false, false, L, nada, A, "Shape3 spShift", 30, 0, 1);
    row("capital, then small drops Shift", "A", "b", true, true, false, false, L, nada, A, "Shape3", 46, 0, 4);
    // A digit neither turns Shift on nor off. It stays lit here because the "A" before it lit it,
    // whereas the small "b" in the row above puts it out.
    row("digit keeps Shift", "A", "5", true, true, false, false, L, nada, A, "Shape3 spShift", 6, 0, 4);
    row("capital in the game", nada, "A", true, true, false, true, L, nada, A, "Shape3", 30, 0, 1);
    // This row and the next two separate the conditions for dropping Shift: the mode must be
    // CronoT and the text all capitals. "Abc de" in CronoT keeps Shift, and so does "ABC" in
    // Crono.
    row("capital, scrolling text in capitals", nada, "A", true, true, false, false,
        "CronoT", "ABC DE", A, "Shape3", 30, 0, 1);
    row("capital, scrolling text mixed", nada, "A", true, true, false, false,
        "CronoT", "Abc de", A, "Shape3 spShift", 30, 0, 1);
    row("capital, fixed timed text in capitals", nada, "A", true, true, false, false,
        "Crono", "ABC", A, "Shape3 spShift", 30, 0, 1);
    // The frame of the earlier "q" is hidden but its index 16 remains, while the finger still
    // moves to that of "A". Finger and frame are decided separately.
    row("game flag 0: finger only", "q", "A", false, true, false, false, L, nada, A, "", 16, 0, 1);
    row("MarcaTeclas off: finger only", nada, "A", true, false, false, false, L, nada, A, "", 0, 0, 1);
    row("space", "a", " ", true, true, false, false, L, nada, A, "SpEspaco", 30, 0, 6);
    row("Enter", "a", "\r", true, true, false, false, L, nada, A, "SpEnter", 30, 0, 10);
    row("letter after space", " ", "k", true, true, false, false, L, nada, A, "Shape3", 37, 0, 8);
    row("no key leaves Shape3 shown in place", "a", "!", true, true, false, false, L, nada, A, "Shape3", 30, 0, 0);
    // The space hides Shape3 and shows SpEspaco; "?" then reverses both. Having no key of its own,
    // it brings Shape3 back at index 30, left over from the "a", with finger 0.
    row("no key after space shows the old Shape3", "a ", "?", true, true, false, false, L, nada, A, "Shape3", 30, 0, 0);
    row("accented vowel", "a", QStringLiteral("é"), true, true, false, false, L, nada, A, "", 30, 0, 0);
    row("accented capital keeps Shift", "a", QStringLiteral("Í"), true, true, false, false, L, nada, A, "spShift", 30, 0, 0);
    row("ç on ABNT2", nada, QStringLiteral("ç"), true, true, false, false, L, nada, A, "Shape3", 39, 0, 10);
    // With no key for ç on this layout, the frame stays on 25, the key of the "p" marked before,
    // and the finger is cleared.
    row("ç on the other layout", "p", QStringLiteral("ç"), true, true, false, false, L, nada, O, "Shape3", 25, 0, 0);
    row("; on ABNT2", nada, ";", true, true, false, false, L, nada, A, "Shape3", 51, 0, 10);
    row("; on the other layout", nada, ";", true, true, false, false, L, nada, O, "Shape3", 39, 0, 10);
    row("- on PORTUGAL", nada, "-", true, true, false, false, L, nada, P, "Shape3", 51, 0, 10);
    // Having a key does not imply having a finger: "-" is framed at 12 on ABNT2 but gives finger
    // 0. On PORTUGAL it sits at 51 and belongs to finger 10.
    row("- on ABNT2", nada, "-", true, true, false, false, L, nada, A, "Shape3", 12, 0, 0);
    // An empty string hides the frame and Shift but leaves finger 1 from the "A". On the keypad
    // the same call clears the finger as well, as its own row below expects.
    row("empty hides, fingers stay", "A", "", true, true, false, false, L, nada, A, "", 30, 0, 1);
    row("empty with marking off", "A", "", true, false, false, false, L, nada, A, "", 30, 0, 1);
    // keypad
    row("keypad digit", nada, "5", true, true, true, false, L, nada, A, "Shape4", 0, 101, 8);
    row("keypad dot", nada, ".", true, true, true, false, L, nada, A, "Shape4", 0, 194, 10);
    // The wide 0 has its own highlight, so Shape4 is hidden while its index stays at 101 from the
    // "5" before it.
    row("keypad 0", "5", "0", true, true, true, false, L, nada, A, "Shape6", 0, 101, 7);
    row("keypad Enter", "0", "\r", true, true, true, false, L, nada, A, "Shape7", 0, 0, 10);
    row("keypad comma: finger, no key", "5", ",", true, true, true, false, L, nada, A, "", 0, 101, 9);
    row("keypad space: thumb, no key", "5", " ", true, true, true, false, L, nada, A, "", 0, 101, 5);
    row("keypad capital: no Shift", nada, "A", true, true, true, false, L, nada, A, "", 0, 0, 0);
    row("keypad empty hides everything", "5", "", true, true, true, false, L, nada, A, "", 0, 101, 0);
    // marking off hides only the main keyboard's frames: the keypad's stay as they were
    row("keypad marking off leaves its frames", "5", "6", true, false, true, false, L, nada, A, "Shape4", 0, 101, 9);
}

void TstTeclado::sinaliza()
{
    QFETCH(QString, anterior);
    QFETCH(QString, c);
    QFETCH(bool, marca);
    QFETCH(bool, marcaTeclas);
    QFETCH(bool, numerico);
    QFETCH(bool, jogo);
    QFETCH(QString, modo);
    QFETCH(QString, textoCrono);
    QFETCH(Layout, layout);
    QFETCH(QString, mostradas);
    QFETCH(int, teclaShape3);
    QFETCH(int, teclaShape4);
    QFETCH(int, dedo);

    ContextoSinaliza ctx;
    ctx.opcoes = op(layout);
    ctx.numerico = numerico;
    ctx.marcaTeclas = marcaTeclas;
    ctx.jogoVisivel = jogo;
    ctx.modoAula = modo;
    ctx.textoCrono = textoCrono;
    Marcas m;
    // The earlier characters are marked with marcaTeclas forced on, even in rows that test it off.
    // Otherwise such a row would start with no frame, and the hiding it expects could not be told
    // from doing nothing.
    ContextoSinaliza antes = ctx;
    antes.marcaTeclas = true;
    // Each earlier character is a call of its own, so "a " marks the letter and then the space. An
    // empty string makes no call and leaves Marcas as constructed.
    for (QChar a : anterior)
        Sinaliza(m, QString(a), true, antes);

    const Acoes acoes = Sinaliza(m, c, marca, ctx);
    QCOMPARE(visiveis(m), mostradas);
    QCOMPARE(int(m.teclaShape3), teclaShape3);
    if (teclaShape4)
        QCOMPARE(m.teclaShape4, teclaShape4);
    QCOMPARE(m.dedo, dedo);
    // the caller places Shape3 and yields only when a key of the main keyboard is marked
    QCOMPARE(acoes.cede, mostradas.startsWith(QLatin1String("Shape3")) && !numerico);
}

// ---- layouts -----------------------------------------------------------------------------

void TstTeclado::legendas_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<int>("indice");
    // The table separates caption lines with \r and writes an ampersand as "&&"; the label shows
    // \n and a single "&". So "&&\r7" becomes "&\n7". A leading \r gives an empty first line, as
    // in PORTUGAL 12.
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("visivel");   // what the label shows
    QTest::addColumn<int>("pontos");        // 0: not checked
    const Layout A = Layout::Abnt2, P = Layout::Portugal, O = Layout::Outro;
    struct L { const char *nome; Layout l; int i; QString leg, vis; int pt; };
    const L linhas[] = {
        {"ABNT2 1", A, 1, "\"\r'", "\"\n'", 0},
        {"ABNT2 7", A, 7, QStringLiteral("¨\r6"), QStringLiteral("¨\n6"), 0},
        {"ABNT2 8 ampersand", A, 8, "&&\r7", "&\n7", 0},
        {"ABNT2 26", A, 26, QStringLiteral("`\r´"), QStringLiteral("`\n´"), 0},
        {"ABNT2 39", A, 39, QStringLiteral("Ç"), QStringLiteral("Ç"), 12},
        {"ABNT2 40", A, 40, "^\r~", "^\n~", 8},
        {"ABNT2 51", A, 51, ":\r;", ":\n;", 8},
        {"ABNT2 53", A, 53, "?\r/", "?\n/", 8},
        {"ABNT2 54", A, 54, "}\r]", "}\n]", 0},
        {"PORTUGAL 1", P, 1, "|\r\\", "|\n\\", 0},
        {"PORTUGAL 3", P, 3, "\"\r2", "\"\n2", 0},
        {"PORTUGAL 7 ampersand", P, 7, "&&\r6", "&\n6", 0},
        {"PORTUGAL 12 three lines", P, 12, "\r?\r'", "\n?\n'", 0},
        {"PORTUGAL 13", P, 13, QStringLiteral("»\r«"), QStringLiteral("»\n«"), 0},
        {"PORTUGAL 27", P, 27, QStringLiteral("`\r´"), QStringLiteral("`\n´"), 0},
        {"PORTUGAL 39", P, 39, QStringLiteral("Ç"), QStringLiteral("Ç"), 12},
        {"PORTUGAL 40", P, 40, QStringLiteral("ª\rº"), QStringLiteral("ª\nº"), 11},
        {"PORTUGAL 51", P, 51, "_\r-", "_\n-", 8},
        {"PORTUGAL 53 from the other layout", P, 53, "Turbo", "Turbo", 6},
        {"PORTUGAL 2 from the other layout", P, 2, "!\r1", "!\n1", 0},
        {"other 1", O, 1, "~\r`", "~\n`", 0},
        {"other 7", O, 7, "^\r6", "^\n6", 0},
        {"other 8 ampersand", O, 8, "&&\r7", "&\n7", 0},
        {"other 26", O, 26, "{\r[", "{\n[", 0},
        {"other 39", O, 39, ":\r;", ":\n;", 8},
        {"other 40", O, 40, "\"\r'", "\"\n'", 11},
        {"other 51", O, 51, "?\r/", "?\n/", 8},
        {"other 53", O, 53, "Turbo", "Turbo", 6},
        {"letter", O, 16, "Q", "Q", 0},
        {"Backspace", P, 14, "Backspace", "Backspace", 0},
        {"Alt Gr", A, 57, "Alt Gr", "Alt Gr", 0},
    };
    for (const L &l : linhas)
        QTest::newRow(l.nome) << l.l << l.i << l.leg << l.vis << l.pt;
}

// Each row is checked twice: in the table built from explicit options, then on a drawn keyboard
// that takes its layout from the globals. poeLayout therefore has to come before CarregaTeclado.
void TstTeclado::legendas()
{
    QFETCH(Layout, layout);
    QFETCH(int, indice);
    QFETCH(QString, legenda);
    QFETCH(QString, visivel);
    QFETCH(int, pontos);
    const Disposicao d = carregado(op(layout));
    QCOMPARE(d[indice].legenda, legenda);
    if (pontos)
        QCOMPARE(d[indice].pontos, pontos);

    AmbienteTeste env;
    poeLayout(layout);
    TecladoDesenhado t;
    t.CarregaTeclado();
    QCOMPARE(t.lbt(indice)->objectName(), QStringLiteral("lbt_%1").arg(indice));
    QCOMPARE(t.lbt(indice)->text(), visivel);
    // The label's size is compared with the table even where the row's pontos is 0, so those rows
    // still catch a drawn font that departs from the table.
    QCOMPARE(t.lbt(indice)->font().pointSize(), d[indice].pontos);
}

void TstTeclado::posicoes_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::newRow("ABNT2") << Layout::Abnt2;
    QTest::newRow("PORTUGAL") << Layout::Portugal;
    QTest::newRow("other") << Layout::Outro;
}

void TstTeclado::posicoes()
{
    QFETCH(Layout, layout);
    const bool abnt = layout == Layout::Abnt2;
    const Disposicao d = carregado(op(layout));
    // The right edge is left + width because QRect::right() is one less. A key at 100 with width
    // 660 ends at 760 here, which is exactly where its neighbour must start, while right() would
    // give 759.
    auto dir = [&](int i) { return d[i].tw.left() + d[i].tw.width(); };

    // sizes
    for (int i : {2, 16, 30, 42, 49})
        QCOMPARE(d[i].tw.size(), QSize(660, 675));
    QCOMPARE(d[14].tw.width(), 1320);
    QCOMPARE(d[15].tw.width(), 1035);
    for (int i : {29, 59, 56, 57, 58})
        QCOMPARE(d[i].tw.width(), 1230);
    QCOMPARE(d[41].tw.width(), 1530);
    QCOMPARE(d[52].tw.width(), 1065);
    QCOMPARE(d[55].tw.width(), 4785);
    // keys of a row sit one right of the other
    QCOMPARE(d[2].tw.left(), dir(1));
    QCOMPARE(d[30].tw.left(), dir(29));
    QCOMPARE(d[42].tw.left(), dir(41));
    QCOMPARE(d[51].tw.left(), dir(50));

    // Enter
    QCOMPARE(d[28].forma, abnt ? Forma::EnterAbnt : Forma::EnterPadrao);
    // The key that Enter follows depends on the layout: 27 for the ABNT2 shape, 40 for the
    // standard one.
    QCOMPARE(d[28].tw.left(), abnt ? dir(27) : dir(40));
    // key 54 on ABNT2 only
    QCOMPARE(d[54].visivel, abnt);
    QCOMPARE(d[54].legendaVisivel, abnt);
    // lower row's right end
    if (abnt) {
        // On ABNT2 the row ends 50, 51, 53, 52; on the other two layouts it ends 50, 51, 52, 53.
        // Index order is thus not screen order, and code that walks this row must not assume it.
        QCOMPARE(d[53].tw.left(), dir(51));
        QCOMPARE(d[52].tw.left(), dir(53));
    } else {
        QCOMPARE(d[52].tw.left(), dir(51));
        QCOMPARE(d[53].tw.left(), dir(52));
    }
    QCOMPARE(d[52].legendaTw.left(), d[52].tw.left());
    // captions 53, 39, 51
    if (abnt) {
        QCOMPARE(d[53].legendaTw.top(), d[49].legendaTw.top());
        // Compares the caption's inset within its key, not its absolute place, because keys 53 and
        // 51 stand at different lefts.
        QCOMPARE(d[53].legendaTw.left() - d[53].tw.left(), d[51].legendaTw.left() - d[51].tw.left());
        QCOMPARE(d[53].legendaTw.height(), d[51].legendaTw.height());
        QCOMPARE(d[51].legendaTw.top(), d[50].legendaTw.top() - 50);
    } else {
        QCOMPARE(d[53].legendaTw.top(), d[52].legendaTw.top());
        QCOMPARE(d[53].legendaTw.left(), d[53].tw.left() + 140);
        QCOMPARE(d[53].legendaTw.height(), d[52].legendaTw.height());
        QCOMPARE(d[51].legendaTw.top(), d[50].legendaTw.top());
    }
    QCOMPARE(d[39].legendaTw.top(),
             d[38].legendaTw.top() - (layout == Layout::Outro ? 50 : 0));
    // the space bar has no caption
    QVERIFY(!d[55].temLegenda);
    // no two visible keys overlap
    for (int i = 1; i <= NUM_TECLAS; ++i)
        for (int j = i + 1; j <= NUM_TECLAS; ++j)
            if (d[i].visivel && d[j].visivel && i != 28 && j != 28)
                QVERIFY2(!d[i].tw.intersects(d[j].tw), qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
}

void TstTeclado::trocaDeLayout_data()
{
    QTest::addColumn<Layout>("primeiro");
    QTest::addColumn<Layout>("segundo");
    const Layout ls[] = {Layout::Abnt2, Layout::Portugal, Layout::Outro};
    const char *nomes[] = {"ABNT2", "PORTUGAL", "other"};
    // Visits the six ordered pairs of different layouts. Both directions count, as a value set by
    // one layout and left alone by the other shows up in one direction only.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            if (a != b)
                QTest::newRow(QByteArray(nomes[a]).append(" then ").append(nomes[b]).constData())
                    << ls[a] << ls[b];
}

void TstTeclado::trocaDeLayout()
{
    QFETCH(Layout, primeiro);
    QFETCH(Layout, segundo);
    Disposicao d = carregado(op(primeiro));
    // The two layouts must differ to begin with, or the comparisons after the switch would hold
    // even if CarregaTeclado did nothing.
    QVERIFY(!(d == carregado(op(segundo))));
    // Loads over a table already filled. The result must equal one built from scratch, so
    // CarregaTeclado has to write back every value that another layout may have changed. The
    // return trip below checks the same in the other direction.
    CarregaTeclado(d, op(segundo));
    QVERIFY(d == carregado(op(segundo)));
    CarregaTeclado(d, op(primeiro));
    QVERIFY(d == carregado(op(primeiro)));
}

void TstTeclado::desenhoTrocaDeLayout()
{
    AmbienteTeste env;
    env.s.dpi = 144;
    for (Layout destino : {Layout::Abnt2, Layout::Portugal, Layout::Outro}) {
        poeLayout(destino);
        TecladoDesenhado novo;
        novo.CarregaTeclado();

        TecladoDesenhado trocado;
        // Takes one keyboard through all three layouts before the target, then compares it with
        // one that has known only the target. Any place, text, font size, shape or hidden state
        // left behind appears as a differing line.
        for (Layout antes : {Layout::Outro, Layout::Abnt2, Layout::Portugal}) {
            poeLayout(antes);
            trocado.CarregaTeclado();
        }
        poeLayout(destino);
        trocado.CarregaTeclado();
        QCOMPARE(retrato(trocado), retrato(novo));
    }
    // the drawn Enter copies the layout's picture
    poeLayout(Layout::Portugal);
    TecladoDesenhado t;
    t.CarregaTeclado();
    QCOMPARE(t.Image1(28)->width(), t.Image_Enter_padrao->width());
    QCOMPARE(static_cast<ImagemTecla *>(t.Image1(28))->forma(), Forma::EnterPadrao);
    QVERIFY(t.Image1(54)->isHidden() && t.lbt(54)->isHidden());
    poeLayout(Layout::Abnt2);
    t.CarregaTeclado();
    QCOMPARE(t.Image1(28)->width(), t.Image_enter_abnt->width());
    QVERIFY(!t.Image1(54)->isHidden() && !t.lbt(54)->isHidden());
}

// ---- presses -----------------------------------------------------------------------------

void TstTeclado::desceSobe()
{
    AmbienteTeste env;
    env.s.dpi = 144;   // 10 twips a pixel
    poeLayout(Layout::Abnt2);
    TecladoDesenhado t;
    t.CarregaTeclado();
    QWidget *img = t.Image1(30);
    QLabel *leg = t.lbt(30);
    QCOMPARE(img->objectName(), QStringLiteral("Image1_30"));
    const QRect img0 = t.posTw(img), leg0 = t.posTw(leg);
    const QPoint px0 = img->pos();

    // tecla turns code 65 into index 30, the number that Desce, sobe and teclaBaixa work with. A
    // press shifts picture and caption by 50 twips, which at 10 twips a pixel are the 5 pixels
    // checked below.
    t.Desce(t.tecla(65));   // "A"
    QVERIFY(t.teclaBaixa(30));
    QCOMPARE(t.posTw(img), img0.translated(0, 50));
    QCOMPARE(t.posTw(leg), leg0.translated(0, 50));
    QCOMPARE(img->pos(), px0 + QPoint(0, 5));
    t.Desce(30);            // a second press does not move it further
    QCOMPARE(t.posTw(img), img0.translated(0, 50));
    t.sobe(30);
    QVERIFY(!t.teclaBaixa(30));
    QCOMPARE(t.posTw(img), img0);
    QCOMPARE(t.posTw(leg), leg0);
    t.sobe(30);             // releasing a released key moves nothing
    QCOMPARE(t.posTw(img), img0);

    // the space bar has no caption; only its picture moves
    const QRect esp0 = t.posTw(t.Image1(55));
    // lbt gives null for the space bar, so code that moves a caption along with its key has to
    // test the pointer first.
    QVERIFY(!t.lbt(55));
    t.Desce(55);
    QCOMPARE(t.posTw(t.Image1(55)), esp0.translated(0, 50));
    t.sobe(55);

    // a key without a drawn key (F1) presses nothing; index 0 and out-of-range do nothing
    const QStringList antes = retrato(t);
    QCOMPARE(int(t.tecla(112)), 0);
    t.Desce(t.tecla(112));
    t.Desce(300);
    t.sobe(-1);
    QVERIFY(!t.teclaBaixa(0));
    QCOMPARE(retrato(t), antes);

    // a pressed key stays pressed through a change of layout and comes back on release
    t.Desce(53);
    poeLayout(Layout::Outro);
    t.CarregaTeclado();
    const QRect k53 = carregado(op(Layout::Outro))[53].tw;
    QCOMPARE(t.posTw(t.Image1(53)), k53.translated(0, 50));
    t.sobe(53);
    QCOMPARE(t.posTw(t.Image1(53)), k53);
}

void TstTeclado::desceSobeNumerico()
{
    AmbienteTeste env;
    poeLayout(Layout::Abnt2);
    TecladoDesenhado t;
    t.CarregaTeclado();
    t.MostraNumerico(true);
    QVERIFY(t.numericoVisivel());
    QWidget *n4 = t.ImgN(100);
    QCOMPARE(n4->objectName(), QStringLiteral("ImgN_100"));
    QCOMPARE(t.lbtN(100)->text(), QStringLiteral("4"));
    const QRect n40 = t.posTw(n4);
    const QRect a0 = t.posTw(t.Image1(30));

    t.Desce(t.tecla(100));
    QCOMPARE(t.posTw(n4), n40.translated(0, 50));
    // The caption lies 45 twips below the top of its key, and the press adds 50 to that.
    QCOMPARE(t.posTw(t.lbtN(100)).top(), teclaNumerica(100)->tw.top() + 45 + 50);
    t.sobe(t.tecla(100));
    QCOMPARE(t.posTw(n4), n40);

    // Ctrl moves the "," key, which carries code 17
    const QRect virg0 = t.posTw(t.ImgN(17));
    t.Desce(t.tecla(17));
    QCOMPARE(t.posTw(t.ImgN(17)), virg0.translated(0, 50));
    t.sobe(17);

    // a letter records a press but moves nothing, on the keypad or under it
    const QStringList antes = retrato(t);
    // With the keypad shown, tecla(65) is 65 and not 30. The press is recorded under 65, a number
    // with no keypad key, so no picture moves and Image1(30) beneath stays where it was.
    t.Desce(t.tecla(65));
    QVERIFY(t.teclaBaixa(65));
    QCOMPARE(retrato(t), antes);
    QCOMPARE(t.posTw(t.Image1(30)), a0);
    t.sobe(65);
    QVERIFY(!t.teclaBaixa(65));

    // A key pressed on the keyboard and released after the keypad came up goes back
    // to its own place; the keypad key of the same number stays where it is.
    t.MostraNumerico(false);
    const QRect k13 = t.posTw(t.Image1(13));
    const QRect enter = t.posTw(t.ImgN(13));
    // Index 13 names a main key here and the keypad's Enter once the keypad is up. The release
    // must go by the keyboard on which the press was made; going by the one now visible would
    // leave the main key down and shift Enter.
    t.Desce(13);
    t.MostraNumerico(true);
    t.Desce(13);            // already pressed
    t.sobe(13);
    QCOMPARE(t.posTw(t.Image1(13)), k13);
    QCOMPARE(t.posTw(t.ImgN(13)), enter);
}

// ---- marking on the drawn keyboard ---------------------------------------------------------

void TstTeclado::sinalizaDesenhado()
{
    AmbienteTeste env;
    poeLayout(Layout::Abnt2);
    G().MarcaTeclas = true;
    G().ModoAula = QStringLiteral("Lição");
    QWidget painel;
    // The panel is declared before its children on the stack, so they are destroyed first and
    // detach from it. In the reverse order the panel would delete objects it does not own on the
    // heap.
    TecladoDesenhado t(&painel);
    t.CarregaTeclado();
    Maos m1(0, &painel), m2(10, &painel), m3(20, &painel);
    for (Maos *m : {&m1, &m2, &m3})
        t.registraMaos(m);
    bool jogo = false;
    // The lambda holds jogo by reference, so setting it to true further down changes what the next
    // Sinaliza sees without assigning contexto again.
    t.contexto = [&] { return TecladoDesenhado::Contexto{jogo, QString()}; };

    // every highlight hidden until a character is marked
    for (QWidget *s : {static_cast<QWidget *>(t.Shape3), static_cast<QWidget *>(t.SpEnter),
                       static_cast<QWidget *>(t.SpEspaco), static_cast<QWidget *>(t.spShift),
                       static_cast<QWidget *>(t.Shape4), static_cast<QWidget *>(t.Shape6),
                       static_cast<QWidget *>(t.Shape7)})
        QVERIFY2(s->isHidden(), qPrintable(s->objectName()));

    t.Sinaliza(QStringLiteral("J"));
    const QRect j = t.posTw(t.Image1(36));
    // The frame is inset 75 and 15 twips from the key's corner and is smaller than the key: 495 by
    // 465 within 660 by 675.
    QCOMPARE(t.posTw(t.Shape3), QRect(j.left() + 75, j.top() + 15, 495, 465));
    QVERIFY(!t.Shape3->isHidden());
    QVERIFY(!t.spShift->isHidden());
    // finger 7 on every panel: markers 7, 17 and 27
    for (int n = 1; n <= 30; ++n) {
        QWidget *mk = painel.findChild<QWidget *>(QStringLiteral("ImgDedo_%1").arg(n));
        QVERIFY(mk);
        QCOMPARE(!mk->isHidden(), n % 10 == 7);
    }

    // in the game a capital shows no Shift
    jogo = true;
    t.Sinaliza(QStringLiteral("K"));
    QVERIFY(t.spShift->isHidden());
    QCOMPARE(t.posTw(t.Shape3).left(), t.posTw(t.Image1(37)).left() + 75);

    // the lesson loader's hiding
    t.EscondeMarcas();
    // EscondeMarcas hides the frames only. Finger 8, shown for the "K", must still be visible
    // afterwards.
    QVERIFY(t.Shape3->isHidden() && t.SpEnter->isHidden() && t.SpEspaco->isHidden());
    QVERIFY(m1.dedoVisivel(8));

    // InformaDedo alone: fingers only
    t.InformaDedo(QStringLiteral("x"));
    QVERIFY(m3.dedoVisivel(2) && !m3.dedoVisivel(8));
    t.InformaDedo(QStringLiteral("!"));
    for (int n = 1; n <= 10; ++n)
        QVERIFY(!m1.dedoVisivel(n) && !m2.dedoVisivel(n) && !m3.dedoVisivel(n));

    // keypad: Shape4 over the key's picture, the wide 0 and the tall Enter
    t.MostraNumerico(true);
    t.Sinaliza(QStringLiteral("9"));
    const QRect k9 = t.posTw(t.ImgN(105));
    QCOMPARE(t.posTw(t.Shape4), QRect(k9.left() + 75, k9.top() + 15, 495, 465));
    QVERIFY(!t.Shape4->isHidden() && t.Shape6->isHidden() && t.Shape7->isHidden());
    QVERIFY(m2.dedoVisivel(9));
    t.Sinaliza(QStringLiteral("0"));
    QVERIFY(t.Shape4->isHidden() && !t.Shape6->isHidden());
    QVERIFY(t.posTw(t.Shape6).width() > 2 * MOLDURA_LARGURA);
    t.Sinaliza(QStringLiteral("\r"));
    QVERIFY(!t.Shape7->isHidden() && t.Shape6->isHidden());
    QVERIFY(t.posTw(t.Shape7).height() > 2 * MOLDURA_ALTURA);
}

void TstTeclado::reentrada()
{
    AmbienteTeste env;
    poeLayout(Layout::Abnt2);
    G().MarcaTeclas = true;
    // Allocated on the heap because the last part of the test deletes the keyboard while one of
    // its own methods is running.
    auto *t = new TecladoDesenhado;
    t->CarregaTeclado();

    // events queued before a press run inside its yields and may press, release and
    // mark again; the state stays consistent
    int rodou = 0;
    // The queued call waits in the event loop until Desce(30) lets events run, so its three calls
    // execute in the middle of that press. It captures locals by reference, and must therefore run
    // before this function returns.
    QMetaObject::invokeMethod(qApp, [&] {
        ++rodou;
        t->Desce(31);
        t->Sinaliza(QStringLiteral("s"));
        t->sobe(30);
    }, Qt::QueuedConnection);
    const QRect a0 = t->posTw(t->Image1(30));
    const QRect s0 = t->posTw(t->Image1(31));
    t->Desce(30);
    QCOMPARE(rodou, 1);
    // The release made during the yield wins. Once Desce(30) resumes it must not set the key down
    // again from what it knew before yielding, while key 31, pressed in between, stays down.
    QVERIFY(!t->teclaBaixa(30) && t->teclaBaixa(31));
    QCOMPARE(t->posTw(t->Image1(30)), a0);
    QCOMPARE(t->posTw(t->Image1(31)), s0.translated(0, 50));
    QCOMPARE(int(t->marcas().teclaShape3), 31);
    QCOMPARE(t->posTw(t->Shape3).top(), s0.top() + 50 + 15);   // placed on the pressed key

    // the keyboard may go away during a yield
    QPointer<TecladoDesenhado> vivo(t);
    QMetaObject::invokeMethod(qApp, [t] { delete t; }, Qt::QueuedConnection);
    t->Sinaliza(QStringLiteral("d"));
    QVERIFY(!vivo);
}

namespace {
// Counts the paint events a widget receives.
struct ContaPinturas : QObject {
    int n = 0;
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (ev->type() == QEvent::Paint)
            ++n;
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting it measures.
        return false;
    }
};

// Deletes a widget when its event arrives.
struct ApagaDepois : QObject {
    // Holds a plain pointer that is not cleared after the delete, so one object may receive a
    // single User event. Other event types go to QObject untouched.
    QWidget *alvo;
    explicit ApagaDepois(QWidget *w) : alvo(w) {}
    bool event(QEvent *ev) override
    {
        if (ev->type() != QEvent::User)
            return QObject::event(ev);
        delete alvo;
        return true;
    }
};
}

void TstTeclado::pinturaAposCeder()
{
    AmbienteTeste env;
    poeLayout(Layout::Abnt2);
    QWidget janela;
    auto *t = new TecladoDesenhado(&janela);
    auto *outro = new QWidget(&janela);
    outro->setGeometry(0, 0, 10, 10);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QWidget *tecla = t->Image1(30);
    ContaPinturas naTecla, noOutro;
    tecla->installEventFilter(&naTecla);
    outro->installEventFilter(&noOutro);

    // the press is painted after its yields, not during them, and every later change
    // still reaches the screen
    t->Desce(30);
    // Desce has let events run by now, yet no paint may have reached the key. QTRY_VERIFY then
    // runs the event loop until the paint that was held back arrives.
    QCOMPARE(naTecla.n, 0);
    QTRY_VERIFY(naTecla.n > 0);
    naTecla.n = 0;
    t->sobe(30);
    QCOMPARE(naTecla.n, 0);
    QTRY_VERIFY(naTecla.n > 0);
    outro->move(3, 3);
    QTRY_VERIFY(noOutro.n > 0);

    // a keyboard deleted during its yield after its press was held back (the deletion
    // comes after the window's repaint request) leaves the window painting
    ApagaDepois apaga(t);
    // Events of higher priority are delivered first, so one step below LowEventPriority puts the
    // deletion behind the repaint request. postEvent takes ownership of the event, which is why it
    // is created with new and not deleted here.
    QCoreApplication::postEvent(&apaga, new QEvent(QEvent::User), Qt::LowEventPriority - 1);
    t->Desce(31);
    // t is dangling from here on. The counter is reset so that only a paint arriving after the
    // deletion can satisfy the last check.
    noOutro.n = 0;
    outro->move(5, 5);   // a move asks for no repaint of its own while one is pending
    QTRY_VERIFY(noOutro.n > 0);
}

// ---- hands ---------------------------------------------------------------------------------

void TstTeclado::maos()
{
    AmbienteTeste env;
    // The constructor's number is an offset used in the object names: with 20, finger 1 is
    // ImgDedo_21. Methods still take 1 to 10, and this lets three panels under one parent have
    // distinct names.
    Maos m(20);
    for (int n = 1; n <= 10; ++n) {
        QCOMPARE(m.ImgDedo(n)->objectName(), QStringLiteral("ImgDedo_%1").arg(n + 20));
        QVERIFY(!m.dedoVisivel(n));
        QVERIFY(m.rect().contains(m.ImgDedo(n)->geometry().center()));
    }
    // Numbers outside 1 to 10 give null.
    QVERIFY(!m.ImgDedo(0) && !m.ImgDedo(11));
    // mostraDedo changes one finger and leaves the others alone, so 3 and 8 show together.
    // mostraSo hides the rest, and with 0 it hides all ten.
    m.mostraDedo(3, true);
    m.mostraDedo(8, true);
    QVERIFY(m.dedoVisivel(3) && m.dedoVisivel(8));
    m.mostraSo(6);
    for (int n = 1; n <= 10; ++n)
        QCOMPARE(m.dedoVisivel(n), n == 6);
    m.mostraSo(0);
    for (int n = 1; n <= 10; ++n)
        QVERIFY(!m.dedoVisivel(n));
    // left hand's fingers left of the right hand's, little fingers outermost
    const QSizeF s(m.size());
    // Stops at 9 because each step compares n with n + 1. The strict order means that no two
    // fingertips share the same x.
    for (int n = 1; n < 10; ++n)
        QVERIFY2(Maos::pontaDedo(n, s).x() < Maos::pontaDedo(n + 1, s).x(), qPrintable(QString::number(n)));
    // the picture is painted (not empty)
    QImage img(m.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without this fill the alpha read below could come from
    // leftover memory.
    img.fill(Qt::transparent);
    m.render(&img);
    QVERIFY(img.pixelColor(img.width() / 4, int(img.height() * 0.8)).alpha() > 0);
}

// Generates main, which runs the slots. The .moc include after it is needed because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(TstTeclado)
#include "tst_teclado.moc"
