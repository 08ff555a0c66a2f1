/*
 * Matches the rows of a sheet against the bills already on a page and gives a matching bill either
 * the norm and material rows below its row or new quantities. Both actions first condense the
 * sheet into one fact record per row, then walk the page's bills, and each bill scans all the
 * records for itself. A scan carries state from row to row: a counting bill row decides whether
 * the rows after it apply, up to the next such row. The two methods that handle a single bill read
 * the records of the last action; without records they change nothing and answer true.
 */
#include "exchange/excel/excel_bill_match.h"

#include "documents/files/project_file.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "exchange/excel/excel_page_import.h"
#include "exchange/excel/excel_text.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <functional>

namespace qv::exchange {

using model::TObjectNode;

namespace {

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
QString clean(const QString& s) { return rtl::Trim(CleanText(s)); }

// True for a bill without children as well. A bill filled by an earlier run has other children, so
// a second ImportRations passes it over instead of adding the rows twice.
bool onlyBlankChildren(const TObjectNode* n) {
    for (int i = 0; i < n->NodeCount(); ++i)
        if (n->Nodes(i)->Attrib != model::saBlank)
            return false;
    return true;
}

// Keeps a trailing blank line last: each new node goes in front of it, so the nodes stand in the
// order of the rows.
void placeBeforeBlank(TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode) {
    TObjectNode* last = AParent->GetLastChild2();
    if (last && last->Attrib == model::saBlank)
        AParent->InsertNodeBefore(last, std::move(ANode));
    else
        AParent->AddNode(std::move(ANode));
}

// The page's bills in tree order, analysis lines skipped.
std::vector<TObjectNode*> billsOf(model::TSheetNode* APage) {
    std::vector<TObjectNode*> bills;
    // The bills are collected before anything is changed, so nodes added under a bill later cannot
    // disturb this walk. The descent goes on below a bill and finds nested ones too.
    std::function<void(TObjectNode*)> walk = [&](TObjectNode* p) {
        for (int i = 0; i < p->NodeCount(); ++i) {
            TObjectNode* c = p->Nodes(i);
            if (c->IsAnalysis())
                continue;
            if (c->Attrib == model::saBill)
                bills.push_back(c);
            walk(c);
        }
    };
    walk(APage);
    return bills;
}

}  // namespace

TExcelBillMatch::TExcelBillMatch(documents::TProjectFile& AFile, documents::TBudgetDataBase* ADataBase,
                                 const TExcelRowTable& ATable, const TExcelColumnMap& AMap,
                                 const TBillMatchOptions& AOptions)
    : fFile(AFile), fDb(ADataBase), fTable(ATable), fMap(AMap), fOptions(AOptions) {}

// The records keep the index of their table row, which lets ImportRowsIntoBill hand the same index
// to FillNodeFromRow. Rows before the start row and excluded rows keep the empty record, whose
// Counts is false.
void TExcelBillMatch::readFacts() {
    fFacts.assign(size_t(fTable.RowCount()), {});
    auto cell = [&](int r, TExcelContent c) {
        const int col = fMap.Column(c);
        return col > 0 ? fTable.Cell(r, col) : QString();
    };
    // StartRow counts from 1 and the table from 0: a start row of 5 begins at index 4, and 0 or
    // less begins at index 0.
    for (int r = std::max(fOptions.StartRow, 1) - 1; r < fTable.RowCount(); ++r) {
        const TExcelRow& row = fTable.Rows[size_t(r)];
        if (row.Excluded)
            continue;
        TFacts f;
        f.Code = WithoutLineFeeds(cell(r, TExcelContent::Code));
        f.Name = cell(r, TExcelContent::Name);
        f.Unit = WithoutLineFeeds(cell(r, TExcelContent::Unit));
        f.Features = cell(r, TExcelContent::Features);
        // The quantity is the cell's value, not the text its number format shows.
        if (const int col = fMap.Column(TExcelContent::Quantity); col > 0)
            f.Quantity = NumberCellText(fTable.Value(r, col));
        // With the name or the unit column unmapped the cell reads as empty, so no row counts and
        // neither action finds a match.
        f.Counts = !f.Unit.isEmpty() && !f.Name.isEmpty();
        QString shortName = f.Name;
        shortName.remove(u' ');
        if (IsSubtotalName(shortName))
            f.Counts = false;
        f.Kind = KindOfRowType(row.RowType);
        fFacts[size_t(r)] = f;
    }
}

// Every criterion that is switched on has to hold; with all of them off, any bill row matches any
// bill.
bool TExcelBillMatch::billMatches(const TObjectNode* ABill, const TFacts& ARow, bool AQuantityRule) const {
    if (fOptions.Code) {
        // Twelve-digit mode compares the whole displayed code. Nine-digit mode compares whole
        // codes against the bill's stored one for quantities, and only the first nine characters
        // for norm rows: "010101001003" and "010101001001" both shorten to "010101001" and match.
        const QString rowCode = rtl::Trim(ARow.Code);
        const QString billCode = rtl::Trim(ABill->View->GetCode());
        if (fOptions.TwelveDigits) {
            if (!sameText(rowCode, billCode))
                return false;
        } else if (AQuantityRule) {
            if (!sameText(NormalizeBillCode(rowCode), rtl::Trim(ABill->DataValues().Code)))
                return false;
        } else if (ARow.Code.size() < 9 || !sameText(rowCode.left(9), billCode.left(9))) {
            return false;
        }
    }
    if (fOptions.Name && !sameText(clean(ABill->View->GetName()), clean(ARow.Name)))
        return false;
    if (fOptions.Unit && !sameText(clean(ABill->View->GetUnits()), clean(ARow.Unit)))
        return false;
    if (fOptions.Features && !sameText(clean(ABill->View->IndContent.Text()), clean(ARow.Features)))
        return false;
    return true;
}

// A sheet with several matching bill rows contributes the rows under each of them. False comes
// back as soon as the library finds a norm code but yields no node for it; what was placed before
// that row stays under the bill.
bool TExcelBillMatch::ImportRowsIntoBill(TObjectNode* ABill) {
    bool matched = false;
    TObjectNode* parent = nullptr;
    auto* unit = dynamic_cast<model::TStructNode*>(ABill->StructNode());
    const QString bids = unit ? unit->DataBaseIndexStr : QString();
    const QString indStr = fFile.FileRule ? fFile.FileRule->BudgetDataBaseIndstr : QString();
    for (int r = 0; r < int(fFacts.size()); ++r) {
        const TFacts& f = fFacts[size_t(r)];
        if (!f.Counts)
            continue;
        if (f.Kind == model::saBill) {
            matched = billMatches(ABill, f, false);
            parent = ABill;
            continue;
        }
        // A division row is passed over without ending the match; only the next counting bill row
        // sets it anew.
        if (!matched || f.Kind == model::saPart)
            continue;
        std::unique_ptr<TObjectNode> node;
        if (f.Kind == model::saRation) {
            if (ABill->Bid.isEmpty() && unit)
                ABill->Bid = unit->BidStr;
            // The code is cut at the first "*", or at the first "×" when it has no "*": "1-1*r1.2"
            // is searched as "1-1" with the suffix "r1.2".
            QString code = NormalizeRationCode(rtl::Trim(f.Code)), suffix;
            for (QChar mark : {QChar(u'*'), QChar(u'×')})
                if (const qsizetype at = code.indexOf(mark); at >= 0) {
                    suffix = code.mid(at + 1);
                    code = code.left(at);
                    break;
                }
            if (fDb && fDb->SearchObject(code, {model::ftRation}, indStr, QString(), bids) &&
                fDb->GetSearchDataIndexCount() > 0) {
                node = fDb->SearchObjectNode(fDb->GetSearchDataIndexs(0), false, fFile.FileRule.get());
                if (!node)
                    return false;
                // Only a library node takes the coefficients. A new node shows the cell's whole
                // code, suffix included, once FillNodeFromRow has run.
                if (!suffix.isEmpty())
                    ApplyCodeCoefficients(node.get(), suffix, fOptions.AllowSJ);
            } else {
                node = NewImportNode(model::saRation);
            }
            // Has to come before FillNodeFromRow, which compares the row's unit with the unit the
            // node has by then.
            if (fFile.FileCalcOption && fFile.FileCalcOption->OneUnitExchange)
                if (auto* ration = dynamic_cast<model::TRationNode*>(node.get()))
                    ration->BranchOneUnit();
        } else {
            node = NewImportNode(model::saZC);
        }
        TObjectNode* raw = node.get();
        FillNodeFromRow(raw, fTable, r, fMap);
        // A norm item becomes the parent of the material rows after it; materials ahead of the
        // first norm row go under the bill itself.
        if (f.Kind == model::saRation) {
            placeBeforeBlank(ABill, std::move(node));
            parent = raw;
        } else {
            placeBeforeBlank(parent ? parent : ABill, std::move(node));
        }
    }
    return true;
}

// When several bill rows match, the last one's quantity stands.
bool TExcelBillMatch::UpdateBillQuantities(TObjectNode* ABill) {
    bool taken = false;
    for (const TFacts& f : fFacts) {
        if (!f.Counts)
            continue;
        if (f.Kind == model::saBill) {
            taken = false;
            // Without a quantity column the row is not taken, and the norm rows below it then
            // change nothing either.
            if (billMatches(ABill, f, true) && fMap.IsMapped(TExcelContent::Quantity)) {
                ABill->View->SetAmountExpression(CleanText(rtl::Trim(f.Quantity)));
                taken = true;
            }
            continue;
        }
        if (f.Kind != model::saRation || !taken)
            continue;
        std::function<void(TObjectNode*)> walk = [&](TObjectNode* p) {
            for (int i = 0; i < p->NodeCount(); ++i) {
                TObjectNode* c = p->Nodes(i);
                if (c->IsAnalysis())
                    continue;
                if (c->Attrib == model::saRation) {
                    // Features play no part for norm items. With name, unit and code all off,
                    // every norm item under the bill takes the quantity.
                    const bool same = (!fOptions.Name || sameText(clean(c->View->GetName()), clean(f.Name))) &&
                                      (!fOptions.Unit || sameText(clean(c->View->GetUnits()), clean(f.Unit))) &&
                                      (!fOptions.Code || sameText(clean(c->View->GetCode()), clean(f.Code)));
                    // An expression containing Q in either case, such as "Q*2", is kept.
                    if (same && !c->View->AmountExpression.contains(u'Q', Qt::CaseInsensitive))
                        c->View->SetAmountExpression(CleanText(rtl::Trim(f.Quantity)));
                }
                walk(c);
            }
        };
        walk(ABill);
    }
    return true;
}

int TExcelBillMatch::ImportRations(model::TSheetNode* APage) {
    FailedBills.clear();
    readFacts();
    int n = 0;
    for (TObjectNode* bill : billsOf(APage)) {
        if (!onlyBlankChildren(bill))
            continue;
        ++n;
        // A failed bill is listed and still counted, and the run goes on with the next one.
        if (!ImportRowsIntoBill(bill))
            FailedBills << rtl::Trim(bill->View->GetCode()) + u' ' + bill->View->GetName();
    }
    return n;
}

// The answer counts every bill visited, whether or not a row matched it.
int TExcelBillMatch::UpdateQuantities(model::TSheetNode* APage) {
    FailedBills.clear();
    readFacts();
    int n = 0;
    for (TObjectNode* bill : billsOf(APage)) {
        UpdateBillQuantities(bill);
        ++n;
    }
    return n;
}

}  // namespace qv::exchange
