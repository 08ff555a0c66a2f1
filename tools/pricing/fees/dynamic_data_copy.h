#pragma once
// Copying dynamic fee data (取费定额) to other structure nodes, whole or by rows, and the rules
// of choosing a fee code in "取费定额设置", GUI-free.

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::documents {
class TDynamicData;
}
namespace qv::model {
class TStructNode;
}

namespace qv::tools::pricing {

documents::TDynamicData* EffectiveDynamicData(const model::TStructNode* ANode);

// Every target whose effective data is not the source's own effective data D: whole copy
// (Assign), or, with ARowKeys, for each row of D whose key is listed every cell under the same
// row key and column key. The number of targets written.
int CopyDynamicDataTo(model::TStructNode* ASource, const std::vector<model::TStructNode*>& ATargets);
int CopyDynamicDataRowsTo(model::TStructNode* ASource, const QStringList& ARowKeys,
                          const std::vector<model::TStructNode*>& ATargets);

// The key of a "key|name" line: the text before the first "|" (all of it without one).
QString FeeCodeKey(const QString& ALine);
// The fee-code line to select for a code: the first whose key equals it exactly; the first
// line for an empty code; -1 when none matches.
int FeeCodeLineOf(const QStringList& ALines, const QString& ACode);
// "值": a number with up to four decimals, other text as it stands.
QString FeeRateText(const QString& ACell);

}  // namespace qv::tools::pricing
