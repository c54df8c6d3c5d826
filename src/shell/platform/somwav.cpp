#include "somwav.h"

#include "shell/files/arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unistd.h>

int SomWav::bytesPorQuadro() const
{
    int bytes = 1;
    switch (formato) {
    case FormatoAmostra::S16LE: bytes = 2; break;
    case FormatoAmostra::S24LE: bytes = 3; break;
    case FormatoAmostra::S32LE:
    case FormatoAmostra::Float32LE: bytes = 4; break;
    default: break;
    }
    return bytes * canais;
}

namespace {
quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

std::optional<FormatoAmostra> formatoDe(quint16 codigo, quint16 bits)
{
    switch (codigo) {
    case 1: // integer PCM
        switch (bits) {
        case 8: return FormatoAmostra::U8;
        case 16: return FormatoAmostra::S16LE;
        case 24: return FormatoAmostra::S24LE;
        case 32: return FormatoAmostra::S32LE;
        }
        break;
    case 3: if (bits == 32) return FormatoAmostra::Float32LE; break;
    case 6: if (bits == 8) return FormatoAmostra::Alaw; break;
    case 7: if (bits == 8) return FormatoAmostra::Ulaw; break;
    }
    return std::nullopt;
}
} // namespace

std::optional<SomWav> leWav(const QByteArray &dados)
{
    if (dados.size() < 12 || !dados.startsWith("RIFF") || dados.mid(8, 4) != "WAVE")
        return std::nullopt;
    const char *d = dados.constData();
    const qsizetype n = dados.size();
    std::optional<FormatoAmostra> formato;
    quint32 taxa = 0;
    quint16 canais = 0;
    std::optional<QByteArray> amostras;
    // Chunks in any order; an odd-sized chunk is followed by a pad byte. A data chunk
    // that claims more than the file holds keeps what is there.
    qsizetype pos = 12;
    while (pos + 8 <= n) {
        const QByteArray id(d + pos, 4);
        const qint64 tamanho = u32(d + pos + 4);
        const qsizetype corpo = pos + 8;
        const qsizetype presente = qsizetype(qMin<qint64>(tamanho, n - corpo));
        if (id == "fmt ") {
            if (presente < 16)
                return std::nullopt;
            quint16 codigo = u16(d + corpo);
            const quint16 bits = u16(d + corpo + 14);
            // WAVE_FORMAT_EXTENSIBLE: the real format is in the first two bytes of its GUID.
            if (codigo == 0xFFFE && presente >= 26)
                codigo = u16(d + corpo + 24);
            canais = u16(d + corpo + 2);
            taxa = u32(d + corpo + 4);
            formato = formatoDe(codigo, bits);
            if (!formato)
                return std::nullopt;
        } else if (id == "data" && !amostras) {
            amostras = dados.mid(corpo, presente);
        }
        pos = corpo + qsizetype(tamanho) + (tamanho & 1);
    }
    if (!formato || !amostras || canais == 0 || canais > 32 || taxa == 0 || taxa > 384000)
        return std::nullopt;
    SomWav som;
    som.formato = *formato;
    som.taxa = taxa;
    som.canais = quint8(canais);
    som.amostras = *amostras;
    som.amostras.truncate(som.amostras.size() - som.amostras.size() % som.bytesPorQuadro());
    return som;
}

// ---- the sound server --------------------------------------------------------------------

namespace {
// The server's "simple" client interface, declared here so that building needs none of
// its headers: the library is only looked for at run time.
struct EspecAmostra {
    int formato;
    quint32 taxa;
    quint8 canais;
};
struct AtributosBuffer {
    quint32 maximo, alvo, preBuffer, minimo, fragmento; // ~0u: the server's choice
};
struct ApiServidor {
    using Novo = void *(*)(const char *, const char *, int, const char *, const char *, const EspecAmostra *,
                           const void *, const void *, int *);
    using Escreve = int (*)(void *, const void *, size_t, int *);
    using Acao = int (*)(void *, int *);
    using Libera = void (*)(void *);
    Novo novo = nullptr;
    Escreve escreve = nullptr;
    Acao esvazia = nullptr;
    Acao descarta = nullptr;
    Libera libera = nullptr;
};
constexpr int FluxoReproducao = 1;

const ApiServidor *apiServidor()
{
    static const ApiServidor *api = [] () -> const ApiServidor * {
        QLibrary lib(QStringLiteral("pulse-simple"), 0);
        if (!lib.load())
            return nullptr;
        static ApiServidor a;
        a.novo = reinterpret_cast<ApiServidor::Novo>(lib.resolve("pa_simple_new"));
        a.escreve = reinterpret_cast<ApiServidor::Escreve>(lib.resolve("pa_simple_write"));
        a.esvazia = reinterpret_cast<ApiServidor::Acao>(lib.resolve("pa_simple_drain"));
        a.descarta = reinterpret_cast<ApiServidor::Acao>(lib.resolve("pa_simple_flush"));
        a.libera = reinterpret_cast<ApiServidor::Libera>(lib.resolve("pa_simple_free"));
        return a.novo && a.escreve && a.esvazia && a.descarta && a.libera ? &a : nullptr;
    }();
    return api;
}

// Whether a sound server may be reached, asked of the file system only, so that a
// machine without one never loads the client library: a server named in the
// environment or in the client settings, or the socket of a local server (a server
// started on demand creates its socket first).
bool servidorSomPresente()
{
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    QStringList sockets;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        sockets << runtime + QStringLiteral("/pulse/native");
    sockets << QStringLiteral("/run/user/%1/pulse/native").arg(getuid()) << QStringLiteral("/run/pulse/native")
            << QStringLiteral("/var/run/pulse/native");
    for (const QString &s : sockets)
        if (QFileInfo::exists(s))
            return true;
    QStringList configs;
    if (qEnvironmentVariableIsSet("PULSE_CLIENTCONFIG"))
        configs << qEnvironmentVariable("PULSE_CLIENTCONFIG");
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    configs << (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg) + QStringLiteral("/pulse/client.conf");
    configs << QStringLiteral("/etc/pulse/client.conf");
    for (const QString &c : QDir(QStringLiteral("/etc/pulse/client.conf.d")).entryList({QStringLiteral("*.conf")}, QDir::Files))
        configs << QStringLiteral("/etc/pulse/client.conf.d/") + c;
    for (const QString &c : configs) {
        QFile f(c);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            const QByteArray linha = f.readLine().trimmed();
            if (linha.startsWith("default-server") && linha.contains('=') && !linha.split('=').value(1).trimmed().isEmpty())
                return true;
        }
    }
    return false;
}

class SaidaServidor : public SaidaSom {
public:
    ~SaidaServidor() override { fecha(); }
    bool abre(const SomWav &f) override
    {
        fecha();
        if (!servidorSomPresente())
            return false;
        m_api = apiServidor();
        if (!m_api)
            return false;
        const EspecAmostra espec{int(f.formato), f.taxa, f.canais};
        // No pre-buffering: a sound shorter than the server's buffer plays at once instead
        // of waiting for the buffer to fill.
        const AtributosBuffer atributos{~0u, ~0u, 0, ~0u, ~0u};
        int erro = 0;
        m_fluxo = m_api->novo(nullptr, "Vortiplex", FluxoReproducao, nullptr, "som", &espec, nullptr, &atributos, &erro);
        return m_fluxo != nullptr;
    }
    bool escreve(const char *dados, qsizetype n) override
    {
        int erro = 0;
        return m_fluxo && m_api->escreve(m_fluxo, dados, size_t(n), &erro) >= 0;
    }
    void descarta() override
    {
        int erro = 0;
        if (m_fluxo)
            m_api->descarta(m_fluxo, &erro);
    }
    void esvazia() override
    {
        int erro = 0;
        if (m_fluxo)
            m_api->esvazia(m_fluxo, &erro);
    }
    void fecha() override
    {
        if (m_fluxo)
            m_api->libera(m_fluxo);
        m_fluxo = nullptr;
    }

private:
    const ApiServidor *m_api = nullptr;
    void *m_fluxo = nullptr;
};
} // namespace

std::unique_ptr<SaidaSom> saidaServidorSom() { return std::make_unique<SaidaServidor>(); }

// ---- the player --------------------------------------------------------------------------

struct TocadorWav::Estado {
    explicit Estado(std::unique_ptr<SaidaSom> s) : saida(std::move(s)) {}
    void laco();
    void tocaUm(const QString &arquivo, unsigned geracao);

    // The thread's own: only it calls the output.
    std::unique_ptr<SaidaSom> saida;
    std::optional<SomWav> aberto; // the format the output is open with

    // Shared with toca(); never held across a call to the output.
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<QString> pedido;
    std::atomic<unsigned> geracao{0};
    bool fim = false;
    bool terminou = false;
};

TocadorWav::TocadorWav(std::unique_ptr<SaidaSom> saida) : m_estado(std::make_shared<Estado>(std::move(saida))) {}

TocadorWav::~TocadorWav()
{
    if (!m_thread.joinable())
        return;
    Estado &e = *m_estado;
    bool terminou;
    {
        std::unique_lock lk(e.mutex);
        e.fim = true;
        ++e.geracao;
        e.cv.notify_all();
        // A thread caught in a call to a server that stopped answering is left to end when
        // the call returns: it keeps the output and the state alive itself.
        terminou = e.cv.wait_for(lk, std::chrono::milliseconds(500), [&e] { return e.terminou; });
    }
    if (terminou)
        m_thread.join();
    else
        m_thread.detach();
}

void TocadorWav::toca(const QString &arquivo)
{
    Estado &e = *m_estado;
    {
        std::lock_guard lk(e.mutex);
        e.pedido = arquivo;
        ++e.geracao;
        if (!m_thread.joinable())
            m_thread = std::thread([estado = m_estado] { estado->laco(); });
    }
    e.cv.notify_all();
}

void TocadorWav::Estado::laco()
{
    std::unique_lock lk(mutex);
    for (;;) {
        cv.wait(lk, [this] { return fim || pedido; });
        if (fim)
            break;
        const QString arquivo = *pedido;
        pedido.reset();
        const unsigned g = geracao;
        lk.unlock();
        tocaUm(arquivo, g);
        lk.lock();
        // An output left idle is closed once what it holds has played.
        if (aberto && !fim && !pedido) {
            const auto ms = std::chrono::milliseconds(1000 + 1000LL * aberto->amostras.size() /
                                                                 qMax(1, aberto->bytesPorQuadro() * int(aberto->taxa)));
            if (!cv.wait_for(lk, ms, [this] { return fim || pedido; })) {
                // Without the lock: a server that stopped answering holds the drain until
                // its client library gives up.
                lk.unlock();
                saida->esvazia();
                saida->fecha();
                aberto.reset();
                lk.lock();
            }
        }
    }
    lk.unlock();
    if (aberto)
        saida->fecha();
    aberto.reset();
    lk.lock();
    terminou = true;
    cv.notify_all();
}

void TocadorWav::Estado::tocaUm(const QString &arquivo, unsigned g)
{
    // The sound playing stops whatever the new file holds.
    if (aberto)
        saida->descarta();
    // Read as every other file: never blocking on a FIFO, and bounded in size.
    QByteArray bytes;
    std::optional<SomWav> som;
    if (lerArquivo(arquivo, bytes) == ErroNenhum)
        som = leWav(bytes);
    if (!som || som->amostras.isEmpty())
        return;
    if (!aberto || !aberto->mesmoFormato(*som)) {
        if (aberto)
            saida->fecha();
        aberto.reset();
        if (!saida->abre(*som))
            return;
    }
    // A twentieth of a second at a time, so that a new sound cuts in at once.
    const qsizetype passo = qMax<qsizetype>(1, som->taxa / 20) * som->bytesPorQuadro();
    aberto = std::move(som);
    const QByteArray &a = aberto->amostras;
    for (qsizetype i = 0; i < a.size() && geracao == g; i += passo) {
        // A server gone away: the next sound opens the output anew.
        if (!saida->escreve(a.constData() + i, qMin(passo, a.size() - i))) {
            saida->fecha();
            aberto.reset();
            return;
        }
    }
}
