#pragma once
// The selected student's own password: set, change, or remove it with an empty box.
#include "fundosregistro.h"

class QLineEdit;
class AreaClique;

class FrmSenhaUser : public JanelaDesenhada {
    Q_OBJECT
public:
    explicit FrmSenhaUser(QWidget *pai = nullptr);

    QLineEdit *Text1 = nullptr;   // the name, shown only
    QLineEdit *Text2 = nullptr;   // the password, masked
    AreaClique *Image1 = nullptr; // Cancel
    AreaClique *Image2 = nullptr; // OK

    void Image1_Click();
    void Image2_Click();

protected:
    bool previaTecla(QObject *controle, QKeyEvent *ev) override;
};
