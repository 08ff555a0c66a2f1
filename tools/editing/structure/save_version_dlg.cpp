/*
 * Lets the user pick one of the offered versions in a modal dialog. The constructor fills the list
 * and keeps each version number on its item, SelectedVersion reads it back, and
 * ShowSavetoFileByVersionDlg hands it to the caller only after OK.
 */
#include "tools/editing/structure/save_version_dlg.h"

#include "app/windows/message_boxes.h"
#include "tools/editing/structure/save_version.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

TSavetoFileByVersionDlg::TSavetoFileByVersionDlg(const documents::TVersion& AVersion, int AVer, QWidget* AParent)
    : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("另存为低版本文件"));
    setObjectName(QStringLiteral("TSavetoFileByVersionDlg"));
    resize(420, 460);
    auto* layout = new QVBoxLayout(this);
    lblnote = new QLabel(SaveVersionNote(AVersion), this);
    lblnote->setObjectName(QStringLiteral("lblnote"));
    // A label paints no background of its own by default, so without this the tooltip colour set
    // as Window below would not show.
    lblnote->setAutoFillBackground(true);
    QPalette tip = lblnote->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
    lblnote->setPalette(tip);
    lblnote->setMargin(6);
    layout->addWidget(lblnote);
    lstVerList = new QListWidget(this);
    lstVerList->setObjectName(QStringLiteral("lstVerList"));
    for (const documents::TVersionInfo& v : OfferedSaveVersions()) {
        auto* item = new QListWidgetItem(v.Caption, lstVerList);
        item->setData(Qt::UserRole, v.Version);
        if (v.Version == AVer)
            lstVerList->setCurrentItem(item);
    }
    // When AVer is not among the offered versions nothing is preselected, and OK without a choice
    // then yields -1.
    if (!lstVerList->currentItem())
        lstVerList->setCurrentRow(-1);
    layout->addWidget(lstVerList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstVerList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    ApplyFontSize(true);
}

int TSavetoFileByVersionDlg::SelectedVersion() const {
    const QListWidgetItem* item = lstVerList->currentItem();
    // Being current is not enough: a list that gains keyboard focus can make its first row current
    // without selecting it, and that row was never chosen.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

bool ShowSavetoFileByVersionDlg(const documents::TVersion& AVersion, int& AVer) {
    TSavetoFileByVersionDlg dlg(AVersion, AVer);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    const int chosen = dlg.SelectedVersion();
    if (chosen < 0)
        return false;
    // AVer is written only here, after both early returns, so the caller's value survives Cancel
    // and an empty choice.
    AVer = chosen;
    return true;
}

}  // namespace qv::tools::editing
