#include "files/arquivos.h"

#include "acl.h"
#include "diario.h"
#include "escrita.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The temporary file of a replace: "<file>.tmp-" and twelve letters or digits.
constexpr char kTemp[] = ".tmp-";
// How often a read tries again for a text that no write in place changed meanwhile, and
// how long it sleeps at most between tries.
constexpr int kLeituras = 40;
constexpr int kPausaMaxima = 20;

// The folder could not take the replacement beside the file: write in place instead.
constexpr int kPastaRecusa = -1;

bool mesmoEstado(const struct stat &a, const struct stat &b)
{
    return mesmoArquivo(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The file open in fd, read whole. No lock is taken or waited for (anyone who may read the
// file could hold one): a read knows by itself whether it overlapped a write in place. A
// write in place changes the file only while its journal is there, so a text is taken when
// two reads, each followed by a look for a journal that counts, gave the same bytes with
// the file's status unchanged; a journal that counts (for that write and those bytes)
// gives its new text. Under this thread's own lock no writer can come between: one read.
int leAberto(const ArquivoEm &a, int fd, QByteArray &conteudo)
{
    struct stat antes, depois;
    if (::fstat(fd, &antes) != 0) {
        const int e = ErroDoSistema(errno, a.caminho);
        return e ? e : int(ErroAcessoCaminho);
    }
    const bool meu = travadoAqui(antes);
    QByteArray primeira, segunda;
    diario::EscritoresVistos vistos;
    for (int tentativa = 0;; ++tentativa) {
        if (const int e = leDescritor(fd, primeira, a.caminho))
            return e;
        if (diario::texto(a, fd, primeira, conteudo, vistos))
            return ErroNenhum;
        if (meu) {
            conteudo = primeira;
            return ErroNenhum;
        }
        if (const int e = leDescritor(fd, segunda, a.caminho))
            return e;
        if (diario::texto(a, fd, segunda, conteudo, vistos))
            return ErroNenhum;
        const bool igual = ::fstat(fd, &depois) == 0 && mesmoEstado(antes, depois) && primeira == segunda;
        if (igual || tentativa + 1 >= kLeituras) {
            // Writes in place without end (every try overlapped one): the last read.
            conteudo = segunda;
            return ErroNenhum;
        }
        antes = depois;
        QThread::msleep(std::min(tentativa + 1, kPausaMaxima));
    }
}

int le(const ArquivoEm &a, QByteArray &conteudo, bool seguirLink)
{
    if (a.nome.isEmpty())
        return ErroNomeArquivo;
    if (a.pasta < 0)
        return ErroCaminho;
    int e = ErroNenhum;
    const int fd = abreRegular(a, O_RDONLY, seguirLink, &e);
    if (fd < 0)
        return ehRecusa(errno) ? int(ErroPermissao) : e;
    const auto fecha = qScopeGuard([fd] { ::close(fd); });
    return leAberto(a, fd, conteudo);
}

// Writes the file in place, as the profile functions do where the folder is read-only:
// its owner and mode stay. Its new text goes whole into a journal first, which is cleared
// once the file holds it. Where no journal can be made for want of room, nothing is
// written; where this user may not create files in the folder, the file is written in
// place without one (refusing would stop every write there).
int gravaNoLugar(const ArquivoEm &a, int fd, const QByteArray &conteudo)
{
    diario::Escrita j;
    bool semPasta = false;
    if (const int e = j.abre(a, fd, conteudo, &semPasta))
        return e;
    // The file's growth is taken before any of it is written: where the disk has room for
    // the journal but not for that, the journal goes, and the failed write changed nothing
    // (a whole journal left behind would give every read the new text).
    if (!reservaEspaco(fd, conteudo.size())) {
        j.fecha();
        return ErroEscrita;
    }
    const int e = escreveNoLugar(fd, conteudo, a.caminho);
    // A write that failed part-way leaves its journal: the next read and write take its text.
    if (e == ErroNenhum && !j.fecha())
        return ErroEscrita;
    return e;
}

bool ehTemporarioDe(const QByteArray &entrada, const QByteArray &nome)
{
    return ehNomeAleatorio(entrada, nome + kTemp, kLetrasProprias) || ehNomeParticularDaTrava(entrada, nome);
}

// The temporary files of this file that this user's writers left when they died (older
// than the lock's wait, so no live writer's): a replace's new file, a lock file not yet
// published. Another user's are never touched (journals are diario::poeNoLugar's).
void limpaTemporarios(const ArquivoEm &a)
{
    QList<QByteArray> nomes;
    if (!nomesDaPasta(a.pasta, nomes))
        return;
    const time_t limite = ::time(nullptr) - TravaArquivo::kEspera / 1000;
    const uid_t eu = ::geteuid();
    for (const QByteArray &n : nomes) {
        struct stat st;
        if (!ehTemporarioDe(n, a.nome) || ::fstatat(a.pasta, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != eu || st.st_mtime > limite)
            continue;
        if (falhasArquivo().falhaArquivo(OpArquivo::Excluir, a.irmao(n.mid(a.nome.size())).caminho) == ErroNenhum)
            excluiSeMesmo(a.pasta, n, st);
    }
}

// Atomic replace: a new file beside the file, then a rename over the name. The rename
// replaces whatever the name holds, never a link's target. The new file takes the old
// one's owner, group, mode and ACL exactly, or the replace is not done; a file this
// write creates has the umask's mode and the folder's write bits (abreAosOutros).
int substitui(const ArquivoEm &a, const QByteArray &conteudo, int fdAntigo)
{
    if (falhasArquivo().falhaArquivo(OpArquivo::Criar, a.caminho) != ErroNenhum)
        return kPastaRecusa;
    QByteArray temp;
    const int fd = criaComNomeProprio(a.pasta, a.nome + kTemp, O_WRONLY, 0666, temp);
    if (fd < 0) {
        const int e = ErroDoSistema(errno, a.caminho);
        return e == ErroPermissao || e == ErroAcessoCaminho ? kPastaRecusa : e;
    }
    auto desiste = [&](int e) {
        ::close(fd);
        ::unlinkat(a.pasta, temp.constData(), 0);
        return e;
    };
    struct stat antigo;
    if (fdAntigo < 0) {
        struct stat pasta;
        if (::fstat(a.pasta, &pasta) == 0)
            abreAosOutros(fd, pasta);
    } else if (::fstat(fdAntigo, &antigo) != 0 || ::fchown(fd, antigo.st_uid, antigo.st_gid) != 0 ||
               !copiaAcl(fdAntigo, fd) || ::fchmod(fd, antigo.st_mode & 07777) != 0) {
        // Exactly the old rights or no replace: an ACL the folder's default gave the new
        // file goes where the old one has none.
        return desiste(kPastaRecusa);
    }
    const QString caminhoTemp = QFileInfo(a.caminho).path() + QLatin1Char('/') + QFile::decodeName(temp);
    if (!escreveTudo(fd, conteudo, caminhoTemp) || ::fsync(fd) != 0)
        return desiste(ErroEscrita);
    if (falhasArquivo().falhaArquivo(OpArquivo::Renomear, a.caminho) != ErroNenhum)
        return desiste(kPastaRecusa);
    if (::close(fd) != 0) {
        ::unlinkat(a.pasta, temp.constData(), 0);
        return ErroEscrita;
    }
    passoDaEscrita(a.caminho);
    if (::renameat(a.pasta, temp.constData(), a.pasta, a.nome.constData()) != 0) {
        const int erro = errno;
        ::unlinkat(a.pasta, temp.constData(), 0);
        // A sticky folder lets only the file's owner rename over it.
        if (fdAntigo >= 0)
            return kPastaRecusa;
        const int e = ErroDoSistema(erro, a.caminho);
        return e ? e : int(ErroEscrita);
    }
    // The new name survives a power cut only once the folder is on disk.
    sincronizaPasta(a.pasta);
    return ErroNenhum;
}

// aberto: the file already open for reading and writing (under its lock), or -1.
int grava(const ArquivoEm &a, const QByteArray &conteudo, int aberto = -1)
{
    if (a.nome.isEmpty())
        return ErroNomeArquivo;
    if (a.pasta < 0)
        return ErroCaminho;
    struct stat antigo;
    const bool existia = ::fstatat(a.pasta, a.nome.constData(), &antigo, AT_SYMLINK_NOFOLLOW) == 0;
    // A link in the file's place (another user may plant one in a shared folder) is
    // refused: neither the link nor its target is written. So is a FIFO or a device.
    if (existia && S_ISLNK(antigo.st_mode))
        return ErroPermissao;
    if (existia && !S_ISREG(antigo.st_mode))
        return ErroAcessoCaminho;
    int fd = -1;
    struct stat st;
    if (existia && abertoParaGravar(aberto) && ::fstat(aberto, &st) == 0 &&
        mesmoArquivo(st, antigo)) {
        fd = ::dup(aberto);
    } else if (existia) {
        // A file that cannot be written in place is not replaced either.
        // Read too where it may be: a write in place keeps what the file held in its journal.
        int e = ErroNenhum;
        fd = abreRegular(a, O_RDWR, false, &e);
        if (fd < 0 && ehRecusa(errno))
            fd = abreRegular(a, O_WRONLY, false, &e);
        if (fd < 0)
            return e;
    }
    const auto fecha = qScopeGuard([fd] {
        if (fd >= 0)
            ::close(fd);
    });
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 1) {
        // Another name holds this very file (a backup made with links, or a user's link of
        // a file of his own in its place): written in place, the text would land there too,
        // and a file of this user's own in its place would change who may read and write
        // it. Only who can keep its owner (the owner, root) replaces it, with its rights.
        const uid_t eu = ::geteuid();
        int e = ErroPermissao;
        if (eu == 0 || eu == st.st_uid) {
            limpaTemporarios(a);
            e = substitui(a, conteudo, fd);
        }
        if (e == ErroNenhum || e == ErroEscrita)
            return e;
        anotaRecusa(a.caminho, MotivoRecusa::OutroVinculo, a.caminho, st.st_uid);
        return ErroPermissao;
    }
    if (const int e = diario::poeNoLugar(a, fd))
        return e;
    limpaTemporarios(a);
    const int e = substitui(a, conteudo, fd);
    if (e != kPastaRecusa)
        return e;
    return existia ? gravaNoLugar(a, fd, conteudo) : int(ErroPermissao);
}

// Asks the fault seam for the operation, then hands the file, named in its open folder, to f.
int pelaPasta(OpArquivo op, const QString &caminho, const std::function<int(const ArquivoEm &)> &f)
{
    if (const int e = falhasArquivo().falhaArquivo(op, caminho))
        return e;
    PastaAberta p;
    ArquivoEm a;
    if (const int e = arquivoNaPasta(caminho, p, a))
        return e;
    return f(a);
}

} // namespace

int lerArquivo(const ArquivoEm &a, QByteArray &conteudo, bool seguirLink)
{
    conteudo.clear();
    if (const int e = falhasArquivo().falhaArquivo(OpArquivo::Ler, a.caminho))
        return e;
    return le(a, conteudo, seguirLink);
}

int lerArquivo(const QString &caminho, QByteArray &conteudo)
{
    conteudo.clear();
    return pelaPasta(OpArquivo::Ler, caminho, [&](const ArquivoEm &a) { return le(a, conteudo, true); });
}

int gravarArquivo(const ArquivoEm &a, const QByteArray &conteudo)
{
    limpaRecusa();
    if (const int e = falhasArquivo().falhaArquivo(OpArquivo::Gravar, a.caminho))
        return e;
    return grava(a, conteudo);
}

int gravarArquivo(const QString &caminho, const QByteArray &conteudo)
{
    limpaRecusa();
    return pelaPasta(OpArquivo::Gravar, caminho, [&](const ArquivoEm &a) { return grava(a, conteudo); });
}

int mudaArquivo(const QString &caminho, const std::function<std::optional<QByteArray>(const QByteArray &)> &muda)
{
    if (caminho.isEmpty())
        return ErroNomeArquivo;
    return pelaPasta(OpArquivo::Gravar, caminho, [&](const ArquivoEm &a) {
        const TravaArquivo trava(a);   // forgets the last refusal
        if (!trava.ok())
            return int(ErroPermissao);
        QByteArray bytes;
        int e = falhasArquivo().falhaArquivo(OpArquivo::Ler, caminho);
        if (e == ErroNenhum)
            e = trava.descritor() >= 0 ? leAberto(a, trava.descritor(), bytes) : le(a, bytes, true);
        if (e != ErroNenhum && e != ErroNaoEncontrado)
            return e;
        const std::optional<QByteArray> novo = muda(bytes);
        return novo ? grava(a, *novo, trava.descritor()) : int(ErroNenhum);
    });
}
