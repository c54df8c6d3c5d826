#include "partida.h"

#include "globais.h"
#include "platform/caixasdetexto.h"
#include "platform/servicosqt.h"
#include "ppp.h"

#include <QApplication>
#include <QThreadPool>
#include <csignal>
#include <malloc.h>
#include <utility>

namespace {
// QT_IM_MODULE was set here for the construction of the application only.
bool g_semMetodoDeEntrada = false;
} // namespace

void preparaAmbiente()
{
    // A file bigger than the size limit the user runs under fails its write (61) and the
    // file stays as it was; the signal would end the program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    // A fixed threshold: pictures of a window's size get pages of their own, given back
    // when the picture goes, instead of staying in the heap (glibc raises the threshold
    // after the first large block is freed).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    desligaEscalaDoToolkit();
    // Every text box refuses the input method and composes dead keys itself, and the
    // lesson window takes raw keys: the system's input context would be loaded and never
    // used. Unless the user chose one, none is loaded, and the programs we start still
    // get the environment as it came.
    g_semMetodoDeEntrada = !qEnvironmentVariableIsSet("QT_IM_MODULE");
    if (g_semMetodoDeEntrada)
        qputenv("QT_IM_MODULE", "none");
}

void preparaAplicacao()
{
    if (std::exchange(g_semMetodoDeEntrada, false))
        qunsetenv("QT_IM_MODULE");
    // The painter splits a large gradient or translucent fill among the threads of the
    // global pool (eight here, each with its own stack and malloc arena); one helper
    // thread paints the program's few full-window pictures just as well.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // The program ends where it says so (encerrarPrograma), never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    TraduzToolkit();
    CompoeAcentosNasCaixas();
    DescansaCursorDasCaixas();
    instalaEstiloDpi();

    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    G().LinhaComando = args.join(QLatin1Char(' '));
}
