#pragma once
// "批量设置特符": one special-mark text applied to many rows, and the picking of a mark from the
// file rule's list ("值|说明" lines).

#include <QString>
#include <vector>

namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

enum class TIndStrMode { Append, Over, Remove, Clear };

// The value of a list line: the text before its first "|" (all of it without one), trimmed.
QString IndStrLineValue(const QString& ALine);
// The edit's text after picking ALine: the value is appended unless the text holds it already.
QString PickIndStr(const QString& AEditText, const QString& ALine);
// The mark a node's mark becomes. Append and Over take the trimmed text; Remove takes out the
// first occurrence of the untrimmed text and leaves a mark without it as it is.
QString ApplyIndStr(const QString& AMark, const QString& AText, TIndStrMode AMode);

}  // namespace qv::tools::editing
