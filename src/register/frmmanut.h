#pragma once
// The student deletion window: the register's students with a check box each; deletes
// the ticked ones or all of them.
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class FrmManut : public QDialog {
    Q_OBJECT
public:
    explicit FrmManut(QWidget *pai = nullptr);

    QLabel *Label1 = nullptr;
    QListWidget *List1 = nullptr;     // item i is G().Alunos[i + 1]
    QPushButton *Command2 = nullptr;  // "Excluir alunos selecionados"
    QPushButton *Command4 = nullptr;  // "Excluir todos"
    QPushButton *Command1 = nullptr;  // "&Fechar"

    // Fills the list and G().Alunos from the register of the folder; false when the
    // user gave up on an unreadable folder (the window then closes, or does not open).
    bool CarregaAlunosManut(const QString &pasta);
    void Habilitabotoes(bool habilita);
    // The load at the window's opening did not give up: the window may be shown.
    bool carregou() const { return m_carregou; }

    void Command1_Click();
    void Command2_Click();
    void Command4_Click();

public slots:
    void reject() override;

private:
    void recarrega();

    QStringList m_codigos;            // the key of each item, in list order
    bool m_carregando = false;
    bool m_carregou = false;
};
