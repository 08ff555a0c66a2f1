/*
 * Connects the review comments of a cloud project with the window's structure tree, bill grid and
 * resource summary. FillFromComments turns the comment document into FRows for the selected
 * structure node, and the list widget is only a view of these rows, so it can be made late. Attach
 * must run first, since its actions and event filters are what the rest relies on; the dock is
 * then built on demand by makeDock. Clicks on the tree's comment icon or on the status panel
 * toggle the dock, and a double click on a row leads to the line or resource it names. Answering a
 * comment changes the document's element and then fills the rows again.
 */
#include "project_window/cloud/cloud_comments_panel.h"

#include "app/grid/struct_tree_fill.h"
#include "app/grid/tree_widget.h"
#include "app/windows/base_dlg.h"
#include "app/system/settings_xml.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_user_login_dlg.h"
#include "cloud/extras/coop_submit_comment_dlg.h"
#include "cloud/projects/cloud_main_actions.h"
#include "cloud/projects/coop_submit_dlg.h"
#include "cloud/projects/coop_update_dlg.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/nodes/object_node.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "project_window/cloud/cloud_comments_presenter.h"
#include "project_window/pages/page_tabs.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/structure/struct_tree_presenter.h"

#include <QAction>
#include <QBoxLayout>
#include <QDockWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QMainWindow>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window::cloud_panels {

namespace {

bool signedIn() {
    const app::TUserClass* user = app::UserClass();
    return user && user->IsJointLoggedIn();
}

// False as well while no project file is open or the file has no version data.
bool cloudProject(TProjectChildwin& W) {
    const documents::TProjectFile* f = W.ProFile();
    return f && f->Version && f->Version->IsCloudProject;
}

}  // namespace

TCloudCommentsPanel::TCloudCommentsPanel(TProjectChildwin& AWindow) : QObject(&AWindow), W(AWindow) {}

void TCloudCommentsPanel::Attach() {
    // The first action doubles as the mark that Attach has run. Without a frame nothing is made,
    // and makeDock and FillFromComments then do nothing either.
    if (actJoint_BudgetComments || !W.FFrame)
        return;
    actJoint_BudgetComments = new QAction(QStringLiteral("刷新"), &W);
    actJoint_BudgetComments->setObjectName(QStringLiteral("actJoint_BudgetComments"));
    if (W.pnlNrvyunInfo) {
        // Remembered now, while the panel still sits in its first place; placeStatusPanel brings
        // it back here when the dock hides.
        FStructHome = W.pnlNrvyunInfo->parentWidget();
        // Its labels leave the click to the panel.
        W.pnlNrvyunInfo->installEventFilter(this);
    }
    // The comment icons of the structure tree answer the mouse (moves without a button too).
    FStructViewport = W.tvStructTree->viewport();
    FStructViewport->setMouseTracking(true);
    FStructViewport->installEventFilter(this);

    // The captions are UTF-8 bytes and the object names plain Latin-1, hence the two conversions.
    // The actions belong to the window, not to this object.
    auto make = [this](const char* AName, const char* ACaption) {
        auto* a = new QAction(QString::fromUtf8(ACaption), &W);
        a->setObjectName(QString::fromLatin1(AName));
        return a;
    };
    actJoint_submitcomment = make("actJoint_submitcomment", "提交批注说明");
    actJoint_submitComment_BasicItem = make("actJoint_submitComment_BasicItem", "提交批注说明");
    actJoint_UpdaetoSrv = make("actJoint_UpdaetoSrv", "协同更新");
    actJoint_CoopSubmitfrom = make("actJoint_CoopSubmitfrom", "提交到协同服务器");
    // The structure tree's pop-up carries the two collaboration commands for cloud projects.
    W.tvStructTree->addAction(actJoint_UpdaetoSrv);
    W.tvStructTree->addAction(actJoint_CoopSubmitfrom);
    if (W.tvStructTree->contextMenuPolicy() == Qt::DefaultContextMenu)
        W.tvStructTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Both commands stay attached to the tree and are only hidden for other projects, so the state
    // can follow the project that is open at the time.
    auto followCloud = [this] {
        const bool cloud = cloudProject(W);
        actJoint_UpdaetoSrv->setVisible(cloud);
        actJoint_CoopSubmitfrom->setVisible(cloud);
    };
    // Sets the first state; the connections below act only from the next signal on.
    followCloud();
    connect(W.tvStructTree, &QWidget::customContextMenuRequested, this, followCloud);
    connect(W.tvStructTree, &QTreeWidget::currentItemChanged, this, followCloud);

    connect(actJoint_BudgetComments, &QAction::triggered, this, [this] { W.actJoint_BudgetCommentsExecute(); });
    connect(actJoint_submitcomment, &QAction::triggered, this, [this] { actJoint_submitcommentExecute(); });
    connect(actJoint_submitComment_BasicItem, &QAction::triggered, this,
            [this] { actJoint_submitComment_BasicItemExecute(); });
    connect(actJoint_UpdaetoSrv, &QAction::triggered, this, [this] { actJoint_UpdaetoSrvExecute(); });
    connect(actJoint_CoopSubmitfrom, &QAction::triggered, this, [this] { actJoint_CoopSubmitfromExecute(); });
}

// Null when Attach has not run or the window has no frame, because makeDock then makes nothing.
QDockWidget* TCloudCommentsPanel::Dock() {
    makeDock();
    return tbxdckblpnlNrvProjectComments;
}

QTreeWidget* TCloudCommentsPanel::List() {
    makeDock();
    return lstNrvbudgetcomments;
}

void TCloudCommentsPanel::makeDock() {
    // Returns early on a second call, so Dock() and List() can ask freely and still get the same
    // widgets.
    if (tbxdckblpnlNrvProjectComments || !W.FFrame || !actJoint_BudgetComments)
        return;
    // The only dock of the bottom area: made late it takes the place it had at open.
    tbxdckblpnlNrvProjectComments = new QDockWidget(QStringLiteral("云平台工程批注"), W.FFrame);
    tbxdckblpnlNrvProjectComments->setObjectName(QStringLiteral("tbxdckblpnlNrvProjectComments"));
    auto* body = new QWidget(tbxdckblpnlNrvProjectComments);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(body);
    bar->addAction(actJoint_BudgetComments);
    v->addWidget(bar);
    lstNrvbudgetcomments = new app::TTreeWidget(body);
    lstNrvbudgetcomments->setObjectName(QStringLiteral("lstNrvbudgetcomments"));
    lstNrvbudgetcomments->setRootIsDecorated(false);
    lstNrvbudgetcomments->setMouseTracking(true);
    // The order must match the rows in FRows, which are shown unchanged. Other methods read by
    // index: 3 is the kind, 4 the key to locate by, 8 the state. The hidden first three columns
    // count in these indices.
    lstNrvbudgetcomments->setHeaderLabels({QStringLiteral("buco_guid"), QStringLiteral("buf_guid"),
                                           QStringLiteral("bfn_nodeguid"), QStringLiteral("类型"),
                                           QStringLiteral("查找定位"), QStringLiteral("审批说明"),
                                           QStringLiteral("批注时间"), QStringLiteral("批注者"), QStringLiteral("状态")});
    for (int c = 0; c < 3; ++c)
        lstNrvbudgetcomments->setColumnHidden(c, true);
    v->addWidget(lstNrvbudgetcomments, 1);
    tbxdckblpnlNrvProjectComments->setWidget(body);
    W.FFrame->addDockWidget(Qt::BottomDockWidgetArea, tbxdckblpnlNrvProjectComments);
    // Hidden before visibilityChanged is connected, so this first hide does not reach
    // placeStatusPanel.
    tbxdckblpnlNrvProjectComments->hide();
    // Must be set before the dock can show, since placeStatusPanel moves the status panel into
    // this widget.
    FDockBody = body;
    connect(tbxdckblpnlNrvProjectComments, &QDockWidget::visibilityChanged, this,
            [this](bool shown) { placeStatusPanel(shown); });
    connect(lstNrvbudgetcomments, &QTreeWidget::itemDoubleClicked, this, [this] { lstNrvbudgetcommentsDblClick(); });
    // The hint is the text of the cell under the mouse.
    connect(lstNrvbudgetcomments, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item, int column) {
        lstNrvbudgetcomments->setToolTip(item ? item->text(column) : QString());
    });
    // The window gave its lists the configured font size at open.
    app::ApplyFontSizeTo(lstNrvbudgetcomments, true);
    fillList();
}

// Makes the dock on the first click. It needs a successful Attach; within this class the clicks
// arrive through the event filters that Attach installs.
void TCloudCommentsPanel::toggleDock() {
    QDockWidget* dock = Dock();
    dock->setVisible(!dock->isVisible());
}

void TCloudCommentsPanel::placeStatusPanel(bool ADockShown) {
    QWidget* panel = W.pnlNrvyunInfo;
    QWidget* home = ADockShown ? FDockBody : FStructHome;
    // Signals that repeat the same state end here, because the panel already has the wanted
    // parent.
    if (!panel || !home || panel->parentWidget() == home)
        return;
    // isHidden tells the panel's own state, while isVisible would also be false when just a parent
    // is hidden. The state is saved because setParent hides a widget, and it is put back at the
    // end.
    const bool visible = !panel->isHidden();
    panel->setParent(home);
    // In the dock the panel goes to index 0, above the toolbar; back under the tree it goes to the
    // end of the layout.
    if (auto* box = qobject_cast<QBoxLayout*>(home->layout()))
        box->insertWidget(ADockShown ? 0 : box->count(), panel);
    panel->setVisible(visible);
}

struct TCloudCommentsPanel::TIconHit {
    TCommentIconPoint Point;
    model::TStructNode* Node = nullptr;
};

// The answer is filled in for any position: over empty space or a row that is no structure node,
// Node is null and ItemHasRecord false, so CommentIconAnswers refuses it.
TCloudCommentsPanel::TIconHit TCloudCommentsPanel::iconHit(const QPoint& APos) const {
    TIconHit hit;
    QTreeWidgetItem* item = W.tvStructTree->itemAt(APos);
    model::TObjectNode* n = item ? app::TreeItemNode(item) : nullptr;
    // The node type is checked before the static_cast, which does no check of its own.
    hit.Node = n && n->NodeType == model::ntStruct ? static_cast<model::TStructNode*>(n) : nullptr;
    hit.Point.CloudProject = cloudProject(W);
    hit.Point.ListHasRows = !FRows.isEmpty();
    hit.Point.ItemHasRecord = hit.Node && hit.Node->GetJointClass();
    hit.Point.X = APos.x();
    return hit;
}

void TCloudCommentsPanel::tvStructTreeMouseDown(const QPoint& APos) {
    const TIconHit hit = iconHit(APos);
    // Past this test hit.Node is not null, because an answering icon requires ItemHasRecord, which
    // is set only with a node. The code below relies on that.
    if (!CommentIconAnswers(hit.Point))
        return;
    // The node's page at the active tab index.
    const int tab = W.sptbxtbstBudgetPage->currentIndex();
    // currentIndex is -1 in a tab bar without tabs; page is then null and the click does nothing.
    const model::TBudgetTabSetItem* page =
        tab >= 0 ? hit.Node->TabSets.GetItems(PageTabTag(W.sptbxtbstBudgetPage, tab)) : nullptr;
    if (page && CommentIconClickToggles(hit.Point, page->Kind))
        toggleDock();
}

void TCloudCommentsPanel::tvStructTreeMouseMove(const QPoint& APos) {
    QWidget* viewport = W.tvStructTree->viewport();
    // Tested on each move, so the hand disappears as soon as the mouse leaves the icon or the rows
    // are emptied.
    if (CommentIconAnswers(iconHit(APos).Point))
        viewport->setCursor(Qt::PointingHandCursor);
    else
        viewport->unsetCursor();
}

bool TCloudCommentsPanel::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // A cleared FStructViewport must not match, so it is tested before the comparison.
    if (FStructViewport && AWatched == FStructViewport.data()) {
        if (AEvent->type() == QEvent::MouseButtonPress)
            tvStructTreeMouseDown(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
        else if (AEvent->type() == QEvent::MouseMove)
            tvStructTreeMouseMove(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
        // The base class answers false, so the tree still gets the press and selects the row as
        // usual.
        return QObject::eventFilter(AWatched, AEvent);
    }
    // The panel reacts to the release of a button, the tree's icon to the press. Without rows the
    // click has no effect, so an empty dock is not opened this way.
    if (AWatched == W.pnlNrvyunInfo && AEvent->type() == QEvent::MouseButtonRelease && !FRows.isEmpty())
        toggleDock();
    return QObject::eventFilter(AWatched, AEvent);
}

// Null when no node is selected, the node has no joint record, the window has no comment document
// or the document lacks the node. Callers take each of these as "no comments here".
app::TXmlElement* TCloudCommentsPanel::structElement() const {
    model::TStructNode* n = W.SelectedStructNode();
    const model::TJointClass* record = n ? n->GetJointClass() : nullptr;
    app::TXmlElement* root = W.StructTree().CloudComments();
    return record && root ? cloud::FindCommentStructNode(root, record->NodeGUID) : nullptr;
}

bool TCloudCommentsPanel::HasComment(const model::TObjectNode* ANode) const {
    app::TXmlElement* element = ANode ? structElement() : nullptr;
    // Comments on bill lines are keyed by the tree id as decimal text, so the line with TreeId 42
    // is looked up as "42".
    return element && cloud::FindCommentItem(element, QString::number(ANode->TreeId));
}

void TCloudCommentsPanel::FillFromComments(app::TXmlElement* ARoot) {
    if (!actJoint_BudgetComments)
        return;
    // Emptied before the checks, so a node without a record or a null document clears the list
    // instead of leaving the previous node's rows.
    FRows.clear();
    model::TStructNode* n = W.SelectedStructNode();
    const model::TJointClass* record = n ? n->GetJointClass() : nullptr;
    if (ARoot && record)
        FRows = CommentRowsOf(ARoot, record->NodeGUID);
    fillList();
}

void TCloudCommentsPanel::fillList() {
    if (!lstNrvbudgetcomments)
        return;
    // Deletes the old items; pointers to rows of this list do not survive a fill.
    lstNrvbudgetcomments->clear();
    for (const QStringList& r : FRows) {
        auto* item = new QTreeWidgetItem(lstNrvbudgetcomments, r);
        // An unanswered comment (state 1) is drawn red.
        if (r.value(8) == QLatin1String("1"))
            for (int c = 0; c < r.size(); ++c)
                item->setForeground(c, Qt::red);
    }
}

void TCloudCommentsPanel::lstNrvbudgetcommentsDblClick() {
    QTreeWidgetItem* row = List()->currentItem();
    if (!row) {
        app::ShowWarning(QStringLiteral("没有选中定位数据"));
        return;
    }
    model::TStructNode* n = W.SelectedStructNode();
    switch (CommentKindCode(row->text(3))) {
    // Column 4 holds a tree id for this kind. No selected node or no matching object means no
    // jump, and no message either.
    case 1:
        if (model::TObjectNode* bill = n ? n->GetObjectByTreeID(CommentTreeId(row->text(4))) : nullptr)
            W.LocateBudgetNode(bill);
        break;
    case 2: {
        // Brings the page of kind 8 to the front before the resource is searched. If the active
        // page already has that kind, or the node offers none, the tab stays as it is.
        model::TBudgetTabSetItem* active = W.GetActiveSheetTabItem();
        if (n && (!active || active->Kind != 8))
            for (int i = 0; i < W.sptbxtbstBudgetPage->count(); ++i)
                if (model::TBudgetTabSetItem* t = n->TabSets.GetItems(PageTabTag(W.sptbxtbstBudgetPage, i)); t && t->Kind == 8) {
                    // The flag is lowered just for the tab switch and then set back to its earlier
                    // value, not simply to true, since this code may run with either state.
                    const bool was = W.updating;
                    W.updating = false;
                    W.sptbxtbstBudgetPage->setCurrentIndex(i);
                    W.updating = was;
                    break;
                }
        LocateResourceByCommentKey(row->text(4));
        break;
    }
    // Kind 3 and texts CommentKindCode does not know, which give 0, have no jump.
    default:
        break;
    }
}

bool TCloudCommentsPanel::LocateResourceByCommentKey(const QString& AKey) {
    TBasicListPage* page = W.MadeBasicListPage();
    if (!page)
        return false;
    // The key is worked out anew for each row, and rows without an item are passed over. If none
    // matches, the focus stays where it was.
    for (int r = 0; r < page->RowCount(); ++r)
        if (const model::TBasicItem* item = page->ItemOfRow(r); item && cloud::GetBasicItemLocalKey(*item) == AKey) {
            page->FocusRow(r);
            return true;
        }
    return false;
}

void TCloudCommentsPanel::actJoint_submitcommentExecute() {
    model::TObjectNode* focused = W.FocusedNode();
    app::TXmlElement* element = structElement();
    if (!signedIn() || !focused || !element)
        return;
    const QString key = QString::number(focused->TreeId);
    // Only a line that already has a comment can be answered; for others the dialog is not opened.
    if (!cloud::FindCommentItem(element, key))
        return;
    // The dialog works on the element inside the window's comment document, so the rows are built
    // again from that document once it reports success.
    if (cloud::ShowCoopSubmitComment(element, focused->TreeId))
        FillFromComments(W.StructTree().CloudComments());
}

void TCloudCommentsPanel::actJoint_submitComment_BasicItemExecute() {
    TBasicListPage* page = W.MadeBasicListPage();
    const model::TBasicItem* item = page ? page->FocusedItem() : nullptr;
    app::TXmlElement* element = structElement();
    if (!item || !element)
        return;
    // The same key function serves LocateResourceByCommentKey, so an answer and a jump agree on
    // the resource.
    const QString key = cloud::GetBasicItemLocalKey(*item);
    if (!cloud::FindCommentItem(element, key))
        return;
    if (cloud::ShowCoopSubmitCommentByKey(element, key))
        FillFromComments(W.StructTree().CloudComments());
}

bool TCloudCommentsPanel::signIn() {
    if (!signedIn())
        cloud::GuardCloudRequest([] { cloud::ShowCoopUserLoginDlg(); });
    // The state is read again instead of trusting the dialog's result, so a cancelled or failed
    // login gives false and the calling command stops.
    return signedIn();
}

void TCloudCommentsPanel::actJoint_UpdaetoSrvExecute() {
    documents::TProjectFile* f = W.ProFile();
    if (!f || !signIn())
        return;
    // The dialog writes reopen through the reference, while updated stays false if the guarded
    // request ends early; then neither the file nor its modified mark is touched.
    bool reopen = false;
    bool updated = false;
    cloud::GuardCloudRequest([&] { updated = cloud::ShowCoopUpdatetoSrvfDlg(f, W.GetFileName(), reopen); });
    if (!updated)
        return;
    // Opening comes before SetModified, so the mark applies to the reopened document. It is set
    // without a reopening too.
    if (reopen)
        W.OpenFile(W.GetFileName(), false, false);
    W.SetModified(true);
}

void TCloudCommentsPanel::actJoint_CoopSubmitfromExecute() {
    documents::TProjectFile* f = W.ProFile();
    if (!f || !signIn())
        return;
    // Nothing is taken from the dialog here: the document is neither reopened nor marked as
    // modified afterwards.
    cloud::GuardCloudRequest([&] { cloud::ShowCoopSubmitfromSrvDlg(f, W.GetFileName()); });
}

}  // namespace qv::project_window::cloud_panels
