#pragma once
// The code signature the downloaded installer must carry: an Authenticode signature
// that chains to the maker's CA (setting "CertificadoCA", a PEM file; a relative path is
// taken from the program folder) and whose signing certificate has the SHA-256 hash of
// the setting "AssinanteSha256". Checked with "osslsigncode verify".
#include <QString>

bool AssinaturaValida(const QString &arquivo);
// Without both settings nothing passes.
bool AssinaturaConfigurada();
