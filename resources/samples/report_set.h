#pragma once
// The standard report set of the sample template: each report laid out as the bill-of-quantities
// standard's form, stored in a project's report list and written as report files that "增加报表"
// offers.
//
// What the reports read in a project of the template (the data sources name these codes):
// - the bill pages of a trade, coded kBillPages (several joined by "\");
// - the trade's cost tables: the total table kTotalTable (the code every node's total table
//   has; the whole project's one gives the cover its total), the measures kMeasureTable and
//   the other items kOtherTable, each ending in its total row; their value columns hold the
//   row's number, name, base, rate and amount (kCost...), and a part row's number holds a "."
//   ("2.1"); the fee and tax rows of the total table are named 规费 and 税金;
// - the whole project's information page kInfoPage (rows 名称 and 值) and its document page
//   kExplainPage (the 编制说明).

#include <QString>

namespace qv::documents {
class TReportList;
}

namespace qv::samples {

inline constexpr const char* kBillPages = "P1\\P2";
inline constexpr const char* kTotalTable = "FF";
inline constexpr const char* kMeasureTable = "F1";
inline constexpr const char* kOtherTable = "F2";
inline constexpr const char* kCostNo = "A";
inline constexpr const char* kCostName = "B";
inline constexpr const char* kCostBase = "C";
inline constexpr const char* kCostRate = "E";
inline constexpr const char* kCostAmount = "G";
// A hidden column of the unit's total and other-items tables: the row's number in the unit
// summary form, which lists the other items under 3 (3.1 ...) and sorts its rows on it.
inline constexpr const char* kCostFormNo = "I";
// A hidden whole-number column of the same tables: 7 (the bills' row kind) on the row 分部分项工程费,
// so that the form links the bills to that row and sums their provisional amounts into it.
inline constexpr const char* kCostBillLink = "J";
inline constexpr const char* kInfoPage = "w1";
inline constexpr const char* kExplainPage = "w2";

// The heading under which the set is listed at the whole project and at a trade.
inline constexpr const char* kReportGroup = "投标报价";

// Appends the standard report set to AList. False with AError naming the report that failed.
bool AddStandardReports(documents::TReportList& AList, QString& AError);

// Writes each report of the set as a report file into AFolder (made when missing).
bool WriteStandardReportFiles(const QString& AFolder, QString& AError);

}  // namespace qv::samples
