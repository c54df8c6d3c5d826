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
