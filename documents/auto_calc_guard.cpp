/*
 * Clears HasAutoCalc for the guard's lifetime and restores the saved value, so guards can nest.
 */
#include "documents/auto_calc_guard.h"

#include "documents/base_file.h"
#include "documents/file_rule.h"

namespace qv::documents {

// A file without a FileRule counts as null.
TAutoCalcGuard::TAutoCalcGuard(TBaseFile* AFile) : fFile(AFile && AFile->FileRule ? AFile : nullptr) {
    if (!fFile)
        return;
    fWas = fFile->FileRule->HasAutoCalc;
    fFile->FileRule->HasAutoCalc = false;
}

TAutoCalcGuard::~TAutoCalcGuard() {
    if (fFile)
        fFile->FileRule->HasAutoCalc = fWas;
}

}  // namespace qv::documents
