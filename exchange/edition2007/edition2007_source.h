#pragma once
// The 2007 edition's project files (.yszj) are read only by that edition's own reader
// component. The import talks to it through this source: one named operation per entry the
// import uses, over opaque handles of the reader's structure nodes, sheets and rows. A reader
// plugs in by registering a factory; none exists on this platform.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv::exchange {

// A handle of the reader's objects; 0 is "none".
using TEdition2007Handle = quint64;

class TEdition2007Source {
public:
    virtual ~TEdition2007Source() = default;

    // Opens the budget file at APath (the chosen file; a reader that must copy it copies to a
    // unique temporary file and removes it on every path). False when it cannot be read.
    virtual bool Open(const QString& APath) = 0;

    // The budget file.
    virtual TEdition2007Handle FirstStructNode() = 0;
    virtual int PricingMethod() = 0;
    virtual double MachinePriceIndex() = 0;
    virtual TEdition2007Handle ResourceSheet() = 0;

    // A structure node.
    virtual TEdition2007Handle NextStructNode(TEdition2007Handle ANode) = 0;
    virtual int StructKind(TEdition2007Handle ANode) = 0;
    virtual TEdition2007Handle StructParent(TEdition2007Handle ANode) = 0;
    virtual QString StructName(TEdition2007Handle ANode) = 0;  // "名称"
    virtual QString UnitData(TEdition2007Handle ANode, const QString& AName) = 0;
    virtual int Specialty(TEdition2007Handle ANode) = 0;
    virtual TEdition2007Handle SheetByKind(TEdition2007Handle ANode, int AKind) = 0;
    virtual TEdition2007Handle SheetByTitle(TEdition2007Handle ANode, const QString& ATitle) = 0;

    // A sheet.
    virtual TEdition2007Handle SheetRoot(TEdition2007Handle ASheet) = 0;
    virtual QString SheetText(TEdition2007Handle ASheet, const QString& AName) = 0;
    virtual double SheetNumber(TEdition2007Handle ASheet, const QString& AName) = 0;
    virtual QStringList RateList(TEdition2007Handle ASheet) = 0;

    // A row.
    virtual QString RowValue(TEdition2007Handle ARow, const QString& AName) = 0;
    virtual int RowKind(TEdition2007Handle ARow) = 0;
    virtual QString RowIdentity(TEdition2007Handle ARow) = 0;
    virtual QString RowCode(TEdition2007Handle ARow) = 0;
    virtual QString RowName(TEdition2007Handle ARow) = 0;
    virtual int RowState(TEdition2007Handle ARow) = 0;
    virtual QString RowDescription(TEdition2007Handle ARow) = 0;
    virtual int RowChildCount(TEdition2007Handle ARow) = 0;
    virtual TEdition2007Handle RowChild(TEdition2007Handle ARow, int AIndex) = 0;
    virtual TEdition2007Handle RowNextInTree(TEdition2007Handle ARow) = 0;

    // The resource-line and fee-line views and the summary lines.
    virtual TEdition2007Handle ResourceLines(TEdition2007Handle ARow) = 0;
    virtual TEdition2007Handle FeeLines(TEdition2007Handle ARow) = 0;
    virtual int SummaryLineCount(TEdition2007Handle ASheet) = 0;
    virtual TEdition2007Handle SummaryLine(TEdition2007Handle ASheet, int AIndex) = 0;
};

using TEdition2007SourceFactory = std::function<std::unique_ptr<TEdition2007Source>()>;

// Registers the reader (an empty factory removes it); the last registration counts.
void RegisterEdition2007Source(TEdition2007SourceFactory AFactory);
// A new source of the registered reader; nullptr when none is installed.
std::unique_ptr<TEdition2007Source> CreateEdition2007Source();
bool HasEdition2007Source();

}  // namespace qv::exchange
