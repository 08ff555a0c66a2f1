#pragma once
// The bill-price library as a tree under the chapters of the project's bill library: the
// chapters found in the library database, the bill prices of a group chosen for a specialty,
// sorted by code and placed under the chapter row of their code's prefix. Plain rows that the
// project window's panel shows.

#include "cloud/coop_share.h"

#include <QList>
#include <QString>
#include <vector>

namespace qv::documents {
class TBudgetDataBase;
}

namespace qv::cloud {

// A chapter of a bill library: its caption and the entries of level 5 (code, name).
struct TBillPriceChapter {
    QString Caption;
    QList<QPair<QString, QString>> Sections;
};

// Both parts of a library text "first;second" (both the whole text without ";").
void SplitLibraryText(const QString& AText, QString& AFirst, QString& ASecond);

// The chapters of the bill library that the library text names: the first library of type 0
// whose file name (after "\") occurs in "\" followed by either part; its chapters are the
// entries after it up to the next library, each with a non-blank caption.
QList<TBillPriceChapter> CollectLibraryChapters(documents::TBudgetDataBase& ADataBase, const QString& ALibraryText);

// Whether a group's bid text shows for the specialty code: empty always; one character against
// the code's first (letter case counts); longer ones against the whole code ignoring case.
bool BidMatchesSpecialty(const QString& ABid, const QString& ASpecialty);

// One row of the tree: a chapter or section row (Price null) or a bill price.
struct TBillPriceRow {
    QString Text;
    TBillPrice* Price = nullptr;
    std::vector<TBillPriceRow> Children;
};

// The rows: one top row per chapter, the bill prices of the groups whose id is AWorkGroupId
// (ignoring case; every group when empty) and whose bid text matches ASpecialty, sorted by
// code, under the section row of their code without its last three characters ("补充清单"
// when no chapter has it); top rows left empty are dropped.
std::vector<TBillPriceRow> BuildBillPriceTree(const QList<TBillPriceChapter>& AChapters,
                                              TBillPriceDataBase& ALibrary, const QString& AWorkGroupId,
                                              const QString& ASpecialty);

// "code name unit price" of a bill price row.
QString BillPriceRowText(const TBillPrice& APrice);

}  // namespace qv::cloud
