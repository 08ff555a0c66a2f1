#pragma once
// "选择适合的招投标工具文件": one radio button per library caption, none selected.

#include "app/windows/base_dlg.h"
#include "documents/records/file_rule.h"

#include <QList>

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace qv::exchange {

class TSelectTenderDllDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TSelectTenderDllDlg(const QList<documents::TTenderDllPlugin>& AList, QWidget* parent = nullptr);
    // The checked entry, -1 when none.
    int SelectedIndex() const;

    QGroupBox* rg1;
    QButtonGroup* group;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

}  // namespace qv::exchange
