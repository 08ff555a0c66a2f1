#pragma once
// The rules of the library report window without its widgets: which action is available for
// the current row and the edit check box, and what an edited cell of the report list stores.

#include <QString>

namespace qv::documents {
class TReportItem;
}

namespace qv::reports {

// The window's actions, named after their captions.
enum class TReportDlgAction {
    Preview, Print, Excel, Save,         // a current report
    Design, DataDesign, Delete, Insert,  // a current report and "编辑"
    Add, Open,                           // "编辑"
    DataSource,                          // always (does nothing without a report)
};
bool ReportDlgActionEnabled(TReportDlgAction AAction, bool AHasReport, bool AEditing);

// Column AColumn of the list (report_list_fillers.h) edited to AText (or the check state for
// the check column). The selected flag is stored but is no change of the list; a text is
// stored when it differs from the old one ignoring letter case, which is a change. Answers
// whether the list changed; AStored tells whether the field took the value.
bool StoreReportCell(documents::TReportItem& AItem, int AColumn, const QString& AText, bool AChecked,
                     bool* AStored = nullptr);

}  // namespace qv::reports
