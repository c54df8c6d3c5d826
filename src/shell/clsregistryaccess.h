#pragma once
// The program's only access to the registry: keys addressed by one path that begins
// with a root name ("HKCU\Control Panel\Desktop\WindowMetrics"), string, 32-bit and byte
// values, hex text, and REGEDIT4 files. Readers return the caller's default when a key or
// value cannot be read; writers return 0 on failure and non-zero on success. The keys and
// values live in the store of armazemregistro.h; the screen DPI and the Documents and
// cache folders come from the platform services.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QFile;
class QLineEdit;
namespace registro {
struct Chave;
}

class clsRegistryAccess {
public:
    // Whether WriteDWORD and WriteBinary create a missing key; true from construction.
    void CreateKeyIfDoesntExists(bool offon) { m_criaChave = offon; }
    bool CreateKeyIfDoesntExists() const { return m_criaChave; }

    // Non-zero when the key exists afterwards (made with every missing key above it).
    qint32 CreateKey(const QString &sPath);
    // Non-zero when the key could be opened; a key with subkeys is not deleted.
    qint32 KillKey(const QString &sPath);
    // True when the key exists and this user may read and write it.
    bool KeyExists(const QString &sPath);
    // The number of subkeys, their names in Key; -1 (Key empty) when the key cannot be read.
    qint32 EnumKeys(const QString &sPath, QStringList &Key);
    bool HaveSubkey(const QString &sPath);

    // sName "@" writes the default value. With hkcu, a failed write under HKLM is tried
    // once more under HKCU.
    qint32 WriteString(const QString &sPath, const QString &sName, const QString &sValue, bool hkcu = false);
    // The empty name reads the default value ("@" is an ordinary name here). Data of more
    // than 1024 bytes reads as sDefault.
    QString ReadString(const QString &sPath, const QString &sName, const QString &sDefault, bool hkcu = false,
                       bool AllAcess = false);
    qint32 WriteDWORD(const QString &sPath, const QString &sName, qint32 lValue);
    // Any value of up to 4 bytes, low byte first; a longer one reads as lDefault.
    qint32 ReadDWORD(const QString &sPath, const QString &sName, qint32 lDefault);
    // sValue is hex text ("0A 1B FF").
    qint32 WriteBinary(const QString &sPath, const QString &sName, const QString &sValue);
    QString ReadBinary(const QString &sPath, const QString &sName, const QString &sDefault);
    qint32 KillValue(const QString &sPath, const QString &sName);
    bool ValueExists(const QString &sPath, const QString &sName);
    // Lists the values of type OnlyType (-1 = all): names, and values as text (strings),
    // hex text (bytes), numbers (32-bit) or empty (other types). -1 when the key cannot
    // be read, the lists then keep what they held.
    qint32 EnumValues(const QString &sPath, QStringList &sName, QVariantList &sValue, qint32 OnlyType = -1);

    // REGEDIT4 files: 1 done, 0 not done or failed. The export never overwrites a file;
    // Output, when given, shows the key being written.
    qint32 ExportToReg(const QString &sPath, const QString &sRegFile, bool IncludeSubkeys, QLineEdit *Output = nullptr);
    qint32 ImportFromReg(const QString &sRegFile);

    // Hex text to bytes; the caller's text loses its blanks. An odd last digit becomes a
    // byte of its own (0A1 gives 0A 01).
    QByteArray StrToBin(QString &sBin);
    // Bytes to hex text, each byte preceded by one blank (" 0A 1B FF").
    QString BinToStr(const QByteArray &sStr);
    bool isBinValid(const QString &sBin);

private:
    // The root named by the path (0 for none); long root names in path become their
    // abbreviations, and subkey receives the path below the root.
    qint32 ParseKeyPath(QString &path, QString &subkey);
    bool ExportKey(const QString &path, QFile &arquivo, bool IncludeSubkeys, QLineEdit *Output);
    // The first steps of WriteDWORD and WriteBinary: false when the key is missing and
    // may not be made.
    bool chaveParaGravar(const QString &sPath, registro::Chave &c);

    bool m_criaChave = true;
};

// The one shared object, created on first use.
clsRegistryAccess &AcessoRegistro();
