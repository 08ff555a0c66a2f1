#pragma once
// "设置数据源参数": the five data sources of a stored report, each with its level check, kind,
// codes, node types and flags. Edits apply to the list at once; Cancel puts it back.

#include "app/windows/base_dlg.h"
#include "reports/dialogs/data_source_edit.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qv::documents {
class TDataSourceItem;
class TDataSourceList;
}  // namespace qv::documents

namespace qv::reports {

class TSetDataSourceParamDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TSetDataSourceParamDlg(documents::TDataSourceList& AList, QWidget* AParent = nullptr);

    TDataSourceEdit& Edit() { return fEdit; }
    // Fills the level rows from the list.
    void FillLevels();
    // Shows the source of level row AIndex in the controls.
    void ShowSource(int AIndex);
    documents::TDataSourceItem* CurrentSource() const;

    QListWidget* chklstDataSource = nullptr;
    QComboBox* cbbType1 = nullptr;
    QComboBox* cbbDBCode1 = nullptr;
    QListWidget* chklstindstr1 = nullptr;
    QCheckBox* chkMergeReation = nullptr;
    QCheckBox* chkhasFilter = nullptr;
    QLineEdit* edtFilterText = nullptr;
    QCheckBox* chkIncChildNode = nullptr;
    QCheckBox* chkExproxVsData = nullptr;
    QCheckBox* chkExportSliptCLBasic = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void buildWindow();
    void showTypes(const documents::TDataSourceItem& ASource);
    void levelChecked(QListWidgetItem* ARow);
    void typesChecked();
    // Runs AChange on the selected row's source unless the controls are being filled.
    void change(const std::function<void(documents::TDataSourceItem&)>& AChange);

    TDataSourceEdit fEdit;
    bool fUpdating = false;
};

// True when the user closed the dialog with OK; otherwise the list is as it was.
bool ShowDataSourceParam(documents::TDataSourceList* AList, QWidget* AParent = nullptr);

}  // namespace qv::reports
