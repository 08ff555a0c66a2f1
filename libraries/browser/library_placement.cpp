#include "libraries/browser/library_placement.h"

#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "libraries/browser/browser_host.h"
#include "libraries/browser/library_browser.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

namespace qv::libraries {

using documents::TDataIndexItem;
using model::TObjectNode;
using model::TStructNode;

namespace {
int kindOf(const TObjectNode* n) { return n ? int(n->Attrib) % 128 : 0; }
bool isBlank(const TObjectNode* n) { return n && kindOf(n) == model::saBlank; }
TStructNode* unitOf(TObjectNode* n) { return n ? dynamic_cast<TStructNode*>(n->StructNode()) : nullptr; }

}  // namespace

documents::TProjectFile* TLibraryPlacement::project() const { return fHost.BrowserProject(); }

bool TLibraryPlacement::Accepts(const TObjectNode* parent, int kind) const {
    documents::TProjectFile* f = project();
    return parent && f && f->CanAddChild(kindOf(parent), kind);
}

std::unique_ptr<TObjectNode> TLibraryPlacement::Fetch(const TDataIndexItem* entry, TStructNode* unit,
                                                      bool prefixRule) {
    if (!entry || !entry->Owner)
        return nullptr;
    const bool prefix = prefixRule && WantsPrefix(entry->Owner->Bid, unit ? unit->DataBaseIndexStr : QString());
    documents::TProjectFile* f = project();
    return fDb.SearchObjectNode(entry, prefix, f ? f->FileRule.get() : nullptr);
}

std::unique_ptr<TObjectNode> TLibraryPlacement::FetchReferenced(const TPlacementRow& row, TStructNode* unit,
                                                                 bool withResources) {
    if (!row.Entry)
        return nullptr;
    documents::TFileTypeSet kinds{model::ftRation};
    if (withResources)
        kinds.Include(model::ftBasic);
    documents::TProjectFile* f = project();
    const QString indStr = f ? f->FileRule->BudgetDataBaseIndstr : QString();
    const QString hint = rtl::Trim(row.Entry->GuideText);
    const QString code = row.Entry->Code;
    bool found = fDb.SearchObject(code, kinds, indStr, QString(), hint.isEmpty() ? row.LibraryBid : hint);
    if (!found && unit)
        found = fDb.SearchObject(code, kinds, indStr, QString(), unit->DataBaseIndexStr);
    if (!found || fDb.GetSearchDataIndexCount() == 0)
        return nullptr;
    return Fetch(fDb.GetSearchDataIndexs(0), unit);
}

void TLibraryPlacement::appendBeforeBlank(TObjectNode* parent, std::unique_ptr<TObjectNode> item) {
    TObjectNode* last = parent->GetLastChild2();
    if (isBlank(last))
        parent->InsertNodeBefore(last, std::move(item));
    else
        parent->AddNode(std::move(item));
}

bool TLibraryPlacement::placeAgainst(TObjectNode* f, std::unique_ptr<TObjectNode> item) {
    const int k = kindOf(item.get());
    const bool into = (kindOf(f) == model::saPart && (k == model::saBill || k == model::saRation)) ||
                      (kindOf(f) == model::saBill && k == model::saRation);
    if (into)
        appendBeforeBlank(f, std::move(item));
    else
        f->ParentNode()->InsertNodeBefore(f, std::move(item));
    return into;
}

bool TLibraryPlacement::InsertCheckedRows(TObjectNode* bill, const TObjectNode* ref,
                                          const std::vector<TPlacementRow>& rows, TStructNode* unit) {
    bool processed = false;
    const bool append = bill->NodeCount() == 0;
    for (const TPlacementRow& row : rows) {
        if (!row.Entry || IsSubHeading(*row.Entry) || !row.Checked)
            continue;
        processed = true;
        std::unique_ptr<TObjectNode> item;
        if (row.Entry->NodeType != model::ntNone) {
            item = Fetch(row.Entry, unit, false);
        } else if (unit) {
            documents::TProjectFile* f = project();
            const QString indStr = f ? f->FileRule->BudgetDataBaseIndstr : QString();
            bool found = fDb.SearchObject(row.Entry->Code, {model::ftRation}, indStr, QString(),
                                          unit->DataBaseIndexStr);
            if (!found)
                found = fDb.SearchObject(row.Entry->Code, {model::ftRation}, indStr, QString(), unit->BidStr);
            if (found)
                item = Fetch(fDb.GetSearchDataIndexs(0), unit);
        }
        if (!item)
            continue;
        if (append || !ref || ref->ParentNode() != bill)
            bill->AddNode(std::move(item));
        else
            bill->InsertNodeBefore(ref, std::move(item));
    }
    return processed;
}

bool TLibraryPlacement::focusForAdd(TObjectNode*& f, TStructNode*& u) {
    if (fHost.BrowserReadOnly())
        return false;
    // An empty grid gets its first row to insert against.
    if (fHost.BrowserGridEmpty())
        fHost.BrowserAddRow();
    f = fHost.BrowserFocusedNode();
    u = unitOf(f);
    return f && u && f->ParentNode();
}

bool TLibraryPlacement::AddBill(const TDataIndexItem* billEntry, const std::vector<TPlacementRow>& rows) {
    TObjectNode* f = nullptr;
    TStructNode* u = nullptr;
    if (!billEntry || !focusForAdd(f, u))
        return false;
    TObjectNode* p = fHost.BrowserParentRowNode();
    if (!Accepts(f->ParentNode(), model::saBill) && !Accepts(f->ParentNode(), model::saRation)) {
        TObjectNode* grand = f->ParentNode()->ParentNode();
        if (grand && Accepts(grand, model::saBill))
            return false;
        if (kindOf(f) == model::saPart && f->HasChild()) {
            p = f;
            f = f->GetfirstChild2();
        }
    }
    if (kindOf(f->ParentNode()) == model::saRation)
        return false;
    TObjectNode* x = nullptr;
    // The bill fetched, filled with the checked rows and placed against F; X follows it.
    auto placeFilled = [&]() -> bool {
        std::unique_ptr<TObjectNode> bill = Fetch(billEntry, u);
        if (!bill)
            return false;
        InsertCheckedRows(bill.get(), f, rows, u);
        TObjectNode* placed = bill.get();
        x = placeAgainst(f, std::move(bill)) ? f : placed;
        return true;
    };
    if (p) {
        if (kindOf(p) != model::saBill && Accepts(f->ParentNode(), model::saBill)) {
            if (!placeFilled())
                return false;
        } else if (InsertCheckedRows(p, f, rows, u)) {
            x = p;
        } else if (kindOf(p) == model::saBill && Accepts(p->ParentNode(), model::saBill)) {
            std::unique_ptr<TObjectNode> bill = Fetch(billEntry, u);
            if (!bill)
                return false;
            x = bill.get();
            if (TObjectNode* next = p->GetNextSibling2())
                p->ParentNode()->InsertNodeBefore(next, std::move(bill));
            else
                p->ParentNode()->AddNode(std::move(bill));
        } else {
            return false;
        }
    } else if (Accepts(f->ParentNode(), model::saBill)) {
        if (!placeFilled())
            return false;
    } else {
        return false;
    }
    fHost.BrowserSetModified();
    FindNextBlankLine(x);
    return true;
}

bool TLibraryPlacement::AddEntry(const TDataIndexItem* treeEntry, const TPlacementRow* listRow,
                                 const std::vector<TPlacementRow>& rows, bool searchMode) {
    TObjectNode* f = nullptr;
    TStructNode* u = nullptr;
    if (!focusForAdd(f, u))
        return false;
    TObjectNode* parent = f->ParentNode();
    if (!searchMode && listRow && listRow->Entry) {
        if (listRow->Entry->NodeType != model::ntNone) {
            std::unique_ptr<TObjectNode> item = Fetch(listRow->Entry, u);
            if (!item || !Accepts(parent, kindOf(item.get())))
                return false;
            parent->InsertNodeBefore(f, std::move(item));
            fHost.BrowserSetModified();
            return true;
        }
        // Guidance rows: every checked row, in list order, before F.
        TObjectNode* last = nullptr;
        for (const TPlacementRow& row : rows) {
            if (!row.Checked || !row.Entry || IsSubHeading(*row.Entry))
                continue;
            std::unique_ptr<TObjectNode> item = FetchReferenced({row.Entry, row.LibraryBid, true}, u, true);
            if (!item || !Accepts(parent, kindOf(item.get())))
                continue;
            last = item.get();
            parent->InsertNodeBefore(f, std::move(item));
        }
        fHost.BrowserSetModified();
        FindNextBlankLine(last ? last : parent);
        return last != nullptr;
    }
    // The search frame, or no list row: the selected tree entry itself.
    std::unique_ptr<TObjectNode> item = Fetch(treeEntry, u);
    if (!item || !Accepts(parent, kindOf(item.get())))
        return false;
    parent->InsertNodeBefore(f, std::move(item));
    fHost.BrowserSetModified();
    return true;
}

bool TLibraryPlacement::DoubleClick(const TPlacementRow& row, int libraryKind) {
    if (fHost.BrowserReadOnly() || !row.Entry)
        return false;
    TObjectNode* p = fHost.BrowserFocusedNode();
    if (!p || !p->ParentNode())
        return false;
    TStructNode* u = unitOf(p);
    std::unique_ptr<TObjectNode> item =
        row.Entry->NodeType != model::ntNone ? Fetch(row.Entry, u) : FetchReferenced(row, u);
    if (!item)
        return false;
    const int k = kindOf(item.get());
    if (IsResourceKind(libraryKind)) {
        TObjectNode* line = nullptr;
        if (!fHost.BrowserDetailLine(line) || kindOf(p) == model::saBill)
            return false;
        if (item->OwnData() && item->OwnData()->Amount == 0)
            item->OwnData()->Amount = 1;
        if (item->View->Amount == 0)
            item->View->Amount = 1;
        if (line) {
            const model::TExchangeModeType m = line->ExchangeMode;
            if (m == model::emtDelete || m == model::emtByRepalce || m == model::emtByRepalceTong)
                return false;
            // The line's own parent replaces it: the grid may show the lines of a norm item
            // or mix material below P.
            if (!line->ParentNode())
                return false;
            line->ParentNode()->ExReplace(line, std::move(item), model::emtRepalce);
        } else if (Accepts(p, k)) {
            p->ExAdd(std::move(item), model::emtNew);
        } else {
            return false;
        }
        fHost.BrowserSetModified();
        return true;
    }
    TObjectNode* x = nullptr;
    const int pk = kindOf(p);
    bool focus = true;
    if (pk == model::saRation || IsResourceKind(pk) || pk == model::saBlank) {
        TObjectNode* parent = p->ParentNode();
        TObjectNode* prev = p->GetPrevSibling2();
        focus = pk != model::saRation;
        TObjectNode* grand = parent ? parent->ParentNode() : nullptr;
        // A main material or equipment shown as a row of the bill grid sits below its norm
        // item: an item of a lower kind belongs beside that norm item, so it goes into P's
        // grandparent before the next row that is no row of P's parent.
        const bool sheetMaterial =
            (pk == model::saZC || pk == model::saSB) && p->PostionMode == model::pmtSheetPage;
        if (sheetMaterial && k < pk && grand && Accepts(grand, k)) {
            x = item.get();
            if (TObjectNode* next = parent->GetNextSibling2())
                grand->InsertNodeBefore(next, std::move(item));
            else
                grand->AddNode(std::move(item));
        } else if (Accepts(parent, k)) {
            x = item.get();
            parent->InsertNodeBefore(p, std::move(item));
        } else if (prev && Accepts(prev, k)) {
            if (isBlank(prev->GetLastChild2())) {
                x = prev;
                prev->InsertNodeBefore(prev->GetLastChild2(), std::move(item));
            } else {
                x = parent;
                prev->AddNode(std::move(item));
            }
        } else {
            return false;
        }
    } else if ((pk == model::saSheet || pk == model::saPart || pk == model::saBill) && Accepts(p, k)) {
        x = p;
        appendBeforeBlank(p, std::move(item));
    } else {
        return false;
    }
    fHost.BrowserSetModified();
    FindNextBlankLine(x, focus);
    return true;
}

bool TLibraryPlacement::Replace(const TPlacementRow& row, int libraryKind) {
    if (fHost.BrowserReadOnly() || !row.Entry || (libraryKind != model::saRation && libraryKind != model::saBasic))
        return false;
    TStructNode* u = fHost.BrowserSelectedStructNode();
    std::unique_ptr<TObjectNode> item =
        row.Entry->NodeType != model::ntNone ? Fetch(row.Entry, u) : FetchReferenced(row, u);
    if (!item)
        return false;
    if (libraryKind == model::saBasic) {
        TObjectNode* line = nullptr;
        if (!fHost.BrowserDetailLine(line) || !line || !line->ParentNode())
            return false;
        line->ParentNode()->ExReplace(line, std::move(item), model::emtRepalce);
        fHost.BrowserSetModified();
        return true;
    }
    TObjectNode* n = fHost.BrowserFocusedNode();
    if (!n || !Accepts(n->ParentNode(), kindOf(item.get())))
        return false;
    TObjectNode* parent = n->ParentNode();
    if (isBlank(n)) {
        parent->InsertNodeBefore(n, std::move(item));
        fHost.BrowserSetModified();
        return true;
    }
    const QString expression = n->View->AmountExpression;
    const int oldMultiple = UnitMultiple(n);
    TObjectNode* placed = item.get();
    if (!parent->ReplaceNode(n, std::move(item)))
        return false;
    documents::TProjectFile* f = project();
    const bool divide = f && f->UnitExchange();
    placed->View->SetAmountExpression(
        divide ? ReplacedAmountExpression(expression, oldMultiple, UnitMultiple(placed)) : expression);
    fHost.BrowserSetModified();
    return true;
}

void TLibraryPlacement::FindNextBlankLine(TObjectNode* x, bool focus) {
    if (!x)
        return;
    TObjectNode* blank = nullptr;
    if (!x->HasChild() || x->GetfirstChild2()->IsAnalysis()) {
        for (TObjectNode* s = x->GetNextSibling2(); s && !blank; s = s->GetNextSibling2())
            if (isBlank(s))
                blank = s;
    } else {
        for (int i = 0; i < x->NodeCount() && !blank; ++i)
            if (isBlank(x->Nodes(i)))
                blank = x->Nodes(i);
    }
    if (blank && focus)
        fHost.BrowserFocusNode(blank, true);
}

}  // namespace qv::libraries
