#include "model/core/the_string_list.h"

#include "model/core/shared_texts.h"

#include "model/core/custom_node.h"

#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace qv::model {

TtheStringList::~TtheStringList() {
    NotifyFreed(this);
}

TtheStringList::TtheStringList(const TtheStringList& other)
    : fItems(other.fItems),
      fObjects(other.fObjects ? std::make_unique<QList<void*>>(*other.fObjects) : nullptr),
      fCaseSensitive(other.fCaseSensitive),
      fHashesValid(other.fHashesValid),
      fNameBits(other.fNameBits),
      fTextHash(other.fTextHash),
      fNameHash(other.fNameHash) {}

TtheStringList& TtheStringList::operator=(const TtheStringList& other) {
    if (this == &other)
        return *this;
    fItems = other.fItems;
    fObjects = other.fObjects ? std::make_unique<QList<void*>>(*other.fObjects) : nullptr;
    fCaseSensitive = other.fCaseSensitive;
    fHashesValid = other.fHashesValid;
    fNameBits = other.fNameBits;
    fTextHash = other.fTextHash;
    fNameHash = other.fNameHash;
    return *this;
}

QList<void*>& TtheStringList::MakeObjects() {
    if (!fObjects)
        fObjects = std::make_unique<QList<void*>>(fItems.size(), nullptr);
    return *fObjects;
}

namespace {
constexpr QChar kNameValueSeparator = QLatin1Char('=');

QString nameOf(const QString& line, bool* hasName = nullptr) {
    const qsizetype p = line.indexOf(kNameValueSeparator);
    if (hasName)
        *hasName = p >= 0;
    return p >= 0 ? line.left(p) : QString();
}

// The case fold of a character that is no surrogate (the ideographs fold to themselves).
inline char16_t foldedUnit(char16_t u) {
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    return u >= 0x4E00 && u <= 0x9FFF ? u : char16_t(QChar::toCaseFolded(char32_t(u)));
}

// The bits of the first two characters of a name, the second "=" for a name of one
// character: a name=value line gives the bits of its name from its own first two
// characters. Names that compare equal ignoring case share them. A surrogate among them
// (its fold needs the pair) sets every bit; such a name matches only lines that have one at
// the same place (no character of the other planes folds to one of the first, nor back).
// Two bits of 64 rather than one: a list of a few lines lets far fewer other names through.
inline quint64 leadBits(QStringView text) {
    if (text.size() < 2 || text[0].isSurrogate() || text[1].isSurrogate())
        return text.size() < 2 ? 0 : ~quint64(0);
    // The finalizer of MurmurHash3: small neighbouring values get unrelated bits.
    quint32 h = quint32(foldedUnit(text[0].unicode())) | quint32(foldedUnit(text[1].unicode())) << 16;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return quint64(1) << (h & 63) | quint64(1) << ((h >> 6) & 63);
}

// The bits of a line's name (a line too short for a name=value line sets none).
inline quint64 lineBits(const QString& line) { return leadBits(line); }
}  // namespace

quint64 TtheStringList::NameBit(QStringView name) {
    if (name.isEmpty())
        return 0;
    if (name.size() == 1) {
        const char16_t lead[] = {name[0].unicode(), u'='};
        return leadBits(QStringView(lead, 2));
    }
    return leadBits(name);
}

QString TtheStringList::Strings(int index) const {
    return index >= 0 && index < Count() ? fItems.at(index) : QString();
}

void TtheStringList::Put(int index, const QString& text) {
    if (index < 0 || index >= Count())
        return;
    fItems[index] = text;
    fNameBits |= lineBits(text);
    Changed();
}

void* TtheStringList::Objects(int index) const {
    return index >= 0 && index < Count() && fObjects ? fObjects->at(index) : nullptr;
}

void TtheStringList::PutObject(int index, void* object) {
    if (index >= 0 && index < Count() && (object || fObjects))
        MakeObjects()[index] = object;
}

int TtheStringList::AddObject(const QString& text, void* object) {
    fItems.append(text);
    fNameBits |= lineBits(text);
    if (object || fObjects)
        MakeObjects().resize(fItems.size());  // a new list is made with this line's room
    if (fObjects)
        fObjects->last() = object;
    const int index = Count() - 1;
    // Appending cannot move an existing first occurrence: valid hashes only learn the new
    // line's keys when they are new.
    if (fHashesValid) {
        if (const QString k = KeyOf(text); !fTextHash.contains(k))
            fTextHash.insert(k, index);
        bool hasName = false;
        const QString name = nameOf(text, &hasName);
        if (hasName)
            if (const QString k = KeyOf(name); !fNameHash.contains(k))
                fNameHash.insert(k, index);
    }
    return index;
}

void TtheStringList::InsertObject(int index, const QString& text, void* object) {
    if (index < 0 || index > Count())
        index = Count();
    fItems.insert(index, text);
    fNameBits |= lineBits(text);
    if (fObjects)
        fObjects->insert(index, object);
    else if (object)
        MakeObjects()[index] = object;
    Changed();
}

void TtheStringList::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    fItems.removeAt(index);
    if (fObjects)
        fObjects->removeAt(index);
    Changed();
}

void TtheStringList::Clear() {
    fItems.clear();
    fObjects.reset();
    fNameBits = 0;
    Changed();
}

void TtheStringList::ClearForRefill(TtheStringList& ASpare) {
    if ((fItems.isDetached() && fItems.capacity() > 0) || ASpare.fItems.capacity() == 0 ||
        !ASpare.fItems.isDetached()) {
        Clear();
        return;
    }
    // The spare is kept empty; the lines given up are let go without a copy.
    fItems.swap(ASpare.fItems);
    ASpare.fItems = QList<QString>();
    fObjects.reset();
    fNameBits = 0;
    Changed();
}

bool TtheStringList::ShareEqualLines(const TtheStringList& ASource, TtheStringList& ASpare) {
    if (this == &ASource || fObjects || ASource.fObjects || Count() != ASource.Count())
        return false;
    const QString* mine = fItems.constData();
    const QString* theirs = ASource.fItems.constData();
    if (mine == theirs)
        return true;
    for (int i = 0; i < Count(); ++i)
        if (mine[i].constData() != theirs[i].constData() || mine[i].size() != theirs[i].size())
            if (mine[i] != theirs[i])
                return false;
    // The lines are equal: name bits and hashes stay as they are.
    QList<QString> own = std::exchange(fItems, ASource.fItems);
    if (own.isDetached() && own.capacity() > ASpare.fItems.capacity()) {
        own.clear();
        ASpare.fItems = std::move(own);
    }
    return true;
}

void TtheStringList::Exchange(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count())
        return;
    fItems.swapItemsAt(a, b);
    if (fObjects)
        fObjects->swapItemsAt(a, b);
    Changed();
}

void TtheStringList::Move(int from, int to) {
    if (from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    fItems.move(from, to);
    if (fObjects)
        fObjects->move(from, to);
    Changed();
}

QString TtheStringList::KeyOf(const QString& text) const {
    return fCaseSensitive ? text : text.toUpper();
}

void TtheStringList::BuildHashes() const {
    fTextHash.clear();
    fNameHash.clear();
    fTextHash.reserve(fItems.size());
    // Walking backwards leaves the first occurrence of every key in the tables.
    for (int i = Count() - 1; i >= 0; --i) {
        const QString& line = fItems.at(i);
        fTextHash.insert(KeyOf(line), i);
        bool hasName = false;
        const QString name = nameOf(line, &hasName);
        if (hasName)
            fNameHash.insert(KeyOf(name), i);
    }
    fHashesValid = true;
}

int TtheStringList::IndexOf(const QString& text) const {
    if (!fHashesValid)
        BuildHashes();
    return fTextHash.value(KeyOf(text), -1);
}

int TtheStringList::IndexOfName(const QString& name) const {
    if (!fHashesValid && Count() <= kLinearNameLines && fLinearLookups < kLinearLookups) {
        // A short list asked once or twice (a line's values shown in a list of hits) costs
        // less read through than the tables it would build; a list asked again builds them.
        // The first line of the name answers, as the tables would.
        ++fLinearLookups;
        const QString key = KeyOf(name);
        for (int i = 0; i < Count(); ++i) {
            bool hasName = false;
            const QString lineName = nameOf(fItems.at(i), &hasName);
            if (hasName && KeyOf(lineName) == key)
                return i;
        }
        return -1;
    }
    if (!fHashesValid)
        BuildHashes();
    return fNameHash.value(KeyOf(name), -1);
}

namespace {
// Units whose upper case is themselves or another unit of the same kind, one for one: ASCII
// and the unified ideographs (which have no case). Two names made of them alone have equal
// upper cases exactly when they match unit by unit with ASCII letter case ignored.
inline bool plainUnit(char16_t u) { return u < 0x80 || (u >= 0x4E00 && u <= 0x9FFF); }
inline char16_t asciiUpper(char16_t u) { return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u; }
}  // namespace

int TtheStringList::IndexOfNameOnce(QStringView name) const {
    if (fHashesValid)
        return fNameHash.value(KeyOf(name.toString()), -1);
    // A name is what stands before a line's first "=": one holding "=" names no line.
    if (name.contains(kNameValueSeparator))
        return -1;
    bool plainName = true;
    for (QChar c : name)
        plainName = plainName && plainUnit(c.unicode());
    QString key;  // the name's key, made only for a line the quick test cannot decide
    for (int i = 0; i < Count(); ++i) {
        const QString& line = fItems.at(i);
        const qsizetype p = line.indexOf(kNameValueSeparator);
        if (p < 0)
            continue;
        const QStringView lineName(line.constData(), p);
        if (fCaseSensitive) {
            if (lineName == name)
                return i;
            continue;
        }
        if (plainName) {
            bool plainLine = true, same = p == name.size();
            for (qsizetype k = 0; k < p && (plainLine || same); ++k) {
                const char16_t u = lineName[k].unicode();
                plainLine = plainLine && plainUnit(u);
                same = same && (u == name[k].unicode() || (u < 0x80 && asciiUpper(u) == asciiUpper(name[k].unicode())));
            }
            if (same && plainLine)
                return i;
            if (plainLine)
                continue;
        }
        // Other characters fold as the tables fold them.
        if (key.isNull())
            key = KeyOf(name.toString());
        if (KeyOf(lineName.toString()) == key)
            return i;
    }
    return -1;
}

int TtheStringList::IndexOfObject(const void* object) const {
    if (!fObjects)
        return object ? -1 : (Count() > 0 ? 0 : -1);
    for (int i = 0; i < Count(); ++i)
        if (fObjects->at(i) == object)
            return i;
    return -1;
}

QString TtheStringList::Names(int index) const { return nameOf(Strings(index)); }

QString TtheStringList::ValueFromIndex(int index) const {
    const QString line = Strings(index);
    const qsizetype p = line.indexOf(kNameValueSeparator);
    return p >= 0 ? line.mid(p + 1) : QString();
}

QString TtheStringList::Values(const QString& name) const {
    return ValueFromIndex(IndexOfName(name));
}

void TtheStringList::SetValues(const QString& name, const QString& value) {
    int index = IndexOfName(name);
    if (value.isEmpty()) {
        Delete(index);
        return;
    }
    if (index < 0)
        index = Add(QString());
    Put(index, name + kNameValueSeparator + value);
}

QString TtheStringList::Text() const {
    QString result;
    for (const QString& item : fItems) {
        result += item;
        result += QLatin1String("\r\n");
    }
    return result;
}

void TtheStringList::SetText(const QString& text) {
    fItems.clear();
    fObjects.reset();
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        fItems.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        fItems.append(text.mid(start));
    fNameBits = 0;
    for (const QString& item : fItems)
        fNameBits |= lineBits(item);
    Changed();
}

void TtheStringList::Assign(const QStringList& lines) {
    fItems = lines;
    fObjects.reset();
    fNameBits = 0;
    for (const QString& line : lines)
        fNameBits |= lineBits(line);
    Changed();
}

QStringList TtheStringList::ToStringList() const {
    return fItems;
}

void TtheStringList::SetCaseSensitive(bool value) {
    if (fCaseSensitive == value)
        return;
    fCaseSensitive = value;
    Changed();
}

void TtheStringList::Sort() {
    // Each line gets a key once: (is an integer, its value). Non-integers all share the
    // smallest key, so they stay first and in their order, and the comparison is a strict
    // weak ordering whatever the texts are.
    struct TKey {
        bool IsInt;
        qint32 Value;
    };
    std::vector<TKey> keys(fItems.size());
    for (int i = 0; i < Count(); ++i) {
        qint32 v = 0;
        const bool isInt = rtl::TryStrToInt(fItems.at(i), v);
        keys[i] = {isInt, isInt ? v : 0};
    }
    std::vector<int> order(fItems.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        const TKey& x = keys[a];
        const TKey& y = keys[b];
        if (x.IsInt != y.IsInt)
            return !x.IsInt;
        return x.IsInt && x.Value < y.Value;
    });
    QList<QString> sorted;
    sorted.reserve(fItems.size());
    for (int i : order)
        sorted.append(fItems.at(i));
    fItems = std::move(sorted);
    if (fObjects) {
        QList<void*> objects;
        objects.reserve(fObjects->size());
        for (int i : order)
            objects.append(fObjects->at(i));
        *fObjects = std::move(objects);
    }
    Changed();
}

bool TtheStringList::LoadfromReader(filer::TReader& reader, int /*version*/) {
    Clear();
    const qint32 count = reader.ReadInteger();
    // Every string costs at least two bytes, so a damaged count ends at the data's end
    // instead of looping or allocating ahead.
    // Not worked out at the open (a read that stops halfway keeps it too): a read list is
    // looked through line by line.
    fNameBits = ~quint64(0);
    if (count <= 0)
        return true;
    // Room for the lines at once (a damaged count is bounded by the bytes left and a list of
    // many lines grows as it reads), so that a read list holds no spare room.
    fItems.reserve(qsizetype(std::min<qint64>({qint64(count), reader.BytesLeft() / 2, 4096})));
    for (qint32 i = 0; i < count; ++i)
        fItems.append(SharedText(reader.ReadString()));
    // Inside a read of a tree, lists with equal lines share one store.
    fItems = SharedLines(std::move(fItems));
    return true;
}

void TtheStringList::SavetoWriter(const TtheStringList& strings, filer::TWriter& writer,
                                  int /*version*/) {
    writer.WriteInteger(strings.Count());
    for (const QString& item : strings.fItems)
        writer.WriteString(item);
}

void TtheStringList::SavetoWriter(const QStringList& strings, filer::TWriter& writer,
                                  int /*version*/) {
    writer.WriteInteger(int(strings.size()));
    for (const QString& line : strings)
        writer.WriteString(line);
}

bool TtheStringList::operator==(const TtheStringList& other) const {
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (fItems.at(i) != other.fItems.at(i))
            return false;
    return true;
}

}  // namespace qv::model
