#pragma once
// The data index of a document: one flat entry per indexed node (code, fast code, kind, a
// text with name, size and model, unit and prices, and the path of the page stream that
// holds the node). A document rebuilds it at every normal save and stores it as its stream
// "x"; the library database loads only these indexes at start and reads a single page of a
// library when an entry is fetched.

#include "model/storage/budget_stroage.h"
#include "model/core/custom_node.h"
#include "model/core/model_types.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

namespace qv::model {
class TObjectNode;
class TStructNode;
class TStructRoot;
class TzpStringHash;
struct TBillZYItemRec;
}  // namespace qv::model

namespace qv::documents {

class TBaseFile;
class TDataBaseItem;
class TDataIndex;
class TVersion;

// Name of the document stream that holds the index.
inline const QString DataIndexStreamName = QStringLiteral("x");

class TDataIndexItem : public model::TCustomNode {
public:
    explicit TDataIndexItem(TDataIndex* AOwner = nullptr) : Owner(AOwner) {}

    // Stored fields, in stream order.
    QString fastCode;
    QString Code;
    int Level = 0;
    model::TAttrib Attrib = model::saNone;
    int Objectid = -1;
    // Name, size and model, unit, price and new price separated by "\".
    QString Text;
    // The path of the page stream that holds the node ("\u1\s3"); empty outside pages.
    QString BlockName;
    int Treeid = 0;
    model::TNodeType NodeType = model::ntNone;
    bool Selected = false;

    TDataIndex* Owner = nullptr;  // not owned; nullptr for an entry of no index
    QString GuideText;            // copied from the guide record an entry was made from

    // Every stored field and the guide text; not the owner.
    void Assign(const TDataIndexItem& AIndex);
    // An entry for a bill guide item (code, name, unit, price, selection, guide text).
    void AssignGuide(const model::TBillZYItemRec& ARecord, const QString& AGuideText = {});

    QString GetName() const;
    QString GetSpecName() const;
    QString GetUnits() const;
    double GetPrice() const;
    double GetNewPrice() const;

    // Position in the owner, -1 without one.
    int Index() const;
    // The owner's guide record of this entry; nullptr when there is none.
    struct TBillZyItemIndex* GetBillZyItemIndex() const;
};

// Guide codes of one bill entry of an index.
struct TBillZyItemIndex {
    int EntryIndex = -1;
    QStringList GuideCodes;  // each at most GuideCodeBytes code-page bytes
};
// Guide codes are stored in fields of eight bytes of their code-page form.
inline constexpr int GuideCodeBytes = 8;

class TDataIndex : public model::TBudgetStroage {
public:
    // The owner's file kind is taken when there is an owner.
    explicit TDataIndex(TBaseFile* AOwner = nullptr);
    ~TDataIndex() override;

    TDataBaseItem* LibraryItem = nullptr;  // not owned; set for an index of the database
    TBaseFile* Owner = nullptr;            // not owned; nullptr for library indexes

    QString UnCompressFile;          // script property only
    model::TFileType fileType = model::ftNone;
    int filever = 0;                 // handed to block reads, not interpreted
    bool hasDelUnComparessfile = false;  // script property only
    int Partid = 0;                  // copied from the library item
    QString CodeBeforeChar;          // script property only
    QString FileName;                // full path of the library file
    QString Bid;                     // copied from the library item
    QString ShortCutBeforeChar;      // copied from the library item
    int ProductStamp = -1;           // -2: the document's numbers disagreed
    int ModuleStamp = -1;

    // ---- entries ---------------------------------------------------------------------------
    int GetItemCount() const;
    TDataIndexItem* GetItems(int AIndex) const;  // nullptr out of range
    int Index(const TDataIndexItem* AEntry) const;
    // Appends an entry (owned from now on) and hashes its code.
    TDataIndexItem* AddItem(std::unique_ptr<TDataIndexItem> AEntry);
    int GetBillZyItemIndexCount() const { return int(fGuides.size()); }
    TBillZyItemIndex* GetBillZyItemIndexs(int AIndex) const;  // nullptr out of range
    // The guide record of the entry at AEntryIndex; nullptr when none.
    TBillZyItemIndex* FindBillZyItemIndex(int AEntryIndex) const;
    // Each entry's guide as FindBillZyItemIndex answers it (the first guide of the entry,
    // nullptr without one), by entry index, from one pass over the guides.
    std::vector<const TBillZyItemIndex*> GuidesByEntry() const;
    TBillZyItemIndex* AddBillZyItemIndex(int AEntryIndex);

    // ---- lookups by code -------------------------------------------------------------------
    // Letter case is ignored; with the database's IgnoreLeadingZeros leading zeros too. An
    // entry whose code is empty or "*" is never found. Of entries with equal codes the first
    // is found.
    int FindCode(const QString& ACode) const;
    TDataIndexItem* IndexOf(const QString& ACode) const;
    // The key under which a code is hashed and looked up.
    QString CodeKey(const QString& ACode) const;
    // The node of the owner document that has the code; nullptr when any piece is missing.
    model::TObjectNode* GetNodeByCode(const QString& ACode);

    // ---- building ------------------------------------------------------------------------------
    // Rebuilds the index from the owner document; nothing without an owner. A project page
    // still in the work copy gets its own entry only: reading it here would undo the raw copy
    // of unread pages that makes saving a large project cheap. Library pages are always read.
    void CreateDataIndex();
    // Rebuilds the index from a tree. ALibrary: texts come from the nodes' library records.
    // The stamps take the version record's product and module numbers when they agree with
    // the root's, else -2 (also without a record).
    void CreateDataIndexFrom(model::TStructRoot* ARoot, bool ALibrary, const TVersion* AVersion);
    // The node of a tree that has the code, found through the index.
    model::TObjectNode* GetNodeByCodeIn(model::TStructNode* ARoot, const QString& ACode);
    void ClearDataIndex();
    // Reads the stream "x" of the owner document's open storage; false when there is none.
    bool LoadFromDocument();

    // ---- stored form -----------------------------------------------------------------------
    // Never raises: a too new or damaged stream gives false and keeps the entries read so far.
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

private:
    // A built index holds its entries packed (each text once, the entries as numbers) until
    // one is asked for as an entry object: a project's index has an entry for every line and
    // is rebuilt at the very save whose peak it would otherwise add to.
    struct TPackedEntries;
    model::TFileType OwnerFileType() const;
    // The entry objects made from the packed entries (which stay for a write in progress on
    // another thread); on the document's thread only.
    void Unpack() const;
    const TPackedEntries* PackedOnly() const;
    void HashEntry(const QString& ACode, int APosition);
    void RebuildHash() const;
    bool IgnoresLeadingZeros() const;
    void AddNodeEntry(model::TObjectNode* ANode, const QString& APath, bool ALibrary,
                      int& ACounter);
    void VisitNode(model::TObjectNode* ANode, const QString& APath, bool ALibrary,
                   int& ACounter);
    bool ReadEntries(class QIODevice* AStream);

    std::vector<std::unique_ptr<TDataIndexItem>> fItems;
    std::unique_ptr<TPackedEntries> fPacked;
    // Set once the entry objects stand for the packed entries.
    mutable std::atomic<bool> fUnpacked = false;
    std::vector<std::unique_ptr<TBillZyItemIndex>> fGuides;
    std::unique_ptr<model::TzpStringHash> fHash;
    // The hash follows the leading-zero setting it was built under; a changed setting
    // rebuilds it on the next lookup.
    mutable bool fHashIgnoresZeros = false;
};

}  // namespace qv::documents
