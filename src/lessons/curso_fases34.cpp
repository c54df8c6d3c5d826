/*
 * Supplies the bodies of lessons 205 to 280 in the same field form as the earlier ones.
 * corpoFases34 returns the fixed text when the table has one and otherwise has gerada build
 * numbers from NRand, joined into a line, listed as items or laid out as an amount. Aula then puts
 * the phase, 3 up to lesson 251 and 4 from 252, and the number in front. No drawn text is kept, so
 * a generated lesson can change from one request to the next.
 */
#include "curso_tabela.h"

#include "curso.h"

#include <array>

// Lessons 205 to 280: sentences with capitals and accents, then the numeric keypad.
// A null entry is a lesson drawn anew at every call (see corpoFases34).
namespace {
// Entry 0 is lesson 205 and entry 75 lesson 280, so a row must keep its place. These texts are not
// rewritten for the keyboard, and in the timed sentences capitals must be typed as written.
// Accents need no mark of their own in a row, because calculaRitmo counts the extra dead key when
// it sets the line's step. A null entry needs a case in gerada, or the lesson has an empty body.
const std::array<const char16_t *, 76> kFixos = {
    /* 205 */ u"L(*)O livro estava sobre a mesa.",
    /* 206 */ u"L(*)Aquele livro era realmente muito bom.",
    /* 207 */ u"L(*)O computador precisava mesmo de um upgrade.",
    /* 208 */ u"C(*)80(*)O professor estava esperando que todos os alunos terminassem de copiar o texto da lousa.",
    /* 209 */ u"C(*)80(*)Aprender a digitar corretamente, com os dez dedos, proporciona um melhor desempenho.",
    /* 210 */ u"L(*)O café está na mesa",
    /* 211 */ u"L(*)Planejar é o primeiro passo depois de uma boa ideia",
    /* 212 */ u"L(*)O riso é um calmante sem efeitos secundários",
    /* 213 */ u"C(*)80(*)O impossível existe até quando alguém duvide dele e prove o contrário.",
    /* 214 */ u"C(*)80(*)É melhor o fim da carreira na vitória do que o fim da vitória na carreira.",
    /* 215 */ u"C(*)80(*)Falta de tempo é apenas uma desculpa daqueles que perdem tempo por falta de método.",
    /* 216 */ u"L(*)O coração tem razões que a própria razão desconhece.",
    /* 217 */ u"L(*)Não vemos as coisas como elas são, mas como nós somos.",
    /* 218 */ u"L(*)Uma andorinha só não faz verão.",
    /* 219 */ u"L(*)A pressa é inimiga da perfeição.",
    /* 220 */ u"L(*)Não deixe para amanhã o que você pode fazer hoje.",
    /* 221 */ u"L(*)Toda regra tem exceção, exceto algumas exceções.",
    /* 222 */ u"T(*)90(*)Saudade é um sentimento que quando não cabe no coração, escorre pelos olhos.",
    /* 223 */ u"T(*)90(*)Seja humilde, pois, até mesmo o sol com toda sua grandeza se põe e deixa a lua brilhar.",
    /* 224 */ u"T(*)90(*)A estima vale mais do que a celebridade, a consideração mais do que a fama, e a honra mais do que a glória.",
    /* 225 */ u"T(*)70(*)verão verões razão razões coração corações pavilhão pavilhões portão portões emoção emoções",
    /* 226 */ u"E2(*)70(*)100(*)19(*)anão(*)limão(*)lição(*)canção(*)anões(*)limões(*)lições(*)canções(*)ladrão(*)ladrões(*)portão(*)portões(*)pavilhão(*)pavilhões(*)sensação(*)padrão(*)esquadrão(*)avião(*)violão(*)",
    /* 227 */ u"L(*)O pneu do ônibus está furado",
    /* 228 */ u"L(*)O meu avô usa chapéu para evitar o sol",
    /* 229 */ u"L(*)A verdadeira clemência consiste, não em perdoar, mas em esquecer.",
    /* 230 */ u"L(*)A exigência de ser amado é a maior das pretensões.",
    /* 231 */ u"L(*)História é a ciência que estuda o homem e sua ação no tempo.",
    /* 232 */ u"L(*)Física é a ciência que estuda os fenômenos naturais.",
    /* 233 */ u"L(*)A minha avó faz tricô e crochê todas as tardes",
    /* 234 */ u"C(*)80(*)Todos caem, mas apenas os fracos continuam no chão...",
    /* 235 */ u"C(*)80(*)A ciência sem a religião é coxa, a religião sem a ciência é cega.",
    /* 236 */ u"C(*)80(*)Ninguém pode fazer você se sentir inferior sem o seu consentimento.",
    /* 237 */ u"C(*)80(*)Uma pessoa inteligente resolve um problema, um sábio o previne.",
    /* 238 */ u"E2(*)70(*)50(*)9(*)experiência(*)ciência(*)ônibus(*)avô(*)crochê(*)você(*)tricô(*)substância(*)purê(*)",
    /* 239 */ u"C(*)70(*)experiência ciência ônibus avô crochê você tricô purê substância",
    /* 240 */ u"C(*)80(*)Saudade é um sentimento que quando não cabe no coração, escorre pelos olhos.",
    /* 241 */ u"C(*)80(*)A fama produz os aplausos, mas não a alegria. Produz o assédio, mas não elimina a solidão.",
    /* 242 */ u"C(*)80(*)O coração é o relógio da vida. Quem não o consulta, anda naturalmente fora do tempo.",
    /* 243 */ u"C(*)80(*)Posso não concordar com todas as palavras que tu dizes, mas defenderei até o fim o seu direito de dizê-las.",
    /* 244 */ u"T(*)80(*)A sabedoria dos homens é proporcional não à sua experiência, mas à sua capacidade de adquirir experiência.",
    /* 245 */ u"T(*)80(*)A idade não depende dos anos, mas sim do temperamento e da saúde; umas pessoas já nascem velhas, outras jamais envelhecem.",
    /* 246 */ u"T(*)90(*)Ainda que eu tivesse o dom de profecia, e conhecesse todos os mistérios e toda a ciência, e ainda que tivesse toda fé, de maneira tal que transportasse os montes, e não tivesse amor, nada seria.",
    /* 247 */ u"T(*)85(*)Química é a ciência que trata das substâncias da natureza, dos elementos que a constituem, de suas características, propriedades combinatórias, processos de obtenção, suas aplicações e sua identificação.",
    /* 248 */ u"T(*)85(*)Física é a ciência que estuda os fenômenos naturais, especialmente no que concerne as propriedades e interações da matéria e da energia.",
    /* 249 */ u"T(*)85(*)Fábula é uma narração breve, de natureza simbólica, cujos personagens por via de regra são animais que pensam, agem e sentem como os seres humanos.",
    /* 250 */ u"T(*)85(*)Mímica é a arte de exprimir os pensamentos ou os sentimentos por meio de gestos. Um mímico é alguém que utiliza movimentos corporais para se comunicar, sem o uso da fala.",
    /* 251 */ u"T(*)85(*)Senhor dá-me serenidade para aceitar tudo aquilo que não pode e não deve ser mudado. Dá-me força para mudar tudo o que pode e deve ser mudado. Mas, acima de tudo, dá-me sabedoria para distinguir uma coisa da outra.",
    /* 252 */ u"L1(*)0123456789",
    /* 253 */ u"L2(*)9876543210",
    /* 254 */ u"L3(*)123 456 789 123 456 789",
    /* 255 */ u"L4(*)147 258 369 147 258 369",
    /* 256 */ u"C1(*)90(*)0123456789",
    /* 257 */ u"C2(*)90(*)9876543210",
    /* 258 */ nullptr,
    /* 259 */ nullptr,
    /* 260 */ nullptr,
    /* 261 */ nullptr,
    /* 262 */ u"E1(*)40(*)40(*)10(*)0(*)1(*)2(*)3(*)4(*)5(*)6(*)7(*)8(*)9(*)",
    /* 263 */ nullptr,
    /* 264 */ u"L9(*)-+*/.,",
    /* 265 */ u"E3(*)50(*)30(*)4(*)+(*)-(*)*(*)/(*).(*),(*)",
    /* 266 */ nullptr,
    /* 267 */ nullptr,
    /* 268 */ nullptr,
    /* 269 */ nullptr,
    /* 270 */ nullptr,
    /* 271 */ nullptr,
    /* 272 */ u"C3(*)90(*)123.456,78",
    /* 273 */ nullptr,
    /* 274 */ u"E6(*)70(*)50(*)16(*)1(*)2(*)3(*)4(*)5(*)6(*)7(*)8(*)9(*)0(*)+(*)-(*)*(*)/(*).(*),(*)",
    /* 275 */ nullptr,
    /* 276 */ nullptr,
    /* 277 */ nullptr,
    /* 278 */ nullptr,
    /* 279 */ nullptr,
    /* 280 */ nullptr,
};

// Fresh numbers of d digits each, joined by a mark.
QString numeros(int quantos, int d, QChar marca)
{
    // The join puts the mark between numbers only. Lesson 258 draws 4 numbers of 2 digits, so 8
    // digits and 3 spaces, 11 characters; NRand returns exactly d digits, so the length does not
    // vary.
    QStringList r;
    for (int i = 0; i < quantos; ++i)
        r << NRand(d);
    return r.join(marca);
}

// inicio is the finished head of the body and must end with (*) itself, as the first item is
// appended straight to it. A quantity of 0 leaves just the head.
QString itensNumeros(const QString &inicio, int quantos, int d)
{
    QStringList itens;
    for (int i = 0; i < quantos; ++i)
        itens << NRand(d);
    return inicio + curso::listaItens(itens);
}

// Numbers with a point, d1 digits before it and d2 after.
QString itensDecimais(const QString &inicio, int quantos, int d1, int d2)
{
    // Both halves come from NRand, so neither starts with 0: lesson 279 can give 47.305 but not
    // 47.035.
    QStringList itens;
    for (int i = 0; i < quantos; ++i)
        itens << NRand(d1) + QLatin1Char('.') + NRand(d2);
    return inicio + curso::listaItens(itens);
}

QString itensComMarca()
{
    // One item per mark, so this string sets both the ten items and their order: + and - come
    // three times, the other four marks once. Only the two digits before the mark are random, as
    // in 47+ and then 12-.
    static const QString marcas = QStringLiteral("+-*/+-.,+-");
    QStringList itens;
    for (const QChar m : marcas)
        itens << NRand(2) + m;
    return QStringLiteral("E4(*)40(*)25(*)5(*)") + curso::listaItens(itens);
}

// An amount with a thousands point and, when centavos is set, a decimal comma.
QString quantia(const char *tipo, int milhares, bool centavos)
{
    // milhares is the number of digits before the point, not a quantity of thousands: 3 with
    // centavos gives amounts such as 482.150,37, and 1 gives 5.310,48. The middle group and the
    // cents never start with 0, as both come from NRand.
    QString r = QLatin1String(tipo) + QStringLiteral("(*)90(*)") + NRand(milhares) + QLatin1Char('.') + NRand(3);
    if (centavos)
        r += QLatin1Char(',') + NRand(2);
    return r;
}

// Every null entry of the table has its case here. A case for a lesson with a fixed text would
// never run, since corpoFases34 tests the table first.
QString gerada(int n)
{
    switch (n) {
    case 258: return QStringLiteral("L5(*)") + numeros(4, 2, QLatin1Char(' '));
    case 259: return QStringLiteral("L6(*)") + numeros(4, 2, QLatin1Char(' '));
    case 260: return QStringLiteral("L7(*)") + numeros(4, 3, QLatin1Char(' '));
    case 261: return QStringLiteral("L8(*)") + numeros(4, 3, QLatin1Char(' '));
    case 263: return itensNumeros(QStringLiteral("E2(*)35(*)20(*)5(*)"), 10, 2);
    case 266: return itensComMarca();
    case 267: return QStringLiteral("L10(*)") + numeros(5, 2, QLatin1Char('+'));
    case 268: return QStringLiteral("L11(*)") + numeros(5, 2, QLatin1Char('-'));
    case 269: return QStringLiteral("L12(*)") + numeros(5, 2, QLatin1Char('*'));
    // A lone * between numbers, as in 12*34, does not split the field, since the separator is the
    // whole (*).
    case 270: return QStringLiteral("L13(*)") + numeros(5, 2, QLatin1Char('/'));
    case 271: return itensNumeros(QStringLiteral("E5(*)40(*)25(*)5(*)"), 10, 4);
    case 273: return quantia("C4", 3, false);
    // From here to lesson 277 the amounts grow by one digit a lesson, with 1, 2 and 3 digits
    // before the point, at the same 90 percent.
    case 275: return quantia("C5", 1, true);
    case 276: return quantia("C6", 2, true);
    case 277: return quantia("C7", 3, true);
    case 278: return itensNumeros(QStringLiteral("E2(*)50(*)30(*)10(*)"), 10, 3);
    case 279: return itensDecimais(QStringLiteral("E7(*)50(*)30(*)5(*)"), 5, 2, 3);
    case 280: return itensDecimais(QStringLiteral("E8(*)50(*)30(*)10(*)"), 10, 3, 3);
    // A null string here would give a lesson with a phase and a number but nothing to type.
    default: return QString();
    }
}
}

// Aula sends every number above 204 here, so the upper limit, 204 + 76 = 280, is what stops
// numbers past the course. The lower one matters for a direct call: 204 would index the table at
// -1.
QString curso::corpoFases34(int n)
{
    if (n < 205 || n > 204 + int(kFixos.size()))
        return QString();
    if (const char16_t *fixo = kFixos[n - 205])
        return QString::fromUtf16(fixo);
    return gerada(n);
}
