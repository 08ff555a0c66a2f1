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
#include <map>
#include <memory>

namespace qv::tools::pricing {

using rtl::SameText;

namespace {

bool isResourceKind(model::TAttrib A) { return A >= model::saBasic && A <= model::saSB; }

QString featuresOf(const model::TObjectNode* ANode) {
    return ANode && ANode->View ? ANode->View->IndContent.Text() : QString();
}

// Every node below the root in pre-order, analysis nodes left out, with the structure node
// last passed.
void walkNodes(model::TObjectNode* ANode, model::TStructNode*& AUnit,
               const std::function<void(model::TObjectNode*, model::TStructNode*)>& AVisit) {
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

// The library pages the material step reads, each read once for the run: the library file
// holds many resources per page, and reading the page again for every item made the step
// read the same page thousands of times.
class TLibraryBlocks {
public:
    explicit TLibraryBlocks(documents::TBudgetDataBase& ADataBase) : FDataBase(ADataBase) {}
    // The library node of an entry, owned by the cache; null when its page cannot be read or
    // holds no node of the entry's tree id.
    model::TObjectNode* Node(const documents::TDataIndexItem* AEntry) {
        if (!AEntry || !AEntry->Owner)
            return nullptr;
        const QString key = AEntry->Owner->FileName + QChar(1) + AEntry->BlockName;
        auto it = FBlocks.find(key);
        if (it == FBlocks.end()) {
            TBlock block;
            if (!FDataBase.LoadBlockformFile(AEntry->Owner->FileName, AEntry->BlockName, AEntry->Owner->filever,
                                             block.Root))
                block.Root.reset();
            if (block.Root)
                collect(block.Root.get(), block.ByTreeId);
            it = FBlocks.emplace(key, std::move(block)).first;
        }
        const auto node = it->second.ByTreeId.constFind(AEntry->Treeid);
        return node == it->second.ByTreeId.constEnd() ? nullptr : node.value();
    }

private:
    struct TBlock {
        std::unique_ptr<model::TObjectNode> Root;
        QHash<int, model::TObjectNode*> ByTreeId;
    };
    // The first node of each tree id in pre-order, as a search from the page's root finds it.
    static void collect(model::TObjectNode* ANode, QHash<int, model::TObjectNode*>& AByTreeId) {
        if (!AByTreeId.contains(ANode->TreeId))
            AByTreeId.insert(ANode->TreeId, ANode);
        for (int i = 0; i < ANode->NodeCount(); ++i)
            if (model::TObjectNode* child = ANode->Nodes(i))
                collect(child, AByTreeId);
    }
    documents::TBudgetDataBase& FDataBase;
    std::map<QString, TBlock> FBlocks;
};

}  // namespace

QString RationSearchCode(const QString& ACode) {
    QString code = ACode;
    return code.remove(QStringLiteral("换"));
}

// ---- material index ----------------------------------------------------------------------------

TMaterialIndex::TMaterialIndex(const TIndexMarkOptions& AOptions)
    : FCode(AOptions.MaterialCode), FName(AOptions.MaterialName), FSpec(AOptions.MaterialSpec),
      FUnit(AOptions.MaterialUnit), FActive(FCode || FName || FUnit) {}

QString TMaterialIndex::KeyOf(const TMaterialKey& AKey) const {
    // Fields that take part, upper-cased and joined by a character no code or name holds.
    QString key;
    if (FCode)
        key += AKey.Code.toUpper();
    key += QChar(1);
    if (FName)
        key += AKey.Name.toUpper();
    key += QChar(1);
    if (FSpec)
        key += AKey.Spec.toUpper();
    key += QChar(1);
    if (FUnit)
        key += AKey.Unit.toUpper();
    return key;
}

void TMaterialIndex::Add(const TMaterialKey& AEntry, int APosition) {
    FPositions[KeyOf(AEntry)].push_back(APosition);
}

const std::vector<int>* TMaterialIndex::Find(const TMaterialKey& AItem) const {
    auto it = FPositions.constFind(KeyOf(AItem));
    return it == FPositions.constEnd() ? nullptr : &it.value();
}

// ---- the update --------------------------------------------------------------------------------

TIndexMarkUpdater::TIndexMarkUpdater(documents::TProjectFile& AFile, documents::TBudgetDataBase* ADataBase,
                                     const TIndexMarkOptions& AOptions)
    : FFile(AFile), FDataBase(ADataBase), FOptions(AOptions) {}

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
        std::function<void(model::TStructNode*)> load = [&](model::TStructNode* s) {
            s->LoadAllSheetsByLazy();
            for (int i = 0; i < s->GetStructCount(); ++i)
                load(s->GetStructNodes(i));
        };
        load(root);
    }
    if (FDataBase && root && (FOptions.Bills || FOptions.Rations))
        updateNodes(counts, position);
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
        if (++visited % 2 == 0 && APosition < 100) {
            ++APosition;
            if (OnProgress)
                OnProgress(APosition, Maximum());
        }
        const QString bid = AUnit ? AUnit->BidStr : QString();
        if (auto* bill = dynamic_cast<model::TBillNode*>(n); bill && bill->Attrib == model::saBill) {
            if (!FOptions.Bills || (FOptions.BillsOnlyBlank && !bill->IndexItem.isEmpty()) || !bill->View)
                return;
            const model::TObjView& v = *bill->View;
            auto accept = [&](model::TObjectNode* ALib) {
                auto* lib = dynamic_cast<model::TBillNode*>(ALib);
                if (!lib || (FOptions.BillFeatures && !SameText(featuresOf(lib), featuresOf(bill))))
                    return false;
                bill->IndexItem = lib->IndexItem;
                bill->BillFactor = lib->BillFactor;
                ++ACounts.Bills;
                return true;
            };
            if (FOptions.BillCode && v.Code.size() > 9) {
                if (FDataBase->SearchObject(v.Code.left(9), bills, loadClass, QString(), bid))
                    firstLoaded(
                        [&](const documents::TDataIndexItem& e) {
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
    TMaterialIndex probe(FOptions);
    if (libraries.empty() || !probe.Active())
        return;
    // One index per library, built once for the run.
    std::vector<TMaterialIndex> indexes;
    indexes.reserve(libraries.size());
    for (documents::TDataIndex* lib : libraries) {
        TMaterialIndex& index = indexes.emplace_back(FOptions);
        for (int k = 0; k < lib->GetItemCount(); ++k) {
            const documents::TDataIndexItem* e = lib->GetItems(k);
            if (e && isResourceKind(e->Attrib))
                index.Add({e->Code, e->GetName(), e->GetSpecName(), e->GetUnits()}, k);
        }
    }
    TLibraryBlocks blocks(*FDataBase);
    documents::TFileRule* rule = FFile.FileRule.get();
    const bool autoCalc = rule->HasAutoCalc;
    rule->HasAutoCalc = false;
    model::TBasicList* summary = model::SummaryOf(FFile.StructRoot());
    const int count = summary ? summary->GetItemCount() : 0;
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
            if (!item || (FOptions.MaterialsOnlyBlank && !item->dcCode.isEmpty()))
                continue;
            const TMaterialKey key{item->Code, item->Name, item->SpecName, item->Units};
            bool done = false;
            for (size_t l = 0; l < libraries.size() && !done; ++l) {
                const std::vector<int>* hits = indexes[l].Find(key);
                for (size_t h = 0; hits && h < hits->size() && !done; ++h) {
                    auto* basic = dynamic_cast<model::TBasicNode*>(blocks.Node(libraries[l]->GetItems((*hits)[h])));
                    if (!basic)
                        continue;
                    item->dcCode = basic->dcCode.Text();
                    item->dcxs = basic->dcxs;
                    summary->UpdateCheckValue(item);
                    ++ACounts.Resources;
                    done = true;
                }
            }
        }
    } catch (...) {
        rule->HasAutoCalc = autoCalc;
        throw;
    }
    rule->HasAutoCalc = autoCalc;
}

QString IndexMarkResultText(const TIndexMarkCounts& ACounts) {
    return QStringLiteral("完成,清单:%1 定额:%2 工料机:%3 ").arg(ACounts.Bills).arg(ACounts.Rations).arg(ACounts.Resources);
}

}  // namespace qv::tools::pricing
