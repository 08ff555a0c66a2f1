// Rich text of notes and descriptions that others send: read, written and read again; what
// was written reads back as the same text.

#include "fuzz/fuzz_support.h"
#include "platform/richtext/rtf_document.h"

#include <QGuiApplication>
#include <QTextDocument>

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
    QTextDocument doc;
    qv::richtext::ReadRtf(qv::fuzz::Bytes(data, size), doc);
    QTextDocument again;
    qv::richtext::ReadRtf(qv::richtext::WriteRtf(doc), again);
    QTextDocument third;
    qv::richtext::ReadRtf(qv::richtext::WriteRtf(again), third);
    // A save of what was read changes nothing more.
    if (third.toPlainText() != again.toPlainText()) std::abort();
    return 0;
}
