/*
 * Supplies the bodies of lessons 1 to 204, fixed or drawn at random. corpoFases12 looks the number
 * up in kFixos; a text there is returned as it stands, and a null entry sends the number to
 * gerada, which picks a builder with its pace, letter sets and length. Either way the result is
 * one string of fields parted by (*), without the phase and number, which Aula puts in front. A
 * lesson's null entry and its case in gerada must therefore change together. The names are local
 * to the file, so the like-named table and function of the later lessons do not clash.
 */
#include "curso_tabela.h"

#include "curso.h"
#include "shell/texto.h"

#include <QChar>
#include <array>
#include <initializer_list>

// Lessons 1 to 204: the rows of the keyboard, then vowels, syllables and words.
// A null entry is a lesson drawn anew at every call (see corpoFases12).
namespace {
// Lesson n is entry n - 1, so a row put in or taken out shifts every later lesson; one row too few
// still compiles and leaves the last entry null. The first field is the kind, and in C rows the
// second is the percentage of the student's minimum speed and the third the text. Rows up to
// lesson 126 are kept in ABNT2 form and rewritten by Aula: on a layout that is neither ABNT2 nor
// Portuguese, lesson 8's hjklç becomes hjkl; and lesson 84's nm,.; becomes nm,./ instead.
const std::array<const char16_t *, 204> kFixos = {
    /* 1 */ u"L(*)asdfg asdfg asdfg asdfg asdfg asdfg",
    /* 2 */ u"L(*)gfdsa gfdsa gfdsa gfdsa gfdsa gfdsa",
    /* 3 */ u"C(*)100(*)asdfg gfdsa asdfg gfdsa asdfg gfdsa asdfg gfdsa",
    /* 4 */ nullptr,
    /* 5 */ nullptr,
    /* 6 */ nullptr,
    /* 7 */ u"E(*)50(*)50(*)5(*)a(*)s(*)d(*)f(*)g(*)",
    /* 8 */ u"L(*)hjklç hjklç hjklç hjklç hjklç hjklç",
    /* 9 */ u"L(*)çlkjh çlkjh çlkjh çlkjh çlkjh çlkjh",
    /* 10 */ u"C(*)100(*)hjklç çlkjh hjklç çlkjh hjklç çlkjh hjklç çlkjh",
    /* 11 */ nullptr,
    /* 12 */ nullptr,
    /* 13 */ nullptr,
    /* 14 */ u"E(*)50(*)50(*)5(*)h(*)j(*)k(*)l(*)ç(*)",
    /* 15 */ u"L(*)asdfg hjklç asdfg hjklç asdfg hjklç",
    /* 16 */ u"L(*)çlkjh gfdsa çlkjh gfdsa çlkjh gfdsa",
    /* 17 */ u"L(*)açsldkfjgh açsldkfjgh açsldkfjgh açsldkfjgh",
    /* 18 */ u"L(*)ghfjdkslaç ghfjdkslaç ghfjdkslaç ghfjdkslaç",
    /* 19 */ u"C(*)100(*)asdfghjklç asdfghjklç asdfghjklç asdfghjklç",
    /* 20 */ u"C(*)100(*)çlkjhgfdsa çlkjhgfdsa çlkjhgfdsa çlkjhgfdsa",
    /* 21 */ u"C(*)100(*)açsldkfjgh açsldkfjgh açsldkfjgh açsldkfjgh",
    /* 22 */ u"C(*)100(*)ghfjdkslaç ghfjdkslaç ghfjdkslaç ghfjdkslaç",
    /* 23 */ u"L(*)aç sl dk fj gh aç sl dk fj gh",
    /* 24 */ u"L(*)gh fj dk sl aç gh fj dk sl aç",
    /* 25 */ u"C(*)85(*)aç sl dk fj gh aç sl dk fj gh aç sl dk fj gh",
    /* 26 */ u"C(*)85(*)gh fj dk sl aç gh fj dk sl aç gh fj dk sl aç",
    /* 27 */ u"E(*)55(*)50(*)5(*)aç(*)sl(*)dk(*)fj(*)gh(*)",
    /* 28 */ nullptr,
    /* 29 */ nullptr,
    /* 30 */ nullptr,
    /* 31 */ nullptr,
    /* 32 */ u"E(*)45(*)60(*)10(*)a(*)s(*)d(*)f(*)g(*)h(*)j(*)k(*)l(*)ç(*)",
    /* 33 */ u"L(*)fala falada",
    /* 34 */ u"L(*)laça laçada",
    /* 35 */ u"L(*)salsa salada",
    /* 36 */ u"C(*)100(*)salada falada dada fada salsa kada saldada",
    /* 37 */ u"C(*)100(*)haja fala lada falsa galga galgada gaja gajada",
    /* 38 */ u"E(*)75(*)100(*)17(*)assa(*)assada(*)fala(*)falada(*)sala(*)salada(*)falsa(*)dada(*)lada(*)haja(*)salsa(*)galga(*)galgada(*)gaja(*)gajada(*)laça(*)faça(*)",
    /* 39 */ u"L(*)qwert qwert qwert qwert qwert qwert",
    /* 40 */ u"L(*)trewq trewq trewq trewq trewq trewq",
    /* 41 */ u"C(*)100(*)qwert trewq qwert trewq qwert trewq qwert trewq",
    /* 42 */ nullptr,
    /* 43 */ nullptr,
    /* 44 */ nullptr,
    /* 45 */ u"E(*)55(*)50(*)5(*)q(*)w(*)e(*)r(*)t(*)",
    /* 46 */ u"L(*)yuiop yuiop yuiop yuiop yuiop yuiop yuiop yuiop",
    /* 47 */ u"L(*)poiuy poiuy poiuy poiuy poiuy poiuy poiuy poiuy",
    /* 48 */ u"C(*)100(*)yuiop poiuy yuiop poiuy yuiop poiuy yuiop poiuy",
    /* 49 */ nullptr,
    /* 50 */ nullptr,
    /* 51 */ nullptr,
    /* 52 */ u"E(*)55(*)50(*)5(*)y(*)u(*)i(*)o(*)p(*)",
    /* 53 */ u"L(*)qwert yuiop qwert yuiop qwert yuiop",
    /* 54 */ u"L(*)poiuy trewq poiuy trewq poiuy trewq",
    /* 55 */ u"L(*)qpwoeiruty qpwoeiruty qpwoeiruty qpwoeiruty",
    /* 56 */ u"L(*)tyrueiwoqp tyrueiwoqp tyrueiwoqp tyrueiwoqp",
    /* 57 */ u"C(*)100(*)qwertyuiop qwertyuiop qwertyuiop qwertyuiop",
    /* 58 */ u"C(*)100(*)poiuytrewq poiuytrewq poiuytrewq poiuytrewq",
    /* 59 */ u"C(*)100(*)qpwoeiruty qpwoeiruty qpwoeiruty qpwoeiruty",
    /* 60 */ u"C(*)100(*)tyrueiwoqp tyrueiwoqp tyrueiwoqp tyrueiwoqp",
    /* 61 */ u"L(*)qp wo ei ru ty qp wo ei ru ty",
    /* 62 */ u"L(*)ty ru ei wo qp ty ru ei wo qp",
    /* 63 */ u"C(*)90(*)qp wo ei ru ty qp wo ei ru ty qp wo ei ru ty",
    /* 64 */ u"C(*)90(*)ty ru ei wo qp ty ru ei wo qp ty ru ei wo qp",
    /* 65 */ u"E(*)55(*)50(*)5(*)qp(*)wo(*)ei(*)ru(*)ty(*)",
    /* 66 */ nullptr,
    /* 67 */ nullptr,
    /* 68 */ nullptr,
    /* 69 */ nullptr,
    /* 70 */ u"E(*)50(*)60(*)10(*)q(*)w(*)e(*)r(*)t(*)y(*)u(*)i(*)o(*)p(*)",
    /* 71 */ u"L(*)quero querer porto porque puro pure",
    /* 72 */ u"L(*)torto reto porte perto retiro reitero",
    /* 73 */ u"L(*)tipo topo trupe tiro tiroteio",
    /* 74 */ u"C(*)100(*)quero querer perto porque tipo pure",
    /* 75 */ u"C(*)100(*)tiro tiroteio porto porteiro troto troteiro",
    /* 76 */ u"E(*)90(*)80(*)23(*)querer(*)porto(*)torto(*)reto(*)reitero(*)yuri(*)ouro(*)porte(*)perto(*)porteiro(*)tiro(*)tipo(*)quero(*)tiro(*)puro(*)porteiro(*)porque(*)tipo(*)topo(*)trupe(*)pure(*)retiro(*)troteiro(*)",
    /* 77 */ u"L(*)zxcvb zxcvb zxcvb zxcvb zxcvb zxcvb",
    /* 78 */ u"L(*)bvcxz bvcxz bvcxz bvcxz bvcxz bvcxz",
    /* 79 */ u"C(*)100(*)zxcvb bvcxz zxcvb bvcxz zxcvb bvcxz zxcvb bvcxz",
    /* 80 */ nullptr,
    /* 81 */ nullptr,
    /* 82 */ nullptr,
    /* 83 */ u"E(*)55(*)60(*)5(*)z(*)x(*)c(*)v(*)b(*)",
    /* 84 */ u"L(*)nm,.; nm,.; nm,.; nm,.; nm,.; nm,.; nm,.; nm,.;",
    /* 85 */ u"L(*);.,mn ;.,mn ;.,mn ;.,mn ;.,mn ;.,mn ;.,mn ;.,mn",
    /* 86 */ u"C(*)100(*)nm,.; ;.,mn nm,.; ;.,mn nm,.; ;.,mn nm,.; ;.,mn nm,.; ;.,mn",
    /* 87 */ nullptr,
    /* 88 */ nullptr,
    /* 89 */ nullptr,
    /* 90 */ u"E(*)55(*)50(*)5(*)n(*)m(*),(*).(*);(*)",
    /* 91 */ u"L(*)zxcvb nm,.; zxcvb nm,.; zxcvb nm,.;",
    /* 92 */ u"L(*);.,mn bvcxz ;.,mn bvcxz ;.,mn bvcxz",
    /* 93 */ u"L(*)z;x.c,vmbn z;x.c,vmbn z;x.c,vmbn",
    /* 94 */ u"C(*)100(*)zxcvbnm,.; zxcvbnm,.; zxcvbnm,.; zxcvbnm,.;",
    /* 95 */ u"C(*)100(*);.,mnbvcxz ;.,mnbvcxz ;.,mnbvcxz ;.,mnbvcxz",
    /* 96 */ u"C(*)100(*)z;x.c,vmbn z;x.c,vmbn z;x.c,vmbn z;x.c,vmbn",
    /* 97 */ u"L(*)z; x. c, vm bn z; x. c, vm bn",
    /* 98 */ u"L(*)bn vm c, x. z; bn vm c, x. z;",
    /* 99 */ u"C(*)90(*)z; x. c, vm bn z; x. c, vm bn z; x. c, vm bn",
    /* 100 */ u"C(*)90(*)bn vm c, x. z; bn vm c, x. z; bn vm c, x. z;",
    /* 101 */ u"E(*)50(*)50(*)10(*)z(*)x(*)c(*)v(*)b(*)n(*)m(*),(*).(*);(*)",
    /* 102 */ u"L(*)qawsedrftg yhujikolpç qawsedrftg yhujikolpç",
    /* 103 */ u"L(*)qa ws ed rf tg yh uj ik ol pç",
    /* 104 */ u"C(*)85(*)qawsedrftg yhujikolpç qawsedrftg yhujikolpç",
    /* 105 */ u"E(*)45(*)60(*)20(*)q(*)w(*)e(*)r(*)t(*)a(*)s(*)d(*)f(*)g(*)y(*)u(*)i(*)o(*)p(*)h(*)j(*)k(*)l(*)ç(*)",
    /* 106 */ u"L(*)azsxdcfvgb hnjmk,l.ç; azsxdcfvgb hnjmk,l.ç;",
    /* 107 */ u"L(*)az sx dc fv gb hn jm k, l. ç;",
    /* 108 */ u"C(*)85(*)azsxdcfvgb hnjmk,l.ç; azsxdcfvgb hnjmk,l.ç;",
    /* 109 */ u"E(*)45(*)60(*)20(*)a(*)s(*)d(*)f(*)g(*)h(*)j(*)k(*)l(*)ç(*)z(*)x(*)c(*)v(*)b(*)n(*)m(*),(*).(*);(*)",
    /* 110 */ u"L(*)abcdefghijklmnopqrstuvwxyz",
    /* 111 */ u"L(*)a b c d e f g h i j k l m n o p q r s t u v w x y z",
    /* 112 */ u"C(*)70(*)abcdefghijklmnopqrstuvwxyz",
    /* 113 */ u"C(*)90(*)a b c d e f g h i j k l m n o p q r s t u v w x y z",
    /* 114 */ u"E(*)45(*)100(*)31(*)a(*)b(*)c(*)d(*)e(*)f(*)g(*)h(*)i(*)j(*)k(*)l(*)m(*)n(*)o(*)p(*)q(*)r(*)s(*)t(*)u(*)v(*)w(*)x(*)y(*)z(*)a(*)e(*)i(*)o(*)u(*)",
    /* 115 */ nullptr,
    /* 116 */ nullptr,
    /* 117 */ u"L(*)12345 54321 12345 54321",
    /* 118 */ u"E(*)50(*)60(*)5(*)1(*)2(*)3(*)4(*)5(*)",
    /* 119 */ u"L(*)67890 09876 67890 09876",
    /* 120 */ u"E(*)50(*)60(*)5(*)6(*)7(*)8(*)9(*)0(*)",
    /* 121 */ u"L(*)1234567890 1234567890",
    /* 122 */ u"L(*)0987654321 0987654321",
    /* 123 */ u"C(*)80(*)1029384756 1029384756",
    /* 124 */ u"E(*)45(*)60(*)10(*)1(*)2(*)3(*)4(*)5(*)6(*)7(*)8(*)9(*)0(*)",
    /* 125 */ nullptr,
    /* 126 */ u"E(*)40(*)60(*)62(*)a(*)b(*)c(*)d(*)e(*)f(*)g(*)h(*)i(*)j(*)k(*)l(*)m(*)n(*)o(*)p(*)q(*)r(*)s(*)t(*)u(*)v(*)w(*)x(*)y(*)z(*)ç(*)1(*)2(*)3(*)4(*)5(*)6(*)7(*)8(*)9(*)0(*)a(*)s(*)d(*)f(*)g(*)h(*)j(*)k(*)l(*)q(*)w(*)e(*)r(*)t(*)y(*)u(*)i(*)o(*)p(*)a(*)e(*)i(*)o(*)u(*)a(*)e(*)a(*)",
    /* 127 */ u"L(*)aeiou aeiou aeiou aeiou aeiou aeiou",
    /* 128 */ u"L(*)a e i o u a e i o u a e i o u",
    /* 129 */ u"C(*)100(*)aeiou aeiou aeiou aeiou aeiou",
    /* 130 */ u"C(*)90(*)a e i o u a e i o u a e i o u a e i o u",
    /* 131 */ nullptr,
    /* 132 */ nullptr,
    /* 133 */ nullptr,
    /* 134 */ u"E(*)65(*)50(*)5(*)a(*)e(*)i(*)o(*)u(*)",
    /* 135 */ u"L(*)ba be bi bo bu",
    /* 136 */ u"L(*)ca ce ci co cu",
    /* 137 */ u"L(*)da de di do du",
    /* 138 */ u"L(*)fa fe fi fo fu",
    /* 139 */ u"L(*)ga ge gi go gu",
    /* 140 */ u"L(*)ha he hi ho hu",
    /* 141 */ u"L(*)ja je ji jo ju",
    /* 142 */ u"L(*)la le li lo lu",
    /* 143 */ u"L(*)ma me mi mo mu",
    /* 144 */ u"L(*)na ne ni no nu",
    /* 145 */ u"L(*)pa pe pi po pu",
    /* 146 */ u"L(*)ra re ri ro ru",
    /* 147 */ u"L(*)sa se si so su",
    /* 148 */ u"L(*)ta te ti to tu",
    /* 149 */ u"L(*)va ve vi vo vu",
    /* 150 */ u"L(*)za ze zi zo zu",
    /* 151 */ nullptr,
    /* 152 */ nullptr,
    /* 153 */ nullptr,
    /* 154 */ nullptr,
    /* 155 */ nullptr,
    /* 156 */ nullptr,
    /* 157 */ nullptr,
    /* 158 */ nullptr,
    /* 159 */ nullptr,
    /* 160 */ nullptr,
    /* 161 */ u"E(*)60(*)100(*)35(*)ba(*)be(*)bi(*)bo(*)bu(*)ca(*)ce(*)ci(*)co(*)da(*)de(*)di(*)do(*)du(*)fa(*)fe(*)fo(*)ga(*)go(*)la(*)lo(*)lu(*)le(*)pa(*)pu(*)pe(*)ra(*)re(*)sa(*)se(*)so(*)ta(*)te(*)to(*)tu(*)",
    /* 162 */ u"L(*)baba bebe bebida bobo buraco",
    /* 163 */ u"L(*)cama cesto cida comida culto",
    /* 164 */ u"L(*)dado dedo dida doido dudu",
    /* 165 */ u"L(*)fala fila fofo fofa fulia",
    /* 166 */ u"L(*)galo gomo gul agelo gibi",
    /* 167 */ u"L(*)havia hiper heroi hoje hora",
    /* 168 */ u"L(*)jarro jaca joia junto",
    /* 169 */ u"L(*)lata leite litro lousa luva",
    /* 170 */ u"L(*)mala mesa missa moto mula",
    /* 171 */ u"L(*)nada nela nilo nova nula",
    /* 172 */ u"L(*)pata peteca pico posto pulo",
    /* 173 */ u"L(*)quadra queda quinto",
    /* 174 */ u"L(*)rato reto riso rosto rubi",
    /* 175 */ u"L(*)sapo sera sino sono suco",
    /* 176 */ u"L(*)tatu tempo tipo topo tudo",
    /* 177 */ u"L(*)vaso velho vidro vosso vento",
    /* 178 */ u"C(*)100(*)baba bebe bebida bobo buraco",
    /* 179 */ u"C(*)100(*)cama cesto cida comida culto",
    /* 180 */ u"C(*)100(*)dado dedo dida doido dudu",
    /* 181 */ u"C(*)100(*)fala fila fofo fofa fulia",
    /* 182 */ u"C(*)100(*)galo gomo gula gelo gibi",
    /* 183 */ u"C(*)100(*)havia heroi hiper hoje hora",
    /* 184 */ u"C(*)100(*)jarro jeca joia junto",
    /* 185 */ u"C(*)100(*)lata leite litro lousa luva",
    /* 186 */ u"C(*)100(*)mala mesa missa moto mula",
    /* 187 */ u"C(*)100(*)nada nela nilo nova nula",
    /* 188 */ u"C(*)100(*)pata peteca pico posto pulo",
    /* 189 */ u"C(*)100(*)quadra queda quinto",
    /* 190 */ u"C(*)100(*)rato reto riso rosto rubi",
    /* 191 */ u"C(*)100(*)sapo sera sino sono suco",
    /* 192 */ u"C(*)100(*)tatu tempo tipo topo tudo",
    /* 193 */ u"C(*)100(*)vaso velho vidro vosso vento",
    /* 194 */ u"E(*)80(*)120(*)36(*)bebida(*)buraco(*)cida(*)dado(*)fulia(*)gomo(*)mala(*)missa(*)moto(*)mula(*)nada(*)nova(*)nula(*)peteca(*)posto(*)quadra(*)quinto(*)rato(*)sapo(*)sino(*)tempo(*)velho(*)vidro(*)heroi(*)homem(*)mulher(*)medo(*)mito(*)gente(*)chuva(*)cheiro(*)xadrez(*)sol(*)lua(*)agosto(*)perto",
    /* 195 */ u"C(*)100(*)bravo brejo brisa broa bruxa",
    /* 196 */ u"C(*)100(*)cravo creme crise cromo cruz",
    /* 197 */ u"C(*)100(*)drama dreno drible quadro",
    /* 198 */ u"C(*)100(*)fraco fresco frito frota fruta",
    /* 199 */ u"C(*)100(*)grato grego grito grosso gruta",
    /* 200 */ u"C(*)100(*)prato preto prima prova prudente",
    /* 201 */ u"C(*)100(*)quadro queda quinto",
    /* 202 */ u"C(*)100(*)trava trevo tribo tropa trupe",
    /* 203 */ u"C(*)100(*)malha falha folha filho",
    /* 204 */ u"E(*)80(*)120(*)30(*)bravo(*)brejo(*)brisa(*)bruxa(*)cravo(*)crise(*)cromo(*)cruz(*)drible(*)madruga(*)fresco(*)frouxo(*)grato(*)grego(*)gruta(*)prato(*)preto(*)prima(*)prova(*)trava(*)trevo(*)tribo(*)tropa(*)trupe(*)creme(*)fraco(*)dreno(*)malha(*)folheto(*)filho(*)",
};

// Timed text of k words, each a fresh shuffle of the sets taken in turn.
QString palavrasEmbaralhadas(int ritmo, std::initializer_list<const char16_t *> conjuntos, int k)
{
    // With two sets, lesson 28's six words alternate: asdfg letters in words 1, 3 and 5, hjklç
    // letters in 2, 4 and 6. The list of sets must not be empty, as its first element is read
    // before any end check.
    QStringList palavras;
    auto c = conjuntos.begin();
    for (int i = 0; i < k; ++i) {
        palavras << EmbaralhaTexto(QString::fromUtf16(*c));
        if (++c == conjuntos.end())
            c = conjuntos.begin();
    }
    // The join puts a space between words and none at the end, so the last letter ends the lesson:
    // lesson 4 is 7 words of 5 letters and 6 spaces, 41 characters to type.
    return QStringLiteral("C(*)") + QString::number(ritmo) + QStringLiteral("(*)") + palavras.join(QLatin1Char(' '));
}

// Scrolling letter run; the no-break space lets the timed line pass the gaps without a key.
QString sequenciaLetras(int ritmo, const char16_t *conjunto, int n)
{
    // The separator must be the same character as Cronometrado::NBSP, which digita steps over by
    // itself; an ordinary space would have to be typed. digita steps over just one per right key,
    // so two in a row would leave the second to be typed.
    return QStringLiteral("T(*)") + QString::number(ritmo) + QStringLiteral("(*)") +
           SorteiaSequencia(QString::fromUtf16(conjunto), n, QString(QChar(0x00A0)));
}

// Thirty numbers from 100 to 999. The first digit is drawn from a set without 0, so no number
// starts with 0; the other two use the full set. Repeats can occur, since each draw ignores the
// earlier ones.
QString itensTresDigitos()
{
    QStringList itens;
    for (int i = 0; i < 30; ++i)
        itens << Escolhe(QStringLiteral("123456789")) + Escolhe(QStringLiteral("0123456789")) +
                     Escolhe(QStringLiteral("0123456789"));
    // listaItens closes each item with the separator, the last one too, which matches the form of
    // fixed E rows such as lesson 118.
    return QStringLiteral("E(*)40(*)30(*)30(*)") + curso::listaItens(itens);
}

// Lessons 151 to 160: ten syllables, the pace rising one percent a lesson from 65.
QString silabasAleatorias(int n)
{
    QStringList silabas;
    // One consonant and one vowel, such as ba or zo; the consonants leave out k, q, w and y. C++
    // does not fix which Escolhe runs first, but the consonant still lands in front.
    for (int i = 0; i < 10; ++i)
        silabas << Escolhe(QStringLiteral("bcdfghjlmnprstvxz")) + Escolhe(QStringLiteral("aeiou"));
    // Lesson 151 gives 65 percent and lesson 160 gives 74. The text is 10 syllables of 2 letters
    // with 9 spaces, 29 characters each time, so only the pace gets harder.
    return QStringLiteral("C(*)") + QString::number(n - 86) + QStringLiteral("(*)") + silabas.join(QLatin1Char(' '));
}

// Reached only for numbers whose table entry is null, and run at each request, so two requests for
// one lesson can differ. The first number passed to palavrasEmbaralhadas and sequenciaLetras is
// the percentage of the student's minimum speed; the last is the count of words for the former and
// is handed on to SorteiaSequencia by the latter.
QString gerada(int n)
{
    switch (n) {
    case 4: return palavrasEmbaralhadas(60, {u"asdfg"}, 7);
    case 5: return palavrasEmbaralhadas(70, {u"asdfg"}, 8);
    // The run is in capitals, yet Shift is not needed: ignoraCaixa accepts either case in phase 1
    // and for a text equal to its own upper case.
    case 6: return sequenciaLetras(100, u"ASDFG", 80);
    case 11: return palavrasEmbaralhadas(60, {u"hjklç"}, 7);
    case 12: return palavrasEmbaralhadas(70, {u"hjklç"}, 8);
    case 13: return sequenciaLetras(90, u"HJKLÇ", 80);
    // Two sets in turn give five-letter words from one hand each. Lesson 29 joins both sets into
    // one string instead, so each word has ten letters from both hands: 3 words, 32 characters
    // with the spaces.
    case 28: return palavrasEmbaralhadas(50, {u"asdfg", u"hjklç"}, 6);
    case 29: return palavrasEmbaralhadas(45, {u"asdfghjklç"}, 3);
    case 30: return palavrasEmbaralhadas(50, {u"asdfghjklç"}, 4);
    case 31: return sequenciaLetras(75, u"ASDFGHJKLÇ", 100);
    case 42: return palavrasEmbaralhadas(55, {u"qwert"}, 7);
    case 43: return palavrasEmbaralhadas(65, {u"qwert"}, 8);
    case 44: return sequenciaLetras(75, u"QWERT", 100);
    case 49: return palavrasEmbaralhadas(55, {u"yuiop"}, 7);
    case 50: return palavrasEmbaralhadas(65, {u"yuiop"}, 8);
    case 51: return sequenciaLetras(75, u"YUIOP", 100);
    case 66: return palavrasEmbaralhadas(50, {u"qwert", u"yuiop"}, 6);
    case 67: return palavrasEmbaralhadas(60, {u"qwertyuiop"}, 3);
    case 68: return palavrasEmbaralhadas(65, {u"qwertyuiop"}, 4);
    case 69: return sequenciaLetras(70, u"QWERTYUIOP", 100);
    case 80: return palavrasEmbaralhadas(55, {u"zxcvb"}, 7);
    case 81: return palavrasEmbaralhadas(65, {u"zxcvb"}, 8);
    case 82: return sequenciaLetras(75, u"ZXCVB", 100);
    // A shuffle can put the ; anywhere. Aula adapts the text to the keyboard after it is drawn, so
    // the set stays in ABNT2 form here too: other layouts get / or, for the Portuguese one, - in
    // its place.
    case 87: return palavrasEmbaralhadas(45, {u"nm,.;"}, 4);
    case 88: return palavrasEmbaralhadas(55, {u"nm,.;"}, 6);
    case 89: return palavrasEmbaralhadas(65, {u"nm,.;"}, 8);
    case 115: return sequenciaLetras(65, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 100);
    // A single word of 26 letters, so there is no space to type; a shuffle of the alphabet holds
    // each letter once.
    case 116: return palavrasEmbaralhadas(35, {u"abcdefghijklmnopqrstuvwxyz"}, 1);
    case 125: return itensTresDigitos();
    // From lesson 127 on the phase is 2, so case counts: these vowels are drawn in lower case and
    // must be typed so. The keyboard rewriting no longer applies either, and the vowels do not
    // need it.
    case 131: return palavrasEmbaralhadas(90, {u"aeiou"}, 3);
    case 132: return palavrasEmbaralhadas(90, {u"aeiou"}, 4);
    case 133: return palavrasEmbaralhadas(90, {u"aeiou"}, 6);
    // A new null entry outside 151 to 160 without a case of its own would land here with no error:
    // lesson 170 would become syllables at 84 percent.
    default: return silabasAleatorias(n); // 151 to 160
    }
}
}

// Aula sends every number up to 204 here, 0 and negatives included. Those get a null string, and
// Aula then returns a record with a phase and a number but no body.
QString curso::corpoFases12(int n)
{
    if (n < 1 || n > int(kFixos.size()))
        return QString();
    // std::array does not check the index, so the range test has to come first: lesson 1 reads
    // entry 0 and lesson 204 entry 203. fromUtf16 is given no length and stops at the terminating
    // zero.
    if (const char16_t *fixo = kFixos[n - 1])
        return QString::fromUtf16(fixo);
    return gerada(n);
}
