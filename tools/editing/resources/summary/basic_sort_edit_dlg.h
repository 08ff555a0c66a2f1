#pragma once
// "工料机排序设置": which fields order the resource summary, in which precedence and direction.

#include "app/windows/base_dlg.h"
#include "tools/editing/resources/summary/basic_sort_edit.h"

#include <vector>

class QAction;
class QPushButton;
class QTreeWidget;

namespace qv::documents {
class TProjectFile;
struct TBasicListSort;
}  // namespace qv::documents

namespace qv::tools::editing {

class TBasicListSortDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TBasicListSortDlg(QWidget* AParent = nullptr);
    void SetRows(const std::vector<TBasicSortRow>& ARows);
    // The rows as the grid shows them now.
    std::vector<TBasicSortRow> Rows() const;
    void UpdateActions();

    enum { tcChosen, tcName, tcDirection, tcField };
    QTreeWidget* lstBasicListSort;
    QAction* actUp;    // "上移"
    QAction* actDown;  // "下移"
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void move(bool AUp);
};

// Opens the dialog on the project's sort keys; on OK the keys are rebuilt from the chosen
// rows and true comes back; on Cancel the keys stay as they were.
bool ShowBasicListSortDlg(std::vector<documents::TBasicListSort>& ASorts, documents::TProjectFile* AFile);

}  // namespace qv::tools::editing
