#pragma once
// The program's start-up around its application object, for main() and for the tests that
// check what the start-up leaves in place.

// Before the application object is made: what the toolkit and the C library read then,
// and the signals a failed write must not die of.
void preparaAmbiente();

// Once the application object is made: what every window of the program relies on (the
// toolkit's own texts in Portuguese, the text boxes' dead keys and resting caret, the DPI
// style, one painting thread, no end when a window closes) and the command line in
// G().LinhaComando.
void preparaAplicacao();
