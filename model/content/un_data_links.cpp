/*
 * Carries the quantities of a node's linked sub-items into lines of the document and takes them
 * off again. Applying adds an item's quantity to the line that bears its link number, or brings in
 * a new line from the library when there is none; revoking subtracts it and leaves the line in
 * place. Both directions get value, link number and target from the same functions, so these must
 * stay shared for a revoke to hit the line an apply used. The two list functions at the end skip a
 * link that is already being worked on.
 */
#include "model/content/un_data_links.h"

#include "model/nodes/bill_node.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/nodes/node_services.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/content/quantity_evaluation.h"
#include "model/structure/struct_node.h"
#include "model/content/un_data.h"
#include "platform/rtl/rtl.h"

#include <QSet>
#include <cmath>

namespace qv::model {

namespace {

// Pre-order within ARoot's subtree, analysis lines passed.
TObjectNode* FindInSubtree(TObjectNode* ARoot, const std::function<bool(TObjectNode*)>& AMatch) {
    // ARoot itself is not offered to AMatch, and an analysis line is passed over together with
    // everything below it.
    for (int i = 0; i < ARoot->NodeCount(); ++i) {
        TObjectNode* child = ARoot->Nodes(i);
        if (child->IsAnalysis())
            continue;
        if (AMatch(child))
            return child;
        if (TObjectNode* found = FindInSubtree(child, AMatch))
            return found;
    }
    return nullptr;
}

TObjectNode* ByCodeid(TObjectNode* AStructNode, const QString& ACodeid) {
    return GetObjectByCodeid(AStructNode, ACodeid);
}

// The bill-library part of a unit's library index text: what follows its first ";".
QString BillLibraryId(TObjectNode* AStructNode) {
    auto* unit = dynamic_cast<TStructNode*>(AStructNode);
    if (!unit)
        return {};
    // "12;34" gives "34"; without a ";" the result is empty and ApplyUnDataItem falls back on the
    // node's Bid.
    const qsizetype semicolon = unit->DataBaseIndexStr.indexOf(u';');
    return semicolon < 0 ? QString() : unit->DataBaseIndexStr.mid(semicolon + 1);
}

QString Discipline(QChar ALast) {
    switch (ALast.toLower().unicode()) {
    case 'a': return QStringLiteral("安");
    case 's': return QStringLiteral("市");
    case 'y': return QStringLiteral("园");
    default: return QStringLiteral("土");
    }
}

// The bill code and library id a linked line is filed under, and the code prefix of its
// discipline when the matching entry belongs to another one.
struct TBillTarget {
    QString BillCode, LibId, Prefix;
};

// ABillCode is a ";" list of "code-library" entries. With "0101-13a;0202-14s" and library "13y"
// the key is "-13", so the first entry matches; its last letter differs from "y", so Prefix
// becomes that of "a", BillCode "0101" and LibId "13a". A single entry is taken without matching
// and never sets a prefix.
TBillTarget ChooseBillEntry(const QString& ABillCode, QString ALibId) {
    QStringList entries;
    SplitString(ABillCode, entries, QStringLiteral(";"));
    TBillTarget t;
    QString entry;
    if (entries.size() == 1) {
        entry = entries[0];
    } else if (!entries.isEmpty()) {
        bool matched = false;
        // The last character of the library id is the discipline letter and stays out of the key,
        // so an entry of another discipline can match. An empty id leaves just "-".
        const QString key = u'-' + ALibId.chopped(qMin<qsizetype>(1, ALibId.size()));
        for (const QString& e : entries) {
            // The empty test has to come first: chopped(1) and back() need at least one character.
            if (e.isEmpty() || !e.chopped(1).contains(key))
                continue;
            if (!ALibId.isEmpty() && e.back() != ALibId.back())
                t.Prefix = Discipline(e.back());
            entry = e;
            matched = true;
            break;
        }
        // Without a match the last entry counts, or the first when the text ends in ";".
        if (!matched)
            entry = entries.last().isEmpty() ? entries.first() : entries.last();
    }
    // An entry without a dash is all code and keeps the library id passed in.
    const qsizetype dash = entry.indexOf(u'-');
    t.BillCode = dash < 0 ? entry : entry.left(dash);
    t.LibId = dash < 0 ? ALibId : entry.mid(dash + 1);
    return t;
}

void AddExchange(const TUnDataItem& AItem, TObjectNode* ALine, INodeKindHost& AHost) {
    TExchangeItem* item = ALine->ExData->AddExChangeItem();
    // A SuperHigh of 3.5 appends " 超高3.50" to the name.
    item->Title = AItem.SuperHigh == 0
                      ? AItem.Name
                      : AItem.Name + QStringLiteral(" 超高") + rtl::FloatToStrFixed(AItem.SuperHigh, 2);
    item->XParam = AItem.XParam;
    item->YParam = AItem.YParam;
    item->ZParam = AItem.ZParam;
    item->ExchangeContent = AItem.ExchangeScript;
    item->Selected = true;
    // Runs last, since the item has to be filled in and selected before the host carries out the
    // line's exchanges.
    AHost.DoExchangeItems(ALine);
}

// Puts ANew in place; false (ANew discarded) when the position names no node.
bool InsertLinked(TObjectNode* N, std::unique_ptr<TObjectNode> ANew, const QString& APosition,
                  const TBillTarget& ABill, double V, TModelDocument* ADoc) {
    TObjectNode* parent = N->ParentNode();
    // An empty position means directly after N, and "1" means last child of N. Other texts are
    // taken as the Codeid of a node in N's structure, under which the line goes first.
    // FindUnDataTarget reads positions by the same rules, so the two have to change together.
    if (APosition.isEmpty() && parent) {
        const int next = N->IndexInParent() + 1;
        if (next < parent->NodeCount())
            parent->InsertNode(next, std::move(ANew));
        else
            parent->AddNode(std::move(ANew));
        return true;
    }
    if (APosition == QStringLiteral("1")) {
        N->AddNode(std::move(ANew));
        return true;
    }
    TObjectNode* structNode = N->StructNode();
    TObjectNode* e = structNode ? ByCodeid(structNode, APosition) : nullptr;
    if (!e)
        return false;
    auto putFirst = [](TObjectNode* AUnder, std::unique_ptr<TObjectNode> ANode) {
        if (AUnder->HasChild())
            AUnder->InsertNode(0, std::move(ANode));
        else
            AUnder->AddNode(std::move(ANode));
    };
    INodeKindHost& host = KindHost(ADoc);
    // In a project, a target that can hold bills gets the line wrapped in a bill, taken from the
    // library or built from N's name and units.
    if (ADoc->IsProject() && host.CanAddChild(e->Attrib, saBill) && !ABill.BillCode.isEmpty()) {
        std::unique_ptr<TObjectNode> bill = host.SearchBillNode(ABill.BillCode, ABill.LibId);
        if (!bill) {
            bill = std::make_unique<TBillNode>();
            bill->Bid = ABill.LibId;
            const QString units = N->View->GetUnits();
            qsizetype digits = 0;
            // Strips a leading multiple from the units: "10m3" gives "m3". Units made only of
            // digits stay whole.
            while (digits < units.size() && units[digits].isDigit())
                ++digits;
            const QString billUnits = digits == units.size() ? units : units.mid(digits);
            bill->View->Code = bill->OwnData()->Code = ABill.BillCode;
            bill->View->Name = bill->OwnData()->Name = N->View->GetName();
            bill->View->Units = bill->OwnData()->Units = billUnits;
        }
        TObjectNode* line = ANew.get();
        // A blank line at the end of the bill stays last.
        TObjectNode* last = bill->GetLastChild2();
        if (last && last->Attrib == saBlank)
            bill->InsertNodeBefore(last, std::move(ANew));
        else
            bill->AddNode(std::move(ANew));
        // Ownership moves into the tree on the next step, so the plain pointer is taken first.
        TObjectNode* b = bill.get();
        putFirst(e, std::move(bill));
        // The bill counts in base units: a UnitsRate of 10 and a V of 2.5 give "25".
        b->View->SetAmountExpression(DecimalText(line->View->UnitsRate * V));
        return true;
    }
    putFirst(e, std::move(ANew));
    return true;
}

// Sets Undoing and Calcing of the document for a scope.
struct TQuietEdit {
    TFlagGuard Undoing, Calcing;
    explicit TQuietEdit(TModelDocument* ADoc) : Undoing(ADoc->Undoing, true), Calcing(ADoc->Calcing, true) {}
};

}  // namespace

// The brackets make the coefficient apply to the whole expression: "2+3" with 0.5 is read as
// "(2+3)*0.5", so 2.5. A node without a document and a failed evaluation both give 0, which
// callers take as nothing to do.
double UnDataValue(const TUnDataItem& AItem, TObjectNode* ANode) {
    TModelDocument* doc = ANode ? ANode->BaseFile() : nullptr;
    if (!doc)
        return 0;
    // The coefficient enters with the digits of its single-precision value, not cut to two
    // decimals (a coefficient of 0.3333 stays 0.3333).
    const QString text = u'(' + AItem.AmountExp + QStringLiteral(")*") +
                         rtl::FloatToStrG(double(AItem.Coefficient), 7);
    double value = 0;
    return doc->EvalExpression(text, ANode, value) ? value : 0;
}

// A scripted item with a height gets a number of its own, so its quantity does not land on the
// plain item's line: SuperHigh 3.5 and UnId 12 give 35012. Digits past the fourth decimal are
// dropped.
int UnDataLinkNo(const TUnDataItem& AItem) {
    if (AItem.ExchangeScript.Count() > 0 && AItem.SuperHigh > 0)
        return int(std::trunc(AItem.SuperHigh * 10000)) + AItem.UnId;
    return AItem.UnId;
}

TObjectNode* FindUnDataTarget(TObjectNode* N, int ALinkNo, const QString& APosition) {
    if (!N)
        return nullptr;
    auto carries = [&](TObjectNode* n) { return n != N && n->Unid == ALinkNo; };
    TObjectNode* parent = N->ParentNode();
    // The search starts at the parent for "1" as well, so it covers N's siblings and their
    // subtrees along with N's own children. N itself never counts.
    if ((APosition.isEmpty() && parent) || APosition == QStringLiteral("1"))
        return parent ? FindInSubtree(parent, carries) : FindInSubtree(N, carries);
    TObjectNode* structNode = N->StructNode();
    TObjectNode* e = structNode ? ByCodeid(structNode, APosition) : nullptr;
    return e ? FindInSubtree(e, carries) : nullptr;
}

void ApplyUnDataItem(TUnDataItem& AItem, TObjectNode* N) {
    TModelDocument* doc = N ? N->BaseFile() : nullptr;
    if (!doc)
        return;
    const double V = UnDataValue(AItem, N);
    // A zero quantity neither creates a line nor touches an existing one.
    if (FloatEquals(V, 0))
        return;
    INodeKindHost& host = KindHost(doc);
    QString libId = BillLibraryId(N->StructNode());
    if (libId.isEmpty())
        libId = N->Bid;
    const TBillTarget bill = ChooseBillEntry(AItem.BillCode, libId);
    const QString position = AItem.PostCode.isEmpty() ? host.DefaultUnDataPosition() : AItem.PostCode;
    const int linkNo = UnDataLinkNo(AItem);
    TObjectNode* target = FindUnDataTarget(N, linkNo, position);
    if (!target) {
        std::unique_ptr<TObjectNode> added =
            host.SearchLibraryNode(u'{' + AItem.Code + u'}', N->Bid);
        if (!added)
            return;
        // This number is how later applies and revokes find the line again.
        added->Unid = linkNo;
        if (!bill.Prefix.isEmpty()) {
            added->View->SetCode(bill.Prefix + added->View->GetCode());
            added->OwnData()->SetCode(bill.Prefix + added->OwnData()->Code);
        }
        TObjectNode* line = added.get();
        {
            TFlagGuard undoing(doc->Undoing, true);
            // On failure the new line has already been destroyed, so the pointer kept in line must
            // not be used.
            if (!InsertLinked(N, std::move(added), position, bill, V, doc))
                return;
        }
        line->MarkChanged(line);
        TQuietEdit quiet(doc);
        TAutoCalcOff calcOff(doc);
        if (AItem.HasExchange)
            AddExchange(AItem, line, host);
        // The quantity is set after the exchanges, once the line has its final content.
        line->View->SetAmountExpression(DecimalText(V));
        return;
    }
    TQuietEdit quiet(doc);
    // The quantity is added to what the line holds, and the sum replaces its expression: 3 plus
    // 2.5 is stored as "5.5". Applying twice without a revoke between counts twice.
    double s = target->View->GetAmount() + V;
    if (doc->IsProject() && doc->BillAmountPos() && N->Attrib == saBill && host.OnGetBillAmountPos) {
        // These defaults, two decimals with rounding on, hold unless the hook changes them.
        bool round = true;
        int decimals = 2;
        host.OnGetBillAmountPos(N, round, decimals);
        if (round)
            s = RoundFloat(decimals, s);
    }
    target->View->SetAmountExpression(DecimalText(s));
    // An empty bill code names no bill: the parent would otherwise be re-evaluated with the
    // linking line under it, which applies its links again without end.
    TObjectNode* p = target->ParentNode();
    // Keeps the surrounding bill in step by the formula InsertLinked uses for a new one, but only
    // if it carries this link's bill code.
    if (p && !bill.BillCode.isEmpty() && p->Data()->Code == bill.BillCode &&
        !FloatEquals(target->View->Amount, p->View->Amount))
        p->View->SetAmountExpression(DecimalText(target->View->UnitsRate * target->View->Amount));
}

void RevokeUnDataItem(TUnDataItem& AItem, TObjectNode* N) {
    TModelDocument* doc = N ? N->BaseFile() : nullptr;
    if (!doc)
        return;
    // The value is worked out anew, not remembered, so a revoke has to run while the expression
    // still gives what was applied.
    const double V = UnDataValue(AItem, N);
    if (FloatEquals(V, 0))
        return;
    TQuietEdit quiet(doc);
    const QString position =
        AItem.PostCode.isEmpty() ? KindHost(doc).DefaultUnDataPosition() : AItem.PostCode;
    TObjectNode* target = FindUnDataTarget(N, UnDataLinkNo(AItem), position);
    if (!target)
        return;
    const double rest = target->View->Amount - V;
    // A remainder that counts as zero is written as plain "0", so no floating-point residue ends
    // up in the expression.
    target->View->SetAmountExpression(FloatEquals(rest, 0) ? QStringLiteral("0") : DecimalText(rest));
}

namespace {

// Links being applied or revoked: a quantity change they cause that comes back to the same
// link is not passed on again.
QSet<const TUnDataItem*>& LinksInProgress() {
    static QSet<const TUnDataItem*> links;
    return links;
}

void ForActiveItems(TUnData& AData, TObjectNode* ANode, void (*AAction)(TUnDataItem&, TObjectNode*)) {
    for (int i = 0; i < AData.GetItemCount(); ++i) {
        TUnDataItem* item = AData.GetItem(i);
        // An UnId of -1 is the default of an item that was never given one. The set is shared by
        // both directions, so a revoke of a link that is being applied is skipped too.
        if (!item->Selected || item->UnId == -1 || LinksInProgress().contains(item))
            continue;
        LinksInProgress().insert(item);
        // The destructor takes the link out of the set at the end of each pass, also when the
        // action throws; a link left in would be skipped from then on.
        struct TDone {
            const TUnDataItem* Item;
            ~TDone() { LinksInProgress().remove(Item); }
        } done{item};
        AAction(*item, ANode);
    }
}

}  // namespace

void ApplyUnDataItems(TUnData& AData, TObjectNode* ANode) {
    ForActiveItems(AData, ANode, ApplyUnDataItem);
}

void RevokeUnDataItems(TUnData& AData, TObjectNode* ANode) {
    ForActiveItems(AData, ANode, RevokeUnDataItem);
}

}  // namespace qv::model
