#pragma once
// Our own background pictures of the start screen, the profile window and the password
// prompt, drawn in code. Each is drawn in twips (the windows' design units) and scaled
// to the pixel size asked for, so the painted captions sit under the click areas that
// the windows place at the same twips.
#include <QDialog>
#include <QWidget>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace fundosregistro {

// A painted button or caption of a window and the control laid over it.
struct Botao {
    QString nome;   // objectName of the control over it
    QRect tw;       // place and size in twips
    QString texto;  // the painted text (accessible name of the control)
};

// Design sizes, in twips.
inline constexpr double InicioLarguraTw = 12000;
inline constexpr double InicioAlturaTw = 8955;
inline constexpr double NovoAlunoLarguraTw = 7200;
inline constexpr double NovoAlunoAlturaTw = 6300;
inline constexpr double SenhaLarguraTw = 4800;
inline constexpr double SenhaAlturaTw = 2700;

// The start screen's painted buttons (menu, panel buttons, maintenance, refresh).
const QList<Botao> &botoesInicio();
// The button "Clique aqui para cadastrar" of the empty-register panel, within the panel.
const Botao &botaoListaVazia();
// The place of a button of the start screen by its control name; an empty rect if none.
QRect rectInicio(const QString &nome);
// Places of the start screen's controls (twips).
inline constexpr QRect InicioLogo{375, 195, 2265, 780};
inline constexpr QRect InicioText1{600, 3090, 4605, 405};
inline constexpr QRect InicioList1{600, 3555, 4605, 2910};
inline constexpr QRect InicioPicEspere{1155, 4545, 3495, 960};
inline constexpr QRect InicioPicListvazio{6165, 2295, 5265, 4380};
// Where the empty-register panel goes when the last student is deleted.
inline constexpr QPoint InicioPicListvazioAposExcluir{5940, 2295};

// Profile window: buttons and the two slider tracks.
const QList<Botao> &botoesNovoAluno();
inline constexpr QRect NovoAlunoText1{645, 1080, 5910, 375};
inline constexpr QRect NovoAlunoText2{645, 1950, 2400, 375};
inline constexpr QRect NovoAlunoPicture2{645, 3105, 3165, 300};
inline constexpr QRect NovoAlunoPicture1{645, 4470, 3165, 300};
inline constexpr QRect NovoAlunoFaixa{0, 0, 7200, 600};

// Password prompt.
const QList<Botao> &botoesSenha();
inline constexpr QRect SenhaText1{600, 1260, 2400, 375};
inline constexpr QRect SenhaFaixa{0, 0, 4800, 540};

// Each picture is drawn with a painter onto a surface of the given pixel size.
using Desenho = void (*)(QPainter &, QSize);
void inicio(QPainter &p, QSize tamanho);        // menu bar, list heading, panel, painted buttons
void listaVazia(QPainter &p, QSize tamanho);    // "Não há usuário cadastrado" with its button
void espere(QPainter &p, QSize tamanho);        // ground of the wait panel
void novoAluno(QPainter &p, QSize tamanho);     // title, box captions, targets frame, Cancel and OK
void bannerPerfil(QPainter &p, QSize tamanho);  // title banner of the profile mode
void senha(QPainter &p, QSize tamanho);         // title, box caption and OK
// A picture drawn into an image of the given size.
QImage imagem(Desenho desenho, QSize tamanho);

} // namespace fundosregistro

// A panel whose picture is drawn by `desenho` at its size at each paint.
class QuadroDesenhado : public QWidget {
    Q_OBJECT
public:
    QuadroDesenhado(fundosregistro::Desenho desenho, QWidget *pai);

protected:
    void paintEvent(QPaintEvent *ev) override;

private:
    fundosregistro::Desenho m_desenho;
};

// Base of the register's borderless windows: its picture, drawn by `desenho` at the
// window's size, fills it; the window sees the keys of the controls it watches (and its
// own) before they do.
class JanelaDesenhada : public QDialog {
    Q_OBJECT
public:
    using Desenho = fundosregistro::Desenho;
    JanelaDesenhada(Desenho desenho, double larguraTw, double alturaTw, QWidget *pai = nullptr);

protected:
    // A key for `controle` (a watched control or the window itself), before it gets it;
    // true when the window used it up.
    virtual bool previaTecla(QObject *controle, QKeyEvent *ev) = 0;
    void observaTeclas(QWidget *controle);
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;

private:
    Desenho m_desenho;
};
