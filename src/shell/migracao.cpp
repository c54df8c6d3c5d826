#include "migracao.h"

#include "clsregistryaccess.h"
#include "codifica.h"
#include "config.h"
#include "cp1252.h"
#include "globais.h"

#include <QCryptographicHash>

namespace {

const QString kConfig = QStringLiteral("Config");
// Old values that were copied but could not be blanked (no right to write the old
// key): the settings file remembers a fingerprint of each, so that a later start does
// not copy it again over a setting changed since.
const QString kMigrados = QStringLiteral("Migracao");

QString chaveAntiga(const QString &raiz, const QString &subchave)
{
    const QString titulo = G().TituloAplicacao.isEmpty() ? QString::fromLatin1(TITULO_APLICACAO) : G().TituloAplicacao;
    QString k = raiz + QStringLiteral("\\Software\\Zolfen\\") + titulo;
    if (!subchave.isEmpty())
        k += QLatin1Char('\\') + subchave;
    return k;
}

QString marca(const QString &valorAntigo)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(cp1252::encode(valorAntigo), QCryptographicHash::Sha256).toHex());
}

bool jaCopiado(const QString &nome, const QString &valorAntigo)
{
    return LeConfig(kMigrados, nome, QString()) == marca(valorAntigo);
}

// After a copy: blanks the old value under each root; when the root the value was read
// from (origem) keeps it, whichever root came last, remembers that it was copied.
void esvazia(const QString &nome, const QString &valorAntigo, const QString &origem, const QStringList &raizes)
{
    bool esvaziado = false;
    for (const QString &raiz : raizes)
        if (GravaRegistro(nome, QString(), raiz, QString()) && raiz == origem)
            esvaziado = true;
    if (!esvaziado)
        GravaConfig(kMigrados, nome, marca(valorAntigo));
}

struct Opcao {
    const char *chave;
    bool padrao;
};

} // namespace

QString LeRegistro(const QString &nome, const QString &padrao, const QString &raiz, const QString &subchave)
{
    return AcessoRegistro().ReadString(chaveAntiga(raiz, subchave), nome, padrao, false, false);
}

bool GravaRegistro(const QString &nome, const QString &valor, const QString &raiz, const QString &subchave)
{
    AcessoRegistro().WriteString(chaveAntiga(raiz, subchave), nome, valor, false);
    return LeRegistro(nome, QString(), raiz, subchave) == valor;
}

void MigraConfiguracoes()
{
    const QString hkcu = QStringLiteral("HKCU"), hklm = QStringLiteral("HKLM");
    // 1. The register folder, from the user's key.
    const QString banco = LeRegistro(QStringLiteral("Banco"), QString(), hkcu, QString());
    if (!banco.isEmpty() && !jaCopiado(QStringLiteral("Banco"), banco) &&
        !GravaConfig(kConfig, QStringLiteral("Banco"), banco))
        esvazia(QStringLiteral("Banco"), banco, hkcu, {hklm, hkcu});
    // 2. The administrator password, stored again in the form the password windows write
    //    (one that the settings file gives back unchanged).
    const QString smad = LeRegistro(QStringLiteral("SMAD"), QString(), hklm, QString());
    const QString senha = DecifraTexto(smad, codifica::chaveAdministrador());
    if (!senha.isEmpty() && !jaCopiado(QStringLiteral("SMAD"), smad) &&
        !GravaConfig(kConfig, QStringLiteral("SMAD"), FormaGuardadaSenhaAdministrador(senha)))
        esvazia(QStringLiteral("SMAD"), smad, hklm, {hklm});
    // 3. The restrictions, unchanged.
    for (const char *k : {"SMOP1", "SMOP2", "SMOP3"}) {
        const QString nome = QLatin1String(k);
        const QString v = LeRegistro(nome, QString(), hklm, QString());
        if (!v.isEmpty() && !jaCopiado(nome, v) && !GravaConfig(kConfig, nome, v))
            esvazia(nome, v, hklm, {hklm});
    }
    // 4. Each option the settings file lacks, from the old subkey or its default.
    static constexpr Opcao kOpcoes[] = {
        {"ABNT2", true}, {"PORTUGAL", false}, {"TocarSom", true}, {"MarcarTeclas", false}, {"AlertaNoLabel", true}};
    for (const Opcao &o : kOpcoes) {
        const QString chave = QLatin1String(o.chave);
        if (!LeConfig(kConfig, chave, QString()).isEmpty())
            continue;
        const QString antigo = AcessoRegistro().ReadString(chaveAntiga(hkcu, QStringLiteral("OPC")), chave, QString());
        GravaConfig(kConfig, chave, ConverteLogico(antigo, o.padrao) ? QStringLiteral("1") : QStringLiteral("0"));
    }
}
