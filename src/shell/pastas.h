#pragma once
// Program and user folders, sounds and the folder picker. Folder texts end with one
// separator, except the picker's answer, which is the folder as chosen.
#include <QString>

class QWidget;

// The machine-wide folder every user may write, the last place to look for a
// Documents folder before the program folder.
inline constexpr char PASTA_COMPARTILHADA[] = "/var/lib/vortiplex/";

// Special folder numbers that PastaEspecial knows (the system's own numbering).
enum PastaSistema : int {
    PastaAreaTrabalho = 0,
    PastaMeusDocumentos = 5,
    PastaMinhasMusicas = 13,
    PastaMeusVideos = 14,
    PastaDiretorioAreaTrabalho = 16,
    PastaDadosAplicativos = 26,
    PastaDadosLocais = 28,
    PastaCacheInternet = 32,
    PastaMinhasImagens = 39,
    PastaPerfilUsuario = 40,
};

QString CaminhoPrograma();
// The user's Documents folder; always a folder (the program folder as last resort).
QString PastaDocumentos();
// A folder for temporary files.
QString PastaTemp();
// The path of a special folder, or "" when the system does not know it.
QString PastaEspecial(int numero);
// Plays a wave file without waiting, only when the sounds are on; a bare file name is
// taken from the program folder.
void TocaSom(const QString &arquivo);
// The folder picker (folders only), opening at pastaInicial with the prompt shown:
// the chosen folder, or "" when the user cancelled.
QString SelecionaPasta(const QString &pastaInicial, QWidget *dono, const QString &prompt);
