// A node's values by code (the vocabulary through which expressions, fee items, cost tables
// and reports read a node) and the quantity variables of its lines.

#include "model/ammount_expression.h"
#include "model/model_document.h"
#include "model/obj_view.h"
#include "model/obj_vs_view.h"
#include "model/object_node.h"
#include "model/quantity_evaluation.h"
#include "model/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QVariant>
#include <vector>

namespace qv::model {

namespace {

// A named value as text: texts as they are, numbers in the general 15-digit form.
QString ValueText(const QVariant& AValue) {
    if (AValue.typeId() == QMetaType::QString)
        return AValue.toString();
    return DecimalText(AValue.toDouble());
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
        // A digit cannot begin an identifier but does not shield the letters after it: 2A1 yields
        // A1 at offset 1, and 1e5 yields e5.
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

}  // namespace

bool TObjectNode::GetStrByCode(const QString& ACode, QString& AValue) {
    if (ACode.isEmpty())
        return false;
    if (ACode.compare(QStringLiteral("GCLMX"), Qt::CaseInsensitive) == 0)
        if (TAmmountExpression* details = GetAmmountExpression()) {
            AValue = DecimalText(details->Total);
            return true;
        }
    // The mark is dropped and the whole lookup runs again on the rest; if that fails, the marked
    // code itself is tried below. A lone mark leaves an empty code, which ends the recursion.
    if (ACode.startsWith(u'!') && GetStrByCode(ACode.mid(1), AValue))
        return true;
    QVariant value;
    // Named values come before quantity variables, so a line whose variable code equals a view
    // name is never found by that code here.
    if (View->GetValueByName(ACode, value) || (VsView && VsView->GetValueByName(ACode, value))) {
        AValue = ValueText(value);
        return true;
    }
    TModelDocument* doc = BaseFile();
    TObjectNode* unit = StructNode();
    if (AmountEvaluating() && doc && unit && doc->IsUseBudgetAmountvarCode())
        if (TObjectNode* line = FindByVarCode(unit, ACode, this)) {
            AValue = DecimalText(line->View->UnitsRate * line->View->GetAmount());
            return true;
        }
    if (ACode.startsWith(u't') || ACode.startsWith(u'T')) {
        QString feeCode = FeeCode.trimmed();
        // The nearest non-blank code wins. With a blank code here and F1 on the parent, tX is
        // looked up as tX_F1.
        for (TObjectNode* p = ParentNode(); feeCode.isEmpty() && p; p = p->ParentNode())
            feeCode = p->FeeCode.trimmed();
        auto* structNode = dynamic_cast<TStructNode*>(unit);
        TStructRecord* data = structNode ? structNode->GetDynamicData() : nullptr;
        if (!feeCode.isEmpty() && data)
            return data->GetStrByCode(ACode + u'_' + feeCode, AValue);
    }
    return false;
}

// Text that is not a number still counts as found and gives 0, so true does not prove a numeric
// value. On false AValue keeps what it held.
bool TObjectNode::GetValueByCode(const QString& ACode, double& AValue) {
    QString text;
    if (!GetStrByCode(ACode, text))
        return false;
    AValue = rtl::StrToFloatDef(text, 0);
    return true;
}

// ---- quantity variables ----------------------------------------------------------------------

void TObjectNode::SetVarCode(const QString& AText) {
    // Case does not count as a change: setting a1 over A1 keeps the old spelling and triggers no
    // recalculation.
    if (VarCode.compare(AText, Qt::CaseInsensitive) == 0)
        return;
    VarCode = AText;
    TModelDocument* doc = BaseFile();
    auto* unit = dynamic_cast<TStructNode*>(StructNode());
    if (doc && unit && doc->IsUseBudgetAmountvarCode())
        unit->RecalcVarCodeUsers(VarCode, this);
}

// Returns the new text and leaves ALine as it is. With A1 = 3 and B2 = 10, A1+B2 becomes A1+10 and
// then 3+10; names without a source line stay.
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
        // With rate 100 and amount 2.5, version 121 writes 250 while version 120 writes 2.5.
        const double quantity = AVersion > 120 ? sv.UnitsRate * sv.Amount : sv.Amount;
        text.replace(it->Start, it->Length, DecimalText(quantity));
    }
    return text;
}

void TObjectNode::ReplaceVarCodes(int AVersion) {
    auto visit = [&](auto& self, TObjectNode* ANode) -> void {
        // Ends the walk for the whole subtree, whereas a node of another kind is merely left
        // unchanged and its children are still visited.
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
