#include "app/windows/pending_layout.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPoint>
#include <QTimerEvent>
#include <QWidget>

namespace qv::app {

namespace {

// Delivers the zero-delay timers that wait on AObject now. A view's header resizes its
// sections on such a timer after the view was resized, and the view answers a section
// resized with another one that sets its scroll ranges and repaints its columns; left to
// the loop they fire after the first paint and paint the view a second time. The loop would
// fire them at its next pass anyway, and each one stops itself when it runs.
void fireZeroTimers(QObject* AObject) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(AObject->thread());
    if (!dispatcher)
        return;
    for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(AObject))
        if (timer.interval == 0) {
            QTimerEvent event(timer.timerId);
            QCoreApplication::sendEvent(AObject, &event);
        }
}

// A view asked for the row at a point places first the rows it has been told to place
// later, and only those: a view with nothing waiting does no work here.
// The rows placed set the scroll ranges; a view shows or hides its scroll bars for them
// only when the loop next runs, which moves its panel after the first paint. Its layout
// pass, asked for now, places them at once.
void placeRows(QAbstractItemView* AView) {
    AView->indexAt(QPoint());
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(AView, &request);
}

// A label of rich text lays its text out for its size when it is painted, and each step of
// that asks for the label's paint again: it would be painted a second time after the
// window's first paint. Laid out now, at the size the layouts gave it, the paint finds the
// text placed, as it would have placed it.
void layOutRichText(QLabel* ALabel) {
    const Qt::TextFormat format = ALabel->textFormat();
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(ALabel->text())))
        return;
    ALabel->heightForWidth(ALabel->width());
}

}  // namespace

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
    QList<QAbstractItemView*> shown;
    for (QAbstractItemView* view : AWindow->findChildren<QAbstractItemView*>())
        if (view->isVisible() && !qobject_cast<QHeaderView*>(view))
            shown.append(view);
    for (QAbstractItemView* view : shown)
        placeRows(view);
    RunPendingLayouts();
    // The views have their final sizes now: the sections their headers resize for them, and
    // what the views do in answer, are placed before the paint too.
    for (QAbstractItemView* view : shown) {
        for (QHeaderView* header : view->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly))
            fireZeroTimers(header);
        fireZeroTimers(view);
        placeRows(view);
    }
    RunPendingLayouts();
    for (QLabel* label : AWindow->findChildren<QLabel*>())
        if (label->isVisible())
            layOutRichText(label);
    // A widget shown or placed while its window waits for its first paint asks for its own
    // paint through a posted event; served after that paint, it would paint the widget again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

}  // namespace qv::app
