#pragma once
// A batch of changes to many rows switches the file's automatic calculation off, so that
// each change does not recalculate on its own, and puts the previous setting back on every
// way out of the batch, an exception included. The batch recalculates once at its end.
// The same guard holds the other flags of a batch (the document's paste flag, a window's
// updating flag, the resource-line replacement flag) and restores each of them, in reverse
// order, on every way out.

#include <utility>
#include <vector>

namespace qv::documents {

class TBaseFile;

class TAutoCalcGuard {
public:
    // A null file is allowed (nothing to switch). ASwitchAutoCalc false leaves the automatic
    // calculation as it is and only holds the flags given later.
    explicit TAutoCalcGuard(TBaseFile* AFile, bool ASwitchAutoCalc = true);
    ~TAutoCalcGuard();
    TAutoCalcGuard(const TAutoCalcGuard&) = delete;
    TAutoCalcGuard& operator=(const TAutoCalcGuard&) = delete;
    // The setting before the batch.
    bool WasOn() const { return fWas; }
    // Holds the document's paste flag set for the batch (nothing without a file).
    TAutoCalcGuard& Pasteing();
    // Holds a flag at AValue for the batch.
    TAutoCalcGuard& Hold(bool& AFlag, bool AValue = true);

private:
    TBaseFile* fFile;
    bool fSwitched = false;
    bool fWas = false;
    std::vector<std::pair<bool*, bool>> fHeld;  // flag, value before
};

}  // namespace qv::documents
