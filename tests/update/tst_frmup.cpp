#include "servidorteste.h"
#include "shell/globais.h"
#include "shell/janelas.h"
#include "testsupport.h"
#include "update/dl.h"
#include "update/frmup.h"
#include "update/progressbarxp.h"
#include "update/verificaupdate.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString FALHOU = QStringLiteral("Não foi possivel fazer o download da atualização");
const QString FECHADO = QStringLiteral("O Vortiplex Valtor será fechado para que a atualização seja feita");
const QString NAO_INICIOU = QStringLiteral("Não foi possível iniciar a instalação da atualização.");
// Read, write and execute bits of owner, group and others.
constexpr QFile::Permissions MODO = QFile::Permissions(0x7077);

// Settings with the maker's signing identity (unless told otherwise) and a program
// folder whose Documents folder holds an installer left by an earlier update.
void prepara(AmbienteTeste &env, const ServidorTeste &srv, bool comAssinatura = true)
{
    QByteArray ini = "[Config]\r\nSiteFabricante=site.test\r\n";
    if (comAssinatura)
        ini += "CertificadoCA=" + pki().p(QStringLiteral("ca_ass.pem")).toLatin1() + "\r\nAssinanteSha256=" +
               pki().hash(QStringLiteral("ass")).toLatin1() + "\r\n";
    env.grava(QStringLiteral("Dados/config.ini"), ini);
    G().TituloAplicacao = QStringLiteral("Vortiplex Valtor");
    G().VersaoAtual = QStringLiteral("2.3.9");
    G().LinkAtualizacao = srv.url(QStringLiteral("/setup.exe"));
    env.grava(env.documentos() + QStringLiteral("VortiplexValtor.exe"), "antigo");
}
}

// The download window with installers signed by the maker, by someone else, not at
// all, or altered after signing.
class TstFrmUp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { preparaRedeDeTeste(); QVERIFY(pki().ok); }
    void janela();
    void instalador_data();
    void instalador();
    void umaSoAtivacao();
    void arquivoSumiu();
    void naoFechaDuranteODownload();
    void copiasDeixadasSaemNoInicio();
    void limpezaDuranteACopia_data();
    void limpezaDuranteACopia();
};

namespace {
// A download window during which another instance of the program starts, and so runs its
// clean-up of the installer copies, at one moment of the copy's making.
class FrmUpComOutraPartida : public FrmUp {
public:
    using FrmUp::EtapaCopia;
    EtapaCopia quando = EtapaCopia::PastaFeita;
    QStringList ficaram; // the folder, when it was still there after the clean-up
    int limpezas = 0;

protected:
    void etapaDaCopia(EtapaCopia etapa, const QString &pasta) override
    {
        if (etapa != quando)
            return;
        ++limpezas;
        LimpaCopiasDoInstalador();
        if (QFileInfo::exists(pasta))
            ficaram << pasta;
    }
};
} // namespace

void TstFrmUp::janela()
{
    AmbienteTeste env;
    G().TituloAplicacao = QStringLiteral("Vortiplex Valtor");
    FrmUp frm;
    QCOMPARE(frm.windowTitle(), QStringLiteral(" Zolfen Update"));
    QCOMPARE(frm.Label1->text(), QStringLiteral("Zolfen - Update do Vortiplex Valtor"));
    QCOMPARE(frm.ProgressBarXP1->size(), QSize(290, 15));
    QCOMPARE(frm.ProgressBarXP1->Color(), 0xC56A31u);
    QCOMPARE(frm.ProgressBarXP1->Scrolling(), 0);
}

void TstFrmUp::instalador_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("comAssinatura");
    QTest::addColumn<bool>("iniciaFalha");    // the platform cannot start the installer
    QTest::addColumn<QStringList>("mensagens");
    const QByteArray pe = peMinimo();
    const QByteArray assinado = pki().assina(pe, QStringLiteral("ass"));
    QByteArray alterado = assinado;
    alterado[0x201] = char(0x90);
    QTest::newRow("signed by the maker") << assinado << 200 << true << false << QStringList{FECHADO};
    QTest::newRow("signed, the start fails") << assinado << 200 << true << true << QStringList{FECHADO, NAO_INICIOU};
    QTest::newRow("unsigned") << pe << 200 << true << false << QStringList{FALHOU};
    QTest::newRow("signed by another CA") << pki().assina(pe, QStringLiteral("outra")) << 200 << true << false
                                          << QStringList{FALHOU};
    QTest::newRow("altered after signing") << alterado << 200 << true << false << QStringList{FALHOU};
    QTest::newRow("no signing identity set") << assinado << 200 << false << false << QStringList{FALHOU};
    QTest::newRow("download failed") << QByteArray("nada") << 404 << true << false << QStringList{FALHOU};
}

void TstFrmUp::instalador()
{
    QFETCH(QByteArray, corpo);
    QFETCH(int, status);
    QFETCH(bool, comAssinatura);
    QFETCH(bool, iniciaFalha);
    QFETCH(QStringList, mensagens);
    QVERIFY(!corpo.isEmpty());
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [&](int, const QByteArray &) { return RespostaTeste{status, corpo}; };
    prepara(env, srv, comAssinatura);
    env.s.execucaoFalha = iniciaFalha;
    registraJanela(QStringLiteral("FrmUp"), [] { return new FrmUp; });
    // Shown as the program shows it: the first activation downloads by itself.
    env.s.acoesJanela.enqueue([](QDialog *j) {
        QPointer<QDialog> janela(j);
        QTRY_VERIFY_WITH_TIMEOUT(!janela || !janela->isVisible(), 30000);
    });
    mostraJanela(QStringLiteral("FrmUp"));
    const QString instalador = env.documentos() + QStringLiteral("VortiplexValtor.exe");
    QStringList vistas;
    for (const auto &m : env.s.mensagens)
        vistas.append(m.texto);
    QCOMPARE(vistas, mensagens);
    if (mensagens.first() == FALHOU) {
        QVERIFY(env.s.execucoes.isEmpty());
        QCOMPARE(env.s.codigoSaida, -1);
        return;
    }
    QCOMPARE(env.le(instalador), corpo); // the earlier installer was replaced, and the download stays
    QCOMPARE(env.s.execucoes.size(), 1);
    QCOMPARE(env.s.execucoes.first().args, (QStringList{QStringLiteral("/silent"), QStringLiteral("/suppressmsgboxes")}));
    // Started: the verified copy, in a folder of its own that only this user reaches.
    const QString iniciado = env.s.execucoes.first().programa;
    QVERIFY2(iniciado.startsWith(env.s.cache + QLatin1Char('/')), qPrintable(iniciado));
    QCOMPARE(QFileInfo(iniciado).fileName(), QStringLiteral("VortiplexValtor.exe"));
    if (iniciaFalha) {
        QCOMPARE(env.s.codigoSaida, -1); // the program goes on
        QVERIFY(!QFileInfo::exists(QFileInfo(iniciado).path()));
        return;
    }
    QCOMPARE(env.le(iniciado), corpo);
    QCOMPARE(QFile::permissions(iniciado) & MODO, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QFile::permissions(QFileInfo(iniciado).path()) & MODO, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(env.s.codigoSaida, 1);
    // The next start, while the installer may still run from its copy, leaves it there.
    env.s.dataHora = QDateTime::currentDateTime();
    VerificaUpdate();
    QCOMPARE(env.le(iniciado), corpo);
}

void TstFrmUp::umaSoAtivacao()
{
    // The window regaining the focus after its message box starts no second download.
    AmbienteTeste env;
    ServidorTeste srv;
    srv.responde = [](int, const QByteArray &) { return RespostaTeste{404, "nada"}; };
    prepara(env, srv);
    FrmUp frm;
    frm.Form_Activate();
    frm.Form_Activate();
    QCOMPARE(srv.alvos.size(), 1);
    QCOMPARE(env.s.mensagens.size(), 1);
}

void TstFrmUp::arquivoSumiu()
{
    AmbienteTeste env;
    ServidorTeste srv;
    const QByteArray assinado = pki().assina(peMinimo(), QStringLiteral("ass"));
    srv.responde = [&](int, const QByteArray &) { return RespostaTeste{200, assinado}; };
    prepara(env, srv);
    FrmUp frm;
    connect(frm.DL1, &DL::Completed, &frm, [&] { QFile::remove(env.documentos() + QStringLiteral("VortiplexValtor.exe")); });
    frm.Form_Activate();
    QCOMPARE(env.s.ultimaMensagem(), QStringLiteral("Não foi possivel localizar o arquivo de instalação\r\r"
                                                    "Tente novamente mais tarde ou faça o download no site https://site.test/"));
    QVERIFY(env.s.execucoes.isEmpty());
}

void TstFrmUp::naoFechaDuranteODownload()
{
    // Neither Escape nor a close request hides the window while it downloads: the
    // installer would still be started afterwards.
    AmbienteTeste env;
    ServidorTeste srv;
    const QByteArray assinado = pki().assina(peMinimo(), QStringLiteral("ass"));
    srv.responde = [&](int, const QByteArray &) { return RespostaTeste{200, assinado}; };
    prepara(env, srv);
    FrmUp frm;
    frm.show();
    bool visivel = false;
    connect(frm.DL1, &DL::Progress, &frm, [&] {
        QTest::keyClick(&frm, Qt::Key_Escape);
        frm.close();
        visivel = frm.isVisible();
    });
    frm.Form_Activate();
    QVERIFY(visivel);
    QCOMPARE(env.s.execucoes.size(), 1);
    // Once its work is over the window closes as usual.
    QVERIFY(!frm.isVisible());
}

void TstFrmUp::copiasDeixadasSaemNoInicio()
{
    // The start-up removes the installer copies an ended program left in the cache and
    // temporary folders, and only those: not a copy a running download window holds, nor
    // one an installer was started from less than a day ago, nor another user's, nor
    // anything a link leads to, nor a folder still in the making (one left so for a day
    // goes). No update server is set: the clean-up runs anyway.
    AmbienteTeste env;
    const QString cache = env.s.cache + QLatin1Char('/');
    const QString temp = env.programa() + QStringLiteral("temp/");
    env.s.ambiente.insert(QStringLiteral("TEMP"), temp);
    const QString fora = env.programa() + QStringLiteral("fora/");
    env.grava(fora + QStringLiteral("guardado"), "fica");
    const auto pasta = [&](const QString &caminho, qint64 idadeSegundos = 0) {
        env.grava(caminho + QStringLiteral("/VortiplexValtor.exe"), QByteArray(1000, 'i'));
        const timespec t = {env.s.agora().toSecsSinceEpoch() - idadeSegundos, 0};
        const timespec tempos[2] = {t, t};
        QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(caminho).constData(), tempos, 0), 0);
    };
    const QStringList saem = {cache + QStringLiteral("atualizacao-a1B2c3"), temp + QStringLiteral("atualizacao-Z9y8X7"),
                              cache + QStringLiteral("instalador-q1W2e3"), cache + QStringLiteral("atualizacao-ligado"),
                              cache + QStringLiteral("preparo-u7I8o9")};
    pasta(saem[0]);
    pasta(saem[1]);
    pasta(saem[2], 2 * 24 * 3600);
    pasta(saem[3]);
    pasta(saem[4], 2 * 24 * 3600);
    QVERIFY(QFile::link(fora, saem[3] + QStringLiteral("/dentro")));
    QStringList ficam = {cache + QStringLiteral("atualizacao-EmUso1"), cache + QStringLiteral("instalador-r4T5y6"),
                         cache + QStringLiteral("atualizacao-recusa"), cache + QStringLiteral("atualizacao-1234567"),
                         cache + QStringLiteral("outra-a1B2c3"), cache + QStringLiteral("preparo-p0O9i8")};
    pasta(ficam[0]);
    pasta(ficam[1], 3600);
    pasta(ficam[2]);
    pasta(ficam[3]);
    pasta(ficam[4]);
    pasta(ficam[5], 60);
    env.s.injetaFalha(OpArquivo::Excluir, ficam[2], ErroPermissao);
    QVERIFY(QFile::link(fora, cache + QStringLiteral("atualizacao-link00")));
    ficam.append(cache + QStringLiteral("atualizacao-link00"));
    if (geteuid() == 0) {
        const QString alheia = cache + QStringLiteral("atualizacao-alheia");
        pasta(alheia);
        QCOMPARE(chown(QFile::encodeName(alheia).constData(), 65534, 65534), 0);
        ficam.append(alheia);
    }
    // A download window of another instance of the program holds its copy.
    env.grava(ficam[0] + QStringLiteral("/.uso"), {});
    const int uso = open(QFile::encodeName(ficam[0] + QStringLiteral("/.uso")).constData(), O_RDWR);
    QVERIFY(uso >= 0 && flock(uso, LOCK_EX) == 0);
    VerificaUpdate();
    close(uso);
    for (const QString &p : saem)
        QVERIFY2(!QFileInfo(p).exists() && !QFileInfo(p).isSymLink(), qPrintable(p));
    for (const QString &p : ficam)
        QVERIFY2(QFileInfo(p).isSymLink() || QFile::exists(p + QStringLiteral("/VortiplexValtor.exe")), qPrintable(p));
    QCOMPARE(env.le(fora + QStringLiteral("guardado")), QByteArray("fica"));
    QVERIFY(env.s.mensagens.isEmpty());
}

void TstFrmUp::limpezaDuranteACopia_data()
{
    QTest::addColumn<int>("quando");
    QTest::newRow("folder just made") << int(FrmUpComOutraPartida::EtapaCopia::PastaFeita);
    QTest::newRow("copy in the folder") << int(FrmUpComOutraPartida::EtapaCopia::CopiaFeita);
}

// Another instance's start-up leaves the copy's folder alone at every moment of the
// download window's work: the window holds the folder's lock, taken before the folder bore
// a name the clean-up removes; the installer is verified and started as usual.
void TstFrmUp::limpezaDuranteACopia()
{
    QFETCH(int, quando);
    AmbienteTeste env;
    ServidorTeste srv;
    const QByteArray assinado = pki().assina(peMinimo(), QStringLiteral("ass"));
    srv.responde = [&](int, const QByteArray &) { return RespostaTeste{200, assinado}; };
    prepara(env, srv);
    env.s.dataHora = QDateTime::currentDateTime();
    FrmUpComOutraPartida frm;
    frm.quando = FrmUpComOutraPartida::EtapaCopia(quando);
    frm.Form_Activate();
    QCOMPARE(frm.limpezas, 1);
    QCOMPARE(frm.ficaram.size(), 1);
    QCOMPARE(env.s.ultimaMensagem(), FECHADO);
    QCOMPARE(env.s.execucoes.size(), 1);
    QCOMPARE(env.le(env.s.execucoes.first().programa), assinado);
    QCOMPARE(env.s.codigoSaida, 1);
}

QTEST_MAIN(TstFrmUp)
#include "tst_frmup.moc"
