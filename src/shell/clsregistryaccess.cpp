#include "clsregistryaccess.h"

#include "platform/servicos.h"

namespace {
bool mesmoCaminho(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
}

qint64 clsRegistryAccess::ReadDWORD(const QString &caminho, const QString &nome, qint64 padrao)
{
    // The screen DPI is the platform's own value.
    if (mesmoCaminho(caminho, "HKCU\\Control Panel\\Desktop\\WindowMetrics") &&
        nome.compare(QLatin1String("AppliedDPI"), Qt::CaseInsensitive) == 0) {
        const int dpi = svc().dpiTela();
        return dpi > 0 ? dpi : padrao;
    }
    return padrao;
}

QString clsRegistryAccess::ReadString(const QString &caminho, const QString &nome, const QString &padrao)
{
    if (mesmoCaminho(caminho, "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders")) {
        if (nome.compare(QLatin1String("Personal"), Qt::CaseInsensitive) == 0) {
            const QString d = svc().pastaDocumentosSistema();
            return d.isEmpty() ? padrao : d;
        }
        if (nome.compare(QLatin1String("Cache"), Qt::CaseInsensitive) == 0) {
            const QString c = svc().pastaCacheSistema();
            return c.isEmpty() ? padrao : c;
        }
    }
    return padrao;
}

clsRegistryAccess &AcessoRegistro()
{
    static clsRegistryAccess r;
    return r;
}
