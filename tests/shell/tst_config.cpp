#include "shell/config.h"
#include "shell/perfil.h"
#include "testsupport.h"

#include <QDir>
#include <QtTest>

// Settings file and the profile functions beneath it.
class TstConfig : public QObject {
    Q_OBJECT
private slots:
    void leitura_data();
    void leitura();
    void gravacao_data();
    void gravacao();
    void gravaVazioLeComoAusente();
    void gravaSemPastaDados();
    void falhaInjetadaNaoDeixaNada();
    void quebraDeLinhaRecusada_data();
    void quebraDeLinhaRecusada();
    void entradaRuim_data();
    void entradaRuim();
    void converteLogico_data();
    void converteLogico();
};

void TstConfig::leitura_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("key in lower case") << QByteArray("[Config]\r\ntocarsom=0\r\n") << "TocarSom" << "1" << "0";
    QTest::newRow("section in other case") << QByteArray("[CONFIG]\r\nABNT2=0\r\n") << "ABNT2" << "1" << "0";
    QTest::newRow("empty value reads as default") << QByteArray("[Config]\r\nBanco=\r\n") << "Banco" << "d" << "d";
    QTest::newRow("missing key") << QByteArray("[Config]\r\nX=1\r\n") << "Banco" << "d" << "d";
    QTest::newRow("missing section") << QByteArray("[Outra]\r\nBanco=/x/\r\n") << "Banco" << "d" << "d";
    QTest::newRow("blanks around") << QByteArray("[Config]\r\n  Banco =  /a b/  \r\n") << "Banco" << "" << "/a b/";
    QTest::newRow("double quotes") << QByteArray("[Config]\r\nBanco=\"/a/\"\r\n") << "Banco" << "" << "/a/";
    QTest::newRow("single quotes") << QByteArray("[Config]\r\nBanco='/a/'\r\n") << "Banco" << "" << "/a/";
    QTest::newRow("unpaired quote kept") << QByteArray("[Config]\r\nBanco=\"/a/\r\n") << "Banco" << "" << "\"/a/";
    QTest::newRow("first = splits") << QByteArray("[Config]\r\nSMAD=a=b\r\n") << "SMAD" << "" << "a=b";
    QTest::newRow("bare LF lines") << QByteArray("[Config]\nTocarSom=0\nABNT2=0\n") << "ABNT2" << "1" << "0";
    QTest::newRow("lone CR lines") << QByteArray("[Config]\rTocarSom=0\rABNT2=0\r") << "ABNT2" << "1" << "0";
    QTest::newRow("key of the next section not seen") << QByteArray("[Config]\r\n[B]\r\nABNT2=0\r\n") << "ABNT2" << "1" << "1";
    QTest::newRow("Windows-1252 text") << QByteArray("[Config]\r\nBanco=/Usu\xe1rios/\r\n") << "Banco" << ""
                                       << QStringLiteral("/Usuários/");
    // Blanks only: other white space is part of the value or name.
    QTest::newRow("tab and no-break space kept") << QByteArray("[Config]\r\nBanco= \t/a/\xA0 \r\n") << "Banco" << ""
                                                 << QStringLiteral("\t/a/\u00A0");
    QTest::newRow("form feed kept") << QByteArray("[Config]\r\nSMAD=\fx\f\r\n") << "SMAD" << "" << "\fx\f";
    QTest::newRow("tab before the name is part of it") << QByteArray("[Config]\r\n\tTocarSom=0\r\n") << "TocarSom"
                                                       << "1" << "1";
    QTest::newRow("value cut at NUL") << QByteArray("[Config]\r\nSMAD=ab\0cd\r\n", 22) << "SMAD" << "" << "ab";
    QTest::newRow("254 characters at most") << QByteArray("[Config]\r\nSMAD=" + QByteArray(300, 'x') + "\r\n")
                                            << "SMAD" << "" << QString(254, QLatin1Char('x'));
}

void TstConfig::leitura()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, chave);
    QFETCH(QString, padrao);
    QFETCH(QString, esperado);
    AmbienteTeste env;
    env.grava(QStringLiteral("Dados/config.ini"), arquivo);
    QCOMPARE(LeConfig(QStringLiteral("Config"), chave, padrao), esperado);
}

void TstConfig::gravacao_data()
{
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("depois");
    QTest::newRow("replaced in place, other bytes kept")
        << QByteArray("; note\r\n[Config]\r\nBanco=/a/\r\nTocarSom = 1\r\n\r\n[Outra]\r\nx=1\r\n") << "tocarsom" << "0"
        << QByteArray("; note\r\n[Config]\r\nBanco=/a/\r\ntocarsom=0\r\n\r\n[Outra]\r\nx=1\r\n");
    QTest::newRow("new key at the end of its section")
        << QByteArray("[Config]\r\nBanco=/a/\r\n\r\n[Outra]\r\nx=1\r\n") << "ABNT2" << "1"
        << QByteArray("[Config]\r\nBanco=/a/\r\nABNT2=1\r\n\r\n[Outra]\r\nx=1\r\n");
    QTest::newRow("new section at the end") << QByteArray("[Outra]\r\nx=1\r\n") << "Banco" << "/b/"
                                            << QByteArray("[Outra]\r\nx=1\r\n[Config]\r\nBanco=/b/\r\n");
    QTest::newRow("file without final line end") << QByteArray("[Config]\r\nA=1") << "B" << "2"
                                                  << QByteArray("[Config]\r\nA=1\r\nB=2\r\n");
    QTest::newRow("new file") << QByteArray() << "Banco" << QStringLiteral("/Usuários/")
                              << QByteArray("[Config]\r\nBanco=/Usu\xe1rios/\r\n");
    QTest::newRow("bare LF file keeps LF") << QByteArray("[Config]\nA=1\n") << "B" << "2"
                                           << QByteArray("[Config]\nA=1\nB=2\n");
    QTest::newRow("lone CR lines: key replaced, not added twice") << QByteArray("[Config]\rA=1\rB=1\r") << "a" << "2"
                                                                  << QByteArray("[Config]\ra=2\rB=1\r");
    QTest::newRow("lone CR lines: new key") << QByteArray("[Config]\rA=1\r") << "B" << "2"
                                            << QByteArray("[Config]\rA=1\rB=2\r");
}

void TstConfig::gravacao()
{
    QFETCH(QByteArray, antes);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QFETCH(QByteArray, depois);
    AmbienteTeste env;
    if (!antes.isEmpty())
        env.grava(QStringLiteral("Dados/config.ini"), antes);
    QCOMPARE(GravaConfig(QStringLiteral("Config"), chave, valor), false);
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), depois);
    QCOMPARE(LeConfig(QStringLiteral("Config"), chave, QStringLiteral("?")), valor);
}

void TstConfig::gravaVazioLeComoAusente()
{
    AmbienteTeste env;
    QVERIFY(!GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QStringLiteral("/a/")));
    QVERIFY(!GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QString()));
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QStringLiteral("x")), QStringLiteral("x"));
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), QByteArray("[Config]\r\nBanco=\r\n"));
}

void TstConfig::gravaSemPastaDados()
{
    AmbienteTeste env(false);
    QCOMPARE(GravaConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("0")), true);
    QVERIFY(!QDir(env.caminho(QStringLiteral("Dados"))).exists());
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("1")), QStringLiteral("1"));
}

void TstConfig::falhaInjetadaNaoDeixaNada()
{
    AmbienteTeste env;
    const QByteArray antes("[Config]\r\nTocarSom=1\r\n");
    env.grava(QStringLiteral("Dados/config.ini"), antes);
    env.s.injetaFalha(OpArquivo::Gravar, env.caminho(QStringLiteral("Dados")), ErroPermissao);
    QCOMPARE(GravaConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("0")), true);
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), antes);
    QCOMPARE(QDir(env.caminho(QStringLiteral("Dados"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("config.ini")});
}

void TstConfig::quebraDeLinhaRecusada_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::newRow("CR in the value") << "SMAD" << "ab\rTocarSom=0";
    QTest::newRow("LF in the value") << "SMAD" << "ab\nTocarSom=0";
    QTest::newRow("CR LF in the value") << "Banco" << "/a/\r\nTocarSom=0";
    QTest::newRow("CR in the key") << "X\rTocarSom" << "0";
    QTest::newRow("= in the key") << "TocarSom=0\u0020" << "0";
}

void TstConfig::quebraDeLinhaRecusada()
{
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    AmbienteTeste env;
    const QByteArray antes("[Config]\r\nTocarSom=1\r\n");
    env.grava(QStringLiteral("Dados/config.ini"), antes);
    QCOMPARE(GravaConfig(QStringLiteral("Config"), chave, valor), true);
    QCOMPARE(env.le(QStringLiteral("Dados/config.ini")), antes);
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QString()), QStringLiteral("1"));
}

void TstConfig::entradaRuim_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QByteArray lixo(4096, '\0');
    for (int i = 0; i < lixo.size(); ++i)
        lixo[i] = char((i * 7919 + 13) % 256);
    QTest::newRow("binary garbage") << lixo;
    QTest::newRow("no section") << QByteArray("TocarSom=0\r\nABNT2=0\r\n");
    QTest::newRow("100000-character lines") << QByteArray("[Config]\r\nX=" + QByteArray(100000, 'a') + "\r\n" +
                                                          QByteArray(100000, '[') + "\r\n");
}

void TstConfig::entradaRuim()
{
    QFETCH(QByteArray, arquivo);
    AmbienteTeste env;
    env.grava(QStringLiteral("Dados/config.ini"), arquivo);
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("TocarSom"), QStringLiteral("1")), QStringLiteral("1"));
    // A write still works and only adds to the file.
    QVERIFY(!GravaConfig(QStringLiteral("Config"), QStringLiteral("ABNT2"), QStringLiteral("0")));
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("ABNT2"), QStringLiteral("1")), QStringLiteral("0"));
    const QByteArray depois = env.le(QStringLiteral("Dados/config.ini"));
    QVERIFY(depois.size() > arquivo.size());
    QVERIFY(depois.contains(arquivo.left(64)));
}

void TstConfig::converteLogico_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("padrao");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("Verdadeiro") << "Verdadeiro" << false << true;
    QTest::newRow("TRUE") << "TRUE" << false << true;
    QTest::newRow("1") << "1" << false << true;
    QTest::newRow("FALSO") << "FALSO" << true << false;
    QTest::newRow("false") << "false" << true << false;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("blank before 1 gives default") << " 1" << false << false;
    QTest::newRow("empty gives default") << "" << true << true;
    QTest::newRow("other word") << "sim" << true << true;
}

void TstConfig::converteLogico()
{
    QFETCH(QString, valor);
    QFETCH(bool, padrao);
    QFETCH(bool, esperado);
    QCOMPARE(ConverteLogico(valor, padrao), esperado);
}

QTEST_MAIN(TstConfig)
#include "tst_config.moc"
