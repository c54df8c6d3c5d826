#include "config.h"

#include "cp1252.h"
#include "pastas.h"
#include "perfil.h"

QString ArquivoConfig() { return CaminhoPrograma() + QStringLiteral("Dados/config.ini"); }

QString LeIni(const QString &secao, const QString &chave, const QString &arquivo, const QString &padrao)
{
    const QString v = LePerfil(secao, chave, arquivo);
    return v.isEmpty() ? padrao : v;
}

QString LeConfig(const QString &secao, const QString &chave, const QString &padrao, const QString &arquivo)
{
    return LeIni(secao, chave, arquivo.isEmpty() ? ArquivoConfig() : arquivo, padrao);
}

bool GravaConfig(const QString &secao, const QString &chave, const QString &valor, const QString &arquivo)
{
    return GravaPerfil(secao, chave, valor, arquivo.isEmpty() ? ArquivoConfig() : arquivo) != 0;
}

bool ConverteLogico(const QString &valor, bool padrao)
{
    const QString v = valor.toLower();
    if (v == QLatin1String("true") || v == QLatin1String("verdadeiro") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("falso") || v == QLatin1String("0"))
        return false;
    return padrao;
}

namespace {
const QString kConfig = QStringLiteral("Config");
const QString kBanco = QStringLiteral("Banco");
const QString kBancoUtf8 = QStringLiteral("BancoUtf8");

// The text as Windows-1252 keeps it ('?' for what it cannot hold).
QString comoCp1252(const QString &t) { return cp1252::decode(cp1252::encode(t)); }
}

QString LeBanco()
{
    const QString banco = LeConfig(kConfig, kBanco, QString());
    const QString utf8 = LeConfig(kConfig, kBancoUtf8, QString());
    if (utf8.isEmpty())
        return banco;
    // The whole name counts only while "Banco" still holds the same folder: a program
    // that knows only "Banco" may have written another one since.
    const QByteArray bytes = cp1252::encode(utf8);
    const QString pasta = QString::fromUtf8(bytes);
    return pasta.toUtf8() == bytes && comoCp1252(pasta) == banco ? pasta : banco;
}

bool GravaBanco(const QString &pasta)
{
    if (comoCp1252(pasta) == pasta) {
        if (!LeConfig(kConfig, kBancoUtf8, QString()).isEmpty())
            GravaConfig(kConfig, kBancoUtf8, QString());
        return GravaConfig(kConfig, kBanco, pasta);
    }
    // UTF-8 bytes, one Windows-1252 character each: they never hold a line break or a NUL.
    if (GravaConfig(kConfig, kBancoUtf8, cp1252::decode(pasta.toUtf8())))
        return true;
    return GravaConfig(kConfig, kBanco, pasta);
}
