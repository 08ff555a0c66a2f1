#include "project_window/resources/zuvk/zuvk_client_link.h"

#include "app/grid/budget_tree_list.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/core/model_document.h"
#include "model/core/model_types.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/messages/messages.h"
#include "platform/messages/zuvk_envelope.h"
#include "platform/text/json_writer.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "tools/pricing/assistant/zuvk_hint_dlg.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace qv::project_window {

using namespace tools::pricing;

// The resource grid as the link sees it. A focused row without a selection counts as the
// selected row, as the user sees it marked.
class TZuvkClientLink::TPageGrid : public IZuvkGrid {
public:
    explicit TPageGrid(TBasicListPage* APage) : P(APage) {}
    int RowCount() const override { return P->RowCount(); }
    model::TBasicItem* RowItem(int ARow) const override { return P->ItemOfRow(ARow); }
    std::vector<int> SelectedRows() const override {
        std::vector<int> rows = P->SelectedRows();
        if (rows.empty())
            if (const int r = P->RowOfItem(P->FocusedItem()); r >= 0)
                rows.push_back(r);
        return rows;
    }
    TBasicListPage* P;
};

namespace {

QAction* MakeAction(QObject* AParent, const char* AName, const QString& ACaption) {
    auto* a = new QAction(ACaption, AParent);
    a->setObjectName(QString::fromLatin1(AName));
    return a;
}

}  // namespace

TZuvkActions MakeZuvkActions(QObject* AOwner, TBasicListPage* APage) {
    TZuvkActions a;
    a.GetAllResource = MakeAction(AOwner, "actZuvkClient_GetAllResource", QStringLiteral("工料机载价"));
    a.PriceExperience = MakeAction(AOwner, "actZuvkClent_PriceExperience", QStringLiteral("价格体检"));
    a.Download = MakeAction(AOwner, "actZuvkClient_Download", QStringLiteral("助手下载"));
    a.BatchPrice = MakeAction(AOwner, "actBasicList_ZuvkBatchPrice", QStringLiteral("Ostrel批量载价"));
    a.UnBatchPrice = MakeAction(AOwner, "actBasicList_ZuvkUnBatchPrice", QStringLiteral("撤销批量载价"));
    for (QAction* x : {a.GetAllResource, a.PriceExperience, a.Download})
        x->setProperty("category", QStringLiteral("--Ostrel助手"));
    // The dock stays hidden as the window starts; the page's menu keeps the assistant's
    // commands within reach.
    if (APage->tbxpmnBasicList) {
        APage->tbxpmnBasicList->addSeparator();
        APage->tbxpmnBasicList->addActions({a.GetAllResource, a.PriceExperience, a.Download});
    }
    if (auto* bar = APage->findChild<QToolBar*>(QStringLiteral("tbBasicList")))
        bar->addActions({a.BatchPrice, a.UnBatchPrice});
    return a;
}

void UpdateZuvkActions(const TZuvkActions& AActions, TProjectChildwin* AWindow, bool AHasSaved) {
    const model::TStructNode* node = AWindow->SelectedStructNode();
    UpdateZuvkActions(AActions, !AWindow->IsReadOnly(), node && node->Attrib == model::saRoot, AHasSaved);
}

void UpdateZuvkActions(const TZuvkActions& AActions, bool editable, bool whole, bool AHasSaved) {
    AActions.GetAllResource->setEnabled(editable);
    AActions.PriceExperience->setEnabled(editable);
    AActions.BatchPrice->setEnabled(editable);
    AActions.BatchPrice->setVisible(whole);
    AActions.UnBatchPrice->setEnabled(editable && AHasSaved);
    AActions.UnBatchPrice->setVisible(whole);
}

TZuvkClientLink::TZuvkClientLink(TProjectChildwin* AWindow, TBasicListPage* APage, QTabWidget* APages,
                                 const TZuvkActions& AActions)
    : QObject(APages), FWindow(AWindow), FPage(APage), FPages(APages), FActions(AActions),
      FGrid(std::make_unique<TPageGrid>(APage)) {
    setObjectName(QStringLiteral("ZuvkClientLink"));
    tsZuvkClient = new QWidget(APages);
    tsZuvkClient->setObjectName(QStringLiteral("tsZuvkClient"));
    auto* sheet = new QVBoxLayout(tsZuvkClient);
    sheet->setContentsMargins(0, 0, 0, 0);
    tbxdck10 = new QToolBar(tsZuvkClient);
    tbxdck10->setObjectName(QStringLiteral("tbxdck10"));
    sheet->addWidget(tbxdck10);
    FFront = new QStackedLayout;
    sheet->addLayout(FFront, 1);
    pnlZuvkClient = new QWidget(tsZuvkClient);
    pnlZuvkClient->setObjectName(QStringLiteral("pnlZuvkClient"));
    new QVBoxLayout(pnlZuvkClient);
    pnlZuvkClient->layout()->setContentsMargins(0, 0, 0, 0);
    pnlDldZuvk = new QWidget(tsZuvkClient);
    pnlDldZuvk->setObjectName(QStringLiteral("pnlDldZuvk"));
    FFront->addWidget(pnlZuvkClient);
    FFront->addWidget(pnlDldZuvk);

    actZuvkClient_GetAllResource = AActions.GetAllResource;
    actZuvkClent_PriceExperience = AActions.PriceExperience;
    actZuvkClient_Download = AActions.Download;
    actBasicList_ZuvkBatchPrice = AActions.BatchPrice;
    actBasicList_ZuvkUnBatchPrice = AActions.UnBatchPrice;
    tbxdck10->addActions({actZuvkClent_PriceExperience, actZuvkClient_Download});
    tbxdck10->hide();

    FEndpoint = std::make_unique<messages::TLocalEndpoint>();
    FEndpoint->SetHandler([this](const messages::TCopyData& d) { OnMessage(messages::ZuvkEnvelopeText(d)); });
    FEndpoint->Listen();

    if (FindZuvkWindow()) {
        BringToFront(pnlZuvkClient);
    } else {
        EmbedZuvkHint(pnlDldZuvk);
        BringToFront(pnlDldZuvk);
    }
    UpdateActions();
}

TZuvkClientLink::~TZuvkClientLink() = default;

quint64 TZuvkClientLink::Handle() const { return FEndpoint->Id(); }

QWidget* TZuvkClientLink::FrontPanel() const { return FFront->currentWidget(); }

void TZuvkClientLink::BringToFront(QWidget* APanel) { FFront->setCurrentWidget(APanel); }

QString TZuvkClientLink::ProjectName() const {
    documents::TProjectFile* f = FWindow->ProFile();
    return f ? ZuvkProjectName(*f) : QString();
}

QString TZuvkClientLink::Region(bool AConsume) {
    documents::TProjectFile* f = FWindow->ProFile();
    const QString region = GetZuvkRegion(f ? ZuvkIndexText(*f) : QString(), FRegionWithCity);
    if (AConsume)
        FRegionWithCity = false;
    return region;
}

bool TZuvkClientLink::TagIsWindow() const {
    // The embedded window lives as long as the client that owns it answers.
    return FClientWindow > 0 && FindZuvkWindow();
}

TZuvkSite TZuvkClientLink::Site() {
    TZuvkSite s;
    s.Handle = Handle();
    s.Window = this;
    s.Project = FWindow->ProFile();
    s.Copies = &FSaved;
    s.Grid = FGrid.get();
    s.ProjectName = ProjectName();
    s.Embed = [this](qint64 AWindow) { return EmbedClient(AWindow); };
    return s;
}

bool TZuvkClientLink::EmbedClient(qint64 AWindow) {
    // Another process's window can be adopted only on X11; elsewhere the client stays apart.
    if (AWindow <= 0 || QGuiApplication::platformName() != u"xcb")
        return false;
    QWindow* foreign = QWindow::fromWinId(WId(AWindow));
    if (!foreign)
        return false;
    delete FContainer.data();
    FContainer = QWidget::createWindowContainer(foreign, pnlZuvkClient);
    pnlZuvkClient->layout()->addWidget(FContainer);
    FContainer->show();
    BringToFront(pnlZuvkClient);
    return true;
}

void TZuvkClientLink::OnMessage(const QString& AText) {
    TZuvkSite site = Site();
    HandleZuvkMessage(site, AText);
    UpdateActions();
}

bool TZuvkClientLink::event(QEvent* AEvent) {
    if (AEvent->type() != messages::TMessageEvent::eventType())
        return QObject::event(AEvent);
    auto* m = static_cast<messages::TMessageEvent*>(AEvent);
    if (m->Msg == messages::WM_PRICE_ASSISTANT_HANDLE) {
        FInset = (m->LParam & 0xFF) != 0;
        if (FInset && qint64(m->WParam) > 0) {
            FClientWindow = qint64(m->WParam);
            if (FContainer)
                FContainer->showMaximized();
        }
        return true;
    }
    if (m->Msg == messages::WM_PRICE_ASSISTANT_APPLY) {
        const int row = int(m->WParam);
        FPage->RefreshRows();
        if (FPage->lstBasicList->hasFocus() && FPage->FocusedItem())
            FPage->MoveToNextEditableRow(row, 14);
        return true;
    }
    return QObject::event(AEvent);
}

bool TZuvkClientLink::SheetShown() const {
    const TBasicPricePanel* panel = FPage->MadePricePanel();
    return panel && panel->isVisible() && FPages->currentWidget() == tsZuvkClient;
}

void TZuvkClientLink::RegisterWithZuvk() {
    if (FInset)
        return;
    SendZuvkInset(Handle(), 2);
    SendZuvkRegister(Handle(), ProjectName());
}

void TZuvkClientLink::PushCurrentResourceToZuvk() {
    const model::TBasicItem* item = FPage->FocusedItem();
    if (!SheetShown() || !item || item == FPushed)
        return;
    FPushed = item;
    QTimer::singleShot(0, this, [this] { FPushed = nullptr; });
    if (!StartZuvkClient(Handle(), 2)) {
        BringToFront(pnlDldZuvk);
        return;
    }
    BringToFront(pnlZuvkClient);
    RegisterWithZuvk();
    if (FInset)
        SendZuvkOneRow(Handle(), ProjectName(), *FGrid, FPage->RowOfItem(FPage->FocusedItem()), Region(false));
}

void TZuvkClientLink::actZuvkClient_GetAllResourceExecute() {
    if (FWindow->IsReadOnly() || !FPage->FocusedItem())
        return;
    if (!TagIsWindow())
        FInset = false;
    if (!StartZuvkClient(Handle(), 10))
        return;
    BringToFront(pnlZuvkClient);
    RegisterWithZuvk();
    if (!FInset)
        return;
    const QString region = Region(true);
    SendZuvkOneRow(Handle(), ProjectName(), *FGrid, FPage->RowOfItem(FPage->FocusedItem()), region);
}

void TZuvkClientLink::actZuvkClent_PriceExperienceExecute() {
    if (FWindow->IsReadOnly())
        return;
    StartZuvkClient(Handle(), 7);
    if (!FInset) {
        SendZuvkInset(Handle(), 2);
        SendZuvkRegister(Handle(), ProjectName());
        return;
    }
    SendZuvkAllRows(Handle(), ProjectName(), *FGrid, GetZuvkRegion(FWindow->ProFile() ? ZuvkIndexText(*FWindow->ProFile()) : QString(), true), 0);
}

void TZuvkClientLink::actZuvkClient_DownloadExecute() { ShowZuvkHint(FWindow); }

void TZuvkClientLink::ZuvkBatchPrice() {
    documents::TProjectFile* f = FWindow->ProFile();
    if (FWindow->IsReadOnly() || !f)
        return;
    SetZuvkTaxMethodFromRule(f->FileRule ? f->FileRule->TaxMethod : -1);
    app::TBudgetTreeList* grid = FPage->lstBasicList;
    if (grid->selectionMode() != QAbstractItemView::SingleSelection && FPage->RowCount() > 0)
        grid->selectAll();
    struct TClear {
        app::TBudgetTreeList* G;
        ~TClear() { G->clearSelection(); }
    } clear{grid};
    if (!TagIsWindow())
        FInset = false;
    if (!StartZuvkClient(Handle(), 10))
        return;
    RegisterWithZuvk();
    if (!FInset)
        return;
    const QString region = Region(true);
    model::TBasicList* whole = f->StructRoot() ? model::SummaryOf(f->StructRoot()) : nullptr;
    const int count = whole ? whole->GetItemCount() : 0;
    SendZuvkRegion(Handle(), ProjectName(), region, count > 0, count > 0 ? QString() : QStringLiteral("当前工程没有工料机"));
}

void TZuvkClientLink::actBasicList_ZuvkUnBatchPriceExecute() {
    if (FWindow->IsReadOnly() || FSaved.empty())
        return;
    TZuvkSite site = Site();
    UndoZuvkBatchPrice(site);
    FPage->RefreshRows();
    FWindow->SetModified(true);
}

void TZuvkClientLink::pgc1Change() {
    // Making page 1 current reports a page change of its own.
    if (FInPageChange)
        return;
    const model::TFlagGuard guard(FInPageChange, true);
    // Without the cloud tab the assistant's tab goes, and the pack sheet is shown in its place
    // (a sheet without a tab could not be left again).
    FollowPriceSheetTabs(FPages);
    BringToFront(FindZuvkWindow() ? pnlZuvkClient : pnlDldZuvk);
    documents::TProjectFile* f = FWindow->ProFile();
    if (FPages->currentWidget() == tsZuvkClient && !FWindow->IsReadOnly() && f) {
        SetZuvkTaxMethodFromRule(f->FileRule ? f->FileRule->TaxMethod : -1);
        actZuvkClient_GetAllResource->trigger();
    }
}

void TZuvkClientLink::FormCloseQueryStep() {
    FreeZuvkHint();
    if (FInset && TagIsWindow())
        SendZuvkUnInset(Handle());
    FInset = false;
}

void TZuvkClientLink::UpdateActions() { UpdateZuvkActions(FActions, FWindow, !FSaved.empty()); }

}  // namespace qv::project_window
