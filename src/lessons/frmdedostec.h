#pragma once
// Finger-to-key chart, shown after the finger-position chart; any key or a click closes it.
#include "fundos.h"

class FrmDedosTec : public JanelaEntreAulas {
    Q_OBJECT
public:
    explicit FrmDedosTec(QWidget *pai = nullptr);

protected:
    void Form_Click() override;
    void Form_KeyDown(int vk) override;
};
