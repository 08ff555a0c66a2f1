#pragma once
// The records a structure node owns that other parts of the model define: the resource
// summary ("c"), the macro list ("m"), the cost tables ("f"), the dynamic fee data ("d")
// and the index table ("z"). Each kind's class registers a creator; a kind without one is
// served by a record that keeps its stored bytes as they were read, so that a structure
// node's storage always stays complete.

#include "model/core/model_fwd.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace qv::model {

class TStructNode;
class ICostTableList;
class ICustomNode;

enum class TStructRecordKind : uint8_t {
    BasicList = 0,
    MacroList = 1,
    CostTableList = 2,
    DynamicData = 3,
    IndexTable = 4,
};
inline constexpr int StructRecordKindCount = 5;

class TStructRecord {
public:
    virtual ~TStructRecord() = default;
    // The storage forms: the stream AName of AParent.
    virtual bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) = 0;
    virtual bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) = 0;
    // The same, except that a record may keep the stored bytes and read them on first use
    // (an opened project reads many records it never shows).
    virtual bool LoadfromStroageLater(cfb::Storage* AParent, const QString& AName, int Aver) {
        return LoadfromStroage(AParent, AName, Aver);
    }
    // The writer form inside a structure node's node stream, at that stream's version.
    virtual bool SavetoWriter(filer::TWriter& AWriter, int Aver) = 0;
    virtual bool LoadfromReader(filer::TReader& AReader, int Aver) = 0;
    // A copy of a record of the same kind.
    virtual void Assign(const TStructRecord& ASource) = 0;
    // Values by code (cost tables: "F1", "F1.税金"; index tables: their codes).
    virtual bool GetStrByCode(const QString& /*ACode*/, QString& /*AValue*/) { return false; }
    // The total of the node's total cost table (cost table lists only).
    virtual bool GetTotalCost(double& /*AValue*/) { return false; }

    // Dynamic fee data: the interface IStructNode.GetDynamicData hands out.
    virtual ICustomNode* GetDynamicDataIntf() { return nullptr; }
    // Index tables: the interface IStructNode.GetIndexTable hands out; the cost tables meant
    // for another kind of structure node leave; an index-table file replaces the record
    // (false when it cannot be read; a too new file raises TBudgetException).
    virtual ICustomNode* GetIndexTableIntf() { return nullptr; }
    virtual void RemoveForeignCostTables() {}
    virtual bool LoadRecordFile(const QString& /*AFileName*/) { return false; }
    // Resource summaries: forget the key texts and the key hash, and with AZeroQuantities
    // the summed quantities too (a node that moves into another tree).
    virtual void ClearKeys(bool /*AZeroQuantities*/) {}
    // Resource summaries: take the items out of, or put them into, the ancestors'
    // summaries at the owner's current building count.
    virtual void RemoveFromParents() {}
    virtual void AddToParents() {}
    // Resource summaries: the summary's own calculation after its lines registered again.
    virtual void Calculate() {}

    // Interfaces handed out by IStructNode: the cost-table list's own (cost table lists only).
    virtual ICostTableList* GetCostTableListIntf() { return nullptr; }
};

using TStructRecordCreator = std::function<std::unique_ptr<TStructRecord>(TStructNode* AOwner)>;
// Gives back the creator it replaced; an empty creator removes the kind's class.
TStructRecordCreator RegisterStructRecordClass(TStructRecordKind AKind,
                                               TStructRecordCreator ACreator);
// A record of the kind's class, else a record that keeps stored bytes.
std::unique_ptr<TStructRecord> CreateStructRecord(TStructRecordKind AKind, TStructNode* AOwner);

// The stand-in of a kind without a class: the stored stream comes back byte for byte. A new
// one writes an empty record of the current version. Its writer form cannot be kept (its
// length is not known without the class), so the node stream of a structure node fails
// with a clear message until the class is registered.
class TKeptStructRecord : public TStructRecord {
public:
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool SavetoWriter(filer::TWriter& AWriter, int Aver) override;
    bool LoadfromReader(filer::TReader& AReader, int Aver) override;
    void Assign(const TStructRecord& ASource) override;
    const QByteArray& StoredBytes() const { return fStored; }

private:
    QByteArray fStored;
    bool fHasStored = false;
};

}  // namespace qv::model
