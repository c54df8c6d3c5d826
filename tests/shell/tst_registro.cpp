/*
 * Drives clsRegistryAccess against a store kept in plain files and checks both what the class
 * answers and what lies on disk. A path such as HKCU\Software\Teste becomes the folder
 * HKCU/software/teste below env.registro(), whose file %valores holds a header with the key's name
 * and then one line per value with type, name and escaped data. Writes made while a registro::Lote
 * is open belong to a batch that termina() ends. Tests that touch the store build an AmbienteTeste
 * first, then add faults, changed rights, links or child processes. The program is also its own
 * second writer process, chosen in main.
 */
#include "shell/armazemregistro.h"
#include "shell/clsregistryaccess.h"
#include "shell/files/acl.h"
#include "shell/files/arquivos.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <QCryptographicHash>
#include <QDirIterator>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// The registry class and the store beneath it.
class TstRegistro : public QObject {
    Q_OBJECT
private slots:
    void caminhos_data();
    void caminhos();
    void semRaizFalhaEmTudo_data();
    void semRaizFalhaEmTudo();
    void valores_data();
    void valores();
    void criacaoDeChaves();
    void enumeracoes();
    void exclusoes();
    void passagemParaHkcu();
    void hex_data();
    void hex();
    void acessoRecusado();
    void acessoDeOutroUsuario_data();
    void acessoDeOutroUsuario();
    void arquivoIlegivelNaoEhReescrito_data();
    void arquivoIlegivelNaoEhReescrito();
    void chaveComSubchaveFica_data();
    void chaveComSubchaveFica();
    void armazemDanificado_data();
    void armazemDanificado();
    void modosDosArquivos();
    void vinculoNoArmazem_data();
    void vinculoNoArmazem();
    void pastaTrocadaPorVinculo_data();
    void pastaTrocadaPorVinculo();
    void bytesDoArquivo_data();
    void bytesDoArquivo();
    void escritaCortadaNoLugar();
    void armazemAbertoAosOutros();
    void lugarDoArmazem_data();
    void lugarDoArmazem();
    void valoresDaPlataforma();
    void doisProcessosNaMesmaChave();
    void travaQueNaoContaNaChave();
};

namespace {
// Tests that open this key's file directly spell its folder in lower case, as the store does.
const QString kChave = QStringLiteral("HKCU\\Software\\Teste");
}

void TstRegistro::caminhos_data()
{
    QTest::addColumn<QString>("escrita");
    QTest::addColumn<QString>("leitura");
    QTest::newRow("root in lower case") << "hkcu\\Software\\T" << "HKCU\\Software\\T";
    QTest::newRow("long root name") << "HKEY_LOCAL_MACHINE\\Software\\T" << "HKLM\\Software\\T";
    QTest::newRow("long name in lower case") << "hkey_current_user\\Software\\T" << "HKCU\\Software\\T";
    QTest::newRow("root alone and with separator") << "HKCU" << "HKCU\\";
    // Whatever stands between the fourth letter and the separator is dropped. The same name
    // without a separator is refused, as semRaizFalhaEmTudo_data shows.
    QTest::newRow("first four letters name the root") << "HKCUX\\Software" << "HKCU\\Software";
    // Long root names are shortened wherever they occur in the path, so aHKEY_USERSb and aHKUSb
    // are one key.
    QTest::newRow("long name inside the path") << "HKCU\\S\\aHKEY_USERSb" << "HKCU\\S\\aHKUSb";
    QTest::newRow("key names ignore case") << "HKCU\\Software\\Zolfen" << "HKCU\\SOFTWARE\\zolfen";
    QTest::newRow("accented names ignore case") << QStringLiteral("HKCU\\Ação") << QStringLiteral("HKCU\\AÇÃO");
    QTest::newRow("trailing separator") << "HKCU\\Software\\T\\" << "HKCU\\Software\\T";
}

// Writes through one spelling and reads through the other, so a row passes only when both lead to
// the same key. The value's name changes case on the way too.
void TstRegistro::caminhos()
{
    QFETCH(QString, escrita);
    QFETCH(QString, leitura);
    AmbienteTeste env;
    clsRegistryAccess r;
    QVERIFY(r.WriteString(escrita, QStringLiteral("Valor"), QStringLiteral("x")) != 0);
    QCOMPARE(r.ReadString(leitura, QStringLiteral("VALOR"), QStringLiteral("d")), QStringLiteral("x"));
    QVERIFY(r.KeyExists(leitura));
}

void TstRegistro::semRaizFalhaEmTudo_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::newRow("no root") << "Software\\Zolfen";
    QTest::newRow("unknown root") << "HKXX\\Software";
    QTest::newRow("empty path") << "";
    QTest::newRow("root name too long without separator") << "HKCUX";
    QTest::newRow("empty name inside the path") << "HKCU\\Software\\\\Zolfen";
}

// A path that names no key makes writers and deletions answer 0, readers hand back the caller's
// default and both enumerations answer -1.
void TstRegistro::semRaizFalhaEmTudo()
{
    QFETCH(QString, caminho);
    AmbienteTeste env;
    clsRegistryAccess r;
    const QString n = QStringLiteral("v");
    QCOMPARE(r.WriteString(caminho, n, QStringLiteral("x")), 0);
    QCOMPARE(r.WriteDWORD(caminho, n, 5), 0);
    QCOMPARE(r.WriteBinary(caminho, n, QStringLiteral("0A")), 0);
    QCOMPARE(r.CreateKey(caminho), 0);
    QCOMPARE(r.KillKey(caminho), 0);
    QCOMPARE(r.KillValue(caminho, n), 0);
    QCOMPARE(r.ReadString(caminho, n, QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(r.ReadDWORD(caminho, n, -7), -7);
    QCOMPARE(r.ReadBinary(caminho, n, QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(!r.KeyExists(caminho));
    QVERIFY(!r.ValueExists(caminho, n));
    QVERIFY(!r.HaveSubkey(caminho));
    // Filled beforehand to tell a list that was cleared from one left alone: EnumKeys empties it
    // even when it fails.
    QStringList k{QStringLiteral("antes")};
    QCOMPARE(r.EnumKeys(caminho, k), -1);
    QVERIFY(k.isEmpty());
    QStringList nomes{QStringLiteral("antes")};
    QVariantList vals{1};
    QCOMPARE(r.EnumValues(caminho, nomes, vals), -1);
    // Unlike EnumKeys, a failing EnumValues leaves the caller's names as they were.
    QCOMPARE(nomes, QStringList{QStringLiteral("antes")});
    // Nothing was made anywhere in the store.
    QVERIFY(!QDir(env.registro()).exists());
}

// What one writer stores and what one reader gives back.
void TstRegistro::valores_data()
{
    // Each row pairs one writer with one reader, often of another type, because the readers work
    // on the stored bytes whatever type wrote them.
    QTest::addColumn<char>("grava");     // S string, D 32-bit, B hex text
    QTest::addColumn<QString>("nomeGravado");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<char>("le");        // S, D, B
    QTest::addColumn<QString>("nomeLido");
    QTest::addColumn<QString>("esperado"); // "d" / "-1" is the reader's default
    const QString v = QStringLiteral("v");
    // WriteString turns @ into the default value, whose name is empty. ReadString does not
    // translate it, so asking for @ finds nothing, and WriteDWORD keeps @ as an ordinary name.
    QTest::newRow("@ writes the default value") << 'S' << "@" << "x" << 'S' << "" << "x";
    QTest::newRow("@ reads a value named @") << 'S' << "@" << "x" << 'S' << "@" << "d";
    QTest::newRow("@ of a 32-bit value is a name") << 'D' << "@" << "5" << 'D' << "@" << "5";
    QTest::newRow("empty text is a value") << 'S' << "v" << "" << 'S' << "v" << "";
    QTest::newRow("value names ignore case") << 'S' << "Banco" << "x" << 'S' << "BANCO" << "x";
    QTest::newRow("Windows-1252 text") << 'S' << "v" << QStringLiteral("ação € ü") << 'S' << "v" << QStringLiteral("ação € ü");
    // U+0100 has no code in Windows-1252 and is stored as a question mark.
    QTest::newRow("text not in Windows-1252") << 'S' << "v" << QStringLiteral("a\u0100b") << 'S' << "v" << "a?b";
    // 96 is stored as the bytes 60 00 00 00. A string read drops the last byte as the terminator
    // and keeps the rest: a backquote and two NULs.
    QTest::newRow("string of a 32-bit value") << 'D' << "v" << "96" << 'S' << "v" << QStringLiteral("`") + QChar(0) + QChar(0);
    // The text is stored with its NUL as 61 62 00, and read low byte first that is 0x6261, or
    // 25185.
    QTest::newRow("32-bit of a 2-letter string") << 'S' << "v" << "ab" << 'D' << "v" << "25185";
    // Four letters and their NUL make five bytes, more than a 32-bit value holds, so the reader
    // gives its default and does not cut the value.
    QTest::newRow("32-bit of a 4-letter string") << 'S' << "v" << "abcd" << 'D' << "v" << "-1";
    QTest::newRow("missing 32-bit value") << 'S' << "w" << "x" << 'D' << "v" << "-1";
    QTest::newRow("negative 32-bit") << 'D' << "v" << "-2" << 'D' << "v" << "-2";
    // The limit counts the NUL: 1023 characters and the NUL are 1024 bytes and are read, one more
    // gives the default and not a shortened text.
    QTest::newRow("1023 characters") << 'S' << "v" << QString(1023, 'a') << 'S' << "v" << QString(1023, 'a');
    QTest::newRow("1024 characters read as default") << 'S' << "v" << QString(1024, 'a') << 'S' << "v" << "d";
    QTest::newRow("bytes") << 'B' << "v" << "0a 1b ff" << 'B' << "v" << "0A 1B FF";
    QTest::newRow("no bytes") << 'B' << "v" << "" << 'B' << "v" << "";
    // The low byte comes first and missing high bytes count as zero: 0x0201 is 513.
    QTest::newRow("32-bit of 2 bytes") << 'B' << "v" << "01 02" << 'D' << "v" << "513";
    QTest::newRow("32-bit of 5 bytes") << 'B' << "v" << "01 02 03 04 05" << 'D' << "v" << "-1";
    QTest::newRow("bytes of a string keep its end") << 'S' << "v" << "A" << 'B' << "v" << "41 00";
    QTest::newRow("control bytes and backslash kept") << 'S' << "v" << QStringLiteral("a\\b\tc\r\nd") << 'S' << "v"
                                                      << QStringLiteral("a\\b\tc\r\nd");
    QTest::newRow("name with blanks and =") << 'S' << " a=b " << "x" << 'S' << " A=B " << "x";
}

// Everything travels as text: a number is parsed before it is written and turned back after it is
// read, so one comparison serves all three types.
void TstRegistro::valores()
{
    QFETCH(char, grava);
    QFETCH(QString, nomeGravado);
    QFETCH(QString, gravado);
    QFETCH(char, le);
    QFETCH(QString, nomeLido);
    QFETCH(QString, esperado);
    AmbienteTeste env;
    clsRegistryAccess r;
    r.CreateKey(kChave);
    qint32 res = 0;
    if (grava == 'S')
        res = r.WriteString(kChave, nomeGravado, gravado);
    else if (grava == 'D')
        res = r.WriteDWORD(kChave, nomeGravado, gravado.toInt());
    else
        res = r.WriteBinary(kChave, nomeGravado, gravado);
    QVERIFY(res != 0);
    // A fresh object reads it back: nothing is kept in memory.
    clsRegistryAccess outro;
    QString lido;
    if (le == 'S')
        lido = outro.ReadString(kChave, nomeLido, QStringLiteral("d"));
    else if (le == 'D')
        lido = QString::number(outro.ReadDWORD(kChave, nomeLido, -1));
    else
        lido = outro.ReadBinary(kChave, nomeLido, QStringLiteral("d"));
    QCOMPARE(lido, esperado);
}

void TstRegistro::criacaoDeChaves()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    // Without an argument the method answers the setting, which is on for a new object; with one
    // it changes it.
    QVERIFY(r.CreateKeyIfDoesntExists());
    r.CreateKeyIfDoesntExists(false);
    const QString k = QStringLiteral("HKCU\\A\\B\\C");
    // With the setting off, a write to a missing key is refused, and the check below shows that
    // not even the topmost missing key was made.
    QCOMPARE(r.WriteDWORD(k, QStringLiteral("n"), 1), 0);
    QCOMPARE(r.WriteBinary(k, QStringLiteral("n"), QStringLiteral("01")), 0);
    QVERIFY(!r.KeyExists(QStringLiteral("HKCU\\A")));
    // WriteString makes the key and the keys above it whatever the property says.
    QVERIFY(r.WriteString(k, QStringLiteral("s"), QStringLiteral("x")) != 0);
    QVERIFY(r.KeyExists(QStringLiteral("HKCU\\A")) && r.KeyExists(QStringLiteral("HKCU\\A\\B")));
    r.CreateKeyIfDoesntExists(true);
    QVERIFY(r.WriteDWORD(QStringLiteral("HKCU\\A\\D"), QStringLiteral("n"), 7) != 0);
    // Keys and value are asked for in another case than they were written in.
    QCOMPARE(r.ReadDWORD(QStringLiteral("hkcu\\a\\d"), QStringLiteral("N"), 0), 7);
    QVERIFY(r.CreateKey(QStringLiteral("HKLM\\Software\\X")) != 0);
    QVERIFY(r.CreateKey(QStringLiteral("HKLM\\Software\\X")) != 0);  // an existing key too
    // The roots are apart.
    QVERIFY(!r.KeyExists(QStringLiteral("HKCU\\Software\\X")));
    // A key whose file could not be written is not made.
    const QString nova = QStringLiteral("HKCU\\A\\Nova");
    // The fault has to name the folder as the store spells it, in lower case, although the key is
    // called Nova.
    env.s.injetaFalha(OpArquivo::Gravar, env.registro() + QStringLiteral("HKCU/a/nova/"), ErroEscrita);
    QCOMPARE(r.CreateKey(nova), 0);
    QCOMPARE(r.WriteString(nova, QStringLiteral("s"), QStringLiteral("x")), 0);
    // Cleared before asking, because KeyExists also fails where writing is refused; with the fault
    // in place its answer would say nothing about the key.
    env.s.falhas.clear();
    QVERIFY(!r.KeyExists(nova));
    QVERIFY(r.KeyExists(QStringLiteral("HKCU\\A")));
}

void TstRegistro::enumeracoes()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    QStringList k{QStringLiteral("velho")};
    // A missing key answers -1, an existing one without subkeys 0.
    QCOMPARE(r.EnumKeys(kChave, k), -1);
    QVERIFY(k.isEmpty());
    // A root nothing was written to yet is an empty key.
    QStringList nomes;
    QVariantList vals;
    QCOMPARE(r.EnumKeys(QStringLiteral("HKLM"), k), 0);
    QCOMPARE(r.EnumValues(QStringLiteral("HKLM"), nomes, vals), 0);
    r.CreateKey(kChave);
    QCOMPARE(r.EnumKeys(kChave, k), 0);
    QVERIFY(!r.HaveSubkey(kChave));
    // Subkeys in alphabetical order, in the case they were written.
    for (const char *s : {"beta", "Alfa", "GAMA"})
        r.CreateKey(kChave + QLatin1Char('\\') + QLatin1String(s));
    QCOMPARE(r.EnumKeys(kChave, k), 3);
    // Plain character order would put GAMA before beta, so the sort ignores case.
    QCOMPARE(k, (QStringList{QStringLiteral("Alfa"), QStringLiteral("beta"), QStringLiteral("GAMA")}));
    QVERIFY(r.HaveSubkey(kChave));

    // Values in the order they were first written; a rewrite keeps its place.
    r.WriteString(kChave, QStringLiteral("s1"), QStringLiteral("um"));
    r.WriteDWORD(kChave, QStringLiteral("d"), 96);
    r.WriteBinary(kChave, QStringLiteral("b"), QStringLiteral("0A FF"));
    r.WriteString(kChave, QStringLiteral("@"), QStringLiteral("padrão"));
    r.WriteString(kChave, QStringLiteral("S1"), QStringLiteral("dois"));
    // Goes straight to the store to plant a value of type 2, which none of the three writers used
    // above produces.
    QVERIFY(registro::grava(registro::Chave{registro::HKCU, {QStringLiteral("Software"), QStringLiteral("Teste")}},
                            registro::Valor{QStringLiteral("outro"), 2, QByteArray("x\0", 2)}));
    // The filter 1 picks the strings. s1 keeps its place and first spelling although it was
    // rewritten as S1, and the value written as @ is listed with an empty name.
    QCOMPARE(r.EnumValues(kChave, nomes, vals, 1), 2);
    QCOMPARE(nomes, (QStringList{QStringLiteral("s1"), QString()}));
    QCOMPARE(vals, (QVariantList{QStringLiteral("dois"), QStringLiteral("padrão")}));
    // The filter -1 takes every type. The value of type 2 is listed by name, but its data comes
    // back as empty text.
    QCOMPARE(r.EnumValues(kChave, nomes, vals, -1), 5);
    QCOMPARE(nomes, (QStringList{QStringLiteral("s1"), QStringLiteral("d"), QStringLiteral("b"), QString(),
                                 QStringLiteral("outro")}));
    QCOMPARE(vals, (QVariantList{QStringLiteral("dois"), 96, QStringLiteral("0A FF"), QStringLiteral("padrão"), QString()}));
    // The filter 4 picks the 32-bit value, which is delivered as a number and not as text.
    QCOMPARE(r.EnumValues(kChave, nomes, vals, 4), 1);
    QCOMPARE(vals, QVariantList{96});
}

void TstRegistro::exclusoes()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    r.CreateKey(kChave + QStringLiteral("\\Filha"));
    r.WriteString(kChave, QStringLiteral("v"), QStringLiteral("x"));
    QVERIFY(r.ValueExists(kChave, QStringLiteral("V")));
    QVERIFY(r.KillValue(kChave, QStringLiteral("V")) != 0);
    QVERIFY(!r.ValueExists(kChave, QStringLiteral("v")));
    QVERIFY(r.KillValue(kChave, QStringLiteral("nunca")) != 0);  // the key opened
    // A key with subkeys stays; without, it goes.
    QVERIFY(r.KillKey(kChave) != 0);
    // KillKey answered nonzero above although the key stayed, so its result does not tell a caller
    // that the key is gone; KeyExists does.
    QVERIFY(r.KeyExists(kChave));
    QVERIFY(r.KillKey(kChave + QStringLiteral("\\FILHA")) != 0);
    QVERIFY(!r.KeyExists(kChave + QStringLiteral("\\Filha")));
    QVERIFY(r.KillKey(kChave) != 0);
    QVERIFY(!r.KeyExists(kChave));
    // Only a key that cannot be opened, here because it is already deleted, makes the answer 0.
    QCOMPARE(r.KillKey(kChave), 0);
    // A root is never deleted.
    r.WriteString(QStringLiteral("HKCU"), QStringLiteral("v"), QStringLiteral("x"));
    // The answer is nonzero here as well; the value read next shows that the root kept its
    // content.
    QVERIFY(r.KillKey(QStringLiteral("HKCU")) != 0);
    QCOMPARE(r.ReadString(QStringLiteral("HKCU"), QStringLiteral("v"), QString()), QStringLiteral("x"));
}

void TstRegistro::passagemParaHkcu()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    const QString lm = QStringLiteral("HKLM\\Software\\Z"), cu = QStringLiteral("HKCU\\Software\\Z");
    r.WriteString(cu, QStringLiteral("v"), QStringLiteral("do usuário"));
    // The fourth argument lets a read that finds nothing under HKLM look at the same path under
    // HKCU; without it the caller's default comes back.
    QCOMPARE(r.ReadString(lm, QStringLiteral("v"), QStringLiteral("d"), true), QStringLiteral("do usuário"));
    QCOMPARE(r.ReadString(lm, QStringLiteral("v"), QStringLiteral("d"), false), QStringLiteral("d"));
    // A path already under HKCU has no further place to look, so the argument changes nothing.
    QCOMPARE(r.ReadString(cu, QStringLiteral("w"), QStringLiteral("d"), true), QStringLiteral("d"));
    // A refused write under HKLM goes to the same key under HKCU.
    r.CreateKey(lm);
    env.s.injetaFalha(OpArquivo::Gravar, env.registro() + QStringLiteral("HKLM"), ErroPermissao);
    // Without permission to move on to HKCU, the refusal reaches the caller as 0.
    QCOMPARE(r.WriteString(lm, QStringLiteral("n"), QStringLiteral("x"), false), 0);
    QVERIFY(r.WriteString(lm, QStringLiteral("n"), QStringLiteral("x"), true) != 0);
    QCOMPARE(r.ReadString(cu, QStringLiteral("n"), QStringLiteral("d")), QStringLiteral("x"));
    // Read without the passage to HKCU, so a value that had been stored in both places would show
    // up here.
    QCOMPARE(r.ReadString(lm, QStringLiteral("n"), QStringLiteral("d")), QStringLiteral("d"));
}

void TstRegistro::hex_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("semBrancos");
    QTest::addColumn<bool>("valido");
    QTest::newRow("mixed case") << "0a 1B ff" << QByteArray("\x0a\x1b\xff") << "0a1Bff" << true;
    // Text without a digit is not valid, although StrToBin turns it into an empty array without
    // trouble.
    QTest::newRow("empty") << "" << QByteArray() << "" << false;
    QTest::newRow("blanks only") << "   " << QByteArray() << "" << false;
    QTest::newRow("zero byte") << "00" << QByteArray(1, '\0') << "00" << true;
    // A wrong character ends its pair and what came before it counts: 0G gives 0, 1G gives 1, and
    // G1 gives 0 because nothing precedes the G.
    QTest::newRow("not a digit") << "0G" << QByteArray(1, '\0') << "0G" << false;
    QTest::newRow("digit after a bad one") << "G1" << QByteArray(1, '\0') << "G1" << false;
    QTest::newRow("bad second digit") << "1G" << QByteArray(1, '\x01') << "1G" << false;
    // Blanks are removed first and pairs are then taken from the left, so AB C is AB and a lone C,
    // read as 0C.
    QTest::newRow("odd length keeps its last digit") << "AB C" << QByteArray("\xab\x0c") << "ABC" << true;
    QTest::newRow("one digit") << "A" << QByteArray("\x0a") << "A" << true;
    QTest::newRow("five digits") << "12345" << QByteArray("\x12\x34\x05") << "12345" << true;
}

void TstRegistro::hex()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, semBrancos);
    QFETCH(bool, valido);
    clsRegistryAccess r;
    QCOMPARE(r.isBinValid(texto), valido);
    // StrToBin strips the blanks from its own argument, so it is given a copy and the copy is
    // compared as well.
    QString t = texto;
    QCOMPARE(r.StrToBin(t), bytes);
    QCOMPARE(t, semBrancos);
    // An odd count does not survive the round trip: ABC is read as AB 0C and would come back as
    // AB0C.
    if (valido && semBrancos.size() % 2 == 0)
        QCOMPARE(r.BinToStr(bytes).remove(QLatin1Char(' ')), semBrancos.toUpper());
    // BinToStr puts a blank before each byte, the first one included, whereas ReadBinary returns
    // its text without the leading blank.
    QCOMPARE(r.BinToStr(QByteArray("\x0a\x1b\xff")), QStringLiteral(" 0A 1B FF"));
    QCOMPARE(r.BinToStr(QByteArray()), QString());
}

// Refused access comes from the file system, reached here through the fault seam.
void TstRegistro::acessoRecusado()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    const QString k = QStringLiteral("HKLM\\Software\\Zolfen");
    r.WriteString(k, QStringLiteral("v"), QStringLiteral("x"));
    r.CreateKey(k + QStringLiteral("\\Sub"));
    env.s.injetaFalha(OpArquivo::Gravar, env.registro() + QStringLiteral("HKLM/software/zolfen/"), ErroPermissao);
    // KeyExists counts a key only when it may also be written, so it says no here although the
    // reads below succeed.
    QVERIFY(!r.KeyExists(k));
    QCOMPARE(r.WriteString(k, QStringLiteral("v"), QStringLiteral("y")), 0);
    QCOMPARE(r.WriteDWORD(k, QStringLiteral("n"), 1), 0);
    QCOMPARE(r.WriteBinary(k, QStringLiteral("b"), QStringLiteral("01")), 0);
    QCOMPARE(r.KillValue(k, QStringLiteral("v")), 0);
    QCOMPARE(r.KillKey(k + QStringLiteral("\\Sub")), 0);
    // Reading stays allowed.
    QCOMPARE(r.ReadString(k, QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("x"));
    // The fifth argument asks for full access; the refused write access then turns even a read
    // into the default.
    QCOMPARE(r.ReadString(k, QStringLiteral("v"), QStringLiteral("d"), false, true), QStringLiteral("d"));  // full access asked
    QStringList sub;
    // The one subkey found also shows that the refused KillKey left Sub in place.
    QCOMPARE(r.EnumKeys(k, sub), 1);
    // A key that may not be read is missing to every reader.
    env.s.injetaFalha(OpArquivo::Ler, env.registro() + QStringLiteral("HKLM/software/zolfen/"), ErroPermissao);
    QCOMPARE(r.ReadString(k, QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(r.EnumKeys(k, sub), -1);
    QStringList nomes;
    QVariantList vals;
    QCOMPARE(r.EnumValues(k, nomes, vals), -1);
}

namespace {

// A user of the machine other than root, who owns nothing in the store.
constexpr uid_t kOutro = 1002;

// Runs f in a child as kOutro (ids and groups set as a login would): its exit code, 100
// when the ids could not be dropped.
int comoOutro(const std::function<int()> &f)
{
    // The lookup of a user's groups is replaced inside the child, which reports the single group
    // kOutro there and leaves the parent's lookup as it was.
    return emFilhoComo(kOutro, {gid_t(kOutro)}, [&] {
        defineGruposDoUsuario([](uid_t, std::vector<gid_t> &gs) {
            gs = {kOutro};
            return true;
        });
        return f();
    });
}

// The machine key of these tests, made by root with two values; the test's folder lets
// every user pass. Returns the path of its values file.
const QString kMaquina = QStringLiteral("HKLM\\Software\\Zolfen");

// Gives an empty path when any step fails, which the callers check before they go on. The rights
// are set after the first writes, because the store chooses its own when it makes the files.
QString chaveDoRoot(AmbienteTeste &env, mode_t pasta, mode_t arquivo)
{
    clsRegistryAccess r;
    if (!r.WriteString(kMaquina, QStringLiteral("v"), QStringLiteral("x")) || !r.WriteString(kMaquina, QStringLiteral("w"), QStringLiteral("z")))
        return QString();
    const QString p = env.registro() + QStringLiteral("HKLM/software/zolfen");
    // The trailing slash has to go first: QFileInfo::path of a name ending in one gives that same
    // folder and not the test folder above it.
    const bool ok = ::chmod(QFile::encodeName(QFileInfo(semBarra(env.registro())).path()).constData(), 0755) == 0 &&
                    ::chmod(QFile::encodeName(p).constData(), pasta) == 0 &&
                    ::chmod(QFile::encodeName(p + QStringLiteral("/%valores")).constData(), arquivo) == 0;
    // A write of root's gives the key's lock file the rights of the file's writers of now.
    return ok && r.WriteString(kMaquina, QStringLiteral("w"), QStringLiteral("z")) ? p + QStringLiteral("/%valores") : QString();
}

} // namespace

// A user other than root meets a machine key made by root (folder 0755, file 0644): he
// reads it, and every write is refused, an open with full access included, in a batch at
// once (an import passes the value over). A key its administrator opened to everyone he
// may open and write.
void TstRegistro::acessoDeOutroUsuario_data()
{
    QTest::addColumn<bool>("aberta");
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<int>("esperado");   // the child's answer, see below
    QTest::newRow("read") << false << "read" << 1;
    QTest::newRow("read with full access gives the default") << false << "full read" << 0;
    QTest::newRow("a key only readable does not exist") << false << "exists" << 0;
    QTest::newRow("write refused") << false << "write" << 0;
    QTest::newRow("batched write refused when queued") << false << "batch" << 0;
    QTest::newRow("batched write after a read of the key") << false << "read, batch" << 0;
    QTest::newRow("import passes the refused value over") << false << "import" << 1;
    QTest::newRow("key open to everyone exists") << true << "exists" << 1;
    QTest::newRow("key open to everyone is written") << true << "write" << 1;
}

void TstRegistro::acessoDeOutroUsuario()
{
    QFETCH(bool, aberta);
    QFETCH(QString, operacao);
    QFETCH(int, esperado);
    // Only root can change to another user's ids; elsewhere the test is skipped and not failed.
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    AmbienteTeste env;
    const QString arq = aberta ? chaveDoRoot(env, 0777, 0666) : chaveDoRoot(env, 0755, 0644);
    QVERIFY(!arq.isEmpty());
    env.grava(QStringLiteral("i.reg"), "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zolfen]\r\n\"v\"=\"y\"\r\n\r\n");
    const QByteArray antes = env.le(arq);
    // The child can answer with nothing but its exit code, so each operation is reduced to a small
    // number: 1 when it got through, 0 when it was refused.
    const int r = comoOutro([&] {
        clsRegistryAccess c;
        const QString k = kMaquina, v = QStringLiteral("v"), d = QStringLiteral("d");
        if (operacao == QLatin1String("read"))
            return int(c.ReadString(k, v, d) == QLatin1String("x"));
        if (operacao == QLatin1String("full read"))
            return int(c.ReadString(k, v, d, false, true) == QLatin1String("x"));
        if (operacao == QLatin1String("exists"))
            return int(c.KeyExists(k));
        if (operacao == QLatin1String("write"))
            return int(c.WriteString(k, v, QStringLiteral("y")) != 0);
        if (operacao == QLatin1String("import"))
            return int(c.ImportFromReg(env.caminho(QStringLiteral("i.reg"))));
        // In a batch: 1 when the write was taken, 2 more when the batch failed.
        registro::Lote lote;
        // Plain read has returned above, so this applies to the row that reads the key before the
        // batched write. 10 lies outside the 0 to 3 of the answer below and marks a failed read.
        if (operacao.startsWith(QLatin1String("read")) && c.ReadString(k, v, d) != QLatin1String("x"))
            return 10;
        const int gravou = int(c.WriteString(k, v, QStringLiteral("y")) != 0);
        // The batch rows expect 0: the write is refused as soon as it is made, and the batch still
        // ends well because nothing was queued for it.
        return gravou + (lote.termina() ? 0 : 2);
    });
    QCOMPARE(r, esperado);
    // The bytes are compared because an answer of refusal alone would not show that the file was
    // left untouched.
    if (!aberta)
        QCOMPARE(env.le(arq), antes);
}

// A values file that cannot be read is never written over (every value of its key would
// be lost): a write of one more value fails and leaves the file as it was.
void TstRegistro::arquivoIlegivelNaoEhReescrito_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("erro");   // of the read, through the fault seam
    QTest::newRow("read refused") << "seam" << int(ErroPermissao);
    QTest::newRow("network error on the read") << "seam" << int(ErroCaminho);
    QTest::newRow("file over the size bound") << "large" << 0;
    // The mode 0622 used for this row lets others write the file but not read it.
    QTest::newRow("another user who may write it but not read it") << "other user" << 0;
}

void TstRegistro::arquivoIlegivelNaoEhReescrito()
{
    QFETCH(QString, caso);
    QFETCH(int, erro);
    // Root is not held back by permission bits, so this row needs a child with another user's ids.
    const bool outro = caso == QLatin1String("other user");
    if (outro && ::geteuid() != 0)
        QSKIP("needs root to act as another user");
    AmbienteTeste env;
    const QString arq = outro ? chaveDoRoot(env, 0777, 0622) : chaveDoRoot(env, 0755, 0644);
    QVERIFY(!arq.isEmpty());
    // truncate makes the file longer here, one byte past the largest size accepted.
    if (caso == QLatin1String("large"))
        QVERIFY(::truncate(QFile::encodeName(arq).constData(), kTamanhoMaximo + 1) == 0);
    else if (!outro)
        env.s.injetaFalha(OpArquivo::Ler, arq, erro);
    const QByteArray antes = env.le(arq);
    auto grava = [] { return int(clsRegistryAccess().WriteString(kMaquina, QStringLiteral("novo"), QStringLiteral("1")) != 0); };
    // Only the row for another user writes from a child; the others write from this process, where
    // the fault or the size does the refusing.
    QCOMPARE(outro ? comoOutro(grava) : grava(), 0);
    QCOMPARE(env.le(arq), antes);
}

// A key with a subkey is not deleted, and none of its values goes with the refusal (also
// an import's deletion line that follows a write to the key).
void TstRegistro::chaveComSubchaveFica_data()
{
    QTest::addColumn<bool>("importa");
    QTest::newRow("KillKey") << false;
    QTest::newRow("import's deletion line after a write") << true;
}

void TstRegistro::chaveComSubchaveFica()
{
    QFETCH(bool, importa);
    AmbienteTeste env;
    clsRegistryAccess r;
    QVERIFY(r.WriteString(kChave, QStringLiteral("a"), QStringLiteral("1")));
    QVERIFY(r.CreateKey(kChave + QStringLiteral("\\Filha")));
    if (importa) {
        // The file first writes b to the key and then asks for the same key to be deleted, which
        // Filha prevents.
        env.grava(QStringLiteral("i.reg"), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Teste]\r\n\"b\"=\"2\"\r\n\r\n"
                                           "[-HKEY_CURRENT_USER\\Software\\Teste]\r\n\r\n");
        // The import as a whole still succeeds, and b, written just before the refused deletion,
        // has to be there with a.
        QCOMPARE(r.ImportFromReg(env.caminho(QStringLiteral("i.reg"))), 1);
        QCOMPARE(r.ReadString(kChave, QStringLiteral("b"), QStringLiteral("d")), QStringLiteral("2"));
    } else {
        QVERIFY(r.KillKey(kChave) != 0);
    }
    QCOMPARE(r.ReadString(kChave, QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("1"));
    QVERIFY(r.KeyExists(kChave + QStringLiteral("\\Filha")));
}

void TstRegistro::armazemDanificado_data()
{
    QTest::addColumn<int>("corte");          // bytes kept of the key file (< 0: all but so many)
    QTest::addColumn<QByteArray>("lixo");    // when given, the file's whole content
    QTest::addColumn<QString>("primeiro");   // what "a" reads afterwards
    QTest::addColumn<QString>("ultimo");     // what "c" reads afterwards
    QTest::addColumn<bool>("danificado");    // a line could not be read: the file is never rewritten
    // A last line without its line end counts as cut off: the value c is given up although its
    // text is complete.
    QTest::newRow("last line without its line end") << -1 << QByteArray() << "1" << "d" << true;
    QTest::newRow("cut inside the last line") << -2 << QByteArray() << "1" << "d" << true;
    QTest::newRow("cut inside the header") << 4 << QByteArray() << "d" << "d" << true;
    // An empty file is a key without values and not a damaged one, so later writes are accepted.
    QTest::newRow("empty file") << 0 << QByteArray() << "d" << "d" << false;
    QTest::newRow("header changed by one character")
        << 0 << QByteArray("VXREG 2\tTeste\n1\ta\t1\\x00\n1\tc\t3\\x00\n") << "d" << "d" << true;
    // A blank before the tab spoils the header and with it all values, while in the next row a
    // blank after the key's name is accepted.
    QTest::newRow("blank inside the header")
        << 0 << QByteArray("VXREG 1 \tTeste\n1\ta\t1\\x00\n1\tc\t3\\x00\n") << "d" << "d" << true;
    QTest::newRow("blank at the end of the header")
        << 0 << QByteArray("VXREG 1\tTeste \n1\ta\t1\\x00\n1\tc\t3\\x00\n") << "1" << "3" << false;
    // The length is passed because the content starts with a NUL, where the constructor would
    // otherwise stop.
    QTest::newRow("garbage") << 0 << QByteArray("\x00\xff\x13garbage\n\t\t\n9\tx\n", 18) << "d" << "d" << true;
    QTest::newRow("bad lines among good ones")
        << 0 << QByteArray("VXREG 1\tT\n1\ta\t1\\x00\nX\tb\t2\n1\tb\t\\xZZ\n1\tc\t3\\x00\n") << "1" << "3" << true;
    // Names ignore case, so a and A collide: the first line wins and the second marks the file as
    // damaged.
    QTest::newRow("a name written twice")
        << 0 << QByteArray("VXREG 1\tT\n1\ta\t1\\x00\n1\tA\t9\\x00\n") << "1" << "d" << true;
    QTest::newRow("lines ending with CR LF")
        << 0 << QByteArray("VXREG 1\tT\r\n1\ta\t1\\x00\r\n1\tc\t3\\x00\r\n") << "1" << "3" << false;
}

void TstRegistro::armazemDanificado()
{
    QFETCH(int, corte);
    QFETCH(QByteArray, lixo);
    QFETCH(QString, primeiro);
    QFETCH(QString, ultimo);
    QFETCH(bool, danificado);
    AmbienteTeste env;
    clsRegistryAccess r;
    // Stores a, b and c as 1, 2 and 3, in this order, so that c is the last line of the file.
    for (const char *n : {"a", "b", "c"})
        r.WriteString(kChave, QLatin1String(n), QString::number(n[0] - 'a' + 1));
    const QString arq = env.registro() + QStringLiteral("HKCU/software/teste/%valores");
    QByteArray bytes = env.le(arq);
    // The cuts are counted from the end of the file, so they mean what the rows say only while c's
    // line stands last and ends like this.
    QVERIFY(bytes.endsWith("3\\x00\n"));
    // Given content replaces the file whole; otherwise corte is a length from the start or, when
    // negative, a number of bytes taken off the end: -1 removes just the line end.
    bytes = !lixo.isEmpty() ? lixo : bytes.left(corte >= 0 ? corte : bytes.size() + corte);
    env.grava(arq, bytes);
    QCOMPARE(r.ReadString(kChave, QStringLiteral("a"), QStringLiteral("d")), primeiro);
    QCOMPARE(r.ReadString(kChave, QStringLiteral("c"), QStringLiteral("d")), ultimo);
    QStringList nomes;
    QVariantList vals;
    // Even a damaged file leaves a key that can be listed; -1 would mean a missing key.
    QVERIFY(r.EnumValues(kChave, nomes, vals) >= 0);
    if (danificado) {
        // What could not be read is not written over: writes are refused, the file stays.
        QCOMPARE(r.WriteString(kChave, QStringLiteral("novo"), QStringLiteral("n")), 0);
        QCOMPARE(r.WriteDWORD(kChave, QStringLiteral("a"), 5), 0);
        r.KillValue(kChave, QStringLiteral("a"));
        {
            // In a batch the damage has to be reported by termina() at the latest, so that a
            // caller who overlooks a single write still learns of it.
            registro::Lote lote;
            r.WriteBinary(kChave, QStringLiteral("b"), QStringLiteral("01"));
            QVERIFY(!lote.termina());
        }
        // Compared after the single writes, the deletion and the batch, so one check covers all of
        // them.
        QCOMPARE(env.le(arq), bytes);
    } else {
        // The key stays usable: a new write keeps what could be read.
        QVERIFY(r.WriteString(kChave, QStringLiteral("novo"), QStringLiteral("n")) != 0);
        QCOMPARE(r.ReadString(kChave, QStringLiteral("novo"), QStringLiteral("d")), QStringLiteral("n"));
    }
    QCOMPARE(r.ReadString(kChave, QStringLiteral("a"), QStringLiteral("d")), primeiro);
    QCOMPARE(r.ReadString(kChave, QStringLiteral("c"), QStringLiteral("d")), ultimo);
}

namespace {
// Gives the permission bits with the set-id and sticky bits, or -1 when stat fails. stat follows
// links, so for a link this is the mode of its target.
int modo(const QString &caminho)
{
    struct stat st {};
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
}

// The machine-wide keys stay readable by every user whatever the umask; the user's own
// keys follow it.
void TstRegistro::modosDosArquivos()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    // The strictest usual umask: if the machine keys followed it, other users could not read them.
    const mode_t antes = ::umask(077);
    const bool lm = r.WriteString(QStringLiteral("HKLM\\Software\\Zolfen"), QStringLiteral("v"), QStringLiteral("x"));
    const bool cu = r.WriteString(QStringLiteral("HKCU\\Software\\Zolfen"), QStringLiteral("v"), QStringLiteral("x"));
    ::umask(antes);
    // Checked only after the umask is back, because a failing QVERIFY returns from the test and
    // would leave 077 to the tests after it.
    QVERIFY(lm && cu);
    const int pasta = 0755, arquivo = 0644;
    QCOMPARE(modo(env.registro()), pasta);
    QCOMPARE(modo(env.registro() + QStringLiteral("HKLM")), pasta);
    // Each key on the way down has a folder and a values file of its own, and both must be
    // readable.
    for (const char *c : {"HKLM/software", "HKLM/software/zolfen"}) {
        QCOMPARE(modo(env.registro() + QLatin1String(c)), pasta);
        QCOMPARE(modo(env.registro() + QLatin1String(c) + QStringLiteral("/%valores")), arquivo);
    }
    // The user's own key does follow the umask: 0777 without 077 is 0700, and 0666 without 077 is
    // 0600.
    QCOMPARE(modo(env.registro() + QStringLiteral("HKCU/software/zolfen")), 0700);
    QCOMPARE(modo(env.registro() + QStringLiteral("HKCU/software/zolfen/%valores")), 0600);
}

// In a machine root opened to every user, another user replaced a value file by a link:
// to a private file of root's, or to another key's values. Root reads the key as one
// without values (its name too comes from its folder), a write as root is refused, and
// the target stays as it was.
void TstRegistro::vinculoNoArmazem_data()
{
    QTest::addColumn<bool>("outraChave");
    QTest::newRow("link to a private file") << false;
    QTest::newRow("link to another key's values") << true;
}

void TstRegistro::vinculoNoArmazem()
{
    QFETCH(bool, outraChave);
    AmbienteTeste env;
    clsRegistryAccess r;
    const QString chave = QStringLiteral("HKLM\\Software\\Zolfen");
    QVERIFY(r.WriteString(chave, QStringLiteral("v"), QStringLiteral("x")));
    QVERIFY(r.WriteString(QStringLiteral("HKLM\\Software\\Outra"), QStringLiteral("v"), QStringLiteral("segredo")));
    const QString pasta = env.registro() + QStringLiteral("HKLM/software/zolfen");
    const QString valores = pasta + QStringLiteral("/%valores");
    const QString alvo = outraChave ? env.registro() + QStringLiteral("HKLM/software/outra/%valores")
                                    : env.caminho(QStringLiteral("privado"));
    // The private file gets a copy of proper values, so a read that followed the link would give x
    // and not the default.
    QVERIFY(outraChave || QFile::copy(valores, alvo));
    QVERIFY(::chmod(QFile::encodeName(alvo).constData(), 0600) == 0);
    QVERIFY(::chmod(QFile::encodeName(pasta).constData(), 0777) == 0);
    // Only the values file is replaced; the key's folder stays a real one, so the key is still
    // listed below.
    QVERIFY(QFile::remove(valores) && QFile::link(alvo, valores));
    const QByteArray antes = env.le(alvo);
    QCOMPARE(r.ReadString(chave, QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(!r.ValueExists(chave, QStringLiteral("v")));
    QStringList chaves;
    QCOMPARE(r.EnumKeys(QStringLiteral("HKLM\\Software"), chaves), 2);
    // Outra keeps its capital because its header is read; zolfen has only its folder's lower-case
    // name left, since the header behind the link is not used.
    QCOMPARE(chaves, (QStringList{QStringLiteral("Outra"), QStringLiteral("zolfen")}));
    QCOMPARE(r.WriteString(chave, QStringLiteral("v"), QStringLiteral("y")), 0);
    QCOMPARE(env.le(alvo), antes);
    QCOMPARE(modo(alvo), 0600);
    // The refused write did not put a regular file in the link's place either.
    QVERIFY(QFileInfo(valores).isSymLink());
}

// In a machine root opened to every user another user moved a key folder aside and put a
// link to a root-only folder in its place (or planted the root's own folder as such a
// link before its first write): root's writes, reads, key deletions and an import's
// deletion line are refused, and nothing in the linked folder is made, changed or deleted.
void TstRegistro::pastaTrocadaPorVinculo_data()
{
    QTest::addColumn<QString>("trocada");   // the folder replaced by the link, below the store
    QTest::addColumn<QString>("operacao");
    // Each operation is tried with the link one folder above the key and with the link as the
    // key's own folder.
    for (const char *op : {"write", "read", "delete key", "import deletion", "delete value"}) {
        QTest::addRow("key on the way, %s", op) << "HKLM/software/zolfen" << op;
        QTest::addRow("the key itself, %s", op) << "HKLM/software/zolfen/temp" << op;
    }
    QTest::newRow("the root's own folder, write") << "HKLM" << "write";
    QTest::newRow("the root's own folder, import deletion") << "HKLM" << "import deletion";
}

// Swaps a folder of the store for a link, runs one operation on the key below it and compares the
// linked folder before and after. The link has to survive as well.
void TstRegistro::pastaTrocadaPorVinculo()
{
    QFETCH(QString, trocada);
    QFETCH(QString, operacao);
    AmbienteTeste env;
    clsRegistryAccess r;
    const QString temp = QStringLiteral("HKLM\\Software\\Zolfen\\Temp");
    for (const char *n : {"a", "b", "c"})
        QVERIFY(r.WriteString(temp, QLatin1String(n), QStringLiteral("1")));
    // The folder the link leads to: root's own, with a "temp" of three files.
    const QString alvo = env.caminho(QStringLiteral("soDoRoot"));
    // The link may stand at three depths, so the target holds a temp folder both directly and
    // below software/zolfen; wherever the link is followed, there are files to find.
    QVERIFY(QDir().mkpath(alvo + QStringLiteral("/software/zolfen/temp")) && QDir().mkpath(alvo + QStringLiteral("/temp")));
    for (const QString &sub : {QStringLiteral("/temp/"), QStringLiteral("/software/zolfen/temp/")})
        for (const char *n : {"%valores", "x", "y"})
            env.grava(QStringLiteral("soDoRoot") + sub + QLatin1String(n), "VXREG 1\tTemp\n1\tv\tsegredo\\x00\n");
    // Chosen so that the rest of the key's path exists behind the link: below HKLM that is
    // software/zolfen/temp, below zolfen it is temp, and for the key itself nothing.
    const QString destino = trocada == QLatin1String("HKLM") ? alvo
                            : trocada.endsWith(QLatin1String("zolfen")) ? alvo : alvo + QStringLiteral("/temp");
    const QString lugar = env.registro() + trocada;
    // The real folder has to go first, because a link cannot be made under a name already in use.
    QVERIFY(QDir(lugar).removeRecursively());
    QVERIFY(QFile::link(destino, lugar));
    // Describes the target as one line per entry with path, size and hash, so that an added,
    // removed or changed file makes the lists differ.
    auto foto = [&] {
        QStringList f;
        QDirIterator it(alvo, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString c = it.next();
            f << c + QLatin1Char(' ') + QString::number(QFileInfo(c).size()) + QLatin1Char(' ') +
                     QString::fromLatin1(QFile(c).open(QIODevice::ReadOnly) ? QCryptographicHash::hash(env.le(c), QCryptographicHash::Sha1).toHex() : "");
        }
        // QDirIterator promises no order, so the lists are sorted before they are compared.
        f.sort();
        return f;
    };
    const QStringList antes = foto();
    if (operacao == QLatin1String("write")) {
        QCOMPARE(r.WriteString(temp, QStringLiteral("v"), QStringLiteral("x")), 0);
        QCOMPARE(r.WriteDWORD(temp, QStringLiteral("n"), 1), 0);
    } else if (operacao == QLatin1String("read")) {
        QCOMPARE(r.ReadString(temp, QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY(!r.KeyExists(temp));
    } else if (operacao == QLatin1String("delete key")) {
        QCOMPARE(r.KillKey(temp), 0);
    } else if (operacao == QLatin1String("delete value")) {
        QCOMPARE(r.KillValue(temp, QStringLiteral("v")), 0);
    } else {
        env.grava(QStringLiteral("i.reg"), "REGEDIT4\r\n\r\n[-HKEY_LOCAL_MACHINE\\Software\\Zolfen\\Temp]\r\n\r\n");
        // The import's own answer is left open; what counts is that the folder behind the link is
        // unchanged.
        r.ImportFromReg(env.caminho(QStringLiteral("i.reg")));
    }
    QCOMPARE(foto(), antes);
    QVERIFY(QFileInfo(lugar).isSymLink());
}

// What a value file holds, byte for byte: a backslash and every control byte (0x7F too)
// escaped, every other byte as it is.
void TstRegistro::bytesDoArquivo_data()
{
    QTest::addColumn<QByteArray>("dados");
    QTest::addColumn<QByteArray>("linha");
    // The literal is split because a hex escape takes every hex digit that follows it, and the b
    // would become part of the number.
    QTest::newRow("DEL") << QByteArray("a\x7f" "b") << QByteArray("3\tv\ta\\x7Fb\n");
    // The length is given so that the NUL at the end belongs to the data.
    QTest::newRow("tab, CR, LF and NUL") << QByteArray("\t\r\n\0", 4) << QByteArray("3\tv\t\\x09\\x0D\\x0A\\x00\n");
    QTest::newRow("backslash") << QByteArray("\\") << QByteArray("3\tv\t\\\\\n");
    QTest::newRow("high bytes as they are") << QByteArray("\x80\xff\x20~") << QByteArray("3\tv\t\x80\xff ~\n");
}

void TstRegistro::bytesDoArquivo()
{
    QFETCH(QByteArray, dados);
    QFETCH(QByteArray, linha);
    AmbienteTeste env;
    clsRegistryAccess r;
    QVERIFY(r.WriteBinary(kChave, QStringLiteral("v"), r.BinToStr(dados)));
    // The header keeps the key's name as it was written, Teste, although the folder is in lower
    // case. The 3 that starts the line is the type of a binary value.
    QCOMPARE(env.le(env.registro() + QStringLiteral("HKCU/software/teste/%valores")), QByteArray("VXREG 1\tTeste\n") + linha);
    // A named variable and not a temporary, because StrToBin changes the text it is given.
    QString lido = r.ReadBinary(kChave, QStringLiteral("v"), QString());
    QCOMPARE(r.StrToBin(lido), dados);
}

// A value file written in place (the folder takes no replacement) by a writer that dies
// in the middle: the key reads its old values or its new ones, whole.
void TstRegistro::escritaCortadaNoLugar()
{
    // Each round cuts the child's writing one step later, in a fresh environment, until a child
    // gets through uncut; that way each point of the write is tried.
    for (int passo = 1;; ++passo) {
        AmbienteTeste env;
        clsRegistryAccess r;
        for (int i = 0; i < 200; ++i)
            QVERIFY(r.WriteString(kChave, QStringLiteral("v%1").arg(i), QStringLiteral("antigo")));
        const QString arq = env.registro() + QStringLiteral("HKCU/software/teste/%valores");
        // Refusing to create a file at this place keeps the store from putting a new file over the
        // old one and leaves it only writing in place.
        env.s.injetaFalha(OpArquivo::Criar, arq, ErroPermissao);
        env.s.cortaEscrita(arq, passo);
        const int saida = emFilho([&] {
            registro::Lote lote;
            for (int i = 0; i < 200; ++i)
                r.WriteString(kChave, QStringLiteral("v%1").arg(i), QStringLiteral("novo"));
            return lote.termina() ? 0 : 1;
        });
        // Lifted before this process reads and writes, since the cut is meant for the child alone.
        env.s.cortaEscrita(QString(), 0);
        QVERIFY(saida >= 0);
        const QString primeiro = r.ReadString(kChave, QStringLiteral("v0"), QStringLiteral("d"));
        // Old or new are both right after a cut. The first value decides which it was, and the
        // loop below then asks for the same from all 200, so a mixture fails.
        QVERIFY2(primeiro == QLatin1String("antigo") || primeiro == QLatin1String("novo"), qPrintable(primeiro));
        for (int i = 0; i < 200; ++i)
            QCOMPARE(r.ReadString(kChave, QStringLiteral("v%1").arg(i), QStringLiteral("d")), primeiro);
        // The key has to accept a write after the cut too, and that write must not change which of
        // the two states is read.
        QVERIFY(r.WriteString(kChave, QStringLiteral("depois"), QStringLiteral("1")));
        QCOMPARE(r.ReadString(kChave, QStringLiteral("v199"), QStringLiteral("d")), primeiro);
        if (saida == 0)
            break;
        // A child that did not finish must have ended with the status of a cut writer; a 1 would
        // mean that its batch failed in the ordinary way.
        QCOMPARE(saida, 137);
    }
}

// A machine root its administrator opened to every user stays open below it: the keys
// and value files one user makes there remain writable for the others.
void TstRegistro::armazemAbertoAosOutros()
{
    AmbienteTeste env;
    const QString raiz = env.registro() + QStringLiteral("HKLM");
    QVERIFY(QDir().mkpath(raiz));
    // Set on a root folder that exists before the store's first write, so the store has to take
    // the rights from it and not from its own defaults.
    QVERIFY(::chmod(QFile::encodeName(raiz).constData(), 01777) == 0);
    clsRegistryAccess r;
    const mode_t antes = ::umask(022);
    const bool ok = r.WriteString(QStringLiteral("HKLM\\Software\\Zolfen"), QStringLiteral("v"), QStringLiteral("x"));
    ::umask(antes);
    QVERIFY(ok);
    for (const char *c : {"/software", "/software/zolfen"}) {
        // The keys take the root's rights for all users but not its sticky bit, and the umask 022
        // does not narrow them.
        QCOMPARE(modo(raiz + QLatin1String(c)), 0777);
        QCOMPARE(modo(raiz + QLatin1String(c) + QStringLiteral("/%valores")), 0666);
    }
    // A later write keeps the file's mode.
    QVERIFY(r.WriteString(QStringLiteral("HKLM\\Software\\Zolfen"), QStringLiteral("w"), QStringLiteral("y")));
    QCOMPARE(modo(raiz + QStringLiteral("/software/zolfen/%valores")), 0666);
}

void TstRegistro::lugarDoArmazem_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("casa");
    QTest::addColumn<int>("raiz");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("user root in the configuration folder") << "" << "/c" << "/h" << int(registro::HKCU) << "/c/vortiplex/registro/HKCU/";
    QTest::newRow("user root under home") << "" << "" << "/h" << int(registro::HKCU) << "/h/.config/vortiplex/registro/HKCU/";
    // A configuration folder counts only as an absolute path; with c the folder under home is
    // used.
    QTest::newRow("relative configuration folder ignored") << "" << "c" << "/h" << int(registro::HKCU) << "/h/.config/vortiplex/registro/HKCU/";
    // With nowhere to put a user's keys the answer is an empty path, not a place shared with
    // others.
    QTest::newRow("no home, no user root") << "" << "" << "" << int(registro::HKCU) << "";
    // Machine roots do not depend on the user's folders: the configuration and home given here are
    // ignored.
    QTest::newRow("machine root") << "" << "/c" << "/h" << int(registro::HKLM) << "/var/lib/vortiplex-registro/HKLM/";
    QTest::newRow("other machine root") << "" << "" << "" << int(registro::HKCR) << "/var/lib/vortiplex-registro/HKCR/";
    QTest::newRow("store moved") << "/t/r" << "/c" << "/h" << int(registro::HKCU) << "/t/r/HKCU/";
    // The moved store takes in the machine roots as well, and a slash at the end of its path is
    // not doubled.
    QTest::newRow("store moved, machine root") << "/t/r/" << "" << "" << int(registro::HKDD) << "/t/r/HKDD/";
}

void TstRegistro::lugarDoArmazem()
{
    QFETCH(QString, local);
    QFETCH(QString, config);
    QFETCH(QString, casa);
    QFETCH(int, raiz);
    QFETCH(QString, esperado);
    // Installs only the services, so that the three variables below are the ones that decide the
    // place.
    ServicosTeste &s = instalaServicosTeste();
    s.ambiente = {{QStringLiteral("VORTIPLEX_REGISTRO"), local}, {QStringLiteral("XDG_CONFIG_HOME"), config},
                  {QStringLiteral("HOME"), casa}};
    QCOMPARE(registro::pastaRaiz(raiz), esperado);
}

void TstRegistro::valoresDaPlataforma()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    const QString wm = QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics");
    env.s.dpi = 120;
    // No test wrote this value: the answer comes from the environment's dpi, through the long root
    // name as well.
    QCOMPARE(r.ReadDWORD(wm, QStringLiteral("AppliedDPI"), -1), 120);
    // At -1 the value counts as missing and the reader's default is returned.
    env.s.dpi = -1;
    QCOMPARE(r.ReadDWORD(wm, QStringLiteral("appliedDPI"), -1), -1);
    const QString sf = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
    QCOMPARE(r.ReadString(sf, QStringLiteral("Personal"), QString()), env.s.documentos);
    QCOMPARE(r.ReadString(sf, QStringLiteral("Cache"), QString()), env.s.cache);
    // An empty folder is reported as a missing value, so the default comes back and not an empty
    // text.
    env.s.cache.clear();
    QCOMPARE(r.ReadString(sf, QStringLiteral("Cache"), QStringLiteral("d")), QStringLiteral("d"));
}

// Two programs writing different values of one key at once lose none of them.
void TstRegistro::doisProcessosNaMesmaChave()
{
    // Both children get this environment's store as an argument, since they install services of
    // their own and would not find it otherwise.
    AmbienteTeste env;
    const int n = 60;
    QList<QProcess *> procs;
    for (const char *prefixo : {"A", "B"}) {
        auto *p = new QProcess(this);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--escritor"), env.registro(), QLatin1String(prefixo), QString::number(n)});
        procs.append(p);
    }
    for (QProcess *p : procs) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    clsRegistryAccess r;
    QStringList nomes;
    QVariantList vals;
    // Without a filter all types are counted; fewer than 120 would mean that one process wrote its
    // file over values the other had just added.
    QCOMPARE(r.EnumValues(QStringLiteral("HKCU\\Comum"), nomes, vals), 2 * n);
    for (int i = 0; i < n; ++i)
        for (const char *prefixo : {"A", "B"})
            QCOMPARE(r.ReadDWORD(QStringLiteral("HKCU\\Comum"), QLatin1String(prefixo) + QString::number(i), -1), i);
}

// Where a key file's lock file is none of its writers' (a FIFO planted there), a write
// does not go on without the lock: it fails at once and the value stays.
void TstRegistro::travaQueNaoContaNaChave()
{
    AmbienteTeste env;
    clsRegistryAccess r;
    QVERIFY(r.WriteString(kChave, QStringLiteral("s"), QStringLiteral("antes")) != 0);
    const QString trava = env.registro() + QStringLiteral("HKCU/software/teste/%valores.lck");
    // The first write left a lock file here, and mkfifo fails on a name already in use.
    QFile::remove(trava);
    QCOMPARE(::mkfifo(QFile::encodeName(trava).constData(), 0666), 0);
    QElapsedTimer t;
    t.start();
    QCOMPARE(r.WriteString(kChave, QStringLiteral("s"), QStringLiteral("depois")), 0);
    // Opening a FIFO can wait for a partner at its other end without limit, so the time shows that
    // the store does not get stuck on it.
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(r.ReadString(kChave, QStringLiteral("s"), QString()), QStringLiteral("antes"));
}

// The writer process of doisProcessosNaMesmaChave.
static int escritor(const QString &pasta, const QString &prefixo, int n)
{
    ServicosTeste &s = instalaServicosTeste();
    s.ambiente.insert(QStringLiteral("VORTIPLEX_REGISTRO"), pasta);
    clsRegistryAccess r;
    for (int i = 0; i < n; ++i)
        if (r.WriteDWORD(QStringLiteral("HKCU\\Comum"), prefixo + QString::number(i), i) == 0)
            return 1;
    return 0;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Looked at before QtTest gets the arguments, which it would not know. The five are the
    // program, the switch, the store's folder, the prefix and the count, in the order the parent
    // passes them.
    if (argc == 5 && qstrcmp(argv[1], "--escritor") == 0)
        return escritor(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]), atoi(argv[4]));
    TstRegistro t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_registro.moc"
