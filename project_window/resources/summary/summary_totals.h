#pragma once
// The footer sums and the status-bar text of the resource summary page, and the fee-tracking
// text the status bar shows otherwise: worked out once per refill or selection change from
// the rows, never while painting.

#include <QString>

#include <optional>
#include <vector>

namespace qv::model {
class TBasicItem;
struct TColumn;
}  // namespace qv::model
namespace qv::documents {
class TFeeTrack;
}

namespace qv::project_window {

// A summary column sums in the footer when its record exists, it shows a string, float or
// integer, and its footer-sum flag is set.
bool BasicColumnHasFooter(const model::TColumn* AColumn);

// One top-level row of the grid as the footer reads it.
struct TBasicFooterRow {
    const model::TBasicItem* Item = nullptr;  // null: a row without item
    bool Selected = false;
};

// The footer text of the column with id AId: "选中行统计" for id 5, else the sum "0.###" of the
// column's cells (ACells, one per row, as numbers; 0 when a text is none). With exactly one
// row selected the rows whose item is not analysed sum; otherwise the selected rows. No text
// (nullopt) when a row without item is met. With the column's display format (AFormat, such
// as "0.##") each cell counts as the grid shows it and the sum is shown the same way, so that
// the total is the sum of the figures on screen.
std::optional<QString> BasicFooterText(const std::vector<TBasicFooterRow>& ARows, int AId,
                                       const std::vector<QString>& ACells, const QString& AFormat = QString());

// The status text of a selection: empty with fewer than two selected rows (the fee-tracking
// text shows then); else the count, the consumption and the total (C单价) sums "0.##".
// Null entries are selected rows without item: they count, but add nothing.
QString BasicSelectionStatusText(const std::vector<const model::TBasicItem*>& ASelected);

// " name=value" per shown fee-tracking item, the value formatted "0"; empty without a list.
QString FeeTrackStatusText(const documents::TFeeTrack* ATrack);

}  // namespace qv::project_window
