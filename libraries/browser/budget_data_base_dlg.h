#pragma once
// "数据库索引": the modal editor of the library index. It edits the live index of the library
// database at once; the caller's save or reload of the index keeps or undoes the edits.

#include "app/windows/base_dlg.h"
#include "libraries/browser/library_index_rows.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TBudgetDataBase;
}

namespace qv::libraries {

class TBudgetDataBasefrm : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TBudgetDataBasefrm(documents::TBudgetDataBase& ADataBase, QWidget* parent = nullptr);

    TLibraryIndexRows& Rows() { return FRows; }
    // The focused row, -1 without one.
    int FocusedRow() const;
    void SetFocusedRow(int ARow);
    // A typed cell, as the grid's editor stores it.
    void EditCell(int ARow, int AColumn, const QString& AText);
    // The file button of column 8 for the focused row.
    void ChooseFileClick();
    // Copies the two options into the database.
    void ApplyOptions();

    QTreeWidget* grdDataBase;
    QCheckBox* chkShutcutBofer;
    QCheckBox* chkSearchPreZero;
    QLabel* lblDataBaseDir;
    QAction* act_Add;
    QAction* act_insert;
    QAction* act_Del;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void FormShow();
    void refreshRow(int ARow);
    void refill();
    void cellChanged(QTreeWidgetItem* AItem, int AColumn);
    void act_AddExecute();
    void act_insertExecute();
    void act_DelExecute();
    void updateActions();

    documents::TBudgetDataBase& FDataBase;
    TLibraryIndexRows FRows;
    bool FUpdating = false;
};

// Shows the editor modally; true when the user pressed "确定(&O)" after a change, the two
// options then copied into the database.
bool EditLibraryIndex(documents::TBudgetDataBase& ADataBase, QWidget* parent = nullptr);

}  // namespace qv::libraries
