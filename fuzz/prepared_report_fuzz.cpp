// Prepared reports (.nrfr) that others send: read; what was read is written and reads back.

#include "fuzz/fuzz_support.h"
#include "platform/report/prepared_file.h"

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    qv::rpt::TPreparedReport report;
    if (!qv::rpt::LoadPreparedReport(qv::fuzz::Bytes(data, size), report, true)) return 0;
    qv::rpt::TPreparedReport back;
    if (!qv::rpt::LoadPreparedReport(qv::rpt::SavePreparedReport(report), back, true)) std::abort();
    return 0;
}
