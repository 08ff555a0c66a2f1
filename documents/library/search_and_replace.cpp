/*
 * Turns a locator text into fetched library nodes, and finds and replaces text in a document's
 * lines. A lookup parses the locator, queries the database by code or name, filters the hits and
 * then fetches the survivors as nodes into fLocalResults. A find walks a subtree or a summary and
 * fills fFindResults, which the replace methods later read, so a find has to come first. Matching
 * and replacing both branch on IsLibrary: library documents work on a node's Data, other documents
 * on its View. The object keeps no results of its own; both lists belong to the document.
 */
#include "documents/library/search_and_replace.h"

#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/bill_node.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/interfaces/object_node_intf.h"
#include "model/core/search_custom_node_list.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"
#include "model/core/the_string_list.h"
#include "platform/rtl/rtl.h"

#include <QStringList>
#include <vector>

namespace qv::documents {

using model::TAttrib;
using model::TObjectNode;

namespace {

// A range test on the enumerator values, so it depends on the resource kinds lying together
// between saBasic and saSB in TAttrib. PassesType depends on the same order from saBill on.
bool IsResource(int AAttrib) { return AAttrib >= model::saBasic && AAttrib <= model::saSB; }

// The working code without the mark of a converted norm item, so that a replacement never
// stores the mark into the code.
QString WorkingCode(const TObjectNode* ANode) {
    const QString& own = ANode->View->Code;
    // The record's code is used only when the view has none; with neither, the result is empty.
    // View is dereferenced unchecked, so callers test it first, as Matches and ReplaceIn do.
    return own.isEmpty() && ANode->OwnData() ? ANode->OwnData()->Code : own;
}

// The size and model (规格) shown, with the same fallback on the library record as the other texts.
QString WorkingSpec(const TObjectNode* ANode) {
    const QString& own = ANode->View->SpecName;
    return own.isEmpty() && ANode->OwnData() ? ANode->OwnData()->Specname : own;
}

// The texts of a locator; each empty when not given.
struct TLocator {
    QString Code, Name, Spec, Units;
    int Type = 0;
    bool CodeOnly = false;  // the locator was a bare code
};

// "{编号=A1-1;名称=...}" -> its fields; false when there is nothing between braces.
bool ParseLocator(const QString& ALocalStr, TLocator& ALocator) {
    QStringList lines;
    // Upper-casing changes the values too, so a unit written m3 arrives as M3. The later
    // comparisons with library texts therefore have to ignore letter case.
    model::SplitString(model::ExtractBetween(ALocalStr.toUpper(), u'{', u'}'), lines,
                       QStringLiteral(";"));
    if (lines.isEmpty())
        return false;
    bool given = false;
    for (const QString& line : lines) {
        // Only the first equals sign separates key from value, so "名称=A=B" gives the name "A=B". A
        // piece without one is skipped here and matters only if no known key turns up at all.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QStringLiteral("编号"))
            ALocator.Code = value;
        else if (key == QStringLiteral("名称"))
            ALocator.Name = value;
        else if (key == QStringLiteral("规格型号"))
            ALocator.Spec = value;
        else if (key == QStringLiteral("单位"))
            ALocator.Units = value;
        else if (key == QStringLiteral("类型"))
            ALocator.Type = rtl::StrToIntDef(value, 0);
        else
            continue;
        // Reached for a known key only, since the last branch above continues. A locator with
        // nothing but unknown keys therefore ends up treated as a bare code.
        given = true;
    }
    if (!given) {
        // Only the first piece counts as the bare code: "{a1-1;b2}" gives Code "A1-1" and drops
        // "B2". CodeOnly then lets LocalDataBase reuse its last results.
        ALocator.Code = lines.first().trimmed();
        ALocator.CodeOnly = true;
    }
    return true;
}

// An empty AGiven acts as a wildcard, so fields missing from the locator never exclude a hit.
bool SameOrNotGiven(const QString& AGiven, const QString& AValue) {
    return AGiven.isEmpty() || AGiven.compare(AValue, Qt::CaseInsensitive) == 0;
}

// The libraries a locator type searches: 1 bill, 2 norm, 3 resource libraries, any other
// value all three.
TFileTypeSet LibraryKinds(int AType) {
    // Mask types such as 5 or 6 fall to the default and search all three libraries; PassesType
    // narrows the hits afterwards.
    switch (AType) {
    case 1: return {model::ftBill};
    case 2: return {model::ftRation};
    case 3: return {model::ftBasic};
    default: return {model::ftBill, model::ftRation, model::ftBasic};
    }
}

// Whether a hit of node kind AAttrib passes the locator type. Types 1 to 3 keep what their
// libraries hold (so that 3 finds resources); higher types are a bit mask: 1 bill items,
// 2 norm items, 4 resources.
bool PassesType(int AType, int AAttrib) {
    if (AType == 0)
        return true;
    if (AAttrib < model::saBill || AAttrib > model::saSB)
        return false;
    // Type 3 read as a mask would mean bills plus norm items, so it is mapped to the resource bit
    // 4. Types 1 and 2 already equal their bits. Type 6, being 2 + 4, keeps norm items and
    // resources and drops bills.
    const int mask = AType == 3 ? 4 : AType;
    if (AAttrib == model::saBill)
        return mask & 1;
    if (AAttrib == model::saRation)
        return mask & 2;
    return mask & 4;
}

// Every node of the list, in order.
std::vector<TObjectNode*> NodesOf(model::TSearchCustomNodeList& AList) {
    // An entry that is not a TObjectNode becomes a nullptr in the result, which keeps positions
    // equal to those in the list. Callers that look into the nodes have to test for that.
    std::vector<TObjectNode*> nodes;
    for (int i = 0; i < AList.GetCount(); ++i)
        nodes.push_back(dynamic_cast<TObjectNode*>(AList.GetObject2(i)));
    return nodes;
}

// The next node after ANode in pre-order within AStart's subtree, analysis lines and their
// subtrees skipped.
TObjectNode* NextWithin(const TObjectNode* ANode, const TObjectNode* AStart) {
    auto firstNormalFrom = [](TObjectNode* AParent, int AFrom) -> TObjectNode* {
        for (int i = AFrom; i < AParent->NodeCount(); ++i)
            if (!AParent->Nodes(i)->IsAnalysis())
                return AParent->Nodes(i);
        return nullptr;
    };
    // Children come first. With start S holding A and B, and A holding A1, the order is S, A, A1,
    // B.
    if (TObjectNode* child = firstNormalFrom(const_cast<TObjectNode*>(ANode), 0))
        return child;
    // Without a child, climb until some ancestor has a later sibling: from A1 up to A, whose next
    // sibling is B. Stopping at AStart before its own siblings are looked at keeps the walk inside
    // the subtree; from B the climb reaches S and the walk ends.
    for (const TObjectNode* n = ANode; n && n != AStart; n = n->ParentNode()) {
        TObjectNode* parent = n->ParentNode();
        if (!parent)
            break;
        if (TObjectNode* next = firstNormalFrom(parent, n->IndexInParent() + 1))
            return next;
    }
    return nullptr;
}

// Qt finds an empty text in every string, so an empty AText matches every line that has a text to
// test.
bool Contains(const QString& AHaystack, const QString& AText) {
    return AHaystack.contains(AText, Qt::CaseSensitive);
}

}  // namespace

// Each kind takes one bit of a 32-bit word in TAttribSet, so a kind added here needs an enumerator
// value below 32.
TAttribSet TAttribSet::AllLines() {
    return {model::saPart, model::saBill, model::saRation, model::saRG, model::saCL,
            model::saJX, model::saZC, model::saSB};
}

TSearchAndReplace::TSearchAndReplace(model::TModelDocument* ADocument,
                                     model::TSearchCustomNodeList* ALocalResults,
                                     model::TSearchCustomNodeList* AFindResults)
    : fDocument(ADocument), fLocalResults(ALocalResults), fFindResults(AFindResults) {}

// Without a document the answer is false, and nodes are then handled through their View.
bool TSearchAndReplace::IsLibrary() const { return fDocument && fDocument->IsLibrary(); }

// ---- library lookup ---------------------------------------------------------------------------

model::ISearchCustomNodeList* TSearchAndReplace::LocalDataBase(const QString& ALocalStr,
                                                               const QString& ABid,
                                                               bool ADeleteed) {
    TLocator locator;
    if (!DataBase || !ParseLocator(ALocalStr, locator)) {
        // A failed call also frees the nodes of the previous lookup, so pointers kept from it are
        // no longer valid.
        fLocalResults->FreeNodes();
        return nullptr;
    }
    // The same bare code again: the nodes fetched last time are still the answer.
    if (locator.CodeOnly)
        for (TObjectNode* node : NodesOf(*fLocalResults))
            if (node && node->Data() &&
                node->Data()->Code.compare(locator.Code, Qt::CaseInsensitive) == 0)
                return fLocalResults;
    fLocalResults->FreeNodes();

    const QString loadClass = FileRule ? FileRule->BudgetDataBaseIndstr : QString();
    const TFileTypeSet kinds = LibraryKinds(locator.Type);
    // The code takes precedence over the name as search key. A locator with neither, such as one
    // giving only units, runs no search and yields an empty list, not nullptr.
    bool searched = false;
    if (!locator.Code.isEmpty())
        searched = DataBase->SearchObject(locator.Code, kinds, loadClass, QString(), ABid);
    else if (!locator.Name.isEmpty())
        searched = DataBase->SearchObjectByName(locator.Name, kinds, loadClass, QString(), ABid);
    if (!searched)
        return fLocalResults;

    // The hits first, then the fetches: a fetch must not disturb the hit list it reads.
    std::vector<const TDataIndexItem*> kept;
    for (int i = 0; i < DataBase->GetSearchDataIndexCount(); ++i) {
        const TDataIndexItem* hit = DataBase->GetSearchDataIndexs(i);
        if (!hit || !PassesType(locator.Type, hit->Attrib))
            continue;
        // The field used as search key is not compared again; the other one is. "{编号=A1-1;单位=m3}"
        // searches by code, then drops hits whose units differ from M3 in more than letter case.
        const bool byCode = !locator.Code.isEmpty();
        if ((byCode ? SameOrNotGiven(locator.Name, hit->GetName())
                    : SameOrNotGiven(locator.Code, hit->Code)) &&
            SameOrNotGiven(locator.Spec, hit->GetSpecName()) &&
            SameOrNotGiven(locator.Units, hit->GetUnits()))
            kept.push_back(hit);
    }
    // A fetch may return nothing, and that hit is skipped. Otherwise release() passes ownership to
    // the list, whose FreeNodes deletes the node at the next fresh lookup.
    for (const TDataIndexItem* hit : kept)
        if (std::unique_ptr<TObjectNode> node = DataBase->SearchObjectNode(hit, ADeleteed, FileRule))
            fLocalResults->Add(node.release());
    return fLocalResults;
}

TObjectNode* TSearchAndReplace::LocalDataBaseResultObjectNode2(const QString& ALocalStr,
                                                               const QString& ABid,
                                                               bool ADeleteed) {
    if (!LocalDataBase(ALocalStr, ABid, ADeleteed) || fLocalResults->GetCount() == 0)
        return nullptr;
    return dynamic_cast<TObjectNode*>(fLocalResults->GetObject2(0));
}

model::IObjectNode* TSearchAndReplace::LocalDataBaseResultObjectNode(const QString& ALocalStr,
                                                                     const QString& ABid,
                                                                     bool ADeleteed) {
    TObjectNode* first = LocalDataBaseResultObjectNode2(ALocalStr, ABid, ADeleteed);
    if (!first)
        return nullptr;
    // Out of the list, so that the next lookup's freeing never reaches the handed-out node.
    const std::vector<TObjectNode*> nodes = NodesOf(*fLocalResults);
    // Clear only empties the list, while FreeNodes would also delete the nodes. The copy in nodes
    // has to be taken before this, or the remaining results would be lost.
    fLocalResults->Clear();
    // Starts at 1 because node 0 now belongs to the caller's side; leaving it in the list as well
    // would give it two owners.
    for (size_t i = 1; i < nodes.size(); ++i)
        fLocalResults->Add(nodes[i]);
    return model::HoldUnattachedNode(std::unique_ptr<TObjectNode>(first));
}

// ---- find -------------------------------------------------------------------------------------

bool TSearchAndReplace::Matches(TObjectNode* ANode, const QString& AText) const {
    // Library entries are searched in code, name and units of their record only, and an entry
    // without a record never matches.
    if (IsLibrary()) {
        const model::TObjData* data = ANode->Data();
        return data && (Contains(data->Code, AText) || Contains(data->Name, AText) ||
                        Contains(data->Units, AText));
    }
    // The fields tested here are wider than those ReplaceIn writes: a line found by its remark
    // alone is listed but stays unchanged by a replace.
    const model::TObjView* view = ANode->View.get();
    return (view && (Contains(WorkingCode(ANode), AText) || Contains(view->GetName(), AText) ||
                     Contains(WorkingSpec(ANode), AText) || Contains(view->GetUnits(), AText) ||
                     Contains(view->IndContent, AText) ||
                     Contains(view->AmountExpression, AText))) ||
           Contains(ANode->Remark, AText);
}

model::TSearchCustomNodeList* TSearchAndReplace::FindInTree(const QString& AText,
                                                            TObjectNode* AStart,
                                                            TAttribSet AKinds,
                                                            bool AChangedBills,
                                                            bool ATagColour) {
    // The list only refers to nodes of the document, so it is cleared without freeing them.
    fFindResults->Clear();
    // A search that starts inside a unit needs that unit's pages in memory too.
    if (AStart && !dynamic_cast<model::TStructNode*>(AStart))
        if (auto* owner = dynamic_cast<model::TStructNode*>(AStart->StructNode()))
            owner->LoadAllSheetsByLazy();
    // A null AStart gives an empty list. NextWithin runs after the loop body, so pages loaded in
    // the body are already among the children it steps into.
    for (TObjectNode* node = AStart; node; node = NextWithin(node, AStart)) {
        // Lines of pages that were never opened are read before they are searched.
        if (auto* structNode = dynamic_cast<model::TStructNode*>(node))
            structNode->LoadAllSheetsByLazy();
        // Skips only this line, not its subtree: a norm item is still reached below a bill that
        // AKinds leaves out. The page loading above has to stay ahead of this test for the same
        // reason.
        if (!AKinds.Contains(node->Attrib))
            continue;
        bool listed = Matches(node, AText);
        if (!listed && AChangedBills)
            if (const auto* bill = dynamic_cast<const model::TBillNode*>(node))
                listed = node->Attrib == model::saBill &&
                         (bill->TenderUpdateState == 1 || bill->TenderUpdateState == 2);
        // The extra criteria are tried only while the line is not yet listed, so a coloured line
        // that also matches the text is added once.
        if (!listed && ATagColour)
            listed = node->NodeColor != model::NoNodeColor;
        if (listed)
            fFindResults->Add(node);
    }
    return fFindResults;
}

model::TSearchCustomNodeList* TSearchAndReplace::FindInSummary(const QString& AText,
                                                               model::TBasicList* AList) {
    fFindResults->Clear();
    if (!AList)
        return fFindResults;
    for (int i = 0; i < AList->GetItemCount(); ++i) {
        model::TBasicItem* item = AList->GetItems(i);
        // Items whose amount is zero within the tolerance of FloatEquals are left out, whatever
        // their texts.
        if (model::FloatEquals(item->Amount, 0))
            continue;
        if (Contains(item->FastCode, AText) || Contains(item->Code, AText) ||
            Contains(item->Name, AText) || Contains(item->SpecName, AText) ||
            Contains(item->Units, AText) || Contains(item->Remark, AText))
            fFindResults->Add(item);
    }
    return fFindResults;
}

// ---- replace ----------------------------------------------------------------------------------

bool TSearchAndReplace::IsLockedBill(const TObjectNode* ANode) const {
    // Only bill lines of a project can be locked. Norm items and resources below a locked bill are
    // still replaced.
    if (ANode->Attrib != model::saBill || !fDocument || !fDocument->IsProject())
        return false;
    model::TStructDocumentSite* site = model::StructSiteOf(fDocument);
    const model::TStructNode* root = site ? site->StructRoot() : nullptr;
    if (root && root->IsTender && FileRule && FileRule->LockTenderProject)
        return true;
    // Reached when the tender rule does not lock the bill; without calculation options it then
    // counts as unlocked.
    return CalcOption && CalcOption->LockBill;
}

void TSearchAndReplace::ReplaceIn(TObjectNode* ANode, const QString& AFind,
                                  const QString& AReplace, bool AClearKey) {
    // The text is taken by value because QString::replace changes it in place, and edit still
    // needs the old text to compare. Inserted text is not searched again, so replacing "A" by "AA"
    // turns "A1" into "AA1".
    auto replaced = [&](QString AText) { return AText.replace(AFind, AReplace, Qt::CaseSensitive); };
    // Each field through its setter, and only when it really changes, so that the edit
    // hooks record undo and recalculate once per change.
    auto edit = [&](const QString& AOld, auto ASetter) {
        const QString text = replaced(AOld);
        if (text != AOld)
            ASetter(text);
    };
    if (IsLibrary()) {
        model::TObjData* data = ANode->Data();
        if (!data)
            return;
        edit(data->Code, [&](const QString& t) { data->SetCode(t); });
        edit(data->Name, [&](const QString& t) { data->SetName(t); });
        edit(data->Units, [&](const QString& t) { data->SetUnits(t); });
        return;
    }
    model::TObjView* view = ANode->View.get();
    if (!view)
        return;
    const bool resource = IsResource(ANode->Attrib);
    // A resource line leaves the summary while its identity texts change, and comes back
    // under its new key.
    if (resource) {
        // From here to AddToBasicList at the end there must be no early return, or the resource
        // would stay missing from the summary.
        ANode->RemoveFromBasicList();
        if (AClearKey)
            ANode->GLJGUID.clear();
    }
    // The old text may come from the library record, but the result goes to the view. With an
    // empty own code and "A1-1" in the record, replacing "A1" by "B2" calls SetCode with "B2-1".
    edit(WorkingCode(ANode), [&](const QString& t) { view->SetCode(t); });
    edit(view->GetName(), [&](const QString& t) { view->SetName(t); });
    edit(view->GetUnits(), [&](const QString& t) { view->SetUnits(t); });
    edit(view->IndContent, [&](const QString& t) { view->SetIndContent(t); });
    edit(view->AmountExpression, [&](const QString& t) { view->SetAmountExpression(t); });
    // Matches looks at the size and model of every kind, but it is rewritten for these two only.
    if (ANode->Attrib == model::saZC || ANode->Attrib == model::saSB)
        edit(WorkingSpec(ANode), [&](const QString& t) { view->SetSpecName(t); });
    if (resource)
        ANode->AddToBasicList();
}

void TSearchAndReplace::ReplaceAll(const QString& AFind, const QString& AReplace) {
    // An empty text occurs between every two characters: replacing it would rewrite every
    // field of every line.
    if (AFind.isEmpty() || AFind == AReplace)
        return;
    // Entries that are not tree nodes are passed over. The list is not rebuilt, so lines stay
    // listed even when they no longer contain AFind.
    for (int i = 0; i < fFindResults->GetCount(); ++i)
        if (auto* node = dynamic_cast<TObjectNode*>(fFindResults->GetObject2(i)))
            if (!IsLockedBill(node))
                ReplaceIn(node, AFind, AReplace, true);
}

void TSearchAndReplace::ReplaceOne(const QString& AFind, const QString& AReplace,
                                   TObjectNode* ANode) {
    if (AFind.isEmpty() || AFind == AReplace || !ANode || fFindResults->IndexOf(ANode) < 0)
        return;
    // Passing false keeps the line's GLJGUID, whereas ReplaceAll clears it on every resource it
    // handles.
    if (!IsLockedBill(ANode))
        ReplaceIn(ANode, AFind, AReplace, false);
}

}  // namespace qv::documents
