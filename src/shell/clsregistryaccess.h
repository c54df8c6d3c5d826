#pragma once
// Access to the registry values the program reads. Readers return the caller's default
// when a key or value cannot be read.
#include <QString>

class clsRegistryAccess {
public:
    qint64 ReadDWORD(const QString &caminho, const QString &nome, qint64 padrao);
    QString ReadString(const QString &caminho, const QString &nome, const QString &padrao);
};

// The one shared object, created on first use.
clsRegistryAccess &AcessoRegistro();
