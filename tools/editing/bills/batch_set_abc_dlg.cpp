/*
 * Shows the groups for A, B, C and local cost, and carries the answer to the lines.
 * ShowBatchSetABCXZDlg looks up the columns once, uses them for the captions, and after OK passes
 * the same array with Choice() to ApplyBatchABC. The dialog changes no line itself, so cancelling
 * leaves them untouched.
 */
#include "tools/editing/bills/batch_set_abc_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "model/structure/budget_column.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

TBatchSetABCXZDlg::TBatchSetABCXZDlg(const std::array<TChoiceColumn, 3>& AColumns, QWidget* AParent)
    : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("批量设置ABC选择"));
    setObjectName(QStringLiteral("TBatchSetABCXZDlg"));
    auto* layout = new QVBoxLayout(this);
    const QString fallback[] = {QStringLiteral("A选择"), QStringLiteral("B选择"), QStringLiteral("C选择")};
    // Builds one group and stores its widgets through the reference parameters, so the same code
    // fills array slots and single members. Each group has its own QGroupBox as parent of the
    // radio buttons, which keeps them exclusive within the group and independent of the others.
    auto group = [this, layout](QCheckBox*& ABox, QRadioButton*& ASet, QRadioButton*& AClear, const QString& ABoxText,
                                const QString& ASetText, const QString& AClearText) {
        auto* box = new QGroupBox(this);
        auto* g = new QHBoxLayout(box);
        ABox = new QCheckBox(ABoxText, box);
        ASet = new QRadioButton(ASetText, box);
        AClear = new QRadioButton(AClearText, box);
        g->addWidget(ABox);
        g->addWidget(ASet);
        g->addWidget(AClear);
        g->addStretch(1);
        layout->addWidget(box);
        // Choosing what to do also says that the group counts.
        QCheckBox* tick = ABox;
        // clicked follows a user's click but not setChecked, so ticking a radio button from code
        // leaves the box alone. The pointer is captured by value because the handler runs after
        // this helper has returned.
        for (QRadioButton* r : {ASet, AClear})
            connect(r, &QRadioButton::clicked, tick, [tick] { tick->setChecked(true); });
    };
    for (int k = 0; k < 3; ++k) {
        // A column missing from the set still gets a group, under its fixed name. Its clear button
        // works, while its set button has no effect because the row kind stays 0.
        const QString caption = AColumns[size_t(k)].Index >= 0 ? AColumns[size_t(k)].Caption : fallback[k];
        group(chkGroup[size_t(k)], rbSet[size_t(k)], rbClear[size_t(k)], caption, QStringLiteral("设置") + caption,
              QStringLiteral("取消") + caption);
    }
    group(chkLocalCost, rbSelectLocalCost, rbCancelLocalCost, QStringLiteral("局部造价"), QStringLiteral("选择局部造价"),
          QStringLiteral("取消局部造价"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFontSize(true);
}

// Both conditions must hold for a group to act: its box is ticked and one of its radio buttons is
// chosen. A ticked box with neither chosen gives None, and so does an unticked box whose radio
// button is still set.
TBatchABCChoice TBatchSetABCXZDlg::Choice() const {
    TBatchABCChoice c;
    for (size_t k = 0; k < 3; ++k) {
        if (!chkGroup[k]->isChecked())
            continue;
        c.Choices[k] = rbSet[k]->isChecked()     ? TChoiceAction::Set
                       : rbClear[k]->isChecked() ? TChoiceAction::Clear
                                                 : TChoiceAction::None;
    }
    if (chkLocalCost->isChecked())
        c.LocalCost = rbSelectLocalCost->isChecked()   ? TLocalCostAction::Select
                      : rbCancelLocalCost->isChecked() ? TLocalCostAction::Cancel
                                                       : TLocalCostAction::None;
    return c;
}

bool ShowBatchSetABCXZDlg(documents::TProjectFile* AFile, const std::vector<model::TObjectNode*>& ALines) {
    // Without a file the search gets null and returns three empty columns, so the dialog still
    // opens with the fixed names.
    const std::array<TChoiceColumn, 3> columns = FindChoiceColumns(AFile ? AFile->Columns.get() : nullptr);
    TBatchSetABCXZDlg dlg(columns);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    ApplyBatchABC(ALines, columns, dlg.Choice());
    return true;
}

}  // namespace qv::tools::editing
