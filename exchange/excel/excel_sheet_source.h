#pragma once
// A workbook opened for the import, in one of two views: the quick view (every worksheet,
// hidden ones too; values as text; all columns, 80 pixels wide) or the full view (visible
// sheets only; the texts the workbook displays; widths from the sheet's column widths; at
// most the "读列数" columns). A fact the reader cannot tell (visibility, widths, formats)
// counts as visible, 80 pixels and the value text.

#include "exchange/excel/excel_rows.h"
#include "platform/workbook/workbook_reader.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qv::exchange {

class TExcelSheetSource {
public:
    // Opens the workbook; false with Error() naming the file when the reader refuses it.
    bool Open(const QString& APath, bool AQuick);
    void Close();
    bool IsOpen() const { return fReader.IsOpen(); }
    bool Quick() const { return fQuick; }
    const QString& Error() const { return fError; }

    // The tabs: the sheets the view shows, in workbook order.
    QStringList SheetNames() const { return fNames; }

    // Reads a tab's sheet into the table, from sheet row 1 to the last used row (empty rows
    // included). AColumnLimit applies to the full view only. AWidths receives one width per
    // column: in characters of the sheet, or -1 where the quick view or the reader gives
    // none. AProgress is called now and then with the rows read. False with Error() when the
    // sheet cannot be read (the table then holds the rows read so far).
    bool LoadSheet(int ATab, int AColumnLimit, TExcelRowTable& ATable, std::vector<double>* AWidths = nullptr,
                   const std::function<void(int)>& AProgress = {});

private:
    workbook::TWorkbookReader fReader;
    bool fQuick = false;
    QStringList fNames;
    std::vector<int> fSheetIndexes;
    QString fError;
};

}  // namespace qv::exchange
