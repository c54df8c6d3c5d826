#pragma once
// The line lesson without widgets: one line typed four times, each row ending with
// Enter, judged key by key against the student's minimums. The window shows what this
// engine holds (rows, counters, colours, the Enter hint) and opens the window it names
// at the end. Also the scoring formulas that the game shares.
#include <QColor>
#include <QString>
#include <QtGlobal>
#include <functional>

// Colours of the lesson panels.
namespace coresLicao {
inline const QColor Vermelho(0xFF, 0x40, 0x11);   // a value below the student's minimum
inline const QColor Normal(0xC0, 0xC0, 0xC0);     // statistics (LbToques)
inline const QColor Digitado(0x00, 0x80, 0x00);   // typed rows
inline const QColor DigitadoAlerta(0x00, 0xC0, 0x00); // typed rows right after a load, alert colours on
inline const QColor CursorSemAlerta(0xFF, 0x80, 0x00); // cursor once the alert colours are switched off
}

// ---- scoring ---------------------------------------------------------------------------
// Rounds to the nearest integer (ties to even); false (saida unchanged) when v is not
// finite or the result does not fit 16 bits.
bool Arredonda16(double v, qint16 &saida);
// Time of day in whole seconds: the clock's value rounded to the nearest, ties to even.
qint32 SegundosInteiros(double t);
// The clock's seconds since midnight as the single-precision value the formulas take.
double AgoraSimples();
// Keystroke speed 60 / (t - inicio + 0.1) * certos; false (value unchanged) when the
// result does not fit 16 bits.
bool VelocidadeToque(double t, qint32 inicio, qint32 certos, qint16 &velocidade);
// One-second refresh: 60 / (t - inicio) * certos; false on a zero difference or a
// result outside 16 bits.
bool VelocidadeRefresh(double t, qint32 inicio, qint32 certos, qint16 &velocidade);
// 100 / ((acertos + erros) / acertos) rounded down; 0 with no hit.
qint16 CalculaPrecisao(int acertos, int erros);

// ---- end of a lesson, in every mode -------------------------------------------------------
enum class Seguinte {
    Parabens,  // lesson 280 passed: congratulation shown, about box next, nothing loaded
    Fase,      // first pass into a new phase: the phase window
    Janela,    // the mode's own window (result, next lesson or time-out)
};
// A pass of lesson 280 (when `parabensNaUltima`) shows the congratulation and changes
// nothing. Any other pass raises AulaCorrente; a lesson beyond the student's stored one
// becomes his LicaoAtual and his line is written. Fase only when that new lesson opens
// a new phase.
Seguinte FechaAula(bool passou, bool parabensNaUltima = true);

// Messages of the letter-case check at the first character.
QString MensagemMaiuscula(QChar esperado);
QString MensagemMinuscula();
QString MensagemParabens();

class LicaoLinha {
public:
    // What the window does for the engine.
    std::function<void(const QString &, bool)> sinaliza;  // marks the next character
    std::function<void(bool)> timer1;                     // starts / stops Timer1
    std::function<void(bool)> mostraNumerico;             // the keypad, before the first mark

    enum class Tecla {
        Ignorada,   // lesson complete, or the case message was shown
        Acerto,
        Erro,
    };

    // Colours that CarregaAula gives the typed rows before the loader runs.
    void preparaCores();
    // Set-up from the lesson record; linhas is cut to 4.
    void carrega(const QString &registro, qint16 linhas);
    // A typed character (Windows-1252 code); ansi may become 32 by the phase 4 rule.
    Tecla digita(int &ansi);
    // End of the lesson: the pass test on the precision ap and VelocidadeObtida, then
    // which window follows.
    Seguinte verifica(qint16 ap);
    // One-second refresh; false (nothing done) until the first counted keystroke.
    bool tick();
    // The options window switched the alert colours off.
    void alertaDesligado();

    bool completa() const;
    // The character expected at the current position; "" past the last row.
    QString esperado() const;

    // ---- what the window shows ----
    QString modelo;                 // the line followed by a carriage return
    QString digitado[5];            // typed rows 1..4
    bool dica = false;              // "Tecle Enter"
    bool numerico = false;          // PicNumerico over the keyboard
    qint16 faseLicao = 0;           // lbfase
    // lbTPM: "0" after a load, although VelocidadeObtida keeps the last lesson's value
    // until the first hit.
    QString textoTPM = QStringLiteral("0");
    QString textoAproveitamento = QStringLiteral("0");
    QColor corDigitado = coresLicao::Digitado;
    QColor corCursor = coresLicao::Digitado;
    QColor corTPM = coresLicao::Normal;
    QColor corAproveitamento = coresLicao::Normal;
    bool ultimoPassou = false;      // pass test of the last verifica

private:
    bool tpmVermelho() const { return corTPM == coresLicao::Vermelho; }
    bool aproveitamentoVermelho() const { return corAproveitamento == coresLicao::Vermelho; }
    void iniciaTimer(bool liga) { if (timer1) timer1(liga); }
};
