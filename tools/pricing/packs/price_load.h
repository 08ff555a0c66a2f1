#pragma once
// The GUI-free half of "Excel载价" / "工程文件载价": the source table (a workbook sheet or
// another project's resources), the row that matches a resource, the unit and tax roads by
// which the row's price becomes the resource's, and the run over many resources.

#include "app/system/client_system.h"

#include "platform/workbook/sheet_texts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qv::documents {
class TBaseFile;
}
namespace qv::model {
class TBasicItem;
}

namespace qv::tools::pricing {

// The source grid: column k (from 1) of a row is Cells[k - 1]; column 0 is the row number.
struct TPriceSourceTable {
    QStringList Captions;  // of columns 1..n
    std::vector<workbook::TTextRow> Rows;  // sparse: only the cells present
    QString Cell(int ARow, int AColumn) const;
};

// Column captions of a sheet: A..Z, AA.., for columns 1..n.
QString ExcelColumnName(int AColumn);

// A sheet whose rows span more cells than this (each row counted up to its last cell) is
// refused: the grid holds them all.
inline constexpr qint64 MaxShownCells = 4'000'000;

// Every sheet row a table row from the first; rows the reader skips as empty become empty
// rows; cells are the reader's text without line feeds, kept sparse. False and AError (the
// reader's message, naming the file) when the workbook cannot be read or the sheet's rows span
// more than MaxShownCells; ASheets gets the sheet names.
bool ReadSheetTable(const QString& AFile, int ASheet, TPriceSourceTable& ATable, QStringList* ASheets,
                    QString* AError);
// The whole-project resources of a project file whose consumption is not 0: code, name, spec,
// units, real price (3 decimals), brand, remark. False with "打开工程文件失败." when the file
// cannot be opened; AProjectName gets the project's name.
bool ReadProjectTable(const QString& AFile, TPriceSourceTable& ATable, QString* AProjectName, QString* AError);

struct TLoadColumns {
    // Grid columns, 0 for none.
    int Code = 2, Name = 3, Spec = 4, Unit = 5, Price = 6, NameAndSpec = 0, Remark = 0;
};
struct TLoadConditions {
    bool Code = false, Name = true, Spec = true, Unit = true;
};

// The first row (top to bottom) matching a resource; built once for a table and a choice.
class TPriceLoadMatcher {
public:
    TPriceLoadMatcher(const TPriceSourceTable& ATable, const TLoadColumns& AColumns, const TLoadConditions& AConditions);
    // -1 without a match.
    int Find(const model::TBasicItem& AItem) const;

private:
    QString keyOf(const QString& ACode, const QString& AName, const QString& ASpec, const QString& AUnit) const;
    TLoadColumns FColumns;
    TLoadConditions FConditions;
    std::vector<std::pair<QString, int>> FSorted;  // key, first row
};

// The unit question: shows the item, the row's name and unit; on OK it sets the market price
// to the price times the factor typed, on Cancel to the price as it is, and answers OK.
// ASuppress (may be null) is the "此次载价不再弹出" box.
using TAskUnit = std::function<bool(model::TBasicItem* AItem, const QString& AName, const QString& AUnit,
                                    bool* ASuppress, double APrice)>;

struct TLoadOptions {
    TLoadColumns Columns;
    TLoadConditions Conditions;
    bool ProjectMode = false;
    bool IncTaxPrice = false;  // "含税价" (Excel mode)
    bool Brand = false;        // "品牌" (project mode)
    bool Memo = false;         // "备注" (project mode)
    QString SourceName;        // the source file's name without folder
    std::vector<app::TUnitExchangeRate> Rates;
};

// Prices AItem from row ARow of the table. ASkipAsk is the run's skip-question flag (null for a
// single double-click load, which offers no such box). Returns false when a unit question was
// cancelled (the price is then set unconverted and nothing more happens).
bool LoadRowIntoItem(model::TBasicItem* AItem, const TPriceSourceTable& ATable, int ARow, const TLoadOptions& AOptions,
                     documents::TBaseFile* AFile, const TAskUnit& AAsk, bool* ASkipAsk);

// The run of "开始载价": each item with a matching row is priced; AStop is read before each
// item. The count of prices loaded.
int RunPriceLoad(const std::vector<model::TBasicItem*>& AItems, const TPriceSourceTable& ATable,
                 const TLoadOptions& AOptions, documents::TBaseFile* AFile, const TAskUnit& AAsk,
                 const std::function<bool()>& AStop);

// The rows of "查找": those whose unit, code, spec or name cell (by the column choice, trimmed)
// holds AKey, letter case counting; all rows with an empty key.
TPriceSourceTable FilterSourceTable(const TPriceSourceTable& ATable, const TLoadColumns& AColumns, const QString& AKey);

}  // namespace qv::tools::pricing
