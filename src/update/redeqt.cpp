#include "redeqt.h"

#include <curl/curl.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// Redirections followed, as many as the toolkit's own HTTP client allows.
constexpr int MAX_REDIRECIONAMENTOS = 50;

QByteArray &autoridades()
{
    static QByteArray arquivo;
    return arquivo;
}

ConsultaProxy &consultaProxy()
{
    static ConsultaProxy c;
    return c;
}

struct Proxy {
    QByteArray url; // "" goes direct
    QByteArray usuario, senha;
    QString host;
};

// Client 1 takes the proxy the system names for the URL; client 2 always goes direct,
// so it still gets through when a stale proxy setting blocks the first.
Proxy proxyDoCliente(int cliente, const QUrl &url)
{
    if (cliente != 1)
        return {};
    const QNetworkProxyQuery consulta(url);
    const QList<QNetworkProxy> lista = consultaProxy() ? consultaProxy()(consulta)
                                                       : QNetworkProxyFactory::systemProxyForQuery(consulta);
    if (lista.isEmpty() || lista.first().hostName().isEmpty())
        return {};
    const QNetworkProxy &p = lista.first();
    const char *esquema = p.type() == QNetworkProxy::HttpProxy || p.type() == QNetworkProxy::HttpCachingProxy
                              ? "http://"
                          : p.type() == QNetworkProxy::Socks5Proxy ? "socks5h://" : nullptr;
    if (!esquema)
        return {};
    QByteArray host = QUrl::toAce(p.hostName());
    if (host.isEmpty())
        host = p.hostName().toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    return {esquema + host + ':' + QByteArray::number(p.port()), p.user().toUtf8(), p.password().toUtf8(),
            p.hostName()};
}

bool precisaResolver(const QString &host)
{
    QHostAddress literal;
    return !host.isEmpty() && !literal.setAddress(host);
}

bool ehRedirecionamento(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The value of a header line when the line is the header `nome` (its colon included).
std::optional<QByteArray> valorDe(QByteArrayView linha, QByteArrayView nome)
{
    if (linha.size() < nome.size() || QByteArrayView(linha.first(nome.size())).compare(nome, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return linha.sliced(nome.size()).trimmed().toByteArray();
}

class Pedido;

// What libcurl's callbacks of one transfer reach. It outlives its request when the
// request ends inside one of them: libcurl lets a transfer go only outside its callbacks.
struct Ligacao {
    CURL *easy = nullptr;
    Pedido *dono = nullptr;
    curl_slist *cabecalhos = nullptr;
};

// libcurl's multi interface on the event loop of the user-interface thread: a notifier
// for each socket libcurl watches and a timer for the time-outs it asks for. Callers wait
// in event loops of their own, so transfers go on while windows repaint.
class Motor : public QObject {
public:
    static Motor &um()
    {
        // Never destroyed: its notifiers must not outlive the application object.
        static Motor *m = new Motor;
        return *m;
    }

    // Added after the libcurl call under way, when there is one: a transfer may start
    // from inside another one's report.
    void adiciona(Ligacao *l)
    {
        if (m_dentro)
            m_novas.push_back(l);
        else
            curl_multi_add_handle(m_multi, l->easy);
    }
    void retira(Ligacao *l) { curl_multi_remove_handle(m_multi, l->easy); }

    // The request is gone; its transfer ends now, or after the libcurl call under way.
    void solta(Ligacao *l)
    {
        l->dono = nullptr;
        std::erase(m_novas, l);
        if (m_dentro) {
            m_soltas.push_back(l);
            return;
        }
        retira(l);
        curl_easy_cleanup(l->easy);
        curl_slist_free_all(l->cabecalhos);
        delete l;
    }

private:
    struct Vigia {
        QSocketNotifier *le = nullptr, *escreve = nullptr;
        int quer = 0; // CURL_POLL_*
    };

    Motor()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_multi = curl_multi_init();
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Motor::aoSocket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Motor::aoTimer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
        m_relogio.setSingleShot(true);
        connect(&m_relogio, &QTimer::timeout, this, [this] { age(CURL_SOCKET_TIMEOUT, 0); });
    }

    static int aoTimer(CURLM *, long ms, void *eu)
    {
        auto *m = static_cast<Motor *>(eu);
        if (ms < 0)
            m->m_relogio.stop();
        else
            m->m_relogio.start(int(qMin<long>(ms, 24L * 3600 * 1000)));
        return 0;
    }

    static int aoSocket(CURL *, curl_socket_t s, int quer, void *eu, void *)
    {
        static_cast<Motor *>(eu)->vigia(s, quer);
        return 0;
    }

    static void descarta(QSocketNotifier *&n)
    {
        if (!n)
            return;
        // Deleted later: this may run inside the notifier's own signal.
        n->setEnabled(false);
        n->deleteLater();
        n = nullptr;
    }

    void vigia(curl_socket_t s, int quer)
    {
        if (quer == CURL_POLL_REMOVE) {
            const auto it = m_vigias.find(s);
            if (it != m_vigias.end()) {
                descarta(it->second.le);
                descarta(it->second.escreve);
                m_vigias.erase(it);
            }
            return;
        }
        Vigia &v = m_vigias[s];
        v.quer = quer;
        const auto cria = [this, s](QSocketNotifier::Type tipo, int evento) {
            auto *n = new QSocketNotifier(qintptr(s), tipo, this);
            connect(n, &QSocketNotifier::activated, this, [this, s, n, evento] { ativo(s, n, evento); });
            return n;
        };
        if (!v.le)
            v.le = cria(QSocketNotifier::Read, CURL_CSELECT_IN);
        if (!v.escreve)
            v.escreve = cria(QSocketNotifier::Write, CURL_CSELECT_OUT);
        // While a libcurl call is under way its notifiers stay off (see ativo).
        v.le->setEnabled(!m_dentro && (quer & CURL_POLL_IN));
        v.escreve->setEnabled(!m_dentro && (quer & CURL_POLL_OUT));
    }

    void ativo(curl_socket_t s, QSocketNotifier *n, int evento)
    {
        if (m_dentro) {
            // A report's receiver runs an event loop inside a libcurl call, which must not
            // be entered again: the socket waits, off, until that call returns.
            n->setEnabled(false);
            return;
        }
        age(s, evento);
    }

    void age(curl_socket_t s, int evento)
    {
        if (m_dentro) {
            m_relogioPendente = true;
            return;
        }
        m_dentro = true;
        int correndo = 0;
        curl_multi_socket_action(m_multi, s, evento, &correndo);
        m_dentro = false;
        for (Ligacao *l : std::exchange(m_soltas, {}))
            solta(l);
        for (Ligacao *l : std::exchange(m_novas, {}))
            curl_multi_add_handle(m_multi, l->easy);
        for (auto &[sock, v] : m_vigias) {
            if (v.le)
                v.le->setEnabled(v.quer & CURL_POLL_IN);
            if (v.escreve)
                v.escreve->setEnabled(v.quer & CURL_POLL_OUT);
        }
        if (std::exchange(m_relogioPendente, false))
            m_relogio.start(0);
        colhe();
    }

    void colhe();

    CURLM *m_multi = nullptr;
    QTimer m_relogio;
    std::map<curl_socket_t, Vigia> m_vigias;
    std::vector<Ligacao *> m_soltas, m_novas;
    bool m_dentro = false;
    bool m_relogioPendente = false;
};

// One GET over HTTP/1.1, with its redirections, each hop a transfer of libcurl asked
// for again from the proxy; certificates always checked. Redirections are followed here
// rather than by libcurl so that each hop gets the proxy the system names for it; never
// from https down to http.
class Pedido {
public:
    enum class Etapa { Conecta, Envia, Recebe };

    // Each new stage of a hop, and Recebe again whenever data arrive.
    std::function<void(Etapa)> etapa;
    // The final answer's status and announced size (-1 when none), before its body.
    std::function<void(int, qint64)> resposta;
    // A piece of the body; false ends the transfer as incomplete.
    std::function<bool(QByteArrayView)> corpo;
    // Asked by libcurl's progress callback, which also runs inside loops of libcurl that
    // no event of ours interrupts (the body of a proxy's refusal): true ends the transfer.
    std::function<bool()> desiste;
    // The last report: true when the whole answer arrived.
    std::function<void(bool)> fim;

    Pedido(int cliente, const QByteArray &agente) : m_cliente(cliente)
    {
        m_l->dono = this;
        m_l->easy = curl_easy_init();
        CURL *e = m_l->easy;
        curl_easy_setopt(e, CURLOPT_PRIVATE, m_l);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(e, CURLOPT_USERAGENT, agente.constData());
        m_l->cabecalhos = curl_slist_append(curl_slist_append(nullptr, "Cache-Control: no-cache"), "Pragma: no-cache");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_l->cabecalhos);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // One connection per request, as the server's answers are read to their end.
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        // The route is ours alone: no proxy variable or exception list of libcurl's own.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "");
        curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        // No coding is asked for and none is decoded: a compressed body can expand without
        // bound inside one libcurl call, where no time-out of ours can stop it.
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, nullptr);
        curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
        curl_easy_setopt(e, CURLOPT_TRANSFER_ENCODING, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!autoridades().isEmpty()) {
            curl_easy_setopt(e, CURLOPT_CAINFO, autoridades().constData());
            curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
        }
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Pedido::aoCabecalho);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, m_l);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Pedido::aoCorpo);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, m_l);
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Pedido::aoConectar);
        curl_easy_setopt(e, CURLOPT_PREREQDATA, m_l);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Pedido::aoProgredir);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, m_l);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        // A transfer given up never waits for its name lookup: the resolver's thread is
        // left to end by itself.
        curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
        // The request's head going out is what tells us it was sent.
        curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Pedido::aoDepurar);
        curl_easy_setopt(e, CURLOPT_DEBUGDATA, m_l);
        curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    }
    ~Pedido() { Motor::um().solta(m_l); }
    Pedido(const Pedido &) = delete;
    Pedido &operator=(const Pedido &) = delete;

    void inicia(const QByteArray &url)
    {
        m_url = url;
        m_local.clear();
        m_destino.clear();
        m_cabecalhoFeito = false;
        m_esperaStatus = true;
        m_bytesCabecalho = 0;
        m_tamanho = -1;
        m_status = 0;
        const QUrl u = QUrl::fromEncoded(url);
        const Proxy proxy = proxyDoCliente(m_cliente, u);
        m_proxyComSenha = !proxy.usuario.isEmpty();
        m_recusa.invalidate();
        m_resolve = precisaResolver(proxy.url.isEmpty() ? u.host() : proxy.host);
        CURL *e = m_l->easy;
        curl_easy_setopt(e, CURLOPT_URL, url.constData());
        curl_easy_setopt(e, CURLOPT_PROXY, proxy.url.constData());
        curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, proxy.usuario.isEmpty() ? nullptr : proxy.usuario.constData());
        curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, proxy.senha.isEmpty() ? nullptr : proxy.senha.constData());
        avisa(Etapa::Conecta);
        Motor::um().adiciona(m_l);
    }

    int status() const { return int(m_status); }
    // The present hop names a host, its own or its proxy's, to be looked up first.
    bool resolve() const { return m_resolve; }

    // Called by the multi interface when the present hop's transfer ended.
    void terminou(CURLcode resultado)
    {
        Motor::um().retira(m_l);
        if (!m_destino.isEmpty()) {
            redireciona();
            return;
        }
        if (fim)
            fim(resultado == CURLE_OK && m_cabecalhoFeito);
    }

private:
    static Pedido *de(void *l) { return static_cast<Ligacao *>(l)->dono; }

    void avisa(Etapa e)
    {
        if (etapa)
            etapa(e);
    }

    static int aoConectar(void *l, char *, char *, int, int)
    {
        if (Pedido *p = de(l))
            p->avisa(Etapa::Envia);
        return CURL_PREREQFUNC_OK;
    }

    static int aoProgredir(void *l, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        Pedido *p = de(l);
        if (!p || (p->desiste && p->desiste()))
            return 1;
        // A tunnel the proxy refused never opens; without credentials to answer the refusal
        // with, libcurl would still read its body to the end before failing.
        long tunel = 0;
        curl_easy_getinfo(p->m_l->easy, CURLINFO_HTTP_CONNECTCODE, &tunel);
        if (tunel == 407 && p->m_proxyComSenha) {
            // libcurl reads the refusal's body before it answers with the credentials, inside
            // one call where no window repaints: a real refusal is read in milliseconds.
            if (!p->m_recusa.isValid())
                p->m_recusa.start();
            return p->m_recusa.elapsed() > kRecusaMaxima ? 1 : 0;
        }
        return tunel >= 300 ? 1 : 0;
    }

    static int aoDepurar(CURL *, curl_infotype tipo, char *, size_t, void *l)
    {
        if (tipo == CURLINFO_HEADER_OUT)
            if (Pedido *p = de(l))
                p->avisa(Etapa::Recebe);
        return 0;
    }

    static size_t aoCabecalho(char *d, size_t, size_t n, void *l)
    {
        Pedido *p = de(l);
        return p ? p->cabecalho(QByteArrayView(d, qsizetype(n))) : 0;
    }

    static size_t aoCorpo(char *d, size_t, size_t n, void *l)
    {
        Pedido *p = de(l);
        return p ? p->dados(QByteArrayView(d, qsizetype(n))) : CURL_WRITEFUNC_ERROR;
    }

    // Returning other than the line's size ends the transfer.
    size_t cabecalho(QByteArrayView linha)
    {
        avisa(Etapa::Recebe);
        // An answer begins where libcurl begins one: the first line, and the one after the
        // blank line that ends an interim answer. Elsewhere "HTTP/..." is an ordinary header.
        if (std::exchange(m_esperaStatus, false)) {
            m_local.clear();
            m_tamanho = -1;
            m_bytesCabecalho = linha.size();
            return linha.size();
        }
        // Trailers count with the headers: libcurl keeps every one of them.
        m_bytesCabecalho += linha.size();
        if (m_bytesCabecalho > LIMITE_CABECALHOS)
            return 0;
        if (m_cabecalhoFeito)
            return linha.size(); // a trailer of a chunked body
        if (linha != "\r\n" && linha != "\n") {
            // The first Location of an answer is the one taken, as every client does.
            if (const auto v = valorDe(linha, "location:"); v && m_local.isEmpty())
                m_local = *v;
            // Only chunked is taken: no other coding was asked for.
            if (const auto v = valorDe(linha, "transfer-encoding:"))
                for (const QByteArray &c : v->split(','))
                    if (!c.trimmed().isEmpty() && c.trimmed().compare("chunked", Qt::CaseInsensitive) != 0)
                        return 0;
            // Sizes that disagree leave the answer's end unknown (libcurl would take the last).
            if (const auto v = valorDe(linha, "content-length:"))
                for (const QByteArray &t : v->split(',')) {
                    const QByteArray n = t.trimmed();
                    bool numero = false;
                    const qint64 tamanho = n.toLongLong(&numero);
                    const bool digitos = std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
                    if (!numero || !digitos || (m_tamanho >= 0 && tamanho != m_tamanho))
                        return 0;
                    m_tamanho = tamanho;
                }
            return linha.size();
        }
        curl_easy_getinfo(m_l->easy, CURLINFO_RESPONSE_CODE, &m_status);
        if (m_status < 200) {
            m_esperaStatus = true;
            return linha.size();
        }
        m_cabecalhoFeito = true;
        if (ehRedirecionamento(m_status) && !m_local.isEmpty()) {
            m_destino = destinoDe(m_local);
            // An unusable target fails the request; a usable one starts the next hop.
            return 0;
        }
        curl_off_t total = -1;
        curl_easy_getinfo(m_l->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        if (resposta)
            resposta(int(m_status), qint64(total));
        return linha.size();
    }

    size_t dados(QByteArrayView d)
    {
        avisa(Etapa::Recebe);
        return corpo && !corpo(d) ? CURL_WRITEFUNC_ERROR : size_t(d.size());
    }

    // The target a Location names, resolved against the present address as libcurl does;
    // "-" when it is no address to go to.
    QByteArray destinoDe(const QByteArray &local) const
    {
        QByteArray destino = "-";
        CURLU *u = curl_url();
        char *texto = nullptr;
        if (curl_url_set(u, CURLUPART_URL, m_url.constData(), 0) == CURLUE_OK &&
            curl_url_set(u, CURLUPART_URL, local.constData(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_URL, &texto, 0) == CURLUE_OK)
            destino = texto;
        curl_free(texto);
        curl_url_cleanup(u);
        return destino;
    }

    void redireciona()
    {
        const QByteArray destino = std::exchange(m_destino, {});
        const QUrl de = QUrl::fromEncoded(m_url), para = QUrl::fromEncoded(destino);
        const QString esquema = para.scheme();
        const bool valido = para.isValid() && (esquema == QLatin1String("https") || esquema == QLatin1String("http"));
        const bool menosSeguro = de.scheme() == QLatin1String("https") && esquema == QLatin1String("http");
        if (!valido || menosSeguro || ++m_redirecionamentos > MAX_REDIRECIONAMENTOS) {
            if (fim)
                fim(false);
            return;
        }
        inicia(destino);
    }

    Ligacao *m_l = new Ligacao;
    int m_cliente;
    QByteArray m_url;
    QByteArray m_local;   // the first Location of the present answer
    QByteArray m_destino; // the next hop, once the present one has ended
    long m_status = 0;
    qint64 m_tamanho = -1; // the present answer's Content-Length, -1 before one
    bool m_cabecalhoFeito = false;
    bool m_esperaStatus = true;  // the next header line is an answer's status line
    qsizetype m_bytesCabecalho = 0; // the present answer's header and trailer lines
    bool m_proxyComSenha = false;
    QElapsedTimer m_recusa;   // since the proxy's refusal of the tunnel was seen
    static constexpr qint64 kRecusaMaxima = 1000;
    bool m_resolve = false;
    int m_redirecionamentos = 0;
};

void Motor::colhe()
{
    int resta = 0;
    while (CURLMsg *msg = curl_multi_info_read(m_multi, &resta)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        Ligacao *l = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &l);
        const CURLcode resultado = msg->data.result;
        if (l && l->dono)
            l->dono->terminou(resultado);
    }
}

class TransferenciaCurl : public Transferencia {
public:
    TransferenciaCurl() : pedido(1, "Mozilla/5.0") {}
    Pedido pedido;
};

class RedeCurl : public Rede {
public:
    RespostaHttp obtem(int cliente, const QString &url, const QString &agente, const TemposHttp &t) override
    {
        RespostaHttp r;
        const QUrl u(url, QUrl::StrictMode);
        if (!u.isValid() || u.host().isEmpty())
            return r;
        QEventLoop laco;
        // The whole request, however its phases go, ends by the sum of their time-outs; each
        // phase also by its own. The timer ends the wait between libcurl's calls, the
        // progress callback a call that runs on past either deadline.
        const QDeadlineTimer prazo(t.resolve + t.conecta + t.envia + t.recebe);
        QDeadlineTimer fase = prazo;
        const auto esgotou = [&] { return prazo.hasExpired() || fase.hasExpired(); };
        QTimer relogio;
        relogio.setSingleShot(true);
        QObject::connect(&relogio, &QTimer::timeout, &laco, [&] {
            if (esgotou())
                laco.quit();
            else
                relogio.start(int(qMin(fase.remainingTime(), prazo.remainingTime())));
        });

        Pedido get(cliente, agente.toLatin1());
        get.desiste = esgotou;
        // Each phase restarts the clock with its own time-out: name resolution with the
        // connection (up to the end of the TLS handshake), sending, then every wait for data.
        get.etapa = [&](Pedido::Etapa e) {
            fase.setRemainingTime(e == Pedido::Etapa::Conecta ? (get.resolve() ? t.resolve : 0) + t.conecta
                                  : e == Pedido::Etapa::Envia ? t.envia : t.recebe);
            relogio.start(int(qMin(fase.remainingTime(), prazo.remainingTime())));
        };
        // The body is taken as it arrives, and no more of it than the limit allows.
        QByteArray corpo;
        get.corpo = [&](QByteArrayView d) {
            if (corpo.size() + d.size() > LIMITE_RESPOSTA)
                return false;
            corpo += d;
            return true;
        };
        bool terminou = false, completo = false;
        get.fim = [&](bool ok) {
            terminou = true;
            completo = ok;
            laco.quit();
        };
        get.inicia(u.toEncoded());
        // Windows repaint while the query waits, but no input reaches them.
        laco.exec(QEventLoop::ExcludeUserInputEvents);
        // A transfer cut short is no answer, even when it began with status 200.
        if (!terminou || !completo)
            return r;
        r.status = get.status();
        r.corpo = corpo;
        return r;
    }

    std::unique_ptr<Transferencia> baixa(const QString &url, EventosDownload ev) override
    {
        auto tr = std::make_unique<TransferenciaCurl>();
        Pedido &get = tr->pedido;
        // Progress is counted as the data arrive, against the size the server announced
        // (0 when it announced none); the size goes out as soon as the headers end, so
        // that one over the caller's limit fails before any data.
        struct Estado {
            qint64 lidos = 0, total = 0;
            int status = 0;
        };
        auto e = std::make_shared<Estado>();
        get.resposta = [e, ev](int status, qint64 total) {
            e->status = status;
            e->total = qMax<qint64>(total, 0);
            if (ev.progresso)
                ev.progresso(0, e->total);
        };
        // A receiver that takes no more ends the transfer within the libcurl call under way.
        get.corpo = [e, ev](QByteArrayView d) {
            e->lidos += d.size();
            if (ev.dados && !ev.dados(d.toByteArray()))
                return false;
            if (ev.progresso)
                ev.progresso(e->lidos, e->total);
            return true;
        };
        // Only a whole 200 answer is the file: no range is ever asked for.
        get.fim = [e, ev](bool completo) {
            if (ev.fim)
                ev.fim(completo && e->status == 200, e->lidos);
        };
        get.desiste = ev.desistiu;
        get.inicia(QUrl(url, QUrl::TolerantMode).toEncoded());
        return tr;
    }
};

}

void usaAutoridades(const QByteArray &arquivoPem) { autoridades() = arquivoPem; }
void usaConsultaProxy(ConsultaProxy c) { consultaProxy() = std::move(c); }

Rede *redeInterna()
{
    static RedeCurl r;
    return &r;
}

extern "C" Q_DECL_EXPORT Rede *vortiplex_rede_cria() { return redeInterna(); }
extern "C" Q_DECL_EXPORT void vortiplex_rede_autoridades(const char *arquivoPem) { usaAutoridades(arquivoPem); }
