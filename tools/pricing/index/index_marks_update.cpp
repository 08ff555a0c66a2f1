/*
 * Copies index items, factors and big-material values from library nodes onto a project's bills,
 * rations and summary resources. Run loads the sheets, then takes up to two steps that share the
 * counts and one progress scale. updateNodes walks the project tree, searches the data base for
 * each node and copies from the first hit that fits. updateMaterials matches the summary's
 * resources against one TMaterialIndex per library and gets the values through TLibraryBlocks,
 * which reads library pages on a background thread. There Start must come before the first Pick.
 */
#include "tools/pricing/index/index_marks_update.h"

#include "documents/files/project_file.h"
#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"

#include <QCoreApplication>
#include <functional>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <memory>

namespace qv::tools::pricing {

using rtl::SameText;

namespace {

// A range test, so it depends on the order of the enumerators from saBasic to saSB.
bool isResourceKind(model::TAttrib A) { return A >= model::saBasic && A <= model::saSB; }

// A missing node or view gives an empty text, so two nodes without features compare as equal.
QString featuresOf(const model::TObjectNode* ANode) {
    return ANode && ANode->View ? ANode->View->IndContent.Text() : QString();
}

// Every node below the root in pre-order, analysis nodes left out, with the structure node
// last passed.
void walkNodes(model::TObjectNode* ANode, model::TStructNode*& AUnit,
               const std::function<void(model::TObjectNode*, model::TStructNode*)>& AVisit) {
    // A skipped analysis node takes its whole subtree with it. AUnit is shared by reference and
    // not put back on the way up, so a node that follows a finished sub-project is visited with
    // the structure node met last inside it.
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        model::TObjectNode* n = ANode->Nodes(i);
        if (!n || n->IsAnalysis())
            continue;
        if (auto* s = dynamic_cast<model::TStructNode*>(n))
            AUnit = s;
        AVisit(n, AUnit);
        walkNodes(n, AUnit, AVisit);
    }
}

// What the material step takes from a library node: whether it is a resource node, and its
// big-material code and coefficient.
struct TPick {
    // False marks a node that was found but is no resource; the material step then goes on to its
    // next hit.
    bool Basic = false;
    QString dcCode;
    double dcxs = 0;
};

// The library pages the material step reads, each read once for the run: the library file
// holds many resources per page, and reading the page again for every item made the step
// read the same page thousands of times. A page is kept only as the picks of its nodes, the
// first node of each tree id in pre-order, as a search from the page's root finds it.
// The pages the items will need are read in the background, on several threads, while the
// items are walked: an item waits only for its own page.
class TLibraryBlocks {
public:
    explicit TLibraryBlocks(documents::TBudgetDataBase& ADataBase) : FDataBase(ADataBase) {}
    // The thread uses the members, and destroying a joinable std::thread would end the program, so
    // it is joined here. FStop only spares the collecting of further pages; the loading calls
    // still run to their end.
    ~TLibraryBlocks() {
        FStop = true;
        if (FReader.joinable())
            FReader.join();
    }
    TLibraryBlocks(const TLibraryBlocks&) = delete;
    TLibraryBlocks& operator=(const TLibraryBlocks&) = delete;

    // Starts reading the pages of the entries, those of one file together, in the order the
    // entries first name them. Called once, before any Pick.
    void Start(const std::vector<const documents::TDataIndexItem*>& AEntries) {
        // Entries naming A/p1, B/p7, A/p1 and A/p3 make two batches, A with p1 and p3, and B with
        // p7. FPages is filled completely before the thread starts, and the thread gets only the
        // batches, whose slots it shares with the map, so the map itself needs no lock.
        std::vector<TBatch> batches;
        std::map<const documents::TDataIndex*, size_t> batchOf;
        for (const documents::TDataIndexItem* e : AEntries) {
            if (!e || !e->Owner)
                continue;
            TSlots& known = FPages[e->Owner];
            if (known.contains(e->BlockName))
                continue;
            auto slot = std::make_shared<TSlot>();
            known.insert(e->BlockName, slot);
            const auto [at, added] = batchOf.emplace(e->Owner, batches.size());
            if (added)
                batches.push_back({e->Owner->FileName, {}, {}});
            batches[at->second].Names.push_back(e->BlockName);
            batches[at->second].Slots.push_back(std::move(slot));
        }
        if (!batches.empty())
            FReader = std::thread([this, batches = std::move(batches)] {
                for (const TBatch& b : batches)
                    read(b);
            });
    }

    // The pick of an entry's library node; null when its page cannot be read or holds no node
    // of the entry's tree id.
    const TPick* Pick(const documents::TDataIndexItem* AEntry) {
        if (!AEntry || !AEntry->Owner)
            return nullptr;
        TSlots& known = FPages[AEntry->Owner];
        std::shared_ptr<TSlot>& slot = known[AEntry->BlockName];
        if (!slot) {
            // Not among the pages started: read here and now.
            slot = std::make_shared<TSlot>();
            // Runs on the caller's thread, possibly while the background thread is still reading,
            // so LoadBlocksformFile has to allow two calls at once.
            read({AEntry->Owner->FileName, {AEntry->BlockName}, {slot}});
        }
        {
            // Ready is tested under the lock, so a page finished before the wait begins is noticed
            // too. Once it is set the page is no longer written, which is why the lookup below
            // works without the lock and the returned pointer holds as long as this object lives.
            std::unique_lock<std::mutex> guard(FLock);
            FReady.wait(guard, [&] { return slot->Ready; });
        }
        const TPage& page = slot->Page;
        const auto pick = page.constFind(AEntry->Treeid);
        return pick != page.constEnd() ? &pick.value() : nullptr;
    }

private:
    using TPage = QHash<int, TPick>;
    // A page asked for: its picks once Ready (none when it cannot be read).
    struct TSlot {
        TPage Page;
        bool Ready = false;
    };
    using TSlots = QHash<QString, std::shared_ptr<TSlot>>;
    // Names and Slots run in parallel: the position reported for a loaded block is also the index
    // of its slot.
    struct TBatch {
        QString FileName;
        QStringList Names;
        std::vector<std::shared_ptr<TSlot>> Slots;
    };

    // Reads a batch; every slot of it is Ready afterwards, whatever happens.
    void read(const TBatch& ABatch) {
        // The page comes in complete and is only moved under the lock; Ready is set after it, so a
        // waiting Pick cannot see a half-filled page.
        auto done = [this](TSlot& ASlot, TPage APage) {
            const std::lock_guard<std::mutex> guard(FLock);
            ASlot.Page = std::move(APage);
            ASlot.Ready = true;
            FReady.notify_all();
        };
        try {
            FDataBase.LoadBlocksformFile(ABatch.FileName, ABatch.Names,
                                         [&](int APosition, std::unique_ptr<model::TObjectNode> ABlock) {
                                             TPage page;
                                             // After FStop the block is not walked, but its slot
                                             // is still marked Ready, with an empty page.
                                             if (ABlock && !FStop)
                                                 collect(ABlock.get(), page);
                                             done(*ABatch.Slots[size_t(APosition)], std::move(page));
                                         });
        } catch (...) {
            // Out of memory while collecting: the pages not done count as unreadable.
        }
        // Catches the slots no callback reached, because of an exception or a block never
        // reported. Without this a Pick on such a slot would wait forever.
        for (const std::shared_ptr<TSlot>& slot : ABatch.Slots) {
            const std::lock_guard<std::mutex> guard(FLock);
            if (!slot->Ready) {
                slot->Ready = true;
                FReady.notify_all();
            }
        }
    }

    static void collect(model::TObjectNode* ANode, TPage& APage) {
        // The first node of a tree id wins even when it is not a resource node, so a later one
        // with the same id stays hidden behind it.
        if (!APage.contains(ANode->TreeId)) {
            // The reference is good only until the hash grows, so it is used up before the
            // recursion below inserts more.
            TPick& pick = APage[ANode->TreeId];
            if (auto* basic = dynamic_cast<model::TBasicNode*>(ANode)) {
                pick.Basic = true;
                pick.dcCode = basic->dcCode.Text();
                pick.dcxs = basic->dcxs;
            }
        }
        for (int i = 0; i < ANode->NodeCount(); ++i)
            if (model::TObjectNode* child = ANode->Nodes(i))
                collect(child, APage);
    }

    documents::TBudgetDataBase& FDataBase;
    // By library and block name; only the walking thread changes it.
    std::map<const documents::TDataIndex*, TSlots> FPages;
    // Guards Page and Ready of the slots, not FPages.
    std::mutex FLock;
    std::condition_variable FReady;
    std::atomic<bool> FStop{false};
    std::thread FReader;
};

}  // namespace

// Takes out every occurrence, wherever it stands: "1-23换" becomes "1-23", and a code of that
// character alone becomes empty, which the caller does not search for.
QString RationSearchCode(const QString& ACode) {
    QString code = ACode;
    return code.remove(QStringLiteral("换"));
}

// ---- material index ----------------------------------------------------------------------------

TMaterialIndex::TMaterialIndex(const TIndexMarkOptions& AOptions)
    : FCode(AOptions.MaterialCode), FName(AOptions.MaterialName), FSpec(AOptions.MaterialSpec),
      FUnit(AOptions.MaterialUnit), FActive(FCode || FName || FUnit) {}

// Add and Find both build their keys here, so they agree on case and on the fields that count. A
// field not asked for stays empty and therefore equal for all: with the code alone chosen, code
// "a1" and name "Pipe" give "A1" and three empty texts.
TMaterialIndex::TFields TMaterialIndex::fieldsOf(const TMaterialKey& AKey) const {
    // A text already in capitals comes back shared from toUpper: no copy for most codes.
    TFields f;
    if (FCode)
        f.Code = AKey.Code.toUpper();
    if (FName)
        f.Name = AKey.Name.toUpper();
    if (FSpec)
        f.Spec = AKey.Spec.toUpper();
    if (FUnit)
        f.Unit = AKey.Unit.toUpper();
    return f;
}

// A slot of 0 or above is the position of the only entry with that key; a negative slot -g-1
// points to FGroups[g]. Positions 4, 9 and 12 under one key go like this: 4 sets the slot to 4; 9
// opens group 0 as {4}, sets the slot to -1 and joins it; 12 is appended, giving {4, 9, 12}.
// Positions must not be negative.
void TMaterialIndex::Add(const TMaterialKey& AEntry, int APosition) {
    const qsizetype known = FSlots.size();
    int& slot = FSlots[fieldsOf(AEntry)];
    // Growth of the hash tells a new key from one already holding position 0, since a fresh slot
    // also starts at 0.
    if (FSlots.size() != known) {
        slot = APosition;
        return;
    }
    if (slot >= 0) {
        FGroups.push_back({slot});
        slot = -int(FGroups.size());
    }
    FGroups[size_t(-slot - 1)].push_back(APosition);
}

// Gives the matching positions in the order they were added, empty when there are none. The span
// points into the index, so it must not be kept across an Add.
std::span<const int> TMaterialIndex::Find(const TMaterialKey& AItem) const {
    const auto it = FSlots.constFind(fieldsOf(AItem));
    if (it == FSlots.constEnd())
        return {};
    // Has to be a reference: the one-element span points at the stored number, and a local copy
    // would be gone on return.
    const int& slot = it.value();
    if (slot >= 0)
        return {&slot, 1};
    const std::vector<int>& group = FGroups[size_t(-slot - 1)];
    return {group.data(), group.size()};
}

// ---- the update --------------------------------------------------------------------------------

TIndexMarkUpdater::TIndexMarkUpdater(documents::TProjectFile& AFile, documents::TBudgetDataBase* ADataBase,
                                     const TIndexMarkOptions& AOptions)
    : FFile(AFile), FDataBase(ADataBase), FOptions(AOptions) {}

// Bills and rations share one walk and so one block of 100; with materials as well the scale is
// 200, with materials alone 100.
int TIndexMarkUpdater::Maximum() const {
    return (FOptions.Bills || FOptions.Rations ? 100 : 0) + (FOptions.Materials ? 100 : 0);
}

TIndexMarkCounts TIndexMarkUpdater::Run() {
    TIndexMarkCounts counts;
    const int maximum = Maximum();
    int position = 0;
    if (OnProgress)
        OnProgress(0, maximum);
    model::TStructNode* root = FFile.StructRoot();
    if (maximum > 0 && root) {
        // Goes through the root and every structure node below it, so the sheets are asked for
        // before either step looks at the nodes.
        std::function<void(model::TStructNode*)> load = [&](model::TStructNode* s) {
            s->LoadAllSheetsByLazy();
            for (int i = 0; i < s->GetStructCount(); ++i)
                load(s->GetStructNodes(i));
        };
        load(root);
    }
    if (FDataBase && root && (FOptions.Bills || FOptions.Rations))
        updateNodes(counts, position);
    // The material step fills the last 100 of the scale: it starts at 100 of 200 when both steps
    // run and at 0 when it runs alone. With nothing chosen this is -100, hence the lower bound in
    // the call below.
    position = maximum - 100;
    if (OnProgress)
        OnProgress(std::max(0, position), maximum);
    if (FDataBase && root && FOptions.Materials)
        updateMaterials(counts, position);
    if (OnProgress)
        OnProgress(maximum, maximum);
    return counts;
}

void TIndexMarkUpdater::updateNodes(TIndexMarkCounts& ACounts, int& APosition) {
    const QString loadClass = FFile.FileRule->BudgetDataBaseIndstr;
    const documents::TFileRule* rule = FFile.FileRule.get();
    const documents::TFileTypeSet bills{model::ftBill}, rations{model::ftRation};
    // The first result that qualifies and loads as a node of the kind; null when none.
    auto firstLoaded = [&](const std::function<bool(const documents::TDataIndexItem&)>& AQualifies,
                           const std::function<bool(model::TObjectNode*)>& AAccept) {
        // Goes through the result list the latest search left in FDataBase, so a search must come
        // directly before it. The cheap test on the entry precedes the loading of the node, and a
        // node that AAccept turns down lets the next entry have its chance.
        for (int k = 0; k < FDataBase->GetSearchDataIndexCount(); ++k) {
            const documents::TDataIndexItem* e = FDataBase->GetSearchDataIndexs(k);
            if (!e || !AQualifies(*e))
                continue;
            std::unique_ptr<model::TObjectNode> node = FDataBase->SearchObjectNode(e, false, rule);
            if (node && AAccept(node.get()))
                return true;
        }
        return false;
    };
    int visited = 0;
    model::TStructNode* unit = FFile.StructRoot();
    walkNodes(FFile.StructRoot(), unit, [&](model::TObjectNode* n, model::TStructNode* AUnit) {
        // The number of nodes is not known beforehand, so the bar moves one unit for every two
        // nodes and stops at 100: 50 nodes bring it to 25, and from the 200th on it stands still.
        if (++visited % 2 == 0 && APosition < 100) {
            ++APosition;
            if (OnProgress)
                OnProgress(APosition, Maximum());
        }
        const QString bid = AUnit ? AUnit->BidStr : QString();
        if (auto* bill = dynamic_cast<model::TBillNode*>(n); bill && bill->Attrib == model::saBill) {
            // Returning ends this visit only; walkNodes still goes on to the node's children.
            if (!FOptions.Bills || (FOptions.BillsOnlyBlank && !bill->IndexItem.isEmpty()) || !bill->View)
                return;
            const model::TObjView& v = *bill->View;
            // The features are read from the library node's view, so they can be compared only
            // after loading. On a mismatch nothing is copied and the search goes on.
            auto accept = [&](model::TObjectNode* ALib) {
                auto* lib = dynamic_cast<model::TBillNode*>(ALib);
                if (!lib || (FOptions.BillFeatures && !SameText(featuresOf(lib), featuresOf(bill))))
                    return false;
                bill->IndexItem = lib->IndexItem;
                bill->BillFactor = lib->BillFactor;
                ++ACounts.Bills;
                return true;
            };
            // Only the first nine characters are searched: "010101001001" looks for "010101001". A
            // code of nine characters or fewer goes to the name branch if names are asked for, but
            // a long code without a hit does not fall back to the name.
            if (FOptions.BillCode && v.Code.size() > 9) {
                if (FDataBase->SearchObject(v.Code.left(9), bills, loadClass, QString(), bid))
                    firstLoaded(
                        [&](const documents::TDataIndexItem& e) {
                            // The bill's unit needs only to occur within the entry's units,
                            // ignoring case, and an empty unit fits any entry. The name branch
                            // below asks for equal units instead.
                            return (!FOptions.BillName || SameText(e.GetName(), v.Name)) &&
                                   (!FOptions.BillUnit || e.GetUnits().contains(v.GetUnits(), Qt::CaseInsensitive));
                        },
                        accept);
            } else if (FOptions.BillName) {
                if (FDataBase->SearchObjectByName(v.Name, bills, loadClass, QString(), bid))
                    firstLoaded(
                        [&](const documents::TDataIndexItem& e) {
                            return SameText(e.GetName(), v.Name) &&
                                   (!FOptions.BillUnit || SameText(e.GetUnits(), v.GetUnits()));
                        },
                        accept);
            }
        } else if (auto* ration = dynamic_cast<model::TRationNode*>(n); ration && ration->Attrib == model::saRation) {
            if (!FOptions.Rations || (FOptions.RationsOnlyBlank && !ration->IndexItem.isEmpty()) || !ration->View)
                return;
            const model::TObjView& v = *ration->View;
            // Serves both searches; after a search by name RationName is set, so the name is
            // compared here as well.
            auto qualifies = [&](const documents::TDataIndexItem& e) {
                return (!FOptions.RationName || SameText(e.GetName(), v.Name)) &&
                       (!FOptions.RationUnit || SameText(e.GetUnits(), v.GetUnits()));
            };
            auto accept = [&](model::TObjectNode* ALib) {
                auto* lib = dynamic_cast<model::TRationNode*>(ALib);
                if (!lib)
                    return false;
                ration->IndexItem = lib->IndexItem;
                ration->RationFactor = lib->RationFactor;
                ++ACounts.Rations;
                return true;
            };
            if (FOptions.RationCode) {
                const model::TObjData* data = ration->Data();
                // The code of the node's data comes first, and the view's code stands in when
                // there is no data or its code is empty.
                const QString code = RationSearchCode(data && !data->Code.isEmpty() ? data->Code : v.Code);
                if (!code.isEmpty() && FDataBase->SearchObject(code, rations, loadClass, QString(), ration->Bid))
                    firstLoaded(qualifies, accept);
            } else if (FOptions.RationName) {
                if (FDataBase->SearchObjectByName(v.Name, rations, loadClass, QString(), bid))
                    firstLoaded(qualifies, accept);
            }
        }
    });
}

void TIndexMarkUpdater::updateMaterials(TIndexMarkCounts& ACounts, int& APosition) {
    std::vector<documents::TDataIndex*> libraries;
    for (int i = 0; i < FDataBase->GetItemCount(); ++i)
        if (documents::TDataBaseItem* item = FDataBase->GetItems(i);
            item && item->DataIndex && item->DataIndex->fileType == model::ftBasic)
            libraries.push_back(item->DataIndex.get());
    // Built only to ask whether the options give a usable condition: code, name or unit must be
    // chosen, as the specification alone does not make an index active.
    TMaterialIndex probe(FOptions);
    if (libraries.empty() || !probe.Active())
        return;
    // One index per library, built once for the run; a field no condition looks at is not
    // taken out of the entry's text.
    std::vector<TMaterialIndex> indexes;
    indexes.reserve(libraries.size());
    for (documents::TDataIndex* lib : libraries) {
        TMaterialIndex& index = indexes.emplace_back(FOptions);
        index.Reserve(lib->GetItemCount());
        for (int k = 0; k < lib->GetItemCount(); ++k) {
            const documents::TDataIndexItem* e = lib->GetItems(k);
            // Other kinds are left out, so a match cannot land on them. The position k is kept
            // unchanged, because hits are later handed back to GetItems of the same library.
            if (!e || !isResourceKind(e->Attrib))
                continue;
            TMaterialKey key;
            if (index.UsesCode())
                key.Code = e->Code;
            if (index.UsesName())
                key.Name = e->GetName();
            if (index.UsesSpec())
                key.Spec = e->GetSpecName();
            if (index.UsesUnit())
                key.Unit = e->GetUnits();
            index.Add(key, k);
        }
    }
    model::TBasicList* summary = model::SummaryOf(FFile.StructRoot());
    const int count = summary ? summary->GetItemCount() : 0;
    // Shared by the loop that picks pages and the one that writes, so that pages are not read
    // ahead for items that will be passed over.
    auto skipped = [&](const model::TBasicItem* AItem) {
        return !AItem || (FOptions.MaterialsOnlyBlank && !AItem->dcCode.isEmpty());
    };
    auto keyOf = [](const model::TBasicItem* AItem) {
        return TMaterialKey{AItem->Code, AItem->Name, AItem->SpecName, AItem->Units};
    };
    // The pages of each item's first qualifying entry are read while the items are walked; an
    // item whose first entry does not serve reads its further pages on its turn.
    TLibraryBlocks blocks(*FDataBase);
    {
        // Follows the order of the writing loop, libraries first and then positions, so the page
        // read ahead is the one that loop asks for first.
        std::vector<const documents::TDataIndexItem*> first;
        for (int i = 0; i < count; ++i) {
            const model::TBasicItem* item = summary->GetItems(i);
            if (skipped(item))
                continue;
            const TMaterialKey key = keyOf(item);
            for (size_t l = 0; l < libraries.size(); ++l)
                if (const std::span<const int> hits = indexes[l].Find(key); !hits.empty()) {
                    first.push_back(libraries[l]->GetItems(hits.front()));
                    break;
                }
        }
        blocks.Start(first);
    }
    documents::TFileRule* rule = FFile.FileRule.get();
    const bool autoCalc = rule->HasAutoCalc;
    // Switched off while the items are updated and put back to its former value on both ways out,
    // the normal end and an exception.
    rule->HasAutoCalc = false;
    // Kept as a fraction: 300 items advance by 0.33 each, which whole numbers would round down to
    // no movement at all. The bar starts at APosition, so it continues after the node step.
    const double step = count > 0 ? 100.0 / count : 0;
    double bar = APosition;
    try {
        for (int i = 0; i < count; ++i) {
            bar += step;
            if (OnProgress)
                OnProgress(int(bar), Maximum());
            if (OnMaterial)
                OnMaterial(i + 1, count);
            model::TBasicItem* item = summary->GetItems(i);
            if (skipped(item))
                continue;
            const TMaterialKey key = keyOf(item);
            bool done = false;
            // Earlier libraries take precedence. Within one, the hits are tried in order until a
            // page yields a resource node; done then ends the outer loop and the break the inner
            // one.
            for (size_t l = 0; l < libraries.size() && !done; ++l) {
                for (const int hit : indexes[l].Find(key)) {
                    const TPick* pick = blocks.Pick(libraries[l]->GetItems(hit));
                    if (!pick || !pick->Basic)
                        continue;
                    item->dcCode = pick->dcCode;
                    item->dcxs = pick->dcxs;
                    // Called after both fields are set, so the summary works with the new code and
                    // coefficient together.
                    summary->UpdateCheckValue(item);
                    ++ACounts.Resources;
                    done = true;
                    break;
                }
            }
        }
    } catch (...) {
        // The flag is restored before the exception travels on, and the caller still learns of the
        // failure.
        rule->HasAutoCalc = autoCalc;
        throw;
    }
    rule->HasAutoCalc = autoCalc;
}

// The inserted values are plain numbers, so none can bring in a % marker that a following arg
// would replace.
QString IndexMarkResultText(const TIndexMarkCounts& ACounts) {
    return QStringLiteral("完成,清单:%1 定额:%2 工料机:%3 ").arg(ACounts.Bills).arg(ACounts.Rations).arg(ACounts.Resources);
}

}  // namespace qv::tools::pricing
