/*
 * Maps a library kind number to a newly allocated window: 2 gives the bill window, 3 the ration
 * window, 4 the resource window, and any other number a null pointer.
 */
#include "libraries/library_windows.h"

#include "app/frame/open_save.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/bill_data_childwin.h"
#include "libraries/windows/ration_data_childwin.h"

namespace qv::libraries {

void InstallLibraryWindows() {
    app::LibraryWindowFactory() = [](int kind) -> app::TBaseChildwin* {
        switch (kind) {
        case 2: return new TBillDataChildwin();
        case 3: return new TRationDataChildwin();
        case 4: return new TBasicDataChildwin();
        default: return nullptr;
        }
    };
}

}  // namespace qv::libraries
