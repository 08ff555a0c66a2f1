#pragma once
// The byte plumbing that the file-level records (macros, stored reports, check lists) share:
// a record body written through a writer into a compressed memory image, a stand-alone
// record read back whole, and a side file replaced only once its new bytes are complete.

#include "platform/filer/filer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

namespace qv::model {
class TtheMemoryStream;
}

namespace qv::documents {

// The body written into a memory stream, compressed, then written into ATarget at its
// position. False when the body refuses (returns false), a write fails or the compressor
// fails; ATarget then gets nothing.
bool WriteCompressed(QIODevice* ATarget, const std::function<bool(filer::TWriter&)>& ABody);
// The same without compression.
bool WritePlain(QIODevice* ATarget, const std::function<bool(filer::TWriter&)>& ABody);

// The whole of AStream (from its start) into AMemory, decompressed and rewound. False when
// it cannot be read or, unless ARawWhenPlain holds, is not compressed data; with
// ARawWhenPlain data that does not decompress is kept as it is. AMaxBytes > 0 bounds both
// the bytes read and what they inflate to (false beyond it).
bool ReadWholeDecompressed(QIODevice* AStream, model::TtheMemoryStream& AMemory,
                           bool ARawWhenPlain = false, qint64 AMaxBytes = 0);

// A stand-alone record: the version AVer, then the body, compressed into ATarget.
bool WriteCompressedRecord(QIODevice* ATarget, int AVer,
                           const std::function<void(filer::TWriter&)>& ABody);
// The whole of AStream decompressed (see ReadWholeDecompressed), its version read (140 and
// above raise TBudgetException), then the body at that version. False when the bytes
// cannot be read, end early or the body refuses.
bool ReadCompressedRecord(QIODevice* AStream,
                          const std::function<bool(filer::TReader&, int)>& ABody,
                          bool ARawWhenPlain = false, qint64 AMaxBytes = 0);

// A count read from a record, refused (EReadError) when negative or when the bytes left
// cannot hold that many entries of at least AMinBytes each.
qint32 ReadBoundedCount(filer::TReader& AReader, qint64 AMinBytes);
// The string list form: a bounded count, then the strings (each at least a tag and a length).
QStringList ReadStringLines(filer::TReader& AReader);
void WriteStringLines(filer::TWriter& AWriter, const QStringList& ALines);

// Writes the bytes to a temporary file beside AFileName, flushes and renames it over
// AFileName: the previous file survives any failure.
bool SaveBytesToFile(const QString& AFileName, const QByteArray& ABytes);

}  // namespace qv::documents
