#pragma once
// Stand-ins for document records whose classes are built elsewhere and have not joined the
// program yet. A kept record gives back the stored stream byte for byte, so that opening and
// saving a document never loses a record it cannot read itself; the real record class takes
// its place as soon as it exists.

#include "model/budget_stroage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qv::filer {
class TReader;
class TWriter;
}  // namespace qv::filer

namespace qv::documents {

// A record stream (or storage) of a document kept as it was read. A record that was never
// read writes nothing, and a missing stream reads as an empty record.
class TKeptRecord : public model::TBudgetStroage {
public:
    enum class TKind : uint8_t { Stream, Storage };
    explicit TKeptRecord(QString AName, TKind AKind = TKind::Stream)
        : Name(std::move(AName)), Kind(AKind) {}

    const QString Name;
    const TKind Kind;

    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;

    bool HasStored() const { return fStored.has_value(); }
    const std::optional<QByteArray>& StoredBytes() const { return fStored; }
    void SetStoredBytes(std::optional<QByteArray> ABytes) { fStored = std::move(ABytes); }
    void Clear() { fStored.reset(); fStorageSource = nullptr; }

private:
    std::optional<QByteArray> fStored;
    // A kept storage is copied from the storage it was read from when it is written.
    cfb::Storage* fStorageSource = nullptr;
};

// The fee tracker's items as the project's own fields hold them.
struct TKeptFeeTrackItem {
    bool Shown = true;
    QString Name;
    QString Expression;
    double Value = 0;
    bool operator==(const TKeptFeeTrackItem&) const = default;
};

class TKeptFeeTrack {
public:
    std::vector<TKeptFeeTrackItem> Items;
    // False on damaged data; the items read so far stay.
    bool ReadItems(filer::TReader& AReader, int AVersion);
    void WriteItems(filer::TWriter& AWriter, int AVersion) const;
};

// A macro list inside a record (the resource summary's menu), kept value by value.
struct TKeptMacroItem {
    QString Caption;
    QStringList Script;
    QByteArray DialogStream;
    QString ExtraText;
    QStringList FileNames;
    QList<QByteArray> Files;
    bool ShowInMainMenu = false;
    int MenuPos = -1;
    bool operator==(const TKeptMacroItem&) const = default;
};

class TKeptMacroList {
public:
    std::vector<TKeptMacroItem> Items;
    QString MenuCaption = QStringLiteral("扩展功能(&P)");
    bool LoadfromReader(filer::TReader& AReader, int Aver);
    void SavetoWriter(filer::TWriter& AWriter, int Aver) const;
};

}  // namespace qv::documents
