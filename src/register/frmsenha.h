#pragma once
// The password prompt. The caller sets G().SenhaEsperada (SENHA_ADMINISTRADOR or a
// student's stored password) and G().SenhaOk false, shows it modally and goes on only
// when SenhaOk is true (PedeSenha in acesso.h does all three).
#include "fundosregistro.h"

class QLabel;
class QLineEdit;
class AreaClique;
class RotuloClicavel;

class FrmSenha : public JanelaDesenhada {
    Q_OBJECT
public:
    explicit FrmSenha(QWidget *pai = nullptr);

    QLabel *Label1 = nullptr;          // mode caption
    QLineEdit *Text1 = nullptr;        // the password, at most 12 characters, masked
    RotuloClicavel *Label2 = nullptr;  // "ESC cancela"
    AreaClique *Image1 = nullptr;      // OK

    void Image1_Click();
    void Label2_Click();

protected:
    bool previaTecla(QObject *controle, QKeyEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
};
