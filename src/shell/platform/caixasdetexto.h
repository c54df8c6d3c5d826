#pragma once
// Dead keys in every text box of the program, composed as the lesson window composes
// them (CompoeTeclas) instead of by the system's input method. Installed once on the
// application; later calls do nothing.
void CompoeAcentosNasCaixas();

// The caret of the text boxes blinks only for a while after the user's last key, click or
// change of focus; then it rests, shown, and the program stops waking up for it (as the
// system's caret rests after five seconds). Installed once on the application; a later call
// only changes the wait.
void DescansaCursorDasCaixas(int msSemEntrada = 5000);
