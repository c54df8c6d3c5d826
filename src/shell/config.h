#pragma once
// The settings file "Dados/config.ini" of the program folder, section "Config".
#include <QString>

QString LeIni(const QString &secao, const QString &chave, const QString &arquivo, const QString &padrao);
// An empty file name names the settings file.
QString LeConfig(const QString &secao, const QString &chave, const QString &padrao, const QString &arquivo = {});
// Returns true when the write FAILED (false = written), as the callers expect.
bool GravaConfig(const QString &secao, const QString &chave, const QString &valor, const QString &arquivo = {});
bool ConverteLogico(const QString &valor, bool padrao);
QString ArquivoConfig();
// The register folder, kept in "Banco". A folder name that Windows-1252 cannot hold is
// kept whole beside it, in "BancoUtf8" (its UTF-8 bytes), while "Banco" gets the usual
// form with '?'; the whole name is read back only while "Banco" still matches it.
QString LeBanco();
// Returns true when the write FAILED, as GravaConfig.
bool GravaBanco(const QString &pasta);
