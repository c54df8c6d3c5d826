#include "shell/platform/somwav.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

Q_DECLARE_METATYPE(FormatoAmostra)

namespace {
QByteArray le16(quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; }
QByteArray le32(quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; }
QByteArray pedaco(const char *id, const QByteArray &corpo, quint32 tamanho = 0xFFFFFFFF)
{
    QByteArray c = QByteArray(id, 4) + le32(tamanho == 0xFFFFFFFF ? quint32(corpo.size()) : tamanho) + corpo;
    if (corpo.size() % 2)
        c += '\0';
    return c;
}
QByteArray fmt(quint16 codigo, quint16 canais, quint32 taxa, quint16 bits)
{
    const quint16 bloco = quint16(canais * bits / 8);
    return pedaco("fmt ", le16(codigo) + le16(canais) + le32(taxa) + le32(taxa * bloco) + le16(bloco) + le16(bits));
}
QByteArray riff(const QByteArray &pedacos) { return "RIFF" + le32(quint32(4 + pedacos.size())) + "WAVE" + pedacos; }

// An output that records what reaches it; a write or a drain can be held, as by a server
// that stopped answering, until the test lets it go.
class SaidaGravada : public SaidaSom {
public:
    ~SaidaGravada() override
    {
        if (destruida)
            *destruida = true;
    }
    bool abre(const SomWav &f) override
    {
        anota(QStringLiteral("abre %1/%2/%3").arg(int(f.formato)).arg(f.taxa).arg(f.canais));
        return aceita;
    }
    bool escreve(const char *dados, qsizetype n) override
    {
        std::unique_lock lk(m);
        espera(lk, seguraEscrita);
        escrito += QByteArray(dados, n);
        return true;
    }
    void descarta() override { anota(QStringLiteral("descarta")); }
    void esvazia() override
    {
        std::unique_lock lk(m);
        eventos << QStringLiteral("esvazia");
        espera(lk, seguraEsvaziamento);
    }
    void fecha() override { anota(QStringLiteral("fecha")); }

    void segura(bool escrita, bool esvaziamento)
    {
        std::lock_guard lk(m);
        seguraEscrita = escrita;
        seguraEsvaziamento = esvaziamento;
    }
    // Notifies under the lock: the thread let go may end and destroy this output at once.
    void solta()
    {
        std::lock_guard lk(m);
        seguraEscrita = seguraEsvaziamento = false;
        solto.notify_all();
    }
    void anota(const QString &s) { std::lock_guard lk(m); eventos << s; }
    QStringList lista() { std::lock_guard lk(m); return eventos; }
    QByteArray dados() { std::lock_guard lk(m); return escrito; }
    bool presa() { std::lock_guard lk(m); return parada; }

    std::atomic<bool> aceita{true};
    std::shared_ptr<std::atomic<bool>> destruida;

private:
    void espera(std::unique_lock<std::mutex> &lk, const bool &segurada)
    {
        parada = segurada;
        solto.wait(lk, [&] { return !segurada; });
        parada = false;
    }
    std::mutex m;
    std::condition_variable solto;
    QStringList eventos;
    QByteArray escrito;
    bool seguraEscrita = false, seguraEsvaziamento = false, parada = false;
};
} // namespace

class TstSomWav : public QObject {
    Q_OBJECT
private slots:
    void leWavAceita_data();
    void leWavAceita();
    void leWavRecusa_data();
    void leWavRecusa();
    void leOsSonsDoPrograma();
    void novoSomSubstituiOQueToca();
    void formatoNovoReabreASaida();
    void semServidorFicaEmSilencio();
    void servidorInalcancavelNaoPrende();
    void saidaPresaNaoPrendeQuemToca_data();
    void saidaPresaNaoPrendeQuemToca();
    void fimComSaidaPresaNaoEspera_data() { saidaPresaNaoPrendeQuemToca_data(); }
    void fimComSaidaPresaNaoEspera();

private:
    QString grava(const QString &nome, const QByteArray &dados);
    std::unique_ptr<TocadorWav> tocadorPreso(SaidaGravada *saida, bool naEscrita);
    QTemporaryDir m_dir;
};

QString TstSomWav::grava(const QString &nome, const QByteArray &dados)
{
    QFile f(m_dir.filePath(nome));
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size())
        return {};
    return f.fileName();
}

void TstSomWav::leWavAceita_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<FormatoAmostra>("formato");
    QTest::addColumn<int>("canais");
    QTest::addColumn<QByteArray>("amostras");
    const QByteArray s = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c";
    QTest::newRow("16-bit mono") << riff(fmt(1, 1, 11025, 16) + pedaco("data", s)) << FormatoAmostra::S16LE << 1 << s;
    // A list chunk of odd size is padded; the data after it is still found.
    QTest::newRow("8-bit stereo after an odd chunk")
        << riff(fmt(1, 2, 8000, 8) + pedaco("LIST", "abc") + pedaco("data", s)) << FormatoAmostra::U8 << 2 << s;
    QTest::newRow("data before fmt") << riff(pedaco("data", s) + fmt(3, 1, 48000, 32)) << FormatoAmostra::Float32LE << 1 << s;
    QTest::newRow("mu-law") << riff(fmt(7, 1, 8000, 8) + pedaco("data", s)) << FormatoAmostra::Ulaw << 1 << s;
    // WAVE_FORMAT_EXTENSIBLE: 24-bit PCM named by its sub-format.
    QByteArray ext = fmt(0xFFFE, 2, 44100, 24).mid(8) + le16(22) + le16(24) + le32(3) + le16(1) +
                     QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    QTest::newRow("extensible 24-bit") << riff(pedaco("fmt ", ext) + pedaco("data", s)) << FormatoAmostra::S24LE << 2 << s;
    // A data chunk claiming more than the file holds keeps the whole frames present.
    QTest::newRow("truncated data") << riff(fmt(1, 2, 11025, 16) + pedaco("data", s.left(10), 1000))
                                    << FormatoAmostra::S16LE << 2 << s.left(8);
}

void TstSomWav::leWavAceita()
{
    QFETCH(QByteArray, arquivo);
    const std::optional<SomWav> som = leWav(arquivo);
    QVERIFY(som);
    QTEST(som->formato, "formato");
    QTEST(int(som->canais), "canais");
    QTEST(som->amostras, "amostras");
}

void TstSomWav::leWavRecusa_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    const QByteArray d = pedaco("data", "\x01\x02\x03\x04");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not RIFF") << QByteArray("RIFX") + riff(fmt(1, 1, 11025, 16) + d).mid(4);
    QTest::newRow("not WAVE") << riff(fmt(1, 1, 11025, 16) + d).replace("WAVE", "AVI ");
    QTest::newRow("ADPCM") << riff(fmt(2, 1, 11025, 4) + d);
    QTest::newRow("12-bit PCM") << riff(fmt(1, 1, 11025, 12) + d);
    QTest::newRow("no fmt") << riff(d);
    QTest::newRow("no data") << riff(fmt(1, 1, 11025, 16));
    QTest::newRow("short fmt") << riff(pedaco("fmt ", le16(1) + le16(1)) + d);
    QTest::newRow("no channels") << riff(fmt(1, 0, 11025, 16) + d);
    QTest::newRow("no rate") << riff(fmt(1, 1, 0, 16) + d);
}

void TstSomWav::leWavRecusa()
{
    QFETCH(QByteArray, arquivo);
    QVERIFY(!leWav(arquivo));
}

void TstSomWav::leOsSonsDoPrograma()
{
    for (const char *nome : {"bip.wav", "click.wav", "click2.wav", "click3.wav", "erro.wav", "login.wav"}) {
        QFile f(QStringLiteral(VP_PROGRAM_DIR "/") + QLatin1String(nome));
        QVERIFY2(f.open(QIODevice::ReadOnly), nome);
        const QByteArray dados = f.readAll();
        const std::optional<SomWav> som = leWav(dados);
        QVERIFY2(som, nome);
        QCOMPARE(som->formato, FormatoAmostra::S16LE);
        QCOMPARE(som->taxa, 11025u);
        QCOMPARE(int(som->canais), 1);
        QVERIFY(!som->amostras.isEmpty() && dados.endsWith(som->amostras));
    }
}

// While the output is still taking the first sound, a second one is asked for: the call
// returns at once, the rest of the first is dropped and the second is written whole.
void TstSomWav::novoSomSubstituiOQueToca()
{
    QByteArray longo(22050, 'a'), curto(400, 'b'); // a second, then 18 ms, at 11025 Hz 16-bit
    const QString a = grava(QStringLiteral("longo.wav"), riff(fmt(1, 1, 11025, 16) + pedaco("data", longo)));
    const QString b = grava(QStringLiteral("curto.wav"), riff(fmt(1, 1, 11025, 16) + pedaco("data", curto)));
    auto *saida = new SaidaGravada;
    saida->segura(true, false);
    TocadorWav tocador{std::unique_ptr<SaidaSom>(saida)};
    QElapsedTimer t;
    t.start();
    tocador.toca(a);
    QTRY_COMPARE(saida->lista(), QStringList{QStringLiteral("abre 3/11025/1")});
    tocador.toca(b);
    QVERIFY(t.elapsed() < 1000);
    saida->solta();
    QTRY_VERIFY(saida->dados().endsWith(curto));
    const QByteArray escrito = saida->dados();
    QVERIFY(escrito.startsWith("aa") && escrito.size() < longo.size());
    QCOMPARE(escrito.size() - curto.size(), escrito.indexOf('b'));
    QCOMPARE(saida->lista(), (QStringList{QStringLiteral("abre 3/11025/1"), QStringLiteral("descarta")}));
    // Left idle, the output plays out what it holds and closes.
    QTRY_COMPARE_WITH_TIMEOUT(saida->lista().mid(2), (QStringList{QStringLiteral("esvazia"), QStringLiteral("fecha")}), 5000);
}

// A sound of another format opens the output anew; a file that is no wave file stops the
// sound playing and plays nothing.
void TstSomWav::formatoNovoReabreASaida()
{
    const QString a = grava(QStringLiteral("a.wav"), riff(fmt(1, 1, 11025, 16) + pedaco("data", QByteArray(40, 'a'))));
    const QString b = grava(QStringLiteral("b.wav"), riff(fmt(1, 2, 22050, 8) + pedaco("data", QByteArray(40, 'b'))));
    const QString c = grava(QStringLiteral("c.wav"), "not a wave file");
    auto *saida = new SaidaGravada;
    TocadorWav tocador{std::unique_ptr<SaidaSom>(saida)};
    tocador.toca(a);
    QTRY_COMPARE(saida->dados().size(), 40);
    tocador.toca(b);
    QTRY_COMPARE(saida->dados().size(), 80);
    tocador.toca(c);
    QTRY_COMPARE(saida->lista().size(), 5);
    QCOMPARE(saida->lista(), (QStringList{QStringLiteral("abre 3/11025/1"), QStringLiteral("descarta"), QStringLiteral("fecha"),
                                          QStringLiteral("abre 0/22050/2"), QStringLiteral("descarta")}));
    QCOMPARE(saida->dados(), QByteArray(40, 'a') + QByteArray(40, 'b'));
}

// Without a sound server every sound tries anew, returns at once and writes nothing.
void TstSomWav::semServidorFicaEmSilencio()
{
    const QString a = grava(QStringLiteral("s.wav"), riff(fmt(1, 1, 11025, 16) + pedaco("data", QByteArray(40, 's'))));
    auto *saida = new SaidaGravada;
    saida->aceita = false;
    {
        TocadorWav tocador{std::unique_ptr<SaidaSom>(saida)};
        tocador.toca(a);
        QTRY_COMPARE(saida->lista().size(), 1);
        tocador.toca(a);
        QTRY_COMPARE(saida->lista().size(), 2);
        QCOMPARE(saida->lista(), (QStringList{QStringLiteral("abre 3/11025/1"), QStringLiteral("abre 3/11025/1")}));
        QVERIFY(saida->dados().isEmpty());
    }
}

// A server named but not there: the real output gives up at once.
void TstSomWav::servidorInalcancavelNaoPrende()
{
    qputenv("PULSE_SERVER", "unix:" + m_dir.filePath(QStringLiteral("sem-servidor")).toLocal8Bit());
    const std::optional<SomWav> som = leWav(riff(fmt(1, 1, 11025, 16) + pedaco("data", QByteArray(40, 's'))));
    QVERIFY(som);
    QElapsedTimer t;
    t.start();
    QVERIFY(!saidaServidorSom()->abre(*som));
    QVERIFY(t.elapsed() < 2000);
    qunsetenv("PULSE_SERVER");
}

// A player that played a first sound of 400 'a' bytes and whose output is now stuck, in
// that sound's write or in the drain of the idle output; nothing if it never got stuck.
std::unique_ptr<TocadorWav> TstSomWav::tocadorPreso(SaidaGravada *saida, bool naEscrita)
{
    const QString a = grava(QStringLiteral("primeiro.wav"), riff(fmt(1, 1, 11025, 16) + pedaco("data", QByteArray(400, 'a'))));
    saida->segura(naEscrita, !naEscrita);
    auto tocador = std::make_unique<TocadorWav>(std::unique_ptr<SaidaSom>(saida));
    tocador->toca(a);
    if (!QTest::qWaitFor([saida] { return saida->presa(); }, 5000))
        return nullptr;
    return tocador;
}

void TstSomWav::saidaPresaNaoPrendeQuemToca_data()
{
    QTest::addColumn<bool>("naEscrita");
    QTest::newRow("stuck in a write") << true;
    QTest::newRow("stuck draining the idle output") << false;
}

// A server that stopped answering holds the output in a call: every sound asked for meanwhile
// still returns at once, and once the call returns the newest one plays, once.
void TstSomWav::saidaPresaNaoPrendeQuemToca()
{
    QFETCH(bool, naEscrita);
    const QByteArray tecla(400, 'c');
    const QString c = grava(QStringLiteral("tecla.wav"), riff(fmt(1, 1, 11025, 16) + pedaco("data", tecla)));
    auto *saida = new SaidaGravada;
    const std::unique_ptr<TocadorWav> tocador = tocadorPreso(saida, naEscrita);
    QVERIFY(tocador);
    // The keys are struck from another thread, so that a player that makes them wait fails
    // the test instead of hanging it.
    QList<qint64> tempos;
    std::atomic<bool> feitas{false};
    std::thread teclas([&] {
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            tocador->toca(c);
            tempos << t.elapsed();
            QThread::msleep(5);
        }
        feitas = true;
    });
    auto solta = qScopeGuard([&] {
        saida->solta();
        if (teclas.joinable())
            teclas.join();
    });
    QVERIFY2(QTest::qWaitFor([&] { return feitas.load(); }, 3000), "a sound waited for the stuck output");
    teclas.join();
    const qint64 maisLento = *std::max_element(tempos.cbegin(), tempos.cend());
    QVERIFY2(maisLento < 50, qPrintable(QStringLiteral("%1 ms").arg(maisLento)));
    QVERIFY(saida->presa());
    saida->solta();
    QTRY_COMPARE(saida->dados(), QByteArray(400, 'a') + tecla);
}

// Ending with the output stuck: the player goes within a bound, and its thread, left behind,
// ends and lets the output go when the call returns.
void TstSomWav::fimComSaidaPresaNaoEspera()
{
    QFETCH(bool, naEscrita);
    auto *saida = new SaidaGravada;
    auto destruida = std::make_shared<std::atomic<bool>>(false);
    saida->destruida = destruida;
    std::unique_ptr<TocadorWav> tocador = tocadorPreso(saida, naEscrita);
    QVERIFY(tocador);
    QElapsedTimer t;
    t.start();
    std::atomic<bool> foi{false};
    std::thread fim([&] {
        tocador.reset();
        foi = true;
    });
    bool solto = false;
    auto solta = qScopeGuard([&] {
        if (!solto)
            saida->solta();
        fim.join();
    });
    QVERIFY2(QTest::qWaitFor([&] { return foi.load(); }, 3000), "the player waited for the stuck output");
    QVERIFY(t.elapsed() < 2000);
    QVERIFY(!*destruida);
    solto = true;
    saida->solta();
    QTRY_VERIFY(destruida->load());
}

QTEST_GUILESS_MAIN(TstSomWav)
#include "tst_somwav.moc"
