#pragma once
// A report template's page laid out as a grid of bands: columns of relative widths, rows that
// are bands of the layout engine, and cells placed with their look and their merged areas.
// The standard report forms are written with it; it knows nothing of the forms themselves.

#include "report_engine/model/zp_report.h"

#include <QList>
#include <QString>

namespace qv::samples {

enum class TAlign { Left, Center, Right };

struct TCellLook {
    TAlign Align = TAlign::Left;
    int FontSize = 9;
    bool Bold = false;
    bool Frame = true;        // all four lines
    bool Number = false;      // a figure shown in the money format
    QString Format;           // the number format when not the money one
    bool Wrap = false;        // long texts wrap and stretch the band
    bool HideZeros = false;
    QString FontName;         // empty: 宋体
};

// Money figures as the standard's forms show them.
inline const char* const kMoneyFormat = "#,##0.00";

class TFormGrid {
public:
    // The model's first page with columns of the given relative widths, stored as layout
    // units that fill the printable width of the model's paper (margins and orientation set
    // before), so that the designer shows the widths the page prints with.
    TFormGrid(report::TzpReport& AModel, const QList<int>& AWidths);

    int ColumnCount() const { return int(fWidths.size()); }
    // A new row: the band kind (report::TzpReport row types), the band's name and the
    // height in millimetres. Rows with the same band name make one band.
    int AddRow(int AType, const QString& ABand, double AHeightMm);
    report::TzpReportRow& Row(int ARow) const;
    // The cell at (ACol, ARow) with its text and look, taking ASpan columns to the right and
    // ADown rows downwards.
    report::TzpReportMemoView& Put(int ARow, int ACol, const QString& AText, const TCellLook& ALook,
                                   int ASpan = 1, int ADown = 1);
    // The look of every cell of a row that no Put gave one (an empty framed grid cell).
    void LookRow(int ARow, const TCellLook& ALook);
    // Bands of several rows keep their rows' heights: stretching one row would lay its cells
    // over the next rows, so only one-row bands stretch with their texts.
    void Finish();

private:
    void apply(report::TzpReportMemoView& ACell, const TCellLook& ALook) const;

    report::TzpReportPage& fPage;
    QList<int> fWidths;
    bool fFirstUsed = false;
};

// A field of an engine data set as a memo text: [cdsMaster."名称"].
QString Field(const QString& ASet, const QString& AName);

}  // namespace qv::samples
