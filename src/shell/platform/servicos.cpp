/*
 * Keeps the one Servicos in use, made as ServicosQt on the first svc() unless instalaServicos put
 * another there.
 */
#include "servicos.h"

#include "servicosqt.h"

namespace {
std::unique_ptr<Servicos> &atual()
{
    static std::unique_ptr<Servicos> s;
    return s;
}
}

Servicos &svc()
{
    auto &s = atual();
    if (!s) {
        s = std::make_unique<ServicosQt>();
        instalaFalhasArquivo(s.get());
    }
    return *s;
}

// After a null novo, the next svc() makes a ServicosQt.
std::unique_ptr<Servicos> instalaServicos(std::unique_ptr<Servicos> novo)
{
    auto antigo = std::move(atual());
    atual() = std::move(novo);
    instalaFalhasArquivo(atual().get());
    return antigo;
}
