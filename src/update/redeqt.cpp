#include "redeqt.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

namespace {

// An answer's status line and headers together; a real server sends well under 1 KB.
constexpr qsizetype LIMITE_CABECALHO = 64 * 1024;
// A chunk's size line of a chunked body.
constexpr qsizetype LIMITE_LINHA_PEDACO = 1024;
// What a socket may hold before we take it: the data go on as they arrive, and a server
// sending faster than they go is held back by TCP instead of filling memory.
constexpr qint64 BUFFER_LEITURA = 64 * 1024;
// Redirections followed, as many as the toolkit's own HTTP client allows.
constexpr int MAX_REDIRECIONAMENTOS = 50;

// Client 1 takes the proxy the system names for the URL; client 2 always goes direct,
// so it still gets through when a stale proxy setting blocks the first. The socket
// reaches the server through the proxy's tunnel (CONNECT).
QNetworkProxy proxyDoCliente(int cliente, const QUrl &url)
{
    if (cliente == 1) {
        const QList<QNetworkProxy> lista = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
        if (!lista.isEmpty()) {
            QNetworkProxy p = lista.first();
            if (p.type() == QNetworkProxy::HttpCachingProxy)
                p.setType(QNetworkProxy::HttpProxy);
            return p;
        }
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

bool precisaResolver(const QString &host)
{
    QHostAddress literal;
    return !host.isEmpty() && !literal.setAddress(host);
}

bool ehRedirecionamento(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

// One GET over HTTP/1.1 on a socket of its own, plain or TLS (certificates always
// checked), one connection per request. Qt Network's HTTP client keeps an answer's
// headers without any limit (a header line without end fills memory until a time-out)
// and shows nothing of them before they end; here the status line and headers are
// bounded, and the body goes to the caller as it arrives through a small read buffer.
// Redirections are followed as the toolkit's client does by default: never from
// https to http.
class GetHttp : public QObject {
public:
    enum class Etapa { Conecta, Envia, Recebe };

    // Each new stage of a connection, and Recebe again whenever data arrive.
    std::function<void(Etapa)> etapa;
    // The final answer's status and announced size (-1 when none), before its body.
    std::function<void(int, qint64)> resposta;
    std::function<void(const QByteArray &)> corpo;
    // The last report: true when the whole body arrived.
    std::function<void(bool)> fim;

    GetHttp(const QByteArray &agente, const QNetworkProxy &proxy) : m_agente(agente), m_proxy(proxy) {}
    ~GetHttp() override { descartaSocket(); }

    void inicia(const QUrl &url)
    {
        m_url = url;
        descartaSocket();
        m_estado = Conectando;
        m_cab.clear();
        m_bytesCabecalho = 0;
        m_status = 0;
        m_fechado = false;
        const bool tls = url.scheme() == QLatin1String("https");
        if (url.host().isEmpty() || (!tls && url.scheme() != QLatin1String("http"))) {
            // Reported from the event loop, as every other end is.
            QTimer::singleShot(0, this, [this] { encerra(false); });
            return;
        }
        QSslSocket *ssl = tls ? new QSslSocket(this) : nullptr;
        m_socket = ssl ? ssl : new QTcpSocket(this);
        m_socket->setProxy(m_proxy);
        m_socket->setReadBufferSize(BUFFER_LEITURA);
        connect(m_socket, &QAbstractSocket::readyRead, this, &GetHttp::le);
        connect(m_socket, &QAbstractSocket::bytesWritten, this, [this] {
            if (m_estado == Enviando && m_socket->bytesToWrite() == 0) {
                m_estado = Cabecalho;
                avisa(Etapa::Recebe);
            }
        });
        connect(m_socket, &QAbstractSocket::errorOccurred, this, &GetHttp::fechou);
        connect(m_socket, &QAbstractSocket::disconnected, this, &GetHttp::fechou);
        avisa(Etapa::Conecta);
        const quint16 porta = quint16(url.port(tls ? 443 : 80));
        if (ssl) {
            connect(ssl, &QSslSocket::encrypted, this, &GetHttp::envia);
            ssl->connectToHostEncrypted(url.host(), porta);
        } else {
            connect(m_socket, &QAbstractSocket::connected, this, &GetHttp::envia);
            m_socket->connectToHost(url.host(), porta);
        }
    }

    int status() const { return m_status; }

private:
    enum Estado { Conectando, Enviando, Cabecalho, CorpoTamanho, CorpoAteFechar, PedacoTamanho, PedacoDados,
                  PedacoFim, Trailer, Terminado };

    void avisa(Etapa e)
    {
        if (etapa)
            etapa(e);
    }

    void descartaSocket()
    {
        if (!m_socket)
            return;
        // Deleted later: this may run inside one of the socket's own signals.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->setParent(nullptr);
        m_socket->deleteLater();
        m_socket = nullptr;
    }

    void envia()
    {
        if (m_estado != Conectando)
            return;
        m_estado = Enviando;
        avisa(Etapa::Envia);
        QByteArray alvo = m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (alvo.isEmpty())
            alvo = "/";
        QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
        if (host.contains(':'))
            host = '[' + host + ']';
        const int padrao = m_url.scheme() == QLatin1String("https") ? 443 : 80;
        if (m_url.port(padrao) != padrao)
            host += ':' + QByteArray::number(m_url.port());
        m_socket->write("GET " + alvo + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + m_agente +
                        "\r\nCache-Control: no-cache\r\nPragma: no-cache\r\nConnection: close\r\n\r\n");
    }

    void le()
    {
        // A report's receiver may run the event loop; what arrives meanwhile waits in the
        // socket for the loop below.
        if (m_lendo)
            return;
        m_lendo = true;
        QPointer<GetHttp> vivo(this);
        while (m_socket && m_estado != Terminado && m_socket->bytesAvailable() > 0) {
            if (m_estado == Conectando || m_estado == Enviando)
                m_estado = Cabecalho; // an answer before the request was reported written
            avisa(Etapa::Recebe);
            if (!vivo)
                return;
            const qint64 n = m_socket->read(m_buf.data(), m_buf.size());
            if (n <= 0)
                break;
            processa(QByteArrayView(m_buf.constData(), n));
            if (!vivo)
                return;
        }
        m_lendo = false;
        if (m_fechado && m_estado != Terminado)
            terminaAoFechar();
    }

    // The connection ended or failed: what is still in the buffer is read first.
    void fechou()
    {
        m_fechado = true;
        le();
    }

    void terminaAoFechar()
    {
        // Without a size the body ends where the server closes the connection.
        const auto erro = m_socket ? m_socket->error() : QAbstractSocket::UnknownSocketError;
        encerra(m_estado == CorpoAteFechar &&
                (erro == QAbstractSocket::RemoteHostClosedError || erro == QAbstractSocket::UnknownSocketError));
    }

    void encerra(bool completo)
    {
        if (m_estado == Terminado)
            return;
        m_estado = Terminado;
        descartaSocket();
        if (fim)
            fim(completo);
    }

    // Takes the bytes of a line ending in LF into m_cab; true when it ended. False with
    // the state Terminado when the line passes its limit, or, for the lines of the
    // answer's head and trailer, when all of them together pass LIMITE_CABECALHO.
    bool juntaLinha(QByteArrayView &dados, qsizetype limite, bool doCabecalho = false)
    {
        const qsizetype lf = dados.indexOf('\n');
        const qsizetype n = lf < 0 ? dados.size() : lf + 1;
        if (doCabecalho)
            m_bytesCabecalho += n;
        if (m_cab.size() + n > limite || m_bytesCabecalho > LIMITE_CABECALHO) {
            encerra(false);
            return false;
        }
        m_cab += dados.first(n);
        dados = dados.sliced(n);
        return lf >= 0;
    }

    void entrega(QByteArrayView dados)
    {
        if (corpo && !dados.isEmpty())
            corpo(dados.toByteArray());
    }

    // Hands on what of the data the body (or the chunk) still owes; true when it is all
    // there. The receiver may end this request meanwhile.
    bool entregaResta(QByteArrayView &dados)
    {
        const qsizetype n = qsizetype(qMin<qint64>(m_resta, dados.size()));
        m_resta -= n;
        const bool completo = m_resta == 0;
        const QByteArrayView parte = dados.first(n);
        dados = dados.sliced(n);
        entrega(parte);
        return completo;
    }

    void processa(QByteArrayView dados)
    {
        QPointer<GetHttp> vivo(this);
        while (vivo && m_estado != Terminado && !dados.isEmpty()) {
            switch (m_estado) {
            case Cabecalho: {
                // Every line counts towards the limit, a blank one too; the head ends at an
                // empty line (CR LF or a bare LF).
                while (!dados.isEmpty() && m_estado == Cabecalho) {
                    if (!juntaLinha(dados, LIMITE_CABECALHO, true))
                        return;
                    if (m_cab.endsWith("\n\n") || m_cab.endsWith("\n\r\n")) {
                        const QByteArray cab = m_cab;
                        m_cab.clear();
                        fimDoCabecalho(cab);
                        if (!vivo)
                            return;
                    }
                }
                break;
            }
            case CorpoTamanho:
                if (entregaResta(dados) && vivo)
                    encerra(true);
                break;
            case CorpoAteFechar:
                entrega(dados);
                dados = {};
                break;
            case PedacoTamanho:
                if (juntaLinha(dados, LIMITE_LINHA_PEDACO)) {
                    QByteArray linha = m_cab.trimmed();
                    m_cab.clear();
                    if (const qsizetype extensao = linha.indexOf(';'); extensao >= 0)
                        linha = linha.left(extensao).trimmed();
                    bool ok = false;
                    m_resta = linha.toLongLong(&ok, 16);
                    if (!ok || m_resta < 0)
                        encerra(false);
                    else
                        m_estado = m_resta == 0 ? Trailer : PedacoDados;
                }
                break;
            case PedacoDados:
                if (entregaResta(dados) && vivo)
                    m_estado = PedacoFim;
                break;
            case PedacoFim:
                // The line end after a chunk's data, and nothing else.
                if (juntaLinha(dados, 2)) {
                    const bool vazia = m_cab == "\r\n" || m_cab == "\n";
                    m_cab.clear();
                    if (!vazia)
                        encerra(false);
                    else
                        m_estado = PedacoTamanho;
                }
                break;
            case Trailer:
                if (juntaLinha(dados, LIMITE_CABECALHO, true)) {
                    const bool vazia = m_cab == "\r\n" || m_cab == "\n";
                    m_cab.clear();
                    if (vazia)
                        encerra(true);
                }
                break;
            default:
                return;
            }
        }
    }

    void fimDoCabecalho(const QByteArray &cab)
    {
        QList<QByteArray> linhas = cab.split('\n');
        for (QByteArray &l : linhas)
            if (l.endsWith('\r'))
                l.chop(1);
        // Status line: "HTTP/1.x NNN reason".
        const QByteArray &primeira = linhas.first();
        const QList<QByteArray> partes = primeira.split(' ');
        bool ok = false;
        const int status = partes.size() >= 2 ? partes.at(1).toInt(&ok) : 0;
        if (!primeira.startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
            encerra(false);
            return;
        }
        // An interim answer: the real one follows on the same connection.
        if (status < 200) {
            if (status == 101)
                encerra(false);
            return;
        }
        QByteArray tamanho, transferencia, local;
        QByteArray *ultimo = nullptr;
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QByteArray &l = linhas.at(i);
            if (l.isEmpty())
                continue;
            if ((l.startsWith(' ') || l.startsWith('\t')) && ultimo) { // a folded line goes on the one before
                *ultimo += ' ' + l.trimmed();
                continue;
            }
            const qsizetype dois = l.indexOf(':');
            if (dois <= 0) {
                ultimo = nullptr;
                continue;
            }
            const QByteArray nome = l.left(dois).trimmed().toLower();
            const QByteArray valor = l.mid(dois + 1).trimmed();
            ultimo = nome == "content-length" ? &tamanho
                   : nome == "transfer-encoding" ? &transferencia
                   : nome == "location" ? &local : nullptr;
            if (ultimo) {
                // Repeated fields join as a list, as HTTP reads them.
                if (!ultimo->isEmpty())
                    *ultimo += ',';
                *ultimo += valor;
            }
        }
        m_status = status;
        if (ehRedirecionamento(status) && !local.isEmpty()) {
            redireciona(local);
            return;
        }
        qint64 total = -1;
        if (transferencia.toLower().contains("chunked")) {
            m_estado = PedacoTamanho;
        } else if (!tamanho.isEmpty()) {
            // The same size repeated is one size; sizes that differ are no answer.
            for (const QByteArray &t : tamanho.split(',')) {
                const qint64 v = t.trimmed().toLongLong(&ok);
                if (!ok || v < 0 || (total >= 0 && v != total)) {
                    encerra(false);
                    return;
                }
                total = v;
            }
            m_resta = total;
            m_estado = CorpoTamanho;
        } else {
            m_estado = CorpoAteFechar;
        }
        if (status == 204 || status == 304)
            total = 0;
        QPointer<GetHttp> vivo(this);
        if (resposta)
            resposta(status, total);
        if (vivo && total == 0)
            encerra(true);
    }

    void redireciona(const QByteArray &local)
    {
        QUrl destino = QUrl::fromEncoded(local.trimmed());
        if (destino.isValid() && destino.isRelative())
            destino = m_url.resolved(destino);
        const QString esquema = destino.scheme();
        const bool valido = destino.isValid() && !destino.host().isEmpty() &&
                            (esquema == QLatin1String("https") || esquema == QLatin1String("http"));
        const bool menosSeguro = m_url.scheme() == QLatin1String("https") && esquema == QLatin1String("http");
        if (!valido || menosSeguro || ++m_redirecionamentos > MAX_REDIRECIONAMENTOS) {
            encerra(false);
            return;
        }
        inicia(destino);
    }

    QByteArray m_agente;
    QNetworkProxy m_proxy;
    QUrl m_url;
    QPointer<QTcpSocket> m_socket;
    Estado m_estado = Conectando;
    QByteArray m_cab;           // the head, or the line, being read
    qsizetype m_bytesCabecalho = 0;
    qint64 m_resta = 0;         // of the body or of the chunk
    int m_status = 0;
    int m_redirecionamentos = 0;
    bool m_lendo = false;
    bool m_fechado = false;
    QByteArray m_buf = QByteArray(BUFFER_LEITURA, Qt::Uninitialized);
};

class TransferenciaQt : public Transferencia {
public:
    explicit TransferenciaQt(const QNetworkProxy &proxy) : get("Mozilla/5.0", proxy) {}
    GetHttp get;
};

class RedeQt : public Rede {
public:
    RespostaHttp obtem(int cliente, const QString &url, const QString &agente, const TemposHttp &t) override
    {
        RespostaHttp r;
        const QUrl u(url, QUrl::StrictMode);
        if (!u.isValid() || u.host().isEmpty())
            return r;
        const QNetworkProxy proxy = proxyDoCliente(cliente, u);
        QEventLoop laco;
        QTimer relogio, prazo;
        relogio.setSingleShot(true);
        prazo.setSingleShot(true);
        bool esgotou = false;
        const auto esgota = [&] {
            esgotou = true;
            laco.quit();
        };
        QObject::connect(&relogio, &QTimer::timeout, &laco, esgota);
        // The whole request, however its phases go, ends by the sum of their time-outs.
        QObject::connect(&prazo, &QTimer::timeout, &laco, esgota);
        prazo.start(t.resolve + t.conecta + t.envia + t.recebe);
        // Windows repaint while the query waits, but no input reaches them.
        const auto espera = [&] { laco.exec(QEventLoop::ExcludeUserInputEvents); };

        // Name resolution, of the proxy when one is used; the socket then finds the
        // address in the resolver's cache.
        const QString alvo = proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy
                                 ? u.host() : proxy.hostName();
        if (precisaResolver(alvo)) {
            bool respondeu = false, achou = false;
            const int id = QHostInfo::lookupHost(alvo, &laco, [&](const QHostInfo &h) {
                respondeu = true;
                achou = h.error() == QHostInfo::NoError && !h.addresses().isEmpty();
                laco.quit();
            });
            relogio.start(t.resolve);
            espera();
            relogio.stop();
            if (!respondeu)
                QHostInfo::abortHostLookup(id);
            if (!achou || esgotou)
                return r;
        }

        GetHttp get(agente.toLatin1(), proxy);
        // Each phase restarts the clock with its own time-out: connection (up to the end
        // of the TLS handshake), sending, then every wait for data.
        get.etapa = [&](GetHttp::Etapa e) {
            relogio.start(e == GetHttp::Etapa::Conecta ? t.conecta : e == GetHttp::Etapa::Envia ? t.envia : t.recebe);
        };
        // The body is taken as it arrives, and no more of it than the limit allows.
        QByteArray corpo;
        bool excedeu = false, terminou = false, completo = false;
        get.corpo = [&](const QByteArray &d) {
            corpo += d.left(LIMITE_RESPOSTA + 1 - corpo.size());
            if (corpo.size() > LIMITE_RESPOSTA) {
                excedeu = true;
                laco.quit();
            }
        };
        get.fim = [&](bool ok) {
            terminou = true;
            completo = ok;
            laco.quit();
        };
        get.inicia(u);
        espera();
        relogio.stop();
        prazo.stop();
        // A transfer cut short is no answer, even when it began with status 200.
        if (esgotou || excedeu || !terminou || !completo)
            return r;
        r.status = get.status();
        r.corpo = corpo;
        return r;
    }

    std::unique_ptr<Transferencia> baixa(const QString &url, EventosDownload ev) override
    {
        const QUrl u(url, QUrl::TolerantMode);
        auto tr = std::make_unique<TransferenciaQt>(proxyDoCliente(1, u));
        GetHttp &get = tr->get;
        // Progress is counted as the data arrive, against the size the server announced
        // (0 when it announced none).
        struct Estado {
            qint64 lidos = 0, total = 0;
            int status = 0;
        };
        auto e = std::make_shared<Estado>();
        get.resposta = [e](int status, qint64 total) {
            e->status = status;
            e->total = qMax<qint64>(total, 0);
        };
        get.corpo = [e, ev](const QByteArray &d) {
            e->lidos += d.size();
            if (ev.dados)
                ev.dados(d);
            if (ev.progresso)
                ev.progresso(e->lidos, e->total);
        };
        get.fim = [e, ev](bool completo) {
            if (ev.fim)
                ev.fim(completo && e->status >= 200 && e->status < 300, e->lidos);
        };
        get.inicia(u);
        return tr;
    }
};

}

Rede *redeInterna()
{
    static RedeQt r;
    return &r;
}

extern "C" Q_DECL_EXPORT Rede *vortiplex_rede_cria() { return redeInterna(); }
