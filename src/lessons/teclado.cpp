/*
 * Works out, without drawing anything, where each key of the on-screen keyboard lies, what it
 * says, and which key and finger belong to a character. projeto builds the design and
 * CarregaTeclado rewrites it in place for one of three layouts; carregado does both. Sinaliza
 * looks a character up through tecla and dedo, updates the marks it is given and returns what the
 * caller still has to do. The key number, from 1 to NUM_TECLAS, ties it together: the rows in
 * projeto, the caption table and the results of tecla have to agree on it. Places are in twips.
 */
#include "lessons/teclado.h"

#include "shell/cp1252.h"
#include "shell/globais.h"

#include <cstring>

namespace teclado {

namespace {

// Keyboard frame inside the area: rows of 675 twips, 9900 twips wide.
constexpr int X0 = 1050;
constexpr int Y0 = 165;
constexpr int ALTURA = 675;
constexpr int NORMAL = 660;
// Top of row r, counted from 0: row 4, the bottom one, starts at 165 + 4 * 675 = 2865.
constexpr int linha(int r) { return Y0 + r * ALTURA; }

// Enter pictures: the ABNT2 one hangs from the upper letter row, two rows tall, its
// lower half narrower; the plain one sits right of key 40, its upper half narrower.
constexpr int LARG_ENTER_ABNT = 945;
// Both widths end at the frame's right edge: ABNT2 starts 8955 twips from X0 and 8955 + 945 =
// 9900; the plain one starts at 8490 and 8490 + 1410 = 9900.
constexpr int LARG_ENTER_PADRAO = 1410;

// Keys whose caption is one word, drawn on one line lower in the key.
bool legendaDePalavra(int i)
{
    switch (i) {
    case 14: case 15: case 28: case 29: case 41: case 52:
    case 56: case 57: case 58: case 59:
        return true;
    default:
        return false;
    }
}

QRect legendaPadrao(int i, const QRect &k)
{
    if (legendaDePalavra(i))
        return QRect(k.left() + 105, k.top() + 210, k.width() - 165, 255);
    return QRect(k.left() + 105, k.top() + 45, k.width() - 165, 600);
}

// Places a row of keys one right of the other from x.
void fila(Disposicao &d, int r, int x, std::initializer_list<std::pair<int, int>> teclas)
{
    // x moves on by each key's own width. Row 0 puts key 1 at 1050 and key 2 at 1710, and its
    // fourteen widths add up to 9900.
    for (auto [i, largura] : teclas) {
        d[i].tw = QRect(x, linha(r), largura, ALTURA);
        x += largura;
    }
}

// QRect::right() is one less than left plus width; using it would make neighbouring keys overlap
// by one twip.
int direita(const QRect &r) { return r.left() + r.width(); }

// The captions each layout writes over the design's, with their point size where it
// changes (0 keeps the size). A space parts a caption's upper and lower lines; "&&" is
// one ampersand. A key without a caption in a layout keeps the one it has.
struct Legenda {
    // Null means the layout leaves this key's caption alone.
    const char16_t *texto = nullptr;
    int pontos = 0;
};
struct LegendasTecla {
    int tecla;
    Legenda abnt2, portugal, outro;
};
// A key that has a point size in one layout has one in all three. Keep it so: a size of 0 would
// let the size of the previously loaded layout stay when the user switches.
const LegendasTecla LEGENDAS[] = {
    // key  ABNT2           PORTUGAL           other layout
    {1,  {u"\" '"},         {u"| \\"},         {u"~ `"}},
    {2,  {u"! 1"},          {u"! 1"},          {u"! 1"}},
    {3,  {u"@ 2"},          {u"\" 2"},         {u"@ 2"}},
    {4,  {u"# 3"},          {u"# 3"},          {u"# 3"}},
    {5,  {u"$ 4"},          {u"$ 4"},          {u"$ 4"}},
    {6,  {u"% 5"},          {u"% 5"},          {u"% 5"}},
    {7,  {u"¨ 6"},          {u"&& 6"},         {u"^ 6"}},
    {8,  {u"&& 7"},         {u"/ 7"},          {u"&& 7"}},
    {9,  {u"* 8"},          {u"( 8"},          {u"* 8"}},
    {10, {u"( 9"},          {u") 9"},          {u"( 9"}},
    {11, {u") 0"},          {u"= 0"},          {u") 0"}},
    {12, {u"_ -"},          {u" ? '"},         {u"_ -"}},
    {13, {u"+ ="},          {u"» «"},          {u"+ ="}},
    {26, {u"` ´"},          {u"* +"},          {u"{ ["}},
    {27, {u"{ ["},          {u"` ´"},          {u"} ]"}},
    {39, {u"Ç", 12},        {u"Ç", 12},        {u": ;", 8}},
    {40, {u"^ ~", 8},       {u"ª º", 11},      {u"\" '", 11}},
    {49, {u"< ,"},          {u"; ,"},          {u"< ,"}},
    {50, {u"> ."},          {u": ."},          {u"> ."}},
    {51, {u": ;", 8},       {u"_ -", 8},       {u"? /", 8}},
    {53, {u"? /", 8},       {u"Turbo", 6},     {u"Turbo", 6}},
    {54, {u"} ]"},          {},                {}},
};

} // namespace

// A snapshot of the global settings at the moment of the call; later changes to them do not reach
// it.
Opcoes Opcoes::atuais() { return Opcoes{G().TecladoAbnt2, G().TecladoPortugal}; }

// Compares the keys field by field, from index 1, as key numbers start there. A new field in Tecla
// has to be added here too, or layouts that differ only in it will count as equal.
bool Disposicao::operator==(const Disposicao &o) const
{
    for (int i = 1; i <= NUM_TECLAS; ++i) {
        const Tecla &a = teclas[i];
        const Tecla &b = o.teclas[i];
        if (a.tw != b.tw || a.visivel != b.visivel || a.forma != b.forma || a.legenda != b.legenda
            || a.legendaTw != b.legendaTw || a.pontos != b.pontos
            || a.legendaVisivel != b.legendaVisivel || a.temLegenda != b.temLegenda)
            return false;
    }
    return true;
}

// The starting state that CarregaTeclado expects. Keys are placed first, then captioned, then
// given caption boxes and sizes, because the boxes derive from the places and the sizes from the
// captions.
Disposicao projeto()
{
    Disposicao d;
    fila(d, 0, X0, {{1, NORMAL}, {2, NORMAL}, {3, NORMAL}, {4, NORMAL}, {5, NORMAL},
                    {6, NORMAL}, {7, NORMAL}, {8, NORMAL}, {9, NORMAL}, {10, NORMAL},
                    {11, NORMAL}, {12, NORMAL}, {13, NORMAL}, {14, 1320}});
    // Key 28 gets only a provisional place here; CarregaTeclado gives Enter its real shape and
    // size.
    fila(d, 1, X0, {{15, 1035}, {16, NORMAL}, {17, NORMAL}, {18, NORMAL}, {19, NORMAL},
                    {20, NORMAL}, {21, NORMAL}, {22, NORMAL}, {23, NORMAL}, {24, NORMAL},
                    {25, NORMAL}, {26, NORMAL}, {27, NORMAL}, {28, NORMAL}});
    fila(d, 2, X0, {{29, 1230}, {30, NORMAL}, {31, NORMAL}, {32, NORMAL}, {33, NORMAL},
                    {34, NORMAL}, {35, NORMAL}, {36, NORMAL}, {37, NORMAL}, {38, NORMAL},
                    {39, NORMAL}, {40, NORMAL}, {54, NORMAL}});
    fila(d, 3, X0, {{41, 1530}, {42, NORMAL}, {43, NORMAL}, {44, NORMAL}, {45, NORMAL},
                    {46, NORMAL}, {47, NORMAL}, {48, NORMAL}, {49, NORMAL}, {50, NORMAL},
                    {51, NORMAL}, {53, NORMAL}, {52, 1065}});
    // bottom row: Ctrl, Alt, space, Alt Gr, Ctrl, the right Ctrl flush with Backspace
    d[59].tw = QRect(X0, linha(4), 1230, ALTURA);
    // Leaves a gap of 195 twips after the left Ctrl (1425 - 1230). From here the keys touch, and
    // the last one ends at 8670 + 1230 = 9900.
    d[56].tw = QRect(X0 + 1425, linha(4), 1230, ALTURA);
    d[55].tw = QRect(X0 + 2655, linha(4), 4785, ALTURA);
    d[57].tw = QRect(X0 + 7440, linha(4), 1230, ALTURA);
    d[58].tw = QRect(X0 + 8670, linha(4), 1230, ALTURA);

    // Letter keys are numbered in keyboard order, so Q is 16 and P is 25. The two rows below start
    // at 30 and 42 in the same way.
    static const char *const letras = "QWERTYUIOP";
    for (int i = 0; i < 10; ++i)
        d[16 + i].legenda = QString(QChar::fromLatin1(letras[i]));
    static const char *const casa = "ASDFGHJKL";
    for (int i = 0; i < 9; ++i)
        d[30 + i].legenda = QString(QChar::fromLatin1(casa[i]));
    static const char *const baixo = "ZXCVBNM";
    for (int i = 0; i < 7; ++i)
        d[42 + i].legenda = QString(QChar::fromLatin1(baixo[i]));
    d[14].legenda = QStringLiteral("Backspace");
    d[15].legenda = QStringLiteral("Tab");
    d[28].legenda = QStringLiteral("Enter");
    d[29].legenda = QStringLiteral("Caps Lock");
    d[41].legenda = QStringLiteral("Shift");
    d[52].legenda = QStringLiteral("Shift");
    d[59].legenda = QStringLiteral("Ctrl");
    d[56].legenda = QStringLiteral("Alt");
    d[57].legenda = QStringLiteral("Alt Gr");
    d[58].legenda = QStringLiteral("Ctrl");
    // design captions of the keys every layout rewrites: those of ABNT2
    d[54].legenda = QStringLiteral("}\r]");

    for (int i = 1; i <= NUM_TECLAS; ++i) {
        Tecla &t = d[i];
        // Needs the final width and place of the key, so it has to stay after the rows above.
        t.legendaTw = legendaPadrao(i, t.tw);
        if (legendaDePalavra(i))
            t.pontos = 7;
        else if (t.legenda.size() == 1)
            t.pontos = 10;
        else
            t.pontos = 9;
    }
    // The space bar has no caption at all, so its box is emptied as well.
    d[55].temLegenda = false;
    d[55].legendaVisivel = false;
    d[55].legendaTw = QRect();
    // The Enter caption stays in the upper half, which both Enter shapes cover.
    d[28].legendaTw = QRect(X0 + 8955 + 105, linha(1) + 210, LARG_ENTER_ABNT - 165, 255);
    return d;
}

// Changes d in place and may be called again with another layout. It relies on the places and
// caption boxes that projeto set for the keys it does not move.
void CarregaTeclado(Disposicao &d, const Opcoes &o)
{
    const Layout l = o.layout();
    for (const LegendasTecla &linha : LEGENDAS) {
        const Legenda &leg = l == Layout::Abnt2 ? linha.abnt2 : l == Layout::Portugal ? linha.portugal : linha.outro;
        if (leg.texto) {
            // The space in the table becomes a line break, so "! 1" is stored as "!" over "1".
            d[linha.tecla].legenda = QString::fromUtf16(leg.texto).replace(QLatin1Char(' '), QLatin1Char('\r'));
            if (leg.pontos > 0)
                d[linha.tecla].pontos = leg.pontos;
        }
    }

    // Places. Every one is set in every layout, so a second call equals a fresh load.
    const bool abnt = l == Layout::Abnt2;
    Tecla &enter = d[28];
    if (abnt) {
        enter.forma = Forma::EnterAbnt;
        // Hangs from row 1 at the right of key 27 and is two rows, 1350 twips, tall.
        enter.tw = QRect(direita(d[27].tw), d[27].tw.top(), LARG_ENTER_ABNT, 2 * ALTURA);
    } else {
        enter.forma = Forma::EnterPadrao;
        // Its left edge comes from key 40 in the row below, but its top from key 27, as the
        // picture covers both rows.
        enter.tw = QRect(direita(d[40].tw), d[27].tw.top(), LARG_ENTER_PADRAO, 2 * ALTURA);
    }
    // Outside ABNT2 the wider plain Enter takes up the place of key 54, so key and caption are
    // hidden.
    d[54].visivel = abnt;
    d[54].legendaVisivel = abnt;

    Tecla &k51 = d[51], &k52 = d[52], &k53 = d[53];
    // The order right of key 51 is 53 then 52 on ABNT2, and 52 then 53 elsewhere. The second move
    // reads the place the first has just set, so the two lines cannot be swapped.
    if (abnt) {
        k53.tw.moveLeft(direita(k51.tw));
        k52.tw.moveLeft(direita(k53.tw));
    } else {
        k52.tw.moveLeft(direita(k51.tw));
        k53.tw.moveLeft(direita(k52.tw));
    }
    // Set flush with the key's left edge, without the usual inset of 105.
    k52.legendaTw.moveLeft(k52.tw.left());

    // caption 51 first: caption 53 takes its place from it on ABNT2
    if (abnt)
        k51.legendaTw.moveTop(d[50].legendaTw.top() - 50);
    else
        k51.legendaTw.moveTop(d[50].legendaTw.top());

    if (abnt) {
        // The top comes from key 49 and not from key 51, whose caption has just been raised by 50.
        k53.legendaTw.moveTop(d[49].legendaTw.top());
        k53.legendaTw.moveLeft(k53.tw.left() + (k51.legendaTw.left() - k51.tw.left()));
        k53.legendaTw.setHeight(k51.legendaTw.height());
    } else {
        k53.legendaTw.moveTop(k52.legendaTw.top());
        k53.legendaTw.moveLeft(k53.tw.left() + 140);
        // One word line tall, taken from the Shift caption, since key 53 carries a single word in
        // these layouts.
        k53.legendaTw.setHeight(k52.legendaTw.height());
    }

    // Only this layout puts two signs on key 39, so its caption is raised by 50; the others have a
    // single letter, level with key 38.
    if (l == Layout::Outro)
        d[39].legendaTw.moveTop(d[38].legendaTw.top() - 50);
    else
        d[39].legendaTw.moveTop(d[38].legendaTw.top());
}

// Starts from the design each time, so the result does not depend on a layout loaded before.
Disposicao carregado(const Opcoes &o)
{
    Disposicao d = projeto();
    CarregaTeclado(d, o);
    return d;
}

// Turns a stored caption into text for display: "&&" over "7" comes out as a single "&", a line
// feed and "7". The stored caption is left unchanged.
QString textoVisivel(const QString &legenda)
{
    QString t = legenda;
    t.replace(QLatin1String("&&"), QLatin1String("&"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Built on the first call and kept for the life of the program, so the pointers teclaNumerica
// returns stay valid.
const QVector<TeclaNumerica> &tecladoNumerico()
{
    static const QVector<TeclaNumerica> teclas = [] {
        // Centres the four columns of 660 twips in the area.
        constexpr int KX = (AREA_LARGURA - 4 * NORMAL) / 2;
        auto k = [](int vk, const QString &leg, int col, int fil, int larg = 1, int alt = 1) {
            return TeclaNumerica{vk, leg,
                                 QRect(KX + col * NORMAL, linha(fil), larg * NORMAL, alt * ALTURA)};
        };
        return QVector<TeclaNumerica>{
            k(144, QStringLiteral("Num Lock"), 0, 0), k(111, QStringLiteral("/"), 1, 0),
            k(106, QStringLiteral("*"), 2, 0),        k(109, QStringLiteral("-"), 3, 0),
            k(103, QStringLiteral("7"), 0, 1),        k(104, QStringLiteral("8"), 1, 1),
            k(105, QStringLiteral("9"), 2, 1),        k(107, QStringLiteral("+"), 3, 1),
            k(100, QStringLiteral("4"), 0, 2),        k(101, QStringLiteral("5"), 1, 2),
            k(102, QStringLiteral("6"), 2, 2),        k(194, QStringLiteral("."), 3, 2),
            k(97, QStringLiteral("1"), 0, 3),         k(98, QStringLiteral("2"), 1, 3),
            k(99, QStringLiteral("3"), 2, 3),         k(13, QStringLiteral("Enter"), 3, 3, 1, 2),
            k(96, QStringLiteral("0"), 0, 4, 2, 1),   k(17, QStringLiteral(","), 2, 4),
        };
    }();
    return teclas;
}

// Returns null for a code without a key on the keypad, so the result must be tested before use.
const TeclaNumerica *teclaNumerica(int vk)
{
    for (const TeclaNumerica &t : tecladoNumerico())
        if (t.vk == vk)
            return &t;
    return nullptr;
}

// Turns a character or key code into a key number of the main keyboard, or 0 when no key is drawn
// for it. Letters are found only as capitals, so callers convert first.
qint16 tecla(int codigo, const Opcoes &o, bool numerico)
{
    // Keypad keys are identified by their code, so it passes through unchanged.
    if (numerico)
        return qint16(codigo);
    // Key 1 is the one left of the digits, hence the shift by one: '1' (49) gives key 2 and '9'
    // (57) gives key 10. Zero comes after the nine and is handled below as key 11.
    if (codigo >= 49 && codigo <= 57)
        return qint16(codigo - 47);
    if (codigo >= 65 && codigo <= 90) {
        // A..Z
        static const qint16 letras[26] = {30, 46, 44, 32, 18, 33, 34, 35, 23, 36, 37, 38, 48,
                                          47, 24, 25, 16, 19, 31, 20, 22, 45, 17, 43, 21, 42};
        // Indexed from 'A': code 65 reads entry 0 and gives key 30, where projeto writes the A.
        return letras[codigo - 65];
    }
    const bool abnt = o.abnt2;
    switch (codigo) {
    case 8: return 14;
    case 13: return 28;
    case 16: return 41;
    case 17: return 59;
    case 18: return 56;
    case 20: return 29;
    case 32: return 55;
    case 44: return 49;
    // Follows the caption table, where the hyphen is on key 51 for Portugal and on key 12
    // otherwise.
    case 45: return o.portugal ? 51 : 12;
    case 46: return 50;
    case 48: return 11;
    case 59:
    case 191: return abnt ? 51 : 39;
    case 186:
    case 199: return abnt ? 39 : 0;
    case 187: return 13;
    case 188: return 49;
    case 189: return 12;
    case 190: return 50;
    case 192: return abnt ? 1 : 40;
    case 193: return abnt ? 53 : 51;
    case 219: return abnt ? 26 : 0;
    case 220: return abnt ? 54 : 27;
    case 221: return abnt ? 27 : 26;
    case 222: return abnt ? 40 : 0;
    default: return 0;
    }
}

// Fingers are numbered from left to right across both hands: 1 takes the column of Q, A and Z, 10
// takes P and Enter. 0 means that no finger is shown.
int dedo(const QString &c, const Opcoes &o, bool numerico)
{
    const QString u = c.toUpper();
    // Covers the empty string, longer texts, and a letter whose capital form is two characters,
    // such as ß.
    if (u.size() != 1)
        return 0;
    const QChar ch = u.at(0);
    auto em = [ch](const char *lista) {
        // The tests before strchr matter: it would find the closing zero of the list for a null
        // character, and a code above 127 could be cut down to a char that matches by accident.
        return ch.unicode() < 128 && ch.unicode() != 0 && std::strchr(lista, char(ch.unicode()));
    };
    // The keypad is typed with the right hand alone, one finger per column, so the digits map
    // differently from those on the main keyboard.
    if (numerico) {
        if (em("7410")) return 7;
        if (em("/852")) return 8;
        if (em("*963,")) return 9;
        if (em("-+.\r")) return 10;
        if (ch == QLatin1Char(' ')) return 5;
        return 0;
    }
    if (em("1QAZ")) return 1;
    if (em("2WSX")) return 2;
    if (em("3EDC")) return 3;
    if (em("4RFV5TGB")) return 4;
    if (ch == QLatin1Char(' ')) return 6;
    if (em("6YHN7UJM")) return 7;
    if (em("8IK,")) return 8;
    if (em("9OL.")) return 9;
    if (em("0P\r")) return 10;
    // From here on the answer depends on the layout, because these signs move between keys or drop
    // out of reach of a single keypress.
    const Layout l = o.layout();
    if (ch == QChar(0xC7)) // Ç
        return l != Layout::Outro ? 10 : 0;
    if (ch == QLatin1Char(';'))
        return l == Layout::Portugal ? 0 : 10;   // ABNT2 and the other layout
    if (ch == QLatin1Char('-'))
        return l == Layout::Portugal ? 10 : 0;
    if (ch == QLatin1Char('/'))
        return l == Layout::Outro ? 10 : 0;
    return 0;
}

// Accented vowels are typed as an accent and a letter, so Sinaliza marks no single key for them.
bool vogalAcentuada(QChar c)
{
    static const QString vogais = QStringLiteral("áéíóúàèìòùãõâêîôûÁÉÍÓÚÀÈÌÒÙÃÕÂÊÎÔÛ");
    return vogais.contains(c);
}

// Updates m in place and returns the work left to the caller, such as moving a highlight. The
// steps depend on their order: the fingers are settled before the early returns for switched-off
// marking and for characters without a key.
Acoes Sinaliza(Marcas &m, const QString &c, bool marca, const ContextoSinaliza &ctx)
{
    Acoes a;
    // 1. the code of the character
    int codigo = 0;
    // Only the first character decides the key, whereas dedo gets the whole string and answers 0
    // for longer ones.
    const QChar ch = c.isEmpty() ? QChar() : c.at(0);
    if (ctx.numerico) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            codigo = 96 + (ch.unicode() - '0');
        else if (ch == QLatin1Char('-')) codigo = 109;
        else if (ch == QLatin1Char('+')) codigo = 107;
        else if (ch == QLatin1Char('.')) codigo = 194;
        else if (ch == QLatin1Char('*')) codigo = 106;
        else if (ch == QLatin1Char('/')) codigo = 111;
        else if (ch == QLatin1Char('\r')) codigo = 13;
    } else {
        if (c.isEmpty()) {
            // nothing to mark: the main keyboard's highlights go, the fingers stay
            m.Shape3 = m.SpEspaco = m.SpEnter = m.spShift = false;
            return a;
        }
        // For the main keyboard this value only tells whether there is a key to mark; step 7 works
        // it out again from the capital.
        codigo = vogalAcentuada(ch) ? 0 : quint8(cp1252::encodeChar(ch));
    }

    // 2. Shift, for letters only
    if (!ctx.numerico && ch.toLower() != ch.toUpper()) {
        m.spShift = !ctx.jogoVisivel && ch == ch.toUpper();
        // A timed text wholly in capitals needs no Shift mark: with "ASDF" the A is shown without
        // it, with "Asdf" it is shown with it.
        if (m.spShift && ctx.modoAula == QLatin1String("CronoT")
            && ctx.textoCrono == ctx.textoCrono.toUpper())
            m.spShift = false;
    }

    // 3. fingers
    m.dedo = dedo(c, ctx.opcoes, ctx.numerico);
    // Set before the returns below, so the finger is refreshed even when no key gets marked.
    a.dedos = true;

    // 4. finger only
    if (!marca || !ctx.marcaTeclas) {
        m.Shape3 = m.SpEspaco = m.SpEnter = m.spShift = false;
        return a;
    }

    // 5. no key to mark
    if (codigo == 0) {
        // Shift is left as step 2 set it, so a capital accented vowel can still show it without a
        // marked key.
        if (ctx.numerico)
            m.Shape4 = m.Shape6 = m.Shape7 = false;
        else
            m.Shape3 = m.SpEspaco = m.SpEnter = false;
        return a;
    }

    // 6. keypad
    if (ctx.numerico) {
        // Enter and zero are larger than one cell and have highlights of their own; the other keys
        // share Shape4, which is moved. Each branch hides the other two, so one highlight at most
        // is lit.
        if (codigo == 13) {
            m.Shape7 = true;
            m.Shape4 = m.Shape6 = false;
        } else if (codigo == 96) {
            m.Shape6 = true;
            m.Shape4 = m.Shape7 = false;
        } else {
            m.Shape6 = m.Shape7 = false;
            // The caller has to move the highlight to this key when posicionaShape4 is set.
            m.teclaShape4 = codigo;
            a.posicionaShape4 = true;
            m.Shape4 = true;
        }
        return a;
    }

    // 7. main keyboard
    codigo = quint8(cp1252::encodeChar(ch.toUpper()));
    if (codigo == 13) {
        m.Shape3 = false;
        m.SpEnter = true;
        return a;
    }
    if (codigo == 32) {
        m.Shape3 = false;
        m.SpEspaco = true;
        return a;
    }
    // Enter and space have left by now, so an ordinary key puts out both of their highlights.
    m.SpEnter = m.SpEspaco = false;
    // A character without a drawn key leaves Shape3 where it was, shown.
    const qint16 idx = tecla(codigo, ctx.opcoes, false);
    if (idx > 0) {
        // Updated only when a key was found, so teclaShape3 keeps the last valid number and never
        // becomes 0 here.
        m.teclaShape3 = idx;
        a.posicionaShape3 = true;
    }
    m.Shape3 = true;
    a.cede = true;
    return a;
}

} // namespace teclado
