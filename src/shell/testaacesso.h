#pragma once
// The register folder access test and the register-folder routines around it.
#include "files/falhas.h"   // ErroDoSistema, CaminhoDeRede

#include <QString>
#include <functional>

// Name of the register file in its folder (G().ArquivoCadastro once the start screen set it).
inline constexpr char ARQUIVO_CADASTRO[] = "alunos.vpx";
// G().ArquivoCadastro, or ARQUIVO_CADASTRO while that is still empty.
QString NomeArquivoCadastro();

// Probes a register folder: modo "Gravar" (write probe, "alunos.bak") or "Ler" (read
// probe, "testevpx"; with the full probe the register "alunos.vpx" itself). The caller's
// folder is rewritten in place (a drive root of the Documents folder becomes the
// Documents folder; one trailing separator). A failure is explained in a message box.
// Returns 0 (go on), -1 (give up) or the error number 70/71 to try again.
int TestaAcesso(QString &pasta, const QString &modo, bool sondaCompleta);
// The folder the register should use: the Documents folder when pasta is the root of
// the drive that holds it (moving a register kept there), else pasta.
QString AjustaLocalCadastro(const QString &pasta);
// The last `ultimos` characters of entrada, of them the first `primeiros`, as a folder,
// through AjustaLocalCadastro.
QString UnidadeDoCombo(const QString &entrada, int ultimos, int primeiros);
// True when the file exists and holds at least one non-empty line.
bool ArquivoTemDados(const QString &arquivo);

// This platform's drive root: the mount point of the file system that holds a path,
// with a trailing separator ("" when unknown).
QString RaizUnidade(const QString &caminho);
// Replaces how the mount point is found (tests); an empty function restores the real one.
void defineRaizUnidade(std::function<QString(const QString &)> f);

// A short description of a program error number, for messages that show one.
QString DescricaoErro(int numero);
