/*
 * Keeps one set of hooks, empty until installed, shared by callers.
 */
#include "ganchos.h"

GanchosCadastro &ganchosCadastro()
{
    static GanchosCadastro g;
    return g;
}
