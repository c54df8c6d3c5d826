#include "servidorteste.h"
#include "testsupport.h"
#include "update/dl.h"
#include "update/progressbarxp.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
QByteArray cem() { return QByteArray(100, 'n'); }

// Makes the platform's monotonic clock run a second every 20 ms while a download waits.
struct RelogioRapido {
    QTimer t;
    explicit RelogioRapido(ServicosTeste &s)
    {
        QObject::connect(&t, &QTimer::timeout, [&s] { s.avancaMs(1000); });
        t.start(20);
    }
};
}

// The download control against a local HTTPS server.
class TstDL : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { preparaRedeDeTeste(); QVERIFY(pki().ok); }
    void percentual_data();
    void percentual();
    void download_data();
    void download();
    void silencioNoMeioEsgotaOTempo();
    void gravaAoChegar();
    void cancelar();
    void segundoDownload();
    void destinoSemPermissao();
    void getConteudo();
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
    QTest::addColumn<int>("resultado");
    QTest::addColumn<int>("percentual");
    QTest::addColumn<QByteArray>("destino"); // the file afterwards; it held "antigo" before
    QTest::newRow("complete: replaces the old file") << RespostaTeste{200, cem(), RespostaTeste::Completa} << 1 << 100
                                                     << cem();
    QTest::newRow("no size announced: incomplete, old file kept")
        << RespostaTeste{200, cem(), RespostaTeste::SemTamanho} << 3 << 0 << QByteArray("antigo");
    QTest::newRow("404: failed, old file kept") << RespostaTeste{404, "nada", RespostaTeste::Completa} << 3 << 100
                                                << QByteArray("antigo");
}

void TstDL::download()
{
    QFETCH(RespostaTeste, resposta);
    QFETCH(int, resultado);
    QFETCH(int, percentual);
    QFETCH(QByteArray, destino);
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [&](int, const QByteArray &) { return resposta; };
    const QString arquivo = env.documentos() + QStringLiteral("setup.exe");
    env.grava(arquivo, "antigo");
    DL dl;
    ProgressBarXP barra;
    QSignalSpy concluido(&dl, &DL::Completed);
    QCOMPARE(int(dl.Download(srv.url(QStringLiteral("/setup.exe")), arquivo, &barra, QStringLiteral("Id"), 30)), resultado);
    QCOMPARE(dl.Percentual, percentual);
    QCOMPARE(env.le(arquivo), destino);
    QCOMPARE(concluido.size(), 1);
    QVERIFY(srv.cabecalhos.first().contains("Cache-Control: no-cache"));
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

QTEST_MAIN(TstDL)
#include "tst_dl.moc"
