#pragma once
// One run of the workbook import dialog over a project: while it lives, automatic
// calculation and the three options that would interrupt a batch (the bill-guidance window,
// the bill-unit choice of bill conversions, the running number of new bills) are off, and
// they come back on every way out. Imports into the dialog's target page build a replacement
// content outside the project, which Finish puts in place.

#include "documents/files/auto_calc_guard.h"
#include "exchange/excel/excel_page_import.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qv::exchange {

// Evaluates the quantity expressions of a subtree that has joined its document (the nodes
// were built outside it, where an expression is only text).
void ReevaluateAmounts(model::TObjectNode* ARoot);

class TExcelImportSession {
public:
    TExcelImportSession(documents::TProjectFile& AFile, model::TSheetNode* ATarget);
    ~TExcelImportSession();

    documents::TProjectFile& File() const { return fFile; }
    model::TSheetNode* Target() const { return fTarget; }
    model::TSheetNode* Replacement() const { return fReplacement.get(); }
    bool Imported() const { return fImported; }
    void MarkImported() { fImported = true; }

    // "数据导入" into the selected page: the target page gets a replacement content, another
    // page is changed in place. False with AError when nothing or not all could be imported.
    // The last import's rows whose quantity is not a number (TExcelPageImport).
    const QStringList& QuantityWarnings() const { return fQuantityWarnings; }
    bool ImportPage(model::TSheetNode* ASelected, documents::TBudgetDataBase* ADataBase, const TExcelRowTable& ATable,
                    const TExcelColumnMap& AMap, const TPageImportOptions& AOptions, QString* AError,
                    const std::function<void(int, int)>& AOnRow = {});

    // Puts a replacement content in place of the target page's content (the page keeps its
    // key, title and tab group). True when it did.
    bool Finish();

private:
    documents::TProjectFile& fFile;
    model::TSheetNode* fTarget;
    std::unique_ptr<model::TSheetNode> fReplacement;
    bool fImported = false;
    QStringList fQuantityWarnings;
    documents::TAutoCalcGuard fGuard;
};

}  // namespace qv::exchange
