#include "config.h"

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
