#include "resources/samples/report_layout.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qv::samples {

using report::TzpReportMemoView;
using report::TzpReportRow;

namespace {
// Layout units of the first path: 18/5 per millimetre.
int32_t units(double AMm) { return int32_t(std::lround(AMm * 18.0 / 5.0)); }

// Memo alignment bits: 1 right, 2 centre, 8 vertically in the middle.
int32_t alignBits(TAlign AAlign) {
    switch (AAlign) {
    case TAlign::Center: return 2 | 8;
    case TAlign::Right: return 1 | 8;
    default: return 8;
    }
}

// The format code that makes the engine show a number through its format string.
constexpr int32_t kNumericFormat = 0x0104002E;
}  // namespace

// The relative widths as layout units that fill the printable width of the model's paper:
// the designer shows the stored widths as they are, and the print scales them to the page.
QList<int> pageWidths(const report::TzpReport& AModel, const QList<int>& AWidths) {
    const double paper = AModel.Orientation == 1 ? AModel.PaperHeight : AModel.PaperWidth;
    const int total = int(units(paper - AModel.LeftMargin - AModel.RightMargin));
    double sum = 0;
    for (int w : AWidths)
        sum += std::max(w, 1);
    QList<int> out;
    int given = 0;
    double running = 0;
    for (int w : AWidths) {
        running += std::max(w, 1);
        // Rounded from the running sum, so the columns add up to the printable width.
        const int upTo = int(std::lround(running / sum * total));
        out << std::max(1, upTo - given);
        given = upTo;
    }
    return out;
}

TFormGrid::TFormGrid(report::TzpReport& AModel, const QList<int>& AWidths)
    : fPage(*AModel.Page(0)), fWidths(pageWidths(AModel, AWidths)) {
    while (fPage.ColCount() < fWidths.size())
        fPage.AddCol();
    for (int c = 0; c < fWidths.size(); ++c)
        fPage.SetColWidth(c, fWidths[c]);
}

int TFormGrid::AddRow(int AType, const QString& ABand, double AHeightMm) {
    if (fFirstUsed) {
        fPage.AddRow();
        for (int c = 0; c < fWidths.size(); ++c)
            fPage.Row(fPage.RowCount() - 1)->Cell(c)->Width = fWidths[c];
    }
    fFirstUsed = true;
    const int index = fPage.RowCount() - 1;
    TzpReportRow& row = *fPage.Row(index);
    row.RowType = AType;
    row.BandName = ABand;
    row.Height = units(AHeightMm);
    for (auto& cell : row.Cells)
        apply(*cell, TCellLook{});
    return index;
}

TzpReportRow& TFormGrid::Row(int ARow) const { return *fPage.Row(ARow); }

void TFormGrid::apply(TzpReportMemoView& ACell, const TCellLook& ALook) const {
    ACell.FontName = ALook.FontName.isEmpty() ? QStringLiteral("宋体") : ALook.FontName;
    ACell.FontSize = ALook.FontSize;
    ACell.FontStyle = ALook.Bold ? 2 : 0;  // memo style bits: 2 bold
    ACell.Alignment = alignBits(ALook.Align);
    ACell.FrameTyp = ALook.Frame ? report::kAllFrameLines : 0;
    ACell.FrameWidth = 1.0;
    ACell.SetFlag(report::flWordWrap, ALook.Wrap);
    ACell.SetFlag(report::flStretched, ALook.Wrap);
    ACell.SetFlag(report::flHideZeros, ALook.HideZeros);
    ACell.StretchMaxHeight = true;  // the grid lines of a stretched band stay closed
    if (ALook.Number || !ALook.Format.isEmpty()) {
        ACell.Format = kNumericFormat;
        ACell.FormatStr = ALook.Format.isEmpty() ? QString::fromUtf8(kMoneyFormat) : ALook.Format;
    } else {
        ACell.Format = 0;
    }
}

void TFormGrid::LookRow(int ARow, const TCellLook& ALook) {
    for (auto& cell : fPage.Row(ARow)->Cells)
        apply(*cell, ALook);
}

TzpReportMemoView& TFormGrid::Put(int ARow, int ACol, const QString& AText, const TCellLook& ALook, int ASpan,
                                  int ADown) {
    TzpReportMemoView* at = fPage.Cell(ACol, ARow);
    if (!at || ACol + ASpan > ColumnCount() || ARow + ADown > fPage.RowCount())
        throw std::out_of_range("a form cell outside its grid");
    TzpReportMemoView& cell = *at;
    apply(cell, ALook);
    cell.Memo = AText.isEmpty() ? QStringList() : QStringList(AText);
    if (ALook.Wrap)
        fPage.Row(ARow)->Stretched = true;
    report::SetMergeExtent(cell, TzpReportMemoView::msRight, std::max(0, ASpan - 1));
    report::SetMergeExtent(cell, TzpReportMemoView::msBottom, std::max(0, ADown - 1));
    return cell;
}

void TFormGrid::Finish() {
    QHash<QString, int> rows;
    for (int r = 0; r < fPage.RowCount(); ++r)
        ++rows[fPage.Row(r)->BandName];
    for (int r = 0; r < fPage.RowCount(); ++r) {
        TzpReportRow& row = *fPage.Row(r);
        if (rows.value(row.BandName) < 2)
            continue;
        row.Stretched = false;
        for (auto& cell : row.Cells) {
            cell->StretchMaxHeight = false;
            cell->SetFlag(report::flStretched, false);
        }
    }
}

QString Field(const QString& ASet, const QString& AName) {
    return QStringLiteral("[%1.\"%2\"]").arg(ASet, AName);
}

}  // namespace qv::samples
