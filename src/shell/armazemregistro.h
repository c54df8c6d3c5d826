#pragma once
// The store behind the registry class: keys and values kept in files of our own.
//
// Each root has a folder (pastaRaiz); each key is a folder below it, named by the key's
// name in lower case (so names match without regard to case), with "%", "/", a leading
// "." and every byte outside printable ASCII written as %XX. A key folder holds the file
// "%valores": a header line with the key's name as written, then one line per value
// (type, name, data bytes). A write replaces that file whole (temporary file and rename)
// while it holds "%valores.lck", so two programs writing values of one key lose neither.
// Whether a key may be read or written is decided by the permissions of its folder and
// file, asked through the platform's fault seam first. What cannot be read reads as
// missing: a damaged line is a missing value, a damaged file a key without values; and
// a file with anything it could not read is never rewritten (writes to its key fail),
// so that nothing is lost before someone repairs it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace registro {

// Root keys, with the numbers of the platform's predefined keys.
enum Raiz : qint32 {
    SemRaiz = 0,
    HKCR = qint32(0x80000000),
    HKCU = qint32(0x80000001),
    HKLM = qint32(0x80000002),
    HKUS = qint32(0x80000003),
    HKPD = qint32(0x80000004),
    HKCC = qint32(0x80000005),
    HKDD = qint32(0x80000006),
};

// The roots' abbreviations and long names, in the order the long names are replaced.
struct NomeRaiz {
    const char *curto;
    const char *longo;
    qint32 raiz;
};
inline constexpr NomeRaiz kRaizes[] = {
    {"HKCU", "HKEY_CURRENT_USER", HKCU},     {"HKLM", "HKEY_LOCAL_MACHINE", HKLM}, {"HKCR", "HKEY_CLASSES_ROOT", HKCR},
    {"HKUS", "HKEY_USERS", HKUS},            {"HKPD", "HKEY_PERFORMANCE_DATA", HKPD},
    {"HKDD", "HKEY_DYN_DATA", HKDD},         {"HKCC", "HKEY_CURRENT_CONFIG", HKCC},
};

// Value types the class writes.
enum Tipo : quint32 { REG_SZ = 1, REG_BINARY = 3, REG_DWORD = 4 };

struct Valor {
    QString nome;       // as written; "" is the key's default value
    quint32 tipo = 0;
    QByteArray dados;   // the exact bytes (a string value ends with its NUL)
};

// A key: its root and the names along its path ("" names = the root itself).
struct Chave {
    qint32 raiz = SemRaiz;
    QStringList nomes;
    bool valida() const { return raiz != SemRaiz; }
};

// The environment variable that moves the whole store (a folder holding one folder per
// root), so that tests and trial installations never touch the real ones.
inline constexpr char VARIAVEL_LOCAL[] = "VORTIPLEX_REGISTRO";

// Folder of a root, with its trailing separator; "" when the root has no place.
// HKCU lives in the user's configuration folder, every other root in the machine-wide
// folder (readable by every user, writable by the administrator).
QString pastaRaiz(qint32 raiz);
// Folder of a key; "" when it cannot be named.
QString pastaChave(const Chave &c);
// The folder name of one key name.
QString nomePasta(const QString &nome);

enum class Acesso { Ler, Gravar, Total };
// True when the key exists and this user may read it, write it, or both.
bool abre(const Chave &c, Acesso acesso);
// Creates the key and the keys above it; true when it exists afterwards.
bool cria(const Chave &c);
// Deletes a key that has no subkeys; true when it was deleted.
bool exclui(const Chave &c);
// The subkeys' names as written, in alphabetical order; false when the key cannot be read.
bool subchaves(const Chave &c, QStringList &nomes);
// The values in the order they were first written; false when the key cannot be read (or,
// with Acesso::Total, cannot be written too).
bool valores(const Chave &c, QList<Valor> &lista, Acesso acesso = Acesso::Ler);
// One value; false when the key or the value cannot be read (or, with Acesso::Total, the
// key cannot be written too).
bool le(const Chave &c, const QString &nome, Valor &v, Acesso acesso = Acesso::Ler);
// Sets one value (replacing one of the same name in its place); false on failure.
bool grava(const Chave &c, const Valor &v);
// Deletes one value; false when the key cannot be written.
bool excluiValor(const Chave &c, const QString &nome);

// While a batch is open, writes and deletions of values are collected and written at its
// end (or before a read or a key's deletion), each key file once and several at a time,
// so that an import of thousands of values does not rewrite a file once per value.
class Lote {
public:
    Lote();
    ~Lote();
    // Writes what is pending and closes the batch; false when a write failed.
    bool termina();
    Lote(const Lote &) = delete;
    Lote &operator=(const Lote &) = delete;

private:
    bool m_aberto = true;
};

// The value of one hexadecimal digit of either case, or -1.
int digitoHex(char16_t c);

// The file format of one key file, for tests and benchmarks.
QByteArray serializa(const QString &nomeChave, const QList<Valor> &valores);
// false when the header cannot be read; lines that cannot be read are left out, and
// inteiro (when given) tells whether every line was taken.
bool interpreta(const QByteArray &bytes, QString &nomeChave, QList<Valor> &valores, bool *inteiro = nullptr);

}
