#include "project_window/pages/lazy_stack_page.h"

#include <QSignalBlocker>
#include <QStackedWidget>

namespace qv::project_window {

TLazyStackPage::TLazyStackPage(QStackedWidget* AStack, const QString& AName,
                               std::function<QWidget*(QStackedWidget*)> AMake, std::function<void(QWidget*)> AMade)
    : QObject(AStack), FStack(AStack), FMake(std::move(AMake)), FMade(std::move(AMade)) {
    FStandIn = new QWidget(AStack);
    FStandIn->setObjectName(AName);
    // The first page of a notebook becomes its current one as it is added: that is no switch.
    AStack->addWidget(FStandIn);
    // A switch to the page's place makes the page at once. The notebook shows its first place
    // also while the window comes up, before the node's own page is chosen: that alone makes
    // nothing.
    connect(AStack, &QStackedWidget::currentChanged, this, [this](int AIndex) {
        if (!FPage && FStandIn && FStack->widget(AIndex) == FStandIn)
            Page();
    });
}

QWidget* TLazyStackPage::Page() {
    if (FPage || !FStandIn)
        return FPage;
    QWidget* page = FMake(FStack);
    page->setObjectName(FStandIn->objectName());
    {
        // The notebook hears of no change: its current page stays the one at that index.
        const QSignalBlocker block(FStack);
        const int at = FStack->indexOf(FStandIn);
        const bool current = FStack->currentWidget() == FStandIn;
        FStack->insertWidget(at, page);
        FStack->removeWidget(FStandIn);
        if (current)
            FStack->setCurrentWidget(page);
    }
    FStandIn->hide();
    FStandIn->deleteLater();
    FPage = page;
    if (FMade)
        FMade(page);
    return page;
}

}  // namespace qv::project_window
