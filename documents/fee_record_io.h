#pragma once
// Reading helpers of the fee records (schemes, dynamic fee data, fee tracking): every count
// read from stored bytes is checked against the bytes left before anything is allocated.

#include "platform/filer/filer.h"

#include <QStringList>

namespace qv::documents {

// A count, refused (EReadError) when negative or when the bytes left cannot hold that many
// entries of at least AMinBytes each.
inline qint32 FeeReadCount(filer::TReader& AReader, qint64 AMinBytes) {
    const qint32 count = AReader.ReadInteger();
    if (count < 0 || count > AReader.BytesLeft() / AMinBytes)
        throw filer::EReadError("count beyond the data");
    return count;
}

// The string list form: a count, then the strings (each at least a tag and a length byte).
inline QStringList FeeReadLines(filer::TReader& AReader) {
    const qint32 count = FeeReadCount(AReader, 2);
    QStringList lines;
    lines.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        lines << AReader.ReadString();
    return lines;
}

inline void FeeWriteLines(filer::TWriter& AWriter, const QStringList& ALines) {
    AWriter.WriteInteger(qint32(ALines.size()));
    for (const QString& line : ALines)
        AWriter.WriteString(line);
}

}  // namespace qv::documents
