#include "libraries/windows/bill_data_childwin.h"

#include "libraries/import/dialogs/intermediate_import_dlg.h"
#include "libraries/import/dialogs/import_zy_to_bill_dlg.h"
#include "app/windows/base_dlg.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"
#include "libraries/windows/bill_library.h"
#include "reports/dialogs/report_dlg.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/mht_document.h"
#include "libraries/windows/notes_editor.h"
#include "libraries/windows/tools/bill_guidance_pane.h"
#include "documents/files/version.h"
#include "model/nodes/bill_node.h"
#include "model/storage/budget_clipboard.h"
#include "model/content/obj_view.h"
#include "model/core/name_values.h"
#include "model/content/obj_data.h"
#include "model/core/model_document.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::libraries {

using app::TTreeListRow;
using model::TObjectNode;

TBillDataChildwin::TBillDataChildwin(QWidget* parent)
    : TLibraryChildwin(2, parent), FRows(std::make_unique<TNodeRows>()) {
    setObjectName(QStringLiteral("BillDataChildwin"));
    FRows->Fill = [](TObjectNode* n) { return BillRowTexts(n); };
    FRows->Apply = [](TObjectNode* n, int c, const QString& t) { return ApplyBillEdit(n, c, t); };
    // Analysis nodes of a bill are no rows of the bill grid.
    FRows->ShowChild = [](TObjectNode* n) { return n->PostionMode != model::pmtExchagnePage; };
    FRows->OnStored = [this] { SetModified(true); };
    buildLayout();
    buildActions();
}

TBillDataChildwin::~TBillDataChildwin() { lstBillList->SetSource(nullptr); }

void TBillDataChildwin::buildLayout() {
    auto* split = new QSplitter(Qt::Horizontal, pnlBaseClient);
    tvSheetList = new QTreeWidget(split);
    tvSheetList->setObjectName(QStringLiteral("tvSheetList"));
    tvSheetList->setHeaderHidden(true);
    pgcClient = new QTabWidget(split);
    pgcClient->setObjectName(QStringLiteral("pgcClient"));
    split->setStretchFactor(1, 1);
    split->setSizes({220, 900});

    auto* edit = new QWidget;
    auto* editLayout = new QVBoxLayout(edit);
    editLayout->setContentsMargins(0, 0, 0, 0);
    auto* vsplit = new QSplitter(Qt::Vertical, edit);
    editLayout->addWidget(vsplit);
    auto* top = new QWidget(vsplit);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    lstBillList = new app::TBudgetTreeList(top);
    lstBillList->setObjectName(QStringLiteral("lstBillList"));
    lstBillList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const int widths[] = {4, 6, 6, 9, 24, 5, 5, 5, 8, 6};
    addFixedColumns(
        lstBillList, BillColumnCaptions(), widths,
        [](int i) { return i == bcSortCode || i == bcAmount || i == bcIndexRate || i == bcKind; },
        [](int i) { return i == bcKind || i == bcAmount; });
    lstBillList->SetSource(FRows.get());
    trackExpansion(lstBillList, *FRows);
    InstallRowColours(lstBillList, *FRows, nullptr);
    topLayout->addWidget(lstBillList);
    auto* moves = new QHBoxLayout;
    auto* up = actionButton(QStringLiteral("上移"), QStringLiteral("actBill_MoveUp"), top);
    auto* down = actionButton(QStringLiteral("下移"), QStringLiteral("actBill_MoveDown"), top);
    up->setObjectName(QStringLiteral("btnMoveUp"));
    down->setObjectName(QStringLiteral("btnMoveDown"));
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    topLayout->addLayout(moves);

    auto* details = new QTabWidget(vsplit);
    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    lstIndName = new QListWidget(page);
    lstIndName->setObjectName(QStringLiteral("lstIndName"));
    mmoIndValues = new QPlainTextEdit(page);
    mmoIndValues->setObjectName(QStringLiteral("mmoIndValues"));
    mmoContent = new QPlainTextEdit(page);
    mmoContent->setObjectName(QStringLiteral("mmoContent"));
    mmoCalcRate = new QPlainTextEdit(page);
    mmoCalcRate->setObjectName(QStringLiteral("mmoCalcRate"));
    pageLayout->addWidget(labelledBox(QStringLiteral("特征"), lstIndName, page), 1);
    pageLayout->addWidget(labelledBox(QStringLiteral("特征值"), mmoIndValues, page), 1);
    pageLayout->addWidget(labelledBox(QStringLiteral("工作内容"), mmoContent, page), 2);
    pageLayout->addWidget(labelledBox(QStringLiteral("计算规则"), mmoCalcRate, page), 2);
    details->addTab(page, QStringLiteral(" 特征、内容、计算规则 "));
    TGuidancePaneSite site;
    site.MakeAction = [this](const QString& name, const QString& caption, std::function<bool()> enabled,
                             std::function<void()> run) { return makeAction(name, caption, enabled, run); };
    site.MakeMenu = [this](QWidget* owner, const QList<QAction*>& actions) { return makeMenu(owner, actions); };
    site.FocusedBill = [this] { return dynamic_cast<model::TBillNode*>(FocusedNode()); };
    site.Root = [this]() -> TObjectNode* { return Root(); };
    site.ReadOnly = [this] { return IsReadOnly(); };
    site.Modified = [this] { SetModified(true); };
    Guidance = new TBillGuidancePane(std::move(site), details);
    details->addTab(Guidance, QStringLiteral("清单指引"));
    vsplit->setStretchFactor(0, 3);
    vsplit->setStretchFactor(1, 1);
    pgcClient->addTab(edit, QStringLiteral("清单编辑"));

    auto* notes = new QWidget;
    auto* notesLayout = new QVBoxLayout(notes);
    // Shown by "章节说明编辑".
    const TNotesEditor editor = MakeNotesEditor(notes, QStringLiteral("打开HTML"), QStringLiteral("BtnOpenHTML1"));
    pnlRemarkEdit = editor.Panel;
    pnlRemarkEdit->setObjectName(QStringLiteral("pnlRemarkEdit"));
    mmoRemark = editor.Memo;
    notesLayout->addWidget(pnlRemarkEdit, 1);
    wbRemark = new TNotesBrowser(notes);
    wbRemark->setObjectName(QStringLiteral("wbRemark"));
    notesLayout->addWidget(wbRemark, 2);
    pgcClient->addTab(notes, QStringLiteral("章节说明"));
    storeEdits(mmoRemark, [this](const QString& text) {
        if (!File() || !File()->FileRule)
            return false;
        const QStringList lines = text.split(u'\n');
        File()->FileRule->LibraryRemark.Assign(lines);
        wbRemark->ShowNotes(lines, false);
        return true;
    });
    connect(editor.Open, &QPushButton::clicked, this, [this] {
        QStringList lines;
        if (!AskNotesFileLines(QStringLiteral("html"), QStringLiteral("html文件(*.html)|*.html"), lines))
            return;
        lines.prepend(QStringLiteral("{%html%}"));
        if (File() && File()->FileRule)
            File()->FileRule->LibraryRemark.Assign(lines);
        setNotes(lines);
        SetModified(true);
    });
    ClientLayout()->addWidget(split);

    connect(tvSheetList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem* previous) {
                if (updating || !item)
                    return;
                if (!item->parent()) {  // the library item cannot be selected
                    TFlagGuard guard(updating, true);
                    tvSheetList->setCurrentItem(previous);
                    return;
                }
                LoadBillList(SelectedPage());
            });
    lstBillList->OnEditing = [this](app::TBudgetTreeList*, TTreeListRow row, int aCol, bool& allow) {
        allow = BillCellEditable(FRows->NodeOf(row), columnId(lstBillList, aCol), IsReadOnly());
    };
    connect(lstBillList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] {
                if (!updating)
                    showDetails(FocusedNode());
            });
    connect(lstIndName, &QListWidget::currentRowChanged, this, [this](int row) {
        auto* bill = dynamic_cast<model::TBillNode*>(FocusedNode());
        TFlagGuard guard(updating, true);
        mmoIndValues->setPlainText(bill && row >= 0 && row < bill->Inds.ItemCount()
                                       ? bill->Inds.Items(row)->Values.ToStringList().join(u'\n')
                                       : QString());
    });
    storeEdits(mmoIndValues, [this](const QString& text) {
        auto* bill = dynamic_cast<model::TBillNode*>(FocusedNode());
        const int row = lstIndName->currentRow();
        if (!bill || row < 0 || row >= bill->Inds.ItemCount())
            return false;
        bill->Inds.Items(row)->Values.Assign(text.split(u'\n'));
        return true;
    });
    storeEdits(mmoContent, [this](const QString& text) {
        auto* bill = dynamic_cast<model::TBillNode*>(FocusedNode());
        if (bill)
            bill->Content.Assign(text.split(u'\n'));
        return bill != nullptr;
    });
    storeEdits(mmoCalcRate, [this](const QString& text) {
        auto* bill = dynamic_cast<model::TBillNode*>(FocusedNode());
        if (bill)
            bill->CalcRate = text;
        return bill != nullptr;
    });
}

void TBillDataChildwin::buildActions() {
    auto writable = [this] { return !IsReadOnly(); };
    auto pageSelected = [this] { return !IsReadOnly() && SelectedPage(); };
    auto focused = [this] { return !IsReadOnly() && SelectedPage() && FocusedNode(); };
    const QList<QAction*> chapters = chapterActions(
        QStringLiteral("actSheet_Add"), QStringLiteral("增加册(章)..."), QStringLiteral("actSheet_Insert"),
        QStringLiteral("插入册(章)..."), [this] { return SelectedPage() != nullptr; },
        [this](const QString& name, bool insert) { AddSheet(name, insert); }, [this] { DeleteSelectedSheet(); });
    QAction *add = chapters[0], *ins = chapters[1], *del = chapters[2];
    auto* ren = makeAction(QStringLiteral("actSheet_ReName"), QStringLiteral("重命名..."), pageSelected, [this] {
        model::TSheetNode* page = SelectedPage();
        QString name = page->Data()->Name.isEmpty() ? page->GetTitle() : page->Data()->Name;
        QString code = page->Data()->Code;
        if (app::ShowInputQueryCode(QStringLiteral("重命名"), QStringLiteral("册(章)名称"), name, code))
            RenameSelectedSheet(name, code);
    });
    auto* imp = makeAction(QStringLiteral("actimportbill"), QStringLiteral("中间库导入"), writable,
                           [this] { importIntermediate(TIntermediateKind::Bill, [this] { LoadSheetTree(); }); });
    auto* impOther = makeAction(QStringLiteral("actimportsjbill"), QStringLiteral("其他软件库导入"), writable, [this] {
        importIntermediate(TIntermediateKind::Bill, [this] { LoadSheetTree(); }, true);
    });
    auto* print = makeAction(QStringLiteral("actBill_Print"), QStringLiteral("打印输出..."), nullptr, [this] {
        if (File() && reports::ShowReportDlg(File()->ReportList.get(), Root(), this))
            SetModified(true);
    });
    auto* loadZy = makeAction(QStringLiteral("actBill_LoadZy"), QStringLiteral("载入清单指引"), writable, [this] {
        QTreeWidgetItem* item = tvSheetList->currentItem();
        const QString prefix = item ? item->text(0).trimmed().left(4) : QString();
        if (!prefix.isEmpty() && ShowImportZyDialog(Root(), prefix, this)) {
            LoadSheetTree();
            SetModified(true);
        }
    });
    auto* fillZy = makeAction(QStringLiteral("actBill_UpdateZyDataBaseInStr"), QStringLiteral("填写指引定额索引"),
                              writable, [this] { Guidance->FillLibraryIndex(); });
    auto* reloadZy = makeAction(QStringLiteral("actBill_ReLoadAllZy"), QStringLiteral("刷新全部清单的指引..."),
                                writable, [this] { Guidance->RefreshAllBills(); });
    auto* toggle = makeAction(QStringLiteral("actRemarkEdit"), QStringLiteral("章节说明编辑"), nullptr, [this] {
        pnlRemarkEdit->setVisible(!pnlRemarkEdit->isVisible());
        if (!pnlRemarkEdit->isHidden())
            pgcClient->setCurrentIndex(1);
    });
    makeMenu(tvSheetList, {add, del, ins, nullptr, ren, imp, impOther, print, toggle, loadZy, fillZy});

    auto* addBill = makeAction(QStringLiteral("actBill_AddBill"), QStringLiteral("增加清单"), pageSelected, [this] { AddBill(); });
    auto* addPart = makeAction(QStringLiteral("actBill_AddPart"), QStringLiteral("增加分部"), pageSelected, [this] { AddPart(); });
    auto* insBill = makeAction(QStringLiteral("actBill_Insert"), QStringLiteral("插入清单"), focused, [this] { InsertBill(); });
    auto* delRow = makeAction(QStringLiteral("actBill_Delete"), QStringLiteral("删除"), focused, [this] {
        if (app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("删除"), QStringLiteral("删除当前行?")))
            DeleteFocused();
    });
    makeAction(QStringLiteral("actBill_MoveUp"), QStringLiteral("上移"),
               [this] { return FocusedNode() && FocusedNode()->GetPrevSibling2(); }, [this] { MoveFocused(-1); });
    makeAction(QStringLiteral("actBill_MoveDown"), QStringLiteral("下移"),
               [this] { return FocusedNode() && FocusedNode()->GetNextSibling2(); }, [this] { MoveFocused(1); });
    auto* copy = makeAction(QStringLiteral("actBill_CopyBill"), QStringLiteral("行复制"), focused, [this] { CopySelected(); });
    auto* paste = makeAction(QStringLiteral("actBill_PasteBill"), QStringLiteral("行粘贴"),
                             [this] { return !IsReadOnly() && SelectedPage() && clipboardHasNodes(); },
                             [this] { PasteRows(); });
    auto* resort = makeAction(QStringLiteral("actBill_ReSetSortCode"), QStringLiteral("重排排序号"), writable, [this] {
        if (!app::ConfirmYesNo(QStringLiteral("确定要重排排序号")))
            return;
        ResetBillSortCodes(Root());
        LoadBillList(SelectedPage(), true);
        SetModified(true);
    });
    auto* json = makeAction(QStringLiteral("actBill_SavetoJSON"), QStringLiteral("另存为JSON"),
                            [this] { return FocusedNode() != nullptr; }, [this] { saveNodeAsJson(FocusedNode()); });
    makeMenu(lstBillList, {addBill, addPart, copy, paste, delRow, insBill, nullptr, reloadZy, resort, json});

    auto* indAdd = makeAction(QStringLiteral("actInd_Add"), QStringLiteral("增加特征"),
                              [this] { return !IsReadOnly() && dynamic_cast<model::TBillNode*>(FocusedNode()); }, [this] {
        auto* bill = dynamic_cast<model::TBillNode*>(FocusedNode());
        bill->Inds.AddNameValues(std::make_unique<model::TNameValues>());
        lstIndName->addItem(QString());
        SetModified(true);
    });
    auto hasFeature = [this] {
        return !IsReadOnly() && dynamic_cast<model::TBillNode*>(FocusedNode()) && lstIndName->currentRow() >= 0;
    };
    auto* indIns = makeAction(QStringLiteral("actInd_Insrt"), QStringLiteral("插入特征"), hasFeature, [this] {
        auto* bill = dynamic_cast<model::TBillNode*>(FocusedNode());
        const int row = lstIndName->currentRow();
        bill->Inds.InsertNameValues(row, std::make_unique<model::TNameValues>());
        lstIndName->insertItem(row, QString());
        SetModified(true);
    });
    auto* indDel = makeAction(QStringLiteral("actInd_Del"), QStringLiteral("删除特征"), hasFeature, [this] {
        if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("删除?")))
            return;
        auto* bill = dynamic_cast<model::TBillNode*>(FocusedNode());
        const int row = lstIndName->currentRow();
        bill->Inds.DeleteNameValues(row);
        delete lstIndName->takeItem(row);
        SetModified(true);
    });
    makeMenu(lstIndName, {indAdd, indDel, indIns});
    connect(lstIndName, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        auto* bill = dynamic_cast<model::TBillNode*>(FocusedNode());
        const int row = lstIndName->row(item);
        if (updating || IsReadOnly() || !bill || row < 0 || row >= bill->Inds.ItemCount())
            return;
        model::TNameValues* f = bill->Inds.Items(row);
        if (TextDiffers(f->name, item->text().trimmed())) {
            f->name = item->text().trimmed();
            SetModified(true);
        }
    });
}

void TBillDataChildwin::InitAfterCreate() {
    TLibraryChildwin::InitAfterCreate();
    LoadSheetTree();
}

void TBillDataChildwin::AfterFileLoaded() {
    TLibraryChildwin::AfterFileLoaded();
    LoadSheetTree();
    setNotes(File() && File()->FileRule ? File()->FileRule->LibraryRemark.ToStringList() : QStringList());
    SetFileStatusMod(File() ? File()->Version->StatusMod : 0);
}

void TBillDataChildwin::SetFileStatusMod(int mode) {
    TLibraryChildwin::SetFileStatusMod(mode);
    const bool ro = IsReadOnly();
    for (QPlainTextEdit* m : {mmoIndValues, mmoContent, mmoCalcRate, mmoRemark})
        m->setReadOnly(ro);
}

void TBillDataChildwin::setNotes(const QStringList& lines) {
    TFlagGuard guard(updating, true);
    mmoRemark->setPlainText(lines.join(u'\n'));
    wbRemark->ShowNotes(lines, false);
}

model::TSheetNode* TBillDataChildwin::SelectedPage() const { return currentChapter(tvSheetList); }

TObjectNode* TBillDataChildwin::FocusedNode() const { return FRows->NodeOf(lstBillList->FocusedNode()); }

void TBillDataChildwin::LoadSheetTree() {
    QTreeWidgetItem* first = nullptr;
    {
        TFlagGuard guard(updating, true);
        first = fillChapterTree(tvSheetList, [](model::TSheetNode* page) { return BillSheetLabel(page); });
        FShownPage = nullptr;
        FRows->ClearRows();
        if (first)
            tvSheetList->setCurrentItem(first);
    }
    if (first)
        LoadBillList(SelectedPage());
}

void TBillDataChildwin::LoadBillList(model::TSheetNode* page, bool force) {
    if (!force && page == FShownPage && FRows->RowCount(0) > 0)
        return;
    {
        TFlagGuard guard(updating, true);
        fillPageRows(lstBillList, *FRows, page);
        FShownPage = page;
    }
    if (FRows->RowCount(0) > 0) {
        TFlagGuard guard(updating, true);
        lstBillList->SetFocusedNode(FRows->Row(0, 0));
    }
    showDetails(FocusedNode());
}

void TBillDataChildwin::showDetails(TObjectNode* node) {
    TFlagGuard guard(updating, true);
    lstIndName->clear();
    auto* bill = dynamic_cast<model::TBillNode*>(node);
    mmoIndValues->clear();
    mmoContent->setPlainText(bill ? bill->Content.ToStringList().join(u'\n') : QString());
    mmoCalcRate->setPlainText(bill ? bill->CalcRate : QString());
    Guidance->LoadZyList(bill);
    if (!bill)
        return;
    for (int i = 0; i < bill->Inds.ItemCount(); ++i) {
        auto* item = new QListWidgetItem(bill->Inds.Items(i)->name, lstIndName);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    if (bill->Inds.ItemCount() > 0) {
        lstIndName->setCurrentRow(0);
        mmoIndValues->setPlainText(bill->Inds.Items(0)->Values.ToStringList().join(u'\n'));
    }
}

void TBillDataChildwin::showRowOf(TObjectNode* node) {
    LoadBillList(SelectedPage(), true);
    if (TTreeListRow row = FRows->FindRow(node))
        revealRow(lstBillList, *FRows, row, false);
}

model::TSheetNode* TBillDataChildwin::AddSheet(const QString& name, bool insertBefore) {
    return addChapterNode(tvSheetList, name, insertBefore, [this] { LoadSheetTree(); });
}

void TBillDataChildwin::RenameSelectedSheet(const QString& name, const QString& code) {
    model::TSheetNode* page = SelectedPage();
    if (!page)
        return;
    page->SetTitle(code.isEmpty() ? name : code + QLatin1Char(' ') + name);
    page->Data()->Name = name;
    page->View->Name = name;
    page->Data()->Code = code;
    page->View->Code = code;
    tvSheetList->currentItem()->setText(0, page->NodeText());
    SetModified(true);
}

void TBillDataChildwin::DeleteSelectedSheet() {
    model::TSheetNode* page = SelectedPage();
    model::TStructRoot* root = Root();
    const int index = page ? root->IndexOf(page) : -1;
    if (index < 0)
        return;
    FRows->ClearRows();
    FShownPage = nullptr;
    if (!root->DeleteNode(index))
        return;
    LoadSheetTree();
    QTreeWidgetItem* top = tvSheetList->topLevelItem(0);
    if (index > 0 && index - 1 < top->childCount())
        tvSheetList->setCurrentItem(top->child(index - 1));
    SetModified(true);
}

TObjectNode* TBillDataChildwin::AddPart() {
    return placeNewRow(BillPartParent(FocusedNode(), SelectedPage()), nullptr, NewLibraryNode(model::saPart));
}

TObjectNode* TBillDataChildwin::AddBill() {
    TObjectNode* parent = BillItemParent(FocusedNode(), SelectedPage());
    if (parent)
        parent->Expanded = true;  // the new bill shows below its part
    return placeNewRow(parent, nullptr, NewLibraryNode(model::saBill));
}

TObjectNode* TBillDataChildwin::InsertBill() {
    TObjectNode* focused = FocusedNode();
    return placeNewRow(BillInsertParent(focused), focused, NewLibraryNode(model::saBill));
}

bool TBillDataChildwin::DeleteFocused() {
    commitEditor(lstBillList);
    TObjectNode* node = FocusedNode();
    if (!node)
        return false;
    TTreeListRow row = lstBillList->FocusedNode();
    TObjectNode* parent = node->ParentNode();
    const int index = parent ? parent->IndexOf(node) : -1;
    FRows->RemoveRow(row);
    if (!node->DeleteSelf()) {  // vetoed: the row comes back
        LoadBillList(SelectedPage(), true);
        return false;
    }
    SetModified(true);
    TObjectNode* next = parent && parent->NodeCount() > 0
                            ? parent->Nodes(std::min(index, parent->NodeCount() - 1))
                            : nullptr;
    showRowOf(next);
    return true;
}

void TBillDataChildwin::MoveFocused(int delta) {
    TObjectNode* node = FocusedNode();
    if (!node || !node->ParentNode())
        return;
    const int index = node->IndexInParent() + delta;
    if (index < 0 || index >= node->ParentNode()->NodeCount() || !node->MoveTo(index))
        return;
    showRowOf(node);
    SetModified(true);
}

void TBillDataChildwin::CopySelected() { copyNodes(topSelectedNodes(lstBillList, *FRows)); }

void TBillDataChildwin::PasteRows() {
    TObjectNode* focused = FocusedNode();
    if (pasteBefore(focused, SelectedPage()))
        showRowOf(focused);
}

}  // namespace qv::libraries
