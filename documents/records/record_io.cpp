#include "documents/records/record_io.h"

#include "model/core/budget_exception.h"
#include "model/storage/budget_stroage.h"
#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"

#include <QSaveFile>

namespace qv::documents {

namespace {
bool WriteBody(model::TtheMemoryStream& AMemory,
               const std::function<bool(filer::TWriter&)>& ABody) {
    try {
        filer::TWriter writer(&AMemory);
        if (!ABody(writer))
            return false;
        writer.FlushBuffer();
        return true;
    } catch (const filer::EWriteError&) {
        return false;
    }
}

bool CopyInto(QIODevice* ATarget, const QByteArray& ABytes) {
    return ATarget && ATarget->write(ABytes) == ABytes.size();
}
}  // namespace

bool WriteCompressed(QIODevice* ATarget, const std::function<bool(filer::TWriter&)>& ABody) {
    model::TFastMemoryStream memory;
    if (!WriteBody(memory, ABody))
        return false;
    try {
        if (!model::CompressStream(&memory))
            return false;
    } catch (const model::TBudgetException&) {
        return false;
    }
    return CopyInto(ATarget, memory.Bytes());
}

bool WritePlain(QIODevice* ATarget, const std::function<bool(filer::TWriter&)>& ABody) {
    model::TFastMemoryStream memory;
    return WriteBody(memory, ABody) && CopyInto(ATarget, memory.Bytes());
}

bool ReadWholeDecompressed(QIODevice* AStream, model::TtheMemoryStream& AMemory,
                           bool ARawWhenPlain, qint64 AMaxBytes) {
    if (!AStream)
        return false;
    if (!AStream->isSequential() && !AStream->seek(0))
        return false;
    if (AMaxBytes > 0) {
        const QByteArray bytes = AStream->read(AMaxBytes + 1);
        if (bytes.size() > AMaxBytes)
            return false;
        AMemory.SetBytes(bytes);
    } else {
        AMemory.SetBytes(AStream->readAll());
    }
    if (!model::DecompressStream(&AMemory, AMaxBytes)) {
        // Data that inflates beyond the bound is refused, not read as plain bytes.
        if (!ARawWhenPlain || (AMaxBytes > 0 && model::StoredRecordVersion(AMemory.Bytes()) >= 0))
            return false;
    }
    AMemory.seek(0);
    return true;
}

bool WriteCompressedRecord(QIODevice* ATarget, int AVer,
                           const std::function<void(filer::TWriter&)>& ABody) {
    return WriteCompressed(ATarget, [&](filer::TWriter& writer) {
        writer.WriteInteger(AVer);
        ABody(writer);
        return true;
    });
}

bool ReadCompressedRecord(QIODevice* AStream,
                          const std::function<bool(filer::TReader&, int)>& ABody,
                          bool ARawWhenPlain, qint64 AMaxBytes) {
    model::TFastMemoryStream memory;
    if (!ReadWholeDecompressed(AStream, memory, ARawWhenPlain, AMaxBytes))
        return false;
    filer::TReader reader(&memory);
    try {
        const int version = model::ReadStreamVersion(reader);
        return ABody(reader, version);
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool SaveBytesToFile(const QString& AFileName, const QByteArray& ABytes) {
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(ABytes) != ABytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

qint32 ReadBoundedCount(filer::TReader& AReader, qint64 AMinBytes) {
    const qint32 count = AReader.ReadInteger();
    if (count < 0 || count > AReader.BytesLeft() / AMinBytes)
        throw filer::EReadError("Stream read error: count beyond the data");
    return count;
}

QStringList ReadStringLines(filer::TReader& AReader) {
    const qint32 count = ReadBoundedCount(AReader, 2);
    QStringList lines;
    lines.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        lines << AReader.ReadString();
    return lines;
}

void WriteStringLines(filer::TWriter& AWriter, const QStringList& ALines) {
    AWriter.WriteInteger(qint32(ALines.size()));
    for (const QString& line : ALines)
        AWriter.WriteString(line);
}

}  // namespace qv::documents
