#pragma once
// Phase introduction for the phase of the lesson in progress, laid exactly over the lesson
// window. Esc, Enter, the space bar or a click on the text close it.
#include "fundos.h"

class FrmFase : public JanelaEntreAulas {
    Q_OBJECT
public:
    explicit FrmFase(QWidget *pai = nullptr);
    // Text of a phase (1 to 4); "" for any other number.
    static QString textoFase(int fase);

    RotuloClicavel *Label1 = nullptr;  // phase text
    QLabel *Label3 = nullptr;          // its shadow
    QLabel *Label6 = nullptr;          // "FASE n"
    QLabel *Label5 = nullptr;          // its shadow

public slots:
    void Label1_Click();

protected:
    void Form_KeyDown(int vk) override;
};
