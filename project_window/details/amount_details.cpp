/*
 * Holds the rules of the quantity detail lines apart from the widgets: how a line becomes cells,
 * which cells may change, what an edit stores and how lines are copied, pasted and cleared. The
 * functions keep no state and work on the expression or line passed in. None of them recalculates;
 * a caller that changes lines has to call Calculate itself, and CommitAmountCell reports through
 * Recalc when that is needed.
 */
#include "project_window/details/amount_details.h"

#include "model/content/ammount_expression.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/content/obj_data.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/content/quantity_evaluation.h"
#include "platform/rtl/rtl.h"

#include <algorithm>
#include <cmath>

namespace qv::project_window::details {

using model::TAmmountExpression;
using model::TAmmountExpressionItem;

// The order here, in AmountLineCells and in the column numbers of CommitAmountCell must agree, and
// the count must equal AmountDetailColumns.
QStringList AmountDetailCaptions() {
    return {QStringLiteral("序号"), QStringLiteral("计算内容"), QStringLiteral("引用代码"), QStringLiteral("计算式"),
            QStringLiteral("数值"), QStringLiteral("不累加"),   QStringLiteral("备注"),     QStringLiteral("类型")};
}

QStringList AmountLineCells(const TAmmountExpressionItem& l) {
    return {QString::number(l.Index),
            l.Content,
            l.Code,
            l.Expression,
            rtl::FloatToStr(l.Value),
            l.NoSum ? QStringLiteral("True") : QStringLiteral("False"),
            l.Remark,
            QString::number(l.ItemType)};
}

QString AmountTotalText(double total, int decimals) {
    // The mask is built from the count: 3 gives "0.000" and 0 gives "0" without a point.
    if (decimals >= 0 && decimals <= 4)
        return rtl::FormatFloat(decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0'),
                                total);
    return rtl::FloatToStr(total);
}

QString AmountTotalCaption(double total, int decimals) {
    return QStringLiteral(" 汇总结果: ") + AmountTotalText(total, decimals);
}

QString HalfWidthParentheses(const QString& text) {
    QString out = text;
    // The added blank keeps the text as wide in characters as a full-width sign looks: "（1+2）*3"
    // becomes "( 1+2) *3".
    out.replace(QStringLiteral("（"), QStringLiteral("( "));
    out.replace(QStringLiteral("）"), QStringLiteral(") "));
    return out;
}

bool ExpressionColumnReadOnly(const model::TBudgetColumn* columns) {
    // Without a column set, or without a column 11 in it, the expression counts as editable.
    const model::TColumn* c = columns ? columns->GetColumns(11) : nullptr;
    return c && c->fOnlyRead;
}

bool AmountCellEditable(bool readOnly, bool expressionReadOnly, int col) {
    if (readOnly || col <= 0 || col == AmountValueColumn || col >= AmountDetailColumns)
        return false;
    return !(expressionReadOnly && (col == AmountExpressionColumn || col == AmountNoSumColumn));
}

TAmountCommit CommitAmountCell(TAmmountExpressionItem& l, int col, const QString& text) {
    TAmountCommit r;
    // Reports whether the field was really replaced, so the result can go straight into Changed.
    auto store = [&](QString& field, const QString& value) {
        if (model::SameLatinText(field, value))
            return false;
        field = value;
        return true;
    };
    switch (col) {
    case 1:
        r.Changed = store(l.Content, text);
        break;
    case 2:
        // Other lines can refer to this code in their expressions, so a new code calls for a
        // recalculation, while content and remark do not.
        r.Changed = r.Recalc = store(l.Code, text);
        break;
    case 3:
        // Compared as typed; what is stored has the half-width parentheses.
        if (!model::SameLatinText(l.Expression, text)) {
            l.Expression = HalfWidthParentheses(text);
            r.Changed = r.Recalc = true;
        }
        break;
    case 5:
        // The flag is stored without a comparison, so each commit of this column reports a change.
        l.NoSum = text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        r.Changed = r.Recalc = true;
        break;
    case 6:
        r.Changed = store(l.Remark, text);
        break;
    case 7:
        l.ItemType = rtl::StrToIntDef(text.trimmed(), 0);
        r.Changed = true;
        break;
    default:
        break;
    }
    return r;
}

void CopyAmountLineFields(const TAmmountExpressionItem& s, TAmmountExpressionItem& d) {
    d.Code = s.Code;
    d.ItemType = s.ItemType;
    d.Content = s.Content;
    d.Expression = s.Expression;
    d.Value = s.Value;
    d.NoSum = s.NoSum;
    d.Remark = s.Remark;
}

void CopyAmountLines(const TAmmountExpression& source, std::vector<int> indices, TAmmountExpression& dest) {
    std::sort(indices.begin(), indices.end());
    // unique removes only neighbouring duplicates, so the sort must come first: 3, 1, 3 becomes 1,
    // 3.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // dest is emptied before source is read, so the two must be different objects.
    dest.ClearItems();
    for (int i : indices)
        if (const TAmmountExpressionItem* s = source.GetItems(i))
            CopyAmountLineFields(*s, *dest.AddItem());
}

void PasteAmountLines(TAmmountExpression& target, const TAmmountExpression& pasted, int before) {
    const bool insert = before >= 0 && before < target.GetItemCount();
    for (int i = 0; i < pasted.GetItemCount(); ++i) {
        // Each pasted line goes before the focused line, so the pasted lines keep their order.
        TAmmountExpressionItem* l = insert ? target.InsertItem(before + i) : target.AddItem();
        CopyAmountLineFields(*pasted.GetItems(i), *l);
    }
}

// Codes, flags and types are kept in both modes, and the total is left for the caller to
// recalculate.
void ClearAmountLines(TAmmountExpression& e, bool names) {
    for (int i = 0; i < e.GetItemCount(); ++i) {
        TAmmountExpressionItem* l = e.GetItems(i);
        if (names) {
            l->Content.clear();
            l->Remark.clear();
        }
        l->Expression.clear();
        l->Value = 0;
    }
}

bool SetAmountDecimals(TAmmountExpression& e, const QString& text) {
    // No range is enforced: 7 is stored as typed, and AmountTotalText then uses the shortest form.
    const int d = rtl::StrToIntDef(text.trimmed(), 0);
    if (d == e.Decimals)
        return false;
    e.Decimals = d;
    return true;
}

QString AmountWriteBackExpression(int unitsRate) {
    // Rates of 1, 0 or below need no division; a rate of 10 gives "([GCLMX])/10".
    if (unitsRate < 2)
        return QStringLiteral("[GCLMX]");
    return rtl::Format(QStringLiteral("(%s)/%d"), {QStringLiteral("[GCLMX]"), unitsRate});
}

bool AmountLineUnevaluable(TAmmountExpression& e, int index) {
    const TAmmountExpressionItem* l = e.GetItems(index);
    model::TModelDocument* doc = e.Node ? e.Node->BaseFile() : nullptr;
    // A value clearly different from 0 is taken as proof that the expression was evaluated, which
    // saves parsing it again. Only lines at about 0 go on, where "2-2" and an expression that
    // cannot be parsed look alike.
    if (!l || !doc || l->Expression.trimmed().isEmpty() || std::fabs(l->Value) > 1e-8)
        return false;
    const QString text = model::ReplaceNameTokens(l->Expression, [&](const QString& n, QString& r) {
        if (!e.GetStrByCode(n, r))
            return false;
        // The brackets keep the inserted text together as one operand: with A standing for "1+2",
        // "A*3" becomes "(1+2)*3" and not "1+2*3".
        r = u'(' + r + u')';
        return true;
    });
    double value = 0;
    // Only success or failure counts here; the computed value is dropped.
    return !doc->EvalExpression(text, e.Node, value);
}

model::TAmmountExpression* AmountExpressionOf(model::TObjectNode* n) {
    // The null test lets callers pass the focused node without checking it first.
    if (!n || (n->Attrib != model::saBill && n->Attrib != model::saRation))
        return nullptr;
    return n->GetAmmountExpression();
}

}  // namespace qv::project_window::details
