#pragma once
// "数据导入" of the workbook import: the rows of a sheet (with their row types and exclusions)
// become divisions, bills, norm items and main materials of a page, in sheet order. Bills and
// norm items are fetched from the libraries by their codes, each code once per run (later
// rows get copies), and every mapped cell is copied into its node.

#include "exchange/excel/excel_columns.h"
#include "exchange/excel/excel_rows.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv::documents {
class TBudgetDataBase;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
class TSheetNode;
class TStructNode;
}  // namespace qv::model

namespace qv::exchange {

struct TPageImportOptions {
    TRecognizeOptions Recognize;
    bool Append = false;               // "追加导入"
    bool VsView = false;               // "审价对比"
    bool AutoPriceBill = false;        // "清单自动组价"
    bool BillDownBlank = false;        // "清单名称下的行是项目特征"
    bool BillDownLineIntoInd = false;  // "将特征内容放到项目特征内"
    bool AllowSJ = false;              // the other code-suffix letters ("1-1*j2或1-1*a2e5")
    int StartRow = 1;                  // 1-based
};

// The coefficient suffix of a norm code ("r1.1", "d2", with AAllowSJ "a2e5") applied to the
// norm item's conversion coefficients.
void ApplyCodeCoefficients(model::TObjectNode* ARation, const QString& ASuffix, bool AAllowSJ);

// Numbers the page's divisions, bills or norm items 1, 2, 3 ... as the project's line-number
// options say; nothing while line numbers are locked.
void RenumberLines(model::TSheetNode* APage, const documents::TProjectFile* AFile);

// Copies the mapped cells of a row (from 0) into the node.
void FillNodeFromRow(model::TObjectNode* ANode, const TExcelRowTable& ATable, int ARow, const TExcelColumnMap& AMap);

// A new node of a kind (6, 7, 8, 11, 13, or 1 for a blank line) not taken from a library.
std::unique_ptr<model::TObjectNode> NewImportNode(int AKind);

class TExcelPageImport {
public:
    TExcelPageImport(documents::TProjectFile& AFile, documents::TBudgetDataBase* ADataBase,
                     const TExcelRowTable& ATable, const TExcelColumnMap& AMap, const TPageImportOptions& AOptions);
    ~TExcelPageImport();

    // Builds the page from the rows; AUnit is the structure node whose libraries are
    // searched. False with Error() when a library entry could not be read: the rows before
    // it stay imported and the message names the row and the code.
    bool Run(model::TSheetNode* APage, model::TStructNode* AUnit);
    const QString& Error() const { return fError; }
    // The rows whose quantity is neither a number nor an expression ("第5行“暂定”"), in row
    // order.
    const QStringList& QuantityWarnings() const { return fQuantityWarnings; }
    // Called before each row with the row index (from 0) and the last row index.
    std::function<void(int, int)> OnRow;

private:
    std::unique_ptr<model::TObjectNode> makeBill(const QString& ACode);
    // ACode: normalised, without conversion marks and coefficient suffix.
    std::unique_ptr<model::TObjectNode> makeRation(const QString& ACode, bool* AFromLibrary);
    std::unique_ptr<model::TObjectNode> fetch(const QString& ACode, int AFileType, const QString& ABids,
                                              bool APrefix, bool* ARefused);
    model::TObjectNode* defaultDivision();
    model::TObjectNode* findParent(model::TObjectNode* ANode);

    documents::TProjectFile& fFile;
    documents::TBudgetDataBase* fDb;
    const TExcelRowTable& fTable;
    const TExcelColumnMap& fMap;
    TPageImportOptions fOptions;
    model::TSheetNode* fPage = nullptr;
    model::TStructNode* fUnit = nullptr;
    model::TObjectNode* fDivision = nullptr;
    model::TObjectNode* fBill = nullptr;
    QString fIndStr;
    // code -> the node as read; null for a code the library does not hold
    QHash<QString, std::shared_ptr<model::TObjectNode>> fCache;
    bool fLibraryFailed = false;
    QString fError;
    QStringList fQuantityWarnings;
};

}  // namespace qv::exchange
