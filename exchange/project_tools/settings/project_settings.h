#pragma once
// The settings behind "计算精度设置..." and "其他参数" without their windows: which field of
// the file rule each precision edit holds, how a typed text is taken, and the option boxes.

#include <QString>
#include <cstdint>

namespace qv::documents {
class TFileRule;
class TFileCalcOption;
}

namespace qv::exchange {

enum class TPosKind { Total, Price, Amount };

struct TPrecisionEdit {
    const char* Name;   // the edit's object name
    const char* Label;
    TPosKind Kind;
    uint8_t Attrib;     // the node kind whose decimals it holds
};

// The edits in the order of the dialog's three groups.
const TPrecisionEdit* PrecisionEdits(int* ACount);

int PrecisionOf(const documents::TFileRule& ARule, const TPrecisionEdit& AEdit);
// A typed text: a whole number from 0 to 15 is stored, anything else keeps the old value.
void StorePrecision(documents::TFileRule& ARule, const TPrecisionEdit& AEdit, const QString& AText);

}  // namespace qv::exchange
