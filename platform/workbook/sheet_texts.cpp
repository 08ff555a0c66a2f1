/*
 * Collects a sheet's rows as sparse text rows while the reader streams them, and turns a failed
 * read or an exceeded limit into one message. The sink in ReadSheetTexts picks each cell's text,
 * counts it against the limits and appends the row together with its row number, so those lists
 * share an index. TTextRow keeps its cells sorted by column and without empty texts, which its
 * binary searches and size() rely on.
 */
#include "platform/workbook/sheet_texts.h"

#include "platform/workbook/workbook_reader.h"

#include <algorithm>
#include <set>

namespace qv::workbook {

TTextRow::TTextRow(const QStringList& ADense) {
    for (int c = 0; c < ADense.size(); ++c)
        if (!ADense.at(c).isEmpty())
            fCells.emplace_back(c, ADense.at(c));
}

QString TTextRow::value(int AColumn) const {
    const auto it = std::lower_bound(fCells.begin(), fCells.end(), AColumn,
                                     [](const std::pair<int, QString>& c, int col) { return c.first < col; });
    return it != fCells.end() && it->first == AColumn ? it->second : QString();
}

void TTextRow::set(int AColumn, const QString& AText) {
    if (AColumn < 0)
        return;
    // The position found serves both cases: the cell itself when present, otherwise the place
    // where an insertion keeps the column order.
    auto it = std::lower_bound(fCells.begin(), fCells.end(), AColumn,
                               [](const std::pair<int, QString>& c, int col) { return c.first < col; });
    const bool present = it != fCells.end() && it->first == AColumn;
    if (AText.isEmpty()) {
        if (present)
            fCells.erase(it);
    } else if (present) {
        it->second = AText;
    } else {
        fCells.insert(it, {AColumn, AText});
    }
}

bool ReadSheetTexts(TWorkbookReader& AReader, int ASheet, TSheetTextKind AKind, TSheetTexts& AOut,
                    QString& AError, const TSheetTextLimits& ALimits, const std::function<void(int)>& AProgress) {
    AOut = {};
    AOut.name = AReader.Sheet(ASheet).name;
    qint64 cells = 0, chars = 0, spanned = 0;
    bool& tooLarge = AOut.tooLarge;
    std::set<int> used;
    const bool ok = AReader.ReadRows(
        ASheet,
        [&](const TRow& r) {
            TTextRow row, values;
            for (const TCell& cell : r.cells) {
                const QString& text = AKind == TSheetTextKind::Display && !cell.displayText.isEmpty()
                                          ? cell.displayText
                                          : cell.valueText;
                if (text.isEmpty())
                    continue;
                // Counted before the cell is stored, so the cell that passes a limit is not kept,
                // nor is the row it belongs to.
                if (++cells > ALimits.maxCells || (chars += text.size()) > ALimits.maxTextChars) {
                    tooLarge = true;
                    return false;
                }
                row.set(cell.column, text);
                if (AKind == TSheetTextKind::Display && cell.valueText != text)
                    values.set(cell.column, cell.valueText);
                used.insert(cell.column);
            }
            // A row whose cells all had empty texts is skipped, so an index into rows is not a
            // sheet row; rowNumbers gives that.
            if (row.isEmpty())
                return true;
            // A row with a single cell in column 9 adds 10 here but 1 to the cell count.
            if (ALimits.maxSpannedCells >= 0 && (spanned += row.size()) > ALimits.maxSpannedCells) {
                tooLarge = true;
                return false;
            }
            AOut.columnCount = std::max(AOut.columnCount, row.size());
            AOut.lastRow = r.row;
            AOut.rows.push_back(std::move(row));
            if (AKind == TSheetTextKind::Display)
                AOut.values.push_back(std::move(values));
            AOut.rowNumbers.push_back(r.row);
            if (AProgress && AOut.rows.size() % 200 == 0)
                AProgress(int(AOut.rows.size()));
            return true;
        },
        &AOut.layout);
    AOut.usedColumns.assign(used.begin(), used.end());
    // Tested before ok, because a sink that stops early is no failure to ReadRows, which then
    // still answers true.
    if (tooLarge) {
        const qint64 cellBound = ALimits.maxSpannedCells >= 0 ? std::min(ALimits.maxCells, ALimits.maxSpannedCells)
                                                              : ALimits.maxCells;
        AError = QStringLiteral("工作簿 %1 的工作表“%2”过大（超过 %3 个单元格或 %4 个字符），不能读入")
                     .arg(AReader.FileName(), AOut.name)
                     .arg(cellBound)
                     .arg(ALimits.maxTextChars);
        return false;
    }
    if (!ok) {
        AError = AReader.LastError();
        return false;
    }
    return true;
}

}  // namespace qv::workbook
