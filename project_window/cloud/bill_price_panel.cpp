/*
 * Shows the entries of the shared bill price library as a tree and lets the user search, download,
 * delete, insert and upload them. Selecting a specialty or a structure node leads to
 * LoadBillPriceList, which sets the specialty code and has fillList build the tree; selecting a
 * row downloads its bill if needed and fills the two detail views. Rows keep plain pointers to
 * library entries and to child nodes of a loaded bill, so they are valid only as long as those
 * objects. Cloud actions depend on a signed-in user, which updateActions turns into enabled
 * states.
 */
#include "project_window/cloud/bill_price_panel.h"

#include "app/frame/action_list.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/windows/share_data.h"
#include "cloud/cloud_file_store.h"
#include "cloud/coop_account.h"
#include "cloud/coop_session.h"
#include "cloud/projects/cloud_main_actions.h"
#include "cloud/extras/bill_price_exchange.h"
#include "cloud/extras/bill_price_tree.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "project_window/cloud/bill_price_presenter.h"
#include "project_window/library_dock.h"
#include "project_window/project_childwin.h"
#include "app/grid/budget_tree_list.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// Lets a QVariant carry the entry pointer, which the tree rows store under Qt::UserRole.
Q_DECLARE_METATYPE(qv::cloud::TBillPrice*)

namespace qv::project_window::cloud_panels {

namespace {

// Gives null both when there is no user and when the user is not logged in to the joint service,
// so callers need a single test.
const app::TUserClass* signedIn() {
    const app::TUserClass* user = cloud::CoopUser();
    return user && user->IsJointLoggedIn() ? user : nullptr;
}

// The code is the part of the node's database index after the semicolon; a null node gives an
// empty code.
QString specialtyCodeOf(const model::TStructNode* ANode) {
    return ANode ? cloud::TextAfterSemicolon(ANode->DataBaseIndexStr) : QString();
}

// Adds one level and calls itself for the children. A null parent makes top-level rows. Rows
// without a price, such as headings, get no entry pointer, and EntryOf then returns null for them.
void addRows(QTreeWidgetItem* AParent, QTreeWidget* ATree, const std::vector<cloud::TBillPriceRow>& ARows) {
    for (const cloud::TBillPriceRow& r : ARows) {
        auto* item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(ATree);
        item->setText(0, r.Text);
        if (r.Price) {
            item->setData(0, Qt::UserRole, QVariant::fromValue(r.Price));
            // Entries not yet downloaded are drawn grey.
            if (!r.Price->Node)
                item->setForeground(0, ATree->palette().brush(QPalette::Disabled, QPalette::Text));
        }
        addRows(item, ATree, r.Children);
    }
}

}  // namespace

// Builds the widgets first, then the actions, then the connections, and sets the action states
// last, because updateActions reads the search field, the current row and the actions.
TBillPricePanel::TBillPricePanel(TProjectChildwin& AWindow, QWidget* AParent) : QWidget(AParent), W(AWindow) {
    setObjectName(QStringLiteral("tsBillPrice"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    cbbBillPriceSource = new QComboBox(this);
    cbbBillPriceSource->setObjectName(QStringLiteral("cbbBillPriceSource"));
    cbbSpecType = new QComboBox(this);
    cbbSpecType->setObjectName(QStringLiteral("cbbSpecType"));
    edtFindText = new QLineEdit(this);
    edtFindText->setObjectName(QStringLiteral("edtFindText"));
    btnBillPrice_Find = new QPushButton(QStringLiteral("查找"), this);
    btnBillPrice_Find->setObjectName(QStringLiteral("btnBillPrice_Find"));
    bar->addWidget(cbbBillPriceSource);
    bar->addSpacing(3);
    bar->addWidget(cbbSpecType);
    bar->addSpacing(5);
    bar->addWidget(edtFindText);
    bar->addSpacing(5);
    bar->addWidget(btnBillPrice_Find);
    bar->addStretch();
    v->addLayout(bar);

    auto* split = new QSplitter(Qt::Vertical, this);
    lstBillPrice = new QTreeWidget(split);
    lstBillPrice->setObjectName(QStringLiteral("lstBillPrice"));
    lstBillPrice->setHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("单价")});
    auto* features = new QWidget(split);
    auto* fv = new QVBoxLayout(features);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->addWidget(new QLabel(QStringLiteral(" 项目特征："), features));
    mmoBillPriceIndContent = new QPlainTextEdit(features);
    mmoBillPriceIndContent->setObjectName(QStringLiteral("mmoBillPriceIndContent"));
    mmoBillPriceIndContent->setReadOnly(true);
    fv->addWidget(mmoBillPriceIndContent);
    auto* rations = new QWidget(split);
    auto* rv = new QVBoxLayout(rations);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(new QLabel(QStringLiteral(" 组价内容:"), rations));
    lstBillPriceRation = new QTreeWidget(rations);
    lstBillPriceRation->setObjectName(QStringLiteral("lstBillPriceRation"));
    lstBillPriceRation->setHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("单价")});
    lstBillPriceRation->setRootIsDecorated(false);
    rv->addWidget(lstBillPriceRation);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(2, 2);
    v->addWidget(split, 1);

    actBillPrice_Find = new QAction(QStringLiteral("查找"), this);
    actBillPrice_Find->setObjectName(QStringLiteral("actBillPrice_Find"));
    actBillPrice_UpdateData = new QAction(QStringLiteral("更新清单组价列表"), this);
    actBillPrice_UpdateData->setObjectName(QStringLiteral("actBillPrice_UpdateData"));
    actBillPrice_DownLoad = new QAction(QStringLiteral("下载组价分析"), this);
    actBillPrice_DownLoad->setObjectName(QStringLiteral("actBillPrice_DownLoad"));
    // Stays out of the context menu; the download runs when a row without a loaded bill becomes
    // current.
    actBillPrice_DownLoad->setVisible(false);
    actBillPrice_Delete = new QAction(QStringLiteral("删除组价分析"), this);
    actBillPrice_Delete->setObjectName(QStringLiteral("actBillPrice_Delete"));
    lstBillPrice->setContextMenuPolicy(Qt::ActionsContextMenu);
    lstBillPrice->addActions({actBillPrice_UpdateData, actBillPrice_DownLoad, actBillPrice_Delete});
    LayoutBillPricePanel();

    // The button and the Return key both go through the action, so a disabled action (empty search
    // text) blocks both.
    connect(btnBillPrice_Find, &QPushButton::clicked, actBillPrice_Find, &QAction::trigger);
    connect(edtFindText, &QLineEdit::returnPressed, actBillPrice_Find, &QAction::trigger);
    connect(actBillPrice_Find, &QAction::triggered, this, [this] { actBillPrice_FindExecute(); });
    connect(actBillPrice_UpdateData, &QAction::triggered, this, [this] { actBillPrice_UpdateDataExecute(); });
    connect(actBillPrice_DownLoad, &QAction::triggered, this, [this] { actBillPrice_DownLoadExecute(); });
    connect(actBillPrice_Delete, &QAction::triggered, this, [this] { actBillPrice_DeleteExecute(); });
    connect(edtFindText, &QLineEdit::textChanged, this, [this] { updateActions(); });
    // The row is handled before the actions are updated, because handling it may download the bill
    // and so change whether a download is still possible.
    connect(lstBillPrice, &QTreeWidget::currentItemChanged, this, [this] {
        lstBillPriceChangeNode();
        updateActions();
    });
    connect(lstBillPrice, &QTreeWidget::itemDoubleClicked, this, [this] { lstBillPriceDblClick(); });
    connect(lstBillPriceRation, &QTreeWidget::itemDoubleClicked, this, [this] { lstBillPriceRationDblClick(); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so code
    // that presets either combo box does not cause a second load.
    connect(cbbBillPriceSource, &QComboBox::activated, this, [this](int i) {
        if (!signedIn())
            return;
        cloud::BillPriceLibrary().SetWorkGroupGUID(cbbBillPriceSource->itemData(i).toString());
        fillList(W.SelectedStructNode());
    });
    connect(cbbSpecType, &QComboBox::activated, this, [this](int) {
        // Choosing the specialty already loaded does nothing. The comparison ignores case and uses
        // the name kept from the last choice or structure node.
        if (!signedIn() || cbbSpecType->currentText().compare(LastSpecType, Qt::CaseInsensitive) == 0)
            return;
        LastSpecType = cbbSpecType->currentText();
        LoadBillPriceList(static_cast<model::TStructNode*>(cbbSpecType->currentData().value<void*>()));
    });
    updateActions();
}

// Rows carry their whole text in column 0, so columns 1 to 3 and the header are hidden and long
// text wraps.
void TBillPricePanel::LayoutBillPricePanel() {
    for (int c = 1; c < 4; ++c)
        lstBillPrice->setColumnHidden(c, true);
    lstBillPrice->setHeaderHidden(true);
    lstBillPrice->setRootIsDecorated(true);
    lstBillPrice->header()->setStretchLastSection(true);
    lstBillPrice->setWordWrap(true);
    cbbBillPriceSource->setFixedWidth(80);
    cbbSpecType->setFixedWidth(80);
    edtFindText->setFixedWidth(97);
    btnBillPrice_Find->setFixedWidth(54);
    btnBillPrice_Find->setFixedHeight(edtFindText->sizeHint().height());
}

// May be called again: the tab is added only if it is not there yet, and the save menu only if its
// action does not exist. The part for the menu is skipped until the bill grid exists, so a later
// call can still add it.
void TBillPricePanel::Attach() {
    if (W.LibraryDock && W.LibraryDock->sbxpgcDB && W.LibraryDock->sbxpgcDB->indexOf(this) < 0)
        W.LibraryDock->sbxpgcDB->addTab(this, QStringLiteral("组价库"));
    if (act_SaveBillPrice || !W.lstBudgetNode)
        return;
    // "另存组价库" in the bill grid's pop-up: its entries are made when it first opens while
    // a cloud user is signed in.
    tbxsbmntmSaveBillPrice = new QMenu(QStringLiteral("另存组价库"), W.lstBudgetNode);
    tbxsbmntmSaveBillPrice->setObjectName(QStringLiteral("tbxsbmntmSaveBillPrice"));
    act_SaveBillPrice = tbxsbmntmSaveBillPrice->menuAction();
    act_SaveBillPrice->setObjectName(QStringLiteral("act_SaveBillPrice"));
    W.lstBudgetNode->addAction(act_SaveBillPrice);
    // Only the default policy is replaced. A grid that already has its own way of showing a menu
    // keeps it.
    if (W.lstBudgetNode->contextMenuPolicy() == Qt::DefaultContextMenu)
        W.lstBudgetNode->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(tbxsbmntmSaveBillPrice, &QMenu::aboutToShow, this, [this] {
        // The entries are built once and reused at later openings, since the menu is then no
        // longer empty.
        if (signedIn() && tbxsbmntmSaveBillPrice->isEmpty())
            BuildSaveBillPriceMenu(tbxsbmntmSaveBillPrice);
    });
    updateActions();
}

// Call this after a change of user, current row, search text or loaded bill; the states are
// computed afresh from these and nothing is remembered.
void TBillPricePanel::updateActions() {
    const app::TUserClass* user = signedIn();
    const cloud::TCoopAccount account = user ? cloud::ReadCoopAccount(*user) : cloud::TCoopAccount();
    actBillPrice_Find->setEnabled(!edtFindText->text().isEmpty());
    btnBillPrice_Find->setEnabled(actBillPrice_Find->isEnabled());
    actBillPrice_UpdateData->setEnabled(user);
    cloud::TBillPrice* entry = EntryOf(lstBillPrice->currentItem());
    // A row can be downloaded only if it has an entry whose bill is not loaded yet.
    actBillPrice_DownLoad->setEnabled(entry && !entry->Node);
    // Deletion needs a signed-in user whose JointLevel is 0 as well as a current row. A heading
    // row also passes this test, and the delete handler then returns without doing anything.
    actBillPrice_Delete->setEnabled(user && account.JointLevel == 0 && lstBillPrice->currentItem());
    if (act_SaveBillPrice) {
        act_SaveBillPrice->setVisible(user);
        act_SaveBillPrice->setEnabled(user && !W.IsReadOnly());
    }
}

// Null means either no row or a row without an entry, so callers may pass currentItem() or
// topLevelItem(0) unchecked.
cloud::TBillPrice* TBillPricePanel::EntryOf(QTreeWidgetItem* ARow) const {
    return ARow ? ARow->data(0, Qt::UserRole).value<cloud::TBillPrice*>() : nullptr;
}

void TBillPricePanel::FillSpecialtyTypes() {
    cbbSpecType->clear();
    documents::TProjectFile* file = W.ProFile();
    if (!file)
        return;
    // The template flag is switched on to reach the template tree and put back afterwards, so the
    // file's own setting survives this call.
    const bool was = file->TemplateLoaded();
    file->SetTemplateLoaded(true);
    // Walks the template structure from its root and keeps the saPro nodes. The node pointer goes
    // into the item data, where the combo box handler and ShowBillPriceForStructNode pick it up.
    if (model::TStructRoot* root = file->TemplateNodeRoot())
        for (model::TObjectNode* n = root; n; n = n->GetStructNext2())
            if (n->Attrib == model::saPro)
                cbbSpecType->addItem(n->View ? n->View->GetName() : QString(), QVariant::fromValue<void*>(n));
    file->SetTemplateLoaded(was);
}

// The data of the chosen item is what fillList passes on as the source and what the combo box
// handler sets as the work group. The first two items are fixed, so three work groups give five
// items.
void TBillPricePanel::FillBillPriceSources() {
    cbbBillPriceSource->clear();
    const app::TUserClass* user = signedIn();
    cbbBillPriceSource->addItem(QStringLiteral("全部"), QString());
    cbbBillPriceSource->addItem(QStringLiteral("个人组价库"), user ? cloud::ReadCoopAccount(*user).JointUserId : QString());
    for (const cloud::TWorkGroupInfo& g : cloud::CoopWorkGroups())
        cbbBillPriceSource->addItem(g.Name + QStringLiteral("组价库"), g.ID);
}

// Follows the structure tree. Without a signed-in user the three views are emptied; otherwise the
// specialty box is aligned with the node and the list is loaded once at the end.
void TBillPricePanel::ShowBillPriceForStructNode(model::TStructNode* ANode) {
    if (!signedIn()) {
        lstBillPrice->clear();
        mmoBillPriceIndContent->clear();
        lstBillPriceRation->clear();
        updateActions();
        return;
    }
    if (ANode && ANode->Attrib == model::saPro) {
        // The specialty of the trade project: the template item of its trade (or library).
        for (int i = 0; i < cbbSpecType->count(); ++i) {
            auto* t = static_cast<model::TStructNode*>(cbbSpecType->itemData(i).value<void*>());
            // The first item that matches by trade name or by database index wins. If none
            // matches, the box keeps its selection, while the list is still loaded for the node
            // itself.
            if (cbbSpecType->itemText(i) == ANode->TradeType || (t && t->DataBaseIndexStr == ANode->DataBaseIndexStr)) {
                cbbSpecType->setCurrentIndex(i);
                break;
            }
        }
        // Keeps the reload check of the specialty box in step with the selection made here.
        LastSpecType = cbbSpecType->currentText();
    }
    LoadBillPriceList(ANode);
}

// A null node leaves the current list as it is. Exceptions are swallowed inside, so the wait
// window is hidden on success and failure alike.
void TBillPricePanel::LoadBillPriceList(model::TStructNode* ANode) {
    if (!ANode)
        return;
    app::ShowWaitForm(QStringLiteral("正在加载清单组价库,请稍候..."), 0);
    try {
        // Sources are filled on the first load only. This has to precede fillList, which reads the
        // current source from the box.
        if (cbbBillPriceSource->count() == 0) {
            FillBillPriceSources();
            cbbBillPriceSource->setCurrentIndex(0);
        }
        // The library gets the specialty code before the tree is built from it.
        cloud::BillPriceLibrary().SetSpecialtyCode(specialtyCodeOf(ANode));
        fillList(ANode);
        QTreeWidgetItem* first = lstBillPrice->topLevelItem(0);
        // If the first row is a heading, the detail views are not filled here.
        if (cloud::TBillPrice* p = EntryOf(first))
            showEntry(p);
    } catch (...) {
        // A load that fails leaves the list as far as it came.
    }
    app::HideWaitForm();
    updateActions();
}

// Rebuilds the tree in three steps: collect the chapters of the budget database, load bills
// already lying in the local folder, then combine both into rows. Without a budget database the
// chapter list stays empty and the tree is built from the library alone.
void TBillPricePanel::fillList(model::TStructNode* ANode) {
    lstBillPrice->clear();
    if (!ANode)
        return;
    cloud::TBillPriceDataBase& library = cloud::BillPriceLibrary();
    QList<cloud::TBillPriceChapter> chapters;
    if (app::TShareData* data = app::ShareData(); data && data->BudgetDataBase)
        chapters = cloud::CollectLibraryChapters(*data->BudgetDataBase, ANode->DataBaseIndexStr);
    // Entries whose bill file lies in the bill folder are loaded from it.
    for (int g = 0; g < library.GetGroupCount(); ++g)
        for (int p = 0; p < library.GetGroup(g)->GetPriceCount(); ++p) {
            cloud::TBillPrice* price = library.GetGroup(g)->GetPrice(p);
            // Bills already in memory are not read again. Without a bill folder, or when
            // IsPlainBillFileName rejects the name, the entry is left for download.
            if (price->Node || library.BillFolderPath.isEmpty() || !cloud::IsPlainBillFileName(price->FileName))
                continue;
            QFile f(QDir(library.BillFolderPath).filePath(price->FileName));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // The bill is read into a fresh node and attached only after LoadfromStream succeeds.
            // A damaged file therefore leaves the entry without a bill, drawn grey, and the loop
            // goes on with the next one.
            auto bill = std::make_shared<model::TBillNode>();
            try {
                if (bill->LoadfromStream(&f))
                    price->Node = bill;
            } catch (...) {
            }
        }
    const QString source = cbbBillPriceSource->currentData().toString();
    // Painting is held back while the rows are added and switched on again after the first branch
    // is expanded.
    lstBillPrice->setUpdatesEnabled(false);
    addRows(nullptr, lstBillPrice, cloud::BuildBillPriceTree(chapters, library, source, specialtyCodeOf(ANode)));
    if (QTreeWidgetItem* first = lstBillPrice->topLevelItem(0))
        lstBillPrice->expandItem(first);
    lstBillPrice->setUpdatesEnabled(true);
}

// Lists the direct children of a bill. Children with a NodeType of 1 or less, or without a View,
// are skipped, so the row number can differ from the child index; each row stores its node for
// that reason.
void TBillPricePanel::fillRations(model::TObjectNode* ABill) {
    lstBillPriceRation->clear();
    for (int i = 0; ABill && i < ABill->NodeCount(); ++i) {
        model::TObjectNode* c = ABill->Nodes(i);
        if (c->NodeType <= 1 || !c->View)
            continue;
        auto* item = new QTreeWidgetItem(lstBillPriceRation,
                                         {c->View->GetCode(), c->View->GetName(), c->View->GetUnits(),
                                          rtl::FormatFloat(QStringLiteral("0.##"), c->View->Price)});
        // The bill owns this node. The row must be cleared before the bill is released.
        item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(c));
    }
}

// Handles null by emptying both views. An entry whose bill is not loaded still shows its feature
// text, with an empty composition list.
void TBillPricePanel::showEntry(cloud::TBillPrice* APrice) {
    mmoBillPriceIndContent->setPlainText(APrice ? APrice->BillIndContent : QString());
    if (APrice && APrice->Node)
        fillRations(APrice->Node.get());
    else
        lstBillPriceRation->clear();
}

// Fetches a missing bill as soon as its row becomes current. With no row both details are cleared;
// on a heading row they keep showing the previous entry.
void TBillPricePanel::lstBillPriceChangeNode() {
    QTreeWidgetItem* row = lstBillPrice->currentItem();
    if (!row) {
        mmoBillPriceIndContent->clear();
        lstBillPriceRation->clear();
        return;
    }
    cloud::TBillPrice* p = EntryOf(row);
    if (!p)
        return;
    if (!p->Node) {
        app::ShowWaitForm(QStringLiteral("正在下载..."), 0);
        try {
            // The download handler takes its entry from the current row, which is this one. If the
            // request fails, Node stays null, the row stays grey and only the feature text is
            // shown.
            cloud::GuardCloudRequest([this] { actBillPrice_DownLoadExecute(); });
        } catch (...) {
        }
        app::HideWaitForm();
        if (p->Node)
            row->setForeground(0, lstBillPrice->palette().brush(QPalette::Active, QPalette::Text));
    }
    showEntry(p);
}

void TBillPricePanel::actBillPrice_DownLoadExecute() {
    cloud::TBillPrice* p = EntryOf(lstBillPrice->currentItem());
    if (!p || p->Node)
        return;
    auto bill = std::make_shared<model::TBillNode>();
    // The bill is filled before it is attached, so a failed download leaves the entry unchanged
    // and it can be tried again.
    if (!cloud::LoadBillPriceNode(*bill, *p))
        return;
    cloud::TBillPriceDataBase& library = cloud::BillPriceLibrary();
    if (!library.BillFolderPath.isEmpty()) {
        QDir().mkpath(library.BillFolderPath);
        // QSaveFile writes to a temporary file and replaces the target on commit, so an
        // interrupted write leaves no half-written bill for fillList to read later.
        QSaveFile f(QDir(library.BillFolderPath).filePath(p->FileName));
        if (f.open(QIODevice::WriteOnly)) {
            bill->SaveToStream(&f, model::CurrentFileVersion);
            f.commit();
        }
    }
    // The bill is kept in memory even if it could not be stored on disk; it then has to be
    // downloaded again in a later session.
    p->Node = bill;
    fillRations(bill.get());
}

// Searches the rows now in the list and replaces them with a flat list of hits. A second search
// therefore narrows the first: if 40 entries gave 6 hits, the next one looks at those 6. Loading
// the list again brings the full tree back.
void TBillPricePanel::actBillPrice_FindExecute() {
    const QString text = edtFindText->text();
    if (lstBillPrice->topLevelItemCount() == 0)
        return;
    // The entries are gathered before clear() destroys the rows. They belong to the library, so
    // the pointers outlive the rows.
    std::vector<cloud::TBillPrice*> all;
    for (QTreeWidgetItemIterator it(lstBillPrice); *it; ++it)
        if (cloud::TBillPrice* p = EntryOf(*it))
            all.push_back(p);
    lstBillPrice->setUpdatesEnabled(false);
    lstBillPrice->clear();
    std::vector<cloud::TBillPriceRow> rows;
    for (cloud::TBillPrice* p : FindBillPrices(all, text))
        rows.push_back({cloud::BillPriceRowText(*p), p, {}});
    addRows(nullptr, lstBillPrice, rows);
    lstBillPrice->setUpdatesEnabled(true);
    if (QTreeWidgetItem* first = lstBillPrice->topLevelItem(0)) {
        // Making the row current also runs lstBillPriceChangeNode, which may download the bill
        // before showEntry is reached.
        lstBillPrice->setCurrentItem(first);
        showEntry(EntryOf(first));
    } else {
        mmoBillPriceIndContent->clear();
        lstBillPriceRation->clear();
    }
}

// Fetches the updates first so that the reload sees them. The specialty box is filled if it is
// still empty, then its first item is selected and loaded; without any specialty the list is not
// reloaded.
void TBillPricePanel::actBillPrice_UpdateDataExecute() {
    cloud::BillPriceLibrary().DownloadUpdates();
    if (cbbSpecType->count() == 0)
        FillSpecialtyTypes();
    if (cbbSpecType->count() > 0) {
        cbbSpecType->setCurrentIndex(0);
        LoadBillPriceList(static_cast<model::TStructNode*>(cbbSpecType->itemData(0).value<void*>()));
    }
}

void TBillPricePanel::actBillPrice_DeleteExecute() {
    QTreeWidgetItem* row = lstBillPrice->currentItem();
    cloud::TBillPrice* p = EntryOf(row);
    if (!p)
        return;
    // Becomes true only if DeleteBillPrice reports success, so a failed request keeps the row. The
    // two callbacks give it the cloud calls for removing the record and the stored file.
    bool removed = false;
    cloud::GuardCloudRequest([&] {
        removed = DeleteBillPrice(cloud::BillPriceLibrary(), p,
                                  {[](const QString& names) { return cloud::CoopDeleteBillPrices(names); },
                                   [](const QString& key) { return cloud::StoreDeleteFile(key, 3); }});
    });
    // Deleting the item also takes it out of the tree, and the current row may move to another
    // one.
    if (removed)
        delete row;
    updateActions();
}

// Inserts the loaded bill at the focused node of the project. An entry not yet downloaded, a
// read-only window or a focused node without a parent stops it silently.
void TBillPricePanel::lstBillPriceDblClick() {
    documents::TProjectFile* file = W.ProFile();
    cloud::TBillPrice* p = EntryOf(lstBillPrice->currentItem());
    model::TObjectNode* focused = W.FocusedNode();
    if (!file || W.IsReadOnly() || !p || !p->Node || !focused || !focused->ParentNode())
        return;
    if (!InsertBillPriceEntry(*file, *focused, *p))
        return;
    // Reached only after a successful insertion: the document is marked as changed and the active
    // sheet is loaded again to show the new node.
    W.SetModified(true);
    W.LoadSheetNodeToTreeList(W.ActiveSheetNode());
}

// Inserts a single line of the shown bill instead of the whole entry. CompositionTarget derives
// the receiving node from the focused one, and nothing happens if it finds none.
void TBillPricePanel::lstBillPriceRationDblClick() {
    documents::TProjectFile* file = W.ProFile();
    QTreeWidgetItem* row = lstBillPriceRation->currentItem();
    if (!file || W.IsReadOnly() || !row)
        return;
    auto* line = static_cast<model::TObjectNode*>(row->data(0, Qt::UserRole).value<void*>());
    model::TObjectNode* target = CompositionTarget(W.FocusedNode());
    if (!line || !target || !InsertCompositionLine(*file, *target, *line))
        return;
    W.SetModified(true);
    W.LoadSheetNodeToTreeList(W.ActiveSheetNode());
}

void TBillPricePanel::BuildSaveBillPriceMenu(QMenu* ASubmenu) {
    const app::TUserClass* user = signedIn();
    if (!user || !ASubmenu)
        return;
    // Clearing first means that a direct call replaces the entries instead of adding them twice.
    ASubmenu->clear();
    auto add = [&](const QString& AName, const QString& AId) {
        QAction* a = ASubmenu->addAction(QStringLiteral("%1组价库").arg(AName));
        a->setStatusTip(AId);
        a->setToolTip(AId);
        // The id is captured by value, because the action is triggered long after this loop has
        // ended.
        connect(a, &QAction::triggered, this, [this, AId] { UploadSelectedBillPrices(AId); });
    };
    add(QStringLiteral("个人"), cloud::ReadCoopAccount(*user).JointUserId);
    for (const cloud::TWorkGroupInfo& g : cloud::CoopWorkGroups())
        add(g.Name, g.ID);
}

// UploadBillPrices gets the selected nodes and calls back for a bill to send. The result starts as
// false, so a request that GuardCloudRequest does not carry through counts as not uploaded.
void TBillPricePanel::UploadSelectedBillPrices(const QString& ALibraryId) {
    UploadBillPrices(W.SelectedNodes(), ALibraryId, [](model::TObjectNode& bill, const QString& id) {
        bool ok = false;
        cloud::GuardCloudRequest([&] { ok = cloud::CoopAddBillPrice(bill, id); });
        return ok;
    });
}

}  // namespace qv::project_window::cloud_panels
