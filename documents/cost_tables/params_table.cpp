/*
 * Keeps a cost table's parameters as an ordered list of owned records and turns each expression
 * into a rounded number. Calculate evaluates the expressions through the document's parser, and
 * the stored values then answer lookups by name, also while a later expression of the same run is
 * being evaluated. The values are saved along with the expressions, so a table just read can
 * answer lookups before it is calculated again.
 */
#include "documents/cost_tables/params_table.h"

#include "documents/calc/calc_item.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_site.h"
#include "documents/parser/math_parser.h"
#include "documents/records/record_io.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/storage/record_stream.h"
#include "model/structure/struct_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <optional>

namespace qv::documents {

TParamsTable::TParamsTable(TCostTable* AOwner) : fOwner(AOwner) {}

TParamsTable::~TParamsTable() = default;

TParamsRecord* TParamsTable::AddParam() { return AddRecord(std::make_unique<TParamsRecord>()); }

// The returned pointer stays good while the list grows, since growth moves the owning pointers and
// not the records. Null is refused here and in InsertRecord, so the loops over fItems use each
// entry unchecked.
TParamsRecord* TParamsTable::AddRecord(std::unique_ptr<TParamsRecord> ARecord) {
    if (!ARecord)
        return nullptr;
    fItems.push_back(std::move(ARecord));
    return fItems.back().get();
}

TParamsRecord* TParamsTable::InsertParam(int AIndex) {
    return InsertRecord(AIndex, std::make_unique<TParamsRecord>());
}

// With three records, index 1 inserts before the second one, while 3 and -1 both append.
TParamsRecord* TParamsTable::InsertRecord(int AIndex, std::unique_ptr<TParamsRecord> ARecord) {
    if (!ARecord)
        return nullptr;
    if (AIndex < 0 || AIndex >= GetCount())
        return AddRecord(std::move(ARecord));
    return fItems.insert(fItems.begin() + AIndex, std::move(ARecord))->get();
}

void TParamsTable::Delete(int AIndex) {
    if (AIndex >= 0 && AIndex < GetCount())
        fItems.erase(fItems.begin() + AIndex);
}

// A record of another table gives index -1, which Delete ignores.
void TParamsTable::Remove(TParamsRecord* ARecord) { Delete(IndexOf(ARecord)); }

void TParamsTable::Clear() { fItems.clear(); }

TParamsRecord* TParamsTable::GetItems(int AIndex) const {
    return AIndex >= 0 && AIndex < GetCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

int TParamsTable::IndexOf(const TParamsRecord* ARecord) const {
    for (int i = 0; i < GetCount(); ++i)
        if (fItems[size_t(i)].get() == ARecord)
            return i;
    return -1;
}

TParamsRecord* TParamsTable::FindByName(const QString& AName) const {
    for (const auto& record : fItems)
        if (!record->Name.isEmpty() && record->Name.compare(AName, Qt::CaseInsensitive) == 0)
            return record.get();
    return nullptr;
}

// Copies the records themselves, so later edits in one table leave the other alone. fOwner stays
// as it was; pointers to this table's former records become invalid.
void TParamsTable::Assign(const TParamsTable& ASource) {
    fItems.clear();
    for (const auto& record : ASource.fItems)
        fItems.push_back(std::make_unique<TParamsRecord>(*record));
}

void TParamsTable::Calculate() {
    if (fItems.empty() || !fOwner)
        return;
    model::TModelDocument* doc = fOwner->Document();
    // Optional, because a table without a document has no flag to hold.
    std::optional<model::TFlagGuard> calcing;
    if (doc)
        calcing.emplace(doc->Calcing, true);
    // A step without list gives the parameters the code vocabulary of the table's unit.
    TCalcItem step(this, fOwner->StructNode());
    model::ICalcNode* context = static_cast<model::ICalcNode*>(&step);
    const TMathParser& parser = CostTableParserOf(doc);
    // In list order: a parameter sees the values earlier ones got in this run.
    for (const auto& record : fItems) {
        // Rounded values feed later expressions: with A = 2/3 and B = A*3, both at 2 decimals, A
        // stores 0.67 and B gets 2.01, not 2. Were B listed first, it would read the value A had
        // before this run.
        const QString expression = record->Expression.trimmed();
        if (expression.isEmpty()) {
            // Zeroed, so that the result of an expression since deleted does not live on.
            record->Value = 0;
            continue;
        }
        // Upper case does not hide a parameter, as FindByName ignores case.
        const TMathOutcome outcome = parser.Evaluate(context, expression.toUpper());
        // A failed evaluation stores 0 and the run goes on with the next parameter.
        record->Value = model::RoundFloat(record->Decimals, outcome.Ok ? double(outcome.Result) : 0);
    }
}

bool TParamsTable::GetStrByCode(const QString& ACode, QString& AValue) {
    const TParamsRecord* record = FindByName(ACode.trimmed());
    if (!record)
        return false;
    AValue = rtl::FloatToStr(record->Value);
    return true;
}

bool TParamsTable::GetValueByCode(const QString& ACode, double& AValue) {
    return NumberByCode(*this, ACode, AValue);
}

model::ICalcNode* TParamsTable::GetParentCalcObject() {
    return fOwner ? fOwner->GetParentCalcObject() : nullptr;
}

bool TParamsTable::LoadfromReader(filer::TReader& r, int /*Aver*/) {
    fItems.clear();
    try {
        // A record holds two strings, a float and an integer.
        const qint32 count = ReadBoundedCount(r, 17);
        for (qint32 i = 0; i < count; ++i) {
            auto record = std::make_unique<TParamsRecord>();
            record->Name = r.ReadString();
            record->Expression = r.ReadString();
            record->Value = r.ReadFloat();
            record->Decimals = r.ReadInteger();
            // Added only when all four fields are read: an error midway leaves the complete
            // records before it in the list, and no partial one.
            fItems.push_back(std::move(record));
        }
    } catch (const filer::EReadError&) {
        return false;
    }
    return true;
}

// The fields are written without names, so their order has to match LoadfromReader.
void TParamsTable::SavetoWriter(filer::TWriter& w, int /*Aver*/) const {
    w.WriteInteger(GetCount());
    for (const auto& record : fItems) {
        w.WriteString(record->Name);
        w.WriteString(record->Expression);
        w.WriteFloat(record->Value);
        w.WriteInteger(record->Decimals);
    }
}

bool TParamsTable::LoadfromStream(QIODevice* AStream) {
    return model::LoadVersionedStream(AStream, [&](filer::TReader& r, int v) {
        return LoadfromReader(r, v);
    });
}

bool TParamsTable::SaveToStream(QIODevice* AStream, int Aver) {
    return model::SaveVersionedStream(AStream, Aver, [&](filer::TWriter& w) {
        SavetoWriter(w, Aver);
    });
}

}  // namespace qv::documents
