#include "arquivos.h"

#include "platform/servicos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
int erroDeQFile(QFileDevice::FileError e, const QString &caminho)
{
    switch (e) {
    case QFileDevice::NoError: return ErroNenhum;
    case QFileDevice::PermissionsError: return ErroPermissao;
    case QFileDevice::OpenError:
        if (!QFileInfo(caminho).absoluteDir().exists())
            return ErroCaminho;
        return QFileInfo::exists(caminho) ? ErroPermissao : ErroNaoEncontrado;
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError: return ErroEscrita;
    default: return ErroAcessoCaminho;
    }
}
}

QString comBarra(const QString &pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')))
        return pasta;
    return pasta + QLatin1Char('/');
}

QString semBarra(const QString &pasta)
{
    QString p = pasta;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

bool existeArquivo(const QString &caminho)
{
    if (caminho.isEmpty() || svc().falhaArquivo(OpArquivo::Listar, caminho) != ErroNenhum)
        return false;
    const QFileInfo fi(caminho);
    return fi.isFile() && !fi.isHidden();
}

bool existePasta(const QString &caminho)
{
    if (caminho.isEmpty() || svc().falhaArquivo(OpArquivo::Listar, caminho) != ErroNenhum)
        return false;
    return QFileInfo(caminho).isDir();
}

int lerArquivo(const QString &caminho, QByteArray &conteudo)
{
    conteudo.clear();
    if (const int e = svc().falhaArquivo(OpArquivo::Ler, caminho))
        return e;
    if (caminho.isEmpty())
        return ErroNomeArquivo;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return erroDeQFile(f.error(), caminho);
    conteudo = f.readAll();
    return f.error() == QFileDevice::NoError ? ErroNenhum : ErroAcessoCaminho;
}

int gravarArquivo(const QString &caminho, const QByteArray &conteudo)
{
    if (const int e = svc().falhaArquivo(OpArquivo::Gravar, caminho))
        return e;
    if (caminho.isEmpty())
        return ErroNomeArquivo;
    const QFileInfo fi(caminho);
    if (!fi.absoluteDir().exists())
        return ErroCaminho;
    const bool existia = fi.exists();
    const QFileDevice::Permissions perms = existia ? QFile::permissions(caminho) : QFileDevice::Permissions();
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return erroDeQFile(f.error(), caminho);
    if (f.write(conteudo) != conteudo.size()) {
        f.cancelWriting();
        return ErroEscrita;
    }
    if (!f.commit()) {
        const int e = erroDeQFile(f.error(), caminho);
        return e ? e : int(ErroEscrita);
    }
    if (existia)
        QFile::setPermissions(caminho, perms);
    return ErroNenhum;
}

int excluirArquivo(const QString &caminho)
{
    if (const int e = svc().falhaArquivo(OpArquivo::Excluir, caminho))
        return e;
    QFile f(caminho);
    if (!f.exists())
        return ErroNaoEncontrado;
    return f.remove() ? ErroNenhum : ErroPermissao;
}

int criarPasta(const QString &caminho)
{
    if (const int e = svc().falhaArquivo(OpArquivo::CriarPasta, caminho))
        return e;
    return QDir().mkpath(caminho) ? ErroNenhum : ErroPermissao;
}
