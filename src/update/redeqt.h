#pragma once
// The network on Qt Network. The program reaches it through the module "vortiplex_rede";
// tests link it in and install it with instalaRede(redeInterna()).
#include "rede.h"

Rede *redeInterna();
