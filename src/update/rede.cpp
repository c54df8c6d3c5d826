/*
 * Hands out one shared network object, loaded from its module on first demand; a failed load is
 * not retried until instalaRede(nullptr) clears the mark.
 */
#include "rede.h"

#include "shell/platform/servicos.h"

#include <QLibrary>

namespace {
Rede *g_rede = nullptr;
bool g_tentou = false;
}

Rede *rede()
{
    if (!g_rede && !g_tentou) {
        g_tentou = true;
        using Cria = Rede *(*)();
        const auto cria = reinterpret_cast<Cria>(
            QLibrary::resolve(svc().pastaPrograma() + QStringLiteral("/vortiplex_rede"), "vortiplex_rede_cria"));
        if (cria)
            g_rede = cria();
    }
    return g_rede;
}

void instalaRede(Rede *r)
{
    g_rede = r;
    g_tentou = r != nullptr;
}
