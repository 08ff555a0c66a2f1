#pragma once
// The rows of a template surcharge list (the surcharge dialog and the norm-library window show
// them): "选取", "关联号", "编号", "名称", "算式", "系数", "位置", "清单编号", "超高高度", "换算",
// "X参数", "Y参数", "Z参数", "备注", one row per surcharge item.

#include <QStringList>
#include <vector>

namespace qv::model {
class TUnData;
class TUnDataItem;
}  // namespace qv::model

namespace qv::project_window::fees {

inline constexpr int SurchargeColumns = 14;

QStringList UnDataItemCells(const model::TUnDataItem& AItem);

struct TSurchargeRow {
    model::TUnDataItem* Item = nullptr;  // not owned
    QStringList Cells;
};
std::vector<TSurchargeRow> UnDataRows(const model::TUnData* AData);

}  // namespace qv::project_window::fees
