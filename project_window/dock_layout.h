#pragma once
// The widths of the project window's side docks as the user leaves them. The report page
// brings its own dock into the structure dock's column, which widens that column; when the
// page goes, the docks get back the widths they had before it came. The widths are also what
// the window writes into the settings at close and shows again at the next open.

#include <QObject>

class QDockWidget;
class QMainWindow;

namespace qv::project_window {

class TDockLayout : public QObject {
    Q_OBJECT
public:
    TDockLayout(QMainWindow* AFrame, QDockWidget* AStruct, QDockWidget* ALibrary, QDockWidget* AReport);

    // The widths to show: at once, and again when the frame is first shown (a layout that
    // has not been shown yet does not keep them).
    void Restore(int AStructWidth, int ALibraryWidth);
    // Shows or hides the report dock; the widths the other docks had before the report page
    // came are put back when it goes.
    void ShowReportDock(bool AShown);
    // The widths the frame's first show gives once the frame has been laid out, given now
    // by a caller that has run that layout pass; the step waiting for it then does nothing.
    void ApplyPendingShow();
    // The widths the user left: those kept while the report page shows, the docks' own
    // otherwise. A hidden dock answers the width it was last given.
    int StructWidth() const;
    int LibraryWidth() const;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void apply();
    void keep();

    QMainWindow* FFrame;
    QDockWidget* FStruct;
    QDockWidget* FLibrary;
    QDockWidget* FReport;
    int FStructWidth = 260;
    int FLibraryWidth = 260;
    bool FReportShown = false;
    bool FShownOnce = false;
    bool FShowApplyPending = false;
};

}  // namespace qv::project_window
