#pragma once
// "显示工料机信息": the internal values of one summary line, for tracing faults.

#include "app/windows/base_dlg.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qv::model {
class TBasicItem;
}

namespace qv::tools::editing {

class TShowBasicItemInfoDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TShowBasicItemInfoDlg(QWidget* AParent = nullptr);
    QLabel* lblHint;
    QPlainTextEdit* mmoInfo;
    QPushButton* btnClose;
};

// Fills the memo from the line and shows the dialog until "关闭".
void ShowBasicItemInfoDlg(const model::TBasicItem& AItem);

}  // namespace qv::tools::editing
