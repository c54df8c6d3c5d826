#include "teclas.h"

#include "shell/cp1252.h"
#include "shell/globais.h"

#include <QKeyEvent>

#include <cstring>

namespace {

struct ParVk { char16_t c; int vk; };

// Keys whose code depends on the layout, by the characters they type.
constexpr ParVk kAbnt2[] = {
    {u'ç', 186}, {u'Ç', 186}, {u';', 191}, {u':', 191}, {u'/', 193}, {u'?', 193}, {u'\'', 192}, {u'"', 192},
    {u'´', 219}, {u'`', 219}, {u'[', 221}, {u'{', 221}, {u']', 220}, {u'}', 220}, {u'~', 222}, {u'^', 222},
    {u'-', 189}, {u'_', 189}, {u'=', 187}, {u'+', 187}, {u',', 188}, {u'<', 188}, {u'.', 190}, {u'>', 190},
    {u'\\', 226}, {u'|', 226},
    {u'!', 49}, {u'@', 50}, {u'#', 51}, {u'$', 52}, {u'%', 53}, {u'¨', 54}, {u'&', 55}, {u'*', 56}, {u'(', 57}, {u')', 48},
};
constexpr ParVk kPortugal[] = {
    {u'\'', 219}, {u'?', 219}, {u'«', 221}, {u'»', 221}, {u'+', 187}, {u'*', 187}, {u'´', 186}, {u'`', 186},
    {u'ç', 192}, {u'Ç', 192}, {u'º', 222}, {u'ª', 222}, {u'~', 191}, {u'^', 191}, {u'\\', 220}, {u'|', 220},
    {u'-', 189}, {u'_', 189}, {u',', 188}, {u';', 188}, {u'.', 190}, {u':', 190}, {u'<', 226}, {u'>', 226},
    {u'!', 49}, {u'"', 50}, {u'#', 51}, {u'$', 52}, {u'%', 53}, {u'&', 54}, {u'/', 55}, {u'(', 56}, {u')', 57}, {u'=', 48},
};
constexpr ParVk kOutro[] = {
    {u'`', 192}, {u'~', 192}, {u'-', 189}, {u'_', 189}, {u'=', 187}, {u'+', 187}, {u'[', 219}, {u'{', 219},
    {u']', 221}, {u'}', 221}, {u'\\', 220}, {u'|', 220}, {u';', 186}, {u':', 186}, {u'\'', 222}, {u'"', 222},
    {u',', 188}, {u'<', 188}, {u'.', 190}, {u'>', 190}, {u'/', 191}, {u'?', 191},
    {u'!', 49}, {u'@', 50}, {u'#', 51}, {u'$', 52}, {u'%', 53}, {u'^', 54}, {u'&', 55}, {u'*', 56}, {u'(', 57}, {u')', 48},
};

template<size_t N>
int procura(const ParVk (&t)[N], char16_t c)
{
    for (const ParVk &p : t)
        if (p.c == c)
            return p.vk;
    return 0;
}

int vkPorCaractere(char16_t c)
{
    if (G().TecladoPortugal)
        return procura(kPortugal, c);
    if (G().TecladoAbnt2)
        return procura(kAbnt2, c);
    return procura(kOutro, c);
}

char16_t caractereDeTeclaMorta(int k)
{
    switch (k) {
    case Qt::Key_Dead_Acute: return u'´';
    case Qt::Key_Dead_Grave: return u'`';
    case Qt::Key_Dead_Tilde: return u'~';
    case Qt::Key_Dead_Circumflex: return u'^';
    case Qt::Key_Dead_Diaeresis: return u'¨';
    default: return 0;
    }
}

int vkDeQt(int k, const QString &texto, bool numerico)
{
    if (numerico) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return 96 + (k - Qt::Key_0);
        switch (k) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: return G().TecladoAbnt2 ? 194 : 110;
        case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        case Qt::Key_Enter: return 13;
        case Qt::Key_NumLock: return 144;
        default: break;
        }
    }
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 0x70 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    // Under X the Alt key pressed while Shift is held reports itself as Meta.
    case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Meta: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Super_L: return 91;
    case Qt::Key_Super_R: return 92;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: break;
    }
    if (const char16_t morta = caractereDeTeclaMorta(k))
        return vkPorCaractere(morta);
    if (k == Qt::Key_Ccedilla)
        return vkPorCaractere(u'ç');
    // Other keys by the character they type (the text, else the key's own character).
    if (!texto.isEmpty())
        return vkPorCaractere(texto.at(0).unicode());
    if (k > 0 && k < 0x10000)
        return vkPorCaractere(char16_t(QChar(k).toLower().unicode()));
    return 0;
}

// The keys of the alphanumeric block by their X key code (evdev), as the character
// each types on its first level in the program's layouts (ABNT2, Portugal, other). A
// character typed with AltGr is reported by the key struck, found here.
struct PosicaoX { int codigo; char16_t abnt2, portugal, outro; };
constexpr PosicaoX kPosicoesX[] = {
    {49, u'\'', u'\\', u'`'}, {20, u'-', u'\'', u'-'}, {21, u'=', u'«', u'='},
    {34, u'´', u'+', u'['}, {35, u'[', u'´', u']'}, {47, u'ç', u'ç', u';'},
    {48, u'~', u'º', u'\''}, {51, u']', u'~', u'\\'}, {94, u'\\', u'<', u'\\'},
    {59, u',', u',', u','}, {60, u'.', u'.', u'.'}, {61, u';', u'-', u'/'}, {97, u'/', 0, 0},
};

int vkDaPosicaoX(quint32 codigo)
{
    // Digits and letters sit where every one of the three layouts has them.
    static const char *const fileiras[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int inicio[] = {10, 24, 38, 52};
    for (int f = 0; f < 4; ++f) {
        const int i = int(codigo) - inicio[f];
        if (i >= 0 && i < int(std::strlen(fileiras[f])))
            return QChar(fileiras[f][i]).toUpper().unicode();
    }
    for (const PosicaoX &p : kPosicoesX) {
        if (p.codigo != int(codigo))
            continue;
        const char16_t c = G().TecladoPortugal ? p.portugal : G().TecladoAbnt2 ? p.abnt2 : p.outro;
        return c ? vkPorCaractere(c) : 0;
    }
    return 0;
}

bool teclaModificadora(int k)
{
    return k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_AltGr
        || k == Qt::Key_Meta || k == Qt::Key_CapsLock;
}

// The accent of a dead key with a letter, when Windows-1252 has the result; else 0.
int comAcento(int acento, int ansi)
{
    char16_t marca = 0;
    switch (acento) {
    case 0xB4: marca = 0x301; break;   // ´
    case 0x60: marca = 0x300; break;   // `
    case 0x7E: marca = 0x303; break;   // ~
    case 0x5E: marca = 0x302; break;   // ^
    case 0xA8: marca = 0x308; break;   // ¨
    default: return 0;
    }
    const QString s = (QString(cp1252::decodeChar(uchar(ansi))) + QChar(marca)).normalized(QString::NormalizationForm_C);
    if (s.size() != 1)
        return 0;
    const char b = cp1252::encodeChar(s.at(0));
    return b == '?' ? 0 : uchar(b);
}

} // namespace

QList<int> CompoeTeclas::caracteres(const TeclaWin &t)
{
    if (t.morta) {
        if (!m_acento) {
            m_acento = t.morta;
            return {};
        }
        const int a = m_acento;
        m_acento = 0;
        return {a, t.morta};
    }
    if (t.ansi == 0)
        return {};
    if (!m_acento)
        return {t.ansi};
    const int a = m_acento;
    m_acento = 0;
    if (t.ansi == 32)
        return {a};
    if (const int c = comAcento(a, t.ansi))
        return {c};
    return {a, t.ansi};
}

TeclaWin traduzTecla(int qtKey, const QString &texto, bool numerico, bool shift)
{
    TeclaWin t;
    t.vk = vkDeQt(qtKey, texto, numerico);
    t.shift = shift;
    if (const char16_t morta = caractereDeTeclaMorta(qtKey))
        t.morta = uchar(cp1252::encodeChar(QChar(morta)));
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        t.ansi = 13;
    else if (qtKey == Qt::Key_Backspace)
        t.ansi = 8;
    else if (qtKey == Qt::Key_Escape)
        t.ansi = 27;
    else if (qtKey == Qt::Key_Tab)
        t.ansi = 9;
    else if (qtKey == Qt::Key_Delete)
        t.ansi = 0;   // Delete types no character on Windows
    else if (!texto.isEmpty() && texto.at(0).unicode() >= 32)
        t.ansi = static_cast<unsigned char>(cp1252::encodeChar(texto.at(0)));
    return t;
}

TeclaWin traduzTecla(const QKeyEvent *ev)
{
    TeclaWin t = traduzTecla(ev->key(), ev->text(), ev->modifiers() & Qt::KeypadModifier,
                             ev->modifiers() & Qt::ShiftModifier);
    t.ctrl = ev->modifiers() & Qt::ControlModifier;
    t.alt = ev->modifiers() & Qt::AltModifier;
    const int k = ev->key();
    // Under X a modifier key's own event carries the state from before it; Windows
    // counts the key itself (held while down).
    const bool baixa = ev->type() == QEvent::KeyPress;
    if (k == Qt::Key_Shift)
        t.shift = baixa;
    else if (k == Qt::Key_Control)
        t.ctrl = baixa;
    else if (k == Qt::Key_Alt || k == Qt::Key_Meta)
        t.alt = baixa;
    if (k == Qt::Key_AltGr) {
        // Windows reports AltGr as Ctrl and then Alt.
        t.vkAntes = 17;
        t.ctrl = t.alt = baixa;
    } else if (ev->modifiers() & Qt::GroupSwitchModifier) {
        t.ctrl = t.alt = true;
        // A character typed with AltGr belongs to the key struck, not to the key that
        // types that character on the first level.
        if (!teclaModificadora(k))
            if (const int vk = vkDaPosicaoX(ev->nativeScanCode()))
                t.vk = vk;
    } else if (t.ctrl && !t.alt && k >= Qt::Key_A && k <= Qt::Key_Z) {
        t.ansi = k - Qt::Key_A + 1;   // Ctrl with a letter types codes 1 to 26
    }
    return t;
}
