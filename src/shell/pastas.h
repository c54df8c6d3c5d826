#pragma once
// Program and user folders. Folder texts end with one separator.
#include <QString>

QString CaminhoPrograma();
