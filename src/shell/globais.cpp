/*
 * Holds the single state object; resetting assigns defaults in place, so references from G() stay
 * valid.
 */
#include "globais.h"

namespace {
Globais g_globais;
}

Globais &G() { return g_globais; }

void resetGlobais() { g_globais = Globais(); }
