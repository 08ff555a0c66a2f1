#pragma once
// Compound files, stored-stream compression and the page scramble of the model.

#include "model/core/model_fwd.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace qv::model {

class TtheMemoryStream;

// ---- compound files -----------------------------------------------------------------------
bool IsStorageFile(const QString& fileName);

// An existing compound file is opened read-write with an exclusive lock. A missing file is
// created (read-write, exclusive) when createIfMissing holds. An existing file that is not
// a compound file is never replaced: false, and the file stays as it was. False without
// raising whenever no storage was obtained.
bool OpenOrCreateStorage(const QString& fileName, std::unique_ptr<cfb::CompoundFile>& storage,
                         bool createIfMissing);

// A work copy of a file: a new file at target (an existing one is never replaced), readable
// and writable by its owner only from the start. The bytes are copied inside the kernel and
// not flushed to disk: a work copy is deleted at close and worth nothing after a crash,
// while the file itself stays untouched. False, and nothing left at target, on failure.
bool MakeWorkCopy(const QString& source, const QString& target);

// The stored bytes of the stream name of parent; nullopt when there is no parent, the stream
// is missing, empty or its chain damaged. Never raises.
std::optional<QByteArray> ReadStoredBytes(const cfb::Storage* parent, const QString& name);

// Copies the stored bytes of stream sourceName of source into stream destName of dest
// (created or replaced). False when the source stream is missing or the copy fails.
bool CopyOleStream(const cfb::Storage* source, const QString& sourceName, cfb::Storage* dest,
                   const QString& destName);

// ---- compression (zlib format, default level) ---------------------------------------------
// Compresses the whole content in place and leaves the position at the end; raises
// TBudgetException "数据压缩出错Compress(Line:205)" when the compressor fails (the stream
// is then unchanged).
bool CompressStream(TtheMemoryStream* stream);
// Compresses in place, scrambling the compressed bytes with the page key when asked.
// False (stream unchanged) only when the compressor itself fails.
bool CompressStreamEx(TtheMemoryStream* stream, bool scramble);
// Decompresses the whole content in place and rewinds; false on any error, the content
// then unchanged. A reader of a small outside file passes a smaller bound (maxBytes > 0)
// than the general one below.
bool DecompressStream(TtheMemoryStream* stream, qint64 maxBytes = 0);
// As DecompressStream, after unscrambling the content with the page key when asked. A
// failed decompression after unscrambling leaves the unscrambled bytes in the stream.
bool DecompressStreamEx(TtheMemoryStream* stream, bool unscramble);

// The record version at the start of compressed record bytes (a stored stream of the
// version-first convention), inflating only their first bytes; -1 when they do not start as
// a readable record does (a too new version among them).
int StoredRecordVersion(const QByteArray& stored);

// The largest decompressed stream accepted; damaged or hostile data cannot make a reader
// allocate beyond it.
inline constexpr qint64 MaxDecompressedSize = qint64(1) << 30;

// ---- page scramble --------------------------------------------------------------------------
// Additive byte scramble of protected pages: the first 100 bytes move by the page key's
// character at (index mod 11), later bytes by (the character at (index mod 13)) AND 8.
// result gets the length of data. False (result untouched) when the key is shorter than
// PageKeyLength.
inline constexpr int PageKeyLength = 13;
using TBufArr = QByteArray;  // the scramble's work buffer
bool ScrambleBuffer(const TBufArr& data, TBufArr& result, const QByteArray& key,
                    bool encode);

// The page key is a program setting, not a secret: the scramble only keeps casual readers
// from seeing page bytes as they are, and nothing relies on it for protection. The program
// sets it at start; until then the built-in default applies. A key of another length than
// PageKeyLength is refused (false).
QByteArray PageKey();
QByteArray DefaultPageKey();
bool SetPageKey(const QByteArray& key);

}  // namespace qv::model
