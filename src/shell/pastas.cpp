#include "pastas.h"

#include "files/arquivos.h"
#include "clsregistryaccess.h"
#include "globais.h"
#include "platform/servicos.h"

#include <QDir>
#include <QStandardPaths>

namespace {
const char *const kShellFolders = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
}

QString CaminhoPrograma() { return comBarra(svc().pastaPrograma()); }

QString PastaEspecial(int numero)
{
    QString p;
    switch (numero) {
    case PastaMeusDocumentos: p = svc().pastaDocumentosSistema(); break;
    case PastaCacheInternet: p = svc().pastaCacheSistema(); break;
    case PastaAreaTrabalho:
    case PastaDiretorioAreaTrabalho: p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case PastaMinhasMusicas: p = QStandardPaths::writableLocation(QStandardPaths::MusicLocation); break;
    case PastaMeusVideos: p = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation); break;
    case PastaMinhasImagens: p = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); break;
    case PastaDadosAplicativos: p = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); break;
    case PastaDadosLocais: p = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;
    case PastaPerfilUsuario: p = QStandardPaths::writableLocation(QStandardPaths::HomeLocation); break;
    default: break;
    }
    const qsizetype nul = p.indexOf(QChar(0));
    if (nul >= 0)
        p.truncate(nul);
    return comBarra(p);
}

QString PastaDocumentos()
{
    QString p = PastaEspecial(PastaMeusDocumentos);
    if (p.isEmpty())
        p = AcessoRegistro().ReadString(QString::fromLatin1(kShellFolders), QStringLiteral("Personal"), QString());
    if (p.isEmpty() && existePasta(QString::fromLatin1(PASTA_COMPARTILHADA)))
        p = QString::fromLatin1(PASTA_COMPARTILHADA);
    if (p.isEmpty())
        p = CaminhoPrograma();
    return comBarra(p);
}

QString PastaTemp()
{
    // TEMP as the system names it, then this platform's own TMPDIR; never the bare
    // root, which an empty value with a separator added would be.
    for (const char *var : {"TEMP", "TMPDIR"}) {
        const QString t = svc().variavelAmbiente(QString::fromLatin1(var));
        if (!t.isEmpty() && existePasta(t))
            return comBarra(t);
    }
    const QString c = AcessoRegistro().ReadString(QString::fromLatin1(kShellFolders), QStringLiteral("Cache"), QString());
    return c.isEmpty() ? QStringLiteral("/tmp/") : comBarra(c);
}

void TocaSom(const QString &arquivo)
{
    // A missing file is the player's business (the system's beep); nothing is reported.
    if (!G().SomAtivo || arquivo.isEmpty())
        return;
    // A bare name is one of the program's own sounds.
    svc().tocarWav(QDir::isAbsolutePath(arquivo) ? arquivo : CaminhoPrograma() + arquivo);
}

QString SelecionaPasta(const QString &pastaInicial, QWidget *dono, const QString &prompt)
{
    const QString escolhida = svc().selecionaPasta(prompt, pastaInicial, dono);
    if (escolhida.isEmpty())
        return QString();
    const qsizetype nul = escolhida.indexOf(QChar(0));
    // The folder without a trailing separator, as the system names it ("/" at the root).
    return semBarra(nul >= 0 ? escolhida.left(nul) : escolhida);
}
