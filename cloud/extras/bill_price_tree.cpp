#include "cloud/extras/bill_price_tree.h"

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"

#include <QHash>
#include <algorithm>

namespace qv::cloud {

void SplitLibraryText(const QString& AText, QString& AFirst, QString& ASecond) {
    const qsizetype at = AText.indexOf(QLatin1Char(';'));
    if (at < 0) {
        AFirst = ASecond = AText;
        return;
    }
    AFirst = AText.left(at);
    ASecond = AText.mid(at + 1);
}

QList<TBillPriceChapter> CollectLibraryChapters(documents::TBudgetDataBase& ADataBase, const QString& ALibraryText) {
    QString first, second;
    SplitLibraryText(ALibraryText, first, second);
    const QString firstPath = QLatin1Char('\\') + first;
    const QString secondPath = QLatin1Char('\\') + second;
    QList<TBillPriceChapter> out;
    bool matched = false;
    for (int i = 0; i < ADataBase.GetItemCount(); ++i) {
        documents::TDataBaseItem* item = ADataBase.GetItems(i);
        if (!item)
            continue;
        if (item->Style < documents::LibraryLineStyle) {
            if (matched)
                break;
            const QString file = QLatin1Char('\\') + item->LocalFileName.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
            matched = item->Style == 0 && !item->LocalFileName.isEmpty() &&
                      (firstPath.contains(file, Qt::CaseInsensitive) || secondPath.contains(file, Qt::CaseInsensitive));
            continue;
        }
        if (!matched || item->Name.trimmed().isEmpty())
            continue;
        TBillPriceChapter chapter;
        chapter.Caption = item->Name;
        if (item->DataIndex || item->LoadDataIndex())
            for (int k = 0; item->DataIndex && k < item->DataIndex->GetItemCount(); ++k)
                if (const documents::TDataIndexItem* e = item->DataIndex->GetItems(k); e && e->Level == 5)
                    chapter.Sections.append({e->Code, e->GetName()});
        out.append(chapter);
    }
    return out;
}

bool BidMatchesSpecialty(const QString& ABid, const QString& ASpecialty) {
    if (ABid.isEmpty())
        return true;
    if (ABid.size() == 1)
        return !ASpecialty.isEmpty() && ABid.at(0) == ASpecialty.at(0);
    return ABid.compare(ASpecialty, Qt::CaseInsensitive) == 0;
}

QString BillPriceRowText(const TBillPrice& APrice) {
    return QStringList{APrice.BillDataCode, APrice.BillName, APrice.BillUnit, APrice.BillPrice}.join(QLatin1Char(' '));
}

namespace {

// A code's first twelve UTF-16 units packed four to a word, the first unit highest, padded with
// zeros. Keys whose words differ order their codes as QString's comparison does (a shorter code
// reads as padded with the lowest unit); equal words leave it to the codes themselves.
struct TCodeKey {
    quint64 Part[3] = {0, 0, 0};
    QStringView Code;
};

constexpr qsizetype kPackedUnits = 12;

TCodeKey codeKeyOf(QStringView ACode) {
    TCodeKey k;
    k.Code = ACode;
    const qsizetype n = qMin(ACode.size(), kPackedUnits);
    for (qsizetype j = 0; j < n; ++j)
        k.Part[j / 4] |= quint64(ACode[j].unicode()) << (48 - 16 * (j % 4));
    return k;
}

// The positions of the keys in code order, equal codes in the order they came. A radix sort
// over the packed bytes, lowest first (stable; a byte that every key shares is skipped), then
// the runs of equal words whose codes are longer than the words hold, or differ in length,
// ordered by the codes themselves (stably, so equal codes keep their order). Byte d of a key
// is byte d % 8 of word 2 - d / 8.
std::vector<quint32> codeOrder(const std::vector<TCodeKey>& AKeys) {
    const size_t n = AKeys.size();
    std::vector<quint32> order(n), spare(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = quint32(i);
    if (n < 2)
        return order;
    std::vector<quint32> counts(24 * 256, 0);
    quint32* all = counts.data();
    for (const TCodeKey& k : AKeys)
        for (int w = 0; w < 3; ++w) {
            quint32* byWord = all + size_t(2 - w) * 8 * 256;
            const quint64 word = k.Part[w];
            for (int b = 0; b < 8; ++b)
                ++byWord[size_t(b) * 256 + ((word >> (8 * b)) & 0xFFu)];
        }
    for (int d = 0; d < 24; ++d) {
        quint32* count = all + size_t(d) * 256;
        const int w = 2 - d / 8;
        const int shift = 8 * (d % 8);
        if (count[(AKeys[0].Part[w] >> shift) & 0xFFu] == n)
            continue;
        quint32 sum = 0;
        for (int b = 0; b < 256; ++b) {
            const quint32 here = count[b];
            count[b] = sum;
            sum += here;
        }
        for (const quint32 i : order)
            spare[count[(AKeys[i].Part[w] >> shift) & 0xFFu]++] = i;
        order.swap(spare);
    }
    for (size_t a = 0; a < n;) {
        const TCodeKey& first = AKeys[order[a]];
        bool byCode = first.Code.size() > kPackedUnits;
        size_t b = a + 1;
        for (; b < n; ++b) {
            const TCodeKey& k = AKeys[order[b]];
            if (k.Part[0] != first.Part[0] || k.Part[1] != first.Part[1] || k.Part[2] != first.Part[2])
                break;
            byCode = byCode || k.Code.size() > kPackedUnits || k.Code.size() != first.Code.size();
        }
        if (byCode)
            std::stable_sort(order.begin() + std::ptrdiff_t(a), order.begin() + std::ptrdiff_t(b),
                             [&AKeys](quint32 x, quint32 y) { return AKeys[x].Code.compare(AKeys[y].Code) < 0; });
        a = b;
    }
    return order;
}

// The section prefix of a code: all but its last three units.
qsizetype prefixLength(const TCodeKey& AKey) { return qMax<qsizetype>(0, AKey.Code.size() - 3); }

// Whether two codes have the same prefix, read from the packed words where they hold it.
bool samePrefix(const TCodeKey& a, const TCodeKey& b) {
    const qsizetype n = prefixLength(a);
    if (n != prefixLength(b))
        return false;
    if (n > kPackedUnits)
        return a.Code.left(n) == b.Code.left(n);
    for (int w = 0; w < 3; ++w) {
        const qsizetype units = qBound(qsizetype(0), n - 4 * w, qsizetype(4));
        if (units == 0)
            break;
        const quint64 mask = units == 4 ? ~quint64(0) : ~(~quint64(0) >> (16 * units));
        if ((a.Part[w] & mask) != (b.Part[w] & mask))
            return false;
    }
    return true;
}

}  // namespace

std::vector<TBillPriceRow> BuildBillPriceTree(const QList<TBillPriceChapter>& AChapters,
                                              TBillPriceDataBase& ALibrary, const QString& AWorkGroupId,
                                              const QString& ASpecialty) {
    std::vector<TBillPriceRow> top(size_t(AChapters.size()));
    for (qsizetype i = 0; i < AChapters.size(); ++i)
        top[size_t(i)].Text = AChapters[i].Caption;

    // The rows are made as the prices come, so that each price's texts are read once and in the
    // order they lie in memory; the sort then moves rows, not texts.
    std::vector<TBillPriceRow> made;
    std::vector<TCodeKey> keys;
    for (int g = 0; g < ALibrary.GetGroupCount(); ++g) {
        TWGGroup* group = ALibrary.GetGroup(g);
        if (!AWorkGroupId.isEmpty() && group->GUID.compare(AWorkGroupId, Qt::CaseInsensitive) != 0)
            continue;
        made.reserve(made.size() + size_t(group->GetPriceCount()));
        keys.reserve(made.capacity());
        for (int p = 0; p < group->GetPriceCount(); ++p)
            if (TBillPrice* price = group->GetPrice(p); BidMatchesSpecialty(price->BidStr, ASpecialty)) {
                made.push_back({BillPriceRowText(*price), price, {}});
                keys.push_back(codeKeyOf(price->BillDataCode));
            }
    }
    const std::vector<quint32> order = codeOrder(keys);

    // Each prefix's row is looked for once; the rows are addressed by index, since the vectors
    // grow meanwhile. -1 as the child marks the top row "补充清单".
    struct TPlace {
        int Top = -1, Child = -1;
    };
    QHash<QString, TPlace> places;
    int supplement = -1;
    // The chapters' codes and names in one text, each chapter's part ending where the next
    // begins: one search finds the first chapter that may name a prefix. A chapter whose part
    // holds the prefix only across its entries (a prefix with a line break) is passed over.
    QString chapterText;
    std::vector<qsizetype> chapterEnds;
    chapterEnds.reserve(size_t(AChapters.size()));
    for (const TBillPriceChapter& chapter : AChapters) {
        for (const auto& [code, name] : chapter.Sections) {
            chapterText += code;
            chapterText += QLatin1Char('\n');
            chapterText += name;
            chapterText += QLatin1Char('\n');
        }
        chapterEnds.push_back(chapterText.size());
    }
    auto placeOf = [&](const QString& APrefix) -> TPlace {
        if (auto it = places.constFind(APrefix); it != places.constEnd())
            return *it;
        TPlace place;
        for (qsizetype from = 0; place.Top < 0;) {
            const qsizetype at = chapterText.indexOf(APrefix, from);
            if (at < 0)
                break;
            // The chapter whose part holds the position (parts of chapters without sections
            // are empty).
            const auto found = std::upper_bound(chapterEnds.begin(), chapterEnds.end(), at);
            if (found == chapterEnds.end())
                break;
            const qsizetype c = found - chapterEnds.begin();
            from = *found;
            for (const auto& [code, name] : AChapters[c].Sections)
                if (name.contains(APrefix) || code.contains(APrefix)) {
                    place.Top = int(c);
                    std::vector<TBillPriceRow>& rows = top[size_t(c)].Children;
                    for (size_t r = 0; r < rows.size() && place.Child < 0; ++r)
                        if (!rows[r].Price && rows[r].Text.contains(APrefix))
                            place.Child = int(r);
                    if (place.Child < 0) {
                        rows.push_back({code + QLatin1Char(' ') + name, nullptr, {}});
                        place.Child = int(rows.size() - 1);
                    }
                    break;
                }
        }
        if (place.Top < 0) {
            if (supplement < 0) {
                top.push_back({QStringLiteral("补充清单"), nullptr, {}});
                supplement = int(top.size() - 1);
            }
            place.Top = supplement;
        }
        places.insert(APrefix, place);
        return place;
    };
    // Sorted by code, neighbours mostly share their prefix: the last place is kept. Each row's
    // place first, so that every row list is given its length before the rows move in.
    std::vector<TPlace> targets;
    QHash<qint64, int> targetIds;
    std::vector<int> targetOf(order.size());
    std::vector<size_t> targetSizes;
    const TCodeKey* last = nullptr;
    int target = -1;
    for (size_t r = 0; r < order.size(); ++r) {
        const TCodeKey& key = keys[order[r]];
        if (!last || !samePrefix(key, *last)) {
            const TPlace place = placeOf(key.Code.left(prefixLength(key)).toString());
            const qint64 id = (qint64(place.Top) << 32) | quint32(place.Child);
            auto it = targetIds.constFind(id);
            if (it == targetIds.constEnd()) {
                it = targetIds.insert(id, int(targets.size()));
                targets.push_back(place);
                targetSizes.push_back(0);
            }
            target = *it;
            last = &key;
        }
        targetOf[r] = target;
        ++targetSizes[size_t(target)];
    }
    std::vector<std::vector<TBillPriceRow>*> lists(targets.size());
    for (size_t t = 0; t < targets.size(); ++t) {
        const TPlace& place = targets[t];
        std::vector<TBillPriceRow>& rows = place.Child < 0 ? top[size_t(place.Top)].Children
                                                           : top[size_t(place.Top)].Children[size_t(place.Child)].Children;
        rows.reserve(rows.size() + targetSizes[t]);
        lists[t] = &rows;
    }
    for (size_t r = 0; r < order.size(); ++r)
        lists[size_t(targetOf[r])]->push_back(std::move(made[order[r]]));
    for (size_t i = top.size(); i-- > 0;)
        if (top[i].Children.empty() && !top[i].Price)
            top.erase(top.begin() + std::ptrdiff_t(i));
    return top;
}

}  // namespace qv::cloud
