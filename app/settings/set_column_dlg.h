#pragma once
// "列开关": the column records of one column set in an editor grid, edited in place. OK
// closes with true, "关闭(&C)" with false; keeping or dropping the edits is the opener's task.

#include "app/settings/column_edit.h"
#include "app/windows/base_dlg.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace qv::model {
class TBudgetColumn;
}

namespace qv::app {

class TSetColumn : public TBaseDlg {
    Q_OBJECT
public:
    TSetColumn(model::TBudgetColumn& columns, TColumnEntry entry, bool flag, QWidget* parent = nullptr);

    // The record an editor row refers to.
    model::TColumn* RecordOf(int row) const;
    // The colour dialog over the row's colour; on OK the colour is stored and shown.
    void EditColor(int row);

    QTableWidget* lstColumns;
    QLineEdit* edtFixColNum;
    QLabel* lblTitle;
    QPushButton *btnOK, *btnClose;

private:
    void fill();
    void showRow(int row);
    void lstColumnsEdited(int row, int column);

    model::TBudgetColumn& FColumns;
    TColumnEditorLayout FLayout;
    QList<model::TColumn*> FRows;
    bool FReadOnly = false;
    bool FFilling = false;
};

// The three entry points; true on OK.
bool ShowSetColumn(model::TBudgetColumn& columns, bool flag);
bool ShowSetColumnOfBasicList(model::TBudgetColumn& columns, bool flag);
bool ShowSetColumnOfBillGrid(model::TBudgetColumn& columns, bool flag);
bool ShowSetColumnAt(model::TBudgetColumn& columns, TColumnEntry entry, bool flag);

}  // namespace qv::app
