#include "diario.h"

#include "abertura.h"
#include "acl.h"
#include "escrita.h"
#include "falhas.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
// The hash is compiled in here: a start maps no hash library.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace diario {

namespace {

constexpr char kSufixo[] = ".diario";
constexpr char kSufixoProprio[] = ".diario-";
constexpr int kLetras = 12;
constexpr char kCabecalho[] = "VXDIARIO 2\n";
// The header's own size at the most: the text's size bound holds for what follows it.
constexpr qint64 kMaiorCabecalho = 256;

// A check of the text against a journal cut while it was written (its maker is trusted
// already): a fast non-cryptographic hash does.
QByteArray resumo(const QByteArray &c)
{
    const XXH128_hash_t h = XXH3_128bits(c.constData(), size_t(c.size()));
    return QByteArray::number(quint64(h.high64), 16).rightJustified(16, '0') +
           QByteArray::number(quint64(h.low64), 16).rightJustified(16, '0');
}

// What tells the file a journal was made for: its device and inode, and its birth time
// where the file system keeps one (an inode number freed by a deleted file is soon given
// to a new one).
QByteArray identidade(int fd, const struct stat &arq)
{
    QByteArray r = QByteArray::number(quint64(arq.st_dev)) + ' ' + QByteArray::number(quint64(arq.st_ino));
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        r += ' ' + QByteArray::number(qint64(sx.stx_btime.tv_sec)) + '.' + QByteArray::number(sx.stx_btime.tv_nsec);
    return r;
}

QByteArray textoDoDiario(const QByteArray &conteudo, const QByteArray &ident)
{
    return kCabecalho + ident + '\n' + QByteArray::number(conteudo.size()) + '\n' + resumo(conteudo) + '\n' +
           conteudo;
}

// The text a journal holds for the file arq, when it was written whole for that file.
bool inteiroPara(const QByteArray &d, const QByteArray &ident, QByteArray &conteudo)
{
    if (!d.startsWith(kCabecalho))
        return false;
    qsizetype i = qsizetype(sizeof kCabecalho - 1);
    QByteArray linhas[3];
    for (QByteArray &l : linhas) {
        const qsizetype f = d.indexOf('\n', i);
        if (f < 0 || f - i > 64)
            return false;
        l = d.mid(i, f - i);
        i = f + 1;
    }
    bool ok = false;
    const qint64 tam = linhas[1].toLongLong(&ok);
    if (linhas[0] != ident || !ok || tam < 0 || tam != d.size() - i)
        return false;
    conteudo = d.mid(i);
    if (resumo(conteudo) == linhas[2])
        return true;
    conteudo.clear();
    return false;
}

// The file a journal is for: its status, its access ACL and what tells it (identidade).
struct Alvo {
    struct stat st {};
    Acl acl;
    QByteArray ident;
    bool de(int fd)
    {
        if (::fstat(fd, &st) != 0 || !leAcl(fd, acl))
            return false;
        ident = identidade(fd, st);
        return true;
    }
};

// A journal that counts, open.
struct Candidato {
    ArquivoEm nome;
    int fd = -1;
    struct stat st {};
    bool inteiro = false;    // written whole for this file
    QByteArray conteudo;     // what it holds for the file, when whole
    Candidato() = default;
    Candidato(const Candidato &) = delete;
    Candidato &operator=(const Candidato &) = delete;
    ~Candidato()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Who may write the file, asked once per user in one call: a folder full of names that
// one user planted costs one lookup of his account and groups, not one per name.
class Escritores {
public:
    explicit Escritores(const Alvo &arq) : m_arq(arq) {}
    bool podeGravar(uid_t uid)
    {
        for (const auto &[u, pode] : m_vistos)
            if (u == uid)
                return pode;
        const bool pode = ::podeGravar(uid, m_arq.st, m_arq.acl);
        m_vistos.emplace_back(uid, pode);
        return pode;
    }

private:
    const Alvo &m_arq;
    std::vector<std::pair<uid_t, bool>> m_vistos;
};

// What of a journal its status tells: a regular file with one link, not the file itself,
// whose owner may write the file.
bool podeContar(const struct stat &st, const Alvo &arq, Escritores &escritores)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && !mesmoArquivo(st, arq.st) && escritores.podeGravar(st.st_uid);
}

// Whether the name holds a journal that counts for the file. It is judged by its status
// before anything opens it, and again once open (the name may hold another file by then);
// nothing of its text is read before.
bool julga(const ArquivoEm &j, const Alvo &arq, Escritores &escritores, bool paraGravar, Candidato &c)
{
    c.nome = j;
    struct stat st;
    if (::fstatat(j.pasta, j.nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !podeContar(st, arq, escritores))
        return false;
    c.fd = paraGravar ? abreRegularParaGravar(j.pasta, j.nome.constData(), &c.st)
                      : abreRegularEm(j.pasta, j.nome.constData(), O_RDONLY, &c.st);
    if (c.fd < 0)
        return false;
    // Everyone who may write it (its owner, who may always change its rights, included)
    // must be one who may write the file now: rights taken away since leave a journal
    // that others may still fill.
    Acl aclDiario;
    if (!podeContar(c.st, arq, escritores) || !leAcl(c.fd, aclDiario) ||
        !soEscritoresDe(c.st, aclDiario, arq.st, arq.acl, 2)) {
        ::close(c.fd);
        c.fd = -1;
        return false;
    }
    if (c.st.st_size <= 0 || c.st.st_size > kTamanhoMaximo + kMaiorCabecalho)
        return true;
    QByteArray bruto;
    if (leDescritor(c.fd, bruto, j.caminho, kTamanhoMaximo + kMaiorCabecalho) == ErroNenhum)
        c.inteiro = inteiroPara(bruto, arq.ident, c.conteudo);
    return true;
}

// The journals' names: the journal's own name when something holds it, and every name of
// a writer's own. Readers look for those always: whether a name is free is up to whoever
// holds it, who need not be a writer.
QList<ArquivoEm> nomes(const ArquivoEm &a)
{
    QList<ArquivoEm> r;
    const ArquivoEm j = a.irmao(kSufixo);
    struct stat st;
    if (::fstatat(j.pasta, j.nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        r.append(j);
    QList<QByteArray> todos;
    if (nomesDaPasta(a.pasta, todos))
        for (const QByteArray &n : todos)
            if (ehNomeProprio(n, a.nome))
                r.append(a.irmao(n.mid(a.nome.size())));
    return r;
}

// Clears a journal: removed while its name still holds it, or else emptied, which makes
// it count for nothing.
bool descarta(const ArquivoEm &j, int fd, const struct stat &st)
{
    passoDaEscrita(j.caminho);
    if (falhasArquivo().falhaArquivo(OpArquivo::Excluir, j.caminho) == ErroNenhum && excluiSeMesmo(j.pasta, j.nome, st)) {
        sincronizaPasta(j.pasta);
        return true;
    }
    return abertoParaGravar(fd) && ::ftruncate(fd, 0) == 0 && ::fsync(fd) == 0;
}

} // namespace

bool ehNomeProprio(const QByteArray &nome, const QByteArray &arquivo)
{
    return ehNomeAleatorio(nome, arquivo + kSufixoProprio, kLetras);
}

bool texto(const ArquivoEm &a, int fd, QByteArray &conteudo)
{
    const QList<ArquivoEm> lista = nomes(a);
    if (lista.isEmpty())
        return false;
    Alvo arq;
    if (!arq.de(fd))
        return false;
    Escritores escritores(arq);
    for (const ArquivoEm &j : lista) {
        Candidato c;
        if (julga(j, arq, escritores, false, c) && c.inteiro) {
            conteudo = c.conteudo;
            return true;
        }
    }
    return false;
}

int poeNoLugar(const ArquivoEm &a, int fd)
{
    if (fd < 0)
        return ErroNenhum;
    const QList<ArquivoEm> lista = nomes(a);
    if (lista.isEmpty())
        return ErroNenhum;
    Alvo arq;
    if (!arq.de(fd))
        return ErroAcessoCaminho;
    Escritores escritores(arq);
    bool posto = false;
    for (const ArquivoEm &j : lista) {
        Candidato c;
        if (!julga(j, arq, escritores, true, c))
            continue;   // planted, or no journal of this file's writers: it counts for nothing
        if (c.inteiro && !posto) {
            if (const int e = escreveNoLugar(fd, c.conteudo, a.caminho))
                return e;
            posto = true;
        }
        // Cut while it was written, made for a file that is gone, or put in place now; an
        // emptied one of this user's goes too, so its name is free for a new journal.
        if ((c.st.st_size > 0 || c.st.st_uid == ::geteuid()) && !descarta(j, c.fd, c.st) && c.inteiro)
            return ErroPermissao;
    }
    return ErroNenhum;
}

Escrita::~Escrita()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int Escrita::abre(const ArquivoEm &a, int fdArquivo, const QByteArray &conteudo, bool *semPasta)
{
    *semPasta = false;
    Alvo arq;
    if (!arq.de(fdArquivo))
        return ErroAcessoCaminho;
    // A journal of this user that would not count after a crash is no use.
    if (!euPossoGravar(arq.st, arq.acl)) {
        *semPasta = true;
        return ErroNenhum;
    }
    // Always a journal made new, with the rights of the file's writers of this moment: one
    // that exists already (emptied, another user's) may be open to users whose right to
    // write the file is gone, and is never written again.
    const int flagsNovo = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    ArquivoEm j = a.irmao(kSufixo);
    int fd = ::openat(j.pasta, j.nome.constData(), flagsNovo, 0600);
    if (fd < 0 && errno != EEXIST && errno != EACCES && errno != EPERM && errno != EROFS) {
        const int e = ErroDoSistema(errno, j.caminho);
        return e ? e : int(ErroEscrita);
    }
    if (fd < 0) {
        // Something else holds the journal's name (an emptied journal, a planted folder,
        // another user's file): a name of this writer's own, which readers look for too.
        for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
            j = a.irmao(nomeAleatorio(kSufixoProprio, kLetras));
            fd = ::openat(j.pasta, j.nome.constData(), flagsNovo, 0600);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            // A folder this user may not create files in: no journal can be kept here.
            if (errno == EACCES || errno == EPERM || errno == EROFS) {
                *semPasta = true;
                return ErroNenhum;
            }
            const int e = ErroDoSistema(errno, j.caminho);
            return e ? e : int(ErroEscrita);
        }
    }
    m_nome = j;
    m_fd = fd;
    direitosDoArquivo(fd, arq.st, arq.acl);
    const QByteArray t = textoDoDiario(conteudo, arq.ident);
    const bool ok = ::fstat(fd, &m_st) == 0 && reservaEspaco(fd, t.size()) && escreveTudo(fd, t, j.caminho) &&
                    ::fsync(fd) == 0 && sincronizaPasta(j.pasta);
    if (ok)
        return ErroNenhum;
    // The file is not touched: no journal, no write.
    excluiSeMesmo(j.pasta, j.nome, m_st);
    ::close(m_fd);
    m_fd = -1;
    return ErroEscrita;
}

bool Escrita::fecha()
{
    if (m_fd < 0)
        return true;
    const bool ok = descarta(m_nome, m_fd, m_st);
    ::close(m_fd);
    m_fd = -1;
    return ok;
}

} // namespace diario
