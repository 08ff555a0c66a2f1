/*
 * Decides whether printing may go ahead, whether reports may be edited, how the preview reaches a
 * page and how sheets and files are named. The free functions work from their arguments and reach
 * the program through the callbacks in TPrintStateIo. TExcelSheetPlanner remembers the names it
 * has given out, so one planner must serve a whole workbook.
 */
#include "project_window/reports/report_rules.h"

#include "platform/messages/messages.h"

namespace qv::project_window {

namespace {

// Reads the state afresh, since the caller's status value predates the messages. A missing
// CurrentState refuses; a missing CheckAllows counts as consent.
bool printsAfterCheck(const TPrintStateIo& AIo) {
    if (!AIo.CurrentState)
        return false;
    const int state = AIo.CurrentState();
    return (state == 2 || state == 3) && (!AIo.CheckAllows || AIo.CheckAllows());
}

}  // namespace

bool CheckPrintState(int AFileStatusMod, const TPrintStateIo& AIo) {
    switch (AFileStatusMod) {
    case 2:  // fstCheck
    case 3:  // fstPrint
        return true;
    case 0:  // fstEdit
        if (AIo.AskYesNo && AIo.AskYesNo(QStringLiteral("工程点击[计算]，并[检查]后才能打印。是否要直接计算并检查？")) &&
            AIo.SendToMain) {
            // Calculation goes first because the check needs its results.
            AIo.SendToMain(int(messages::WM_RUN_CALCULATION));
            AIo.SendToMain(int(messages::WM_RUN_FILE_CHECK));
            return printsAfterCheck(AIo);
        }
        return false;
    case 1:  // fstCalc
        if (AIo.AskYesNo && AIo.AskYesNo(QStringLiteral("工程点击[检查]后才能打印。是否要检查？")) && AIo.SendToMain) {
            AIo.SendToMain(int(messages::WM_RUN_FILE_CHECK));
            return printsAfterCheck(AIo);
        }
        return false;
    default:
        return false;
    }
}

bool WorkGroupRestricted(const QString& AId, const QList<QPair<QString, int>>& AGroups) {
    if (AId.size() != 36)
        return false;
    for (const auto& group : AGroups)
        if (group.first == AId)
            return group.second != 0;
    // An id of full length that is not listed counts as restricted.
    return true;
}

bool CanEditReports(bool ACloudProject, bool AHasJointRecord, bool ASignedIn, bool ARestricted) {
    if (ACloudProject && AHasJointRecord && ASignedIn)
        return !ARestricted;
    return true;
}

QList<int> PreviewStepsTo(int ACurrent, int ATarget, int APageCount) {
    if (ATarget < 1 || ATarget > APageCount || ATarget == ACurrent)
        return {};
    if (ATarget == ACurrent + 1)
        return {1};
    if (ATarget == ACurrent - 1)
        return {-1};
    // Steps of 1 and -1 mean next and prior, so other numbers are page targets: from 5 to 1 gives
    // {2, -1}.
    if (ATarget != 1)
        return {ATarget};
    // Page 1 cannot be named: go to page 2, then one back.
    return ACurrent == 2 ? QList<int>{-1} : QList<int>{2, -1};
}

QString TExcelSheetPlanner::SheetName(const QString& AReportName) {
    QString base = AReportName;
    base.remove(u' ');
    QString name = base;
    // The suffix goes on the base, ignoring case: "A B", then "ab" give "AB" and "ab(1)".
    for (int n = 1; fUsed.contains(name, Qt::CaseInsensitive); ++n)
        name = QStringLiteral("%1(%2)").arg(base).arg(n);
    fUsed << name;
    return name;
}

QString ValidFileName(const QString& AName) {
    QString name = AName;
    for (QChar c : QStringLiteral("/\\|*?\":<>"))
        name.remove(c);
    // May be empty when the name held nothing but removed characters.
    return name;
}

}  // namespace qv::project_window
