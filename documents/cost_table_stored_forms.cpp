/*
 * Reads and writes counted string lists for the records, testing a count against the bytes left
 * before a loop relies on it.
 */
#include "documents/cost_table_stored_forms.h"

#include "platform/filer/filer.h"

namespace qv::documents {

qint32 CostTableReadCount(filer::TReader& AReader, qint64 AMinBytes) {
    const qint32 count = AReader.ReadInteger();
    // With 9 bytes left and AMinBytes 2, at most 4 entries pass. AMinBytes must not be 0.
    if (count < 0 || count > AReader.BytesLeft() / AMinBytes)
        throw filer::EReadError("Stream read error: count beyond the data");
    return count;
}

// A string takes at least its tag and its length byte.
QStringList CostTableReadLines(filer::TReader& AReader) {
    QStringList lines;
    const qint32 count = CostTableReadCount(AReader, 2);
    for (qint32 i = 0; i < count; ++i)
        lines << AReader.ReadString();
    return lines;
}

void CostTableWriteLines(filer::TWriter& AWriter, const QStringList& ALines) {
    AWriter.WriteInteger(qint32(ALines.size()));
    for (const QString& line : ALines)
        AWriter.WriteString(line);
}

}  // namespace qv::documents
