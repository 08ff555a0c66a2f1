/*
 * Lists the tender materials and the bid's summary items, pairs them by text, and replaces the
 * bid's lines with copies of the tender materials. TenderRspRows and TenderRspSummaryRows supply
 * the two sides; TTenderMatcher pairs them for RespondAllTenderRows, while ReplaceTenderRow is
 * given its pair by the caller. Either way TTenderResponder::Respond changes the tree first and
 * fills a TBasicItemSetPrice, and ApplyTenderRecord then writes that record to the summary items
 * found by the new lines' keys. A responder keeps its index of lines between responses and updates
 * it with its own replacements.
 */
#include "tools/editing/resources/tender/tender_response.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QSet>

#include <utility>

namespace qv::tools::editing {

using model::TBasicItem;
using model::TObjectNode;
using model::TObjView;

// An own node without children counts as none, so the search goes on to the structure root.
// Without a root the own node is returned as it is, empty or null, so callers must cope with both.
TObjectNode* TenderMaterialsOf(model::TStructNode* ANode) {
    if (!ANode)
        return nullptr;
    TObjectNode* own = ANode->TenderMaterialNode();
    if (own && own->NodeCount() > 0)
        return own;
    model::TStructNode* root = ANode->GetStructRoot();
    return root ? root->TenderMaterialNode() : own;
}

namespace {

QString specOf(const TObjectNode* N) { return N->View->SpecName; }

bool listedOnTab(const TObjectNode* N, int ATab, bool AShowMainTables) {
    if (!AShowMainTables) {
        // A node that is not a TBasicNode appears on none of these tabs. ATab is compared directly
        // with the material type, so tab numbers 1 to 3 must stay equal to the types.
        const auto* basic = dynamic_cast<const model::TBasicNode*>(N);
        return basic && basic->TenderMaterialType == ATab;
    }
    switch (ATab) {
    case ttMainLabour:
        return N->Attrib == model::saRG;
    case ttMainMachine:
        return N->Attrib == model::saJX;
    case ttMainMaterial:
        // Whatever is neither saRG nor saJX lands here, saZC and saSB included.
        return N->Attrib != model::saRG && N->Attrib != model::saJX;
    default:
        return false;
    }
}

// Tender GUIDs of the summary's tender items with consumption: what is responded already.
QSet<QString> respondedGuids(model::TStructNode* ANode) {
    QSet<QString> out;
    model::TBasicList* list = model::SummaryOf(ANode);
    for (int i = 0; list && i < list->GetItemCount(); ++i) {
        const TBasicItem* I = list->GetItems(i);
        // Consumption is part of the test: a tender item whose amount has dropped to 0 no longer
        // counts, and its material is open again.
        if (I->Origin == model::OtTender && !model::FloatEquals(I->Amount, 0))
            out.insert(I->TenderGUID);
    }
    return out;
}

bool holdsKey(const TBasicItem* I, const QString& AKey) {
    return I->Code.contains(AKey) || I->Name.contains(AKey) || I->SpecName.contains(AKey) || I->Units.contains(AKey);
}

// A line the summary counts: a resource line that no conversion took away.
bool isRemoved(const TObjectNode* N) {
    // True means taken away, and collect then skips the line with its subtree. emtRepalce, the
    // mode Respond passes to ExReplace, is not among these.
    return N->ExchangeMode == model::emtDelete || N->ExchangeMode == model::emtByRepalce ||
           N->ExchangeMode == model::emtByRepalceTong;
}

}  // namespace

std::vector<TTenderRspRow> TenderRspRows(model::TStructNode* ANode, int ATab, bool AShowMainTables,
                                        bool AOnlyNotResponded) {
    std::vector<TTenderRspRow> rows;
    TObjectNode* materials = TenderMaterialsOf(ANode);
    if (!materials)
        return rows;
    const QSet<QString> responded = respondedGuids(ANode);
    // Rows by their code, name, 规格型号, unit and price, so that equal materials merge
    // without comparing every row with every other.
    QHash<QString, int> rowOf;
    for (int i = 0; i < materials->NodeCount(); ++i) {
        TObjectNode* N = materials->Nodes(i);
        if (!N->View)
            continue;
        const bool isResponded = responded.contains(N->TenderGUID);
        // This runs before the merge, so a responded material that is filtered out adds neither a
        // row nor its GUIDs to a row of equal materials.
        if (AOnlyNotResponded && isResponded)
            continue;
        if (!listedOnTab(N, ATab, AShowMainTables))
            continue;
        const QString code = N->View->GetCode(), name = N->View->GetName(), spec = specOf(N),
                      units = N->View->GetUnits();
        const double price = N->View->Price;
        // The separator keeps neighbouring fields apart: code "A1" with name "2" and code "A" with
        // name "12" would otherwise give the same key.
        const QString key = code + u'\x1f' + name + u'\x1f' + spec + u'\x1f' + units + u'\x1f' +
                            rtl::FloatToStr(price);
        if (const auto it = rowOf.constFind(key); it != rowOf.constEnd()) {
            // Both lists grow together, so one index means the same material in each; Respond
            // relies on that. Only non-empty answer GUIDs go in, so a bill with an empty tender
            // GUID can never be found there.
            if (!N->AnswerGuid.isEmpty()) {
                rows[size_t(it.value())].AnswerGuids << N->AnswerGuid;
                rows[size_t(it.value())].TenderGuids << N->TenderGUID;
            }
            continue;
        }
        TTenderRspRow r;
        r.Node = N;
        r.Code = code;
        r.Name = name;
        r.SpecName = spec;
        r.Units = units;
        r.Price = price;
        // Node, Responded and Remark come from the first material of the key; equal ones met later
        // add only their GUIDs.
        r.Responded = isResponded;
        r.Remark = N->Remark;
        if (!N->AnswerGuid.isEmpty()) {
            r.AnswerGuids << N->AnswerGuid;
            r.TenderGuids << N->TenderGUID;
        }
        // The size before push_back is the index of the new row: 0 for the first, 1 for the
        // second.
        rowOf.insert(key, int(rows.size()));
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<TBasicItem*> TenderRspSummaryRows(model::TStructNode* ANode, const QString& AKey, bool AOnlyNotResponded) {
    std::vector<TBasicItem*> rows;
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    for (int i = 0; list && i < list->GetItemCount(); ++i) {
        TBasicItem* I = list->GetItems(i);
        if (model::FloatEquals(I->Amount, 0))
            continue;
        if (I->Code.isEmpty() && I->Name.isEmpty() && I->SpecName.isEmpty() && I->Units.isEmpty())
            continue;
        if (!AKey.isEmpty() && !holdsKey(I, AKey))
            continue;
        if (AOnlyNotResponded && I->Origin == model::OtTender)
            continue;
        rows.push_back(I);
    }
    return rows;
}

// ---- matching ---------------------------------------------------------------------------------

TTenderMatcher::TTenderMatcher(const std::vector<TBasicItem*>& ARows, TTenderMatchFields AFields) : fFields(AFields) {
    // With no field checked every key would be the same four separators, and every tender row
    // would match the first item.
    if (!fFields.Any())
        return;
    fFirst.reserve(qsizetype(ARows.size()));
    for (TBasicItem* I : ARows) {
        const QString key = keyOf(I->Code, I->Name, I->SpecName, I->Units);
        // QHash::insert would overwrite an equal key, so this test is what keeps the earliest
        // item.
        if (!fFirst.contains(key))
            fFirst.insert(key, I);
    }
}

QString TTenderMatcher::keyOf(const QString& ACode, const QString& AName, const QString& ASpec,
                              const QString& AUnits) const {
    QString key;
    for (const auto& [on, text] : {std::pair{fFields.Code, &ACode}, std::pair{fFields.Name, &AName},
                                   std::pair{fFields.SpecName, &ASpec}, std::pair{fFields.Units, &AUnits}}) {
        // The separator is added for unchecked fields too, so each text keeps its position.
        // Writing it as "|", code A1 and unit m with name and specification unchecked give
        // "|A1|||m".
        key += u'\x1f';
        if (on)
            key += *text;
    }
    return key;
}

TBasicItem* TTenderMatcher::Match(const TTenderRspRow& ARow) const {
    if (!fFields.Any())
        return nullptr;
    return fFirst.value(keyOf(ARow.Code, ARow.Name, ARow.SpecName, ARow.Units), nullptr);
}

// ---- the respond step ---------------------------------------------------------------------------

TTenderResponder::TTenderResponder(model::TStructNode* ANode, TTenderUnitFactorAsk AAsk)
    : fNode(ANode), fAsk(std::move(AAsk)) {}

TTenderResponder::~TTenderResponder() = default;

void TTenderResponder::collect() {
    // Nothing resets this flag, so lines that other code adds to the tree after the first response
    // stay unknown to this responder.
    fCollected = true;
    fLines.clear();
    if (!fNode)
        return;
    // Pre-order over the node's subtree; a line a conversion took away prices nothing, and
    // neither does anything below it.
    auto walk = [this](auto&& self, TObjectNode* ANode) -> void {
        for (int i = 0; i < ANode->NodeCount(); ++i) {
            TObjectNode* n = ANode->Nodes(i);
            if (n->NodeType == model::ntBasic) {
                if (isRemoved(n))
                    continue;
                // A line without a key cannot be looked up and is not filed, but the walk still
                // goes on to its children.
                if (!n->GLJGUID.isEmpty())
                    fLines[n->GLJGUID].push_back(n);
            }
            self(self, n);
        }
    };
    walk(walk, fNode);
}

// ANode itself is not entered in AGone, only what lies below it. AGone is needed besides fLines
// because Respond has moved the list it is working through out of fLines, where the erase cannot
// reach it.
void TTenderResponder::dropSubtree(TObjectNode* ANode, QSet<const TObjectNode*>& AGone) {
    // The lines below a replaced line go with it.
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* n = ANode->Nodes(i);
        AGone.insert(n);
        if (n->NodeType == model::ntBasic && !n->GLJGUID.isEmpty())
            if (auto it = fLines.find(n->GLJGUID); it != fLines.end())
                std::erase(it.value(), n);
        dropSubtree(n, AGone);
    }
}

double TTenderResponder::UnitFactor(TObjectNode* ATender, TBasicItem* AItem) const {
    if (!ATender || !AItem || ATender->View->GetUnits() == AItem->Units || !fAsk)
        return 1;
    double amount = 0;
    // A factor of 0 is turned into 1 because Respond and ConvertedAmountExpression divide by the
    // result.
    if (!fAsk(ATender, AItem, amount) || model::FloatEquals(amount, 0))
        return 1;
    return amount;
}

QString ConvertedAmountExpression(const QString& AExpression, double AAmount, double AFactor) {
    // An empty expression has nothing to refer to, so the converted number stands in: quantity 500
    // with factor 1000 gives "0.5".
    if (AExpression.trimmed().isEmpty())
        return rtl::FloatToStr(AAmount / AFactor);
    if (model::FloatEquals(AFactor, 1))
        return AExpression;
    // The expression keeps what it refers to; only its result is converted.
    return u'(' + AExpression + QStringLiteral(")/") + rtl::FloatToStr(AFactor);
}

// Works in three stages: fills rec from the item and the tender material, replaces each line filed
// under the item's key, then files the copies under their new keys. Prices are multiplied by the
// factor and quantities divided by it, so their product stays the same. With the bid in kg, the
// tender in t and a factor of 1000, 500 kg at 4 become 0.5 t at 4000, both 2000.
int TTenderResponder::Respond(const TTenderRspRow& ARow, const QString& ARemark, TBasicItem* B,
                              TBasicItemSetPrice& rec, bool AReplaceMode) {
    TObjectNode* N = ARow.Node;
    if (!N || !B || !fNode)
        return 0;
    rec = TBasicItemSetPrice();
    rec.Price = B->Price;
    rec.NewPrice = N->View->GetPriceOrDataPrice();
    rec.NoTenderPrice = model::FloatEquals(rec.NewPrice, 0);
    rec.FloatRate = B->FloatRate;
    rec.Remark = ARemark;
    // Asked once per response and before the lines are looked up, so one answer serves every line
    // of the item.
    const double F = UnitFactor(N, B);
    if (!fCollected)
        collect();
    const auto it = fLines.find(B->GLJGUID);
    // rec is filled by now but has no Keys, so applying it changes no summary item. An item with
    // an empty key also ends here, since collect files no such lines.
    if (it == fLines.end())
        return 0;
    // The lines of the key are all replaced: the list is taken out of the gathering, and the
    // replacements are filed under their own keys afterwards.
    const std::vector<TObjectNode*> lines = std::move(it.value());
    fLines.erase(it);
    const auto* tenderBasic = dynamic_cast<const model::TBasicNode*>(N);
    int replaced = 0;
    std::vector<TObjectNode*> added;
    // Lines of the key that lay below a line replaced before them.
    QSet<const TObjectNode*> gone;
    for (TObjectNode* L : lines) {
        // The lines were gathered in pre-order, so a line comes before those nested in it. Once
        // the outer one is replaced, its nested lines must not be touched; gone is only compared
        // by pointer.
        if (gone.contains(L))
            continue;
        TObjectNode* parent = L->ParentNode();
        if (!parent)
            continue;
        std::unique_ptr<TObjectNode> copy = N->Clone();
        TObjectNode* C = copy.get();
        auto* basic = dynamic_cast<model::TBasicNode*>(C);
        TObjView& cv = *C->View;
        const TObjView& lv = *L->View;
        // The De values come from the replaced line, not from the tender material.
        cv.DePrice = lv.GetDePrice();
        cv.DeRgf = lv.DeRgf;
        cv.DeClf = lv.DeClf;
        cv.DeJxf = lv.DeJxf;
        cv.DeZcf = lv.DeZcf;
        cv.DeSbf = lv.DeSbf;
        cv.DeQtf = lv.DeQtf;
        // Tax values are carried over only when both the copy and the row's material are
        // TBasicNode.
        const bool bothBasic = basic && tenderBasic;
        auto takeTaxes = [&] {
            if (!bothBasic)
                return;
            basic->TaxRate = B->TaxRate;
            basic->BusinessTaxRate = B->BusinessTaxRate;
            basic->IncTaxPrice = B->IncTaxPrice;
        };
        if (model::FloatEquals(N->View->Price, 0)) {
            // The tender asks for a price: the bid's, per tender unit.
            rec.NewPrice = B->NewPrice * F;
            takeTaxes();
            cv.Price = lv.Price * F;
            // Only the part that matches the copy's own kind is taken over from the line,
            // converted like the price.
            switch (C->Attrib) {
            case model::saRG:
                cv.SetRgf(lv.Rgf * F);
                break;
            case model::saCL:
                cv.SetClf(lv.Clf * F);
                break;
            case model::saJX:
                cv.SetJxf(lv.Jxf * F);
                break;
            case model::saZC:
                cv.SetZcf(lv.Zcf * F);
                break;
            case model::saSB:
                cv.SetSbf(lv.Sbf * F);
                break;
            default:
                break;
            }
            // With the flag cleared, ApplyTenderRecord uses the converted bid price from rec
            // instead of the fallback price its caller passes.
            if (AReplaceMode)
                rec.NoTenderPrice = false;
        }
        // What the replacement needs of L, read before L may go.
        const double dataAmount = L->OwnData()->Amount;
        const double amount = lv.Amount;
        const QString expression = lv.AmountExpression;
        C->Origin = model::OtTender;
        takeTaxes();
        C->TenderGUID = N->TenderGUID;
        // A copy that takes the place of an saZC line becomes saZC too, whatever kind the tender
        // material has.
        if (L->Attrib == model::saZC)
            C->Attrib = model::saZC;
        // The nearest bill above the line that the row answers gives the copy its answer GUID,
        // and its tender GUID is that of the row's material of that bill, so that each merged
        // material counts as responded and the bid names the right one. The copy takes the
        // place of L, so the bills above L are those above the copy.
        if (!N->AnswerGuid.isEmpty())
            for (TObjectNode* up = parent; up && up->NodeType != model::ntStruct; up = up->ParentNode()) {
                // With answer GUIDs b1, b2 and tender GUIDs t1, t2, a line under bill b2 finds
                // index 1, and its copy gets answer GUID b2 and tender GUID t2. If no bill up to
                // the structure node matches, the tender GUID set above stays.
                const qsizetype at = up->Attrib == model::saBill ? ARow.AnswerGuids.indexOf(up->TenderGUID) : -1;
                if (at < 0)
                    continue;
                C->AnswerGuid = up->TenderGUID;
                if (at < ARow.TenderGuids.size())
                    C->TenderGUID = ARow.TenderGuids[at];
                break;
            }
        // The summary files the copy by its own identity and tender GUID.
        C->GLJGUID.clear();
        // This reads the children of L, so it has to run before the replacement. L itself left
        // fLines with its key's list.
        dropSubtree(L, gone);
        bool placed = true;
        // Under an saRation parent the swap is recorded as an exchange; elsewhere it is a plain
        // replacement, the only one of the two whose refusal is checked here.
        if (parent->Attrib == model::saRation)
            parent->ExReplace(L, std::move(copy), model::emtRepalce);
        else
            placed = parent->ReplaceNode(L, std::move(copy));
        // The reference lv belongs to the view of L and must not be read after this point either.
        // C and cv stay in use, as the tree now holds the copy.
        L = nullptr;  // gone or taken away: never read again
        if (!placed)
            continue;  // the copy went with the refused replacement
        ++replaced;
        // Amount and expression must both be converted before the re-evaluation below, which works
        // from the copy as it stands.
        C->OwnData()->Amount = dataAmount / F;
        cv.AmountExpression = ConvertedAmountExpression(expression, amount, F);
        // Evaluated through the document, so that the summary takes the new consumption.
        if (model::TModelDocument* doc = C->BaseFile())
            doc->ReevaluateAmount(C);
        else
            cv.Amount = amount / F;
        // The key was cleared before the copy was placed, so it can be read only now, after
        // placement and evaluation.
        rec.Key = C->GLJGUID;
        if (!rec.Keys.contains(rec.Key))
            rec.Keys << rec.Key;
        added.push_back(C);
    }
    // Filing the copies lets a later response with an item of the same key find and replace them;
    // a copy without a key is left out.
    for (TObjectNode* C : added)
        if (!C->GLJGUID.isEmpty())
            fLines[C->GLJGUID].push_back(C);
    return replaced;
}

// ---- the summary update -----------------------------------------------------------------------

void ApplyTenderRecord(model::TStructNode* ANode, const TBasicItemSetPrice& R, double ANoPriceNewPrice,
                       double ANoPriceFloatRate) {
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    if (!list)
        return;
    // The items are gathered before the first one is changed, so no lookup by key runs while
    // identities are changing.
    std::vector<TBasicItem*> items;
    for (const QString& key : R.Keys)
        if (!key.isEmpty())
            for (TBasicItem* I : list->ItemsOfKey(key))
                items.push_back(I);
    for (TBasicItem* I : items) {
        if (R.NoTenderPrice) {
            I->SetNewPrice(ANoPriceNewPrice);
            I->SetFloatRate(ANoPriceFloatRate);
        } else {
            I->SetNewPrice(R.NewPrice);
            I->SetFloatRate(I->TenderMaterialType == 3 ? R.FloatRate : 0);
        }
        I->SetPrice(R.Price);
        I->SetBudgetPrice(R.Price);
        // The list is told only when the origin really changes. From here on respondedGuids counts
        // the item, provided it has consumption.
        if (I->Origin != model::OtTender) {
            I->Origin = model::OtTender;
            list->IdentitiesChanged();
        }
        I->SetRemark(R.Remark);
        // Comes last for each item, so that the values it spreads are the finished ones.
        list->UpdateCheckValue(I);
    }
}

std::vector<TBasicItemSetPrice> RespondAllTenderRows(TTenderResponder& AResponder, const std::vector<TTenderRspRow>& ARows,
                                                     const QStringList& ARemarks,
                                                     const std::vector<TBasicItem*>& ASummaryRows,
                                                     TTenderMatchFields AFields, const std::function<void(int)>& AStep) {
    std::vector<TBasicItemSetPrice> records;
    // The matcher holds the summary pointers for the whole loop, so the items must outlive every
    // response made in it.
    const TTenderMatcher matcher(ASummaryRows, AFields);
    for (size_t i = 0; i < ARows.size(); ++i) {
        // Positions start at 1, and rows without a match are reported too.
        if (AStep)
            AStep(int(i) + 1);
        TBasicItem* match = matcher.Match(ARows[i]);
        if (!match)
            continue;
        TBasicItemSetPrice record;
        // A list of remarks shorter than the rows is allowed; the remaining rows keep their own
        // remark.
        const QString remark = int(i) < ARemarks.size() ? ARemarks[int(i)] : ARows[i].Remark;
        AResponder.Respond(ARows[i], remark, match, record, false);
        // The record is kept even when no line was replaced. That happens when two rows match one
        // item: the first takes its lines, and the second finds some only if the copies got the
        // same key.
        records.push_back(std::move(record));
    }
    return records;
}

void ApplyTenderRecords(model::TStructNode* ANode, const std::vector<TBasicItemSetPrice>& ARecords) {
    // The fallback values are the record's own, so the no-price flag does not alter the market
    // price here. It alters the rate, which is then set for every tender material type and not
    // just for 3.
    for (const TBasicItemSetPrice& r : ARecords)
        ApplyTenderRecord(ANode, r, r.NewPrice, r.FloatRate);
}

bool ReplaceTenderRow(model::TStructNode* ANode, TTenderResponder& AResponder, const TTenderRspRow& ARow,
                      const QString& ARemark, const std::vector<TBasicItem*>& AItems, TBasicItem* AFocused) {
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    // Neither the tree nor the summary is touched unless there is a summary, a tender material and
    // at least one item.
    if (!list || !ARow.Node || AItems.empty())
        return false;
    // The focused item's prices as they were: they price the new lines when the tender gives
    // none and the bid had no line to take a price from.
    const double focusedPrice = AFocused ? AFocused->NewPrice : 0;
    // Without a focused item the rate falls back to 0, as the price does.
    const double focusedRate = AFocused ? AFocused->FloatRate : 0;
    TBasicItemSetPrice record;
    for (TBasicItem* item : AItems)
        AResponder.Respond(ARow, ARemark, item, record, true);
    ApplyTenderRecord(ANode, record, focusedPrice, focusedRate);
    for (int i = 0; i < list->GetItemCount(); ++i)
        list->UpdateCheckValue(list->GetItems(i));
    return !record.Key.isEmpty();
}

}  // namespace qv::tools::editing
