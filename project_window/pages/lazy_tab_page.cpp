#include "project_window/pages/lazy_tab_page.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace qv::project_window {

TLazyTabPage::TLazyTabPage(QTabWidget* ATabs, int AIndex, const QString& ACaption, const QString& AName,
                           std::function<QWidget*(QTabWidget*)> AMake, std::function<void(QWidget*)> AMade)
    : QObject(ATabs), FTabs(ATabs), FMake(std::move(AMake)), FMade(std::move(AMade)) {
    FStandIn = new QWidget(ATabs);
    FStandIn->setObjectName(AName);
    ATabs->insertTab(AIndex, FStandIn, ACaption);
    // The tab chosen makes the page at once, before anything paints the stand-in.
    connect(ATabs, &QTabWidget::currentChanged, this, [this](int AAt) {
        // Compared by widget, not by index, so tabs inserted or moved meanwhile do no harm.
        if (!FPage && FStandIn && FTabs->widget(AAt) == FStandIn)
            Page();
    });
}

bool TLazyTabPage::IsCurrent() const { return Place() && FTabs->currentWidget() == Place(); }

QWidget* TLazyTabPage::Page() {
    if (FPage || !FStandIn)
        return FPage;
    QWidget* page = FMake(FTabs);
    if (page->objectName().isEmpty())
        page->setObjectName(FStandIn->objectName());
    {
        // The tab control hears of no change: the same caption, visibility and current index.
        const QSignalBlocker block(FTabs);
        const int at = FTabs->indexOf(FStandIn);
        const bool current = FTabs->currentIndex() == at;
        const bool shown = FTabs->isTabVisible(at);
        const QString caption = FTabs->tabText(at);
        FTabs->insertTab(at, page, caption);
        FTabs->setTabVisible(at, shown);
        if (current)
            FTabs->setCurrentIndex(at);
        FTabs->removeTab(at + 1);
    }
    FStandIn->hide();
    FStandIn->deleteLater();
    // Set before the callback, so a callback that asks for the page gets this one instead of
    // building a second.
    FPage = page;
    if (FMade)
        FMade(page);
    return page;
}

}  // namespace qv::project_window
