/*
 * Finds where one summary item is used, shows the places as a flat list of tree rows, and converts
 * the ticked ones. Open stores the item, its old identity and the unit list, and fillTree writes
 * the rows; ShowUnitRow refills them from another unit line. Edited and MarkAll change nothing but
 * cells, so the model stays as it was until Apply checks the ticked nodes against the unit and
 * converts them. Apply uses up the rows, so the source has to be opened again before another
 * conversion.
 */
#include "tools/editing/resources/summary/basic_item_source.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/files/base_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/content/price_parts.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QSet>

namespace qv::tools::editing {

using model::TBasicItem;
using model::TObjectNode;

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

bool sameText(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

bool isStructKind(const TObjectNode* N) {
    return N->Attrib == model::saRoot || N->Attrib == model::saUnit || N->Attrib == model::saPro;
}

bool isBillOrRation(int AKind) { return AKind == model::saBill || AKind == model::saRation; }

// A line that uses the resource: its key without regard to case, neither deleted nor on the
// replaced side of a conversion.
bool usesKey(const TObjectNode* N, const QString& AKey) {
    // Structure nodes and pages are ruled out whatever key they carry.
    return !model::IsPricedAway(N->ExchangeMode) && N->NodeType != model::ntStruct &&
           N->NodeType != model::ntSheet && N->GLJGUID.compare(AKey, Qt::CaseInsensitive) == 0;
}

// Uses inside a material or machine that is not analysed are neither shown nor converted.
bool unanalysed(const TObjectNode* N) {
    // The flag counts for these two kinds alone; a bill or norm item is opened whatever its
    // HasSplic says.
    return (N->Attrib == model::saCL || N->Attrib == model::saJX) && !N->HasSplic;
}

// What a walk for uses goes below: neither deleted nor replaced lines nor unanalysed ones.
bool opensBelow(const TObjectNode* N) { return !model::IsPricedAway(N->ExchangeMode) && !unanalysed(N); }

// Pre-order below ANode; AVisit answers whether to go below the node it was given.
template <class F>
void walkBelow(TObjectNode* ANode, F&& AVisit) {
    // Children are reached by index, with no copy of the list, so a visitor must not add, remove
    // or replace nodes in the list being walked. Apply therefore gathers its lines first and
    // changes them afterwards.
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (AVisit(child))
            walkBelow(child, AVisit);
    }
}

// walkBelow has no early exit: after the hit, the visitor answers false for each remaining node,
// which keeps the walk from going deeper and keeps the first match in tree order.
TObjectNode* firstUseBelow(TObjectNode* ANode, const QString& AKey) {
    TObjectNode* found = nullptr;
    walkBelow(ANode, [&](TObjectNode* n) {
        if (found)
            return false;
        if (usesKey(n, AKey)) {
            found = n;
            return false;
        }
        return opensBelow(n);
    });
    return found;
}

// Every node of the unit, its pages read: the rows' nodes are checked against it before a
// conversion touches them.
QSet<const TObjectNode*> liveNodes(model::TStructNode* AUnit) {
    QSet<const TObjectNode*> live;
    if (!AUnit)
        return live;
    AUnit->LoadAllSheetsByLazy();
    walkBelow(AUnit, [&](TObjectNode* n) {
        // Nested structure nodes get their pages read before the walk goes below them; otherwise
        // nodes on unread pages would be missing from the set and their rows would count as gone.
        if (auto* s = dynamic_cast<model::TStructNode*>(n))
            s->LoadAllSheetsByLazy();
        live.insert(n);
        // Unlike the walks for uses, this one goes below deleted, replaced and unanalysed lines
        // too, because the set answers whether a node exists, not whether it counts.
        return true;
    });
    return live;
}

QString numberText(double v) { return rtl::FloatToStr(v); }

}  // namespace

// A row that was never filled has no cells; the size check makes it unticked instead of reading
// past the end.
bool TBasicSourceRow::Ticked() const { return Cells.size() > bscTicked && Cells[bscTicked] == kTrue; }

// A code "A1" becomes "A1 " and "01234" becomes "012"; the name follows directly. A null node
// gives an empty text.
QString BasicSourceStructText(const TObjectNode* AStructNode) {
    if (!AStructNode)
        return QString();
    // The code is cut or padded by characters: codes are short Latin texts.
    return AStructNode->View->GetCode().left(3).leftJustified(3, u' ') + AStructNode->View->GetName();
}

void TBasicItemSource::Clear() {
    fItem = nullptr;
    fList = nullptr;
    fOld = {};
    fRows.clear();
    fUnitRows.clear();
    fShownUnit = 0;
}

void TBasicItemSource::ForgetNodes(const std::function<bool(const TObjectNode*)>& AGoes) {
    // The row itself stays, so the Parent indexes of other rows remain right. A null node is not
    // in the live set, which makes Apply pass over the row.
    for (TBasicSourceRow& r : fRows)
        if (r.Node && AGoes(r.Node))
            r.Node = nullptr;
}

void TBasicItemSource::Open(TBasicItem* AItem) {
    // Clearing comes before the check, so a null item or one without a list leaves the source
    // empty rather than on the previous item.
    Clear();
    if (!AItem || !AItem->Owner())
        return;
    fItem = AItem;
    fList = AItem->Owner();
    // The identity is copied by value: later comparisons are made against the texts at opening,
    // even if the item changes meanwhile.
    fOld.Code = AItem->Code;
    fOld.Name = AItem->Name;
    fOld.SpecName = AItem->SpecName;
    fOld.Units = AItem->Units;
    fOld.Category = AItem->MaterialCategory;
    fOld.Split = AItem->Split;
    fillTree(AItem);
    const auto unitRow = [&](TBasicItem* I) {
        TBasicSourceUnitRow r;
        r.Item = I;
        r.List = I->Owner();
        // The size is taken before the row is added, so the item itself gets number 1.
        r.No = QString::number(int(fUnitRows.size()) + 1);
        TObjectNode* node = r.List ? r.List->StructNode() : nullptr;
        r.Name = BasicSourceStructText(node);
        r.Amount = rtl::FormatFloat(QStringLiteral("#.###"), I->Amount);
        r.Kind = node ? int(node->Attrib) : 0;
        fUnitRows.push_back(r);
    };
    // The opened item must come first: Clear set fShownUnit to 0, and the tree was already filled
    // for that item.
    unitRow(AItem);
    for (TBasicItem* same : fList->SameItemsBelow(AItem, false))
        unitRow(same);
}

void TBasicItemSource::ShowUnitRow(int AIndex) {
    // Choosing the shown row again does nothing, so ticks and typed coefficients in the tree
    // survive it.
    if (AIndex < 0 || AIndex >= int(fUnitRows.size()) || AIndex == fShownUnit)
        return;
    const TBasicSourceUnitRow& r = fUnitRows[size_t(AIndex)];
    // The unit row's summary may have lost the line since the list was made.
    if (!r.List || r.List->IndexOf(r.Item) < 0)
        return;
    // fItem, fList and fOld stay on the opened item; a conversion from this tree still uses that
    // item's key and identity.
    fShownUnit = AIndex;
    fillTree(r.Item);
}

QString TBasicItemSource::Caption() const {
    return QStringLiteral("来源查看并替换-") + (fItem ? fItem->GLJGUID : QString());
}

void TBasicItemSource::fillTree(TBasicItem* AItem) {
    fRows.clear();
    model::TBasicList* list = AItem ? AItem->Owner() : nullptr;
    if (!list)
        return;
    const QString key = AItem->GLJGUID;
    const std::vector<TObjectNode*> uses = list->NodesOfItem(AItem, false);
    // The early return lies above this call and the loop below leaves no other way out, so each
    // start is matched by an end.
    if (OnProgressStart)
        OnProgressStart(QStringLiteral("统计来源..."), int(uses.size()));
    // The row of each placed node, so that a path stops where the tree already holds it.
    QHash<const TObjectNode*, int> rowOf;
    int step = 0;
    for (TObjectNode* use : uses) {
        if (OnProgressStep)
            OnProgressStep(++step);
        // The row stands for the line that contains the use, not for the use itself.
        TObjectNode* P = use->ParentNode();
        if (!P)
            continue;
        if (unanalysed(P))
            continue;
        std::vector<TObjectNode*> path;
        for (TObjectNode* n = P; n && !isStructKind(n); n = n->ParentNode()) {
            // A node already placed is pushed before the break, so the reversed loop below meets
            // it first and takes its row as the parent.
            path.push_back(n);
            if (rowOf.contains(n))
                break;
        }
        int parent = -1;
        // The path was climbed upwards and is laid down from the top. For a norm item R in bill B
        // on page S this adds S, B and R at levels 0, 1 and 2; a second norm item in B adds one
        // row at level 2 under B. Edited needs descendants to follow their row directly, which
        // rests on the uses coming in tree order.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            TObjectNode* n = *it;
            if (auto found = rowOf.constFind(n); found != rowOf.constEnd()) {
                parent = found.value();
                continue;
            }
            TBasicSourceRow row;
            row.Node = n;
            row.Parent = parent;
            row.Level = parent < 0 ? 0 : fRows[size_t(parent)].Level + 1;
            row.Kind = int(n->Attrib);
            row.Cells = QStringList(bscColumnCount, QString());
            row.Cells[bscNo] = n->LineNo;
            row.Cells[bscCode] = n->View->GetCode();
            QString name = n->View->GetName();
            // A page without a name shows its title, and the memo below gets the same text.
            if (auto* page = dynamic_cast<model::TSheetNode*>(n); page && name.isEmpty())
                name = page->GetTitle();
            row.Cells[bscName] = name;
            // Structure nodes get no rows of their own, so a page directly under one names its
            // division in this column.
            if (n->Attrib == model::saBill)
                row.Cells[bscFeatures] = n->View->IndContent;
            else if (n->NodeType == model::ntSheet && n->ParentNode() &&
                     n->ParentNode()->NodeType == model::ntStruct)
                row.Cells[bscFeatures] = BasicSourceStructText(n->ParentNode());
            else
                row.Cells[bscFeatures] = n->View->SpecName;
            row.Cells[bscUnits] = n->View->GetUnits();
            row.Cells[bscTicked] = kFalse;
            row.Memo = name + u' ' + (n->Attrib == model::saBill ? n->View->IndContent.Text() : QString());
            // Taken before the push, the size is the index this row is about to get, and the next
            // node down the path uses it as its parent.
            parent = int(fRows.size());
            rowOf.insert(n, parent);
            fRows.push_back(std::move(row));
        }
        TBasicSourceRow& own = fRows[size_t(rowOf.value(P))];
        // Two lines of the same resource under one parent share a row; the figures are filled
        // once, on the first pass.
        if (own.Use)
            continue;
        own.Use = true;
        for (int i = 0; i < P->NodeCount(); ++i) {
            TObjectNode* child = P->Nodes(i);
            if (child->GLJGUID != key)
                continue;
            own.Cells[bscUnitAmount] = numberText(child->View->UnitAmount(int(child->Attrib)));
            own.Cells[bscAmount] = numberText(child->View->GetCollectAmount());
            own.Cells[bscRate] = numberText(child->ExData->GetAmountRate());
            // The starting coefficient is kept beside the editable one; Edited, MarkAll and Apply
            // compare the two to see whether the row was changed.
            own.Cells[bscFirstRate] = own.Cells[bscRate];
            break;
        }
        TObjectNode* first = firstUseBelow(P, key);
        // When no line that counts is found below, the coefficient opens for typing as well.
        own.RateEditable = !first || first->PostionMode == model::pmtExchagnePage;
    }
    if (OnProgressEnd)
        OnProgressEnd();
}

TObjectNode* TBasicItemSource::LiveNode(int ARow) const {
    if (ARow < 0 || ARow >= int(fRows.size()) || !fList || !fList->StructNode())
        return nullptr;
    // The stored pointer is compared, not followed, until the set confirms it. The set is built
    // anew on each call by walking the whole unit, so this is costly to call for many rows in
    // turn.
    TObjectNode* node = fRows[size_t(ARow)].Node;
    return liveNodes(fList->StructNode()).contains(node) ? node : nullptr;
}

bool TBasicItemSource::CanEdit(int ARow, int AColumn) const {
    if (ARow < 0 || ARow >= int(fRows.size()))
        return false;
    // Rows without a direct use can be ticked too, but Apply passes over them.
    if (AColumn == bscTicked)
        return true;
    return AColumn == bscRate && fRows[size_t(ARow)].Use && fRows[size_t(ARow)].RateEditable;
}

void TBasicItemSource::Edited(int ARow, int AColumn, const QString& AText) {
    if (ARow < 0 || ARow >= int(fRows.size()) || AColumn < 0 || AColumn >= bscColumnCount)
        return;
    TBasicSourceRow& r = fRows[size_t(ARow)];
    // A tick is stored as one of the two constants, since Ticked compares exactly: a text "true"
    // is stored as "False". Other texts lose their outer blanks.
    r.Cells[AColumn] = AColumn == bscTicked ? (AText == kTrue ? kTrue : kFalse) : AText.trimmed();
    // A row's coefficient is kept when its box is ticked by hand: clearing it there would give
    // the row's lines a coefficient of 0 on the next conversion.
    if (!sameText(r.Cells[bscRate], r.Cells[bscFirstRate]))
        r.Cells[bscTicked] = kTrue;
    const QString rate = r.Cells[bscRate];
    // A norm item passes nothing down, and an empty coefficient would wipe the figures of the rows
    // below.
    if (r.Kind == model::saRation || rate.isEmpty())
        return;
    // The rows below follow: bills and norm items take the coefficient; nothing below a norm
    // item is reached. The rows are in tree order, so a row's descendants follow it.
    int skipBelowLevel = -1;
    for (int i = ARow + 1; i < int(fRows.size()) && fRows[size_t(i)].Level > r.Level; ++i) {
        TBasicSourceRow& d = fRows[size_t(i)];
        // After a norm item at level 2, rows at level 3 and deeper are passed over until one at
        // level 2 or above ends the skipping.
        if (skipBelowLevel >= 0 && d.Level > skipBelowLevel)
            continue;
        skipBelowLevel = -1;
        if (isBillOrRation(d.Kind)) {
            d.Cells[bscRate] = rate;
            // The tick follows the value both ways: with a first "1", passing down "1.2" ticks the
            // row and passing down "1" again unticks it.
            d.Cells[bscTicked] = sameText(rate, d.Cells[bscFirstRate]) ? kFalse : kTrue;
        }
        if (d.Kind == model::saRation)
            skipBelowLevel = d.Level;
    }
}

bool TBasicItemSource::IdentityChanged(const TBasicSourceIdentity& N) const {
    return !sameText(N.Code, fOld.Code) || !sameText(N.Name, fOld.Name) || !sameText(N.SpecName, fOld.SpecName) ||
           !sameText(N.Units, fOld.Units) || N.Split != fOld.Split || N.Category != fOld.Category;
}

bool TBasicItemSource::MarkAll(const TBasicSourceIdentity& ANew, const QString& ARate) {
    // A new identity or a common rate concerns every use, so the rows' own coefficients do not
    // matter in this branch.
    if (IdentityChanged(ANew) || !ARate.trimmed().isEmpty()) {
        bool any = false;
        for (TBasicSourceRow& r : fRows)
            if (r.Use) {
                r.Cells[bscTicked] = kTrue;
                any = true;
            }
        return any;
    }
    bool any = false;
    // Ticks already set on other rows are left alone and do not count towards the answer.
    for (TBasicSourceRow& r : fRows)
        if (r.Use && !sameText(r.Cells[bscRate], r.Cells[bscFirstRate])) {
            r.Cells[bscTicked] = kTrue;
            any = true;
        }
    return any;
}

TBasicSourceApplied TBasicItemSource::Apply(const TBasicSourceIdentity& N, const QString& ARate) {
    TBasicSourceApplied done;
    TBasicItem* item = fItem;
    model::TBasicList* list = fList;
    // The rows are taken out before the checks, so they are gone even when nothing can be
    // converted.
    std::vector<TBasicSourceRow> rows = std::move(fRows);
    fRows.clear();
    if (!item || !list || list->IndexOf(item) < 0 || !list->StructNode())
        return done;
    model::TStructNode* unit = list->StructNode();
    const QSet<const TObjectNode*> live = liveNodes(unit);
    const QString key = item->GLJGUID;
    const QString rateText = ARate.trimmed();
    // An item of tender origin keeps its identity: even with changed texts it goes to the
    // coefficient branch.
    const bool replace = IdentityChanged(N) && item->Origin != model::OtTender;
    struct TTicked {
        TObjectNode* Node;
        QString Rate, FirstRate;
    };
    std::vector<TTicked> ticked;
    // Node and texts are copied once the node is known to be in the unit; rows that fail the check
    // drop out silently.
    for (const TBasicSourceRow& r : rows)
        if (r.Use && r.Ticked() && live.contains(r.Node))
            ticked.push_back({r.Node, r.Cells[bscRate], r.Cells[bscFirstRate]});
    auto* file = dynamic_cast<documents::TBaseFile*>(unit->BaseFile());
    bool recalc = false;
    {
        documents::TAutoCalcGuard guard(file);
        // The state is copied out because the guard's scope ends before the recalculation below.
        recalc = guard.WasOn();
        if (replace) {
            // The lines are gathered before the first replacement: a replaced line is gone
            // for good, and a line below two ticked rows is converted once, by the first.
            std::vector<std::pair<TObjectNode*, double>> targets;
            QSet<const TObjectNode*> seen;
            const double typed = rtl::StrToFloatDef(rateText, 0);
            for (const TTicked& t : ticked) {
                // A common rate overrides the rows: "1.2" goes to each target, while an empty
                // field leaves rows with "0.9" and "1" their own values. Text that is no number
                // counts as 0.
                const double rate = rateText.isEmpty() ? rtl::StrToFloatDef(t.Rate, 0) : typed;
                // The walk starts below the ticked node, so a ticked norm item does not stop its
                // own walk at the check inside.
                walkBelow(t.Node, [&](TObjectNode* n) {
                    // Another norm item's lines are converted through its own row.
                    if (n->Attrib == model::saRation)
                        return false;
                    if (usesKey(n, key)) {
                        if (!seen.contains(n)) {
                            seen.insert(n);
                            targets.emplace_back(n, rate);
                        }
                        // A matching line is replaced as a whole, so there is no reason to look
                        // for further uses inside it.
                        return false;
                    }
                    return opensBelow(n);
                });
            }
            for (const auto& [line, rate] : targets) {
                TObjectNode* parent = line->ParentNode();
                std::unique_ptr<TObjectNode> copy = line->Clone();
                // The pointer is kept because ownership of the copy passes to the parent in the
                // replacing call.
                TObjectNode* raw = copy.get();
                raw->View->SetCode(N.Code);
                raw->View->SetName(N.Name);
                raw->View->SetSpecName(N.SpecName);
                raw->View->SetUnits(N.Units);
                raw->Remark = item->Remark;
                // The key belongs to the old identity; a copy that kept it would still be found as
                // a use of the old resource.
                raw->GLJGUID.clear();
                // The analysis flag is set just on lines with children, as there is nothing to
                // analyse in the others.
                if (raw->HasChild())
                    raw->HasSplic = N.Split;
                if (auto* basic = dynamic_cast<model::TBasicNode*>(raw))
                    basic->SetMaterialCategory(N.Category);
                if (line->IsAnalysis())
                    parent->ExReplace(line, std::move(copy), model::emtRepalce);
                else
                    parent->ReplaceNode(line, std::move(copy));
                // If the parent did not take the copy, the pointer may no longer be valid, so it
                // is compared here and not followed.
                if (parent->IndexOf(raw) < 0)
                    continue;
                done.Replaced = true;
                // Only a norm item's resource lines carry a coefficient on their library
                // consumption; any other line would lose its quantity.
                if (raw->IsAnalysis())
                    raw->ExData->SetAmountRate(rate);
            }
        } else {
            for (const TTicked& t : ticked) {
                // A row ticked by hand with its coefficient unchanged has nothing to set unless a
                // common rate was given.
                if (rateText.isEmpty() && sameText(t.Rate, t.FirstRate))
                    continue;
                std::vector<TObjectNode*> lines;
                // Unlike the replacement walk, this one also enters norm items below the ticked
                // node. A parent's row precedes its children's, so a changed coefficient on a
                // ticked norm item is applied after that of its bill and stands.
                walkBelow(t.Node, [&](TObjectNode* n) {
                    if (model::IsPricedAway(n->ExchangeMode))
                        return false;
                    if (usesKey(n, key) && n->IsAnalysis())
                        lines.push_back(n);
                    return !unanalysed(n);
                });
                for (TObjectNode* line : lines) {
                    // A common rate that is no number falls back to the line's present value, so
                    // the comparison below finds no difference and nothing is set.
                    const double rate = rateText.isEmpty() ? rtl::StrToFloatDef(t.Rate, 0)
                                                           : rtl::StrToFloatDef(rateText, line->View->AmountRate);
                    if (!model::FloatEquals(rate, line->View->AmountRate)) {
                        line->ExData->SetAmountRate(rate);
                        done.RatesApplied = true;
                    }
                }
            }
        }
    }
    // One calculation at the end covers all changes, and it is run only if automatic calculation
    // was on before and something was converted.
    if (recalc && done.Any())
        unit->Calc();
    return done;
}

}  // namespace qv::tools::editing
