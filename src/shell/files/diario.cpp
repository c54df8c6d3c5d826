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
constexpr char kCabecalho[] = "VXDIARIO 3\n";
// The header's own size at the most: the text's size bound holds for what follows it.
constexpr qint64 kMaiorCabecalho = 512;
// A journal holds two texts, each within the read bound.
constexpr qint64 kMaiorDiario = 2 * kTamanhoMaximo + kMaiorCabecalho;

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

// The journal: what tells the file, the sizes and checks of the new text and of the text
// the file held when the write began, then both texts.
QByteArray textoDoDiario(const QByteArray &novo, const QByteArray &antigo, const QByteArray &ident)
{
    return kCabecalho + ident + '\n' + QByteArray::number(novo.size()) + '\n' + QByteArray::number(antigo.size()) + '\n' +
           resumo(novo) + '\n' + resumo(antigo) + '\n' + novo + antigo;
}

// Whether the file's bytes are what a write in place from antigo to novo can leave at any
// point: each byte the old one, the new one, or, past the old end, the room taken for
// growth (zero), and the size between the two. A journal stands only for the write it was
// made for: once anyone wrote the file otherwise, it never counts again.
bool ehMeioDaEscrita(const QByteArray &arquivo, const QByteArray &antigo, const QByteArray &novo)
{
    const qsizetype n = arquivo.size();
    if (n < qMin(antigo.size(), novo.size()) || n > qMax(antigo.size(), novo.size()))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = arquivo[i];
        if (!((i < antigo.size() && c == antigo[i]) || (i < novo.size() && c == novo[i]) || (i >= antigo.size() && c == 0)))
            return false;
    }
    return true;
}

// The new text a journal holds for the file (ident), when it was written whole for that
// file and the file holds its old text, its new one or a mix of them (arquivo).
bool inteiroPara(const QByteArray &d, const QByteArray &ident, const QByteArray &arquivo, QByteArray &conteudo)
{
    if (!d.startsWith(kCabecalho))
        return false;
    qsizetype i = qsizetype(sizeof kCabecalho - 1);
    QByteArray linhas[5];
    for (QByteArray &l : linhas) {
        const qsizetype f = d.indexOf('\n', i);
        if (f < 0 || f - i > 64)
            return false;
        l = d.mid(i, f - i);
        i = f + 1;
    }
    bool ok1 = false, ok2 = false;
    const qint64 tamNovo = linhas[1].toLongLong(&ok1), tamAntigo = linhas[2].toLongLong(&ok2);
    if (linhas[0] != ident || !ok1 || !ok2 || tamNovo < 0 || tamAntigo < 0 || tamNovo + tamAntigo != d.size() - i)
        return false;
    const QByteArray novo = d.mid(i, qsizetype(tamNovo)), antigo = d.mid(i + qsizetype(tamNovo));
    if (resumo(novo) != linhas[3] || resumo(antigo) != linhas[4] || !ehMeioDaEscrita(arquivo, antigo, novo))
        return false;
    conteudo = novo;
    return true;
}

// The file a journal is for: its status, its access ACL, what tells it (identidade) and
// the bytes it holds now.
struct Alvo {
    struct stat st {};
    Acl acl;
    QByteArray ident;
    QByteArray bytes;
    bool de(int fd)
    {
        if (::fstat(fd, &st) != 0 || !leAcl(fd, acl))
            return false;
        ident = identidade(fd, st);
        return true;
    }
    bool le(int fd, const QString &caminho)
    {
        return (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_WRONLY && leDescritor(fd, bytes, caminho) == ErroNenhum;
    }
};

// A journal that counts, open.
struct Candidato : Aberto {
    ArquivoEm nome;
    bool inteiro = false;    // written whole for this write of this file
    QByteArray conteudo;     // its new text, when whole
};

// Who may write the file, asked once per user in one call: a folder full of names that
// one user planted costs one lookup of his account and groups, not one per name.
class Escritores {
public:
    Escritores(const Alvo &arq, EscritoresVistos &vistos) : m_arq(arq), m_vistos(vistos) {}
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
    EscritoresVistos &m_vistos;
};

// Whether the name holds a journal that counts for the file. Its status is looked at
// before anything opens it (a regular file with one link whose owner may write the file:
// names planted by others cost that stat alone), and once open it must stand for the
// file's writers (soDosEscritores); nothing of its text is read before.
bool julga(const ArquivoEm &j, const Alvo &arq, Escritores &escritores, bool paraGravar, Candidato &c)
{
    c.nome = j;
    struct stat st;
    if (::fstatat(j.pasta, j.nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_nlink != 1 || !escritores.podeGravar(st.st_uid))
        return false;
    c.fd = paraGravar ? abreRegularParaGravar(j.pasta, j.nome.constData(), &c.st)
                      : abreRegularEm(j.pasta, j.nome.constData(), O_RDONLY, &c.st);
    if (c.fd < 0)
        return false;
    Acl aclDiario;
    if (!leAcl(c.fd, aclDiario) || !soDosEscritores(c.st, aclDiario, arq.st, arq.acl, 2)) {
        c.fecha();
        return false;
    }
    if (c.st.st_size <= 0 || c.st.st_size > kMaiorDiario)
        return true;
    QByteArray bruto;
    if (leDescritor(c.fd, bruto, j.caminho, kMaiorDiario) == ErroNenhum)
        c.inteiro = inteiroPara(bruto, arq.ident, arq.bytes, c.conteudo);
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

// The name of an error met making a journal: a refusal means no journal can be kept here.
int erroDoDiario(const ArquivoEm &j)
{
    const int e = ErroDoSistema(errno, j.caminho);
    return e ? e : int(ErroEscrita);
}

} // namespace

bool ehNomeProprio(const QByteArray &nome, const QByteArray &arquivo)
{
    return ehNomeAleatorio(nome, arquivo + kSufixoProprio, kLetrasProprias);
}

bool texto(const ArquivoEm &a, int fd, const QByteArray &lido, QByteArray &conteudo, EscritoresVistos &vistos)
{
    const QList<ArquivoEm> lista = nomes(a);
    if (lista.isEmpty())
        return false;
    Alvo arq;
    if (!arq.de(fd))
        return false;
    arq.bytes = lido;
    Escritores escritores(arq, vistos);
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
    // A file this user may write but not read: no journal can be judged against it.
    if (!arq.le(fd, a.caminho))
        return ErroNenhum;
    EscritoresVistos vistos;
    Escritores escritores(arq, vistos);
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
        // Cut while it was written, made for another file or another write, or put in place
        // now; an emptied one of this user's goes too, so its name is free for a new journal.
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
    // What the file holds as the write begins: the journal stands for this write alone
    // (a file this user may not read is written without one).
    if (!arq.le(fdArquivo, a.caminho)) {
        *semPasta = true;
        return ErroNenhum;
    }
    // Always a journal made new, with the rights of the file's writers of this moment: one
    // that exists already (emptied, another user's) may be open to users whose right to
    // write the file is gone, and is never written again.
    ArquivoEm j = a.irmao(kSufixo);
    int fd = criaNovo(j.pasta, j.nome, O_RDWR, 0600);
    if (fd < 0 && errno != EEXIST && !ehRecusa(errno))
        return erroDoDiario(j);
    if (fd < 0) {
        // Something else holds the journal's name (an emptied journal, a planted folder,
        // another user's file): a name of this writer's own, which readers look for too.
        QByteArray proprio;
        fd = criaComNomeProprio(a.pasta, a.nome + kSufixoProprio, O_RDWR, 0600, proprio);
        if (fd < 0) {
            // A folder this user may not create files in: no journal can be kept here.
            if (ehRecusa(errno)) {
                *semPasta = true;
                return ErroNenhum;
            }
            return erroDoDiario(j);
        }
        j = a.irmao(proprio.mid(a.nome.size()));
    }
    m_nome = j;
    m_fd = fd;
    direitosDoArquivo(fd, arq.st, arq.acl);
    const QByteArray t = textoDoDiario(conteudo, arq.bytes, arq.ident);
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
