#pragma once
// The project window's library dock "数据浏览": four browse frames on the tabs "A浏览" to
// "D浏览" and the search frame on "E搜索", set up from the project's file rule; the dock is
// the frames' host, answering them with the window's grid, project and commands.

#include "libraries/browser/browser_host.h"

#include <QObject>

#include <array>
#include <functional>

class QCheckBox;
class QDockWidget;
class QTabWidget;
class QTreeWidget;

namespace qv::libraries {
class TDataBaseViewDlg;
class TFastGroupPriceDlg;
struct TLibraryDescription;
}  // namespace qv::libraries

namespace qv::project_window {

class TProjectChildwin;

class TLibraryDock : public QObject, public libraries::ILibraryBrowserHost {
    Q_OBJECT
public:
    explicit TLibraryDock(TProjectChildwin& window);

    QDockWidget* tbxdckblpnlDB;
    QTabWidget* sbxpgcDB;
    // A..D, then the search frame E.
    std::array<libraries::TDataBaseViewDlg*, 5> Frames{};
    // The tab "自定义": the custom data of the selected node and its ancestors.
    QTreeWidget* tvCustomData;
    QCheckBox* chkOnlyShowAnswer;

    // Letters, search mode, kinds and captions from the file rule's pages, then InitFrame.
    void SetupLibraryFrames();
    // Message 1238: every frame lets go of the library index.
    void ClearLibraries();
    // Message 1233: every frame is filled again.
    void RefreshLibraries();
    // A new trade project: the browse frames show its groups.
    void SelectGroupForUnit(const QString& dataBaseIndexStr);
    // The first frame for bills lists the guidance of the edited bill.
    void ShowBillGuidance(model::TObjectNode* node);
    // "清单快速组价": the quick composition window (made on first use, kept with the window)
    // shows the bill of the node.
    void ShowFastPrice(model::TObjectNode* node);
    // The grid focused a node: a visible quick composition window that is not steering the
    // grid follows a bill.
    void FollowGrid(model::TObjectNode* node);
    libraries::TFastGroupPriceDlg* FastPriceDlg = nullptr;
    // Nodes leave the project's tree (AGoes names them, comparing pointers only): the quick
    // composition window lets go of its bill, the custom data tab of its rows.
    void ForgetNodes(const std::function<bool(const model::TObjectNode*)>& AGoes);

    // The frames' introduction callback: while the chapter-notes viewer shows, it shows the
    // notes of a library or chapter, or the card of a norm item.
    void ShowLibraryIntro(const libraries::TLibraryDescription& AItem);
    // The viewer shows the text as plain text (an empty page for an empty text).
    static void ShowTextInIntroBrowser(const QString& AText);
    // The custom data tree from the structure node; with an answer key only its answers.
    void FillCustomDataTree(model::TStructNode* ANode, const QString& AAnswerGuid);
    void chkOnlyShowAnswerClick();
    // The grid's row changed: a bill that answers a tender line (or the bill above the row) is
    // located in the custom data tree; with "显示关联" the tree shows only what answers it.
    void LocateAnswer(model::TObjectNode* row);

    // The first frame whose kind is the given one (null when none).
    libraries::TDataBaseViewDlg* FrameOfKind(int kind) const;

    // ILibraryBrowserHost
    documents::TProjectFile* BrowserProject() override;
    model::TObjectNode* BrowserFocusedNode() override;
    model::TObjectNode* BrowserParentRowNode() override;
    bool BrowserDetailLine(model::TObjectNode*& line) override;
    model::TStructNode* BrowserSelectedStructNode() override;
    bool BrowserGridEmpty() override;
    void BrowserAddRow() override;
    bool BrowserReadOnly() override;
    void BrowserSetModified() override;
    void BrowserFocusNode(model::TObjectNode* node, bool select) override;

private:
    TProjectChildwin& FWindow;
};

}  // namespace qv::project_window
