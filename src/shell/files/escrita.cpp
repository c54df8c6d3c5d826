/*
 * Writes bytes at fixed offsets through an open descriptor, for journals and files changed in
 * place. Room is reserved first, then the bytes go in, then any old tail is cut and the file
 * synced. The fault seam can end the process during or after the bytes.
 */
#include "escrita.h"

#include "falhas.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 corte(const QString &caminho, qint64 n) { return falhasArquivo().corteEscrita(caminho, n); }
// _Exit runs no destructors or exit handlers, so files stay as a killed writer leaves them.
[[noreturn]] void morreNoCorte() { std::_Exit(128 + SIGKILL); }

} // namespace

void passoDaEscrita(const QString &caminho)
{
    if (corte(caminho, 0) >= 0)
        morreNoCorte();
}

bool escreveEm(int fd, const char *dados, qsizetype n, off_t inicio)
{
    for (qsizetype feito = 0; feito < n;) {
        const ssize_t r = ::pwrite(fd, dados + feito, size_t(n - feito), inicio + off_t(feito));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        feito += r;
    }
    return true;
}

bool escreveTudo(int fd, const QByteArray &conteudo, const QString &caminho, off_t inicio)
{
    const qint64 c = corte(caminho, conteudo.size());
    if (c >= 0) {
        escreveEm(fd, conteudo.constData(), qsizetype(qMin<qint64>(c, conteudo.size())), inicio);
        morreNoCorte();
    }
    return escreveEm(fd, conteudo.constData(), conteudo.size(), inicio);
}

bool reservaEspaco(int fd, qint64 n)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    if (n <= st.st_size)
        return true;
    const int e = ::posix_fallocate(fd, st.st_size, off_t(n - st.st_size));
    // posix_fallocate returns its error instead of setting errno; other errors pass, and the write
    // itself then decides.
    return e != ENOSPC && e != EDQUOT && e != EFBIG;
}

int escreveNoLugar(int fd, const QByteArray &conteudo, const QString &caminho)
{
    if (!reservaEspaco(fd, conteudo.size()))
        return ErroEscrita;
    if (!escreveTudo(fd, conteudo, caminho))
        return ErroEscrita;
    passoDaEscrita(caminho);
    // With 10 old bytes and 6 new ones, bytes 6 to 9 go here.
    if (::ftruncate(fd, off_t(conteudo.size())) != 0 || ::fsync(fd) != 0)
        return ErroEscrita;
    return ErroNenhum;
}
