#pragma once
// Error numbers of the file operations and the fault seam every file operation asks
// first, so that tests (which run as root) can reach every error path.
#include <QString>

// File operations that can fail, for the fault seam.
enum class OpArquivo { Ler, Gravar, Criar, Excluir, CriarPasta, Listar, Renomear, Permissao };

// Error numbers of the file operations, as the program reports them.
enum ErroArquivo : int {
    ErroNenhum = 0,
    ErroMemoria = 7,        // out of memory: a file far larger than any the program writes
    ErroNomeArquivo = 52,   // bad file name or number
    ErroNaoEncontrado = 53, // file not found
    ErroPermissao = 70,     // permission denied
    ErroDiscoNaoPronto = 71,// disk not ready / medium missing
    ErroAcessoCaminho = 75, // path/file access error (read-only disk, ...)
    ErroCaminho = 76,       // path not found
    ErroEscrita = 61,       // disk full / write failed
};

class FalhasArquivo {
public:
    virtual ~FalhasArquivo() = default;
    // An error number to report instead of doing the operation, or ErroNenhum. The real
    // platform never injects anything.
    virtual int falhaArquivo(OpArquivo op, const QString &caminho);
    // A crash in the middle of a write: asked before each step that changes a file (n
    // bytes written, or 0 for a step without data: a truncation, a removal), it answers
    // how many of the bytes the step stores before the program dies, or -1 to go on.
    virtual qint64 corteEscrita(const QString &caminho, qint64 n);
    // Type of file system under a path ("nfs", "cifs", ...) as the platform names it.
    virtual QString tipoSistemaArquivos(const QString &caminho);
};

// The seam in force: the platform services install themselves (nullptr: none injects).
FalhasArquivo &falhasArquivo();
void instalaFalhasArquivo(FalhasArquivo *f);

// The program's error number (7, 52, 70, 71, 75, 76, 61) for a system error code (errno)
// met on a file or folder.
int ErroDoSistema(int codigo, const QString &caminho);
// Whether a system error code means that this user may not do it there (his rights, a
// read-only disk), as opposed to a fault of the disk or the name.
bool ehRecusa(int codigo);
// True for a share name (two leading separators) or a folder on a network file system.
bool CaminhoDeRede(const QString &caminho);
