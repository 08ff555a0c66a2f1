#pragma once
// "选择费率": the fee-rate schemes of one owner (dynamic fee data or a cost table). The list on
// the left picks the current scheme; the grid edits its lines, the "值" cell picking from the
// line's offered values; the scheme menu makes, deletes, moves, renames and groups schemes;
// "打开..." and "另存为..." exchange the whole list with .flb files. Edits go straight into
// the list: a cancel keeps them, only the caller's applying of the scheme waits for OK.

#include "app/windows/base_dlg.h"

class QAction;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace qv::documents {
class TSelectedFeeList;
}

namespace qv::tools::pricing {

class TSelectedFeeValue : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TSelectedFeeValue(documents::TSelectedFeeList& AList, QWidget* parent = nullptr);

    enum { colInd, colCode, colName, colValue, colChoices, colCount };

    QListWidget* lstScheme;
    QTableWidget* grdItems;
    QAction* actAddRow;
    QAction* actInsRow;
    QAction* actDelRow;
    QAction* actNewScheme;
    QAction* actDelScheme;
    QAction* actMoveUp;
    QAction* actMoveDown;
    QAction* actRename;
    QAction* actSetGroup;
    QPushButton* btnOpen;
    QPushButton* btnSaveAs;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void FillSchemes();
    void FillItems();
    void UpdateActions();
    void AddRow();
    void InsertRow();
    void DeleteRow();
    void NewScheme();
    void DeleteScheme();
    void MoveSchemeBy(bool AUp);
    void RenameScheme();
    void SetSchemeGroup();
    void SaveAs();
    void Open();

private:
    void schemeClicked(int ARow);
    void cellChanged(int ARow, int AColumn);
    documents::TSelectedFeeList& FList;
    bool FFilling = false;
};

// True when closed with "确定(&O)".
bool ShowSelectedFeeValue(documents::TSelectedFeeList& AList);

}  // namespace qv::tools::pricing
