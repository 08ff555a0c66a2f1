#pragma once
// The two "来源反查" views: the bills and rations that name an index item under their
// divisions ("只显示分部", "全部展开", "关闭"), and the resource items that carry a
// big-material code.

#include "app/windows/base_dlg.h"
#include "tools/pricing/index/index_sources.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qv::tools::pricing {

class TIndexTableBudgetNodeSourceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    enum { colLineNo, colCode, colName, colFeatures, colUnits, colQuantity, colCount };
    TIndexTableBudgetNodeSourceDlg(model::TStructNode* ANode, const QString& AName, QWidget* parent = nullptr);

    QLabel* lblName;
    QTreeWidget* lstSource;
    QPushButton* btnOnlyParts;
    QPushButton* btnExpandAll;
    QPushButton* btnClose;

    // "只显示分部": every division row collapsed with its sub-rows.
    void ShowOnlyParts();

private:
    TIndexSourceRows FRows;
};

class TIndexTableBasicListSourceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    enum { colNo, colCode, colName, colSpec, colUnits, colPrice, colAmount, colCount };
    TIndexTableBasicListSourceDlg(model::TStructNode* ANode, const QString& ACode, QWidget* parent = nullptr);

    QLabel* lblCode;
    QTreeWidget* lstSource;
    QPushButton* btnClose;
};

}  // namespace qv::tools::pricing
