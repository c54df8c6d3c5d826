#pragma once
// The folder picker: the prompt above a tree of the file system's folders (names only),
// a status line with the selected folder's path, and OK and Cancelar.
#include <QDialog>

class QFileSystemModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QTimer;
class QTreeView;

class SeletorPasta : public QDialog {
    Q_OBJECT
public:
    // Owned by dono's window; starts on pastaInicial when that folder exists, otherwise
    // on the file system's root.
    SeletorPasta(const QString &prompt, const QString &pastaInicial, QWidget *dono = nullptr);

    QLabel *rotuloPrompt = nullptr;
    QTreeView *arvore = nullptr;
    QLabel *status = nullptr;       // the selected folder's path
    QPushButton *botaoOk = nullptr;
    QPushButton *botaoCancelar = nullptr;
    QFileSystemModel *modelo = nullptr;

    // The selected folder's path as the system writes it; "" when nothing is selected.
    QString pastaSelecionada() const;
    // The picker's answer once closed: the selected folder after OK, "" after Cancelar.
    QString resposta() const;
    // Selects the folder and brings it into view; false when it is not a folder.
    bool selecionaPasta(const QString &caminho);

private:
    void selecaoMudou();
    void pastaLida(const QString &lida);

    QString m_inicial;           // the start folder, cleaned; "" once it is no longer followed
    bool m_selecionando = false; // the selection is the picker's own, not the user's
    QTimer *m_segue = nullptr;   // brings the start folder back into view once its folder is read
};
