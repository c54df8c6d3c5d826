#pragma once
// The student register "alunos.vpx": an INI-style file (Windows-1252, CR LF) with one
// section "lista" and one line per student, key = Codigo, value = Nome(*)LicaoAtual(*)
// VelocidadeMinima(*)PrecisaoMinima(*)Senha. A deleted student keeps his key with the
// value "Excluir". The in-memory register is G().Alunos (indexed from 1).
// No widgets here: the start screen shows the lists, the wait panel and the message.
#include "shell/globais.h"
#include "shell/testaacesso.h"   // ARQUIVO_CADASTRO, NomeArquivoCadastro

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// PastaCadastro followed by ArquivoCadastro ("alunos.vpx" when that is still empty);
// "" while no register folder is set.
QString CaminhoCadastro();

// What a load of the register did.
struct ResultadoCarga {
    // The access test gave up (or the user cancelled it): nothing was read, G().Alunos
    // and G().AlunoAtual are as they were. The lists stay empty.
    bool desistiu = false;
    // Students now in G().Alunos (1..alunosLidos), in file order; also after an error
    // (the students of the lines before the failing one).
    int alunosLidos = 0;
    // Where the load failed: "H" (create), "J" (open), "K" (read), or "" (presence test,
    // or no failure); erro is the error number (0 = none).
    QString passo;
    int erro = 0;
    // The message to show in a box with one OK button ("Erro número K13"), "" = none.
    QString mensagem;
    bool falhou() const { return erro != 0; }
};

// The load of the register. Loops on TestaAcesso(caminho, "Ler", false) until it gives
// 0 or -1 (it may rewrite caminho: pass G().PastaCadastro); creates a missing file
// empty, converts an old unkeyed file (UpdateDataBase), then reads every student line
// into G().Alunos and sets G().AlunoAtual to 0. Shows only the access test's boxes;
// the caller shows res.mensagem.
ResultadoCarga CarregaCadastro(QString &caminho);

// Converts a register without the line "[lista]" (one unkeyed value per line) to the
// keyed format; a file with that line is left untouched. Failures are silent and leave
// the file as it was.
void UpdateDataBase(const QString &arquivo);

// A failed write's message, with a paragraph more where the register's write was refused
// over its lock file or another name of it: that file's path and owner, for the administrator.
QString ComAvisoDaTrava(const QString &mensagem);

// Writes student i's line (G().Alunos[i]) into the register; true when written.
bool GravaAluno(int i);
// Writes a new student's line (G().Alunos[i]) into the register; true when written. Every
// window that adds a student goes through here: under the register's lock, a key that the
// file already holds (a deleted student's included) is drawn again with GeraCodigo, so two
// students added at once never share one. G().Alunos[i].Codigo takes the key written.
bool GravaNovoAluno(int i);
// Marks student i deleted ("Excluir" under his key); true when written. G().Alunos is
// not changed: callers reload.
bool ExcluiAluno(int i);
// Marks the students with these keys deleted in one read-modify-write of the register
// under its lock, so that a line another computer writes meanwhile is kept: all of them
// or, on a failure, none. Returns the error number (0 = written).
int ExcluiAlunos(const QStringList &codigos);
// Rewrites the register as the one line "[lista]" (every student gone), under its lock.
// Returns the error number (0 = written); on a failure the file is as it was.
int EsvaziaCadastro();
// The one-line read: the value of the key Codigo in the register, or "" when absent.
QString LeLinhaAluno(const QString &codigo);

// Reads a number field of a register line or value as the load does (a whole decimal
// number, optional sign, blanks around it): 0 when read, 13 when not a number, 6 when
// outside the 16-bit range.
int LeNumeroCampo(QStringView campo, qint16 &valor);
// Fills a student from the value of his line (no key: field 1 is the name), as Entrar
// refreshes him; returns 0 or the error of the first number that cannot be read (the
// fields after it keep their values).
int AtualizaAlunoDoValor(DadosAluno &aluno, const QString &valor);
// Reads one whole register line (key=value) into a student. With paraNoErro the first
// number that cannot be read ends the reading (its error is returned); without it, a
// bad number leaves that field as it was and the other fields are still read.
int LeLinhaCadastro(QStringView linha, DadosAluno &aluno, bool paraNoErro = true);
// Calls f for every student line of a register text in file order (lines split at CR
// LF, LF or CR; empty lines, the line "[lista]" and lines containing "=Excluir" are
// left out); f returns false to stop.
void ParaCadaLinhaDeAluno(const QString &texto, const std::function<bool(QStringView)> &f);

// Import of the previous version's register ("alunos", no extension, one old-format line
// per student with the old lesson numbers) from each of the given folders.
void ImportaBancoVersaoAnterior(const QStringList &pastas);
// Renumbers the lessons of an old register of at most 100 lines (UpdateAula on each).
void UpdateCadastro(const QString &arquivo);
// One old line with its lesson number mapped to the current course.
QString UpdateAula(const QString &linha);

// Installs GravaAluno as the lessons' hook (ganchosCadastro().gravaAluno).
void instalaGanchosCadastro();
