#pragma once
// "批量设置": the provisional flag and the user choices A, B and C of the selected summary
// items at once.

#include "app/windows/base_dlg.h"
#include "tools/editing/resources/summary/batch_check_flags.h"

#include <QStringList>

#include <vector>

class QCheckBox;
class QPushButton;

namespace qv::model {
class TBasicItem;
}

namespace qv::tools::editing {

class TBatchSetGLJChecksDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    // ACaptions: the grid's captions of the columns 20, 36, 37 and 38, in that order.
    explicit TBatchSetGLJChecksDlg(const QStringList& ACaptions, QWidget* AParent = nullptr);
    void SetFlags(const TGLJCheckFlags& AFlags);
    TGLJCheckFlags Flags() const;

    QCheckBox* chkZg;
    QCheckBox* chkA;
    QCheckBox* chkB;
    QCheckBox* chkC;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// Opens the dialog for the items; true when closed with OK (after applying). The caller
// refreshes the rows' cells and marks the document modified.
bool ShowBatchSetGLJChecksDlg(const std::vector<model::TBasicItem*>& AItems, const QStringList& ACaptions);

}  // namespace qv::tools::editing
