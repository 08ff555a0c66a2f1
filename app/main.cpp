#include "app/frame/program.h"
#include "app/wiring/program_wiring.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qv::InstallProgramHooks();
    return qv::app::RunProgram(app);
}
