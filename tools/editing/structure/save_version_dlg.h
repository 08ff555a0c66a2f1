#pragma once
// "另存为低版本文件": the older data version to write a document or a report in.

#include "app/windows/base_dlg.h"
#include "documents/files/version.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace qv::tools::editing {

class TSavetoFileByVersionDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    // AVer is preselected when it is offered.
    TSavetoFileByVersionDlg(const documents::TVersion& AVersion, int AVer, QWidget* AParent = nullptr);

    // The selected item's version; -1 without a selection.
    int SelectedVersion() const;

    QLabel* lblnote;
    QListWidget* lstVerList;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

// True only for OK with a selected version, which AVer then takes; otherwise AVer stays.
bool ShowSavetoFileByVersionDlg(const documents::TVersion& AVersion, int& AVer);

}  // namespace qv::tools::editing
