/*
 * Keeps one remembered width for the structure dock and one for the library dock, so that the
 * column can return to its size after the report dock has widened it. While the report page shows,
 * the remembered widths count and the live ones are ignored; otherwise a visible dock answers with
 * its own. Hiding the report page, Restore and the frame's first show end in apply, which pushes
 * the remembered widths into the frame.
 */
#include "project_window/dock_layout.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

namespace qv::project_window {

TDockLayout::TDockLayout(QMainWindow* AFrame, QDockWidget* AStruct, QDockWidget* ALibrary, QDockWidget* AReport)
    : QObject(AFrame), FFrame(AFrame), FStruct(AStruct), FLibrary(ALibrary), FReport(AReport) {
    FFrame->installEventFilter(this);
}

void TDockLayout::Restore(int AStructWidth, int ALibraryWidth) {
    // A width of 0 or less keeps the one already held, 260 at the start.
    if (AStructWidth > 0)
        FStructWidth = AStructWidth;
    if (ALibraryWidth > 0)
        FLibraryWidth = ALibraryWidth;
    apply();
}

void TDockLayout::apply() {
    QList<QDockWidget*> docks;
    QList<int> widths;
    // isHidden, unlike isVisible, stays false for a dock that only waits for its frame to be
    // shown, so widths can be set before that.
    if (!FStruct->isHidden()) {
        docks << FStruct;
        widths << FStructWidth;
    }
    if (!FLibrary->isHidden()) {
        docks << FLibrary;
        widths << FLibraryWidth;
    }
    if (!docks.isEmpty())
        FFrame->resizeDocks(docks, widths, Qt::Horizontal);
}

void TDockLayout::keep() {
    // Only a dock that is laid out has a width of the user's.
    if (FFrame->isVisible()) {
        if (FStruct->isVisible())
            FStructWidth = FStruct->width();
        if (FLibrary->isVisible())
            FLibraryWidth = FLibrary->width();
    }
}

void TDockLayout::ShowReportDock(bool AShown) {
    // A repeated call must not reach keep: with the report page up it would record the widened
    // column as the user's width.
    if (AShown == FReportShown) {
        FReport->setVisible(AShown);
        return;
    }
    if (AShown)
        keep();
    FReportShown = AShown;
    FReport->setVisible(AShown);
    if (!AShown) {
        apply();
        // The column shrinks only once the hidden dock has left the layout.
        QTimer::singleShot(0, this, [this] {
            // The report page may have come back before this timer fires.
            if (!FReportShown)
                apply();
        });
    }
}

void TDockLayout::ApplyPendingShow() {
    // Both the timer and a caller may arrive here; the first clears the flag.
    if (!FShowApplyPending)
        return;
    FShowApplyPending = false;
    if (!FReportShown)
        apply();
}

int TDockLayout::StructWidth() const {
    if (FReportShown || !FFrame->isVisible() || !FStruct->isVisible())
        return FStructWidth;
    return FStruct->width();
}

int TDockLayout::LibraryWidth() const {
    if (FReportShown || !FFrame->isVisible() || !FLibrary->isVisible())
        return FLibraryWidth;
    return FLibrary->width();
}

bool TDockLayout::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == FFrame && AEvent->type() == QEvent::Show && !FShownOnce) {
        FShownOnce = true;
        FShowApplyPending = true;
        // After the frame's first layout pass.
        QTimer::singleShot(0, this, [this] { ApplyPendingShow(); });
    }
    return QObject::eventFilter(AWatched, AEvent);
}

}  // namespace qv::project_window
