#pragma once
// Small helpers shared by the record tests: raw value lists of a record stream.

#include "platform/filer/filer.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QVariant>

namespace qv::documents::testing {

// Every value of a stream of tagged values (no embedded blocks with bytes), in order:
// integers as qint64, Booleans as bool, texts as QString, other values as an invalid variant.
inline QList<QVariant> decodeValues(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    filer::TReader reader(&buffer);
    QList<QVariant> values;
    while (!reader.AtEnd()) {
        switch (reader.NextValue()) {
        case filer::vaInt8: case filer::vaInt16: case filer::vaInt32: case filer::vaInt64:
            values << QVariant(reader.ReadInt64());
            break;
        case filer::vaFalse: case filer::vaTrue:
            values << QVariant(reader.ReadBoolean());
            break;
        case filer::vaString: case filer::vaLString: case filer::vaWString: case filer::vaUTF8String:
            values << QVariant(reader.ReadString());
            break;
        default:
            reader.SkipValue();
            values << QVariant();
        }
    }
    return values;
}

}  // namespace qv::documents::testing
