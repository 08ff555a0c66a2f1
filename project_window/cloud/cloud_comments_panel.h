#pragma once
// The dock "云平台工程批注" of a cloud project's window: the review comments of the selected
// structure node, located in the bill grid or the resource summary by a double click, and
// answered from the bill grid or the summary ("提交批注说明"); the structure tree's comment icon,
// whose click shows or hides the dock; and the structure tree's two collaboration commands
// "协同更新" and "提交到协同服务器".

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QDockWidget;
class QEvent;
class QPoint;
class QWidget;
class QTreeWidget;

namespace qv::app {
class TXmlElement;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {
class TProjectChildwin;
}

namespace qv::project_window::cloud_panels {

class TCloudCommentsPanel : public QObject {
    Q_OBJECT
public:
    explicit TCloudCommentsPanel(TProjectChildwin& AWindow);

    // The window's actions and the structure tree's hooks (once); the dock is made on its
    // first show or ask.
    void Attach();
    // The rows from the comment document of the window (none without one); a made list shows
    // them at once, a list made later shows the last ones.
    void FillFromComments(app::TXmlElement* ARoot);
    // The dock and its list, made on the first ask.
    QDockWidget* Dock();
    QTreeWidget* List();
    // The dock when it was made; null before.
    QDockWidget* MadeDock() const { return tbxdckblpnlNrvProjectComments; }
    void lstNrvbudgetcommentsDblClick();
    void actJoint_submitcommentExecute();
    void actJoint_submitComment_BasicItemExecute();
    void actJoint_UpdaetoSrvExecute();
    void actJoint_CoopSubmitfromExecute();
    // Whether the comment document holds a comment on the line (by its tree id).
    bool HasComment(const model::TObjectNode* ANode) const;
    // Focuses the first summary row whose item's comment key is AKey.
    bool LocateResourceByCommentKey(const QString& AKey);

    QAction* actJoint_BudgetComments = nullptr;
    QAction* actJoint_submitcomment = nullptr;
    QAction* actJoint_submitComment_BasicItem = nullptr;
    QAction* actJoint_UpdaetoSrv = nullptr;
    QAction* actJoint_CoopSubmitfrom = nullptr;

    // The structure tree's mouse at APos (its viewport): a press on an item's comment icon shows
    // or hides the dock; a move over one shows the hand cursor.
    void tvStructTreeMouseDown(const QPoint& APos);
    void tvStructTreeMouseMove(const QPoint& APos);

protected:
    // The status panel's click (and its labels'): the dock shown or hidden when it has rows;
    // the structure tree's mouse over the comment icons.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void makeDock();
    void fillList();
    // The dock shown or hidden by a click.
    void toggleDock();
    QDockWidget* tbxdckblpnlNrvProjectComments = nullptr;
    QTreeWidget* lstNrvbudgetcomments = nullptr;
    // The selected node's comment rows of the last fill.
    QList<QStringList> FRows;
    // The status panel sits in the dock while it shows, under the structure tree otherwise.
    void placeStatusPanel(bool ADockShown);
    QWidget* FStructHome = nullptr;
    // Compared, never read, when an event comes: the filter also sees the events of the
    // window's teardown, after the structure tree may be gone.
    QPointer<QWidget> FStructViewport;
    QWidget* FDockBody = nullptr;
    app::TXmlElement* structElement() const;
    struct TIconHit;
    TIconHit iconHit(const QPoint& APos) const;
    bool signIn();
    TProjectChildwin& W;
};

}  // namespace qv::project_window::cloud_panels
