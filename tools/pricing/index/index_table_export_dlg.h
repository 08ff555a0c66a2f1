#pragma once
// "导出Excel" of an index table: a choice list ("选择", "表名称") of the overview and the cost
// tables, all checked at start; OK asks for the workbook and writes the checked sheets.

#include "app/windows/base_dlg.h"

#include <vector>

class QPushButton;
class QTreeWidget;

namespace qv::documents {
class TIndexTable;
}

namespace qv::tools::pricing {

class TIndexTable_ExprotExcelDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    enum { colSelect, colName };
    explicit TIndexTable_ExprotExcelDlg(const documents::TIndexTable& ATable, QWidget* parent = nullptr);

    QTreeWidget* lstTables;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Positions of the checked rows, in list order.
    std::vector<int> CheckedChoices() const;
};

// The workbook's name as chosen: a name ending in ".xls" is written as ".xlsx", a name
// without an extension gets ".xlsx".
QString IndexWorkbookPath(const QString& AChosen);

}  // namespace qv::tools::pricing
