#pragma once
// "刷新清单流水号": new three-digit serials at the end of every bill code, counted per code
// stem over a whole tender section or per trade project.

#include <QString>

namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model
namespace qv::documents {
class TProjectFile;
}

namespace qv::tools::editing {

// The bills below ANode (pre-order, analysis lines skipped) get the serials of their stems.
void RenumberBillCodes(model::TObjectNode* ANode);
// AWholeProject "整个标段内": one numbering for the project, else one per trade ("专业内").
// Pages never read are read first in both cases, so that no page keeps old serials.
void ApplyReorderSerialNumber(documents::TProjectFile* AFile, bool AWholeProject);

}  // namespace qv::tools::editing
