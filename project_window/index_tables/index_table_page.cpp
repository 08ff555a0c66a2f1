/*
 * Runs the page for the index table of the selected structure node: tab 0 shows its information
 * rows and document text, and the further tabs show its cost tables in one shared grid. ShowNode
 * fills the widgets; user edits come back through their signals, are written to the records and
 * mark the window modified. FWindow->updating is the switch that makes those handlers ignore
 * changes made by the code itself. Tabs and grid items hold plain pointers to records owned
 * elsewhere, so they must be dropped or refilled when records go. BuildActions needs the widgets
 * that the constructor makes.
 */
#include "project_window/index_tables/index_table_page.h"

#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/windows/select_dialogs.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/records/index_table.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/structure/file_info.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "project_window/dialogs/outside_file.h"
#include "project_window/index_tables/index_table_rules.h"
#include "project_window/index_tables/index_table_scripts.h"
#include "project_window/index_tables/new_cost_table.h"
#include "project_window/info/file_info_page.h"
#include "project_window/info/file_info_rules.h"
#include "project_window/project_childwin.h"
#include "project_window/side_page_actions.h"
#include "project_window/value_lists.h"
#include "tools/pricing/index/index_tools.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window::index_tables {

using documents::TCostTable;
using documents::TIndexTable;
using model::TFileInfo;
using model::TFileInfoItem;

namespace {
const QString kPage = QStringLiteral("--经济指标");
const QString kInfo = QStringLiteral("--经济指标工程概况");
const QString kGcgkSave = QStringLiteral("工程概况(*.gcgk)|*.gcgk");
const QString kGcgkOpen = QStringLiteral("工程信息(*.gcgk)|*.gcgk");
// Both placeholders take the same extension, which gives "经济指标(*.gczb)|*.gczb".
QString gczbFilter() { return QStringLiteral("经济指标(*.%1)|*.%2").arg(QStringLiteral("gczb"), QStringLiteral("gczb")); }

TFileInfoItem* infoOf(QTreeWidgetItem* item) { return RecordOf<TFileInfoItem>(item); }

// The tab set's drawing: the text centred, the selected tab underlined 3 pixels above its
// bottom by a line 2 pixels wide.
class TIndexTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // The base class paints first, because the line would otherwise be covered by the tabs. With
    // no tab the current index is -1 and there is nothing to underline. For a tab from x 10 to 89
    // with its bottom at 29 the line runs from 12 to 87 at height 26.
    void paintEvent(QPaintEvent* e) override {
        QTabBar::paintEvent(e);
        const int at = currentIndex();
        if (at < 0)
            return;
        QPainter p(this);
        const QRect r = tabRect(at);
        p.setPen(QPen(QColor(255, 168, 64), 2));
        p.drawLine(r.left() + 2, r.bottom() - 3, r.right() - 2, r.bottom() - 3);
    }
};
}  // namespace

// Builds the widgets and then connects their signals. Actions are left to BuildActions, which the
// owner calls separately.
TIndexTablePage::TIndexTablePage(TProjectChildwin* w, QWidget* parent) : QWidget(parent), FWindow(w) {
    setObjectName(QStringLiteral("IndexTable"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* top = new QHBoxLayout();
    top->setContentsMargins(4, 2, 4, 2);
    auto* areaLabel = new QLabel(QStringLiteral("建筑面积："), this);
    top->addWidget(areaLabel);
    edtBuildArea = new QLineEdit(this);
    edtBuildArea->setObjectName(QStringLiteral("edtBuildArea"));
    edtBuildArea->setMaximumWidth(160);
    areaLabel->setBuddy(edtBuildArea);
    top->addWidget(edtBuildArea);
    // Object names are plain ASCII, but the captions are Chinese literals and have to be decoded
    // as UTF-8.
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        top->addWidget(b);
        return b;
    };
    btnIndexTable_Calc = button("btnIndexTable_Calc", "统计分析");
    btnIndexTable_dcAmount = button("btnIndexTable_dcAmount", "大材量");
    btnIndexTable_ExportExcel = button("btnIndexTable_ExportExcel", "导出Excel");
    btnIndexTable_Compare = button("btnIndexTable_Compare", "多专业对比");
    top->addStretch(1);
    v->addLayout(top);

    tsIndexTablePage = new TIndexTabBar(this);
    tsIndexTablePage->setObjectName(QStringLiteral("tsIndexTablePage"));
    tsIndexTablePage->setExpanding(false);
    // With this policy the context menu consists of the actions attached to the widget itself,
    // which BuildActions supplies.
    tsIndexTablePage->setContextMenuPolicy(Qt::ActionsContextMenu);
    v->addWidget(tsIndexTablePage);
    pgcIndexTable = new QStackedWidget(this);
    v->addWidget(pgcIndexTable, 1);

    pnlIndexTable_Doc = new QWidget(pgcIndexTable);
    pnlIndexTable_Doc->setObjectName(QStringLiteral("pnlIndexTable_Doc"));
    auto* dv = new QVBoxLayout(pnlIndexTable_Doc);
    dv->setContentsMargins(0, 0, 0, 0);
    FInfoBar = new QToolBar(pnlIndexTable_Doc);
    FInfoBar->setObjectName(QStringLiteral("tbIndexTable_Info"));
    dv->addWidget(FInfoBar);
    auto* split = new QSplitter(Qt::Vertical, pnlIndexTable_Doc);
    dv->addWidget(split, 1);
    lstIndexTable_Info = new QTreeWidget(split);
    lstIndexTable_Info->setObjectName(QStringLiteral("lstIndexTable_Info"));
    lstIndexTable_Info->setRootIsDecorated(false);
    lstIndexTable_Info->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("代码"), QStringLiteral("值"),
                                         QStringLiteral("备注"), QStringLiteral("A文本"), QStringLiteral("B文本"),
                                         QStringLiteral("C文本")});
    lstIndexTable_Info->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Double clicks are left out of the triggers on purpose of the itemDoubleClicked handler
    // below, which chooses between the value picker and the editor.
    lstIndexTable_Info->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed);
    lstIndexTable_Info->header()->resizeSection(0, 50);
    lstIndexTable_Info->header()->resizeSection(1, 120);
    lstIndexTable_Info->header()->resizeSection(2, 260);
    auto* look = new TSideGridDelegate(lstIndexTable_Info);
    // The list is flat, so the row of a model index is also the top-level position of its item;
    // with nested rows this lookup would no longer hold. The same goes for the look below.
    look->CanEdit = [this](const QModelIndex& at) {
        return !FWindow->updating &&
               IndexInfoCellEditable(FWindow->IsReadOnly(), infoOf(lstIndexTable_Info->topLevelItem(at.row())),
                                     at.column());
    };
    look->Look = [this](const QModelIndex& at, bool selected) {
        TCellLook l = BaseCellLook(FWindow->IsReadOnly(), selected);
        const TFileInfoItem* item = infoOf(lstIndexTable_Info->topLevelItem(at.row()));
        if (!item)
            return l;
        // Rows with the code "*" take their own colours even when selected. A read-only row is
        // shaded in its code column, and there the selection wins.
        if (item->fCode == QStringLiteral("*")) {
            l.Background = ThemeColor(27);
            l.Font = ThemeColor(28);
        } else if (item->fReadOnly && at.column() == 1 && !selected) {
            l.Background = InfoBackground();
        }
        TIndexTable* t = Table();
        // Marks value cells that have a list to choose from. The page kind and the offered values
        // are the same conditions that lstIndexTable_InfoDblClick checks before it opens the
        // picker.
        if (at.column() == 2 && !item->fCode.isEmpty() && item->fCode != QStringLiteral("*") && t &&
            t->Info()->PageKind == 0)
            l.Mark = info::OffersValues(optionLines(), item->fCode);
        return l;
    };
    lstIndexTable_Info->setItemDelegate(look);
    mmoIndexTable_Doc = new QPlainTextEdit(split);
    mmoIndexTable_Doc->setObjectName(QStringLiteral("mmoIndexTable_Doc"));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    pgcIndexTable->addWidget(pnlIndexTable_Doc);

    pnlIndexTable_CostTable = new QWidget(pgcIndexTable);
    pnlIndexTable_CostTable->setObjectName(QStringLiteral("pnlIndexTable_CostTable"));
    auto* cv = new QVBoxLayout(pnlIndexTable_CostTable);
    cv->setContentsMargins(0, 0, 0, 0);
    tbIndexTableCostTable = new QToolBar(pnlIndexTable_CostTable);
    tbIndexTableCostTable->setObjectName(QStringLiteral("tbIndexTableCostTable"));
    cv->addWidget(tbIndexTableCostTable);
    lstIndexTableCostTable = new QTreeWidget(pnlIndexTable_CostTable);
    lstIndexTableCostTable->setObjectName(QStringLiteral("lstIndexTableCostTable"));
    cv->addWidget(lstIndexTableCostTable, 1);
    pgcIndexTable->addWidget(pnlIndexTable_CostTable);
    // Has to follow the creation of the grid, which it configures and connects.
    connectCostGrid();

    connect(tsIndexTablePage, &QTabBar::currentChanged, this, [this](int tab) { tsIndexTablePageChange(tab); });
    // textEdited is raised by typing and not by setText, so filling the field does not come back
    // here. The area is stored with every keystroke; text that is not a number, the empty one
    // included, is stored as 0.
    connect(edtBuildArea, &QLineEdit::textEdited, this, [this](const QString& text) {
        model::TStructNode* n = FWindow->SelectedStructNode();
        if (FWindow->updating || !n)
            return;
        n->SetBuildArea(rtl::StrToFloatDef(text.trimmed(), 0));
        FWindow->SetModified(true);
    });
    // Unlike textEdited, textChanged is raised by setPlainText too. Without the updating test,
    // showing another node would write its text back and mark the project modified.
    connect(mmoIndexTable_Doc, &QPlainTextEdit::textChanged, this, [this] {
        TIndexTable* t = Table();
        if (FWindow->updating || !t)
            return;
        t->Info2()->SetContentText(mmoIndexTable_Doc->toPlainText());
        FWindow->SetModified(true);
    });
    connect(lstIndexTable_Info, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstIndexTable_InfoEdited(item, col); });
    connect(lstIndexTable_Info, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int col) {
        TFileInfoItem* row = infoOf(item);
        // A double click on a value with offered choices opens the picker; any other cell of a
        // writable window goes into editing.
        if (col == 2 && row && info::OffersValues(optionLines(), row->fCode))
            lstIndexTable_InfoDblClick();
        else if (item && !FWindow->IsReadOnly())
            lstIndexTable_Info->editItem(item, col);
    });
    // Stays disabled until BuildActions binds it and copies the state of its action.
    btnIndexTable_Calc->setEnabled(false);
}

// Attaches the actions in groups to the tab bar, the page, the information list and the cost grid.
// Each action has a condition that decides whether it is enabled; the handlers check again what
// they depend on, because some of these conditions are always true.
void TIndexTablePage::BuildActions() {
    auto node = [this] { return FWindow->SelectedStructNode() != nullptr; };
    auto edit = [this] { return !FWindow->IsReadOnly(); };
    auto tabTable = [this] { return CurrentCostTable() != nullptr; };
    const TSidePageActionGroup page(FWindow, tsIndexTablePage, kPage);
    page("actIndexTable_AddCostTable", "增加统计表", [this] { actIndexTable_AddCostTableExecute(); },
         [=] { return edit() && node() && NewCostTableAvailable(); });
    page("actIndexTable_DelCostTable", "删除统计表", [this] { actIndexTable_DelCostTableExecute(); },
         [=] { return edit() && tabTable() && node(); });
    page("actIndexTable_EditCostTable", "编辑统计表", [this] { actIndexTable_EditCostTableExecute(); },
         [=] { return edit() && tabTable() && node() && NewCostTableAvailable(); });
    const TSidePageActionGroup buttons(FWindow, this, kPage);
    // The action holds the state and the button follows it. The state is also copied once at once,
    // since changed() reports later changes only.
    auto bind = [](QPushButton* b, QAction* a) {
        QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
        QObject::connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
        b->setEnabled(a->isEnabled());
    };
    bind(btnIndexTable_Calc, buttons("actIndexTable_Calc", "统计分析", [this] { actIndexTable_CalcExecute(); },
                                     [] { return true; }));
    bind(btnIndexTable_dcAmount,
         buttons("actIndexTable_dcAmount", "大材量", [this] { actIndexTable_dcAmountExecute(); },
                 [] { return true; }));
    bind(btnIndexTable_ExportExcel,
         buttons("actIndexTable_ExportExcel", "导出Excel", [this] { actIndexTable_ExportExcelExecute(); },
                 [] { return true; }));
    QAction* total = buttons("actIndexTable_IndexTotal", "查看指标项...", [this] { actIndexTable_IndexTotalExecute(); },
                             [] { return true; });
    // The list of index items is offered to the administrator account alone.
    total->setVisible(FWindow->HasAdminAccount);

    const TSidePageActionGroup row(FWindow, lstIndexTable_Info, kInfo, FInfoBar);
    auto focused = [this] { return FocusedInfoItem() != nullptr; };
    row("actIndexTable_Info_EditSelected", "选择值...", [this] { actIndexTable_Info_EditSelectedExecute(); },
        [=, this] { return focused() && !FocusedInfoItem()->fCode.isEmpty() && node(); });
    // Every changing row action follows the window's read-only state.
    row("actIndexTable_Info_Add", "增加行", [this] { actIndexTable_Info_AddExecute(); }, edit);
    row("actIndexTable_Info_Ins", "插入行", [this] { actIndexTable_Info_InsExecute(); },
        [=] { return edit() && focused() && node(); });
    row("actIndexTable_Info_Del", "删除行", [this] { actIndexTable_Info_DelExecute(); },
        [=, this] { return edit() && IndexInfoRowDeletable(FocusedInfoItem()) && node(); });
    row("actIndexTable_Info_Save", "另存为...", [this] { actIndexTable_Info_SaveExecute(); }, [] { return true; });
    row("actIndexTable_Info_Open", "打开...", [this] { actIndexTable_Info_OpenExecute(); }, edit);
    row("actIndexTable_Info_reload", "刷新", [this] { actIndexTable_Info_reloadExecute(); }, [] { return true; });
    buildCostGridActions();
}

// ---- state -------------------------------------------------------------------------------------

TIndexTable* TIndexTablePage::Table() const {
    // Looked up from the selected node on each call and never cached, so handlers cannot work on
    // the table of a node left earlier. No node, no index table or one of another type all give
    // null.
    model::TStructNode* n = FWindow->SelectedStructNode();
    return n ? dynamic_cast<TIndexTable*>(n->GetIndexTable()) : nullptr;
}

TCostTable* TIndexTablePage::CurrentCostTable() const {
    // Tab 0 is the document page and -1 means no tabs, so both give null. The tab data is a void
    // pointer stored by BuildIndexTableTabs or by the add action, and it must be read back as the
    // same type.
    const int tab = tsIndexTablePage->currentIndex();
    if (tab <= 0 || tab >= tsIndexTablePage->count())
        return nullptr;
    return static_cast<TCostTable*>(tsIndexTablePage->tabData(tab).value<void*>());
}

TFileInfoItem* TIndexTablePage::FocusedInfoItem() const { return infoOf(lstIndexTable_Info->currentItem()); }

QStringList TIndexTablePage::optionLines() const {
    // Collects the offered values of the information page into a new list, which is empty without
    // a table. Callers may change the copy; the source is changed by Assign alone.
    QStringList out;
    TIndexTable* t = Table();
    for (int i = 0; t && i < t->Info()->SelectedSource.Count(); ++i)
        out << t->Info()->SelectedSource.Strings(i);
    return out;
}

// ---- filling -----------------------------------------------------------------------------------

void TIndexTablePage::ShowNode(model::TStructNode* n) {
    // Fills the page from the node passed in, while the handlers later go through Table() and the
    // selected node. The caller should therefore pass the selected node, as afterCreation does.
    FNode = n;
    TIndexTable* t = n ? dynamic_cast<TIndexTable*>(n->GetIndexTable()) : nullptr;
    FillIndexTablePage(t);
}

void TIndexTablePage::BuildIndexTableTabs(TIndexTable* t) {
    // Removing and adding tabs changes the current index. Without the guard tsIndexTablePageChange
    // would store these passing positions as the project's chosen tab.
    const model::TFlagGuard guard(FWindow->updating, true);
    while (tsIndexTablePage->count() > 0)
        tsIndexTablePage->removeTab(0);
    if (!t)
        return;
    for (const TIndexTab& tab : IndexTableTabs(*t)) {
        const int at = tsIndexTablePage->addTab(tab.Caption);
        // The pointer is not owned by the tab. It stays usable as long as the index table keeps
        // that cost table.
        tsIndexTablePage->setTabData(at, QVariant::fromValue<void*>(tab.Table));
    }
}

void TIndexTablePage::showPanelOfTab(int tab) {
    // The cost tables share one panel and one grid, so a switch between two of them needs a reload
    // and not another panel.
    pgcIndexTable->setCurrentWidget(tab > 0 ? pnlIndexTable_CostTable : pnlIndexTable_Doc);
}

void TIndexTablePage::FillIndexTablePage(TIndexTable* t) {
    // Covers the whole fill, so none of the setters below is taken for user input.
    const model::TFlagGuard guard(FWindow->updating, true);
    BuildIndexTableTabs(t);
    documents::TProjectFile* f = FWindow->ProFile();
    model::TStructRoot* root = f ? f->StructRoot() : nullptr;
    // The tab position is kept at the project's root and not per node, so moving to another node
    // keeps the chosen tab. Node tables differ in their number of tabs, which is why the count is
    // passed in.
    const int tab = ActiveIndexTab(root ? root->TabPosition : 0, tsIndexTablePage->count());
    tsIndexTablePage->setCurrentIndex(tsIndexTablePage->count() > 0 ? tab : -1);
    // Called directly because the tab handler, which would do it otherwise, is silenced by the
    // guard.
    showPanelOfTab(tab);
    model::TStructNode* owner = t ? t->Owner() : nullptr;
    edtBuildArea->setText(owner ? rtl::FloatToStr(owner->BuildArea) : QString());
    mmoIndexTable_Doc->setPlainText(t ? t->Info2()->GetContentText() : QString());
    FillInfoRows(t ? t->Info() : nullptr);
    // On the document tab the grid is emptied, so it keeps no items of the node shown before. The
    // tabs are already rebuilt at this point, as CurrentCostTable() reads from them.
    LoadCostTableToTreeList(tab > 0 ? CurrentCostTable() : nullptr);
}

// Callers hold the updating guard, since each setText raises itemChanged. At most seven cells are
// written, one for each header column.
void TIndexTablePage::fillInfoRow(QTreeWidgetItem* item, TFileInfoItem* row, int number) {
    const QStringList cells = info::FileInfoRowCells(*row, number);
    for (int c = 0; c < cells.size() && c < 7; ++c)
        item->setText(c, cells[c]);
    SetRecordData(item, row);
}

// A null page leaves the list empty. The items are made editable as a whole, and the delegate's
// CanEdit then decides for the single cell. Row numbers count from 1.
void TIndexTablePage::FillInfoRows(TFileInfo* page) {
    const model::TFlagGuard guard(FWindow->updating, true);
    lstIndexTable_Info->clear();
    for (int i = 0; page && i < page->GetItemCount(); ++i) {
        auto* item = new QTreeWidgetItem(lstIndexTable_Info);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        fillInfoRow(item, page->GetItems(i), i + 1);
    }
    // The texts A to C are the template administrator's.
    for (int c = 4; c <= 6; ++c)
        lstIndexTable_Info->setColumnHidden(c, !FWindow->HasAdminAccount);
}

void TIndexTablePage::renumberInfo() { RenumberTopRows(lstIndexTable_Info, FWindow->updating); }

void TIndexTablePage::tsIndexTablePageChange(int tab) {
    // Tab -1 is reported when the last tab goes, and it must not be stored as the chosen one.
    if (FWindow->updating || tab < 0)
        return;
    documents::TProjectFile* f = FWindow->ProFile();
    if (f && f->StructRoot())
        f->StructRoot()->TabPosition = tab;
    showPanelOfTab(tab);
    // The grid still holds the table of the tab shown before, so it is refilled for each cost
    // table tab. On tab 0 it is hidden and can stay as it is.
    if (tab > 0)
        LoadCostTableToTreeList(CurrentCostTable());
}

// ---- tabs --------------------------------------------------------------------------------------

void TIndexTablePage::actIndexTable_AddCostTableExecute() {
    TIndexTable* t = Table();
    if (FWindow->IsReadOnly() || !FWindow->SelectedStructNode() || !NewCostTableAvailable())
        return;
    std::unique_ptr<TCostTable> made = NewCostTable(FWindow->HasAdminAccount);
    if (!made || !t)
        return;
    // The plain pointer is taken before the move, because made is empty afterwards. The list owns
    // the table from then on.
    TCostTable* added = made.get();
    t->CostTables()->Add(std::move(made));
    {
        // Adding the first tab to an empty bar also makes it current, which the handler should not
        // see before the tab has its data.
        const model::TFlagGuard guard(FWindow->updating, true);
        const int at = tsIndexTablePage->addTab(IndexCostTableTabCaption(*added));
        tsIndexTablePage->setTabData(at, QVariant::fromValue<void*>(added));
    }
    // Deliberately outside the guard: the tab handler then stores the position, shows the grid
    // panel and loads the new table.
    tsIndexTablePage->setCurrentIndex(tsIndexTablePage->count() - 1);
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_DelCostTableExecute() {
    TIndexTable* t = Table();
    TCostTable* table = CurrentCostTable();
    // The question stands last in the condition, so it is asked only if there is something to
    // delete.
    if (FWindow->IsReadOnly() || !t || !table || !app::ConfirmYesNo(QStringLiteral("确定要删除?")))
        return;
    // Since CurrentCostTable() returned a table, this is at least 1, and "tab - 1" below is always
    // a valid tab.
    const int tab = tsIndexTablePage->currentIndex();
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        // Empties the grid before the table is destroyed, because its items point into that table.
        // The tab, which holds the pointer as well, goes within the same guarded block.
        LoadCostTableToTreeList(nullptr);
        t->CostTables()->DeleteTable(table);
        tsIndexTablePage->removeTab(tab);
        tsIndexTablePage->setCurrentIndex(tab - 1);
    }
    // The guard kept the tab handler out, so its work is done here. Deleting tab 3 shows and loads
    // tab 2; deleting tab 1 leads back to the document page and the grid stays empty.
    if (documents::TProjectFile* f = FWindow->ProFile())
        f->StructRoot()->TabPosition = tab - 1;
    showPanelOfTab(tab - 1);
    if (tab - 1 > 0)
        LoadCostTableToTreeList(CurrentCostTable());
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_EditCostTableExecute() {
    TCostTable* table = CurrentCostTable();
    if (FWindow->IsReadOnly() || !table || !EditCostTable(*table, FWindow->HasAdminAccount))
        return;
    // The dialog can change what the caption is made from, so it is built again from the table.
    tsIndexTablePage->setTabText(tsIndexTablePage->currentIndex(), IndexCostTableTabCaption(*table));
    LoadCostTableToTreeList(table);
    FWindow->SetModified(true);
}

// ---- analysis and the lists of other parts ------------------------------------------------------

void TIndexTablePage::actIndexTable_CalcExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f)
        return;
    // The wait form has to be closed on both ways out, so the handler below hides it before
    // passing an exception on. A failed analysis skips the refresh and does not mark the project
    // modified.
    app::ShowWaitForm(QStringLiteral("统计分析中..."), 0);
    try {
        RunIndexAnalysis(f->StructRoot(), [](model::TStructNode* n) {
            app::SetWaitFormTitle(QStringLiteral("分析-") + n->View->GetName());
        });
    } catch (...) {
        app::HideWaitForm();
        throw;
    }
    app::HideWaitForm();
    // The analysis works on the whole project from its root, so the shown grid, information rows
    // and building area are read again from the records.
    if (tsIndexTablePage->currentIndex() > 0)
        LoadCostTableToTreeList(CurrentCostTable());
    if (TIndexTable* t = Table())
        FillInfoRows(t->Info());
    if (model::TStructNode* n = FWindow->SelectedStructNode()) {
        const model::TFlagGuard guard(FWindow->updating, true);
        edtBuildArea->setText(rtl::FloatToStr(n->BuildArea));
    }
    FWindow->SetModified(true);
    const app::TUserClass* user = app::UserClass();
    model::TStructNode* n = FWindow->SelectedStructNode();
    // In a joint session the node's joint class is flagged as changed too; without a login or
    // without such a class this step is skipped.
    if (user && user->IsJointLoggedIn() && n && n->GetJointClass())
        n->GetJointClass()->Changed = true;
}

void TIndexTablePage::actIndexTable_dcAmountExecute() {
    TIndexTable* t = Table();
    model::TStructNode* n = FWindow->SelectedStructNode();
    if (!t || !n)
        return;
    // A node other than the root just shows its quantities. At the root the flags are edited in a
    // copy, and the table's own list is replaced only after the dialog was accepted in a writable
    // window.
    if (n->Attrib != model::saRoot) {
        tools::pricing::ShowBulkMaterialQuantities(t->BigMaterials);
        return;
    }
    // The view opens also in a read-only window; only there the flags stay as they were.
    std::vector<TIndexTable::TdcItem> items = t->BigMaterials;
    if (!tools::pricing::EditBulkMaterialFlags(items) || FWindow->IsReadOnly())
        return;
    documents::TProjectFile* f = FWindow->ProFile();
    t->BigMaterials = items;
    // The project keeps a list of its own, and the flags are carried over by position, so this
    // relies on both lists having the same order.
    if (f)
        tools::pricing::CopyAcrossFlagsByPosition(items, f->DcItems);
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_IndexTotalExecute() {
    if (TIndexTable* t = Table())
        tools::pricing::ShowIndexItemTotals(t->IndexItems);
}

void TIndexTablePage::actIndexTable_ExportExcelExecute() {
    if (TIndexTable* t = Table())
        tools::pricing::ExportIndexTableToExcel(FWindow->ProFile(), FWindow->SelectedStructNode(), *t);
}

// ---- information rows ----------------------------------------------------------------------------

void TIndexTablePage::propagateProjectName(const QString& value) {
    // The project information shown at the time carries the same name.
    TFileInfo* shown = FWindow->MadeFileInfoPage() ? FWindow->MadeFileInfoPage()->CurrentFileInfo() : nullptr;
    // If no information page was made, or it shows nothing or a page of another kind, the first
    // page of the selected node takes the name instead. A node without pages is left alone.
    if (!shown || shown->PageKind != 0) {
        model::TStructNode* n = FWindow->SelectedStructNode();
        model::TFileInfoList* list = n ? n->GetFileInfoList() : nullptr;
        shown = list && list->GetItemCount() > 0 ? list->GetItems(0) : nullptr;
    }
    if (!shown)
        return;
    // "gcmc" is the code of the project name row, the same one that lstIndexTable_InfoEdited
    // watches for.
    shown->SetValue(QStringLiteral("gcmc"), value);
    // The visible rows are refilled only if the changed record is the one on display.
    if (FWindow->MadeFileInfoPage() && FWindow->MadeFileInfoPage()->CurrentFileInfo() == shown)
        FWindow->MadeFileInfoPage()->FillFileInfoRows(shown);
}

void TIndexTablePage::lstIndexTable_InfoEdited(QTreeWidgetItem* item, int col) {
    TFileInfoItem* row = infoOf(item);
    // Fills run with the updating flag set and end here, so what passes is a user edit or a
    // setText made on purpose by the two value choosers.
    if (FWindow->updating || !row || !Table() || FWindow->IsReadOnly())
        return;
    // A false result means that nothing was committed, and the project then stays unmodified.
    if (!CommitIndexInfoCell(*row, col, item->text(col)))
        return;
    // Only the value column of the name row is passed on, and the code may be written in any
    // letter case.
    if (col == 2 && row->fCode.compare(QStringLiteral("gcmc"), Qt::CaseInsensitive) == 0)
        propagateProjectName(row->fValue);
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_Info_AddExecute() {
    TIndexTable* t = Table();
    if (!t || FWindow->IsReadOnly())
        return;
    auto made = std::make_unique<TFileInfoItem>();
    // Kept for the grid item, since ownership moves to the page in the next step.
    TFileInfoItem* row = made.get();
    t->Info()->AddRow(std::move(made));
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        auto* item = new QTreeWidgetItem(lstIndexTable_Info);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // The item was created with the list as its parent and is already counted, so the count is
        // its own number: after three rows the new one gets 4.
        fillInfoRow(item, row, lstIndexTable_Info->topLevelItemCount());
        lstIndexTable_Info->setCurrentItem(item);
    }
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_Info_InsExecute() {
    TIndexTable* t = Table();
    TFileInfoItem* focused = FocusedInfoItem();
    if (!t || !focused || FWindow->IsReadOnly())
        return;
    // The record goes in at the place of the focused one, and the grid item below at the place of
    // the current item, so both orders stay the same.
    const int at = t->Info()->IndexOf(focused);
    if (at < 0)
        return;
    auto made = std::make_unique<TFileInfoItem>();
    TFileInfoItem* row = made.get();
    t->Info()->InsertItem(at, std::move(made));
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        // Made without a parent, because a parent would append it at the end instead of the wanted
        // place.
        auto* item = new QTreeWidgetItem();
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        lstIndexTable_Info->insertTopLevelItem(lstIndexTable_Info->indexOfTopLevelItem(lstIndexTable_Info->currentItem()),
                                               item);
        // The 0 is a placeholder; renumberInfo() below numbers this row and those pushed down.
        fillInfoRow(item, row, 0);
        lstIndexTable_Info->setCurrentItem(item);
    }
    renumberInfo();
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_Info_DelExecute() {
    TIndexTable* t = Table();
    TFileInfoItem* focused = FocusedInfoItem();
    if (!t || !IndexInfoRowDeletable(focused) || FWindow->IsReadOnly())
        return;
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("删除?")))
        return;
    const int at = t->Info()->IndexOf(focused);
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        // Deleting the item takes it out of the list. It goes before the record, so no row is left
        // pointing at a destroyed one, and under the guard because the current item changes.
        delete lstIndexTable_Info->currentItem();
        if (at >= 0)
            t->Info()->DelItem(at);
    }
    renumberInfo();
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_Info_SaveExecute() {
    TIndexTable* t = Table();
    if (!t)
        return;
    const QString path = AskSavePath(QStringLiteral("gcgk"), kGcgkSave);
    if (!path.isEmpty() && !t->Info()->Savetofile(path))
        app::ShowWarning(QStringLiteral("保存文件出错。"));
}

void TIndexTablePage::actIndexTable_Info_OpenExecute() {
    TIndexTable* t = Table();
    if (!t || FWindow->IsReadOnly())
        return;
    const QString path = AskOpenPath(QStringLiteral("gcgk"), kGcgkOpen);
    if (path.isEmpty())
        return;
    const TOutsideRead read = ReadGeneralInfoFile(*t->Info(), path);
    if (!read.Ok()) {
        if (!ShowTooNew(read))
            app::ShowWarning(QStringLiteral("导入文件失败。"));
        return;
    }
    // The rows are built anew so that they refer to the records the page has after reading.
    FillInfoRows(t->Info());
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_Info_reloadExecute() {
    // Applies just the visibility of the three text columns again, according to the account; the
    // rows are not refilled.
    for (int c = 4; c <= 6; ++c)
        lstIndexTable_Info->setColumnHidden(c, !FWindow->HasAdminAccount);
}

void TIndexTablePage::actIndexTable_Info_EditSelectedExecute() {
    TIndexTable* t = Table();
    TFileInfoItem* item = FocusedInfoItem();
    QTreeWidgetItem* row = lstIndexTable_Info->currentItem();
    if (!t || !item || !row || item->fCode.isEmpty())
        return;
    // The dialog works on this copy and reports through edited whether the list itself was
    // changed. It is written back at the end in that case alone.
    QStringList values = optionLines();
    QString chosen = item->fValue;
    bool edited = false;
    if (!app::ShowSelectedValue(values, item->fCode, chosen, edited))
        return;
    QString value, remark;
    bool hasRemark = false;
    // A choice can carry a remark along with the value. The remark cell is written only if there
    // was one, so an existing remark otherwise survives.
    info::SplitChoice(chosen, value, remark, hasRemark);
    row->setText(2, value);  // committed through the edit handler
    if (hasRemark)
        row->setText(3, remark);
    if (edited)
        t->Info()->SelectedSource.Assign(values);
    FWindow->SetModified(true);
}

// Opens the value picker below the focused cell. It checks its conditions itself, as the double
// click tells it neither the row nor the column.
void TIndexTablePage::lstIndexTable_InfoDblClick() {
    TIndexTable* t = Table();
    QTreeWidgetItem* row = lstIndexTable_Info->currentItem();
    TFileInfoItem* item = FocusedInfoItem();
    if (FWindow->IsReadOnly() || !t || t->Info()->PageKind != 0 || !row || !item ||
        lstIndexTable_Info->currentColumn() != 2)
        return;
    const QStringList options = optionLines();
    if (!info::OffersValues(options, item->fCode))
        return;
    const QStringList choices = info::ValueChoices(options, item->fCode);
    const QRect cell = lstIndexTable_Info->visualItemRect(row);
    // Places the picker at the left edge of the value column as scrolled, just under the cell, and
    // gives it the column's width.
    const int left = lstIndexTable_Info->header()->sectionViewportPosition(2);
    const QPoint at = lstIndexTable_Info->viewport()->mapToGlobal(QPoint(left, cell.bottom()));
    // The current value is preselected; if it is not among the choices, indexOf gives -1. A
    // negative result ends the action without a change.
    const int chosen = RunValuePicker(FWindow, choices, int(choices.indexOf(item->fValue)), at,
                                      lstIndexTable_Info->header()->sectionSize(2));
    if (chosen < 0)
        return;
    QString value, remark;
    bool hasRemark = false;
    info::SplitChoice(choices.value(chosen), value, remark, hasRemark);
    // No guard here: the setText calls raise itemChanged, and lstIndexTable_InfoEdited then writes
    // the record and passes on a changed project name.
    row->setText(2, value);
    if (hasRemark)
        row->setText(3, remark);
    FWindow->SetModified(true);
}

// ---- creation ------------------------------------------------------------------------------------

void TIndexTablePage::afterCreation(bool showSuccess) {
    // Common end of both creation commands. The page tabs are rebuilt first because the node may
    // only now have an index table, and then the page is filled from it.
    model::TStructNode* n = FWindow->SelectedStructNode();
    if (n && n->HasIndexTable()) {
        FWindow->BuildPageTabs(n);
        ShowNode(n);
    }
    if (showSuccess) {
        // The analysis runs before the message, so the user sees calculated figures when success
        // is reported.
        actIndexTable_CalcExecute();
        app::ShowInfo(QStringLiteral("生成指标成功"));
    }
    FWindow->SetModified(true);
}

void TIndexTablePage::CreateIndexTableFromTemplate() {
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || FWindow->IsReadOnly())
        return;
    // A template without index data ends with a warning and changes nothing in the window. For the
    // TemplateRoot result the page is refreshed, but without analysis and success message.
    const TIndexCreation made = CreateIndexTablesFromTemplate(*f);
    if (made == TIndexCreation::NoTemplateTable)
        app::ShowWarning(QStringLiteral("工程模板内无经济指标数据，无法创建"));
    else
        afterCreation(made != TIndexCreation::TemplateRoot);
}

void TIndexTablePage::CreateIndexTableFromFile() {
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || FWindow->IsReadOnly())
        return;
    const QString path = AskOpenPath(QStringLiteral("gczb"), gczbFilter());
    if (path.isEmpty())
        return;
    QString message;
    const TIndexCreation made = CreateIndexTablesFromFile(*f, path, message);
    // A file that is too new brings its own message text; other failures get the general warning.
    // In both cases afterCreation is skipped, so the project is not marked modified.
    if (made == TIndexCreation::TooNew)
        app::ShowError(message);
    else if (made == TIndexCreation::Failed)
        app::ShowWarning(QStringLiteral("导入文件失败。"));
    else
        afterCreation(made != TIndexCreation::TemplateRoot);
}

void TIndexTablePage::SaveIndexTableToFile() {
    model::TStructNode* n = FWindow->SelectedStructNode();
    auto* t = n ? dynamic_cast<TIndexTable*>(n->GetIndexTable()) : nullptr;
    if (!t)
        return;
    // The suggested name is the node's name with "指标" added, so a node called A gives "A指标".
    const QString path = AskSavePath(QStringLiteral("gczb"), gczbFilter(), n->View->GetName() + QStringLiteral("指标"));
    if (path.isEmpty())
        return;
    if (t->Savetofile(path))
        app::ShowInfo(QStringLiteral("保存成功"));
    else
        app::ShowWarning(QStringLiteral("保存文件出错。"));
}

}  // namespace qv::project_window::index_tables
