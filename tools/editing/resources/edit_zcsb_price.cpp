/*
 * Turns the resources of kind saZC on a page into editable price rows and writes the edited rows
 * back. ZcPriceRows makes one row per resource GUID and stores each editable text twice, as listed
 * and as edited. ApplyZcPriceRows looks each GUID up again and writes the fields that differ:
 * price and remark to the summary item, features to the lines that use it. Rows point to a line of
 * the page, so they have to be applied while that line still exists.
 */
#include "tools/editing/resources/edit_zcsb_price.h"

#include "model/basic_item.h"
#include "model/basic_list.h"
#include "model/budget_utils.h"
#include "model/obj_view.h"
#include "model/object_node.h"
#include "model/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QSet>

#include <functional>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {

// Visits the descendants in pre-order, each parent before its children; AParent itself is not
// visited.
void walk(TObjectNode* AParent, const std::function<void(TObjectNode*)>& AVisit) {
    for (int i = 0; i < AParent->NodeCount(); ++i) {
        TObjectNode* n = AParent->Nodes(i);
        AVisit(n);
        if (n->NodeCount() > 0)
            walk(n, AVisit);
    }
}

}  // namespace

std::vector<TZcPriceRow> ZcPriceRows(model::TStructNode* ANode, TObjectNode* APage) {
    std::vector<TZcPriceRow> rows;
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    if (!list || !APage)
        return rows;
    QSet<QString> met;
    walk(APage, [&](TObjectNode* n) {
        // A resource used on several lines gives one row, taken from its first line. The GUID is
        // noted before the kind is tested, so later lines of a rejected resource cost no second
        // look-up.
        if (n->NodeType != model::ntBasic || n->GLJGUID.isEmpty() || met.contains(n->GLJGUID))
            return;
        met.insert(n->GLJGUID);
        model::TBasicItem* I = list->GetItemByGUID(n->GLJGUID);
        if (!I || I->Attrib != model::saZC)
            return;
        TZcPriceRow r;
        r.Key = n->GLJGUID;
        r.Line = n;
        r.Code = I->Code;
        r.Name = I->Name + u' ' + I->SpecName;
        r.Units = I->Units;
        r.Amount = I->Amount;
        r.Price = I->Price;
        r.FloatRate = I->FloatRate;
        r.RealPrice = I->RealPrice;
        r.ListedIndContent = r.IndContent = n->View ? n->View->IndContent : QString();
        r.ListedNewPrice = r.NewPrice = rtl::FormatFloat(QStringLiteral("0.##"), I->NewPrice);
        r.ListedRemark = r.Remark = I->Remark;
        rows.push_back(r);
    });
    return rows;
}

// Compares the listed and edited texts as numbers instead of asking the item. An item price of
// 12.346 is listed as 12.35; an untouched row compares 12.35 with 12.35, so the item keeps its
// unrounded price. Text that is not a number counts as 0.
bool ZcPriceChanged(const TZcPriceRow& R) {
    return !model::FloatEquals(rtl::StrToFloatDef(R.NewPrice.trimmed(), 0),
                               rtl::StrToFloatDef(R.ListedNewPrice.trimmed(), 0));
}

bool ApplyZcPriceRows(model::TStructNode* ANode, const std::vector<TZcPriceRow>& ARows) {
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    if (!list)
        return false;
    bool changed = false;
    for (const TZcPriceRow& R : ARows) {
        model::TBasicItem* I = list->GetItemByGUID(R.Key);
        if (!I)
            continue;
        if (ZcPriceChanged(R)) {
            I->SetNewPrice(rtl::StrToFloatDef(R.NewPrice.trimmed(), 0));
            changed = true;
            // A new price may file the line elsewhere: fetch it again.
            if (!(I = list->GetItemByGUID(R.Key)))
                continue;
        }
        // Case is ignored, so a remark that differs from the listed one in case alone is not
        // written.
        if (R.Remark.compare(R.ListedRemark, Qt::CaseInsensitive) != 0) {
            I->SetRemark(R.Remark);
            list->UpdateCheckValue(I);
            changed = true;
        }
        // Compared with what the line holds now, not with the listed text. A new text goes to the
        // lines the list finds for the item, not just to R.Line.
        const QString lineFeatures = R.Line && R.Line->View ? R.Line->View->IndContent : QString();
        if (lineFeatures.compare(R.IndContent, Qt::CaseInsensitive) != 0) {
            for (TObjectNode* n : list->LocalObjectByBasicItem(I, true))
                if (n->View)
                    n->View->SetIndContent(R.IndContent);
            changed = true;
        }
    }
    return changed;
}

// Code 1/2 with title A gives a name that starts with 1_2-A. No file extension is added.
QString ZcPriceExportName(const QString& APageCode, const QString& APageTitle) {
    QString name = APageCode + u'-' + APageTitle + QStringLiteral("主材价格");
    // Texts of the project must not lead the file elsewhere.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\')
            c = u'_';
    return name;
}

}  // namespace qv::tools::editing
