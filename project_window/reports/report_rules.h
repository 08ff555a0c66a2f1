#pragma once
// The report panel's decisions that need no window: the print precondition, the right to
// change a collaboration project's reports, the engine calls that step the embedded preview
// to a page, and the sheet names and modes of a batch Excel export.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::project_window {

// The document's work-flow state decides: checked or printed may print; otherwise the user
// is asked, and on Yes the main window is asked to calculate (1325) and check (1326), each
// carried out before the next. The one answer then goes on to printing when the document
// stands checked afterwards (CurrentState) and the check lets the tender out (CheckAllows);
// without those two the answer is false. The messages are messages::WM_RUN_CALCULATION and
// messages::WM_RUN_FILE_CHECK.
struct TPrintStateIo {
    std::function<bool(const QString&)> AskYesNo;
    std::function<void(int)> SendToMain;
    std::function<int()> CurrentState;
    std::function<bool()> CheckAllows;
};
bool CheckPrintState(int AFileStatusMod, const TPrintStateIo& AIo);

// A 36-character collaboration id is restricted when no work group of the user has it, or
// when the matching group's third field is not 0; other ids are not restricted.
bool WorkGroupRestricted(const QString& AId, const QList<QPair<QString, int>>& AGroups);
// True unless the project is a collaboration project whose root has a collaboration record
// while a collaboration user is signed in; then the negation of the restriction.
bool CanEditReports(bool ACloudProject, bool AHasJointRecord, bool ASignedIn, bool ARestricted);

// The engine's page stepping knows 1 (next), -1 (previous) and page numbers other than 1
// and -1: the calls that bring the preview from page ACurrent to page ATarget.
QList<int> PreviewStepsTo(int ACurrent, int ATarget, int APageCount);

// A batch Excel export names each sheet "%d.%s" after its number and the report name
// without blanks, made unique within the workbook with "%s(%d)"; a sheet's mode tells the
// engine to start (1), continue (0), finish (2) or write a single-sheet workbook (3).
class TExcelSheetPlanner {
public:
    QString SheetName(const QString& AReportName);
    static int Mode(bool AFirstWritten, bool ALastItem) {
        return AFirstWritten ? (ALastItem ? 3 : 1) : (ALastItem ? 2 : 0);
    }

private:
    QStringList fUsed;
};

// A file name a save dialog may propose: the characters file names forbid are dropped.
QString ValidFileName(const QString& AName);

}  // namespace qv::project_window
