// A node's values by code (the vocabulary through which expressions, fee items, cost tables
// and reports read a node) and the quantity variables of its lines.

#include "model/calc/node_calc_text.h"
#include "model/content/ammount_expression.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "model/content/quantity_evaluation.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/content/view_code.h"
#include "platform/rtl/rtl.h"

#include <QHash>
#include <QVariant>
#include <bit>
#include <charconv>
#include <cmath>
#include <typeinfo>
#include <vector>

namespace qv::model {

namespace {

// A named value as text: texts as they are, numbers in the general 15-digit form.
QString ValueText(const QVariant& AValue) {
    if (AValue.typeId() == QMetaType::QString)
        return AValue.toString();
    return rtl::FloatToStr(AValue.toDouble());
}

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

struct TIdentifier {
    qsizetype Start;
    qsizetype Length;
};

// Identifiers begin with an ASCII letter and go on with ASCII letters and digits.
std::vector<TIdentifier> ScanIdentifiers(const QString& AText) {
    std::vector<TIdentifier> found;
    qsizetype i = 0;
    while (i < AText.size()) {
        if (!IsAsciiLetter(AText[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < AText.size() && (IsAsciiLetter(AText[i]) || IsAsciiDigit(AText[i])))
            ++i;
        found.push_back({start, i - start});
    }
    return found;
}

bool HotViewValue(const TObjView& AView, const QString& ACode, double& AValue);

}  // namespace

bool TObjectNode::GetStrByCode(const QString& ACode, QString& AValue) {
    if (ACode.isEmpty())
        return false;
    if (ACode.compare(QStringLiteral("GCLMX"), Qt::CaseInsensitive) == 0)
        if (TAmmountExpression* details = GetAmmountExpression()) {
            AValue = rtl::FloatToStr(details->Total);
            return true;
        }
    if (ACode.startsWith(u'!') && GetStrByCode(ACode.mid(1), AValue))
        return true;
    if (double raw = 0; HotViewValue(*View, ACode, raw)) {
        AValue = CalcValueText(raw);
        return true;
    }
    QVariant value;
    if (View->GetValueByName(ACode, value) || (VsView && VsView->GetValueByName(ACode, value))) {
        AValue = ValueText(value);
        return true;
    }
    TModelDocument* doc = BaseFile();
    TObjectNode* unit = StructNode();
    if (AmountEvaluating() && doc && unit && doc->IsUseBudgetAmountvarCode())
        if (TObjectNode* line = FindByVarCode(unit, ACode, this)) {
            AValue = rtl::FloatToStr(line->View->UnitsRate * line->View->GetAmount());
            return true;
        }
    if (ACode.startsWith(u't') || ACode.startsWith(u'T')) {
        QString feeCode = FeeCode.trimmed();
        for (TObjectNode* p = ParentNode(); feeCode.isEmpty() && p; p = p->ParentNode())
            feeCode = p->FeeCode.trimmed();
        auto* structNode = dynamic_cast<TStructNode*>(unit);
        TStructRecord* data = structNode ? structNode->GetDynamicData() : nullptr;
        if (!feeCode.isEmpty() && data)
            return data->GetStrByCode(ACode + u'_' + feeCode, AValue);
    }
    return false;
}

namespace {

// The number fields of a view by their names (the exact spelling; other spellings take the
// general lookup).
const QHash<QString, double TObjView::*>& NumberFields() {
    static const QHash<QString, double TObjView::*> fields = {
        {QStringLiteral("单价"), &TObjView::Price},
        {QStringLiteral("人工费"), &TObjView::Rgf},
        {QStringLiteral("材料费"), &TObjView::Clf},
        {QStringLiteral("机械费"), &TObjView::Jxf},
        {QStringLiteral("主材费"), &TObjView::Zcf},
        {QStringLiteral("设备费"), &TObjView::Sbf},
        {QStringLiteral("其他费"), &TObjView::Qtf},
        {QStringLiteral("暂估费"), &TObjView::Zgf},
        {QStringLiteral("定额单价"), &TObjView::DePrice},
        {QStringLiteral("定额人工费"), &TObjView::DeRgf},
        {QStringLiteral("定额材料费"), &TObjView::DeClf},
        {QStringLiteral("定额机械费"), &TObjView::DeJxf},
        {QStringLiteral("定额主材费"), &TObjView::DeZcf},
        {QStringLiteral("定额设备费"), &TObjView::DeSbf},
        {QStringLiteral("定额其他费"), &TObjView::DeQtf},
        {QStringLiteral("管理费"), &TObjView::Glf},
        {QStringLiteral("利润费"), &TObjView::Lrf},
        {QStringLiteral("风险费"), &TObjView::Fxf},
        {QStringLiteral("A单价"), &TObjView::A_dj},
        {QStringLiteral("B单价"), &TObjView::B_dj},
        {QStringLiteral("C单价"), &TObjView::C_dj},
        {QStringLiteral("D单价"), &TObjView::D_dj},
        {QStringLiteral("E单价"), &TObjView::E_dj},
        {QStringLiteral("工程量"), &TObjView::Amount},
    };
    return fields;
}

// The case fold of a character that is no surrogate (a surrogate answers itself; the
// ideographs, which most names begin with, fold to themselves).
char16_t FoldedUnit(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    if (u >= 0x4E00 && u <= 0x9FFF)
        return u;
    return c.isSurrogate() ? u : char16_t(QChar::toCaseFolded(char32_t(u)));
}

// The first dynamic line named ACode (ignoring case), once the list's quick test has let the
// name through: the lines are scanned without building the list's hashes (fee values add
// lines one by one and read them back at once). AFolds: ACode begins with a character that
// is no surrogate, whose fold is ALead.
inline bool ScanDynamicLines(const TtheStringList& ALines, QStringView ACode, bool AFolds, char16_t ALead,
                             QStringView& AValue) {
    const qsizetype n = ACode.size();
    // Lines whose first characters differ in their fold cannot match: they are passed over
    // before the texts are compared (surrogates take the comparison).
    // The code holds no "=", so a line whose first n characters match it (no "=" among
    // them) has its first "=" at n exactly when the character at n is one.
    for (int i = 0; i < ALines.Count(); ++i) {
        const QString& line = ALines.StringAt(i);
        if (line.size() > n && line[n] == u'=' &&
            (!AFolds || line[0].isSurrogate() || FoldedUnit(line[0]) == ALead) &&
            QStringView(line).first(n).compare(ACode, Qt::CaseInsensitive) == 0) {
            AValue = QStringView(line).sliced(n + 1);
            return true;
        }
    }
    return false;
}

inline bool FindDynamicLine(const TtheStringList& ALines, const QString& ACode, QStringView& AValue) {
    const qsizetype n = ACode.size();
    if (n > 0 && !ALines.MayHaveName(ACode))
        return false;
    const bool folds = n > 0 && !ACode[0].isSurrogate();
    return ScanDynamicLines(ALines, ACode, folds, folds ? FoldedUnit(ACode[0]) : 0, AValue);
}

// What HotViewValue finds for a code of ResolveViewCode: a dynamic line of that name first,
// then the field.
inline bool RawOfCode(const TObjView& AView, const TViewCode& ACode, double& ARaw) {
    if (!ACode.LineName)
        return false;
    QStringView text;
    // LineName codes are not empty: the bit is the one FindDynamicLine would test.
    if (AView.Owner && AView.DynamicValues.MayHaveNameBit(ACode.NameBit) &&
        ScanDynamicLines(AView.DynamicValues, ACode.Code, ACode.Lead, ACode.LeadFold, text)) {
        ARaw = CalcTextValue(text);
        return true;
    }
    if (!ACode.Field)
        return false;
    ARaw = AView.*ACode.Field;
    return true;
}

// A dynamic line or a number field of the view as the general view lookup finds it (a line
// before a field, the first line of the name), before it becomes text; false for every other
// name, GCLMX and "!" names included (they take the general route).
bool HotViewValue(const TObjView& AView, const QString& ACode, double& AValue) {
    if (ACode.isEmpty() || ACode[0] == u'!' || ACode.contains(u'=') ||
        (ACode.size() == 5 && ACode.compare(QStringLiteral("GCLMX"), Qt::CaseInsensitive) == 0))
        return false;
    QStringView text;
    if (AView.Owner && FindDynamicLine(AView.DynamicValues, ACode, text)) {
        // A view on the line for the call only: nothing keeps it.
        AValue = CalcTextValue(text);
        return true;
    }
    if (const auto field = NumberFields().value(ACode)) {
        AValue = AView.*field;
        return true;
    }
    return false;
}

}  // namespace

namespace {

template <class T>
TObjectNode* NodeOfClass(void* AObject) {
    return static_cast<T*>(AObject);
}

}  // namespace

TViewCode ResolveViewCode(const QString& ACode) {
    TViewCode code;
    code.Code = ACode;
    code.Field = NumberFields().value(ACode);
    code.NameBit = TtheStringList::NameBit(ACode);
    code.Lead = !ACode.isEmpty() && !ACode[0].isSurrogate();
    code.LeadFold = code.Lead ? FoldedUnit(ACode[0]) : 0;
    code.LineName = !ACode.isEmpty() && ACode[0] != u'!' &&
                    !(ACode.size() == 5 && ACode.compare(QStringLiteral("GCLMX"), Qt::CaseInsensitive) == 0);
    for (const QChar c : ACode)
        if (c == u'=' || c == u'.' || c == u'#')
            code.LineName = false;
    return code;
}

namespace {

using TNodeCast = TObjectNode* (*)(void*);

// The cast from the whole object of a class that leaves GetValueByCode to TObjectNode;
// nullptr for a class of its own (one that answers names its own way).
[[gnu::noinline]] TNodeCast CastOfClass(const std::type_info& AType) {
    struct TNodeClass {
        const std::type_info* Type;
        TNodeCast Cast;
    };
    static const TNodeClass classes[] = {
        {&typeid(TObjectNode), &NodeOfClass<TObjectNode>}, {&typeid(TBasicNode), &NodeOfClass<TBasicNode>},
        {&typeid(TPriceNode), &NodeOfClass<TPriceNode>},   {&typeid(TRationNode), &NodeOfClass<TRationNode>},
        {&typeid(TBillNode), &NodeOfClass<TBillNode>},     {&typeid(TSheetNode), &NodeOfClass<TSheetNode>},
        {&typeid(TPartNode), &NodeOfClass<TPartNode>},     {&typeid(TStructNode), &NodeOfClass<TStructNode>},
        {&typeid(TStructRoot), &NodeOfClass<TStructRoot>}};
    for (const TNodeClass& c : classes)
        if (AType == *c.Type)
            return c.Cast;
    return nullptr;
}

// The class ViewCodeNode was last asked about on the thread, with its cast.
thread_local const std::type_info* tLastType = nullptr;
thread_local TNodeCast tLastCast = nullptr;

TObjectNode* CastNode(ICalcNode* AObject, TNodeCast ACast) {
    // From the whole object's address the cast is a plain one.
    return ACast ? ACast(dynamic_cast<void*>(AObject)) : nullptr;
}

[[gnu::noinline]] TObjectNode* NodeOfNewClass(ICalcNode* AObject, const std::type_info& AType) {
    tLastCast = CastOfClass(AType);
    tLastType = &AType;
    return CastNode(AObject, tLastCast);
}

}  // namespace

TObjectNode* ViewCodeNode(ICalcNode* AObject) {
    if (!AObject)
        return nullptr;
    // The class of the whole object (the class being built or freed while that runs).
    const std::type_info& type = typeid(*AObject);
    if (&type != tLastType)
        return NodeOfNewClass(AObject, type);
    return CastNode(AObject, tLastCast);
}

bool ViewCodeRaw(const TObjectNode& ANode, const TViewCode& ACode, double& ARaw) {
    return RawOfCode(*ANode.View, ACode, ARaw);
}

bool ViewCodeValue(TObjectNode& ANode, const TViewCode& ACode, double& AValue) {
    if (!ACode.Field)
        return ANode.GetValueByCode(ACode.Code, AValue);
    double raw = 0;
    RawOfCode(*ANode.View, ACode, raw);
    AValue = CalcValueThroughText(raw);
    return true;
}

namespace {

// A value a formula can take as it is once it has come through text: +0, or a binary
// exponent strictly between those of 1e-300 and 1e300 (the test takes the exponent alone;
// the values at its two ends go to the caller, as do NaN and the infinities).
inline bool TakenAsItIs(double AValue) {
    constexpr unsigned low = unsigned(std::bit_cast<uint64_t>(1e-300) >> 52) + 1;
    constexpr unsigned high = unsigned(std::bit_cast<uint64_t>(1e300) >> 52) - 1;
    const uint64_t bits = std::bit_cast<uint64_t>(AValue);
    return (unsigned(bits >> 52) & 0x7ff) - low <= high - low || bits == 0;
}

// The field values formulas read come back again and again (every fee item of a norm item
// reads the same few fields of it): the last ones read on the thread are kept with what they
// become through text, by their bits, which alone decide it. A slot holds one value, one
// that is taken as it is; all start as zero, which goes through text as itself.
struct TThroughText {
    uint64_t Bits[64];
    double Value[64];
};
thread_local TThroughText tThroughText{};

// A value no slot holds, through text, then kept in its slot where it is taken as it is.
[[gnu::noinline]] double ThroughTextToKeep(TThroughText& AKept, uint64_t ABits, unsigned ASlot, bool& AAsItIs) {
    const double v = CalcValueThroughText(std::bit_cast<double>(ABits));
    AAsItIs = TakenAsItIs(v);
    if (AAsItIs) {
        AKept.Bits[ASlot] = ABits;
        AKept.Value[ASlot] = v;
    }
    return v;
}

}  // namespace

bool ViewFieldValues(const TObjectNode& ANode, const TViewCode* ACodes, int ACount, double* AValues) {
    const TObjView& view = *ANode.View;
    TThroughText& kept = tThroughText;
    bool asTheyAre = true;
    for (int k = 0; k < ACount; ++k) {
        double raw = 0;
        RawOfCode(view, ACodes[k], raw);
        const uint64_t bits = std::bit_cast<uint64_t>(raw);
        const unsigned slot = unsigned((bits * 0x9E3779B97F4A7C15ull) >> 58);
        if (kept.Bits[slot] == bits) {
            AValues[k] = kept.Value[slot];
        } else {
            bool asItIs = true;
            AValues[k] = ThroughTextToKeep(kept, bits, slot, asItIs);
            asTheyAre = asTheyAre && asItIs;
        }
    }
    return asTheyAre;
}

bool TObjectNode::GetViewNumber(const QString& ACode, double& ARaw) const {
    return HotViewValue(*View, ACode, ARaw);
}

// The calculation's hot lookup: a dynamic line or a number field of the view is read as the
// text route of GetStrByCode would read it (step 4), without making the text. Everything
// else takes that route. Node classes that extend GetStrByCode ask this base first, so
// they answer these names alike.
bool TObjectNode::GetValueByCode(const QString& ACode, double& AValue) {
    if (double raw = 0; HotViewValue(*View, ACode, raw)) {
        AValue = CalcValueThroughText(raw);
        return true;
    }
    QString text;
    if (!GetStrByCode(ACode, text))
        return false;
    AValue = rtl::StrToFloatDef(text, 0);
    return true;
}

// ---- quantity variables ----------------------------------------------------------------------

void TObjectNode::SetVarCode(const QString& AText) {
    if (VarCode.compare(AText, Qt::CaseInsensitive) == 0)
        return;
    VarCode = AText;
    TModelDocument* doc = BaseFile();
    auto* unit = dynamic_cast<TStructNode*>(StructNode());
    if (doc && unit && doc->IsUseBudgetAmountvarCode())
        unit->RecalcVarCodeUsers(VarCode, this);
}

QString TObjectNode::ReplaceVarCodesInText(TObjectNode* ALine, int AVersion) {
    QString text = ALine->View->AmountExpression;
    TObjectNode* unit = ALine->StructNode();
    if (!unit)
        return text;
    const std::vector<TIdentifier> identifiers = ScanIdentifiers(text);
    // From the last to the first, so that every replacement lands at its own place.
    for (auto it = identifiers.rbegin(); it != identifiers.rend(); ++it) {
        TObjectNode* source = FindByVarCode(unit, text.mid(it->Start, it->Length), ALine);
        if (!source)
            continue;
        const TObjView& sv = *source->View;
        const double quantity = AVersion > 120 ? sv.UnitsRate * sv.Amount : sv.Amount;
        text.replace(it->Start, it->Length, rtl::FloatToStr(quantity));
    }
    return text;
}

void TObjectNode::ReplaceVarCodes(int AVersion) {
    auto visit = [&](auto& self, TObjectNode* ANode) -> void {
        if (ANode->IsAnalysis())
            return;
        const int kind = ANode->Attrib;
        if ((kind == saPart || kind == saBill || kind == saRation || kind == saZC) &&
            !ANode->View->AmountExpression.isEmpty())
            ANode->View->AmountExpression = ReplaceVarCodesInText(ANode, AVersion);
        for (int i = 0; i < ANode->NodeCount(); ++i)
            self(self, ANode->Nodes(i));
    };
    visit(visit, this);
}

}  // namespace qv::model
