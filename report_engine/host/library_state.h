#pragma once
// State shared by every report object of one loaded library: the three callback slots and
// the error list. Everything runs on the host's main thread, so there are no locks.

#include "report_engine/host/com_ptr.h"
#include "report_engine/report_interface.h"

#include <QStringList>

namespace qv::report {

struct TLibraryState {
    TComPtr<IBackCallIntf> Slot1;
    TComPtr<IBackCallIntf2> Slot2;
    TComPtr<IBackCallIntf3> Slot3;
    QStringList ErrorList;           // newest first
    TWindowHandle Application = 0;   // the handle the last report object was given
    ~TLibraryState();
};

TLibraryState& Library();

// "hh:nn ss text" at the top of the list, unless that exact line is there already.
void InsertErrorLine(QStringList& list, const QString& text);

}  // namespace qv::report
