#pragma once
// About box: product and version, the contact page, the agreement text shown by
// enlarging the window, and the update check on demand.
#include <QDialog>
#include <QLabel>
#include <functional>

class QPushButton;
class QPlainTextEdit;
class QFrame;
class DL;

// A label that acts as a link.
class RotuloLink : public QLabel {
    Q_OBJECT
public:
    RotuloLink(const QString &nome, const QString &texto, QWidget *pai);
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class FrmSobre : public QDialog {
    Q_OBJECT
public:
    explicit FrmSobre(QWidget *pai = nullptr);

    QLabel *Image1 = nullptr;      // product picture
    QLabel *Label1 = nullptr;      // version line
    QLabel *Label2 = nullptr;
    QFrame *Line1 = nullptr;
    RotuloLink *Label9 = nullptr;  // "Contrato de licença"
    RotuloLink *Label7 = nullptr;  // "Suporte técnico"
    RotuloLink *Label10 = nullptr; // "Atualizar"
    QPushButton *Command1 = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QLabel *Image5 = nullptr;      // pointer picture of the links
    DL *DL1 = nullptr;

    // The version line for a version: the revision only when above 0.
    static QString linhaVersao(int major, int minor, int revision);
    // Reads a registry string (path, name, default); tests put a store of their own here.
    static std::function<QString(const QString &, const QString &, const QString &)> LeRegistro;
    static QImage desenhaProduto(QSize tamanho);
    int alturaExterna() const;       // pixels, frame included
    void setAlturaExterna(int px);

    // A close request while the update query runs does nothing: the query takes no input.
    void reject() override;

public slots:
    void Label7_Click();
    void Label9_Click();
    void Label10_Click();
    void Command1_Click();

private:
    bool m_consultando = false;
};
