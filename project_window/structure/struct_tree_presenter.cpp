#include "project_window/structure/struct_tree_presenter.h"
#include "project_window/cloud/bill_price_panel.h"
#include "project_window/cloud/cloud_comments_panel.h"
#include "project_window/cloud/cloud_comments_presenter.h"
#include "cloud/coop_protocol.h"
#include <QApplication>

#include "project_window/extensions/macro_menus.h"

#include "app/frame/main_dlg.h"
#include "app/system/client_system.h"
#include "app/system/settings_xml.h"
#include "app/system/user_class.h"
#include "cloud/coop_project_requests.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/messages/messages.h"
#include "project_window/dock_layout.h"
#include "project_window/library_dock.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/project_childwin.h"
#include "app/grid/struct_tree_fill.h"
#include "project_window/structure/struct_tree_style.h"
#include "project_window/window_rules.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qv::project_window {

using model::TObjectNode;
using model::TStructNode;

namespace {
TStructNode* structOf(QTreeWidgetItem* item) {
    TObjectNode* n = app::TreeItemNode(item);
    return n && n->NodeType == model::ntStruct ? static_cast<TStructNode*>(n) : nullptr;
}
}  // namespace

TStructTreePresenter::TStructTreePresenter(TProjectChildwin& AWindow) : W(AWindow) {}

TStructTreePresenter::~TStructTreePresenter() = default;

QWidget* TStructTreePresenter::BuildCloudPanel(QWidget* parent) {
    QWidget* panel = W.pnlNrvyunInfo = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pnlNrvyunInfo"));
    auto* cloudLayout = new QHBoxLayout(panel);
    cloudLayout->setContentsMargins(4, 2, 4, 2);
    cloudLayout->addWidget(new QLabel(QStringLiteral("工程版本:"), panel));
    W.lblFileVer = new QLabel(panel);
    W.lblFileVer->setObjectName(QStringLiteral("lblFileVer"));
    cloudLayout->addWidget(W.lblFileVer);
    cloudLayout->addSpacing(12);
    cloudLayout->addWidget(new QLabel(QStringLiteral("批注条数:"), panel));
    W.lblCommentsCount = new QLabel(QStringLiteral("0"), panel);
    W.lblCommentsCount->setObjectName(QStringLiteral("lblCommentsCount"));
    cloudLayout->addWidget(W.lblCommentsCount);
    cloudLayout->addStretch(1);
    panel->hide();
    W.tmrRefreshNrvyunInfo = new QTimer(&W);
    W.tmrRefreshNrvyunInfo->setObjectName(QStringLiteral("tmrRefreshNrvyunInfo"));
    W.tmrRefreshNrvyunInfo->setInterval(120000);
    return panel;
}

void TStructTreePresenter::Connect() {
    // A slow reply never stacks a second refresh: the timer waits while one runs.
    QObject::connect(W.tmrRefreshNrvyunInfo, &QTimer::timeout, &W, [this] {
        // A tick inside a modal window, a calculation or another cloud request is skipped: its
        // time-out box would open there.
        if (!cloud_panels::StatusTickMayRun(QApplication::activeModalWidget() != nullptr, W.CalcThreadRunning(),
                                            cloud::TCoopConnection::OpenCount()))
            return;
        W.tmrRefreshNrvyunInfo->stop();
        RefreshCloudInfo();
        W.tmrRefreshNrvyunInfo->start();
    });
    QObject::connect(W.tvStructTree, &QTreeWidget::currentItemChanged, &W,
                     [this](QTreeWidgetItem* item, QTreeWidgetItem* previous) {
                         if (W.updating || !item)
                             return;
                         TStructNode* n = structOf(item);
                         const bool cloud = W.Document() && W.Document()->Version().IsCloudProject;
                         const bool root = n && n->Attrib == model::saRoot;
                         // A true answer stays for the window's life; a false one is asked again.
                         if (cloud && root && !FUserOwnsAny)
                             if (const app::TUserClass* user = app::UserClass(); user && W.ProFile())
                                 FUserOwnsAny = UserOwnsAnyStructNode(W.ProFile()->StructRoot(), user->JointLoginName);
                         if (!CanSelectStructNode(n, W.HasAdminAccount, cloud, n ? n->GetJointClass() : nullptr,
                                                  root, FUserOwnsAny)) {
                             const model::TFlagGuard guard(W.updating, true);
                             W.tvStructTree->setCurrentItem(previous);
                             return;
                         }
                         W.SelectStructNode(n);
                     });
    QObject::connect(W.tvStructTree, &QTreeWidget::itemExpanded, &W, [this](QTreeWidgetItem* item) {
        if (!W.updating)
            if (TStructNode* n = structOf(item))
                n->Expanded = true;
    });
    QObject::connect(W.tvStructTree, &QTreeWidget::itemCollapsed, &W, [this](QTreeWidgetItem* item) {
        if (!W.updating)
            if (TStructNode* n = structOf(item))
                n->Expanded = false;
    });
    QObject::connect(W.tbxdckblpnlProStruct, &QDockWidget::visibilityChanged, &W, [this](bool shown) {
        if (W.updating || !W.ProFile())
            return;
        W.ProFile()->ShowProjectStructure = shown;
        if (QWidget* main = app::MainWindow())
            messages::SendMessage(main, 1230, 1);
    });
}

void TStructTreePresenter::Fill() {
    const model::TFlagGuard guard(W.updating, true);
    documents::TProjectFile* f = W.ProFile();
    if (!f) {
        W.tvStructTree->clear();
        return;
    }
    app::FillStructTree(W.tvStructTree,
                   f->TemplateMode() && f->TemplateNodeRoot() ? f->TemplateNodeRoot() : f->StructRoot());
}

void TStructTreePresenter::RefillAndShow(TStructNode* n) {
    Fill();
    if (QTreeWidgetItem* item = n ? ItemOf(n) : nullptr) {
        const model::TFlagGuard guard(W.updating, true);
        W.tvStructTree->setCurrentItem(item);
    }
}

TStructItemDraw TStructTreePresenter::Describe(const QModelIndex& at) const {
    TStructItemDraw d;
    TStructNode* n = structOf(W.tvStructTree->itemFromIndex(at));
    documents::TProjectFile* f = W.ProFile();
    if (!n || !f || W.FCalcThread)
        return d;
    d.HasNode = true;
    d.Facts.CloudProject = f->Version->IsCloudProject;
    d.Facts.Record = n->GetJointClass();
    d.Facts.HasComments =
        FCloudCommentsLoaded && NodeHasComments(FCloudComments.get(), CloudCommentKey(d.Facts.Record));
    d.Total = StructNodeTotalText(*n, f->FileRule->HideStructTotal, d.Facts.CloudProject);
    return d;
}

QTreeWidgetItem* TStructTreePresenter::ItemOf(const TObjectNode* n) const {
    for (QTreeWidgetItemIterator it(W.tvStructTree); *it; ++it)
        if (structOf(*it) == n)
            return *it;
    return nullptr;
}

TStructNode* TStructTreePresenter::Selected() const { return structOf(W.tvStructTree->currentItem()); }

bool TStructTreePresenter::SelectById(int AId) {
    if (TStructNode* n = Selected(); n && n->ID == AId)
        return false;
    // Every item from the first: one above the view's top is found as well.
    for (QTreeWidgetItemIterator it(W.tvStructTree); *it; ++it)
        if (TStructNode* n = structOf(*it); n && n->ID == AId) {
            W.tvStructTree->setCurrentItem(*it);
            return true;
        }
    return false;
}

void TStructTreePresenter::expandAndSelect(QTreeWidgetItem* item) {
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    W.tvStructTree->setCurrentItem(item);
}

void TStructTreePresenter::LoadProjectView() {
    documents::TProjectFile* f = W.ProFile();
    if (!f)
        return;
    const model::TFlagGuard guard(W.updating, true);
    W.DivisionIndexShown = true;
    Fill();
    W.tbxdckblpnlProStruct->setVisible(f->ShowProjectStructure);
    // The node to open. A cloud project: the remembered node among those the user holds a
    // power on, else the first of those. A local one: the remembered node, or the first trade
    // project when none is remembered. Failing that, the first item.
    QTreeWidgetItem* chosen = nullptr;
    QTreeWidgetItem* fallback = nullptr;
    const bool cloud = f->Version->IsCloudProject;
    for (QTreeWidgetItemIterator it(W.tvStructTree); *it; ++it) {
        TStructNode* n = structOf(*it);
        if (!n)
            continue;
        if (cloud) {
            const model::TJointClass* record = n->GetJointClass();
            if (!record || !record->HasPower())
                continue;
            if (!fallback)
                fallback = *it;
        } else if (!fallback && f->CurrentStructNodeid == -1 && n->Attrib == model::saPro) {
            fallback = *it;
        }
        if (!chosen && n->ID == f->CurrentStructNodeid)
            chosen = *it;
    }
    if (!chosen)
        chosen = fallback;
    if (!chosen)
        chosen = W.tvStructTree->topLevelItem(0);
    if (chosen) {
        expandAndSelect(chosen);
        if (TStructNode* n = structOf(chosen)) {
            Select(n);
            if (QWidget* main = app::MainWindow())
                messages::SendMessage(main, 1230, 2);
        }
    }
    W.SetFileStatusMod(f->Version->StatusMod);
    W.RefreshStatusBar();
    W.RefreshLibraryBox();
    if (app::TClientSystem* system = app::ClientSystem())
        W.DockLayout->Restore(system->FStructViewWidth, system->FDataBaseViewWidth);
}

void TStructTreePresenter::Select(TStructNode* n) {
    if (!n)
        return;
    if (documents::TProjectFile* f = W.ProFile())
        if (TStructNode* old = f->CurrentStructNode(); old && old != n)
            old->SetSelected(false);
    n->SetSelected(true);
    LoadNode(n);
    W.LibraryDock->SelectGroupForUnit(n->DataBaseIndexStr);
    if (W.BillPricePanel)
        W.BillPricePanel->ShowBillPriceForStructNode(n);
    {
        const model::TFlagGuard guard(W.updating, true);
        if (structOf(W.tvStructTree->currentItem()) != n)
            if (QTreeWidgetItem* item = ItemOf(n))
                expandAndSelect(item);
    }
    W.showFocusedRowPanels();
    if (W.pgcBudgetBottom)
        W.pgcBudgetBottom->ShowNodeProperties(n);
    if (QWidget* main = app::MainWindow())
        messages::SendMessage(main, 1230, 2);
}

void TStructTreePresenter::LoadNode(TStructNode* n) {
    const model::TFlagGuard guard(W.updating, true);
    if (documents::TProjectFile* f = W.ProFile())
        n->LoadSheetByLazy(f->Version->readfilever, true);
    W.FillReportList(n);
    W.BuildBudgetColumns(n);
    W.FillDynamicFeeList(n);
    W.BuildPageTabs(n);
    W.Extensions().BuildBudgetMacroMenu(n);
}

const model::TJointClass* TStructTreePresenter::cloudRoot() const {
    documents::TProjectFile* f = W.ProFile();
    const app::TUserClass* user = app::UserClass();
    if (!f || !user || !user->IsJointLoggedIn() || !f->Version->IsCloudProject)
        return nullptr;
    return f->StructRoot()->GetJointClass();
}

void TStructTreePresenter::FollowCloudVersion() {
    const model::TJointClass* root = cloudRoot();
    if (root && root->NodeGUID.size() == 36)
        W.tmrRefreshNrvyunInfo->start();
    else
        W.tmrRefreshNrvyunInfo->stop();
}

void TStructTreePresenter::RefreshCloudInfo() {
    const model::TJointClass* root = cloudRoot();
    W.pnlNrvyunInfo->setVisible(root != nullptr);
    if (!root)
        return;
    int version = W.ProFile()->Version->CloudVersion;
    cloud::CoopGetProjectDynamicInfo(root->ProjectKey, version);
    W.lblFileVer->setText(QString::number(version));
}

void TStructTreePresenter::LoadComments() {
    const app::TUserClass* user = app::UserClass();
    TStructNode* n = Selected();
    const model::TJointClass* record = n ? n->GetJointClass() : nullptr;
    if (!user || !user->IsJointLoggedIn() || !record)
        return;
    const QString text = cloud::CoopGetProjectComments(record->ProjectKey);
    FCloudComments = text.isEmpty() ? nullptr : app::ParseXml(text);
    FCloudCommentsLoaded = bool(FCloudComments);
    W.lblCommentsCount->setText(QString::number(cloud::CountCommentItems(FCloudComments.get())));
    if (W.CommentsPanel)
        W.CommentsPanel->FillFromComments(FCloudComments.get());
    W.tvStructTree->viewport()->update();
}

}  // namespace qv::project_window
