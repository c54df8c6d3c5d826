#include "teclas.h"

#include "shell/cp1252.h"
#include "shell/globais.h"

#include <QKeyEvent>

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
    case Qt::Key_Alt: case Qt::Key_AltGr: return 18;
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
    case Qt::Key_Meta: return 91;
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

} // namespace

TeclaWin traduzTecla(int qtKey, const QString &texto, bool numerico, bool shift)
{
    TeclaWin t;
    t.vk = vkDeQt(qtKey, texto, numerico);
    t.shift = shift;
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        t.ansi = 13;
    else if (qtKey == Qt::Key_Backspace)
        t.ansi = 8;
    else if (qtKey == Qt::Key_Escape)
        t.ansi = 27;
    else if (qtKey == Qt::Key_Tab)
        t.ansi = 9;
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
    return t;
}
