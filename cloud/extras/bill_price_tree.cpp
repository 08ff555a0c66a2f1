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

std::vector<TBillPriceRow> BuildBillPriceTree(const QList<TBillPriceChapter>& AChapters,
                                              TBillPriceDataBase& ALibrary, const QString& AWorkGroupId,
                                              const QString& ASpecialty) {
    std::vector<TBillPriceRow> top(size_t(AChapters.size()));
    for (qsizetype i = 0; i < AChapters.size(); ++i)
        top[size_t(i)].Text = AChapters[i].Caption;

    QList<TBillPrice*> prices;
    for (int g = 0; g < ALibrary.GetGroupCount(); ++g) {
        TWGGroup* group = ALibrary.GetGroup(g);
        if (!AWorkGroupId.isEmpty() && group->GUID.compare(AWorkGroupId, Qt::CaseInsensitive) != 0)
            continue;
        for (int p = 0; p < group->GetPriceCount(); ++p)
            if (TBillPrice* price = group->GetPrice(p); BidMatchesSpecialty(price->BidStr, ASpecialty))
                prices.append(price);
    }
    std::stable_sort(prices.begin(), prices.end(),
                     [](const TBillPrice* a, const TBillPrice* b) { return a->BillDataCode < b->BillDataCode; });

    // Each prefix's row is looked for once; the rows are addressed by index, since the vectors
    // grow meanwhile. -1 as the child marks the top row "补充清单".
    struct TPlace {
        int Top = -1, Child = -1;
    };
    QHash<QString, TPlace> places;
    int supplement = -1;
    // Each chapter's codes and names in one text, so that one search tells whether any of its
    // sections names a prefix (a code holds no line break).
    QStringList chapterTexts;
    chapterTexts.reserve(AChapters.size());
    for (const TBillPriceChapter& chapter : AChapters) {
        QString text;
        for (const auto& [code, name] : chapter.Sections)
            text += code + QLatin1Char('\n') + name + QLatin1Char('\n');
        chapterTexts.append(text);
    }
    auto placeOf = [&](const QString& APrefix) -> TPlace {
        if (auto it = places.constFind(APrefix); it != places.constEnd())
            return *it;
        TPlace place;
        for (qsizetype c = 0; c < AChapters.size() && place.Top < 0; ++c) {
            if (!chapterTexts[c].contains(APrefix))
                continue;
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
    // Sorted by code, neighbours mostly share their prefix: the last place is kept.
    QStringView lastPrefix;
    TPlace place;
    bool havePlace = false;
    for (TBillPrice* price : prices) {
        const QStringView prefix = QStringView(price->BillDataCode).left(qMax<qsizetype>(0, price->BillDataCode.size() - 3));
        if (!havePlace || prefix != lastPrefix) {
            place = placeOf(prefix.toString());
            lastPrefix = prefix;
            havePlace = true;
        }
        TBillPriceRow row{BillPriceRowText(*price), price, {}};
        if (place.Child < 0)
            top[size_t(place.Top)].Children.push_back(std::move(row));
        else
            top[size_t(place.Top)].Children[size_t(place.Child)].Children.push_back(std::move(row));
    }
    for (size_t i = top.size(); i-- > 0;)
        if (top[i].Children.empty() && !top[i].Price)
            top.erase(top.begin() + std::ptrdiff_t(i));
    return top;
}

}  // namespace qv::cloud
