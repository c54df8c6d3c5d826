#pragma once
// Who may write a file, judged as the kernel does (owner, every group of the user, mode
// and access ACL), and the access ACL itself: kept by a replace, and given to the new
// text of a write in place so that everyone who may write the file may read and clear it.
#include <QString>

#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// One entry of an access ACL: its tag, its permission bits (read 4, write 2, execute 1)
// and, for a named user or group, its id.
struct EntradaAcl {
    enum Tag : quint16 { Dono = 0x01, Usuario = 0x02, GrupoDono = 0x04, Grupo = 0x08, Mascara = 0x10, Outros = 0x20 };
    quint16 tag = 0;
    quint16 perm = 0;
    quint32 id = 0xFFFFFFFFu;
};

// A file's access ACL: its entries, none when it has none (or its file system keeps none).
struct Acl {
    std::vector<EntradaAcl> entradas;
    bool vazia() const { return entradas.empty(); }
};

// The file's access ACL. False when it could not be read.
bool leAcl(int fd, Acl &acl);
// Gives the file the ACL (none: the file keeps its mode alone, an ACL it had goes).
bool escreveAcl(int fd, const Acl &acl);
// The new file gets exactly the old file's access ACL: its own (from a folder's default
// ACL) goes where the old one has none.
bool copiaAcl(int de, int para);

// Whether the user may write the file st (with its access ACL acl), by the user's id and
// every group the account database gives him (a user it does not know has none). For this
// process itself, euPossoGravar: its own credentials count (after newgrp or sg they are
// not the account database's).
bool podeGravar(uid_t uid, const struct stat &st, const Acl &acl);
bool euPossoGravar(const struct stat &st, const Acl &acl);

// The user's login name, or his number where the account database does not know him.
QString nomeDoUsuario(uid_t uid);

// The groups of a user (his primary one first); false for a user the database does not
// know. Tests give users and groups of their own; an empty function restores the real one.
using GruposDoUsuario = std::function<bool(uid_t, std::vector<gid_t> &)>;
void defineGruposDoUsuario(GruposDoUsuario f);

// Whether everyone whom the file j (with its access ACL aclJ) grants any of bits (2: write;
// 6: read or write, i.e. an open), its owner always (he may change its rights), may write
// the file arq now, judged as the kernel would judge each of them; where a class of users
// (a group, the others) cannot be shown to be writers of arq, false.
bool soEscritoresDe(const struct stat &j, const Acl &aclJ, const struct stat &arq, const Acl &aclArq, quint16 bits);

// Whether the object st (with its access ACL acl) stands for the writers of the file arq,
// as a journal or a lock file beside it must to count: a regular file with one link that
// is not arq itself, and everyone it grants any of bits may write arq now (soEscritoresDe).
bool soDosEscritores(const struct stat &st, const Acl &acl, const struct stat &arq, const Acl &aclArq, quint16 bits);

// Gives the file fd, just made by this user beside the file arq (with its ACL aclArq),
// the rights the file has: everyone who may write arq, its owner, group and ACL users
// included, may read and write it; its readers may read it unless soQuemGrava; nobody
// else may open it (its maker keeps read and write).
void direitosDoArquivo(int fd, const struct stat &arq, const Acl &aclArq, bool soQuemGrava = false);
// Whether the file fd (status st) has exactly the rights direitosDoArquivo gives it now.
bool temDireitosDoArquivo(int fd, const struct stat &st, const struct stat &arq, const Acl &aclArq, bool soQuemGrava);
