/*
 * Runs the bulk commands on the nodes behind the window's grid rows. A command typically asks for
 * confirmation or input, collects nodes from the page, the rows or the selection, and hands them
 * to a rule function that knows nothing of the window. Afterwards it refreshes what the change
 * touched (the whole sheet, single rows or the machine-shift panel) and marks the library
 * modified. The small dialog at the end supplies the three check boxes that BatchSetXZ reads.
 */
#include "libraries/windows/tools/basic_library_tools.h"

#include "app/grid/budget_tree_list.h"
#include "app/windows/base_dlg.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/windows/share_data.h"
#include "documents/files/basic_file.h"
#include "libraries/tools/basic_tools.h"
#include "libraries/tools/machine_shift.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/basic_library.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/tools/machine_shift_panel.h"
#include "libraries/windows/tools/update_files_dlg.h"
#include "model/nodes/jx_detail_item.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::libraries {

using model::TObjectNode;

namespace {

// Ties the wait window to a scope: the destructor hides it on a normal end, an early return or an
// exception. The bare blocks in the methods below limit how long it is shown, so it is gone before
// a message box opens.
struct TWaitWindow {
    explicit TWaitWindow(const QString& title) { app::ShowWaitForm(title, 0); }
    ~TWaitWindow() { app::HideWaitForm(); }
};

// The grid's column (its id) whose caption is exactly the text; -1 when none.
int columnByCaption(app::TBudgetTreeList* grid, const QString& caption) {
    // The id is AbsoluteIndex where that is set, else the position. A match at position 3 with
    // AbsoluteIndex 7 gives 7; with AbsoluteIndex -1 it gives 3.
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (app::TBudgetTreeListColumn* c = grid->Column(i); c && c->Caption() == caption)
            return c->AbsoluteIndex >= 0 ? c->AbsoluteIndex : i;
    return -1;
}

QString captionOf(app::TBudgetTreeList* grid, int id) {
    // Goes the opposite way to columnByCaption but matches AbsoluteIndex alone, without falling
    // back to the position; an unknown id gives an empty caption.
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (app::TBudgetTreeListColumn* c = grid->Column(i); c && c->AbsoluteIndex == id)
            return c->Caption();
    return QString();
}

}  // namespace

TBasicLibraryTools::TBasicLibraryTools(TBasicDataChildwin& window) : QObject(&window), FWindow(window) {}

void TBasicLibraryTools::sortPage(bool byCode) {
    model::TSheetNode* page = FWindow.CurrentPage();
    if (!page || !app::ConfirmYesNo(byCode ? QStringLiteral("是否按编号排序") : QStringLiteral("是否按名称排序")))
        return;
    // The sort works on the page's nodes, not on the grid, so the sheet is shown again to bring
    // the rows into the new order.
    SortLibraryPage(page, byCode);
    FWindow.ShowSheet(page);
    FWindow.SetModified(true);
}

void TBasicLibraryTools::LoadBasicFromFile() {
    model::TSheetNode* page = FWindow.CurrentPage();
    app::TShareData* data = app::ShareData();
    if (!page || !data)
        return;
    // The file is chosen and read first: a cancelled choice or an unreadable file keeps the
    // page as it is.
    const QString path = data->AskOpenFileName(QStringLiteral("cls"), QStringLiteral("人材机库(*.cls)|*.cls"), QString());
    if (path.isEmpty())
        return;
    auto source = std::make_unique<documents::TBasicFile>();
    bool loaded = false;
    {
        TWaitWindow wait(QStringLiteral("打开合并文件..."));
        loaded = source->Loadfromfile(path);
    }
    if (!loaded) {
        app::ShowError(QStringLiteral("无法打开文件,可能文件已占用了."));
        return;
    }
    if (page->NodeCount() > 0) {
        if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("询问"),
                              QStringLiteral("当前页面存在数据，是否继续（继续将删除当前页面数据）?")))
            return;
        // The rows lead to nodes through NodeOf, so they are cleared before the nodes are deleted;
        // otherwise they would refer to nodes that are gone.
        FWindow.Rows().ClearRows();
        // Counting down keeps the remaining indexes valid while nodes disappear: three nodes go as
        // 2, 1, 0.
        for (int i = page->NodeCount() - 1; i >= 0; --i)
            page->Nodes(i)->DeleteSelf();
    }
    {
        TWaitWindow wait(QStringLiteral("工料机文件合并..."));
        // Collected after the page was emptied, so the codes of the deleted items are no longer in
        // the set. It is taken from the library's root, not just from this page.
        const QSet<QString> codes = LibraryItemCodes(FWindow.Root());
        MergeLibraryInto(page, source->StructRoot(), codes);
    }
    FWindow.ShowSheet(page);
    FWindow.SetModified(true);
}

void TBasicLibraryTools::DelSpecInName() {
    TNodeRows& rows = FWindow.Rows();
    if (rows.RowCount(0) <= 0)
        return;
    {
        TWaitWindow wait(QStringLiteral("正在清除重复规格,请稍候..."));
        // Walks the rows directly below row 0 and refills just those whose name was really
        // changed.
        for (int i = 0; i < rows.RowCount(0); ++i) {
            const app::TTreeListRow row = rows.Row(0, i);
            if (RemoveSpecFromName(rows.NodeOf(row)))
                rows.Refill(row);
        }
    }
    FWindow.SetModified(true);
}

void TBasicLibraryTools::CopyColumn() {
    QString text;
    if (!app::ShowInputQuery(QStringLiteral("人材机列对列考贝"), QStringLiteral("格式(列名1＝列名2)"), text))
        return;
    TColumnCopySpec spec;
    if (!ParseColumnCopy(text, spec))
        return;
    // Both captions must match a grid column exactly; if either is not found, nothing is copied.
    const int target = columnByCaption(FWindow.lstBasicList, spec.Target);
    const int source = columnByCaption(FWindow.lstBasicList, spec.Source);
    if (target < 0 || source < 0) {
        app::ShowWarning(QStringLiteral("请检查列名！"));
        return;
    }
    std::vector<TObjectNode*> nodes;
    TNodeRows& rows = FWindow.Rows();
    // The copy covers all rows of the grid, whatever is selected.
    for (app::TTreeListRow r : rows.AllRows())
        nodes.push_back(rows.NodeOf(r));
    // The qualified name is needed: inside this class plain CopyColumn means the method itself,
    // which hides the free function.
    if (::qv::libraries::CopyColumn(nodes, target, source)) {
        FWindow.ShowSheet(FWindow.CurrentPage());
        FWindow.SetModified(true);
    }
    app::ShowInfo(QStringLiteral("设置完成"));
}

void TBasicLibraryTools::BatchSetXZ() {
    app::TBudgetTreeList* grid = FWindow.lstBasicList;
    // The three choice columns have consecutive ids starting at kcAXz, and their captions label
    // the check boxes in the same order.
    TBatchSetXZDlg dlg({captionOf(grid, kcAXz), captionOf(grid, kcAXz + 1), captionOf(grid, kcAXz + 2)}, &FWindow);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return;
    std::vector<TObjectNode*> nodes;
    TNodeRows& rows = FWindow.Rows();
    std::vector<app::TTreeListRow> changedRows;
    // Nodes and rows are gathered together, so the rows refilled below are exactly those whose
    // nodes were passed to SetChoices.
    for (const QModelIndex& at : grid->selectionModel()->selectedRows())
        if (TObjectNode* n = rows.NodeOf(grid->NodeOf(at))) {
            nodes.push_back(n);
            changedRows.push_back(grid->NodeOf(at));
        }
    // The states of all three boxes are passed on, so an unchecked box counts as a value too. A
    // false result ends the command before any row is refilled.
    if (!SetChoices(nodes, dlg.chkA->isChecked(), dlg.chkB->isChecked(), dlg.chkC->isChecked()))
        return;
    for (app::TTreeListRow r : changedRows)
        rows.Refill(r);
    FWindow.SetModified(true);
    app::ShowInfo(QStringLiteral("设置完成"));
}

void TBasicLibraryTools::UpdateRationFile() {
    std::vector<TObjectNode*> items;
    // Parts are left out of the update. A selection of two parts and one item passes on one item;
    // a selection of parts alone gets the same warning as an empty one.
    for (TObjectNode* n : selectedNodes())
        if (n->Attrib != model::saPart)
            items.push_back(n);
    if (items.empty()) {
        app::ShowWarning(QStringLiteral("请选择变化的工料机。"));
        return;
    }
    ShowUpdateFilesDlg(items, &FWindow);
}

// Gives the nodes of the selected rows, leaving out rows that have no node. The result can be
// empty, which the callers handle by a warning or by a zero count.
std::vector<TObjectNode*> TBasicLibraryTools::selectedNodes() const {
    std::vector<TObjectNode*> out;
    app::TBudgetTreeList* grid = FWindow.lstBasicList;
    for (const QModelIndex& at : grid->selectionModel()->selectedRows())
        if (TObjectNode* n = FWindow.Rows().NodeOf(grid->NodeOf(at)))
            out.push_back(n);
    return out;
}

void TBasicLibraryTools::AddJxDetail() {
    if (!app::ConfirmYesNo(QStringLiteral("创建机械台班费用计算")))
        return;
    // The count decides just whether the library is modified. Grid and panel are refreshed in
    // either case, and the panel follows the focused row, which need not be one of the selected
    // ones.
    if (CreateJxDetails(selectedNodes()) > 0)
        FWindow.SetModified(true);
    FWindow.lstBasicList->viewport()->update();
    FWindow.JxPanel->ShowJxDetail(FWindow.FocusedNode());
}

void TBasicLibraryTools::DelJxDetail() {
    if (!app::ConfirmYesNo(QStringLiteral("删除机械台班费用内容")))
        return;
    // Works like AddJxDetail: deleting nothing leaves the modified state alone, while the panel is
    // still shown again for the focused node.
    if (DeleteJxDetails(selectedNodes()) > 0)
        FWindow.SetModified(true);
    FWindow.lstBasicList->viewport()->update();
    FWindow.JxPanel->ShowJxDetail(FWindow.FocusedNode());
}

void TBasicLibraryTools::BatchUpdateJxDetail() {
    // The selection is read before the dialog opens, so an empty one is reported without asking
    // for values first.
    const std::vector<TObjectNode*> nodes = selectedNodes();
    if (nodes.empty()) {
        app::ShowWarning(QStringLiteral("请选择内容"));
        return;
    }
    TBatcUpdateJxDetailDlg dlg(&FWindow);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return;
    // Each check box travels with the raw text of its field, where it has one. The texts are not
    // parsed here; ApplyJxBatchEdit receives them as typed.
    TJxBatchEdit edit;
    edit.SetBudgetPrice = dlg.chkBudgetPrice->isChecked();
    edit.BudgetPrice = dlg.edtBudgetPrice->text();
    edit.ScaleBudgetPrice = dlg.chkBudgetRate->isChecked();
    edit.BudgetPriceRate = dlg.edtBudgetPriceRate->text();
    edit.SetK = dlg.chkK->isChecked();
    edit.K = dlg.edtK->text();
    edit.YearsUpper = dlg.chkZhjnx_upper->isChecked();
    edit.YearsLower = dlg.chkZhjnx_lower->isChecked();
    edit.SetYears = dlg.chkZhjnxz->isChecked();
    edit.Years = dlg.edtZhjnxz->text();
    ApplyJxBatchEdit(nodes, edit);
    FWindow.JxPanel->ShowJxDetail(FWindow.FocusedNode());
    FWindow.SetModified(true);
}

void TBasicLibraryTools::CalcJxDetail() {
    model::TJXDetailItem* d = JxDetailOf(FWindow.FocusedNode());
    if (!d)
        return;
    d->CalcWithNode();
    FWindow.JxPanel->ShowJxDetail(FWindow.FocusedNode());
    // The calculation can change values shown in the node's row, so that row is refilled; FindRow
    // giving 0 means there is no row to refill.
    if (app::TTreeListRow r = FWindow.Rows().FindRow(FWindow.FocusedNode()))
        FWindow.Rows().Refill(r);
    FWindow.SetModified(true);
}

TBatchSetXZDlg::TBatchSetXZDlg(const QStringList& captions, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BatchSetXZDlg"));
    setWindowTitle(QStringLiteral("批量设置"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("请选择"), this);
    auto* boxLayout = new QVBoxLayout(box);
    // Holds the addresses of the three member pointers, so one loop creates each box and stores it
    // in its field. The caller reads the fields after the dialog has closed.
    QCheckBox** boxes[] = {&chkA, &chkB, &chkC};
    const char* names[] = {"chkA", "chkB", "chkC"};
    for (int i = 0; i < 3; ++i) {
        *boxes[i] = new QCheckBox(QStringLiteral("设置或取消") + captions.value(i), box);
        (*boxes[i])->setObjectName(QLatin1String(names[i]));
        boxLayout->addWidget(*boxes[i]);
    }
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace qv::libraries
