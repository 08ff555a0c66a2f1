/*
 * Turns the items of a surcharge list into rows of display text, each row keeping a pointer back
 * to its item. The texts are a snapshot, so after a change to an item the rows have to be built
 * again.
 */
#include "project_window/fees/surcharge_rows.h"

#include "model/content/un_data.h"
#include "platform/rtl/rtl.h"

namespace qv::project_window::fees {

// The cell order is the column order, and the list must keep SurchargeColumns entries, now 14.
QStringList UnDataItemCells(const model::TUnDataItem& i) {
    return {i.Selected ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(i.UnId),
            i.Code,
            i.Name,
            i.AmountExp,
            rtl::FloatToStrG(double(i.Coefficient), 7),  // a single keeps seven digits
            i.PostCode,
            i.BillCode,
            rtl::FloatToStr(i.SuperHigh),
            i.HasExchange ? QStringLiteral("1") : QStringLiteral("0"),
            i.XParam,
            i.YParam,
            i.ZParam,
            i.Note};
}

// A null list gives no rows, and a null item is skipped, so a row's position can differ from the
// item's index.
std::vector<TSurchargeRow> UnDataRows(const model::TUnData* data) {
    std::vector<TSurchargeRow> rows;
    for (int i = 0; data && i < data->GetItemCount(); ++i)
        if (model::TUnDataItem* item = data->GetItem(i))
            rows.push_back({item, UnDataItemCells(*item)});
    return rows;
}

}  // namespace qv::project_window::fees
