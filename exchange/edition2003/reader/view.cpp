/*
 * Loads an object's view record and works out its amounts, prices, totals and displayed texts.
 * Unit values sit in the slots of values_ and measures_, rounded on the way in by the object's
 * place in the tree. A total is such a value times the collected amount, which is multiplied up
 * along the Parent chain. Texts of the view take precedence over those in Object->Data. SetPrice
 * and SetAmountExpression store their input, notify the budget and recalculate the ancestors, so
 * they cost far more than the plain slot setters.
 */
#include "exchange/edition2003/reader/view.h"

#include "exchange/edition2003/reader/budget.h"
#include "exchange/edition2003/reader/constants_table.h"
#include "exchange/edition2003/reader/object.h"
#include "exchange/edition2003/reader/rule.h"

#include "platform/rtl/rtl.h"

#include <cmath>

namespace qv::edition2003 {
namespace {

// Minus one stands for "no parent" and matches none of the kinds tested.
int parentKind(const TOrvikObject* o) { return o->Parent ? o->Parent->GetKind() : -1; }

// These kinds have their quantity scaled by a class coefficient of the parent, here in
// GetUnitAmount and again per level in GetCollectAmount.
bool isCollectedResource(int kind) {
    return kind == 4 || kind == 5 || kind == 7 || kind == 8 || kind == 10;
}

// The parent's coefficient that applies to a resource of this kind.
Extended classCoefficient(const TOrvikObject* parent, int kind) {
    // Kinds other than 4 and 8 fall through to the material coefficient. The parent must not be
    // null.
    if (kind == 4) return parent->LabourCoef;
    if (kind == 8) return parent->MachineCoef;
    return parent->MaterialCoef;
}

}  // namespace

Extended RoundByUnits(const QString& units, Extended x) {
    // The unit is looked up inside the list, so a part of it matches too, and an empty unit would
    // match without the guard. For 1.23456, "t" gives 1.235 and "m2" gives 1.23.
    if (!units.isEmpty() && QStringLiteral("t吨").contains(units)) return RoundDigits(3, x);
    if (!units.isEmpty() &&
        QStringLiteral("m3m2mkg工日立米立方米平米平方米米公斤").contains(units))
        return RoundDigits(2, x);
    // Other units get no rounding, only the small bias that RoundDigits adds.
    return RoundDigits(-1, x);
}

// The fields carry no names, so the order of the reads is the format. Each version gate must
// consume exactly what that version wrote, or all later fields shift. Fields that a version lacks
// keep the value they had.
void TOrvikView::LoadFromReader(TOrvikReader& r, qint32 v) {
    fname = r.ReadString();
    funits = r.ReadString();
    famountexpression = r.ReadString();
    fAmountValue = r.ReadExtended();
    if (v < 16) {
        // Read even when the object has no use for it, to keep the position. For kind 36 the last
        // three characters become the suffix, a shorter text being taken whole.
        const QString text = r.ReadString();
        if (Object && Object->GetKind() == 36) Object->Data->fsuffix = text.right(3);
    }
    for (int i = 0; i < 6; ++i) FeeExpressions[size_t(i)] = r.ReadString();
    Lines = r.ReadSizedBytes();
    fCalculateRule = r.ReadString();
    fJobIdentity = r.ReadString();
    fJobContent = r.ReadString();
    fText1 = r.ReadString();
    fText2 = r.ReadString();
    if (v > 3) ExpressionsApplyBelow = r.ReadBoolean();
    if (v > 3 && v < 12) {
        // Versions 4 to 11 hold six numbers and a Boolean here that are read only to get past
        // them; versions 6 to 11 add three numbers and an integer.
        for (int i = 0; i < 6; ++i) r.ReadExtended();
        r.ReadBoolean();
    }
    if (v > 5 && v < 12) {
        for (int i = 0; i < 3; ++i) r.ReadExtended();
        r.ReadInteger();
    }
    if (v > 12) {
        // The last two of the eight expressions exist from version 13 on; version 12 has neither
        // these nor the skipped block above.
        FeeExpressions[6] = r.ReadString();
        FeeExpressions[7] = r.ReadString();
    }
    if (v > 15) {
        fIdentityPrefix = r.ReadString();
        fIdentityName = r.ReadString();
    }
    if (v > 22) {
        AudioCode = r.ReadString();
        AudioName = r.ReadString();
        AudioUnits = r.ReadString();
        AudioPrice = r.ReadExtended();
        AudioAmount = r.ReadExtended();
        StoredAuditIncrease = r.ReadExtended();
        StoredAuditDecrease = r.ReadExtended();
    }
    if (v >= 28) {
        fExtraValue = r.ReadExtended();
        AuditComputed = r.ReadBoolean();
    }
}

const TOrvikRule& TOrvikView::rule() const {
    // Without a budget the default rule answers, so the digit lookups also work on an object that
    // belongs to no book.
    static const TOrvikRule defaults;
    const TOrvikBudget* budget = Object ? Object->GetBudget() : nullptr;
    return budget ? *budget->Rule : defaults;
}

int TOrvikView::valueDigits() const {
    const TOrvikprecision& p = rule().Precision;
    // An object without a parent uses the top digits whatever the file style. Below that the kind
    // of the parent decides, not that of the object.
    if (!Object || !Object->Parent) return p.TopValueDigits;
    const int pk = parentKind(Object);
    if (rule().ffilestyle == 1) return (pk == 0 || pk == 2) ? p.BillValueDigits : p.PriceDigits;
    if (pk == 0 || pk == 2) return p.TopValueDigits;
    if (pk == 36 || pk == 37) return p.BillValueDigits;
    return p.PriceDigits;
}

int TOrvikView::totalDigits(bool priceTotal) const {
    const TOrvikprecision& p = rule().Precision;
    // The same ladder as valueDigits, except that a price total may take its own digits on the top
    // and bill levels. Deeper down both use PriceDigits.
    if (!Object || !Object->Parent) return priceTotal ? p.TopTotalDigits : p.TopValueDigits;
    const int pk = parentKind(Object);
    if (rule().ffilestyle == 1) {
        if (pk == 0 || pk == 2) return priceTotal ? p.BillTotalDigits : p.BillValueDigits;
        return p.PriceDigits;
    }
    if (pk == 0 || pk == 2) return priceTotal ? p.TopTotalDigits : p.TopValueDigits;
    if (pk == 36 || pk == 37) return priceTotal ? p.BillTotalDigits : p.BillValueDigits;
    return p.PriceDigits;
}

Extended TOrvikView::GetValue(int index) const {
    // An index out of range reads as 0, just as SetValue ignores it, so callers can pass an
    // unknown slot.
    return index >= 0 && index < kValueCount ? values_[size_t(index)] : 0;
}

void TOrvikView::SetValue(int index, Extended x) {
    if (index < 0 || index >= kValueCount) return;
    // The digits are those of the object's place at this moment; a later move in the tree does not
    // round the stored value again.
    values_[size_t(index)] = RoundDigits(valueDigits(), x);
}

Extended TOrvikView::GetMeasureValue(int index) const {
    return index >= 0 && index < kMeasureCount ? measures_[size_t(index)] : 0;
}

void TOrvikView::SetMeasureValue(int index, Extended x) {
    if (index < 0 || index >= kMeasureCount) return;
    measures_[size_t(index)] = RoundDigits(valueDigits(), x);
}

void TOrvikView::SetSeparateFee(Extended x) {
    // Uses the bill digits wherever the object stands, unlike the slots.
    separateFee_ = RoundDigits(rule().Precision.BillValueDigits, x);
}

// Clears computed results only. The loaded fields, among them the amount expression and the stored
// audit figures, stay.
void TOrvikView::Reset() {
    values_.fill(0);
    measures_.fill(0);
    Rgs = 0;
    MaterialDiff = LabourOuterDiff = LabourInnerDiff = 0;
    separateFee_ = 0;
    AuditIncrease = AuditDecrease = 0;
}

Extended TOrvikView::GetAmount() const {
    const int kind = Object->GetKind();
    const TOrvikBudget* budget = Object->GetBudget();
    if (kind == 0 || kind == 2 || kind == 16 || kind == 17 || kind == 18) return 1;
    if (budget && budget->Version->CopyRight == 1) return 1;
    // Without an expression the stored amount is returned as it is, with no rounding.
    if (famountexpression.isEmpty()) return Object->Data->fAmount;
    if (!budget) return 0;
    bool error = false;
    Extended x = budget->FieldControl->Evaluate(nullptr, famountexpression, QString(), error);
    // Unit rounding goes first and can change the result: 1.23456 in "t" becomes 1.235, and two
    // quantity digits then make it 1.24, where direct rounding gives 1.23.
    if (kind == 36 && budget->Rule->ConvertBillUnits) x = RoundByUnits(GetUnitsText(), x);
    return RoundDigits(budget->Rule->Precision.QuantityDigits, x);
}

Extended TOrvikView::GetUnitAmount() const {
    const int kind = Object->GetKind();
    Extended a = 0;
    const quint8 state = Object->ChangeState;
    // In states 3, 5 and 7 the amount stays 0. Otherwise an amount of 10, 2 added, a total
    // coefficient of 1.5 and, for kind 4, a labour coefficient of 1.1 give 12 * 1.5 * 1.1 = 19.8.
    if (state != 3 && state != 5 && state != 7) {
        a = (Object->AddQuantity + GetAmount()) * Object->TotalCoef;
        if (Object->Parent && isCollectedResource(kind)) a *= classCoefficient(Object->Parent, kind);
    }
    // An identity with "0" or "1" puts the plain amount back, without addition or coefficients,
    // even in the states that gave 0 above.
    if (IsRationKind(kind) && (Object->GetIdentity().contains(QLatin1Char('0')) ||
                               Object->GetIdentity().contains(QLatin1Char('1'))))
        a = GetAmount();
    const TOrvikprecision& p = rule().Precision;
    return RoundDigits(IsResourceKind(kind) ? p.ConsumptionDigits : p.QuantityDigits, a);
}

Extended TOrvikView::GetCollectAmount() const {
    const int kind = Object->GetKind();
    Extended a = GetUnitAmount();
    for (const TOrvikObject* c = Object->Parent; c; c = c->Parent) {
        // Kind 36 does not multiply by its own amount. Its coefficients still reach the resources
        // below, through the factor taken from c->Parent for the level under it.
        if (c->GetKind() == 36) continue;
        if (isCollectedResource(kind)) {
            Extended f = 1;
            // The coefficient of the resource's own parent is already in GetUnitAmount, so each
            // step takes the one a level higher. The root has no parent and leaves the factor at
            // 1.
            if (c->Parent && c->GetKind() != 8 && c->GetKind() != 10)
                f = classCoefficient(c->Parent, kind);
            a = f * a * c->View->GetUnitAmount();
        } else {
            a = a * c->View->GetUnitAmount();
        }
    }
    const TOrvikprecision& p = rule().Precision;
    // The product is rounded once here, but each ancestor's unit amount was already rounded when
    // it was read.
    return RoundDigits(IsResourceKind(kind) ? p.ConsumptionDigits : p.QuantityDigits, a);
}

Extended TOrvikView::GetPrice() const {
    const int kind = Object->GetKind();
    const Extended price = values_[25];
    // Only kinds 6 and 9 fall back when slot 25 is 0, first to fValue3 and then to fprice. Other
    // kinds answer 0.
    if ((kind == 6 || kind == 9) && price == 0)
        return Object->Data->fValue3 != 0 ? Object->Data->fValue3 : Object->Data->fprice;
    return price;
}

void TOrvikView::SetPrice(Extended x) {
    // Compared with fValue3, the unrounded price set last, so setting the same price again costs
    // no recalculation.
    if (std::fabs(double(x - Object->Data->fValue3)) < 1e-7) return;
    // The object is taken out while it still holds the old price and registered again once slot 25
    // and fValue3 both hold the new one. Keep this order, so that both calls see a consistent
    // price.
    Object->UnregisterResources();
    SetValue(25, x);
    Object->Data->fValue3 = x;
    Object->RegisterResources();
    Object->Recalculate();
    if (TOrvikBudget* budget = Object->GetBudget()) {
        budget->DoUpdate(Object);
        // The ancestors follow only after the object itself has been recalculated, since their
        // sums build on it.
        if (Object->Parent) TOrvikObject::RecalcUpward(Object, Object->Parent);
    }
}

Extended TOrvikView::GetTotal(int k) const {
    // The argument is a column number, not a slot: from 5 on most columns sit two slots higher,
    // but 9 reads slot 8 and 10 reads slot 7.
    Extended v = 0;
    switch (k) {
        case 0: v = values_[0]; break;
        case 1: v = GetPrice(); break;
        case 2: v = values_[1]; break;
        case 3: v = values_[2]; break;
        case 4: v = Rgs; break;
        case 5: v = values_[3]; break;
        case 6: v = values_[4]; break;
        case 7: v = values_[5]; break;
        case 8: v = values_[6]; break;
        case 9: v = values_[8]; break;
        case 10: v = values_[7]; break;
        case 11: v = values_[9]; break;
        case 12: v = values_[10]; break;
        case 13: v = values_[11]; break;
        case 14: v = values_[12]; break;
        case 15: v = values_[13]; break;
        case 16: v = values_[14]; break;
        // Returned as stored, neither multiplied by the amount nor rounded again.
        case 17: return separateFee_;
        default: return 0;
    }
    // Only column 1, the price, uses the total digits. A price of 12.5 with a collected amount of
    // 3 gives 37.5.
    return RoundDigits(totalDigits(k == 1), v * GetCollectAmount());
}

Extended TOrvikView::GetCompositeTotal(int k) const {
    // Column k reads slot 15 + k; only column 0 is rounded as a price total.
    static const int map[] = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    if (k < 0 || k > 9) return 0;
    return RoundDigits(totalDigits(k == 0), values_[size_t(map[k])] * GetCollectAmount());
}

Extended TOrvikView::GetValueByName(const QString& name) const {
    const TOrvikBudget* budget = Object->GetBudget();
    if (!budget) return 0;
    const TOrvikRule& r = *budget->Rule;
    const int digits = r.Precision.BillValueDigits;
    // Names have values only under area style 1. Other styles, a missing budget and unknown names
    // all give 0, which a caller cannot tell from a real zero.
    if (r.fAreaStyle != 1) return 0;
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (name == QString::fromUtf8(n)) return true;
        return false;
    };
    const auto& v = values_;
    Extended x = 0;
    bool found = true;
    if (r.ffilestyle == 0 || r.ffilestyle == 2) {
        // Several names share a slot: the composite fee, the bill item fee and the technical
        // measure fee of one class read the same value.
        if (is({"工日数"})) x = Rgs;
        else if (is({"合价(综合)", "清单项目费", "措施项目费", "技术措施费"})) x = v[15];
        else if (is({"人工费(综合)", "清单项目人工费", "技术措施人工费"})) x = v[16];
        else if (is({"材料费(综合)", "清单项目材料费", "技术措施材料费"})) x = v[17];
        else if (is({"机械费(综合)", "清单项目机械费", "技术措施机械费"})) x = v[18];
        else if (is({"主材费(综合)", "清单项目主材费", "技术措施主材费"})) x = v[21];
        else if (is({"设备费(综合)", "清单项目设备费", "技术措施设备费"})) x = v[20];
        else if (is({"管理费", "清单项目管理费", "技术措施管理费"})) x = v[22];
        else if (is({"利润", "清单项目利润", "技术措施利润"})) x = v[23];
        else if (is({"风险费", "清单项目风险费", "技术措施风险费"})) x = v[24];
        else if (is({"合价"})) x = GetPrice();
        else if (is({"人工费"})) x = v[0];
        else if (is({"材料费"})) x = v[1];
        else if (is({"机械费"})) x = v[2];
        else if (is({"主材费"})) x = v[4];
        else if (is({"设备费"})) x = v[3];
        else if (is({"定额价合价"})) x = v[7];
        else if (is({"定额价人工费"})) x = v[8];
        else if (is({"定额价材料费"})) x = v[9];
        else if (is({"定额价机械费"})) x = v[10];
        else if (is({"定额价主材费"})) x = v[12];
        else if (is({"定额价设备费"})) x = v[11];
        else if (is({"单列费用"})) x = separateFee_;
        else found = false;
    } else if (r.ffilestyle == 1) {
        const auto& m = measures_;
        // The four arrays follow the order of plain[], so one index serves them all. The slots do
        // not: 主材费 comes before 设备费 here but has the higher slot in v, and the measure totals sit
        // last in each group of m.
        const Extended direct[6] = {GetPrice(), v[0], v[1], v[2], v[4], v[3]};
        const Extended ration[6] = {v[7], v[8], v[9], v[10], v[12], v[11]};
        const Extended measure[6] = {m[5], m[0], m[1], m[2], m[3], m[4]};
        const Extended rationMeasure[6] = {m[11], m[6], m[7], m[8], m[9], m[10]};
        static const char* const plain[6] = {"合价", "人工费", "材料费", "机械费", "主材费", "设备费"};
        found = false;
        if (is({"工日数"})) { x = Rgs; found = true; }
        // Each base name is tried with its prefixes and suffixes. "(直)" is the whole less the
        // measure part: with 人工费 at 100 and its measure share at 30, "人工费(直)" gives 70.
        for (int i = 0; i < 6 && !found; ++i) {
            const QString p = QString::fromUtf8(plain[i]);
            if (name == p + QStringLiteral("(综合)")) { x = v[size_t(i == 0 ? 15 : (i == 1 ? 16 : i == 2 ? 17 : i == 3 ? 18 : i == 4 ? 21 : 20))]; found = true; }
            else if (name == p) { x = direct[i]; found = true; }
            else if (name == QStringLiteral("定额价") + p) { x = ration[i]; found = true; }
            else if (name == p + QStringLiteral("(直)")) { x = direct[i] - measure[i]; found = true; }
            else if (name == QStringLiteral("定额价") + p + QStringLiteral("(直)")) { x = ration[i] - rationMeasure[i]; found = true; }
            else if (name == p + QStringLiteral("(技措)")) { x = measure[i]; found = true; }
            else if (name == QStringLiteral("定额价") + p + QStringLiteral("(技措)")) { x = rationMeasure[i]; found = true; }
        }
        if (!found) {
            // Set to true in advance, since only the last branch of the chain below resets it.
            found = true;
            if (is({"管理费"})) x = v[22];
            else if (is({"利润"})) x = v[23];
            else if (is({"风险费"})) x = v[24];
            else if (is({"单列费用"})) x = separateFee_;
            else if (is({"材料价差"})) x = MaterialDiff;
            else if (is({"人工价外差"})) x = LabourOuterDiff;
            else if (is({"人工价内差"})) x = LabourInnerDiff;
            else found = false;
        }
    } else {
        return 0;
    }
    if (!found) return 0;
    // Bill digits apply to every name, whatever the object's own level.
    return RoundDigits(digits, x);
}

bool TOrvikView::HasOwnExpressions() const {
    // One filled expression makes the whole set count as the object's own.
    for (const QString& e : FeeExpressions)
        if (!e.isEmpty()) return true;
    return false;
}

QString TOrvikView::GetFeeExpression(int index) const {
    if (index < 0 || index > 7) return {};
    // The set is taken as a whole: with only expression 0 filled in, asking for 3 gives an empty
    // text and does not go on to the ancestors.
    if (HasOwnExpressions()) return FeeExpressions[size_t(index)];
    for (const TOrvikObject* a = Object->Parent; a; a = a->Parent)
        if (a->View->HasOwnExpressions() && a->View->ExpressionsApplyBelow)
            return a->View->FeeExpressions[size_t(index)];
    return {};
}

QString TOrvikView::GetCodeText() const {
    const TOrvikData& d = *Object->Data;
    const int kind = Object->GetKind();
    if (IsResourceKind(kind) || d.fFlag1 == 3) return d.fCode;
    if (kind == 36) {
        // The first request creates the suffix and stores it in Data, so this const method changes
        // the object and later calls give the same code. If NewBillSuffix answers empty, the next
        // call asks again.
        if (d.fsuffix.isEmpty()) Object->Data->fsuffix = NewBillSuffix();
        return (d.fCustomCode.isEmpty() ? d.fCode : d.fCustomCode) + d.fsuffix;
    }
    if (!IsRationKind(kind)) return d.fCode;
    const TOrvikBudget* budget = Object->GetBudget();
    const QString prefix = budget ? TradeLabel(budget->GetProjectStyle(), kind) : QString();
    // Such rations show no conversion mark; GetUnitAmount makes the same distinction.
    if (d.findentity.contains(QLatin1Char('1')) || d.findentity.contains(QLatin1Char('0')))
        return prefix + d.fCode;
    QString mark;
    if (Object->HasConversion()) {
        mark = QStringLiteral("换");
        const Extended c1 = Object->LabourCoef;
        // The factor is shown only when all three coefficients are equal and not 1: three times
        // 1.2 gives "换*1.2", while 1.2, 1 and 1 give just "换".
        if (rule().ShowCoefficient && c1 == Object->MaterialCoef && c1 == Object->MachineCoef &&
            c1 != 1)
            mark += QLatin1Char('*') + rtl::FormatFloat(QStringLiteral("0.##"), double(c1));
    }
    return prefix + d.fCode + mark;
}

QString TOrvikView::GetNameText() const {
    const TOrvikData& d = *Object->Data;
    QString name = fname;
    // The specification is added only to the name from Data; a name set in the view stands alone.
    if (name.isEmpty()) {
        name = d.fName;
        if (!d.fSpecName.isEmpty()) name += QLatin1Char(' ') + d.fSpecName;
    }
    if (rule().ShowIdentityName) name += fIdentityName;
    return name;
}

// This and the next three getters answer the view's own text and fall back to Data when it is
// empty, so clearing a field brings the Data text back.
QString TOrvikView::GetUnitsText() const { return funits.isEmpty() ? Object->Data->funits : funits; }
QString TOrvikView::GetJobContent() const { return fJobContent.isEmpty() ? Object->Data->fText2 : fJobContent; }
QString TOrvikView::GetCalculateRule() const { return fCalculateRule.isEmpty() ? Object->Data->fText1 : fCalculateRule; }
QString TOrvikView::GetJobIdentity() const { return fJobIdentity.isEmpty() ? Object->Data->fText3 : fJobIdentity; }

QString TOrvikView::NewBillSuffix() const {
    const TOrvikData& d = *Object->Data;
    if (d.fFlag1 == 2 || !Object->GetBudget()) return {};
    // The other bills answer with the suffixes they hold so far: none is asked to make one.
    QSet<QString> codes;
    const TOrvikObject* root = Object->GetRoot();
    for (const TOrvikObject* o = root->FirstChild(); o; o = o->GetNext()) {
        // Only bills with the same fCode compete, and the object itself is left out so that it
        // cannot block its own number.
        if (o == Object || o->GetKind() != 36 || o->Data->fCode != d.fCode) continue;
        codes.insert((o->Data->fCustomCode.isEmpty() ? o->Data->fCode : o->Data->fCustomCode) +
                     o->Data->fsuffix);
    }
    // Takes the first gap: with "001" and "003" in use the answer is "002". The set is finite, so
    // the loop ends; beyond 999 the number simply grows to four digits.
    for (int n = 1;; ++n) {
        const QString suffix = QString::number(n).rightJustified(3, QLatin1Char('0'));
        if (!codes.contains(d.fCode + suffix)) return suffix;
    }
}

void TOrvikView::SetAmountExpression(const QString& text) {
    if (text.trimmed() == famountexpression) return;
    TOrvikBudget* budget = Object->GetBudget();
    if (!budget) {
        // With no budget there is nothing to evaluate with: the text is kept as typed and the
        // value is 0.
        famountexpression = text;
        fAmountValue = 0;
        return;
    }
    bool allow = true;
    budget->DoEditing(Object, allow);
    // The veto comes before any field has changed, so a refused edit leaves the view as it was.
    if (!allow) return;
    famountexpression = budget->FieldControl->MathParser->UnitSymbolsToNames(text);
    bool error = false;
    const Extended value = budget->FieldControl->Evaluate(nullptr, famountexpression, QString(), error);
    const int kind = Object->GetKind();
    if (kind == 6 || kind == 9) {
        TOrvikObject* parent = Object->Parent;
        // A missing parent counts as 0, which also keeps the branches below from touching a null
        // pointer.
        const Extended pc = parent ? parent->View->GetCollectAmount() : 0;
        if (pc == 0)
            fAmountValue = 0;
        else if (parent->GetKind() == 0 || parent->GetKind() == 2 || parent->GetKind() == 36)
            fAmountValue = value;
        else
            fAmountValue = value / pc;
        Object->Data->fAmount = fAmountValue;
    } else {
        Extended q = value;
        // Same order of rounding as in GetAmount, so the stored value agrees with the one computed
        // later.
        if (kind == 36 && budget->Rule->ConvertBillUnits) q = RoundByUnits(GetUnitsText(), q);
        fAmountValue = RoundDigits(budget->Rule->Precision.QuantityDigits, q);
    }
    budget->DoUpdate(Object);
    if (Object->Parent) TOrvikObject::RecalcUpward(Object, Object->Parent);
}

void TOrvikView::UpdateBook() {
    if (!Object->GetBudget()) return;
    // Goes from the nearest ancestor outwards and stops short of the root, which has no parent.
    // The object follows, and the root's SumTask runs last, after all these fees are up to date.
    for (TOrvikObject* o = Object->Parent; o && o->Parent; o = o->Parent) o->CalcCompositeFees();
    Object->CalcCompositeFees();
    Object->GetRoot()->SumTask();
}

}  // namespace qv::edition2003
