#pragma once
// Stand-ins for document records whose classes are built elsewhere and have not joined the
// program yet. A kept record gives back the stored stream byte for byte, so that opening and
// saving a document never loses a record it cannot read itself; the real record class takes
// its place as soon as it exists.

#include "model/budget_stroage.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qv::documents {

// A record stream (or storage) of a document kept as it was read. A record that was never
// read writes nothing, and a missing stream reads as an empty record.
class TKeptRecord : public model::TBudgetStroage {
public:
    explicit TKeptRecord(QString AName) : Name(std::move(AName)) {}

    const QString Name;

    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;

    bool HasStored() const { return fStored.has_value(); }
    const std::optional<QByteArray>& StoredBytes() const { return fStored; }
    void SetStoredBytes(std::optional<QByteArray> ABytes) { fStored = std::move(ABytes); }
    void Clear() { fStored.reset(); }

private:
    std::optional<QByteArray> fStored;
};

}  // namespace qv::documents
