#pragma once
#include <QString>

// The help document of the program folder, opened with the system's default program.
QString ArquivoAjuda();
void AbreAjuda();
