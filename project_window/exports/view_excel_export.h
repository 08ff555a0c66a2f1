#pragma once
// Any table or tree view to a new xlsx workbook, in the form of the bill grid's export: the
// title over A1:J1, the shown columns' captions in display order from column B, then every
// row of the model (collapsed children too); figures go in as numbers.

#include <QString>

class QAbstractItemView;

namespace qv::project_window {

// True for a cell text that is a figure: a plain number that is not a code with leading zeros.
bool IsExportedFigure(const QString& AText, double& AValue);
bool ExportItemViewToExcel(const QAbstractItemView& AView, const QString& ATitle, const QString& AFileName,
                           QString* AError = nullptr, QString* AWritten = nullptr);

}  // namespace qv::project_window
