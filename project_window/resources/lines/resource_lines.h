#pragma once
// The actions of the resource-line list under the bill grid ("人材机明细") without widgets:
// adding and replacing lines (the replacement also reaching the same lines of the following
// norm items), a new line of a kind, renaming a line from its bill's features, sending a
// line's name to its norm item, copying and pasting lines. Every change goes through the
// node's exchange operations; a replaced line is gone for the caller, who focuses rows by
// index afterwards. No line pointer is kept across a model call: lines are compared through a
// copy of their identity.

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window::lines {

// What a line action needs of the window, as plain values.
struct TLineScope {
    documents::TProjectFile* File = nullptr;
    model::TStructNode* Unit = nullptr;         // the selected structure node
    model::TObjectNode* GridNode = nullptr;     // the bill grid's focused node
    model::TObjectNode* TreeNode = nullptr;     // the node of the selected analysis-tree item
    bool* Replacing = nullptr;                  // the window's ReplacingInResourceList
    QStringList MortarCodes;                    // the project's conversion code list
};

// The identity of a line that two lines must share to be the same resource line: kind, code,
// name, 规格型号 and unit (case kept), norm price (within 1e-8) and material category.
struct TLineIdentity {
    int Kind = 0;
    QString Code, Name, Spec, Units, Category;
    double NormPrice = 0;
    static TLineIdentity Of(const model::TObjectNode* ALine);
    bool operator==(const TLineIdentity& AOther) const;
};
bool SameResourceLine(const model::TObjectNode* A, const model::TObjectNode* B);

// "新增工料机": ANode (consumption 1, expression "1") follows AReference, or joins the
// analysis-tree node when there is no reference (the blank row); the caller focuses the row
// it focused before again. False when nothing was added.
bool AddNewLine(const TLineScope& AScope, model::TObjectNode* AReference, std::unique_ptr<model::TObjectNode> ANode);

// "替换工料机": ANew takes the old line's quantity and replaces it; when the old line belongs to
// a norm item, the same lines (new, replacing or replacing-in-kind) of the bill grid's norm item
// and its following sibling norm items are replaced by copies of ANew with their own
// quantities; then the mortar follow-up runs on the bill grid's norm item. The replacement flag
// is held for the whole action and cleared on every path. The count of lines replaced (0 when
// nothing was).
int ReplaceLine(const TLineScope& AScope, model::TObjectNode* AOld, std::unique_ptr<model::TObjectNode> ANew);

// The "类型" column of the blank row: a new empty line of the kind (10..14) joins the bill
// grid's focused node. False for another kind or without a node.
bool AddLineOfKind(const TLineScope& AScope, int AKind);

// The double-click on a line's name: a copy with the new name and 规格型号 (view and data)
// replaces it. The row to focus: the line's index, one further unless the line is itself new
// or a replacement; -1 when nothing changed.
int RenameLine(model::TObjectNode* ALine, const QString& AName, const QString& ASpec);

// "发送材料名称至定额": the norm item's name gains a blank and the line's name (and 规格型号).
bool SendNameToRation(const model::TObjectNode* ALine, model::TObjectNode* ARation);

// "复制工料机": the lines of the selected rows (row index, line) in list order, null lines left
// out.
std::vector<model::TObjectNode*> LinesInListOrder(std::vector<std::pair<int, model::TObjectNode*>> ARows);
// Puts the lines on the clipboard in the analysis format; the lines stay in the model.
bool CopyLines(documents::TProjectFile& AFile, const std::vector<model::TObjectNode*>& ALines);

// "粘贴工料机".
enum class TPasteResult { Malformed, NothingPasted, Pasted };
struct TPasteOutcome {
    TPasteResult Result = TPasteResult::NothingPasted;
    int Count = 0;
};
// Pastes the norm items and resource lines of the clipboard after AFocusedLine (a blank, norm
// item or resource line with a parent), or onto the bill grid's node when there is no focused
// line. A malformed or absent clipboard changes nothing. The document's paste flag and the
// automatic calculation are held for the paste and restored on every path; the unit is
// recalculated once when a pasted line has a quantity and it calculated automatically.
TPasteOutcome PasteLines(const TLineScope& AScope, model::TObjectNode* AFocusedLine);

}  // namespace qv::project_window::lines
