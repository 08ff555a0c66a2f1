/*
 * A local guard stores the flag before it is switched on, so its destructor restores that value
 * even during exception unwinding.
 */
#include "libraries/import/recalculate.h"

#include "documents/files/base_file.h"

namespace qv::libraries {

void RecalculateLibrary(documents::TBaseFile& ALibrary) {
    struct TRestore {
        documents::TBaseFile& file;
        bool was;
        ~TRestore() { file.SetHasAutoCalc(was); }
    } restore{ALibrary, ALibrary.HasAutoCalc()};
    ALibrary.SetHasAutoCalc(true);
    ALibrary.Calc();
}

}  // namespace qv::libraries
