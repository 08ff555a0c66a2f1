#pragma once
// "主材价格编辑" without its widgets: the main materials used on one page (one row per
// resource key, the features of the first line met), and the apply of typed market prices,
// brands and features.

#include <QString>

#include <vector>

namespace qv::model {
class TBasicItem;
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

struct TZcPriceRow {
    QString Key;                          // the resource key
    model::TObjectNode* Line = nullptr;   // the line that gave the features
    QString Code, Name, Units;            // Name: name, a blank, 规格型号
    double Amount = 0, Price = 0, FloatRate = 0, RealPrice = 0;
    // As listed, and as the user typed them.
    QString ListedIndContent, ListedNewPrice, ListedRemark;
    QString IndContent, NewPrice, Remark;
};

// The rows of the page's main materials with quantity, in walk order.
std::vector<TZcPriceRow> ZcPriceRows(model::TStructNode* ANode, model::TObjectNode* APage);
// The market price cell differs from the listed one (both read as numbers, 0 for none).
bool ZcPriceChanged(const TZcPriceRow& ARow);
// Writes what changed into the summary items (and the features into every line of the item);
// true when anything was applied.
bool ApplyZcPriceRows(model::TStructNode* ANode, const std::vector<TZcPriceRow>& ARows);
// The proposed export name: page code, "-", page title and "主材价格", path separators replaced.
QString ZcPriceExportName(const QString& APageCode, const QString& APageTitle);
// "导出Excel": the shown columns (编号, 名称, 项目特征, 单位, 数量, 市场价, 品牌) of the rows as
// typed, under the title, to a new xlsx workbook (a name ending in ".xls" becomes ".xlsx");
// written beside and renamed, so a failed write keeps the previous file. False with AError.
bool ExportZcPriceRows(const std::vector<TZcPriceRow>& ARows, const QString& ATitle, const QString& AFileName,
                       QString* AError = nullptr, QString* AWritten = nullptr);

}  // namespace qv::tools::editing
