/*
 * Runs the cost-table page: a list of a unit's tables with a note below it, and a grid of the
 * focused table's rows. The items hold pointers to the records, so the focused table and row are
 * read back from the current items. A change of list focus leads to showFocusedTable, which
 * reloads the grid and stores the position. Cell edits go through a commit function and then
 * afterChange, which recalculates, marks and refreshes. Code that fills widgets raises
 * FWindow->updating first, since the signal handlers test it to tell filling from user edits.
 */
#include "project_window/cost_tables/cost_table_page.h"

#include "project_window/exports/grid_excel_export.h"
#include "project_window/exports/view_excel_export.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/records/selected_fee.h"
#include "model/structure/budget_column.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/column.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/cost_tables/cost_table_rows.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/dialogs/outside_file.h"
#include "project_window/extensions/macro_menus.h"
#include "model/core/model_document.h"
#include "project_window/project_childwin.h"
#include "project_window/side_page_actions.h"
#include "project_window/side_page_layout.h"
#include "project_window/value_lists.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window::cost_tables {

using documents::TCostTable;
using documents::TCostTableItem;
using documents::TCostTableList;

namespace {
const QString kList = QStringLiteral("--费用表管理");
const QString kTable = QStringLiteral("6、费用表");
const QString kJsb4 = QStringLiteral("计算表文件(*.jsb4)|*.jsb4|");
const QString kJsblb = QStringLiteral("计算表列表文件(*.jsblb)|*.jsblb|");


TCostTable* tableOf(QTreeWidgetItem* item) { return RecordOf<TCostTable>(item); }
TCostTableItem* rowOf(QTreeWidgetItem* item) { return RecordOf<TCostTableItem>(item); }
QString formulaDir() { return app::ClientSystem() ? app::ClientSystem()->GetFormulaDir() : QString(); }
}  // namespace

// Builds the widgets and the signal links. The actions come later from BuildActions, which needs
// FListBar, tbxtlbrCostTable and the fee box to exist. The delegates ask the page at the moment of
// use, so a change of focused table or read-only state needs no rewiring.
TCostTablePage::TCostTablePage(TProjectChildwin* w, QWidget* parent) : QWidget(parent), FWindow(w) {
    setObjectName(QStringLiteral("CostTableList"));
    QSplitter* split = SidePageSplitter(this);
    QVBoxLayout* lv = nullptr;
    QWidget* left = SidePageColumn(split, lv);
    auto* listBar = new QToolBar(left);
    listBar->setObjectName(QStringLiteral("tbxtlbrCostTableList"));
    lv->addWidget(listBar);
    auto* leftSplit = new QSplitter(Qt::Vertical, left);
    lv->addWidget(leftSplit, 1);
    lstCostTableList = new QTreeWidget(leftSplit);
    lstCostTableList->setObjectName(QStringLiteral("lstCostTableList"));
    lstCostTableList->setRootIsDecorated(false);
    lstCostTableList->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("标题"), QStringLiteral("*代码")});
    lstCostTableList->setContextMenuPolicy(Qt::ActionsContextMenu);
    lstCostTableList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::SelectedClicked);
    auto* listLook = new TSideGridDelegate(lstCostTableList);
    listLook->CanEdit = [this](const QModelIndex& at) {
        return at.column() > 0 &&
               CostTableListEditable(FWindow->IsReadOnly(), tableOf(lstCostTableList->topLevelItem(at.row())),
                                     tenderLock());
    };
    listLook->Look = [this](const QModelIndex& at, bool selected) {
        TCellLook look = BaseCellLook(FWindow->IsReadOnly(), selected);
        TCostTable* t = tableOf(lstCostTableList->topLevelItem(at.row()));
        if (t && t->HasTotalTable()) {
            look.Background = ThemeColor(20);
            look.Font = ThemeColor(21);
        }
        return look;
    };
    lstCostTableList->setItemDelegate(listLook);
    mmoCostTableNote = new QPlainTextEdit(leftSplit);
    mmoCostTableNote->setObjectName(QStringLiteral("mmoCostTableNote"));
    leftSplit->setStretchFactor(0, 3);
    leftSplit->setStretchFactor(1, 1);
    QVBoxLayout* rv = nullptr;
    QWidget* right = SidePageColumn(split, rv);
    tbxtlbrCostTable = new QToolBar(right);
    tbxtlbrCostTable->setObjectName(QStringLiteral("tbxtlbrCostTable"));
    rv->addWidget(tbxtlbrCostTable);
    lstCostTable = new QTreeWidget(right);
    lstCostTable->setObjectName(QStringLiteral("lstCostTable"));
    lstCostTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    lstCostTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstCostTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    auto* gridLook = new TSideGridDelegate(lstCostTable);
    // Column 28 is refused here because its value is the item's check state, which reaches
    // lstCostTableEdited without a text editor. The table index is looked up from the record,
    // because in a tree the view row counts from the parent.
    gridLook->CanEdit = [this](const QModelIndex& at) {
        TCostTable* t = FocusedTable();
        const TCostTableItem* r = rowOf(lstCostTable->itemFromIndex(at.siblingAtColumn(0)));
        return !FWindow->updating && at.column() != 28 && t && r &&
               CostCellEditable(FWindow->IsReadOnly(), t, t->indexof(r), at.column());
    };
    gridLook->Look = [this](const QModelIndex& at, bool selected) {
        TCellLook look = BaseCellLook(FWindow->IsReadOnly(), selected);
        TCostTable* t = FocusedTable();
        const TCostTableItem* r = rowOf(lstCostTable->itemFromIndex(at.siblingAtColumn(0)));
        if (r && r->fTotalRow) {
            look.Background = ThemeColor(20);
            look.Font = ThemeColor(21);
            // Grid column 2 is value column 0, so a TotalColumnindex of 3 marks grid column 5.
            // This look replaces the total-row colours set just above.
            if (t && at.column() - 2 == t->TotalColumnindex) {
                look.Background = ThemeColor(23);
                look.Font = Qt::red;
                look.Bold = true;
            }
        }
        // The comparison is on the exact text: a cell reading 0 is hidden, one reading 0.00 is
        // not.
        look.HideText = at.data().toString() == QStringLiteral("0");
        return look;
    };
    lstCostTable->setItemDelegate(gridLook);
    rv->addWidget(lstCostTable, 1);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    tbxcmbxtmCostTableSelectFee = new QComboBox(this);
    tbxcmbxtmCostTableSelectFee->setObjectName(QStringLiteral("tbxcmbxtmCostTableSelectFee"));
    tbxcmbxtmCostTableSelectFee->setMinimumWidth(140);
    FListBar = listBar;

    // Qt emits these signals for changes made by code too. The handlers do nothing while
    // FWindow->updating is set, which also keeps the setText calls of a refresh from being taken
    // for new edits.
    connect(lstCostTableList, &QTreeWidget::currentItemChanged, this, [this] { lstCostTableListChangeNode(); });
    connect(lstCostTableList, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstCostTableListEdited(item, col); });
    // Widths are stored in characters, not pixels: 100 pixels at 14 per character give 7, which
    // loads as 98. Column 0 is left out since loading forces it to at least 80 pixels. Without the
    // updating test, the 40-pixel minimum used in loading would come back as a size, and 1
    // character would turn into 2.
    connect(lstCostTable->header(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        TCostTable* t = FocusedTable();
        model::TColumn* c = t ? t->Columns().GetColumns(col) : nullptr;
        const int unit = QFontMetrics(lstCostTable->font()).horizontalAdvance(QStringLiteral("测"));
        if (!FWindow->updating && c && unit > 0 && col > 0)
            c->fColumnSize = width / unit;
    });
    connect(lstCostTable, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstCostTableEdited(item, col); });
    // Keeps the focused row's table index for the next load, which reads it back from ViewState.
    // The updating test matters here: clearing the grid changes the current item and would
    // otherwise overwrite the index before it is read.
    connect(lstCostTable, &QTreeWidget::currentItemChanged, this, [this] {
        if (TCostTable* t = FocusedTable(); t && !FWindow->updating)
            t->ViewState[0] = FocusedRowIndex();
    });
    connect(mmoCostTableNote, &QPlainTextEdit::textChanged, this, [this] {
        TCostTable* t = FocusedTable();
        if (FWindow->updating || !t)
            return;
        // One list entry per line; LoadCostTableToTreeList joins them with the same separator, so
        // the text survives the round trip, blank lines included.
        t->Remark = mmoCostTableNote->toPlainText().split(u'\n');
        FWindow->SetModified(true);
    });
    connect(tbxcmbxtmCostTableSelectFee, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { tbxcmbxtmCostTableSelectFeeChange(i); });
}

void TCostTablePage::BuildActions() {
    QToolBar* listBar = FListBar;
    // These lambdas are handed to the actions and can run after BuildActions has returned, so the
    // ones that use unit, focused or editableTable copy them; a reference to such a local would
    // dangle.
    auto unit = [this] { return !FWindow->IsReadOnly() && TableList() != nullptr; };
    auto focused = [=, this] { return unit() && FocusedTable(); };
    const TSidePageActionGroup listAction(FWindow, lstCostTableList, kList);
    // The new-table and edit dialogs are another part's: present and disabled until then.
    listAction("actCostTableList_New", "新建...", [] {}, [] { return false; });
    listAction("actCostTableList_CopyToParse", "复制并粘贴", [this] { actCostTableList_CopyToParseExecute(); }, focused);
    listAction("actCostTableList_Edit", "编辑...", [] {}, [] { return false; });
    listAction("actCostTableList_Add", "增加", [this] { actCostTableList_AddExecute(); }, unit);
    listAction("actCostTableList_Del", "删除", [this] { actCostTableList_DelExecute(); }, focused);
    QAction* up = listAction("actCostTableList_MoveUp", "上移", [this] { actCostTableList_MoveExecute(true); }, [=, this] {
        return focused() && lstCostTableList->topLevelItemCount() >= 2 &&
               lstCostTableList->indexOfTopLevelItem(lstCostTableList->currentItem()) > 0;
    });
    QAction* down = listAction("actCostTableList_MoveDown", "下移", [this] { actCostTableList_MoveExecute(false); },
                               [=, this] {
                                   const int at = lstCostTableList->indexOfTopLevelItem(lstCostTableList->currentItem());
                                   return focused() && lstCostTableList->topLevelItemCount() >= 2 &&
                                          at < lstCostTableList->topLevelItemCount() - 1;
                               });
    listAction("actCostTableList_SaveList", "保存费用表方案...", [this] { actCostTableList_SaveListExecute(); },
               [=, this] { return unit() && TableList()->ItemCount() > 0; });
    listAction("actCostTableList_LoadList", "打开费用表方案...", [this] { actCostTableList_LoadListExecute(); }, unit);
    listBar->addAction(up);
    listBar->addAction(down);

    auto editableTable = [=, this] { return focused() && canEdit(FocusedTable()); };
    const TSidePageActionGroup tableAction(FWindow, lstCostTable, kTable);
    QAction* column = tableAction("actCostTable_SetColumn", "列开关", [this] { actCostTable_SetColumnExecute(); },
                                  [this] {
                                      return TableList() && FocusedTable() &&
                                             ProjectDialogs().Available(TProjectDialog::ColumnSwitch);
                                  });
    QAction* fee = tableAction("actCostTable_SelectFee", "选择费率...", [] {}, [] { return false; });
    tableAction("actCostTable_Add", "增加行", [this] { actCostTable_AddExecute(); }, editableTable);
    QAction* ins = tableAction("actCostTable_Ins", "插入行", [this] { actCostTable_InsExecute(); },
                               [=, this] { return editableTable() && FocusedRow(); });
    QAction* del = tableAction("actCostTable_Del", "删除行", [this] { actCostTable_DelExecute(); },
                               [=, this] { return editableTable() && FocusedRow(); });
    tableAction("actCostTable_AddChild", "增加子行", [this] { actCostTable_AddChildExecute(); },
                [=, this] { return editableTable() && FocusedRow() && FocusedTable()->IsTreeView; });
    tableAction("actCostTable_MoveUp", "行上移", [this] { actCostTable_MoveExecute(true); },
                [this] { return FocusedTable() && FocusedTable()->IsTreeView && FocusedRow(); });
    tableAction("actCostTable_MoveDown", "行下移", [this] { actCostTable_MoveExecute(false); },
                [this] { return FocusedTable() && FocusedTable()->IsTreeView && FocusedRow(); });
    tableAction("actCostTable_Calc", "计算", [this] { actCostTable_CalcExecute(); }, focused);
    tableAction("actCostTable_Open", "打开...", [this] { actCostTable_OpenExecute(); }, editableTable);
    tableAction("actCostTable_Save", "另存为...", [this] { actCostTable_SaveExecute(); },
                [this] { return FocusedTable() && lstCostTable->columnCount() > 0; });
    tableAction("actCostTable_SetTotalCell", "单元格设为总价", [this] { actCostTable_SetTotalCellExecute(); },
                [=, this] { return editableTable() && FocusedRow(); });
    tableAction("actCostTable_ReLoadFromTemplate", "重建费用表", [this] { actCostTable_ReLoadFromTemplateExecute(); },
                [=, this] {
                    // With the tender lock off, a focused table is enough. With it on, the table
                    // must be editable and the selected node must not be a tender node.
                    model::TStructNode* n = FWindow->SelectedStructNode();
                    return focused() && (!tenderLock() || (canEdit(FocusedTable()) && n && !n->IsTender));
                });
    tableAction("actCostTable_MarcoList", "新增/删除扩展功能",
                [this] { FWindow->Extensions().actCostTable_MarcoListExecute(); }, editableTable);
    tableAction("actCostTable_ExportExcel", "导出Excel", [this] { actCostTable_ExportExcelExecute(); },
                [this] { return FocusedTable() && lstCostTable->topLevelItemCount() > 0; });
    // Neighbours of later parts: present with their captions, disabled until they land.
    for (const auto& [name, caption] : std::vector<std::pair<const char*, const char*>>{
             {"actCostTable_CopyTo", "费用表拷贝到其它专业（单位）"},
             {"actCostTable_ApplyTo", "单元格内容拷贝到其它专业（单位）"},
             {"actCostTable_SavetoEnrShareDir", "另存到企业盘..."},
             {"actCostTable_LoadfromEnrShareDir", "从企业盘内打开..."}})
        tableAction(name, caption, [] {}, [] { return false; });
    column->setIconText(QStringLiteral("列"));
    fee->setIconText(QStringLiteral("费"));
    for (QAction* a : {column, fee, ins, del})
        tbxtlbrCostTable->addAction(a);
    tbxtlbrCostTable->addWidget(tbxcmbxtmCostTableSelectFee);
}

// ---- state -----------------------------------------------------------------------------------

TCostTableList* TCostTablePage::TableList() const {
    // Null when no unit is selected or when the unit's list is of another type, so callers have to
    // test the result.
    model::TStructNode* n = FWindow->SelectedStructNode();
    return n ? dynamic_cast<TCostTableList*>(n->CostTableList.get()) : nullptr;
}

model::TBudgetTabSetItem* TCostTablePage::CurrentPageEntry() const { return FWindow->CurrentPageEntry(); }

TCostTable* TCostTablePage::FocusedTable() const { return tableOf(lstCostTableList->currentItem()); }
TCostTableItem* TCostTablePage::FocusedRow() const { return rowOf(lstCostTable->currentItem()); }
int TCostTablePage::FocusedRowIndex() const {
    TCostTable* t = FocusedTable();
    return t && FocusedRow() ? t->indexof(FocusedRow()) : -1;
}

bool TCostTablePage::autoCalc() const {
    documents::TProjectFile* f = FWindow->ProFile();
    return f && f->HasAutoCalc();
}

bool TCostTablePage::tenderLock() const {
    documents::TProjectFile* f = FWindow->ProFile();
    return f && f->FileRule && f->FileRule->LockTenderProject;
}

bool TCostTablePage::canEdit(TCostTable* t) const { return t && t->GetCanEdit(); }

// ---- filling ---------------------------------------------------------------------------------

void TCostTablePage::appendListRow(TCostTable* t) {
    // The count is taken before the new item joins the list, so with 3 rows the next one gets
    // number 4. Callers raise updating, since setting the flags here also emits itemChanged.
    auto* item = new QTreeWidgetItem(lstCostTableList,
                                     CostTableListRowCells(*t, lstCostTableList->topLevelItemCount() + 1));
    SetRecordData(item, t);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
}

// Rebuilds the list for one page entry: a table is listed when its GroupID equals the entry's Tag,
// while an admin account sees every table. Without an entry or a list nothing is added and the
// grid is emptied too. View rows therefore need not match positions in the TCostTableList.
void TCostTablePage::FillCostTableList(model::TBudgetTabSetItem* entry) {
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        lstCostTableList->clear();
        TCostTableList* list = TableList();
        for (int i = 0; list && entry && i < list->ItemCount(); ++i)
            if (TCostTable* t = list->Items(i); t && (t->GroupID == entry->Tag || FWindow->HasAdminAccount))
                appendListRow(t);
        if (lstCostTableList->topLevelItemCount() == 0) {
            LoadCostTableToTreeList(nullptr);
            return;
        }
        int row = entry ? entry->SubIndex : 0;
        if (row < 0 || row >= lstCostTableList->topLevelItemCount())
            row = 0;
        lstCostTableList->setCurrentItem(lstCostTableList->topLevelItem(row));
    }
    // Selecting the row above caused no reload because updating was set, so the grid is loaded
    // here, once, after the guard has ended.
    showFocusedTable();
}

void TCostTablePage::lstCostTableListChangeNode() {
    if (!FWindow->updating)
        showFocusedTable();
}

// Loads the focused table into the grid and the macro menu, then stores the focus in two ways:
// SubIndex is the row in the filtered list, FeeListIndex the position in the whole list. If the
// page lists the third and fifth of the unit's tables, focusing the fifth gives SubIndex 1 and
// FeeListIndex 4.
void TCostTablePage::showFocusedTable() {
    LoadCostTableToTreeList(FocusedTable());
    FWindow->Extensions().BuildCostTableMacroMenu(FocusedTable(), FWindow->Extensions().tbxsbmntmCostTableMacroList,
                                                  lstCostTable, false);
    if (model::TBudgetTabSetItem* entry = CurrentPageEntry(); entry && entry->Kind == 16)
        entry->SubIndex = lstCostTableList->indexOfTopLevelItem(lstCostTableList->currentItem());
    if (model::TStructNode* n = FWindow->SelectedStructNode())
        if (TCostTableList* list = TableList(); list && FocusedTable())
            n->FeeListIndex = list->Indexof(FocusedTable());
}

// Expects updating to be set by the caller, as setText can emit itemChanged. Column 28 shows
// fPrint as a check box and gets no text; column 0 is left to renumberGrid, so a refresh keeps the
// numbers.
void TCostTablePage::fillRow(QTreeWidgetItem* item, TCostTableItem* row) {
    const QStringList cells = CostTableRowCells(*row);
    for (int c = 1; c < CostGridColumns && c < cells.size(); ++c)
        if (c != 28)
            item->setText(c, cells[c]);
    item->setCheckState(28, row->fPrint ? Qt::Checked : Qt::Unchecked);
    SetRecordData(item, row);
}

void TCostTablePage::renumberGrid() {
    int n = 0;
    for (QTreeWidgetItemIterator it(lstCostTable); *it; ++it)
        (*it)->setText(0, QString::number(++n));
}

// Rebuilds grid, fee box and note from a table. Old items are destroyed, so callers that want a
// row focused keep its record and look up the new item with itemOfRow. Updating stays set to the
// end, which also keeps the note's textChanged from writing Remark back and marking the file
// modified.
void TCostTablePage::LoadCostTableToTreeList(TCostTable* t) {
    const model::TFlagGuard guard(FWindow->updating, true);
    lstCostTable->clear();
    if (!t) {
        lstCostTable->setColumnCount(0);
        mmoCostTableNote->clear();
        tbxcmbxtmCostTableSelectFee->clear();
        return;
    }
    lstCostTable->setRootIsDecorated(t->IsTreeView);
    lstCostTable->setColumnCount(CostGridColumns);
    QStringList captions;
    const QFontMetrics fm(lstCostTable->font());
    for (int i = 0; i < CostGridColumns; ++i) {
        const model::TColumn* c = t->Columns().GetColumns(i);
        captions << (c ? c->fCode + c->fCaption : QString());
    }
    lstCostTable->setHeaderLabels(captions);
    for (int i = 0; i < CostGridColumns; ++i) {
        const model::TColumn* c = t->Columns().GetColumns(i);
        // A column the table does not define stays in the grid but hidden, so grid column numbers
        // mean the same for each table.
        lstCostTable->setColumnHidden(i, !c || !c->fVisible);
        if (c && c->fColumnSize > 0)
            lstCostTable->setColumnWidth(i, std::max(40, c->fColumnSize * fm.horizontalAdvance(QStringLiteral("测"))));
    }
    // The number column keeps room for the tree's indentation.
    lstCostTable->setColumnWidth(0, std::max(lstCostTable->columnWidth(0), 80));
    const TCostTree tree = TCostTree::Build(*t);
    // Children are created under the item of their parent, so a parent must sit earlier in the
    // table than its children; a later one would still be null here. Rows with a negative parent
    // go to the top level.
    std::vector<QTreeWidgetItem*> items(size_t(t->RowCount()), nullptr);
    for (int i = 0; i < t->RowCount(); ++i) {
        const int parent = tree.Parent[size_t(i)];
        auto* item = parent >= 0 ? new QTreeWidgetItem(items[size_t(parent)]) : new QTreeWidgetItem(lstCostTable);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        fillRow(item, t->Items(i));
        items[size_t(i)] = item;
    }
    renumberGrid();
    if (t->IsTreeView)
        lstCostTable->expandAll();
    if (t->RowCount() > 0) {
        // The index can be out of date: 7 in a table of 5 rows gives the first row.
        const int saved = t->ViewState[0];
        lstCostTable->setCurrentItem(items[size_t(saved >= 0 && saved < t->RowCount() ? saved : 0)]);
    }
    FillCostTableFeeCombo(t);
    mmoCostTableNote->setPlainText(t->Remark.join(u'\n'));
}

// Rewrites the cells in place, which keeps selection, expansion and focus. It fits changes of
// values; after rows are added, removed or moved the grid must be reloaded, as no items are
// created here.
void TCostTablePage::RefreshRows() {
    const model::TFlagGuard guard(FWindow->updating, true);
    for (QTreeWidgetItemIterator it(lstCostTable); *it; ++it)
        if (TCostTableItem* r = rowOf(*it))
            fillRow(*it, r);
}

// Needed after a reload, when the record is the same but its item is new.
QTreeWidgetItem* TCostTablePage::itemOfRow(const TCostTableItem* r) const {
    for (QTreeWidgetItemIterator it(lstCostTable); *it; ++it)
        if (rowOf(*it) == r)
            return *it;
    return nullptr;
}

// The selection is made under the guard and the reload called by hand, so the grid loads once,
// even when the item was already current and Qt would send no signal. Returns false and changes
// nothing when the table is not listed.
bool TCostTablePage::FocusTable(TCostTable* t) {
    for (int i = 0; i < lstCostTableList->topLevelItemCount(); ++i)
        if (tableOf(lstCostTableList->topLevelItem(i)) == t) {
            {
                const model::TFlagGuard guard(FWindow->updating, true);
                lstCostTableList->setCurrentItem(lstCostTableList->topLevelItem(i));
            }
            showFocusedTable();
            return true;
        }
    return false;
}

// Scheme 0 is left out of the box, so box entry n stands for scheme n + 1: a CurrentIndex of 3
// selects entry 2. The guard keeps the filling from being taken for a choice, which would apply a
// scheme to the table.
void TCostTablePage::FillCostTableFeeCombo(TCostTable* t) {
    const model::TFlagGuard guard(FWindow->updating, true);
    tbxcmbxtmCostTableSelectFee->clear();
    documents::TSelectedFeeList* list = t ? t->SelectedFees.get() : nullptr;
    for (int i = 1; list && i < list->GetItemCount(); ++i)
        tbxcmbxtmCostTableSelectFee->addItem(list->GetItems(i)->Name);
    if (list && list->CurrentIndex >= 1 && list->CurrentIndex < list->GetItemCount())
        tbxcmbxtmCostTableSelectFee->setCurrentIndex(list->CurrentIndex - 1);
    const bool shown = tbxcmbxtmCostTableSelectFee->count() > 0;
    // A widget inside a toolbar is shown and hidden through its action, because the toolbar
    // manages the visibility of the widget itself.
    for (QAction* a : tbxtlbrCostTable->actions())
        if (tbxtlbrCostTable->widgetForAction(a) == tbxcmbxtmCostTableSelectFee)
            a->setVisible(shown);
}

void TCostTablePage::tbxcmbxtmCostTableSelectFeeChange(int index) {
    TCostTable* t = FocusedTable();
    // An index of -1 means that no entry is selected, and entry 0 with a CurrentIndex of 1 is the
    // scheme already in use; neither applies anything.
    if (FWindow->updating || !t || !t->SelectedFees || index < 0 || index + 1 == t->SelectedFees->CurrentIndex)
        return;
    t->SelectedFees->CurrentIndex = index + 1;
    if (documents::TSelectedFee* scheme = t->SelectedFees->GetCurrentFee())
        t->ApplyFeeScheme(*scheme);
    RefreshRows();
    FWindow->SetModified(true);
}

// Other tables need no refresh here, because their rows are read from the records when they get
// the focus.
void TCostTablePage::ProFileAfterUpdateCostTable(TCostTable* t, int action) {
    if (t && t == FocusedTable() && action == 2)
        RefreshRows();
}

// ---- editing -----------------------------------------------------------------------------------

void TCostTablePage::afterChange(TCostTable* t, bool recalc) {
    // Recalculation comes first so that the refreshed cells show the new results. It needs both a
    // change that asks for it and automatic calculation being on.
    if (recalc && autoCalc())
        t->RecalcTable();
    FWindow->SetModified(true);
    if (model::TStructNode* n = t->StructNode())
        n->SetModified(true);
    RefreshRows();
}

void TCostTablePage::lstCostTableEdited(QTreeWidgetItem* item, int col) {
    TCostTable* t = FocusedTable();
    TCostTableItem* row = rowOf(item);
    if (FWindow->updating || !t || !row)
        return;
    // The question is passed as a callback, so it is up to CommitCostCell whether the user is
    // asked. The check state goes along for column 28, which has no text. The refresh in
    // afterChange runs under updating and so does not re-enter this handler.
    const TCostCommit r = CommitCostCell(*t, t->indexof(row), col, item->text(col), item->checkState(28) == Qt::Checked,
                                         [] { return app::ConfirmYesNo(QStringLiteral("直接修改内容,表达式将丢失关联计算")); });
    if (r.Changed)
        afterChange(t, r.NeedsRecalc);
}

void TCostTablePage::lstCostTableListEdited(QTreeWidgetItem* item, int col) {
    TCostTable* t = tableOf(item);
    if (FWindow->updating || !t || FWindow->IsReadOnly())
        return;
    if (CommitCostTableListCell(*t, col, item->text(col)))
        FWindow->SetModified(true);
}

void TCostTablePage::renumberList() { RenumberTopRows(lstCostTableList, FWindow->updating); }

// ---- list actions --------------------------------------------------------------------------------

void TCostTablePage::actCostTableList_CopyToParseExecute() {
    TCostTableList* list = TableList();
    TCostTable* source = FocusedTable();
    if (!list || !source)
        return;
    TCostTable* copy = list->Add();
    copy->Clone(source);
    {
        // Just the new row is appended; the other list rows stay as they are. FocusTable finds a
        // row by its table, so the append must come first.
        const model::TFlagGuard guard(FWindow->updating, true);
        appendListRow(copy);
    }
    FocusTable(copy);
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTableList_AddExecute() {
    TCostTableList* list = TableList();
    model::TBudgetTabSetItem* entry = CurrentPageEntry();
    if (!list)
        return;
    if (!entry) {
        app::ShowWarning(QStringLiteral("出现异常，无法读取页面信息"));
        return;
    }
    const QString path = AskOpenPath(QStringLiteral("jsb4"),
                                     QStringLiteral("费用表文件(*.%1)|*.%2").arg(QStringLiteral("jsb4"), QStringLiteral("jsb4")),
                                     formulaDir());
    if (path.isEmpty())
        return;
    // The file is read into a scratch table, so a failed read returns before the list has gained a
    // table.
    auto scratch = std::make_unique<TCostTable>();
    if (!ReportOutsideRead(ReadOutsideFile(*scratch, path), QStringLiteral("文件打开出错")))
        return;
    TCostTable* added = list->Add();
    added->Clone(scratch.get());
    // Set after Clone so that the page's group replaces whatever Clone left there.
    // FillCostTableList filters by this value; with another one the table would be missing at the
    // next fill for a user without an admin account.
    added->GroupID = entry->Tag;
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        appendListRow(added);
    }
    FocusTable(added);
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTableList_DelExecute() {
    TCostTableList* list = TableList();
    TCostTable* t = FocusedTable();
    if (!list || !t || !app::ConfirmYesNo(QStringLiteral("确定删除计算表?")))
        return;
    const int row = lstCostTableList->indexOfTopLevelItem(lstCostTableList->currentItem());
    {
        // The view item goes before the table it points to, and updating stops the focus change
        // from loading a table in the middle of the deletion. The grid still refers to the old
        // rows until it is reloaded below.
        const model::TFlagGuard guard(FWindow->updating, true);
        delete lstCostTableList->currentItem();
        list->DeleteTable(t);
    }
    renumberList();
    if (lstCostTableList->topLevelItemCount() == 0) {
        LoadCostTableToTreeList(nullptr);
    } else {
        const model::TFlagGuard guard(FWindow->updating, true);
        // Focus moves to the row above: deleting row 3 focuses row 2, deleting row 0 focuses the
        // new row 0.
        lstCostTableList->setCurrentItem(lstCostTableList->topLevelItem(std::max(0, row - 1)));
    }
    showFocusedTable();
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTableList_MoveExecute(bool up) {
    TCostTableList* list = TableList();
    TCostTable* t = FocusedTable();
    const int row = lstCostTableList->indexOfTopLevelItem(lstCostTableList->currentItem());
    const int other = up ? row - 1 : row + 1;
    TCostTable* neighbour = tableOf(lstCostTableList->topLevelItem(other));
    if (!list || !t || !neighbour)
        return;
    // Positions are looked up by table and not taken from the view, since tables of other groups
    // can lie between two neighbouring rows. With rows 0 and 1 at positions 2 and 5, moving row 0
    // down goes from 2 to 5.
    list->Move(list->Indexof(t), list->Indexof(neighbour));
    if (model::TStructNode* n = FWindow->SelectedStructNode()) {
        n->SetModified(true);
        n->FeeListIndex = list->Indexof(t);
    }
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        // The target row is right in both directions once the item is out: when row 1 moves down,
        // the old row 2 slides to 1 and the item goes in at 2. The focused table stays the same,
        // so the grid is not reloaded.
        QTreeWidgetItem* item = lstCostTableList->takeTopLevelItem(row);
        lstCostTableList->insertTopLevelItem(other, item);
        lstCostTableList->setCurrentItem(item);
    }
    renumberList();
    if (model::TBudgetTabSetItem* entry = CurrentPageEntry(); entry && entry->Kind == 16)
        entry->SubIndex = other;
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTableList_SaveListExecute() {
    TCostTableList* list = TableList();
    if (!list || list->ItemCount() == 0)
        return;
    const QString path = AskSavePath(QStringLiteral("jsblb"), kJsblb, QString(), formulaDir());
    if (!path.isEmpty() && !list->Savetofile(path))
        app::ShowWarning(QStringLiteral("保存文件出错。"));
}

void TCostTablePage::actCostTableList_LoadListExecute() {
    TCostTableList* list = TableList();
    if (!list)
        return;
    if (list->ItemCount() > 0 && !app::ConfirmYesNo(QStringLiteral("打开文件会清空当前计算表列表，是否要打开?")))
        return;
    model::TBudgetTabSetItem* entry = CurrentPageEntry();
    if (!entry) {
        app::ShowWarning(QStringLiteral("异常出错， 无法读取当前页面。"));
        return;
    }
    const QString path = AskOpenPath(QStringLiteral("jsblb"), kJsblb, formulaDir());
    if (path.isEmpty())
        return;
    TCostTableList scratch;
    // Read before anything is deleted, so a failed read leaves the current list alone.
    if (!ReportOutsideRead(ReadOutsideFile(scratch, path), QStringLiteral("文件格式出错，无法打开"), true))
        return;
    documents::TProjectFile* f = FWindow->ProFile();
    const bool templ = f && f->TemplateMode();
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        // The tables shown are replaced; those not listed on this page stay. They are collected
        // first because clearing the view removes the pointers to them, and the grid is emptied
        // before the tables are deleted so that no item refers to a deleted record.
        std::vector<TCostTable*> listed;
        for (int i = 0; i < lstCostTableList->topLevelItemCount(); ++i)
            listed.push_back(tableOf(lstCostTableList->topLevelItem(i)));
        lstCostTableList->clear();
        LoadCostTableToTreeList(nullptr);
        for (TCostTable* t : listed)
            list->DeleteTable(t);
        for (int i = 0; i < scratch.ItemCount(); ++i) {
            TCostTable* added = list->Add();
            added->Clone(scratch.Items(i));
            // Outside template mode the loaded tables join the page's group, by which
            // FillCostTableList picks them. In template mode they keep the group Clone left them.
            if (!templ)
                added->GroupID = entry->Tag;
        }
    }
    if (model::TStructNode* n = FWindow->SelectedStructNode())
        n->FeeListIndex = 0;
    // Reset before the fill, which reads SubIndex to choose the row. With a table in focus,
    // showFocusedTable then also sets FeeListIndex to its real position.
    entry->SubIndex = 0;
    FillCostTableList(entry);
    FWindow->SetModified(true);
}

// ---- table actions ---------------------------------------------------------------------------------

void TCostTablePage::actCostTable_SetColumnExecute() {
    TCostTable* t = FocusedTable();
    if (t && ProjectDialogs().ColumnSwitch(t->Columns(), app::TColumnEntry::Plain, true)) {
        // The dialog is handed the table's own columns, so captions, visibility and widths are set
        // anew by a full load.
        LoadCostTableToTreeList(t);
        FWindow->SetModified(true);
    }
}

void TCostTablePage::actCostTable_AddExecute() {
    TCostTable* t = FocusedTable();
    if (!t || !canEdit(t))
        return;
    TCostTableItem* row = t->AddItem();
    if (t->IsTreeView)
        row->fTreeidx = t->GetNewTreeidx(QString());
    LoadCostTableToTreeList(t);
    // The load focuses the saved row; this moves the focus to the new one and, with updating off
    // again, stores it in ViewState too.
    lstCostTable->setCurrentItem(itemOfRow(row));
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTable_InsExecute() {
    TCostTable* t = FocusedTable();
    TCostTableItem* focused = FocusedRow();
    if (!t || !focused || !canEdit(t))
        return;
    const int at = t->indexof(focused);
    QString key;
    if (t->IsTreeView && !focused->fTreeidx.isEmpty()) {
        // The key is worked out before the insert, because the tree and the sibling's index
        // describe the table as it stands now. Without a next sibling, or outside a tree table,
        // the key stays empty.
        const TCostTree tree = TCostTree::Build(*t);
        if (const int sibling = tree.NextSibling(at); sibling >= 0)
            key = t->GetNewTreeidx(t->Items(sibling)->fTreeidx);
    }
    TCostTableItem* row = t->InsertItem(at);
    row->fTreeidx = key;
    LoadCostTableToTreeList(t);
    lstCostTable->setCurrentItem(itemOfRow(row));
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTable_DelExecute() {
    TCostTable* t = FocusedTable();
    if (!t || !FocusedRow() || !canEdit(t) || !app::ConfirmYesNo(QStringLiteral("确定删除选中行数据?")))
        return;
    std::vector<int> selected;
    for (QTreeWidgetItem* item : lstCostTable->selectedItems())
        if (TCostTableItem* r = rowOf(item))
            selected.push_back(t->indexof(r));
    if (selected.empty())
        selected.push_back(FocusedRowIndex());
    // RowsToDelete returns records and not indexes, because each delete shifts the rows behind it:
    // after row 2 goes, old row 5 is at 4. The index is therefore looked up anew each time, and a
    // record that is no longer found is skipped.
    for (TCostTableItem* r : RowsToDelete(*t, selected))
        if (const int at = t->indexof(r); at >= 0)
            t->DeleteItem(at);
    if (autoCalc())
        t->RecalcTable();
    LoadCostTableToTreeList(t);
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTable_AddChildExecute() {
    TCostTable* t = FocusedTable();
    if (!t || !FocusedRow() || !t->IsTreeView || !canEdit(t) || FWindow->IsReadOnly())
        return;
    // AddChildRow answers with a table index. The record is fetched from it at once, and after the
    // reload the item is found by record, since its place in the view depends on the tree.
    const int added = AddChildRow(*t, FocusedRowIndex());
    TCostTableItem* row = t->Items(added);
    LoadCostTableToTreeList(t);
    lstCostTable->setCurrentItem(itemOfRow(row));
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTable_MoveExecute(bool up) {
    TCostTable* t = FocusedTable();
    TCostTableItem* row = FocusedRow();
    // Total rows keep their place, and a table that is not a tree is left alone.
    if (!t || !row || !t->IsTreeView || row->fTotalRow)
        return;
    MoveTreeRow(*t, t->indexof(row), up);
    FWindow->SetModified(true);
    LoadCostTableToTreeList(t);
    lstCostTable->setCurrentItem(itemOfRow(row));
}

void TCostTablePage::actCostTable_CalcExecute() {
    TCostTable* t = FocusedTable();
    // This is an explicit command, so it does not ask autoCalc; tables of a type other than
    // cot_calc are left as they are.
    if (!t || t->CostTableType != documents::cot_calc)
        return;
    t->RecalcTable();
    LoadCostTableToTreeList(t);
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTable_SaveExecute() {
    TCostTable* t = FocusedTable();
    if (!t)
        return;
    const QString path = AskSavePath(QStringLiteral("jsb4"), kJsb4, t->Title, formulaDir());
    if (path.isEmpty())
        return;
    if (!t->Savetofile(path))
        app::ShowWarning(QStringLiteral("保存文件出错。"));
}

void TCostTablePage::actCostTable_OpenExecute() {
    TCostTable* t = FocusedTable();
    QTreeWidgetItem* listRow = lstCostTableList->currentItem();
    if (!t || !listRow || !canEdit(t))
        return;
    if (!app::ConfirmYesNo(QStringLiteral("打开文件会清空当前信息，是否要打开?")))
        return;
    const QString path = AskOpenPath(QStringLiteral("jsb4"), kJsb4, formulaDir());
    if (path.isEmpty())
        return;
    // A damaged file leaves the table as it was and marks nothing modified.
    TCostTable scratch;
    if (!ReportOutsideRead(ReadOutsideFile(scratch, path), QStringLiteral("文件打开出错")))
        return;
    t->Clone(&scratch);
    documents::TProjectFile* f = FWindow->ProFile();
    // The group comes from the page except in template mode, where it stays as Clone left it.
    if (model::TBudgetTabSetItem* entry = CurrentPageEntry(); entry && !(f && f->TemplateMode()))
        t->GroupID = entry->Tag;
    // Code and title are put back from the list row after the clone, so the table keeps its
    // identity and the row needs no update. The code is also what the rebuild from the template
    // searches by.
    t->Codeid = listRow->text(2);
    t->Title = listRow->text(1);
    LoadCostTableToTreeList(t);
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTable_SetTotalCellExecute() {
    TCostTable* t = FocusedTable();
    QTreeWidgetItem* item = lstCostTable->currentItem();
    if (!t || !item || !canEdit(t))
        return;
    const int col = lstCostTable->currentColumn();
    const model::TColumn* c = t->Columns().GetColumns(col);
    // Columns 2 to 27 are passed on as value columns 0 to 25, so column 6 becomes value column 4.
    // Of these, float and integer columns can carry the total.
    if (!c || col < 2 || col > 27 || (c->fColumnStyle != model::csFloat && c->fColumnStyle != model::csinteger)) {
        app::ShowWarning(QStringLiteral("当前不是数字列，不能设置为当前费用表的合计"));
        return;
    }
    if (!app::ConfirmYesNo(QStringLiteral("是否将 ") + item->text(col) + QStringLiteral("设为费用表的合计")))
        return;
    // SetTotalCell stands first in the test so that it runs even when automatic calculation is
    // off; in the other order the total cell would not be set then.
    if (t->SetTotalCell(FocusedRowIndex(), col - 2) && autoCalc())
        t->RecalcTable();
    LoadCostTableToTreeList(t);
    FWindow->SetModified(true);
}

void TCostTablePage::actCostTable_ReLoadFromTemplateExecute() {
    TCostTable* t = FocusedTable();
    model::TStructNode* n = FWindow->SelectedStructNode();
    documents::TProjectFile* f = FWindow->ProFile();
    if (!t || !n || !f || !app::ConfirmYesNo(QStringLiteral("重新新建费用表?")))
        return;
    const QString code = t->Codeid;
    // The template is switched on for the lookup and, if it was off before, switched back at the
    // end. The source table belongs to the template's tree, so cloning has to happen before that.
    const bool wasLoaded = f->TemplateLoaded();
    f->SetTemplateLoaded(true);
    TCostTable* source = nullptr;
    if (model::TStructRoot* root = f->TemplateNodeRoot())
        for (model::TObjectNode* p = root; p && !source; p = p->GetStructNext2()) {
            auto* s = dynamic_cast<model::TStructNode*>(p);
            // A match has the same Attrib and, for saPro, the same BidStr as well. The search ends
            // at the first match, even if it has no table with this code; the focused table then
            // stays unchanged.
            if (!s || s->Attrib != n->Attrib || (n->Attrib == model::saPro && s->BidStr != n->BidStr))
                continue;
            if (auto* tables = dynamic_cast<TCostTableList*>(s->CostTableList.get()))
                source = tables->GetCostTableByCodeid2(code);
            break;
        }
    if (source) {
        t->ClearItem();
        t->Clone(source);
        LoadCostTableToTreeList(t);
        FWindow->SetModified(true);
    }
    if (!wasLoaded)
        f->SetTemplateLoaded(false);
}

// "导出Excel": the focused table's grid, named and titled by its code and title.
void TCostTablePage::actCostTable_ExportExcelExecute() {
    TCostTable* t = FocusedTable();
    if (!t)
        return;
    const QString name = t->GetCode() + u'-' + t->GetTitle();
    const QString path = AskSaveOtherFileName(QStringLiteral("xls"), QStringLiteral("Excel文件(*.xls)|*.xls"), name,
                                              ExportFolderOf(FWindow->GetFileName()));
    if (path.isEmpty())
        return;
    QString error;
    // The exporter is handed the grid and not the table, so it works from the rows as last loaded
    // into lstCostTable. On failure the text it left in error is shown.
    if (!ExportItemViewToExcel(*lstCostTable, name, path, &error))
        app::ShowError(error);
}

}  // namespace qv::project_window::cost_tables
