#include "documents/files/ration_file.h"

#include "documents/records/file_rule.h"

namespace qv::documents {

void CalculateLibrary(TBaseFile& AFile) {
    // The library keeps its automatic-calculation flag: its norm items are only built up
    // while it is on. The calculation list fires its own pair of calculation events.
    if (AFile.CanFire(AFile.OnBeforeCalc))
        AFile.OnBeforeCalc(&AFile, false);
    model::TFlagGuard batch(AFile.BatchCalc, AFile.BatchCalc);
    AFile.RunWholeFileCalcList();
}

TRationFile::TRationFile() : TBaseFile(model::ftRation) {
    Undoing = true;
    FileRule->IsLibraryFile = true;
}

void TRationFile::Calculate() { CalculateLibrary(*this); }

bool TRationFile::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IRationFile::IID) {
        *obj = static_cast<IRationFile*>(this);
        return true;
    }
    return TBaseFile::GetInterface(iid, obj);
}

}  // namespace qv::documents
