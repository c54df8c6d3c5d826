/*
 * Two tables keyed by name hold window factories and actions; registering a name again replaces
 * its entry, and each lookup calls what is stored then.
 */
#include "janelas.h"

#include "platform/servicos.h"

#include <QDialog>
#include <QHash>

namespace {
QHash<QString, FabricaJanela> &fabricas()
{
    static QHash<QString, FabricaJanela> f;
    return f;
}
QHash<QString, Acao> &acoes()
{
    static QHash<QString, Acao> a;
    return a;
}
}

void registraJanela(const QString &nome, FabricaJanela fabrica) { fabricas().insert(nome, std::move(fabrica)); }

QDialog *criaJanela(const QString &nome)
{
    const auto it = fabricas().constFind(nome);
    return it == fabricas().constEnd() ? nullptr : (*it)();
}

int mostraJanela(const QString &nome)
{
    QDialog *j = criaJanela(nome);
    // A factory that returns null also gives -1, with nothing shown.
    return j ? svc().mostrarModal(j) : -1;
}

void registraAcao(const QString &nome, Acao acao) { acoes().insert(nome, std::move(acao)); }

bool executaAcao(const QString &nome)
{
    const auto it = acoes().constFind(nome);
    // An empty function counts as unregistered, since calling it would throw.
    if (it == acoes().constEnd() || !*it)
        return false;
    (*it)();
    return true;
}

void limpaRegistroJanelas()
{
    fabricas().clear();
    acoes().clear();
}
