#pragma once
#include <QString>

// Opens a file to every user of the machine (read and write); returns at once and
// reports nothing when that fails.
void LiberaPermissao(const QString &arquivo);
