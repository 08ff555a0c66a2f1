#pragma once
// The GUI-free half of quick unit-price composition ("快速组价"): which bill a request names,
// the texts of the bill panel, the search by features with its placement of hits, the walk to
// the previous and next bill, and the save that puts the composed rations under the bill.

#include "libraries/browser/library_browser.h"
#include "model/nodes/bill_node.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::documents {
class TBudgetDataBase;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::libraries {

class ILibraryBrowserHost;

// The bill of a request: the node itself, its parent, else the next bill in tree order
// (analysis lines skipped); null when there is none.
model::TObjectNode* FastPriceBill(model::TObjectNode* node);
// The previous (backwards) or next bill from a bill; a page ends the walk; null when none.
model::TObjectNode* AdjacentBill(model::TObjectNode* bill, bool forward);
QString FastPriceCaption(model::TObjectNode* bill);
QStringList FastPriceMemoLines(model::TObjectNode* bill);
// Price texts of the composition and search lists: three decimals.
QString RoundedPrice(double price);

// A row of the composition list.
struct TCompositionRow {
    enum TSource { Existing, Entry, Guide };
    TSource Source = Existing;
    QString Code, Name, Units;
    double Price = 0;
    QString Expression;
    TLibraryEntryRef Ref;          // Entry rows
    model::TBillZYItemRec Record;  // Guide rows: a copy of the record
    bool HasData() const { return Source != Existing; }
};
// Rows of the rations already under the bill.
QList<TCompositionRow> ExistingCompositionRows(model::TObjectNode* bill);

// A hit of the search by features.
struct TFeatureHit {
    TLibraryEntryRef Ref;
    QString Code, Name, Units, Specialty;
    double Price = 0;
};
// The trade text of a library key: the name of the library group whose short cut is the
// key's last character ("全部" not counted); empty when none.
QString SpecialtyOf(const QString& libraryBid, const QStringList& groupNames, const QStringList& groupCodes);
// Every ration entry whose upper-case data text holds the upper-case key, placed as the
// window places them: hits of another trade than the trade project's at the end, own
// hits at the top (before the second row when the first row has the same trade).
QList<TFeatureHit> SearchByFeatures(documents::TBudgetDataBase& db, const QString& key, const QString& unitBidStr,
                                    const QStringList& groupNames, const QStringList& groupCodes);

// The quantity rule of a saved row: an item expression with "Q" other than "Q" alone stays;
// otherwise with the unit-division option a row expression is divided by the multiple.
QString CompositionExpression(const QString& itemExpression, const QString& rowExpression, int multiple,
                              bool unitDivision);

struct TFastPriceSaveResult {
    int Inserted = 0;
    QStringList NotFound;  // codes of rows that gave no item
};
// Puts the rows with data under the bill, in list order, with the automatic calculation and
// the concrete-template option off for the duration; recalculates the trade project once
// when automatic calculation had been on.
TFastPriceSaveResult SaveComposition(ILibraryBrowserHost& host, documents::TBudgetDataBase& db,
                                     model::TObjectNode* bill, const QList<TCompositionRow>& rows);

}  // namespace qv::libraries
