#pragma once
// The project window's library dock "数据浏览": four browse frames on the tabs "A浏览" to
// "D浏览" and the search frame on "E搜索", set up from the project's file rule; the dock is
// the frames' host, answering them with the window's grid, project and commands.
// A frame is made when its tab is first shown or when code first asks for it (`Frames[i]`,
// `FrameOfKind`): until then its tab holds an empty page, so opening a project does not pay
// for the frames on hidden tabs.

#include "libraries/browser/browser_host.h"

#include <QObject>

#include <array>
#include <functional>
#include <vector>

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
class TLibraryDock;

// The dock's five frames as code sees them: asking for one makes it when it is not made yet,
// so every caller gets a real frame, set up like the others.
class TLibraryFrames {
public:
    explicit TLibraryFrames(TLibraryDock& dock) : FDock(dock) {}
    libraries::TDataBaseViewDlg* operator[](size_t i) const;
    static constexpr size_t size() { return 5; }

    class iterator {
    public:
        iterator(const TLibraryFrames* frames, size_t i) : FFrames(frames), FIndex(i) {}
        libraries::TDataBaseViewDlg* operator*() const { return (*FFrames)[FIndex]; }
        iterator& operator++() {
            ++FIndex;
            return *this;
        }
        bool operator==(const iterator& other) const { return FIndex == other.FIndex; }
        bool operator!=(const iterator& other) const { return FIndex != other.FIndex; }

    private:
        const TLibraryFrames* FFrames;
        size_t FIndex;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

private:
    TLibraryDock& FDock;
};

class TLibraryDock : public QObject, public libraries::ILibraryBrowserHost {
    Q_OBJECT
public:
    explicit TLibraryDock(TProjectChildwin& window);

    QDockWidget* tbxdckblpnlDB;
    QTabWidget* sbxpgcDB;
    // A..D, then the search frame E (each made on first ask).
    TLibraryFrames Frames{*this};
    // The frame on tab i, made now when it is not made yet.
    libraries::TDataBaseViewDlg* Frame(int i);
    // The frame on tab i when it is made (null before).
    libraries::TDataBaseViewDlg* MadeFrame(int i) const { return FFrames[size_t(i)]; }
    // The tab "自定义": the custom data of the selected node and its ancestors, with the switch
    // "显示关联". The tab's page is made when it is first shown or code first asks for its tree
    // or switch; until then its tab holds an empty page, and what reads the tree finds it empty.
    QTreeWidget* tvCustomData();
    QCheckBox* chkOnlyShowAnswer();
    // The tree when the page was made; null before.
    QTreeWidget* MadeCustomDataTree() const { return FCustomTree; }
    // Run once on the page made (now, if it was): what the window puts on it (tool bar,
    // pop-up commands).
    void OnCustomDataMade(std::function<void(QTreeWidget*)> AMade);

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

    // The first frame whose kind is the given one (null when none); made when it is not.
    libraries::TDataBaseViewDlg* FrameOfKind(int kind);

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
    // Gives the frame the setup of its tab and fills it (InitFrame).
    void setupFrame(int i);
    void takePlaceOf(QWidget* AHolder, QWidget* APage);
    // The page of the tab "自定义" takes its stand-in's place.
    void makeCustomData();

    TProjectChildwin& FWindow;
    std::array<libraries::TDataBaseViewDlg*, 5> FFrames{};
    // The empty pages standing in for frames not made yet.
    std::array<QWidget*, 5> FHolders{};
    // The kinds from the file rule, known before a frame is made.
    std::array<int, 5> FKinds{};
    bool FSetUp = false;
    // The libraries were let go of (1238) and not filled again since.
    bool FCleared = false;
    // The unit whose groups the browse frames show, for frames made later.
    QString FUnitIndexStr;
    bool FUnitSelected = false;
    // The tab "自定义": its stand-in, then its page; the page's tree and switch once made.
    QWidget* FCustomPage = nullptr;
    QTreeWidget* FCustomTree = nullptr;
    QCheckBox* FOnlyShowAnswer = nullptr;
    // The switch's state while the page is not made.
    bool FOnlyShowAnswerChecked = false;
    std::vector<std::function<void(QTreeWidget*)>> FCustomMade;
};

}  // namespace qv::project_window
