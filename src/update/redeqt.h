#pragma once
// The network on libcurl, driven from the event loop. The program reaches it through the
// module "vortiplex_rede"; tests link it in and install it with instalaRede(redeInterna()).
#include "rede.h"

#include <QList>
#include <QNetworkProxy>
#include <functional>

Rede *redeInterna();

// The authorities (a PEM file) server certificates are checked against in place of the
// system's; empty: the system's. Tests hand their own test authority to it; the module
// exports the same as vortiplex_rede_autoridades(const char *).
void usaAutoridades(const QByteArray &arquivoPem);

// Who client 1 asks for the proxy of each address; empty: the system's settings
// (QNetworkProxyFactory::systemProxyForQuery).
using ConsultaProxy = std::function<QList<QNetworkProxy>(const QNetworkProxyQuery &)>;
void usaConsultaProxy(ConsultaProxy c);
