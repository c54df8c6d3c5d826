/*
 * Turns textual key paths and typed values into calls on the key store, and the store's answers
 * into text, numbers or hex text. A path goes through ParseKeyPath, which gives the root and the
 * text below it, and then through chaveDe, which builds the Chave that the store functions take.
 * WriteDWORD and WriteBinary first pass through chaveParaGravar, the step that obeys the shared
 * m_criaChave setting; WriteString makes a missing key whatever that setting says. Two reads, the
 * user's folders in ReadString and the screen DPI in ReadDWORD, ask the platform services before
 * the store.
 */
#include "clsregistryaccess.h"

#include "armazemregistro.h"
#include "cp1252.h"
#include "platform/servicos.h"

#include <QHash>

#include <algorithm>

using registro::Acesso;
using registro::Chave;
using registro::Valor;
using registro::kRaizes;
using registro::NomeRaiz;

namespace {

// Callers only test a key handle against 0.
constexpr qint32 CHAVE_ABERTA = 1;

// Texts pass to and from the registry as Windows-1252 bytes.
QString ansi(const QString &s) { return cp1252::decode(cp1252::encode(s)); }

// Without a root, or with an empty name between two others ("A\\B" with a doubled backslash), the
// result stays a freshly constructed Chave. An empty subchave splits into one empty name, which
// the loop removes, so the root itself is addressed with no names.
Chave chaveDe(qint32 raiz, const QString &subchave)
{
    Chave c;
    if (raiz == registro::SemRaiz)
        return c;
    QStringList nomes = ansi(subchave).split(QLatin1Char('\\'));
    while (!nomes.isEmpty() && nomes.last().isEmpty())
        nomes.removeLast();  // "HKCU\" and "HKCU\Software\" need no empty name
    for (const QString &n : nomes)
        if (n.isEmpty())
            return c;
    c.raiz = raiz;
    c.nomes = nomes;
    return c;
}

bool mesmoNome(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The rules of ReadString and ReadDWORD on a value's bytes.
QString comoTexto(const QByteArray &d) { return d.size() <= 1 ? QString() : cp1252::decode(d.left(d.size() - 1)); }
// The limit counts the closing zero byte: 1023 characters and their zero fit, 1024 characters do
// not.
bool textoCabe(const QByteArray &d) { return d.size() <= 1024; }

// Low byte first: 0A 01 gives 0x0A + 0x01 * 256 = 266, and no bytes give 0. Callers must refuse
// data of more than 4 bytes beforehand, since a shift of 32 or more on a 32-bit number is
// undefined.
qint32 comoNumero(const QByteArray &d)
{
    quint32 n = 0;
    for (qsizetype i = 0; i < d.size(); ++i)
        n |= quint32(static_cast<unsigned char>(d[i])) << (8 * i);
    return qint32(n);
}

QString semBrancos(const QString &s) { return QString(s).remove(QLatin1Char(' ')); }

} // namespace

// With "hkcu\Software" the backslash is at 4, so the head becomes "HKCU" and subkey "Software"; a
// bare "hkcu" is taken whole and leaves subkey empty. path is rewritten on the way, which is why
// callers hand over a copy of their own.
qint32 clsRegistryAccess::ParseKeyPath(QString &path, QString &subkey)
{
    for (const NomeRaiz &r : kRaizes)
        path.replace(QLatin1String(r.longo), QLatin1String(r.curto), Qt::CaseInsensitive);
    const qsizetype barra = path.indexOf(QLatin1Char('\\'));
    QString cabeca;
    if (barra < 0) {
        cabeca = path.toUpper();
        subkey.clear();
    } else {
        cabeca = path.left(4).toUpper();
        subkey = path.mid(barra + 1);
    }
    for (const NomeRaiz &r : kRaizes)
        if (cabeca == QLatin1String(r.curto))
            return r.raiz;
    return registro::SemRaiz;
}

qint32 clsRegistryAccess::CreateKey(const QString &sPath)
{
    QString p = sPath, sub;
    // sub is filled by the call in the first argument and read through the second. This works in
    // either order of evaluation only because chaveDe takes the text by reference; by value it
    // could receive the still empty text.
    const Chave c = chaveDe(ParseKeyPath(p, sub), sub);
    return c.valida() && registro::cria(c) ? CHAVE_ABERTA : 0;
}

qint32 clsRegistryAccess::KillKey(const QString &sPath)
{
    QString p = sPath, sub;
    const Chave c = chaveDe(ParseKeyPath(p, sub), sub);
    if (!registro::abre(c, Acesso::Total))
        return 0;
    // The outcome of the deletion is not passed on, so a caller that must know whether the key is
    // gone has to ask KeyExists afterwards.
    registro::exclui(c);
    return CHAVE_ABERTA;
}

bool clsRegistryAccess::KeyExists(const QString &sPath)
{
    QString p = sPath, sub;
    // Full access is asked for, so a key that can only be read counts as missing, also for the
    // write methods that start with this test.
    return registro::abre(chaveDe(ParseKeyPath(p, sub), sub), Acesso::Total);
}

qint32 clsRegistryAccess::EnumKeys(const QString &sPath, QStringList &Key)
{
    Key.clear();
    QString p = sPath, sub;
    if (!registro::subchaves(chaveDe(ParseKeyPath(p, sub), sub), Key))
        return -1;
    return qint32(Key.size());
}

bool clsRegistryAccess::HaveSubkey(const QString &sPath)
{
    QStringList k;
    // An unreadable key gives -1 and so counts as having no subkeys.
    return EnumKeys(sPath, k) > 0;
}

qint32 clsRegistryAccess::WriteString(const QString &sPath, const QString &sName, const QString &sValue, bool hkcu)
{
    QString p = sPath, sub;
    qint32 raiz = registro::SemRaiz;
    // The closing zero is part of the stored data because comoTexto drops the last byte without
    // looking at it. An empty text is thus stored as one byte and reads back as empty.
    const Valor v{ansi(sName == QLatin1String("@") ? QString() : sName), registro::REG_SZ,
                  cp1252::encode(sValue) + '\0'};
    for (int passo = 0; passo < 2; ++passo) {
        // The key is tested and made on the path as given, also on the second pass.
        if (!KeyExists(sPath) && CreateKey(sPath) == 0)
            return 0;
        // Parsed on the first pass only: doing it again would put HKLM back in place of the HKCU
        // chosen for the second try.
        if (passo == 0)
            raiz = ParseKeyPath(p, sub);
        if (registro::grava(chaveDe(raiz, sub), v))
            return CHAVE_ABERTA;
        if (!hkcu || raiz != registro::HKLM)
            return 0;
        raiz = registro::HKCU;
    }
    return 0;
}

QString clsRegistryAccess::ReadString(const QString &sPath, const QString &sName, const QString &sDefault, bool hkcu,
                                      bool AllAcess)
{
    QString p = sPath, sub;
    qint32 raiz = ParseKeyPath(p, sub);
    // The user's folders are the platform's own values.
    if (raiz == registro::HKCU &&
        mesmoNome(sub, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders")) {
        QString d;
        if (mesmoNome(sName, "Personal"))
            d = svc().pastaDocumentosSistema();
        else if (mesmoNome(sName, "Cache"))
            d = svc().pastaCacheSistema();
        // An empty answer from the platform, or another value name under this key, falls through
        // to the ordinary read below.
        if (!d.isEmpty())
            return d;
    }
    for (int passo = 0; passo < 2; ++passo) {
        const Chave c = chaveDe(raiz, sub);
        Valor v;
        // The value's type is not looked at. Data that is too long counts as a failed read, so
        // with hkcu an oversized value under HKLM still lets the one under HKCU be tried.
        if (registro::le(c, ansi(sName), v, AllAcess ? Acesso::Total : Acesso::Ler) && textoCabe(v.dados))
            return comoTexto(v.dados);
        if (!hkcu || raiz != registro::HKLM)
            break;
        raiz = registro::HKCU;
    }
    return sDefault;
}

bool clsRegistryAccess::chaveParaGravar(const QString &sPath, Chave &c)
{
    // A missing key is made only when the property says so (the result is not tested).
    if (!KeyExists(sPath)) {
        if (!m_criaChave)
            return false;
        // When this fails, c is still filled in and the caller's write decides the result.
        CreateKey(sPath);
    }
    QString p = sPath, sub;
    c = chaveDe(ParseKeyPath(p, sub), sub);
    return true;
}

qint32 clsRegistryAccess::WriteDWORD(const QString &sPath, const QString &sName, qint32 lValue)
{
    Chave c;
    if (!chaveParaGravar(sPath, c))
        return 0;
    // The unsigned copy lets negative numbers be cut into bytes by plain shifts: -1 gives FF FF FF
    // FF and 266 gives 0A 01 00 00, the order comoNumero reads.
    const quint32 n = quint32(lValue);
    QByteArray d(4, '\0');
    for (int i = 0; i < 4; ++i)
        d[i] = char((n >> (8 * i)) & 0xFF);
    return registro::grava(c, Valor{ansi(sName), registro::REG_DWORD, d}) ? CHAVE_ABERTA : 0;
}

qint32 clsRegistryAccess::ReadDWORD(const QString &sPath, const QString &sName, qint32 lDefault)
{
    QString p = sPath, sub;
    const qint32 raiz = ParseKeyPath(p, sub);
    // The screen DPI is the platform's own value.
    if (raiz == registro::HKCU && mesmoNome(sub, "Control Panel\\Desktop\\WindowMetrics") &&
        mesmoNome(sName, "AppliedDPI")) {
        const int dpi = svc().dpiTela();
        // Unlike the folders in ReadString, an unknown DPI gives the default at once and the store
        // is not asked.
        return dpi > 0 ? dpi : lDefault;
    }
    Valor v;
    // The size test also keeps comoNumero within its 4 bytes. A value with no data reads as 0, not
    // as lDefault.
    if (!registro::le(chaveDe(raiz, sub), ansi(sName), v) || v.dados.size() > 4)
        return lDefault;
    return comoNumero(v.dados);
}

qint32 clsRegistryAccess::WriteBinary(const QString &sPath, const QString &sName, const QString &sValue)
{
    Chave c;
    if (!chaveParaGravar(sPath, c))
        return 0;
    // StrToBin removes the blanks from the text it is given, so it works on a copy.
    QString hex = sValue;
    return registro::grava(c, Valor{ansi(sName), registro::REG_BINARY, StrToBin(hex)}) ? CHAVE_ABERTA : 0;
}

QString clsRegistryAccess::ReadBinary(const QString &sPath, const QString &sName, const QString &sDefault)
{
    QString p = sPath, sub;
    Valor v;
    if (!registro::le(chaveDe(ParseKeyPath(p, sub), sub), ansi(sName), v))
        return sDefault;
    // Trimming takes off the blank BinToStr puts before the first byte. A value without bytes
    // gives an empty text rather than sDefault.
    return BinToStr(v.dados).trimmed();
}

qint32 clsRegistryAccess::KillValue(const QString &sPath, const QString &sName)
{
    QString p = sPath, sub;
    const Chave c = chaveDe(ParseKeyPath(p, sub), sub);
    if (!registro::abre(c, Acesso::Gravar))
        return 0;
    // Non-zero tells only that the key could be opened for writing, not that the value was there
    // or was removed.
    registro::excluiValor(c, ansi(sName));
    return CHAVE_ABERTA;
}

bool clsRegistryAccess::ValueExists(const QString &sPath, const QString &sName)
{
    QString p = sPath, sub;
    Valor v;
    return registro::le(chaveDe(ParseKeyPath(p, sub), sub), ansi(sName), v);
}

qint32 clsRegistryAccess::EnumValues(const QString &sPath, QStringList &sName, QVariantList &sValue, qint32 OnlyType)
{
    QString p = sPath, sub;
    const Chave c = chaveDe(ParseKeyPath(p, sub), sub);
    QList<Valor> lista;
    if (!registro::valores(c, lista))
        return -1;
    sName.clear();
    sValue.clear();
    // Strings and numbers are read again by their listed name (blanks at its ends
    // removed), as ReadString and ReadDWORD would; the list read once serves them all.
    QHash<QString, qsizetype> porNome;
    porNome.reserve(lista.size());
    // Walks backwards because insert replaces an earlier entry: of names that differ only in case,
    // the first in the list is the one that stays.
    for (qsizetype i = lista.size() - 1; i >= 0; --i)
        porNome.insert(lista[i].nome.toLower(), i);
    // Null when no value bears the trimmed name. A number stored as " x" is therefore listed as
    // "x" with the data of a value "x" if there is one, else as 0.
    auto acha = [&](const QString &nome) -> const Valor * {
        const auto it = porNome.constFind(nome.toLower());
        return it == porNome.cend() ? nullptr : &lista[*it];
    };
    for (const Valor &v : lista) {
        if (OnlyType != -1 && v.tipo != quint32(OnlyType))
            continue;
        QString nome = v.nome;
        while (nome.startsWith(QLatin1Char(' ')))
            nome.remove(0, 1);
        while (nome.endsWith(QLatin1Char(' ')))
            nome.chop(1);
        QVariant valor;
        if (v.tipo == registro::REG_BINARY) {
            valor = BinToStr(v.dados).trimmed();
        } else if (v.tipo == registro::REG_DWORD) {
            const Valor *a = acha(nome);
            valor = a && a->dados.size() <= 4 ? comoNumero(a->dados) : 0;
        } else if (v.tipo == registro::REG_SZ) {
            const Valor *a = acha(nome);
            valor = a && textoCabe(a->dados) ? comoTexto(a->dados) : QString();
        } else {
            // Other types still add an entry, so that sName and sValue keep matching index by
            // index.
            valor = QString();
        }
        sName.append(nome);
        sValue.append(valor);
    }
    return qint32(sName.size());
}

QByteArray clsRegistryAccess::StrToBin(QString &sBin)
{
    sBin = semBrancos(sBin);
    QByteArray r;
    r.reserve(sBin.size() / 2 + 1);
    // Each pair gives one byte whatever it holds: "1G" gives 01, while "G1" gives 00 because the
    // first character already ends the number.
    for (qsizetype i = 0; i < sBin.size(); i += 2) {
        // A piece is read as a hex number up to its first other character.
        int n = 0;
        for (qsizetype j = i; j < qMin(i + 2, sBin.size()); ++j) {
            const int d = registro::digitoHex(sBin.at(j).unicode());
            if (d < 0)
                break;
            n = n * 16 + d;
        }
        r += char(n);
    }
    return r;
}

QString clsRegistryAccess::BinToStr(const QByteArray &sStr)
{
    static const char hex[] = "0123456789ABCDEF";
    QString r;
    r.reserve(sStr.size() * 3);
    for (const char ch : sStr) {
        // Where char is signed, a byte such as F0 would be negative and index outside the digits
        // without this cast.
        const auto b = static_cast<unsigned char>(ch);
        r += QLatin1Char(' ');
        r += QLatin1Char(hex[b >> 4]);
        r += QLatin1Char(hex[b & 15]);
    }
    return r;
}

bool clsRegistryAccess::isBinValid(const QString &sBin)
{
    const QString t = semBrancos(sBin).toUpper();
    // all_of is true for an empty range, so a blank text has to be refused here. An odd number of
    // digits passes.
    if (t.isEmpty())
        return false;
    return std::all_of(t.begin(), t.end(), [](QChar c) { return registro::digitoHex(c.unicode()) >= 0; });
}

// Being shared, it also shares CreateKeyIfDoesntExists: a caller that turns it off does so for all
// users of this object until it is set again.
clsRegistryAccess &AcessoRegistro()
{
    static clsRegistryAccess r;
    return r;
}
