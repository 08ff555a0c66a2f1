#pragma once
// "更新指标项或大材号" without its window: index items and coefficients written into the
// project's bills and rations from the bill and ration libraries, and big-material codes and
// coefficients into the resource items of the whole project from the resource libraries.
// Every comparison ignores letter case; a ration code loses every "换"; a library entry that
// cannot be loaded is passed over.

#include <QHash>
#include <QHashFunctions>
#include <QString>
#include <functional>
#include <span>
#include <vector>

namespace qv::documents {
class TBudgetDataBase;
class TProjectFile;
}

namespace qv::tools::pricing {

struct TIndexMarkOptions {
    bool Bills = true, BillsOnlyBlank = false;
    bool BillCode = true, BillName = false, BillFeatures = false, BillUnit = false;
    bool Rations = true, RationsOnlyBlank = false;
    bool RationCode = true, RationName = false, RationUnit = false;
    bool Materials = true, MaterialsOnlyBlank = false;
    bool MaterialCode = true, MaterialName = false, MaterialSpec = false, MaterialUnit = false;
};

struct TIndexMarkCounts {
    int Bills = 0, Rations = 0, Resources = 0;
};

// A ration code as it is searched: without any "换".
QString RationSearchCode(const QString& ACode);

// The material step's look-up: for each library, the positions of its entries by the enabled
// conditions (code, name, 规格, unit), in library order, so that an item finds its
// first qualifying entry without a scan.
struct TMaterialKey {
    QString Code, Name, Spec, Unit;
};
class TMaterialIndex {
public:
    explicit TMaterialIndex(const TIndexMarkOptions& AOptions);
    bool Active() const { return FActive; }
    // The fields that take part: the others of a key are never looked at, so a caller need
    // not fill them.
    bool UsesCode() const { return FCode; }
    bool UsesName() const { return FName; }
    bool UsesSpec() const { return FSpec; }
    bool UsesUnit() const { return FUnit; }
    void Reserve(int ACount) { FSlots.reserve(ACount); }
    void Add(const TMaterialKey& AEntry, int APosition);
    // Positions of the qualifying entries in the order they were added; empty for none.
    // Valid until the next Add.
    std::span<const int> Find(const TMaterialKey& AItem) const;

private:
    // The taking-part fields upper-cased, the others empty.
    struct TFields {
        QString Code, Name, Spec, Unit;
        bool operator==(const TFields&) const = default;
        friend size_t qHash(const TFields& AKey, size_t ASeed = 0) {
            return qHashMulti(ASeed, AKey.Code, AKey.Name, AKey.Spec, AKey.Unit);
        }
    };
    TFields fieldsOf(const TMaterialKey& AKey) const;

    bool FCode, FName, FSpec, FUnit, FActive;
    // A key's one position, or -(g + 1) for the positions of FGroups[g] when it has more: most
    // codes are held by one entry, and a list of each would cost an allocation per entry.
    QHash<TFields, int> FSlots;
    std::vector<std::vector<int>> FGroups;
};

class TIndexMarkUpdater {
public:
    TIndexMarkUpdater(documents::TProjectFile& AFile, documents::TBudgetDataBase* ADataBase,
                      const TIndexMarkOptions& AOptions);

    // The progress bar (position, maximum) and the material counter (item, count).
    std::function<void(int, int)> OnProgress;
    std::function<void(int, int)> OnMaterial;

    TIndexMarkCounts Run();
    int Maximum() const;

private:
    void updateNodes(TIndexMarkCounts& ACounts, int& APosition);
    void updateMaterials(TIndexMarkCounts& ACounts, int& APosition);

    documents::TProjectFile& FFile;
    documents::TBudgetDataBase* FDataBase;
    TIndexMarkOptions FOptions;
};

// The label text at the end of a run.
QString IndexMarkResultText(const TIndexMarkCounts& ACounts);

}  // namespace qv::tools::pricing
