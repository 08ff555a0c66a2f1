/*
 * Keeps a structure node's cost tables in an ordered vector that owns them, and serves them to the
 * calculation, to code lookups and to the stored forms. Edits go through a few helpers that set a
 * table's owner, mark the node modified and tell the document's site before a table is freed.
 * Loading and copying fill the vector directly instead. Code lookups split a reference at its
 * first dot, the left part choosing the table and the rest going to that table.
 */
#include "documents/cost_tables/cost_table_list.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_site.h"
#include "documents/records/record_io.h"
#include "model/core/model_document.h"
#include "model/storage/record_stream.h"
#include "model/structure/struct_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"


namespace qv::documents {

TCostTableList::TCostTableList(model::TStructNode* AOwner) : fOwner(AOwner) {}

TCostTableList::~TCostTableList() = default;

bool TCostTableList::GetInterface(const model::TGUID& iid, void** obj) {
    // The cast matters: the caller gets an untyped pointer, and with several bases the interface
    // part need not start at the object's own address.
    if (iid == model::ICostTableList::IID) {
        *obj = static_cast<model::ICostTableList*>(this);
        return true;
    }
    return TBudgetStroage::GetInterface(iid, obj);
}

// Shared last step of adding and inserting; the table must already be in the vector at AIndex.
// Without an owner node only the table's own fields are set.
void TCostTableList::Attach(TCostTable* ATable, int AIndex) {
    ATable->SetOwner(this);
    ATable->Position = AIndex;
    if (fOwner)
        fOwner->SetModified(true);
}

// Covers AFrom up to but not including ATo, so Delete(2) announces index 2 alone through
// Releasing(2, 3). It must run before the erase, while the pointers handed to the site still point
// to live tables.
void TCostTableList::Releasing(int AFrom, int ATo) {
    model::TModelDocument* doc = fOwner ? fOwner->BaseFile() : nullptr;
    if (TCostTableDocumentSite* site = CostTableSiteOf(doc))
        for (int i = AFrom; i < ATo; ++i)
            site->CostTableRemoving(fItems[size_t(i)].get());
}

TCostTable* TCostTableList::Add() {
    fItems.push_back(std::make_unique<TCostTable>(this));
    // The plain pointer stays valid when the vector grows, since growth moves the unique_ptrs and
    // not the tables.
    TCostTable* table = fItems.back().get();
    Attach(table, ItemCount() - 1);
    NotifyCostTableUpdate(fOwner ? fOwner->BaseFile() : nullptr, table);
    return table;
}

// Takes ownership and, unlike the Add that creates a table, sends no update notice.
bool TCostTableList::Add(std::unique_ptr<TCostTable> ACostTable) {
    if (!ACostTable)
        return false;
    fItems.push_back(std::move(ACostTable));
    Attach(fItems.back().get(), ItemCount() - 1);
    return true;
}

// AIndex must name an existing table, so this can't append: with three tables 2 is accepted and 3
// refused, and an empty list refuses every index. ATable is passed by value, so a refused table is
// destroyed here.
bool TCostTableList::InsertCostTable(int AIndex, std::unique_ptr<TCostTable> ATable) {
    if (!ATable || AIndex < 0 || AIndex >= ItemCount())
        return false;
    TCostTable* table = fItems.insert(fItems.begin() + AIndex, std::move(ATable))->get();
    Attach(table, AIndex);
    return true;
}

bool TCostTableList::InsertCostTableBefore(const QString& ACode,
                                           std::unique_ptr<TCostTable> ATable) {
    // An unknown code gives nullptr, which Indexof turns into -1, and the insertion is then
    // refused.
    return InsertCostTable(Indexof(GetCostTableByCodeid2(ACode)), std::move(ATable));
}

void TCostTableList::Delete(int AIndex) {
    if (AIndex < 0 || AIndex >= ItemCount())
        return;
    Releasing(AIndex, AIndex + 1);
    fItems.erase(fItems.begin() + AIndex);
    if (fOwner)
        fOwner->SetModified(true);
}

// nullptr or a table of another list gives index -1, which Delete ignores.
void TCostTableList::DeleteTable(TCostTable* ATable) { Delete(Indexof(ATable)); }

// ANew is the final index, counted after the table has been taken out: Move(0, 2) turns A B C D
// into B C A D. The table is never freed, so the site isn't told.
void TCostTableList::Move(int ACur, int ANew) {
    if (ACur < 0 || ACur >= ItemCount() || ANew < 0 || ANew >= ItemCount() || ACur == ANew)
        return;
    auto table = std::move(fItems[size_t(ACur)]);
    fItems.erase(fItems.begin() + ACur);
    fItems.insert(fItems.begin() + ANew, std::move(table));
    if (fOwner)
        fOwner->SetModified(true);
}

// Doesn't itself mark the node modified; loading and Assign both start with it.
void TCostTableList::Clear() {
    Releasing(0, ItemCount());
    fItems.clear();
}

// Compares addresses, not codes, so two tables with equal codes stay distinct.
int TCostTableList::Indexof(const TCostTable* ATable) const {
    if (!ATable)
        return -1;
    for (int i = 0; i < ItemCount(); ++i)
        if (fItems[size_t(i)].get() == ATable)
            return i;
    return -1;
}

TCostTable* TCostTableList::Items(int AIndex) const {
    return AIndex >= 0 && AIndex < ItemCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

// Ignores case, and the first of several tables with the same code wins.
TCostTable* TCostTableList::GetCostTableByCodeid2(const QString& ACode) const {
    for (const auto& table : fItems)
        if (table->Codeid.compare(ACode, Qt::CaseInsensitive) == 0)
            return table.get();
    return nullptr;
}

// Searches from the back, so the last match wins, the reverse of the lookup by code.
TCostTable* TCostTableList::TotalCostTable() const {
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
        if ((*it)->HasTotalTable())
            return it->get();
    return nullptr;
}

model::TCalcNode* TCostTableList::Tables(int AIndex) { return Items(AIndex); }

int TCostTableList::TableGroupID(int AIndex) {
    const TCostTable* table = Items(AIndex);
    return table ? table->GroupID : 0;
}

bool TCostTableList::IsCalcTable(int AIndex) {
    const TCostTable* table = Items(AIndex);
    return table && table->CostTableType == cot_calc;
}

model::TCalcNode* TCostTableList::FindTableByCode(const QString& ACode) {
    return GetCostTableByCodeid2(ACode);
}

// Compares addresses as TCalcNode, so ATable needs no downcast. A node that isn't in this list
// gives false and leaves ATotal unchanged.
bool TCostTableList::GetTableTotal(model::TCalcNode* ATable, double& ATotal) {
    for (const auto& table : fItems)
        if (static_cast<model::TCalcNode*>(table.get()) == ATable) {
            ATotal = table->Total;
            return true;
        }
    return false;
}

void TCostTableList::Calculate() {
    // Only calculating tables calculate, so the calc list's table order serves.
    std::vector<model::TCalcNode*> tables;
    // The whole order is fixed before the first table calculates. The collected pointers don't own
    // their tables, so no table may be removed during the loop below.
    CalcTablesInOrder(*this, tables);
    for (model::TCalcNode* table : tables)
        table->Calculate();
}

// "F1.A5" asks table F1 for "A5", while plain "F1" gives that table's total as text. Only the
// first dot splits; later ones stay in the part passed on. If no table has the code, the result is
// false and AValue is untouched.
bool TCostTableList::GetStrByCode(const QString& ACode, QString& AValue) {
    const qsizetype dot = ACode.indexOf(u'.');
    if (dot >= 0) {
        TCostTable* table = GetCostTableByCodeid2(ACode.left(dot));
        return table && table->GetStrByCode(ACode.mid(dot + 1), AValue);
    }
    TCostTable* table = GetCostTableByCodeid2(ACode);
    if (!table)
        return false;
    AValue = rtl::FloatToStr(table->GetTotalValue());
    return true;
}

bool TCostTableList::GetValueByCode(const QString& ACode, double& AValue) {
    return NumberByCode(*this, ACode, AValue);
}

model::ICalcNode* TCostTableList::GetParentCalcObject() {
    return fOwner ? static_cast<model::ICalcNode*>(fOwner) : nullptr;
}

model::ICostTable* TCostTableList::GetItems(int32_t AIndex) {
    TCostTable* table = Items(AIndex);
    return table ? static_cast<model::ICostTable*>(table) : nullptr;
}

model::ICostTable* TCostTableList::GetItemByCode(const QString& ACode) {
    TCostTable* table = GetCostTableByCodeid2(ACode);
    return table ? static_cast<model::ICostTable*>(table) : nullptr;
}

// ---- stored forms ----------------------------------------------------------------------------

bool TCostTableList::LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    // The qualified name runs the base's implementation; an unqualified call would enter this
    // override again without end.
    return TBudgetStroage::LoadfromStroage(AParent, AName, Aver);
}

bool TCostTableList::SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    return TBudgetStroage::SavetoStroage(AParent, AName, Aver);
}

// Writes the count, then the tables in list order, which LoadfromReader relies on. The first table
// that fails ends the writing.
bool TCostTableList::SavetoWriter(filer::TWriter& w, int Aver) {
    w.WriteInteger(ItemCount());
    for (const auto& table : fItems)
        if (!table->SavetoWriter(w, Aver))
            return false;
    return true;
}

// The old tables are dropped before reading starts, so a failure returns false with only the
// tables read up to then in the list.
bool TCostTableList::LoadfromReader(filer::TReader& r, int Aver) {
    Clear();
    try {
        // A table record holds its column set and a dozen fields besides.
        const qint32 count = ReadBoundedCount(r, 30);
        for (qint32 i = 0; i < count; ++i) {
            auto table = std::make_unique<TCostTable>(this);
            if (!table->LoadfromReader(r, Aver))
                return false;
            // Bypasses Attach, so loading doesn't mark the node modified; the owner was already
            // set by the constructor.
            fItems.push_back(std::move(table));
        }
    } catch (const filer::EReadError&) {
        return false;
    }
    return true;
}

void TCostTableList::Assign(const model::TStructRecord& ASource) {
    const auto* source = dynamic_cast<const TCostTableList*>(&ASource);
    // A record of another kind is ignored. The self test is essential, because Clear would empty
    // the source before it is copied.
    if (!source || source == this)
        return;
    Clear();
    for (const auto& table : source->fItems) {
        auto copy = std::make_unique<TCostTable>(this);
        copy->Clone(table.get());
        fItems.push_back(std::move(copy));
    }
}

// Returns the total as last stored, without recalculating.
bool TCostTableList::GetTotalCost(double& AValue) {
    const TCostTable* table = TotalCostTable();
    if (!table)
        return false;
    AValue = table->Total;
    return true;
}

bool TCostTableList::LoadfromStream(QIODevice* AStream) {
    // The version read from the stream reaches every table through LoadfromReader, as the tables
    // carry none of their own here.
    return model::LoadVersionedStream(AStream, [&](filer::TReader& r, int v) {
        return LoadfromReader(r, v);
    });
}

bool TCostTableList::SaveToStream(QIODevice* AStream, int Aver) {
    return model::SaveVersionedStream(AStream, Aver, [&](filer::TWriter& w) {
        return SavetoWriter(w, Aver);
    });
}

void RegisterCostTableListClass() {
    model::RegisterStructRecordClass(model::TStructRecordKind::CostTableList,
                                     [](model::TStructNode* AOwner) {
                                         // The caller owns the new list through its TStructRecord
                                         // base.
                                         return std::unique_ptr<model::TStructRecord>(
                                             new TCostTableList(AOwner));
                                     });
}

}  // namespace qv::documents
