#pragma once
// "企业共享文件": the enterprise shared disk's browser. Folders in a tree, pages of files,
// upload, download, open and delete of files, folder administration; and the one-line input
// box for folder names. The exchanges are in share_dir_requests.

#include "app/windows/base_dlg.h"
#include "cloud/coop_session.h"
#include "cloud/extras/share_dir_requests.h"

#include <QHash>
#include <QIcon>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qv::cloud {

class TCoopdirfileDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCoopdirfileDlg(QWidget* parent = nullptr);

    QLabel* lbl3;
    QComboBox* cbbWorkGroups;
    QTreeWidget* tvfiletype;
    QMenu* pmDir;
    QAction* act_adddir;
    QAction* act_deletedir;
    QAction* act_renamedir;
    QTreeWidget* lvfilelist;
    QLabel* lbl2;
    QLineEdit* edtfilename;
    QPushButton* btnFind;
    QPushButton* btnUpFile;
    QPushButton* btndownfild;
    QPushButton* btnOpenfile;
    QPushButton* btnDeleteFile;
    QPushButton* btnfirstPage;
    QPushButton* btnproPage;
    QPushButton* btnnexPage;
    QPushButton* btnEndPage;
    QComboBox* cbb_Pages;
    QPushButton* btnPageGo;
    QLabel* lbl1;
    QWidget* pnlProg;
    QProgressBar* pb1;

    // Set by the opener before Start.
    TShareContext Context;
    QString Extension;      // the opener's extension filter
    bool OpenMode = false;
    QString TargetFolder;   // of the open mode
    QString ResultFile;     // the downloaded file of the open mode

    int CurrentPage = 1;
    int PageCount = 0;
    QList<TShareFolder> Folders;
    QList<TFileData> Files;  // in the order of the list's rows

    // Fills the work groups (selecting the first), loads folders, page count and page 1.
    void Start(bool withWorkGroups);
    void LoadFolders();
    // The id of the selected folder; -1 for "全部" or no selection.
    int SelectedFolderId() const;
    void LoadPageCount(bool withExtension);
    void LoadPage(int page, bool withExtension);
    void FolderClicked();
    void WorkGroupChanged(int index);

    void act_firstPageExecute();
    void act_proPageExecute();
    void act_nexPageExecute();
    void act_EndPageExecute();
    void act_PageGoExecute();
    void act_filefindExecute();
    void act_UpFileExecute();
    void act_downfildExecute();
    void act_OpenfileExecute();
    void act_DeleteFileExecute();
    void act_adddirExecute();
    void act_deletedirExecute();
    void act_renamedirExecute();
    void UpdateActions();

    // Downloads the selected row's file to target; true on success (the target is the result).
    bool DownloadSelected(const QString& target);

private:
    QString queryLine(bool withExtension) const;
    QString folderName(int id) const;
    QIcon iconOf(const QString& fileName);
    void addFileRow(const TFileData& f, bool atTop, qint64 sizeBytes);
    QTreeWidgetItem* rootItem() const;
    bool checkAdmin() const;

    QList<TWorkGroupItem> fGroups;
    QHash<QString, QIcon> fIcons;
};

// The one-line input box of folder names: caption "修改窗口" unless given.
class TCoopdirModefyDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCoopdirModefyDlg(QWidget* parent = nullptr);
    QLabel* lblText;
    QLineEdit* edtValue;
    QPushButton* btn1;
    QPushButton* btn2;
};

bool ShowDirNameDlg(const QString& caption, const QString& prompt, QString& text);

// The browser of the user's own files (scope 1, owner the login name).
bool ShowUserShareDir(const QString& loginName);
// The browser of a cloud project's files (scope 0).
bool ShowProjectShareDir(const QString& projectId, const QString& owner);
// The browser of a cloud project's attachments (scope 2, no work groups).
bool ShowProjectAttachDir(const QString& projectId, const QString& owner);
// The open mode: a file with the extension is downloaded into the temporary folder; true with
// its full name in fileName. The caller deletes the file after use.
bool ShowCoopDirFile(QString& fileName, const QString& extension, const QString& projectId, const QString& owner);

}  // namespace qv::cloud
