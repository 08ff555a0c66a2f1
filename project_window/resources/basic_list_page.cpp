/*
 * Builds the resource summary page and runs its edits. A fill collects the sorted and filtered
 * lines into FItems, indexes them in FRowOf and lets FRows serve both to the grid. An edit goes
 * from the grid's hooks through the cell rules into the model; the refill or the rename dialog it
 * calls for is parked in FPending and run by afterCommit once the event loop comes round.
 * FUpdating marks the stretches in which the page itself causes grid events, and the edit and
 * focus hooks stand still during them.
 */
#include "project_window/resources/basic_list_page.h"

#include "app/grid/tree_widget.h"
#include "project_window/dialogs/dialog_service.h"

#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/system/skin_source.h"
#include "app/windows/base_dlg.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/budget_column.h"
#include "model/core/model_document.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/column_sets.h"
#include "project_window/grid_columns.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/basic_rows.h"
#include "project_window/resources/basic_source_actions.h"
#include "project_window/resources/float_rate.h"
#include "project_window/resources/float_rate_dlg.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "project_window/resources/packs/price_panel_slot.h"
#include "project_window/resources/zuvk/zuvk_client_link.h"
#include "project_window/resources/summary/summary_page_tools.h"
#include "project_window/resources/tender/tender_response_actions.h"
#include "project_window/resources/prices/basic_price_actions.h"
#include "project_window/resources/prices/basic_price_rules.h"
#include "documents/records/file_rule.h"
#include "platform/rtl/rtl.h"
#include "model/core/budget_utils.h"

#include <QAction>
#include <QCheckBox>
#include <QChildEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QPainter>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::project_window {

using model::TBasicItem;

// Order matters in here: the widgets and the menu come first, then the helpers that are given the
// page, the window and in part the menu, then the source and the hooks of the grid.
TBasicListPage::TBasicListPage(TProjectChildwin* AWindow, QWidget* AParent) : QWidget(AParent), FWindow(AWindow) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);
    tvBasicListFilter = new app::TTreeWidget(split);
    tvBasicListFilter->setObjectName(QStringLiteral("tvBasicListFilter"));
    tvBasicListFilter->setHeaderLabel(QStringLiteral("过滤条件"));
    auto* right = new QWidget(split);
    auto* v = new QVBoxLayout(right);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* bar = tbBasicList = new QToolBar(right);
    bar->setObjectName(QStringLiteral("tbBasicList"));
    bar->addWidget(new QLabel(QStringLiteral(" 筛选: "), bar));
    edtsplit = new QLineEdit(bar);
    edtsplit->setObjectName(QStringLiteral("edtsplit"));
    edtsplit->setPlaceholderText(QStringLiteral("回车执行筛选"));
    edtsplit->setToolTip(QStringLiteral("回车执行筛选"));
    edtsplit->setMinimumWidth(edtsplit->fontMetrics().horizontalAdvance(QStringLiteral("回车执行筛选")) + 24);
    edtsplit->setMaximumWidth(260);
    if (const app::TClientSystem* system = app::ClientSystem())
        app::SetControlIme(edtsplit, system->FImeName);
    bar->addWidget(edtsplit);
    // The switches show the summary's analysis flags; the page tools switch them.
    tbxchckbxHasJxSpilt = new QCheckBox(QStringLiteral("机械分析"), bar);
    tbxchckbxHasJxSpilt->setObjectName(QStringLiteral("tbxchckbxHasJxSpilt"));
    tbxchckbxHasJxSpilt->setEnabled(false);
    tbxchckbxTongSplit = new QCheckBox(QStringLiteral("级配分析"), bar);
    tbxchckbxTongSplit->setObjectName(QStringLiteral("tbxchckbxTongSplit"));
    tbxchckbxTongSplit->setEnabled(false);
    actBasicList_SetColumn = bar->addAction(QStringLiteral("列开关"));
    actBasicList_SetColumn->setObjectName(QStringLiteral("actBasicList_SetColumn"));
    actBasicList_SetColumn->setEnabled(false);
    bar->addSeparator();
    bar->addWidget(tbxchckbxHasJxSpilt);
    bar->addWidget(tbxchckbxTongSplit);
    v->addWidget(bar);
    lstBasicList = new app::TBudgetTreeList(right);
    lstBasicList->setObjectName(QStringLiteral("lstBasicList"));
    lstBasicList->setRootIsDecorated(false);
    lstBasicList->setUniformRowHeights(true);
    lstBasicList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->addWidget(lstBasicList, 1);
    tbxpmnBasicList = new QMenu(lstBasicList);
    tbxpmnBasicList->setObjectName(QStringLiteral("tbxpmnBasicList"));
    actBasicList_SetFee = tbxpmnBasicList->addAction(QStringLiteral("设置浮动率"));
    actBasicList_SetFee->setObjectName(QStringLiteral("actBasicList_SetFee"));
    QMenu* primary = tbxpmnBasicList->addMenu(QStringLiteral("设置主要材料"));
    actBasicList_SetZYCLBySelected = primary->addAction(QStringLiteral("选中行"));
    actBasicList_SetZYCLBySelected->setObjectName(QStringLiteral("actBasicList_SetZYCLBySelected"));
    actBasicList_SetZYCLByModifyed = primary->addAction(QStringLiteral("实际价不等于预算价"));
    actBasicList_SetZYCLByModifyed->setObjectName(QStringLiteral("actBasicList_SetZYCLByModifyed"));
    actBasicList_ZYCLCancelSelected = primary->addAction(QStringLiteral("取消选中行设置"));
    actBasicList_ZYCLCancelSelected->setObjectName(QStringLiteral("actBasicList_ZYCLCancelSelected"));
    tbxpmnBasicList->addSeparator();
    // Creates a menu entry and sets the object name by which it can be found; the triggered
    // handlers are connected separately below.
    const auto priceAction = [this](const char* name, const char* caption) {
        QAction* a = tbxpmnBasicList->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    actBasicList_BatchSetPrice = priceAction("actBasicList_BatchSetPrice", "批量设置价格");
    actBasicList_CopyPricetoOtherPro = priceAction("actBasicList_CopyPricetoOtherPro", "价格应用到其他专业");
    actBasicList_Findandreplaceprice = priceAction("actBasicList_Findandreplaceprice", "查找改价");
    connect(actBasicList_BatchSetPrice, &QAction::triggered, this, [this] { actBasicList_BatchSetPriceExecute(); });
    connect(actBasicList_CopyPricetoOtherPro, &QAction::triggered, this,
            [this] { actBasicList_CopyPricetoOtherProExecute(); });
    connect(actBasicList_Findandreplaceprice, &QAction::triggered, this,
            [this] { actBasicList_FindandreplacepriceExecute(); });
    // These three receive the menu between the price entries and the separator, so the order of
    // the calls fixes where their entries stand.
    TenderActions = new TTenderResponseActions(this, FWindow, tbxpmnBasicList);
    actBasicList_Source = AddBasicSourceAction(*this, *FWindow, tbxpmnBasicList);
    PriceActions = new TBasicPriceActions(this, FWindow, tbxpmnBasicList);
    tbxpmnBasicList->addSeparator();
    tbxpmnBasicList->addAction(actBasicList_SetColumn);
    // The same action object stands in the menu and on the toolbar, so one setEnabled governs both
    // places.
    bar->insertAction(actBasicList_SetColumn, actBasicList_SetFee);
    connect(actBasicList_SetFee, &QAction::triggered, this, [this] { actBasicList_SetFeeExecute(); });
    connect(actBasicList_SetColumn, &QAction::triggered, this, [this] { actBasicList_SetColumnExecute(); });
    connect(actBasicList_SetZYCLBySelected, &QAction::triggered, this,
            [this] { actBasicList_SetZYCLBySelectedExecute(); });
    connect(actBasicList_SetZYCLByModifyed, &QAction::triggered, this,
            [this] { actBasicList_SetZYCLByModifyedExecute(); });
    connect(actBasicList_ZYCLCancelSelected, &QAction::triggered, this,
            [this] { actBasicList_ZYCLCancelSelectedExecute(); });
    lstBasicList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstBasicList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Enabled states are brought up to date before the menu opens, as not everything they
        // depend on announces its changes to the page.
        UpdateActions();
        tbxpmnBasicList->popup(lstBasicList->viewport()->mapToGlobal(at));
    });
    split->setStretchFactor(1, 1);
    split->setSizes({160, 1000});

    // FRows remains a member of the page; the grid merely refers to it until the destructor takes
    // it away again.
    lstBasicList->SetSource(&FRows);
    lstBasicList->OnEditing = [this](app::TBudgetTreeList*, app::TTreeListRow row, int id, bool& allow) {
        lstBasicListEditing(row, id, allow);
    };
    lstBasicList->OnEdited = [this](app::TBudgetTreeList*, app::TTreeListRow row, int id) {
        lstBasicListEdited(row, id);
    };
    lstBasicList->OnCustomDrawCell = [this](app::TBudgetTreeList*, QPainter*, QStyleOptionViewItem& o,
                                            app::TTreeListRow row, const app::TBudgetTreeListColumn* c) {
        // Null for a handle that is no longer among the lines; the cell is then left as the grid
        // would draw it.
        auto* item = static_cast<TBasicItem*>(FRows.Data(row));
        if (!item || !c)
            return false;
        const bool selected = o.state & QStyle::State_Selected;
        const TBasicCellStyle s = BasicCellStyle(context(), *item, c->AbsoluteIndex, selected, FColours.get());
        o.font.setBold(s.Bold);
        o.font.setItalic(s.Italic);
        if (s.Font.isValid()) {
            // Qt paints a selected cell's text with HighlightedText, so both roles are set. With
            // Text alone the red and green price signals would be lost on selected rows.
            o.palette.setColor(QPalette::Text, s.Font);
            o.palette.setColor(QPalette::HighlightedText, s.Font);
        }
        if (s.Background.isValid()) {
            o.backgroundBrush = s.Background;
            // A selected cell is filled with the palette's Highlight, so the background must go
            // there too.
            if (selected)
                o.palette.setColor(QPalette::Highlight, s.Background);
        }
        return false;
    };
    // The Enter flag follows every key pressed in the grid and in its cell editors.
    lstBasicList->installEventFilter(this);
    lstBasicList->viewport()->installEventFilter(this);
    // The left band has a view of its own. Without a filter on it, keys pressed there would leave
    // the Enter flag at an old value.
    lstBasicList->AttachToBandViews([this](app::TColumnBand ABand, QTreeView* AView) {
        if (ABand != app::TColumnBand::Left)
            return;
        AView->installEventFilter(this);
        AView->viewport()->installEventFilter(this);
    });
    SummaryTools = new TBasicListPageTools(this, FWindow);
    connect(edtsplit, &QLineEdit::returnPressed, SummaryTools, &TBasicListPageTools::actBasicList_SplitExecute);
    connect(tvBasicListFilter, &QTreeWidget::currentItemChanged, SummaryTools,
            &TBasicListPageTools::tvBasicListFilterChange);
    connect(lstBasicList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateActions(); });
    connect(lstBasicList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& at) {
                // Focus moves made by the page's own fill are not remembered; they would overwrite
                // the row the user left in that summary.
                if (FUpdating || !FNode)
                    return;
                if (model::TBasicList* list = model::SummaryOf(FNode))
                    FFocusRows.insert(list, at.row());
            });
    PriceSlot = new TPricePanelSlot(FWindow, this);
}

TBasicPricePanel* TBasicListPage::PricePanel() { return PriceSlot->Panel(); }

// Never makes the panel: null while the slot does not exist or has none yet. For callers that only
// want to tell an open panel something.
TBasicPricePanel* TBasicListPage::MadePricePanel() const { return PriceSlot ? PriceSlot->MadePanel() : nullptr; }

// Widgets added to a watched widget are watched in turn, which is how cell editors created later,
// and their inner widgets, come under the filter. Nothing is swallowed here; the event goes on to
// the base class.
bool TBasicListPage::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AEvent->type() == QEvent::ChildAdded) {
        if (auto* child = static_cast<QChildEvent*>(AEvent)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
    } else if (AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        // Each key press overwrites the flag, so it tells whether the last key was Enter: typing a
        // digit after Enter sets it back to false.
        FWindow->EnterPressed = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

// The grid is a child widget and is destroyed by the base class, after the members. Without this
// it would still point at FRows when that is already gone.
TBasicListPage::~TBasicListPage() { lstBasicList->SetSource(nullptr); }

// Read at each fill, so a change in the colour settings shows with the next one.
void TBasicListPage::readPaintColours() {
    if (!FColours)
        FColours = std::make_unique<TBasicPaintColours>();
    if (const app::TClientSystem* s = app::ClientSystem())
        for (size_t k = 0; k < FColours->KindFont.size(); ++k) {
            // The entry clNone becomes an invalid colour, which the painting takes as leaving the
            // grid's colour alone.
            const qint32 c = s->FColors[size_t(app::vcTextBase) + k];
            FColours->KindFont[k] = c == app::clNone ? QColor() : app::TColorToQColor(c);
        }
    if (app::SkinSource()) {
        FColours->SelectionFont = app::TColorToQColor(app::GetThemeColor(11));
        FColours->SelectionBack = app::TColorToQColor(app::GetThemeColor(12));
    }
}

// Built anew for each decision, since the file state, the read-only flag and the Enter flag can
// change between two edits.
TBasicEditContext TBasicListPage::context() const {
    TBasicEditContext c;
    c.File = FWindow->ProFile();
    c.Unit = FNode;
    c.ReadOnly = FWindow->IsReadOnly();
    // Without a file the state counts as edit. That also settles the test below at its first
    // comparison, so HasAutoCalc is not called on a null file.
    const int state = c.File ? c.File->FileStatusMod() : documents::fstEdit;
    c.ReadOnlyException = (state == documents::fstEdit || (state == documents::fstCalc && c.File->HasAutoCalc())) &&
                          IsWholeProject(FNode) && FWindow->UserHoldsNode();
    c.EnterPressed = FWindow->EnterPressed;
    return c;
}

// The result points into the file's filter list and holds only as long as that list is unchanged.
// Null means no filter: no file, no current node, or a stored index outside the list.
const documents::TBasicListFilter* TBasicListPage::CurrentFilter() const {
    documents::TProjectFile* f = FWindow->ProFile();
    QTreeWidgetItem* item = tvBasicListFilter->currentItem();
    if (!f || !item)
        return nullptr;
    const int at = item->data(0, Qt::UserRole).toInt();
    return at >= 0 && at < int(f->BasicListFilters.size()) ? &f->BasicListFilters[size_t(at)] : nullptr;
}

void TBasicListPage::fillFilters() {
    documents::TProjectFile* f = FWindow->ProFile();
    const int count = f ? int(f->BasicListFilters.size()) : 0;
    // With an unchanged number of filters the tree is left alone, so an ordinary refill keeps its
    // nodes and the user's choice.
    if (count == FFilterCount)
        return;
    SummaryTools->FillFilterTree();
}

void TBasicListPage::buildColumns(model::TStructNode* ANode) {
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || !f->SummaryColumns)
        return;
    const QString key = ANode ? ANode->BidStr : QString();
    // The set changes only through the column switch; a unit of the same hide key keeps the
    // grid's columns, widths and scroll position.
    if (FColumnsBuilt && key == FColumnsKey)
        return;
    FColumnsBuilt = true;
    FColumnsKey = key;
    // The unit's hide key goes into the plan, which is why the columns are rebuilt when a unit
    // with a different key is shown.
    const TBandPlan plan = BuildTreeListColumns(*f->SummaryColumns, key, false);
    // Widths are counted in Chinese characters of the list's font, with two as the minimum: at 12
    // pixels a character, 6 units give 72 pixels and 1 unit gives 24.
    const int unit = QFontMetrics(lstBasicList->font()).horizontalAdvance(QStringLiteral("测"));
    lstBasicList->ClearColumns();
    QStringList bulk;
    for (const documents::TdcItem& d : f->DcItems)
        bulk << d.Number;
    for (const TColumnDescriptor& d : plan.Columns) {
        // Column 21 holds the bulk-material code and offers the numbers of the file's DcItems to
        // pick from.
        const bool pick = d.Position == 21;
        app::TBudgetTreeListColumn* c =
            lstBasicList->AddColumn(pick ? app::TColumnKind::PickList : ColumnKindOf(d.Class), d.Caption);
        // The position is the column id that the editing, painting and text functions work with,
        // whatever place the column takes on screen.
        c->AbsoluteIndex = d.Position;
        c->DataIndexOverride = d.Position;
        c->SetWidth(std::max(unit * d.WidthUnits, unit * 2));
        c->SetVisible(d.Visible);
        c->SetBand(d.Band == TBand::Left ? app::TColumnBand::Left : app::TColumnBand::Middle);
        c->SetDisplayFormat(d.DisplayFormat);
        c->SetAlignment(ColumnAlignment(d.Alignment));
        if (pick)
            c->SetPickItems(bulk);
    }
}

void TBasicListPage::FillBasicList(model::TStructNode* ANode) {
    fillRows(ANode);
    // Once the fill is over: some states read it.
    UpdateActions();
}

// Replaces the page's lines with those of ANode; a null node, a node without a summary or a
// missing file leaves the page empty. The guard stays up to the end, so that setting the focus
// does not count as the user's move.
void TBasicListPage::fillRows(model::TStructNode* ANode) {
    const model::TFlagGuard guard(FUpdating, true);
    FNode = ANode;
    readPaintColours();
    fillFilters();
    buildColumns(ANode);
    // FRows refers to FItems and FRowOf directly, so both are cleared and filled inside one reset.
    // The grid must not read while the two disagree.
    FRows.BeginReset();
    FItems.clear();
    FRowOf.clear();
    documents::TProjectFile* f = FWindow->ProFile();
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    if (list && f) {
        // The filter is handed to the tools first and read back from them for the rows, so both
        // work with the same one.
        SummaryTools->SetShownFilter(CurrentFilter());
        FItems = BasicListRows(*list, f->BasicListSorts, edtsplit->text(), SummaryTools->ShownFilter());
        FRowOf = BasicRowIndex(FItems);
    }
    FRows.EndReset();
    tbxchckbxHasJxSpilt->setChecked(list && list->HasJxSplit);
    tbxchckbxTongSplit->setChecked(list && list->HasTongSplit);
    UpdateActions();
    if (list && !FItems.empty()) {
        // The row remembered for this summary is fitted to the present lines: row 40 with 12 lines
        // left becomes 11. The test for an empty list is needed, as std::clamp must not get an
        // upper bound of -1 below 0.
        const int row = std::clamp(FFocusRows.value(list, 0), 0, int(FItems.size()) - 1);
        lstBasicList->SetFocusedNode(FRows.Row(0, row));
    }
    SummaryTools->AfterFill();
}

void TBasicListPage::actBasicList_SetColumnExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || !f->SummaryColumns || !FNode ||
        !ProjectDialogs().ColumnSwitch(*f->SummaryColumns, app::TColumnEntry::BasicList, false))
        return;
    // The hide key is the same as before, so buildColumns would keep the old columns without this.
    FColumnsBuilt = false;
    FillBasicList(FNode);
    FWindow->SetModified(true);
}

// Gives up every line pointer in the rows and the index. A handle the grid or a caller still holds
// then resolves to no row. FNode stays, so refill can bring the lines back.
void TBasicListPage::LetGoOfLines() {
    FRows.BeginReset();
    FItems.clear();
    FRowOf.clear();
    FRows.EndReset();
}

void TBasicListPage::refill() {
    if (FNode)
        FillBasicList(FNode);
}

TBasicItem* TBasicListPage::ItemOfRow(int ARow) const {
    return ARow >= 0 && ARow < int(FItems.size()) ? FItems[size_t(ARow)] : nullptr;
}

int TBasicListPage::RowOfItem(const TBasicItem* AItem) const {
    // The cast serves the hash's key type only; the line is not changed.
    return FRowOf.value(const_cast<TBasicItem*>(AItem), -1);
}

void TBasicListPage::lstBasicListEditing(app::TTreeListRow ARow, int AId, bool& AAllow) {
    // No cell opens while the page is filling or committing.
    AAllow = !FUpdating && AllowBasicCellEdit(context(), static_cast<TBasicItem*>(FRows.Data(ARow)), AId);
}

// Commits a finished edit and sorts the result into four ways: an error is shown, a rename is
// queued for the source dialog, an unchanged cell gets the model's text back, and a change is
// marked and queued for a refill.
void TBasicListPage::lstBasicListEdited(app::TTreeListRow ARow, int AId) {
    if (FUpdating)
        return;
    auto* item = static_cast<TBasicItem*>(FRows.Data(ARow));
    const int row = FRows.IndexOf(ARow);
    const QString text = FRows.Text(ARow, AId);
    // Copied before the block below, so the commit still sees the Enter flag that the block clears
    // on leaving.
    const TBasicEditContext c = context();
    TBasicCommitResult r;
    {
        // The Enter flag is cleared at the end of every commit, also when it fails.
        struct TClearEnter {
            bool& Flag;
            ~TClearEnter() { Flag = false; }
        } clearEnter{FWindow->EnterPressed};
        // Events the model or the grid raises during the commit find FUpdating set and do not
        // start a second commit.
        const model::TFlagGuard guard(FUpdating, true);
        r = CommitBasicCell(c, item, AId, text);
    }
    if (!r.Error.isEmpty()) {
        // The cell keeps the typed text until the next refill; the model is unchanged.
        app::ShowError(r.Error);
        return;
    }
    if (r.SourceField != 0) {
        // The rename goes through the source dialog once the editor has let go of the cell.
        FPending = {true, row, AId, false, -1, {}};
        // The line pointer waits here until afterCommit passes it to the source dialog; until then
        // the model is as it was.
        FPending.Source = {item, r.SourceField, r.SourceText, r.SourceModal};
        // With the page as context object Qt drops the call if the page is destroyed first.
        QTimer::singleShot(0, this, [this] { afterCommit(); });
        return;
    }
    // Reached for a number that could not be read or an equal value in another spelling. Setting
    // the line's own text makes FRows forget the typed one.
    if (!r.Changed) {
        // The model's value comes back into the cell.
        if (item)
            FRows.SetText(ARow, AId, BasicItemCellText(*item, AId, row + 1));
        return;
    }
    FWindow->SetModified(true);
    // Done at once and not with the queued refill, so the refill already reads the editing state
    // in context().
    if (r.BackToEdit)
        FWindow->SetFileStatusMod(documents::fstEdit);
    // A price change may merge lines or move consumption to another line: the page is read
    // again, the focus kept by index, once the grid's editor has let go of the cell.
    FPending = {true, row, AId, r.MoveNext, r.NextId, {}};
    QTimer::singleShot(0, this, [this] { afterCommit(); });
}

// Runs the queued follow-up once. EditCell calls it directly while the timer is still pending; the
// timer then finds Queued false and does nothing.
void TBasicListPage::afterCommit() {
    if (!FPending.Queued)
        return;
    // Copied and cleared before any work, so that an edit queued by the refill or the dialog is
    // not wiped out afterwards.
    const TPendingCommit p = FPending;
    FPending = {};
    if (p.Source.Field != 0) {
        RunBasicSourceCommit(*FWindow, p.Source.Item, p.Source.Field, p.Source.Text, p.Source.Modal);
        return;
    }
    // The lines may have been merged or reordered, so only the row number is carried over the
    // refill. If no later row can be edited, the focus returns to the old row, or to the last one
    // if the list became shorter. An empty list gives -1, which focusRow ignores.
    refill();
    if (p.MoveNext && MoveToNextEditableRow(p.Row, p.NextId))
        return;
    focusRow(std::min(p.Row, int(FItems.size()) - 1), p.Id);
}

// Clears the selection before it sets the focus and leaves the focused column alone, unlike
// focusRow with a small f, which keeps the selection and also moves to a column.
void TBasicListPage::FocusRow(int ARow) {
    if (ARow < 0 || ARow >= int(FItems.size()))
        return;
    lstBasicList->clearSelection();
    lstBasicList->SetFocusedNode(FRows.Row(0, ARow));
}

// False when NextEditableRow finds nothing; focus and selection are then untouched, and the caller
// decides where to go.
bool TBasicListPage::MoveToNextEditableRow(int ARow, int AId) {
    const int next = NextEditableRow(context(), FItems, ARow, AId);
    if (next < 0)
        return false;
    lstBasicList->clearSelection();
    focusRow(next, AId);
    // A panel that already exists is told of the new line; the move does not bring one into being.
    if (TBasicPricePanel* panel = MadePricePanel())
        panel->Zuvk->PushCurrentResourceToZuvk();
    return true;
}

void TBasicListPage::focusRow(int ARow, int AId) {
    if (ARow < 0 || ARow >= int(FItems.size()))
        return;
    const app::TTreeListRow r = FRows.Row(0, ARow);
    lstBasicList->SetFocusedNode(r);
    // The column id is translated into a place among the columns. A column that has none, or lies
    // beyond the visible ones, leaves the focused column as it is.
    const int pos = lstBasicList->GetAbsColumnIndex(AId);
    if (pos >= 0 && pos < lstBasicList->VisibleColumnCount())
        lstBasicList->SetFocusedColumn(pos);
}

// Enters a text by code on the same path as typing: permission, typed text, commit. True means the
// cell could be edited, not that the value was accepted or differed.
bool TBasicListPage::EditCell(int ARow, int AId, const QString& AText) {
    if (ARow < 0 || ARow >= int(FItems.size()))
        return false;
    const app::TTreeListRow r = FRows.Row(0, ARow);
    bool allow = false;
    lstBasicListEditing(r, AId, allow);
    if (!allow)
        return false;
    FRows.SetText(r, AId, AText);
    lstBasicListEdited(r, AId);
    // Carries out the refill or rename at once, so the page is up to date when the caller gets
    // control back.
    afterCommit();
    return true;
}

std::vector<int> TBasicListPage::SelectedRows() const {
    std::vector<int> rows;
    // The rows are all top-level: an index's row is the line's place, found without a search.
    for (const QModelIndex& at : lstBasicList->selectionModel()->selectedRows())
        if (const int r = at.row(); !at.parent().isValid() && r >= 0 && r < int(FItems.size()))
            rows.push_back(r);
    // Sorted in page order and freed of repeats, so that callers handle each line once and may use
    // the numbers as indexes into FItems directly.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Sets the enabled states from the file, the selection and the focus. The Execute methods for
// prices and the float rate call this and then ask isEnabled, so a state set here is also the
// condition of the command.
void TBasicListPage::UpdateActions() {
    documents::TProjectFile* f = FWindow->ProFile();
    const bool ro = !f || FWindow->IsReadOnly();
    const bool selected = !SelectedRows().empty();
    const bool onePrice = f && f->FileRule->SameBasicSamePrice;
    // An administrator account may open the float rate without a selection. Under the one-price
    // rule the rate can be set on the whole project only.
    actBasicList_SetFee->setEnabled(!ro && (selected || FWindow->HasAdminAccount) &&
                                    (!onePrice || IsWholeProject(FNode)));
    actBasicList_SetZYCLBySelected->setEnabled(!ro && selected);
    actBasicList_SetZYCLByModifyed->setEnabled(!ro && !FItems.empty());
    actBasicList_ZYCLCancelSelected->setEnabled(!ro && selected);
    const bool focused = FocusedItem() != nullptr;
    actBasicList_BatchSetPrice->setEnabled(!ro && focused);
    // Offered on nodes of the kind saPro, whatever row is focused.
    actBasicList_CopyPricetoOtherPro->setEnabled(!ro && FNode && FNode->Attrib == model::saPro);
    actBasicList_Findandreplaceprice->setEnabled(!ro && focused);
    actBasicList_Source->setEnabled(focused);
    actBasicList_SetColumn->setEnabled(f && f->SummaryColumns && FNode &&
                                       ProjectDialogs().Available(TProjectDialog::ColumnSwitch));
    if (PriceActions)
        PriceActions->UpdateActions();
    // The page's toolbar shows some of the menu's actions: their states follow the page too.
    if (SummaryTools)
        SummaryTools->UpdateActions();
    if (TenderActions)
        TenderActions->Update();
}

// Null when nothing is focused, as the handle then resolves to -1.
model::TBasicItem* TBasicListPage::FocusedItem() const {
    const int r = FRows.IndexOf(lstBasicList->NodeOf(lstBasicList->currentIndex()));
    return r >= 0 && r < int(FItems.size()) ? FItems[size_t(r)] : nullptr;
}

// Passes the selected lines on, which may be none: a focused row is enough to enable the command.
void TBasicListPage::actBasicList_BatchSetPriceExecute() {
    UpdateActions();
    if (!actBasicList_BatchSetPrice->isEnabled() || !FNode)
        return;
    std::vector<model::TBasicItem*> chosen;
    for (int r : SelectedRows())
        chosen.push_back(FItems[size_t(r)]);
    FWindow->BatchSetBasicPrice(FNode, chosen);
}

void TBasicListPage::actBasicList_CopyPricetoOtherProExecute() {
    UpdateActions();
    if (actBasicList_CopyPricetoOtherPro->isEnabled())
        FWindow->CopyPriceToOtherPro();
}

void TBasicListPage::actBasicList_FindandreplacepriceExecute() {
    UpdateActions();
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || !actBasicList_Findandreplaceprice->isEnabled())
        return;
    // Where prices live on the whole project's summary only, they are changed there.
    if (WholeProjectGuardStops(f, FNode)) {
        app::ShowWarning(WholeProjectGuardText());
        return;
    }
    FWindow->FindAndReplacePrice(FocusedItem());
}

void TBasicListPage::refreshRows() { FRows.AllChanged(); }

// Sets one float rate on all shown lines or on the selected ones. The choice starts at all when
// exactly one row is selected, and at the selected rows otherwise. The focused line's rate is the
// proposal.
void TBasicListPage::actBasicList_SetFeeExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    UpdateActions();
    if (!f || !actBasicList_SetFee->isEnabled())
        return;
    const std::vector<int> selected = SelectedRows();
    TBasicItem* focused = static_cast<TBasicItem*>(FRows.Data(lstBasicList->FocusedNode()));
    const double proposed = focused ? focused->FloatRate : 0;
    TSetBasicItemFloatRateDlg dlg(FWindow);
    // Holds through the dialog and the applying, so no grid edit is committed in between.
    const model::TFlagGuard guard(FUpdating, true);
    const model::TColumn* provisional = f->SummaryColumns ? f->SummaryColumns->GetColumns(20) : nullptr;
    dlg.chkZG->setText((provisional ? provisional->fCaption : QStringLiteral("暂估")) + QStringLiteral("不设置"));
    dlg.SetLocks(f->FileRule->FloatRateExclusions);
    (selected.size() == 1 ? dlg.rbAll : dlg.rbSelected)->setChecked(true);
    dlg.edtFloatRate->setText(rtl::FloatToStr(proposed));
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return;
    const double rate = rtl::StrToFloatDef(dlg.edtFloatRate->text().trimmed(), proposed);
    const int locks = dlg.Locks();
    // The locks are saved as soon as the dialog is accepted, even if the rate stays the same; that
    // is why the document is marked modified before the rate is compared.
    f->FileRule->FloatRateExclusions = locks;
    FWindow->SetModified(true);
    // An entry that is no number falls back to the proposal and ends here too, with only the locks
    // stored.
    if (model::FloatEquals(rate, proposed))
        return;
    std::vector<TBasicItem*> items;
    // All means the lines the page shows, so those hidden by the filter or the search text are
    // left out.
    if (dlg.rbAll->isChecked())
        items = FItems;
    else
        for (int r : selected)
            items.push_back(FItems[size_t(r)]);
    // The rows are read again in place without a refill, which keeps order, selection and scroll
    // position.
    if (ApplyFloatRate(*f, items, rate, locks) > 0)
        refreshRows();
}

// The row numbers must be valid indexes into FItems, as they are used unchecked. An empty list
// returns before the document is marked modified.
void TBasicListPage::setPrimary(const std::vector<int>& ARows, bool AOn) {
    if (ARows.empty())
        return;
    const model::TFlagGuard guard(FUpdating, true);
    for (int r : ARows) {
        TBasicItem* item = FItems[size_t(r)];
        item->SetPrimary(AOn);
        if (item->Owner())
            item->Owner()->UpdateCheckValue(item);
        // The text is the line's own, so nothing typed remains on the cell, and the call tells the
        // grid to draw column 19 again.
        FRows.SetText(FRows.Row(0, r), 19, BasicItemCellText(*item, 19, r + 1));
    }
    FWindow->SetModified(true);
}

void TBasicListPage::actBasicList_SetZYCLBySelectedExecute() {
    if (!FWindow->IsReadOnly())
        setPrimary(SelectedRows(), true);
}

// Marks the shown lines whose real price differs from Price by at least 0.00001: 10.5 against 10
// is marked, 10.000001 against 10 is not. Lines that do not match keep the flag they have.
void TBasicListPage::actBasicList_SetZYCLByModifyedExecute() {
    if (FWindow->IsReadOnly())
        return;
    std::vector<int> rows;
    for (int i = 0; i < int(FItems.size()); ++i)
        if (std::abs(FItems[size_t(i)]->RealPrice - FItems[size_t(i)]->Price) >= 0.00001)
            rows.push_back(i);
    setPrimary(rows, true);
}

void TBasicListPage::actBasicList_ZYCLCancelSelectedExecute() {
    if (!FWindow->IsReadOnly())
        setPrimary(SelectedRows(), false);
}

}  // namespace qv::project_window
