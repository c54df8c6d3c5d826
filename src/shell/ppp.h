#pragma once
// DPI adaptation of a window whose sizes were laid out for 96 DPI. The windows call it
// from their load when the program found the screen DPI changed (G().DpiAlterado).
class QWidget;

void AjustarDpi(QWidget *janela);
