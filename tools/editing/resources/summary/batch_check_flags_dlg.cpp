/*
 * Puts four check boxes in front of the batch flag logic. ShowBatchSetGLJChecksDlg loads them with
 * the initial flags, runs the dialog and passes the boxes' states to ApplyGLJCheckFlags only after
 * OK.
 */
#include "tools/editing/resources/summary/batch_check_flags_dlg.h"
#include "tools/editing/dialog_helpers.h"

#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

TBatchSetGLJChecksDlg::TBatchSetGLJChecksDlg(const QStringList& ACaptions, QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("批量设置"));
    setObjectName(QStringLiteral("TBatchSetGLJChecksDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("请选择"), this);
    auto* boxes = new QVBoxLayout(group);
    // One index ties together the object name, the fallback text, the caller's caption and the
    // box; reordering one array alone would attach a caption to the wrong flag.
    const char* names[4] = {"chkZg", "chkA", "chkB", "chkC"};
    const char* fallback[4] = {"暂估", "A选择", "B选择", "C选择"};
    QCheckBox* made[4] = {};
    for (int i = 0; i < 4; ++i) {
        // A missing or empty caption falls back by position: with two captions given, the last two
        // boxes read "B选择" and "C选择".
        const QString caption = i < ACaptions.size() && !ACaptions[i].isEmpty() ? ACaptions[i]
                                                                                : QString::fromUtf8(fallback[i]);
        made[i] = new QCheckBox(QStringLiteral("设置或取消") + caption, group);
        made[i]->setObjectName(QString::fromLatin1(names[i]));
        boxes->addWidget(made[i]);
    }
    chkZg = made[0];
    chkA = made[1];
    chkB = made[2];
    chkC = made[3];
    layout->addWidget(group);
    // The helper sets btnOK and btnCancel, so the connections below must come after it.
    auto* buttons = OkCancelRow(this, btnOK, btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TBatchSetGLJChecksDlg::SetFlags(const TGLJCheckFlags& F) {
    chkZg->setChecked(F.Zg);
    chkA->setChecked(F.A);
    chkB->setChecked(F.B);
    chkC->setChecked(F.C);
}

TGLJCheckFlags TBatchSetGLJChecksDlg::Flags() const {
    return {chkZg->isChecked(), chkA->isChecked(), chkB->isChecked(), chkC->isChecked()};
}

bool ShowBatchSetGLJChecksDlg(const std::vector<model::TBasicItem*>& AItems, const QStringList& ACaptions) {
    // With no items the dialog does not open, and the caller gets the same answer as on Cancel.
    if (AItems.empty())
        return false;
    TBatchSetGLJChecksDlg dlg(ACaptions, app::MainWindow());
    // Several items start with all boxes unchecked, so OK without a click inverts nothing.
    dlg.SetFlags(InitialGLJCheckFlags(AItems));
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // The number of changed items is dropped: true means OK was pressed, even if no flag differed.
    ApplyGLJCheckFlags(AItems, dlg.Flags());
    return true;
}

}  // namespace qv::tools::editing
