#include "app/windows/pending_layout.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPoint>
#include <QWidget>

namespace qv::app {

void RunPendingLayouts() {
    // One round: the passes these ask for in the widgets around them wait for the next
    // round. Running rounds until none is left lays out the upper widgets once per level
    // below them, which costs more than the second paint it saves.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void LayOutShownWindow(QWidget* AWindow) {
    if (!AWindow || !AWindow->isVisible())
        return;
    RunPendingLayouts();
    // A view asked for the row at a point places first the rows it has been told to place
    // later, and only those: a view with nothing waiting does no work here.
    // The rows placed set the scroll ranges; a view shows or hides its scroll bars for them
    // only when the loop next runs, which moves its panel after the first paint. Its layout
    // pass, asked for now, places them at once.
    for (QAbstractItemView* view : AWindow->findChildren<QAbstractItemView*>())
        if (view->isVisible()) {
            view->indexAt(QPoint());
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(view, &request);
        }
    RunPendingLayouts();
}

}  // namespace qv::app
