/*
 * Tests the functions that find the program's folders, the folder picker and the sound player, and
 * then the sound files themselves. Most tests build an AmbienteTeste, change what its services
 * answer through env.s, call the function and compare its result or what the services recorded.
 * Each _data method fills the table from which Qt Test runs the method of the same name once per
 * row. The wave check leaves the test services aside and reads real files.
 */
#include "shell/globais.h"
#include "shell/pastas.h"
#include "testsupport.h"

#include <QWidget>
#include <QtEndian>
#include <QtTest>

class TstPastas : public QObject {
    Q_OBJECT
private slots:
    void caminhoPrograma_data();
    void caminhoPrograma();
    void pastaDocumentos();
    void pastaTemp();
    void pastaEspecial();
    void tocaSom_data();
    void tocaSom();
    void selecionaPasta_data();
    void selecionaPasta();
    void sonsDoPrograma_data();
    void sonsDoPrograma();
};

void TstPastas::caminhoPrograma_data()
{
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("ordinary folder") << "/opt/vp" << "/opt/vp/";
    QTest::newRow("root: one separator, not two") << "/" << "/";
}

void TstPastas::caminhoPrograma()
{
    QFETCH(QString, pasta);
    QFETCH(QString, esperado);
    ServicosTeste &s = instalaServicosTeste();
    s.programa = pasta;
    QCOMPARE(CaminhoPrograma(), esperado);
}

void TstPastas::pastaDocumentos()
{
    AmbienteTeste env;
    QCOMPARE(PastaDocumentos(), env.documentos());
    // Neither the system nor the registry knows it and the shared folder is absent:
    // the program folder, never an empty text.
    env.s.documentos.clear();
    // Both sources have to fail together: with the documents cleared alone, the shared folder
    // could still be the answer.
    env.s.injetaFalha(OpArquivo::Listar, QString::fromLatin1(PASTA_COMPARTILHADA), ErroCaminho);
    QCOMPARE(PastaDocumentos(), env.programa());
}

void TstPastas::pastaTemp()
{
    AmbienteTeste env;
    const QString temp = env.s.ambiente.value(QStringLiteral("TEMP"));
    QCOMPARE(PastaTemp(), temp + QLatin1Char('/'));
    // TEMP naming a missing folder falls to the cache folder.
    env.s.ambiente.insert(QStringLiteral("TEMP"), temp + QStringLiteral("/nao-existe"));
    QCOMPARE(PastaTemp(), env.s.cache + QLatin1Char('/'));
    // Nothing known: a real temporary folder, never the bare root.
    env.s.cache.clear();
    // TEMP still names the missing folder from the step before, so clearing the cache leaves
    // neither source usable.
    QCOMPARE(PastaTemp(), QStringLiteral("/tmp/"));
}

void TstPastas::pastaEspecial()
{
    AmbienteTeste env;
    QCOMPARE(PastaEspecial(PastaMeusDocumentos), env.documentos());
    QCOMPARE(PastaEspecial(PastaCacheInternet), env.s.cache + QLatin1Char('/'));
    QCOMPARE(PastaEspecial(12345), QString());
    env.s.documentos.clear();
    // Unlike PastaDocumentos, this lookup has no fallback to the program folder: an unknown
    // documents folder gives an empty text.
    QCOMPARE(PastaEspecial(PastaMeusDocumentos), QString());
}

void TstPastas::tocaSom_data()
{
    QTest::addColumn<bool>("somAtivo");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("tocado");   // relative to the program folder; "" = nothing played
    QTest::newRow("sounds off") << false << "click.wav" << "";
    QTest::newRow("bare name from the program folder") << true << "click2.wav" << "click2.wav";
    // The request still reaches the services, so the full path of the missing file is expected in
    // the record.
    QTest::newRow("missing file is no error") << true << "nao-existe.wav" << "nao-existe.wav";
}

void TstPastas::tocaSom()
{
    QFETCH(bool, somAtivo);
    QFETCH(QString, arquivo);
    QFETCH(QString, tocado);
    AmbienteTeste env;
    G().SomAtivo = somAtivo;
    TocaSom(arquivo);
    QCOMPARE(env.s.sons, tocado.isEmpty() ? QStringList() : QStringList{env.caminho(tocado)});
    // A full name is played as given.
    env.s.sons.clear();
    // The switch rules full names too: with SomAtivo false the list must stay empty here as well.
    TocaSom(env.caminho(arquivo));
    QCOMPARE(env.s.sons, tocado.isEmpty() ? QStringList() : QStringList{env.caminho(tocado)});
}

void TstPastas::selecionaPasta_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("cancelled") << "" << "";
    QTest::newRow("folder as chosen") << "/srv/escola" << "/srv/escola";
    QTest::newRow("no trailing separator") << "/srv/escola/" << "/srv/escola";
    // Stripping this separator would leave an empty text, which is the answer for a cancelled
    // choice.
    QTest::newRow("root keeps its separator") << "/" << "/";
}

void TstPastas::selecionaPasta()
{
    QFETCH(QString, resposta);
    QFETCH(QString, esperado);
    AmbienteTeste env;
    // The answer must be queued before the call, which takes it in place of a user's choice.
    env.s.respostasPasta.enqueue(resposta);
    const QString prompt = QStringLiteral("Informe o local onde deseja criar a copia do cadastro atual");
    // The picker belongs to the window of the control that asked.
    QWidget janela;
    auto *controle = new QWidget(&janela);
    QCOMPARE(SelecionaPasta(QStringLiteral("/"), controle, prompt), esperado);
    QCOMPARE(env.s.promptsPasta, QStringList{prompt});
    QCOMPARE(env.s.donosPasta, QList<QWidget *>{&janela});
}

void TstPastas::sonsDoPrograma_data()
{
    QTest::addColumn<QString>("nome");
    for (const char *n : {"bip.wav", "click.wav", "click2.wav", "click3.wav", "erro.wav", "login.wav"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

// The build puts the program's sounds beside the executable; each must be a short PCM
// wave file that a plain player can open.
void TstPastas::sonsDoPrograma()
{
    QFETCH(QString, nome);
    // VP_PROGRAM_DIR must be a string literal, because it is joined to the slash at compile time.
    QFile f(QStringLiteral(VP_PROGRAM_DIR "/") + nome);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray w = f.readAll();
    auto u16 = [&](qsizetype i) { return qFromLittleEndian<quint16>(w.constData() + i); };
    auto u32 = [&](qsizetype i) { return qFromLittleEndian<quint32>(w.constData() + i); };
    // 44 bytes are the smallest usual headers: 12 for RIFF, 24 for the format chunk and 8 for the
    // data chunk's header.
    QVERIFY(w.size() > 44);
    QCOMPARE(w.left(4), QByteArray("RIFF"));
    // The RIFF size leaves out its own 8-byte header: a file of 1044 bytes stores 1036.
    QCOMPARE(qsizetype(u32(4)) + 8, w.size());
    QCOMPARE(w.mid(8, 4), QByteArray("WAVE"));
    quint32 taxaBytes = 0, dados = 0;
    for (qsizetype i = 12; i + 8 <= w.size();) {
        const QByteArray id = w.mid(i, 4);
        const quint32 tam = u32(i + 4);
        QVERIFY(i + 8 + qsizetype(tam) <= w.size());
        if (id == "fmt ") {
            // Offsets count from the chunk's start, so its 8-byte header is included: format tag
            // at 8, channels at 10, bytes per second at 16, bits per sample at 22.
            QCOMPARE(u16(i + 8), quint16(1));   // PCM
            QVERIFY(u16(i + 10) == 1 || u16(i + 10) == 2);
            QVERIFY(u16(i + 22) == 8 || u16(i + 22) == 16);
            taxaBytes = u32(i + 16);
        } else if (id == "data") {
            QVERIFY(taxaBytes > 0);   // the format comes first
            dados = tam;
        }
        // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        i += 8 + tam + (tam & 1);
    }
    QVERIFY(dados > 0);
    // At 22050 bytes per second, for example, the data must stay below 44100 bytes.
    QVERIFY(dados < 2 * taxaBytes);   // under two seconds
}

// The generated main creates the QApplication that the QWidget objects above need.
QTEST_MAIN(TstPastas)
#include "tst_pastas.moc"
