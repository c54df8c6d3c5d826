/*
 * Runs the update query against a local HTTPS server and checks the text it returns, the requests
 * that reached the server and the time spent. A test builds an AmbienteTeste, starts a
 * ServidorTeste, writes that server's address into the settings with configura() and sets
 * srv.responde before making the call. The query tries a second client when the first brings no
 * usable answer, so the request count tells which one succeeded. The settings, the globals behind
 * G() and the installed network are shared state, so tests that swap the network put redeInterna()
 * back. The last test follows the answer through the start-up check to the question and the update
 * window.
 */
#include "servidorteste.h"
#include "shell/globais.h"
#include "shell/janelas.h"
#include "testsupport.h"
#include "update/moduloapoio.h"
#include "update/verificaupdate.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLibrary>
#include <QProcess>
#include <QUdpSocket>
#include <QtTest>
#include <optional>
#include <unistd.h>

namespace {
const QString SEM_CONEXAO = QStringLiteral("Não foi possível conectar ao servidor");
const QString EM_DIA = QStringLiteral("Você já está utilizando a versão mais recente do Vortiplex Valtor");

RespostaTeste r200(const QByteArray &corpo) { return {200, corpo, RespostaTeste::Completa}; }

// A program folder whose settings name the test server as the update server.
void configura(AmbienteTeste &env, const QString &servidor)
{
    // An empty servidor still writes the key, with nothing after the equals sign; the tests use
    // that for the case of no server set.
    env.grava(QStringLiteral("Dados/config.ini"), "[Config]\r\nServidorAtualizacao=" + servidor.toLatin1() + "\r\n");
    // The expected results in the tables below rest on 2.3.9 as the installed version: 2.4.0
    // counts as newer, 2.3.9 as up to date.
    G().VersaoAtual = QStringLiteral("2.3.9");
    G().TituloAplicacao = QStringLiteral("Vortiplex Valtor");
}
}

using Respostas = QList<RespostaTeste>;

// The update query against a local HTTPS server, and the start-up check on its answer.
class TstModuloApoio : public QObject {
    Q_OBJECT
private slots:
    // When this check fails Qt Test runs none of the tests, so without certificates there is one
    // failure here instead of a string of misleading connection errors.
    void initTestCase() { preparaRedeDeTeste(); QVERIFY(pki().ok); }
    // Qt Test calls init() and cleanup() around each data row, so a row gets a fresh Prazo and not
    // what an earlier row left of one.
    void init() { m_prazo.emplace(60); }
    void cleanup() { m_prazo.reset(); }
    void comparaVersao_data();
    void comparaVersao();
    void parteVersao_data();
    void parteVersao();
    void urlDaConsulta_data();
    void urlDaConsulta();
    void pedidoEnviado();
    void resultado_data();
    void resultado();
    void semServidorNaoUsaARede();
    void servidorMudoLimitadoPelosTempos_data();
    void servidorMudoLimitadoPelosTempos();
    void respostaLentaOuGrandeCortada_data();
    void respostaLentaOuGrandeCortada();
    void servidoresDeNomesMudos_data();
    void servidoresDeNomesMudos();
    void moduloDaRede();
    void verificaUpdate_data();
    void verificaUpdate();

private:
    std::optional<Prazo> m_prazo;
};

void TstModuloApoio::comparaVersao_data()
{
    QTest::addColumn<QString>("ultima");
    QTest::addColumn<bool>("nova");
    QTest::newRow("2.4: minor 4 > 3") << "2.4" << true;
    // Parts compare as numbers. As text "10" would sort before "9" and this update would never be
    // offered.
    QTest::newRow("2.3.10: revision 10 > 9") << "2.3.10" << true;
    QTest::newRow("3: major") << "3" << true;
    QTest::newRow("2.3.8 older") << "2.3.8" << false;
    QTest::newRow("2.3.9 equal") << "2.3.9" << false;
    QTest::newRow("1.9.99 lower major") << "1.9.99" << false;
    QTest::newRow("leading number of a part") << "2.3.10beta" << true;
    QTest::newRow("not a version reads 0.0.0") << "abc" << false;
    QTest::newRow("empty") << "" << false;
    // Shows why the part is clamped and not wrapped: 99999 cut to 16 signed bits would be -31073,
    // which is below 9, and the newer version would be missed.
    QTest::newRow("part beyond 16 bits stops at 32767") << "2.3.99999" << true;
}

void TstModuloApoio::comparaVersao()
{
    QFETCH(QString, ultima);
    QFETCH(bool, nova);
    // The installed version goes first and the offered one second; swapped, the older rows would
    // come out as newer.
    QCOMPARE(ComparaVersao(QStringLiteral("2.3.9"), ultima), nova);
}

void TstModuloApoio::parteVersao_data()
{
    QTest::addColumn<QString>("versao");
    QTest::addColumn<int>("parte");
    // 400 digits overflow any built-in integer type, so these rows reach the path where the
    // conversion itself fails, while 99999 converts and is then clamped.
    const QString longo(400, QLatin1Char('9'));
    QTest::newRow("99999 stops at 32767") << "2.3.99999" << 32767;
    QTest::newRow("too long for a number stops there too") << QString("2.3." + longo) << 32767;
    QTest::newRow("too long with a tail") << QString("2.3." + longo + "beta") << 32767;
    QTest::newRow("-99999 stops at -32768") << "2.3.-99999" << -32768;
    QTest::newRow("negative too long") << QString("2.3.-" + longo) << -32768;
    // The number of digits alone must not decide that a part is too big: 400 zeros and a 7 are
    // still 7.
    QTest::newRow("long run of zeros is still its number") << QString("2.3." + QString(400, QLatin1Char('0')) + "7") << 7;
    QTest::newRow("zero") << "2.3.0" << 0;
}

void TstModuloApoio::parteVersao()
{
    QFETCH(QString, versao);
    QFETCH(int, parte);
    // The 3 picks the third part, counted from 1. The cast is there because QCOMPARE wants the
    // same type on both sides.
    QCOMPARE(int(ParteVersao(versao, 3)), parte);
}

void TstModuloApoio::urlDaConsulta_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("url");
    QTest::newRow("host and port") << "127.0.0.1:4443" << "Vortiplex Valtor"
                                   << "https://127.0.0.1:4443/update.php?vl=2.3.9&sigla=&reg=true&prog=Vortiplex%20Valtor";
    // Each blank becomes its own %20; a run of blanks is not collapsed to one.
    QTest::newRow("title with two blanks") << "atualiza.test" << "Vortiplex  Valtor"
                                           << "https://atualiza.test/update.php?vl=2.3.9&sigla=&reg=true&prog=Vortiplex%20%20Valtor";
    // An empty URL is how UrlAtualizacao() says that there is nothing to query; the rejected
    // settings below give the same result.
    QTest::newRow("no server set") << "" << "Vortiplex Valtor" << "";
    // The setting names a host: nothing in it may point the query elsewhere.
    QTest::newRow("a path in the setting") << "atualiza.test/outro" << "Vortiplex Valtor" << "";
    QTest::newRow("a user in the setting") << "eu@atualiza.test" << "Vortiplex Valtor" << "";
    QTest::newRow("a query in the setting") << "atualiza.test?x=1" << "Vortiplex Valtor" << "";
}

void TstModuloApoio::urlDaConsulta()
{
    QFETCH(QString, servidor);
    QFETCH(QString, titulo);
    QFETCH(QString, url);
    AmbienteTeste env;
    configura(env, servidor);
    // Must follow configura(), which sets the default title and would overwrite this one.
    G().TituloAplicacao = titulo;
    QCOMPARE(UrlAtualizacao(), url);
}

void TstModuloApoio::pedidoEnviado()
{
    AmbienteTeste env;
    ServidorTeste srv;
    configura(env, srv.host());
    srv.responde = [](int, const QByteArray &) { return r200("!*!x!*!2.3.9"); };
    QCOMPARE(ConsultaAtualizacao(), EM_DIA);
    // Comparing the whole list checks two things at once: the exact path and query, and that the
    // first usable answer ended the query with a single request.
    QCOMPARE(srv.alvos, QList<QByteArray>{"/update.php?vl=2.3.9&sigla=&reg=true&prog=Vortiplex%20Valtor"});
    // The line breaks on both sides make this match the complete header line, so a longer agent
    // text that merely begins or ends with the constant fails.
    QVERIFY(srv.cabecalhos.first().contains("\r\nUser-Agent: " + QByteArray(AGENTE_ATUALIZACAO) + "\r\n"));
}

void TstModuloApoio::resultado_data()
{
    QTest::addColumn<Respostas>("respostas");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("pedidos");
    // Fields are split by "!*!" and counted from 0: field 0 is empty, field 2 the version, field 3
    // the link and field 4 the mandatory mark. For a newer version the query returns this whole
    // text behind "!*!Link".
    const QByteArray nova = "!*!x!*!2.4.0!*!https://baixa.test/setup.exe!*!obrigatorio";
    QTest::newRow("newer, client 1") << Respostas{r200(nova)} << QString("!*!Link" + nova) << 1;
    QTest::newRow("up to date") << Respostas{r200("!*!x!*!2.3.9!*!u")} << EM_DIA << 1;
    QTest::newRow("client 1 404, client 2 answers")
        << Respostas{{404, "nada", RespostaTeste::Completa}, r200(nova)} << QString("!*!Link" + nova) << 2;
    // Status 200 is not enough. A body without the separator, such as an HTML error page, counts
    // as a failure and the second client is asked.
    QTest::newRow("client 1 error page, client 2 answers")
        << Respostas{r200("<html>erro</html>"), r200(nova)} << QString("!*!Link" + nova) << 2;
    // The second body would read as version 9, so this row also shows that the status is judged
    // before the content.
    QTest::newRow("both fail") << Respostas{{404, "", RespostaTeste::Completa}, {500, "!*!x!*!9", RespostaTeste::Completa}}
                               << SEM_CONEXAO << 2;
    QTest::newRow("client 1 cut short, client 2 answers")
        << Respostas{{200, "!*!x!*!2.4.0!*!u", RespostaTeste::Metade}, r200(nova)} << QString("!*!Link" + nova) << 2;
    // A cut answer counts as none even when what arrived reads as one.
    const QByteArray cortada = "!*!x!*!9.9.9!*!https://baixa.test/c!*!obrigatorio" + QByteArray(56, ' ');
    // The cut body names version 9.9.9 and the good one 2.4.0, so taking the cut one would show
    // both in the text and in a count of 1 instead of 2.
    QTest::newRow("client 1 reset without a length, client 2 answers")
        << Respostas{{200, cortada, RespostaTeste::Reset}, r200(nova)} << QString("!*!Link" + nova) << 2;
    QTest::newRow("client 1 shorter than its length then closed, client 2 answers")
        << Respostas{{200, cortada, RespostaTeste::Curta}, r200(nova)} << QString("!*!Link" + nova) << 2;
    // The query accepts a separator anywhere in the body. The start-up check is stricter: the same
    // body in verificaUpdate_data() leads to no question and no window.
    QTest::newRow("separator not at the start") << Respostas{r200("abc!*!2.4.0!*!u")} << "!*!Linkabc!*!2.4.0!*!u" << 1;
    // A chunked answer carries no Content-Length either, yet it marks its own end, so it counts as
    // complete, unlike the connection that is reset above.
    QTest::newRow("chunked answer") << Respostas{{200, nova, RespostaTeste::Pedacos, 7}} << QString("!*!Link" + nova) << 1;
    QTest::newRow("empty version field is never newer") << Respostas{r200("!*!x!*!!*!u")} << EM_DIA << 1;
    // A body over the size limit counts as no answer.
    const QByteArray noLimite = nova + QByteArray(LIMITE_RESPOSTA - nova.size(), ' ');
    // The padding brings the body to exactly LIMITE_RESPOSTA bytes, which is still accepted,
    // blanks included. The next row adds one byte and both clients reject it.
    QTest::newRow("body at the size limit") << Respostas{r200(noLimite)} << QString("!*!Link" + noLimite) << 1;
    QTest::newRow("bodies over the size limit")
        << Respostas{r200(noLimite + ' '), r200(noLimite + ' ')} << SEM_CONEXAO << 2;
}

void TstModuloApoio::resultado()
{
    QFETCH(Respostas, respostas);
    QFETCH(QString, esperado);
    QFETCH(int, pedidos);
    AmbienteTeste env;
    ServidorTeste srv;
    configura(env, srv.host());
    // Requests are numbered from 1, hence n - 1. Past the end of the list value() returns a
    // default answer instead of failing, and the count below then reveals the surplus request.
    srv.responde = [&](int n, const QByteArray &) { return respostas.value(n - 1); };
    QCOMPARE(ConsultaAtualizacao(), esperado);
    QCOMPARE(srv.alvos.size(), pedidos);
    srv.liberaRestante();
}

void TstModuloApoio::semServidorNaoUsaARede()
{
    AmbienteTeste env;
    configura(env, QString());
    struct RedeEspia : Rede {
        int pedidos = 0;
        RespostaHttp obtem(int, const QString &, const QString &, const TemposHttp &) override { ++pedidos; return {}; }
        std::unique_ptr<Transferencia> baixa(const QString &, EventosDownload) override { ++pedidos; return {}; }
    } espia;
    instalaRede(&espia);
    QCOMPARE(ConsultaAtualizacao(), SEM_CONEXAO);
    instalaRede(redeInterna());
    QCOMPARE(espia.pedidos, 0);
}

void TstModuloApoio::servidorMudoLimitadoPelosTempos_data()
{
    // Qt Test checks the type of each value against its column, which is why the rows below cast
    // their literals to qint16.
    QTest::addColumn<qint16>("nivel");
    QTest::addColumn<bool>("semTls");
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("espera");
    const int muda = RespostaTeste::Muda;
    // Measured from the request's arrival: the wait for data of the level.
    QTest::newRow("reads the request, never answers, level 1") << qint16(1) << false << muda << 2000;
    QTest::newRow("reads the request, never answers, level 2") << qint16(2) << false << muda << 3000;
    QTest::newRow("headers, then silence, level 1") << qint16(1) << false << int(RespostaTeste::SoCabecalho) << 2000;
    // Measured from the call: the connection, which ends with the TLS handshake.
    QTest::newRow("accepts, no TLS handshake, level 1") << qint16(1) << true << muda << 1000;
}

void TstModuloApoio::servidorMudoLimitadoPelosTempos()
{
    QFETCH(qint16, nivel);
    QFETCH(bool, semTls);
    QFETCH(int, modo);
    QFETCH(int, espera);
    AmbienteTeste env;
    ServidorTeste srv;
    QElapsedTimer desdeOPedido;
    // The clock starts inside the handler, so connecting and the TLS handshake are left out and
    // what remains is the wait for data. The body names 9.9.9 so that any leaked text would break
    // the comparison with an empty string.
    srv.responde = [&](int, const QByteArray &) {
        desdeOPedido.start();
        return RespostaTeste{200, "!*!x!*!9.9.9", RespostaTeste::Modo(modo)};
    };
    QTcpServer mudo;   // the system accepts its connections; nobody ever speaks on them
    // Port 0 lets the system pick a free one. The kernel completes the TCP connection from the
    // listen queue, so the client gets as far as the TLS handshake and hangs there.
    QVERIFY(mudo.listen(QHostAddress::LocalHost, 0));
    const QString url = semTls ? QStringLiteral("https://127.0.0.1:%1/update.php").arg(mudo.serverPort())
                               : srv.url(QStringLiteral("/update.php"));
    QElapsedTimer desdeAChamada;
    desdeAChamada.start();
    QCOMPARE(ObtemUrlXmlHttp(url, QStringLiteral("agente"), nivel), QString());
    QCOMPARE(srv.alvos.size(), semTls ? 0 : 1);
    const qint64 gasto = semTls ? desdeAChamada.elapsed() : desdeOPedido.elapsed();
    // The window is narrow enough to tell the levels apart: with espera 2000 it accepts 1750 to
    // 2799 ms, so the 3000 ms of level 2 would fail.
    QVERIFY2(gasto >= espera - 250 && gasto < espera + 800, qPrintable(QStringLiteral("%1 ms").arg(gasto)));
}

void TstModuloApoio::respostaLentaOuGrandeCortada_data()
{
    QTest::addColumn<RespostaTeste>("resposta");
    QTest::addColumn<int>("tempoDeFase"); // each of the four time-outs
    // In the rows with 3000 ms time-outs the limit of 1500 is below a single time-out, so they
    // pass only if the transfer is cut for its size and not for its silence.
    QTest::addColumn<int>("limite");      // ms from the call
    // These are 67 bytes, so at one byte every 100 ms the body takes about 6.7 s. Four time-outs
    // of 250 ms add up to 1000, and the row allows 500 ms on top.
    const QByteArray corpo = "!*!x!*!2.4.0!*!https://baixa.test/VortiplexValtor.exe!*!obrigatorio";
    // Every byte within the wait for data, the whole far beyond the sum of the time-outs.
    QTest::newRow("trickled, a byte every 100 ms") << RespostaTeste{200, corpo, RespostaTeste::Goteja, 100} << 250 << 1000 + 500;
    // Over the size limit, then silent: cut off at once, not after the wait for data.
    QTest::newRow("over the size limit, then silent")
        << RespostaTeste{200, QByteArray(2 * (LIMITE_RESPOSTA + 1), 'x'), RespostaTeste::Metade} << 3000 << 1500;
    // Headers are bounded too: a line without end is cut off once it passes their limit.
    QTest::newRow("a header line without end") << RespostaTeste{200, {}, RespostaTeste::CabecalhoSemFim} << 3000 << 1500;
}

void TstModuloApoio::respostaLentaOuGrandeCortada()
{
    QFETCH(RespostaTeste, resposta);
    QFETCH(int, tempoDeFase);
    QFETCH(int, limite);
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [&](int, const QByteArray &) { return resposta; };
    const TemposHttp tempos{tempoDeFase, tempoDeFase, tempoDeFase, tempoDeFase};
    QElapsedTimer desdeAChamada;
    desdeAChamada.start();
    // Calls the network layer directly because it takes the time-outs as an argument, whereas
    // ObtemUrlXmlHttp() takes just a level.
    const RespostaHttp r = redeInterna()->obtem(1, srv.url(QStringLiteral("/update.php")), QStringLiteral("agente"), tempos);
    const qint64 gasto = desdeAChamada.elapsed();
    // The server did send status 200 in the first two rows. A transfer that is cut off reports 0
    // and an empty body, so callers never see a partial answer.
    QCOMPARE(r.status, 0);
    QVERIFY(r.corpo.isEmpty());
    QVERIFY2(gasto < limite, qPrintable(QStringLiteral("%1 ms").arg(gasto)));
    srv.liberaRestante();
}

void TstModuloApoio::servidoresDeNomesMudos_data()
{
    QTest::addColumn<int>("servidores");
    QTest::newRow("one name server that never answers") << 1;
    QTest::newRow("three name servers that never answer") << 3;
}

void TstModuloApoio::servidoresDeNomesMudos()
{
    // The update server set by name, and name servers that drop every question: each client
    // gives up at its time-out and never waits for the lookup. The row runs again in a
    // process of its own whose /etc/resolv.conf, in a mount namespace, names those servers.
    QFETCH(int, servidores);
    const TemposHttp t = TemposDoNivel(2);
    // Set only by the parent run below. It marks the child process, which does the real test and
    // returns; without it the child would start a child of its own, and so on.
    if (qEnvironmentVariableIsSet("VP_NOMES_MUDOS")) {
        AmbienteTeste env;
        configura(env, QStringLiteral("atualiza.test:4443"));
        QElapsedTimer desdeAChamada;
        desdeAChamada.start();
        QCOMPARE(ConsultaAtualizacao(), SEM_CONEXAO);
        const qint64 gasto = desdeAChamada.elapsed();
        // Two clients, each allowed its lookup and connection time, plus 1000 ms of slack. The
        // bound is the same for one and for three name servers: more servers must not lengthen the
        // wait.
        QVERIFY2(gasto < 2 * (t.resolve + t.conecta) + 1000, qPrintable(QStringLiteral("%1 ms").arg(gasto)));
        return;
    }
    // Root alone does not guarantee the right to create a namespace, for example in a container,
    // so a harmless command is tried first. A missing unshare tool also ends in the skip.
    if (::geteuid() != 0 || QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        QSKIP("no mount namespace here (it needs root)");
    // Bound, never read: every question stays unanswered.
    QList<std::shared_ptr<QUdpSocket>> mudos;
    QByteArray resolv;
    for (int i = 0; i < servidores; ++i) {
        const QString endereco = QStringLiteral("127.0.0.%1").arg(2 + i);
        // The sockets must stay open until the child ends. On a closed port the system would
        // refuse the question and the lookup would fail at once instead of hanging.
        mudos.append(std::make_shared<QUdpSocket>());
        if (!mudos.last()->bind(QHostAddress(endereco), 53))
            QSKIP("port 53 of a loopback address is taken");
        resolv += "nameserver " + endereco.toLatin1() + '\n';
    }
    QTemporaryDir dir;
    QFile arquivo(dir.filePath(QStringLiteral("resolv.conf")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly) && arquivo.write(resolv) == resolv.size());
    // Closing flushes the buffered text, so the file is complete before the child mounts it.
    arquivo.close();
    // In the shell command below $0 is the prepared file, and "$@" is this test program with the
    // current function and row. Private propagation keeps the mount from reaching the host, and
    // exec replaces the shell so that the exit code is the test's own.
    QProcess filho;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("VP_NOMES_MUDOS"), QStringLiteral("1"));
    filho.setProcessEnvironment(amb);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    // 77: /etc/resolv.conf could not be covered.
    filho.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                 QStringLiteral("-c"), QStringLiteral("mount --bind \"$0\" /etc/resolv.conf || exit 77; exec \"$@\""),
                 arquivo.fileName(), QCoreApplication::applicationFilePath(),
                 QStringLiteral("servidoresDeNomesMudos:") + QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY(filho.waitForStarted(10000));
    const bool terminou = filho.waitForFinished(50000);
    const QByteArray saida = filho.readAll();
    // Has to come before the general check, which would report 77 as a failure. Otherwise the exit
    // code is the number of failed tests, so 0 means that the row passed.
    if (terminou && filho.exitCode() == 77)
        QSKIP("no /etc/resolv.conf to cover");
    QVERIFY2(terminou && filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0, saida.constData());
}

void TstModuloApoio::moduloDaRede()
{
    // The program itself reaches the network through the module beside its executable.
    AmbienteTeste env;
    ServidorTeste srv;
    configura(env, srv.host());
    srv.responde = [](int, const QByteArray &) { return r200("!*!x!*!2.3.9"); };
    const QString programa = env.s.programa;
    // The folder is changed just while rede() looks for the module. It goes back before the query,
    // which needs the settings that configura() wrote under the original one.
    env.s.programa = QStringLiteral(VP_PROGRAM_DIR);
    instalaRede(nullptr);
    Rede *modulo = rede();
    env.s.programa = programa;
    // Placed before the first check because a failed check returns at once, and the later tests
    // count on the built-in network.
    const auto volta = qScopeGuard([] { instalaRede(redeInterna()); });
    QVERIFY2(modulo, "vortiplex_rede.so is built beside the program");
    // If rede() fell back to the built-in network, the query below would pass without the module
    // being used at all.
    QVERIFY(modulo != redeInterna());
    // The module's own copy of the network code trusts the test authority too.
    const auto autoridades = reinterpret_cast<void (*)(const char *)>(
        QLibrary::resolve(QStringLiteral(VP_PROGRAM_DIR "/vortiplex_rede"), "vortiplex_rede_autoridades"));
    // QLibrary::resolve() returns null when the library or the symbol is missing, and calling
    // through that would crash the test.
    QVERIFY(autoridades);
    autoridades(QFile::encodeName(pki().p(QStringLiteral("ca_srv.pem"))).constData());
    QCOMPARE(ConsultaAtualizacao(), EM_DIA);
    QCOMPARE(srv.alvos.size(), 1);
}

void TstModuloApoio::verificaUpdate_data()
{
    QTest::addColumn<QByteArray>("corpo");
    // 0 means that no reply is queued, for the rows where no question is expected.
    QTest::addColumn<int>("resposta");  // to the question, when asked
    QTest::addColumn<bool>("pergunta");
    QTest::addColumn<bool>("janela");
    const QByteArray base = "!*!x!*!2.4.0!*!https://baixa.test/setup.exe";
    // The mandatory mark opens the window without asking; the next two rows show that its letter
    // case does not matter.
    QTest::newRow("mandatory: no question") << base + "!*!obrigatorio" << 0 << false << true;
    QTest::newRow("Obrigatorio") << base + "!*!Obrigatorio" << 0 << false << true;
    QTest::newRow("OBRIGATORIO") << base + "!*!OBRIGATORIO" << 0 << false << true;
    // An empty field 4 and an absent one both make the update optional. The answer then decides:
    // Yes opens the window, No leaves it closed.
    QTest::newRow("optional, Yes") << base + "!*!" << int(vbYes) << true << true;
    QTest::newRow("no field 4, No") << base << int(vbNo) << true << false;
    QTest::newRow("up to date: silent") << QByteArray("!*!x!*!2.3.9!*!u") << 0 << false << false;
    QTest::newRow("separator not at the start: silent") << QByteArray("abc!*!2.4.0!*!u") << 0 << false << false;
    QTest::newRow("unreachable: silent") << QByteArray() << 0 << false << false;
}

void TstModuloApoio::verificaUpdate()
{
    QFETCH(QByteArray, corpo);
    QFETCH(int, resposta);
    QFETCH(bool, pergunta);
    QFETCH(bool, janela);
    AmbienteTeste env;
    ServidorTeste srv;
    configura(env, srv.host());
    srv.responde = [&](int, const QByteArray &) {
        return corpo.isEmpty() ? RespostaTeste{404, {}, RespostaTeste::Completa} : r200(corpo);
    };
    QString linkAoAbrir;
    // The link is copied at the moment the window is created, which proves that VerificaUpdate()
    // sets it before opening the window and not after.
    registraJanela(QStringLiteral("FrmUp"), [&] {
        linkAoAbrir = G().LinkAtualizacao;
        return new QDialog;
    });
    // Queued before the call because the question is asked and answered inside VerificaUpdate().
    if (resposta)
        env.s.respostasMsg.enqueue(resposta);
    VerificaUpdate();
    QCOMPARE(env.s.mensagens.size(), pergunta ? 1 : 0);
    if (pergunta) {
        QCOMPARE(env.s.mensagens.first().texto,
                 QStringLiteral("Você está utilizando a versão 2.3.9\r\n\r\nDeseja atualizar para a versão 2.4.0 agora?"));
        QCOMPARE(env.s.mensagens.first().botoes, int(vbYesNo));
    }
    QCOMPARE(env.s.janelasAbertas.size(), janela ? 1 : 0);
    // Without a window the factory never runs and linkAoAbrir keeps its initial empty value.
    QCOMPARE(linkAoAbrir, janela ? QStringLiteral("https://baixa.test/setup.exe") : QString());
}

// The generated main() reads function and row names from the command line, which
// servidoresDeNomesMudos() relies on to rerun one row in its child process.
QTEST_MAIN(TstModuloApoio)
#include "tst_moduloapoio.moc"
