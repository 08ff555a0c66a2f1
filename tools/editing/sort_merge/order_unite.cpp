#include "tools/editing/sort_merge/order_unite.h"

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/sort_merge/order_pass.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {

qint64 intOr(const QString& AText, qint64 AFallback) {
    qint64 v = 0;
    return rtl::TryStrToInt64(AText.trimmed(), v) ? v : AFallback;
}

// The key of one line for the order tests, computed once per pass.
struct TLineKey {
    TObjectNode* Node = nullptr;
    int Length = 0;          // of the working code
    bool Numeric = false;    // the working code reads as a number
    qint64 Number = 0;
    int SortCode = 0;
    bool FromTemplate = false;
    qint64 CodeKey = 0;      // BillCodeKey or RationCodeKey of the library (else working) code
};

QString libraryOrWorkingCode(const TObjectNode* n) {
    const QString lib = n->DataValues().Code;
    return lib.isEmpty() ? n->View->Code : lib;
}

// AWithCodeKey: the library code's key, which only the regrouping and ration tests read.
// ACode: the line's shown code, which the caller has read already.
TLineKey keyOf(TObjectNode* n, const QString& ACode, bool ABill, bool AWithCodeKey = true) {
    TLineKey k;
    k.Node = n;
    const QString& code = ACode;
    k.Length = int(code.size());
    k.Numeric = rtl::TryStrToInt64(code, k.Number);
    k.SortCode = n->SortCode;
    k.FromTemplate = n->Origin == model::OtTemp;
    if (AWithCodeKey) {
        const QString key = libraryOrWorkingCode(n);
        k.CodeKey = ABill ? BillCodeKey(key) : RationCodeKey(key);
    }
    return k;
}

bool compareBillsForSort(const TLineKey& a, const TLineKey& b, bool AByCode) {
    if (a.Length < 9 && b.Length > 9)
        return true;
    if (a.Length > 9 && b.Length < 9)
        return false;
    if (!AByCode)
        return b.SortCode < a.SortCode;
    const qint64 na = a.Numeric ? a.Number : 1;
    const qint64 nb = b.Numeric ? b.Number : 0;
    return nb < na;
}

// Regrouping of bills and both ration tests: template lines always swap; then the code keys.
bool compareByKey(const TLineKey& a, const TLineKey& b, bool AByCode) {
    if (a.FromTemplate || b.FromTemplate)
        return true;
    if (AByCode)
        return b.CodeKey < a.CodeKey;
    return b.SortCode < a.SortCode;
}

// The shape of the bill test over these keys: the length rule never fires when no code is
// shorter than nine with another longer; then the numbers order numeric codes strictly, and a
// test whose every second value lies under every first value holds for every pair.
TPassShape billShape(const std::vector<TLineKey>& AKeys, bool AByCode) {
    bool shorter = false, longer = false, allNumeric = true;
    qint64 minFirst = std::numeric_limits<qint64>::max();
    qint64 maxSecond = std::numeric_limits<qint64>::min();
    for (const TLineKey& k : AKeys) {
        shorter = shorter || k.Length < 9;
        longer = longer || k.Length > 9;
        allNumeric = allNumeric && k.Numeric;
        minFirst = std::min(minFirst, k.Numeric ? k.Number : 1);
        maxSecond = std::max(maxSecond, k.Numeric ? k.Number : 0);
    }
    if (shorter && longer)
        return TPassShape::General;
    if (!AByCode || allNumeric)
        return TPassShape::StrictWeak;
    return maxSecond < minFirst ? TPassShape::AlwaysFirst : TPassShape::General;
}

// Template lines swap with every line; without them the keys order strictly.
TPassShape keyShape(const std::vector<TLineKey>& AKeys) {
    const size_t templates = size_t(std::count_if(AKeys.begin(), AKeys.end(), [](const TLineKey& k) { return k.FromTemplate; }));
    if (templates == 0)
        return TPassShape::StrictWeak;
    return templates + 1 >= AKeys.size() ? TPassShape::AlwaysFirst : TPassShape::General;
}

// The keyed children of AContainer first in the keys' order, the others after them as they
// were.
void placeFirst(TObjectNode* AContainer, const std::vector<TLineKey>& AKeys) {
    std::vector<TObjectNode*> lines;
    lines.reserve(AKeys.size());
    for (const TLineKey& k : AKeys)
        lines.push_back(k.Node);
    AContainer->PutChildrenFirst(lines);
}

// Lines of a subtree in pre-order, analysis lines (and what lies below them) skipped.
void collectLines(TObjectNode* AParent, std::vector<TObjectNode*>& AOut) {
    for (int i = 0; i < AParent->NodeCount(); ++i) {
        TObjectNode* c = AParent->Nodes(i);
        if (c->IsAnalysis())
            continue;
        AOut.push_back(c);
        collectLines(c, AOut);
    }
}

void collectRows(TObjectNode* AParent, std::vector<TObjectNode*>& AOut) {
    for (int i = 0; i < AParent->NodeCount(); ++i) {
        TObjectNode* c = AParent->Nodes(i);
        if (c->IsAnalysis())
            break;
        AOut.push_back(c);
        collectRows(c, AOut);
    }
}

std::unique_ptr<TObjectNode> newBlank() {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntObject);
    n->Attrib = model::saBlank;
    return n;
}

bool onlyBlanks(const TObjectNode* APart) {
    for (int i = 0; i < APart->NodeCount(); ++i)
        if (APart->Nodes(i)->Attrib != model::saBlank)
            return false;
    return true;
}

// Divisions left empty (or holding only blank lines) by a regroup go, innermost first.
void deleteEmptyParts(TObjectNode* AParent) {
    for (int i = AParent->NodeCount() - 1; i >= 0; --i) {
        TObjectNode* c = AParent->Nodes(i);
        if (c->Attrib != model::saPart)
            continue;
        deleteEmptyParts(c);
        if (onlyBlanks(c))
            c->DeleteSelf();
    }
}

void walkTogether(TObjectNode* AFrom, TObjectNode* ATo, const std::function<void(TObjectNode*, TObjectNode*)>& AVisit) {
    const int n = std::min(AFrom->NodeCount(), ATo->NodeCount());
    for (int i = 0; i < n; ++i) {
        AVisit(AFrom->Nodes(i), ATo->Nodes(i));
        walkTogether(AFrom->Nodes(i), ATo->Nodes(i), AVisit);
    }
}

bool isAncestorOrSelfIn(const TObjectNode* ANode, const QSet<const TObjectNode*>& ASet) {
    if (ASet.isEmpty())
        return false;
    for (const TObjectNode* p = ANode; p; p = p->ParentNode())
        if (ASet.contains(p))
            return true;
    return false;
}

}  // namespace

qint64 BillCodeKey(const QString& ACode) {
    const QString code = ACode.toUpper();
    static const char* const kMarks[] = {"BA", "BB", "BC", "BD", "BE", "BF"};
    qint64 scale = 1;
    for (int m = 0; m < 6; ++m, scale *= 10) {
        const int at = int(code.indexOf(QLatin1String(kMarks[m])));
        if (at < 0)
            continue;
        const qint64 p = intOr(code.left(at), 1);
        // "BA" keys -p, each further letter ten times further down.
        return m == 0 ? -p : -scale * p - scale;
    }
    return intOr(code, -1);
}

qint64 RationCodeKey(const QString& ACode) {
    QString code = ACode;
    for (const QString& cut : {QStringLiteral("换"), QStringLiteral("H"), QStringLiteral("h")}) {
        const qsizetype at = code.indexOf(cut);
        if (at >= 0)
            code = code.left(at);
    }
    const QStringList parts = code.split(QLatin1Char('-'));
    if (parts.size() == 1)
        return intOr(code, -1);
    auto part = [&](int i) { return intOr(parts.value(i), 0); };
    if (parts.size() == 2)
        return part(0) * 1000 + part(1);
    return part(0) * 10000 + part(1) * 1000 + part(2) * 100;
}

TOrderUnite::TOrderUnite(model::TSheetNode* APage, documents::TProjectFile* AFile)
    : fPage(APage), fFile(AFile), fStructNode(dynamic_cast<model::TStructNode*>(APage->StructNode())) {
    // Copies drop tender GUIDs: every line keeps its own in the scratch text for the way back.
    if (IsTenderProject()) {
        std::vector<TObjectNode*> lines;
        collectLines(fPage, lines);
        for (TObjectNode* n : lines)
            n->TempStr = n->TenderGUID;
    }
    fWork = std::make_unique<model::TSheetNode>();
    // The exact copy keeps each line's Codeid, origin and resource GUID, so that template
    // positions and tender answers still name the same lines after OK.
    fWork->Copyfrom(fPage, false, true, true);
}

TOrderUnite::~TOrderUnite() = default;

bool TOrderUnite::IsTenderProject() const {
    return fFile && fFile->StructRoot() && fFile->StructRoot()->IsTender;
}

std::vector<TObjectNode*> TOrderUnite::Rows() const {
    std::vector<TObjectNode*> rows;
    collectRows(fWork.get(), rows);
    return rows;
}

void TOrderUnite::CollectSelectedParts() {
    fSelectedParts.clear();
    for (TObjectNode* r : Rows())
        if (r->Attrib == model::saPart && Checked.contains(r))
            fSelectedParts.insert(r);
}

bool TOrderUnite::PartChecked(TObjectNode* ALine) const {
    TObjectNode* part = ALine->GetPartNode();
    return !part || fSelectedParts.contains(part);
}

// ---- sorting -----------------------------------------------------------------------------------

void TOrderUnite::SortBills(TObjectNode* AContainer) {
    std::vector<TLineKey> keys;
    for (int i = 0; i < AContainer->NodeCount(); ++i) {
        TObjectNode* c = AContainer->Nodes(i);
        if (c->Attrib != model::saBill)
            continue;
        const QString code = c->View->GetCode();
        if (!code.isEmpty())
            keys.push_back(keyOf(c, code, true, false));
    }
    const bool byCode = Options.ByCode;
    OrderLines(keys, billShape(keys, byCode),
               [byCode](const TLineKey& a, const TLineKey& b) { return compareBillsForSort(a, b, byCode); });
    placeFirst(AContainer, keys);
    for (int i = 0; i < AContainer->NodeCount(); ++i) {
        TObjectNode* c = AContainer->Nodes(i);
        if (c->Attrib == model::saPart && (!Options.OnlySelected || fSelectedParts.contains(c)))
            SortBills(c);
    }
}

void TOrderUnite::SortRations(TObjectNode* AContainer) {
    std::vector<TLineKey> keys;
    for (int i = 0; i < AContainer->NodeCount(); ++i) {
        TObjectNode* c = AContainer->Nodes(i);
        if (c->Attrib != model::saRation)
            continue;
        // The ration test reads only the code keys: the shown code only says whether the line
        // takes part, and a code of its own or of its library record answers that without the
        // reading of its conversion mark (which looks through its resource lines).
        const QString& own = c->View->Code.isEmpty() ? c->OwnDataValues().Code : c->View->Code;
        const QString code = own.isEmpty() ? c->View->GetCode() : own;
        if (!code.isEmpty())
            keys.push_back(keyOf(c, code, false));
    }
    const bool byCode = Options.ByCode;
    OrderLines(keys, keyShape(keys), [byCode](const TLineKey& a, const TLineKey& b) { return compareByKey(a, b, byCode); });
    placeFirst(AContainer, keys);
    for (int i = 0; i < AContainer->NodeCount(); ++i) {
        TObjectNode* c = AContainer->Nodes(i);
        bool go = false;
        if (c->NodeType == model::ntSheet)
            go = true;
        else if (c->Attrib == model::saPart)
            go = !Options.OnlySelected || fSelectedParts.contains(c);
        else if (c->Attrib == model::saBill)
            go = !Options.OnlySelected || fSelectedParts.contains(AContainer);
        if (go)
            SortRations(c);
    }
}

void TOrderUnite::Regroup(bool ABills) {
    TObjectNode* page = fWork.get();
    std::vector<TObjectNode*> lines;
    collectLines(page, lines);
    std::vector<TLineKey> keys;
    for (TObjectNode* n : lines) {
        if (ABills ? n->Attrib == model::saBill
                   : (n->Attrib == model::saRation && n->ParentNode() && n->ParentNode()->Attrib == model::saPart))
            keys.push_back(keyOf(n, n->View->GetCode(), ABills));
    }
    const bool byCode = Options.ByCode;
    OrderLines(keys, keyShape(keys), [byCode](const TLineKey& a, const TLineKey& b) { return compareByKey(a, b, byCode); });
    // Groups by ascending part id, the one of -1 ("其他") last and always present.
    std::map<int, std::vector<TObjectNode*>> groups;
    std::vector<TObjectNode*> others;
    for (const TLineKey& k : keys) {
        if (k.Node->PartID == -1)
            others.push_back(k.Node);
        else
            groups[k.Node->PartID].push_back(k.Node);
    }
    std::vector<std::pair<int, std::vector<TObjectNode*>*>> ordered;
    for (auto& [id, members] : groups)
        ordered.emplace_back(id, &members);
    ordered.emplace_back(-1, &others);
    for (size_t i = 0; i < ordered.size(); ++i) {
        const auto& [id, members] = ordered[i];
        if (members->empty())
            continue;
        std::unique_ptr<TObjectNode> made = model::CreateObjectNode(model::ntPart);
        made->Attrib = model::saPart;
        made->PartID = id;
        made->View->Name = GetPartName(id, ABills ? 2 : 3);
        TObjectNode* part = made.get();
        if (int(i) < page->NodeCount())
            page->InsertNode(int(i), std::move(made));
        else
            page->AddNode(std::move(made));
        for (size_t k = 0; k < members->size(); ++k)
            (*members)[k]->MoveToParent(part, int(k));
        part->AddNode(newBlank());
    }
    deleteEmptyParts(page);
    if (page->NodeCount() == 0 || page->GetLastChild2()->Attrib != model::saBlank)
        page->AddNode(newBlank());
}

QString TOrderUnite::GetPartName(int APartID, int AKind) const {
    if (APartID == -1)
        return QStringLiteral("其他");
    documents::TBudgetDataBase* db = fFile ? fFile->DataBase : nullptr;
    if (!fStructNode || !db)
        return QStringLiteral("分部") + QString::number(APartID);
    const QString index = fStructNode->GetDataBaseIndexTail().toUpper();
    for (int i = 0; i < db->GetItemCount(); ++i) {
        const documents::TDataBaseItem* item = db->GetItems(i);
        if (item && item->Style == AKind && item->Partid == APartID && index.contains(item->Bid.toUpper()))
            return item->Name;
    }
    return QString();
}

bool TOrderUnite::BillOrder() {
    auto* unit = fStructNode;
    if (unit && unit->IsTender && fFile && fFile->FileRule && fFile->FileRule->LockTenderProject) {
        app::ShowWarning(QStringLiteral("投标项目不能进行清单排序。"));
        return false;
    }
    if (Options.OnlySelected)
        CollectSelectedParts();
    if (!Options.InnerPart)
        Regroup(true);
    SortBills(fWork.get());
    RenumberRows();
    return true;
}

void TOrderUnite::RationOrder() {
    if (Options.OnlySelected)
        CollectSelectedParts();
    if (!Options.InnerPart)
        Regroup(false);
    SortRations(fWork.get());
    RenumberRows();
}

// ---- merging -----------------------------------------------------------------------------------

bool TOrderUnite::SkippedFor(TObjectNode* AFirst, TObjectNode* ARow) const {
    TObjectNode* part = ARow->GetPartNode();
    if (Options.OnlySelected && part && !fSelectedParts.contains(part))
        return true;
    return Options.InnerPart && part != AFirst->GetPartNode();
}

namespace {

bool samePrice(double a, double b) { return std::fabs(a - b) < 1e-8; }

// ACode, BCode: the lines' shown codes, read once per line by the caller (a norm item's
// reading looks through its resource lines for conversions).
bool isSameRation(TObjectNode* a, const QString& ACode, TObjectNode* b, const QString& BCode) {
    if (a->Attrib != model::saRation || b->Attrib != model::saRation)
        return false;
    return rtl::SameText(ACode, BCode) && rtl::SameText(a->View->GetName(), b->View->GetName()) &&
           rtl::SameText(a->View->GetUnits(), b->View->GetUnits()) && samePrice(a->View->Price, b->View->Price);
}

// The merge condition the action's hint promises: the first nine characters of the codes,
// name, unit, feature text and the composite unit price.
bool isSameBill(TObjectNode* a, TObjectNode* b) {
    if (a->Attrib != model::saBill || b->Attrib != model::saBill)
        return false;
    return rtl::SameText(a->View->GetCode().left(9), b->View->GetCode().left(9)) &&
           rtl::SameText(a->View->GetName(), b->View->GetName()) &&
           rtl::SameText(a->View->GetUnits(), b->View->GetUnits()) &&
           rtl::SameText(a->View->IndContent, b->View->IndContent) && samePrice(a->View->Price, b->View->Price);
}

// The compare key of a line, so that the merge looks up equal lines instead of comparing each
// pair; prices are compared exactly afterwards (within 1e-8).
// ACode: the line's shown code.
QString mergeKey(TObjectNode* n, const QString& ACode, bool ABill) {
    const QChar sep(0x1f);
    const QString code = ABill ? ACode.left(9) : ACode;
    QString key = code + sep + n->View->GetName() + sep + n->View->GetUnits();
    if (ABill)
        key += sep + QString(n->View->IndContent);
    // Upper case maps each character on its own, so the whole key at once equals its parts.
    return std::move(key).toUpper();
}

}  // namespace

bool TOrderUnite::MergeRations() {
    if (Options.OnlySelected) {
        CollectSelectedParts();
        if (fSelectedParts.isEmpty()) {
            app::ShowWarning(QStringLiteral("无选取的分部,无法操作"));
            return false;
        }
    }
    const std::vector<TObjectNode*> rows = Rows();
    // Each ration's code and key once; the walk below finds a line's equals through the key.
    // Nothing the merge changes (quantities of a page outside any document) moves a code.
    struct TEqual {
        TObjectNode* Node;
        QString Code;
    };
    QHash<QString, size_t> groupOf;
    std::vector<std::vector<TEqual>> groups;
    QHash<const TObjectNode*, std::pair<size_t, size_t>> equalsOf;  // group, place in it
    for (TObjectNode* r : rows)
        if (r->Attrib == model::saRation) {
            QString code = r->View->GetCode();
            const QString key = mergeKey(r, code, false);
            auto at = groupOf.constFind(key);
            if (at == groupOf.constEnd()) {
                at = groupOf.insert(key, groups.size());
                groups.emplace_back();
            }
            std::vector<TEqual>& group = groups[at.value()];
            equalsOf.insert(r, {at.value(), group.size()});
            group.push_back({r, std::move(code)});
        }
    QSet<const TObjectNode*> gone;
    for (TObjectNode* first : rows) {
        if (first->Attrib != model::saRation || isAncestorOrSelfIn(first, gone))
            continue;
        if (Options.OnlySelected && !PartChecked(first))
            continue;
        const auto [groupIndex, place] = equalsOf.value(first);
        const std::vector<TEqual>& equals = groups[groupIndex];
        if (equals.size() < 2)
            continue;
        const QString& firstCode = equals[place].Code;
        double sum = first->View->GetAmount();
        bool merged = false;
        // Equal lines in tree order: the same as walking every row from the top.
        for (const auto& [other, otherCode] : equals) {
            if (other == first || isAncestorOrSelfIn(other, gone) || SkippedFor(first, other) ||
                !isSameRation(first, firstCode, other, otherCode))
                continue;
            gone.insert(other);
            sum = rtl::RoundToDigits(4, sum + other->View->GetAmount());
            merged = true;
        }
        if (merged) {
            first->View->SetAmountExpression(rtl::FormatFloat(QStringLiteral("0.####"), sum));
            first->View->Amount = sum;
            fMerged.insert(first);
        }
    }
    for (TObjectNode* r : rows)
        if (gone.contains(r) && !isAncestorOrSelfIn(r->ParentNode(), gone))
            r->ParentNode()->DeleteNodeInto(r->IndexInParent(), fRemoved);
    PruneMerged(rows, !gone.isEmpty());
    return true;
}

bool TOrderUnite::MergeBills() {
    if (Options.OnlySelected) {
        CollectSelectedParts();
        if (fSelectedParts.isEmpty()) {
            app::ShowWarning(QStringLiteral("无选取的分部,无法操作"));
            return false;
        }
    }
    const std::vector<TObjectNode*> rows = Rows();
    // With the divisions kept, the walk from the top ends at the first row outside every
    // division: lines past it are no candidates.
    int stopAt = int(rows.size());
    if (Options.InnerPart)
        for (int i = 0; i < int(rows.size()); ++i)
            if (!rows[size_t(i)]->GetPartNode()) {
                stopAt = i;
                break;
            }
    // Each bill's key once, with its place among the rows.
    QHash<const TObjectNode*, int> position;
    QHash<QString, size_t> groupOf;
    std::vector<std::vector<TObjectNode*>> groups;
    QHash<const TObjectNode*, size_t> equalsOf;
    for (int i = 0; i < int(rows.size()); ++i) {
        TObjectNode* r = rows[size_t(i)];
        if (r->Attrib == model::saBill) {
            position.insert(r, i);
            const QString key = mergeKey(r, r->View->GetCode(), true);
            auto at = groupOf.constFind(key);
            if (at == groupOf.constEnd()) {
                at = groupOf.insert(key, groups.size());
                groups.emplace_back();
            }
            groups[at.value()].push_back(r);
            equalsOf.insert(r, at.value());
        }
    }
    QSet<const TObjectNode*> gone;
    for (TObjectNode* first : rows) {
        if (first->Attrib != model::saBill || isAncestorOrSelfIn(first, gone))
            continue;
        if (Options.OnlySelected && !PartChecked(first))
            continue;
        if (Options.InnerPart && !first->GetPartNode())
            continue;
        const std::vector<TObjectNode*>& equals = groups[equalsOf.value(first)];
        if (equals.size() < 2)
            continue;
        QString expression = first->View->AmountExpression;
        if (expression.isEmpty())
            expression = rtl::FloatToStr(first->View->GetAmount());
        double sum = first->View->GetAmount();
        bool merged = false;
        for (TObjectNode* other : equals) {
            if (position.value(other) >= stopAt)
                break;
            if (other == first || isAncestorOrSelfIn(other, gone) || SkippedFor(first, other) || !isSameBill(first, other))
                continue;
            gone.insert(other);
            const double amount = other->View->GetAmount();
            expression = rtl::Format(QStringLiteral("%s+%g"), {expression, amount});
            sum += amount;
            merged = true;
        }
        if (merged) {
            first->View->SetAmountExpression(expression);
            first->View->Amount = sum;
            fMerged.insert(first);
        }
    }
    // A merged bill goes with its rations.
    for (TObjectNode* r : rows)
        if (gone.contains(r) && !isAncestorOrSelfIn(r->ParentNode(), gone))
            r->ParentNode()->DeleteNodeInto(r->IndexInParent(), fRemoved);
    PruneMerged(rows, !gone.isEmpty());
    return true;
}

// The merged lines still in the working copy, and the numbers. ARows: the rows before the
// merge took lines out (ARemoved); a removed line stands alone, so a row is still there when
// its parents lead up to the working copy.
void TOrderUnite::PruneMerged(const std::vector<TObjectNode*>& ARows, bool ARemoved) {
    std::vector<TObjectNode*> rows;
    if (ARemoved) {
        rows.reserve(ARows.size());
        for (TObjectNode* r : ARows) {
            const TObjectNode* top = r;
            while (top->ParentNode())
                top = top->ParentNode();
            if (top == fWork.get())
                rows.push_back(r);
        }
    } else {
        rows = ARows;
    }
    QSet<const TObjectNode*> alive;
    for (TObjectNode* r : rows)
        if (fMerged.contains(r))
            alive.insert(r);
    fMerged = alive;
    Renumber(rows);
}

// ---- numbering and the way back ------------------------------------------------------------------

void TOrderUnite::RenumberRows() { Renumber(Rows()); }

void TOrderUnite::Renumber(const std::vector<TObjectNode*>& ARows) {
    const documents::TFileCalcOption* o = fFile ? fFile->FileCalcOption.get() : nullptr;
    const bool parts = o ? o->ShowPartLineNo : false;
    const bool bills = o ? o->ShowBillLineNo : true;
    const bool rations = o ? o->ShowRationLineNo : false;
    int counter = 1;
    char16_t digits[12];
    for (TObjectNode* r : ARows) {
        const bool numbered = (r->Attrib == model::saPart && parts) || (r->Attrib == model::saBill && bills) ||
                              (r->Attrib == model::saRation && rations);
        if (!numbered)
            continue;
        // Each pass numbers the rows again, most of them as they were: a number is only
        // made where it changes.
        char16_t* end = digits + std::size(digits);
        char16_t* at = end;
        for (int v = counter++; v > 0 || at == end; v /= 10)
            *--at = char16_t(u'0' + v % 10);
        const QStringView number(at, end - at);
        if (r->LineNo.Text() != number)
            r->SetLineNoStr(number.toString());
    }
}

void TOrderUnite::Apply() {
    QSet<const TObjectNode*> merged = fMerged;
    fPage->Copyfrom(fWork.get(), false, true, true);
    std::vector<TObjectNode*> changed;
    walkTogether(fWork.get(), fPage, [&](TObjectNode* AFrom, TObjectNode* ATo) {
        if (merged.contains(AFrom))
            changed.push_back(ATo);
    });
    if (IsTenderProject()) {
        std::vector<TObjectNode*> lines;
        collectLines(fPage, lines);
        for (TObjectNode* n : lines) {
            // The copy keeps GUIDs already; a resource line's summary entry is only touched
            // when its GUID really differs.
            if (n->TenderGUID != n->TempStr)
                n->SetTenderGUID(n->TempStr);
            n->TempStr.clear();
        }
    }
    // The merged lines' quantities through the document, and a bill's norm items that take
    // its quantity after it.
    if (model::TModelDocument* doc = fPage->BaseFile())
        for (TObjectNode* n : changed) {
            doc->ReevaluateAmount(n);
            n->RecalcQExpressions(n);
        }
}

}  // namespace qv::tools::editing
