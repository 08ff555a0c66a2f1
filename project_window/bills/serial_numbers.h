#pragma once
// Serial numbers of the bill grid's rows and the unit multiple of a units text, without a
// widget. A row takes a number when its kind is numbered by the options and its parent is
// no norm item; every other row gets an empty line number.

#include <QString>

#include <functional>

namespace qv::model {
class TObjectNode;
}
namespace qv::documents {
class TFileCalcOption;
}

namespace qv::project_window {

struct TNumberingOptions {
    bool Parts = false;    // divisions
    bool Bills = true;
    bool Rations = false;  // norm items and resource lines of kinds 10 to 14
    bool Locked = false;
    static TNumberingOptions Of(const documents::TFileCalcOption& AOptions);
};

// Whether a node of the kind takes a number (before the under-a-ration rule).
bool KindTakesNumber(int AKind, const TNumberingOptions& AOptions);

// Numbers the rows of a page in display order (pre-order, analysis lines skipped; AShown
// leaves out rows the page does not show, their subtrees with them) from 1. Returns the last
// number given, 0 when none. Nothing happens while the numbers are locked (returns -1).
int NumberPageRows(model::TObjectNode* APage, const TNumberingOptions& AOptions,
                   const std::function<bool(const model::TObjectNode*)>& AShown = {});

// The highest line number (text read as an integer, 0 when it is none) among the
// descendants of ANode that are no analysis lines; 0 without such descendants.
int MaxLineNoBelow(const model::TObjectNode* ANode);

}  // namespace qv::project_window
