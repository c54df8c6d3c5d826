#pragma once
// Shared helpers of the tests: a scratch program folder with the platform double.
#include "shell/platform/servicosteste.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <sys/types.h>
#include <vector>

// A fresh program folder ("Dados" included unless asked otherwise) in a temporary
// directory, with ServicosTeste installed and pointing at it. Documents and cache
// folders are made inside it too, and the registry store lives in its "registro" folder.
class AmbienteTeste {
public:
    explicit AmbienteTeste(bool comDados = true);
    ~AmbienteTeste();
    ServicosTeste &s;
    QString programa() const;         // with trailing separator
    QString caminho(const QString &relativo) const;
    QString documentos() const;
    QString registro() const;         // the registry store's folder, with trailing separator
    void grava(const QString &relativo, const QByteArray &bytes) const;
    QByteArray le(const QString &relativo) const;
    // The double answers the real screen's DPI, and the windows adapt to it as after the
    // program's start-up (for pictures taken on a display). Returns that DPI.
    int usaDpiDaTela();

private:
    QTemporaryDir m_dir;
};

// A bound for a call that must not block (a FIFO opened for reading waits for a writer):
// a call that hangs ends the test program instead of hanging the suite.
struct Prazo {
    explicit Prazo(unsigned segundos);
    ~Prazo();
};

// Runs f in a child process, which the fault seam may end in the middle of a write;
// returns the child's exit code (137 when it died at the cut, -1 when it could not run).
int emFilho(const std::function<int()> &f);
// Runs each f in a child of its own, all at once: their exit codes, in the same order.
std::vector<int> emFilhos(const std::vector<std::function<int()>> &fs);
// Makes this process the user uid with these groups (the first his primary one), as a
// login would; root (uid 0) stays as he is. False when the ids could not be set.
bool tornaSe(uid_t uid, const std::vector<gid_t> &grupos);
// f run as that user, for a child: f's result, 100 when the ids could not be set.
std::function<int()> comoUsuario(uid_t uid, std::vector<gid_t> grupos, std::function<int()> f);
// Runs f in a child as that user: its exit code, 100 when the ids could not be set (137
// when the fault seam cut it).
int emFilhoComo(uid_t uid, const std::vector<gid_t> &grupos, const std::function<int()> &f);

// Gives the file the access ACL written as text ("u::rw-,u:1002:rw-,g::r--,m::rw-,o::---",
// numeric ids); the three entries of a mode alone leave the file that mode and no ACL.
// False where it could not be set (a file system that keeps no ACLs). With padrao, a
// folder's default ACL, which the files made in it inherit.
bool poeAcl(const QString &arquivo, const QString &texto, bool padrao = false);
// The file's access ACL as that text (abbreviated tags, numeric ids, in the kernel's
// order); empty where the file has none, "?" where it could not be read.
QString aclComoTexto(const QString &arquivo);

// Ends a whole suite that cannot run here (its reason printed, as QSKIP prints one) with
// the exit code the test runner counts as skipped, so that nobody reads it as passed.
inline constexpr int kSuitePulada = 77;
[[noreturn]] void pulaSuite(const char *motivo);

// Copies the files of a folder and of its subfolders into another one (made as needed).
bool copiaPasta(const QString &de, const QString &para);
