#include "tools/editing/resources/prices/edit_zcsb_price.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "platform/workbook/workbook_writer.h"

#include <QSet>

#include <functional>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {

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
        r.ListedIndContent = r.IndContent = n->View ? n->View->IndContent.Text() : QString();
        r.ListedNewPrice = r.NewPrice = rtl::FormatFloat(QStringLiteral("0.##"), I->NewPrice);
        r.ListedRemark = r.Remark = I->Remark;
        rows.push_back(r);
    });
    return rows;
}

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
        if (R.Remark.compare(R.ListedRemark, Qt::CaseInsensitive) != 0) {
            I->SetRemark(R.Remark);
            list->UpdateCheckValue(I);
            changed = true;
        }
        const QString lineFeatures = R.Line && R.Line->View ? R.Line->View->IndContent.Text() : QString();
        if (lineFeatures.compare(R.IndContent, Qt::CaseInsensitive) != 0) {
            for (TObjectNode* n : list->LocalObjectByBasicItem(I, true))
                if (n->View)
                    n->View->SetIndContent(R.IndContent);
            changed = true;
        }
    }
    return changed;
}

QString ZcPriceExportName(const QString& APageCode, const QString& APageTitle) {
    QString name = APageCode + u'-' + APageTitle + QStringLiteral("主材价格");
    // Texts of the project must not lead the file elsewhere.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\')
            c = u'_';
    return name;
}

bool ExportZcPriceRows(const std::vector<TZcPriceRow>& ARows, const QString& ATitle, const QString& AFileName,
                       QString* AError, QString* AWritten) {
    QString target = AFileName;
    if (target.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        target += u'x';
    if (AWritten)
        *AWritten = target;
    workbook::TWorkbookWriter w(target);
    const int sheet = w.AddSheet(QStringLiteral("主材价格"));
    // The grid export's layout: the title over A1:J1, the captions from column B.
    workbook::TCellFormat title;
    title.fontName = QStringLiteral("楷体");
    title.fontSize = 16;
    title.hAlign = workbook::HAlign::Center;
    w.MergeRange(sheet, {0, 0, 0, 9}, ATitle, title);
    workbook::TCellFormat caption;
    caption.fontName = QStringLiteral("楷体");
    caption.fontSize = 12;
    const char* captions[] = {"编号", "名称", "项目特征", "单位", "数量", "市场价", "品牌"};
    const double widths[] = {12, 24, 28, 8, 12, 12, 16};
    for (int i = 0; i < 7; ++i) {
        w.WriteText(sheet, 1, i + 1, QString::fromUtf8(captions[i]), caption);
        w.SetColumnWidth(sheet, i + 1, i + 1, widths[i]);
    }
    workbook::TCellFormat text;
    text.textPrefix = true;
    int row = 2;
    for (const TZcPriceRow& R : ARows) {
        const QString cells[] = {R.Code, R.Name, R.IndContent, R.Units,
                                 rtl::FormatFloat(QStringLiteral("0.###"), R.Amount), R.NewPrice, R.Remark};
        for (int i = 0; i < 7; ++i)
            if (!cells[i].isEmpty())
                w.WriteText(sheet, row, i + 1, cells[i], i == 4 || i == 5 ? workbook::TCellFormat{} : text);
        ++row;
    }
    return w.Save(AError);
}

}  // namespace qv::tools::editing
