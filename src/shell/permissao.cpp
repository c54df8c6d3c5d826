#include "permissao.h"

#include "platform/servicos.h"

#include <QFile>
#include <QFileInfo>

void LiberaPermissao(const QString &arquivo)
{
    if (svc().falhaArquivo(OpArquivo::Permissao, arquivo) != ErroNenhum || !QFileInfo(arquivo).isFile())
        return;
    const auto p = QFile::permissions(arquivo);
    QFile::setPermissions(arquivo, p | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}
