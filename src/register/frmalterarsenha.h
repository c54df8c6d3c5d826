#pragma once
// Sets or changes the administrator password: typed twice, at least 4 characters.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmAlterarSenha : public QDialog {
    Q_OBJECT
public:
    explicit FrmAlterarSenha(QWidget *pai = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text1 = nullptr;       // the new password
    QLineEdit *Text2 = nullptr;       // typed again
    QPushButton *Command1 = nullptr;  // "&OK", the default button
    QPushButton *Command2 = nullptr;  // "&Cancelar", pressed by Esc

    void Command1_Click();
    void Command2_Click();

private:
    void recomeca();
};
