#include "redeqt.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {

// Client 1 takes the proxy the system names for the URL; client 2 always goes direct,
// so it still gets through when a stale proxy setting blocks the first.
QNetworkProxy proxyDoCliente(int cliente, const QUrl &url)
{
    if (cliente == 1) {
        const QList<QNetworkProxy> lista = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
        if (!lista.isEmpty())
            return lista.first();
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

QNetworkRequest pedido(const QUrl &url)
{
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setRawHeader("Cache-Control", "no-cache");
    req.setRawHeader("Pragma", "no-cache");
    return req;
}

bool precisaResolver(const QString &host)
{
    QHostAddress literal;
    return !host.isEmpty() && !literal.setAddress(host);
}

class TransferenciaQt : public Transferencia {
public:
    QNetworkAccessManager nam;
    QPointer<QNetworkReply> rep;
    ~TransferenciaQt() override
    {
        if (rep) {
            rep->disconnect();
            rep->abort();
        }
    }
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

        // Name resolution, of the proxy when one is used.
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

        QNetworkAccessManager nam;
        nam.setProxy(proxy);
        QNetworkRequest req = pedido(u);
        req.setRawHeader("User-Agent", agente.toLatin1());
        QPointer<QNetworkReply> rep = nam.get(req);
        // Each phase restarts the clock with its own time-out: connection (up to the end
        // of the TLS handshake), sending, then every wait for data.
        enum Fase { Conecta, Envia, Recebe } fase = Conecta;
        relogio.start(t.conecta);
        QObject::connect(rep, &QNetworkReply::encrypted, &laco, [&] {
            if (fase == Conecta) {
                fase = Envia;
                relogio.start(t.envia);
            }
        });
        const auto chegou = [&] {
            fase = Recebe;
            relogio.start(t.recebe);
        };
        // The body is taken as it arrives, and no more of it than the limit allows.
        QByteArray corpo;
        bool excedeu = false;
        const auto le = [&] {
            corpo += rep->read(LIMITE_RESPOSTA + 1 - corpo.size());
            if (corpo.size() > LIMITE_RESPOSTA) {
                excedeu = true;
                laco.quit();
            }
        };
        rep->setReadBufferSize(LIMITE_RESPOSTA + 1);
        QObject::connect(rep, &QNetworkReply::requestSent, &laco, chegou);
        QObject::connect(rep, &QNetworkReply::metaDataChanged, &laco, chegou);
        QObject::connect(rep, &QNetworkReply::readyRead, &laco, [&] {
            chegou();
            le();
        });
        QObject::connect(rep, &QNetworkReply::finished, &laco, &QEventLoop::quit);
        espera();
        relogio.stop();
        prazo.stop();
        if (!excedeu && rep->isFinished())
            le();
        if (esgotou || excedeu || !rep->isFinished()) {
            rep->disconnect();
            rep->abort();
            delete rep;
            return r;
        }
        r.status = rep->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.corpo = corpo;
        // A transfer cut short is no answer, even when it began with status 200.
        if (rep->error() != QNetworkReply::NoError && r.status == 200)
            r.status = 0;
        delete rep;
        return r;
    }

    std::unique_ptr<Transferencia> baixa(const QString &url, EventosDownload ev) override
    {
        auto tr = std::make_unique<TransferenciaQt>();
        const QUrl u(url, QUrl::TolerantMode);
        tr->nam.setProxy(proxyDoCliente(1, u));
        QNetworkReply *rep = tr->nam.get(pedido(u));
        tr->rep = rep;
        // Progress is counted here as the data arrive (Qt's own progress signal is
        // throttled and may leave out the last report before a stall); the total is the
        // size the server announced, 0 when it announced none.
        auto lidos = std::make_shared<qint64>(0);
        const auto chegou = [rep, ev, lidos] {
            const QByteArray d = rep->readAll();
            if (d.isEmpty())
                return;
            *lidos += d.size();
            if (ev.dados)
                ev.dados(d);
            const QVariant tamanho = rep->header(QNetworkRequest::ContentLengthHeader);
            if (ev.progresso)
                ev.progresso(*lidos, tamanho.isValid() ? tamanho.toLongLong() : 0);
        };
        QObject::connect(rep, &QNetworkReply::readyRead, rep, chegou);
        QObject::connect(rep, &QNetworkReply::finished, rep, [rep, ev, lidos, chegou] {
            chegou();
            const int status = rep->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const bool ok = rep->error() == QNetworkReply::NoError && status >= 200 && status < 300;
            if (ev.fim)
                ev.fim(ok, *lidos);
        });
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
