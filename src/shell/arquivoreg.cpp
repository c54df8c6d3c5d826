// REGEDIT4 files of the registry class: the export of a key (and its subtree) and the
// import of such a file, built on the class's other members.
#include "armazemregistro.h"
#include "files/arquivos.h"
#include "clsregistryaccess.h"
#include "cp1252.h"
#include "platform/servicos.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace {

QString aparaBrancos(QStringView s)
{
    qsizetype i = 0, f = s.size();
    while (i < f && s[i] == QLatin1Char(' '))
        ++i;
    while (f > i && s[f - 1] == QLatin1Char(' '))
        --f;
    return s.mid(i, f - i).toString();
}

// A name or value of an imported line: blanks beside "=" go, blanks inside the quotes
// stay, then every double quote goes.
QString campo(QStringView s) { return aparaBrancos(s).remove(QLatin1Char('"')); }

// The hex number at the start of t; false when it does not fit in 32 bits.
bool numeroHex(QStringView t, qint32 &n)
{
    qsizetype i = 0;
    while (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    quint64 v = 0;
    for (; i < t.size(); ++i) {
        const int d = registro::digitoHex(t[i].unicode());
        if (d < 0)
            break;
        v = v * 16 + quint64(d);
        if (v > 0xFFFFFFFFull)
            return false;
    }
    n = qint32(quint32(v));
    return true;
}

} // namespace

qint32 clsRegistryAccess::ExportToReg(const QString &sPath, const QString &sRegFile, bool IncludeSubkeys,
                                      QLineEdit *Output)
{
    // An existing file is never overwritten nor extended.
    if (sRegFile.isEmpty() || QFileInfo::exists(sRegFile) || svc().falhaArquivo(OpArquivo::Criar, sRegFile) ||
        svc().falhaArquivo(OpArquivo::Gravar, sRegFile))
        return 0;
    QFile f(sRegFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return 0;
    // Made in a shared folder, the file stays writable for the folder's other writers; not
    // in a sticky one (such as /tmp): nobody else may replace it there, so nothing asks to open it.
    abreAosOutros(f.handle(), sRegFile, false);
    // A partial file would refuse the next try under the same name.
    if (f.write("REGEDIT4\r\n\r\n") < 0 || !f.flush() || !ExportKey(sPath, f, IncludeSubkeys, Output)) {
        f.close();
        QFile::remove(sRegFile);
        return 0;
    }
    return 1;
}

bool clsRegistryAccess::ExportKey(const QString &caminho, QFile &arquivo, bool IncludeSubkeys, QLineEdit *Output)
{
    QString path = caminho;
    for (const registro::NomeRaiz &r : registro::kRaizes)
        path.replace(QLatin1String(r.curto), QLatin1String(r.longo), Qt::CaseInsensitive);
    if (Output) {
        QCoreApplication::processEvents();
        Output->setText(path);
    }
    QByteArray s = "[" + cp1252::encode(path) + "]\r\n";
    // A default value exists when the reader does not fall back to a text no value holds.
    const QString nulo(QChar(0));
    if (ReadString(path, QString(), nulo) != nulo)
        s += "@=\"" + cp1252::encode(ReadString(path, QString(), QString())) + "\"\r\n";
    QStringList nomes;
    QVariantList valores;
    auto linha = [&s](const QString &nome, const QByteArray &resto) {
        s += '"' + cp1252::encode(nome) + "\"=" + resto + "\r\n";
    };
    if (EnumValues(path, nomes, valores, registro::REG_SZ) > 0)
        for (qsizetype i = 0; i < nomes.size(); ++i)
            if (!nomes[i].isEmpty())
                linha(nomes[i], '"' + cp1252::encode(valores[i].toString()) + '"');
    if (EnumValues(path, nomes, valores, registro::REG_BINARY) > 0)
        for (qsizetype i = 0; i < nomes.size(); ++i)
            linha(nomes[i], "hex:" + valores[i].toString().replace(QLatin1Char(' '), QLatin1Char(',')).toLatin1());
    if (EnumValues(path, nomes, valores, registro::REG_DWORD) > 0)
        for (qsizetype i = 0; i < nomes.size(); ++i)
            linha(nomes[i], "dword:" + QByteArray::number(quint32(valores[i].toInt()), 16).toUpper().rightJustified(8, '0'));
    s += "\r\n";
    if (arquivo.write(s) != s.size() || !arquivo.flush())
        return false;
    if (!IncludeSubkeys)
        return true;
    QStringList sub;
    EnumKeys(path, sub);
    for (const QString &k : sub)
        if (!ExportKey(path + QLatin1Char('\\') + k, arquivo, IncludeSubkeys, Output))
            return false;
    return true;
}

qint32 clsRegistryAccess::ImportFromReg(const QString &sRegFile)
{
    m_criaChave = true;
    if (!existeArquivo(sRegFile))
        return 0;
    QByteArray bytes;
    if (lerArquivo(sRegFile, bytes) != ErroNenhum)
        return 0;
    const QString texto = cp1252::decode(bytes);
    bytes = QByteArray();
    // Lines end with CR LF; a bare LF is read too.
    QList<QStringView> linhas = QStringView(texto).split(QLatin1Char('\n'));
    for (QStringView &l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (linhas.isEmpty() || linhas.first().toString().toUpper() != QLatin1String("REGEDIT4"))
        return 0;

    registro::Lote lote;
    QString path;
    bool naSecao = false;
    for (qsizetype n = 1; n < linhas.size(); ++n) {
        const QString l = aparaBrancos(linhas[n]);
        // A head loses its double quotes before its brackets are cut, wherever they stand.
        const QString cabeca = QString(l).remove(QLatin1Char('"'));
        if (cabeca.startsWith(QLatin1Char('['))) {
            path = cabeca.size() >= 2 ? cabeca.mid(1, cabeca.size() - 2) : QString();
            naSecao = !path.startsWith(QLatin1Char('-'));
            if (!naSecao)
                KillKey(path.mid(1));
            continue;
        }
        if (!naSecao || l.isEmpty() || l.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        const qsizetype segundo = l.indexOf(QLatin1Char('='), igual + 1);
        const QString nome = campo(QStringView(l).left(igual));
        const QString valor = campo(QStringView(l).mid(igual + 1, segundo < 0 ? -1 : segundo - igual - 1));
        if (valor == QLatin1String("-")) {
            KillValue(path, nome);
        } else if (valor.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
            WriteBinary(path, nome, valor.mid(4).replace(QLatin1Char(','), QLatin1Char(' ')));
        } else if (valor.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            qint32 numero = 0;
            if (numeroHex(QStringView(valor).mid(6), numero))
                WriteDWORD(path, nome, numero);
        } else {
            WriteString(path, nome, valor, false);
            if (valor.isEmpty() && nome == QLatin1String("@"))
                KillValue(path, QString());
        }
    }
    return lote.termina() ? 1 : 0;
}
