#include "project_window/resources/packs/price_panel_slot.h"

#include "app/grid/budget_tree_list.h"
#include "app/windows/base_dlg.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/basic_price_panel.h"

#include <QAction>
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QToolBar>

namespace qv::project_window {

TPricePanelSlot::TPricePanelSlot(TProjectChildwin* AWindow, TBasicListPage* APage)
    : QObject(APage), FWindow(AWindow), FPage(APage) {
    setObjectName(QStringLiteral("PricePanelSlot"));
    app::TBudgetTreeList* grid = APage->lstBasicList;
    if (QWidget* holder = grid->parentWidget())
        if (auto* box = qobject_cast<QBoxLayout*>(holder->layout())) {
            FSplit = new QSplitter(Qt::Vertical, holder);
            FSplit->setObjectName(QStringLiteral("splBasicfx"));
            box->replaceWidget(grid, FSplit);
            box->setStretchFactor(FSplit, 1);
            FSplit->addWidget(grid);
            // The panel's place keeps its share of the splitter until the panel takes it.
            FStandIn = new QWidget(FSplit);
            FSplit->addWidget(FStandIn);
            FSplit->setStretchFactor(0, 1);
            FSplit->setCollapsible(0, false);
            FSplit->setSizes({600, 260});
            FStandIn->hide();
        }
    FZuvk = MakeZuvkActions(this, APage);
    // The states of a window that has no document yet, also when the page is made later: the
    // grid's first focus move brings them to the window's.
    UpdateZuvkActions(FZuvk, true, false, false);
    connect(FZuvk.GetAllResource, &QAction::triggered, this,
            [this] { Panel()->Zuvk->actZuvkClient_GetAllResourceExecute(); });
    connect(FZuvk.PriceExperience, &QAction::triggered, this,
            [this] { Panel()->Zuvk->actZuvkClent_PriceExperienceExecute(); });
    connect(FZuvk.Download, &QAction::triggered, this, [this] { Panel()->Zuvk->actZuvkClient_DownloadExecute(); });
    connect(FZuvk.BatchPrice, &QAction::triggered, this, [this] { Panel()->Zuvk->ZuvkBatchPrice(); });
    connect(FZuvk.UnBatchPrice, &QAction::triggered, this,
            [this] { Panel()->Zuvk->actBasicList_ZuvkUnBatchPriceExecute(); });
    FNrv = cloud_panels::MakeNrvUploadActions(this, *APage);
    if (!FSplit)
        return;
    if (auto* bar = APage->findChild<QToolBar*>(QStringLiteral("tbBasicList"))) {
        bar->addSeparator();
        FToggle = bar->addAction(QStringLiteral("价"));
        FToggle->setObjectName(QStringLiteral("tbxvsbltytgltm4"));
        FToggle->setToolTip(QStringLiteral("载价..."));
        FToggle->setCheckable(true);
        connect(FToggle, &QAction::toggled, this, [this](bool AOn) {
            // Hiding a panel that was never made leaves it unmade.
            if (!AOn && !FPanel)
                return;
            TBasicPricePanel* panel = Panel();
            panel->setVisible(AOn);
            panel->tbxvsbltytgltm4Click();
        });
    }
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { gridFocusMoved(); });
}

TBasicPricePanel* TPricePanelSlot::Panel() {
    if (FPanel || !FSplit)
        return FPanel;
    auto* panel = new TBasicPricePanel(FWindow, FPage, FZuvk, FNrv, FPage);
    panel->tbxvsbltytgltm4 = FToggle;
    // The panel takes the stand-in's place, size and (hidden) state.
    const int at = FSplit->indexOf(FStandIn);
    FSplit->replaceWidget(at, panel);
    delete FStandIn.data();
    FPanel = panel;
    // The window gave its grids the configured font size at open; the panel's grids, made
    // at their designed size, take it now.
    app::ApplyFontSizeTo(panel, true);
    if (panel->tsNrvSearch)
        panel->tsNrvSearch->FollowUser();
    panel->FollowSheetTabs(true);
    return panel;
}

void TPricePanelSlot::FollowUser() {
    if (FPanel) {
        if (FPanel->tsNrvSearch)
            FPanel->tsNrvSearch->FollowUser();
        FPanel->FollowSheetTabs(false);
        return;
    }
    FollowUserAsOf(FWindow->IsReadOnly());
}

void TPricePanelSlot::FollowUserAsOf(bool AReadOnly) {
    if (!FPanel)
        FNrv.Nrvaddmateria->setEnabled(!AReadOnly);
}

void TPricePanelSlot::gridFocusMoved() {
    if (FPanel)
        FPanel->lstBasicListChangeNode();
    else
        UpdateZuvkActions(FZuvk, FWindow, false);
}

}  // namespace qv::project_window
