/*
 * Carries a change of one summary line outward: setters store the value, rerun the owner's column
 * formulas, tell the document and push values into the nodes, each doing only the steps its value
 * needs. SetRealPrice is the centre: SetNewPrice and SetFloatRate end in it, and it moves the
 * line's consumption between enclosing summaries and may merge the line into another. The second
 * half reads and writes values by name, which the column formulas rest on, and stores the record,
 * where writer and reader must agree field by field.
 */
#include "model/summary/basic_item.h"

#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/content/price_parts.h"
#include "model/structure/struct_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

namespace qv::model {

namespace {

// Runs a step when the scope ends, exceptions included.
template <class F>
class TAtExit {
public:
    explicit TAtExit(F AStep) : fStep(std::move(AStep)) {}
    // Destructors are noexcept by default, so an exception that leaves the step ends the program.
    // Whatever the step captures by reference must be declared before this object.
    ~TAtExit() { fStep(); }
    // A copy would run the step a second time.
    TAtExit(const TAtExit&) = delete;
    TAtExit& operator=(const TAtExit&) = delete;

private:
    F fStep;
};

QString NumberText(double AValue) { return rtl::FloatToStr(AValue); }

}  // namespace

// A line with no owner, or whose owner has no document, changes silently.
void TBasicItem::Announce(int AAction) {
    TModelDocument* doc = fOwner ? fOwner->Document() : nullptr;
    if (doc && doc->CanFire(doc->OnBasicItemChanged))
        doc->OnBasicItemChanged(this, AAction);
}

// A change within the FloatEquals tolerance is dropped. Formulas run before the announcement, so
// listeners see their results. A formula for the same field wins over AValue: with "A单价=消耗量*2" and
// a consumption of 3, setting A_dj to 5 leaves 6.
void TBasicItem::SetAnnounced(double& AField, double AValue) {
    if (FloatEquals(AField, AValue))
        return;
    AField = AValue;
    Calculate();
    Announce(2);
}

// Recalculates, but neither announces nor reaches the nodes.
void TBasicItem::SetChoice(bool& AField, bool AValue) {
    if (AField == AValue)
        return;
    AField = AValue;
    Calculate();
}

// Does not recalculate or announce; column formulas pick up the new value the next time they run.
void TBasicItem::SetToNodes(double& AField, double AValue) {
    AField = AValue;
    UpdateNodes(false);
}

void TBasicItem::SetToNodes(QString& AField, const QString& AValue) {
    AField = AValue;
    UpdateNodes(false);
}

void TBasicItem::UpdateNodes(bool ARecalc) {
    if (fOwner)
        fOwner->UpdateNodesFromItem(this, ARecalc);
}

void TBasicItem::SetJGAmount(double AValue) {
    if (FloatEquals(JGAmount, AValue))
        return;
    JGAmount = AValue;
    // B_dj is the one total that depends on JGAmount, so it alone is refreshed, and before
    // Calculate so that formulas naming B单价 read the new one: 4 at a real price of 25 gives 100.
    B_dj = AValue * RealPrice;
    Calculate();
    Announce(2);
}

void TBasicItem::SetBudgetPrice(double AValue) {
    if (FloatEquals(BudgetPrice, AValue))
        return;
    BudgetPrice = AValue;
    Calculate();
    Announce(2);
    UpdateNodes(false);
}

void TBasicItem::SetPrice(double AValue) {
    if (FloatEquals(Price, AValue))
        return;
    Price = AValue;
    // The nodes come before the column formulas here, so whatever their recalculation changes in
    // this line is already in the formulas' input.
    UpdateNodes(true);
    Calculate();
    Announce(2);
}

void TBasicItem::SetHasZanguItem(bool AValue) {
    if (HasZanguItem == AValue)
        return;
    HasZanguItem = AValue;
    Calculate();
    // Lines of one key can differ in price, so RealPrice picks out the nodes that belong to this
    // one.
    if (fOwner)
        for (TObjectNode* node : fOwner->NodesOfLine(this, RealPrice))
            node->MarkChanged(node);
}

// The rate is a percentage on NewPrice: 200 at a rate of 5 gives a real price of 210. Lines priced
// by script ignore the call.
void TBasicItem::SetFloatRate(double AValue) {
    if (CalcType == cat_Script || FloatEquals(FloatRate, AValue))
        return;
    FloatRate = AValue;
    SetRealPrice(NewPrice * (1 + AValue / 100));
}

// Settles the tax rate and tax-inclusive price first, when the document's tax method is 1, then
// derives the real price from the new price and the float rate. Lines priced by script ignore the
// call.
void TBasicItem::SetNewPrice(double AValue) {
    if (CalcType == cat_Script || FloatEquals(NewPrice, AValue))
        return;
    NewPrice = AValue;
    const double rate = FloatRate;
    TModelDocument* doc = fOwner ? fOwner->Document() : nullptr;
    if (doc && doc->TaxMethod() == 1) {
        // A line without a tax rate takes BusinessTaxRate once its price departs from Price. This
        // must precede the expression below, which uses TaxRate.
        if (!FloatEquals(Price, NewPrice) && FloatEquals(TaxRate, 0))
            TaxRate = BusinessTaxRate;
        if (Split) {
            // A split line gets its tax-inclusive price from the components of the first node
            // found; with no such node it is simply NewPrice.
            const std::vector<TObjectNode*> nodes = fOwner->LocalObjectByBasicItem(this, true);
            if (nodes.empty()) {
                IncTaxPrice = NewPrice;
            } else {
                double sum = 0;
                const TObjectNode* first = nodes.front();
                for (int i = 0; i < first->NodeCount(); ++i) {
                    auto* child = dynamic_cast<TBasicNode*>(first->Nodes(i));
                    if (!child || IsPricedAway(child->ExchangeMode))
                        continue;
                    // A component without a tax-inclusive price counts at its plain price.
                    // Quantities 2 and 0.5 at 10 and 40 add up to 40.
                    const double inc =
                        FloatEquals(child->IncTaxPrice, 0) ? child->View->Price : child->IncTaxPrice;
                    sum += child->View->GetAmount() * inc;
                }
                IncTaxPrice = sum;
            }
        } else {
            // Full precision with "." whatever the locale, so the parser reads back the
            // values themselves.
            const QString text = NumberText(NewPrice) + QStringLiteral("*(1+") +
                                 NumberText(TaxRate / 100) + u')';
            // A price of 100 at a tax rate of 13 is evaluated as 100*(1+0.13), giving 113. If
            // evaluation fails, the old IncTaxPrice stays.
            double value = 0;
            if (doc->EvalExpression(text, nullptr, value) && !FloatEquals(value, IncTaxPrice))
                IncTaxPrice = value;
        }
    }
    // Comes last because SetRealPrice pushes the line to its nodes, which should receive the tax
    // values settled above.
    SetRealPrice(AValue * (1 + rate / 100));
}

void TBasicItem::SetFloatRateAndNewPrice(double ARate, double APrice) {
    // Stored directly, not through SetFloatRate, so the real price moves once: going from rate 0
    // and price 100 to 10 and 120 gives 132 with no stop at 110.
    FloatRate = ARate;
    SetNewPrice(APrice);
}

// Withdraws the consumption from the enclosing summaries, collects everything that is found by the
// old price, switches the price, updates the nodes, merges into a line already at the new price,
// and returns the consumption when the scope ends. The order matters: lookups made after the
// switch would search by the wrong price.
void TBasicItem::SetRealPrice(double AValue) {
    if (FloatEquals(RealPrice, AValue))
        return;
    TBasicList* list = fOwner;
    // Kept aside because a merge sets Amount to 0, while the same quantity must still go back to
    // the enclosing summaries.
    const double b = Amount;
    // Taken out at the old price and put back at the new one, also when a step between
    // fails: the enclosing summaries never keep a half-moved consumption.
    const bool roll = list && !list->NoRollUp;
    if (roll)
        list->RemoveFromParentList(this, b);
    // Captured by reference below: after a merge it names the twin, so the consumption is put back
    // under the surviving line.
    TBasicItem* target = this;
    TAtExit rollBack([&] {
        if (roll)
            list->AddToParentList(target, b);
    });
    const std::vector<TBasicItem*> sources =
        list ? list->LocalBasicItemSource(this, true) : std::vector<TBasicItem*>{};
    // Looked up by the new price before this line takes it, so the line cannot turn up as its own
    // twin.
    TBasicItem* twin = list ? list->FindTwin(this, AValue) : nullptr;
    // The nodes of this line, told apart from other lines of the key by the old price.
    const std::vector<TObjectNode*> nodes =
        list ? list->NodesOfLine(this, RealPrice) : std::vector<TObjectNode*>{};
    RealPrice = AValue;
    RecomputeTotals();
    Calculate();
    if (list) {
        TFlagGuard rollUp(list->NoRollUp, false);
        // The nodes are handed over because RealPrice has already changed and no longer leads to
        // them.
        list->UpdateNodesFromItem(this, true, nodes);
    }
    if (twin) {
        // The merge moves the quantity and leaves this line in place, empty: 6 here and 4 on the
        // twin become 0 and 10.
        Amount = 0;
        RecomputeTotals();
        twin->Amount += b;
        // A line wholly supplied by the owner keeps JGAmount equal to Amount. This precedes
        // RecomputeTotals, since B_dj is built from JGAmount.
        if (twin->AllJG)
            twin->JGAmount = twin->Amount;
        twin->RecomputeTotals();
        target = twin;
        twin->Announce(2);
    }
    if (list)
        list->PushToSourceItems(sources, target);
    Announce(2);
}

// Works through the nodes and does not write the line's Split itself. Nodes without children are
// passed over, and with none left nothing is recalculated.
void TBasicItem::SetSplit(bool AValue) {
    if (Split == AValue || !fOwner)
        return;
    bool changed = false;
    for (TObjectNode* node : fOwner->LocalObjectByBasicItem(this, false)) {
        if (!node->HasChild())
            continue;
        // Taken out before the GUID and flag change and put back after, so that the node leaves
        // the summary as it was registered and joins it as it now is.
        node->RemoveFromBasicList();
        node->GLJGUID.clear();
        node->HasSplic = AValue;
        node->AddToBasicList();
        node->MarkChanged(node);
        changed = true;
    }
    // One calculation after the loop serves all the nodes; it is skipped while the document is
    // already calculating.
    TModelDocument* doc = fOwner->Document();
    if (changed && doc && doc->HasAutoCalc() && !doc->Calcing && fOwner->StructNode())
        fOwner->StructNode()->Calc();
}

void TBasicItem::Assign(const TBasicItem& S) {
    // Copies the value base alone, so the owner and the cached fUp entry stay this line's own.
    // Codeid lives in the calculation base and needs its own assignment.
    static_cast<TBasicItemValues&>(*this) = S;
    Codeid = S.Codeid;
}

void TBasicItem::AssignToNode(TObjectNode* ANode) const {
    TObjView* v = ANode->View.get();
    v->Code = Code;
    v->Name = Name;
    v->SimpleName = SimpleName;
    // A percentage resource keeps its unit "%" and the price its script gives it: its line
    // is in money (元, price 1).
    if (!IsSummedInMoney(ANode)) {
        v->Units = Units;
        v->Price = RealPrice;
    }
    if (auto* basic = dynamic_cast<TBasicNode*>(ANode)) {
        basic->MainBasic = MainBasic;
        basic->Primary = Primary;
        basic->dcCode = dcCode;
        basic->dcxs = dcxs;
        basic->MakeIn = Makein;
        basic->TenderMaterialType = TenderMaterialType;
        basic->TaxRate = TaxRate;
        basic->LossRate = LossRate;
        basic->BusinessTaxRate = BusinessTaxRate;
        // Zero stands for "no tax-inclusive price": with IncTaxPrice 0 and Price 50 the node gets
        // 50.
        basic->IncTaxPrice = FloatEquals(IncTaxPrice, 0) ? Price : IncTaxPrice;
    }
    if (fOwner) {
        // True when a column formula has AName to the left of its first "=". D_dj and E_dj
        // computed by such a formula are not copied over the node's own values.
        auto named = [&](const QString& AName) {
            for (const QString& line : fOwner->ColumnFormulas)
                if (line.section(u'=', 0, 0).compare(AName, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        if (!named(QStringLiteral("D单价")))
            v->D_dj = D_dj;
        if (!named(QStringLiteral("E单价")))
            v->E_dj = E_dj;
    }
    v->A_Wb = A_wb;
    v->B_Wb = B_wb;
    v->C_Wb = C_wb;
    v->D_Wb = D_wb;
    v->E_Wb = E_wb;
    ANode->HasZanguNode = HasZanguItem;
    ANode->Remark = Remark;
}

// ---- values by name ------------------------------------------------------------------------

namespace {

// The line's numeric values by name; Settable ones may be assigned plainly by name.
struct TNamedValue {
    const char16_t* Name;
    double TBasicItemValues::*Field;
    bool Settable;
};
// These names serve both as variables and as targets of column formulas. A name added here works
// inside an expression only if it is also added to the list in Recalc.
const TNamedValue NamedValues[] = {
    {u"定额价", &TBasicItemValues::Price, true},
    {u"预算价", &TBasicItemValues::BudgetPrice, true},
    {u"其他价", &TBasicItemValues::OtherPrice, true},
    {u"市场价", &TBasicItemValues::NewPrice, true},
    {u"实际价", &TBasicItemValues::RealPrice, true},
    {u"消耗量", &TBasicItemValues::Amount, false},
    {u"甲供量", &TBasicItemValues::JGAmount, true},
    {u"浮动率", &TBasicItemValues::FloatRate, true},
    {u"A单价", &TBasicItemValues::A_dj, true},
    {u"B单价", &TBasicItemValues::B_dj, true},
    {u"C单价", &TBasicItemValues::C_dj, true},
    {u"D单价", &TBasicItemValues::D_dj, true},
    {u"E单价", &TBasicItemValues::E_dj, true},
    {u"除税价", &TBasicItemValues::ProTaxPrice, true},
    {u"税率", &TBasicItemValues::TaxRate, false},  // set by name with its side effects
    {u"损耗率", &TBasicItemValues::LossRate, true},
    {u"营业税率", &TBasicItemValues::BusinessTaxRate, false},
    {u"含税价", &TBasicItemValues::IncTaxPrice, true},
};

const TNamedValue* FindNamedValue(const QString& AName) {
    for (const TNamedValue& n : NamedValues)
        if (AName.compare(QString::fromUtf16(n.Name), Qt::CaseInsensitive) == 0)
            return &n;
    return nullptr;
}

}  // namespace

// Leaves AValue untouched when it returns false. The table and flag names ignore case; the two
// names tested at the end must match exactly.
bool TBasicItem::ValueByName(const QString& AName, double& AValue) const {
    if (const TNamedValue* n = FindNamedValue(AName)) {
        AValue = this->*n->Field;
        return true;
    }
    struct TFlag {
        const char16_t* Name;
        bool TBasicItem::*Field;
    };
    static const TFlag flags[] = {{u"A选择", &TBasicItem::A_XZ},
                                  {u"B选择", &TBasicItem::B_XZ},
                                  {u"C选择", &TBasicItem::C_XZ},
                                  {u"暂估", &TBasicItem::HasZanguItem}};
    for (const TFlag& f : flags)
        if (AName.compare(QString::fromUtf16(f.Name), Qt::CaseInsensitive) == 0) {
            AValue = (this->*f.Field) ? 1 : 0;
            return true;
        }
    if (AName == QStringLiteral("主要材料费")) {
        // The main material price exists only for primary lines; for others the name counts as
        // unknown.
        if (!Primary)
            return false;
        AValue = RealPrice;
        return true;
    }
    if (AName == QStringLiteral("类型")) {
        AValue = Attrib;
        return true;
    }
    return false;
}

bool TBasicItem::GetStrByCode(const QString& ACode, QString& AValue) {
    if (ACode.isEmpty())
        return false;
    QString name = ACode;
    // One leading "!" is dropped and at most 20 characters after it are kept, so "!消耗量" reads the
    // same value as "消耗量".
    if (name.startsWith(u'!'))
        name = name.mid(1, 20);
    double value = 0;
    if (!ValueByName(name, value))
        return false;
    AValue = NumberText(value);
    return true;
}

// Takes the detour through text so that number and text forms always agree on which names exist.
bool TBasicItem::GetValueByCode(const QString& ACode, double& AValue) {
    QString text;
    if (!GetStrByCode(ACode, text))
        return false;
    AValue = rtl::StrToFloatDef(text, 0);
    return true;
}

// Table fields are written directly, without the recalculation, announcement or node update of the
// setters. Recalc stores its formula results this way.
bool TBasicItem::SetValueByName(const QString& AName, double AValue) {
    if (const TNamedValue* n = FindNamedValue(AName); n && n->Settable) {
        this->*n->Field = AValue;
        return true;
    }
    if (AName == QStringLiteral("税率")) {
        TaxRate = AValue;
        UpdateNodes(false);
        if (fOwner)
            fOwner->UpdateCheckValue(this);
        return true;
    }
    return false;
}

// Calculating belongs to the owner, so while one line's formulas run, a nested call on any line of
// that list does nothing.
void TBasicItem::Calculate() {
    // Without column formulas (nearly every summary) there is nothing to calculate.
    if (fOwner && !fOwner->Calculating && !fOwner->ColumnFormulas.isEmpty())
        Recalc();
}

// Formulas run in list order and each result is stored at once, so later ones can use it: with a
// consumption of 3, "D单价=消耗量*2" gives 6 and a following "E单价=D单价+1" gives 7.
void TBasicItem::Recalc() {
    if (!fOwner || fOwner->ColumnFormulas.isEmpty())
        return;
    TModelDocument* doc = fOwner->Document();
    TFlagGuard calculating(fOwner->Calculating, true);
    for (const QString& line : fOwner->ColumnFormulas) {
        const int eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = line.left(eq);
        const QString expression = line.mid(eq + 1);
        // An empty expression sets its column to 0, and so does one that cannot be evaluated.
        double value = 0;
        if (!expression.isEmpty()) {
            // Names in the expression are this line's values: they are put in as numbers,
            // longest name first so that no name eats part of a longer one.
            QString text = expression;
            // 税率 is the tail of 营业税率; replaced first at a value of 13, it would leave "营业13"
            // behind. A new name must go before every name it contains.
            static const char16_t* names[] = {
                u"营业税率", u"定额价", u"预算价", u"其他价", u"市场价", u"实际价", u"消耗量",
                u"甲供量", u"浮动率", u"除税价", u"损耗率", u"含税价", u"A单价", u"B单价",
                u"C单价", u"D单价", u"E单价", u"税率"};
            for (const char16_t* n : names) {
                const QString key = QString::fromUtf16(n);
                double v = 0;
                // Negative numbers are put in brackets so that a sign never follows an operator:
                // "5-浮动率" at -3 becomes "5-(-3)".
                if (text.contains(key, Qt::CaseInsensitive) && ValueByName(key, v))
                    text.replace(key, v < 0 ? u'(' + NumberText(v) + u')' : NumberText(v),
                                 Qt::CaseInsensitive);
            }
            if (!doc || !doc->EvalExpression(text, nullptr, value))
                value = 0;
        }
        // A formula whose target is not settable, such as 消耗量, is evaluated and its result
        // dropped.
        SetValueByName(name, value);
    }
}

ICalcNode* TBasicItem::GetParentCalcObject() { return fOwner; }

// ---- record ----------------------------------------------------------------------------------

void TBasicItem::SavetoWriter(filer::TWriter& w, int v) const {
    // The record holds Codeid twice, here and after SelfIndentity. The reader takes both, and the
    // second one stands.
    w.WriteString(Codeid);
    for (const QString* s : {&FastCode, &Code, &Name, &SimpleName, &SpecName, &Units})
        w.WriteString(*s);
    for (double d : {Price, NewPrice, BudgetPrice, OtherPrice, RealPrice})
        w.WriteFloat(d);
    w.WriteInteger(Attrib);
    w.WriteString(Indentity);
    w.WriteInteger(ReservedInt);
    w.WriteFloat(Amount);
    w.WriteFloat(JGAmount);
    w.WriteBoolean(MainBasic);
    w.WriteBoolean(Primary);
    w.WriteBoolean(Split);
    w.WriteFloat(FloatRate);
    w.WriteString(Makein);
    w.WriteString(Remark);
    w.WriteString(SelfIndentity);
    w.WriteString(Codeid);
    w.WriteString(dcCode);
    w.WriteFloat(dcxs);
    w.WriteFloat(ReservedFloat);
    w.WriteInteger(InputType);
    w.WriteInteger(Origin);
    w.WriteString(GLJGUID);
    for (double d : {A_dj, B_dj, C_dj, D_dj, E_dj})
        w.WriteFloat(d);
    for (const QString* s : {&A_wb, &B_wb, &C_wb, &D_wb, &E_wb})
        w.WriteString(*s);
    // From here on fields depend on the stream version, and each condition must equal its twin in
    // LoadfromReader, or every later field is read from the wrong place. Version 9 has
    // HasZanguItem but no PriceSource; note that 48 itself includes TenderMaterialType.
    if (v > 8)
        w.WriteBoolean(HasZanguItem);
    if (v > 9)
        w.WriteString(PriceSource);
    if (v > 15) {
        w.WriteBoolean(A_XZ);
        w.WriteBoolean(B_XZ);
        w.WriteBoolean(C_XZ);
    }
    if (v >= 48)
        w.WriteInteger(TenderMaterialType);
    if (v > 66)
        w.WriteString(TenderGUID);
    if (v > 70) {
        w.WriteFloat(VsRealPrice);
        w.WriteFloat(VsAmount);
    }
    if (v > 85)
        w.WriteString(MaterialCategory);
    if (v > 93)
        w.WriteBoolean(AllJG);
    if (v > 113)
        w.WriteInteger(CalcType);
    if (v > 125) {
        w.WriteString(NewPriceExpression);
        w.WriteString(Brand);
        w.WriteString(Supplier);
    }
    if (v > 134) {
        w.WriteFloat(ProTaxPrice);
        w.WriteFloat(TaxRate);
        w.WriteFloat(LossRate);
    }
    if (v > 135)
        w.WriteFloat(BusinessTaxRate);
    if (v > 136)
        w.WriteFloat(IncTaxPrice);
}

// Fields newer than version v are mostly left as the line held them, so a freshly made line gives
// them their defaults. No totals or formulas are run here.
void TBasicItem::LoadfromReader(filer::TReader& r, int v) {
    Codeid = r.ReadString();
    for (QString* s : {&FastCode, &Code, &Name, &SimpleName, &SpecName, &Units})
        *s = r.ReadString();
    for (double* d : {&Price, &NewPrice, &BudgetPrice, &OtherPrice, &RealPrice})
        *d = r.ReadFloat();
    Attrib = r.ReadInteger();
    Indentity = r.ReadString();
    ReservedInt = r.ReadInteger();
    Amount = r.ReadFloat();
    JGAmount = r.ReadFloat();
    MainBasic = r.ReadBoolean();
    Primary = r.ReadBoolean();
    Split = r.ReadBoolean();
    FloatRate = r.ReadFloat();
    Makein = r.ReadString();
    Remark = r.ReadString();
    SelfIndentity = r.ReadString();
    Codeid = r.ReadString();
    dcCode = r.ReadString();
    dcxs = r.ReadFloat();
    // Below version 79 the stored factor is read to keep the position, then replaced by 1: a
    // stored 0.5 in version 78 loads as 1.
    if (v < 79 && dcxs != 1)
        dcxs = 1;
    ReservedFloat = r.ReadFloat();
    InputType = r.ReadInteger();
    Origin = r.ReadInteger();
    GLJGUID = r.ReadString();
    for (double* d : {&A_dj, &B_dj, &C_dj, &D_dj, &E_dj})
        *d = r.ReadFloat();
    for (QString* s : {&A_wb, &B_wb, &C_wb, &D_wb, &E_wb})
        *s = r.ReadString();
    if (v > 8)
        HasZanguItem = r.ReadBoolean();
    if (v > 9)
        PriceSource = r.ReadString();
    if (v > 15) {
        A_XZ = r.ReadBoolean();
        B_XZ = r.ReadBoolean();
        C_XZ = r.ReadBoolean();
    }
    if (v >= 48)
        TenderMaterialType = r.ReadInteger();
    if (v > 66)
        TenderGUID = r.ReadString();
    if (v > 70) {
        VsRealPrice = r.ReadFloat();
        VsAmount = r.ReadFloat();
    }
    if (v > 85)
        MaterialCategory = r.ReadString();
    // Up to version 93 the flag is not stored and is inferred from JGAmount, read above: any
    // amount other than 0 counts as wholly supplied by the owner.
    if (v > 93)
        AllJG = r.ReadBoolean();
    else
        AllJG = !FloatEquals(JGAmount, 0);
    if (v > 113)
        CalcType = r.ReadInteger();
    if (v > 125) {
        NewPriceExpression = r.ReadString();
        Brand = r.ReadString();
        Supplier = r.ReadString();
    }
    if (v > 134) {
        ProTaxPrice = r.ReadFloat();
        TaxRate = r.ReadFloat();
        LossRate = r.ReadFloat();
    }
    if (v > 135)
        BusinessTaxRate = r.ReadFloat();
    if (v > 136)
        IncTaxPrice = r.ReadFloat();
}

}  // namespace qv::model
