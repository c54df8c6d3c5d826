#pragma once
// HTTP for the update: one synchronous GET for the update query and one asynchronous
// download with progress. The libcurl side lives in the module "vortiplex_rede"
// beside the executable (redeqt.cpp), loaded on the first request, so that a start
// without an update server never loads the network libraries.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// Time-outs of one request in milliseconds: name resolution, connection (with the TLS
// handshake), sending the request, and each wait for data. Their sum also bounds the
// whole request from its start, so that an answer trickling in cannot hold it longer.
struct TemposHttp {
    int resolve = 2000;
    int conecta = 2000;
    int envia = 3000;
    int recebe = 3000;
};

// The largest body obtem() takes; a real answer is well under 1 KB. A longer one is
// cut off as soon as it passes this and counts as no answer.
inline constexpr qsizetype LIMITE_RESPOSTA = 64 * 1024;

// The most an answer's header lines take together, its trailers included, as libcurl
// bounds the headers alone: past it the answer fails.
inline constexpr qsizetype LIMITE_CABECALHOS = 300 * 1024;

// Status 0: no HTTP answer (no network, a time-out, a certificate or protocol failure,
// a body over LIMITE_RESPOSTA).
struct RespostaHttp {
    int status = 0;
    QByteArray corpo;
};

// Reports of a running download, delivered on the user-interface thread.
struct EventosDownload {
    std::function<void(qint64 lidos, qint64 total)> progresso; // total 0 when unknown
    std::function<bool(const QByteArray &)> dados;              // false ends the transfer as failed
    std::function<void(bool ok, qint64 lidos)> fim;             // ok: no error and a 2xx status
    // Asked often, also from inside a network call that runs on: true ends the transfer
    // there, as failed (the caller gave up, or its time ran out).
    std::function<bool()> desistiu;
};

// A running download; destroying it stops the transfer and silences its reports.
class Transferencia {
public:
    virtual ~Transferencia() = default;
};

class Rede {
public:
    virtual ~Rede() = default;
    // cliente 1 goes through the system's proxy settings, cliente 2 connects directly;
    // both speak HTTP/1.1 and check certificates. Waits without taking user input.
    virtual RespostaHttp obtem(int cliente, const QString &url, const QString &agente, const TemposHttp &tempos) = 0;
    // Starts a download that bypasses every cache.
    virtual std::unique_ptr<Transferencia> baixa(const QString &url, EventosDownload eventos) = 0;
};

// The network, loaded on first use; nullptr when the module cannot be loaded.
Rede *rede();
// Puts another implementation in place (tests use the in-process one of redeqt.h);
// nullptr makes the next rede() load the module again.
void instalaRede(Rede *r);
