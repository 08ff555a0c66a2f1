#include "resources/samples/report_set.h"

#include "documents/report_list.h"

namespace qv::samples {

bool AddStandardReports(documents::TReportList& AList, QString& AError) {
    (void)AList;
    (void)AError;
    return true;
}

bool WriteStandardReportFiles(const QString& AFolder, QString& AError) {
    (void)AFolder;
    (void)AError;
    return true;
}

}  // namespace qv::samples
