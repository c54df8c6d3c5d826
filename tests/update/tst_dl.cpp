#include "servidorteste.h"
#include "testsupport.h"
#include "update/dl.h"
#include "update/progressbarxp.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <optional>

namespace {
QByteArray cem() { return QByteArray(100, 'n'); }

// Makes the platform's monotonic clock run `passo` ms every 20 real ms while it lives,
// also inside a network call that never returns to the event loop.
struct RelogioRapido {
    ServicosTeste &s;
    explicit RelogioRapido(ServicosTeste &s, int passo = 1000) : s(s) { s.aceleraMonotonico(passo / 20); }
    ~RelogioRapido() { s.aceleraMonotonico(0); }
};

class TransferenciaTeste : public Transferencia {
public:
    QTimer inicio;
};

// A network whose download hands its data over inside one call for as long as the
// receiver takes them (up to 4 GiB), as a compressed body expanding inside libcurl would.
class RedeSemFim : public Rede {
public:
    qint64 entregues = 0; // bytes the receiver took
    RespostaHttp obtem(int, const QString &, const QString &, const TemposHttp &) override { return {}; }
    std::unique_ptr<Transferencia> baixa(const QString &, EventosDownload ev) override
    {
        auto t = std::make_unique<TransferenciaTeste>();
        t->inicio.setSingleShot(true);
        QObject::connect(&t->inicio, &QTimer::timeout, [this, ev] {
            const QByteArray pedaco(16 * 1024, 'b');
            ev.progresso(0, 0);
            while (entregues < (qint64(1) << 32) && ev.dados(pedaco)) {
                entregues += pedaco.size();
                ev.progresso(entregues, 0);
            }
            ev.fim(false, entregues);
        });
        t->inicio.start(0);
        return t;
    }
};
}

// The download control against a local HTTPS server.
class TstDL : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { preparaRedeDeTeste(); QVERIFY(pki().ok); }
    void init() { m_prazo.emplace(60); }
    void cleanup() { m_prazo.reset(); }
    void percentual_data();
    void percentual();
    void download_data();
    void download();
    void silencioNoMeioEsgotaOTempo();
    void gotejamento_data();
    void gotejamento();
    void proxyRecusaSemFim_data();
    void proxyRecusaSemFim();
    void dadosRecusadosNaMesmaChamada_data();
    void dadosRecusadosNaMesmaChamada();
    void gravaAoChegar();
    void cancelar();
    void segundoDownload();
    void destinoSemPermissao();
    void getConteudo();
    void redirecionamento();

private:
    std::optional<Prazo> m_prazo;
};

void TstDL::percentual_data()
{
    QTest::addColumn<qint64>("lidos");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("antes");
    QTest::addColumn<int>("depois");
    QTest::newRow("2 of 3: nearest, not cut") << qint64(2) << qint64(3) << 0 << 67;
    QTest::newRow("1 of 3") << qint64(1) << qint64(3) << 0 << 33;
    QTest::newRow("0 of 3 keeps the former value") << qint64(0) << qint64(3) << 40 << 40;
    QTest::newRow("size unknown keeps it") << qint64(50) << qint64(0) << 12 << 12;
    QTest::newRow("half to even, down") << qint64(1) << qint64(8) << 0 << 12;
    QTest::newRow("half to even, up") << qint64(3) << qint64(8) << 0 << 38;
}

void TstDL::percentual()
{
    QFETCH(qint64, lidos);
    QFETCH(qint64, total);
    QFETCH(int, antes);
    QFETCH(int, depois);
    QCOMPARE(DL::PercentualDe(lidos, total, antes), depois);
}

void TstDL::download_data()
{
    QTest::addColumn<RespostaTeste>("resposta");
    QTest::addColumn<qint64>("maximo"); // TamanhoMaximo
    QTest::addColumn<int>("resultado");
    QTest::addColumn<int>("percentual");
    QTest::addColumn<QByteArray>("destino"); // the file afterwards; it held "antigo" before
    const qint64 todo = TAMANHO_MAXIMO_DOWNLOAD, mega = 1 << 20;
    QTest::newRow("complete: replaces the old file") << RespostaTeste{200, cem(), RespostaTeste::Completa} << todo << 1
                                                     << 100 << cem();
    QTest::newRow("no size announced: incomplete, old file kept")
        << RespostaTeste{200, cem(), RespostaTeste::SemTamanho} << todo << 3 << 0 << QByteArray("antigo");
    QTest::newRow("404: failed, old file kept") << RespostaTeste{404, "nada", RespostaTeste::Completa} << todo << 3 << 100
                                                << QByteArray("antigo");
    // No range is ever asked for: a part is no installer, whatever its size says.
    QTest::newRow("206: failed, old file kept") << RespostaTeste{206, cem()} << todo << 3 << 100 << QByteArray("antigo");
    // A server that sends without end, or more than any installer, ends the download at
    // once as failed, with memory as it was: not by the inactivity rule.
    QTest::newRow("a header line without end") << RespostaTeste{200, {}, RespostaTeste::CabecalhoSemFim} << todo << 3 << 0
                                               << QByteArray("antigo");
    QTest::newRow("a body without size and without end") << RespostaTeste{200, {}, RespostaTeste::CorpoSemFim} << mega
                                                         << 3 << 0 << QByteArray("antigo");
    QTest::newRow("a size announced over the maximum") << RespostaTeste{200, QByteArray(2 * mega, 'g')} << mega << 3 << 0
                                                       << QByteArray("antigo");
    QTest::newRow("a size announced over the maximum, then silence")
        << RespostaTeste{200, QByteArray(2 * mega, 'g'), RespostaTeste::SoCabecalho} << mega << 3 << 0 << QByteArray("antigo");
    QTest::newRow("a body of the maximum") << RespostaTeste{200, QByteArray(mega, 'g')} << mega << 1 << 100
                                           << QByteArray(mega, 'g');
    QTest::newRow("trailers without end") << RespostaTeste{200, cem(), RespostaTeste::TrailerSemFim} << todo << 3 << 0
                                          << QByteArray("antigo");
    // A header line "HTTP/1.1 200: x" starts no new answer: two sizes are refused, whichever
    // comes first, and nothing of the body reaches the destination.
    for (const auto &[primeiro, segundo] : {std::pair{10, 100}, std::pair{100, 10}})
        QTest::addRow("sizes %d and %d around a header HTTP/1.1 200: x", primeiro, segundo)
            << RespostaTeste{200,
                             "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(primeiro) +
                                 "\r\nHTTP/1.1 200: x\r\nContent-Length: " + QByteArray::number(segundo) + "\r\n\r\n" +
                                 cem(),
                             RespostaTeste::Bruta}
            << todo << 3 << 0 << QByteArray("antigo");
}

void TstDL::download()
{
    QFETCH(RespostaTeste, resposta);
    QFETCH(qint64, maximo);
    QFETCH(int, resultado);
    QFETCH(int, percentual);
    QFETCH(QByteArray, destino);
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [&](int, const QByteArray &) { return resposta; };
    const QString arquivo = env.documentos() + QStringLiteral("setup.exe");
    env.grava(arquivo, "antigo");
    DL dl;
    dl.TamanhoMaximo = maximo;
    ProgressBarXP barra;
    QSignalSpy concluido(&dl, &DL::Completed);
    qint64 maisLido = 0;
    connect(&dl, &DL::Progress, &dl, [&](qint64 lidos) { maisLido = qMax(maisLido, lidos); });
    QVERIFY(zeraPicoMemoria());
    const qint64 antes = picoMemoriaKb();
    {
        RelogioRapido relogio(env.s, 100); // the inactivity rule, were it reached, in 6 s
        QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/setup.exe")), arquivo, &barra, QStringLiteral("Id"), 30)),
                 resultado);
    }
    const qint64 memoria = picoMemoriaKb() - antes;
    QVERIFY(!dl.Abortado);
    QCOMPARE(dl.Percentual, percentual);
    QCOMPARE(env.le(arquivo), destino);
    QCOMPARE(concluido.size(), 1);
    QVERIFY(srv.cabecalhos.first().contains("Cache-Control: no-cache"));
    // Never more taken than the maximum, and never held in memory.
    QVERIFY2(maisLido <= maximo, qPrintable(QString::number(maisLido)));
    QVERIFY2(memoria < 32 * 1024, qPrintable(QStringLiteral("%1 KiB more").arg(memoria)));
    // Nothing is left beside the destination.
    QCOMPARE(QDir(env.documentos()).entryList(QDir::Files), QStringList{QStringLiteral("setup.exe")});
}

void TstDL::silencioNoMeioEsgotaOTempo()
{
    // 50 of 100 bytes, then silence: after the time-out the result is 3, and the rest
    // arriving later changes nothing.
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [](int, const QByteArray &) { return RespostaTeste{200, cem(), RespostaTeste::Metade}; };
    const QString arquivo = env.documentos() + QStringLiteral("setup.exe");
    DL dl;
    QSignalSpy progresso(&dl, &DL::Progress);
    {
        RelogioRapido relogio(env.s);
        QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/x")), arquivo, nullptr, QStringLiteral("Id"), 30)), 3);
    }
    QCOMPARE(dl.Percentual, 50);
    QVERIFY(dl.Abortado);
    const qint64 ultima = dl.UltimaAtividade;
    QVERIFY(env.s.monotonicoMs() > ultima + 30000);
    srv.liberaRestante();
    QTest::qWait(200);
    QCOMPARE(dl.Percentual, 50);
    QCOMPARE(dl.UltimaAtividade, ultima);
    QVERIFY(!QFile::exists(arquivo));
    QVERIFY(!progresso.isEmpty());
}

void TstDL::gotejamento_data()
{
    // The clock runs `passo` ms every 20 ms: at 1000, 50 times as fast as the server's drops.
    QTest::addColumn<RespostaTeste>("resposta");
    QTest::addColumn<int>("passo");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<bool>("esgotou"); // given up by the inactivity rule
    const qint64 k = PROGRESSO_MINIMO_DOWNLOAD;
    RespostaTeste gotas{200, QByteArray(10, 'g'), RespostaTeste::Goteja, 400}; // a byte every 20 s
    gotas.anunciado = 1000000;
    QTest::newRow("a byte every 20 s: given up after 30 s") << gotas << 1000 << 3 << true;
    RespostaTeste depois = gotas;
    depois.corpo = QByteArray(2 * k + 10, 'g');
    depois.rajada = 2 * k;
    QTest::newRow("2 KiB at once, then a byte every 20 s: given up") << depois << 1000 << 3 << true;
    // A quarter of the bytes every 5 s: progress every 20 s, far slower than a real link.
    const RespostaTeste lenta{200, QByteArray(4 * k, 'l'), RespostaTeste::Goteja, 100, {}, -1, int(k / 4)};
    QTest::newRow("a quarter KiB every 5 s: completes") << lenta << 1000 << 1 << false;
    // The clock at ten times real time: the end of the headers is progress.
    RespostaTeste tarde{200, QByteArray(2 * k, 't'), RespostaTeste::Goteja, 1000, {}, -1, int(2 * k)};
    tarde.atraso = 2500;
    QTest::newRow("headers at 25 s, the data at 35 s: completes") << tarde << 200 << 1 << false;
}

void TstDL::gotejamento()
{
    QFETCH(RespostaTeste, resposta);
    QFETCH(int, passo);
    QFETCH(int, resultado);
    QFETCH(bool, esgotou);
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [&](int, const QByteArray &) { return resposta; };
    const QString arquivo = env.documentos() + QStringLiteral("setup.exe");
    DL dl;
    const qint64 inicio = env.s.monotonicoMs();
    {
        RelogioRapido relogio(env.s, passo);
        QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/x")), arquivo, nullptr, QStringLiteral("Id"), 30)), resultado);
    }
    QCOMPARE(dl.Abortado, esgotou);
    if (esgotou) {
        // Given up 30 s after the headers' end, the last progress; the bytes since never counted.
        QVERIFY2(dl.UltimaAtividade - inicio < 5000, qPrintable(QString::number(dl.UltimaAtividade - inicio)));
        QVERIFY(env.s.monotonicoMs() - dl.UltimaAtividade < 40000);
        QVERIFY(!QFile::exists(arquivo));
    } else {
        QCOMPARE(env.le(arquivo), resposta.corpo);
    }
}

void TstDL::proxyRecusaSemFim_data()
{
    QTest::addColumn<bool>("senha"); // the proxy setting carries credentials
    QTest::newRow("no credentials") << false;
    QTest::newRow("credentials") << true;
}

void TstDL::proxyRecusaSemFim()
{
    // A proxy answers the tunnel's CONNECT with a 407 whose body never ends, inside one call
    // of libcurl: the download fails at once, or, where libcurl reads the refusal to answer it
    // with credentials, within a second (no window repaints meanwhile), long before the 30 s
    // rule; the old file stays.
    QFETCH(bool, senha);
    AmbienteTeste env;
    ServidorTeste srv;
    ProxyRecusaTeste proxy(senha);
    const QString arquivo = env.documentos() + QStringLiteral("setup.exe");
    env.grava(arquivo, "antigo");
    DL dl;
    QElapsedTimer t;
    t.start();
    const qint64 inicio = env.s.monotonicoMs();
    QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/x")), arquivo, nullptr, QStringLiteral("Id"), 30)), 3);
    QVERIFY2(t.elapsed() < (senha ? 2500 : 500), qPrintable(QStringLiteral("%1 ms").arg(t.elapsed())));
    QVERIFY(env.s.monotonicoMs() - inicio < 30000);
    QCOMPARE(env.le(arquivo), QByteArray("antigo"));
    QCOMPARE(proxy.pedidos.load(), 1);
}

void TstDL::dadosRecusadosNaMesmaChamada_data()
{
    QTest::addColumn<bool>("cancela"); // else past the maximum
    QTest::newRow("past the maximum") << false;
    QTest::newRow("after a cancel") << true;
}

void TstDL::dadosRecusadosNaMesmaChamada()
{
    // Once the read is over, the next piece is refused, so the network call that delivers
    // them ends there: a window waits for nothing longer.
    QFETCH(bool, cancela);
    AmbienteTeste env;
    RedeSemFim semFim;
    instalaRede(&semFim);
    const auto volta = qScopeGuard([] { instalaRede(redeInterna()); });
    DL dl;
    dl.TamanhoMaximo = 1 << 20;
    if (cancela)
        connect(&dl, &DL::Progress, &dl, [&](qint64 lidos) {
            if (lidos > 0)
                dl.CancelDownload(QStringLiteral("Id"));
        });
    const QString arquivo = env.documentos() + QStringLiteral("setup.exe");
    QCOMPARE(int(dl.Download(QStringLiteral("https://127.0.0.1:1/x"), arquivo, nullptr, QStringLiteral("Id"), 30)),
             cancela ? 2 : 3);
    QCOMPARE(semFim.entregues, cancela ? 16 * 1024 : dl.TamanhoMaximo);
    QVERIFY(!QFile::exists(arquivo));
}

void TstDL::gravaAoChegar()
{
    // The file is never held whole in memory: what arrived is on disk while the rest is
    // still to come (in the unnamed file the destination gets at the end).
    AmbienteTeste env;
    ServidorTeste srv;
    const QByteArray corpo(4 << 20, 'p');
    srv.responde = [&](int, const QByteArray &) { return RespostaTeste{200, corpo, RespostaTeste::Metade}; };
    const QString arquivo = env.documentos() + QStringLiteral("setup.exe");
    const auto noDisco = [&] {
        qint64 n = 0;
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            if (fd.symLinkTarget().startsWith(env.documentos()))
                n += fd.size();
        return n;
    };
    DL dl;
    qint64 gravadoNaMetade = -1;
    connect(&dl, &DL::Progress, &dl, [&](qint64 lidos) {
        if (lidos == corpo.size() / 2 && gravadoNaMetade < 0) {
            gravadoNaMetade = noDisco();
            srv.liberaRestante();
        }
    });
    QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/x")), arquivo, nullptr, QStringLiteral("Id"), 30)), 1);
    QVERIFY2(gravadoNaMetade >= corpo.size() / 2 - 64 * 1024, qPrintable(QString::number(gravadoNaMetade)));
    QCOMPARE(env.le(arquivo), corpo);
}

void TstDL::cancelar()
{
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [](int, const QByteArray &) { return RespostaTeste{200, cem(), RespostaTeste::Metade}; };
    const QString arquivo = env.documentos() + QStringLiteral("setup.exe");
    DL dl;
    RelogioRapido relogio(env.s); // a cancel that did not work ends by the time-out
    // Cancelled from inside one of the transfer's own reports.
    connect(&dl, &DL::Progress, &dl, [&](qint64 lidos) {
        if (lidos > 0)
            dl.CancelDownload(QStringLiteral("Id"));
    });
    QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/x")), arquivo, nullptr, QStringLiteral("Id"), 30)), 2);
    QVERIFY(!QFile::exists(arquivo));
    srv.liberaRestante();
}

void TstDL::segundoDownload()
{
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [](int n, const QByteArray &) { return RespostaTeste{200, QByteArray(10, char('0' + n))}; };
    DL dl;
    const QString a = env.documentos() + QStringLiteral("a.bin"), b = env.documentos() + QStringLiteral("b.bin");
    QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/1")), a, nullptr, QStringLiteral("Id"), 30)), 1);
    QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/2")), b, nullptr, QStringLiteral("Id"), 30)), 1);
    QCOMPARE(env.le(a), QByteArray(10, '1'));
    QCOMPARE(env.le(b), QByteArray(10, '2'));
}

void TstDL::destinoSemPermissao()
{
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [](int, const QByteArray &) { return RespostaTeste{200, cem()}; };
    const QString arquivo = env.documentos() + QStringLiteral("setup.exe");
    env.s.injetaFalha(OpArquivo::Gravar, env.documentos(), ErroPermissao);
    DL dl;
    QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/x")), arquivo, nullptr, QStringLiteral("Id"), 30)), 3);
    QVERIFY(!QFile::exists(arquivo));
}

void TstDL::getConteudo()
{
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [](int, const QByteArray &) { return RespostaTeste{200, "um\r\ndois\nvers\xe3o", RespostaTeste::SemTamanho}; };
    DL dl;
    QCOMPARE(dl.GetConteudo(srv.url(QStringLiteral("/t.txt")), QStringLiteral("T"), 30),
             QStringLiteral("um\r\ndois\r\nversão\r\n"));
    QVERIFY(!QFile::exists(env.s.cache + QStringLiteral("/temp01.dat")));
}

void TstDL::redirecionamento()
{
    // Followed to another path of the server; never from https down to http.
    AmbienteTeste env;
    ServidorTeste srv;
    QTcpServer semTls;
    QVERIFY(semTls.listen(QHostAddress::LocalHost, 0));
    const QByteArray inseguro = "http://127.0.0.1:" + QByteArray::number(semTls.serverPort()) + "/setup.exe";
    srv.responde = [&](int, const QByteArray &alvo) {
        if (alvo == "/x")
            return RespostaTeste{302, "ver /novo", RespostaTeste::Completa, 0, "novo?a=1"};
        if (alvo == "/inseguro")
            return RespostaTeste{301, {}, RespostaTeste::Completa, 0, inseguro};
        return RespostaTeste{200, cem()};
    };
    const QString arquivo = env.documentos() + QStringLiteral("setup.exe");
    DL dl;
    QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/x")), arquivo, nullptr, QStringLiteral("Id"), 30)), 1);
    QCOMPARE(srv.alvos, (QList<QByteArray>{"/x", "/novo?a=1"}));
    QCOMPARE(env.le(arquivo), cem());
    DL dl2;
    const QString outro = env.documentos() + QStringLiteral("outro.exe");
    QCOMPARE(int(dl2.Download(srv.url(QStringLiteral("/inseguro")), outro, nullptr, QStringLiteral("Id"), 30)), 3);
    QVERIFY(!dl2.Abortado);
    QVERIFY(!semTls.waitForNewConnection(100));
    QVERIFY(!QFile::exists(outro));
}

QTEST_MAIN(TstDL)
#include "tst_dl.moc"
