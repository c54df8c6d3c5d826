#include "acl.h"

#include <acl/libacl.h>
#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <memory>
#include <utility>
#include <pwd.h>
#include <sys/acl.h>
#include <unistd.h>

namespace {

constexpr quint32 kSemId = 0xFFFFFFFFu;

using Tag = EntradaAcl::Tag;
constexpr quint16 AclDono = Tag::Dono, AclUsuario = Tag::Usuario, AclGrupoDono = Tag::GrupoDono, AclGrupo = Tag::Grupo,
                  AclMascara = Tag::Mascara, AclOutros = Tag::Outros;
// Our tags are the library's own, so an entry's tag passes as it is.
static_assert(AclDono == ACL_USER_OBJ && AclUsuario == ACL_USER && AclGrupoDono == ACL_GROUP_OBJ && AclGrupo == ACL_GROUP &&
              AclMascara == ACL_MASK && AclOutros == ACL_OTHER);
constexpr std::pair<quint16, acl_perm_t> kBits[] = {{4, ACL_READ}, {2, ACL_WRITE}, {1, ACL_EXECUTE}};

struct LiberaAcl {
    void operator()(void *p) const { ::acl_free(p); }
};
using AclLib = std::unique_ptr<std::remove_pointer_t<acl_t>, LiberaAcl>;

bool semAclNoSistema(int erro) { return erro == ENOTSUP || erro == EOPNOTSUPP; }

// Whether the file system of the file keeps ACLs.
bool aclNoSistema(int fd)
{
    const AclLib a(::acl_get_fd(fd));
    return a || !semAclNoSistema(errno);
}

// One entry of the library's ACL, as ours; false where it could not be read.
bool entradaDe(acl_entry_t ent, EntradaAcl &e)
{
    acl_tag_t tag;
    acl_permset_t perms;
    if (::acl_get_tag_type(ent, &tag) != 0 || ::acl_get_permset(ent, &perms) != 0)
        return false;
    e.tag = quint16(tag);
    e.perm = 0;
    for (const auto &[bit, perm] : kBits) {
        const int tem = ::acl_get_perm(perms, perm);
        if (tem < 0)
            return false;
        if (tem)
            e.perm |= bit;
    }
    if (tag == ACL_USER || tag == ACL_GROUP) {
        void *q = ::acl_get_qualifier(ent);
        if (!q)
            return false;
        static_assert(sizeof(uid_t) == sizeof(gid_t));
        e.id = quint32(*static_cast<const uid_t *>(q));
        ::acl_free(q);
    }
    return true;
}

// Our entry added to the library's ACL.
bool poeEntrada(acl_t &acl, const EntradaAcl &e)
{
    acl_entry_t ent;
    acl_permset_t perms;
    if (::acl_create_entry(&acl, &ent) != 0 || ::acl_set_tag_type(ent, acl_tag_t(e.tag)) != 0 ||
        ::acl_get_permset(ent, &perms) != 0 || ::acl_clear_perms(perms) != 0)
        return false;
    for (const auto &[bit, perm] : kBits)
        if ((e.perm & bit) && ::acl_add_perm(perms, perm) != 0)
            return false;
    if (::acl_set_permset(ent, perms) != 0)
        return false;
    if (e.tag == AclUsuario || e.tag == AclGrupo) {
        const uid_t id = uid_t(e.id);
        return ::acl_set_qualifier(ent, &id) == 0;
    }
    return true;
}

GruposDoUsuario &gruposFn()
{
    static GruposDoUsuario f;
    return f;
}

// The account of a user, handed to f while its buffer lives: false where the database
// does not know him.
bool contaDoUsuario(uid_t uid, const std::function<void(const struct passwd &)> &f)
{
    std::vector<char> buf(16384);
    struct passwd pw, *r = nullptr;
    while (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &r) == ERANGE && buf.size() < (1u << 20))
        buf.resize(buf.size() * 2);
    if (!r)
        return false;
    f(pw);
    return true;
}

bool gruposReais(uid_t uid, std::vector<gid_t> &grupos)
{
    grupos.clear();
    return contaDoUsuario(uid, [&](const struct passwd &pw) {
        int n = 64;
        for (int tentativa = 0; tentativa < 8; ++tentativa) {
            grupos.resize(size_t(n));
            int achados = n;
            if (::getgrouplist(pw.pw_name, pw.pw_gid, grupos.data(), &achados) >= 0) {
                grupos.resize(size_t(achados));
                return;
            }
            n = std::max(achados, n * 2);
        }
        grupos.assign(1, pw.pw_gid);
    });
}

bool gruposDe(uid_t uid, std::vector<gid_t> &grupos)
{
    return gruposFn() ? gruposFn()(uid, grupos) : gruposReais(uid, grupos);
}

bool temGrupo(const std::vector<gid_t> &grupos, gid_t g) { return std::find(grupos.begin(), grupos.end(), g) != grupos.end(); }

// What the file grants (read 4, write 2) to its owner, its owning group, named users and
// groups (after the mask) and the others, from its ACL or else from its mode.
struct Direitos {
    quint16 dono = 0, grupoDono = 0, outros = 0;
    std::vector<EntradaAcl> usuarios, grupos;
};

Direitos direitosDe(const struct stat &st, const Acl &acl)
{
    Direitos d;
    const std::vector<EntradaAcl> &e = acl.entradas;
    d.dono = quint16((st.st_mode >> 6) & 7);
    d.grupoDono = quint16((st.st_mode >> 3) & 7);
    d.outros = quint16(st.st_mode & 7);
    if (e.empty())
        return d;
    quint16 mascara = 7;
    for (const EntradaAcl &x : e)
        if (x.tag == AclMascara)
            mascara = x.perm;
    for (const EntradaAcl &x : e) {
        switch (x.tag) {
        case AclDono: d.dono = x.perm; break;
        case AclGrupoDono: d.grupoDono = quint16(x.perm & mascara); break;
        case AclOutros: d.outros = x.perm; break;
        case AclUsuario: d.usuarios.push_back({x.tag, quint16(x.perm & mascara), x.id}); break;
        case AclGrupo: d.grupos.push_back({x.tag, quint16(x.perm & mascara), x.id}); break;
        default: break;
        }
    }
    return d;
}

bool membroDe(uid_t uid, gid_t g)
{
    std::vector<gid_t> grupos;
    return gruposDe(uid, grupos) && temGrupo(grupos, g);
}

// Whether every member of the group g may write the file (d: its rights): the group is
// granted it, and neither the file's owner nor a named user of the file who belongs to g
// is refused (the kernel matches users before groups).
bool grupoPodeGravar(gid_t g, const struct stat &arq, const Direitos &d)
{
    bool concede = g == arq.st_gid && (d.grupoDono & 2);
    for (const EntradaAcl &x : d.grupos)
        concede = concede || (x.id == g && (x.perm & 2));
    if (!concede)
        return false;
    if (arq.st_uid != 0 && !(d.dono & 2) && membroDe(arq.st_uid, g))
        return false;
    for (const EntradaAcl &x : d.usuarios)
        if (x.id != 0 && !(x.perm & 2) && membroDe(uid_t(x.id), g))
            return false;
    return true;
}

// Whether everyone in the others' class of the file j (dj: its rights) may write the file
// arq (d): the file's others may, and so may every class of the file such a user can fall
// in (a user or group that j names is not among j's others).
bool outrosPodemGravar(const struct stat &j, const Direitos &dj, const struct stat &arq, const Direitos &d)
{
    auto usuarioDeJ = [&](quint32 u) {
        return u == j.st_uid || std::any_of(dj.usuarios.begin(), dj.usuarios.end(), [&](const EntradaAcl &x) { return x.id == u; });
    };
    auto grupoDeJ = [&](quint32 g) {
        return g == j.st_gid || std::any_of(dj.grupos.begin(), dj.grupos.end(), [&](const EntradaAcl &x) { return x.id == g; });
    };
    if (!(d.outros & 2) || (arq.st_uid != 0 && !usuarioDeJ(arq.st_uid) && !(d.dono & 2)) ||
        (!grupoDeJ(arq.st_gid) && !(d.grupoDono & 2)))
        return false;
    for (const EntradaAcl &x : d.usuarios)
        if (!usuarioDeJ(x.id) && !(x.perm & 2))
            return false;
    for (const EntradaAcl &x : d.grupos)
        if (!grupoDeJ(x.id) && !(x.perm & 2))
            return false;
    return true;
}

} // namespace

bool leAcl(int fd, Acl &acl)
{
    acl.entradas.clear();
    const AclLib a(::acl_get_fd(fd));
    if (!a)
        return semAclNoSistema(errno);
    // Where the file has no ACL the library gives the three entries of its mode: none for us.
    const int equivale = ::acl_equiv_mode(a.get(), nullptr);
    if (equivale <= 0)
        return equivale == 0;
    acl_entry_t ent;
    for (int r = ::acl_get_entry(a.get(), ACL_FIRST_ENTRY, &ent); r != 0; r = ::acl_get_entry(a.get(), ACL_NEXT_ENTRY, &ent)) {
        EntradaAcl e;
        if (r < 0 || !entradaDe(ent, e)) {
            acl.entradas.clear();
            return false;
        }
        acl.entradas.push_back(e);
    }
    return true;
}

bool escreveAcl(int fd, const Acl &acl)
{
    // No ACL: one it has goes for the three entries of its own mode, which the kernel keeps
    // as the mode alone (the mode as it is).
    if (acl.vazia()) {
        const int tem = ::acl_extended_fd(fd);
        if (tem <= 0)
            return tem == 0 || semAclNoSistema(errno);
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return false;
        const AclLib a(::acl_from_mode(st.st_mode));
        return a && (::acl_set_fd(fd, a.get()) == 0 || semAclNoSistema(errno));
    }
    acl_t a = ::acl_init(int(acl.entradas.size()));
    if (!a)
        return false;
    bool ok = true;
    for (const EntradaAcl &e : acl.entradas)
        ok = ok && poeEntrada(a, e);
    ok = ok && ::acl_set_fd(fd, a) == 0;
    ::acl_free(a);
    return ok;
}

bool copiaAcl(int de, int para)
{
    Acl acl;
    return leAcl(de, acl) && escreveAcl(para, acl);
}

void defineGruposDoUsuario(GruposDoUsuario f) { gruposFn() = std::move(f); }

namespace {

// As the kernel judges a write by the user uid with the groups grupos.
bool gravaCom(uid_t uid, const std::vector<gid_t> &grupos, const struct stat &st, const Acl &acl)
{
    if (uid == 0)
        return true;
    const Direitos d = direitosDe(st, acl);
    if (uid == st.st_uid)
        return d.dono & 2;
    for (const EntradaAcl &x : d.usuarios)
        if (x.id == uid)
            return x.perm & 2;
    // A matching group entry that grants decides; matching entries that all refuse deny;
    // no match leaves the others' bits.
    bool casou = false;
    if (temGrupo(grupos, st.st_gid)) {
        casou = true;
        if (d.grupoDono & 2)
            return true;
    }
    for (const EntradaAcl &x : d.grupos)
        if (temGrupo(grupos, gid_t(x.id))) {
            casou = true;
            if (x.perm & 2)
                return true;
        }
    return casou ? false : (d.outros & 2) != 0;
}

} // namespace

bool podeGravar(uid_t uid, const struct stat &st, const Acl &acl)
{
    std::vector<gid_t> grupos;
    if (uid != 0)
        gruposDe(uid, grupos);
    return gravaCom(uid, grupos, st, acl);
}

bool euPossoGravar(const struct stat &st, const Acl &acl)
{
    // The process's own groups: its effective group and the supplementary ones.
    std::vector<gid_t> grupos(1, ::getegid());
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        grupos.resize(size_t(n) + 1);
        const int m = ::getgroups(n, grupos.data() + 1);
        grupos.resize(size_t(m > 0 ? m : 0) + 1);
    }
    return gravaCom(::geteuid(), grupos, st, acl);
}

QString nomeDoUsuario(uid_t uid)
{
    QString nome;
    if (contaDoUsuario(uid, [&](const struct passwd &pw) { nome = QString::fromLocal8Bit(pw.pw_name); }))
        return nome;
    return QString::number(uid);
}

bool soEscritoresDe(const struct stat &j, const Acl &aclJ, const struct stat &arq, const Acl &aclArq, quint16 bits)
{
    // Its owner may always change its rights.
    if (!podeGravar(j.st_uid, arq, aclArq))
        return false;
    const Direitos dj = direitosDe(j, aclJ), d = direitosDe(arq, aclArq);
    for (const EntradaAcl &x : dj.usuarios)
        if ((x.perm & bits) && !podeGravar(uid_t(x.id), arq, aclArq))
            return false;
    if ((dj.grupoDono & bits) && !grupoPodeGravar(j.st_gid, arq, d))
        return false;
    for (const EntradaAcl &x : dj.grupos)
        if ((x.perm & bits) && !grupoPodeGravar(gid_t(x.id), arq, d))
            return false;
    return !(dj.outros & bits) || outrosPodemGravar(j, dj, arq, d);
}

bool soDosEscritores(const struct stat &st, const Acl &acl, const struct stat &arq, const Acl &aclArq, quint16 bits)
{
    const bool oProprio = st.st_dev == arq.st_dev && st.st_ino == arq.st_ino;
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && !oProprio && soEscritoresDe(st, acl, arq, aclArq, bits);
}

namespace {

// The rights direitosDoArquivo gives a file of the user dono and the group grupo beside
// arq: the ACL (none where the mode says it all) and the mode where no ACL is kept.
void direitosPara(uid_t dono, gid_t grupo, const struct stat &arq, const Acl &aclArq, bool soQuemGrava, Acl &acl, mode_t &modo)
{
    Direitos d = direitosDe(arq, aclArq);
    const quint16 rw = 6;
    // Read and write to those who may write the file, and, unless only they may open it,
    // read to its readers.
    const auto direito = [&](quint16 p) { return quint16((p & 2) ? rw : soQuemGrava ? 0 : (p & 4)); };
    d.dono = direito(d.dono);
    d.grupoDono = direito(d.grupoDono);
    d.outros = direito(d.outros);
    for (EntradaAcl &x : d.usuarios)
        x.perm = direito(x.perm);
    for (EntradaAcl &x : d.grupos)
        x.perm = direito(x.perm);
    const quint16 grupoProprio = grupo == arq.st_gid ? d.grupoDono : quint16(0);
    modo = mode_t(S_IRUSR | S_IWUSR | (grupoProprio << 3) | (d.outros & rw));
    acl.entradas.clear();
    if (d.usuarios.empty() && d.grupos.empty() && dono == arq.st_uid && grupo == arq.st_gid)
        return;
    std::vector<EntradaAcl> &e = acl.entradas;
    e.push_back({AclDono, rw, kSemId});
    std::vector<EntradaAcl> usuarios;
    if (arq.st_uid != dono)
        usuarios.push_back({AclUsuario, quint16(d.dono & rw), quint32(arq.st_uid)});
    for (const EntradaAcl &x : d.usuarios)
        if (x.id != dono && x.id != arq.st_uid)
            usuarios.push_back({AclUsuario, quint16(x.perm & rw), x.id});
    std::vector<EntradaAcl> grupos;
    if (grupo != arq.st_gid)
        grupos.push_back({AclGrupo, quint16(d.grupoDono & rw), quint32(arq.st_gid)});
    for (const EntradaAcl &x : d.grupos) {
        auto it = std::find_if(grupos.begin(), grupos.end(), [&](const EntradaAcl &g) { return g.id == x.id; });
        if (it != grupos.end())
            it->perm |= quint16(x.perm & rw);
        else
            grupos.push_back({AclGrupo, quint16(x.perm & rw), x.id});
    }
    auto porId = [](const EntradaAcl &a, const EntradaAcl &b) { return a.id < b.id; };
    std::sort(usuarios.begin(), usuarios.end(), porId);
    std::sort(grupos.begin(), grupos.end(), porId);
    e.insert(e.end(), usuarios.begin(), usuarios.end());
    e.push_back({AclGrupoDono, grupoProprio, kSemId});
    e.insert(e.end(), grupos.begin(), grupos.end());
    e.push_back({AclMascara, rw, kSemId});
    e.push_back({AclOutros, quint16(d.outros & rw), kSemId});
}

bool mesmasEntradas(const Acl &a, const Acl &b)
{
    return std::equal(a.entradas.begin(), a.entradas.end(), b.entradas.begin(), b.entradas.end(),
                      [](const EntradaAcl &x, const EntradaAcl &y) {
                          return x.tag == y.tag && x.perm == y.perm && ((x.tag != AclUsuario && x.tag != AclGrupo) || x.id == y.id);
                      });
}

} // namespace

void direitosDoArquivo(int fd, const struct stat &arq, const Acl &aclArq, bool soQuemGrava)
{
    // The new file belongs to the file's group where this user may give it (a setgid
    // folder would otherwise hand it the folder's group, whose members may not write the file).
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return;
    if (st.st_gid != arq.st_gid && ::fchown(fd, uid_t(-1), arq.st_gid) == 0)
        st.st_gid = arq.st_gid;
    Acl acl;
    mode_t modo = 0;
    direitosPara(st.st_uid, st.st_gid, arq, aclArq, soQuemGrava, acl, modo);
    if (!acl.vazia() && escreveAcl(fd, acl))
        return;
    // No ACL needed, or none kept here: the mode alone, never wider than the file's (an
    // ACL it has, from the folder's default or from rights of before, goes).
    escreveAcl(fd, Acl{});
    ::fchmod(fd, modo);
}

bool temDireitosDoArquivo(int fd, const struct stat &st, const struct stat &arq, const Acl &aclArq, bool soQuemGrava)
{
    Acl quer, tem;
    mode_t modo = 0;
    direitosPara(st.st_uid, st.st_gid, arq, aclArq, soQuemGrava, quer, modo);
    if (!leAcl(fd, tem))
        return false;
    if (!tem.vazia() || (!quer.vazia() && aclNoSistema(fd)))
        return mesmasEntradas(tem, quer);
    return (st.st_mode & 07777) == modo;
}
