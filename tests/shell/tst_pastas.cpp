#include "shell/globais.h"
#include "shell/pastas.h"
#include "testsupport.h"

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
    QCOMPARE(PastaTemp(), QStringLiteral("/tmp/"));
}

void TstPastas::pastaEspecial()
{
    AmbienteTeste env;
    QCOMPARE(PastaEspecial(PastaMeusDocumentos), env.documentos());
    QCOMPARE(PastaEspecial(PastaCacheInternet), env.s.cache + QLatin1Char('/'));
    QCOMPARE(PastaEspecial(12345), QString());
    env.s.documentos.clear();
    QCOMPARE(PastaEspecial(PastaMeusDocumentos), QString());
}

void TstPastas::tocaSom_data()
{
    QTest::addColumn<bool>("somAtivo");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("tocado");   // relative to the program folder; "" = nothing played
    QTest::newRow("sounds off") << false << "click.wav" << "";
    QTest::newRow("bare name from the program folder") << true << "click2.wav" << "click2.wav";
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
    QTest::newRow("root keeps its separator") << "/" << "/";
}

void TstPastas::selecionaPasta()
{
    QFETCH(QString, resposta);
    QFETCH(QString, esperado);
    AmbienteTeste env;
    env.s.respostasPasta.enqueue(resposta);
    const QString prompt = QStringLiteral("Informe o local onde deseja criar a copia do cadastro atual");
    QCOMPARE(SelecionaPasta(QStringLiteral("/"), nullptr, prompt), esperado);
    QCOMPARE(env.s.promptsPasta, QStringList{prompt});
}

QTEST_MAIN(TstPastas)
#include "tst_pastas.moc"
