/*
 * Implements the bill line: its owned list of guidance records, the rescaling of its children when
 * its quantity changes, deep copying, and its binary and JSON forms. Each copy or load runs the
 * TObjectNode step first and then replaces the guidance list instead of adding to it. The binary
 * form is positional and depends on the version, so saving and loading must change together. The
 * JSON form is keyed and carries fewer fields.
 */
#include "model/nodes/bill_node.h"

#include "model/content/ammount_expression.h"
#include "model/core/budget_utils.h"
#include "model/storage/json_fields.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_view.h"
#include "model/content/quantity_evaluation.h"
#include "platform/filer/filer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qv::model {

TBillNode::TBillNode() {
    NodeType = ntBill;
    Attrib = saBill;
}

TBillNode::~TBillNode() = default;

// ---- guidance items ---------------------------------------------------------------------------

PBillZyItemRec TBillNode::ZyItems(int AIndex) const {
    // An index out of range gives null. The list keeps ownership, so the pointer is good only
    // until that record is deleted or the list is cleared.
    return AIndex >= 0 && AIndex < ZyItemCount() ? fZyItems[size_t(AIndex)].get() : nullptr;
}

void TBillNode::AddZY(std::unique_ptr<TBillZYItemRec> ARecord) {
    if (ARecord)
        fZyItems.push_back(std::move(ARecord));
}

void TBillNode::InsertZY(int AIndex, std::unique_ptr<TBillZYItemRec> ARecord) {
    if (!ARecord)
        return;
    // An index outside the list appends: with three records, -1 and 3 both put the new one last,
    // while 1 puts it before the second.
    if (AIndex < 0 || AIndex >= ZyItemCount())
        fZyItems.push_back(std::move(ARecord));
    else
        fZyItems.insert(fZyItems.begin() + AIndex, std::move(ARecord));
}

void TBillNode::DeleteZY(int AIndex) {
    if (AIndex >= 0 && AIndex < ZyItemCount())
        fZyItems.erase(fZyItems.begin() + AIndex);
}

// Compares addresses, not contents: a copy with equal fields is not found and gives -1.
int TBillNode::ZyIndexOf(const TBillZYItemRec* ARecord) const {
    for (size_t i = 0; i < fZyItems.size(); ++i)
        if (fZyItems[i].get() == ARecord)
            return int(i);
    return -1;
}

// True for a unit text with a slash in it, such as "m2/m3", and false for plain "m2".
bool TBillNode::GetNeedExchangeDlg() const { return View->GetUnits().contains(u'/'); }

// ---- quantity ---------------------------------------------------------------------------------

void TBillNode::SetAmount(double X) {
    TModelDocument* doc = BaseFile();
    if (!doc || FloatEquals(X, View->GetAmount()))
        return;
    INodeKindHost& host = KindHost(doc);
    // Read before TAutoCalcOff below switches it off; afterwards the answer would no longer tell
    // whether to calculate.
    const bool autoCalc = doc->HasAutoCalc();
    {
        TFlagGuard undoing(doc->Undoing, true);
        TAutoCalcOff calcOff(doc);
        const double old = View->Amount;
        // From 10 to 25 the ratio is 2.5, so a child at 4 goes to 10. An old quantity of zero has
        // no ratio, and 1 leaves the children's numbers as they were.
        const double ratio = old != 0 ? X / old : 1;
        View->Amount = X;
        View->AmountExpression = DecimalText(X);
        for (int i = 0; i < NodeCount(); ++i) {
            TObjectNode* child = Nodes(i);
            if (child->Attrib == saBlank)
                continue;
            TObjView& cv = *child->View;
            const QString& e = cv.AmountExpression;
            const double scaled = cv.GetAmount() * ratio;
            // A child written as "Q" stays tied to the bill's quantity whatever its number. One
            // written as "q" is tied only if its scaled number equals the new quantity: with the
            // bill going from 10 to 25, a "q" child at 10 reaches 25 and becomes "Q", while one at
            // 4 gets the plain number 10. Any other expression is replaced by its scaled number
            // too. The scaled value is taken before the expression is cleared, since e refers to
            // that same text.
            if (e == QStringLiteral("Q") || (e == QStringLiteral("q") && FloatEquals(scaled, X))) {
                // Cleared first, so that the setter evaluates against the new quantity.
                cv.AmountExpression.clear();
                cv.SetAmountExpression(QStringLiteral("Q"));
            } else {
                cv.SetAmountExpression(DecimalText(scaled));
            }
            child->MarkChanged(child);
        }
    }
    // The block above has ended, so automatic calculation is back in its former state before the
    // run starts.
    if (autoCalc)
        if (TObjectNode* structNode = StructNode())
            doc->RunCalcList(structNode);
    host.SetModified(true);
}

// ---- copies -----------------------------------------------------------------------------------

void TBillNode::Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                         bool AKeepTenderGuid) {
    TObjectNode::Copyfrom(ASource, AOnlySelf, Afromtemplate, AKeepTenderGuid);
    const auto* s = dynamic_cast<const TBillNode*>(ASource);
    // Copying a node onto itself must stop here, because ClearZy below would destroy the records
    // about to be copied.
    if (!s || s == this)
        return;
    Content.Assign(s->Content);
    CalcRate = s->CalcRate;
    Inds.Assign(s->Inds);
    ClearZy();
    // Each record is duplicated, so that source and copy can later change or delete theirs
    // independently.
    for (const auto& zy : s->fZyItems)
        fZyItems.push_back(std::make_unique<TBillZYItemRec>(*zy));
    NeedCalc = s->NeedCalc;
    IsKeyBill = s->IsKeyBill;
    TenderUpdateState = s->TenderUpdateState;
    AssignAmountDetails(AmmountExpression, s->AmmountExpression);
    IndexItem = s->IndexItem;
    BillFactor = s->BillFactor;
    HasGroupPrice = s->HasGroupPrice;
}

void TBillNode::AddExchangeNew(TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode) {
    if (!AParent || !ANode)
        return;
    // Marked before it joins the parent, so that whatever AddNode does already sees it as an
    // exchange line. With a null parent the node is destroyed on return, as ownership was handed
    // over.
    ANode->ExchangeMode = emtNew;
    AParent->AddNode(std::move(ANode));
}

void TBillNode::InsertExchangeNew(TObjectNode* AParent, const TObjectNode* ABefore,
                                  std::unique_ptr<TObjectNode> ANode) {
    if (!AParent || !ANode)
        return;
    ANode->ExchangeMode = emtNew;
    AParent->InsertNodeBefore(ABefore, std::move(ANode));
}

// ---- stored forms -----------------------------------------------------------------------------

bool TBillNode::SaveSelfToWriter(filer::TWriter& w, int v) {
    if (!TObjectNode::SaveSelfToWriter(w, v))
        return false;
    w.WriteInteger(ZyItemCount());
    for (const auto& zy : fZyItems) {
        w.WriteString(zy->fCode);
        w.WriteString(zy->fName);
        w.WriteString(zy->fUnits);
        if (v > 2)
            w.WriteBoolean(zy->fSelected);
        if (v > 88)
            w.WriteFloat(zy->Price);
        if (v > 122)
            w.WriteString(zy->LibIndex);
    }
    Inds.SavetoWriter(w, v);
    TtheStringList::SavetoWriter(Content, w, v);
    w.WriteString(CalcRate);
    if (v > 22)
        w.WriteBoolean(IsKeyBill);
    if (v > 29)
        SaveAmountDetails(AmmountExpression, w, v);
    if (v > 57)
        w.WriteInteger(TenderUpdateState);
    if (v > 82)
        w.WriteString(IndexItem);
    if (v > 98)
        w.WriteFloat(BillFactor);
    if (v > 132)
        w.WriteBoolean(HasGroupPrice);
    return true;
}

bool TBillNode::LoadSelfFromReader(filer::TReader& r, int v) {
    if (!TObjectNode::LoadSelfFromReader(r, v))
        return false;
    try {
        ClearZy();
        const int count = r.ReadInteger();
        // Three strings of at least one byte each per item.
        if (count < 0 || count > r.BytesLeft() / 3)
            return false;
        for (int i = 0; i < count; ++i) {
            auto zy = std::make_unique<TBillZYItemRec>();
            zy->fCode = r.ReadString();
            zy->fName = r.ReadString();
            zy->fUnits = r.ReadString();
            if (v >= 3)
                zy->fSelected = r.ReadBoolean();
            if (v >= 89)
                zy->Price = r.ReadFloat();
            if (v >= 123)
                zy->LibIndex = r.ReadString();
            fZyItems.push_back(std::move(zy));
        }
        if (!Inds.LoadfromReader(r, v) || !Content.LoadfromReader(r, v))
            return false;
        CalcRate = r.ReadString();
        if (v > 22)
            IsKeyBill = r.ReadBoolean();
        if (v > 29 && !LoadAmountDetails(AmmountExpression, r, v))
            return false;
        if (v > 57)
            TenderUpdateState = uint8_t(r.ReadInteger());
        if (v > 82)
            IndexItem = r.ReadString();
        if (v > 98)
            BillFactor = r.ReadFloat();
        if (v > 132)
            HasGroupPrice = r.ReadBoolean();
        return true;
    } catch (const filer::EReadError&) {
        // A stream that ends early is reported as false, not thrown further. What was read up to
        // then stays in the node, so a caller must not treat it as loaded.
        return false;
    }
}

bool TBillNode::SavetoJSONObject(QJsonObject& o, int AVer) {
    if (!TObjectNode::SavetoJSONObject(o, AVer))
        return false;
    // Guidance records go out with code, name and units only; selection, price and library index
    // are not part of this form. An empty list writes no key.
    if (!fZyItems.empty()) {
        QJsonArray zydata;
        for (const auto& zy : fZyItems)
            zydata.append(QJsonObject{{QStringLiteral("code"), zy->fCode},
                                      {QStringLiteral("name"), zy->fName},
                                      {QStringLiteral("units"), zy->fUnits}});
        o.insert(QStringLiteral("zydata"), zydata);
    }
    if (Inds.ItemCount() > 0) {
        QJsonArray tzdata;
        for (int i = 0; i < Inds.ItemCount(); ++i)
            tzdata.append(QJsonObject{{QStringLiteral("name"), Inds.Items(i)->name},
                                      {QStringLiteral("values"), Inds.Items(i)->Values.Text()}});
        o.insert(QStringLiteral("tzdata"), tzdata);
    }
    o.insert(QStringLiteral("content"), Content.Text());
    o.insert(QStringLiteral("calcrate"), CalcRate);
    return true;
}

bool TBillNode::LoadfromJSONObject(const QJsonObject& o, int AVer) {
    if (!TObjectNode::LoadfromJSONObject(o, AVer))
        return false;
    ClearZy();
    // A missing key means an empty list, matching what saving leaves out, but a key holding
    // anything other than an array fails the load.
    if (const QJsonValue zydata = o.value(QStringLiteral("zydata")); !zydata.isUndefined()) {
        if (!zydata.isArray())
            return false;
        for (const QJsonValue& e : zydata.toArray()) {
            auto zy = std::make_unique<TBillZYItemRec>();
            const QJsonObject eo = e.toObject();
            TJsonFieldReader r(eo);
            // One bad element fails the whole load, with the records before it already in the
            // list.
            if (!e.isObject() || !r.Text("code", zy->fCode) || !r.Text("name", zy->fName) ||
                !r.Text("units", zy->fUnits))
                return false;
            fZyItems.push_back(std::move(zy));
        }
    }
    Inds.Clear();
    if (const QJsonValue tzdata = o.value(QStringLiteral("tzdata")); !tzdata.isUndefined()) {
        if (!tzdata.isArray())
            return false;
        for (const QJsonValue& e : tzdata.toArray()) {
            auto feature = std::make_unique<TNameValues>();
            QString values;
            const QJsonObject eo = e.toObject();
            TJsonFieldReader r(eo);
            if (!e.isObject() || !r.Text("name", feature->name) || !r.Text("values", values))
                return false;
            feature->Values.SetText(values);
            Inds.AddNameValues(std::move(feature));
        }
    }
    QString content;
    TJsonFieldReader r(o);
    if (!r.Text("content", content) || !r.Text("calcrate", CalcRate))
        return false;
    Content.SetText(content);
    return true;
}

}  // namespace qv::model
