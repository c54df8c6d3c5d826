#pragma once
// What the update tests share: certificates made at test time with openssl (a CA for
// the local HTTPS server, trusted only in this process, and code-signing CAs), a tiny
// PE program signed with osslsigncode, a scripted HTTP(S) server on 127.0.0.1 and a
// small proxy there.
#include "update/redeqt.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

inline bool rodaFerramenta(const QString &programa, const QStringList &args, const QString &pasta)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(60000))
        return false;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(programa), p.readAll().constData());
        return false;
    }
    return true;
}

class Pki {
public:
    QTemporaryDir dir;
    bool ok = false;

    Pki()
    {
        const QByteArray assinatura = "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                                      "extendedKeyUsage=codeSigning\n";
        const QByteArray servidor = "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n";
        const QByteArray outroEndereco = "basicConstraints=CA:FALSE\nsubjectAltName=DNS:outro.test\nextendedKeyUsage=serverAuth\n";
        ok = ca("ca_srv") && folha("srv", "127.0.0.1", "ca_srv", servidor) &&
             folha("srv_outro", "outro.test", "ca_srv", outroEndereco) &&
             ca("ca_estranha") && folha("srv_estranho", "127.0.0.1", "ca_estranha", servidor) &&
             vencida("srv_vencido", "ca_srv", servidor) && ca("ca_ass") && folha("ass", "Assinante Teste", "ca_ass", assinatura) && ca("ca_outra") &&
             folha("outra", "Outro Assinante", "ca_outra", assinatura);
    }
    QString p(const QString &arquivo) const { return dir.filePath(arquivo); }

    // The HTTPS clients of this process trust the server's CA, and it alone.
    void confiaNoServidor() const { usaAutoridades(QFile::encodeName(p(QStringLiteral("ca_srv.pem")))); }
    QString hash(const QString &quem) const
    {
        const auto certs = QSslCertificate::fromPath(p(quem + QStringLiteral(".pem")));
        return certs.isEmpty() ? QString() : QString::fromLatin1(certs.first().digest(QCryptographicHash::Sha256).toHex());
    }
    // The program signed by "ass" (the maker) or "outra" (someone else).
    QByteArray assina(const QByteArray &programa, const QString &quem) const
    {
        QFile e(p(QStringLiteral("in.exe")));
        if (!e.open(QIODevice::WriteOnly))
            return {};
        e.write(programa);
        e.close();
        QFile::remove(p(QStringLiteral("out.exe")));
        if (!rodaFerramenta(QStringLiteral("osslsigncode"),
                            {QStringLiteral("sign"), QStringLiteral("-certs"), quem + QStringLiteral(".pem"),
                             QStringLiteral("-key"), quem + QStringLiteral(".key"), QStringLiteral("-in"),
                             QStringLiteral("in.exe"), QStringLiteral("-out"), QStringLiteral("out.exe")},
                            dir.path()))
            return {};
        QFile s(p(QStringLiteral("out.exe")));
        return s.open(QIODevice::ReadOnly) ? s.readAll() : QByteArray();
    }

private:
    bool ssl(const QStringList &args) const { return rodaFerramenta(QStringLiteral("openssl"), args, dir.path()); }
    bool ca(const QString &n) const
    {
        return ssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", n + ".key", "-out", n + ".pem", "-days",
                    "30", "-subj", "/CN=" + n, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                    "keyUsage=critical,keyCertSign,cRLSign"});
    }
    bool folha(const QString &n, const QString &cn, const QString &ca, const QByteArray &ext) const
    {
        QFile f(p(n + ".ext"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(ext);
        f.close();
        return ssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", n + ".key", "-out", n + ".csr", "-subj", "/CN=" + cn}) &&
               ssl({"x509", "-req", "-in", n + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key", "-CAcreateserial",
                    "-out", n + ".pem", "-days", "30", "-extfile", n + ".ext"});
    }
    // A certificate of `ca` that was valid for a month in 2020 only.
    bool vencida(const QString &n, const QString &ca, const QByteArray &ext) const
    {
        QFile c(p(QStringLiteral("ca.cnf"))), indice(p(QStringLiteral("index.txt")));
        if (!c.open(QIODevice::WriteOnly) || !indice.open(QIODevice::WriteOnly))
            return false;
        c.write("[ca]\ndefault_ca=c\n[c]\ndatabase=index.txt\nnew_certs_dir=.\npolicy=p\ndefault_md=sha256\n"
                "rand_serial=yes\n[p]\ncommonName=supplied\n");
        c.close();
        return folha(n, "127.0.0.1", ca, ext) &&
               ssl({"ca", "-batch", "-config", "ca.cnf", "-cert", ca + ".pem", "-keyfile", ca + ".key", "-in", n + ".csr",
                    "-out", n + ".pem", "-startdate", "20200101000000Z", "-enddate", "20200201000000Z", "-extfile",
                    n + ".ext", "-notext"});
    }
};

// One key material for the whole test program.
inline Pki &pki()
{
    static Pki p;
    return p;
}

// The smallest 64-bit Windows program: headers, one section with "xor eax, eax; ret".
inline QByteArray peMinimo()
{
    QByteArray b(0x400, '\0');
    auto u16 = [&](int o, quint16 v) { qToLittleEndian(v, b.data() + o); };
    auto u32 = [&](int o, quint32 v) { qToLittleEndian(v, b.data() + o); };
    auto u64 = [&](int o, quint64 v) { qToLittleEndian(v, b.data() + o); };
    b[0] = 'M'; b[1] = 'Z';
    u32(0x3C, 0x40);
    b[0x40] = 'P'; b[0x41] = 'E';
    u16(0x44, 0x8664); u16(0x46, 1); u16(0x54, 240); u16(0x56, 0x22);    // machine, sections, optional header, flags
    const int o = 0x58;                                                // optional header (PE32+)
    u16(o, 0x20B); u32(o + 4, 0x200); u32(o + 16, 0x1000); u32(o + 20, 0x1000);
    u64(o + 24, 0x140000000); u32(o + 32, 0x1000); u32(o + 36, 0x200); // image base, alignments
    u16(o + 40, 6); u16(o + 48, 6);                                    // system versions
    u32(o + 56, 0x2000); u32(o + 60, 0x200); u16(o + 68, 3);           // image and header sizes, console
    u64(o + 72, 0x100000); u64(o + 80, 0x1000); u64(o + 88, 0x100000); u64(o + 96, 0x1000);
    u32(o + 108, 16);                                                  // 16 data directories
    const int s = o + 240;                                             // section ".text"
    memcpy(b.data() + s, ".text", 5);
    u32(s + 8, 0x10); u32(s + 12, 0x1000); u32(s + 16, 0x200); u32(s + 20, 0x200); u32(s + 36, 0x60000020);
    b[0x200] = char(0x31); b[0x201] = char(0xC0); b[0x202] = char(0xC3);
    return b;
}

struct RespostaTeste {
    // Goteja: the first `rajada` bytes of the body at once, then `gota` bytes every
    // `intervalo` ms, then the end. Pedacos: the body in
    // chunks of `intervalo` bytes (chunked transfer coding). CabecalhoSemFim: a header
    // line that never ends; CorpoSemFim: a body without size that never ends (both as
    // fast as the client reads, until ORCAMENTO_SEM_FIM, then silence). Metade: the size
    // and half the body, then silence until liberaRestante(); SoCabecalho: the size and
    // no body, then silence; Curta: the size and half the body, then the connection
    // closed; Reset: no size, half the body, then a TCP reset; Bruta: `corpo` is the whole
    // answer as it goes out, status line included; TrailerSemFim: `corpo` as one chunk,
    // the last chunk, then trailer lines without end (as CorpoSemFim).
    enum Modo { Completa, SemTamanho, Metade, Muda, Goteja, Pedacos, CabecalhoSemFim, CorpoSemFim, SoCabecalho,
                Curta, Reset, Bruta, TrailerSemFim };
    int status = 200;
    QByteArray corpo;
    Modo modo = Completa;
    int intervalo = 0;
    QByteArray local; // a Location header; "{host}" stands for the server's host and port
    qint64 anunciado = -1; // the Content-Length sent; -1: the body's size
    int gota = 1;
    qsizetype rajada = 0;
    int atraso = 0; // ms before anything of the answer goes out
};
Q_DECLARE_METATYPE(RespostaTeste)

// What the endless answers send at most, so that a client without limits ends too.
inline constexpr qint64 ORCAMENTO_SEM_FIM = qint64(256) << 20;

// Sends `inicio`, then `bloco` again and again as fast as the client takes them, until
// ORCAMENTO_SEM_FIM, then nothing more.
inline void enviaSemFim(QTcpSocket *s, const QByteArray &inicio, const QByteArray &bloco)
{
    auto enviados = std::make_shared<qint64>(0);
    auto *ssl = qobject_cast<QSslSocket *>(s);
    const auto alimenta = [s, ssl, bloco, enviados] {
        while (s->state() == QAbstractSocket::ConnectedState && *enviados < ORCAMENTO_SEM_FIM &&
               s->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0) < bloco.size()) {
            s->write(bloco);
            *enviados += bloco.size();
        }
    };
    if (ssl)
        QObject::connect(ssl, &QSslSocket::encryptedBytesWritten, s, alimenta);
    else
        QObject::connect(s, &QTcpSocket::bytesWritten, s, alimenta);
    s->write(inicio);
    alimenta();
}

// 64 KiB of `linha` over and over.
inline QByteArray blocoDe(const QByteArray &linha)
{
    QByteArray b;
    while (b.size() < 64 * 1024)
        b += linha;
    return b;
}

// Peak resident memory of this process in KiB, and setting it back to the present.
inline qint64 picoMemoriaKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
inline bool zeraPicoMemoria()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The server's certificate: one of the test authority the clients trust, one of another
// authority, one that expired, one of the trusted authority for another address
// ("outro.test"), or none (plain http).
enum class Certificado { Confiavel, Estranho, Vencido, OutroEndereco, Nenhum };
Q_DECLARE_METATYPE(Certificado)

// HTTP(S) server on 127.0.0.1, port chosen by the system. `responde` gets the number of
// the request (from 1) and its target ("/update.php?...").
class ServidorTeste : public QObject {
public:
    std::function<RespostaTeste(int, const QByteArray &)> responde;
    QList<QByteArray> alvos;
    QList<QByteArray> cabecalhos;
    int conexoes = 0; // connections accepted

    explicit ServidorTeste(Certificado cert = Certificado::Confiavel)
    {
        if (cert == Certificado::Nenhum) {
            m_srv = std::make_unique<QTcpServer>();
        } else {
            const QString nome = cert == Certificado::Estranho        ? QStringLiteral("srv_estranho")
                                 : cert == Certificado::Vencido       ? QStringLiteral("srv_vencido")
                                 : cert == Certificado::OutroEndereco ? QStringLiteral("srv_outro")
                                                                      : QStringLiteral("srv");
            QSslConfiguration c = QSslConfiguration::defaultConfiguration();
            c.setLocalCertificate(QSslCertificate::fromPath(pki().p(nome + QStringLiteral(".pem"))).value(0));
            QFile k(pki().p(nome + QStringLiteral(".key")));
            if (k.open(QIODevice::ReadOnly))
                c.setPrivateKey(QSslKey(k.readAll(), QSsl::Rsa));
            c.setPeerVerifyMode(QSslSocket::VerifyNone);
            auto tls = std::make_unique<QSslServer>();
            tls->setSslConfiguration(c);
            m_srv = std::move(tls);
        }
        connect(m_srv.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *s = m_srv->nextPendingConnection()) {
                ++conexoes;
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { le(s); });
                le(s);
            }
        });
        m_srv->listen(QHostAddress::LocalHost, 0);
        m_esquema = cert == Certificado::Nenhum ? QStringLiteral("http://") : QStringLiteral("https://");
    }
    quint16 porta() const { return m_srv->serverPort(); }
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(porta()); }
    QString url(const QString &caminho) const { return m_esquema + host() + caminho; }
    // Sends what the held answers ("Metade") still owe.
    void liberaRestante()
    {
        for (auto &[s, resto] : m_retidos)
            if (s) {
                s->write(resto);
                s->disconnectFromHost();
            }
        m_retidos.clear();
    }

private:
    void le(QTcpSocket *s)
    {
        QByteArray buf = s->property("buf").toByteArray() + s->readAll();
        s->setProperty("buf", buf);
        const qsizetype fim = buf.indexOf("\r\n\r\n");
        if (fim < 0 || s->property("lido").toBool())
            return;
        s->setProperty("lido", true);
        const QByteArray cab = buf.left(fim);
        cabecalhos.append(cab);
        alvos.append(cab.split(' ').value(1));
        RespostaTeste r = responde ? responde(int(alvos.size()), alvos.last()) : RespostaTeste{};
        r.local.replace("{host}", host().toLatin1());
        if (r.atraso > 0)
            QTimer::singleShot(r.atraso, s, [this, s, r] { envia(s, r); });
        else
            envia(s, r);
    }

    void envia(QTcpSocket *s, const RespostaTeste &r)
    {
        if (r.modo == RespostaTeste::Muda)
            return;
        if (r.modo == RespostaTeste::Bruta) {
            s->write(r.corpo);
            s->disconnectFromHost();
            return;
        }
        QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.status) + (r.status == 200 ? " OK" : " Erro") + "\r\n";
        if (r.modo == RespostaTeste::CabecalhoSemFim) {
            enviaSemFim(s, saida + "X-Longo: ", QByteArray(64 * 1024, 'a'));
            return;
        }
        if (r.modo == RespostaTeste::TrailerSemFim) {
            saida += "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(r.corpo.size(), 16) + "\r\n" + r.corpo +
                     "\r\n0\r\n";
            enviaSemFim(s, saida, blocoDe("X-T: " + QByteArray(1000, 'a') + "\r\n"));
            return;
        }
        if (r.modo == RespostaTeste::Pedacos)
            saida += "Transfer-Encoding: chunked\r\n";
        else if (r.modo != RespostaTeste::SemTamanho && r.modo != RespostaTeste::CorpoSemFim &&
                 r.modo != RespostaTeste::Reset)
            saida += "Content-Length: " + QByteArray::number(r.anunciado >= 0 ? r.anunciado : r.corpo.size()) + "\r\n";
        if (!r.local.isEmpty())
            saida += "Location: " + r.local + "\r\n";
        saida += "Connection: close\r\nContent-Type: application/octet-stream\r\n\r\n";
        if (r.modo == RespostaTeste::CorpoSemFim) {
            enviaSemFim(s, saida, QByteArray(64 * 1024, 'x'));
            return;
        }
        if (r.modo == RespostaTeste::Pedacos) {
            // Chunk sizes in hex with an extension, then a trailer.
            for (qsizetype i = 0; i < r.corpo.size(); i += r.intervalo)
                saida += QByteArray::number(qMin<qsizetype>(r.intervalo, r.corpo.size() - i), 16) + ";x=1\r\n" +
                         r.corpo.mid(i, r.intervalo) + "\r\n";
            s->write(saida + "0\r\nX-Fim: 1\r\n\r\n");
            s->disconnectFromHost();
            return;
        }
        if (r.modo == RespostaTeste::Goteja) {
            s->write(saida + r.corpo.left(r.rajada));
            auto *relogio = new QTimer(s);
            connect(relogio, &QTimer::timeout, s, [s, relogio, gota = r.gota, resto = r.corpo.mid(r.rajada)]() mutable {
                if (resto.isEmpty() || s->state() != QAbstractSocket::ConnectedState) {
                    relogio->stop();
                    s->disconnectFromHost();
                    return;
                }
                s->write(resto.left(gota));
                resto.remove(0, gota);
            });
            relogio->start(r.intervalo);
            return;
        }
        const qsizetype metade = r.modo == RespostaTeste::SoCabecalho ? 0 : r.corpo.size() / 2;
        if (r.modo == RespostaTeste::Metade || r.modo == RespostaTeste::SoCabecalho) {
            s->write(saida + r.corpo.left(metade));
            m_retidos.append({QPointer<QTcpSocket>(s), r.corpo.mid(metade)});
            return;
        }
        if (r.modo == RespostaTeste::Curta) {
            s->write(saida + r.corpo.left(metade));
            s->disconnectFromHost();
            return;
        }
        if (r.modo == RespostaTeste::Reset) {
            s->write(saida + r.corpo.left(metade));
            // Once the client has had time to read them, the connection is reset (a close
            // with a zero linger time sends RST instead of FIN).
            QTimer::singleShot(200, s, [s] {
                const linger l{1, 0};
                ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
                s->abort();
            });
            return;
        }
        s->write(saida + r.corpo);
        s->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> m_srv;
    QString m_esquema;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_retidos;
};

// An HTTP proxy on 127.0.0.1 with the usual rule: a tunnel (CONNECT) only to the ports in
// `portasTls`, plain http forwarded from a request in absolute form. Loopback targets only.
class ProxyTeste : public QObject {
public:
    QList<QByteArray> pedidos; // the request lines it got
    QList<quint16> portasTls;

    ProxyTeste()
    {
        connect(&m_srv, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *c = m_srv.nextPendingConnection()) {
                c->setParent(this);
                connect(c, &QTcpSocket::readyRead, this, [this, c] { le(c); });
            }
        });
        m_srv.listen(QHostAddress::LocalHost, 0);
    }
    QNetworkProxy proxy() const { return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_srv.serverPort()); }

private:
    void le(QTcpSocket *c)
    {
        if (c->property("ligado").toBool())
            return;
        const QByteArray buf = c->property("buf").toByteArray() + c->readAll();
        c->setProperty("buf", buf);
        const qsizetype fim = buf.indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        c->setProperty("ligado", true);
        const qsizetype eol = buf.indexOf("\r\n");
        const QByteArray linha = buf.left(eol);
        pedidos.append(linha);
        const QList<QByteArray> partes = linha.split(' ');
        const QByteArray alvo = partes.value(1);
        if (partes.value(0) == "CONNECT") {
            const quint16 porta = alvo.mid(alvo.lastIndexOf(':') + 1).toUShort();
            if (alvo.startsWith("127.0.0.1:") && portasTls.contains(porta))
                return liga(c, porta, "HTTP/1.1 200 Connection established\r\n\r\n", buf.mid(fim + 4));
        } else {
            const QUrl u = QUrl::fromEncoded(alvo);
            if (u.scheme() == QLatin1String("http") && u.host() == QLatin1String("127.0.0.1")) {
                const QByteArray origem = u.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
                return liga(c, quint16(u.port(80)), {},
                            partes.value(0) + ' ' + (origem.isEmpty() ? "/" : origem) + ' ' + partes.value(2) + buf.mid(eol));
            }
        }
        c->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        c->disconnectFromHost();
    }
    void liga(QTcpSocket *c, quint16 porta, const QByteArray &aoCliente, const QByteArray &aoServidor)
    {
        auto *s = new QTcpSocket(c);
        connect(s, &QTcpSocket::connected, c, [=] {
            c->write(aoCliente);
            s->write(aoServidor);
            connect(c, &QTcpSocket::readyRead, s, [=] { s->write(c->readAll()); });
        });
        connect(s, &QTcpSocket::readyRead, c, [=] { c->write(s->readAll()); });
        connect(s, &QTcpSocket::disconnected, c, [=] {
            c->write(s->readAll());
            c->disconnectFromHost();
        });
        connect(c, &QTcpSocket::disconnected, s, [s] { s->disconnectFromHost(); });
        s->connectToHost(QHostAddress::LocalHost, porta);
    }

    QTcpServer m_srv;
};

// An HTTP proxy on 127.0.0.1, on a thread of its own, that refuses every request with a 407
// whose chunked body never ends, sent as fast as the client takes it (up to
// ORCAMENTO_SEM_FIM): unlike the servers above it goes on sending while the client's
// thread is inside a call of libcurl. While it lives it is the system's proxy for every
// address, with credentials or without.
class ProxyRecusaTeste {
public:
    std::atomic<int> pedidos{0};

    explicit ProxyRecusaTeste(bool comSenha)
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(m_escuta, reinterpret_cast<sockaddr *>(&a), n) == 0 && ::listen(m_escuta, 8) == 0 &&
            ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&a), &n) == 0)
            m_porta = ntohs(a.sin_port);
        m_linha = std::thread([this] { roda(); });
        QNetworkProxy p(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_porta);
        if (comSenha) {
            p.setUser(QStringLiteral("eu"));
            p.setPassword(QStringLiteral("segredo"));
        }
        usaConsultaProxy([p](const QNetworkProxyQuery &) { return QList<QNetworkProxy>{p}; });
    }
    ~ProxyRecusaTeste()
    {
        usaConsultaProxy({});
        m_fim = true;
        m_linha.join();
        ::close(m_escuta);
    }
private:
    // Waits at most 50 ms for the socket; false also when the proxy is ending.
    bool pronto(int fd, short evento) const
    {
        pollfd p{fd, evento, 0};
        return !m_fim && ::poll(&p, 1, 50) > 0;
    }
    void roda()
    {
        while (!m_fim) {
            if (!pronto(m_escuta, POLLIN))
                continue;
            const int c = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (c < 0)
                continue;
            ++pedidos;
            atende(c);
            ::close(c);
        }
    }
    void atende(int c)
    {
        QByteArray pedido;
        char buf[4096];
        for (int i = 0; i < 100 && !pedido.contains("\r\n\r\n"); ++i)
            if (pronto(c, POLLIN)) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    return;
                pedido.append(buf, n);
            }
        const QByteArray bloco = blocoDe("400\r\n" + QByteArray(0x400, 'p') + "\r\n");
        QByteArray saida = "HTTP/1.1 407 Proxy Authentication Required\r\nTransfer-Encoding: chunked\r\n\r\n" + bloco;
        qint64 enviados = 0;
        qsizetype feito = 0;
        while (!m_fim && enviados < ORCAMENTO_SEM_FIM) {
            if (!pronto(c, POLLOUT))
                continue;
            const ssize_t n = ::send(c, saida.constData() + feito, size_t(saida.size() - feito), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            enviados += n;
            feito += n;
            if (feito == saida.size()) {
                saida = bloco;
                feito = 0;
            }
        }
    }

    int m_escuta = -1;
    quint16 m_porta = 0;
    std::atomic<bool> m_fim{false};
    std::thread m_linha;
};

// Local servers only: no proxy of the environment may take the requests elsewhere.
inline void preparaRedeDeTeste()
{
    for (const char *v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(v);
    pki().confiaNoServidor();
    instalaRede(redeInterna());
}
