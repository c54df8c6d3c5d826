#include "servidorteste.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QtTest>
#include <optional>

namespace {
// The answers of the server by target; the request starts at "/x".
using Roteiro = QHash<QByteArray, RespostaTeste>;

RespostaTeste r200(const QByteArray &corpo) { return {200, corpo}; }
RespostaTeste redireciona(const QByteArray &para) { return {302, {}, RespostaTeste::Completa, 0, para}; }
RespostaTeste bruta(const QByteArray &resposta) { return {200, resposta, RespostaTeste::Bruta}; }

// A chain of n redirections from "/x" to "/fim".
Roteiro cadeia(int n)
{
    Roteiro r;
    for (int i = 0; i < n; ++i)
        r.insert(i ? "/r" + QByteArray::number(i) : QByteArray("/x"),
                 redireciona(i + 1 < n ? "/r" + QByteArray::number(i + 1) : QByteArray("/fim")));
    r.insert("/fim", r200("fim"));
    return r;
}

struct Baixado {
    bool terminou = false, ok = false;
    QByteArray dados;
    int entregas = 0; // pieces of the body handed over
    qint64 ms = 0;
};

// A download through the Rede interface, waited for at most `limiteMs`; the receiver
// refuses the piece after the first `aceitas` (-1: takes them all).
Baixado baixa(const QString &url, int limiteMs = 5000, int aceitas = -1)
{
    Baixado b;
    QEventLoop laco;
    EventosDownload ev;
    ev.dados = [&](const QByteArray &d) {
        if (b.entregas++ == aceitas)
            return false;
        b.dados += d;
        return true;
    };
    ev.fim = [&](bool ok, qint64) {
        b.terminou = true;
        b.ok = ok;
        laco.quit();
    };
    QElapsedTimer t;
    t.start();
    const auto tr = redeInterna()->baixa(url, ev);
    QTimer::singleShot(limiteMs, &laco, &QEventLoop::quit);
    if (!b.terminou)
        laco.exec();
    b.ms = t.elapsed();
    return b;
}

const TemposHttp TEMPOS_CURTOS{1000, 1000, 1000, 1000};
}

// The HTTP client against servers that answer wrong: every answer that is not a whole
// 200 fails, and fails at once; proxies are used as the system names them, per address.
class TstRede : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { preparaRedeDeTeste(); QVERIFY(pki().ok); }
    void init() { m_prazo.emplace(60); }
    void cleanup()
    {
        m_prazo.reset();
        usaConsultaProxy({});
    }
    void respostas_data();
    void respostas();
    void peloProxy_data();
    void peloProxy();
    void proxyRecusaSemFim_data();
    void proxyRecusaSemFim();
    void nenhumaCodificacaoPedida_data();
    void nenhumaCodificacaoPedida();
    void proxyPerguntadoACadaRedirecionamento();
    void receptorQueRodaOLaco();
    void receptorQueRecusaParaATransferencia();
    void outrosProtocolos_data();
    void outrosProtocolos();
    void dadosReiniciamAEspera();

private:
    std::optional<Prazo> m_prazo;
};

void TstRede::respostas_data()
{
    QTest::addColumn<Certificado>("certificado");
    QTest::addColumn<Roteiro>("roteiro");
    QTest::addColumn<QByteArray>("corpo"); // a whole answer's body; null: the request fails
    const QByteArray texto = "!*!x!*!9.9.9!*!https://baixa.test/VortiplexValtor.exe!*!";
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    QTest::newRow("https") << Certificado::Confiavel << Roteiro{{"/x", r200(texto)}} << texto;
    QTest::newRow("plain http") << Certificado::Nenhum << Roteiro{{"/x", r200(texto)}} << texto;
    QTest::newRow("chunked") << Certificado::Confiavel << Roteiro{{"/x", {200, texto, RespostaTeste::Pedacos, 7}}} << texto;
    QTest::newRow("certificate of an unknown authority") << Certificado::Estranho << Roteiro{{"/x", r200(texto)}} << QByteArray();
    QTest::newRow("expired certificate") << Certificado::Vencido << Roteiro{{"/x", r200(texto)}} << QByteArray();
    QTest::newRow("certificate of the trusted authority for another address")
        << Certificado::OutroEndereco << Roteiro{{"/x", r200(texto)}} << QByteArray();
    QTest::newRow("reset without a length") << Certificado::Nenhum << Roteiro{{"/x", {200, texto, RespostaTeste::Reset}}}
                                            << QByteArray();
    QTest::newRow("reset without a length, https") << Certificado::Confiavel
                                                   << Roteiro{{"/x", {200, texto, RespostaTeste::Reset}}} << QByteArray();
    QTest::newRow("shorter than its length, then closed")
        << Certificado::Confiavel << Roteiro{{"/x", {200, texto, RespostaTeste::Curta}}} << QByteArray();
    QTest::newRow("206 partial content") << Certificado::Confiavel << Roteiro{{"/x", {206, texto}}} << QByteArray();
    QTest::newRow("two Location headers: the first is taken")
        << Certificado::Confiavel
        << Roteiro{{"/x", bruta("HTTP/1.1 302 Found\r\nLocation: /um\r\nLocation: /dois\r\nContent-Length: 0\r\n\r\n")},
                   {"/um", r200("um")}, {"/dois", r200("dois")}}
        << QByteArray("um");
    QTest::newRow("redirection to https://host:port?x=1 asks for /?x=1")
        << Certificado::Confiavel << Roteiro{{"/x", redireciona("https://{host}?x=1")}, {"/?x=1", r200("q")}}
        << QByteArray("q");
    QTest::newRow("50 redirections") << Certificado::Confiavel << cadeia(50) << QByteArray("fim");
    QTest::newRow("51 redirections") << Certificado::Confiavel << cadeia(51) << QByteArray();
    QTest::newRow("https never down to http")
        << Certificado::Confiavel << Roteiro{{"/x", redireciona("http://{host}/fim")}, {"/fim", r200("fim")}} << QByteArray();
    // "instalador descomprimido " four times, gzip-, zlib- and brotli-coded. No coding but
    // chunked was asked for, so any other is refused before its body expands.
    const QByteArray gzip = QByteArray::fromHex("1f8b0800000000000203cbcc2b2e49cc494cc92f5248492d4ececf2d28cacccd4cc957c8a4"
                                                "9e0400a88470ab64000000");
    const QByteArray zlib = QByteArray::fromHex("78dacbcc2b2e49cc494cc92f5248492d4ececf2d28cacccd4cc957c8a49e0400d7312781");
    const QByteArray br = QByteArray::fromHex("1b6300f8c56d6c5df7cf86430cab60202c1468a2f2873005f727beca6220");
    const auto emPedacos = [](const QByteArray &corpo) {
        return QByteArray::number(corpo.size(), 16) + "\r\n" + corpo + "\r\n0\r\n\r\n";
    };
    QTest::newRow("gzip transfer coding with a length: refused")
        << Certificado::Confiavel
        << Roteiro{{"/x", bruta(ok + "Transfer-Encoding: gzip\r\nContent-Length: " + QByteArray::number(gzip.size()) +
                                "\r\n\r\n" + gzip)}}
        << QByteArray();
    QTest::newRow("deflate, chunked transfer coding: refused")
        << Certificado::Confiavel
        << Roteiro{{"/x", bruta(ok + "Transfer-Encoding: deflate, chunked\r\n\r\n" + emPedacos(zlib))}} << QByteArray();
    QTest::newRow("br, chunked transfer coding: refused")
        << Certificado::Confiavel << Roteiro{{"/x", bruta(ok + "Transfer-Encoding: br, chunked\r\n\r\n" + emPedacos(br))}}
        << QByteArray();
    QTest::newRow("gzip and chunked transfer codings in two lines: refused")
        << Certificado::Confiavel
        << Roteiro{{"/x", bruta(ok + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + emPedacos(gzip))}}
        << QByteArray();
    QTest::newRow("gzip content coding: the body as sent")
        << Certificado::Confiavel
        << Roteiro{{"/x", bruta(ok + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(gzip.size()) +
                                "\r\n\r\n" + gzip)}}
        << gzip;
    // Which of two sizes is the body's cannot be told.
    QTest::newRow("two different Content-Length headers: refused")
        << Certificado::Confiavel << Roteiro{{"/x", bruta(ok + "Content-Length: 2\r\nContent-Length: 4\r\n\r\nokok")}}
        << QByteArray();
    QTest::newRow("two different Content-Length values in one header: refused")
        << Certificado::Confiavel << Roteiro{{"/x", bruta(ok + "Content-Length: 2, 4\r\n\r\nokok")}} << QByteArray();
    QTest::newRow("two equal Content-Length headers")
        << Certificado::Confiavel << Roteiro{{"/x", bruta(ok + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nok")}}
        << QByteArray("ok");
    QTest::newRow("103 interim answer, then 200")
        << Certificado::Confiavel
        << Roteiro{{"/x", bruta("HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n" + ok +
                                "Content-Length: 2\r\n\r\nok")}}
        << QByteArray("ok");
    // What an interim answer says of its own size is no size of the final one.
    QTest::newRow("103 with Content-Length: 0, then 200 with 2")
        << Certificado::Confiavel
        << Roteiro{{"/x", bruta("HTTP/1.1 103 Early Hints\r\nContent-Length: 0\r\n\r\n" + ok +
                                "Content-Length: 2\r\n\r\nok")}}
        << QByteArray("ok");
    // A line that looks like a status line inside a header block is an ordinary header:
    // the sizes and the Location before it still count.
    QTest::newRow("sizes 10 and 20 around a header HTTP/1.1 200: x: refused")
        << Certificado::Confiavel
        << Roteiro{{"/x", bruta(ok + "Content-Length: 10\r\nHTTP/1.1 200: x\r\nContent-Length: 20\r\n\r\n" +
                                QByteArray(20, 'i'))}}
        << QByteArray();
    QTest::newRow("sizes 20 and 10 around a header HTTP/1.1 200: x: refused")
        << Certificado::Confiavel
        << Roteiro{{"/x", bruta(ok + "Content-Length: 20\r\nHTTP/1.1 200: x\r\nContent-Length: 10\r\n\r\n" +
                                QByteArray(20, 'i'))}}
        << QByteArray();
    QTest::newRow("two Location headers around a header HTTP/1.1 302: x: the first is taken")
        << Certificado::Confiavel
        << Roteiro{{"/x", bruta("HTTP/1.1 302 Found\r\nLocation: /um\r\nHTTP/1.1 302: x\r\nLocation: /dois\r\n"
                                "Content-Length: 0\r\n\r\n")},
                   {"/um", r200("um")}, {"/dois", r200("dois")}}
        << QByteArray("um");
    // Trailers count with the headers: without end they fail the answer at their limit.
    QTest::newRow("trailers without end: refused")
        << Certificado::Confiavel << Roteiro{{"/x", {200, "ok", RespostaTeste::TrailerSemFim}}} << QByteArray();
    const QByteArray pedaco = QByteArray(0x9c0, 'z') + "\r\n0\r\n\r\n";
    QTest::newRow("chunk size 0x9c0") << Certificado::Confiavel
                                      << Roteiro{{"/x", bruta(ok + "Transfer-Encoding: chunked\r\n\r\n0x9c0\r\n" + pedaco)}}
                                      << QByteArray();
    QTest::newRow("chunk size +9c0") << Certificado::Confiavel
                                     << Roteiro{{"/x", bruta(ok + "Transfer-Encoding: chunked\r\n\r\n+9c0\r\n" + pedaco)}}
                                     << QByteArray();
    QTest::newRow("status line HTTP/1.1 +200")
        << Certificado::Confiavel << Roteiro{{"/x", bruta("HTTP/1.1 +200 OK\r\nContent-Length: 2\r\n\r\nok")}} << QByteArray();
    QTest::newRow("status line HTTP/1.9 200")
        << Certificado::Confiavel << Roteiro{{"/x", bruta("HTTP/1.9 200 OK\r\nContent-Length: 2\r\n\r\nok")}} << QByteArray();
}

void TstRede::respostas()
{
    QFETCH(Certificado, certificado);
    QFETCH(Roteiro, roteiro);
    QFETCH(QByteArray, corpo);
    ServidorTeste srv(certificado);
    srv.responde = [&](int, const QByteArray &alvo) { return roteiro.value(alvo, RespostaTeste{404, "nada"}); };
    // The download: its end reported at once, complete only for a whole 200 answer.
    const Baixado b = baixa(srv.url(QStringLiteral("/x")));
    QVERIFY(b.terminou);
    QVERIFY2(b.ms < 3000, qPrintable(QStringLiteral("%1 ms").arg(b.ms)));
    QCOMPARE(b.ok, !corpo.isNull());
    if (b.ok)
        QCOMPARE(b.dados, corpo);
    // The query, either client: status 200 and the body, or no answer at all.
    for (int cliente : {1, 2}) {
        const RespostaHttp r = redeInterna()->obtem(cliente, srv.url(QStringLiteral("/x")), QStringLiteral("agente"), TEMPOS_CURTOS);
        QCOMPARE(r.status == 200, !corpo.isNull());
        if (r.status == 200)
            QCOMPARE(r.corpo, corpo);
    }
}

void TstRede::peloProxy_data()
{
    QTest::addColumn<Certificado>("certificado");
    QTest::addColumn<QByteArray>("pedido"); // what the proxy is asked, up to the server's port
    QTest::newRow("http: the request in absolute form, no tunnel") << Certificado::Nenhum << QByteArray("GET http://127.0.0.1:");
    QTest::newRow("https: a tunnel") << Certificado::Confiavel << QByteArray("CONNECT 127.0.0.1:");
}

void TstRede::peloProxy()
{
    // The download and client 1 go through the proxy the system names; client 2 never does.
    QFETCH(Certificado, certificado);
    QFETCH(QByteArray, pedido);
    ServidorTeste srv(certificado);
    srv.responde = [](int, const QByteArray &) { return r200("pelo proxy"); };
    ProxyTeste proxy;
    proxy.portasTls = {srv.porta()};
    usaConsultaProxy([&](const QNetworkProxyQuery &) { return QList<QNetworkProxy>{proxy.proxy()}; });
    const Baixado b = baixa(srv.url(QStringLiteral("/x")));
    QVERIFY(b.ok);
    QCOMPARE(b.dados, QByteArray("pelo proxy"));
    QCOMPARE(proxy.pedidos.size(), 1);
    QVERIFY2(proxy.pedidos.first().startsWith(pedido + QByteArray::number(srv.porta())), proxy.pedidos.first());
    QCOMPARE(redeInterna()->obtem(1, srv.url(QStringLiteral("/x")), QStringLiteral("a"), TEMPOS_CURTOS).status, 200);
    QCOMPARE(proxy.pedidos.size(), 2);
    QCOMPARE(redeInterna()->obtem(2, srv.url(QStringLiteral("/x")), QStringLiteral("a"), TEMPOS_CURTOS).status, 200);
    QCOMPARE(proxy.pedidos.size(), 2);
    QCOMPARE(srv.alvos.size(), 3);
}

void TstRede::proxyRecusaSemFim_data()
{
    QTest::addColumn<bool>("senha"); // the proxy setting carries credentials
    QTest::addColumn<int>("limite"); // ms from the call
    // A refused tunnel ends at once; with credentials libcurl reads the refusal's body to
    // answer it, and the wait for the proxy's answer (1 s) ends that from inside libcurl's loop.
    QTest::newRow("no credentials: at once") << false << 500;
    QTest::newRow("credentials: at the wait's time-out") << true << 1500;
}

void TstRede::proxyRecusaSemFim()
{
    // The query through a proxy that answers its CONNECT with a 407 whose body never ends.
    QFETCH(bool, senha);
    QFETCH(int, limite);
    ServidorTeste srv;
    ProxyRecusaTeste proxy(senha);
    QElapsedTimer t;
    t.start();
    const RespostaHttp r = redeInterna()->obtem(1, srv.url(QStringLiteral("/x")), QStringLiteral("agente"), TEMPOS_CURTOS);
    const qint64 gasto = t.elapsed();
    QCOMPARE(r.status, 0);
    QCOMPARE(proxy.pedidos.load(), 1);
    QVERIFY2(gasto < limite, qPrintable(QStringLiteral("%1 ms").arg(gasto)));
}

void TstRede::nenhumaCodificacaoPedida_data()
{
    QTest::addColumn<int>("cliente"); // 0: the download
    QTest::newRow("download") << 0;
    QTest::newRow("query, client 1") << 1;
    QTest::newRow("query, client 2") << 2;
}

void TstRede::nenhumaCodificacaoPedida()
{
    // No request asks for a compressed answer, which libcurl would decode inside one call.
    QFETCH(int, cliente);
    ServidorTeste srv;
    srv.responde = [](int, const QByteArray &) { return r200("ok"); };
    if (cliente == 0)
        QVERIFY(baixa(srv.url(QStringLiteral("/x"))).ok);
    else
        QCOMPARE(redeInterna()->obtem(cliente, srv.url(QStringLiteral("/x")), QStringLiteral("a"), TEMPOS_CURTOS).status, 200);
    QCOMPARE(srv.cabecalhos.size(), 1);
    for (const QByteArray &linha : srv.cabecalhos.first().split('\n')) {
        const QByteArray l = linha.trimmed().toLower();
        if (l.startsWith("accept-encoding:"))
            QCOMPARE(l.mid(16).trimmed(), QByteArray("identity"));
    }
}

void TstRede::proxyPerguntadoACadaRedirecionamento()
{
    // A redirection into an address the settings exempt from the proxy goes there directly.
    ServidorTeste primeiro, isento;
    ProxyTeste proxy;
    proxy.portasTls = {primeiro.porta(), isento.porta()};
    primeiro.responde = [&](int, const QByteArray &) { return redireciona(isento.url(QStringLiteral("/y")).toLatin1()); };
    isento.responde = [](int, const QByteArray &) { return r200("direto"); };
    QList<QUrl> perguntas;
    usaConsultaProxy([&](const QNetworkProxyQuery &q) {
        perguntas.append(q.url());
        return QList<QNetworkProxy>{q.url().port() == isento.porta() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy.proxy()};
    });
    const Baixado b = baixa(primeiro.url(QStringLiteral("/x")));
    QVERIFY(b.ok);
    QCOMPARE(b.dados, QByteArray("direto"));
    QCOMPARE(perguntas, (QList<QUrl>{QUrl(primeiro.url(QStringLiteral("/x"))), QUrl(isento.url(QStringLiteral("/y")))}));
    QCOMPARE(proxy.pedidos, QList<QByteArray>{"CONNECT 127.0.0.1:" + QByteArray::number(primeiro.porta()) + " HTTP/1.1"});
    QCOMPARE(isento.alvos, QList<QByteArray>{"/y"});
}

void TstRede::receptorQueRodaOLaco()
{
    // A report's receiver may run an event loop (a window repainting): the transfer goes on
    // whole, and so does another one meanwhile.
    ServidorTeste srv;
    const QByteArray grande(1 << 20, 'g');
    srv.responde = [&](int, const QByteArray &alvo) { return r200(alvo == "/x" ? grande : QByteArray("outro")); };
    QByteArray outro;
    bool outroOk = false;
    std::unique_ptr<Transferencia> segunda;
    QEventLoop laco;
    QByteArray dados;
    bool ok = false;
    EventosDownload ev;
    ev.dados = [&](const QByteArray &d) {
        if (!segunda) {
            EventosDownload ev2;
            ev2.dados = [&](const QByteArray &d2) {
                outro += d2;
                return true;
            };
            ev2.fim = [&](bool ok2, qint64) { outroOk = ok2; };
            segunda = redeInterna()->baixa(srv.url(QStringLiteral("/y")), ev2);
        }
        dados += d;
        QEventLoop dentro;
        QTimer::singleShot(1, &dentro, &QEventLoop::quit);
        dentro.exec();
        return true;
    };
    ev.fim = [&](bool o, qint64) {
        ok = o;
        laco.quit();
    };
    const auto primeira = redeInterna()->baixa(srv.url(QStringLiteral("/x")), ev);
    QTimer::singleShot(10000, &laco, &QEventLoop::quit);
    laco.exec();
    QVERIFY(ok);
    QCOMPARE(dados, grande);
    QTRY_VERIFY(outroOk);
    QCOMPARE(outro, QByteArray("outro"));
}

void TstRede::receptorQueRecusaParaATransferencia()
{
    // Data the receiver refuses end the transfer, as failed, before any more are delivered.
    ServidorTeste srv;
    srv.responde = [](int, const QByteArray &) { return r200(QByteArray(4 << 20, 'r')); };
    const Baixado b = baixa(srv.url(QStringLiteral("/x")), 5000, 1);
    QVERIFY(b.terminou);
    QVERIFY(!b.ok);
    QCOMPARE(b.entregas, 2);
}

void TstRede::outrosProtocolos_data()
{
    QTest::addColumn<QString>("url"); // %1: the server's port
    QTest::newRow("gopher") << QStringLiteral("gopher://127.0.0.1:%1/1x");
    QTest::newRow("dict") << QStringLiteral("dict://127.0.0.1:%1/d:palavra");
}

void TstRede::outrosProtocolos()
{
    // Only http and https are spoken: another scheme fails without a connection.
    QFETCH(QString, url);
    ServidorTeste srv(Certificado::Nenhum);
    const QString endereco = url.arg(srv.porta());
    const Baixado b = baixa(endereco);
    QVERIFY(b.terminou);
    QVERIFY(!b.ok);
    QVERIFY(b.dados.isEmpty());
    for (int cliente : {1, 2})
        QCOMPARE(redeInterna()->obtem(cliente, endereco, QStringLiteral("agente"), TEMPOS_CURTOS).status, 0);
    QTest::qWait(100);
    QCOMPARE(srv.conexoes, 0);
}

void TstRede::dadosReiniciamAEspera()
{
    // Each byte comes within the wait for data, the whole body long after it: every
    // arrival starts the wait again, up to the bound of the whole request.
    ServidorTeste srv;
    const QByteArray corpo = "0123456789";
    srv.responde = [&](int, const QByteArray &) { return RespostaTeste{200, corpo, RespostaTeste::Goteja, 150}; };
    const RespostaHttp r =
        redeInterna()->obtem(1, srv.url(QStringLiteral("/x")), QStringLiteral("agente"), TemposHttp{1000, 1000, 1000, 450});
    QCOMPARE(r.status, 200);
    QCOMPARE(r.corpo, corpo);
}

QTEST_MAIN(TstRede)
#include "tst_rede.moc"
