#pragma once
// Key events in the terms the program works with: the Windows virtual-key code of the
// key and the Windows-1252 code of the typed character (0 when it types none).
#include <QString>

class QKeyEvent;

struct TeclaWin {
    int vk = 0;      // virtual-key code, 0 when the key has none
    int ansi = 0;    // Windows-1252 code of the character typed, 0 for none
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Uses the keyboard layout the program is set to (ABNT2, Portuguese or the other
// layout) for the keys whose code depends on it.
TeclaWin traduzTecla(const QKeyEvent *ev);
// The same for a key given by Qt key, text and keypad flag (tests, input methods).
TeclaWin traduzTecla(int qtKey, const QString &texto, bool teclado_numerico, bool shift = false);
