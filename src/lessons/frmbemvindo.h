#pragma once
// Welcome window, shown once to a student who has never started. Any key, or a click on
// the painted "PRESSIONE QUALQUER TECLA PARA CONTINUAR", closes it; closing makes lesson 1
// the lesson in progress and shows the first phase introduction.
#include "fundos.h"

class FrmBemVindo : public JanelaEntreAulas {
    Q_OBJECT
public:
    explicit FrmBemVindo(QWidget *pai = nullptr);
    AreaClique *Image1 = nullptr;

public slots:
    void Image1_Click();

protected:
    void Form_Activate() override;
    void Form_KeyDown(int vk) override;
    void Form_Unload() override;
};
