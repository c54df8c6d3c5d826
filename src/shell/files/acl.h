#pragma once
// Who may write a file, judged as the kernel does (owner, every group of the user, mode
// and access ACL), and the access ACL itself: kept by a replace, and given to the new
// text of a write in place so that everyone who may write the file may read and clear it.
#include <QByteArray>

#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// The file's access ACL; empty when it has none (or its file system keeps none). False
// when it could not be read.
bool leAcl(int fd, QByteArray &acl);
// The old file's access ACL, where it has one, goes to the new file.
bool copiaAcl(int de, int para);

// Whether the user may write the file st (with its access ACL acl), by the user's id and
// every group the account database gives him (a user it does not know has none).
bool podeGravar(uid_t uid, const struct stat &st, const QByteArray &acl);

// The groups of a user (his primary one first); false for a user the database does not
// know. Tests give users and groups of their own; an empty function restores the real one.
using GruposDoUsuario = std::function<bool(uid_t, std::vector<gid_t> &)>;
void defineGruposDoUsuario(GruposDoUsuario f);

// Whether everyone whom the file j (with its access ACL aclJ) grants any of bits (2: write;
// 6: read or write, i.e. an open), its owner always (he may change its rights), may write
// the file arq now, judged as the kernel would judge each of them; where a class of users
// (a group, the others) cannot be shown to be writers of arq, false.
bool soEscritoresDe(const struct stat &j, const QByteArray &aclJ, const struct stat &arq, const QByteArray &aclArq, quint16 bits);

// Gives the file fd, just made by this user beside the file arq (with its ACL aclArq),
// the rights the file has: everyone who may write arq, its owner, group and ACL users
// included, may read and write it; its readers may read it unless soQuemGrava; nobody
// else may open it (its maker keeps read and write).
void direitosDoArquivo(int fd, const struct stat &arq, const QByteArray &aclArq, bool soQuemGrava = false);
