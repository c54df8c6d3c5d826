#pragma once
// Dead keys in every text box of the program, composed as the lesson window composes
// them (CompoeTeclas) instead of by the system's input method. Installed once on the
// application; later calls do nothing.
void CompoeAcentosNasCaixas();
