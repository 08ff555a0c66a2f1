#pragma once
// The resource summary of a structure node: one line per resource and price, fed by the
// resource nodes of the node's pages (or, for an enclosing node, by the summaries below it,
// weighted by their building counts), with bulk-material lines that total consumption by
// bulk code. Stored as the structure node's record "c".

#include "model/summary/basic_list_index.h"
#include "model/interfaces/basic_list_intf.h"
#include "model/storage/budget_stroage.h"
#include "model/structure/struct_record.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace qv::model {

class TBasicItem;
class TSearchCustomNodeList;
class TObjectNode;
class TStructNode;
class TModelDocument;

// A sort key of the summary: column 0 to 14, direction 1 ascending, 0 descending (any other
// direction leaves the order on that column untouched).
struct TBasicListSort {
    int Column = 0;
    int Direction = 1;
};
using TBasicListSortArray = std::vector<TBasicListSort>;

// A percentage resource (unit "%", such as 其他材料费 at 1.5% of its norm item's materials) is
// summed in money: its line's unit is 元, its consumption the money of its nodes (collected
// quantity times the price the node's script gives it) and its prices 1.
bool IsSummedInMoney(const TObjectNode* ANode);
// What a node files into its line: its collected quantity, or that money.
double FiledAmount(const TObjectNode* ANode);

class TBasicList final : public TBudgetStroage, public TStructRecord, public TBasicListIntf {
public:
    explicit TBasicList(TStructNode* AStructNode = nullptr);
    ~TBasicList() override;
    TBasicList(const TBasicList&) = delete;
    TBasicList& operator=(const TBasicList&) = delete;

    TStructNode* StructNode() const { return fStructNode; }
    QStringList ColumnFormulas;  // "name=expression", evaluated for every line
    bool Calculating = false;
    bool NoRollUp = false;
    bool HasJxSplit = true;
    bool HasTongSplit = true;

    // ---- lines ----------------------------------------------------------------------------
    TBasicItem* Add();
    TBasicItem* Insert(int AIndex);
    void Delete(int AIndex);
    int IndexOf(const TBasicItem* AItem) const;
    int GetItemCount() const {
        ReadKept();
        return int(fItems.size());
    }
    TBasicItem* GetItems(int AIndex) const;
    void ItemClear();
    TBasicItem* Adddc();
    void Deletedc(int AIndex);
    int IndexDcOf(const TBasicItem* AItem) const;
    int dcItemCount() const {
        ReadKept();
        return int(fDcItems.size());
    }
    TBasicItem* dcItems(int AIndex) const;
    void dcItemClear();
    TBasicItem* GetItemBydcCode(const QString& ACode) const;
    void Assign(const TBasicList& ASource);
    // A caller that rewrote a line's kind, code, name, size and model (规格型号), unit, origin,
    // tender key, analysis or category tells the summary, which matches nodes on them.
    void IdentitiesChanged() { fIdentitiesValid = false; }

    // ---- lookups --------------------------------------------------------------------------
    int FindItemByObjectNode(TObjectNode* ANode);
    // The first line of the key whose consumption (submitted consumption) is not 0.
    TBasicItem* GetItemByGUID(const QString& AKey) const;
    TBasicItem* GetVsItemByGUID(const QString& AKey) const;
    // The lines of a key, most recently filed first (the key walk).
    std::vector<TBasicItem*> ItemsOfKey(const QString& AKey) const;
    // The resource nodes that use the line: this node's pages with AOnlySelf, else its whole
    // subtree.
    std::vector<TObjectNode*> LocalObjectByBasicItem(const TBasicItem* AItem, bool AOnlySelf);
    // While held, the nodes of this node's pages are found by key through an index made on
    // the first lookup instead of a walk per line. For batches that change the prices and
    // settings of many lines and add, remove or re-key no node; nests.
    class TNodeIndexHold {
    public:
        explicit TNodeIndexHold(TBasicList* AList);
        ~TNodeIndexHold();
        TNodeIndexHold(const TNodeIndexHold&) = delete;
        TNodeIndexHold& operator=(const TNodeIndexHold&) = delete;

    private:
        TBasicList* fList;
    };
    // The lines of lower summaries with consumption that feed the line.
    std::vector<TBasicItem*> LocalBasicItemSource(const TBasicItem* AItem, bool AOnlySelf) const;
    // The live lines below this node that use the line: the same key without regard to case
    // and a unit price equal to the line's real price; lines deleted or replaced by a
    // conversion are left out with what lies below them. With ABySheets only this node's own
    // pages are walked, else its whole subtree (lazy pages loaded first).
    std::vector<TObjectNode*> NodesOfItem(const TBasicItem* AItem, bool ABySheets);
    // The lines of the same resource in the unit and trade nodes below this node (all levels
    // unless AOnlyOneLevel): consumption not 0, the same key and the same real price.
    std::vector<TBasicItem*> SameItemsBelow(const TBasicItem* AItem, bool AOnlyOneLevel) const {
        return LocalBasicItemSource(AItem, AOnlyOneLevel);
    }
    // The summary's own result list of the two searches above as scripts get it: emptied
    // and filled again by each call; the summary keeps it.
    TSearchCustomNodeList* SearchList();

    // ---- registration ---------------------------------------------------------------------
    void AddObjectNode(TObjectNode* ANode);
    void RemoveObjectNode(TObjectNode* ANode);
    void AddToParentList(TBasicItem* AItem, double AAmount);
    void RemoveFromParentList(TBasicItem* AItem, double AAmount);
    // The price of a percentage resource comes from its script after the node was filed:
    // its lines take the money of their nodes as the nodes have it now (a calculation calls
    // this once its scripts have run), the change carried to the enclosing summaries.
    void SumMoneyLines();

    // The nodes of this node's pages filed under the line: those of its key, and when other
    // lines share the key, only those at APrice (the line's real price unless given).
    std::vector<TObjectNode*> NodesOfLine(const TBasicItem* AItem, double APrice);

    // ---- propagation ----------------------------------------------------------------------
    void UpdateNodesFromItem(TBasicItem* AItem, bool ARecalc);
    // The same for nodes gathered before the line changed.
    void UpdateNodesFromItem(TBasicItem* AItem, bool ARecalc,
                             const std::vector<TObjectNode*>& ANodes);
    void PushToSourceItems(const std::vector<TBasicItem*>& ASources, TBasicItem* AItem);
    void UpdateCheckValue(TBasicItem* AItem);

    // ---- values and order -----------------------------------------------------------------
    void SortItems(const TBasicListSortArray& AKeys);
    void Calculate() override;
    void Recalc() override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    ICalcNode* GetParentCalcObject() override;
    // The rule that the same resource has one price in the whole project.
    bool OnePrice() const;
    TModelDocument* Document() const;

    // ---- stored forms ---------------------------------------------------------------------
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;
    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    // Keeps the stored bytes of a project's summary and reads them on first use; a save
    // before that writes them back as they were.
    bool LoadfromStroageLater(cfb::Storage* AParent, const QString& AName, int Aver) override;
    // Reads kept stored bytes now (every access to the lines does it first).
    void ReadKept() const {
        if (fKeptUnread.load(std::memory_order_acquire))
            const_cast<TBasicList*>(this)->ReadKeptNow();
    }
    // True while the stored bytes are kept unread.
    bool IsKeptUnread() const { return fKeptUnread.load(std::memory_order_acquire); }
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool SavetoWriter(filer::TWriter& AWriter, int Aver) override;
    bool LoadfromReader(filer::TReader& AReader, int Aver) override;
    void Assign(const TStructRecord& ASource) override;
    void ClearKeys(bool AZeroQuantities) override;
    void RemoveFromParents() override;
    void AddToParents() override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    std::unique_ptr<TSearchCustomNodeList> fSearchList;
    // The stored (compressed) bytes of a summary not read yet and their record version.
    struct TKeptBytes {
        QByteArray Stored;
        int Version = 0;
    };
    std::unique_ptr<TKeptBytes> fKept;
    // Set while fKept holds unread bytes; cleared once the read has finished, so a second
    // thread (the calculation, a backup save) never sees a half-read summary.
    std::atomic<bool> fKeptUnread{false};
    void ReadKeptNow();
    friend class TBasicItem;
    void KeyAdd(const QString& AKey, int AIndex);
    void KeyRemove(const QString& AKey, int AIndex);
    void RebuildKeys();
    QString NewKeyFor(const TBasicItem* AItem, const QString& ATenderKey) const;
    TBasicItem* NewItemFromNode(TObjectNode* ANode, double AAmount);
    void AddToBulk(const QString& AdcCode, double AAmount, double Adcxs);
    TBasicList* ParentList() const;
    // The line of this (enclosing) summary that takes a lower line's consumption: the same
    // rule on the way up and down, so a removal takes out exactly what an addition put in.
    // AKeyHash is KeyTextHash of the lower line's key.
    TBasicItem* FindParentTarget(const TBasicItem* ALower, size_t AKeyHash) const;
    struct TKeyHash;
    // The same, with the lines of the key found again only when the index changed since the
    // lower line's last roll-up.
    TBasicItem* FindParentTarget(const TBasicItem* ALower, const TKeyHash& AKey) const;
    TBasicItem* TargetAmong(const TSummaryKeyIndex::TLines& ALines, const TBasicItem* ALower) const;
    // A line's key as the walk up the enclosing summaries started, with its hash: every
    // level takes the hash while the line still holds that text, known by its storage. The
    // hash is worked out when first asked for: most walks find their lines without it. The
    // walk holds the storage (a copy) from the first step that may run other code than the
    // summary's (column formulas, the views' announcements); until then nothing frees it.
    struct TKeyHash {
        explicit TKeyHash(const QString& AKey) : fData(AKey.constData()), fSize(AKey.size()) {}
        size_t Of(const QString& AKey) const;
        // For a lookup of the key that works the hash out only when it needs it.
        std::optional<size_t>& HashSlot() const { return fHash; }
        // Before other code runs: AKey is the line's key as it is now.
        void Hold(const QString& AKey) const;

    private:
        const QChar* fData;
        qsizetype fSize;
        mutable QString fHeld;
        mutable bool fLost = false;  // the line changed its key before it was held
        mutable std::optional<size_t> fHash;
    };
    void AddToParentList(TBasicItem* AItem, double AAmount, const TKeyHash& AKey);
    void RemoveFromParentList(TBasicItem* AItem, double AAmount, const TKeyHash& AKey);
    bool AgreesInPrice(const TBasicItem* A, const TBasicItem* B) const;
    void ApplyWeighted(TBasicItem* ALower, double AAmount, bool AAdd);
    TBasicItem* FindTwin(const TBasicItem* AItem, double ANewPrice) const;

    TStructNode* fStructNode = nullptr;
    std::vector<std::unique_ptr<TBasicItem>> fItems;
    std::vector<std::unique_ptr<TBasicItem>> fDcItems;
    // Key text -> indexes of its lines, in filing order (the last one is the most recent).
    TSummaryKeyIndex fKeys;
    // A hash of the identity of a line (what a node without key is matched on) -> its
    // indexes, so that matching never scans the summary; each hit is checked against the
    // line. Rebuilt after Add, Insert, Delete, sorting, loading and IdentitiesChanged.
    TSummaryIdentityIndex fIdentities;
    bool fIdentitiesValid = false;
    // Lines made through Add, Insert or Assign have no hash entry until the keys are rebuilt;
    // only then does a key without entry need a scan.
    bool fHasUnkeyed = false;
    int MatchByIdentity(TObjectNode* ANode);
    // The first line of the key walk for which APredicate holds; nullptr when none. Walks
    // without allocating: it runs for every registered line at every level.
    template <class F>
    TBasicItem* FirstOfKey(const QString& AKey, F&& APredicate) const;
    // The same, giving the key's hash when the lookup works it out or finds it.
    template <class F>
    TBasicItem* FirstOfKey(const QString& AKey, std::optional<size_t>& AHash, F&& APredicate) const;
    // TBasicItem::Calculate of one of this summary's lines.
    void CalculateLine(TBasicItem* ALine) const;
    TBasicItem* AppendLine();
    // GetItems for the summary's own walks, which have read kept bytes already.
    TBasicItem* LineAt(int AIndex) const {
        return AIndex >= 0 && size_t(AIndex) < fItems.size() ? fItems[size_t(AIndex)].get() : nullptr;
    }
    void NoteIdentity(int AIndex);
    void EnsureIdentities();
    // Marks the collaboration record of a cloud project's structure node.
    void MarkJointChanged();
    // The same with the summary's document at hand.
    void MarkJointChanged(TModelDocument* ADoc);
    // The index of a TNodeIndexHold: lower-cased key -> the pages' nodes in walk order.
    int fNodeIndexHolds = 0;
    std::unique_ptr<QHash<QString, std::vector<TObjectNode*>>> fNodeIndex;
};

// The summary of a structure node; nullptr when it has none of this class.
TBasicList* SummaryOf(TObjectNode* AStructNode);
// The node as a structure node (nullptr when it is none), without the general cast for the
// exact classes: it runs for every registered line.
TStructNode* AsStructNode(TObjectNode* ANode);
// Registers TBasicList as the class of the structure nodes' record "c".
void RegisterBasicListClass();

}  // namespace qv::model
