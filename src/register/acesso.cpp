/*
 * Decides which password an action needs, asks for it and checks the typed text. LiberaAcao joins
 * the steps: SenhaDaAcao picks the kind of password from the settings and the student, then
 * PedeSenha runs the modal prompt, with the expected value and the outcome passing through the
 * shared globals. SenhaAceita checks against the stored administrator password first, then against
 * that expected value.
 */
#include "acesso.h"

#include "frmsenha.h"
#include "shell/codifica.h"
#include "shell/config.h"
#include "shell/cp1252.h"
#include "shell/perfil.h"
#include "shell/globais.h"
#include "shell/platform/servicos.h"

namespace {
QString leConfig(const QString &chave) { return LeConfig(QStringLiteral("Config"), chave, QString()); }
}

QString SenhaAdministrador() { return leConfig(QStringLiteral("SMAD")); }

bool GravaSenhaAdministrador(const QString &senha)
{
    return !GravaConfig(QStringLiteral("Config"), QStringLiteral("SMAD"), FormaGuardadaSenhaAdministrador(senha));
}

bool CaracteresDeSenhaValidos(const QString &senha)
{
    const QString conjunto = codifica::conjuntoSenha();
    for (const QChar c : senha)
        if (!conjunto.contains(c))
            return false;
    return true;
}

QString MarcaLivre(const QString &chave) { return CodificaTexto(chave, false); }

bool RestricaoAtiva(const QString &chave) { return leConfig(chave) != MarcaLivre(chave); }

SenhaPedida SenhaDaAcao(const QString &chave, const DadosAluno *aluno)
{
    // A restriction without an administrator password falls through: the student's own password is
    // then asked if he has one.
    if (!chave.isEmpty() && RestricaoAtiva(chave) && !SenhaAdministrador().isEmpty())
        return SenhaPedida::Administrador;
    if (aluno && !aluno->Senha.isEmpty())
        return SenhaPedida::Aluno;
    return SenhaPedida::Nenhuma;
}

bool PedeSenha(const QString &esperada)
{
    Globais &g = G();
    // Cleared before the prompt opens, so an earlier success cannot count for this action.
    g.SenhaOk = false;
    g.SenhaEsperada = esperada;
    svc().mostrarModal(new FrmSenha);
    return G().SenhaOk;
}

bool LiberaAcao(const QString &chave, const DadosAluno *aluno, bool *perguntou)
{
    const SenhaPedida pedida = SenhaDaAcao(chave, aluno);
    if (perguntou)
        *perguntou = pedida != SenhaPedida::Nenhuma;
    switch (pedida) {
    case SenhaPedida::Administrador: return PedeSenha(QString::fromLatin1(SENHA_ADMINISTRADOR));
    // aluno is not null here: SenhaDaAcao returns Aluno only after testing it.
    case SenhaPedida::Aluno: return PedeSenha(aluno->Senha);
    case SenhaPedida::Nenhuma: break;
    }
    return true;
}

bool SenhaAceita(const QString &digitada)
{
    const QString smad = SenhaAdministrador();
    // The plain form is also what older versions wrote, whatever it held.
    if (!smad.isEmpty() && (FormaGuardadaSenhaAdministrador(digitada) == smad ||
                            CifraTexto(digitada, codifica::chaveAdministrador()) == smad))
        return true;
    const QString &esperada = G().SenhaEsperada;
    // With the marker expected, only the administrator check above can succeed.
    return esperada != QLatin1String(SENHA_ADMINISTRADOR) && CodificaTexto(digitada, false) == esperada;
}
