/*
 * Shows a source project beside the open project and copies bill content from one to the other.
 * Loading fills the source tree; choosing a page there fills the row list, and the import handlers
 * pass the two tree selections and the option boxes to the import routines. Results reach the
 * project window through the host interface, and only while that window shows the target project.
 * Tree items and rows hold plain pointers into the projects, so they are cleared before the source
 * goes. FBusy bars a second import while one runs.
 */
#include "exchange/project_file/import_project_file_dlg.h"

#include "app/frame/action_list.h"
#include "app/grid/struct_tree_fill.h"
#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/system/skin_source.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "exchange/import_host.h"
#include "exchange/project_file/bill_match_import.h"
#include "exchange/project_file/source_page_import.h"
#include "model/content/obj_view.h"
#include "model/core/budget_exception.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace qv::exchange {

using model::TObjectNode;

namespace {

// The role holds a row's source node as a void pointer. The row does not own the node, so rows
// must be cleared before the source project is replaced or released.
constexpr int kRowNodeRole = Qt::UserRole + 1;
const QString kDone = QStringLiteral("导入完成。");

// Both kind tests accept null, so callers can pass a tree selection that may be empty.
bool isStructure(const TObjectNode* n) { return n && n->NodeType == model::ntStruct; }
bool isPage(const TObjectNode* n) { return n && n->NodeType == model::ntSheet; }

// The source's structure with its pages: the pages whose bill tab is shown, and every page
// of a node that keeps no tab layout (a file written without one shows its pages all the same).
void fillSourceTree(QTreeWidget* ATree, model::TStructNode* ANode, QTreeWidgetItem* AItem) {
    // The caller creates the item for ANode and this call ties the two together. Pages are added
    // first and child structure nodes after them, each child again with an item made before the
    // recursion.
    app::SetStructTreeNode(AItem, ANode);
    const bool noLayout = ANode->TabSets.GetItemCount() == 0;
    for (int i = 0; i < ANode->GetSheetCount(); ++i)
        if (model::TSheetNode* page = ANode->GetSheetNodes(i);
            page && (noLayout || app::IsSheetTabShown(ANode->TabSets, page->GroupNo)))
            app::SetStructTreeNode(new QTreeWidgetItem(AItem), page);
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        if (model::TStructNode* c = ANode->GetStructNodes(i))
            fillSourceTree(ATree, c, new QTreeWidgetItem(AItem));
}

// Repaints without taking user input: no second import can start inside a running one.
void repaintOnly() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

// The build order matters: actions first, then the buttons that mirror them, then the option
// controls and the lists, and the signal connections last.
TImportProjectFileDlg::TImportProjectFileDlg(QWidget* AParent) : app::TBaseDlg(AParent) {
    setObjectName(QStringLiteral("ImportProjectFileDlg"));
    setWindowTitle(QStringLiteral("工程文件导入"));
    // A tool window over the program that the user keeps beside the project window.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setSizeGripEnabled(true);

    ActionList = new app::TActionList(this);
    const QString cat = QStringLiteral("工程文件导入");
    act_OpenProject = ActionList->Add(QStringLiteral("act_OpenProject"), QStringLiteral("打开工程文件"), cat);
    act_impoarAll = ActionList->Add(QStringLiteral("act_impoarAll"), QStringLiteral("分部分项导入"), cat);
    act_importByBill = ActionList->Add(QStringLiteral("act_importByBill"), QStringLiteral("清单匹配导入"), cat);
    act_ImportByBillTotalProject =
        ActionList->Add(QStringLiteral("act_ImportByBillTotalProject"), QStringLiteral("标段匹配导入"), cat);
    act_ImportByUnit = ActionList->Add(QStringLiteral("act_ImportByUnit"), QStringLiteral("单位匹配导入"), cat);
    act_ImportByPro = ActionList->Add(QStringLiteral("act_ImportByPro"), QStringLiteral("专业匹配导入"), cat);
    act_find = ActionList->Add(QStringLiteral("act_find"), QStringLiteral("查找"), cat);
    actFind_Next = ActionList->Add(QStringLiteral("actFind_Next"), QStringLiteral("下一个"), cat);
    // There is nothing to continue from before a first hit. findFrom enables the action on a hit,
    // and FillSourceRows disables it again when the rows change.
    actFind_Next->setEnabled(false);
    ActionList->SetExecute(act_OpenProject->objectName(), [this](QAction*) { act_OpenProjectExecute(); });
    ActionList->SetExecute(act_impoarAll->objectName(), [this](QAction*) { act_impoarAllExecute(); });
    ActionList->SetExecute(act_importByBill->objectName(), [this](QAction*) { act_importByBillExecute(); });
    ActionList->SetExecute(act_ImportByBillTotalProject->objectName(),
                           [this](QAction*) { act_ImportByBillTotalProjectExecute(); });
    ActionList->SetExecute(act_ImportByUnit->objectName(), [this](QAction*) { act_ImportByUnitExecute(); });
    ActionList->SetExecute(act_ImportByPro->objectName(), [this](QAction*) { act_ImportByProExecute(); });
    ActionList->SetExecute(act_find->objectName(), [this](QAction*) { act_findExecute(); });
    ActionList->SetExecute(actFind_Next->objectName(), [this](QAction*) { actFind_NextExecute(); });
    // One update handler is enough for the import actions, because UpdateActions sets the state of
    // the whole group and not just of the action it is registered for.
    ActionList->SetUpdate(act_impoarAll->objectName(), [this](QAction*) { UpdateActions(); });

    tvStruct = new QTreeWidget;
    tvStruct->setObjectName(QStringLiteral("tvStruct"));
    tvStruct->setHeaderHidden(true);
    tvLoadProject = new QTreeWidget;
    tvLoadProject->setObjectName(QStringLiteral("tvLoadProject"));
    tvLoadProject->setHeaderHidden(true);

    auto* buttons = new QVBoxLayout;
    for (QAction* a : {act_OpenProject, act_impoarAll, act_importByBill, act_ImportByBillTotalProject,
                       act_ImportByUnit, act_ImportByPro}) {
        auto* b = new QPushButton(a->text());
        b->setObjectName(QStringLiteral("btn_") + a->objectName());
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // The button follows its action's enabled state, so UpdateActions deals with actions alone
        // and has no need to know the buttons.
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto* options = new QGroupBox(QStringLiteral("选项"));
    auto* ol = new QVBoxLayout(options);
    ol->addWidget(new QLabel(QStringLiteral("1、清单匹配导入")));
    auto* codeRow = new QHBoxLayout;
    chkCode = new QCheckBox(QStringLiteral("按编号"));
    chkCode->setToolTip(QStringLiteral("清单编号选择9位匹配还是12位匹配"));
    cbbbit = new QComboBox;
    cbbbit->addItems({QStringLiteral("9位"), QStringLiteral("12位")});
    cbbbit->setEnabled(false);
    // The choice of 9 or 12 digits has a meaning only while matching by code is on, so the box
    // follows the check mark.
    connect(chkCode, &QCheckBox::toggled, cbbbit, &QComboBox::setEnabled);
    codeRow->addWidget(chkCode);
    codeRow->addWidget(cbbbit);
    codeRow->addStretch();
    ol->addLayout(codeRow);
    chkName = new QCheckBox(QStringLiteral("按名称"));
    chkName->setChecked(true);
    chkIndStr = new QCheckBox(QStringLiteral("项目特征"));
    chkIndStr->setChecked(true);
    chkUnits = new QCheckBox(QStringLiteral("单位"));
    chkAmount = new QCheckBox(QStringLiteral("工程量"));
    chkhaschild = new QCheckBox(QStringLiteral("匹配清单含有组价"));
    chkBillOnlyRation = new QCheckBox(QStringLiteral("双击清单增加定额"));
    chkAppend = new QCheckBox(QStringLiteral("追加导入"));
    chkAppend->setToolTip(QStringLiteral("适用于分部分项导入，不清空原来的内容，并在后面增加导入的内容。"));
    auto* criteria = new QHBoxLayout;
    for (QCheckBox* c : {chkName, chkIndStr, chkUnits, chkAmount})
        criteria->addWidget(c);
    criteria->addStretch();
    ol->addLayout(criteria);
    ol->addWidget(chkhaschild);
    ol->addWidget(chkBillOnlyRation);
    ol->addWidget(chkAppend);
    auto* colourRow = new QHBoxLayout;
    chkColorTag = new QCheckBox(QStringLiteral("颜色标志"));
    clrbxTag = new QComboBox;
    clrbxTag->setObjectName(QStringLiteral("clrbxTag"));
    // Colour values as the rows store them: blue, green, red bytes from the low end.
    for (const auto& [name, value] : {std::pair{"黄色", 0x00FFFF}, std::pair{"红色", 0x0000FF},
                                      std::pair{"绿色", 0x00FF00}, std::pair{"蓝色", 0xFF0000},
                                      std::pair{"浅绿色", 0xC0DCC0}, std::pair{"粉红色", 0xFF00FF}}) {
        // The stored number has red in its low byte: 0x0000FF is the red entry and 0xFF0000 the
        // blue one. TColorToQColor converts it for the swatch, while the item's data keeps the raw
        // number that matchOptions and the double-click copy read back.
        QPixmap swatch(14, 14);
        swatch.fill(app::TColorToQColor(value));
        clrbxTag->addItem(QIcon(swatch), QString::fromUtf8(name), value);
    }
    colourRow->addWidget(chkColorTag);
    colourRow->addWidget(clrbxTag);
    colourRow->addStretch();
    ol->addLayout(colourRow);
    ol->addStretch();

    auto* middle = new QWidget;
    auto* ml = new QHBoxLayout(middle);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addLayout(buttons);
    ml->addWidget(options);

    auto* band = new QSplitter(Qt::Horizontal);
    band->addWidget(tvStruct);
    band->addWidget(middle);
    band->addWidget(tvLoadProject);
    // Both trees share the extra width. The middle part gets no stretch factor, so buttons and
    // options keep about their own size when the window grows.
    band->setStretchFactor(0, 1);
    band->setStretchFactor(2, 1);

    lstLoadInfo = new QTreeWidget;
    lstLoadInfo->setObjectName(QStringLiteral("lstLoadInfo"));
    lstLoadInfo->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称"),
                                  QStringLiteral("项目特征"), QStringLiteral("单位"), QStringLiteral("工程量")});
    lstLoadInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstLoadInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Equal row heights let Qt skip measuring each row, which counts on pages with many bills. A
    // row with a taller cell would break this promise.
    lstLoadInfo->setUniformRowHeights(true);
    lstLoadInfo->header()->resizeSection(0, 70);
    lstLoadInfo->header()->resizeSection(1, 120);
    lstLoadInfo->header()->resizeSection(2, 260);
    lstLoadInfo->header()->resizeSection(3, 200);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(band);
    split->addWidget(lstLoadInfo);
    split->setStretchFactor(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("关键字：")));
    edtkeyword = new QLineEdit;
    edtkeyword->setObjectName(QStringLiteral("edtkeyword"));
    bottom->addWidget(edtkeyword);
    for (QAction* a : {act_find, actFind_Next}) {
        auto* b = new QPushButton(a->text());
        b->setObjectName(QStringLiteral("btn_") + a->objectName());
        // actFind_Next was disabled before this connection existed, so its change signal has
        // already passed. The state has to be copied once here or the button would start out
        // enabled.
        b->setEnabled(a->isEnabled());
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        bottom->addWidget(b);
    }
    lblMsg = new QLabel;
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    bottom->addWidget(lblMsg, 1);
    pb1 = new QProgressBar;
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->hide();
    bottom->addWidget(pb1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(1100, 700);

    // The connections come after all widgets exist, since the handlers read both trees, the row
    // list and the progress controls.
    connect(tvStruct, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    connect(tvLoadProject, &QTreeWidget::currentItemChanged, this, [this] { sourceSelectionChanged(); });
    connect(lstLoadInfo, &QTreeWidget::itemDoubleClicked, this, [this] { lstLoadInfoDblClick(); });
    connect(edtkeyword, &QLineEdit::returnPressed, act_find, &QAction::trigger);
    ActionList->SetAutoUpdate(true);
}

TImportProjectFileDlg::~TImportProjectFileDlg() = default;

TObjectNode* TImportProjectFileDlg::RowNode(const QTreeWidgetItem* AItem) {
    // The cast back goes to TObjectNode, the very type addRow cast from. Storing a pointer of a
    // derived type instead could give a wrong address here. No item gives null.
    return AItem ? static_cast<TObjectNode*>(AItem->data(0, kRowNodeRole).value<void*>()) : nullptr;
}

TObjectNode* TImportProjectFileDlg::SelectedTarget() const { return app::TreeItemNode(tvStruct->currentItem()); }
TObjectNode* TImportProjectFileDlg::SelectedSource() const { return app::TreeItemNode(tvLoadProject->currentItem()); }

// Null means that no project window is active, that the active one does not take imports, or that
// it shows another project. Callers must test the result each time, as the user can switch windows
// while this one stays open.
IProjectImportHost* TImportProjectFileDlg::activeHost() const {
    auto* host = dynamic_cast<IProjectImportHost*>(app::ActiveChildwin());
    // Only the project the window was opened for is a target.
    return host && FTarget && host->ImportProjectFile() == FTarget ? host : nullptr;
}

// An import needs the target's window active with a structure node and a page in it.
bool TImportProjectFileDlg::projectReady() const {
    IProjectImportHost* host = activeHost();
    if (!host || !host->ImportStructNode() || !host->ImportActivePage())
        return false;
    auto* window = dynamic_cast<app::TBaseChildwin*>(app::ActiveChildwin());
    // A host that is not a TBaseChildwin has no read-only state to ask for and counts as writable.
    return !(window && window->IsReadOnly());
}

void TImportProjectFileDlg::UpdateActions() {
    // A hidden window may outlive its target project: its tree is not read until it shows again.
    if (!isVisible()) {
        for (QAction* a : {act_impoarAll, act_importByBill, act_ImportByBillTotalProject, act_ImportByUnit, act_ImportByPro})
            a->setEnabled(false);
        return;
    }
    // FBusy is tested first, so a running import disables the actions whatever the project window
    // says.
    const bool ready = !FBusy && projectReady();
    const TObjectNode* target = SelectedTarget();
    const TObjectNode* source = SelectedSource();
    act_impoarAll->setEnabled(ready && isPage(source));
    act_importByBill->setEnabled(ready && isPage(source));
    // The whole-project match works from the two roots, so a loaded source is enough and the tree
    // selections do not count.
    act_ImportByBillTotalProject->setEnabled(ready && FSource.File());
    // The parent test leaves out both project roots, which are structure nodes without a parent.
    auto bothStructures = [&] {
        return !FBusy && isStructure(target) && isStructure(source) && target->ParentNode() && source->ParentNode();
    };
    // The lambda has already ruled out a null target when Attrib is read, so the order of the two
    // conditions must stay. The level of the source is not tested here; the handler checks it and
    // shows a warning.
    act_ImportByUnit->setEnabled(bothStructures() && target->Attrib == model::saUnit);
    act_ImportByPro->setEnabled(bothStructures() && target->Attrib == model::saPro);
    act_OpenProject->setEnabled(!FBusy);
}

void TImportProjectFileDlg::setCaption() {
    setWindowTitle(QStringLiteral("工程文件导入 源文件 ") + FSource.Path());
}

void TImportProjectFileDlg::ShowImportProjectFile(documents::TProjectFile* ATarget, const QString& APath,
                                                  model::TSheetNode* APage, model::TStructNode* /*AUnit*/) {
    // The target is set before anything else because activeHost compares the active window's
    // project with it.
    FTarget = ATarget;
    cbbbit->setEnabled(chkCode->isChecked());
    ApplyFontSize(false);
    tvStruct->clear();
    if (FTarget && APage) {
        app::FillStructTreeWithSheets(FTarget, tvStruct);
        app::SelectSheetInTree(APage, tvStruct);
        // Making the page's item current gives the import actions a target at once, without a
        // click by the user.
        for (QTreeWidgetItemIterator it(tvStruct); *it; ++it)
            if (app::TreeItemNode(*it) == APage)
                tvStruct->setCurrentItem(*it);
        tvStruct->expandAll();
    }
    // The active window is asked directly and not through activeHost, so this step does not depend
    // on which project that window shows.
    if (auto* host = dynamic_cast<IProjectImportHost*>(app::ActiveChildwin()))
        host->ImportHideOnEscape(this);
    // On a first opening the window is still hidden here, so the UpdateActions call inside the
    // load disables the import actions. The call after show() is what enables them.
    LoadSourceProject(APath);
    show();
    if (!FPlaced) {
        // First opened in the middle of the screen.
        FPlaced = true;
        // The frame is measured after show(), when the window has its size and title bar. FPlaced
        // makes this happen once, so a later opening keeps the place the user gave the window.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    raise();
    UpdateActions();
}

bool TImportProjectFileDlg::LoadSourceProject(const QString& APath) {
    // The items and rows point into the project that FSource is about to replace, so they go
    // first. After a failed load the tree and the list therefore stay empty.
    tvLoadProject->clear();
    lstLoadInfo->clear();
    FRowOrder.clear();
    // The callback is the way the loader asks for a password; the text entered comes back through
    // AAnswer, and the result tells whether an answer was given.
    const bool ok = FSource.LoadSourceProject(APath, [](QString& AAnswer) {
        return app::ShowInputQueryPassword(QStringLiteral("工程密码保护"), QStringLiteral("输入密码:"), AAnswer);
    });
    if (!ok) {
        // A load can fail without an error text, and then no message appears.
        if (!FSource.Error().isEmpty())
            app::ShowWarning(FSource.Error());
        setWindowTitle(QStringLiteral("工程文件导入"));
        UpdateActions();
        return false;
    }
    setCaption();
    fillSourceTree(tvLoadProject, FSource.File()->StructRoot(), new QTreeWidgetItem(tvLoadProject));
    tvLoadProject->expandAll();
    model::TSheetNode* first = FSource.FirstPage();
    QTreeWidgetItem* item = nullptr;
    // The search stops at the first page in tree order, which need not be the one FirstPage names.
    for (QTreeWidgetItemIterator it(tvLoadProject); *it && !item; ++it)
        if (isPage(app::TreeItemNode(*it)))
            item = *it;
    // Setting the current item runs sourceSelectionChanged, which loads and fills the page, so
    // filling it here as well would do the work twice. Without a page in the tree, for instance
    // when the layout shows no bill tab, the rows come from FirstPage, or stay empty when that is
    // null.
    if (item)
        tvLoadProject->setCurrentItem(item);  // fills the rows of its page
    else
        FillSourceRows(first);
    UpdateActions();
    return true;
}

void TImportProjectFileDlg::sourceSelectionChanged() {
    TObjectNode* n = SelectedSource();
    if (auto* page = dynamic_cast<model::TSheetNode*>(n)) {
        // Page content may not have been read yet. The owning structure node loads its sheets
        // before the rows are built, or the list could show an unread page as empty.
        if (!page->GetIsReLoad())
            if (auto* owner = dynamic_cast<model::TStructNode*>(page->ParentNode()))
                owner->LoadAllSheetsByLazy();
        FillSourceRows(page);
    } else {
        // A structure node or an empty selection has no rows of its own, so the list is emptied
        // and no row of the former page can be double-clicked.
        FillSourceRows(nullptr);
    }
    UpdateActions();
}

// Adds a node and, by recursion, its rows below. Without a parent item the row becomes a top-level
// one.
void TImportProjectFileDlg::addRow(QTreeWidgetItem* AParent, TObjectNode* ANode) {
    auto* item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(lstLoadInfo);
    item->setData(0, kRowNodeRole, QVariant::fromValue(static_cast<void*>(ANode)));
    item->setText(0, ANode->LineNo);
    item->setText(1, ANode->View->GetCode());
    item->setText(2, ANode->View->GetName());
    item->setText(3, ANode->View->IndContent.Text());
    item->setText(4, ANode->View->GetUnits());
    item->setText(5, rtl::FloatToStr(ANode->View->GetAmount()));
    item->setTextAlignment(4, Qt::AlignCenter);
    item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    // The remainder picks the text colour: an Attrib of 130 gives kind 2, the third entry from
    // vcTextBase. A kind that would reach vcBackBase gets an invalid colour and keeps the default
    // text.
    const int kind = int(ANode->Attrib) % 128;
    const app::TClientSystem* system = app::ClientSystem();
    const QColor text = system && app::vcTextBase + kind < app::vcBackBase
                            ? app::TColorToQColor(system->FColors[size_t(app::vcTextBase + kind)])
                            : QColor();
    // NoNodeColor means the row has no colour of its own, and the invalid QColor then leaves the
    // background alone.
    const QColor back = ANode->NodeColor != model::NoNodeColor ? app::TColorToQColor(ANode->NodeColor) : QColor();
    for (int c = 0; c < lstLoadInfo->columnCount(); ++c) {
        if (text.isValid())
            item->setForeground(c, text);
        if (back.isValid())
            item->setBackground(c, back);
    }
    // The row is recorded before its children, so FRowOrder runs from top to bottom as the list
    // does. The search and its "next" step count on this order.
    FRowOrder.push_back(item);
    for (TObjectNode* child : SourceRowChildren(ANode))
        addRow(item, child);
    item->setExpanded(ANode->Expanded);
}

void TImportProjectFileDlg::FillSourceRows(model::TSheetNode* APage) {
    // Painting is held back while the rows are built, so a large page appears in one step. It must
    // be turned on again before leaving.
    lstLoadInfo->setUpdatesEnabled(false);
    lstLoadInfo->clear();
    // clear() has just deleted the items, so the pointers kept for the search have to go with
    // them.
    FRowOrder.clear();
    if (APage)
        for (TObjectNode* n : SourceRowChildren(APage))
            addRow(nullptr, n);
    lstLoadInfo->setUpdatesEnabled(true);
    if (!FRowOrder.empty())
        lstLoadInfo->setCurrentItem(FRowOrder.front());
    // The numbers go into the source nodes, so copies made later carry them; the column
    // keeps the text read when the rows were filled.
    RenumberSourceRows(APage, FSource.File());
    // The last hit belonged to the former rows.
    actFind_Next->setEnabled(false);
}

void TImportProjectFileDlg::act_OpenProjectExecute() {
    app::TShareData* data = app::ShareData();
    // The dialog starts in the folder of the last source file, or with no folder given when none
    // was loaded.
    const QString dir = FSource.Path().isEmpty() ? QString() : QFileInfo(FSource.Path()).absolutePath();
    const QString path = data ? data->AskOpenFileName(QStringLiteral("yss"), QStringLiteral("计价工程文件(*.yss)|*.yss"), dir)
                              : QString();
    // An empty path leaves the loaded source as it is.
    if (path.isEmpty())
        return;
    LoadSourceProject(path);
}

void TImportProjectFileDlg::act_impoarAllExecute() {
    TObjectNode* target = SelectedTarget();
    auto* source = dynamic_cast<model::TSheetNode*>(SelectedSource());
    if (!target || !FTarget || !source)
        return;
    // The routine asks its questions through the callback and returns its messages in the outcome,
    // so it shows no window itself.
    const TImportOutcome o = ImportSourcePage(*FTarget, target, source, chkAppend->isChecked(),
                                              [](const QString& AQuestion) { return app::ConfirmYesNo(AQuestion); });
    if (o.Node) {
        // The tree item refers to the page that took the old one's place.
        if (QTreeWidgetItem* item = tvStruct->currentItem())
            app::SetStructTreeNode(item, o.Node);
        if (IProjectImportHost* host = activeHost())
            host->ImportShowPage(static_cast<model::TSheetNode*>(o.Node));
    }
    // The project window is brought up to date before the messages, so the user reads them with
    // the result in view.
    if (o.Changed)
        afterImport();
    if (!o.Warning.isEmpty())
        app::ShowWarning(o.Warning);
    if (!o.Info.isEmpty())
        app::ShowInfo(o.Info);
}

void TImportProjectFileDlg::lstLoadInfoDblClick() {
    // The test below uses the enabled state of act_impoarAll as its gate, and that state may date
    // from before the user changed windows. It is worked out again first.
    UpdateActions();
    IProjectImportHost* host = activeHost();
    TObjectNode* S = RowNode(lstLoadInfo->currentItem());
    // The row goes to the node focused in the project window, not to the one selected in the
    // target tree.
    TObjectNode* T = host ? host->ImportFocusedNode() : nullptr;
    if (!act_impoarAll->isEnabled() || !S || !T || !FTarget)
        return;
    TRowCopyOptions options;
    options.BillOnlyRation = chkBillOnlyRation->isChecked();
    options.ColorTag = chkColorTag->isChecked();
    options.Color = clrbxTag->currentData().toInt();
    const TImportOutcome o = PlaceSourceRow(*FTarget, S, T, options);
    if (!o.Info.isEmpty()) {
        app::ShowInfo(o.Info);
        return;
    }
    if (!o.Changed)
        return;
    // The page is reloaded and renumbered before the focus is set, so the focus is set on the
    // reloaded page. It goes to the node the outcome names, or stays on T when there is none.
    host->ImportReloadPage();
    host->ImportRefreshSerialNumbers();
    host->ImportFocusNode(o.Node ? o.Node : T);
    host->ImportSetModified();
}

// Reads the controls once, before the run starts, so the whole run uses one set of options.
TMatchImportOptions TImportProjectFileDlg::matchOptions() const {
    TMatchImportOptions o;
    o.Criteria.Code = chkCode->isChecked();
    // Index 0 is the 9-digit entry and index 1 the 12-digit one, in the order the constructor adds
    // them.
    o.Criteria.TwelveDigits = cbbbit->currentIndex() == 1;
    o.Criteria.Name = chkName->isChecked();
    o.Criteria.Features = chkIndStr->isChecked();
    o.Criteria.Unit = chkUnits->isChecked();
    o.Criteria.Amount = chkAmount->isChecked();
    o.HasChild = chkhaschild->isChecked();
    o.ColorTag = chkColorTag->isChecked();
    o.Color = clrbxTag->currentData().toInt();
    return o;
}

void TImportProjectFileDlg::startProgress(int AEnd) {
    // The flag comes before UpdateActions, which reads it to disable opening and importing.
    FBusy = true;
    UpdateActions();
    // Qt shows a range of 0 to 0 as an endless busy bar, so an empty page with AEnd 0 gets the
    // range 0 to 1.
    pb1->setRange(0, std::max(AEnd, 1));
    pb1->setValue(0);
    pb1->show();
    lblMsg->setText(QStringLiteral("导入中..."));
    FPaint.start();
    repaintOnly();
}

void TImportProjectFileDlg::stepProgress(int APos, int AEnd) {
    pb1->setMaximum(std::max(AEnd, 1));
    // QProgressBar ignores a value outside its range, so the position is capped: with APos 7 and
    // AEnd 5 the bar shows 5 and does not stay where it was.
    pb1->setValue(std::min(APos, pb1->maximum()));
    // Repainting at each step would slow down a long import, so at least 100 ms pass between two
    // repaints.
    if (FPaint.elapsed() >= 100) {
        repaintOnly();
        FPaint.restart();
    }
}

void TImportProjectFileDlg::endProgress() {
    pb1->hide();
    lblMsg->setText(kDone);
    // The flag must fall before UpdateActions, or the actions would stay disabled after the
    // import.
    FBusy = false;
    UpdateActions();
}

// Does nothing when the target's window is not the active one.
void TImportProjectFileDlg::afterImport() {
    if (IProjectImportHost* host = activeHost()) {
        host->ImportReloadPage();
        host->ImportRefreshSerialNumbers();
        host->ImportSetModified();
    }
}

void TImportProjectFileDlg::act_importByBillExecute() {
    TObjectNode* target = SelectedTarget();
    TObjectNode* scope = SelectedSource();
    if (!target || !FTarget || !scope)
        return;
    // The bills are matched inside one page, so a selected structure node is refused before the
    // progress display starts.
    auto* page = dynamic_cast<model::TSheetNode*>(target);
    if (!page) {
        app::ShowWarning(QStringLiteral("只能导入分部分项与技术措施!"));
        return;
    }
    startProgress(page->NodeCount());
    QString failure;
    try {
        // The object lives inside the try block, so its destructor has given the target its flags
        // back, after an exception too, before the window reloads the page.
        TBillMatchImport run(*FTarget, matchOptions());
        run.OnProgress = [this](int APos, int AEnd) { stepProgress(APos, AEnd); };
        run.ImportByBill(page, scope);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    endProgress();
    // This also runs after a failure, because bills matched before the exception may already have
    // taken content that the window has to show.
    afterImport();
    if (!failure.isEmpty())
        app::ShowError(failure);
}

void TImportProjectFileDlg::act_ImportByBillTotalProjectExecute() {
    if (!FTarget || !FSource.File())
        return;
    // The run covers the whole target from its root, whatever is selected in the trees.
    model::TStructNode* root = FTarget->StructRoot();
    startProgress(root->NodeCount());
    QString failure;
    try {
        TBillMatchImport run(*FTarget, matchOptions());
        run.OnProgress = [this](int APos, int AEnd) { stepProgress(APos, AEnd); };
        run.ImportByBillTotalProject(root, FSource.File()->StructRoot());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    endProgress();
    afterImport();
    if (!failure.isEmpty())
        app::ShowError(failure);
}

void TImportProjectFileDlg::act_ImportByUnitExecute() {
    auto* target = dynamic_cast<model::TStructNode*>(SelectedTarget());
    auto* source = dynamic_cast<model::TStructNode*>(SelectedSource());
    // The action's state does not cover the level of the source, so both nodes are tested here. A
    // selected page gives null from the cast and gets the same warning.
    if (!FTarget || !target || !source || target->Attrib != model::saUnit || source->Attrib != model::saUnit) {
        app::ShowWarning(QStringLiteral("请选择单位进行匹配导入!"));
        return;
    }
    // No progress is shown for this run, but the flag still keeps UpdateActions from enabling
    // another import.
    FBusy = true;
    QString failure;
    try {
        TBillMatchImport run(*FTarget, matchOptions());
        run.ImportByUnit(target, source);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    FBusy = false;
    afterImport();
    if (!failure.isEmpty())
        app::ShowError(failure);
    else
        app::ShowInfo(kDone);
}

void TImportProjectFileDlg::act_ImportByProExecute() {
    auto* target = dynamic_cast<model::TStructNode*>(SelectedTarget());
    auto* source = dynamic_cast<model::TStructNode*>(SelectedSource());
    // The same test as for units, one kind further: both selections must be trade projects.
    if (!FTarget || !target || !source || target->Attrib != model::saPro || source->Attrib != model::saPro) {
        app::ShowWarning(QStringLiteral("请选择专业进行匹配导入!"));
        return;
    }
    FBusy = true;
    QString failure;
    try {
        TBillMatchImport run(*FTarget, matchOptions());
        run.ImportByPro(target, source);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The flag falls before afterImport and the closing message, so the actions can be enabled
    // again while the message is open.
    FBusy = false;
    afterImport();
    if (!failure.isEmpty())
        app::ShowError(failure);
    else
        app::ShowInfo(kDone);
}

void TImportProjectFileDlg::findFrom(int ARow, const QString& AEndMessage) {
    if (edtkeyword->text().isEmpty())
        return;
    // The texts are copied out row by row in the order of FRowOrder, so the row index of a hit is
    // also the index of its item.
    std::vector<QStringList> rows;
    rows.reserve(FRowOrder.size());
    for (QTreeWidgetItem* item : FRowOrder) {
        QStringList cells;
        for (int c = 0; c < lstLoadInfo->columnCount(); ++c)
            cells << item->text(c);
        rows.push_back(cells);
    }
    const TRowHit hit = FindInSourceRows(rows, edtkeyword->text(), ARow);
    if (!hit.Found()) {
        app::ShowWarning(AEndMessage);
        return;
    }
    QTreeWidgetItem* item = FRowOrder[size_t(hit.Row)];
    // A hit may lie in a closed branch; its parents are opened up to the top so that scrolling can
    // bring it into view.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    // The hit becomes the current row, and that row is where the next search starts.
    lstLoadInfo->setCurrentItem(item, hit.Column);
    lstLoadInfo->scrollToItem(item);
    actFind_Next->setEnabled(true);
}

void TImportProjectFileDlg::act_findExecute() { findFrom(0, QStringLiteral("没有查找到内容")); }

void TImportProjectFileDlg::actFind_NextExecute() {
    const auto at = std::find(FRowOrder.begin(), FRowOrder.end(), lstLoadInfo->currentItem());
    // The search goes on from the row after the current one, so a click on another row moves the
    // start: current index 4 gives 5. Without a current row it starts at 0, and from the last row
    // the start equals the number of rows.
    const int from = at == FRowOrder.end() ? 0 : int(at - FRowOrder.begin()) + 1;
    findFrom(from, QStringLiteral("查找结束"));
}

void TImportProjectFileDlg::done(int AResult) {
    // Closing lets the source project go; a new opening loads the file anew.
    tvStruct->clear();
    // The trees and rows are emptied before FSource.Clear(), since their items point at nodes of
    // the source project.
    tvLoadProject->clear();
    lstLoadInfo->clear();
    FRowOrder.clear();
    FSource.Clear();
    // With no target activeHost gives null, so no project window is taken for one until the next
    // opening sets it.
    FTarget = nullptr;
    app::TBaseDlg::done(AResult);
}

// ---- the one window ----------------------------------------------------------------------------

namespace {
// The QPointer turns null when the main window deletes the dialog as its child, so a later call
// makes a new dialog instead of using a dead pointer.
QPointer<TImportProjectFileDlg>& theWindow() {
    static QPointer<TImportProjectFileDlg> dlg;
    return dlg;
}
}  // namespace

TImportProjectFileDlg* ImportProjectFileDlg() {
    QPointer<TImportProjectFileDlg>& dlg = theWindow();
    if (!dlg)
        dlg = new TImportProjectFileDlg(app::MainWindow());
    return dlg;
}

void ShowImportProjectFile(documents::TProjectFile* ATarget, const QString& APath, model::TSheetNode* APage,
                           model::TStructNode* AUnit) {
    ImportProjectFileDlg()->ShowImportProjectFile(ATarget, APath, APage, AUnit);
}

// Looks at the pointer and does not create the window just to answer.
bool IsImportProjectFileShowing() { return theWindow() && theWindow()->isVisible(); }

bool HideImportProjectFile() {
    if (!theWindow())
        return false;
    // hide() does not pass through done(), so the source project, the rows and the target stay as
    // they are. The answer is true for a window that was already hidden as well.
    theWindow()->hide();
    return true;
}

}  // namespace qv::exchange
