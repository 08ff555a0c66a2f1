/*
 * Does the file and byte work beneath document storage: opening compound files, making a work
 * copy, moving named streams, zlib packing and a byte-shift scramble. Failures come back as false,
 * nullopt or -1, except that CompressStream throws when packing fails. The in-place functions
 * mirror each other: packing compresses and then scrambles on request, unpacking reverses both
 * steps in the opposite order, with the same process-wide page key. Inflated output has a ceiling,
 * so a small stream cannot claim unlimited memory.
 */
#include "model/storage/storage_utils.h"

#include "model/core/budget_exception.h"
#include "model/storage/budget_stroage.h"
#include "model/storage/large_blocks.h"
#include "model/core/model_types.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <zlib.h>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::model {

// ---- compound files -----------------------------------------------------------------------

bool IsStorageFile(const QString& fileName) { return cfb::CompoundFile::isCompoundFile(fileName); }

bool OpenOrCreateStorage(const QString& fileName, std::unique_ptr<cfb::CompoundFile>& storage,
                         bool createIfMissing) {
    // A storage the caller still holds is released first, since it may be the same file and the
    // open below is exclusive. From here on a null pointer stands for every failure, including a
    // missing file that is not to be created.
    storage.reset();
    if (fileName.isEmpty())
        return false;
    try {
        const QFileInfo info(fileName);
        if (info.exists()) {
            // Whatever is there and is not a compound file belongs to someone: never
            // replace it.
            if (!info.isFile() || !cfb::CompoundFile::isCompoundFile(fileName))
                return false;
            storage = cfb::CompoundFile::open(fileName,
                                              cfb::CompoundFile::Mode::ReadWriteExclusive);
        } else if (createIfMissing) {
            storage = cfb::CompoundFile::create(fileName);
        }
    } catch (const std::exception&) {
        storage.reset();
    }
    return storage != nullptr;
}

namespace {
// Every byte of AFrom (from its start) to ATo: in the kernel where the file systems allow
// it, else through a buffer.
bool CopyFileBytes(int AFrom, int ATo) {
    bool kernel = true;
    for (;;) {
        if (kernel) {
            // Null offsets make the call use and advance the positions of both descriptors. That
            // is why repeated calls continue the copy, and why the buffer can take over midway
            // without seeking. A file of 2.5 GiB needs at least three calls that copy data and one
            // that returns 0.
            const ssize_t n = ::copy_file_range(AFrom, nullptr, ATo, nullptr, size_t(1) << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            // Nothing was copied yet by this call: the buffer takes over where it stands.
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
                errno != EPERM)
                return false;
            kernel = false;
        }
        char buffer[1 << 16];
        const ssize_t n = ::read(AFrom, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take fewer bytes than it was given. If 40000 of 65536 go out, the next round
        // sends the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(ATo, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}
}  // namespace

bool MakeWorkCopy(const QString& source, const QString& target) {
    if (source.isEmpty() || target.isEmpty())
        return false;
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info {};
    // The test runs on the open descriptor, so it describes the very file that is going to be
    // copied; directories and devices are turned away.
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    // O_EXCL makes an existing target a failure. An existing file is thus not overwritten, and the
    // unlink below can only hit a file that this call created.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    // A restrictive umask must not leave the owner without the right to write the copy.
    bool ok = ::fchmod(out, 0600) == 0 && CopyFileBytes(in, out);
    ::close(in);
    // The close stands on the left of the && so that it runs even after a failed copy. Its result
    // counts too, because some file systems report a delayed write error only here.
    ok = ::close(out) == 0 && ok;
    if (!ok)
        ::unlink(to.constData());
    return ok;
}

std::optional<QByteArray> ReadStoredBytes(const cfb::Storage* parent, const QString& name) {
    if (!parent)
        return std::nullopt;
    KeepLargeBlocksMapped();
    std::optional<QByteArray> stored;
    try {
        stored = parent->readStream(name);
    } catch (...) {
        return std::nullopt;
    }
    // An empty stream is treated like a missing one, so a caller that gets a value always has at
    // least one byte.
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return stored;
}

bool CopyOleStream(const cfb::Storage* source, const QString& sourceName, cfb::Storage* dest,
                   const QString& destName) {
    if (!source || !dest || !source->hasStream(sourceName))
        return false;
    return dest->copyStreamFrom(*source, sourceName, destName);
}

// ---- compression --------------------------------------------------------------------------

namespace {

std::optional<QByteArray> zlibCompress(const QByteArray& plain) {
    // On input this is the worst-case size of the packed data; compress2 overwrites it with the
    // size actually used, which the truncation below relies on.
    uLongf bound = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &bound,
                             reinterpret_cast<const Bytef*>(plain.constData()),
                             uLong(plain.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK || bound == 0)
        return std::nullopt;
    // The room was the plain size's bound: a save holds every compressed stream until the
    // file is written, so each keeps only its own bytes.
    out.truncate(qsizetype(bound));
    out.squeeze();
    return out;
}

// Inflates one zlib stream; bytes after its end are ignored. nullopt for damaged or
// truncated data and for output beyond maxSize.
std::optional<QByteArray> zlibDecompress(const QByteArray& packed, qint64 maxSize = MaxDecompressedSize) {
    if (packed.isEmpty())
        return std::nullopt;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    QByteArray out;
    // The first guess is four times the packed size, at least 256 bytes and at most the ceiling.
    // 1000 packed bytes start with room for 4000, which doubles to 8000 and 16000 as it fills up.
    out.resize(qMin<qint64>(qMax<qint64>(qint64(packed.size()) * 4, 256), maxSize));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        // The buffer grows only when it is completely full. At the ceiling the loop ends with rc
        // still Z_OK, which the test after the loop turns into a failure.
        if (qint64(zs.total_out) == out.size()) {
            if (out.size() >= maxSize)
                break;
            out.resize(qMin<qint64>(qint64(out.size()) * 2, maxSize));
        }
        // Set again in each round, because a resize may have moved the buffer.
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + zs.total_out;
        zs.avail_out = uInt(qMin<qint64>(out.size() - qint64(zs.total_out), 1 << 30));
        rc = inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR means that no progress was possible. With room left the input has run out,
        // so the data is truncated; without room the code goes back to Z_OK and the next round
        // enlarges the buffer.
        if (rc == Z_BUF_ERROR && zs.avail_out != 0)
            break;  // input exhausted before the stream's end
        if (rc == Z_BUF_ERROR)
            rc = Z_OK;
    }
    const qint64 produced = qint64(zs.total_out);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    out.truncate(produced);
    return out;
}

// The stream holds the bytes, positioned at their end, as a write of them over an emptied
// stream leaves it; the bytes are shared, not copied (a page's plain bytes are large).
void replaceContent(TtheMemoryStream* stream, const QByteArray& bytes) {
    stream->SetBytes(bytes);
    stream->seek(stream->size());
}

}  // namespace

bool CompressStream(TtheMemoryStream* stream) {
    const std::optional<QByteArray> packed = zlibCompress(stream->Bytes());
    // Here a failure is raised as an exception, while CompressStreamEx reports the same failure by
    // returning false.
    if (!packed)
        throw TBudgetException(CompressErrorMessage);
    replaceContent(stream, *packed);
    return true;
}

bool CompressStreamEx(TtheMemoryStream* stream, bool scramble) {
    std::optional<QByteArray> packed = zlibCompress(stream->Bytes());
    if (!packed)
        return false;
    // Scrambling comes after compression, so inflateInPlace has to unscramble before it inflates.
    // The length stays the same.
    if (scramble) {
        QByteArray scrambled;
        ScrambleBuffer(*packed, scrambled, PageKey(), true);
        packed = std::move(scrambled);
    }
    replaceContent(stream, *packed);
    return true;
}

namespace {

// The whole content inflated in place and rewound, unscrambled first when asked.
bool inflateInPlace(TtheMemoryStream* stream, bool unscramble, qint64 maxBytes) {
    try {
        if (unscramble) {
            QByteArray plain;
            ScrambleBuffer(stream->Bytes(), plain, PageKey(), false);
            replaceContent(stream, plain);
            stream->seek(0);
        }
        const std::optional<QByteArray> unpacked = zlibDecompress(stream->Bytes(), maxBytes);
        if (!unpacked)
            return false;
        replaceContent(stream, *unpacked);
        stream->seek(0);
        // Running out of memory while the output grows is reported like damaged data instead of
        // reaching the caller as an exception.
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

bool DecompressStream(TtheMemoryStream* stream, qint64 maxBytes) {
    // A limit of zero or less selects the general ceiling, and a larger one is cut down to it.
    return inflateInPlace(stream, false, maxBytes > 0 ? qMin(maxBytes, MaxDecompressedSize) : MaxDecompressedSize);
}

bool DecompressStreamEx(TtheMemoryStream* stream, bool unscramble) {
    return inflateInPlace(stream, unscramble, MaxDecompressedSize);
}

// Learns a record's version without inflating the whole stream: only the first 16 plain bytes are
// produced, and the leading integer is read from them. The bytes are inflated as given, with no
// unscrambling. The result is -1 for data that cannot be read and also for a version that
// ReadStreamVersion refuses.
int StoredRecordVersion(const QByteArray& stored) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return -1;
    char head[16];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.constData()));
    zs.avail_in = uInt(stored.size());
    zs.next_out = reinterpret_cast<Bytef*>(head);
    zs.avail_out = sizeof head;
    const int rc = inflate(&zs, Z_SYNC_FLUSH);
    const qsizetype got = qsizetype(sizeof head - zs.avail_out);
    inflateEnd(&zs);
    // Z_OK means the 16 bytes were filled or the input ended first, Z_STREAM_END that the record
    // is shorter than that. Both will do as long as some output came.
    if ((rc != Z_OK && rc != Z_STREAM_END) || got == 0)
        return -1;
    QByteArray bytes(head, got);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        filer::TReader reader(&buffer);
        return ReadStreamVersion(reader);
    } catch (...) {
        return -1;
    }
}

// ---- page scramble --------------------------------------------------------------------------

namespace {
// Only the length of the first modulus text mattered; the number is what is kept.
constexpr int kFirstModulus = 11;
constexpr int kFirstBytes = 100;

QMutex gPageKeyLock;

// Hands out a reference to the shared key, so the caller must hold gPageKeyLock for as long as it
// uses it.
QByteArray& pageKey() {
    static QByteArray key = DefaultPageKey();
    return key;
}
}  // namespace

bool ScrambleBuffer(const TBufArr& data, TBufArr& result, const QByteArray& key,
                    bool encode) {
    // The loop indexes the key up to PageKeyLength - 1, so a shorter key is refused and the result
    // stays untouched.
    if (key.size() < PageKeyLength)
        return false;
    const qsizetype n = data.size();
    QByteArray out(n, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const uint8_t*>(data.constData());
    auto* dst = reinterpret_cast<uint8_t*>(out.data());
    const auto* k = reinterpret_cast<const uint8_t*>(key.constData());
    for (qsizetype i = 0; i < n; ++i) {
        // The first 100 bytes shift by a full key byte, chosen modulo 11: byte 25 uses k[3]. Later
        // bytes shift by 0 or 8, depending on one bit of the key byte. The sums wrap at 256, which
        // makes the shift reversible: 250 plus 10 gives 4, and 4 minus 10 gives 250 again.
        const uint8_t step = i < kFirstBytes ? k[i % kFirstModulus] : uint8_t(k[i % PageKeyLength] & 8);
        dst[i] = encode ? uint8_t(in[i] + step) : uint8_t(in[i] - step);
    }
    // The output was built in a buffer of its own, so data and result may be the same array.
    result = std::move(out);
    return true;
}

QByteArray DefaultPageKey() { return QByteArrayLiteral("Qv7pageMask26"); }

QByteArray PageKey() {
    // The returned copy is made while the lock is held, so a caller can go on using it when
    // another thread sets a new key.
    QMutexLocker lock(&gPageKeyLock);
    return pageKey();
}

bool SetPageKey(const QByteArray& key) {
    // The length must match exactly, and a refused key leaves the current one in force. Bytes
    // scrambled under one key come back only under a key with the same shifts, so a change between
    // saving and loading matters.
    if (key.size() != PageKeyLength)
        return false;
    QMutexLocker lock(&gPageKeyLock);
    pageKey() = key;
    return true;
}

}  // namespace qv::model
