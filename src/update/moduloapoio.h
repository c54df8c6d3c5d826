#pragma once
// The update query: the request to the update server, its answer, the version
// comparison and the settings the update needs.
#include <QString>
#include <QtGlobal>

// Separator of the server's answer and of ResultadoAtualizacao.
inline const QString SEP_RESPOSTA = QStringLiteral("!*!");
inline const char *const MSG_SEM_CONEXAO = "Não foi possível conectar ao servidor";
// The browser identification the query sends as its agent.
inline const char *const AGENTE_ATUALIZACAO =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/132.0.0.0 Safari/537.36 Edg/132.0.0.0";

// Settings of section "Config". Empty values mean: no update server, no web site,
// no signing identity (then no installer is ever started).
QString ServidorAtualizacao();   // "host" or "host:port"
QString SiteFabricante();        // "host" or "host:port"
QString EnderecoSite();          // "https://host/", "" without a web site
// "https://" + host + path, or "" when the host is empty or would change the address
// beyond its host and port.
QString UrlNoHost(const QString &host, const QString &caminho);

QString UrlAtualizacao();        // "" when no update server is set
QString ConsultaAtualizacao();   // ResultadoAtualizacao
QString ObtemUrlXmlHttp(const QString &url, const QString &agente, qint16 nivel);
QString ObtemUrlWinHttp(const QString &url, const QString &agente, qint16 nivel);
bool ComparaVersao(const QString &atual, const QString &ultima);
qint16 ParteVersao(const QString &versao, int n);
struct TemposHttp;
TemposHttp TemposDoNivel(qint16 nivel);
// Documents folder + application title without blanks + ".exe".
QString ArquivoInstalador();
