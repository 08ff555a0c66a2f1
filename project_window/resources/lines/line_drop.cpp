/*
 * Takes a resource dragged onto the line grid from recognition to insertion. LibraryRowDrag turns
 * a library grid's mime data into a TBillDragData, AcceptLineDrop asks the shared fees rules
 * whether it may land, and DropLine carries it out. The target is described by TLineDropFacts
 * throughout: Line is the row to replace, and without one the new node goes under TreeNode.
 */
#include "project_window/resources/lines/line_drop.h"

#include "app/grid/budget_tree_list.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "project_window/bills/drop_rules.h"

namespace qv::project_window::lines {

using model::TObjectNode;

bool LibraryRowDrag(const QMimeData* AMime, QObject* ASource, TBillDragData& AOut) {
    const QString format = QStringLiteral("application/x-quantiva-library-row");
    auto* grid = qobject_cast<app::TBudgetTreeList*>(ASource);
    if (!AMime || !grid || !AMime->hasFormat(format))
        return false;
    // The library view is found by climbing the grid's parents, and the grid must be that view's
    // lstDBBasicList; another grid inside the same view is refused.
    libraries::TDataBaseViewDlg* frame = nullptr;
    for (QObject* o = grid->parent(); o && !frame; o = o->parent())
        frame = qobject_cast<libraries::TDataBaseViewDlg*>(o);
    if (!frame || frame->lstDBBasicList != grid)
        return false;
    bool ok = false;
    // The mime data carries the row as decimal text. It has to be checked against the list's
    // present rows before RowEntry is asked about it.
    const quintptr row = AMime->data(format).toULongLong(&ok);
    // Only a row the frame's list still shows.
    if (!ok || !frame->ListRows().contains(row))
        return false;
    documents::TDataIndexItem* entry = frame->RowEntry(row);
    if (!entry)
        return false;
    // AOut is written only after the last test, so a refused drag leaves it as it was.
    AOut.Source = TDragSource::ListEntry;
    AOut.Entry = entry;
    AOut.EntryKind = entry->Attrib;
    AOut.Origin = grid;
    return true;
}

fees::TExchangeDrop ExchangeDropOf(const TBillDragData& AData, const TLineDropFacts& AFacts) {
    fees::TExchangeDrop d;
    // Comes before the switch because quick pricing outranks whatever Source says; the other
    // fields keep their defaults.
    if (AData.FromQuickPricing) {
        d.Source = fees::TExchangeDropSource::FastGroupPrice;
        return d;
    }
    d.Node = AData.Node;
    d.EntryKind = AData.EntryKind;
    d.TreeHasSelection = AFacts.TreeNode != nullptr;
    switch (AData.Source) {
    case TDragSource::TreeNode: d.Source = fees::TExchangeDropSource::ResourceNode; break;
    case TDragSource::TreeEntry:
        // Without an entry, d.Source keeps its default and the rules decide on that.
        if (AData.Entry)
            d.Source = fees::TExchangeDropSource::IndexEntry;
        break;
    case TDragSource::ListEntry:
        if (AData.Entry)
            d.Source = fees::TExchangeDropSource::LibraryGrid;
        break;
    default: break;
    }
    return d;
}

bool AcceptLineDrop(const TBillDragData& AData, const TLineDropFacts& AFacts) {
    fees::TExchangeDropTarget t;
    t.ReadOnly = AFacts.ReadOnly;
    t.HasFocusedRow = AFacts.HasFocusedRow;
    t.TreeNodeIsBill = AFacts.TreeNode && AFacts.TreeNode->Attrib == model::saBill;
    t.Line = AFacts.Line;
    return fees::ExchangeDropAccepted(t, ExchangeDropOf(AData, AFacts));
}

TObjectNode* DropLine(const TBillDragData& AData, const TLineDropFacts& AFacts, documents::TProjectFile* AFile) {
    TObjectNode* line = AFacts.Line;
    if (AData.Source == TDragSource::TreeNode)
        return fees::DropResourceNode(AFacts.TreeNode, line, AData.Node);
    app::TShareData* share = app::ShareData();
    if (!AData.Entry || !share || !share->BudgetDataBase)
        return nullptr;
    // A replacement goes under the old line's own parent, which need not be TreeNode.
    TObjectNode* parent = line ? line->ParentNode() : AFacts.TreeNode;
    if (!parent)
        return nullptr;
    // Only a list entry can count as foreign: its owner's Bid has to differ from the parent's.
    // Tree entries and entries without an owner pass false.
    const bool otherLibrary =
        AData.Source == TDragSource::ListEntry && AData.Entry->Owner && AData.Entry->Owner->Bid != parent->Bid;
    std::unique_ptr<TObjectNode> n =
        share->BudgetDataBase->SearchObjectNode(AData.Entry, otherLibrary, AFile ? AFile->FileRule.get() : nullptr);
    if (!n)
        return nullptr;
    if (n->FData)
        n->FData->Amount = 1;
    // Taken before the move below, which hands ownership to the parent and leaves n empty; the
    // caller gets this pointer without owning it.
    TObjectNode* raw = n.get();
    if (line) {
        parent->ExReplace(line, std::move(n), model::emtRepalce);
    } else {
        // An added line also gets the amount expression "1"; a replacement goes to ExReplace with
        // just the Amount set above.
        n->View->SetAmountExpression(QStringLiteral("1"));
        parent->ExAdd(std::move(n), model::emtNew);
    }
    return raw;
}

}  // namespace qv::project_window::lines
