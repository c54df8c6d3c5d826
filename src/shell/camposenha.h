#pragma once
// Every password box of the program shows each typed character as "*".
class QLineEdit;

void ComoCampoSenha(QLineEdit *campo);
