#pragma once
// The profile window: adds a student to the open register (G().ModoCadastro "Novo"), or
// changes the selected student's two targets and his password (any other mode, the
// callers use "Perfil"). The caller sets ModoCadastro (and AlunoAtual) before creating
// it; a created student's name comes back in G().NovoAlunoNome.
#include "fundosregistro.h"

class QLabel;
class QLineEdit;
class QWidget;
class AreaClique;
class BandaTitulo;
class Figura;

// The drawn sliders' geometry and formulas, in twips within the track.
namespace deslizante {
inline constexpr double LarguraTrilha = 3165;  // W
inline constexpr double LarguraPolegar = 195;  // w

// Speed while dragging: 80 to 300 in tens.
int velocidadeArrasto(double L, double W = LarguraTrilha, double w = LarguraPolegar);
// Speed for a placement: the raw number, not taken to tens.
int velocidadePosicao(double L, double W = LarguraTrilha, double w = LarguraPolegar);
// Precision, while dragging and for a placement: 80 to 100 on the drag range.
int precisao(double L, double W = LarguraTrilha, double w = LarguraPolegar);
// The drag ranges of the thumb's left edge.
double limitaVelocidade(double L, double W = LarguraTrilha, double w = LarguraPolegar);
double limitaPrecisao(double L, double W = LarguraTrilha, double w = LarguraPolegar);
// The leftmost L (1, 2, ... up to W) whose position value is v; 0 when none.
double posicaoVelocidade(int v, double W = LarguraTrilha, double w = LarguraPolegar);
double posicaoPrecisao(int v, double W = LarguraTrilha, double w = LarguraPolegar);
}

// One drawn slider: the track (Picture1/Picture2) with its filled part (ImgST2/ImgST)
// and its thumb (Image3/Image4). Positions are kept in twips, as the formulas use them.
class TrilhaDeslizante : public QWidget {
    Q_OBJECT
public:
    TrilhaDeslizante(const QString &nome, const QString &nomePolegar, const QString &nomePreenchido, QWidget *pai);
    QWidget *polegar = nullptr;
    QWidget *preenchido = nullptr;
    double L = 0;  // the thumb's left edge, twips
    void posiciona(double esquerdaTw);  // moves the thumb and sizes the filled part
signals:
    // The left button moved over the thumb: x is the pointer within the thumb, in twips.
    void arrastado(double xTw);
protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;
};

class FrmNovoAluno : public JanelaDesenhada {
    Q_OBJECT
public:
    explicit FrmNovoAluno(QWidget *pai = nullptr);

    QLineEdit *Text1 = nullptr;   // the name (locked in profile mode)
    QLineEdit *Text2 = nullptr;   // the password (masked)
    TrilhaDeslizante *Picture2 = nullptr;  // speed track; thumb Image4, filled ImgST
    TrilhaDeslizante *Picture1 = nullptr;  // precision track; thumb Image3, filled ImgST2
    QLabel *Label5 = nullptr;     // speed value
    QLabel *Label3 = nullptr;     // precision value
    QLabel *Label4 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr;
    Figura *ImgPerfil = nullptr;  // profile banner, hidden until the caller shows it
    BandaTitulo *Image7 = nullptr;
    AreaClique *Image8 = nullptr; // Cancel
    AreaClique *Image9 = nullptr; // OK

    void AjustaScrollVelocidade(qint16 v);
    void AjustaScrollPrecisao(qint16 v);
    // Mouse moves over the thumbs (botoes: the buttons held; x: twips within the thumb).
    void Image4_MouseMove(Qt::MouseButtons botoes, double xTw);
    void Image3_MouseMove(Qt::MouseButtons botoes, double xTw);
    void Image8_Click();
    void Image9_Click();

    // The sliders' values: the leading number of their labels.
    int valorVelocidade() const;
    int valorPrecisao() const;

protected:
    bool previaTecla(QObject *controle, QKeyEvent *ev) override;

private:
    bool modoNovo() const;
    void gravaNovo();
    // Places a thumb at L (0 = no place: hidden, label kept) for the value v.
    void ajusta(TrilhaDeslizante *trilha, QLabel *rotulo, const QString &sufixo, qint16 v, double L);
    void arrasta(TrilhaDeslizante *trilha, QLabel *rotulo, const QString &sufixo, double L, int valor);
};

// The message for a name that cannot be stored in a register line ("" = the name is fine).
QString ProblemaNoNome(const QString &nome);
