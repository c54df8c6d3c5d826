#pragma once
// Our own background pictures of the start screen, the profile window and the password
// prompt, drawn in code. Each is drawn in twips (the windows' design units) and scaled
// to the pixel size asked for, so the painted captions sit under the click areas that
// the windows place at the same twips.
#include "lessons/fundos.h"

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

// Options window: the three frames, their controls and OK (Command1).
inline constexpr double OpcLarguraTw = 6900;
inline constexpr double OpcAlturaTw = 6480;
inline constexpr QRect OpcFaixa{0, 0, 6900, 540};
inline constexpr QRect OpcQuadroTeclado{300, 780, 6300, 1860};
inline constexpr QRect OpcQuadroPreferencias{300, 2820, 6300, 1440};
inline constexpr QRect OpcQuadroSenha{300, 4440, 6300, 1200};
inline constexpr QRect OpcOption1{600, 1560, 5800, 285};
inline constexpr QRect OpcOption2{600, 1860, 5800, 285};
inline constexpr QRect OpcOption3{600, 2160, 5800, 285};
inline constexpr QRect OpcCheck1{600, 3300, 5800, 285};
inline constexpr QRect OpcCheck4{600, 3600, 5800, 285};
inline constexpr QRect OpcCheck2{600, 3900, 5800, 285};
inline constexpr QRect OpcLabel1{600, 5220, 3000, 300};
const QList<Botao> &botoesOpc();

// Restrictions window: four check boxes and three buttons.
inline constexpr double ConfigSenhaLarguraTw = 6000;
inline constexpr double ConfigSenhaAlturaTw = 3780;
inline constexpr QRect ConfigSenhaFaixa{0, 0, 6000, 540};
inline constexpr QRect ConfigSenhaQuadro{300, 1080, 5400, 1620};
// Check box k (1..4) at ConfigSenhaQuadro's left + 300, top 1200 + 360 (k - 1).
inline constexpr int ConfigSenhaCheckTopo = 1200;
const QList<Botao> &botoesConfigSenha();

// Student password window.
inline constexpr double SenhaUserLarguraTw = 4800;
inline constexpr double SenhaUserAlturaTw = 3240;
inline constexpr QRect SenhaUserText1{600, 990, 3600, 375};
inline constexpr QRect SenhaUserText2{600, 1770, 2400, 375};
const QList<Botao> &botoesSenhaUser();

// Register maintenance window: the folder box, the student-list button beside it, the
// three linked texts and the close button.
inline constexpr double ManutLarguraTw = 7800;
inline constexpr double ManutAlturaTw = 5880;
inline constexpr QRect ManutFaixa{0, 0, 7800, 540};
inline constexpr QRect ManutText1{420, 1080, 5100, 375};
const QList<Botao> &botoesManutCadastro();

// Each picture is drawn with a painter onto a surface of the given pixel size.
using Desenho = void (*)(QPainter &, QSize);
void inicio(QPainter &p, QSize tamanho);        // menu bar, list heading, panel, painted buttons
void listaVazia(QPainter &p, QSize tamanho);    // "Não há usuário cadastrado" with its button
void espere(QPainter &p, QSize tamanho);        // ground of the wait panel
void novoAluno(QPainter &p, QSize tamanho);     // title, box captions, targets frame, Cancel and OK
void bannerPerfil(QPainter &p, QSize tamanho);  // title banner of the profile mode
void senha(QPainter &p, QSize tamanho);         // title, box caption and OK
void opc(QPainter &p, QSize tamanho);           // title, the three frames with their texts, OK
void configSenha(QPainter &p, QSize tamanho);   // title, heading, the boxes' frame, three buttons
void senhaUser(QPainter &p, QSize tamanho);     // title, two box captions, Cancel and OK
void manutCadastro(QPainter &p, QSize tamanho); // title, folder caption, three links, buttons
// A picture drawn into an image of the given size.
QImage imagem(Desenho desenho, QSize tamanho);

} // namespace fundosregistro

// A click area over a painted button that the keyboard reaches too: Tab gives it the
// focus, shown by a dotted frame, and Space presses it. Keys it does not use go on to
// its window.
class BotaoPintado : public AreaClique {
    Q_OBJECT
public:
    BotaoPintado(const fundosregistro::Botao &botao, QWidget *pai);

protected:
    void paintEvent(QPaintEvent *ev) override;
};

// The hourglass pointer over a disabled window while it works (espera), and back.
void EsperaJanela(QWidget *janela, bool espera);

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
    // Whether a paint has covered the whole window since it was last shown.
    bool pintadaInteira() const { return m_pintadaInteira; }
    bool event(QEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;

private:
    const QImage &fundoSob(const QRect &onde);

    Desenho m_desenho;
    // Whether the toolkit's deferred request to paint all of the window, queued when it
    // was shown, is still to come; whether a paint has covered the whole window since.
    bool m_pedidoDoShow = false;
    bool m_pintadaInteira = false;
    // The picture under the text box that repainted last: its caret blinks twice a
    // second, and a blink should not draw the whole window's picture again.
    struct Fundo {
        QRect onde;
        QSize janela;
        QImage imagem;
    } m_fundo;
};
