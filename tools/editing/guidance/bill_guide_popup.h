#pragma once
// The "清单指引" pop-up of the bill grid's code cell without its window: which guidance entries
// a bill shows (its own, else those of its library bill), how they group under "*" headings,
// and the insertion of the ration an entry names into the bill.

#include <QString>

#include <memory>
#include <vector>

namespace qv::documents {
class TBudgetDataBase;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TBillNode;
class TObjectNode;
struct TBillZYItemRec;
}  // namespace qv::model

namespace qv::tools::editing {

// The code the bill libraries are sought with: the first 9 characters of the code of the
// bill's library record (the whole code when shorter).
QString GuidanceBillSearchCode(const model::TBillNode& ABill);

// The bill whose entries are listed: ABill when it has entries, else the first library bill
// found for its code (held in ALibraryBill), else null.
const model::TBillNode* GuidanceEntrySource(model::TBillNode& ABill, documents::TBudgetDataBase* ADb,
                                            const documents::TProjectFile* AFile,
                                            std::unique_ptr<model::TObjectNode>& ALibraryBill);

// A row of the pop-up: headings and entries before the first heading are top-level rows and
// insert nothing; others are children of the last heading.
struct TGuidePopupRow {
    const model::TBillZYItemRec* Entry = nullptr;
    int Parent = -1;  // index of the heading row; -1 for a top-level row
    bool Heading = false;
};
std::vector<TGuidePopupRow> GuidePopupRows(const model::TBillNode* ASource);

// The entry's ration fetched (its own library index text, else the bill's library key, else
// the unit's index text; once more with the unit's index text) and put into the bill before
// its trailing blank row, else at its end, with auto-calculation off meanwhile; with it on the
// new ration is calculated afterwards. The inserted node; null when nothing was found.
model::TObjectNode* InsertGuidanceRation(model::TBillNode& ABill, const model::TBillZYItemRec& AEntry,
                                         documents::TBudgetDataBase& ADb, documents::TProjectFile* AFile);

}  // namespace qv::tools::editing

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qv::tools::editing {

// The pop-up's top-left: under the cell's left edge, above the cell when it would pass the
// bottom of the screen's available area.
QPoint GuidePopupPosition(const QRect& ACell, const QSize& APopup, const QRect& AScreen);

}  // namespace qv::tools::editing
