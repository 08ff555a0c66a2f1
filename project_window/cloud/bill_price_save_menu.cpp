/*
 * Hangs a submenu of upload targets on the bill grid and sends the selected bills to the library
 * picked. The entries are built from the account and its work groups when the submenu is about to
 * open, and each entry carries its library id into UploadBillPrices. Visibility and enabling are
 * not followed automatically: updateActions has to be called again after the sign-in or the
 * read-only state changes.
 */
#include "project_window/cloud/bill_price_save_menu.h"

#include "app/grid/budget_tree_list.h"
#include "app/system/user_class.h"
#include "cloud/coop_account.h"
#include "cloud/coop_session.h"
#include "cloud/extras/bill_price_exchange.h"
#include "cloud/projects/cloud_main_actions.h"
#include "project_window/cloud/bill_price_presenter.h"
#include "project_window/project_childwin.h"

#include <QAction>
#include <QMenu>

namespace qv::project_window::cloud_panels {

namespace {

// Null stands both for no user and for a user who is not logged in, so callers need one test only.
const app::TUserClass* signedIn() {
    const app::TUserClass* user = cloud::CoopUser();
    return user && user->IsJointLoggedIn() ? user : nullptr;
}

}  // namespace

TBillPriceSaveMenu::TBillPriceSaveMenu(TProjectChildwin& AWindow) : QObject(&AWindow), W(AWindow) {
    tbxsbmntmSaveBillPrice = new QMenu(QStringLiteral("另存组价库"), W.lstBudgetNode);
    tbxsbmntmSaveBillPrice->setObjectName(QStringLiteral("tbxsbmntmSaveBillPrice"));
    act_SaveBillPrice = tbxsbmntmSaveBillPrice->menuAction();
    act_SaveBillPrice->setObjectName(QStringLiteral("act_SaveBillPrice"));
    W.lstBudgetNode->addAction(act_SaveBillPrice);
    // Qt shows a widget's own actions as a pop-up only under ActionsContextMenu; a policy already
    // chosen for the grid is left alone.
    if (W.lstBudgetNode->contextMenuPolicy() == Qt::DefaultContextMenu)
        W.lstBudgetNode->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(tbxsbmntmSaveBillPrice, &QMenu::aboutToShow, this, [this] {
        // A filled menu is kept on later openings, so the group list is read once unless
        // BuildSaveBillPriceMenu is called directly.
        if (signedIn() && tbxsbmntmSaveBillPrice->isEmpty())
            BuildSaveBillPriceMenu(tbxsbmntmSaveBillPrice);
    });
    updateActions();
}

void TBillPriceSaveMenu::updateActions() {
    const app::TUserClass* user = signedIn();
    act_SaveBillPrice->setVisible(user);
    act_SaveBillPrice->setEnabled(user && !W.IsReadOnly());
}

void TBillPriceSaveMenu::BuildSaveBillPriceMenu(QMenu* ASubmenu) {
    const app::TUserClass* user = signedIn();
    if (!user || !ASubmenu)
        return;
    ASubmenu->clear();
    auto add = [&](const QString& AName, const QString& AId) {
        QAction* a = ASubmenu->addAction(QStringLiteral("%1组价库").arg(AName));
        a->setStatusTip(AId);
        a->setToolTip(AId);
        // The id is captured by value because the action outlives this call.
        connect(a, &QAction::triggered, this, [this, AId] { UploadSelectedBillPrices(AId); });
    };
    add(QStringLiteral("个人"), cloud::ReadCoopAccount(*user).JointUserId);
    for (const cloud::TWorkGroupInfo& g : cloud::CoopWorkGroups())
        add(g.Name, g.ID);
}

void TBillPriceSaveMenu::UploadSelectedBillPrices(const QString& ALibraryId) {
    UploadBillPrices(W.SelectedNodes(), ALibraryId, [](model::TObjectNode& bill, const QString& id) {
        // Stays false when the guarded request ends before the assignment, which stops the upload
        // walk at this bill.
        bool ok = false;
        cloud::GuardCloudRequest([&] { ok = cloud::CoopAddBillPrice(bill, id); });
        return ok;
    });
}

}  // namespace qv::project_window::cloud_panels
