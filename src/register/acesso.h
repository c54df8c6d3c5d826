#pragma once
// The access rule: which password an action asks before it runs, from the administrator
// password "SMAD" and the four restrictions "SMOP1" to "SMOP4" of the settings file, and
// the hand-shake with the password prompt (G().SenhaEsperada / G().SenhaOk).
#include <QString>

struct DadosAluno;

// SenhaEsperada that puts the prompt in administrator mode.
inline constexpr char SENHA_ADMINISTRADOR[] = "ADMNISTRADOR";

// Restriction keys, one per guarded kind of action.
inline constexpr char RESTRICAO_CADASTRAR[] = "SMOP1";  // "Cadastrar Alunos"
inline constexpr char RESTRICAO_EXCLUIR[] = "SMOP2";    // "Excluir Alunos"
inline constexpr char RESTRICAO_MANUTENCAO[] = "SMOP3"; // "Acessar manutenção do cadastro"
inline constexpr char RESTRICAO_PERFIL[] = "SMOP4";     // "Alterar Perfil do usuário"

enum class SenhaPedida { Nenhuma, Administrador, Aluno };

// The stored administrator password ("" = none).
QString SenhaAdministrador();
// The free marker of a restriction key: the stored form of the key's own name.
QString MarcaLivre(const QString &chave);
// True unless the key holds its free marker (a missing or empty key is restricted).
bool RestricaoAtiva(const QString &chave);
// The rule: the administrator password when the action's restriction is set and an
// administrator password exists; else the student's own when the action concerns a
// student (aluno not null) who has one; else nothing. chave "" = no restriction.
SenhaPedida SenhaDaAcao(const QString &chave, const DadosAluno *aluno);

// The hand-shake: SenhaOk := false, SenhaEsperada := esperada, the prompt modally;
// returns SenhaOk.
bool PedeSenha(const QString &esperada);
// Applies the rule and, when it asks one, the hand-shake. True = the action may go on.
// perguntou (optional) tells whether a password was asked.
bool LiberaAcao(const QString &chave, const DadosAluno *aluno, bool *perguntou = nullptr);

// Writes the stored form of senha to "SMAD" ("" removes the password); true = written.
bool GravaSenhaAdministrador(const QString &senha);
// The messages when "SMAD", or one of the restrictions, cannot be written.
inline const QString kSenhaNaoGravada =
    QStringLiteral("Não foi possível gravar a senha no arquivo de configuração.\r\r"
                   "Verifique se o arquivo está protegido contra gravação.");
inline const QString kRestricoesNaoGravadas =
    QStringLiteral("Não foi possível gravar as restrições no arquivo de configuração.\r\r"
                   "Verifique se o arquivo está protegido contra gravação.");
// A student password's characters all belong to the password set (an empty one does).
bool CaracteresDeSenhaValidos(const QString &senha);

// The prompt's check of a typed password: the administrator password (when one is set,
// in either stored form) is always accepted; a student's stored password only in
// student mode.
bool SenhaAceita(const QString &digitada);
