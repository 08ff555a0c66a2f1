#pragma once
// Page building: the report model turned into the layout report of the page engine, on the
// first path (18/5 units per mm) or the second (96 per inch, chosen by the model's engine
// flag). Columns are fitted into the printable width, rows become bands with their print
// conditions, cells become memo, picture or rich-text objects (merged areas included), and
// the project's page footer and logo, the watermark, the page-number offset and the
// blank-row fill are added. The result is a plain structure: tests read it without painting.
//
// The page metrics come from the model's paper, never from a printer, so building works on
// a machine without print queues.

#include "platform/report/layout.h"

#include <QString>

namespace qv::report {

class TzpReport;
class TzpReportPage;
class TzpReportMemoView;

struct TBuildOptions {
    bool Header = false;   // header rows once for an Excel export
    QString Title;
};

// The band that carries the watermark in a built layout.
constexpr const char* kWatermarkBand = "waterprint";
// Takes the watermark bands out of a page (a stored design carries none of its own).
void RemoveWatermarkBands(qv::rpt::TLayoutPage& page);

// False with a message for a layout that cannot be built (an advanced-format template whose
// stored layout is not of this program); in advanced format the stored layout is the one.
bool BuildLayoutReport(TzpReport& model, qv::rpt::TLayoutReport& out, const TBuildOptions& options,
                       QString* error = nullptr);

// The text with the page-number offset applied in the path's form.
QString ApplyPageOffset(const QString& text, int offset, qv::rpt::TProfile profile);

// The blank-row fill: adds it to the page's rows (fill page on) or removes earlier fill
// scripts (off). Returns the row whose print flag and height the fill borrowed, or null.
struct TBorrowedRow {
    int Row = -1;
    bool Print = false;
    int Height = 0;
};
TBorrowedRow ApplyBlankRowFill(TzpReportPage& page, bool fill, qv::rpt::TProfile profile);

// The style of a cell as the page engine shares it.
qv::rpt::TStylePtr CellStyle(const TzpReportMemoView& cell);

}  // namespace qv::report
