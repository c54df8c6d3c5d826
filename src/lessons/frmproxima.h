#pragma once
// Next-lesson window after a passed timed lesson or a won game: names the lesson that
// comes next; "REPETIR LIÇÃO" steps back so the lesson just passed loads again.
#include "fundos.h"

class FrmProxima : public JanelaEntreAulas {
    Q_OBJECT
public:
    explicit FrmProxima(QWidget *pai = nullptr);

    QLabel *Label4 = nullptr;      // "Próxima aula:"
    QLabel *Label1 = nullptr;      // the next lesson
    AreaClique *Image1 = nullptr;  // "REPETIR LIÇÃO"
    AreaClique *Image2 = nullptr;  // "PRÓXIMA LIÇÃO"
    BandaTitulo *Image3 = nullptr; // title band

public slots:
    void Image1_Click();
    void Image2_Click();

protected:
    void Form_KeyDown(int vk) override;
};
