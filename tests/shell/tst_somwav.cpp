#include "shell/platform/somwav.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <mutex>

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

// An output that records what reaches it; a write can be held until the test lets it go.
class SaidaGravada : public SaidaSom {
public:
    bool abre(const SomWav &f) override
    {
        anota(QStringLiteral("abre %1/%2/%3").arg(int(f.formato)).arg(f.taxa).arg(f.canais));
        return aceita;
    }
    bool escreve(const char *dados, qsizetype n) override
    {
        if (segura)
            liberado.acquire();
        std::lock_guard lk(m);
        escrito += QByteArray(dados, n);
        return true;
    }
    void descarta() override { anota(QStringLiteral("descarta")); }
    void esvazia() override { anota(QStringLiteral("esvazia")); }
    void fecha() override { anota(QStringLiteral("fecha")); }

    void anota(const QString &s) { std::lock_guard lk(m); eventos << s; }
    QStringList lista() { std::lock_guard lk(m); return eventos; }
    QByteArray dados() { std::lock_guard lk(m); return escrito; }

    std::mutex m;
    QStringList eventos;
    QByteArray escrito;
    std::atomic<bool> aceita{true};
    std::atomic<bool> segura{false};
    QSemaphore liberado;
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

private:
    QString grava(const QString &nome, const QByteArray &dados);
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
    saida->segura = true;
    TocadorWav tocador{std::unique_ptr<SaidaSom>(saida)};
    QElapsedTimer t;
    t.start();
    tocador.toca(a);
    QTRY_COMPARE(saida->lista(), QStringList{QStringLiteral("abre 3/11025/1")});
    tocador.toca(b);
    QVERIFY(t.elapsed() < 1000);
    saida->segura = false;
    saida->liberado.release();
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

QTEST_GUILESS_MAIN(TstSomWav)
#include "tst_somwav.moc"
