#pragma once
// Key events in the terms the program works with: the Windows virtual-key code of the
// key and the Windows-1252 code of the typed character (0 when it types none).
#include <QList>
#include <QString>

class QKeyEvent;

struct TeclaWin {
    int vk = 0;      // virtual-key code, 0 when the key has none
    int ansi = 0;    // Windows-1252 code of the character typed, 0 for none
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    int vkAntes = 0; // a key Windows reports just before this one (Ctrl before AltGr)
    int morta = 0;   // a dead key: the Windows-1252 code of its accent (ansi stays 0)
};

// Uses the keyboard layout the program is set to (ABNT2, Portuguese or the other
// layout) for the keys whose code depends on it.
TeclaWin traduzTecla(const QKeyEvent *ev);
// The same for a key given by Qt key, text and keypad flag (tests, input methods).
TeclaWin traduzTecla(int qtKey, const QString &texto, bool teclado_numerico, bool shift = false);

// Dead keys as Windows types them: a dead key types nothing and waits; the next
// character takes its accent when Windows-1252 has that letter, a space gives the
// accent alone, and anything else (another dead key too) gives the accent and then
// the character. Keys that type nothing (Shift) leave the accent waiting.
class CompoeTeclas {
public:
    // The characters (Windows-1252 codes) a key press types, in order.
    QList<int> caracteres(const TeclaWin &t);
    void limpa() { m_acento = 0; }
    bool pendente() const { return m_acento != 0; }

private:
    int m_acento = 0;
};
