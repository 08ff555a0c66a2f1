#pragma once
// "刷新清单流水号": asks for the range of the bill serial renumbering.

#include "app/windows/base_dlg.h"

class QPushButton;
class QRadioButton;

namespace qv::model {
class TStructNode;
}
namespace qv::documents {
class TProjectFile;
}

namespace qv::tools::editing {

class TReorderserialnumberDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TReorderserialnumberDlg(QWidget* AParent = nullptr);

    QRadioButton* rbInTotalProject;
    QRadioButton* rbInCurProject;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

// True on OK, after the codes were rewritten. AStructNode is not used: the range is the
// whole project or each of its trades.
bool ShowReorderSerialNumberDlg(documents::TProjectFile* AFile, model::TStructNode* AStructNode);

}  // namespace qv::tools::editing
