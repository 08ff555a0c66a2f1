#pragma once
// The 2007 edition's project files (.yszj) are read only by that edition's own reader
// component. The import talks to it through this source: one named operation per entry the
// import uses, over opaque handles of the reader's structure nodes, sheets and rows. A reader
// reports a failure of any call by throwing (a std::exception): that ends the import run.
// A reader plugs in by registering a factory, or as the plug-in library of
// edition2007_reader_library.h; none exists on this platform.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv::exchange {

// A handle of the reader's objects; 0 is "none".
using TEdition2007Handle = quint64;

// Structure node kinds and sheet kinds of the 2007 edition.
enum : int {
    e07WholeProject = 2,
    e07SingleProject = 3,
    e07UnitProject = 4,
};
enum : int {
    e07SheetBills = 11,
    e07SheetMeasures = 12,
    e07SheetOtherItems = 13,
    e07SheetOtherItemsOld = 15,
    e07SheetFeeSummary = 16,
    e07SheetOverview = 17,
    e07SheetOverview2 = 18,
    e07SheetCoefficients = 20,
    e07SheetAreas = 21,
};
// Row kinds of the bill and measure sheets; any other kind is a bill.
enum : int {
    e07RowBlank = 51,
    e07RowDivision = 52,
    e07RowRation = 54,
    e07RowMainMaterial = 55,
};
// Resource kinds of a resource line.
enum : int {
    e07ResLabour = 4,
    e07ResMaterial = 5,
    e07ResMainMaterial = 6,
    e07ResMachine = 7,
    e07ResEquipment = 8,
};

class TEdition2007Source {
public:
    virtual ~TEdition2007Source() = default;

    // The file medium: opens the work copy at APath. False when it cannot be opened.
    virtual bool Open(const QString& APath) = 0;
    // The budget file reads the project from the opened medium. False on failure.
    virtual bool Load() = 0;

    // The budget file.
    virtual TEdition2007Handle FirstStructNode() = 0;
    // "ZZDJF" (pages hold bills), "GLDJF" or another code.
    virtual QString PricingMethod() = 0;
    virtual double MachinePriceIndex() = 0;
    virtual TEdition2007Handle ResourceSheet() = 0;

    // A structure node.
    virtual TEdition2007Handle NextStructNode(TEdition2007Handle ANode) = 0;  // pre-order
    virtual int StructKind(TEdition2007Handle ANode) = 0;
    virtual TEdition2007Handle StructParent(TEdition2007Handle ANode) = 0;
    virtual QString StructValue(TEdition2007Handle ANode, const QString& AName) = 0;  // "名称"
    virtual int Specialty(TEdition2007Handle ANode) = 0;
    virtual TEdition2007Handle SheetByKind(TEdition2007Handle ANode, int AKind) = 0;
    virtual TEdition2007Handle SheetByTitle(TEdition2007Handle ANode, const QString& ATitle) = 0;

    // A sheet.
    virtual TEdition2007Handle SheetRoot(TEdition2007Handle ASheet) = 0;
    virtual QString SheetText(TEdition2007Handle ASheet, const QString& AName) = 0;
    virtual double SheetNumber(TEdition2007Handle ASheet, const QString& AName) = 0;
    // The unit-price composition rates of a bill sheet.
    virtual int RateCount(TEdition2007Handle ASheet) = 0;
    virtual QString RateName(TEdition2007Handle ASheet, int AIndex) = 0;
    virtual QString RateExpression(TEdition2007Handle ASheet, int AIndex) = 0;

    // A row (sheet node) and its named values.
    virtual QString RowText(TEdition2007Handle ARow, const QString& AName) = 0;
    virtual int RowInteger(TEdition2007Handle ARow, const QString& AName) = 0;
    virtual double RowNumber(TEdition2007Handle ARow, const QString& AName) = 0;
    virtual int RowByte(TEdition2007Handle ARow, const QString& AName) = 0;
    virtual int RowKind(TEdition2007Handle ARow) = 0;
    // The kind in a detail table: 1 group, 2 or 3 item.
    virtual int RowDetailKind(TEdition2007Handle ARow) = 0;
    virtual QString RowIdentity(TEdition2007Handle ARow) = 0;
    // The code as shown, with the conversion mark.
    virtual QString RowShownCode(TEdition2007Handle ARow) = 0;
    virtual QString RowCode(TEdition2007Handle ARow) = 0;
    virtual QString RowName(TEdition2007Handle ARow) = 0;
    // 2 marks a line removed by a conversion.
    virtual int RowState(TEdition2007Handle ARow) = 0;
    virtual QString RowDescription(TEdition2007Handle ARow) = 0;
    virtual int RowChildCount(TEdition2007Handle ARow) = 0;
    virtual TEdition2007Handle RowChild(TEdition2007Handle ARow, int AIndex) = 0;
    virtual TEdition2007Handle RowNextInTree(TEdition2007Handle ARow) = 0;  // pre-order

    // A resource line: its kind and its price-source row (0 when none).
    virtual int ResourceKind(TEdition2007Handle ARow) = 0;
    virtual TEdition2007Handle PriceSource(TEdition2007Handle ARow) = 0;
    // A fee line's name.
    virtual QString FeeLineName(TEdition2007Handle ARow) = 0;

    // The resource sheet's summary: prepared for a structure node, then its lines for all
    // units; a line answers named values as a row does.
    virtual void PrepareSummary(TEdition2007Handle ASheet, TEdition2007Handle AStructNode) = 0;
    virtual int SummaryLineCount(TEdition2007Handle ASheet) = 0;
    virtual TEdition2007Handle SummaryLine(TEdition2007Handle ASheet, int AIndex) = 0;
};

using TEdition2007SourceFactory = std::function<std::unique_ptr<TEdition2007Source>()>;

// Registers the reader (an empty factory removes it); the last registration counts.
void RegisterEdition2007Source(TEdition2007SourceFactory AFactory);
// A new source of the registered reader, else of the installed reader library; nullptr when
// no reader is installed.
std::unique_ptr<TEdition2007Source> CreateEdition2007Source();
bool HasEdition2007Source();

}  // namespace qv::exchange
