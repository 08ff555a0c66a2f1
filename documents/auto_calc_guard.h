#pragma once
// A batch of changes to many rows switches the file's automatic calculation off, so that
// each change does not recalculate on its own, and puts the previous setting back on every
// way out of the batch, an exception included. The batch recalculates once at its end.

namespace qv::documents {

class TBaseFile;

class TAutoCalcGuard {
public:
    // A null file is allowed (nothing to switch).
    explicit TAutoCalcGuard(TBaseFile* AFile);
    ~TAutoCalcGuard();
    TAutoCalcGuard(const TAutoCalcGuard&) = delete;
    TAutoCalcGuard& operator=(const TAutoCalcGuard&) = delete;
    // The setting before the batch.
    bool WasOn() const { return fWas; }

private:
    TBaseFile* fFile;
    bool fWas = false;
};

}  // namespace qv::documents
