/*
 * Works out the footer and status-bar texts from rows, cells and items that the caller passes in.
 * The functions keep no state and read no widget, so each result depends on its arguments alone.
 * The column check tells whether a column sums at all, and the footer text then works on that
 * column's cells, matched to the rows by index.
 */
#include "project_window/resources/summary/summary_totals.h"

#include "documents/calc/fee_track.h"
#include "model/summary/basic_item.h"
#include "model/structure/column.h"
#include "platform/rtl/half_up.h"
#include "platform/rtl/rtl.h"

namespace qv::project_window {

bool BasicColumnHasFooter(const model::TColumn* AColumn) {
    if (!AColumn || !AColumn->fHasTotal)
        return false;
    const int style = AColumn->fColumnStyle;
    return style == model::csString || style == model::csFloat || style == model::csinteger;
}

std::optional<QString> BasicFooterText(const std::vector<TBasicFooterRow>& ARows, int AId,
                                       const std::vector<QString>& ACells, const QString& AFormat) {
    int selected = 0;
    for (const TBasicFooterRow& r : ARows) {
        if (!r.Item)
            return std::nullopt;
        // The whole selection is counted before any summing, because the number of selected rows
        // decides which rows the second loop takes. With no row selected nothing counts and the
        // sum stays 0.
        selected += r.Selected ? 1 : 0;
    }
    if (AId == 5)
        return QStringLiteral("选中行统计");
    // Rounding each cell before adding keeps the total equal to the visible figures: with "0.##",
    // two cells of 1.004 count as 1.00 each and give 2, where rounding only the sum 2.008 would
    // show 2.01.
    const int places = AFormat.isEmpty() ? -1 : rtl::FormatDecimalPlaces(AFormat, 1);
    double sum = 0;
    for (size_t i = 0; i < ARows.size(); ++i) {
        const bool counts = selected == 1 ? !ARows[i].Item->Split : ARows[i].Selected;
        if (counts && i < ACells.size())
            sum += rtl::RoundHalfUp(places, rtl::StrToFloatDef(ACells[i].trimmed(), 0));
    }
    if (places >= 0)
        return rtl::FormatFloatHalfUp(AFormat, sum);
    return rtl::FormatFloat(QStringLiteral("0.###"), sum);
}

QString BasicSelectionStatusText(const std::vector<const model::TBasicItem*>& ASelected) {
    if (ASelected.size() < 2)
        return {};
    double amount = 0;
    double total = 0;
    for (const model::TBasicItem* i : ASelected)
        if (i) {
            amount += i->Amount;
            total += i->C_dj;
        }
    return QStringLiteral("当前选中工料机 %1 条, 消耗量合计 %2  合价合计%3")
        .arg(int(ASelected.size()))
        .arg(rtl::FormatFloat(QStringLiteral("0.##"), amount), rtl::FormatFloat(QStringLiteral("0.##"), total));
}

QString FeeTrackStatusText(const documents::TFeeTrack* ATrack) {
    QString text;
    // A null track ends the loop before its first pass. Name and value go into one arg call, so a
    // "%2" inside a name is not taken for a placeholder.
    for (int i = 0; ATrack && i < ATrack->GetItemCount(); ++i)
        if (const documents::TFeeTrackItem* item = ATrack->GetItems(i); item && item->Shown)
            text += QStringLiteral(" %1=%2").arg(item->Name, rtl::FormatFloat(QStringLiteral("0"), item->Value));
    return text;
}

}  // namespace qv::project_window
