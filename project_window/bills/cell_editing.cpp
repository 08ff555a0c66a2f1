/*
 * Decides whether a cell of a tree row may be edited, writes the typed text into the row's node
 * and tells the grid where editing goes next. RowFacts condenses node, file and unit into plain
 * facts, and AllowCellEdit tests those facts against the column. CommitCell dispatches on the
 * column id, hands the longer cases to helpers and reports through one TCommitResult, whose
 * defaults mean that nothing happened. A resource line is not renamed in place but replaced by a
 * changed clone, so after such a commit the node to go on with is the result's Focus.
 * NextEditColumns works apart from the commit and only reads the tree.
 */
#include "project_window/bills/cell_editing.h"
#include "app/grid/row_kind.h"

#include "documents/edit/node_editor.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/nodes/bill_node.h"
#include "model/core/budget_utils.h"
#include "model/structure/column.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <algorithm>

namespace qv::project_window {

using model::TObjectNode;

namespace {


// The new market price of a resource line's summary item; false (and nothing changes) when the
// unit's summary has no item for the line.
bool setSummaryPrice(TCommitContext& c, TObjectNode* n, double price) {
    // Without a GLJGUID there is no key into the unit's summary, so the price has nowhere to go
    // and the caller reports no change.
    if (!c.Unit || !c.File || n->GLJGUID.isEmpty())
        return false;
    model::INodeKindHost& host = model::KindHost(c.File);
    model::TSummaryLinePrices line;
    // The lookup serves only as an existence test; the prices it fills in are not read.
    if (!host.FindSummaryLine(c.Unit, n->GLJGUID, line))
        return false;
    // The price goes to the summary item of the unit, not to the fields of the line that was typed
    // into.
    host.SetSummaryLineNewPrice(c.Unit, n->GLJGUID, price);
    return true;
}
// A range test: it relies on the resource kinds lying together between saBasic and saSB, so a new
// kind placed between them counts as a resource line.
bool isResourceLine(int kind) { return kind >= model::saBasic && kind <= model::saSB; }
// Comparing without case means that retyping a text with only its letter case changed counts as no
// edit: "M2" over "m2" leaves the cell as it is.
bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Empty text is a valid zero, so clearing a numeric cell enters 0; a caller for which empty must
// mean "no input" has to test that itself, as column 15 does. False means that the text is no
// number.
bool number(const QString& text, double& value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    return rtl::TryStrToFloat(t, value);
}

// Text that is no whole number, the empty one included, gives the fallback: 1 for the units rate,
// 0 for the part number.
int integer(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Null without a file or without its options, so callers test the pointer before reading a flag.
documents::TFileCalcOption* options(TCommitContext& c) {
    return c.File ? c.File->FileCalcOption.get() : nullptr;
}
// Counts as unlocked when there are no options to ask.
bool lockBill(TCommitContext& c) { return options(c) && options(c)->LockBill; }

// Clones a resource line, lets the change act on the clone and puts the clone in place: a
// changed line is no longer the tender's.
TObjectNode* replaceWithClone(TCommitContext& c, TObjectNode* n,
                              const std::function<void(TObjectNode*)>& change) {
    // The change runs on the clone before its origin is looked at. Once this returns, the clone
    // stands in the tree in place of n, so callers take the returned node for Focus and leave n
    // alone; a null result is reported as no change.
    return documents::TNodeEditor(c.File).ReplaceWithClone(n, [&](TObjectNode* clone) {
        change(clone);
        if (clone->Origin == model::OtTender)
            clone->Origin = model::OtTemp;
    });
}

// Recalculates just this node, and only when the file calculates automatically; otherwise the new
// value waits for a later calculation.
void calcIfAuto(TCommitContext& c, TObjectNode* n) {
    if (c.File && c.File->HasAutoCalc() && n)
        n->Calc();
}

// The caller owns the new node until it is moved into a parent or into the editor's Insert. OtTemp
// marks it as self-made, which is what later opens its code and prices to direct edits.
std::unique_ptr<TObjectNode> newLine(model::TNodeType type, model::TAttrib kind) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(type);
    n->Attrib = kind;
    n->Origin = model::OtTemp;
    return n;
}

}  // namespace

// A null node gives facts with HasNode false, which AllowCellEdit refuses at once. Without a file
// the lock flags keep their defaults, and QuickIndsVisible is not filled here in any case.
TEditRowFacts RowFacts(TObjectNode* n, documents::TProjectFile* file, model::TStructNode* unit,
                       bool readOnly) {
    TEditRowFacts f;
    f.HasNode = n != nullptr;
    f.ReadOnly = readOnly;
    if (!n)
        return f;
    f.Kind = app::RowKind(n);
    f.CanEdit = n->GetCanEdit();
    f.Provisional = n->GetHasZanguNode();
    // A Unid of 0 or more is what marks the row here; such a row keeps its quantity cell closed.
    f.FromTemplateSurcharge = n->Unid >= 0;
    f.LibraryOrigin = n->Origin == model::OtFile;
    f.UnitTenderLocked = unit && unit->IsTender;
    if (file) {
        f.LockBill = file->FileCalcOption->LockBill;
        f.LockTender = file->FileRule->LockTenderProject;
        f.LockLibZcAmount = file->FileRule->LockRationMainBasic;
    }
    return f;
}

bool KindListMatches(const QString& AList, int AKind) {
    // Each kind in the list ends with a backslash, so the search is for the number together with
    // its terminator; a last number without one is not found.
    const QString entry = QString::number(AKind) + u'\\';
    // The character before a hit must be a backslash or the start of the list, or else a longer
    // number would match by its tail: in "1\12\" kind 2 is found inside 12, preceded by "1", and
    // is rejected, while kind 12 matches.
    for (qsizetype at = AList.indexOf(entry); at >= 0; at = AList.indexOf(entry, at + 1))
        if (at == 0 || AList.at(at - 1) == u'\\')
            return true;
    return false;
}

// A chain of refusals: each rule can only close the cell, and a cell that passes them all is open.
// The order therefore does not alter the answer, except that the tests for a missing node and a
// missing column definition must precede the uses that need them.
bool AllowCellEdit(const TEditRowFacts& f, int id, const model::TColumn* def, bool feeItem) {
    if (!f.HasNode || f.ReadOnly || id < 0)
        return false;
    switch (id) {
    case 0: case 2: case 12: case 14: case 64: case 70: return false;
    // Cells whose edit changes nothing do not open for typing.
    case 16: case 17: case 18: case 21: case 22: case 23: case 24: case 25: case 26: case 27:
    case 28: case 29: case 50: case 58: case 65: case 66: return false;
    default: break;
    }
    const bool division = f.Kind == model::saPart, bill = f.Kind == model::saBill;
    if (f.LockBill && f.LockTender && bill && !f.CanEdit && !((id >= 3 && id <= 7) || id == 9))
        return false;
    // Under the tender lock a division or bill that is not editable by itself opens only in
    // columns 5 and 7.
    if (f.LockTender && (division || bill) && !f.CanEdit && id != 5 && id != 7)
        return false;
    // Closes the whole row, whatever the column.
    if (f.Provisional && f.UnitTenderLocked)
        return false;
    if (id == 11 && (division || f.FromTemplateSurcharge))
        return false;
    // The column's style ties these three columns to one kind of row: 7 to divisions, 8 to bills,
    // 9 to rations. Other styles set no limit here.
    if (id >= 41 && id <= 43 && def) {
        const int style = int(def->fColumnStyle);
        if ((style == 7 && !division) || (style == 8 && !bill) ||
            (style == 9 && f.Kind != model::saRation))
            return false;
    }
    if ((id == 67 || id == 68) && !bill && f.Kind != model::saRation)
        return false;
    // Fee-item columns may come without a definition; any other column needs one.
    if (!feeItem) {
        if (!def)
            return false;
        // Despite its name, the list holds the kinds that are refused: a match closes the cell,
        // and an empty list closes it for no kind.
        if (!def->fEnableAttrib.isEmpty() && KindListMatches(def->fEnableAttrib, f.Kind))
            return false;
    }
    if (id == 11 && f.Kind == model::saZC && f.LibraryOrigin && f.LockLibZcAmount)
        return false;
    if (id == 5 && bill && f.QuickIndsVisible)
        return false;
    return true;
}

// Answers with the columns to visit, in order, or with All when the column has no rule of its own.
// If neither is set, no next cell was found for this kind of row. Focus is set only when editing
// moves to another row.
TNextEdit NextEditColumns(TObjectNode* n, int id) {
    TNextEdit r;
    const int kind = app::RowKind(n);
    const bool selfMade = n && n->Origin == model::OtTemp;
    const bool priced = kind == model::saBill || kind == model::saRation ||
                        (kind >= model::saRG && kind <= model::saSB);
    switch (id) {
    case 3:
    // A self-made row is tested before its kind, so a self-made ration goes on to column 5 while
    // one from elsewhere jumps straight to the quantity in 11.
    case 4:
        if (selfMade || kind == model::saPart)
            r.TabStops = {5};
        else if (priced)
            r.TabStops = {11};
        return r;
    case 5:
        if (selfMade || kind == model::saPart)
            r.TabStops = {9};
        else if (priced || kind == model::saBlank)
            r.TabStops = {11};
        return r;
    case 11: {
        if (selfMade) {
            r.TabStops = {15, 16, 17, 18, 19};
            return r;
        }
        // Self-made lines have already left above, so this list serves only lines of another
        // origin.
        if (kind >= model::saRG && kind <= model::saSB) {
            r.TabStops = {19, 15, 4, kFeeUnitPriceId};
            return r;
        }
        if (!(kind == model::saBlank || kind == model::saPart || kind == model::saBill ||
              kind == model::saRation))
            return r;
        // Analysis lines are no rows of the grid, so they are stepped over to find the sibling the
        // user sees.
        TObjectNode* sibling = n->GetNextSibling2();
        while (sibling && sibling->IsAnalysis())
            sibling = sibling->GetNextSibling2();
        TObjectNode* next = n->GetNofxNext2();
        if (sibling && app::RowKind(sibling) == model::saRation) {
            TObjectNode* last = nullptr;
            // Walks backwards and stops at the first child that is no analysis line, which is the
            // last visible one. If there is none, the result stays empty and editing does not
            // move.
            for (int i = n->NodeCount() - 1; i >= 0 && !last; --i)
                if (!n->Nodes(i)->IsAnalysis())
                    last = n->Nodes(i);
            if (last) {
                r.Focus = last;
                r.TabStops = {11};
            }
        } else if (next && app::RowKind(next) >= model::saRG && app::RowKind(next) <= model::saSB) {
            // The next row is a resource line, whose price is entered in the fee unit price
            // column, so the open editor is closed before the focus changes rows.
            r.CloseEditor = true;
            r.Focus = next;
            r.TabStops = {kFeeUnitPriceId};
        } else if (next && app::RowKind(next) == model::saBlank) {
            r.TabStops = {4};
        } else {
            r.TabStops = {11};
        }
        return r;
    }
    case 15: {
        TObjectNode* next = n ? n->GetNofxNext2() : nullptr;
        if (next && app::RowKind(next) >= model::saRG && app::RowKind(next) <= model::saSB)
            r.TabStops = {kFeeUnitPriceId};
        else
            r.TabStops = {4};
        return r;
    }
    case 19: r.TabStops = {4}; return r;
    default: r.All = true; return r;
    }
}

// Full-width brackets become ASCII ones followed by a space, so "（2+3）*4" turns into "( 2+3) *4".
// The inserted spaces are part of the stored expression and of the comparison with the old one.
QString NormaliseExpressionText(const QString& AText) {
    QString t = AText;
    t.replace(QStringLiteral("（"), QStringLiteral("( "));
    t.replace(QStringLiteral("）"), QStringLiteral(") "));
    return t;
}

// Divides the typed quantity by the units rate: "5+3" with rate 10 becomes "(5+3)/10". Blank text
// is returned as it came, so that clearing the cell does not produce "()/10".
QString RationExchangeExpression(const QString& AText, int AUnitsRate) {
    if (AText.trimmed().isEmpty())
        return AText;
    const QString tail = QStringLiteral(")/") + QString::number(AUnitsRate);
    // Text that already carries the wrapping is kept, so committing the shown expression again
    // does not nest it.
    if (AText.startsWith(u'(') && AText.indexOf(tail, 1) > 0)
        return AText;
    return QStringLiteral("(%1)/%2").arg(AText).arg(AUnitsRate);
}

namespace {

// Puts a ration with a single material line of amount 1 at the typed price in place of a blank
// row, so that the bill gets its price from a normal subtree. The blank row's parent is used
// unchecked: the caller must have made sure that it is a bill.
void provisionalRation(TCommitContext& c, TObjectNode* blank, double price, TCommitResult& r) {
    TObjectNode* bill = blank->ParentNode();
    std::unique_ptr<TObjectNode> ration = newLine(model::ntRation, model::saRation);
    ration->View->AmountExpression = QStringLiteral("q");
    ration->View->Code = QStringLiteral("暂估");
    ration->View->Name = bill->View->GetName() + bill->View->IndContent;
    ration->View->Units = bill->View->GetUnits();
    // View and FData are filled alike, since the two hold these texts separately.
    ration->FData->Code = ration->View->Code;
    ration->FData->Name = ration->View->Name;
    ration->FData->Units = ration->View->Units;
    std::unique_ptr<TObjectNode> line = newLine(model::ntBasic, model::saCL);
    line->View->Code = QStringLiteral("补");
    line->View->Name = ration->View->Name;
    line->FData->Code = line->View->Code;
    line->FData->Name = line->View->Name;
    line->View->Clf = line->View->Price = price;
    line->FData->Clf = line->FData->Price = price;
    line->View->Units = line->FData->Units = bill->View->GetUnits();
    line->FData->Amount = 1;
    line->View->AmountExpression = QStringLiteral("1");
    line->PostionMode = model::pmtExchagnePage;
    // The line is attached before the ration goes into the tree, so the tree receives the finished
    // subtree; the moved pointer is empty from here on.
    ration->AddfxNode(std::move(line));
    documents::TNodeEditor(c.File).Insert(bill, blank, std::move(ration));
    // The whole unit is calculated, not just one node.
    if (c.Unit && c.File && c.File->HasAutoCalc())
        c.Unit->Calc();
    r.Changed = true;
}

// The fee-item column "综合单价".
void feeUnitPrice(TCommitContext& c, TObjectNode* n, const QString& text, TCommitResult& r) {
    double v = 0;
    if (!number(text, v))
        return;
    const int kind = app::RowKind(n);
    // Price typed on a blank row: under a bill a non-zero one creates a provisional ration, while
    // 0 or empty text creates nothing. The cell is reverted either way, because the blank row
    // itself holds no price.
    if (kind == model::saBlank) {
        if (n->ParentNode() && app::RowKind(n->ParentNode()) == model::saBill && v != 0)
            provisionalRation(c, n, v, r);
        r.Revert = true;
        return;
    }
    // Set before the comparison, so editing moves on even when the price is unchanged or the row
    // does not accept one.
    r.SetNext = true;
    r.NextId = 15;
    if (model::FloatEquals(v, n->View->GetOsPrice()))
        return;
    if (isResourceLine(kind)) {
        // Only self-made rations whose Clf makes up their whole price get past the next test; the
        // four price fields are then set together so that they stay equal.
        r.Changed = setSummaryPrice(c, n, v);
    } else if (kind == model::saRation && n->Origin == model::OtTemp &&
               model::FloatEquals(n->View->Clf, n->View->GetOsPrice())) {
        n->View->SetClf(v);
        n->View->SetPrice(v);
        n->View->SetDeClf(v);
        n->View->SetDePrice(v);
        calcIfAuto(c, n);
        r.Changed = true;
    }
}

void quantityExpression(TCommitContext& c, TObjectNode* n, const QString& typed, TCommitResult& r) {
    const QString text = NormaliseExpressionText(typed);
    const int kind = app::RowKind(n);
    model::TObjView* v = n->View.get();
    // The move to the next cell depends on Enter here, unlike in the other columns, and holds also
    // when the text is unchanged.
    r.SetNext = c.EnterPressed;
    r.NextId = 11;
    if (sameText(text, v->AmountExpression))
        return;
    documents::TFileCalcOption* o = options(c);
    const QString before = v->AmountExpression;
    if (kind == model::saBill && o && o->LockBill) {
        r.Revert = true;
        return;
    }
    // With this option the quantity is also set as a number, so the expression must evaluate
    // first. A result of 0 stores the expression but leaves the amount alone.
    if (kind == model::saBill && o && o->BillFixPriceAdjustAmount) {
        double value = 0;
        if (!c.File || !c.File->CalcExpression(text, value, n)) {
            r.Revert = true;  // an expression that does not evaluate changes nothing
            return;
        }
        if (value != 0)
            if (auto* bill = dynamic_cast<model::TBillNode*>(n))
                bill->SetAmount(value);
        v->SetAmountExpression(text);
    } else if (kind == model::saRation && o && o->UnitExchange && v->UnitsRate > 1) {
        v->SetAmountExpression(RationExchangeExpression(text, v->UnitsRate));
    } else {
        v->SetAmountExpression(text);
    }
    // Compares what the view now holds, not what was typed: with rate 10, "5" typed over "(5)/10"
    // is wrapped to the same text and counts as no change.
    r.Changed = !sameText(before, v->AmountExpression);
}

void nameColumn(TCommitContext& c, TObjectNode* n, const QString& text, TCommitResult& r) {
    const int kind = app::RowKind(n);
    model::TObjView* v = n->View.get();
    QString current = v->GetName();
    // For these two kinds name and specification are compared as one text joined by a space, so
    // that leaving the joined text untouched is no edit.
    if ((kind == model::saZC || kind == model::saSB) && !v->SpecName.isEmpty())
        current += u' ' + v->SpecName;
    if (text == current)
        return;
    TObjectNode* parent = n->ParentNode();
    // A name typed on a blank row becomes a new ration if the parent accepts one. The blank row's
    // own name is cleared and the cell reverted, whether or not a ration was inserted.
    if (kind == model::saBlank) {
        if (parent && c.File && c.File->CanAddChild(app::RowKind(parent), model::saRation) &&
            !text.isEmpty()) {
            std::unique_ptr<TObjectNode> ration = newLine(model::ntRation, model::saRation);
            ration->View->Name = ration->FData->Name = text;
            documents::TNodeEditor(c.File).Insert(parent, n, std::move(ration));
            r.Changed = true;
        }
        v->Name.clear();
        r.Revert = true;
    } else if (isResourceLine(kind) && parent) {
        const bool split = options(c) && options(c)->BasicNameSplit;
        r.Focus = replaceWithClone(c, n, [&](TObjectNode* clone) {
            if (kind == model::saZC || kind == model::saSB) {
                // With the split option the first space divides the text: "A B C" gives name "A"
                // and specification "B C". Without the option or without a space the whole text is
                // the name, and the old specification is cleared so that it is not joined on
                // again.
                const qsizetype blank = text.indexOf(u' ');
                if (blank >= 0 && split) {
                    clone->View->Name = clone->FData->Name = text.left(blank);
                    clone->View->SpecName = clone->FData->Specname = text.mid(blank + 1);
                } else {
                    clone->View->SpecName.clear();
                    clone->FData->Specname.clear();
                    clone->View->Name = clone->FData->Name = text;
                }
            } else {
                clone->View->Name = text;
            }
        });
        r.Changed = r.Focus != nullptr;
    } else if (kind == model::saBill && lockBill(c)) {
        r.Revert = true;
        return;
    } else {
        v->SetName(text);
        r.Changed = true;
    }
    r.SetNext = true;
    r.NextId = 5;
}

// Tries the refusals first, then the CodeEntry callback, and writes the code directly only on a
// self-made row. The text is taken by value because it may get the division's prefix on the way.
void codeColumn(TCommitContext& c, TObjectNode* n, QString text, TCommitResult& r) {
    r.SetNext = true;
    r.NextId = 4;
    const int kind = app::RowKind(n);
    if (sameText(text, n->View->GetCode()))
        return;
    if (kind == model::saBill && lockBill(c)) {
        r.Revert = true;
        return;
    }
    // Data from the tender is refused with a message for tender types 2 and 3, and editing stays
    // on the cell.
    if (n->Origin == model::OtTender && c.File && c.File->FileRule->LockTenderProject &&
        (c.File->FileRule->TenderType == 2 || c.File->FileRule->TenderType == 3)) {
        r.Warning = QStringLiteral("招投标数据不能随意修改。");
        r.Revert = true;
        r.SetNext = false;
        return;
    }
    if (kind == model::saPart) {
        n->View->SetCode(text);
        r.Changed = true;
        return;
    }
    // A plain number under a numbered division is that division's item.
    bool positive = false;
    const int asNumber = text.toInt(&positive);
    positive = positive && asNumber > 0;
    TObjectNode* division = n->ParentNode();
    // Looks at most two levels up, at the parent and then the grandparent, so a deeper row gets no
    // prefix.
    if (division && app::RowKind(division) != model::saPart)
        division = division->ParentNode();
    // With PartID 3 the text "12" becomes "3-12". A PartID of -1 means no number, and a text of
    // nine characters is kept as a complete code.
    if (positive && division && app::RowKind(division) == model::saPart && division->PartID != -1 &&
        text.size() != 9)
        text = QString::number(division->PartID) + u'-' + text;
    // The callback gets the prefixed text and may put another node in place of this one; Focus
    // follows the node it returns.
    TObjectNode* placed = c.CodeEntry ? c.CodeEntry(n, text) : nullptr;
    if (placed) {
        r.Changed = true;
        r.Focus = placed;
        return;
    }
    // No entry was found for the code: a blank row or one that is not self-made cannot just carry
    // a free text.
    if (kind == model::saBlank || n->Origin != model::OtTemp) {
        r.Revert = true;
        r.SetNext = false;
        return;
    }
    n->View->SetCode(text);
    if (n->OwnData())
        n->OwnData()->SetCode(text);
    r.Changed = true;
}

}  // namespace

// Returns the default result for a missing node or view. Most columns work on the trimmed text,
// while 7 and 11 receive it as typed. The fee unit price column is recognised by its flag, before
// the id is looked at.
TCommitResult CommitCell(TCommitContext& c, TObjectNode* n, int id, const QString& typed,
                         bool AFeeUnitPriceColumn) {
    TCommitResult r;
    if (!n || !n->View)
        return r;
    const QString text = typed.trimmed();
    model::TObjView* v = n->View.get();
    const int kind = app::RowKind(n);
    const bool bill = kind == model::saBill;
    double d = 0;
    if (AFeeUnitPriceColumn) {
        feeUnitPrice(c, n, text, r);
        return r;
    }
    switch (id) {
    case 1:
        if (text != v->GetIndStr()) {
            v->SetIndStr(text);
            if (n->OwnData())
                n->OwnData()->IndStr = text;
            r.Changed = true;
        }
        break;
    case 3:
        if (sameText(text, v->GetFastCode()))
            break;
        if (bill && lockBill(c)) {
            r.Revert = true;
            break;
        }
        v->SetFastCode(text);
        r.Changed = true;
        break;
    case 4: codeColumn(c, n, text, r); break;
    case 5: nameColumn(c, n, text, r); break;
    case 6:
        if (sameText(text, v->GetSimpleName()))
            break;
        if (bill && lockBill(c)) {
            r.Revert = true;
            break;
        }
        v->SetSimpleName(text);
        r.Changed = true;
        break;
    case 7:
        if (typed == v->IndContent)
            break;
        if (bill && lockBill(c)) {
            r.Revert = true;
            break;
        }
        // A blank row keeps no content text, so whatever was typed is dropped.
        if (kind == model::saBlank) {
            v->IndContent.clear();
            r.Revert = true;
            break;
        }
        v->SetIndContent(typed);
        r.Changed = true;
        r.SetNext = true;
        r.NextId = 7;
        break;
    case 8:
    case 9: {
        const QString current = id == 8 ? v->SpecName : v->GetUnits();
        if (sameText(text, current))
            break;
        // As with names, a resource line with a parent is cloned, while other rows are changed in
        // place. A locked bill leaves through the break below and so does not ask for the move to
        // a next cell.
        if (isResourceLine(kind) && n->ParentNode()) {
            r.Focus = replaceWithClone(c, n, [&](TObjectNode* clone) {
                if (id == 8) {
                    clone->View->SpecName = text;
                    clone->FData->Specname = text;
                } else {
                    clone->View->SetUnits(text);
                }
            });
            r.Changed = r.Focus != nullptr;
        } else if (bill && lockBill(c)) {
            r.Revert = true;
            break;
        } else {
            if (id == 8)
                v->SetSpecName(text);
            else
                v->SetUnits(text);
            r.Changed = true;
        }
        if (id == 9) {
            r.SetNext = true;
            r.NextId = 9;
        }
        break;
    }
    case 10: {
        const int rate = integer(text, 1);
        if (rate != v->UnitsRate) {
            v->SetUnitsRate(rate);
            r.Changed = true;
        }
        break;
    }
    case 11: quantityExpression(c, n, typed, r); break;
    case 13:
        if (text != n->Codeid) {
            n->Codeid = text;
            calcIfAuto(c, n);
            r.Changed = true;
        }
        break;
    case 15:
        r.SetNext = true;
        r.NextId = 15;
        // Empty text is ruled out here because number() would read it as 0 and wipe the price.
        if (!number(text, d) || text.isEmpty() || model::FloatEquals(d, v->GetPriceOrDataPrice()))
            break;
        if (isResourceLine(kind)) {
            r.Changed = setSummaryPrice(c, n, d);
        } else if (kind == model::saRation && n->Origin == model::OtTemp) {
            v->SetClf(d);
            calcIfAuto(c, n);
            r.Changed = true;
        }
        break;
    case 19:
    case 20: {
        if (!number(text, d))
            break;
        const double current = id == 19 ? v->Zcf : v->Sbf;
        if (model::FloatEquals(d, current))
            break;
        // A resource line is priced through the summary; any other row must be self-made. On
        // refusal the break skips the lines below, so neither a change nor a next cell is
        // reported.
        if (isResourceLine(kind)) {
            if (!setSummaryPrice(c, n, d))
                break;
        } else if (n->Origin == model::OtTemp) {
            if (id == 19)
                v->SetZcf(d);
            else
                v->SetSbf(d);
        } else {
            break;
        }
        r.Changed = true;
        r.SetNext = true;
        r.NextId = id;
        break;
    }
    case 30: {
        const int part = integer(text, 0);
        if (part != n->PartID) {
            // This number is the prefix that codeColumn puts before plain numbers typed under the
            // division.
            n->SetPartID(part);
            r.Changed = true;
        }
        break;
    }
    case 31: case 32: case 33: case 34: case 35: {
        if (!number(text, d))
            break;
        // The table here and the setter table below are both indexed by id - 31 and must keep the
        // same order: the field is read for the comparison, but the value is written through the
        // setter.
        double* fields[] = {&v->A_dj, &v->B_dj, &v->C_dj, &v->D_dj, &v->E_dj};
        if (!model::FloatEquals(*fields[id - 31], d)) {
            void (model::TObjViewIntf::*setters[])(double) = {
                &model::TObjViewIntf::SetA_dj, &model::TObjViewIntf::SetB_dj,
                &model::TObjViewIntf::SetC_dj, &model::TObjViewIntf::SetD_dj,
                &model::TObjViewIntf::SetE_dj};
            (static_cast<model::TObjViewIntf*>(v)->*setters[id - 31])(d);
            r.Changed = true;
        }
        break;
    }
    case 36: case 37: case 38: case 39: case 40: {
        const model::TNodeText* fields[] = {&v->A_Wb, &v->B_Wb, &v->C_Wb, &v->D_Wb, &v->E_Wb};
        if (*fields[id - 36] != text) {
            void (model::TObjViewIntf::*setters[])(const QString&) = {
                &model::TObjViewIntf::SetA_Wb, &model::TObjViewIntf::SetB_Wb,
                &model::TObjViewIntf::SetC_Wb, &model::TObjViewIntf::SetD_Wb,
                &model::TObjViewIntf::SetE_Wb};
            (static_cast<model::TObjViewIntf*>(v)->*setters[id - 36])(text);
            r.Changed = true;
        }
        break;
    }
    case 41: case 42: case 43: {
        // Only "True", in any letter case, switches the mark on; every other text, the empty one
        // included, switches it off.
        const bool on = text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        bool* fields[] = {&v->A_XZ, &v->B_XZ, &v->C_XZ};
        if (*fields[id - 41] != on) {
            void (model::TObjViewIntf::*setters[])(bool) = {&model::TObjViewIntf::SetA_XZ,
                                                            &model::TObjViewIntf::SetB_XZ,
                                                            &model::TObjViewIntf::SetC_XZ};
            (static_cast<model::TObjViewIntf*>(v)->*setters[id - 41])(on);
            r.Changed = true;
        }
        break;
    }
    case 44:
        if (!sameText(text, n->Remark)) {
            n->Remark = text;
            r.Changed = true;
        }
        break;
    case 45: case 46: case 47: case 48: case 49: {
        model::TObjVsView* a = n->VsView.get();
        if (!a)
            break;
        if (id == 47) {  // the audit view's content text
            if (a->IndContent != text) {
                a->IndContent = text;
                r.Changed = true;
            }
            break;
        }
        // The null entry holds the place of column 47, which has left above, so that 48 and 49
        // keep indexes 3 and 4.
        QString* fields[] = {&a->Code, &a->Name, nullptr, &a->SpecName, &a->Units};
        if (*fields[id - 45] != text) {
            *fields[id - 45] = text;
            r.Changed = true;
        }
        break;
    }
    case 51: {
        model::TObjVsView* a = n->VsView.get();
        // The text is stored as an expression but must itself read as a number: "2*3" is ignored.
        if (a && number(text, d) && !model::FloatEquals(d, a->GetAmount())) {
            a->SetAmountExpression(text);
            r.Changed = true;
        }
        break;
    }
    case 52: case 53: case 54: case 55: case 56: case 57: case 59: {
        model::TObjVsView* a = n->VsView.get();
        if (!a || !number(text, d))
            break;
        // The null entry at index 6 belongs to column 58, which is not among these cases; it keeps
        // column 59 at index 7, on Zgf.
        double* fields[] = {&a->Price, &a->Rgf, &a->Clf, &a->Jxf, &a->Zcf, &a->Sbf, nullptr, &a->Zgf};
        double* field = fields[id - 52];
        if (field && !model::FloatEquals(*field, d)) {
            *field = d;
            r.Changed = true;
        }
        break;
    }
    case 60:
    case 61: {
        model::TObjVsView* a = n->VsView.get();
        if (!a || !number(text, d))
            break;
        // These two amounts are reached by name instead of through a field, and a name without a
        // value compares as 0.
        const QString name = id == 60 ? QStringLiteral("综合单价") : QStringLiteral("综合合价");
        QVariant current;
        a->GetValueByName(name, current);
        if (!model::FloatEquals(current.toDouble(), d)) {
            a->SetValueByName(name, d);
            r.Changed = true;
        }
        break;
    }
    case 62:
        if (n->VsView && n->VsView->AuditMark != text) {
            n->VsView->AuditMark = text;
            r.Changed = true;
        }
        break;
    case 63:
        if (text != n->VarCode) {
            n->SetVarCode(text);
            r.Changed = true;
        }
        break;
    case 67:
    case 68: {
        auto* b = dynamic_cast<model::TBillNode*>(n);
        auto* ra = dynamic_cast<model::TRationNode*>(n);
        if (!b && !ra)
            break;
        // The early break guarantees that one of the casts succeeded, so both references bind to a
        // real field of the bill or, failing that, of the ration, and writing to them changes the
        // node.
        QString& item = b ? b->IndexItem : ra->IndexItem;
        double& factor = b ? b->BillFactor : ra->RationFactor;
        if (id == 67 && item != text) {
            item = text;
            r.Changed = true;
        } else if (id == 68 && number(text, d) && !model::FloatEquals(d, factor)) {
            factor = d;
            r.Changed = true;
        }
        break;
    }
    case 69:
        if (text != n->ExtText) {
            n->ExtText = text;
            r.Changed = true;
        }
        break;
    default: break;
    }
    return r;
}

}  // namespace qv::project_window
