#pragma once
// The resource import from a worksheet without its window: rows of cell texts with their
// exclusion and kind, the column mapping of eight fields, recognising kinds by the unit, and
// the import that appends to a library's pages or replaces the library by five new pages.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace qv::documents {
class TBaseFile;
}

namespace qv::libraries {

struct TExcelResourceRow {
    bool excluded = false;
    QString kind = QStringLiteral("主材");  // 人工, 材料, 机械, 主材 or 设备
    QStringList cells;                       // worksheet columns from A
};

// The fields in the dialog's order; each maps to a worksheet column (0 = A) or -1.
enum TExcelField { efCode, efName, efSimpleName, efSpecName, efUnits, efBudgetPrice, efOldPrice, efSCPrice, efCount };
using TExcelMapping = std::array<int, efCount>;

// 编号 B, 名称 C, 简称 D, 规格 E, 单位 F, 定额价 G, 市场价 H, 预算价 I.
TExcelMapping DefaultExcelMapping();
// Each row's kind by the trimmed unit: 工日 labour, 台班 machine, anything else material.
void RecognizeTypes(std::vector<TExcelResourceRow>& ARows, int AUnitColumn);
// The page titles in the order the import creates them.
const QStringList& ResourcePageTitles();

// Appends (AAppend) to ATarget's pages titled like the kinds (missing ones created and
// appended to the root), or replaces AOwn's content by the five pages and fills them. Rows
// excluded or of an unknown kind import nothing. The nodes are built before any page changes,
// so a failure leaves both libraries as they were.
bool ImportExcelResources(const std::vector<TExcelResourceRow>& ARows, const TExcelMapping& AMapping,
                          bool AAppend, documents::TBaseFile& ATarget, documents::TBaseFile& AOwn,
                          const std::function<void(int)>& AProgress, QString& AMessage);

}  // namespace qv::libraries
