#include "exchange/excel/excel_sheet_source.h"

#include <algorithm>

namespace qv::exchange {

bool TExcelSheetSource::Open(const QString& APath, bool AQuick) {
    Close();
    fQuick = AQuick;
    if (!fReader.Open(APath, workbook::TReaderLimits{})) {
        fError = fReader.LastError();
        if (fError.isEmpty())
            fError = APath;
        return false;
    }
    for (int i = 0; i < fReader.SheetCount(); ++i) {
        const workbook::TSheetInfo info = fReader.Sheet(i);
        const bool visible = info.visibility == workbook::SheetVisibility::Visible ||
                             info.visibility == workbook::SheetVisibility::Unknown;
        if (!AQuick && !visible)
            continue;
        fNames << info.name;
        fSheetIndexes.push_back(i);
    }
    return true;
}

void TExcelSheetSource::Close() {
    fReader.Close();
    fNames.clear();
    fSheetIndexes.clear();
    fError.clear();
}

bool TExcelSheetSource::LoadSheet(int ATab, int AColumnLimit, TExcelRowTable& ATable, std::vector<double>* AWidths,
                                  const std::function<void(int)>& AProgress) {
    ATable.Clear();
    if (AWidths)
        AWidths->clear();
    if (ATab < 0 || ATab >= int(fSheetIndexes.size())) {
        fError = fReader.FileName();
        return false;
    }
    const int limit = fQuick ? -1 : (AColumnLimit > 0 ? AColumnLimit : 32);
    int lastColumn = -1;
    workbook::TSheetLayout layout;
    const bool ok = fReader.ReadRows(
        fSheetIndexes[size_t(ATab)],
        [&](const workbook::TRow& row) {
            // Rows the reader leaves out (empty ones) are shown empty, so that every row keeps
            // its place in the sheet.
            while (ATable.RowCount() < row.row)
                ATable.Rows.emplace_back();
            TExcelRow r;
            for (const workbook::TCell& c : row.cells) {
                if (limit > 0 && c.column >= limit)
                    break;
                while (r.Cells.size() < c.column)
                    r.Cells << QString();
                QString text = c.valueText;
                if (!fQuick && !c.displayText.isEmpty())
                    text = c.displayText;
                r.Cells << text;
                lastColumn = std::max(lastColumn, c.column);
            }
            ATable.Rows.push_back(std::move(r));
            if (AProgress && ATable.RowCount() % 200 == 0)
                AProgress(ATable.RowCount());
            return true;
        },
        &layout);
    if (!layout.usedRange.isEmpty()) {
        lastColumn = std::max(lastColumn, layout.usedRange.lastColumn);
        while (ATable.RowCount() <= layout.usedRange.lastRow)
            ATable.Rows.emplace_back();
    }
    int columns = lastColumn + 1;
    if (limit > 0)
        columns = std::min(columns, limit);
    ATable.ColumnCount = std::max(columns, 0);
    if (AWidths) {
        AWidths->assign(size_t(ATable.ColumnCount), -1);
        if (!fQuick && layout.hasColumnWidths == workbook::Known::Yes)
            for (const workbook::TColumnWidth& w : layout.columnWidths)
                for (int c = w.firstColumn; c <= w.lastColumn && c < ATable.ColumnCount; ++c)
                    if (c >= 0)
                        (*AWidths)[size_t(c)] = w.width;
    }
    if (!ok) {
        fError = fReader.LastError();
        return false;
    }
    return true;
}

}  // namespace qv::exchange
