/*
 * Stores, edits and streams fee schemes and the list that holds them. Rows and schemes sit behind
 * unique_ptr in vectors, so a pointer handed out survives insertions and moves of its neighbours
 * and ends only with its own element. The list forms call ReadScheme and WriteScheme once per
 * scheme, and the version at the head of the stream is passed down to them to settle which fields
 * are present. A stand-alone scheme is compressed, a list is written plain. A read error becomes
 * false, but the exception for a too new version passes through to the caller.
 */
#include "documents/records/selected_fee.h"

#include "documents/records/record_io.h"
#include "model/core/budget_exception.h"
#include "model/storage/budget_stroage.h"
#include "model/core/model_types.h"
#include "model/storage/the_memory_stream.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>

namespace qv::documents {

namespace {

// The size is cast to int so that -1 compares as a negative number and is refused.
template <class T>
bool InRange(const std::vector<std::unique_ptr<T>>& AItems, int AIndex) {
    return AIndex >= 0 && AIndex < int(AItems.size());
}

// A row: four strings and the choice count at least.
constexpr qint64 kMinRowBytes = 5 * 2;
// A scheme: the row count and the name at least.
constexpr qint64 kMinSchemeBytes = 2 * 2;

}  // namespace

// ---- scheme -------------------------------------------------------------------------------------

TSelectFeeItem* TSelectedFee::AddItem() {
    fItems.push_back(std::make_unique<TSelectFeeItem>());
    return fItems.back().get();
}

// With three rows, 3 and -1 both append, so the new row is not always at AIndex.
TSelectFeeItem* TSelectedFee::InsertItem(int AIndex) {
    if (!InRange(fItems, AIndex))
        return AddItem();
    return fItems.insert(fItems.begin() + AIndex, std::make_unique<TSelectFeeItem>())->get();
}

void TSelectedFee::DeleteItem(int AIndex) {
    if (InRange(fItems, AIndex))
        fItems.erase(fItems.begin() + AIndex);
}

// Compares addresses, so an equal copy of a row is not found.
int TSelectedFee::IndexOf(const TSelectFeeItem* AItem) const {
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == AItem)
            return int(i);
    return -1;
}

TSelectFeeItem* TSelectedFee::Items(int AIndex) const {
    return InRange(fItems, AIndex) ? fItems[size_t(AIndex)].get() : nullptr;
}

QString TSelectedFee::GetValue(int AIndex) const {
    const TSelectFeeItem* item = Items(AIndex);
    if (!item)
        return {};
    // "12.5 | note" gives "12.5", a text without a bar is taken whole, and one that begins with a
    // bar gives an empty value.
    const qsizetype bar = item->fValue.indexOf(u'|');
    return rtl::Trim(bar < 0 ? item->fValue : item->fValue.left(bar));
}

// Both keys must match. Duplicate rows are allowed, and the one earliest in the order wins.
TSelectFeeItem* TSelectedFee::Find(const QString& ACol, const QString& AInd) const {
    for (const auto& item : fItems)
        if (rtl::SameText(item->fCol, ACol) && rtl::SameText(item->fInd, AInd))
            return item.get();
    return nullptr;
}

// Fields are read in exactly the order WriteScheme puts them. Name and GroupID come after the
// rows, so a read that breaks off among the rows leaves both as they were.
bool TSelectedFee::ReadScheme(filer::TReader& r, int AVersion) {
    fItems.clear();
    try {
        const qint32 count = ReadBoundedCount(r, kMinRowBytes);
        for (qint32 i = 0; i < count; ++i) {
            auto item = std::make_unique<TSelectFeeItem>();
            item->fInd = r.ReadString();
            item->fCol = r.ReadString();
            item->fName = r.ReadString();
            item->fValue = r.ReadString();
            item->fSelectedValue = ReadStringLines(r);
            // The row joins the scheme only after its last field was read, so a row cut short is
            // dropped.
            fItems.push_back(std::move(item));
        }
        Name = r.ReadString();
        if (AVersion >= 80)
            GroupID = r.ReadInteger();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

void TSelectedFee::WriteScheme(filer::TWriter& w, int AVersion) const {
    w.WriteInteger(qint32(fItems.size()));
    for (const auto& item : fItems) {
        w.WriteString(item->fInd);
        w.WriteString(item->fCol);
        w.WriteString(item->fName);
        w.WriteString(item->fValue);
        WriteStringLines(w, item->fSelectedValue);
    }
    w.WriteString(Name);
    // The same limit as in ReadScheme; if the two differed, the next scheme of a list would be
    // read from the wrong position.
    if (AVersion >= 80)
        w.WriteInteger(GroupID);
}

bool TSelectedFee::LoadfromStream(QIODevice* AStream) {
    model::TtheMemoryStream memory;
    if (!ReadWholeDecompressed(AStream, memory))
        return false;
    try {
        filer::TReader r(&memory);
        const int version = model::ReadStreamVersion(r);
        return ReadScheme(r, version);
    } catch (const filer::EReadError&) {
        return false;
    }
}

// The version goes first because LoadfromStream needs it before it can tell whether a group number
// follows the name.
bool TSelectedFee::SaveToStream(QIODevice* AStream, int AVersion) const {
    return WriteCompressed(AStream, [&](filer::TWriter& w) {
        w.WriteInteger(AVersion);
        WriteScheme(w, AVersion);
        return true;
    });
}

// ---- scheme list --------------------------------------------------------------------------------

TSelectedFeeList::TSelectedFeeList() {
    // One scheme from the start lets GetCurrentFee answer with CurrentIndex at 0.
    auto scheme = std::make_unique<TSelectedFee>();
    scheme->Name = QStringLiteral("默认方案");
    fItems.push_back(std::move(scheme));
}

TSelectedFeeList::~TSelectedFeeList() = default;

TSelectedFee* TSelectedFeeList::Add(std::unique_ptr<TSelectedFee> AScheme) {
    // Null is kept out because WriteList dereferences each scheme unchecked.
    if (!AScheme)
        return nullptr;
    fItems.push_back(std::move(AScheme));
    return fItems.back().get();
}

void TSelectedFeeList::Delete(int AIndex) {
    if (InRange(fItems, AIndex))
        fItems.erase(fItems.begin() + AIndex);
}

void TSelectedFeeList::Move(int ACur, int ANew) {
    if (!InRange(fItems, ACur) || !InRange(fItems, ANew) || ACur == ANew)
        return;
    // ANew is the final position: moving 0 to 2 in A B C D first leaves B C D, then gives B C A D.
    // The scheme object itself stays at its address.
    std::unique_ptr<TSelectedFee> moved = std::move(fItems[size_t(ACur)]);
    fItems.erase(fItems.begin() + ACur);
    fItems.insert(fItems.begin() + ANew, std::move(moved));
}

TSelectedFee* TSelectedFeeList::GetItems(int AIndex) const {
    return InRange(fItems, AIndex) ? fItems[size_t(AIndex)].get() : nullptr;
}

TSelectedFee* TSelectedFeeList::GetCurrentFee() const { return GetItems(CurrentIndex); }

void TSelectedFeeList::Assign(const TSelectedFeeList& ASource) {
    // Reading back into the same list would destroy its schemes and leave callers' pointers to
    // them dangling.
    if (&ASource == this)
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    ASource.SaveToStream(&buffer, model::CurrentFileVersion);
    // Saving leaves the position at the end, and the load reads from the current position.
    buffer.seek(0);
    LoadfromStream(&buffer);
}

bool TSelectedFeeList::ReadList(filer::TReader& r, int AVersion) {
    fItems.clear();
    try {
        const qint32 count = ReadBoundedCount(r, kMinSchemeBytes);
        for (qint32 i = 0; i < count; ++i) {
            auto scheme = std::make_unique<TSelectedFee>();
            const bool ok = scheme->ReadScheme(r, AVersion);
            // Stored before the result is looked at, so a damaged scheme stays with the rows it
            // did get, and the schemes before it stay too.
            fItems.push_back(std::move(scheme));
            if (!ok)
                return false;
        }
        // Read last, so a failed read keeps the previous CurrentIndex.
        CurrentIndex = r.ReadInteger();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

void TSelectedFeeList::WriteList(filer::TWriter& w, int AVersion) const {
    w.WriteInteger(qint32(fItems.size()));
    for (const auto& scheme : fItems)
        scheme->WriteScheme(w, AVersion);
    w.WriteInteger(CurrentIndex);
}

bool TSelectedFeeList::LoadfromStream(QIODevice* AStream) {
    if (!AStream)
        return false;
    try {
        filer::TReader r(AStream);
        const int version = model::ReadStreamVersion(r);
        return ReadList(r, version);
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TSelectedFeeList::SaveToStream(QIODevice* AStream, int AVersion) const {
    return WritePlain(AStream, [&](filer::TWriter& w) {
        w.WriteInteger(AVersion);
        WriteList(w, AVersion);
        return true;
    });
}

}  // namespace qv::documents
