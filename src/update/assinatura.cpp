/*
 * Accepts a file only when osslsigncode verifies it against a CA file and a signer hash, both
 * looked up in the settings on each call. A setting that is missing or malformed comes back as an
 * empty string, and that alone makes both public functions answer false.
 */
#include "assinatura.h"

#include "shell/config.h"
#include "shell/pastas.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {
QString caminhoCA()
{
    const QString ca = LeConfig(QStringLiteral("Config"), QStringLiteral("CertificadoCA"), QString());
    if (ca.isEmpty())
        return QString();
    return QDir::isAbsolutePath(ca) ? ca : CaminhoPrograma() + ca;
}

QString hashAssinante()
{
    // Colons and capitals are accepted, so "AB:CD" reads as "abcd"; a hash of another length, such
    // as 40 digits, counts as not set.
    const QString h = LeConfig(QStringLiteral("Config"), QStringLiteral("AssinanteSha256"), QString())
                          .remove(QLatin1Char(':')).toLower();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(h).hasMatch() ? h : QString();
}
}

bool AssinaturaConfigurada() { return !caminhoCA().isEmpty() && !hashAssinante().isEmpty(); }

bool AssinaturaValida(const QString &arquivo)
{
    const QString ca = caminhoCA(), hash = hashAssinante();
    if (ca.isEmpty() || hash.isEmpty() || !QFileInfo(ca).isFile() || !QFileInfo(arquivo).isFile())
        return false;
    QProcess p;
    p.setProgram(QStringLiteral("osslsigncode"));
    p.setArguments({QStringLiteral("verify"), QStringLiteral("-CAfile"), ca, QStringLiteral("-require-leaf-hash"),
                    QStringLiteral("sha256:") + hash, QStringLiteral("-in"), arquivo});
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    // Blocks the caller for up to 60 seconds. It also returns false when the program could not be
    // started, so a missing tool refuses the file.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
