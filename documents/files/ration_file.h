#pragma once
// The norm library document: a document of kind ftRation whose whole-file calculation only
// runs the calculation list (the library keeps its automatic-calculation flag).

#include "documents/files/base_file.h"

namespace qv::documents {

class TRationFile : public TBaseFile, public virtual IRationFile {
public:
    TRationFile();
    void Calculate() override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
};

// The library calculation shared by the norm and resource libraries.
void CalculateLibrary(TBaseFile& AFile);

}  // namespace qv::documents
