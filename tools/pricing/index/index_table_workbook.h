#pragma once
// The workbook of an index table: a sheet "工程概况" with the overview of the owner node
// (eight codes of the overview page, the building area and the overview text), and one sheet
// per chosen cost table with its printed columns, captions and rows. Every printed column is
// written, however many there are.

#include <QString>
#include <vector>

namespace qv::documents {
class TIndexTable;
}

namespace qv::tools::pricing {

// The rows of the export's choice list: "工程概况", then one per cost table by title.
QStringList IndexTableExportChoices(const documents::TIndexTable& ATable);
// The sheets for the checked choices (positions in the list above, in order).
bool WriteIndexTableWorkbook(const QString& APath, const documents::TIndexTable& ATable,
                             const std::vector<int>& AChoices, QString* AError = nullptr);

}  // namespace qv::tools::pricing
