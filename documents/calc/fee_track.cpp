/*
 * Keeps a project's list of named expressions, evaluates them against the project's structure root
 * and stores each result in its item. Code lookups for text are passed on to that same root. The
 * list is read and written in a versioned form, where the version decides whether the shown switch
 * is present.
 */
#include "documents/calc/fee_track.h"

#include "documents/cost_tables/cost_table_site.h"
#include "documents/records/record_io.h"
#include "documents/parser/math_parser.h"
#include "documents/files/project_file.h"
#include "model/storage/budget_stroage.h"
#include "model/core/model_types.h"

namespace qv::documents {

namespace {
// An item: name, expression and value at least.
constexpr qint64 kMinItemBytes = 2 + 2 + 2;
}  // namespace

TFeeTrack::TFeeTrack(TProjectFile* AProject) : Project(AProject) {}

TFeeTrack::~TFeeTrack() = default;

// The track owns the item. The pointer stays valid while the list grows or shifts, since only the
// owning pointers move, and ends with DeleteItem, Clear or ReadItems.
TFeeTrackItem* TFeeTrack::AddItem() {
    fItems.push_back(std::make_unique<TFeeTrackItem>());
    return fItems.back().get();
}

TFeeTrackItem* TFeeTrack::InsertItem(int AIndex) {
    // An index equal to the count appends too: with 3 items, 2 inserts before the last one, while
    // 3 and -1 append.
    if (AIndex < 0 || AIndex >= GetItemCount())
        return AddItem();
    return fItems.insert(fItems.begin() + AIndex, std::make_unique<TFeeTrackItem>())->get();
}

void TFeeTrack::DeleteItem(int AIndex) {
    if (AIndex >= 0 && AIndex < GetItemCount())
        fItems.erase(fItems.begin() + AIndex);
}

// Compares addresses, not contents, so two items with equal fields keep separate indexes.
int TFeeTrack::IndexOf(const TFeeTrackItem* AItem) const {
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == AItem)
            return int(i);
    return -1;
}

TFeeTrackItem* TFeeTrack::GetItems(int AIndex) const {
    return AIndex >= 0 && AIndex < GetItemCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

// ---- calculation --------------------------------------------------------------------------------

void TFeeTrack::Calculate() {
    model::TStructNode* root = Project ? Project->StructRoot() : nullptr;
    if (!root)
        return;
    // Must stay ahead of the next line, which dereferences MathParser without a check.
    Project->GetMathParser();
    const TMathParser& parser = *Project->MathParser;
    model::ICalcNode* context = static_cast<model::ICalcNode*>(root);
    for (const auto& item : fItems) {
        // Tested before the switch, so a hidden item without expression keeps its value instead of
        // turning 0.
        if (item->Expression.isEmpty())
            continue;
        if (!item->Shown) {
            item->Value = 0;
            continue;
        }
        const TMathOutcome outcome = parser.Evaluate(context, item->Expression);
        // A failed evaluation stores 0 rather than leaving the previous result standing.
        item->Value = outcome.Ok ? double(outcome.Result) : 0;
    }
}

bool TFeeTrack::GetStrByCode(const QString& ACode, QString& AValue) {
    model::TStructNode* root = Project ? Project->StructRoot() : nullptr;
    return root && root->GetStrByCode(ACode, AValue);
}

bool TFeeTrack::GetValueByCode(const QString& ACode, double& AValue) {
    return NumberByCode(*this, ACode, AValue);
}

model::ICalcNode* TFeeTrack::GetParentCalcObject() {
    return Project ? static_cast<model::ICalcNode*>(Project) : nullptr;
}

// ---- stored forms -------------------------------------------------------------------------------

bool TFeeTrack::ReadItems(filer::TReader& r, int AVersion) {
    // The old items go before anything is read, so a failed read does not bring them back and
    // pointers to them are dead.
    fItems.clear();
    try {
        // The least item size passed is 6 bytes; it leaves out the switch, which older versions do
        // not store.
        const qint32 count = ReadBoundedCount(r, kMinItemBytes);
        for (qint32 i = 0; i < count; ++i) {
            auto item = std::make_unique<TFeeTrackItem>();
            item->Name = r.ReadString();
            item->Expression = r.ReadString();
            item->Value = r.ReadFloat();
            if (AVersion > 68)
                item->Shown = r.ReadBoolean();
            // An item joins the list only once it is read whole: if the third of five breaks off,
            // two stay and the result is false.
            fItems.push_back(std::move(item));
        }
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

// Field order and the version test must mirror ReadItems, or every later field is read from the
// wrong place.
void TFeeTrack::WriteItems(filer::TWriter& w, int AVersion) const {
    w.WriteInteger(qint32(fItems.size()));
    for (const auto& item : fItems) {
        w.WriteString(item->Name);
        w.WriteString(item->Expression);
        w.WriteFloat(item->Value);
        if (AVersion > 68)
            w.WriteBoolean(item->Shown);
    }
}

bool TFeeTrack::LoadfromStream(QIODevice* AStream) {
    if (!AStream)
        return false;
    try {
        filer::TReader r(AStream);
        const int version = model::ReadStreamVersion(r);
        return ReadItems(r, version);
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TFeeTrack::SaveToStream(QIODevice* AStream) const {
    return WritePlain(AStream, [&](filer::TWriter& w) {
        // The version written and the one given to WriteItems must be the same, because
        // LoadfromStream chooses the item layout by the stored number.
        w.WriteInteger(model::CurrentFileVersion);
        WriteItems(w, model::CurrentFileVersion);
        return true;
    });
}

}  // namespace qv::documents
