#pragma once
// "主材价格编辑": the main materials of one page with their quantities and prices; market
// price, features and brand edited in the grid.

#include "app/windows/base_dlg.h"
#include "tools/editing/resources/prices/edit_zcsb_price.h"

#include <vector>

class QPushButton;
class QTreeWidget;

namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

class TEditZcsbPriceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    enum TColumn {
        tcCode, tcName, tcIndContent, tcUnit, tcAmount, tcPrice, tcScj, tcFloatRate, tcRealPrice, tcGLJGuID,
        tcCompScj, tcCompFloatRate, tcRemark, tcCompRemark, tcCount
    };
    explicit TEditZcsbPriceDlg(QWidget* AParent = nullptr);
    void Fill(model::TStructNode* AStructNode, model::TObjectNode* ASheetNode);
    // The rows with what the user typed.
    std::vector<TZcPriceRow> Rows() const;

    QTreeWidget* lstZcPrice;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnExportExcel;  // "导出Excel"
    // "导出Excel": the shared save dialog proposes the page's code, "-", its title and
    // "主材价格"; the rows as typed are written under that title.
    void act_ExportExcelExecute();

private:
    void paintRow(int ARow);

    QString FExportTitle;

    std::vector<TZcPriceRow> FRows;
};

// True only when OK applied at least one change; the caller recalculates the node.
bool ShowEditZcsbPriceDlg(model::TStructNode* AStructNode, model::TObjectNode* ASheetNode);

}  // namespace qv::tools::editing
