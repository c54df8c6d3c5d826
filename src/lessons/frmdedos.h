#pragma once
// Finger-position chart, shown every time a student enters. While it is on screen the
// lesson window is loaded hidden; closing it shows the finger-to-key chart.
#include "fundos.h"

class Form1;

class FrmDedos : public JanelaEntreAulas {
    Q_OBJECT
public:
    explicit FrmDedos(QWidget *pai = nullptr);

protected:
    void Form_Activate() override;
    void Form_Click() override;
    void Form_KeyDown(int vk) override;
    void Form_Unload() override;
};

// The lesson window as a single program-wide instance: the one that is loaded (hidden,
// or open), else nullptr. A lesson window that was shown and closed counts as unloaded.
Form1 *Form1Aberto();
// The loaded lesson window, loading it hidden first when there is none (its load runs
// then). The start screen shows this instance: svc().mostrarModal(Form1Carregado()).
Form1 *Form1Carregado();
