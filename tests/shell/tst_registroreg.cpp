/*
 * Checks, with Qt Test, how clsRegistryAccess writes a key to REGEDIT4 text and reads such text
 * back into its store. Each test declares an AmbienteTeste first, then the registry object, fills
 * the store or writes a .reg file, runs ExportToReg or ImportFromReg, and compares the file bytes
 * or the values read afterwards. Both calls are expected to return 1 for success and 0 for
 * failure. The import tests read with a fallback such as "d" or -1, so a value that was not stored
 * shows up as that fallback. Two tests change process-wide settings and put them back before they
 * check the result.
 */
#include "shell/armazemregistro.h"
#include "shell/clsregistryaccess.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// REGEDIT4 export and import of the registry class.
class TstRegistroReg : public QObject {
    Q_OBJECT
private slots:
    void exportaArvore();
    void exportaCasos();
    void exportaFalhaNoMeio();
    // Qt Test pairs these by name: importa_data builds the table, then importa runs once per row
    // with a fresh store. The importaRecusa pair works the same way.
    void importa_data();
    void importa();
    void importaRecusa_data();
    void importaRecusa();
    void importaArquivoGrande();
    void importaCabecalhoQueFalha();
    void exportaEmPastaFixa();
};

namespace {
const QString kT = QStringLiteral("HKCU\\Software\\Teste");

// Returns an empty array when the fixture cannot be opened. An export has at least its header
// line, so the comparison then fails instead of passing by accident.
QByteArray fixtura(const char *nome)
{
    QFile f(QStringLiteral(VP_FIXTURES "/registro/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

// Exports a tree with awkward values, compares it byte for byte with the fixture, then imports
// that file into a second store and exports again to show what the format keeps.
void TstRegistroReg::exportaArvore()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    // For strings the name "@" means the default value, the same one an empty name reaches.
    r.WriteString(kT, QStringLiteral("@"), QStringLiteral("padrão"));
    r.WriteString(kT, QStringLiteral("Caminho"), QStringLiteral("C:\\Pasta\\"));
    // 96 is 60 in hexadecimal, so mixing up the two bases would change the line.
    r.WriteDWORD(kT, QStringLiteral("Noventa"), 96);
    r.WriteString(kT, QStringLiteral("Aspas"), QStringLiteral("ab\"c"));
    r.WriteBinary(kT, QStringLiteral("Bytes"), QStringLiteral("0a 1b ff"));
    r.WriteString(kT, QStringLiteral("Igual"), QStringLiteral("a=b"));
    r.WriteDWORD(kT, QStringLiteral("Menos"), -1);
    r.WriteBinary(kT, QStringLiteral("Vazio"), QString());
    r.WriteString(kT, QStringLiteral("Longo"), QString(1100, QLatin1Char('x')));
    r.CreateKey(kT + QStringLiteral("\\Filho"));
    // A default value of the 32-bit type: a string line and a 32-bit line with no name.
    r.WriteDWORD(kT + QStringLiteral("\\Filho"), QString(), 0x44434241);
    // The euro sign exists in Windows-1252 but not in Latin-1, so this text tells the two
    // encodings apart. The key Neto gets no CreateKey call; writing its value makes it.
    r.WriteString(kT + QStringLiteral("\\Filho\\Neto"), QStringLiteral("s"), QStringLiteral("ação €"));
    r.CreateKey(kT + QStringLiteral("\\Alfa"));
    const QString arq = env.caminho(QStringLiteral("arvore.reg"));
    QLineEdit saida;
    // The lower-case root must give the same file as the "HKCU" spelling used for the second
    // export below, since both are compared with one fixture.
    QCOMPARE(r.ExportToReg(QStringLiteral("hkcu\\Software\\Teste"), arq, true, &saida), 1);
    QCOMPARE(env.le(arq), fixtura("arvore.reg"));
    // The line edit ends on the last key reported. Alfa was created after Neto, yet it is not the
    // last one, so the export does not follow creation order.
    QCOMPARE(saida.text(), QStringLiteral("HKEY_CURRENT_USER\\Software\\Teste\\Filho\\Neto"));

    // The file imported into an empty store gives the same file again, except for the
    // texts the format cannot carry (a double quote, a text after "=").
    AmbienteTeste outro;
    clsRegistryAccess r2;
    // env is still in scope here, so the file it holds can be read while r2 works on the second
    // store.
    QCOMPARE(r2.ImportFromReg(arq), 1);
    QCOMPARE(r2.ReadString(kT, QStringLiteral("Aspas"), QString()), QStringLiteral("abc"));
    QCOMPARE(r2.ReadString(kT, QStringLiteral("Igual"), QString()), QStringLiteral("a"));
    // Puts back the two texts that the import shortened, so that the second export can match the
    // whole fixture.
    r2.WriteString(kT, QStringLiteral("Aspas"), QStringLiteral("ab\"c"));
    r2.WriteString(kT, QStringLiteral("Igual"), QStringLiteral("a=b"));
    r2.CreateKey(kT + QStringLiteral("\\Alfa"));  // a head alone makes no key
    const QString de_novo = outro.caminho(QStringLiteral("de_novo.reg"));
    QCOMPARE(r2.ExportToReg(kT, de_novo, true), 1);
    QCOMPARE(outro.le(de_novo), fixtura("arvore.reg"));
}

void TstRegistroReg::exportaCasos()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    // An existing file is left as it was.
    const QString existe = env.caminho(QStringLiteral("existe.reg"));
    env.grava(QStringLiteral("existe.reg"), "meu");
    // The refusal to overwrite matters to exportaFalhaNoMeio too: a partial file left behind would
    // block the next try under the same name.
    QCOMPARE(r.ExportToReg(kT, existe, true), 0);
    QCOMPARE(env.le(existe), QByteArray("meu"));
    // A missing key: its head and an empty line.
    const QString nada = env.caminho(QStringLiteral("nada.reg"));
    QCOMPARE(r.ExportToReg(QStringLiteral("HKLM\\Nada"), nada, true), 1);
    QCOMPARE(env.le(nada), QByteArray("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Nada]\r\n\r\n"));
    // Without the subtree; a long default value is not written; bytes of any length
    // stay whole on one line.
    r.WriteString(kT, QString(), QString(1024, QLatin1Char('y')));
    QString hex;
    // The bytes count from 00 to FF and start again, 300 in all, ending at 2B (299 - 256 = 43).
    // The wrap puts FF,00,01 in the middle, and the check below finds it only if the line is not
    // broken there.
    for (int i = 0; i < 300; ++i)
        hex += QStringLiteral("%1 ").arg(i % 256, 2, 16, QLatin1Char('0'));
    r.WriteBinary(kT, QStringLiteral("b"), hex);
    // Gives the export a subkey to leave out; without it the "Sub]" check would prove nothing.
    r.CreateKey(kT + QStringLiteral("\\Sub"));
    const QString so = env.caminho(QStringLiteral("so.reg"));
    QCOMPARE(r.ExportToReg(kT, so, false), 1);
    const QByteArray bytes = env.le(so);
    QVERIFY(!bytes.contains("Sub]"));
    QVERIFY(!bytes.contains("@="));
    QVERIFY(bytes.contains("\"b\"=hex:00,01,02,"));
    QVERIFY(bytes.contains(",FF,00,01,"));
    // ... and import back to the same bytes.
    const QString antes = r.ReadBinary(kT, QStringLiteral("b"), QString());
    // Removes the value first, so that the next read can only find what the import wrote.
    r.KillValue(kT, QStringLiteral("b"));
    QCOMPARE(r.ImportFromReg(so), 1);
    QCOMPARE(r.ReadBinary(kT, QStringLiteral("b"), QString()), antes);
    // 300 bytes take two digits each with 299 blanks between them: 899 characters. This also rules
    // out that both reads above merely returned the empty fallback.
    QCOMPARE(antes.size(), 300 * 3 - 1);
    // A file that cannot be made.
    const QString negado = env.caminho(QStringLiteral("negado.reg"));
    env.s.injetaFalha(OpArquivo::Criar, negado, ErroPermissao);
    QCOMPARE(r.ExportToReg(kT, negado, true), 0);
    QVERIFY(!QFile::exists(negado));
    // The folder "sem" does not exist, and the export fails rather than making it.
    QCOMPARE(r.ExportToReg(kT, env.caminho(QStringLiteral("sem/pasta.reg")), true), 0);
    // Made in a folder everyone may write, the file stays writable for everyone.
    const QString aberta = env.caminho(QStringLiteral("aberta"));
    QVERIFY(QDir().mkpath(aberta));
    // Qt's permission flags use one hexadecimal digit per class, so this is read, write and
    // execute for owner, user, group and others. It sets no sticky bit, unlike the folder in
    // exportaEmPastaFixa.
    QVERIFY(QFile::setPermissions(aberta, QFileDevice::Permissions(0x7777)));
    const QString compartilhado = aberta + QStringLiteral("/c.reg");
    QCOMPARE(r.ExportToReg(kT, compartilhado, false), 1);
    QVERIFY(QFile::permissions(compartilhado).testFlags(QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// A write that fails after the file was made (here the file size limit, which binds
// root too) takes the partial file away, so that the same name can be tried again.
void TstRegistroReg::exportaFalhaNoMeio()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    r.WriteString(kT, QStringLiteral("s"), QString(500, QLatin1Char('x')));
    const QString arq = env.caminho(QStringLiteral("parcial.reg"));
    rlimit antes{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit returns an error that the export can handle. This must come before the limit is
    // lowered.
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit pouco = antes;
    // Only the soft limit changes, so it can be raised again. The header with its empty line takes
    // 12 bytes and the key head 36, so the limit of 100 falls inside the 500-character value,
    // after the file has been made.
    pouco.rlim_cur = 100;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &pouco), 0);
    // The result is kept and checked later because a failing QCOMPARE leaves the function at once,
    // which would leave the small limit in force for the tests that follow.
    const qint32 res = r.ExportToReg(kT, arq, true);
    ::setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinal);
    QCOMPARE(res, 0);
    QVERIFY(!QFile::exists(arq));
    // Succeeds only because the partial file is gone, as ExportToReg refuses a name that exists.
    QCOMPARE(r.ExportToReg(kT, arq, true), 1);
    QVERIFY(env.le(arq).contains(QByteArray(500, 'x')));
}

// Each row starts from the same store: HKCU\T with "velho" = "v", a default value
// "antigo", a 32-bit value named "@" and a subkey; HKCU\Solta without subkeys.
void TstRegistroReg::importa_data()
{
    QTest::addColumn<QByteArray>("linhas");  // after the header and the head of HKCU\T
    QTest::addColumn<QString>("chave");
    QTest::addColumn<char>("tipo");          // S string, D 32-bit, B bytes, K key exists
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("esperado");
    const QString t = QStringLiteral("HKCU\\T");
    // The file text is "C:\Pasta\" with single backslashes. They are taken as they stand, and the
    // last one does not escape the closing quote.
    QTest::newRow("backslash kept") << QByteArray("\"c\"=\"C:\\Pasta\\\"") << t << 'S' << "c" << "C:\\Pasta\\";
    QTest::newRow("double quote lost") << QByteArray("\"a\"=\"ab\"c\"") << t << 'S' << "a" << "abc";
    QTest::newRow("text after = lost") << QByteArray("\"i\"=\"a=b\"") << t << 'S' << "i" << "a";
    QTest::newRow("Windows-1252 text") << QByteArray("\"w\"=\"a\xe7\xe3o\"") << t << 'S' << "w" << QStringLiteral("ação");
    QTest::newRow("32-bit 96") << QByteArray("\"d\"=dword:00000060") << t << 'D' << "d" << "96";
    QTest::newRow("32-bit -1") << QByteArray("\"d\"=DWORD:FFFFFFFF") << t << 'D' << "d" << "-1";
    // Reading stops at "z", so only 1f counts: 16 + 15 = 31. The 9 after it is ignored.
    QTest::newRow("32-bit stops at a non-digit") << QByteArray("\"d\"=dword:1fz9") << t << 'D' << "d" << "31";
    // Hexadecimal 100000000 is 2^32, one more than 32 bits hold. Nothing is stored, and the read
    // gives its fallback -1.
    QTest::newRow("32-bit too large is passed over") << QByteArray("\"d\"=dword:100000000") << t << 'D' << "d" << "-1";
    QTest::newRow("bytes") << QByteArray("\"h\"=HEX:0a,1B,ff") << t << 'B' << "h" << "0A 1B FF";
    // An empty result instead of the fallback "d" shows that the value exists and holds zero
    // bytes.
    QTest::newRow("no bytes") << QByteArray("\"h\"=hex:") << t << 'B' << "h" << "";
    QTest::newRow("empty text") << QByteArray("\"velho\"=\"\"") << t << 'S' << "velho" << "";
    // Unlike the named value in the row above, an empty default does not stay as empty text: the
    // old "antigo" is removed and the read falls back to "d".
    QTest::newRow("empty default is deleted") << QByteArray("@=\"\"") << t << 'S' << "" << "d";
    QTest::newRow("@ sets the default") << QByteArray("@=\"novo\"") << t << 'S' << "" << "novo";
    QTest::newRow("value deleted") << QByteArray("\"velho\"=-") << t << 'S' << "velho" << "d";
    // The quoted "@" removes the 32-bit value 9 of that name, so the read gives -1. The next row
    // imports the same line and finds the default string untouched.
    QTest::newRow("@ in a delete line is a name") << QByteArray("\"@\"=-") << t << 'D' << "@" << "-1";
    QTest::newRow("... and the default stays") << QByteArray("\"@\"=-") << t << 'S' << "" << "antigo";
    QTest::newRow("@ in a 32-bit line is a name") << QByteArray("\"@\"=dword:2") << t << 'D' << "@" << "2";
    QTest::newRow("@ in a bytes line is a name") << QByteArray("\"@\"=hex:01") << t << 'S' << "" << "antigo";
    QTest::newRow("blanks beside = go") << QByteArray("  \"b\"  =  \"y\"  ") << t << 'S' << "b" << "y";
    QTest::newRow("blanks inside quotes stay") << QByteArray("\"b\"=\" y \"") << t << 'S' << "b" << " y ";
    QTest::newRow("comment line") << QByteArray(";\"velho\"=\"x\"") << t << 'S' << "velho" << "v";
    QTest::newRow("line without =") << QByteArray("\"velho\" x") << t << 'S' << "velho" << "v";
    QTest::newRow("key deleted") << QByteArray("[-HKEY_CURRENT_USER\\Solta]") << "HKCU\\Solta" << 'K' << "" << "0";
    QTest::newRow("key with subkeys stays") << QByteArray("[-HKEY_CURRENT_USER\\T]") << t << 'K' << "" << "1";
    // The key Nova does not exist beforehand. If the value line below the delete head were
    // applied, it would create the key and the result would be "1".
    QTest::newRow("lines below a delete head skipped")
        << QByteArray("[-HKEY_CURRENT_USER\\Nova]\r\n\"x\"=\"1\"") << "HKCU\\Nova" << 'K' << "" << "0";
    QTest::newRow("new key made") << QByteArray("[HKEY_CURRENT_USER\\Nova\\Sub]\r\n\"x\"=\"1\"")
                                  << "HKCU\\Nova\\Sub" << 'S' << "x" << "1";
    // The key T is opened twice with U between them. Its "x" goes from 1 to 3, and the 2 stays
    // with U.
    QTest::newRow("a key's later section wins")
        << QByteArray("\"x\"=\"1\"\r\n[HKEY_CURRENT_USER\\U]\r\n\"x\"=\"2\"\r\n[HKEY_CURRENT_USER\\T]\r\n\"x\"=\"3\"")
        << t << 'S' << "x" << "3";
    QTest::newRow("key written, then deleted")
        << QByteArray("[HKEY_CURRENT_USER\\Nova]\r\n\"x\"=\"1\"\r\n[-HKEY_CURRENT_USER\\Nova]") << "HKCU\\Nova" << 'K'
        << "" << "0";
    QTest::newRow("double quote after a head")
        << QByteArray("[HKEY_CURRENT_USER\\Q1]\"\r\n\"x\"=\"1\"") << "HKCU\\Q1" << 'S' << "x" << "1";
    QTest::newRow("double quote before a head")
        << QByteArray("\"[HKEY_CURRENT_USER\\Q2]\r\n\"x\"=\"1\"") << "HKCU\\Q2" << 'S' << "x" << "1";
    QTest::newRow("double quotes around a delete head")
        << QByteArray("\"[-HKEY_CURRENT_USER\\Solta]\"") << "HKCU\\Solta" << 'K' << "" << "0";
    QTest::newRow("short root name in a head") << QByteArray("[hkcu\\Nova]\r\n\"x\"=\"1\"") << "HKCU\\Nova" << 'S' << "x" << "1";
}

void TstRegistroReg::importa()
{
    QFETCH(QByteArray, linhas);
    QFETCH(QString, chave);
    QFETCH(char, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, esperado);
    AmbienteTeste env;
    clsRegistryAccess r;
    const QString t = QStringLiteral("HKCU\\T");
    r.WriteString(t, QStringLiteral("velho"), QStringLiteral("v"));
    r.WriteString(t, QStringLiteral("@"), QStringLiteral("antigo"));
    // WriteDWORD takes "@" as a plain name, so this value lives beside the default string written
    // just above.
    r.WriteDWORD(t, QStringLiteral("@"), 9);
    // The subkey is what keeps T from being deleted in the row "key with subkeys stays".
    r.CreateKey(t + QStringLiteral("\\Sub"));
    r.CreateKey(QStringLiteral("HKCU\\Solta"));
    r.CreateKeyIfDoesntExists(false);  // the import sets it again
    env.grava(QStringLiteral("i.reg"), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\T]\r\n" + linhas + "\r\n");
    // Every row expects success, since skipped lines and a refused key deletion do not make the
    // import fail.
    QCOMPARE(r.ImportFromReg(env.caminho(QStringLiteral("i.reg"))), 1);
    QVERIFY(r.CreateKeyIfDoesntExists());
    QString lido;
    if (tipo == 'S')
        lido = r.ReadString(chave, nome, QStringLiteral("d"));
    else if (tipo == 'D')
        lido = QString::number(r.ReadDWORD(chave, nome, -1));
    else if (tipo == 'B')
        lido = r.ReadBinary(chave, nome, QStringLiteral("d"));
    else
        lido = r.KeyExists(chave) ? QStringLiteral("1") : QStringLiteral("0");
    QCOMPARE(lido, esperado);
}

void TstRegistroReg::importaRecusa_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("x");  // what HKCU\T "x" reads afterwards
    // Starts with the line break that ends the header, so each row can put its own header text
    // directly in front.
    const QByteArray corpo = "\r\n[HKEY_CURRENT_USER\\T]\r\n\"x\"=\"1\"\r\n";
    QTest::newRow("header in lower case") << QByteArray("regedit4" + corpo) << 1 << "1";
    QTest::newRow("lines with a bare LF") << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\T]\n\"x\"=\"1\"\n") << 1 << "1";
    QTest::newRow("later format") << QByteArray("Windows Registry Editor Version 5.00" + corpo) << 0 << "d";
    // The header may differ in case but not in length: one blank after it is enough for the whole
    // file to be refused.
    QTest::newRow("blank after the header") << QByteArray("REGEDIT4 " + corpo) << 0 << "d";
    QTest::newRow("values before any head") << QByteArray("REGEDIT4\r\n\"x\"=\"1\"\r\n") << 1 << "d";
    QTest::newRow("empty file") << QByteArray() << 0 << "d";
    // The length 3 is given because the first byte is zero, which would otherwise end the text at
    // once. The good section after it must stay unread.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe", 3) + "\r\n[HKEY_CURRENT_USER\\T]\r\n\"x\"=\"1\"" << 0 << "d";
    // A lone "[" names no key, so the value below has nowhere to go. The import still reports
    // success.
    QTest::newRow("head of one bracket") << QByteArray("REGEDIT4\r\n[\r\n\"x\"=\"1\"\r\n") << 1 << "d";
}

void TstRegistroReg::importaRecusa()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(int, resultado);
    QFETCH(QString, x);
    AmbienteTeste env;
    clsRegistryAccess r;
    env.grava(QStringLiteral("i.reg"), arquivo);
    QCOMPARE(r.ImportFromReg(env.caminho(QStringLiteral("i.reg"))), resultado);
    QCOMPARE(r.ReadString(QStringLiteral("HKCU\\T"), QStringLiteral("x"), QStringLiteral("d")), x);
    QCOMPARE(r.ImportFromReg(env.caminho(QStringLiteral("nenhum.reg"))), 0);
}

// An import that makes a key above its values whose own file cannot be written reports
// failure, and that key is not made.
void TstRegistroReg::importaCabecalhoQueFalha()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    // The injected failure hits the values file of Nova, the parent that has to be made on the way
    // to Filha.
    env.s.injetaFalha(OpArquivo::Gravar, env.registro() + QStringLiteral("HKCU/software/nova/%valores"), ErroPermissao);
    env.grava(QStringLiteral("i.reg"), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Nova\\Filha]\r\n\"x\"=\"1\"\r\n");
    QCOMPARE(r.ImportFromReg(env.caminho(QStringLiteral("i.reg"))), 0);
    // The failure does not undo or stop the rest: the value in Filha is stored although the import
    // returned 0.
    QCOMPARE(r.ReadString(QStringLiteral("HKCU\\Software\\Nova\\Filha"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("1"));
    QVERIFY(!QFile::exists(env.registro() + QStringLiteral("HKCU/software/nova/%valores")));
}

// Ten megabytes of noise after a good header, then one good section.
void TstRegistroReg::importaArquivoGrande()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    QByteArray b = "REGEDIT4\r\n";
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator g(12345);
    // Growing the array keeps the header, which takes 10 bytes with its line break; the loop
    // therefore starts at 10.
    b.resize(10 * 1024 * 1024);
    for (qsizetype i = 10; i < b.size(); ++i)
        b[i] = char(g.bounded(256));
    // The leading line break ends the last line of noise, so that the head starts a line of its
    // own.
    b += "\r\n[HKEY_CURRENT_USER\\T]\r\n\"x\"=\"1\"\r\n";
    env.grava(QStringLiteral("grande.reg"), b);
    QCOMPARE(r.ImportFromReg(env.caminho(QStringLiteral("grande.reg"))), 1);
    QCOMPARE(r.ReadString(QStringLiteral("HKCU\\T"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("1"));
}

// In a sticky folder such as /tmp nobody else may replace the file, so it keeps the
// umask's mode.
void TstRegistroReg::exportaEmPastaFixa()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    r.WriteString(kT, QStringLiteral("a"), QStringLiteral("1"));
    const QString fixa = env.caminho(QStringLiteral("fixa"));
    QVERIFY(QDir().mkpath(fixa));
    // Uses chmod because Qt's permission flags have no sticky bit.
    QVERIFY(::chmod(QFile::encodeName(fixa).constData(), 01777) == 0);
    const QString arq = fixa + QStringLiteral("/e.reg");
    // A known mask makes the expected mode the same on any machine: 0666 without 022 is 0644. The
    // mask belongs to the whole process, so it is put back before any check can leave the
    // function.
    const mode_t antes = ::umask(022);
    const qint32 feito = r.ExportToReg(kT, arq, false);
    ::umask(antes);
    QCOMPARE(feito, 1);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(arq).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0644);
}

// The QLineEdit in exportaArvore needs a QApplication, which this macro creates when the test is
// built with Qt Widgets.
QTEST_MAIN(TstRegistroReg)
#include "tst_registroreg.moc"
