#pragma once
// Time-out window after a timed lesson or a game that ran out of time; the same lesson
// loads again when it closes.
#include "fundos.h"

class FrmRepetir2 : public JanelaEntreAulas {
    Q_OBJECT
public:
    explicit FrmRepetir2(QWidget *pai = nullptr);

    AreaClique *Image2 = nullptr;  // "REPETIR EXERCÍCIO"
    BandaTitulo *Image1 = nullptr; // title band

public slots:
    void Image2_Click();

protected:
    void Form_KeyDown(int vk) override;
};
