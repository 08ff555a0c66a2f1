#pragma once
// "显示工料机信息" without its widgets: the internal values of one summary line as text lines.

#include <QStringList>

namespace qv::model {
class TBasicItem;
}

namespace qv::tools::editing {

// Eleven "name=value" lines: key, tender type, provisional, origin, temporary text, tender
// key, analysis, 特符, category, calculation type and kind (numbers as integers, flags 0/1).
QStringList BasicItemInfoLines(const model::TBasicItem& AItem);

}  // namespace qv::tools::editing
