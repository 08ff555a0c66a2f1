#pragma once
// What the dock tab "组价库" and the bill grid's "另存组价库" decide without widgets: the find
// that narrows the listed entries, the insert of an entry as a new bill and of one of its lines
// into a bill, the delete of an entry on the server and locally, and the upload of the selected
// bills with the warning that names a bill refused before any request.

#include "cloud/coop_share.h"

#include <QString>
#include <functional>
#include <vector>

namespace qv::model {
class TObjectNode;
}
namespace qv::documents {
class TProjectFile;
}

namespace qv::project_window::cloud_panels {

// The entries whose code, name or features contain AText (letter case counts), in order.
std::vector<cloud::TBillPrice*> FindBillPrices(const std::vector<cloud::TBillPrice*>& AEntries, const QString& AText);

// A clone of the loaded entry's bill before AFocused, of quantity 1 with each line's quantity
// "<quantity>*Q"; false when the entry is not loaded, AFocused has no parent or the project
// allows no such node there.
bool InsertBillPriceEntry(documents::TProjectFile& AFile, model::TObjectNode& AFocused, const cloud::TBillPrice& APrice);

// The bill a composition line goes into: the focused bill (none while it is provisional), or
// the focused row's parent when that is a bill.
model::TObjectNode* CompositionTarget(model::TObjectNode* AFocused);
// A clone of ALine before ATarget's last row; false when ATarget has no rows.
bool InsertCompositionLine(documents::TProjectFile& AFile, model::TObjectNode& ATarget, const model::TObjectNode& ALine);

// The delete of an entry: the server's answer, then the store's file, the local file and the
// entry. Shows "删除成功" or "删除失败". An entry whose file name is no plain name is refused
// without a request. True when the entry was removed (and freed).
struct TBillPriceDeleteSteps {
    std::function<bool(const QString& AQuotedNames)> DeleteOnServer;
    std::function<bool(const QString& AKey)> DeleteStoredFile;
};
bool DeleteBillPrice(cloud::TBillPriceDataBase& ALibrary, cloud::TBillPrice* APrice, const TBillPriceDeleteSteps& ASteps);

// The bills among ANodes uploaded one by one to ALibraryId; the first failure ends the walk.
// A bill refused without a request (a code over nine characters) is named in a warning with
// the number uploaded before it; otherwise "上传完成 清单个数：<n>" after at least one bill.
// The number uploaded.
int UploadBillPrices(const std::vector<model::TObjectNode*>& ANodes, const QString& ALibraryId,
                     const std::function<bool(model::TObjectNode&, const QString&)>& AUpload);

}  // namespace qv::project_window::cloud_panels
