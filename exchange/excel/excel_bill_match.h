#pragma once
// "清单匹配导入" and "工程量匹配导入" of the workbook import: the page's bills stay, and each
// bill that matches a bill row of the sheet (by code of nine or twelve characters, name, unit
// and features as chosen) takes the norm items and main materials under that row, or the
// quantities of the row and of the norm rows under it.

#include "exchange/excel/excel_columns.h"
#include "exchange/excel/excel_rows.h"

#include <QString>
#include <QStringList>

namespace qv::documents {
class TBudgetDataBase;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
class TSheetNode;
}  // namespace qv::model

namespace qv::exchange {

struct TBillMatchOptions {
    bool Code = true;      // "编号"
    bool TwelveDigits = false;  // "12位" (else "9位")
    bool Name = true;      // "名称"
    bool Unit = false;     // "单位"
    bool Features = false; // "特征"
    int StartRow = 1;
    bool AllowSJ = false;
};

class TExcelBillMatch {
public:
    TExcelBillMatch(documents::TProjectFile& AFile, documents::TBudgetDataBase* ADataBase, const TExcelRowTable& ATable,
                    const TExcelColumnMap& AMap, const TBillMatchOptions& AOptions);

    // "清单匹配导入": every bill of the page with only blank lines under it. Answers the number
    // of bills handled; FailedBills lists those whose rows could not all be read.
    int ImportRations(model::TSheetNode* APage);
    // "工程量匹配导入": every bill of the page.
    int UpdateQuantities(model::TSheetNode* APage);
    QStringList FailedBills;

    bool ImportRowsIntoBill(model::TObjectNode* ABill);
    bool UpdateBillQuantities(model::TObjectNode* ABill);

private:
    // The row facts read once per action.
    struct TFacts {
        bool Counts = false;
        int Kind = 0;
        QString Code, Name, Unit, Features, Quantity;
    };
    void readFacts();
    bool billMatches(const model::TObjectNode* ABill, const TFacts& ARow, bool AQuantityRule) const;

    documents::TProjectFile& fFile;
    documents::TBudgetDataBase* fDb;
    const TExcelRowTable& fTable;
    const TExcelColumnMap& fMap;
    TBillMatchOptions fOptions;
    std::vector<TFacts> fFacts;
};

}  // namespace qv::exchange
