#pragma once
// "批量设置工料机价格" without its widgets: the price fields a resource offers, the value one
// resource receives from the choices of the dialog (a typed value, or A plus B, A minus B, A
// times a factor or the value of an expression), and the apply over the summary items of a
// structure node's resource list.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qv::model {
class TBasicItem;
class TBasicList;
class TModelDocument;
class TObjectNode;
}  // namespace qv::model

namespace qv::tools::editing {

// The item of source A that stands for a typed value.
QString BatchPriceInputValue();  // "输入值"
// The nine price fields of every resource, then the fields a summary item adds ("除税价",
// "税率", "含税价").
QStringList BatchPriceBaseFields();
QStringList BatchPriceProjectFields();
// The operations: "加", "减", "乘系数", "乘计算式".
QStringList BatchPriceOperations();

// What the dialog's controls hold; empty texts stand for no choice.
struct TBatchPriceChoice {
    QString Target;
    QString SourceA;    // a field or BatchPriceInputValue()
    QString Operation;  // one of BatchPriceOperations()
    QString SourceB;
    QString InputText;      // the typed value, factor or expression
    QString CalcValueText;  // the shown value of the expression
};

// Whether the second operand is asked: a field as source A and neither factor operation.
bool BatchPriceUsesB(const TBatchPriceChoice& AChoice);
// Whether OK may apply: a target and a source (a typed value or a field). Without a source
// every target would become 0.
bool BatchPriceChoiceComplete(const TBatchPriceChoice& AChoice);
// The value one resource receives; AFieldValue reads the resource's value of a field.
double BatchPriceValue(const TBatchPriceChoice& AChoice, const std::function<double(const QString&)>& AFieldValue);
// The shown value of an expression, or an empty text when it does not evaluate.
QString BatchPriceExpressionValue(model::TModelDocument* ADocument, const QString& AText);

// A summary item's value of a field (0 for none).
double ProjectItemPriceField(const model::TBasicItem* AItem, const QString& AField);
// Writes a field of a summary item, "含税价" with the market price derived from it.
void SetProjectItemPriceField(model::TBasicList* AList, model::TBasicItem* AItem, const QString& AField,
                              double AValue);

// Applies the choice to every item with consumption of the list (AAll) or to the selected
// items; false when nothing was applied (incomplete choice or no item).
bool ApplyBatchBasicPrice(model::TBasicList* AList, const std::vector<model::TBasicItem*>& ASelected, bool AAll,
                          const TBatchPriceChoice& AChoice);

// ---- the resource library --------------------------------------------------------------------

// The fields a library row adds: "除税价", "税率", "营业税率", "含税价".
QStringList BatchPriceLibraryFields();
// The library grid's column id of a field (10 定额价, 30 市场价, 11 预算价, 14..18 A..E单价,
// 32 除税价, 33 税率, 35 营业税率, 36 含税价); -1 for "其他价", which a library does not keep.
int LibraryPriceColumn(const QString& AField);
// A library row's value of a field: the library record's prices, the working prices, the
// resource's tax fields (0 on other rows and for "其他价").
double LibraryNodePriceField(const model::TObjectNode* ANode, const QString& AField);

// What the library window hands over: its rows (all with a node, and the selected ones) and
// the write of a typed text into a row's cell by column id, as the grid's own edit stores it
// (true when stored).
struct TLibraryPriceRows {
    std::vector<model::TObjectNode*> All;
    std::vector<model::TObjectNode*> Selected;
    std::function<bool(model::TObjectNode*, int AColumn, const QString& AText)> Write;
};

// Writes the rounded value (2 decimals) of every chosen row; an analysis line that took a
// value is copied to every other line of the library of the same kind and library record
// (code, name, short name, 规格型号, unit without case), each keeping its own amount. False
// when the choice is incomplete; AChanged tells whether a row was changed.
bool ApplyBatchLibraryPrice(model::TObjectNode* ALibraryRoot, const TLibraryPriceRows& ARows, bool AAll,
                            const TBatchPriceChoice& AChoice, bool& AChanged);

}  // namespace qv::tools::editing
