#pragma once
// "工程计算": the options of a full calculation (rebuild the resource summaries or not).

#include "app/windows/base_dlg.h"

class QCheckBox;
class QPushButton;

namespace qv::project_window {

class TCaleOptionDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCaleOptionDlg(QWidget* parent = nullptr);
    QCheckBox* chkBasicList;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// True on "计算(&J)", with the state of "重新统计工料机。".
bool ShowCaleOptionDlg(bool& ARebuildResources);

}  // namespace qv::project_window
