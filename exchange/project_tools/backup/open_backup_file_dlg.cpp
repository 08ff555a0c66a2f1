/*
 * Shows the projects and copies from ListBackupFolders as a two-level tree and lets the user pick
 * one copy. The constructor fills the tree once, so the dialog does not follow later backups. The
 * open button and a double-click both lead to act_Open, which accepts only while
 * SelectedBackupFile finds a path.
 */
#include "exchange/project_tools/backup/open_backup_file_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::exchange {

TOpenBackUpFileDlg::TOpenBackUpFileDlg(QWidget* parent, const QString& ABackupRoot, const QString& AProgramFolderName)
    : app::TBaseDlg(parent) {
    setObjectName(QStringLiteral("OpenBackUpFileDlg"));
    setWindowTitle(QStringLiteral("恢复备份文件"));
    lstBackUpFileList = new QTreeWidget(this);
    lstBackUpFileList->setObjectName(QStringLiteral("lstBackUpFileList"));
    lstBackUpFileList->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("路径"), QStringLiteral("路径")});
    lstBackUpFileList->setRootIsDecorated(true);
    lstBackUpFileList->setStyleSheet(QStringLiteral("QTreeWidget::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
    btnExpand = new QPushButton(QStringLiteral("展开"), this);
    btnUnExpand = new QPushButton(QStringLiteral("收起"), this);
    btnOpen = new QPushButton(QStringLiteral("打开"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnExpand);
    buttons->addWidget(btnUnExpand);
    buttons->addStretch();
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstBackUpFileList, 1);
    layout->addLayout(buttons);
    resize(860, 480);

    const app::TClientSystem* system = app::ClientSystem();
    // Each argument falls back by itself, so a caller can give just one of them. Without a system
    // object an omitted one is empty.
    const QString root = !ABackupRoot.isEmpty() ? ABackupRoot : system ? system->GetBackupDir() : QString();
    const QString program = !AProgramFolderName.isEmpty() ? AProgramFolderName
                            : system                      ? system->GetProgramFolderName()
                                                          : QString();
    for (const TBackupProject& p : ListBackupFolders(root, program)) {
        // A project row keeps column 1 empty, since that column holds the path in the copy rows
        // below it. Count goes to the third column, for example "(3个备份)".
        auto* row = new QTreeWidgetItem(lstBackUpFileList,
                                        {p.Name, QString(), QStringLiteral("(%1个备份)").arg(p.Count)});
        for (const TBackupEntry& e : p.Entries)
            new QTreeWidgetItem(row, {e.Time, e.BackupPath, e.SourceFolder});
    }
    lstBackUpFileList->setColumnWidth(0, 220);
    lstBackUpFileList->setColumnWidth(1, 420);

    connect(btnExpand, &QPushButton::clicked, lstBackUpFileList, &QTreeWidget::expandAll);
    connect(btnUnExpand, &QPushButton::clicked, lstBackUpFileList, &QTreeWidget::collapseAll);
    connect(btnOpen, &QPushButton::clicked, this, &TOpenBackUpFileDlg::act_Open);
    // A double-click first makes the row current, so act_Open sees the clicked row.
    connect(lstBackUpFileList, &QTreeWidget::itemDoubleClicked, this, &TOpenBackUpFileDlg::act_Open);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString TOpenBackUpFileDlg::SelectedBackupFile() const {
    const QTreeWidgetItem* item = lstBackUpFileList->currentItem();
    // Top-level items are projects and have no parent. This test and column 1 must match the
    // layout built in the constructor.
    return item && item->parent() ? item->text(1) : QString();
}

// A project row, or a copy whose log line held no path, leaves the dialog open.
void TOpenBackUpFileDlg::act_Open() {
    if (!SelectedBackupFile().isEmpty())
        accept();
}

QString ChooseBackupFile() {
    TOpenBackUpFileDlg dlg;
    // The dialog object outlives ExecDialog, so its tree and current item can still be read here.
    return app::ExecDialog(&dlg) == QDialog::Accepted ? dlg.SelectedBackupFile() : QString();
}

}  // namespace qv::exchange
