/*
 * Builds the library's shared state on first use, and stamps messages into an error list.
 */
#include "report_engine/host/library_state.h"

#include "platform/rtl/rtl.h"

namespace qv::report {

TLibraryState::~TLibraryState() {
    // Unloading releases the slots in the order 3, 2, 1.
    Slot3.reset();
    Slot2.reset();
    Slot1.reset();
}

TLibraryState& Library() {
    static TLibraryState state;
    return state;
}

void InsertErrorLine(QStringList& list, const QString& text) {
    const QString line =
        QStringLiteral("%1 %2").arg(qv::rtl::FormatDateTime(QStringLiteral("hh:nn ss"), qv::rtl::Now()), text);
    // The stamp ends at seconds, so one text repeated within a second is listed once.
    if (!list.contains(line)) list.prepend(line);
}

}  // namespace qv::report
