#pragma once
// Moves the settings of the older version out of the registry into the settings file.
void MigraConfiguracoes();
