/*
 * Decides from its arguments alone which actions the report window enables and whether an edited
 * cell is written into the report record.
 */
#include "reports/dialogs/report_list_edit.h"

#include "documents/records/report_list.h"
#include "reports/dialogs/report_list_fillers.h"

namespace qv::reports {

bool ReportDlgActionEnabled(TReportDlgAction AAction, bool AHasReport, bool AEditing) {
    switch (AAction) {
    case TReportDlgAction::Preview:
    case TReportDlgAction::Print:
    case TReportDlgAction::Excel:
    case TReportDlgAction::Save:
        return AHasReport;
    case TReportDlgAction::Design:
    case TReportDlgAction::DataDesign:
    case TReportDlgAction::Delete:
    case TReportDlgAction::Insert:
        return AHasReport && AEditing;
    case TReportDlgAction::Add:
    case TReportDlgAction::Open:
        return AEditing;
    case TReportDlgAction::DataSource:
        return true;
    }
    return false;
}

bool StoreReportCell(documents::TReportItem& AItem, int AColumn, const QString& AText, bool AChecked,
                     bool* AStored) {
    if (AStored)
        *AStored = false;
    // A toggled check mark sets AStored but still answers false, so a caller that looks only at
    // the result sees no change.
    if (AColumn == rcChecked) {
        if (AItem.Checked != AChecked) {
            AItem.Checked = AChecked;
            if (AStored)
                *AStored = true;
        }
        return false;
    }
    QString* fields[rcCount] = {nullptr, &AItem.Name, &AItem.SpecialMark, &AItem.XParam, &AItem.YParam,
                                &AItem.ZParam};
    if (AColumn <= rcChecked || AColumn >= rcCount)
        return false;
    // Read only after the range check, because entry 0 of the table is null and rcCount lies past
    // its end.
    QString& field = *fields[AColumn];
    // Editing "abc" to "ABC" compares equal, so the field keeps "abc" and the answer is false;
    // "abd" is stored and answers true.
    if (AText.compare(field, Qt::CaseInsensitive) == 0)
        return false;
    field = AText;
    if (AStored)
        *AStored = true;
    return true;
}

}  // namespace qv::reports
