#pragma once
// The options window: keyboard layout, sounds, key marking and the colour alert, and the
// way into the administrator password settings. OK applies and writes the choices.
#include "fundosregistro.h"

class QCheckBox;
class QRadioButton;
class AreaClique;
class BandaTitulo;
class RotuloClicavel;

class FrmOPC : public JanelaDesenhada {
    Q_OBJECT
public:
    explicit FrmOPC(QWidget *pai = nullptr);

    QRadioButton *Option1 = nullptr;  // ABNT2
    QRadioButton *Option2 = nullptr;  // ABNT
    QRadioButton *Option3 = nullptr;  // Portugal
    QCheckBox *Check1 = nullptr;      // sounds
    QCheckBox *Check4 = nullptr;      // mark the next key
    QCheckBox *Check2 = nullptr;      // colour alert
    RotuloClicavel *Label1 = nullptr; // administrator settings
    AreaClique *Command1 = nullptr;   // OK
    BandaTitulo *Image1 = nullptr;    // title band

    void Command1_Click();
    void Label1_Click();

protected:
    bool previaTecla(QObject *controle, QKeyEvent *ev) override;
    // It closes only through OK, which always applies the shown choices.
    void reject() override {}
};
