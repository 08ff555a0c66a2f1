/*
 * Shows the fee table of the selected structure node in a grid, with a list of rate groups beside
 * it, and writes edits back to that node's TDynamicData. The handlers fetch the data anew through
 * Data(), since the selected node can change between two calls. FillDynamicDataPage rebuilds
 * columns, rows and side lists, while RefreshCells only rewrites the texts of existing cells.
 * Widget changes made by the code run with FWindow->updating set, and the edit handlers return
 * early on that flag, so a fill isn't mistaken for typing. BuildActions has to run after the
 * constructor, because it puts the actions and the loose controls on the toolbar.
 */
#include "project_window/fees/fee_page.h"

#include "project_window/exports/grid_excel_export.h"
#include "project_window/exports/view_excel_export.h"
#include "model/content/obj_view.h"

#include "app/windows/base_dlg.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/select_dialogs.h"
#include "documents/records/dynamic_data.h"
#include "documents/files/project_file.h"
#include "documents/records/selected_fee.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/struct_node.h"
#include "model/core/the_list.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/dialogs/outside_file.h"
#include "model/core/model_document.h"
#include "project_window/project_childwin.h"
#include "project_window/side_page_actions.h"
#include "project_window/value_lists.h"

#include "tools/pricing/fees/copy_dynamic_data_dlg.h"
#include "tools/pricing/fees/selected_fee_value_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window::fees {

using documents::TDynamicData;

namespace {
const QString kCategory = QStringLiteral("--取费设置");

}  // namespace

// Builds the widgets and connects them, but loads no data. The scheme combo and the two check
// boxes are created without a place in any layout; BuildActions gives them one on the toolbar.
TFeePage::TFeePage(TProjectChildwin* w, QWidget* parent) : QWidget(parent), FWindow(w) {
    setObjectName(QStringLiteral("Fee"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    tbFee = new QToolBar(QStringLiteral("取费工具栏"), this);
    tbFee->setObjectName(QStringLiteral("tbxtlbrDynamic"));
    v->addWidget(tbFee);
    splGroupFee = new QSplitter(Qt::Horizontal, this);
    v->addWidget(splGroupFee, 1);
    lstfeede = new QTableWidget(splGroupFee);
    lstfeede->setObjectName(QStringLiteral("lstfeede"));
    // DoubleClicked is left out on purpose of the triggers: lstfeedeDblClick decides whether a
    // double-click opens the value picker or the cell editor, and with the trigger set the editor
    // would open in both cases.
    lstfeede->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    lstfeede->setContextMenuPolicy(Qt::ActionsContextMenu);
    lstfeede->verticalHeader()->setDefaultSectionSize(lstfeede->fontMetrics().height() + 6);
    auto* delegate = new TSideGridDelegate(lstfeede);
    delegate->CanEdit = [this](const QModelIndex&) { return editable(); };
    delegate->Look = [this](const QModelIndex& at, bool selected) {
        TCellLook look;
        TDynamicData* d = Data();
        if (FWindow->IsReadOnly() && !selected)
            look.Background = InfoBackground();
        if (!d)
            return look;
        // Key cells take the theme colours even on a read-only page, overriding the background set
        // above, and they never get the value-list mark. Other cells are marked when FValueLists
        // offers values for them.
        if (at.row() == d->KeyRow || at.column() == d->KeyColumn) {
            look.Background = ThemeColor(25);
            look.Font = ThemeColor(26);
        } else {
            look.Mark = FValueLists.Offers(*d, at.row(), at.column());
        }
        return look;
    };
    lstfeede->setItemDelegate(delegate);
    pnlGroupFeeList = new QWidget(splGroupFee);
    pnlGroupFeeList->setObjectName(QStringLiteral("pnlGroupFeeList"));
    auto* gv = new QVBoxLayout(pnlGroupFeeList);
    gv->setContentsMargins(0, 0, 0, 0);
    lstGroupFeeList = new QTreeWidget(pnlGroupFeeList);
    lstGroupFeeList->setObjectName(QStringLiteral("lstGroupFeeList"));
    lstGroupFeeList->setRootIsDecorated(false);
    lstGroupFeeList->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("费率")});
    lstGroupFeeList->setContextMenuPolicy(Qt::ActionsContextMenu);
    lstGroupFeeList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    auto* groupDelegate = new TSideGridDelegate(lstGroupFeeList);
    groupDelegate->CanEdit = [this](const QModelIndex& at) {
        if (FWindow->IsReadOnly())
            return false;
        // The rate column is open to everyone who may write; number and name are open only with an
        // admin account. The delegate has to decide this per column, because item flags cover a
        // whole tree row.
        return at.column() == 2 || ((at.column() == 0 || at.column() == 1) && FWindow->HasAdminAccount);
    };
    lstGroupFeeList->setItemDelegate(groupDelegate);
    gv->addWidget(lstGroupFeeList, 1);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral("费率"), pnlGroupFeeList));
    cmbGroupRate = new QComboBox(pnlGroupFeeList);
    cmbGroupRate->setObjectName(QStringLiteral("dxtrlstpckclmnGroupFeeList"));
    rateRow->addWidget(cmbGroupRate, 1);
    gv->addLayout(rateRow);
    splGroupFee->setStretchFactor(0, 4);
    splGroupFee->setStretchFactor(1, 1);

    tbxcmbxtmDySelectFee = new QComboBox(this);
    tbxcmbxtmDySelectFee->setObjectName(QStringLiteral("tbxcmbxtmDySelectFee"));
    tbxcmbxtmDySelectFee->setMinimumWidth(160);
    tbxchckbxShowSelectFeeList = new QCheckBox(QStringLiteral("显示下拉"), this);
    tbxchckbxShowSelectFeeList->setObjectName(QStringLiteral("tbxchckbxShowSelectFeeList"));
    tbxchckbxShowGroupFeeList = new QCheckBox(QStringLiteral("显示分组"), this);
    tbxchckbxShowGroupFeeList->setObjectName(QStringLiteral("tbxchckbxShowGroupFeeList"));
    // A width the user drags is kept in characters in the data's column set.
    connect(lstfeede->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        TDynamicData* d = Data();
        model::TColumn* c = d && d->Columns ? d->Columns->GetColumns(col) : nullptr;
        const int unit = QFontMetrics(lstfeede->font()).horizontalAdvance(QStringLiteral("测"));
        // Filling the grid also resizes sections, and hiding a column reports width 0, so without
        // the updating check a fill would overwrite stored sizes. The division drops the
        // remainder: with a 14 pixel character, a width of 100 is kept as 7 and comes back as 98
        // on the next fill.
        if (!FWindow->updating && c && unit > 0)
            c->fColumnSize = width / unit;
    });
    // cellChanged also fires when the code sets a text, which is why lstfeedeEdited has to test
    // the updating flag.
    connect(lstfeede, &QTableWidget::cellChanged, this, [this](int r, int c) { lstfeedeEdited(r, c); });
    connect(lstfeede, &QTableWidget::cellDoubleClicked, this, [this] { lstfeedeDblClick(); });
    connect(tbxcmbxtmDySelectFee, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { tbxcmbxtmDySelectFeeChange(i); });
    connect(tbxchckbxShowSelectFeeList, &QCheckBox::toggled, this, [this](bool on) {
        TDynamicData* d = Data();
        if (FWindow->updating || !d)
            return;
        // The tick only stores the flag here; the combo itself is shown or hidden by the next
        // FillDynamicDataPage.
        d->ShowSchemeList = on;
        FWindow->SetModified(true);
    });
    connect(tbxchckbxShowGroupFeeList, &QCheckBox::toggled, this, [this](bool on) {
        TDynamicData* d = Data();
        if (FWindow->updating || !d)
            return;
        d->ShowGroupList = on;
        FWindow->SetModified(true);
    });
    connect(lstGroupFeeList, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstGroupFeeListEdited(item, col); });
    connect(lstGroupFeeList, &QTreeWidget::currentItemChanged, this, [this] { lstGroupFeeListChangeNode(); });
    // textActivated fires only on a choice by the user, and also when the same entry is chosen
    // again, so a group's rate can be loaded a second time. Refilling the combo doesn't trigger
    // it.
    connect(cmbGroupRate, &QComboBox::textActivated, this, [this](const QString& t) { GroupRateChosen(t); });
}

TFeePage::~TFeePage() = default;

// Whether the page may be changed at all. It doesn't say that the node has fee data, so callers
// test Data() as well.
bool TFeePage::editable() const { return !FWindow->IsReadOnly() && FWindow->SelectedStructNode(); }

// Null when no node is selected or when the node's dynamic data is of another type; the handlers
// treat both cases alike.
TDynamicData* TFeePage::Data() const {
    model::TStructNode* n = FWindow->SelectedStructNode();
    return n ? dynamic_cast<TDynamicData*>(n->GetDynamicData()) : nullptr;
}

void TFeePage::BuildActions() {
    // node and edit are locals, so the enabling callbacks below hold copies of them; a reference
    // would dangle if a callback were called after BuildActions returns.
    auto node = [this] { return FWindow->SelectedStructNode() != nullptr; };
    auto edit = [this] { return editable(); };
    auto add = [&](const char* name, const char* caption, std::function<void()> run, std::function<bool()> on) {
        return AddSidePageAction(FWindow, lstfeede, QString::fromLatin1(name), QString::fromUtf8(caption), kCategory,
                                 std::move(run), std::move(on));
    };
    QAction* column = add("actDynamic_SetColumn", "列开关", [this] { actDynamic_SetColumnExecute(); },
                          [=] { return node() && ProjectDialogs().Available(TProjectDialog::ColumnSwitch); });
    QAction* save = add("actDymanic_Saveto", "保存费率方案", [this] { actDymanic_SavetoExecute(); }, node);
    QAction* open = add("actDymanic_Open", "打开费率方案", [this] { actDymanic_OpenExecute(); }, edit);
    QAction* selfee = add("actDymanic_Selfee", "费率选择", [this] { actDymanic_SelfeeExecute(); }, edit);
    QAction* script = add("actDynamic_EditScript", "编辑公式", [this] { actDynamic_EditScriptExecute(); }, edit);
    QAction* calc = add("actDynamic_Calc", "计算", [this] { actDynamic_CalcExecute(); }, edit);
    // Copying rates needs a target, so the action also asks for a current row.
    QAction* copyRow = add("actDynamic_CopyRow", "引用其他列费率", [this] { actDynamic_CopyRowExecute(); },
                           [=, this] { return edit() && lstfeede->currentRow() >= 0; });
    QAction* appTo = add("actDynamic_Appto", "费率方案应用到其他专业", [this] { actDynamic_ApptoExecute(); }, edit);
    QAction* rowsTo = add("actDynamic_CopyRowBySelect", "选中行费率应用到其他专业",
                          [this] { actDynamic_CopyRowBySelectExecute(); },
                          [=, this] { return edit() && lstfeede->currentRow() >= 0; });
    QAction* excel = add("actDynamic_ExportExcel", "导出Excel", [this] { actDynamic_ExportExcelExecute(); },
                         [] { return true; });
    save->setToolTip(QStringLiteral("将内容另存为..."));
    open->setToolTip(QStringLiteral("从外部文件打开..."));
    column->setToolTip(QStringLiteral("列开关"));
    for (QAction* a : {column, save, open, selfee, script, calc, copyRow})
        tbFee->addAction(a);
    tbFee->addAction(appTo);
    // The icon text shortens only the toolbar button; menus go on showing the full caption.
    appTo->setIconText(QStringLiteral("拷贝到"));
    tbFee->addSeparator();
    tbFee->addWidget(tbxcmbxtmDySelectFee);
    tbFee->addWidget(tbxchckbxShowSelectFeeList);
    tbFee->addWidget(tbxchckbxShowGroupFeeList);
    // These two stay off the toolbar. The grid's ActionsContextMenu policy builds its context menu
    // from the widget's own actions.
    lstfeede->addAction(rowsTo);
    lstfeede->addAction(excel);

    // needsRow separates appending, which works on an empty list, from inserting and deleting,
    // which need a current row to act on.
    auto groupAdd = [&](const char* name, const char* caption, std::function<void()> run, bool needsRow) {
        return AddSidePageAction(FWindow, lstGroupFeeList, QString::fromLatin1(name), QString::fromUtf8(caption),
                                 kCategory, std::move(run), [this, needsRow] {
                                     return editable() && (!needsRow || lstGroupFeeList->currentItem());
                                 });
    };
    groupAdd("actDynamic_GroupFeeList_Add", "增加行", [this] { actDynamic_GroupFeeList_AddExecute(); }, false);
    groupAdd("actDynamic_GroupFeeList_Ins", "插入行", [this] { actDynamic_GroupFeeList_InsExecute(); }, true);
    groupAdd("actDynamic_GroupFeeList_Del", "删除行", [this] { actDynamic_GroupFeeList_DelExecute(); }, true);
}

// ---- filling -----------------------------------------------------------------------------------

void TFeePage::FillDynamicDataPage(TDynamicData* d) {
    // Held for the whole fill: setting items, check boxes and combo entries emits the same signals
    // as user input, and the handlers would write back half-filled content and mark the file
    // modified.
    const model::TFlagGuard guard(FWindow->updating, true);
    lstfeede->clear();
    lstfeede->setRowCount(0);
    lstfeede->setColumnCount(0);
    // Without data the grid, the scheme combo and the group list are emptied; the check boxes and
    // the visibility of the side panel stay as the last fill left them.
    if (!d) {
        tbxcmbxtmDySelectFee->clear();
        lstGroupFeeList->clear();
        return;
    }
    // Rebuilt with each fill, because the delegate asks FValueLists about the cells by row and
    // column when it paints them.
    FValueLists.Build(*d);
    const int columns = d->ColumnCount();
    lstfeede->setColumnCount(columns);
    const QFontMetrics fm(lstfeede->font());
    const int unit = fm.horizontalAdvance(QStringLiteral("测"));
    for (int j = 0; j < columns; ++j) {
        model::TColumn* c = d->Columns ? d->Columns->GetColumns(j) : nullptr;
        lstfeede->setHorizontalHeaderItem(j, new QTableWidgetItem(c ? c->fCaption : QString::number(j)));
        // Sizes are stored in characters: 8 with a 14 pixel character gives 112 pixels. A size of
        // 0 leaves the header's default width.
        if (c && c->fColumnSize > 0)
            lstfeede->setColumnWidth(j, c->fColumnSize * unit);
        // A column without a TColumn stays visible and has its zero-based index as header.
        lstfeede->setColumnHidden(j, c && !c->fVisible);
    }
    lstfeede->setRowCount(d->RowCount());
    for (int i = 0; i < d->RowCount(); ++i)
        for (int j = 0; j < columns; ++j) {
            auto* item = new QTableWidgetItem(d->Cell(i, j));
            if (model::TColumn* c = d->Columns ? d->Columns->GetColumns(j) : nullptr)
                item->setTextAlignment(Qt::AlignVCenter | (c->fAlignment == model::taRightJustify ? Qt::AlignRight
                                                           : c->fAlignment == model::taCenter   ? Qt::AlignHCenter
                                                                                                : Qt::AlignLeft));
            lstfeede->setItem(i, j, item);
        }
    tbxchckbxShowSelectFeeList->setChecked(d->ShowSchemeList);
    tbxchckbxShowGroupFeeList->setChecked(d->ShowGroupList);
    // An admin account sees the combo whatever the data's flag says. It is filled only when shown,
    // so a hidden combo may still hold the entries of an earlier node.
    const bool combo = d->ShowSchemeList || FWindow->HasAdminAccount;
    if (combo)
        FillDynamicFeeCombo(d);
    tbxcmbxtmDySelectFee->setVisible(combo);
    // A widget on a QToolBar is shown through the action that wraps it, so that action has to be
    // switched too; setVisible on the combo alone doesn't last once the toolbar lays itself out.
    for (QAction* a : tbFee->actions())
        if (tbFee->widgetForAction(a) == tbxcmbxtmDySelectFee)
            a->setVisible(combo);
    const bool groups = d->ShowGroupList || FWindow->HasAdminAccount;
    pnlGroupFeeList->setVisible(groups);
    if (groups)
        FillGroupFeeList(d);
}

// Offers the schemes from list index 1 on; entry 0 is left out, being the one lstfeedeDblClick
// searches for value lists. A combo index is therefore one less than the list index: CurrentIndex
// 3 selects combo entry 2. A CurrentIndex of 0 or past the end selects nothing. It has its own
// guard because actDymanic_SelfeeExecute calls it outside a full fill.
void TFeePage::FillDynamicFeeCombo(TDynamicData* d) {
    const model::TFlagGuard guard(FWindow->updating, true);
    tbxcmbxtmDySelectFee->clear();
    if (!d || !d->SelectedFees)
        return;
    const documents::TSelectedFeeList& list = *d->SelectedFees;
    for (int i = 1; i < list.GetItemCount(); ++i)
        tbxcmbxtmDySelectFee->addItem(list.GetItems(i)->Name);
    if (list.CurrentIndex >= 1 && list.CurrentIndex < list.GetItemCount())
        tbxcmbxtmDySelectFee->setCurrentIndex(list.CurrentIndex - 1);
    else
        tbxcmbxtmDySelectFee->setCurrentIndex(-1);
}

// Writes one top-level item per GroupList entry in the same order. groupIndexOf depends on this,
// so sorting or filtering the tree would send edits to the wrong entry.
void TFeePage::FillGroupFeeList(TDynamicData* d) {
    const model::TFlagGuard guard(FWindow->updating, true);
    lstGroupFeeList->clear();
    if (!d)
        return;
    for (int i = 0; i < int(d->GroupList.size()); ++i) {
        const documents::TGroupFeeList& g = d->GroupList[size_t(i)];
        auto* item = new QTreeWidgetItem(lstGroupFeeList, {QString::number(g.Number), g.Name, g.Rate});
        // Tree items aren't editable by default; the flag lets editing start, and the delegate's
        // CanEdit then narrows it by column.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

// Rewrites texts in place, so column widths, selection and current cell survive, unlike with a
// full fill.
void TFeePage::RefreshCells() {
    TDynamicData* d = Data();
    if (!d)
        return;
    const model::TFlagGuard guard(FWindow->updating, true);
    // The smaller of the two sizes is used because the data may have changed shape since the last
    // fill; rows or columns beyond the grid appear only after FillDynamicDataPage.
    for (int i = 0; i < std::min(d->RowCount(), lstfeede->rowCount()); ++i)
        for (int j = 0; j < std::min(d->ColumnCount(), lstfeede->columnCount()); ++j)
            if (QTableWidgetItem* item = lstfeede->item(i, j))
                item->setText(d->Cell(i, j));
}

// ---- editing -----------------------------------------------------------------------------------

void TFeePage::lstfeedeEdited(int row, int col) {
    TDynamicData* d = Data();
    if (FWindow->updating || !d)
        return;
    QTableWidgetItem* item = lstfeede->item(row, col);
    const QString text = item ? item->text() : QString();
    // An unchanged text ends here, so opening and closing an editor doesn't mark the file
    // modified. The comparison ignores case, so a change from a to A counts as none.
    if (text.compare(d->Cell(row, col), Qt::CaseInsensitive) == 0)
        return;
    d->SetCell(row, col, text);
    FWindow->SetModified(true);
}

// Opens the value picker for a cell that has a value list and the normal editor for one that
// hasn't. The list is looked up in scheme entry 0 by the cell's column key and fee number.
void TFeePage::lstfeedeDblClick() {
    TDynamicData* d = Data();
    const int row = lstfeede->currentRow(), col = lstfeede->currentColumn();
    if (!editable() || !d || row < 0 || col < 0)
        return;
    QString colKey, feeNumber;
    CellKeys(*d, row, col, colKey, feeNumber);
    documents::TSelectedFee* first = d->SelectedFees ? d->SelectedFees->GetItems(0) : nullptr;
    documents::TSelectFeeItem* select = first ? first->Find(colKey, feeNumber) : nullptr;
    if (!select) {
        // No value list here: the double-click edits the cell as usual.
        if (QTableWidgetItem* item = lstfeede->item(row, col))
            lstfeede->editItem(item);
        return;
    }
    const QString current = d->Cell(row, col);
    const QRect cell = lstfeede->visualRect(lstfeede->model()->index(row, col));
    const QPoint at = lstfeede->viewport()->mapToGlobal(cell.topLeft());
    // The picker opens at the cell's top left corner in screen coordinates, with the entry
    // matching the current text preselected; a negative result means nothing was chosen.
    const int chosen = RunValuePicker(FWindow, select->fSelectedValue, PickerPreselect(select->fSelectedValue, current), at);
    if (chosen < 0)
        return;
    const QString value = PickedValue(select->fSelectedValue.value(chosen));
    {
        // The value goes to the data directly, so the guard keeps the setText below from running
        // lstfeedeEdited for the same cell.
        const model::TFlagGuard guard(FWindow->updating, true);
        d->SetCell(row, col, value);
        if (QTableWidgetItem* item = lstfeede->item(row, col))
            item->setText(value);
    }
    FWindow->SetModified(true);
}

void TFeePage::tbxcmbxtmDySelectFeeChange(int index) {
    TDynamicData* d = Data();
    if (FWindow->updating || !d || !d->SelectedFees || index < 0)
        return;
    // Choosing the scheme that is already current does nothing, so cells edited since it was
    // loaded aren't overwritten.
    if (index + 1 == d->SelectedFees->CurrentIndex)
        return;
    // Combo entry 0 is scheme 1, hence the shift. The index has to be set first, because
    // LoadFeeValue without an argument is not told which scheme to load.
    d->SelectedFees->CurrentIndex = index + 1;
    d->LoadFeeValue();
    RefreshCells();
    FWindow->SetModified(true);
}

// ---- actions -----------------------------------------------------------------------------------

void TFeePage::actDynamic_SetColumnExecute() {
    TDynamicData* d = Data();
    if (!d || !d->Columns)
        return;
    // Column visibility is applied only in FillDynamicDataPage, so RefreshCells wouldn't be enough
    // here.
    if (ProjectDialogs().ColumnSwitch(*d->Columns, app::TColumnEntry::Plain, true)) {
        FillDynamicDataPage(d);
        FWindow->SetModified(true);
    }
}

namespace {
// Start folder of the save and open dialogs; empty when there is no client system.
QString formulaDir() { return app::ClientSystem() ? app::ClientSystem()->GetFormulaDir() : QString(); }
const QString kFydeFilter = QStringLiteral("费用定额(*fyde)|*.fyde");
}  // namespace

void TFeePage::actDymanic_SavetoExecute() {
    TDynamicData* d = Data();
    if (!d)
        return;
    const QString path = AskSavePath(QStringLiteral("fyde"), kFydeFilter, QString(), formulaDir());
    if (path.isEmpty())
        return;
    // Saving leaves the node's data as it is, so the window isn't marked modified, and the action
    // is also enabled on a read-only page.
    if (!d->Savetofile(path))
        app::ShowWarning(QStringLiteral("保存文件出错。"));
}

void TFeePage::actDymanic_OpenExecute() {
    TDynamicData* d = Data();
    if (!d || !editable())
        return;
    const QString path = AskOpenPath(QStringLiteral("fyde"), kFydeFilter, formulaDir());
    if (path.isEmpty())
        return;
    // The file is read into a scratch object with the same owner, so a failed read leaves the
    // node's data untouched; Assign runs only after a complete read.
    TDynamicData scratch(d->Owner);
    const TOutsideRead read = ReadOutsideFile(scratch, path);
    if (!read.Ok()) {
        ShowTooNew(read);
        return;
    }
    d->Assign(scratch);
    // The loaded table may have other rows and columns, which needs a full fill.
    FillDynamicDataPage(d);
    FWindow->SetModified(true);
}

void TFeePage::actDynamic_EditScriptExecute() {
    TDynamicData* d = Data();
    if (!d || !editable())
        return;
    // The dialog edits a copy, so Cancel leaves the script alone. OK stores the lines without
    // calculating here; that is the job of the separate calculate action.
    QStringList lines = d->Script;
    if (app::ShowEditDlg(lines, QStringLiteral("编辑公式"))) {
        d->Script = lines;
        FWindow->SetModified(true);
    }
}

void TFeePage::actDynamic_CalcExecute() {
    TDynamicData* d = Data();
    if (!d || !editable())
        return;
    d->Calc();
    RefreshCells();
    FWindow->SetModified(true);
}

void TFeePage::actDynamic_CopyRowExecute() {
    TDynamicData* d = Data();
    if (!editable())
        return;
    QString source;
    if (!app::ShowInputQuery(QStringLiteral("拷贝费率"), QStringLiteral("输入要拷贝的取费号"), source) ||
        source.isEmpty())
        return;
    if (!d)
        return;
    // The returned cells tell which texts to renew, so the rest of the grid isn't touched. An
    // empty result leaves the file unmodified.
    const std::vector<TCopiedCell> cells =
        CopyFeeNumberRates(*d, source, lstfeede->currentRow(), lstfeede->currentColumn());
    if (cells.empty())
        return;
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        for (const TCopiedCell& c : cells)
            if (QTableWidgetItem* item = lstfeede->item(c.Row, c.Col))
                item->setText(c.Text);
    }
    FWindow->SetModified(true);
}

// ---- group fee list ------------------------------------------------------------------------------

int TFeePage::groupIndexOf(QTreeWidgetItem* item) const {
    // A row's position in the tree is its index in GroupList. A null item gives -1, which the
    // callers have to catch before indexing.
    return item ? lstGroupFeeList->indexOfTopLevelItem(item) : -1;
}

void TFeePage::actDynamic_GroupFeeList_AddExecute() {
    TDynamicData* d = Data();
    if (!d || !editable())
        return;
    d->GroupList.push_back({});
    FillGroupFeeList(d);
    // The refill has replaced the tree's items, so the new entry is found again as the last row
    // and made current, which also refills the rate combo.
    lstGroupFeeList->setCurrentItem(lstGroupFeeList->topLevelItem(lstGroupFeeList->topLevelItemCount() - 1));
    FWindow->SetModified(true);
}

void TFeePage::actDynamic_GroupFeeList_InsExecute() {
    TDynamicData* d = Data();
    // The index is taken before the refill, since clearing the tree deletes the current item.
    const int at = groupIndexOf(lstGroupFeeList->currentItem());
    if (!d || !editable() || !InsertGroupEntry(d->GroupList, at))
        return;
    FillGroupFeeList(d);
    lstGroupFeeList->setCurrentItem(lstGroupFeeList->topLevelItem(at));
    FWindow->SetModified(true);
}

void TFeePage::actDynamic_GroupFeeList_DelExecute() {
    TDynamicData* d = Data();
    const int at = groupIndexOf(lstGroupFeeList->currentItem());
    if (!d || !editable() || !DeleteGroupEntry(d->GroupList, at))
        return;
    FillGroupFeeList(d);
    FWindow->SetModified(true);
}

void TFeePage::lstGroupFeeListEdited(QTreeWidgetItem* item, int col) {
    TDynamicData* d = Data();
    const int at = groupIndexOf(item);
    if (FWindow->updating || !d || at < 0 || at >= int(d->GroupList.size()))
        return;
    documents::TGroupFeeList& g = d->GroupList[size_t(at)];
    const QString text = item->text(col);
    bool changed = false;
    if (col == 0) {
        // The number must parse as an integer: " 12 " is stored as 12, while text that doesn't
        // parse leaves Number as it was. Name and rate are kept as text.
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok && v != g.Number) {
            g.Number = v;
            changed = true;
        }
    } else if (col == 1 && text.compare(g.Name, Qt::CaseInsensitive) != 0) {
        g.Name = text;
        changed = true;
    } else if (col == 2 && text.compare(g.Rate, Qt::CaseInsensitive) != 0) {
        g.Rate = text;
        changed = true;
    }
    if (changed)
        FWindow->SetModified(true);
}

// Refills the rate combo with the schemes whose GroupID equals the number of the current group.
// Each entry carries its index in SelectedFees as item data, because combo positions differ from
// list positions: with GroupIDs 0, 1, 2, 1, group 1 gives two entries carrying 1 and 3. Nothing is
// preselected, and without a valid group the combo stays empty.
void TFeePage::lstGroupFeeListChangeNode() {
    TDynamicData* d = Data();
    const model::TFlagGuard guard(FWindow->updating, true);
    cmbGroupRate->clear();
    const int at = groupIndexOf(lstGroupFeeList->currentItem());
    if (!d || !d->SelectedFees || at < 0 || at >= int(d->GroupList.size()))
        return;
    const int group = d->GroupList[size_t(at)].Number;
    for (int i = 0; i < d->SelectedFees->GetItemCount(); ++i)
        if (documents::TSelectedFee* s = d->SelectedFees->GetItems(i); s && s->GroupID == group)
            cmbGroupRate->addItem(s->Name, i);
    cmbGroupRate->setCurrentIndex(-1);
}

// Loads the chosen scheme into the grid and records its name as the rate of the current group. The
// scheme is passed to LoadFeeValue explicitly, and CurrentIndex isn't set here. With equal names
// in the combo, findText returns the first.
void TFeePage::GroupRateChosen(const QString& text) {
    TDynamicData* d = Data();
    if (FWindow->updating || !d || !d->SelectedFees)
        return;
    const int found = cmbGroupRate->findText(text);
    if (found >= 0) {
        if (documents::TSelectedFee* s = d->SelectedFees->GetItems(cmbGroupRate->itemData(found).toInt())) {
            d->LoadFeeValue(s);
            RefreshCells();
        }
        if (QTreeWidgetItem* item = lstGroupFeeList->currentItem()) {
            const int at = groupIndexOf(item);
            // Rate is written directly below, so the guard keeps itemChanged from running
            // lstGroupFeeListEdited as well.
            const model::TFlagGuard guard(FWindow->updating, true);
            item->setText(2, text);
            if (at >= 0 && at < int(d->GroupList.size()))
                d->GroupList[size_t(at)].Rate = text;
        }
    }
    FWindow->SetModified(true);
}

void TFeePage::ProFileDynamicDataChange(bool autoCalc) {
    if (autoCalc)
        FWindow->SetFileStatusMod(0);
    // A hidden page skips the refresh, so its cells may be out of date until the next fill or
    // refresh.
    if (isVisible())
        RefreshCells();
}

// "费率选择": the schemes of the unit's fee data; on OK the current one fills the grid.
void TFeePage::actDymanic_SelfeeExecute() {
    TDynamicData* d = Data();
    if (!d || !d->SelectedFees || !tools::pricing::ShowSelectedFeeValue(*d->SelectedFees))
        return;
    // The dialog works on the list itself, so names and current scheme may have changed; the combo
    // is refilled before the current scheme's values are loaded.
    FillDynamicFeeCombo(d);
    d->LoadFeeValue();
    RefreshCells();
    FWindow->SetModified(true);
}

void TFeePage::actDynamic_ApptoExecute() {
    if (model::TStructNode* n = FWindow->SelectedStructNode(); n && tools::pricing::CopyDynamicDataToStructNodes(n))
        FWindow->SetModified(true);
}

// The key-column texts of the selected rows go to the copy in selected-rows mode.
void TFeePage::actDynamic_CopyRowBySelectExecute() {
    TDynamicData* d = Data();
    model::TStructNode* n = FWindow->SelectedStructNode();
    if (!d || !n)
        return;
    QStringList keys;
    QList<int> rows;
    // selectedIndexes gives one index per cell, so a block of two rows and three columns yields
    // six; each row is kept once. With no selection the current row stands in.
    for (const QModelIndex& at : lstfeede->selectionModel()->selectedIndexes())
        if (!rows.contains(at.row()))
            rows << at.row();
    if (rows.isEmpty() && lstfeede->currentRow() >= 0)
        rows << lstfeede->currentRow();
    // The selection comes in no fixed order; sorting hands the keys over in grid order.
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        keys << d->Cell(r, d->KeyColumn);
    if (tools::pricing::CopyDynamicDataRowsToStructNodes(n, keys))
        FWindow->SetModified(true);
}

// "导出Excel": the fee grid as the page shows it, titled by the selected node.
void TFeePage::actDynamic_ExportExcelExecute() {
    model::TStructNode* n = FWindow->SelectedStructNode();
    const QString path = AskSaveOtherFileName(QStringLiteral("xls"), QStringLiteral("Excel文件(*.xls)|*.xls"),
                                              QStringLiteral("取费设置表"), ExportFolderOf(FWindow->GetFileName()));
    if (path.isEmpty())
        return;
    // The title is the node's name followed by the fixed caption: a node named 土建 gives 土建取费设置表.
    // Without a node or view the caption stands alone.
    const QString name = n && n->View ? n->View->GetName() : QString();
    QString error;
    if (!ExportItemViewToExcel(*lstfeede, name + QStringLiteral("取费设置表"), path, &error))
        app::ShowError(error);
}

}  // namespace qv::project_window::fees
