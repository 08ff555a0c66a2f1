/*
 * Builds the price search tab and the two upload actions, and carries a found price into the
 * resource page. Filling the group list selects its first row; the current row's ID and position
 * then steer the search, and a double click on a hit hands its price and unit to
 * TakeCloudMaterialPrice. MakeNrvUploadActions runs before the constructor, which keeps the action
 * pointers for FollowUser. The search and the take test the read-only state themselves, as
 * FollowUser updates the actions only when it is called.
 */
#include "project_window/cloud/nrv_search_sheet.h"

#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/coop_account.h"
#include "cloud/coop_pricing_requests.h"
#include "cloud/extras/material_upload.h"
#include "cloud/coop_session.h"
#include "cloud/projects/cloud_main_actions.h"
#include "model/summary/basic_item.h"
#include "platform/rtl/rtl.h"
#include "project_window/cloud/nrv_search_presenter.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/basic_list_page.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window::cloud_panels {

namespace {

const QString kCaption = QStringLiteral("Tesmor云查询");

// Null unless a user object exists and reports a joint login, so callers need one test for both
// cases.
const app::TUserClass* signedIn() {
    const app::TUserClass* user = app::UserClass();
    return user && user->IsJointLoggedIn() ? user : nullptr;
}

QString captionFor(const QString& AName) { return QStringLiteral("【") + AName + QStringLiteral("】查找条件："); }

}  // namespace

// AOwner owns the actions, while their handlers hold a plain pointer to APage. The page must
// therefore live as long as the actions can fire.
TNrvUploadActions MakeNrvUploadActions(QObject* AOwner, TBasicListPage& APage) {
    TNrvUploadActions a;
    a.Nrvaddmateria = new QAction(QStringLiteral("上传主要材料"), AOwner);
    a.Nrvaddmateria->setObjectName(QStringLiteral("actBasicList_Nrvaddmateria"));
    a.CheckNrvaddmateria = new QAction(QStringLiteral("上传选中行"), AOwner);
    a.CheckNrvaddmateria->setObjectName(QStringLiteral("actBasicList_CheckNrvaddmateria"));
    // The menu is optional; the actions are made, wired and returned either way.
    if (APage.tbxpmnBasicList) {
        APage.tbxpmnBasicList->addAction(a.Nrvaddmateria);
        APage.tbxpmnBasicList->addAction(a.CheckNrvaddmateria);
    }
    TBasicListPage* page = &APage;
    // Mode 0 collects the selected rows, any other mode walks all rows of the page. The same
    // number is passed on to ShowCoopAddMateria.
    auto upload = [page](int AMode) {
        if (!signedIn()) {
            app::ShowError(QStringLiteral("请登录Tesmor云"));
            return;
        }
        std::vector<model::TBasicItem*> items;
        if (AMode == 0) {
            for (int r : page->SelectedRows())
                items.push_back(page->ItemOfRow(r));
        } else {
            for (int r = 0; r < page->RowCount(); ++r)
                items.push_back(page->ItemOfRow(r));
        }
        cloud::ShowCoopAddMateria(page->Node(), items, AMode);
    };
    QObject::connect(a.Nrvaddmateria, &QAction::triggered, AOwner, [upload] { upload(1); });
    QObject::connect(a.CheckNrvaddmateria, &QAction::triggered, AOwner, [upload] { upload(0); });
    return a;
}

TNrvSearchSheet::TNrvSearchSheet(TProjectChildwin& AWindow, TBasicListPage& APage, QTabWidget* APages,
                                 const TNrvUploadActions& AUploads)
    : QWidget(APages), W(AWindow), P(APage), FPages(APages) {
    setObjectName(QStringLiteral("tsNrvSearch"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    h->addWidget(split);
    lstNrvGroupList = new QTreeWidget(split);
    lstNrvGroupList->setObjectName(QStringLiteral("lstNrvGroupList"));
    lstNrvGroupList->setHeaderLabels({QStringLiteral("群名称"), QStringLiteral("群ID")});
    lstNrvGroupList->setRootIsDecorated(false);
    auto* right = new QWidget(split);
    auto* v = new QVBoxLayout(right);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(right);
    actBasicList_NrvGetGroupInfo = new QAction(QStringLiteral("获取工作群"), this);
    actBasicList_NrvGetGroupInfo->setObjectName(QStringLiteral("actBasicList_NrvGetGroupInfo"));
    actBasicList_NrvSearchMateria = new QAction(QStringLiteral("查找"), this);
    actBasicList_NrvSearchMateria->setObjectName(QStringLiteral("actBasicList_NrvSearchMateria"));
    tbxlbltmNrvSearchMateria = new QLabel(QStringLiteral("【个人空间】查找条件："), bar);
    edtNrvSearchMateria = new QLineEdit(bar);
    edtNrvSearchMateria->setObjectName(QStringLiteral("edtNrvSearchMateria"));
    edtNrvSearchMateria->setMaximumWidth(220);
    bar->addAction(actBasicList_NrvGetGroupInfo);
    bar->addWidget(tbxlbltmNrvSearchMateria);
    bar->addWidget(edtNrvSearchMateria);
    bar->addAction(actBasicList_NrvSearchMateria);
    v->addWidget(bar);
    lstNrvsearchmateria = new QTreeWidget(right);
    lstNrvsearchmateria->setObjectName(QStringLiteral("lstNrvsearchmateria"));
    lstNrvsearchmateria->setRootIsDecorated(false);
    // The order of these columns is relied on elsewhere: the search rewrites the price at index 4,
    // and the double click reads the unit from 3 and the price from 4.
    lstNrvsearchmateria->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("规格型号"),
                                          QStringLiteral("单位"), QStringLiteral("价格"), QStringLiteral("询价时间"),
                                          QStringLiteral("来源"), QStringLiteral("品牌"), QStringLiteral("产地"),
                                          QStringLiteral("供应商")});
    v->addWidget(lstNrvsearchmateria, 1);
    split->setStretchFactor(1, 3);
    ArrangeNrvSearchColumns();

    // Nrvaddmateria must not be null, because FollowUser enables it without a test.
    actBasicList_Nrvaddmateria = AUploads.Nrvaddmateria;
    actBasicList_CheckNrvaddmateria = AUploads.CheckNrvaddmateria;

    // Index 2 at most: with one page present the sheet goes to index 1, with five to index 2. It
    // stays hidden until FollowUser shows it.
    const int at = qMin(2, APages->count());
    APages->insertTab(at, this, kCaption);
    APages->setTabVisible(APages->indexOf(this), false);

    connect(actBasicList_NrvGetGroupInfo, &QAction::triggered, this, [this] { actBasicList_NrvGetGroupInfoExecute(); });
    connect(actBasicList_NrvSearchMateria, &QAction::triggered, this, [this] { actBasicList_NrvSearchMateriaExecute(); });
    connect(edtNrvSearchMateria, &QLineEdit::returnPressed, this, [this] { actBasicList_NrvSearchMateriaExecute(); });
    // The current item can be null, for instance when the list is emptied; the caption then keeps
    // the last name.
    connect(lstNrvGroupList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            tbxlbltmNrvSearchMateria->setText(captionFor(item->text(0)));
    });
    connect(lstNrvsearchmateria, &QTreeWidget::itemDoubleClicked, this, [this] { lstNrvsearchmateriaDblClick(); });
}

void TNrvSearchSheet::ArrangeNrvSearchColumns() {
    QHeaderView* header = lstNrvsearchmateria->header();
    // Puts each column back at the place of its own index, which undoes an order changed by
    // dragging. Going from left to right, a later move does not disturb the places already set.
    // The count must match the header labels.
    for (int i = 0; i < 10; ++i)
        header->moveSection(header->visualIndex(i), i);
    for (int c : {5, 6})
        lstNrvsearchmateria->headerItem()->setTextAlignment(c, Qt::AlignCenter);
}

// Two separate inputs: the user's kind decides about the tab, the window's read-only state about
// the actions. The sheet does not listen for a change of either, so this has to be called after
// one.
void TNrvSearchSheet::FollowUser() {
    const app::TUserClass* user = app::UserClass();
    const bool show = user && user->FUserKind == 2;
    FPages->setTabVisible(FPages->indexOf(this), show);
    if (show)
        if (auto* assistant = FPages->findChild<QWidget*>(QStringLiteral("tsZuvkClient"), Qt::FindDirectChildrenOnly))
            FPages->setTabVisible(FPages->indexOf(assistant), true);
    const bool editable = !W.IsReadOnly();
    actBasicList_Nrvaddmateria->setEnabled(editable);
    actBasicList_NrvGetGroupInfo->setEnabled(editable);
    actBasicList_NrvSearchMateria->setEnabled(editable);
}

void TNrvSearchSheet::actBasicList_NrvGetGroupInfoExecute() {
    lstNrvGroupList->setUpdatesEnabled(false);
    lstNrvGroupList->clear();
    const app::TUserClass* user = app::UserClass();
    // This row stands for the personal space. The search recognises it by its position 0, so it
    // must be added before the groups. Without a user both cells are empty.
    new QTreeWidgetItem(lstNrvGroupList, {user ? user->FAccountId : QString(), user ? user->JointLoginName : QString()});
    for (const cloud::TWorkGroupInfo& g : cloud::CoopWorkGroups())
        new QTreeWidgetItem(lstNrvGroupList, {g.Name, g.ID});
    lstNrvGroupList->setUpdatesEnabled(true);
    if (QTreeWidgetItem* first = lstNrvGroupList->topLevelItem(0)) {
        lstNrvGroupList->setCurrentItem(first);
        tbxlbltmNrvSearchMateria->setText(captionFor(first->text(0)));
    }
}

void TNrvSearchSheet::actBasicList_NrvSearchMateriaExecute() {
    // Return in the edit field comes here without passing through the action, so disabling the
    // action alone would not stop a search.
    if (W.IsReadOnly())
        return;
    QTreeWidgetItem* group = lstNrvGroupList->currentItem();
    if (!group)
        return;
    const QString text = edtNrvSearchMateria->text().trimmed();
    if (text.isEmpty()) {
        app::ShowWarning(QStringLiteral("请输入查询内容"));
        return;
    }
    QList<QStringList> rows;
    const bool personal = lstNrvGroupList->indexOfTopLevelItem(group) == 0;
    cloud::GuardCloudRequest([&] { cloud::CoopSearchMaterials(rows, text, group->text(1), personal ? 1 : 0); });
    // Old hits go even when the request brought no rows, so the list never shows the result of an
    // earlier search text.
    lstNrvsearchmateria->clear();
    for (QStringList r : rows) {
        // The loop works on a copy because this cell is rewritten: "12.50" becomes "12.5", and
        // text that is no number becomes "0". The double click reads this text back, so a price
        // has at most two decimals before its unit conversion.
        r[4] = rtl::FormatFloat(QStringLiteral("0.##"), rtl::StrToFloatDef(r.value(4), 0));
        new QTreeWidgetItem(lstNrvsearchmateria, r);
    }
}

void TNrvSearchSheet::lstNrvsearchmateriaDblClick() {
    model::TBasicItem* item = P.FocusedItem();
    QTreeWidgetItem* row = lstNrvsearchmateria->currentItem();
    if (W.IsReadOnly() || !item || !row)
        return;
    TBasicEditContext c;
    c.File = W.ProFile();
    c.Unit = P.Node();
    const app::TClientSystem* system = app::ClientSystem();
    // Without a client system there are no exchange records, so differing units lead straight to
    // the question.
    const TCloudPriceTake take =
        TakeCloudMaterialPrice(c, item, row->text(4), row->text(3),
                               system ? system->FUnitExchangeRates : QList<app::TUnitExchangeRate>(),
                               [](const QString& AText) { return app::ConfirmYesNo(AText); });
    // Tested before Changed, which is false after an error too; the other order would lose the
    // message.
    if (!take.Error.isEmpty()) {
        app::ShowError(take.Error);
        return;
    }
    if (!take.Changed)
        return;
    // Like every other price road: the document is changed and the rows show the new price.
    const int at = P.RowOfItem(item);
    W.SetModified(true);
    // The row number was read before this refresh and serves afterwards to put the focus back; a
    // negative one is skipped.
    P.RefreshRows();
    if (at >= 0)
        P.FocusRow(at);
}

}  // namespace qv::project_window::cloud_panels
