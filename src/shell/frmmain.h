#pragma once
// The full-screen backdrop with which the program starts; its load runs the start-up.
#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;

// A picture stretched to the control's size: a loaded image, or a drawing made for a
// base size (drawn at paint time, so a full-screen backdrop keeps no copy in memory).
class ImagemEsticada : public QWidget {
    Q_OBJECT
public:
    explicit ImagemEsticada(QWidget *pai = nullptr);
    void setImagem(const QImage &img);
    void setDesenho(std::function<void(QPainter &)> desenho, QSize base);
    const QImage &imagem() const { return m_img; }
    QSize tamanhoBase() const { return m_img.isNull() ? m_base : m_img.size(); }
    void desenha(QPainter &p, const QRect &area) const; // the picture stretched to `area`

signals:
    void pintada();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_img;
    std::function<void(QPainter &)> m_desenho;
    QSize m_base;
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

    static void desenhaEmbutida(QPainter &p); // the built-in 1024 x 768 picture

signals:
    void primeiraPintura();

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;

private:
    bool m_inicioMostrado = false;
    bool m_pintou = false;
    bool m_fundoNoServidor = false;
};
