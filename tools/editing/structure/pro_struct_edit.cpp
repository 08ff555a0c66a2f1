/*
 * Edits the tree of units and trades of a project, or of its template in template mode, and
 * decides which edits are allowed. Moves and additions reach the tree at once: new nodes are also
 * listed in FAddedNodes, which ApplyAdditions accepts and RevertAdditions deletes again, while
 * deletions wait in FDeletedNodes for ApplyDeletions. Cell texts travel as one QStringList per
 * row: RowCells reads a node into it, CellEdited writes some columns through, and ApplyStructRow
 * writes a whole row. FModelChanged is the shared mark that the model took a change.
 */
#include "tools/editing/structure/pro_struct_edit.h"

#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "app/system/skin_source.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/joint_class.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/dialog_helpers.h"

#include <algorithm>

namespace qv::tools::editing {

using model::TObjectNode;
using model::TStructNode;

namespace {

TStructNode* asStruct(TObjectNode* n) {
    return n && n->NodeType == model::ntStruct ? static_cast<TStructNode*>(n) : nullptr;
}

// The structure siblings before and after a node.
TStructNode* prevStruct(const TStructNode* n) {
    TObjectNode* p = n->ParentNode();
    if (!p)
        return nullptr;
    // Other node kinds may stand between structure nodes. For children A, x, B with x no structure
    // node, the one before B is A.
    for (int i = p->IndexOf(n) - 1; i >= 0; --i)
        if (TStructNode* s = asStruct(p->Nodes(i)))
            return s;
    return nullptr;
}

TStructNode* nextStruct(const TStructNode* n) {
    TObjectNode* p = n->ParentNode();
    if (!p)
        return nullptr;
    for (int i = p->IndexOf(n) + 1; i < p->NodeCount(); ++i)
        if (TStructNode* s = asStruct(p->Nodes(i)))
            return s;
    return nullptr;
}

TStructNode* firstStructChild(const TObjectNode* n) {
    for (int i = 0; i < n->NodeCount(); ++i)
        if (TStructNode* s = asStruct(n->Nodes(i)))
            return s;
    return nullptr;
}

TStructNode* lastStructChild(const TObjectNode* n) {
    for (int i = n->NodeCount() - 1; i >= 0; --i)
        if (TStructNode* s = asStruct(n->Nodes(i)))
            return s;
    return nullptr;
}

QString numberText(double v) { return rtl::FormatFloat(QStringLiteral("#.###"), v); }

// DataBaseIndexStr holds two parts split at the first semicolon: "a;b;c" gives "a" here and "b;c"
// in billIndex. Without a semicolon the whole text is the ration part and the bill part is empty.
QString rationIndex(const QString& s) {
    const int i = s.indexOf(QLatin1Char(';'));
    return i < 0 ? s : s.left(i);
}

QString billIndex(const QString& s) {
    const int i = s.indexOf(QLatin1Char(';'));
    return i < 0 ? QString() : s.mid(i + 1);
}


}  // namespace

// Index 0 names the unit, any other the trade. The fallback also replaces an empty resource text,
// so the result is never empty.
QString EditionString(int AIndex) {
    const QString fallback = AIndex == 0 ? QStringLiteral("单位工程") : QStringLiteral("专业工程");
    app::TSkinSourceDlg* skin = app::SkinSource();
    const QString text = skin ? skin->GetResString(AIndex, fallback) : fallback;
    return text.isEmpty() ? fallback : text;
}

// Outside the cloud W alone decides. In the cloud W blocks only together with a status other than
// 0, and after that the manager flag decides: W true, status 0 and manager true give false, so
// editing is open.
bool StructEditReadOnly(bool W, bool cloud, int status, bool manager) {
    if (!cloud)
        return W;
    if (W && status != 0)
        return true;
    return !manager;
}

TProStructEdit::TProStructEdit(documents::TProjectFile* AFile, bool ANewProject)
    : FFile(AFile), FNewProject(ANewProject) {
    if (!FFile->TemplateLoaded())
        FFile->SetTemplateLoaded(true);
    FTemplateMode = FFile->TemplateMode();
    // In template mode the template tree itself is edited, with the project tree as the fallback
    // when there is none.
    FRoot = FTemplateMode && FFile->TemplateNodeRoot() ? FFile->TemplateNodeRoot() : FFile->StructRoot();
    if (!FTemplateMode)
        collectTemplateNodes();
}

void TProStructEdit::collectTemplateNodes() {
    TStructNode* root = FFile->TemplateNodeRoot();
    for (TObjectNode* n = root; n; n = n->GetStructNext2()) {
        TStructNode* s = asStruct(n);
        if (!s)
            continue;
        const QString name = s->View->GetName();
        if (s->Attrib == model::saUnit) {
            FTemplateUnits.append({name, s->ID});
            // A repeated name keeps the first ID for lookups by name, while each ID maps back to
            // its name: ("A", 5) and then ("A", 9) give A to 5, and both 5 and 9 to A.
            if (!FUnitIds.contains(name))
                FUnitIds.insert(name, s->ID);
            FUnitNames.insert(s->ID, name);
        } else if (s->Attrib == model::saPro) {
            FTemplateTrades.append({name, s->ID});
            if (!FTradeIds.contains(name))
                FTradeIds.insert(name, s->ID);
            FTradeNames.insert(s->ID, name);
        }
    }
}

bool TProStructEdit::TradesUnderRoot() const { return FFile->FileCalcOption->ProInRoot; }

bool TProStructEdit::TenderLocked() const { return FFile->FileRule->LockTenderProject; }

bool TProStructEdit::CanEditNode(TStructNode* n) const { return n && (n->GetCanEdit() || !TenderLocked()); }

QStringList TProStructEdit::TemplateNames(TStructNode* n) const {
    QStringList out;
    if (!n || n == FRoot)
        return out;
    for (const auto& p : n->Attrib == model::saUnit ? FTemplateUnits : FTemplateTrades)
        out << p.first;
    return out;
}

int TProStructEdit::TemplateIdOf(TStructNode* n, const QString& name) const {
    if (!n)
        return -1;
    if (n->Attrib == model::saUnit)
        return FUnitIds.value(name, -1);
    if (n->Attrib == model::saPro)
        return FTradeIds.value(name, -1);
    return -1;
}

QStringList TProStructEdit::RowCells(TStructNode* n) const {
    QStringList c;
    for (int i = 0; i < scColumnCount; ++i)
        c << QString();
    model::TObjView* v = n->View.get();
    c[scIndStr] = v->IndStr;
    c[scCodeid] = n->Codeid;
    c[scName] = v->GetName();
    if (n->Attrib == model::saUnit)
        c[scType] = FUnitNames.value(n->ClonefromInTemplate);
    else if (n->Attrib == model::saPro)
        c[scType] = FTradeNames.value(n->ClonefromInTemplate);
    c[scBidStr] = n->BidStr;
    c[scFeeCode] = n->FeeCode;
    c[scBuildArea] = numberText(n->BuildArea);
    c[scBillCode] = n->BillCode;
    c[scRationIndex] = rationIndex(n->DataBaseIndexStr);
    c[scBillIndex] = billIndex(n->DataBaseIndexStr);
    // The four text columns and the four price columns must each stay consecutive in the column
    // numbering, since they are reached as scTextA + 0 to 3 and scPriceA + 0 to 3.
    c[scTextA] = v->A_Wb;
    c[scTextA + 1] = v->B_Wb;
    c[scTextA + 2] = v->C_Wb;
    c[scTextA + 3] = v->D_Wb;
    c[scPriceA] = numberText(v->A_dj);
    c[scPriceA + 1] = numberText(v->B_dj);
    c[scPriceA + 2] = numberText(v->C_dj);
    c[scPriceA + 3] = numberText(v->D_dj);
    c[scVisiblePage] = QString::number(n->VisiblePage);
    c[scPrefix] = n->BillPrefix;
    return c;
}

// FRoot is level 0, its direct children 1, a trade inside a unit 2; MoveUp and MoveDown choose
// their case by it.
int TProStructEdit::levelOf(const TStructNode* n) const {
    int level = 0;
    for (const TObjectNode* p = n; p && p != FRoot; p = p->ParentNode())
        ++level;
    return level;
}

// Apart from the root and locked nodes, only the root's first structure child is ruled out: the
// first trade inside the first unit passes, and MoveUp settles whether it may leave the unit.
bool TProStructEdit::CanMoveUp(TStructNode* n) const {
    return n && CanEditNode(n) && n != FRoot && n != firstStructChild(FRoot);
}

bool TProStructEdit::CanMoveDown(TStructNode* n) const {
    if (!n || !firstStructChild(FRoot) || !CanEditNode(n) || n == FRoot)
        return false;
    TObjectNode* next = n->GetStructNext2();
    // The pre-order successor must lie inside the edited tree.
    const bool follows = next && (IsAncestorNode(FRoot, next));
    // A last unit with trades still has a successor, its own first trade, so the last child of the
    // root is ruled out separately.
    return follows && n != lastStructChild(FRoot);
}

bool TProStructEdit::CanAddUnit(TStructNode* f) const { return f && CanEditNode(f) && f->Attrib != model::saPro; }

bool TProStructEdit::CanAddTrade(TStructNode* f) const {
    return f && CanEditNode(f) && (TradesUnderRoot() || f != FRoot);
}

bool TProStructEdit::CanDelete(TStructNode* f) const { return f && CanEditNode(f) && f != FRoot; }

QString TProStructEdit::unitTypeText() const {
    return QStringLiteral("未命名%1名称").arg(EditionString(0));
}

QString TProStructEdit::tradeTypeText() const {
    return QStringLiteral("未命名%1名称").arg(EditionString(1));
}

// The unit goes under the root whatever is selected, and stands in the tree at once; FAddedNodes
// remembers it for RevertAdditions.
TStructNode* TProStructEdit::AddUnit() {
    TStructNode* n = FRoot->AddStructNode(model::saUnit);
    if (!n)
        return nullptr;
    n->View->SetName(unitTypeText());
    if (!FTemplateUnits.isEmpty())
        n->CopyfromTemplate(FTemplateUnits.first().second);
    FAddedNodes.push_back(n);
    return n;
}

// A selected trade makes the new one its sibling; a unit or the root takes it as a child. The root
// is returned without a look at TradesUnderRoot: CanAddTrade makes that check and belongs before
// AddTrade.
TStructNode* TProStructEdit::TradeTarget(TStructNode* f) const {
    if (!f)
        return nullptr;
    if (f->Attrib == model::saPro) {
        if (!TradesUnderRoot() && f->ParentNode() == FRoot)
            return nullptr;
        return asStruct(f->ParentNode());
    }
    return f;
}

TStructNode* TProStructEdit::AddTrade(TStructNode* f) {
    TStructNode* parent = TradeTarget(f);
    if (!parent)
        return nullptr;
    TStructNode* n = parent->AddStructNode(model::saPro);
    if (!n)
        return nullptr;
    if (!FTemplateTrades.isEmpty())
        n->CopyfromTemplate(FTemplateTrades.first().second);
    // The name is looked up by ClonefromInTemplate, so this comes after CopyfromTemplate; an ID
    // unknown to FTradeNames gives the placeholder name.
    n->View->SetName(FTradeNames.value(n->ClonefromInTemplate, tradeTypeText()));
    FAddedNodes.push_back(n);
    return n;
}

bool TProStructEdit::moveToParent(TStructNode* n, TObjectNode* parent, int index) {
    return n->MoveToParent(parent, index);
}

void TProStructEdit::afterMove(TStructNode* n) {
    FFile->CloudStructureChanged = true;
    if (model::TJointClass* joint = n->GetJointClass())
        joint->Changed = true;
    FModelChanged = true;
}

TStructMove TProStructEdit::MoveUp(TStructNode* n) {
    if (!CanMoveUp(n))
        return TStructMove::None;
    TObjectNode* parent = n->ParentNode();
    bool moved = false;
    // The first trade of a unit leaves it upward. With root [U1[T1, T2], U2[T3]], T3 goes into U1;
    // T1 goes to the root at U1's index, but only if trades may stand there.
    if (levelOf(n) == 2 && n->Attrib == model::saPro && n == firstStructChild(parent)) {
        auto* unit = asStruct(parent);
        TStructNode* before = prevStruct(unit);
        if (unit == firstStructChild(FRoot)) {
            if (!TradesUnderRoot()) {
                app::ShowWarning(QStringLiteral("不允许在整体工程下创建专业工程。"));
                return TStructMove::Refused;
            }
            moved = moveToParent(n, FRoot, FRoot->IndexOf(unit));
        } else if (before && before->Attrib == model::saPro) {
            moved = moveToParent(n, FRoot, FRoot->IndexOf(unit));
        } else if (before) {
            moved = moveToParent(n, before, -1);
        }
    } else if (levelOf(n) == 1 && n->Attrib == model::saPro && prevStruct(n) &&
               prevStruct(n)->Attrib == model::saUnit) {
        // A root-level trade right below a unit moves into it instead of changing places with it,
        // so stepping up walks through the units one by one.
        moved = moveToParent(n, prevStruct(n), -1);
    } else if (TStructNode* prev = prevStruct(n)) {
        moved = n->MoveTo(parent->IndexOf(prev));
    }
    if (!moved)
        return TStructMove::None;
    afterMove(n);
    return TStructMove::Moved;
}

TStructMove TProStructEdit::MoveDown(TStructNode* n) {
    if (!CanMoveDown(n))
        return TStructMove::None;
    TObjectNode* parent = n->ParentNode();
    bool moved = false;
    // The last trade of a unit leaves it downward: with root [U1[T1], U2[T2]], T1 goes into U2 at
    // T2's index. When nothing follows the unit, no move is made and the result is None.
    if (levelOf(n) == 2 && n->Attrib == model::saPro && n == lastStructChild(parent)) {
        auto* unit = asStruct(parent);
        TStructNode* after = nextStruct(unit);
        if (after && after->Attrib == model::saPro) {
            moved = moveToParent(n, FRoot, FRoot->IndexOf(after) + 1);
        } else if (after) {
            TStructNode* first = firstStructChild(after);
            moved = moveToParent(n, after, first ? after->IndexOf(first) : -1);
        }
    } else if (levelOf(n) == 1 && n->Attrib == model::saPro && nextStruct(n) &&
               nextStruct(n)->Attrib == model::saUnit) {
        TStructNode* unit = nextStruct(n);
        // Entering from above aims at the index of the first structure child, not at 0, since
        // other node kinds may stand before it; a unit without such a child gets -1.
        TStructNode* first = firstStructChild(unit);
        moved = moveToParent(n, unit, first ? unit->IndexOf(first) : -1);
    } else if (TStructNode* next = nextStruct(n)) {
        moved = n->MoveTo(parent->IndexOf(next));
    }
    if (!moved)
        return TStructMove::None;
    afterMove(n);
    return TStructMove::Moved;
}

bool TProStructEdit::CellEdited(TStructNode* n, int col, QStringList& cells) {
    if (!n)
        return false;
    model::TObjView* v = n->View.get();
    switch (col) {
    case scBillCode:
        // BillCode is written here in either mode because ApplyStructRow leaves it out.
        if (cells[col].compare(n->BillCode, Qt::CaseInsensitive) != 0) {
            n->BillCode = cells[col];
            FModelChanged = true;
        }
        return true;
    case scRationIndex:
    case scBillIndex: {
        // Either index column rewrites the joined text, so cells must hold the current value of
        // the other one too: "12" and "34" give "12;34".
        const QString joined = cells[scRationIndex] + QLatin1Char(';') + cells[scBillIndex];
        if (joined.compare(n->DataBaseIndexStr, Qt::CaseInsensitive) != 0) {
            n->DataBaseIndexStr = joined;
            FModelChanged = true;
        }
        return true;
    }
    case scType:
        // The chosen type becomes a trade's name only while that name is a placeholder or a
        // template trade's name. "未命名专业工程名称" is replaced, a name typed by the user stays. The test
        // relies on the "未命名" that tradeTypeText puts in front.
        if (n->Attrib == model::saPro &&
            (cells[scName].contains(QStringLiteral("未命名")) ||
             std::any_of(FTemplateTrades.begin(), FTemplateTrades.end(),
                         [&](const auto& p) { return p.first == cells[scName]; }))) {
            cells[scName] = cells[scType];
            v->SetName(cells[scType]);
            FModelChanged = true;
        }
        if (!FTemplateMode)
            return true;
        break;
    default:
        break;
    }
    // Outside template mode the remaining columns live only in cells until ApplyStructRow writes
    // them; false reports that the node was not touched.
    if (!FTemplateMode)
        return false;
    // In template mode every edit is the template's at once.
    switch (col) {
    case scIndStr: v->SetIndStr(cells[col]); break;
    case scCodeid: n->Codeid = cells[col]; break;
    case scName: v->SetName(cells[col]); break;
    case scFeeCode: n->SetFeeCode(cells[col]); break;
    case scBidStr: n->BidStr = cells[col]; break;
    case scBuildArea: {
        const double area = NumberOr(cells[col], 0);
        if (std::abs(area - n->BuildArea) >= 1e-8)
            n->SetBuildArea(area);
        break;
    }
    case scTextA: v->A_Wb = cells[col]; break;
    case scTextA + 1: v->B_Wb = cells[col]; break;
    case scTextA + 2: v->C_Wb = cells[col]; break;
    case scTextA + 3: v->D_Wb = cells[col]; break;
    case scPriceA: v->A_dj = NumberOr(cells[col], 0); break;
    case scPriceA + 1: v->B_dj = NumberOr(cells[col], 0); break;
    case scPriceA + 2: v->C_dj = NumberOr(cells[col], 0); break;
    case scPriceA + 3: v->D_dj = NumberOr(cells[col], 0); break;
    case scVisiblePage: n->VisiblePage = int(NumberOr(cells[col], n->VisiblePage)); break;
    case scPrefix: n->BillPrefix = cells[col]; break;
    default: return false;
    }
    FModelChanged = true;
    return true;
}

void TProStructEdit::TypeChanged(TStructNode* n, const QString& name, QStringList& cells) {
    if (!n || (n->Attrib != model::saUnit && n->Attrib != model::saPro))
        return;
    const int id = TemplateIdOf(n, name);
    if (id < 0 || !FFile->TemplateNodeRoot())
        return;
    TStructNode* t = asStruct(FFile->TemplateNodeRoot()->GetObjectByID(id));
    if (!t)
        return;
    // The fee code and visible page go to the node at once, the other values only into cells,
    // where ApplyStructRow picks them up. An unknown type name has returned before this, with node
    // and cells untouched.
    n->SetFeeCode(t->FeeCode);
    n->VisiblePage = t->VisiblePage;
    FModelChanged = true;
    cells[scBidStr] = t->BidStr;
    cells[scFeeCode] = t->FeeCode;
    cells[scVisiblePage] = QString::number(t->VisiblePage);
    cells[scRationIndex] = rationIndex(t->DataBaseIndexStr);
    cells[scBillIndex] = billIndex(t->DataBaseIndexStr);
    cells[scPrefix] = t->BillPrefix;
}

bool TProStructEdit::SetTradesUnderRoot(bool admin, bool value) {
    if (!admin) {
        app::ShowWarning(QStringLiteral("只读，无法修改。"));
        return false;
    }
    if (FFile->FileCalcOption->ProInRoot != value) {
        FFile->FileCalcOption->ProInRoot = value;
        FModelChanged = true;
    }
    return true;
}

void TProStructEdit::DeleteListedNodes(const std::vector<TStructNode*>& nodes) {
    // Which listed nodes still stand: a node under a deleted one goes with it, so each is
    // looked at once, before anything is freed.
    std::vector<TStructNode*> roots;
    // For [U1, T1, U1] with T1 inside U1, the first U1 is kept, T1 is dropped as lying under a
    // listed node, and the second U1 as a duplicate. Deleting U1 then takes T1 along, and T1's own
    // pointer is no longer looked at.
    for (TStructNode* n : nodes) {
        if (std::find(roots.begin(), roots.end(), n) != roots.end())
            continue;
        const bool underListed = std::any_of(nodes.begin(), nodes.end(),
                                             [&](TStructNode* other) { return other != n && IsAncestorNode(other, n); });
        if (!underListed)
            roots.push_back(n);
    }
    for (TStructNode* n : roots)
        if (TObjectNode* parent = n->ParentNode())
            parent->DeleteChild(n);
}

void TProStructEdit::ApplyDeletions() {
    if (FDeletedNodes.empty())
        return;
    DeleteListedNodes(FDeletedNodes);
    FModelChanged = true;
    if (FFile->Version->IsCloudProject)
        FFile->CloudStructureChanged = true;
}

void TProStructEdit::ApplyAdditions() {
    if (FAddedNodes.empty())
        return;
    // The nodes have stood in the tree since they were added; forgetting them here is what keeps a
    // later RevertAdditions from deleting them.
    FAddedNodes.clear();
    FModelChanged = true;
    if (FFile->Version->IsCloudProject)
        FFile->CloudStructureChanged = true;
}

void TProStructEdit::RevertAdditions() {
    DeleteListedNodes(FAddedNodes);
    FAddedNodes.clear();
}

// A project made without a template tree still has a bare template root (no template unit or
// trade under it): copying from it would strip the whole project of its tables and fee
// settings on every 确定.
bool TProStructEdit::templateRootGives() const {
    const TStructNode* t = FFile->TemplateNodeRoot();
    return t && t->GetStructCount() > 0;
}

void TProStructEdit::ApplyStructRow(TStructNode* n, const QStringList& c) {
    // With template units ("A", 5) and ("B", 9) an empty type gives 5, "B" gives 9 and an unknown
    // name -1. A trade with an empty type gets -1, with no first entry as default.
    int id = -1;
    if (n->Attrib == model::saUnit)
        id = c[scType].isEmpty() ? (FTemplateUnits.isEmpty() ? -1 : FTemplateUnits.first().second)
                                 : FUnitIds.value(c[scType], -1);
    else if (n->Attrib == model::saPro)
        id = c[scType].isEmpty() ? -1 : FTradeIds.value(c[scType], -1);
    else if (n == FRoot && templateRootGives())
        id = FFile->TemplateNodeRoot()->ID;
    // The template copy comes first and the cells after it, so the row has the last word on the
    // fields set below.
    n->CopyfromTemplate(id);
    model::TObjView* v = n->View.get();
    v->SetIndStr(c[scIndStr]);
    n->Codeid = c[scCodeid];
    v->SetName(c[scName]);
    n->SetFeeCode(c[scFeeCode]);
    n->DataBaseIndexStr = c[scRationIndex] + QLatin1Char(';') + c[scBillIndex];
    n->SetBuildArea(NumberOr(c[scBuildArea], 0));
    v->A_Wb = c[scTextA];
    v->B_Wb = c[scTextA + 1];
    v->C_Wb = c[scTextA + 2];
    v->D_Wb = c[scTextA + 3];
    v->A_dj = NumberOr(c[scPriceA], 0);
    v->B_dj = NumberOr(c[scPriceA + 1], 0);
    v->C_dj = NumberOr(c[scPriceA + 2], 0);
    v->D_dj = NumberOr(c[scPriceA + 3], 0);
    n->VisiblePage = int(NumberOr(c[scVisiblePage], n->VisiblePage));
    n->BidStr = c[scBidStr];
    n->BillPrefix = c[scPrefix];
    FModelChanged = true;
}

}  // namespace qv::tools::editing
