#pragma once
// The notebook page "FileInfo" (page kind 1): the information pages of the selected node as
// the tab set tsFileInfoList, an information table in lstProInfos or a rich-text document
// (编制说明) in redtFileDoc, and the project's attachments in lvAttach. The rules live in
// file_info_rules.h.

#include <QWidget>

class QListWidget;
class QStackedWidget;
class QTabBar;
class QTextEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TAttachFile;
class TFileInfo;
class TFileInfoList;
struct TFileInfoItem;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {
class TProjectChildwin;
}

namespace qv::project_window::info {

class TFileInfoPage : public QWidget {
    Q_OBJECT
public:
    TFileInfoPage(TProjectChildwin* AWindow, QWidget* AParent);
    void BuildActions();

    // The tabs of the node's (own or inherited) list, its current page shown.
    void ShowNode(model::TStructNode* ANode);
    void BuildFileInfoTabs(model::TFileInfoList* AList);
    model::TFileInfo* CurrentFileInfo() const;
    model::TFileInfoItem* FocusedItem() const;
    void tsFileInfoListChange(int ATab);
    void FillFileInfoRows(model::TFileInfo* APage);
    void FillAttachList();
    model::TAttachFile* SelectedAttachment() const;

    // ---- pages -----------------------------------------------------------------------------
    void actFileInfoList_AddExecute(bool ADocument);
    void actFileInfoList_DelExecute();
    void actFileInfoList_ReNameExecute();
    void actFileInfoList_MoveExecute(bool ALeft);
    void actFileInfoList_CreateExecute();
    void actFileInfoList_FreeExecute();
    void actfileinfo_reloadExecute();
    // ---- rows ------------------------------------------------------------------------------
    void actfileinfo_addExecute();
    void actfileinfo_insExecute();
    void actfileinfo_delExecute();
    void actfileinfo_EditSelectedExecute();
    void actfileinfo_MoveExecute(bool AUp);
    void actfileinfo_savetoExecute();
    void actfileinfo_openExecute();
    void lstProInfosDblClick();
    // ---- document --------------------------------------------------------------------------
    void actRich_PrintExecute();
    void actRich_FontEditExecute();
    void redtFileDocChange();
    // ---- attachments -----------------------------------------------------------------------
    void actAttach_AddFileExecute();
    void actAttach_DelFileExecute();
    // The copy written for the desktop to open; empty when nothing was opened.
    QString actAttach_OpenExecute();
    void actAttach_SavetoExecute();
    // "隐藏附件": the selected attachment's hidden flag inverted; the list keeps showing it
    // until "刷新" fills it again.
    void actAttach_SethideExecute();

    QTabBar* tsFileInfoList;
    QStackedWidget* pgcInfo;
    QWidget* pnlInfoItem;
    QTreeWidget* lstProInfos;
    QWidget* pnlFileDoc;
    QToolBar* tbRich;
    QTextEdit* redtFileDoc;
    QListWidget* lvAttach;

private:
    void lstProInfosEdited(QTreeWidgetItem* AItem, int ACol);
    void renumber();
    bool tenderLocked() const;
    model::TFileInfoList* nodeList() const;
    void selectTab(int ATab);
    void showTab(int ATab);

    TProjectChildwin* FWindow;
    QToolBar* FPageBar = nullptr;
    QToolBar* FRowBar = nullptr;
    QToolBar* FAttachBar = nullptr;
};

}  // namespace qv::project_window::info
