#include "permissao.h"

#include "files/arquivos.h"
#include "platform/servicos.h"

#include <QFile>

#include <sys/stat.h>

void LiberaPermissao(const QString &arquivo)
{
    if (svc().falhaArquivo(OpArquivo::Permissao, arquivo) != ErroNenhum)
        return;
    // The file itself only: a link planted in its place and the link's target stay as they are.
    struct stat st;
    if (::lstat(QFile::encodeName(arquivo).constData(), &st) == 0 && S_ISREG(st.st_mode))
        acrescentaModo(arquivo, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
}
