/*
 * Turns a workbook into a list of tabs and then, tab by tab, into a row table. Open builds two
 * parallel lists, names and reader sheet indexes, and LoadSheet translates its tab number through
 * the second one, so without a successful Open each tab number is refused. The quick flag kept by
 * Open decides in LoadSheet which texts are read, whether the column limit counts and whether
 * widths are delivered.
 */
#include "exchange/excel/excel_sheet_source.h"

#include <algorithm>

namespace qv::exchange {

bool TExcelSheetSource::Open(const QString& APath, bool AQuick) {
    Close();
    fQuick = AQuick;
    if (!fReader.Open(APath, workbook::TReaderLimits{})) {
        fError = fReader.LastError();
        // The reader can fail without a text; the path then stands in, so the caller still has
        // something to show.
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
        // With a hidden second sheet of three, the full view has tabs 0 and 1 for the sheets 0 and
        // 2.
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
    // -1 means no limit; a limit of zero or less falls back to 32 in the full view.
    const int limit = fQuick ? -1 : (AColumnLimit > 0 ? AColumnLimit : 32);
    workbook::TSheetTexts texts;
    QString error;
    // The quick view shows the values as text; the full view the texts the workbook displays.
    const bool ok = workbook::ReadSheetTexts(fReader, fSheetIndexes[size_t(ATab)],
                                             fQuick ? workbook::TSheetTextKind::Value
                                                    : workbook::TSheetTextKind::Display,
                                             texts, error, {}, AProgress);
    // Rows the reader leaves out (empty ones) are shown empty, so that every row keeps its
    // place in the sheet; rows stay sparse, so a cell far out costs one cell.
    const int lastRow = std::max(texts.lastRow, texts.layout.usedRange.isEmpty() ? -1 : texts.layout.usedRange.lastRow);
    // lastRow counts from 0 and is -1 for an empty sheet: 9 gives ten rows, -1 gives none.
    ATable.Rows.resize(size_t(lastRow + 1));
    for (size_t i = 0; i < texts.rows.size(); ++i) {
        TExcelRow& target = ATable.Rows[size_t(texts.rowNumbers[i])];
        workbook::TTextRow& cells = target.Cells;
        cells = std::move(texts.rows[i]);
        if (i < texts.values.size())
            target.Values = std::move(texts.values[i]);
        if (limit > 0 && cells.size() > limit) {
            workbook::TTextRow cut;
            for (const auto& [c, text] : cells.cells())
                if (c < limit)
                    cut.set(c, text);
            cells = std::move(cut);
        }
    }
    int columns = texts.columnCount;
    if (!texts.layout.usedRange.isEmpty())
        columns = std::max(columns, texts.layout.usedRange.lastColumn + 1);
    if (limit > 0)
        columns = std::min(columns, limit);
    ATable.ColumnCount = std::max(columns, 0);
    if (AWidths) {
        // -1 stays wherever no width range reaches; ranges are clipped to the table's columns.
        AWidths->assign(size_t(ATable.ColumnCount), -1);
        if (!fQuick && texts.layout.hasColumnWidths == workbook::Known::Yes)
            for (const workbook::TColumnWidth& w : texts.layout.columnWidths)
                for (int c = std::max(w.firstColumn, 0); c <= w.lastColumn && c < ATable.ColumnCount; ++c)
                    (*AWidths)[size_t(c)] = w.width;
    }
    if (!ok) {
        fError = error;
        return false;
    }
    return true;
}

}  // namespace qv::exchange
