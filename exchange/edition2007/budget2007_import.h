#pragma once
// The conversion of a 2007-edition project, read through a reader source, into a project
// loaded from one of our templates: the walk over the older structure, the bill and
// technical-measure sheets as pages (budget2007_nodes.cpp), and the fee rates, detail and
// other-item tables, project information, building areas and market prices
// (budget2007_fees.cpp). GUI-free: the wizard gives it the fee keys, a library lookup, a
// message sink and the cancel check.

#include "exchange/edition2007/budget2007_rules.h"
#include "exchange/edition2007/edition2007_source.h"

#include <QString>
#include <functional>
#include <memory>

namespace qv::documents {
class TProjectFile;
class TDynamicData;
class TCostTable;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
class TStructNode;
class TSheetNode;
}  // namespace qv::model

namespace qv::exchange {

class TBudget2007Import {
public:
    using H = TEdition2007Handle;
    // A line for the message list and the progress position (0 to 100).
    using TMessage = std::function<void(const QString& AText, int APosition)>;
    // A ration of the libraries by its code (nullptr when nothing was found or chosen).
    using TFindLibraryNode = std::function<std::unique_ptr<model::TObjectNode>(const QString& ACode,
                                                                                const QString& ASpecialty)>;

    TBudget2007Import(documents::TProjectFile& AFile, TEdition2007Source& ASource);
    ~TBudget2007Import();

    TFee2007Keys Keys;
    TMessage OnMessage;
    TFindLibraryNode FindLibraryNode;
    // Keeps the window responsive and answers whether the user asked to stop.
    std::function<bool()> Cancelled;
    // A level of rations that stopped on an error: "parent:child".
    std::function<void(const QString& AText)> OnChildFailed;

    // The run after the file was read: the walk, the prices and the one calculation. True
    // when it ended with "文件载入成功", false with "文件载入失败" (an error of the reader or
    // the conversion); the partly built project stays in the file either way.
    bool Run();

    // The walk over the structure (each unit's pages and tables).
    void ImportStructure();
    // Node conversion.
    void ImportBillSheet(H ASheet, model::TSheetNode* APage);
    void ImportMeasureSheet(H ASheet, model::TSheetNode* APage);
    void ImportBillLevel(H AParent, model::TObjectNode* ANode);
    void ImportRationLevel(H AParent, model::TObjectNode* ANode);
    void ImportResourceLevel(H AParent, model::TObjectNode* ANode);
    void ImportCoefficientScript(const QString& ACode, const QString& AName, model::TObjectNode* ARation);
    // Fees, tables, information and prices.
    void ImportFeeRates(model::TStructNode* AUnit, H AOlder);
    void ImportOtherItems(H AOlder, model::TStructNode* ANode);
    void ImportMeasureTables(H AOlder, model::TStructNode* ARoot);
    void ImportProjectInfo();
    void ImportAreas(H ASheet, model::TStructNode* AUnit);
    void ImportResourcePrices();

    // The wizard state the conversion rules read.
    QString SpecialtyCode;
    QString UnitFeeCode;
    H CoefficientSheet = 0;
    H CoefficientBillSheet = 0;
    int LineCounter = 1;
    // 95 divided by the number of unit projects; the current progress position.
    int ProgressStep = 0;
    int Position = 5;

private:
    void message(const QString& AText, int APosition);
    bool cancelled();
    void rationRow(H ARow, model::TObjectNode* AParent, bool ARationLevel);
    std::unique_ptr<model::TObjectNode> libraryRation(const QString& ACode);
    void fillDetailTable(documents::TCostTable& ATable, H ASheet, bool AWithTotal);
    documents::TDynamicData* dynamicData(model::TStructNode* ANode) const;
    void setCell(model::TStructNode* ANode, const QString& ARow, const QString& ACol, const QString& AValue);
    QString rootFeeCode() const;

    documents::TProjectFile& FFile;
    TEdition2007Source& S;
    QString FPricing;
    bool FStopped = false;
};

}  // namespace qv::exchange
