#include "moduloapoio.h"

#include "rede.h"
#include "shell/config.h"
#include "shell/cp1252.h"
#include "shell/globais.h"
#include "shell/pastas.h"
#include "shell/texto.h"

#include <QUrl>
#include <algorithm>

namespace {
QString titulo()
{
    return G().TituloAplicacao.isEmpty() ? QString::fromLatin1(TITULO_APLICACAO) : G().TituloAplicacao;
}

QString config(const char *chave) { return LeConfig(QStringLiteral("Config"), QLatin1String(chave), QString()); }

QString corpoComoTexto(const QByteArray &b)
{
    QString t = QString::fromUtf8(b);
    return t.contains(QChar::ReplacementCharacter) ? cp1252::decode(b) : t;
}

QString obtem(int cliente, const QString &url, const QString &agente, qint16 nivel)
{
    Rede *r = rede();
    if (!r)
        return QString();
    const RespostaHttp resp = r->obtem(cliente, url, agente, TemposDoNivel(nivel));
    return resp.status == 200 ? corpoComoTexto(resp.corpo) : QString();
}
}

QString ServidorAtualizacao() { return config("ServidorAtualizacao"); }
QString SiteFabricante() { return config("SiteFabricante"); }

QString UrlNoHost(const QString &host, const QString &caminho)
{
    if (host.isEmpty())
        return QString();
    // The setting names a host (and port) only: nothing in it may add a user, a path,
    // a query or a fragment to the address.
    const QUrl base(QStringLiteral("https://") + host, QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty() || !base.userInfo().isEmpty() || !base.path().isEmpty() ||
        base.hasQuery() || base.hasFragment())
        return QString();
    return QStringLiteral("https://") + host + QLatin1Char('/') + caminho;
}

QString EnderecoSite() { return UrlNoHost(SiteFabricante(), QString()); }

TemposHttp TemposDoNivel(qint16 nivel)
{
    switch (nivel) {
    case 1: return {1000, 1000, 2000, 2000};
    case 3: return {4000, 4000, 6000, 6000};
    default: return {2000, 2000, 3000, 3000};
    }
}

QString UrlAtualizacao()
{
    const QString base = UrlNoHost(ServidorAtualizacao(), QStringLiteral("update.php"));
    if (base.isEmpty())
        return QString();
    return base + QStringLiteral("?vl=") + G().VersaoAtual + QStringLiteral("&sigla=") + QStringLiteral("&reg=") +
           QStringLiteral("true") + QStringLiteral("&prog=") + SubstituiTexto(titulo(), QStringLiteral(" "), QStringLiteral("%20"));
}

QString ObtemUrlXmlHttp(const QString &url, const QString &agente, qint16 nivel) { return obtem(1, url, agente, nivel); }
QString ObtemUrlWinHttp(const QString &url, const QString &agente, qint16 nivel) { return obtem(2, url, agente, nivel); }

QString ConsultaAtualizacao()
{
    // Without an update server there is nothing to wait for.
    const QString url = UrlAtualizacao();
    if (url.isEmpty())
        return QString::fromUtf8(MSG_SEM_CONEXAO);
    const QString agente = QString::fromLatin1(AGENTE_ATUALIZACAO);
    QString corpo = ObtemUrlXmlHttp(url, agente, 2);
    if (!corpo.contains(SEP_RESPOSTA)) {
        corpo = ObtemUrlWinHttp(url, agente, 2);
        if (!corpo.contains(SEP_RESPOSTA))
            return QString::fromUtf8(MSG_SEM_CONEXAO);
    }
    const QString atual = QString::number(VP_VERSAO_MAJOR) + QLatin1Char('.') + QString::number(VP_VERSAO_MINOR) +
                          QLatin1Char('.') + QString::number(VP_VERSAO_REVISION);
    if (ComparaVersao(atual, PegaCampo(corpo, SEP_RESPOSTA, 2)))
        return SEP_RESPOSTA + QStringLiteral("Link") + corpo;
    return QStringLiteral("Você já está utilizando a versão mais recente do ") + titulo();
}

namespace {
// The leading number of a text as ValNumero reads it, but one too long for a double
// (ValNumero's 0) is the infinity of its sign, so that it clamps like any large number.
double numeroInicial(const QString &texto)
{
    const double v = ValNumero(texto);
    if (v != 0)
        return v;
    const QString t = texto.trimmed();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    for (qsizetype i = negativo || t.startsWith(QLatin1Char('+')) ? 1 : 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        if (c != QLatin1Char('0'))
            return negativo ? -qInf() : qInf();
    }
    return 0;
}
}

qint16 ParteVersao(const QString &versao, int n)
{
    // The leading number of the part, to the nearest integer (halves to even), held
    // in 16 bits; a number beyond that range stops at its end.
    const double v = std::clamp(numeroInicial(PegaCampo(versao, QStringLiteral("."), n)), -32768.0, 32767.0);
    return qint16(ArredondaPar(v));
}

bool ComparaVersao(const QString &atual, const QString &ultima)
{
    for (int n = 1; n <= 3; ++n) {
        const qint16 a = ParteVersao(atual, n), u = ParteVersao(ultima, n);
        if (u != a)
            return u > a;
    }
    return false;
}

QString ArquivoInstalador()
{
    return PastaDocumentos() + SubstituiTexto(titulo(), QStringLiteral(" "), QString()) + QStringLiteral(".exe");
}
