#pragma once
// The timed modes without widgets. Kind C shows the whole text standing still, kind T
// on a strip that scrolls left as the student types; in both a pace line runs from
// the text's left end to its right end at the student's pace, and the text must be
// typed before the line passes it. A wrong key flashes the line red and makes it run
// four times as fast for three ticks. Nothing is counted or scored.
//
// Places and sizes are in twips: the strip's coordinates for the text, the line and
// the underline; the viewport's for the strip. The window calls the two tick handlers
// from its timers and paints what this engine holds.
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace coresCrono {
inline const QColor Ouro(0xD9, 0xB3, 0x01);     // the line, the underline, the typed part
inline const QColor Vermelho(0xFF, 0x00, 0x00); // flashing line, typed part left behind
inline const QColor Texto(0xE0, 0xE0, 0xE0);    // the text still to type
}

// Sizes of the timed panel, in twips.
struct GeometriaCrono {
    double larguraPainel = 11280;   // PicCrono
    double larguraVisor = 11115;    // Picture7, the viewport
    double alturaTira = 1335;       // Picture2 and Line1
};

// The selected student's minimum speed; 0 while none is selected.
qint16 VelocidadeMinimaAtual();
// Keystrokes per minute at p percent of the minimum speed (p 0 means 98), at least 1.
qint16 RitmoCrono(qint16 velocidadeMinima, int percentual);
// Pace timer interval: five ticks per keystroke.
int IntervaloCrono(qint16 ritmo);
// Caps Lock hint for the first key of a text when it differs only in case.
QString MensagemCapsCrono(bool maiuscula);

class Cronometrado {
public:
    static constexpr int LARGURA_LINHA = 15;
    static constexpr int LARGURA_LINHA_ERRO = 50;
    static constexpr int FOLGA_LINHA = 75;       // the line starts this far left of the text
    static constexpr int ESQUERDA_TIRA_T = 120;  // the strip's start in kind T
    static constexpr int LARGURA_ANDER = 240;
    static constexpr int ALTURA_ANDER = 45;
    static constexpr int PONTOS_C = 26;          // kind C starts here and goes down to 16
    static constexpr int PONTOS_C_MINIMO = 16;
    static constexpr int PONTOS_T = 18;          // kind T: 18, or 20 for a short text
    static constexpr int PONTOS_T_CURTO = 20;
    static constexpr QChar NBSP = QChar(0xA0);   // separator of the generated letter runs

    explicit Cronometrado(GeometriaCrono geo = {}) : geo(geo) {}

    // What the window does for the engine.
    // Size of a text, in twips, in the panel's bold face at a point size.
    std::function<QSizeF(const QString &texto, int pontos)> mede;
    // Marks the next character on the keyboard (empty past the end).
    std::function<void(const QString &, bool)> sinaliza;
    // A repaint while the engine works (wrong key, pace tick).
    std::function<void()> repinta;

    // Set-up of kind C; falls back to kind T (ModoAula "CronoT") for a text too wide
    // at 16 points.
    void carregaC(const QString &registro);
    // Set-up of kind T.
    void carregaT(const QString &registro);

    enum class Tecla {
        Ignorada,   // nothing to type
        Mensagem,   // first key of the wrong case: hint shown, nothing else
        Acerto,
        Erro,
        Passou,     // the last character typed in time: both timers stopped
    };
    Tecla digita(int ansi);

    enum class Ritmo { Segue, Esgotado };
    // One tick of the pace line; Esgotado when the line has passed the text (the pace
    // timer is then stopped).
    Ritmo tickRitmo();
    // One tick of the scroll (kind T), every 40 ms.
    void tickRolagem();

    // Both timers off (lesson change, window closing).
    void para();

    // ---- state ----
    GeometriaCrono geo;
    bool modoT = false;
    QString texto;              // LbCrono(0)
    int pontos = PONTOS_T;
    qint16 PosCrono = 1;
    qint16 PassoCrono = 0;
    qint16 PiscaErro = 0;
    qint16 ritmo = 0;           // keystrokes per minute
    int intervalo = 0;          // Timer_Crono, ms
    bool ritmoAtivo = false;    // Timer_Crono running
    bool rolagemAtiva = false;  // TimerCronoT running
    bool vazio = true;          // nothing to type: keys are ignored, the line stays

    // places in twips (text, overlay, line and underline in the strip; the strip in the viewport)
    double textoEsq = 0, textoTopo = 0, textoLarg = 0, textoAlt = 0;
    QString digitado;           // LbCrono(1): the typed part
    double digitadoLarg = 0;
    QColor corDigitado = coresCrono::Ouro;
    double linhaEsq = 0;
    int linhaLarg = LARGURA_LINHA;
    QColor corLinha = coresCrono::Ouro;
    double anderEsq = 0, anderTopo = 0;
    double tiraEsq = 0, tiraLarg = 0;

    // The character expected next; "" past the end.
    QString esperado() const;
    bool ignoraCaixa() const;

private:
    void inicio(const QString &registro);
    void posicionaTexto();
    void fimDaPreparacao();
    void calculaRitmo(int percentual);
    QSizeF medida(const QString &t, int pts) const;
    int m_percentual = 98;
};
