/*
 * Fills the document's three callbacks with lambdas that forward to a window, or empties them for
 * null.
 */
#include "documents/files/project_childwin_intf.h"

#include "documents/files/project_file.h"

namespace qv::documents {

void BindProjectChildwin(TProjectFile& AFile, IProjectChildwin* AWindow) {
    if (!AWindow) {
        AFile.OnGetClientSystem = nullptr;
        AFile.OnGetValueByCode = nullptr;
        AFile.OnReportStreamToVersion = nullptr;
        return;
    }
    // The lambdas hold the bare window pointer without owning it. Binding another window replaces
    // all three, so none keeps pointing at the previous one.
    AFile.OnGetClientSystem = [AWindow](const QString& ACode, QVariant& AValue) {
        AWindow->ProFileGetClientSystem(ACode, AValue);
    };
    AFile.OnGetValueByCode = [AWindow](const QString& ACode, QString& AValue, bool& AFound) {
        AWindow->ProFileGetValueByCode(ACode, AValue, AFound);
    };
    AFile.OnReportStreamToVersion = [AWindow](TReportItem* AItem, int Atover, QIODevice* AStream) {
        AWindow->ProFileReportStreamToVersion(AItem, Atover, AStream);
    };
}

}  // namespace qv::documents
