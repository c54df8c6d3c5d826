#include "migracao.h"

// The older version's registry settings do not exist on this platform yet: the
// registry store comes with the registry class.
void MigraConfiguracoes() {}
