/*
 * Equips the resource summary page with its filter tree, sort list, text filter, analysis
 * switches, menu actions and footer totals, and keeps the rows in step with the summary. Filter,
 * sort and analysis choices are kept in the project's data, and a refill brings the rows in line
 * with them. Two devices keep events apart: FUpdating silences handlers while code changes the
 * widgets, and THold gathers line changes during a batch into at most one refill at the end.
 * BasicItemChanged updates single rows outside a batch; lines about to be freed leave their row at
 * once in either case.
 */
#include "app/find/find_and_replace_dlg.h"
#include "project_window/resources/summary/summary_page_tools.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "project_window/resources/zuvk/zuvk_client_link.h"

#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/windows/select_dialogs.h"
#include "documents/calc/fee_track.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/budget_column.h"
#include "model/core/budget_utils.h"
#include "model/structure/column.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/exports/grid_excel_export.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/basic_rows.h"
#include "project_window/resources/summary/analysis_switch.h"
#include "project_window/resources/summary/filter_tree.h"
#include "project_window/resources/summary/summary_totals.h"
#include "tools/editing/resources/summary/basic_filter_edit_dlg.h"
#include "tools/editing/resources/summary/basic_item_info_dlg.h"
#include "tools/editing/resources/summary/basic_sort_edit.h"
#include "tools/editing/resources/summary/basic_sort_edit_dlg.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window {

using model::TBasicItem;

namespace {
// The object name matters beyond debugging: actions can be looked up through findChild by it, as
// lstBasicListDblClick does. AParent owns the action.
QAction* makeAction(QObject* AParent, const char* AName, const char* ACaption) {
    auto* a = new QAction(QString::fromUtf8(ACaption), AParent);
    a->setObjectName(QString::fromLatin1(AName));
    return a;
}
}  // namespace

// Holds may nest, so a counter is kept and not a flag. The tools object must outlive the hold.
TBasicListPageTools::THold::THold(TBasicListPageTools* ATools) : FTools(ATools) { ++FTools->FHold; }

TBasicListPageTools::THold::~THold() {
    // Only the outermost hold brings the counter back to 0 and may refill; an inner one just
    // counts down, so a batch within a batch does not refill too early.
    if (--FTools->FHold == 0)
        FTools->releaseHold();
}

TBasicListPageTools::TBasicListPageTools(TBasicListPage* APage, TProjectChildwin* AWindow)
    : QObject(APage), P(APage), W(AWindow) {
    // The filter tree and the sort list share the panel left of the grid.
    auto* split = qobject_cast<QSplitter*>(P->tvBasicListFilter->parentWidget());
    // The splitter was looked up before the filter tree moves into this panel: after addWidget the
    // tree's parent is the panel, and the splitter could no longer be reached that way.
    pnlBasicListLeft = new QWidget(P);
    pnlBasicListLeft->setObjectName(QStringLiteral("pnlBasicListLeft"));
    auto* left = new QVBoxLayout(pnlBasicListLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(2);
    // Stretch 3 here and 1 for the sort list below share spare height three quarters to one
    // quarter.
    left->addWidget(P->tvBasicListFilter, 3);
    lstBasicListSort = new QListWidget(pnlBasicListLeft);
    lstBasicListSort->setObjectName(QStringLiteral("lstBasicListSort"));
    lstBasicListSort->setToolTip(QStringLiteral("列排序"));
    lstBasicListSort->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(lstBasicListSort, 1);
    if (split)
        split->insertWidget(0, pnlBasicListLeft);

    actBasicList_Filter_Add = makeAction(this, "actBasicList_Filter_Add", "增加过滤");
    actBasicList_Filter_Edit = makeAction(this, "actBasicList_Filter_Edit", "编辑过滤");
    actBasicList_Filter_Del = makeAction(this, "actBasicList_Filter_Del", "删除过滤");
    tbxpmnBasicListFilter = new QMenu(P->tvBasicListFilter);
    tbxpmnBasicListFilter->setObjectName(QStringLiteral("tbxpmnBasicListFilter"));
    tbxpmnBasicListFilter->addActions({actBasicList_Filter_Add, actBasicList_Filter_Edit, actBasicList_Filter_Del});
    P->tvBasicListFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(P->tvBasicListFilter, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateActions();
        // The requested point of a scroll area is in viewport coordinates, so the viewport and not
        // the tree maps it to the screen.
        tbxpmnBasicListFilter->popup(P->tvBasicListFilter->viewport()->mapToGlobal(at));
    });

    actBasicList_Sort = makeAction(this, "actBasicList_Sort", "排序设置(双击打开)");
    tbxpmnBasicListSort = new QMenu(lstBasicListSort);
    tbxpmnBasicListSort->setObjectName(QStringLiteral("tbxpmnBasicListSort"));
    tbxpmnBasicListSort->addAction(actBasicList_Sort);
    connect(lstBasicListSort, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        tbxpmnBasicListSort->popup(lstBasicListSort->viewport()->mapToGlobal(at));
    });
    connect(lstBasicListSort, &QListWidget::itemDoubleClicked, actBasicList_Sort, &QAction::trigger);
    lstBasicListSort->viewport()->installEventFilter(this);

    actBasicList_FindTxt = makeAction(this, "actBasicList_FindTxt", "查找提示");
    actBasicList_Split = makeAction(this, "actBasicList_Split", "筛选");
    actBasicList_ReLoadBasic = makeAction(this, "actBasicList_ReLoadBasic", "重新统计工料机(整体)");
    actBasicList_ExportExcel = makeAction(this, "actBasicList_ExportExcel", "导出Excel");
    actBasicList_Debug = makeAction(this, "actBasicList_Debug", "工料机调试信息");
    actBasicList_Script = makeAction(this, "actBasicList_Script", "脚本编辑");
    // The toolbar is optional: the three actions added here are in the row menu as well.
    if (auto* bar = P->findChild<QToolBar*>(QStringLiteral("tbBasicList"))) {
        bar->addSeparator();
        bar->addAction(actBasicList_FindTxt);
        bar->addAction(actBasicList_ReLoadBasic);
        bar->addAction(actBasicList_ExportExcel);
    }
    P->tbxpmnBasicList->addSeparator();
    P->tbxpmnBasicList->addActions({actBasicList_Split, actBasicList_FindTxt, actBasicList_ReLoadBasic,
                                    actBasicList_ExportExcel, actBasicList_Script, actBasicList_Debug});
    connect(P->tbxpmnBasicList, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

    connect(actBasicList_Filter_Add, &QAction::triggered, this, [this] { actBasicList_Filter_AddExecute(); });
    connect(actBasicList_Filter_Edit, &QAction::triggered, this, [this] { actBasicList_Filter_EditExecute(); });
    connect(actBasicList_Filter_Del, &QAction::triggered, this, [this] { actBasicList_Filter_DelExecute(); });
    connect(actBasicList_Sort, &QAction::triggered, this, [this] { actBasicList_SortExecute(); });
    connect(actBasicList_Split, &QAction::triggered, this, [this] { actBasicList_SplitExecute(); });
    // "查找提示": the find window over the summary the page shows.
    connect(actBasicList_FindTxt, &QAction::triggered, this, [this] {
        if (model::TBasicList* list = P->FNode ? model::SummaryOf(P->FNode) : nullptr)
            app::ShowFindInResourceList(list, {}, W);
    });
    connect(actBasicList_ReLoadBasic, &QAction::triggered, this, [this] { actBasicList_ReLoadBasicExecute(); });
    connect(actBasicList_ExportExcel, &QAction::triggered, this, [this] { actBasicList_ExportExcelExecute(); });
    connect(actBasicList_Debug, &QAction::triggered, this, [this] { actBasicList_DebugExecute(); });
    connect(actBasicList_Script, &QAction::triggered, this, [this] { actBasicList_ScriptExecute(); });

    // Esc empties the text filter; Enter and Esc both filter again.
    P->edtsplit->installEventFilter(this);
    P->tbxchckbxHasJxSpilt->setEnabled(true);
    P->tbxchckbxTongSplit->setEnabled(true);
    // The toggled signal also fires when code sets the box, which is why AnalysisSwitchChange
    // tests FUpdating before it does anything.
    connect(P->tbxchckbxHasJxSpilt, &QCheckBox::toggled, this, [this] { AnalysisSwitchChange(true); });
    connect(P->tbxchckbxTongSplit, &QCheckBox::toggled, this, [this] { AnalysisSwitchChange(false); });

    app::TBudgetTreeList* grid = P->lstBasicList;
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { lstBasicListDblClick(); });
    // A click on a column header opens the sort settings instead of sorting by the column.
    grid->setSortingEnabled(false);
    // A header sends sectionClicked only while its sections are clickable, so this has to be on
    // although sorting is off.
    grid->header()->setSectionsClickable(true);
    connect(grid->header(), &QHeaderView::sectionClicked, this, [this] { actBasicList_Sort->trigger(); });
    grid->header()->setSectionsMovable(true);
    connect(grid->header(), &QHeaderView::sectionMoved, this, [this] { lstBasicListHeaderMoved(); });
    // Hiding a column resizes its section to 0; that is no width to store.
    connect(grid->header(), &QHeaderView::sectionResized, this, [this](int, int, int size) {
        if (size > 0)
            lstBasicListChangedColumnsWidth();
    });
    // During a fill the selection changes while rows are being replaced. AfterFill works the
    // totals out once at the end.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!P->FUpdating)
            RefreshTotals();
    });
}

TBasicListPageTools::~TBasicListPageTools() = default;

const documents::TBasicListFilter* TBasicListPageTools::ShownFilter() const { return FShown.get(); }

// A copy is kept, so editing or deleting the filter in the project's array does not alter what the
// shown rows were filtered by. Null stands for no filter.
void TBasicListPageTools::SetShownFilter(const documents::TBasicListFilter* AFilter) {
    FShown = AFilter ? std::make_unique<documents::TBasicListFilter>(*AFilter) : nullptr;
}

bool TBasicListPageTools::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == P->edtsplit && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
        // The box is emptied before the filtering, so the refill sees no text. Returning true
        // consumes the key; other keys go on to the text box.
        P->edtsplit->clear();
        actBasicList_SplitExecute();
        return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
}

// ---- filters -----------------------------------------------------------------------------------

void TBasicListPageTools::FillFilterTree() {
    documents::TProjectFile* f = W->ProFile();
    QTreeWidget* tree = P->tvBasicListFilter;
    // Clearing the tree and choosing its current item both change the selection. With FUpdating
    // set, tvBasicListFilterChange returns at once and does not overwrite ResourceFilterIndex.
    const model::TFlagGuard guard(P->FUpdating, true);
    tree->setUpdatesEnabled(false);
    tree->clear();
    if (f) {
        const std::vector<int> parents = BasicFilterTreeParents(f->BasicListFilters);
        std::vector<QTreeWidgetItem*> items(parents.size(), nullptr);
        for (size_t i = 0; i < parents.size(); ++i) {
            const QStringList text{f->BasicListFilters[i].Name};
            // A parent is a group earlier in the array, so its tree item has already been made
            // when a child needs it.
            items[i] = parents[i] < 0 ? new QTreeWidgetItem(tree, text)
                                      : new QTreeWidgetItem(items[size_t(parents[i])], text);
            // Rows are nested, so the place in the tree does not give the array position. It is
            // stored with the item for selectedFilterIndex to read back.
            items[i]->setData(0, Qt::UserRole, int(i));
        }
        tree->expandAll();
        const int current = f->StructRoot()->ResourceFilterIndex;
        // An index outside the array, such as the array size stored by tvBasicListFilterChange,
        // leaves no filter chosen.
        if (current >= 0 && current < int(items.size()))
            tree->setCurrentItem(items[size_t(current)]);
        P->FFilterCount = int(items.size());
    }
    tree->setUpdatesEnabled(true);
}

int TBasicListPageTools::selectedFilterIndex() const {
    documents::TProjectFile* f = W->ProFile();
    QTreeWidgetItem* item = P->tvBasicListFilter->currentItem();
    if (!f || !item)
        return -1;
    const int at = item->data(0, Qt::UserRole).toInt();
    // The stored position is checked against the array as it is now, since the tree may have been
    // filled before the array changed.
    return at >= 0 && at < int(f->BasicListFilters.size()) ? at : -1;
}

void TBasicListPageTools::actBasicList_Filter_AddExecute() {
    documents::TProjectFile* f = W->ProFile();
    documents::TBasicListFilter made;
    if (!f || !tools::editing::NewBasicListFilter(made))
        return;
    // Appending leaves the earlier positions, and with them ResourceFilterIndex, valid. A
    // non-group filter added this way appears under the last group, if there is one.
    f->BasicListFilters.push_back(made);
    FillFilterTree();
    W->SetModified(true);
}

void TBasicListPageTools::actBasicList_Filter_EditExecute() {
    documents::TProjectFile* f = W->ProFile();
    // An index of 0 or more also proves that a file is open, because selectedFilterIndex gives -1
    // without one; f needs no test of its own.
    const int at = selectedFilterIndex();
    if (at < 0 || !tools::editing::EditBasicListFilter(f->BasicListFilters[size_t(at)]))
        return;
    // "是分部" may have changed: the tree is built again around the edited filter.
    {
        const model::TFlagGuard guard(P->FUpdating, true);
        // FillFilterTree chooses the item that ResourceFilterIndex names, so the index is lent to
        // the edited filter for the rebuild and then put back. Editing filter 4 while the index is
        // 2 leaves 4 chosen in the tree and 2 stored.
        const int current = f->StructRoot()->ResourceFilterIndex;
        f->StructRoot()->ResourceFilterIndex = at;
        FillFilterTree();
        f->StructRoot()->ResourceFilterIndex = current;
    }
    if (P->FNode)
        P->refill();
    W->SetModified(true);
}

void TBasicListPageTools::actBasicList_Filter_DelExecute() {
    documents::TProjectFile* f = W->ProFile();
    const int at = selectedFilterIndex();
    if (at < 0 || !app::ConfirmYesNo(QStringLiteral("是否删除")))
        return;
    // The index goes in by reference and is corrected together with the removal, before
    // FillFilterTree uses it to choose the current item.
    DeleteBasicListFilter(f->BasicListFilters, at, f->StructRoot()->ResourceFilterIndex);
    // The grid keeps its rows (and its copy of the filter) until the next refill.
    FillFilterTree();
    W->SetModified(true);
}

void TBasicListPageTools::tvBasicListFilterChange() {
    documents::TProjectFile* f = W->ProFile();
    if (P->FUpdating || !f || !P->FNode)
        return;
    QTreeWidgetItem* item = P->tvBasicListFilter->currentItem();
    if (!item)
        return;
    const int at = selectedFilterIndex();
    // The array size, a position that no filter has, records that the chosen tree item stands for
    // no valid filter.
    f->StructRoot()->ResourceFilterIndex = at < 0 ? int(f->BasicListFilters.size()) : at;
    {
        // Choosing a filter drops the text filter. The guard keeps handlers that test FUpdating
        // from filtering a second time before the refill below.
        const model::TFlagGuard guard(P->FUpdating, true);
        P->edtsplit->clear();
    }
    P->refill();
    // The price assistant follows the row the summary remembers, else the first.
    if (TZuvkClientLink* zuvk = P->MadePricePanel() ? P->MadePricePanel()->Zuvk : nullptr; zuvk && zuvk->SheetShown() && P->RowCount() > 0) {
        model::TBasicList* list = model::SummaryOf(P->FNode);
        // A summary without a remembered row starts at 0, and a remembered row beyond the end of
        // the newly filtered list falls back to 0 too.
        int row = P->FFocusRows.value(list, 0);
        if (row < 0 || row >= P->RowCount())
            row = 0;
        // A row that already has the focus gives no focus move to react to, so the panel is told
        // directly.
        if (P->RowOfItem(P->FocusedItem()) == row)
            P->MadePricePanel()->lstBasicListChangeNode();
        else
            P->FocusRow(row);
    }
}

void TBasicListPageTools::refillWithCurrent() {
    if (documents::TProjectFile* f = W->ProFile()) {
        // The tree is rebuilt only when its selection has drifted from the stored index, so that
        // tree and rows show the same filter after the refill.
        const int current = f->StructRoot()->ResourceFilterIndex;
        if (current != selectedFilterIndex())
            FillFilterTree();
    }
    P->refill();
}

// ---- sort list ---------------------------------------------------------------------------------

void TBasicListPageTools::FillSortList() {
    documents::TProjectFile* f = W->ProFile();
    lstBasicListSort->clear();
    if (!f)
        return;
    const QIcon up = lstBasicListSort->style()->standardIcon(QStyle::SP_ArrowUp);
    const QIcon down = lstBasicListSort->style()->standardIcon(QStyle::SP_ArrowDown);
    for (const documents::TBasicListSort& s : f->BasicListSorts) {
        // A sort whose column yields no name is left out of the list but stays in BasicListSorts,
        // so list rows need not match array positions. Direction 1 shows the up arrow, other
        // values the down arrow.
        const QString name = tools::editing::BasicSortFieldName(s.Column, f->SummaryColumns.get());
        if (!name.isEmpty())
            new QListWidgetItem(s.Direction == 1 ? up : down, name, lstBasicListSort);
    }
}

void TBasicListPageTools::actBasicList_SortExecute() {
    documents::TProjectFile* f = W->ProFile();
    if (!f || !tools::editing::ShowBasicListSortDlg(f->BasicListSorts, f))
        return;
    // Filled here as well as in AfterFill, because without a node there is no refill to bring the
    // list up to date.
    FillSortList();
    if (P->FNode)
        refillWithCurrent();
    W->SetModified(true);
}

// ---- text filter and analysis switches ---------------------------------------------------------

void TBasicListPageTools::actBasicList_SplitExecute() {
    if (P->FUpdating)
        return;
    {
        // The trimmed text is written back because BasicItemChanged later reads the box itself and
        // must test new lines against the same text. The guard keeps this write from starting
        // another filtering.
        const model::TFlagGuard guard(P->FUpdating, true);
        P->edtsplit->setText(P->edtsplit->text().trimmed());
    }
    P->refill();
    // The rows have just changed, so a price assistant that is on show fetches its resources
    // again.
    if (TZuvkClientLink* zuvk = P->MadePricePanel() ? P->MadePricePanel()->Zuvk : nullptr; zuvk && zuvk->SheetShown())
        zuvk->actZuvkClient_GetAllResource->trigger();
}

void TBasicListPageTools::AnalysisSwitchChange(bool AMachine) {
    documents::TProjectFile* f = W->ProFile();
    QCheckBox* box = AMachine ? P->tbxchckbxHasJxSpilt : P->tbxchckbxTongSplit;
    model::TBasicList* list = P->FNode ? model::SummaryOf(P->FNode) : nullptr;
    if (P->FUpdating || !f || !list)
        return;
    bool& stored = AMachine ? list->HasJxSplit : list->HasTongSplit;
    // In a read-only project the click is undone by showing the summary's stored value again. The
    // guard is needed because setChecked fires toggled, which leads back here.
    if (W->IsReadOnly()) {
        const model::TFlagGuard guard(P->FUpdating, true);
        box->setChecked(stored);
        return;
    }
    // The flag changes may report many lines. Under the hold these reports only set FHeldChanges,
    // and since the refill below happens before the release, AfterFill can clear it and spare a
    // second refill.
    const THold hold(this);
    // The maximum is read before the switch adds lines, and ApplyAnalysisSwitch steps once for
    // each line it took beforehand, so the position ends exactly at the maximum.
    app::ShowWaitForm(QStringLiteral("处理数据..."), list->GetItemCount());
    // Hiding from a destructor takes the wait window down even when the change or the
    // recalculation throws.
    struct THide {
        ~THide() { app::HideWaitForm(); }
    } hide;
    int step = 0;
    ApplyAnalysisSwitch(*f, P->FNode, AMachine, box->isChecked(), [&] { app::SetWaitFormPosition(++step); });
    refillWithCurrent();
    W->SetModified(true);
}

// ---- page actions ------------------------------------------------------------------------------

void TBasicListPageTools::UpdateActions() {
    documents::TProjectFile* f = W->ProFile();
    // No open file counts as read-only, so one value covers both cases for the script action.
    const bool ro = !f || W->IsReadOnly();
    const int filter = selectedFilterIndex();
    actBasicList_Filter_Add->setEnabled(f != nullptr);
    actBasicList_Filter_Edit->setEnabled(filter >= 0);
    actBasicList_Filter_Del->setEnabled(filter >= 0);
    actBasicList_Split->setEnabled(!P->FUpdating);
    actBasicList_ReLoadBasic->setEnabled(f && IsWholeProject(P->FNode));
    actBasicList_Debug->setVisible(W->HasAdminAccount);
    actBasicList_Debug->setEnabled(P->FocusedItem() != nullptr);
    actBasicList_Script->setEnabled(!ro && P->FNode && model::SummaryOf(P->FNode));
    actBasicList_FindTxt->setEnabled(P->FNode && model::SummaryOf(P->FNode));
}

void TBasicListPageTools::actBasicList_ReLoadBasicExecute() {
    // The state is worked out afresh and then read from the action, which keeps the condition in
    // one place and stops a trigger that arrives with an outdated enabled state.
    UpdateActions();
    documents::TProjectFile* f = W->ProFile();
    if (!actBasicList_ReLoadBasic->isEnabled() || !app::ConfirmYesNo(QStringLiteral("重新统计工料机?")))
        return;
    // Taken before the page lets go of its lines, so the same node can be filled again afterwards.
    model::TStructNode* node = P->FNode;
    app::ShowWaitForm(QStringLiteral("统计工料机..."), 0);
    // Declared before the hold and therefore destroyed after it: if the release has to refill the
    // page, the wait window is still up.
    struct THide {
        ~THide() { app::HideWaitForm(); }
    } hide;
    const THold hold(this);
    // The rows let go of the lines before the summaries free them.
    P->LetGoOfLines();
    f->StructRoot()->RebuildBasicLists();
    P->FillBasicList(node);
    W->SetModified(true);
}

void TBasicListPageTools::actBasicList_ExportExcelExecute() {
    // Written as xlsx, as the bill grid's export: the dialog offers what is written.
    const QString file = AskSaveOtherFileName(QStringLiteral("xlsx"), QStringLiteral("Excel文件(*.xlsx)"),
                                              QStringLiteral("工料机汇总表"), ExportFolderOf(W->GetFileName()));
    if (file.isEmpty())
        return;
    // Without a node the title is just the fixed part.
    const QString name = P->FNode ? P->FNode->View->Name : QString();
    QString error;
    // A message is shown only when the export fails and also says why; a failure with an empty
    // text ends quietly.
    if (!ExportTreeListToExcel(*P->lstBasicList, name + QStringLiteral("工料机汇总表"), file, &error) &&
        !error.isEmpty())
        app::ShowError(error);
}

void TBasicListPageTools::actBasicList_DebugExecute() {
    UpdateActions();
    // The two tests cover different conditions: visibility follows the administrator account, the
    // enabled state follows the focused line.
    if (!actBasicList_Debug->isVisible() || !actBasicList_Debug->isEnabled())
        return;
    if (TBasicItem* item = P->FocusedItem())
        tools::editing::ShowBasicItemInfoDlg(*item);
}

void TBasicListPageTools::actBasicList_ScriptExecute() {
    UpdateActions();
    if (!actBasicList_Script->isEnabled())
        return;
    // The enabled action already proves that the page has a node and the node a summary, so
    // neither is tested again.
    model::TBasicList* list = model::SummaryOf(P->FNode);
    if (app::ShowEditDlg(list->ColumnFormulas, QStringLiteral("脚本编辑")))
        W->SetModified(true);
}

// ---- the grid's own events ---------------------------------------------------------------------

void TBasicListPageTools::lstBasicListDblClick() {
    if (!P->FocusedItem() || !P->FNode)
        return;
    const int id = P->lstBasicList->AbsFocusedColumn();
    // The actions of other panels are looked up by name: they exist once their panel does.
    const auto run = [this](const char* AName) {
        QAction* a = W->findChild<QAction*>(QString::fromLatin1(AName));
        if (a && a->isEnabled())
            a->trigger();
        // True means that the action exists, even when it was disabled and did nothing. A double
        // click in column 5 of a joint node then stops there and does not open the source.
        return a != nullptr;
    };
    if (id == 5 && P->FNode->GetJointClass() && run("actJoint_submitComment_BasicItem"))
        return;
    // Column 5 comes this far when the node has no joint class or the comment action does not
    // exist.
    if (id >= 3 && id <= 9)
        run("actBasicList_Source");
}

void TBasicListPageTools::lstBasicListHeaderMoved() {
    documents::TProjectFile* f = W->ProFile();
    if (P->FUpdating || !f || !f->SummaryColumns || !P->FNode)
        return;
    QHeaderView* header = P->lstBasicList->header();
    // All columns are written, because moving one shifts those in between: taking column 1 to
    // place 3 puts columns 2 and 3 at places 1 and 2. i is the header's logical section, while
    // AbsoluteIndex finds the matching project column.
    for (int i = 0; i < P->lstBasicList->ColumnCount(); ++i)
        if (model::TColumn* c = f->SummaryColumns->GetColumns(P->lstBasicList->Column(i)->AbsoluteIndex))
            c->fColIndex = header->visualIndex(i);
    W->SetModified(true);
}

void TBasicListPageTools::lstBasicListChangedColumnsWidth() {
    documents::TProjectFile* f = W->ProFile();
    if (P->FUpdating || !f || !f->SummaryColumns)
        return;
    // Widths are stored in full-width characters of the grid's font, so a 98 pixel column with
    // characters of 14 pixels is stored as 7. A font that reports no width would make the division
    // impossible.
    const int unit = QFontMetrics(P->lstBasicList->font()).horizontalAdvance(QStringLiteral("测"));
    if (unit <= 0)
        return;
    // Widths are the user's view: the document is not marked modified.
    for (int i = 0; i < P->lstBasicList->ColumnCount(); ++i) {
        app::TBudgetTreeListColumn* col = P->lstBasicList->Column(i);
        // Hidden columns and those without width keep the size stored earlier.
        if (!col->Visible() || col->Width() <= 0)
            continue;
        if (model::TColumn* c = f->SummaryColumns->GetColumns(col->AbsoluteIndex))
            c->fColumnSize = col->Width() / unit;
    }
}

// ---- footer and status text ---------------------------------------------------------------------

void TBasicListPageTools::AfterFill() {
    // The fill has read the lines afresh, so changes held back until now are already on show and
    // releaseHold need not refill for them.
    FHeldChanges = false;
    FillSortList();
    RefreshTotals();
}

void TBasicListPageTools::RefreshTotals() {
    documents::TProjectFile* f = W->ProFile();
    app::TBudgetTreeList* grid = P->lstBasicList;
    const int n = int(P->FItems.size());
    std::vector<TBasicFooterRow> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)].Item = P->FItems[size_t(i)];
    std::vector<const TBasicItem*> selected;
    for (int r : P->SelectedRows()) {
        // Row numbers index FItems directly, so totals may be worked out only while the grid's
        // rows and FItems agree.
        rows[size_t(r)].Selected = true;
        selected.push_back(P->FItems[size_t(r)]);
    }
    bool any = false;
    // Without a file or its summary columns the loop does not run, any stays false and the footer
    // is hidden.
    for (int c = 0; f && f->SummaryColumns && c < grid->ColumnCount(); ++c) {
        app::TBudgetTreeListColumn* col = grid->Column(c);
        const int id = col->AbsoluteIndex;
        if (!BasicColumnHasFooter(f->SummaryColumns->GetColumns(id)))
            continue;
        any = true;
        // Only the rows the total counts are read: the rows answer a text by making it.
        std::vector<QString> cells(static_cast<size_t>(n));
        // A single selected row is treated as no choice of rows: the cells of all lines that are
        // not Split are read. Otherwise the selected rows are read. Of five rows with one Split,
        // one selected row reads four cells, three selected rows read three, and no selection
        // reads none.
        for (int i = 0; i < n; ++i)
            if (selected.size() == 1 ? !rows[size_t(i)].Item->Split : rows[size_t(i)].Selected)
                cells[size_t(i)] = P->FRows.Text(P->FRows.Row(0, i), id);
        // When there is no total the text is emptied, so the previous selection's figure does not
        // stay in the footer.
        col->SetFooterText(BasicFooterText(rows, id, cells, col->DisplayFormat()).value_or(QString()));
    }
    grid->SetShowFooter(any);
    // The status text is shared by the window's pages, so only the page on show writes it; the
    // footer above is refreshed in any case.
    if (W->CurrentNotebookPage() != QStringLiteral("BasicList"))
        return;
    const QString text = BasicSelectionStatusText(selected);
    // With nothing to say about the selection, the fee track's text takes the place.
    W->SetStatusText(text.isEmpty() && f ? FeeTrackStatusText(f->FeeTrack.get()) : text);
}

// ---- summary-item events ------------------------------------------------------------------------

void TBasicListPageTools::removeRow(int ARow) {
    // The line is fetched before the erase, as it is still needed as the key in FRowOf. The
    // changes to FItems and FRowOf lie between BeginRemove and EndRemove, so the view learns of
    // the removal around them.
    TBasicItem* item = P->FItems[size_t(ARow)];
    P->FRows.BeginRemove(ARow);
    P->FItems.erase(P->FItems.begin() + ARow);
    P->FRowOf.remove(item);
    // The rows below move up and need new numbers: removing row 2 of five gives the former rows 3
    // and 4 the numbers 2 and 3.
    for (int i = ARow; i < int(P->FItems.size()); ++i)
        P->FRowOf.insert(P->FItems[size_t(i)], i);
    P->FRows.EndRemove();
}

// Brings one row in line with its line without a refill: a line that lost its consumption loses
// its row, a shown line is redrawn, and a line that gained consumption is appended if the filters
// let it in.
void TBasicListPageTools::BasicItemChanged(TBasicItem* AItem, int AAction) {
    if (!AItem)
        return;
    const int row = P->RowOfItem(AItem);
    // A line about to be freed leaves its row whatever shows: no row keeps a freed line.
    if (AAction == 1) {
        if (row >= 0) {
            removeRow(row);
            // The mark is set only when it is missing, since this can run for many lines in a row.
            if (!W->IsModified())
                W->SetModified(true);
        }
        return;
    }
    model::TBasicList* list = P->FNode ? model::SummaryOf(P->FNode) : nullptr;
    // Lines of other summaries have no row here, so their changes do not touch the page.
    if (!list || AItem->Owner() != list)
        return;
    const QString page = W->CurrentNotebookPage();
    // An empty page name is treated like the resource page.
    if (!page.isEmpty() && page != QStringLiteral("BasicList"))
        return;
    // Only the fact that something changed is kept, not which line: the refill that follows reads
    // them all again.
    if (FHold > 0 || P->FUpdating) {
        FHeldChanges = true;
        return;
    }
    // An open cell editor would write its text into another line's row.
    if (QWidget* editor = QApplication::focusWidget(); editor && P->lstBasicList->isAncestorOf(editor) &&
                                                      !qobject_cast<QAbstractItemView*>(editor) &&
                                                      !qobject_cast<QAbstractItemView*>(editor->parentWidget()))
        QMetaObject::invokeMethod(P->lstBasicList, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    if (row >= 0) {
        if (model::FloatEquals(AItem->Amount, 0)) {
            removeRow(row);
        } else {
            P->FRows.RowChanged(row);
        }
    } else if (!model::FloatEquals(AItem->Amount, 0)) {
        // The new line is tested against the copy of the filter the rows were filled with, not the
        // project's current choice, so it fits the rows around it.
        const TBasicDropContext c =
            BasicDropContext(ShownFilter(), P->edtsplit->text(), list->HasJxSplit, list->HasTongSplit);
        if (BasicItemDropped(*AItem, c))
            return;
        // The size before the append is the new row's number. The row goes to the end, whatever
        // the sort settings say.
        const int at = int(P->FItems.size());
        P->FRows.BeginAppend();
        P->FItems.push_back(AItem);
        P->FRowOf.insert(AItem, at);
        P->FRows.EndAppend();
    } else {
        // A line with neither row nor consumption changes nothing on the page, so the document is
        // not marked modified for it.
        return;
    }
    if (!W->IsModified())
        W->SetModified(true);
}

void TBasicListPageTools::releaseHold() {
    // A batch that reported no line of this page leaves the rows as they are.
    if (!FHeldChanges)
        return;
    // Cleared before the refill, so the flag does not stay set if the refill ends without reaching
    // AfterFill.
    FHeldChanges = false;
    P->refill();
}

}  // namespace qv::project_window
