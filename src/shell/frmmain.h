#pragma once
// The full-screen backdrop with which the program starts; its load runs the start-up.
#include <QImage>
#include <QWidget>

class ImagemEsticada : public QWidget {
    Q_OBJECT
public:
    explicit ImagemEsticada(QWidget *pai = nullptr);
    void setImagem(const QImage &img);
    const QImage &imagem() const { return m_img; }

signals:
    void pintada();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_img;
};

class FrmMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmMain(QWidget *pai = nullptr);
    void Form_Load();
    void Form_Activate();
    void VerificaUpdate();
    bool inicioMostrado() const { return m_inicioMostrado; }
    ImagemEsticada *Image1 = nullptr;
    bool imagemPropria = false;  // "background.jpg" was loaded

    static QImage imagemEmbutida();

signals:
    void primeiraPintura();

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;

private:
    bool m_inicioMostrado = false;
    bool m_pintou = false;
};
