/*
 * Records each flag's value before changing it, and writes the values back in the destructor.
 */
#include "documents/files/auto_calc_guard.h"

#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"

namespace qv::documents {

TAutoCalcGuard::TAutoCalcGuard(TBaseFile* AFile, bool ASwitchAutoCalc) : fFile(AFile) {
    if (!fFile || !fFile->FileRule)
        return;
    fWas = fFile->FileRule->HasAutoCalc;
    if (!ASwitchAutoCalc)
        return;
    fSwitched = true;
    fFile->FileRule->HasAutoCalc = false;
}

TAutoCalcGuard::~TAutoCalcGuard() {
    // Backwards, so that a flag held twice ends right: from false, two holds record false, then
    // true; undoing the last first finishes with false.
    for (auto it = fHeld.rbegin(); it != fHeld.rend(); ++it)
        *it->first = it->second;
    if (fSwitched && fFile && fFile->FileRule)
        fFile->FileRule->HasAutoCalc = fWas;
}

TAutoCalcGuard& TAutoCalcGuard::Pasteing() {
    if (fFile)
        Hold(fFile->Pasteing, true);
    return *this;
}

TAutoCalcGuard& TAutoCalcGuard::Hold(bool& AFlag, bool AValue) {
    // Keeps the flag's address, so the flag must outlive the guard.
    fHeld.emplace_back(&AFlag, AFlag);
    AFlag = AValue;
    return *this;
}

}  // namespace qv::documents
