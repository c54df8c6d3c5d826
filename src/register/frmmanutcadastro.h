#pragma once
// The register maintenance window: shows the open register's folder, switches to
// another register (creating one on request), copies the register file elsewhere and
// opens the student deletion window.
#include "fundosregistro.h"

class QLineEdit;
class AreaClique;
class BandaTitulo;

class FrmManutCadastro : public JanelaDesenhada {
    Q_OBJECT
public:
    explicit FrmManutCadastro(QWidget *pai = nullptr);

    QLineEdit *Text1 = nullptr;      // the register folder
    AreaClique *Image3 = nullptr;    // the student list
    AreaClique *ImgAbrir = nullptr;  // use another existing register
    AreaClique *ImgNovo = nullptr;   // create a new register
    AreaClique *ImgBackup = nullptr; // copy the register
    AreaClique *Image1 = nullptr;    // close
    BandaTitulo *Image2 = nullptr;   // title band

    // Switches to the register in pasta (completed in place with its separator),
    // creating one on request. True when switched.
    bool LocalCadastro(QString &pasta);
    // Reloads the start screen's register from G().PastaCadastro.
    void CarregaList(const QString &pasta = {});

    void Image1_Click();
    void Image3_Click();
    void ImgAbrir_Click();
    void ImgNovo_Click() { ImgAbrir_Click(); }
    void ImgBackup_Click();

protected:
    bool previaTecla(QObject *, QKeyEvent *) override { return false; }
    // Closed only by its close button, which checks a typed folder first.
    void reject() override {}

private:
    void voltaAoTexto();
};

// The message for a folder that failed the read test and names a network location.
QString MensagemLocalDeRede(const QString &pasta);
