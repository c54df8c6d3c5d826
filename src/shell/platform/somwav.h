#pragma once
// Plays the program's short wave files: their PCM samples go straight to the system's
// sound server, from a thread of their own, through the server's small client library
// loaded on the first sound that finds a server. Nothing heavier is ever loaded, and a
// machine without a sound server stays silent without waiting.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <thread>

// Sample formats, numbered as the sound server numbers them.
enum class FormatoAmostra : int { U8 = 0, Alaw = 1, Ulaw = 2, S16LE = 3, Float32LE = 5, S32LE = 7, S24LE = 9 };

struct SomWav {
    FormatoAmostra formato = FormatoAmostra::S16LE;
    quint32 taxa = 0;    // frames per second
    quint8 canais = 0;
    QByteArray amostras; // whole frames only
    int bytesPorQuadro() const;
    bool mesmoFormato(const SomWav &o) const { return formato == o.formato && taxa == o.taxa && canais == o.canais; }
};

// The samples of a RIFF wave file in uncompressed PCM (8, 16, 24 or 32 bits, float,
// A-law, mu-law); nothing for any other file.
std::optional<SomWav> leWav(const QByteArray &dados);

// Where the samples go. Called from the player's thread only.
class SaidaSom {
public:
    virtual ~SaidaSom() = default;
    virtual bool abre(const SomWav &formato) = 0;            // false: no sound now
    virtual bool escreve(const char *dados, qsizetype n) = 0; // may wait for room
    virtual void descarta() = 0;                              // drops what is still queued
    virtual void esvazia() = 0;                               // plays out what is queued
    virtual void fecha() = 0;
};

// The system's sound server (its "simple" client library, loaded on the first use that
// finds a server).
std::unique_ptr<SaidaSom> saidaServidorSom();

// One player: toca() returns at once and a new sound replaces the one playing. Every call
// to the output is made by the player's thread, never while holding what toca() takes, so
// that an output stuck in a call (a server that stopped answering) never holds up the
// caller: the newest sound waits for the call to return and the ones asked before it are
// dropped.
class TocadorWav {
public:
    explicit TocadorWav(std::unique_ptr<SaidaSom> saida);
    ~TocadorWav();
    void toca(const QString &arquivo);

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado; // shared with the thread, which may outlive the player
    std::thread m_thread;
};
