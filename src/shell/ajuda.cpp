#include "ajuda.h"

#include "pastas.h"
#include "platform/servicos.h"

// The help is an HTML document of our own: this platform has no viewer for the
// compiled help format of the older version.
QString ArquivoAjuda() { return CaminhoPrograma() + QStringLiteral("vortiplex.html"); }

void AbreAjuda() { svc().abrirDocumento(ArquivoAjuda()); }
