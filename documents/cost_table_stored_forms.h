#pragma once
// The bounded count and string-list readers of the cost-table and parameter records.

#include "model/model_fwd.h"

#include <QString>
#include <QStringList>

namespace qv::documents {

// A count read from a record, refused (EReadError) when the bytes left cannot hold that many
// entries of at least AMinBytes each.
qint32 CostTableReadCount(filer::TReader& AReader, qint64 AMinBytes);
// The string list form: a bounded count, then the strings.
QStringList CostTableReadLines(filer::TReader& AReader);
void CostTableWriteLines(filer::TWriter& AWriter, const QStringList& ALines);

}  // namespace qv::documents
