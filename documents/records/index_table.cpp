#include "documents/records/index_table.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/records/record_io.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/bill_node.h"
#include "model/core/budget_utils.h"
#include "model/structure/file_info.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/ration_node.h"
#include "model/storage/record_stream.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

namespace qv::documents {

using model::TObjectNode;
using model::TStructNode;

// One part of the calculation as an object of the unit's table step.
class TIndexTable::TPartStep : public model::TCalcNode {
public:
    TPartStep(TIndexTable* AOwner, void (TIndexTable::*APart)()) : fOwner(AOwner), fPart(APart) {}
    void Calculate() override {
        if (fOwner->Owner() && fOwner->Owner()->BaseFile() &&
            fOwner->Owner()->BaseFile()->IsProject())
            (fOwner->*fPart)();
    }
    model::ICalcNode* GetParentCalcObject() override { return fOwner->GetParentCalcObject(); }

private:
    TIndexTable* fOwner;
    void (TIndexTable::*fPart)();
};

namespace {

// The rows of the first information page: shown name, code.
const char* const InfoRows[][2] = {
    {"工程名称", "工程名称"}, {"建设地点", "建设地点"}, {"工程类别", "工程类别"},
    {"结构类型", "结构类型"}, {"工期(天)", "工期"},     {"层数", "层数"},
    {"单方造价", "单方造价"}, {"编制日期", "编辑日期"},
};

bool Same(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// Pre-order over a page's lines; analysis lines (and what lies below them) are passed.
template <class F>
void WalkLines(TObjectNode* ANode, const F& AVisit) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* line = ANode->Nodes(i);
        if (line->IsAnalysis())
            continue;
        AVisit(line);
        WalkLines(line, AVisit);
    }
}

// MatchIndexItem: whether the parameter names the item, and the kind whose numbers answer
// (7 bills, 8 norm items, 0 norm items by default).
bool MatchIndexItem(const TIndexTable::TBudgetIndexItem& AItem, const QString& AParameter,
                    int& AKind) {
    if (AParameter.contains(u'&')) {
        std::optional<QString> name, kind;
        for (const QString& entry : AParameter.split(u'&')) {
            const qsizetype eq = entry.indexOf(u'=');
            const QString key = eq >= 0 ? entry.left(eq) : entry;
            const QString value = eq >= 0 ? entry.mid(eq + 1) : QString();
            if (key == u"指标项")
                name = value;
            else if (key == u"类型")
                kind = value;
        }
        if (name && !Same(*name, AItem.name))
            return false;
        if (!kind) {
            AKind = 0;
            return true;
        }
        if (*kind == u"7" || *kind == u"8") {
            AKind = kind->toInt();
            return true;
        }
        return false;
    }
    AKind = model::saBill;
    if (AParameter.contains(u'=')) {
        const QString key = QStringLiteral("指标项=");
        const qsizetype at = AParameter.indexOf(key);
        return at >= 0 && Same(AParameter.mid(at + key.size()), AItem.name);
    }
    return Same(AParameter, AItem.name);
}

}  // namespace

TIndexTable::TIndexTable(TStructNode* AOwner)
    : fOwner(AOwner),
      fCostTables(std::make_unique<TCostTableList>(AOwner)),
      fAmountsStep(std::make_unique<TPartStep>(this, &TIndexTable::CalculateAmounts)),
      fAreaStep(std::make_unique<TPartStep>(this, &TIndexTable::CalculateArea)) {
    InitInfoPages();
}

TIndexTable::~TIndexTable() = default;

void TIndexTable::InitInfoPages() {
    fInfo = std::make_unique<model::TFileInfo>();
    fInfo->ClearItems();
    for (const auto& row : InfoRows)
        fInfo->AddItem(QString::fromUtf8(row[1]), QString::fromUtf8(row[0]), QString(), true);
    fInfo->PageKind = 0;
    fInfo2 = std::make_unique<model::TFileInfo>();
    fInfo2->PageKind = 1;
}

bool TIndexTable::GetInterface(const model::TGUID& iid, void** obj) {
    if (iid == IIndexTable::IID) {
        *obj = static_cast<IIndexTable*>(this);
        return true;
    }
    return TBudgetStroage::GetInterface(iid, obj);
}

// ---- calculation ------------------------------------------------------------------------------

void TIndexTable::Calculate() {
    model::TModelDocument* doc = fOwner ? fOwner->BaseFile() : nullptr;
    if (!doc || !doc->IsProject())
        return;
    CalculateAmounts();
    fCostTables->Calculate();
    CalculateArea();
}

TIndexTable::TBudgetIndexItem& TIndexTable::IndexItemNamed(const QString& AName) {
    // The names are compared ignoring case; the hash keeps the sums linear in the lines.
    const QString key = AName.toUpper();
    if (auto it = fIndexByName.constFind(key); it != fIndexByName.constEnd())
        return IndexItems[*it];
    fIndexByName.insert(key, IndexItems.size());
    IndexItems.push_back({AName, 0, 0, 0, 0});
    return IndexItems.back();
}

void TIndexTable::AddIndexAmount(TObjectNode* ALine, const QString& AName, double ARate) {
    if (!ALine)
        return;
    if (fIndexByName.size() != qsizetype(IndexItems.size())) {
        fIndexByName.clear();
        for (size_t i = 0; i < IndexItems.size(); ++i)
            fIndexByName.insert(IndexItems[i].name.toUpper(), i);
    }
    TBudgetIndexItem& item = IndexItemNamed(AName);
    const double amount = ARate * ALine->View->Amount * ALine->View->UnitsRate;
    double total = 0;
    const bool hasTotal = ALine->GetValueByCode(QStringLiteral("综合合价"), total);
    if (ALine->Attrib == model::saBill) {
        item.BillAmount += amount;
        if (hasTotal)
            item.BillTotal += total;
    } else if (ALine->Attrib == model::saRation) {
        item.RationAmount += amount;
        if (hasTotal)
            item.RationTotal += total;
    }
}

void TIndexTable::CalculateAmounts() {
    if (!fOwner)
        return;
    // 1. Big materials: the project's table, then the summary's consumption by code.
    BigMaterials.clear();
    QHash<QString, size_t> byCode;
    auto bigMaterial = [&](const QString& ACode, const QString& AUnits) -> TdcItem& {
        const QString key = ACode.toUpper();
        if (auto it = byCode.constFind(key); it != byCode.constEnd())
            return BigMaterials[*it];
        byCode.insert(key, BigMaterials.size());
        BigMaterials.push_back({ACode, AUnits, 0, false});
        return BigMaterials.back();
    };
    if (auto* project = dynamic_cast<TProjectFile*>(fOwner->BaseFile()))
        for (const documents::TdcItem& entry : project->DcItems) {
            const QString key = entry.Number.toUpper();
            // Every entry gets its own item; a repeated number adds to the first one.
            if (!byCode.contains(key))
                byCode.insert(key, BigMaterials.size());
            BigMaterials.push_back({entry.Number, entry.Unit, 0, entry.Cross});
        }
    if (auto* summary = model::SummaryOf(fOwner))
        for (int i = 0; i < summary->GetItemCount(); ++i) {
            const model::TBasicItem* item = summary->GetItems(i);
            bigMaterial(item->dcCode, item->Units).quantity += item->Amount * item->dcxs;
        }

    // 2. Index items of the node's own pages.
    IndexItems.clear();
    fIndexByName.clear();
    fOwner->LoadAllSheetsByLazy();
    // Each line counts with the coefficient it keeps beside its index item (1 unless the
    // user set another), so a line can stand for a part or a multiple of its quantity.
    for (int p = 0; p < fOwner->GetSheetCount(); ++p)
        WalkLines(fOwner->GetSheetNodes(p), [&](TObjectNode* ALine) {
            if (auto* bill = dynamic_cast<model::TBillNode*>(ALine)) {
                if (!bill->IndexItem.isEmpty())
                    AddIndexAmount(ALine, bill->IndexItem, bill->BillFactor);
            } else if (auto* ration = dynamic_cast<model::TRationNode*>(ALine)) {
                if (!ration->IndexItem.isEmpty())
                    AddIndexAmount(ALine, ration->IndexItem, ration->RationFactor);
            }
        });

    // 3. A root or unit adds the items of its children's tables as they were last calculated.
    if (fOwner->Attrib == model::saRoot || fOwner->Attrib == model::saUnit)
        for (int c = 0; c < fOwner->GetStructCount(); ++c) {
            auto* child = dynamic_cast<TIndexTable*>(fOwner->GetStructNodes(c)->GetIndexTable());
            if (!child)
                continue;
            for (const TBudgetIndexItem& source : child->IndexItems) {
                TBudgetIndexItem& item = IndexItemNamed(source.name);
                item.BillAmount += source.BillAmount;
                item.BillTotal += source.BillTotal;
                item.RationAmount += source.RationAmount;
                item.RationTotal += source.RationTotal;
            }
        }
}

void TIndexTable::CalculateArea() {
    if (!fOwner || model::FloatEquals(fOwner->BuildArea, 0))
        return;
    TCostTable* table = fCostTables->GetCostTableByCodeid2(QStringLiteral("FZF"));
    for (int i = 0; !table && i < fCostTables->ItemCount(); ++i)
        if (!model::FloatEquals(fCostTables->Items(i)->Total, 0))
            table = fCostTables->Items(i);
    const double total = table ? table->Total : fOwner->GetTotalCost();
    fInfo->SetValue(QStringLiteral("单方造价"),
                    rtl::FloatToStr(model::RoundFloat(2, total / fOwner->BuildArea)));
}

bool TIndexTable::GetStrByCode(const QString& ACode, QString& AValue) {
    const qsizetype dot = ACode.indexOf(u'.');
    const QString prefix = dot >= 0 ? ACode.left(dot) : QString();
    const QString rest = dot >= 0 ? ACode.mid(dot + 1) : ACode;
    const qsizetype mark = rest.indexOf(u'?');
    const QString name = mark >= 0 ? rest.left(mark) : rest;
    const QString parameter = mark >= 0 ? rest.mid(mark + 1) : QString();
    if (Same(prefix, QStringLiteral("S"))) {
        if (parameter.isEmpty())
            return false;
        if (name == u"大材数量") {
            const QString key = QStringLiteral("名称=");
            for (const TdcItem& item : BigMaterials) {
                bool match;
                if (parameter.startsWith(key))
                    match = Same(item.dcCode, parameter.mid(key.size()));
                else
                    match = !parameter.contains(u'=') && Same(item.dcCode, parameter);
                if (match) {
                    AValue = rtl::FloatToStr(item.quantity);
                    return true;
                }
            }
            return false;
        }
        const bool amount = name == u"指标数量";
        if (!amount && name != u"指标合价")
            return false;
        for (const TBudgetIndexItem& item : IndexItems) {
            int kind = 0;
            if (!MatchIndexItem(item, parameter, kind))
                continue;
            const bool bill = kind == model::saBill;
            AValue = rtl::FloatToStr(amount ? (bill ? item.BillAmount : item.RationAmount)
                                            : (bill ? item.BillTotal : item.RationTotal));
            return true;
        }
        return false;
    }
    if (Same(prefix, QStringLiteral("FZ"))) {
        TCostTable* table = fCostTables->GetCostTableByCodeid2(QStringLiteral("FZ"));
        if (!table)
            return false;
        double value = 0;
        if (rest.isEmpty())
            value = table->Total;
        else if (!table->GetValueByCode(rest, value))
            value = 0;
        AValue = rtl::FloatToStr(value);
        return true;
    }
    return false;
}

model::ICalcNode* TIndexTable::GetParentCalcObject() {
    return fOwner ? static_cast<model::ICalcNode*>(fOwner) : nullptr;
}

// ---- copies ---------------------------------------------------------------------------------

void TIndexTable::Assign(const model::TStructRecord& ASource) {
    auto* source = const_cast<TIndexTable*>(dynamic_cast<const TIndexTable*>(&ASource));
    if (!source || source == this)
        return;
    // Through the stored form at the current version, as a table file would carry them.
    model::TtheMemoryStream memory;
    const int v = model::CurrentFileVersion;
    {
        filer::TWriter w(&memory);
        if (!source->fCostTables->SavetoWriter(w, v))
            return;
        source->fInfo->SaveBody(w, v);
        source->fInfo2->SaveBody(w, v);
        w.FlushBuffer();
    }
    memory.seek(0);
    filer::TReader r(&memory);
    try {
        fCostTables->LoadfromReader(r, v);
        fInfo->LoadBody(r, v);
        fInfo2->LoadBody(r, v);
    } catch (const filer::EReadError&) {
    }
}

void TIndexTable::RemoveForeignCostTables() {
    if (!fOwner)
        return;
    for (int i = fCostTables->ItemCount() - 1; i >= 0; --i) {
        const TCostTable* table = fCostTables->Items(i);
        if (table->StructNodeAttrib != model::saNone && table->StructNodeAttrib != fOwner->Attrib)
            fCostTables->Delete(i);
    }
}

// ---- stored forms ---------------------------------------------------------------------------

bool TIndexTable::SavetoWriter(filer::TWriter& w, int v) {
    if (!fCostTables->SavetoWriter(w, v))
        return false;
    fInfo->SaveBody(w, v);
    fInfo2->SaveBody(w, v);
    w.WriteInteger(qint32(BigMaterials.size()));
    for (const TdcItem& item : BigMaterials) {
        w.WriteString(item.dcCode);
        w.WriteString(item.units);
        w.WriteFloat(item.quantity);
        if (v > 80)
            w.WriteBoolean(item.flag);
    }
    if (v > 82) {
        w.WriteInteger(qint32(IndexItems.size()));
        for (const TBudgetIndexItem& item : IndexItems) {
            w.WriteString(item.name);
            w.WriteFloat(item.BillAmount);
            w.WriteFloat(item.BillTotal);
            if (v >= 100) {
                w.WriteFloat(item.RationAmount);
                w.WriteFloat(item.RationTotal);
            }
        }
    }
    return true;
}

bool TIndexTable::LoadfromReader(filer::TReader& r, int v) {
    BigMaterials.clear();
    IndexItems.clear();
    fIndexByName.clear();
    if (!fCostTables->LoadfromReader(r, v) || !fInfo->LoadBody(r, v) || !fInfo2->LoadBody(r, v))
        return false;
    try {
        // A big material holds two strings and a float at least; an index item a string
        // and two floats.
        const qint32 materials = ReadBoundedCount(r, 6);
        for (qint32 i = 0; i < materials; ++i) {
            TdcItem item;
            item.dcCode = r.ReadString();
            item.units = r.ReadString();
            item.quantity = r.ReadFloat();
            if (v > 80)
                item.flag = r.ReadBoolean();
            BigMaterials.push_back(item);
        }
        if (v > 82) {
            const qint32 items = ReadBoundedCount(r, 4);
            for (qint32 i = 0; i < items; ++i) {
                TBudgetIndexItem item;
                item.name = r.ReadString();
                item.BillAmount = r.ReadFloat();
                item.BillTotal = r.ReadFloat();
                if (v >= 100) {
                    item.RationAmount = r.ReadFloat();
                    item.RationTotal = r.ReadFloat();
                }
                IndexItems.push_back(item);
            }
        }
    } catch (const filer::EReadError&) {
        return false;
    }
    return true;
}

bool TIndexTable::LoadfromStream(QIODevice* AStream) {
    return model::LoadVersionedStream(AStream, [&](filer::TReader& r, int v) {
        return LoadfromReader(r, v);
    });
}

bool TIndexTable::SaveToStream(QIODevice* AStream, int Aver) {
    return model::SaveVersionedStream(AStream, Aver, [&](filer::TWriter& w) {
        return SavetoWriter(w, Aver);
    });
}

bool TIndexTable::LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    return TBudgetStroage::LoadfromStroage(AParent, AName, Aver);
}

bool TIndexTable::SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    return TBudgetStroage::SavetoStroage(AParent, AName, Aver);
}

// ---- interfaces -----------------------------------------------------------------------------

model::ICustomNode* TIndexTable::GetInfoIntf() { return static_cast<model::ICustomNode*>(fInfo.get()); }

model::ICostTableList* TIndexTable::GetCostTableListIntf() { return fCostTables.get(); }

model::ICustomNode* TIndexTable::GetIndexTableIntf() {
    return static_cast<model::ICustomNode*>(static_cast<model::TBudgetStroage*>(this));
}

int TIndexTable::TableCount() { return fCostTables->TableCount(); }
model::TCalcNode* TIndexTable::Tables(int AIndex) { return fCostTables->Tables(AIndex); }
int TIndexTable::TableGroupID(int AIndex) { return fCostTables->TableGroupID(AIndex); }
bool TIndexTable::IsCalcTable(int AIndex) { return fCostTables->IsCalcTable(AIndex); }
model::TCalcNode* TIndexTable::FindTableByCode(const QString& ACode) {
    return fCostTables->FindTableByCode(ACode);
}
bool TIndexTable::GetTableTotal(model::TCalcNode* ATable, double& ATotal) {
    return fCostTables->GetTableTotal(ATable, ATotal);
}
model::TCalcNode* TIndexTable::AmountsCalcNode() { return fAmountsStep.get(); }
model::TCalcNode* TIndexTable::AreaCalcNode() { return fAreaStep.get(); }

void RegisterIndexTableClass() {
    model::RegisterStructRecordClass(model::TStructRecordKind::IndexTable,
                                     [](TStructNode* AOwner) {
                                         return std::unique_ptr<model::TStructRecord>(
                                             new TIndexTable(AOwner));
                                     });
}

}  // namespace qv::documents
