#pragma once
// The lesson window: the student's name, the toolbar, the drawn keyboard with the
// finger hints and one of the three lesson panels (line lesson, timed, game).
// The line lesson's rules live in licaolinha.h, the timed and game modes in
// form1_modos.cpp; this window owns the widgets and routes keys and clicks.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "shell/platform/teclas.h"

class QLabel;
class QTimer;
class QWidget;
class QInputMethodEvent;
class QKeyEvent;
class QPaintEvent;
class QShowEvent;
class TecladoDesenhado;
class Maos;
class LicaoLinha;
class LinhasDigitadas;
enum class Seguinte;

// Window that follows a lesson that did not open a new phase.
enum class JanelaFim {
    Repetir,   // result window of the line lesson
    Proxima,   // next-lesson window after a timed or game pass
    Repetir2,  // time-out window
};

class Form1 : public QDialog {
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // ---- lesson loading and dispatch -------------------------------------------------
    // Loads lesson n (callers pass G().AulaCorrente) and starts the mode its record names.
    void CarregaAula(qint16 n);
    // Set-up of a line lesson from its record; linhas is cut to 4.
    void CarregaLicao(const QString &registro, qint16 linhas);

    // ---- typed characters ---------------------------------------------------------------
    // A typed character (Windows-1252 code) for the visible panel.
    void Form_KeyPress(int &ansi);
    // The line lesson's key handler (the code may become 32 by the phase 4 rule).
    void DigitaLicao(int &ansi);
    // End of a line lesson: pass or fail against the student's minimums.
    void verifica(qint16 ap, qint16 tqm);
    // One-second speed refresh (line lesson and game).
    void Timer1_Timer();

    // ---- end of a lesson in any mode -------------------------------------------------------
    // passou: the lesson was passed. Lesson 280 passed (with parabensNaUltima) shows the
    // congratulation and the about box and loads nothing. Otherwise a pass raises
    // AulaCorrente, writes the reached lesson when it is new and shows the phase window
    // when that new lesson opens a phase; every other case shows `janela`. Then the lesson
    // now in G().AulaCorrente is loaded.
    void FimDeAula(bool passou, JanelaFim janela, bool parabensNaUltima = true);

    // ---- toolbar --------------------------------------------------------------------------
    void ImgBt_Click(int index);
    void ImgBt_DblClick(int index);

    // ---- keyboard (forwarded to the drawn keyboard) --------------------------------------------
    void CarregaTeclado();
    qint16 tecla(int codigo, int shift = 0) const;
    void Desce(int indice);
    void sobe(int indice);
    void InformaDedo(const QString &c);
    void Sinaliza(const QString &c, bool marca = true);
    void EscondeMarcas();            // hides Shape3, SpEnter and SpEspaco
    void MostraNumerico(bool mostra); // PicNumerico over the keyboard (phase 4)
    bool numericoVisivel() const;
    // The hands of a panel; InformaDedo shows the finger on every registered set.
    void registraMaos(Maos *m);

    // ---- course (no control touched) ------------------------------------------------------------
    static QString Aula(qint16 n);
    static qint16 Fase(const QString &registro);
    static QString PuxaAula(const QString &registro);
    static QString Escolhe(const QString &texto);
    static QString NRand(int d);

    // ---- timed and game modes (form1_modos.cpp) ----------------------------------------------
    void CarregaCrono(const QString &registro);      // kinds C and T (ModoAula set before)
    void CarregaExercicio(const QString &registro);  // game
    // A typed character for the visible timed or game panel; false when neither is shown.
    bool DigitaModo(int ansi);
    void FechaModos();                               // stops the timers of those modes
    void MontaModos();                               // builds PicCrono and PicGame (constructor)

    // ---- controls ---------------------------------------------------------------------------
    QString TeclaEsperada;
    QWidget *Picture1 = nullptr;     // line-lesson panel
    QWidget *PicCrono = nullptr;     // timed panel (PicCronoPainel, made by MontaModos)
    QWidget *PicGame = nullptr;      // game panel (PicGamePainel, made by MontaModos)
    TecladoDesenhado *teclado = nullptr;
    Maos *maosLicao = nullptr;       // finger markers 1-10, on Picture1
    QLabel *Label8 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label1[5] = {};          // model rows 1..4 (0 unused)
    QLabel *Label2[5] = {};          // typed rows 1..4 (0 unused)
    QLabel *lbP = nullptr;           // cursor
    QWidget *Picture6 = nullptr;     // "Tecle Enter" hint
    QLabel *Label4 = nullptr;
    QLabel *LbToques = nullptr;
    QLabel *lbAcertos = nullptr;
    QLabel *lbErros = nullptr;
    QLabel *lbTPM = nullptr;
    QLabel *lbAproveitamento = nullptr;
    QLabel *lbfase = nullptr;
    QLabel *LbLicao = nullptr;
    QWidget *ImgBt[7] = {};
    QTimer *Timer1 = nullptr;
    LicaoLinha *licao() const { return m_licao.get(); }

protected:
    void keyPressEvent(QKeyEvent *ev) override;
    void keyReleaseEvent(QKeyEvent *ev) override;
    void inputMethodEvent(QInputMethodEvent *ev) override;
    bool event(QEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;
    void showEvent(QShowEvent *ev) override;

private:
    void Form_Load();
    void montaJanela();
    void montaPicture1();
    void mostraLicao();              // labels and colours from the line-lesson engine
    void mostraTPM();                // lbTPM and the cursor's colour
    // The window that follows the end of a lesson, then the lesson now current.
    void segueAula(Seguinte s, JanelaFim janela);
    void posicionaCursor();
    void mostraDica();
    void sair();
    void tocaClique(bool aceito);
    // What every mode's engine asks of the window: mark the next character (it becomes
    // TeclaEsperada) and switch the one-second refresh.
    void marcaEsperada(const QString &c, bool marca);
    void ligaTimer1(bool liga);

    // Typed characters wait here in arrival order: a drawn key's repaint yields to
    // pending events, and a key that arrives meanwhile is judged after this one.
    void julgaFila();

    std::unique_ptr<LicaoLinha> m_licao;
    LinhasDigitadas *m_digitadas = nullptr;   // paints the typed rows Label2
    QImage m_fundo;                  // background picture, kept only when adapted to another DPI
    CompoeTeclas m_compoe;           // dead keys, composed the Windows way
    QList<int> m_fila;
    bool m_julgando = false;
};

// Texts of the start screen's panel when the lesson window closes by Sair: the student's
// minimums and the lesson being worked (G().AulaCorrente), which may lie below his
// stored one. The start screen's action "FrmInicio.AtualizaPainel" shows them.
QString textoPainelPerfilSaida();
QString textoPainelAulaSaida();
