#include "project_window/library_dock.h"

#include "model/nodes/sheet_node.h"

#include "app/grid/budget_tree_list.h"
#include "app/grid/tree_widget.h"
#include "app/system/client_system.h"
#include "app/windows/base_dlg.h"
#include "app/windows/select_dialogs.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "libraries/browser/fast_group_price_dlg.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "project_window/details/custom_data_rows.h"
#include "project_window/details/library_intro.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/fees/exchange_rules.h"
#include "project_window/project_childwin.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>
#include <QMainWindow>
#include <QTabWidget>
#include <QTextBrowser>

namespace qv::project_window {

using libraries::TDataBaseViewDlg;

namespace {
const char* const kNames[] = {"dbvDataBaseViewA", "dbvDataBaseViewB", "dbvDataBaseViewC", "dbvDataBaseViewD",
                              "dbvDataBaseViewE"};
// Starting captions only: SetupLibraryFrames puts the project's page names over the first four,
// where they are not empty, and renames the fifth.
const char* const kCaptions[] = {"A浏览", "B浏览", "C浏览", "D浏览", "E搜索"};
}  // namespace

// Indexing makes the page if it does not exist yet, so it is no plain read.
TDataBaseViewDlg* TLibraryFrames::operator[](size_t i) const { return FDock.Frame(int(i)); }

TLibraryDock::TLibraryDock(TProjectChildwin& window) : QObject(&window), FWindow(window) {
    tbxdckblpnlDB = new QDockWidget(QStringLiteral("数据浏览"), window.FFrame);
    tbxdckblpnlDB->setObjectName(QStringLiteral("tbxdckblpnlDB"));
    tbxdckblpnlDB->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    sbxpgcDB = new QTabWidget(tbxdckblpnlDB);
    sbxpgcDB->setObjectName(QStringLiteral("sbxpgcDB"));
    sbxpgcDB->setTabPosition(QTabWidget::South);
    for (int i = 0; i < 5; ++i) {
        auto* holder = new QWidget(sbxpgcDB);
        FHolders[size_t(i)] = holder;
        sbxpgcDB->addTab(holder, QString::fromUtf8(kCaptions[i]));
    }
    // The custom data's page is smaller than the frames' and the bill-price library's both ways:
    // its stand-in leaves the dock's size as it is.
    FCustomPage = new QWidget(sbxpgcDB);
    sbxpgcDB->addTab(FCustomPage, QStringLiteral("自定义"));
    // A frame's tab, or the custom data's, shown for the first time makes its page.
    connect(sbxpgcDB, &QTabWidget::currentChanged, this, [this](int i) {
        // A made page has a null holder, so each frame is made here at most once. Frame swaps the
        // tab with the signals blocked, so this handler is not entered again.
        for (int k = 0; k < 5; ++k)
            if (FHolders[size_t(k)] && sbxpgcDB->widget(i) == FHolders[size_t(k)])
                Frame(k);
        if (!FCustomTree && sbxpgcDB->widget(i) == FCustomPage)
            makeCustomData();
    });
    // The page that shows from the start is made at once.
    Frame(sbxpgcDB->currentIndex());
    // The tab shows the selected node's custom data when it is opened.
    connect(sbxpgcDB, &QTabWidget::currentChanged, this, [this](int i) {
        // Slots run in the order of their connection, so on the first opening the tree has just
        // been made by the handler above. With "显示关联" checked the tree is left alone, as it then
        // shows what LocateAnswer put there.
        if (FCustomTree && sbxpgcDB->widget(i) == FCustomPage && FWindow.SelectedStructNode() &&
            !FOnlyShowAnswer->isChecked())
            FillCustomDataTree(FWindow.SelectedStructNode(), QString());
    });
    tbxdckblpnlDB->setWidget(sbxpgcDB);
    window.FFrame->addDockWidget(Qt::RightDockWidgetArea, tbxdckblpnlDB);
    window.FFrame->resizeDocks({tbxdckblpnlDB}, {420}, Qt::Horizontal);
}

// A page takes its stand-in's place on the tab: text, visibility and, when it shows, the
// current page stay as they were, so nobody hears of a change.
void TLibraryDock::takePlaceOf(QWidget* AHolder, QWidget* APage) {
    const int at = sbxpgcDB->indexOf(AHolder);
    {
        const QSignalBlocker block(sbxpgcDB);
        // Both states are read before the insertion, since afterwards this index means the new
        // page.
        const bool current = sbxpgcDB->currentIndex() == at;
        const bool shown = sbxpgcDB->isTabVisible(at);
        sbxpgcDB->insertTab(at, APage, sbxpgcDB->tabText(at));
        sbxpgcDB->setTabVisible(at, shown);
        if (current)
            sbxpgcDB->setCurrentIndex(at);
        sbxpgcDB->removeTab(at + 1);
    }
    AHolder->deleteLater();
}

// Returns frame 0 to 4 and makes it on first use. The index is not checked.
TDataBaseViewDlg* TLibraryDock::Frame(int i) {
    if (TDataBaseViewDlg* made = FFrames[size_t(i)])
        return made;
    auto* f = new TDataBaseViewDlg(sbxpgcDB);
    f->setObjectName(QString::fromLatin1(kNames[i]));
    FFrames[size_t(i)] = f;
    QWidget* holder = FHolders[size_t(i)];
    FHolders[size_t(i)] = nullptr;
    takePlaceOf(holder, f);
    // Before SetupLibraryFrames has run there is nothing to catch up with; that call then sets up
    // the frames made so far.
    if (FSetUp) {
        setupFrame(i);
        if (FCleared)
            f->ClearPanels();
        else if (FUnitSelected && !f->SearchMode)
            f->SelectGroupForUnit(FUnitIndexStr);
    }
    return f;
}

void TLibraryDock::makeCustomData() {
    if (FCustomTree)
        return;
    auto* custom = new QWidget(sbxpgcDB);
    custom->setObjectName(QStringLiteral("tsCustomData"));
    auto* v = new QVBoxLayout(custom);
    v->setContentsMargins(0, 0, 0, 0);
    FOnlyShowAnswer = new QCheckBox(QStringLiteral("显示关联"), custom);
    FOnlyShowAnswer->setObjectName(QStringLiteral("chkOnlyShowAnswer"));
    // SetupLibraryFrames may have read the project's option long before this box existed; the
    // field carries it over.
    FOnlyShowAnswer->setChecked(FOnlyShowAnswerChecked);
    v->addWidget(FOnlyShowAnswer);
    FCustomTree = new app::TTreeWidget(custom);
    FCustomTree->setObjectName(QStringLiteral("tvCustomData"));
    FCustomTree->setHeaderHidden(true);
    v->addWidget(FCustomTree, 1);
    // clicked comes only from the user, not from setChecked, so loading the project's option is
    // not written back to the project.
    connect(FOnlyShowAnswer, &QCheckBox::clicked, this, [this] { chkOnlyShowAnswerClick(); });
    QWidget* holder = FCustomPage;
    takePlaceOf(holder, custom);
    FCustomPage = custom;
    // The window gave its trees the configured font size at open.
    app::ApplyFontSizeTo(FCustomTree, true);
    // Those who waited for the tree are called once, after it is on its tab and has its font. The
    // list is emptied first; a callback that registers another one finds the tree made and has it
    // run at once.
    const std::vector<std::function<void(QTreeWidget*)>> made = std::move(FCustomMade);
    FCustomMade.clear();
    for (const auto& f : made)
        f(FCustomTree);
}

// Makes the page when needed. Code that should do nothing without a tree tests FCustomTree
// instead.
QTreeWidget* TLibraryDock::tvCustomData() {
    makeCustomData();
    return FCustomTree;
}

QCheckBox* TLibraryDock::chkOnlyShowAnswer() {
    makeCustomData();
    return FOnlyShowAnswer;
}

// AMade runs now if the tree exists, otherwise when it is made; if the tab is never needed it does
// not run at all.
void TLibraryDock::OnCustomDataMade(std::function<void(QTreeWidget*)> AMade) {
    if (FCustomTree)
        AMade(FCustomTree);
    else
        FCustomMade.push_back(std::move(AMade));
}

void TLibraryDock::setupFrame(int i) {
    // The frame must exist, and for the first four FKinds must already be filled, as the library
    // kind is taken from it below.
    TDataBaseViewDlg* f = FFrames[size_t(i)];
    f->BudgetFile = FWindow.ProFile();
    f->HostWindow = this;
    f->FOwnerWindow = &FWindow;
    f->SearchMode = i == 4;
    // The search frame shares group letter 3 with the fourth frame and gets no library kind.
    f->GroupLetter = i == 4 ? 3 : i;
    f->InitFrame();
    f->OnShowDescription = [this](const libraries::TLibraryDescription& d) { ShowLibraryIntro(d); };
    if (i != 4)
        f->LibraryKind = FKinds[size_t(i)];
}

// Applies the project's page rules to the tabs. It makes no frame: frames already made are set up
// again, the others read the stored kinds in Frame. Without a file the kinds become 0 and every
// library tab is shown.
void TLibraryDock::SetupLibraryFrames() {
    documents::TProjectFile* file = FWindow.ProFile();
    FSetUp = true;
    FCleared = false;
    for (int i = 0; i < 5; ++i) {
        // The search tab does not ask the file rule and is always visible. Entry 4 of the rule is
        // read by LocateAnswer instead.
        if (i == 4) {
            if (FFrames[size_t(i)])
                setupFrame(i);
            sbxpgcDB->setTabText(i, QStringLiteral("搜索"));
            sbxpgcDB->setTabVisible(i, true);
            continue;
        }
        const documents::TCheckOrName* page = file ? file->FileRule->GetCheckOrName(i) : nullptr;
        // Stored before setupFrame, which reads it, and also for frames not made, so that
        // FrameOfKind can find them.
        FKinds[size_t(i)] = page ? page->Kind : 0;
        if (FFrames[size_t(i)])
            setupFrame(i);
        sbxpgcDB->setTabVisible(i, !page || page->Shown);
        // An empty name in the rule keeps the caption the tab already has.
        if (page && !page->Name.isEmpty())
            sbxpgcDB->setTabText(i, page->Name);
    }
    if (file) {
        tbxdckblpnlDB->setVisible(file->ShowDataBrowser);
        // "显示关联" shows the project's option.
        FOnlyShowAnswerChecked = file->FileCalcOption->OnlyShowAnswer;
        if (FOnlyShowAnswer)
            FOnlyShowAnswer->setChecked(FOnlyShowAnswerChecked);
    }
}

void TLibraryDock::ClearLibraries() {
    // Remembered for frames made later: Frame clears their panels too until RefreshLibraries or a
    // new setup lifts it.
    FCleared = true;
    for (TDataBaseViewDlg* f : FFrames)
        if (f)
            f->ClearPanels();
}

void TLibraryDock::RefreshLibraries() {
    FCleared = false;
    for (TDataBaseViewDlg* f : FFrames)
        if (f)
            f->InitFrame();
    // The unit's group is selected again after InitFrame; without a selected node the frames stay
    // as InitFrame leaves them.
    if (model::TStructNode* n = FWindow.SelectedStructNode())
        SelectGroupForUnit(n->DataBaseIndexStr);
}

void TLibraryDock::SelectGroupForUnit(const QString& dataBaseIndexStr) {
    // Kept even when no frame exists yet, so that Frame can select the same group in a page made
    // later.
    FUnitIndexStr = dataBaseIndexStr;
    FUnitSelected = true;
    for (TDataBaseViewDlg* f : FFrames)
        if (f && !f->SearchMode)
            f->SelectGroupForUnit(dataBaseIndexStr);
    // The custom data tab follows the newly selected node while it shows (the tree's selection
    // settles after this call).
    if (FCustomTree && sbxpgcDB->currentWidget() == FCustomPage && !FOnlyShowAnswer->isChecked())
        QTimer::singleShot(0, this, [this] {
            // The node is asked for when the timer fires, not captured, so the settled selection
            // is used. With this object as context the call is dropped if the dock is destroyed
            // first.
            if (model::TStructNode* n = FWindow.SelectedStructNode())
                FillCustomDataTree(n, QString());
        });
}

void TLibraryDock::ShowBillGuidance(model::TObjectNode* node) {
    if (TDataBaseViewDlg* f = FrameOfKind(model::saBill))
        f->ShowBillGuidance(node);
}

TDataBaseViewDlg* TLibraryDock::FrameOfKind(int kind) {
    // The search frame is left out. The first tab of the kind wins, and its page is made if it was
    // not, so a caller may get a frame whose tab was never opened.
    for (int i = 0; i < 4; ++i)
        if (FKinds[size_t(i)] == kind)
            return Frame(i);
    return nullptr;
}

void TLibraryDock::ShowFastPrice(model::TObjectNode* node) {
    // Made on first use and then kept. FollowGrid and ForgetNodes do nothing while it does not
    // exist.
    if (!FastPriceDlg) {
        FastPriceDlg = new libraries::TFastGroupPriceDlg(*this, &FWindow);
        FWindow.HideOnEscape(FastPriceDlg);
    }
    FastPriceDlg->ShowForNode(node);
}

void TLibraryDock::FollowGrid(model::TObjectNode* node) {
    if (FastPriceDlg)
        FastPriceDlg->FollowGrid(node);
}

void TLibraryDock::ForgetNodes(const std::function<bool(const model::TObjectNode*)>& AGoes) {
    if (FastPriceDlg)
        FastPriceDlg->ForgetNodes(AGoes);
    // A page not made has no rows.
    if (!FCustomTree)
        return;
    // The rows keep bare pointers, so a single going node empties the whole tree. Rows without a
    // node pass null to AGoes, which must accept it.
    for (QTreeWidgetItemIterator it(FCustomTree); *it; ++it)
        if (AGoes(reinterpret_cast<const model::TObjectNode*>((*it)->data(0, Qt::UserRole).value<quintptr>()))) {
            const QSignalBlocker block(FCustomTree);
            FCustomTree->clear();
            // clear has deleted the items the iterator walks over, so the loop cannot go on.
            return;
        }
}

void TLibraryDock::ShowLibraryIntro(const libraries::TLibraryDescription& d) {
    // With the viewer closed nothing is read.
    app::TShowDataBaseIntroDlg* dlg = app::ExistingDataBaseIntroDlg();
    // This test stands before Frame(0), which could otherwise make a page just for a closed
    // viewer.
    if (!dlg || !dlg->isVisible() || (!d.Entry && !d.Library))
        return;
    documents::TBudgetDataBase* db = Frame(0)->Db();
    details::TIntroPage page;
    // An index entry wins over a library file when both are given.
    if (d.Entry) {
        documents::TProjectFile* f = FWindow.ProFile();
        page = details::IndexEntryIntro(db, *d.Entry, f ? f->FileRule.get() : nullptr, true);
    } else {
        // Without an open database the folder comes from the client system, or stays empty if
        // there is none.
        const QString dir = db ? db->GetDataBaseDir()
                               : (app::ClientSystem() ? app::ClientSystem()->GetDataBaseDir() : QString());
        page = details::LibraryFileIntro(dir, *d.Library);
    }
    // The viewer then keeps its earlier title and text.
    if (!page.Shown)
        return;
    dlg->setWindowTitle(page.Caption);
    // Plain text takes the other path, so that a "<" in it is shown and not read as markup.
    if (page.Html)
        dlg->wb1->setHtml(page.Text);
    else
        ShowTextInIntroBrowser(page.Text);
}

void TLibraryDock::ShowTextInIntroBrowser(const QString& text) {
    app::TShowDataBaseIntroDlg* dlg = app::ExistingDataBaseIntroDlg();
    if (!dlg)
        return;
    if (text.trimmed().isEmpty())
        dlg->wb1->clear();
    else
        dlg->wb1->setPlainText(text);
}

// Replaces the whole tree with the rows of the node; a null node leaves it empty. The answer is
// passed on to CustomDataRows: LocateAnswer gives a bill's TenderGUID there, the other callers an
// empty string.
void TLibraryDock::FillCustomDataTree(model::TStructNode* node, const QString& answer) {
    QTreeWidget* tree = tvCustomData();
    // Holds until the function ends, so listeners hear neither the clearing nor the filling.
    const QSignalBlocker block(tree);
    tree->clear();
    if (!node)
        return;
    const std::vector<details::TCustomDataRow> rows = details::CustomDataRows(node, answer);
    // A named std::function, because the lambda calls itself for the children.
    std::function<void(const details::TCustomDataRow&, QTreeWidgetItem*)> add =
        [&](const details::TCustomDataRow& r, QTreeWidgetItem* parent) {
            auto* item = parent ? new QTreeWidgetItem(parent, {r.Label}) : new QTreeWidgetItem(tree, {r.Label});
            // ForgetNodes and LocateAnswer read the pointer back from this role as quintptr, so
            // all three must change together. A row without a node stores 0.
            item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(r.Node)));
            for (const details::TCustomDataRow& c : r.Children)
                add(c, item);
        };
    for (const details::TCustomDataRow& r : rows)
        add(r, nullptr);
    // Only the first row decides: if it carries a node, the tree stays collapsed.
    if (!rows.empty() && !rows.front().Node)
        tree->expandAll();
}

void TLibraryDock::chkOnlyShowAnswerClick() {
    documents::TProjectFile* f = FWindow.ProFile();
    if (!f)
        return;
    // Unchecking refills the tree with all rows at once. Checking leaves it as it is until
    // LocateAnswer fills it for a bill.
    f->FileCalcOption->OnlyShowAnswer = chkOnlyShowAnswer()->isChecked();
    if (!FOnlyShowAnswer->isChecked() && FWindow.SelectedStructNode())
        FillCustomDataTree(FWindow.SelectedStructNode(), QString());
}

void TLibraryDock::LocateAnswer(model::TObjectNode* row) {
    documents::TProjectFile* f = FWindow.ProFile();
    model::TStructNode* unit = FWindow.SelectedStructNode();
    const documents::TCheckOrName* page = f ? f->FileRule->GetCheckOrName(4) : nullptr;
    if (!f || !unit || !row || (page && !page->Shown))
        return;
    model::TObjectNode* bill = row;
    // Climbs two parents at most: from a line below an item of a bill the second step reaches the
    // bill, from one level deeper it does not. The test after the loop catches that case and a
    // missing parent.
    for (int up = 0; bill && bill->Attrib != model::saBill && up < 2; ++up)
        bill = bill->ParentNode();
    // An empty TenderGUID would match every node whose AnswerGuid is empty too.
    if (!bill || bill->Attrib != model::saBill || bill->TenderGUID.isEmpty())
        return;
    // The tree is made here if it was not: it is filled and followed as at open.
    QTreeWidget* tree = tvCustomData();
    // With the box checked the tree is rebuilt for this bill alone, so there is no row to search
    // for.
    if (FOnlyShowAnswer->isChecked()) {
        FillCustomDataTree(unit, bill->TenderGUID);
        return;
    }
    if (tree->topLevelItemCount() == 0)
        FillCustomDataTree(unit, QString());
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const auto* n = reinterpret_cast<const model::TObjectNode*>((*it)->data(0, Qt::UserRole).value<quintptr>());
        // The first match in tree order is taken, ignoring letter case. With the signals blocked
        // the move is not reported as a selection, and without a match the current row stays.
        if (n && n->AnswerGuid.compare(bill->TenderGUID, Qt::CaseInsensitive) == 0) {
            const QSignalBlocker block(tree);
            tree->setCurrentItem(*it);
            tree->scrollToItem(*it);
            return;
        }
    }
}

// ---- host ----------------------------------------------------------------------------------

documents::TProjectFile* TLibraryDock::BrowserProject() { return FWindow.ProFile(); }

model::TObjectNode* TLibraryDock::BrowserFocusedNode() { return FWindow.FocusedNode(); }

model::TObjectNode* TLibraryDock::BrowserParentRowNode() {
    app::TBudgetTreeList* grid = FWindow.lstBudgetNode;
    const app::TTreeListRow row = grid->FocusedNode();
    // The parent comes from the grid's own source, so it is the parent of the row as shown. Null
    // without a focused row or a source.
    return row && grid->Source() ? TBudgetNodeSource::NodeOf(grid->Source()->Parent(row)) : nullptr;
}

// Has three outcomes: false when the focused place has no line to offer, true with a null line on
// the blank row, and true with the line itself.
bool TLibraryDock::BrowserDetailLine(model::TObjectNode*& line) {
    line = nullptr;
    fees::TBudgetBottomPages* pages = FWindow.pgcBudgetBottom;
    QTreeWidgetItem* row = pages ? pages->lstBudgetExChange->currentItem() : nullptr;
    model::TObjectNode* owner = FWindow.FocusedNode();
    // A bill's rows are its summary lines, no lines of its own: they are never replaced.
    if (!row || !owner || owner->Attrib == model::saBill)
        return false;
    // The row's line only while it still is one of the focused row's resource lines (or a
    // mix material's own line): a row left from an earlier node is no row.
    model::TObjectNode* shown = pages->FocusedLine();
    if (!shown)
        return true;  // the blank row after the lines
    // The shown pointer is only compared with the owner's present lines, and the line handed out
    // comes from that list.
    for (model::TObjectNode* l : fees::ExchangeLines(owner)) {
        if (l == shown) {
            line = l;
            return true;
        }
        // Own lines are searched one level deep, and only under basic lines that have them.
        if (l->NodeType == model::ntBasic && l->HasSplic)
            for (model::TObjectNode* own : fees::ExchangeLines(l))
                if (own == shown) {
                    line = own;
                    return true;
                }
    }
    return false;
}

model::TStructNode* TLibraryDock::BrowserSelectedStructNode() { return FWindow.SelectedStructNode(); }

bool TLibraryDock::BrowserGridEmpty() { return FWindow.Source().RowCount(0) == 0; }

void TLibraryDock::BrowserAddRow() {
    FWindow.actBudget_AddNodeExecute();
    FWindow.Source().Flush();
}

bool TLibraryDock::BrowserReadOnly() { return FWindow.IsReadOnly(); }

void TLibraryDock::BrowserSetModified() {
    FWindow.Source().Flush();
    FWindow.SetModified(true);
}

void TLibraryDock::BrowserFocusNode(model::TObjectNode* node, bool select) {
    // What the placement's events queued (the new row focused) comes first: the row the dock
    // goes to next, the new bill's input row, keeps the focus, so the next bill chosen goes
    // after this one.
    const int id = node ? node->ID : -1;
    model::TSheetNode* sheet = FWindow.ActiveSheetNode();
    FWindow.ProcessQueued();
    // The sheet pointer is compared with the active one before it is used: after a change of sheet
    // the lookup is skipped and nothing gets the focus.
    node = sheet && sheet == FWindow.ActiveSheetNode() && id >= 0 ? sheet->GetObjectByID(id) : nullptr;
    if (!node)
        return;
    FWindow.Source().Flush();
    FWindow.FocusNode(node);
    // The row is selected only if the focus really arrived; otherwise the current index would
    // belong to another row.
    if (select && FWindow.FocusedNode() == node)
        FWindow.lstBudgetNode->selectionModel()->select(
            FWindow.lstBudgetNode->currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace qv::project_window
