#pragma once
// The lock dialogs of the resource adjustments: a filter tree on the left, the summary items
// the selected filter shows on the right with their lock flag (and, for the expected-total
// adjustment, price limits).

#include "app/windows/base_dlg.h"
#include "tools/pricing/adjust/lock_entries.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace qv::tools::pricing {

class TLockCLDlgBase : public app::TBaseDlg {
    Q_OBJECT
public:
    TLockCLDlgBase(documents::TProjectFile& AFile, TLockMode AMode, QWidget* parent = nullptr);
    ~TLockCLDlgBase() override;

    TLockEntries& Entries() { return *FEntries; }

    QTreeWidget* tvFilter;
    QTableWidget* grdItems;
    QLineEdit* edtUpper = nullptr;  // limits mode only
    QLineEdit* edtLower = nullptr;
    QPushButton* btnUniform = nullptr;
    QPushButton* btnAll;
    QPushButton* btnNone;
    QPushButton* btnOK;
    QPushButton* btnExit;

    // Grid columns.
    enum { colLock, colCode, colName, colSpec, colUnits, colReal, colUpper, colLower, colKey, colCount };

    void SelectFilter(int AIndex);
    void SetAllLocked(bool ALocked);
    // "统一设置主要材料上下限"; false when the user stopped at the question.
    bool btnUniformClick();
    void btnOKClick();

private:
    void fillGrid();
    void cellChanged(int ARow, int AColumn);
    void paintRow(int ARow);

    documents::TProjectFile& FFile;
    std::unique_ptr<TLockEntries> FEntries;
    bool FFilling = false;
};

// Each edits its lock list and answers true.
bool ShowLockCLAndSetLimitDlg(documents::TProjectFile& AFile);
bool ShowLockCLDlg(documents::TProjectFile& AFile);
bool ShowLockCLPriceDlg(documents::TProjectFile& AFile);

}  // namespace qv::tools::pricing
