#pragma once
// The restrictions window: which actions ask the administrator password, and the
// change or removal of that password. It closes through OK or through the removal.
#include "fundosregistro.h"

class QCheckBox;
class AreaClique;
class BandaTitulo;

class FrmConfigSenha : public JanelaDesenhada {
    Q_OBJECT
public:
    explicit FrmConfigSenha(QWidget *pai = nullptr);

    QCheckBox *Check1 = nullptr;   // "Cadastrar Alunos"        SMOP1
    QCheckBox *Check2 = nullptr;   // "Excluir Alunos"          SMOP2
    QCheckBox *Check3 = nullptr;   // "Acessar manutenção ..."  SMOP3, never cleared by the user
    QCheckBox *Check4 = nullptr;   // "Alterar Perfil ..."      SMOP4
    AreaClique *Image1 = nullptr;  // change the password
    AreaClique *Image2 = nullptr;  // remove it
    BandaTitulo *Image3 = nullptr; // title band
    AreaClique *Image4 = nullptr;  // OK

    void Check3_Click();
    void Image1_Click();
    void Image2_Click();
    void Image4_Click();

protected:
    bool previaTecla(QObject *, QKeyEvent *) override { return false; }
    void reject() override {}
};
