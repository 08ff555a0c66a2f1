#pragma once
// "分部分项导入" and the double-click copy of the project-file import: a whole source page in
// place of a page of the open project, and one source row copied to the project grid's
// focused row as the structure rules allow. No window: the outcome names the message the
// window shows.

#include <QString>
#include <functional>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TSheetNode;
}  // namespace qv::model

namespace qv::exchange {

// A message for the user: a warning, an information, or none.
struct TImportOutcome {
    QString Warning;
    QString Info;
    // The page that took the import's place, or the copied row to focus.
    model::TObjectNode* Node = nullptr;
    bool Changed = false;
};

// Answers a Yes/No question (true for Yes).
using TAskYesNo = std::function<bool(const QString& AQuestion)>;

// The page import into ATarget (the node selected in the target tree; null: nothing) of the
// target project from ASource. AAppend keeps the target's old rows in front.
TImportOutcome ImportSourcePage(documents::TProjectFile& ATarget, model::TObjectNode* ATargetNode,
                                const model::TSheetNode* ASource, bool AAppend, const TAskYesNo& AAsk);

struct TRowCopyOptions {
    bool BillOnlyRation = false;  // "双击清单增加定额"
    bool ColorTag = false;        // "颜色标志"
    int Color = 0x00FFFF;         // a colour value (blue, green, red bytes from the low end): yellow
};

// The double-click copy of the source row S to the grid's focused row T of the project.
TImportOutcome PlaceSourceRow(documents::TProjectFile& AProject, const model::TObjectNode* S, model::TObjectNode* T,
                              const TRowCopyOptions& AOptions);

}  // namespace qv::exchange
