#include "tools/editing/guidance/bill_point_to_ration.h"

#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"

#include <QStringList>

namespace qv::tools::editing {

bool IsGuidanceHeading(const model::TBillZYItemRec& ARecord) { return ARecord.fCode == QStringLiteral("*"); }

QString ComposeGuidanceText(const model::TBillNode& ABill, int AMode) {
    QStringList lines;
    auto line = [&lines](const QString& text) { lines << QStringLiteral("%1、%2").arg(lines.size() + 1).arg(text); };
    if (AMode == gtmRationNames) {
        for (int i = 0; i < ABill.ZyItemCount(); ++i)
            if (const model::TBillZYItemRec* r = ABill.ZyItems(i); r && r->fSelected && !IsGuidanceHeading(*r))
                line(r->fName);
    } else {
        for (int i = 0; i < ABill.Inds.ItemCount(); ++i) {
            const model::TNameValues* f = ABill.Inds.Items(i);
            if (!f || !f->Selected)
                continue;
            line(AMode == gtmOnlyValue ? f->ResultValue : f->name + QStringLiteral(":") + f->ResultValue);
        }
    }
    return lines.join(QStringLiteral("\n"));
}

int ApplyBillPointToRation(model::TBillNode& ABill, const TBillPointToRationResult& AValues,
                           const TGuidanceRationLookup& ALookup) {
    ABill.View->SetName(AValues.Name);
    ABill.View->SetAmountExpression(AValues.Expression);
    ABill.View->SetIndContent(AValues.FeatureText);
    int inserted = 0;
    // The codes first: fetching may run library code that touches the entries.
    QStringList codes;
    for (int i = 0; i < ABill.ZyItemCount(); ++i)
        if (const model::TBillZYItemRec* r = ABill.ZyItems(i); r && r->fSelected && !IsGuidanceHeading(*r))
            codes << r->fCode;
    for (const QString& code : codes) {
        std::unique_ptr<model::TObjectNode> ration = ALookup ? ALookup(code) : nullptr;
        if (!ration)
            continue;
        model::TObjectNode* last = ABill.GetLastChild2();
        if (last && int(last->Attrib) % 128 == model::saBlank)
            ABill.InsertNodeBefore(last, std::move(ration));
        else
            ABill.AddNode(std::move(ration));
        ++inserted;
    }
    return inserted;
}

QString GuidanceLibraryIndex(const QString& ADataBaseIndexStr) {
    const qsizetype semi = ADataBaseIndexStr.indexOf(QLatin1Char(';'));
    return semi < 0 ? ADataBaseIndexStr : ADataBaseIndexStr.left(semi);
}

}  // namespace qv::tools::editing
