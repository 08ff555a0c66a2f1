#pragma once
// "材料替换" without its widgets: the candidate rows of the resource summary and of the
// tender materials of the bill above a line, the new node a chosen row gives (a summary item
// through a line that uses it, a tender material with the replaced line's prices carried
// over), and the per-window history of the last replacement of each resource.

#include <QString>

#include <memory>
#include <vector>

namespace qv::model {
class TBasicItem;
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// What a project window remembers for the dialog: the replacements by key of the replaced
// resource (the history owns its node copies) and the tab last active.
class TBasicReplaceHistory {
public:
    TBasicReplaceHistory();
    ~TBasicReplaceHistory();
    TBasicReplaceHistory(const TBasicReplaceHistory&) = delete;
    TBasicReplaceHistory& operator=(const TBasicReplaceHistory&) = delete;

    int Count() const;
    // The first entry of the key; -1 when none.
    int IndexOf(const QString& AKey) const;
    QString Key(int AIndex) const;
    const model::TObjectNode* Node(int AIndex) const;
    void Delete(int AIndex);
    void Append(const QString& AKey, std::unique_ptr<model::TObjectNode> ANode);

private:
    struct TEntry;
    std::vector<TEntry> fEntries;
};

// The window side of the resource tools: the project window implements it; a dialog opened
// without a window reads and writes no history and refills no grid.
class IBasicReplaceHost {
public:
    virtual ~IBasicReplaceHost() = default;
    virtual TBasicReplaceHistory& FBasicReplaceHistory() = 0;
    virtual int FBasicReplaceTabIndex() const = 0;
    virtual void SetBasicReplaceTabIndex(int AIndex) = 0;
    // Refills the window's resource summary grid with the node's summary.
    virtual void FillBasicList(model::TStructNode* ANode) = 0;
};

// The history key of a resource: code, name, 规格型号 and unit joined by single blanks.
QString BasicReplaceKey(const model::TObjectNode* ANode);
// The bill above a line: the first bill walking up from its parent; null when a page comes
// first.
model::TObjectNode* BillAboveLine(const model::TObjectNode* ALine);

// Summary items of the node: with a key those that hold it (case kept) in code, name,
// 规格型号 or unit; without one those of kind AKind (0 every kind).
std::vector<model::TBasicItem*> BasicReplaceSummaryRows(model::TStructNode* ANode, int AKind, const QString& AKey);
// The tender materials the bill answers (the node's own list, the root's when it has none),
// filtered as above; none without a bill.
std::vector<model::TObjectNode*> BasicReplaceTenderRows(model::TStructNode* ANode, const model::TObjectNode* ABill,
                                                         int AKind, const QString& AKey);

// A copy of the first line of the node's pages that uses the item; null when none does.
std::unique_ptr<model::TObjectNode> NodeOfSummaryItem(model::TStructNode* ANode, const model::TBasicItem* AItem);
// A copy of a tender material, of origin tender; with an old line its prices are carried over
// (the fee part of the copy's kind, budget and norm price, a unit price of 0).
std::unique_ptr<model::TObjectNode> NodeOfTenderMaterial(const model::TObjectNode* AMaterial,
                                                         const model::TObjectNode* AOld);

// Records that AOld was replaced by AChosen: the key's entry is replaced (in replace and in
// add mode), so the last choice is the one offered again.
void RememberBasicReplacement(TBasicReplaceHistory& AHistory, const model::TObjectNode* AOld,
                              const model::TObjectNode* AChosen);

}  // namespace qv::tools::editing
