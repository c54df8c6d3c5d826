#pragma once
// The start screen.
#include <QDialog>

class FrmInicio : public QDialog {
    Q_OBJECT
public:
    explicit FrmInicio(QWidget *pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent *ev) override;
};
