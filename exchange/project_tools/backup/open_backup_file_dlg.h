#pragma once
// "恢复备份文件": every project with backups, newest first, each with its copies; "打开" on a
// copy closes the dialog with that copy chosen.

#include "app/windows/base_dlg.h"
#include "exchange/project_tools/backup/backup_log.h"

class QPushButton;
class QTreeWidget;

namespace qv::exchange {

class TOpenBackUpFileDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    // ABackupRoot and AProgramFolderName default to the system object's.
    explicit TOpenBackUpFileDlg(QWidget* parent = nullptr, const QString& ABackupRoot = QString(),
                                const QString& AProgramFolderName = QString());

    // The copy of the focused row when it is a backup row; empty otherwise.
    QString SelectedBackupFile() const;
    void act_Open();

    QTreeWidget* lstBackUpFileList;
    QPushButton* btnExpand;
    QPushButton* btnUnExpand;
    QPushButton* btnOpen;
    QPushButton* btnClose;
};

// The hook of the main window's restore action: the chosen copy or empty.
QString ChooseBackupFile();

}  // namespace qv::exchange
