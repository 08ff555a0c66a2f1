#pragma once
// The standard report set of the sample template: each report laid out as the bill-of-quantities
// standard's form, stored in a project's report list and written as report files that "增加报表"
// offers.

#include <QString>

namespace qv::documents {
class TReportList;
}

namespace qv::samples {

// Appends the standard report set to AList. False with AError naming the report that failed.
bool AddStandardReports(documents::TReportList& AList, QString& AError);

// Writes each report of the set as a report file into AFolder (made when missing).
bool WriteStandardReportFiles(const QString& AFolder, QString& AError);

}  // namespace qv::samples
