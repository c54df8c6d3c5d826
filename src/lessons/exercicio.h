#pragma once
// The letter-and-word game without widgets. Items of the lesson's list are drawn at
// random and shown one at a time; each right key moves the runner one step towards
// the goal, each error two steps back, and a clock that starts with the first key
// grows the time bars. Reaching the goal first wins; the clock reaching it loses.
//
// Places are in twips, relative to the track. The window calls tick() from Timer_G,
// fimPausa() 0.1 second after pausa() began, and paints what this engine holds.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

// Game clock interval in ms for a minimum speed (capped at 160) and a pace in percent;
// false when it cannot be computed or is beyond what the timer takes.
bool IntervaloJogo(qint16 velocidadeMinima, double percentual, int &intervalo);

class Exercicio {
public:
    static constexpr int VELOCIDADE_MAXIMA = 160;
    static constexpr int PAUSA_MS = 100;         // after a finished item of several characters
    static constexpr int PRIMEIRO_ITEM = 7;      // field of the first item in the record

    // What the window does for the engine.
    std::function<void(const QString &, bool)> sinaliza;
    std::function<void(bool)> timer1;            // the one-second speed refresh on / off
    std::function<void()> novoItem;              // the item shown changed: repaint it
    std::function<void(bool)> mostraNumerico;    // the keypad over the keyboard (phase above 3)

    // Track and marker widths, in twips.
    double larguraPista = 7350;
    double larguraCorredor = 450;

    // Game set-up from the lesson record (upper-cased here).
    void carrega(const QString &registro);

    enum class Tecla {
        Ignorada,   // a space
        Adiada,     // arrived during the pause: judged when the next item is in place
        Acerto,
        Erro,
        Pausa,      // the item is complete: call fimPausa() after PAUSA_MS
        Venceu,     // progress reached the goal: the clock is stopped
    };
    Tecla digita(int ansi);
    // The pause is over: the next item is drawn and shown, then the keys that arrived
    // meanwhile are judged; returns the result of the last of them (Acerto when none).
    Tecla fimPausa();
    // One tick of the clock; true when the clock reached the goal (the clock is stopped).
    bool tick();
    void para() { relogioAtivo = false; emPausa = false; m_fila.clear(); }

    // The item's field drawn by r (0 <= r < 1): Int(N * r) + 7.
    static int campoSorteado(int totalItens, double r);
    QString item(int campo) const;

    // ---- state ----
    QString RegistroExercicio;
    qint16 TicksJogo = 0;
    qint16 MetaJogo = 0;
    qint16 TotalItens = 0;
    qint16 ProgressoJogo = 0;
    QString PalavraAtual;
    qint16 PosPalavra = 1;
    QString TeclaEsperada;
    int intervalo = 1000;       // Timer_G, ms; kept when a record gives none
    bool relogioAtivo = false;  // Timer_G running
    bool emPausa = false;

    // what the panel shows
    QString fase;               // phase of the lesson
    bool numerico = false;      // phase above 3: the keypad covers the keyboard
    QString digitado;           // lbPalavra(1)
    bool digitadoVisivel = false;
    bool moldura = false;       // ImgMoldura shown
    int desenhoMoldura = 1;     // ImgMold(1..3), chosen per game
    double corredorEsq = 0;     // Image3
    double barraLarg = 0;       // Image2 and Image4
    bool barraVermelha = false; // Image4 shown

    void AjustaMetaJogo();

private:
    Tecla julga(int ansi);
    void proximoItem();
    void marca();
    void posicionaCorredor();
    void contaToques();
    QString sorteiaOutro() const;
    QList<int> m_fila;
};
