#pragma once
// The start-up update check of the backdrop (action "VerificaUpdate"): silent unless
// the server offers a newer version; then asks (or, when mandatory, does not ask) and
// opens the download window.
void VerificaUpdate();
