/*
 * Describes a project as plain structs and serves it through the reader interface. The test and
 * the source share one MemProject, so later changes by the test are seen by the source, and the
 * test can read back what Open recorded. Answers come straight from the fields or from the Values
 * tables. Summary lines are counted only after PrepareSummary has been called.
 */
#pragma once
// An in-memory 2007 reader: it stands for the outside reading component and serves a project
// that a test builds row by row (structure nodes, their sheets, the sheets' rows with their
// named values, the resource summary). Handles are the addresses of the objects below.

#include "exchange/edition2007/edition2007_source.h"

#include <QHash>
#include <QVariant>
#include <memory>
#include <vector>

namespace qv::testsupport::e2007 {

// A row owns its Children and points back through Parent, which Add sets; a child pushed in by
// hand needs Parent set too, or RowNextInTree cannot climb from it. The fields and Values are
// separate stores: RowName reads Name, while RowText reads Values. Moving a row that has children
// would leave their Parent at the old address.
struct MemRow {
    int Kind = 53;
    int DetailKind = 0;
    int State = 0;
    int ResourceKind = 0;
    QString Identity, ShownCode, Code, Name, Description, FeeLineName;
    QHash<QString, QVariant> Values;
    MemRow* Parent = nullptr;
    MemRow* Source = nullptr;  // the price source of a resource line (not owned)
    std::vector<std::unique_ptr<MemRow>> Children;

    // A child of AKind; its "名称" and name are AName, its code and shown code ACode.
    MemRow& Add(int AKind, const QString& AName = {}, const QString& ACode = {});
    // Replaces an earlier value of the same key, even the "名称" that Add stored, but leaves Name as
    // it was. Returns the row so that calls can be chained.
    MemRow& Set(const QString& AKey, const QVariant& AValue) {
        Values.insert(AKey, AValue);
        return *this;
    }
};

// Root lies inside the sheet and has no Parent, which is where a tree walk ends.
struct MemSheet {
    int Kind = 0;
    QString Title;
    MemRow Root;
    QHash<QString, QVariant> Values;
    QList<QPair<QString, QString>> Rates;  // name, expression
};

// Parent alone expresses the hierarchy, since the project keeps nodes of every level in one flat
// list.
struct MemStruct {
    int Kind = 4;
    QString Name;
    int Specialty = 1;
    MemStruct* Parent = nullptr;
    std::vector<std::unique_ptr<MemSheet>> Sheets;
    MemSheet& AddSheet(int AKind, const QString& ATitle = {});
};

// Nodes are served in the order of the AddNode calls, so a parent has to be added before its
// children, and a whole subtree before the next sibling.
struct MemProject {
    QString Pricing = QStringLiteral("ZZDJF");
    double MachineIndex = 0;
    // The structure in pre-order.
    std::vector<std::unique_ptr<MemStruct>> Nodes;
    MemSheet ResourceSheet;
    std::vector<std::unique_ptr<MemRow>> SummaryLines;
    // Rows that are no sheet's, such as price sources.
    std::vector<std::unique_ptr<MemRow>> Loose;
    // The two failures are independent: Load can fail after a successful Open.
    bool OpenFails = false, LoadFails = false;
    // A row whose named value, once asked for, raises an error of the reader.
    const MemRow* FailingRow = nullptr;
    QString OpenedPath;
    QByteArray OpenedBytes;
    MemStruct& AddNode(int AKind, const QString& AName, MemStruct* AParent = nullptr, int ASpecialty = 1);
    MemRow& AddSummaryLine(const QString& AName, const QString& ACode, const QString& AUnits, const QString& ASpec);
};

// A handle is valid as long as its object lives, and carries no type: a sheet's handle must go to
// sheet calls only, a row's to row calls only.
class MemorySource : public exchange::TEdition2007Source {
public:
    using H = exchange::TEdition2007Handle;
    explicit MemorySource(std::shared_ptr<MemProject> AProject) : P(std::move(AProject)) {}

    bool Open(const QString& APath) override;
    bool Load() override { return !P->LoadFails; }
    H FirstStructNode() override;
    QString PricingMethod() override { return P->Pricing; }
    double MachinePriceIndex() override { return P->MachineIndex; }
    H ResourceSheet() override { return h(&P->ResourceSheet); }
    H NextStructNode(H ANode) override;
    int StructKind(H ANode) override { return st(ANode)->Kind; }
    // A top node has a null Parent, which h turns into 0.
    H StructParent(H ANode) override { return h(st(ANode)->Parent); }
    QString StructValue(H ANode, const QString& AName) override;
    int Specialty(H ANode) override { return st(ANode)->Specialty; }
    H SheetByKind(H ANode, int AKind) override;
    H SheetByTitle(H ANode, const QString& ATitle) override;
    H SheetRoot(H ASheet) override { return h(&sh(ASheet)->Root); }
    QString SheetText(H ASheet, const QString& AName) override { return sh(ASheet)->Values.value(AName).toString(); }
    // A missing name, or a text that is no number, gives 0.
    double SheetNumber(H ASheet, const QString& AName) override { return sh(ASheet)->Values.value(AName).toDouble(); }
    int RateCount(H ASheet) override { return int(sh(ASheet)->Rates.size()); }
    // An index out of range gives an empty text here, whereas RowChild and SummaryLine throw.
    QString RateName(H ASheet, int AIndex) override { return sh(ASheet)->Rates.value(AIndex).first; }
    QString RateExpression(H ASheet, int AIndex) override { return sh(ASheet)->Rates.value(AIndex).second; }
    QString RowText(H ARow, const QString& AName) override { return value(ARow, AName).toString(); }
    int RowInteger(H ARow, const QString& AName) override { return value(ARow, AName).toInt(); }
    double RowNumber(H ARow, const QString& AName) override { return value(ARow, AName).toDouble(); }
    int RowByte(H ARow, const QString& AName) override { return value(ARow, AName).toInt(); }
    int RowKind(H ARow) override { return row(ARow)->Kind; }
    int RowDetailKind(H ARow) override { return row(ARow)->DetailKind; }
    QString RowIdentity(H ARow) override { return row(ARow)->Identity; }
    QString RowShownCode(H ARow) override { return row(ARow)->ShownCode; }
    QString RowCode(H ARow) override { return row(ARow)->Code; }
    QString RowName(H ARow) override { return row(ARow)->Name; }
    int RowState(H ARow) override { return row(ARow)->State; }
    QString RowDescription(H ARow) override { return row(ARow)->Description; }
    int RowChildCount(H ARow) override { return int(row(ARow)->Children.size()); }
    H RowChild(H ARow, int AIndex) override;
    H RowNextInTree(H ARow) override;
    int ResourceKind(H ARow) override { return row(ARow)->ResourceKind; }
    H PriceSource(H ARow) override { return h(row(ARow)->Source); }
    QString FeeLineName(H ARow) override { return row(ARow)->FeeLineName; }
    // The handles passed in are ignored, and nothing sets the flag back, so one call prepares the
    // source for the rest of its life.
    void PrepareSummary(H, H) override { FPrepared = true; }
    // 0 before PrepareSummary, however many lines the project holds.
    int SummaryLineCount(H) override { return FPrepared ? int(P->SummaryLines.size()) : 0; }
    H SummaryLine(H, int AIndex) override { return h(P->SummaryLines.at(size_t(AIndex)).get()); }

private:
    // The address itself is the handle, so it needs no table, and a null pointer becomes the 0
    // that means none.
    template <class T>
    static H h(T* APointer) {
        return H(reinterpret_cast<quintptr>(APointer));
    }
    MemStruct* st(H AHandle) const;
    MemSheet* sh(H AHandle) const;
    MemRow* row(H AHandle) const;
    QVariant value(H ARow, const QString& AName) const;

    std::shared_ptr<MemProject> P;
    bool FPrepared = false;
};

}  // namespace qv::testsupport::e2007
