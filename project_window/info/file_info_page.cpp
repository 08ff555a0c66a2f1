/*
 * Shows and edits the info pages of the selected structure node, each either a table of rows or a
 * rich text document, next to the attachments of the project file. ShowNode builds one tab per
 * page and then shows the page the list remembers. Tabs, table rows and attachment entries carry
 * raw pointers to model records that they do not own. User edits reach the model through the
 * change handlers, and FWindow->updating is raised while code fills the widgets so that those
 * handlers stay quiet.
 */
#include "project_window/info/file_info_page.h"

#include "app/frame/action_list.h"
#include "app/windows/base_dlg.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/standard_icons.h"
#include "app/windows/select_dialogs.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/storage/attach_file_list.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "platform/richtext/rtf_document.h"
#include "platform/text/codepage.h"
#include "project_window/dialogs/outside_file.h"
#include "project_window/info/file_info_rules.h"
#include "model/core/model_document.h"
#include "project_window/project_childwin.h"
#include "project_window/side_page_actions.h"
#include "project_window/side_page_layout.h"
#include "project_window/value_lists.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPrinter>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::project_window::info {

using model::TFileInfo;
using model::TFileInfoItem;
using model::TFileInfoList;

namespace {
const QString kRows = QStringLiteral("2、工程信息");
const QString kPages = QStringLiteral("--工程信息页面");
const QString kAttach = QStringLiteral("--工程附件");
// Saving and opening pick the format by the ending of the path: ".json" in any letter case means
// JSON, and any other name is treated as gcxx.
const QString kInfoFilter = QStringLiteral("工程信息(*.gcxx)|*.gcxx|工程信息(*.json)|*.json");


TFileInfoItem* itemOf(QTreeWidgetItem* item) { return RecordOf<TFileInfoItem>(item); }
// A null page counts as "not a document", so callers that need a real table page must test for
// null as well.
bool isDocument(const TFileInfo* page) { return page && page->PageKind == 1; }
// Copies the page's option list into a QStringList; a null page gives an empty list.
QStringList optionLines(const TFileInfo* page) {
    QStringList out;
    for (int i = 0; page && i < page->SelectedSource.Count(); ++i)
        out << page->SelectedSource.Strings(i);
    return out;
}
}  // namespace

// Builds the widgets and connects their signals. The actions come from BuildActions, and the
// contents arrive with ShowNode.
TFileInfoPage::TFileInfoPage(TProjectChildwin* w, QWidget* parent) : QWidget(parent), FWindow(w) {
    setObjectName(QStringLiteral("FileInfo"));
    QSplitter* split = SidePageSplitter(this);
    QVBoxLayout* lv = nullptr;
    QWidget* left = SidePageColumn(split, lv);
    lv->setSpacing(0);
    FPageBar = new QToolBar(left);
    FPageBar->setObjectName(QStringLiteral("tbFileInfoList"));
    lv->addWidget(FPageBar);
    tsFileInfoList = new QTabBar(left);
    tsFileInfoList->setObjectName(QStringLiteral("tsFileInfoList"));
    tsFileInfoList->setExpanding(false);
    tsFileInfoList->setContextMenuPolicy(Qt::ActionsContextMenu);
    lv->addWidget(tsFileInfoList);
    pgcInfo = new QStackedWidget(left);
    lv->addWidget(pgcInfo, 1);
    pnlInfoItem = new QWidget(pgcInfo);
    pnlInfoItem->setObjectName(QStringLiteral("pnlInfoItem"));
    auto* iv = new QVBoxLayout(pnlInfoItem);
    iv->setContentsMargins(0, 0, 0, 0);
    FRowBar = new QToolBar(pnlInfoItem);
    iv->addWidget(FRowBar);
    lstProInfos = new QTreeWidget(pnlInfoItem);
    lstProInfos->setObjectName(QStringLiteral("lstProInfos"));
    lstProInfos->setRootIsDecorated(false);
    lstProInfos->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("*代码"), QStringLiteral("值"),
                                  QStringLiteral("备注"), QStringLiteral("A文本"), QStringLiteral("B文本"),
                                  QStringLiteral("C文本")});
    lstProInfos->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Double click is left out of the triggers on purpose: the itemDoubleClicked handler below
    // decides between the value picker and the plain cell editor.
    lstProInfos->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    lstProInfos->header()->resizeSection(0, 50);
    lstProInfos->header()->resizeSection(1, 120);
    lstProInfos->header()->resizeSection(2, 260);
    auto* look = new TSideGridDelegate(lstProInfos);
    // The tree is flat, so the model row is also the index of the top-level item. The same holds
    // for the look callback.
    look->CanEdit = [this](const QModelIndex& at) {
        return FileInfoCellEditable(FWindow->IsReadOnly(), itemOf(lstProInfos->topLevelItem(at.row())), at.column());
    };
    look->Look = [this](const QModelIndex& at, bool selected) {
        TCellLook l = BaseCellLook(FWindow->IsReadOnly(), selected);
        const TFileInfoItem* item = itemOf(lstProInfos->topLevelItem(at.row()));
        if (!item)
            return l;
        // A row with the code "*" is coloured across all its columns, and this wins over the
        // read-only shading, which covers just the code column and gives way to the selection.
        if (item->fCode == QStringLiteral("*")) {
            l.Background = ThemeColor(27);
            l.Font = ThemeColor(28);
        } else if (item->fReadOnly && at.column() == 1 && !selected) {
            l.Background = InfoBackground();
        }
        // Marks value cells for which the page's option list has an entry under the row's code,
        // the same test that lets a double click open the picker.
        if (at.column() == 2 && item->fCode != QStringLiteral("*") && !isDocument(CurrentFileInfo()))
            l.Mark = OffersValues(optionLines(CurrentFileInfo()), item->fCode);
        return l;
    };
    lstProInfos->setItemDelegate(look);
    iv->addWidget(lstProInfos, 1);
    pgcInfo->addWidget(pnlInfoItem);
    pnlFileDoc = new QWidget(pgcInfo);
    pnlFileDoc->setObjectName(QStringLiteral("pnlFileDoc"));
    auto* dv = new QVBoxLayout(pnlFileDoc);
    dv->setContentsMargins(0, 0, 0, 0);
    tbRich = new QToolBar(pnlFileDoc);
    tbRich->setObjectName(QStringLiteral("tbRich"));
    dv->addWidget(tbRich);
    redtFileDoc = new QTextEdit(pnlFileDoc);
    redtFileDoc->setObjectName(QStringLiteral("redtFileDoc"));
    redtFileDoc->setAcceptRichText(true);
    dv->addWidget(redtFileDoc, 1);
    pgcInfo->addWidget(pnlFileDoc);
    QVBoxLayout* rv = nullptr;
    QWidget* right = SidePageColumn(split, rv);
    FAttachBar = new QToolBar(right);
    rv->addWidget(FAttachBar);
    lvAttach = new QListWidget(right);
    lvAttach->setObjectName(QStringLiteral("lvAttach"));
    lvAttach->setViewMode(QListView::IconMode);
    lvAttach->setIconSize(QSize(32, 32));
    lvAttach->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvAttach->setResizeMode(QListView::Adjust);
    rv->addWidget(lvAttach, 1);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);

    connect(tsFileInfoList, &QTabBar::currentChanged, this, [this](int tab) { tsFileInfoListChange(tab); });
    connect(lstProInfos, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstProInfosEdited(item, col); });
    // In the value column a code with listed options opens the picker; any other cell goes to the
    // inline editor.
    connect(lstProInfos, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int col) {
        if (col == 2 && CurrentFileInfo() && item && OffersValues(optionLines(CurrentFileInfo()), itemOf(item)->fCode))
            lstProInfosDblClick();
        else if (item)
            lstProInfos->editItem(item, col);
    });
    connect(redtFileDoc, &QTextEdit::textChanged, this, [this] { redtFileDocChange(); });
    connect(lvAttach, &QListWidget::itemDoubleClicked, this, [this] {
        if (SelectedAttachment())
            actAttach_OpenExecute();
    });
}

// Registers the actions of the four groups, each with a handler and a test for being enabled. The
// small lambdas are captured by copy because the tests are called after this function has
// returned.
void TFileInfoPage::BuildActions() {
    auto node = [this] { return FWindow->SelectedStructNode() != nullptr; };
    auto edit = [this] { return !FWindow->IsReadOnly(); };
    const TSidePageActionGroup page(FWindow, tsFileInfoList, kPages, FPageBar);
    page("actFileInfoList_Add", "新增信息表", [this] { actFileInfoList_AddExecute(false); }, [=] { return edit() && node(); });
    page("actFileInfoList_AddDoc", "新增编制说明", [this] { actFileInfoList_AddExecute(true); },
         [=, this] { return edit() && node() && nodeList(); });
    // At least one page must stay: the handler selects a neighbouring tab after the removal and
    // needs one to exist.
    page("actFileInfoList_Del", "删除", [this] { actFileInfoList_DelExecute(); },
         [=, this] { return edit() && CurrentFileInfo() && node() && nodeList() && nodeList()->GetItemCount() > 1; });
    page("actFileInfoList_ReName", "重命名...", [this] { actFileInfoList_ReNameExecute(); },
         [=, this] { return edit() && CurrentFileInfo(); });
    page("actFileInfoList_LeftMove", "向左移", [this] { actFileInfoList_MoveExecute(true); }, [=, this] {
        return edit() && CurrentFileInfo() && nodeList() && nodeList()->IndexOf(CurrentFileInfo()) > 0;
    });
    page("actFileInfoList_MoveRight", "向右移", [this] { actFileInfoList_MoveExecute(false); }, [=, this] {
        TFileInfoList* l = nodeList();
        return edit() && CurrentFileInfo() && l && l->IndexOf(CurrentFileInfo()) >= 0 &&
               l->IndexOf(CurrentFileInfo()) < l->GetItemCount() - 1;
    });
    // Create and delete exclude each other through HasFileInfoList, and the root node's list
    // cannot be deleted.
    page("actFileInfoList_Create", "创建结构信息", [this] { actFileInfoList_CreateExecute(); },
         [=, this] { return edit() && node() && !FWindow->SelectedStructNode()->HasFileInfoList(); });
    page("actFileInfoList_Free", "删除结构信息", [this] { actFileInfoList_FreeExecute(); }, [=, this] {
        model::TStructNode* n = FWindow->SelectedStructNode();
        return edit() && n && n->Attrib != model::saRoot && n->HasFileInfoList();
    });
    page("actfileinfo_reload", "刷新", [this] { actfileinfo_reloadExecute(); },
         [this] { return tsFileInfoList->currentIndex() >= 0; });

    // The null test is needed because isDocument also answers false when there is no page.
    auto table = [this] { return CurrentFileInfo() && !isDocument(CurrentFileInfo()); };
    const TSidePageActionGroup row(FWindow, lstProInfos, kRows, FRowBar);
    row("actfileinfo_add", "增加行", [this] { actfileinfo_addExecute(); }, [=] { return edit() && table(); });
    row("actfileinfo_ins", "插入行", [this] { actfileinfo_insExecute(); },
        [=, this] { return edit() && table() && FocusedItem(); });
    // Rows flagged fReadOnly cannot be deleted, although they can still be moved, and new rows can
    // be inserted before them.
    row("actfileinfo_del", "删除行", [this] { actfileinfo_delExecute(); },
        [=, this] { return edit() && table() && FocusedItem() && !FocusedItem()->fReadOnly; });
    row("actfileinfo_EditSelected", "选择值...", [this] { actfileinfo_EditSelectedExecute(); },
        [=, this] { return edit() && table() && FocusedItem() && !FocusedItem()->fCode.isEmpty(); });
    row("actfileinfo_MoveUp", "上移", [this] { actfileinfo_MoveExecute(true); }, [=, this] {
        return edit() && table() && lstProInfos->indexOfTopLevelItem(lstProInfos->currentItem()) > 0;
    });
    // The position must have a successor both among the shown rows and in the page itself, since
    // the handler moves the record and then refills the table.
    row("actfileinfo_MoveDown", "下移", [this] { actfileinfo_MoveExecute(false); }, [=, this] {
        const int at = lstProInfos->indexOfTopLevelItem(lstProInfos->currentItem());
        return edit() && table() && at >= 0 && at < lstProInfos->topLevelItemCount() - 1 &&
               at < CurrentFileInfo()->GetItemCount() - 1;
    });
    row("actfileinfo_saveto", "另存为...", [this] { actfileinfo_savetoExecute(); }, [] { return true; });
    row("actfileinfo_open", "打开...", [this] { actfileinfo_openExecute(); }, edit);

    const TSidePageActionGroup rich(FWindow, redtFileDoc, kPages, tbRich);
    rich("actRich_Print", "打印", [this] { actRich_PrintExecute(); }, [this] { return CurrentFileInfo() != nullptr; });
    rich("actRich_FontEdit1", "设置字体", [this] { actRich_FontEditExecute(); }, edit);
    // Builds a checkable format button. No handler goes to the group because the change needs the
    // new checked state, which only the triggered signal delivers. The change function is copied
    // into the connection, as it must outlive this call.
    auto format = [&](const char* name, const char* caption, std::function<void(QTextCharFormat&, bool)> change) {
        QAction* a = rich(name, caption, {}, edit);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, change](bool on) {
            // The format holds just the one property that was set, so merging it keeps the rest:
            // switching on bold leaves italic text italic.
            QTextCharFormat f;
            change(f, on);
            redtFileDoc->mergeCurrentCharFormat(f);
        });
    };
    format("actRich_EditBold1", "粗体(&B)", [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    format("actRich_EditItalic1", "斜体(&I)", [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    format("actRich_EditUnderline1", "下划线(&U)", [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    format("actRich_EditStrikeOut1", "删除线(&S)", [](QTextCharFormat& f, bool on) { f.setFontStrikeOut(on); });
    rich("actRich_EditBullets1", "序列(&B)", [this] {
        QTextCursor c = redtFileDoc->textCursor();
        if (QTextList* list = c.currentList()) {
            // Taking a block out of a list leaves it indented, so the indent is reset to bring the
            // text back to the margin. The block format is read after the removal; an earlier copy
            // would still refer to the list.
            list->remove(c.block());
            QTextBlockFormat b = c.blockFormat();
            b.setIndent(0);
            c.setBlockFormat(b);
        } else {
            QTextListFormat l;
            l.setStyle(QTextListFormat::ListDisc);
            c.createList(l);
        }
    }, edit);
    rich("actRich_EditAlignLeft1", "居左", [this] { redtFileDoc->setAlignment(Qt::AlignLeft); }, edit);
    rich("actRich_EditAlignRight1", "居右", [this] { redtFileDoc->setAlignment(Qt::AlignRight); }, edit);
    rich("actRich_EditAlignCenter1", "居中", [this] { redtFileDoc->setAlignment(Qt::AlignHCenter); }, edit);
    rich("actRich_EditCut1", "剪切", [this] { redtFileDoc->cut(); }, edit);
    rich("actRich_EditCopy1", "拷贝", [this] { redtFileDoc->copy(); }, edit);
    rich("actRich_EditPaste1", "粘贴", [this] { redtFileDoc->paste(); }, edit);
    rich("actRich_EditUndo1", "撤消", [this] { redtFileDoc->undo(); }, edit);

    const TSidePageActionGroup attach(FWindow, lvAttach, kAttach, FAttachBar);
    attach("actAttach_AddFile", "增加附件", [this] { actAttach_AddFileExecute(); }, edit);
    attach("actAttach_DelFile", "删除附件", [this] { actAttach_DelFileExecute(); },
           [=, this] { return edit() && SelectedAttachment(); });
    attach("actAttach_Open", "打开附件...", [this] { actAttach_OpenExecute(); },
           [this] { return SelectedAttachment() != nullptr; });
    attach("actAttach_Saveto", "另存为...", [this] { actAttach_SavetoExecute(); },
           [this] { return SelectedAttachment() != nullptr; });
    // Besides deciding whether the action is enabled, this test sets its check mark from the
    // selected attachment. The action is looked up by name because the local variable is not yet
    // assigned when the lambda is created.
    QAction* hide = attach("actAttach_Sethide", "隐藏附件", [this] { actAttach_SethideExecute(); }, [this] {
        model::TAttachFile* a = SelectedAttachment();
        const bool on = a && FWindow->HasAdminAccount;
        if (QAction* act = FWindow->WindowActions()->Action(QStringLiteral("actAttach_Sethide")))
            act->setChecked(on && a->Hidden);
        return on;
    });
    hide->setCheckable(true);
    attach("actAttach_Refresh", "刷新", [this] { FillAttachList(); }, [] { return true; });
}

// ---- state ---------------------------------------------------------------------------------------

TFileInfoList* TFileInfoPage::nodeList() const {
    model::TStructNode* n = FWindow->SelectedStructNode();
    return n ? n->GetFileInfoList() : nullptr;
}

// The tab data was stored as void* from a TFileInfo*, so it must be cast back to exactly that
// type. Any code that adds a tab has to set this data too.
TFileInfo* TFileInfoPage::CurrentFileInfo() const {
    const int tab = tsFileInfoList->currentIndex();
    return tab >= 0 ? static_cast<TFileInfo*>(tsFileInfoList->tabData(tab).value<void*>()) : nullptr;
}

// The table keeps its old rows while a document page is shown, so the current row may belong to
// another page. The row counts only if the current page contains its item.
TFileInfoItem* TFileInfoPage::FocusedItem() const {
    TFileInfo* page = CurrentFileInfo();
    TFileInfoItem* item = itemOf(lstProInfos->currentItem());
    return page && item && page->IndexOf(item) >= 0 ? item : nullptr;
}

// True only if the root node is a tender and the file's rule locks tender projects; a missing
// file, root or rule means not locked. Adding, deleting and renaming pages ask it before changing
// anything.
bool TFileInfoPage::tenderLocked() const {
    documents::TProjectFile* f = FWindow->ProFile();
    model::TStructNode* root = f ? dynamic_cast<model::TStructNode*>(f->StructRoot()) : nullptr;
    return root && root->IsTender && f->FileRule && f->FileRule->LockTenderProject;
}

// ---- tabs ----------------------------------------------------------------------------------------

void TFileInfoPage::ShowNode(model::TStructNode* n) {
    TFileInfoList* list = n ? n->GetFileInfoList() : nullptr;
    BuildFileInfoTabs(list);
    FillAttachList();
    actfileinfo_reloadExecute();
    // Without pages the table is emptied, so that no rows of the previously shown node remain.
    if (!list || tsFileInfoList->count() == 0) {
        FillFileInfoRows(nullptr);
        return;
    }
    // The remembered page may lie beyond the tabs: ActivePage 5 with three tabs selects index 2,
    // and a negative one selects 0.
    selectTab(std::clamp(list->ActivePage, 0, tsFileInfoList->count() - 1));
}

// Selects a tab and shows its page exactly once. QTabBar sends no signal when the index is already
// current, so the signal is silenced by the flag and showTab is called directly.
void TFileInfoPage::selectTab(int tab) {
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        tsFileInfoList->setCurrentIndex(tab);
    }
    showTab(tab);
}

void TFileInfoPage::BuildFileInfoTabs(TFileInfoList* list) {
    // Removing and adding tabs changes the current one. Without the flag each change would run
    // showTab, which overwrites ActivePage before ShowNode can read it.
    const model::TFlagGuard guard(FWindow->updating, true);
    while (tsFileInfoList->count() > 0)
        tsFileInfoList->removeTab(0);
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        if (TFileInfo* page = list->GetItems(i)) {
            const int at = tsFileInfoList->addTab(FileInfoTabCaption(page->Codeid, page->Title));
            tsFileInfoList->setTabData(at, QVariant::fromValue<void*>(page));
        }
}

void TFileInfoPage::tsFileInfoListChange(int tab) {
    if (!FWindow->updating)
        showTab(tab);
}

// Fills the view that suits the page's kind. A null page takes the table branch and leaves an
// empty table.
void TFileInfoPage::showTab(int tab) {
    // Loading the document fires textChanged; with the flag up, redtFileDocChange does not write
    // the text just read back into the page or mark the file as modified.
    const model::TFlagGuard guard(FWindow->updating, true);
    TFileInfo* page = tab >= 0 ? static_cast<TFileInfo*>(tsFileInfoList->tabData(tab).value<void*>()) : nullptr;
    if (isDocument(page)) {
        pgcInfo->setCurrentWidget(pnlFileDoc);
        richtext::ReadRtf(page->Content, *redtFileDoc->document());
        redtFileDoc->document()->setModified(false);
    } else {
        pgcInfo->setCurrentWidget(pnlInfoItem);
        FillFileInfoRows(page);
    }
    // The owning list remembers the tab so that ShowNode can return to it. Switching tabs alone
    // does not mark the file as modified.
    if (page && page->Owner)
        page->Owner->ActivePage = tab;
}

// Rebuilds the table from the page, or just empties it for null. The first row becomes current, so
// callers that want another row must select it afterwards.
void TFileInfoPage::FillFileInfoRows(TFileInfo* page) {
    // Setting data and flags on a row fires itemChanged, which would otherwise be taken for a
    // user's edit.
    const model::TFlagGuard guard(FWindow->updating, true);
    lstProInfos->clear();
    for (int i = 0; page && i < page->GetItemCount(); ++i) {
        TFileInfoItem* item = page->GetItems(i);
        if (!item)
            continue;
        // The number comes from the rows already in the table, not from i, so a skipped null item
        // leaves no gap; the count is read before the new row joins.
        auto* row = new QTreeWidgetItem(lstProInfos, FileInfoRowCells(*item, lstProInfos->topLevelItemCount() + 1));
        SetRecordData(row, item);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
    if (lstProInfos->topLevelItemCount() > 0)
        lstProInfos->setCurrentItem(lstProInfos->topLevelItem(0));
}

// Used after a row is removed in place; adding, inserting, moving and opening refill the whole
// table, which numbers it anew.
void TFileInfoPage::renumber() { RenumberTopRows(lstProInfos, FWindow->updating); }

// ---- page actions ----------------------------------------------------------------------------------

void TFileInfoPage::actFileInfoList_AddExecute(bool document) {
    if (tenderLocked()) {
        app::ShowWarning(QStringLiteral("投标文件不能增减页面。"));
        return;
    }
    TFileInfoList* list = nodeList();
    if (!list)
        return;
    // The code starts as "w" and both texts can be changed in the dialog; cancelling leaves the
    // list as it was.
    QString title, code = QStringLiteral("w");
    if (!app::ShowInputQueryCode(QStringLiteral("重命名"), QStringLiteral("页面名称"), title, code))
        return;
    // The new page is emptied before use, so it starts without rows whatever its constructor puts
    // in.
    auto page = std::make_unique<TFileInfo>(list);
    page->ClearItems();
    page->Title = title;
    page->Codeid = code;
    page->PageKind = document ? 1 : 0;
    // The pointer is taken before ownership passes to the list, because the tab still needs it
    // afterwards.
    TFileInfo* raw = page.get();
    list->AddItem(std::move(page));
    int at = 0;
    {
        // The first tab added to an empty bar becomes current and fires its signal before its data
        // is set, so the flag is up until the tab is complete.
        const model::TFlagGuard guard(FWindow->updating, true);
        at = tsFileInfoList->addTab(FileInfoTabCaption(code, title));
        tsFileInfoList->setTabData(at, QVariant::fromValue<void*>(raw));
    }
    selectTab(at);
    FWindow->SetModified(true);
}

void TFileInfoPage::actFileInfoList_DelExecute() {
    if (tenderLocked()) {
        app::ShowWarning(QStringLiteral("投标文件不能增减页面。"));
        return;
    }
    TFileInfo* page = CurrentFileInfo();
    TFileInfoList* list = nodeList();
    if (!page || !list || !app::ConfirmOkCancel(QStringLiteral("删除") + page->Title + QStringLiteral("?")))
        return;
    const int index = list->IndexOf(page);
    if (index < 0)
        return;
    // The tab goes before the page, so no tab points to a deleted record. The flag keeps the tab
    // bar's own choice of a neighbour from being shown.
    const int tab = tsFileInfoList->currentIndex();
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        tsFileInfoList->removeTab(tab);
    }
    list->DeleteItem(index);
    // Prefers the tab to the left: deleting index 2 shows index 1, and deleting index 0 shows the
    // new index 0. The range needs at least one remaining tab.
    const int next = std::clamp(tab - 1, 0, tsFileInfoList->count() - 1);
    selectTab(next);
    FWindow->SetModified(true);
}

void TFileInfoPage::actFileInfoList_ReNameExecute() {
    TFileInfo* page = CurrentFileInfo();
    if (!page)
        return;
    if (tenderLocked()) {
        app::ShowWarning(QStringLiteral("投标文件不能重命名页面。"));
        return;
    }
    // Copies are edited, so cancelling the dialog leaves the page's title and code untouched.
    QString title = page->Title, code = page->Codeid;
    if (!app::ShowInputQueryCode(QStringLiteral("重命名"), QStringLiteral("页面名称"), title, code))
        return;
    page->Title = title;
    page->Codeid = code;
    tsFileInfoList->setTabText(tsFileInfoList->currentIndex(), FileInfoTabCaption(code, title));
    FWindow->SetModified(true);
}

void TFileInfoPage::actFileInfoList_MoveExecute(bool left) {
    TFileInfo* page = CurrentFileInfo();
    TFileInfoList* list = nodeList();
    const int index = page && list ? list->IndexOf(page) : -1;
    const int to = left ? index - 1 : index + 1;
    // The index needs its own test: for a page that is not found it is -1, and a move to the right
    // would give target 0, which passes the range checks. It also comes first so that a null list
    // is not dereferenced.
    if (index < 0 || to < 0 || to >= list->GetItemCount())
        return;
    // List and tab bar are moved together under the flag. The shown page stays the same and needs
    // no reload, so ActivePage, normally set by showTab, is updated by hand.
    const model::TFlagGuard guard(FWindow->updating, true);
    list->Move(index, to);
    tsFileInfoList->moveTab(tsFileInfoList->currentIndex(), to);
    tsFileInfoList->setCurrentIndex(to);
    list->ActivePage = to;
    FWindow->SetModified(true);
}

void TFileInfoPage::actFileInfoList_CreateExecute() {
    model::TStructNode* n = FWindow->SelectedStructNode();
    if (!n || n->HasFileInfoList())
        return;
    // ShowNode runs after the list is created so that its tabs, if it has some, appear at once.
    n->CreateFileInfoList();
    ShowNode(n);
    FWindow->SetModified(true);
}

void TFileInfoPage::actFileInfoList_FreeExecute() {
    model::TStructNode* n = FWindow->SelectedStructNode();
    if (!n || n->Attrib == model::saRoot || !n->HasFileInfoList() ||
        !app::ConfirmOkCancel(QStringLiteral("是否删除信息结构?")))
        return;
    {
        // Tabs and rows point into the list about to be deleted, so both are cleared first, with
        // the flag keeping the handlers from reading them meanwhile.
        const model::TFlagGuard guard(FWindow->updating, true);
        while (tsFileInfoList->count() > 0)
            tsFileInfoList->removeTab(0);
        lstProInfos->clear();
    }
    n->DeleteFileInfoList();
    // Asks the node again for its list, so the page shows whatever GetFileInfoList returns after
    // the deletion.
    ShowNode(n);
    FWindow->SetModified(true);
}

// Shows the three text columns to administrator accounts only. It does not read the rows again.
void TFileInfoPage::actfileinfo_reloadExecute() {
    for (int col : {4, 5, 6})
        lstProInfos->setColumnHidden(col, !FWindow->HasAdminAccount);
}

// ---- rows ------------------------------------------------------------------------------------------

void TFileInfoPage::lstProInfosEdited(QTreeWidgetItem* row, int col) {
    TFileInfo* page = CurrentFileInfo();
    TFileInfoItem* item = itemOf(row);
    if (FWindow->updating || !page || !item)
        return;
    if (CommitFileInfoCell(*page, *item, col, row->text(col)))
        FWindow->SetModified(true);
}

void TFileInfoPage::actfileinfo_addExecute() {
    TFileInfo* page = CurrentFileInfo();
    if (!page || isDocument(page) || FWindow->IsReadOnly())
        return;
    // The new item goes to the end of the page, so after the refill the last row is the one to
    // select.
    page->AddRow(std::make_unique<TFileInfoItem>());
    FillFileInfoRows(page);
    lstProInfos->setCurrentItem(lstProInfos->topLevelItem(lstProInfos->topLevelItemCount() - 1));
    FWindow->SetModified(true);
}

void TFileInfoPage::actfileinfo_insExecute() {
    TFileInfo* page = CurrentFileInfo();
    TFileInfoItem* focused = FocusedItem();
    if (!page || !focused || FWindow->IsReadOnly())
        return;
    const int at = page->IndexOf(focused);
    // The new row takes the place of the focused one, which moves down: inserting at index 2 puts
    // the old row at 3 and selects the new one at 2.
    page->InsertItem(at, std::make_unique<TFileInfoItem>());
    FillFileInfoRows(page);
    lstProInfos->setCurrentItem(lstProInfos->topLevelItem(at));
    FWindow->SetModified(true);
}

void TFileInfoPage::actfileinfo_delExecute() {
    TFileInfo* page = CurrentFileInfo();
    TFileInfoItem* focused = FocusedItem();
    // The question comes last in the condition, so it appears only when the row can really be
    // deleted.
    if (!page || !focused || focused->fReadOnly || FWindow->IsReadOnly() || !app::ConfirmYesNo(QStringLiteral("删除?")))
        return;
    lstProInfos->closePersistentEditor(lstProInfos->currentItem(), lstProInfos->currentColumn());
    // The index is taken while the item is still in the page, and the table row is removed before
    // the item, so the row's pointer never outlives its record.
    const int at = page->IndexOf(focused);
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        delete lstProInfos->currentItem();
    }
    page->DelItem(at);
    renumber();
    FWindow->SetModified(true);
}

void TFileInfoPage::actfileinfo_MoveExecute(bool up) {
    TFileInfo* page = CurrentFileInfo();
    TFileInfoItem* focused = FocusedItem();
    const int at = page && focused ? page->IndexOf(focused) : -1;
    const int to = up ? at - 1 : at + 1;
    // As with pages, an item that is not found gives -1, and moving down would turn that into the
    // valid-looking target 0.
    if (at < 0 || to < 0 || to >= page->GetItemCount())
        return;
    page->Move(at, to);
    FillFileInfoRows(page);
    lstProInfos->setCurrentItem(lstProInfos->topLevelItem(to));
    FWindow->SetModified(true);
}

void TFileInfoPage::actfileinfo_EditSelectedExecute() {
    TFileInfo* page = CurrentFileInfo();
    TFileInfoItem* item = FocusedItem();
    QTreeWidgetItem* row = lstProInfos->currentItem();
    if (!page || !item || !row || item->fCode.isEmpty())
        return;
    // The dialog works on a copy of the option lines. Cancelling drops the copy, and it is stored
    // in the page only if the dialog reports that it was edited.
    QStringList values = optionLines(page);
    QString chosen = item->fValue;
    bool edited = false;
    if (!app::ShowSelectedValue(values, item->fCode, chosen, edited))
        return;
    QString value, remark;
    bool hasRemark = false;
    // A choice can carry a remark along with its value. Without one, the row's existing remark is
    // kept.
    SplitChoice(chosen, value, remark, hasRemark);
    row->setText(2, value);  // committed through the edit handler
    if (hasRemark)
        row->setText(3, remark);
    if (edited)
        page->SelectedSource.Assign(values);
    FWindow->SetModified(true);
}

// Offers the listed options for the current row's code below its value cell and puts the chosen
// one into the row.
void TFileInfoPage::lstProInfosDblClick() {
    TFileInfo* page = CurrentFileInfo();
    QTreeWidgetItem* row = lstProInfos->currentItem();
    TFileInfoItem* item = FocusedItem();
    if (FWindow->IsReadOnly() || !page || !row || !item || lstProInfos->currentColumn() != 2)
        return;
    const QStringList choices = ValueChoices(optionLines(page), item->fCode);
    if (!OffersValues(optionLines(page), item->fCode))
        return;
    const QRect cell = lstProInfos->visualItemRect(row);
    // The position within the viewport takes horizontal scrolling into account, so the picker
    // follows the column.
    const int left = lstProInfos->header()->sectionViewportPosition(2);
    const QPoint at = lstProInfos->viewport()->mapToGlobal(QPoint(left + lstProInfos->x(), cell.top() - 1));
    // This is -1 when the present value is not among the choices, so nothing valid is preselected.
    const int preselect = int(choices.indexOf(item->fValue));
    const int chosen = RunValuePicker(FWindow, choices, preselect, at, lstProInfos->header()->sectionSize(2));
    if (chosen < 0)
        return;
    QString value, remark;
    bool hasRemark = false;
    SplitChoice(choices.value(chosen), value, remark, hasRemark);
    // The updating flag is down here, so setting the text fires itemChanged and lstProInfosEdited
    // commits the value to the item.
    row->setText(2, value);
    if (hasRemark)
        row->setText(3, remark);
    FWindow->SetModified(true);
}

void TFileInfoPage::actfileinfo_savetoExecute() {
    TFileInfo* page = CurrentFileInfo();
    if (!page)
        return;
    const QString path = AskSavePath(QStringLiteral("gcxx"), kInfoFilter, page->Title);
    if (path.isEmpty())
        return;
    bool ok = false;
    if (path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves an existing file as it was.
        QSaveFile out(path);
        ok = out.open(QIODevice::WriteOnly) && out.write(page->SavetoJSON().toUtf8()) >= 0 && out.commit();
    } else {
        ok = page->Savetofile(path);
    }
    if (!ok)
        app::ShowWarning(QStringLiteral("保存文件出错。"));
}

void TFileInfoPage::actfileinfo_openExecute() {
    TFileInfo* page = CurrentFileInfo();
    if (!page || FWindow->IsReadOnly())
        return;
    const QString path = AskOpenPath(QStringLiteral("gcxx"), kInfoFilter);
    if (path.isEmpty())
        return;
    // The file is read into a separate page first, so an unreadable or too new file leaves the
    // current page unchanged.
    TFileInfo scratch(nullptr);
    TOutsideRead read;
    if (path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
        QFile in(path);
        read = ReadOutside([&] {
            return in.open(QIODevice::ReadOnly) && scratch.LoadfromJSON(QString::fromUtf8(in.readAll()));
        });
    } else {
        read = ReadOutsideFile(scratch, path);
    }
    if (!read.Ok()) {
        ShowTooNew(read);
        return;
    }
    // The copy overwrites title and code as well. After a JSON import the page gets its own back,
    // while a gcxx file brings its title and code along.
    const QString title = page->Title, code = page->Codeid;
    // The contents are copied into the existing page object, so the pointer held by the tab stays
    // valid.
    if (!CopyThroughStream(scratch, *page))
        return;
    if (path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
        page->Title = title;
        page->Codeid = code;
    }
    tsFileInfoList->setTabText(tsFileInfoList->currentIndex(), FileInfoTabCaption(page->Codeid, page->Title));
    // The rows pointed to the items from before the copy and have to be rebuilt from the new ones.
    FillFileInfoRows(page);
    FWindow->SetModified(true);
}

// ---- document ----------------------------------------------------------------------------------------

void TFileInfoPage::redtFileDocChange() {
    TFileInfo* page = CurrentFileInfo();
    if (FWindow->updating || !isDocument(page))
        return;
    page->Content = richtext::WriteRtf(*redtFileDoc->document());
    FWindow->SetModified(true);
}

void TFileInfoPage::actRich_PrintExecute() {
    TFileInfo* page = CurrentFileInfo();
    if (!page || !app::ConfirmOkCancel(QStringLiteral("确定是否打印?")))
        return;
    // The confirmation is the only question asked; no print dialog follows, so the printer's
    // default settings apply.
    QPrinter printer;
    printer.setDocName(page->Title);
    redtFileDoc->print(&printer);
}

void TFileInfoPage::actRich_FontEditExecute() {
    bool ok = false;
    // The dialog starts from the font at the cursor. The result is applied to the selection, or to
    // text typed next if nothing is selected.
    const QFont font = QFontDialog::getFont(&ok, redtFileDoc->currentFont(), this);
    if (!ok || FWindow->IsReadOnly())
        return;
    QTextCharFormat f;
    f.setFont(font);
    redtFileDoc->mergeCurrentCharFormat(f);
    FWindow->SetModified(true);
}

// ---- attachments ----------------------------------------------------------------------------------------

model::TAttachFile* TFileInfoPage::SelectedAttachment() const {
    QListWidgetItem* item = lvAttach->currentItem();
    return item && item->isSelected() ? static_cast<model::TAttachFile*>(item->data(Qt::UserRole).value<void*>())
                                      : nullptr;
}

void TFileInfoPage::FillAttachList() {
    // Entries hold raw pointers, so the list has to be refilled whenever an attachment is added or
    // removed.
    lvAttach->clear();
    documents::TProjectFile* f = FWindow->ProFile();
    model::TAttachFileList* list = f ? f->AttachFileList.get() : nullptr;
    const bool ids = FWindow->HasAdminAccount;
    const QMimeDatabase mimes;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        model::TAttachFile* a = list->Items(i);
        // Hidden attachments are listed only for administrator accounts, which also see the id:
        // "plan" with id 3 appears as "plan(3)".
        if (!a || (!ids && a->Hidden))
            continue;
        const QString caption = ids ? QStringLiteral("%1(%2)").arg(a->Name).arg(a->Id) : a->Name;
        // Only the extension decides the type, so a made-up name such as "x.pdf" is enough and no
        // file has to exist.
        const QMimeType mime = mimes.mimeTypeForFile(QStringLiteral("x") + a->Ext, QMimeDatabase::MatchExtension);
        // Tries the icon of the exact type, then the generic one, and falls back to the plain file
        // icon if the theme has neither.
        QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
        if (icon.isNull())
            icon = app::StandardIcon(this, QStyle::SP_FileIcon);
        auto* item = new QListWidgetItem(icon, caption, lvAttach);
        item->setData(Qt::UserRole, QVariant::fromValue<void*>(a));
    }
}

void TFileInfoPage::actAttach_AddFileExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || FWindow->IsReadOnly())
        return;
    // Attachments can be added only once the project has a working file name, that is, after it
    // has been saved.
    if (f->WorkFileName.isEmpty()) {
        app::ShowWarning(QStringLiteral("请保存文件后才能增加附件"));
        return;
    }
    const QString path = AskOpenPath(QString(), QStringLiteral("所有文件|*.*"));
    if (path.isEmpty())
        return;
    // The name loses only its last suffix: "plan.v2.pdf" is stored as "plan.v2". A negative result
    // means nothing was added, so the file is not marked as modified.
    if (f->AttachFileList->AddFile(QFileInfo(path).completeBaseName(), false, path) < 0)
        return;
    FillAttachList();
    FWindow->SetModified(true);
}

void TFileInfoPage::actAttach_DelFileExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    model::TAttachFile* a = SelectedAttachment();
    if (!f || !a || FWindow->IsReadOnly())
        return;
    if (!app::ConfirmYesNo(QStringLiteral("删除附件-%1%2").arg(a->Name, a->Ext)))
        return;
    // After a successful deletion the refill drops the entry that still points to the removed
    // attachment.
    if (f->AttachFileList->DeleteItem(a)) {
        FillAttachList();
        FWindow->SetModified(true);
    }
}

void TFileInfoPage::actAttach_SethideExecute() {
    model::TAttachFile* a = SelectedAttachment();
    if (!a || !FWindow->HasAdminAccount)
        return;
    // The flag is set directly on the attachment, so the list has to be told of the change
    // separately. No refill is needed: an administrator sees hidden entries anyway, and the
    // caption does not show the flag.
    a->Hidden = !a->Hidden;
    if (documents::TProjectFile* f = FWindow->ProFile())
        f->AttachFileList->Changed = true;
    FWindow->SetModified(true);
}

// Writes the attachment to a temporary file and opens it with the desktop's program for it.
// Returns the path, or an empty string when nothing was written; the path does not tell whether a
// program really started. Changes made to the temporary copy are not read back here.
QString TFileInfoPage::actAttach_OpenExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    model::TAttachFile* a = SelectedAttachment();
    if (!f || !a)
        return {};
    // Without a client system the platform's temporary folder is used. The folder is created if
    // needed, as writing would fail without it.
    const QString dir = app::ClientSystem() ? app::ClientSystem()->GetTempDir() : QDir::tempPath();
    QDir().mkpath(dir);
    const QString path = AttachmentTempPath(dir, a->Name, a->Ext);
    // The type is judged by the extension alone and before anything is written. Its ancestors are
    // passed too, so a type derived from a refused one can be recognised.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!OpenableMimeType(mime.name(), mime.allAncestors())) {
        app::ShowWarning(QStringLiteral("附件是程序或脚本，不能直接打开，请用“另存为...”保存后查看。"));
        return {};
    }
    if (!f->AttachFileList->AttachFileSaveToFile(f->AttachFileList->IndexOf(a), path))
        return {};
    // Leaves only reading and writing for the owner, without execute permission or access for
    // others.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return path;
}

void TFileInfoPage::actAttach_SavetoExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    model::TAttachFile* a = SelectedAttachment();
    if (!f || !a)
        return;
    // The default suffix is passed without its dot, while filter and file name keep it: ".pdf"
    // gives "pdf", "*.pdf" and "plan.pdf".
    const QString ext = a->Ext.startsWith(u'.') ? a->Ext.mid(1) : a->Ext;
    const QString path = AskSavePath(ext, QStringLiteral("文件(*%1)|*%2").arg(a->Ext, a->Ext), a->Name + a->Ext);
    if (path.isEmpty())
        return;
    if (f->AttachFileList->AttachFileSaveToFile(f->AttachFileList->IndexOf(a), path))
        app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("另存为"), QStringLiteral("另存为成功"));
    else
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("另存为"), QStringLiteral("另存出现异常错误。"));
}

}  // namespace qv::project_window::info
