/*
 * Turns the choices of the batch price dialog into one value per resource and stores it, either in
 * summary items or in the rows of a resource library. Both apply functions refuse an incomplete
 * choice, then go row by row: BatchPriceValue computes the value through a callback that reads the
 * row's own fields, and the result is written back. Field and operation names are at once the
 * texts shown and the keys compared, so the lists, tables and comparisons must agree character for
 * character. Summary items are written through their setters, library rows through the caller's
 * Write callback.
 */
#include "tools/editing/resources/prices/batch_set_basic_price.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/nodes/basic_node.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <cmath>

namespace qv::tools::editing {

using model::TBasicItem;
using model::TBasicList;

// Shares the source list with the field names and is recognised by its text alone, so it must
// differ from every one of them.
QString BatchPriceInputValue() { return QStringLiteral("输入值"); }

// "其他价" is valid for summary items only: in a library it reads as 0 as a source, and as a target
// it makes ApplyBatchLibraryPrice return false.
QStringList BatchPriceBaseFields() {
    return {QStringLiteral("定额价"), QStringLiteral("市场价"), QStringLiteral("预算价"),
            QStringLiteral("其他价"), QStringLiteral("A单价"),  QStringLiteral("B单价"),
            QStringLiteral("C单价"),  QStringLiteral("D单价"),  QStringLiteral("E单价")};
}

QStringList BatchPriceProjectFields() {
    return {QStringLiteral("除税价"), QStringLiteral("税率"), QStringLiteral("含税价")};
}

QStringList BatchPriceOperations() {
    return {QStringLiteral("加"), QStringLiteral("减"), QStringLiteral("乘系数"), QStringLiteral("乘计算式")};
}

namespace {

// An empty or unknown operation is not a factor, so it is handled on the side that asks for a
// second operand.
bool isFactorOperation(const QString& AOperation) {
    return AOperation == QStringLiteral("乘系数") || AOperation == QStringLiteral("乘计算式");
}

}  // namespace

bool BatchPriceUsesB(const TBatchPriceChoice& AChoice) {
    return AChoice.SourceA != BatchPriceInputValue() && !isFactorOperation(AChoice.Operation);
}

bool BatchPriceChoiceComplete(const TBatchPriceChoice& AChoice) {
    return !AChoice.Target.isEmpty() && !AChoice.SourceA.isEmpty();
}

// With A = 100 and B = 20, "减" gives 80; "乘系数" with the text "1.1" gives 110. A typed value that
// is no number becomes 0.
double BatchPriceValue(const TBatchPriceChoice& AChoice, const std::function<double(const QString&)>& AFieldValue) {
    if (AChoice.SourceA == BatchPriceInputValue())
        return rtl::StrToFloatDef(AChoice.InputText.trimmed(), 0);
    // A field left unchosen counts as 0 without calling the reader, so "加" with no B returns A.
    auto value = [&](const QString& AField) { return AField.isEmpty() ? 0.0 : AFieldValue(AField); };
    const double a = value(AChoice.SourceA);
    if (BatchPriceUsesB(AChoice)) {
        const double b = value(AChoice.SourceB);
        if (AChoice.Operation == QStringLiteral("加"))
            return a + b;
        if (AChoice.Operation == QStringLiteral("减"))
            return a - b;
        // No operation chosen: the target becomes a plain copy of A.
        return a;
    }
    // An expression arrives here already evaluated, as the text the dialog shows, because this
    // function has no document to evaluate it with.
    const QString factorText =
        AChoice.Operation == QStringLiteral("乘计算式") ? AChoice.CalcValueText : AChoice.InputText;
    // The default is 1, not 0: an empty or unreadable factor leaves A as it is instead of wiping
    // the price.
    return a * rtl::StrToFloatDef(factorText.trimmed(), 1);
}

// Failure is an empty text rather than 0, so the caller can tell it from an expression whose
// result is zero. Infinite and NaN results count as failure.
QString BatchPriceExpressionValue(model::TModelDocument* ADocument, const QString& AText) {
    double value = 0;
    if (!ADocument || AText.trimmed().isEmpty() || !ADocument->EvalExpression(AText, nullptr, value) ||
        !std::isfinite(value))
        return QString();
    return rtl::FloatToStr(value);
}

double ProjectItemPriceField(const TBasicItem* I, const QString& F) {
    if (!I)
        return 0;
    // Built once, on the first call. It serves reading only; SetProjectItemPriceField has its own
    // branch for each name, so a new field has to be added in both places.
    static const QHash<QString, double model::TBasicItemValues::*> fields = {
        {QStringLiteral("定额价"), &model::TBasicItemValues::Price},
        {QStringLiteral("市场价"), &model::TBasicItemValues::NewPrice},
        {QStringLiteral("预算价"), &model::TBasicItemValues::BudgetPrice},
        {QStringLiteral("其他价"), &model::TBasicItemValues::OtherPrice},
        {QStringLiteral("A单价"), &model::TBasicItemValues::A_dj},
        {QStringLiteral("B单价"), &model::TBasicItemValues::B_dj},
        {QStringLiteral("C单价"), &model::TBasicItemValues::C_dj},
        {QStringLiteral("D单价"), &model::TBasicItemValues::D_dj},
        {QStringLiteral("E单价"), &model::TBasicItemValues::E_dj},
        {QStringLiteral("除税价"), &model::TBasicItemValues::ProTaxPrice},
        {QStringLiteral("税率"), &model::TBasicItemValues::TaxRate},
        {QStringLiteral("含税价"), &model::TBasicItemValues::IncTaxPrice},
    };
    const auto it = fields.constFind(F);
    // An unknown name reads as 0, for instance "营业税率", which only library rows offer.
    return it == fields.constEnd() ? 0 : I->*(it.value());
}

namespace {

// The market price from a tax-inclusive price: price / (1 + rate / 100), through the file's
// evaluator. An item priced from its own analysis keeps its market price.
void setIncTaxPrice(TBasicList* L, TBasicItem* I, double V) {
    // Stored first, because the expression below reads the price back from the item.
    I->SetIncTaxPrice(V);
    model::TModelDocument* doc = L ? L->Document() : nullptr;
    if (!I->Split && L && L->StructNode() && doc) {
        // A rate of 0 is taken as not set: the business rate replaces it in the item and is then
        // used for the division.
        if (model::FloatEquals(I->TaxRate, 0))
            I->SetTaxRate(I->BusinessTaxRate);
        // A tax-inclusive price of 109 at a rate of 9 becomes "109/(1+0.09)", which gives a market
        // price of 100.
        const QString text = rtl::FloatToStr(I->IncTaxPrice) + QStringLiteral("/(1+") +
                             rtl::FloatToStr(I->TaxRate / 100) + u')';
        double value = 0;
        // A rate of -100 divides by zero: the market price then stays.
        if (!model::FloatEquals(I->TaxRate, -100) && doc->EvalExpression(text, nullptr, value) &&
            std::isfinite(value) && !model::FloatEquals(value, I->NewPrice))
            I->SetNewPrice(value);
    }
    if (L)
        L->UpdateCheckValue(I);
}

}  // namespace

// A null list is accepted: the field is still set, but the check value is not updated and "含税价"
// derives no market price. A name that matches no branch writes nothing.
void SetProjectItemPriceField(TBasicList* L, TBasicItem* I, const QString& F, double V) {
    if (!I)
        return;
    if (F == QStringLiteral("定额价")) {
        I->SetPrice(V);
        if (L)
            L->UpdateCheckValue(I);
    } else if (F == QStringLiteral("市场价")) {
        I->SetNewPrice(V);
    } else if (F == QStringLiteral("预算价")) {
        I->SetBudgetPrice(V);
    } else if (F == QStringLiteral("其他价")) {
        I->SetOtherPrice(V);
    } else if (F == QStringLiteral("A单价")) {
        I->SetA_dj(V);
    } else if (F == QStringLiteral("B单价")) {
        I->SetB_dj(V);
    } else if (F == QStringLiteral("C单价")) {
        I->SetC_dj(V);
    } else if (F == QStringLiteral("D单价")) {
        I->SetD_dj(V);
    } else if (F == QStringLiteral("E单价")) {
        I->SetE_dj(V);
    } else if (F == QStringLiteral("除税价")) {
        I->SetProTaxPrice(V);
    } else if (F == QStringLiteral("税率")) {
        I->SetTaxRate(V);
    } else if (F == QStringLiteral("含税价")) {
        setIncTaxPrice(L, I, V);
    }
}

bool ApplyBatchBasicPrice(TBasicList* L, const std::vector<TBasicItem*>& ASelected, bool AAll,
                          const TBatchPriceChoice& C) {
    if (!L || !BatchPriceChoiceComplete(C))
        return false;
    std::vector<TBasicItem*> items;
    // The test on the amount belongs to the whole-list case; an item the user selected is written
    // even when its amount is 0.
    if (AAll) {
        items.reserve(size_t(L->GetItemCount()));
        for (int i = 0; i < L->GetItemCount(); ++i)
            if (TBasicItem* I = L->GetItems(i); !model::FloatEquals(I->Amount, 0))
                items.push_back(I);
    } else {
        items = ASelected;
    }
    bool applied = false;
    // The lines' nodes are found through one index for the whole batch.
    const TBasicList::TNodeIndexHold hold(L);
    for (TBasicItem* I : items) {
        if (!I)
            continue;
        // The value is complete before anything is written, so a field may be its own source:
        // "市场价" times 1.05 turns 200 into 210. It is not rounded here, unlike in the library
        // variant.
        const double v = BatchPriceValue(C, [I](const QString& F) { return ProjectItemPriceField(I, F); });
        SetProjectItemPriceField(L, I, C.Target, v);
        // Says that an item was written, not that its value differs from before.
        applied = true;
    }
    return applied;
}

// ApplyBatchLibraryPrice also uses this list to decide which targets need a TBasicNode, so a field
// added here is refused on other rows.
QStringList BatchPriceLibraryFields() {
    return {QStringLiteral("除税价"), QStringLiteral("税率"), QStringLiteral("营业税率"), QStringLiteral("含税价")};
}

// The ids reach the Write callback and also select the case in LibraryNodePriceField, so a changed
// id must be changed there too.
int LibraryPriceColumn(const QString& F) {
    static const QHash<QString, int> columns = {
        {QStringLiteral("定额价"), 10}, {QStringLiteral("市场价"), 30}, {QStringLiteral("预算价"), 11},
        {QStringLiteral("A单价"), 14},  {QStringLiteral("B单价"), 15},  {QStringLiteral("C单价"), 16},
        {QStringLiteral("D单价"), 17},  {QStringLiteral("E单价"), 18},  {QStringLiteral("除税价"), 32},
        {QStringLiteral("税率"), 33},   {QStringLiteral("营业税率"), 35}, {QStringLiteral("含税价"), 36},
    };
    return columns.value(F, -1);
}

double LibraryNodePriceField(const model::TObjectNode* N, const QString& F) {
    if (!N)
        return 0;
    // The prices are spread over the record, the view and the node itself. Each of the three may
    // be absent, and its fields then read as 0.
    const model::TObjData* d = N->Data();
    const model::TObjView* v = N->View.get();
    const auto* b = dynamic_cast<const model::TBasicNode*>(N);
    switch (LibraryPriceColumn(F)) {
    case 10: return d ? d->Price : 0;
    case 30: return v ? v->Price : 0;
    case 11: return d ? d->BudgetPrice : 0;
    case 14: return v ? v->A_dj : 0;
    case 15: return v ? v->B_dj : 0;
    case 16: return v ? v->C_dj : 0;
    case 17: return v ? v->D_dj : 0;
    case 18: return v ? v->E_dj : 0;
    case 32: return d ? d->ProTaxPrice : 0;
    case 33: return b ? b->TaxRate : 0;
    case 35: return b ? b->BusinessTaxRate : 0;
    case 36: return b ? b->IncTaxPrice : 0;
    default: return 0;
    }
}

namespace {

// The identity of a library record that the same resource shares across rations.
QString libraryIdentity(const model::TObjectNode* N) {
    const model::TObjData* d = N->Data();
    if (!d)
        return QString();
    // The separator keeps neighbouring fields apart: code "ab" with name "c" and code "a" with
    // name "bc" give different keys.
    const QChar sep(0x1f);
    return QString::number(int(N->Attrib)) + sep + d->Code.toLower() + sep + d->Name.toLower() + sep +
           d->SimpleName.toLower() + sep + d->Specname.toLower() + sep + d->Units.toLower();
}

// Walks the tree depth first. AParent itself is not indexed, and neither are lines without a
// record, but their children are still visited.
void collect(model::TObjectNode* AParent, QMultiHash<QString, model::TObjectNode*>& AOut) {
    for (int i = 0; i < AParent->NodeCount(); ++i) {
        model::TObjectNode* n = AParent->Nodes(i);
        if (n->Data())
            AOut.insert(libraryIdentity(n), n);
        collect(n, AOut);
    }
}

// Makes every other line of the same record a copy of the line's own fields, keeping its
// amount; the library is indexed once, on the first line that needs it.
void copyToSameLines(model::TObjectNode* ALine, model::TObjectNode* ARoot,
                     QMultiHash<QString, model::TObjectNode*>& AIndex, bool& AIndexed) {
    if (!ARoot)
        return;
    if (!AIndexed) {
        collect(ARoot, AIndex);
        AIndexed = true;
    }
    // The range normally contains ALine too, which the loop has to pass over.
    const auto range = AIndex.equal_range(libraryIdentity(ALine));
    for (auto it = range.first; it != range.second; ++it) {
        model::TObjectNode* other = it.value();
        if (other == ALine)
            continue;
        // Saved before Copyfrom, which is followed by putting them back. The record and the view
        // hold separate amounts: a line with amount 2.5 takes the new price and stays at 2.5.
        model::TObjData* own = other->Data();
        const double dataAmount = own ? own->Amount : 0;
        const double viewAmount = other->View ? other->View->Amount : 0;
        const QString expression = other->View ? other->View->AmountExpression : QString();
        other->Copyfrom(ALine, true, true, false);
        // Data() is asked again instead of reusing own, so nothing here depends on the copy
        // keeping the same record object.
        if (model::TObjData* d = other->Data())
            d->Amount = dataAmount;
        if (other->View) {
            // The expression goes first and the number second, so the saved amount stands whatever
            // the setter does with it.
            other->View->SetAmountExpression(expression);
            other->View->Amount = viewAmount;
        }
    }
}

}  // namespace

bool ApplyBatchLibraryPrice(model::TObjectNode* ALibraryRoot, const TLibraryPriceRows& R, bool AAll,
                            const TBatchPriceChoice& C, bool& AChanged) {
    AChanged = false;
    const int column = LibraryPriceColumn(C.Target);
    if (!BatchPriceChoiceComplete(C) || column < 0 || !R.Write)
        return false;
    // No row is dropped for a zero amount here, unlike in the summary variant.
    const std::vector<model::TObjectNode*>& rows = AAll ? R.All : R.Selected;
    QMultiHash<QString, model::TObjectNode*> index;
    bool indexed = false;
    // The tax fields exist on resource rows only.
    const bool resourceOnly = BatchPriceLibraryFields().contains(C.Target);
    for (model::TObjectNode* N : rows) {
        if (!N || (resourceOnly && !dynamic_cast<model::TBasicNode*>(N)))
            continue;
        // Rounding comes before the conversion to text, for rates as well as prices: 12.4 times
        // 1.03 is 12.772 and is written as "12.77".
        const double v = model::RoundFloat(
            2, BatchPriceValue(C, [N](const QString& F) { return LibraryNodePriceField(N, F); }));
        // A refused write neither counts as a change nor spreads to the equal lines.
        if (!R.Write(N, column, rtl::FloatToStr(v)))
            continue;
        AChanged = true;
        // Must follow the write, since the copy takes the line's stored fields, the new price
        // among them.
        if (N->IsAnalysis() && N->Attrib != model::saPart)
            copyToSameLines(N, ALibraryRoot, index, indexed);
    }
    // True even when no row took a value; only AChanged tells that.
    return true;
}

}  // namespace qv::tools::editing
