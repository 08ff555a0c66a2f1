#pragma once
// What the smart-pricing page of the project window decides without widgets: the group whose
// similar bills are asked for, the reply cache key, and taking a similar bill's composition
// into the focused bill ("覆盖" or "追加") once it has arrived.

#include <QString>
#include <functional>

namespace qv::model {
class TObjectNode;
}
namespace qv::documents {
class TProjectFile;
}

namespace qv::project_window::cloud_panels {

// The group id of a similar-bill query: the work group chosen in the main window (empty in the
// personal space), else the signed-in user's id; a group chosen in the page's source list
// replaces both.
QString SimilarBillGroupId(const QString& AChosenWorkGroup, const QString& AUserId, const QString& ASourceGroup);

// Downloads a composition; the bill that holds it (kept by the caller), null when none arrived.
using TDetailDownload = std::function<model::TObjectNode*()>;

// The focused bill takes the composition ADownload delivers: the composition is fetched first,
// so that a failed download leaves the bill's rows as they were; with ACover the bill's rows
// are replaced, otherwise the new lines come before the one trailing blank row. Each line's
// quantity follows the bill's Q. The automatic calculation and the conversion window stay off
// meanwhile (also "UnitExchange" while adding); the bill's unit is calculated at the end in
// every case. True when the composition was taken.
bool ConfirmSmartPricing(documents::TProjectFile& AFile, model::TObjectNode& ABill, bool ACover,
                         const TDetailDownload& ADownload);

}  // namespace qv::project_window::cloud_panels
