#include "app/frame/paint_threads.h"
#include "app/frame/standard_icons.h"
#include "app/frame/program.h"
#include "app/wiring/program_wiring.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char** argv) {
    // The price editor's embedded page shares the program's GL contexts; this must precede the
    // application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Run as root (a container, a test machine) the browser's sandbox cannot start and the page
    // would stay blank; a normal user keeps it.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    qv::app::LimitPaintThreads();
    qv::app::KeepStandardIcons();
    qv::InstallProgramHooks();
    return qv::app::RunProgram(app);
}
