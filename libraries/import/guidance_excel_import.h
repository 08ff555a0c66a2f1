#pragma once
// The bill guidance import from a worksheet without its window: per row a bill code, a line of
// work content and the codes of its rations (single codes and ranges such as 1-1~1-20) become
// a heading record and ration records of the bill's guidance. Every row's ration text is
// checked before anything changes, so a malformed range leaves every bill as it was.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qv::model {
class TObjectNode;
class TBillNode;
}  // namespace qv::model

namespace qv::libraries {

struct TGuidanceRow {
    bool excluded = false;
    QStringList cells;  // displayed texts, worksheet columns from A
};

// Looks a ration code up in the ration libraries; a new node the caller owns, or none.
using TRationLookup = std::function<std::unique_ptr<model::TObjectNode>(const QString& ACode)>;

// The entries of a ration text the way a delimited list reads it: a quoted part is one entry,
// control characters separate entries too, an empty part between two commas is an entry, and
// a comma at the very end adds an empty last entry.
QStringList SplitDelimited(const QString& AText);
// The cleaned ration text of a cell: blanks, line feeds and "换" removed, "、" and "，"
// made ",", "～" made "~".
QString CleanRationText(const QString& ACell);
// The codes of one entry: a range gives every number from the first to the last, a single
// code itself. False with the warning text for a malformed range or one of more than 999 codes.
bool ExpandRationEntry(const QString& AEntry, QStringList& ACodes, QString& AWarning);

// The first bill item among a page's direct children with the code, on pages whose code or
// title begins like the code's first six characters.
model::TBillNode* FindBillByCode(model::TObjectNode* ARoot, const QString& ACode);

struct TGuidanceColumns {
    int billCode = 0;   // A
    int content = 2;    // C
    int rations = 3;    // D
};

// Fills the guidance of the chapter's bills; false with the warning when a row's ration text
// is malformed (nothing changed then).
bool ImportGuidanceRows(const std::vector<TGuidanceRow>& ARows, const TGuidanceColumns& AColumns,
                        const QString& AChapterPrefix, model::TObjectNode* ARoot,
                        const TRationLookup& ALookup, QString& AWarning,
                        const std::function<void()>& AProcessEvents = {});

}  // namespace qv::libraries
