#pragma once
// Where the library browser puts what it fetches: "新增" of a bill with its checked guidance
// rows or of a list row, the double-click of a list row, "替换" of a ration or a resource line,
// and the grid's move to the next blank line. Items are copies fetched through the library
// database, owned here until a node operation of the model takes them, so undo and
// recalculation apply; an item that cannot be placed is freed and the project stays as it was.

#include <memory>
#include <vector>

#include <QString>

namespace qv::documents {
class TBudgetDataBase;
class TDataIndexItem;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::libraries {

class ILibraryBrowserHost;

// A list row as the placement sees it: an index entry with a library node, or a guidance
// entry (no node) with the key of the library it came from.
struct TPlacementRow {
    const documents::TDataIndexItem* Entry = nullptr;
    QString LibraryBid;
    bool Checked = false;
};

class TLibraryPlacement {
public:
    TLibraryPlacement(ILibraryBrowserHost& host, documents::TBudgetDataBase& db) : fHost(host), fDb(db) {}

    // The entry's node with the code prefix rule for the trade project (prefix false: none).
    std::unique_ptr<model::TObjectNode> Fetch(const documents::TDataIndexItem* entry, model::TStructNode* unit,
                                              bool prefixRule = true);
    // The first ration (with resources: of every kind) found by code, restricted first to the
    // hint (or the row's library key), then to the trade project's keys; prefix rule.
    std::unique_ptr<model::TObjectNode> FetchReferenced(const TPlacementRow& row, model::TStructNode* unit,
                                                        bool withResources = false);
    bool Accepts(const model::TObjectNode* parent, int kind) const;

    // "新增" with a bill entry selected in the tree; rows: the list rows in order.
    bool AddBill(const documents::TDataIndexItem* bill, const std::vector<TPlacementRow>& rows);
    // "新增" otherwise: the focused list row (null without one), or the selected tree entry.
    bool AddEntry(const documents::TDataIndexItem* treeEntry, const TPlacementRow* listRow,
                  const std::vector<TPlacementRow>& rows, bool searchMode);
    // Double-click on a list row in a frame of the library kind (7 bills, 8 rations, 9.. resources).
    bool DoubleClick(const TPlacementRow& row, int libraryKind);
    // "替换" in a frame of the library kind 8 or 9.
    bool Replace(const TPlacementRow& row, int libraryKind);
    // Focuses the first blank line among X's children (or its following siblings).
    void FindNextBlankLine(model::TObjectNode* x, bool focus = true);

    // Fills B with the checked rows; each goes before R once B had children, else at its end.
    bool InsertCheckedRows(model::TObjectNode* bill, const model::TObjectNode* ref,
                           const std::vector<TPlacementRow>& rows, model::TStructNode* unit);

private:
    documents::TProjectFile* project() const;
    // "新增"'s start: F (the focused node, with a parent) and its trade project U.
    bool focusForAdd(model::TObjectNode*& f, model::TStructNode*& u);
    // Appends before a trailing blank line.
    void appendBeforeBlank(model::TObjectNode* parent, std::unique_ptr<model::TObjectNode> item);
    // New bill or ration placed against F: into F when F is a division (bill or ration) or a
    // bill (ration), else before F. Answers whether it went into F.
    bool placeAgainst(model::TObjectNode* f, std::unique_ptr<model::TObjectNode> item);

    ILibraryBrowserHost& fHost;
    documents::TBudgetDataBase& fDb;
};

}  // namespace qv::libraries
