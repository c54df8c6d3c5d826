#include "pastas.h"

#include "arquivos.h"
#include "platform/servicos.h"

QString CaminhoPrograma() { return comBarra(svc().pastaPrograma()); }
