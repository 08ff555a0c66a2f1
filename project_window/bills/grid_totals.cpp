/*
 * Turns values of the page and of the selected rows into text for the bill grid. For the footer,
 * FooterCellExists tells whether a column has a cell, while FooterText and FeeFooterText supply
 * its content. For the selection, SumSelection gathers counts and amounts, and SelectionTotalsText
 * words them. Nothing is kept between calls, and the nodes are only read.
 */
#include "project_window/bills/grid_totals.h"

#include "documents/records/fee.h"
#include "model/structure/column.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <cmath>

namespace qv::project_window {

using model::TObjectNode;

QString BaseFeeDisplayFormat(documents::TFee* fee) {
    for (int i = 0; fee && i < fee->GetItemCount(); ++i)
        if (documents::TFeeItem* item = fee->GetItems(i); item->GetCode() == QStringLiteral("综合单价")) {
            static const char* const formats[] = {"0", "0.#", "0.##", "0.###"};
            // The range check protects the array index; a negative number of decimals also ends at
            // "0.####".
            const int p = item->GetPoint();
            return QString::fromLatin1(p >= 0 && p <= 3 ? formats[p] : "0.####");
        }
    return {};
}

// Positions 0, 65 and 66 and the fee items have a cell even without a definition. Any other column
// needs a definition of style 1 or 4 with its total flag set. A cell may exist and still be empty,
// since FooterText has no value for many positions.
bool FooterCellExists(int p, bool fee, const model::TColumn* def) {
    if (fee || p == 0 || p == 65 || p == 66)
        return true;
    return def && (int(def->fColumnStyle) == 1 || int(def->fColumnStyle) == 4) && def->fHasTotal;
}

namespace {
// A page without audit view, or a name the view does not know, counts as 0, so the footer shows a
// zero and not an empty cell.
double auditValue(const TObjectNode* page, const QString& name) {
    if (!page->VsView)
        return 0;
    QVariant v;
    return page->VsView->GetValueByName(name, v) ? v.toDouble() : 0;
}
}  // namespace

QString FooterText(int p, const TObjectNode* page, int highest) {
    if (!page || !page->View)
        return {};
    const model::TObjView& v = *page->View;
    double value = 0;
    switch (p) {
    case 0: value = highest; break;
    case 15: value = v.Price; break;
    case 16: value = v.Rgf; break;
    case 17: value = v.Clf; break;
    case 18: value = v.Jxf; break;
    case 19: value = v.Zcf; break;
    case 20: value = v.Sbf; break;
    case 21: value = v.Qtf; break;
    case 22: value = v.Zgf; break;
    case 23: value = v.GetDePrice(); break;
    case 24: value = v.DeRgf; break;
    case 25: value = v.DeClf; break;
    case 26: value = v.DeJxf; break;
    case 27: value = v.DeZcf; break;
    case 28: value = v.DeSbf; break;
    case 29: value = v.DeQtf; break;
    case 60: value = auditValue(page, QStringLiteral("综合单价")); break;
    case 61: value = auditValue(page, QStringLiteral("综合合价")); break;
    case 65: value = page->VsView ? page->VsView->GetIncValue() : 0; break;
    case 66: value = page->VsView ? page->VsView->GetDecValue() : 0; break;
    default: return {};
    }
    // The format has no decimal places, so the footer shows whole amounts.
    return rtl::FormatFloat(QStringLiteral("0"), value);
}

QString FeeFooterText(documents::TFeeItem* AItem, const model::TObjectNode* APage) {
    if (!AItem || !APage || !AItem->GetSumNodeType().contains(QString::number(model::saSheet)))
        return {};
    return rtl::FloatToStr(APage->GetDynamicValueByName(AItem->GetCode()));
}

TSelectionTotals SumSelection(const std::vector<TObjectNode*>& rows, bool audit) {
    TSelectionTotals t;
    for (TObjectNode* n : rows) {
        // The remainder drops multiples of 128 from Attrib: 135 gives 7. A null entry becomes kind
        // 0 and must drop out at the next test, because n is dereferenced after it; neither saBill
        // nor saRation may therefore be 0.
        const int kind = n ? int(n->Attrib) % 128 : 0;
        if (kind != model::saBill && kind != model::saRation)
            continue;
        // Both start at 0 for each row, so a row without audit view adds nothing to the audit
        // total.
        double value = 0, submitted = 0;
        n->GetValueByCode(QStringLiteral("综合合价"), value);
        if (audit && n->VsView)
            n->GetValueByCode(QStringLiteral("送审综合合价"), submitted);
        if (kind == model::saBill) {
            ++t.Bills;
            t.BillTotal += value;
            t.BillAudit += submitted;
        } else {
            ++t.Rations;
            t.RationTotal += value;
            t.RationAudit += submitted;
        }
    }
    return t;
}

QString SelectionTotalsText(const TSelectionTotals& t, bool audit) {
    auto money = [](double d) { return rtl::FormatFloat(QStringLiteral("0.##"), d); };
    // Sums of doubles can leave a tiny rest where the exact result is zero: 0.1 + 0.2 - 0.3 gives
    // about 5.6e-17, which the tolerance treats as no amount.
    auto nonZero = [](double d) { return std::fabs(d) > 1e-8; };
    QString text;
    if (t.Rations > 0) {
        text += QStringLiteral("选中项定额共 %1 条，总金额 %2 (元);\n").arg(t.Rations).arg(money(t.RationTotal));
        if (audit && nonZero(t.RationAudit))
            text += QStringLiteral(" 送审金额 %1 (元);\n").arg(money(t.RationAudit));
    }
    if (t.Bills > 0) {
        text += QStringLiteral("选中项清单共 %1 条，总金额 %2 (元);").arg(t.Bills).arg(money(t.BillTotal));
        if (audit && nonZero(t.BillAudit))
            text += QStringLiteral(" 送审金额 %1 (元);\n").arg(money(t.BillAudit));
    }
    // Empty when the selection held neither norm items nor bills.
    return text;
}

}  // namespace qv::project_window
