#pragma once
// Result of a line lesson: required against obtained speed and precision, a hint when
// fast but careless, and the pass panel when both minimums are met.
#include "fundos.h"

#include <array>

class FrmRepetir : public JanelaEntreAulas {
    Q_OBJECT
public:
    explicit FrmRepetir(QWidget *pai = nullptr);

    // Label3(3) obtained precision, (4) obtained speed, (5) required precision,
    // (6) required speed; objectNames "Label3_3" ... "Label3_6".
    std::array<QLabel *, 7> Label3{};
    QLabel *ImgV = nullptr;        // speed mark; accessible name "certo" or "errado"
    QLabel *ImgP = nullptr;        // precision mark
    QLabel *ImGOK = nullptr;       // tick picture, outside the visible area
    QLabel *ImgX = nullptr;        // cross picture, outside the visible area
    Figura *Picture1 = nullptr;    // hint panel
    Figura *Picture2 = nullptr;    // pass panel
    QLabel *Label1 = nullptr;      // line of text inside the pass panel
    AreaClique *Image2 = nullptr;  // "TENTAR NOVAMENTE"
    AreaClique *Image3 = nullptr;  // "REPETIR LIÇÃO"
    AreaClique *Image4 = nullptr;  // "PRÓXIMA LIÇÃO"
    BandaTitulo *Image1 = nullptr; // title band

public slots:
    void Image2_Click();
    void Image3_Click();
    void Image4_Click();
    void Picture2_Click();

protected:
    void Form_KeyDown(int vk) override;
};
