#pragma once
// "定额材料系数批量修改" without its widgets: the rows of a norm item's resource lines (lines
// replaced away or deleted are not offered), and the apply of one value to the ticked rows'
// consumption coefficients, set or multiplied.

#include <QString>

#include <vector>

namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

struct TRationMaterialCoefRow {
    model::TObjectNode* Line = nullptr;
    bool Selected = false;  // "选择"
    QString Code, Name, Spec, Units;
    double Price = 0, Amount = 0, Rate = 1;
};

// One row per line, in order, except the lines in mode delete or replaced.
std::vector<TRationMaterialCoefRow> RationMaterialCoefRows(const std::vector<model::TObjectNode*>& ALines);
// The value text read as a number (0 when it is none) becomes the coefficient of every ticked
// row ("系       数："), or multiplies it ("系数倍数：", AMultiply). The count of lines changed.
int ApplyRationMaterialCoef(const std::vector<TRationMaterialCoefRow>& ARows, const QString& AValue, bool AMultiply);

}  // namespace qv::tools::editing
