/*
 * Opens a compound file from a descriptor or a byte array, checks its structure and reads streams
 * out of it. openFd and fromBytes both run parse, which goes in a fixed order: header, list of FAT
 * sectors, FAT, directory, mini FAT. A Backing is handed out only when parse succeeds. readStream
 * then follows a chain with walk and copies the sectors, going through the mini stream for small
 * streams; file bytes come through readAt. Walks share the stamps_ marks and the mini stream is
 * cached on first use, so even const calls change state, without a lock.
 */
#include "platform/storage/cfb_format.h"

#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::cfb::detail {

const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

namespace msg {
QString notCompound() { return QStringLiteral("不是复合文件"); }
QString damaged(const char* what) {
    return QStringLiteral("复合文件已损坏(%1)").arg(QString::fromUtf8(what));
}
QString truncated() { return damaged("文件不完整"); }
}  // namespace msg

namespace {

// Fields are read from a byte buffer at any offset; qFromLittleEndian copes with unaligned
// addresses and with the byte order of the host.
quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint64 u64(const char* p) { return qFromLittleEndian<quint64>(p); }

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// Rounds up: 100 bytes in units of 64 need 2, and 0 bytes need 0. b must not be 0, and a + b must
// fit in 64 bits.
quint64 ceilDiv(quint64 a, quint64 b) { return (a + b - 1) / b; }

}  // namespace

bool parseHeader(const char* p, qint64 fileSize, Header& h, QString* error) {
    // The size test stands first so that memcmp does not look into a buffer shorter than a header.
    if (fileSize < kHeaderSize || std::memcmp(p, kSignature, 8) != 0) {
        setError(error, msg::notCompound());
        return false;
    }
    h.majorVersion = u16(p + 0x1A);
    h.sectorShift = u16(p + 0x1E);
    // Only two pairs are accepted: version 3 with sectors of 1 << 9 = 512 bytes and version 4 with
    // 1 << 12 = 4096. sectorShift can then be used for shifting without another check.
    const bool shapeOk = (h.majorVersion == 3 && h.sectorShift == 9) ||
                         (h.majorVersion == 4 && h.sectorShift == 12);
    if (!shapeOk || u16(p + 0x1C) != 0xFFFE || u16(p + 0x20) != 6 ||
        u32(p + 0x38) != kMiniCutoff) {
        setError(error, msg::damaged("文件头无效"));
        return false;
    }
    h.numFatSectors = u32(p + 0x2C);
    h.firstDirSector = u32(p + 0x30);
    h.firstMiniFatSector = u32(p + 0x3C);
    h.numMiniFatSectors = u32(p + 0x40);
    h.firstDifatSector = u32(p + 0x44);
    h.numDifatSectors = u32(p + 0x48);
    // Without a FAT sector no chain could be followed, not even the directory's.
    if (h.numFatSectors == 0) {
        setError(error, msg::damaged("文件头无效"));
        return false;
    }
    return true;
}

Backing::~Backing() {
    if (fd_ >= 0) ::close(fd_);
}

// Takes ownership of fd at once: when a check fails, b is released and its destructor closes the
// descriptor, so the caller must not close it after a failure either.
std::shared_ptr<Backing> Backing::openFd(int fd, QString* error) {
    std::shared_ptr<Backing> b(new Backing);
    b->fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(error, msg::notCompound());
        return nullptr;
    }
    b->fileSize_ = st.st_size;
    if (!b->parse(error)) return nullptr;
    return b;
}

std::shared_ptr<Backing> Backing::fromBytes(const QByteArray& bytes, QString* error) {
    std::shared_ptr<Backing> b(new Backing);
    b->bytes_ = bytes;
    b->fileSize_ = bytes.size();
    if (!b->parse(error)) return nullptr;
    return b;
}

bool Backing::readAt(quint64 offset, char* dst, quint64 length) const {
    // Written as a subtraction because offset + length could wrap round. With a file of 1000
    // bytes, offset 900 and length 200 fail, since 200 is more than the 100 left.
    if (offset > quint64(fileSize_) || length > quint64(fileSize_) - offset) return false;
    if (fd_ < 0) {
        std::memcpy(dst, bytes_.constData() + offset, length);
        return true;
    }
    while (length > 0) {
        // pread leaves the descriptor's own position alone and may return less than asked, hence
        // the loop. A result of 0 means the file has become shorter since it was opened.
        const ssize_t n = ::pread(fd_, dst, length, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        dst += n;
        offset += quint64(n);
        length -= quint64(n);
    }
    return true;
}

// Collects the sector numbers of one chain. need = 0 follows it to its end mark; otherwise exactly
// need sectors are taken and the rest is not looked at. With 4 -> 5 -> 9 -> end, need 0 gives 4,
// 5, 9, need 2 gives 4, 5, and need 4 fails as too short.
bool Backing::walk(const std::vector<quint32>& table, quint64 limit, quint32 start,
                   quint64 need, std::vector<quint32>& out, QString* error) const {
    out.clear();
    // Keeps table[cur] and stamps_[cur] in bounds even when the table covers fewer sectors than
    // the file has.
    limit = std::min<quint64>(limit, table.size());
    if (stamps_.size() < limit) stamps_.resize(limit, 0);
    // Each walk marks sectors with a new number, so old marks need no clearing. Only when the
    // counter wraps to 0, the value of untouched entries, is everything reset.
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        stamp_ = 1;
    }
    // Stands before reserve, so a damaged size cannot ask for a huge allocation.
    if (need > limit) {
        // More sectors than the table can name: the size cannot be right.
        setError(error, msg::damaged("流长度超出文件"));
        return false;
    }
    if (need > 0) out.reserve(need);
    quint32 cur = start;
    while (need == 0 || out.size() < need) {
        if (cur == kEndOfChain) {
            if (need == 0) break;
            setError(error, msg::damaged("扇区链过短"));
            return false;
        }
        // Also catches the special marks for free and FAT sectors, whose values lie above every
        // regular sector number.
        if (cur >= limit) {
            setError(error, msg::damaged("扇区链越界"));
            return false;
        }
        if (stamps_[cur] == stamp_) {
            setError(error, msg::damaged("扇区链循环"));
            return false;
        }
        stamps_[cur] = stamp_;
        out.push_back(cur);
        cur = table[cur];
    }
    return true;
}

// Copies length bytes from the listed sectors. With 512-byte sectors 5, 6, 7, 20 and length 1800,
// one read takes 1536 bytes at offset 3072 and a second takes 264 at 10752.
bool Backing::readSectors(const std::vector<quint32>& sectors, char* dst, quint64 length,
                          QString* error) const {
    // Consecutive sectors are read with one call: files written here keep every chain
    // contiguous, so a stream costs one read.
    size_t i = 0;
    while (length > 0 && i < sectors.size()) {
        size_t j = i + 1;
        while (j < sectors.size() && sectors[j] == sectors[j - 1] + 1) ++j;
        // The last run is cut to the bytes still wanted, so dst needs room for length bytes only.
        const quint64 runBytes = std::min<quint64>(length, quint64(j - i) * sectorSize_);
        // Sector 0 starts one whole sector into the file, after the header, hence the + 1.
        if (!readAt(quint64(sectors[i] + 1) * sectorSize_, dst, runBytes)) {
            setError(error, msg::truncated());
            return false;
        }
        dst += runBytes;
        length -= runBytes;
        i = j;
    }
    if (length > 0) {
        setError(error, msg::damaged("扇区链过短"));
        return false;
    }
    return true;
}

bool Backing::readTable(const std::vector<quint32>& sectors, std::vector<quint32>& table,
                        QString* error) const {
    QByteArray raw;
    raw.resize(qsizetype(sectors.size()) * sectorSize_);
    if (!readSectors(sectors, raw.data(), quint64(raw.size()), error)) return false;
    // Each entry takes 4 bytes, so a 512-byte sector adds 128 entries; the position in the joined
    // table is the sector number it describes.
    table.resize(size_t(raw.size()) / 4);
    for (size_t i = 0; i < table.size(); ++i) table[i] = u32(raw.constData() + 4 * i);
    return true;
}

bool Backing::parse(QString* error) {
    char head[kHeaderSize];
    if (fileSize_ < kHeaderSize || !readAt(0, head, kHeaderSize)) {
        setError(error, msg::notCompound());
        return false;
    }
    if (!parseHeader(head, fileSize_, header_, error)) return false;
    sectorSize_ = 1u << header_.sectorShift;
    // A version 4 file needs a full 4096 bytes before its first sector. Without this test the
    // unsigned subtraction below would wrap.
    if (fileSize_ < qint64(sectorSize_)) {
        setError(error, msg::truncated());
        return false;
    }
    // The first sector-sized block holds the header and is not counted: 2560 bytes at 512 per
    // sector give 4 sectors. A partial last sector counts as one. The cap keeps the special marks
    // outside the valid range.
    numSectors_ = std::min<quint64>(ceilDiv(quint64(fileSize_) - sectorSize_, sectorSize_),
                                    quint64(kMaxRegSect) + 1);
    const quint32 perSector = sectorSize_ / 4;
    // No table can have more sectors than the file, so the counts are checked before they size any
    // memory.
    if (header_.numFatSectors > numSectors_ || header_.numDifatSectors > numSectors_ ||
        header_.numMiniFatSectors > numSectors_) {
        setError(error, msg::damaged("文件头无效"));
        return false;
    }

    // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
    std::vector<quint32> fatSectors;
    fatSectors.reserve(header_.numFatSectors);
    for (int i = 0; i < kHeaderDifatCount && fatSectors.size() < header_.numFatSectors; ++i)
        fatSectors.push_back(u32(head + 0x4C + 4 * i));
    if (fatSectors.size() < header_.numFatSectors) {
        std::vector<quint32> visited;
        std::vector<char> sector(sectorSize_);
        quint32 cur = header_.firstDifatSector;
        while (fatSectors.size() < header_.numFatSectors) {
            if (cur >= numSectors_) {
                setError(error, msg::damaged("扇区链越界"));
                return false;
            }
            // A sector met twice would feed the same numbers again; the header's DIFAT count
            // bounds the walk as well.
            if (std::find(visited.begin(), visited.end(), cur) != visited.end() ||
                visited.size() > header_.numDifatSectors) {
                setError(error, msg::damaged("扇区链循环"));
                return false;
            }
            visited.push_back(cur);
            if (!readAt(quint64(cur + 1) * sectorSize_, sector.data(), sectorSize_)) {
                setError(error, msg::truncated());
                return false;
            }
            // The last entry of a DIFAT sector links to the next one, so a 512-byte sector gives
            // 127 FAT sector numbers, not 128.
            for (quint32 i = 0; i + 1 < perSector && fatSectors.size() < header_.numFatSectors;
                 ++i)
                fatSectors.push_back(u32(sector.data() + 4 * i));
            cur = u32(sector.data() + 4 * (perSector - 1));
        }
    }
    // These numbers come straight from the file and not from walk, so they need their own range
    // check. Adding 1 to 0xFFFFFFFF in readSectors would wrap to 0 and read the header as a table.
    for (quint32 s : fatSectors) {
        if (s >= numSectors_) {
            setError(error, msg::damaged("扇区链越界"));
            return false;
        }
    }
    if (!readTable(fatSectors, fat_, error)) return false;

    // Directory.
    std::vector<quint32> chain;
    if (!walk(fat_, numSectors_, header_.firstDirSector, 0, chain, error)) return false;
    if (chain.empty()) {
        setError(error, msg::damaged("目录无效"));
        return false;
    }
    {
        QByteArray raw;
        raw.resize(qsizetype(chain.size()) * sectorSize_);
        if (!readSectors(chain, raw.data(), quint64(raw.size()), error)) return false;
        const size_t count = size_t(raw.size()) / kDirEntrySize;
        entries_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const char* p = raw.constData() + i * kDirEntrySize;
            DirEntry& e = entries_[i];
            e.type = quint8(p[0x42]);
            // An unused entry keeps its slot, because left, right and child refer to entries by
            // position.
            if (e.type == etUnused) continue;
            const quint16 nameBytes = u16(p + 0x40);
            // Some writers leave the root entry's name empty (length 0, or only its NUL); the
            // root is found by its place, never by its name, so such files are sound.
            const bool unnamedRoot = i == 0 && e.type == etRoot && (nameBytes == 0 || nameBytes == 2);
            if (!unnamedRoot && (nameBytes < 4 || nameBytes > 64 || nameBytes % 2 != 0)) {
                setError(error, msg::damaged("目录无效"));
                return false;
            }
            // nameBytes counts the closing NUL: "Root Entry" is stored as 22 bytes and gives 10
            // characters; the largest, 64, gives 31.
            const int units = unnamedRoot ? 0 : nameBytes / 2 - 1;
            e.name.resize(units);
            for (int k = 0; k < units; ++k) e.name[k] = QChar(u16(p + 2 * k));
            // The three links are kept exactly as read; they are not compared with the number of
            // entries here.
            e.left = u32(p + 0x44);
            e.right = u32(p + 0x48);
            e.child = u32(p + 0x4C);
            // This constructor copies the 16 bytes, so they outlive raw.
            e.clsid = QByteArray(p + 0x50, 16);
            e.stateBits = u32(p + 0x60);
            e.ctime = u64(p + 0x64);
            e.mtime = u64(p + 0x6C);
            e.start = u32(p + 0x74);
            // Version 3 writers may leave garbage in the high half of the size.
            e.size = header_.majorVersion == 3 ? u32(p + 0x78) : u64(p + 0x78);
        }
    }
    if (entries_.empty() || entries_[0].type != etRoot) {
        setError(error, msg::damaged("目录无效"));
        return false;
    }
    // The root entry has no stream of its own: its start and size describe the mini stream that
    // holds the small streams.
    miniStreamStart_ = entries_[0].start;
    miniStreamSize_ = entries_[0].size;
    if (miniStreamSize_ > quint64(fileSize_)) {
        setError(error, msg::damaged("流长度超出文件"));
        return false;
    }

    // Mini FAT.
    if (header_.numMiniFatSectors > 0 && header_.firstMiniFatSector != kEndOfChain) {
        // The chain itself decides how long the mini FAT is; the header's count only tells whether
        // there is one.
        if (!walk(fat_, numSectors_, header_.firstMiniFatSector, 0, chain, error) ||
            !readTable(chain, miniFat_, error))
            return false;
    }
    return true;
}

// Finds the sectors of the mini stream on first use and keeps them. A failure is kept as well and
// reported again on each call, while streams stored in ordinary sectors stay readable.
bool Backing::loadMiniStream(QString* error) const {
    if (!miniLoaded_) {
        miniLoaded_ = true;
        QString err;
        // A local err takes the message because the caller's pointer may be null, and miniError_
        // being empty is what later calls take as success.
        if (!walk(fat_, numSectors_, miniStreamStart_, ceilDiv(miniStreamSize_, sectorSize_),
                  miniSectors_, &err)) {
            miniSectors_.clear();
            miniError_ = err;
        }
    }
    if (!miniError_.isEmpty()) {
        setError(error, miniError_);
        return false;
    }
    return true;
}

// dst must have room for size bytes. The caller chooses through mini which table start belongs to;
// an empty stream succeeds without looking at start.
bool Backing::readStream(quint32 start, quint64 size, bool mini, char* dst,
                         QString* error) const {
    if (size == 0) return true;
    if (size > quint64(fileSize_)) {
        setError(error, msg::damaged("流长度超出文件"));
        return false;
    }
    std::vector<quint32> chain;
    if (!mini) {
        if (!walk(fat_, numSectors_, start, ceilDiv(size, sectorSize_), chain, error))
            return false;
        return readSectors(chain, dst, size, error);
    }
    if (!loadMiniStream(error)) return false;
    // Limits the walk to mini sectors inside the mini stream, which keeps the miniSectors_ index
    // below in range.
    const quint64 miniCount = ceilDiv(miniStreamSize_, kMiniSectorSize);
    if (!walk(miniFat_, miniCount, start, ceilDiv(size, kMiniSectorSize), chain, error))
        return false;
    // Mini sectors map onto the sectors of the mini stream; neighbours that land next to
    // each other in the file are read together.
    size_t i = 0;
    while (size > 0 && i < chain.size()) {
        const quint64 pos = quint64(chain[i]) * kMiniSectorSize;
        // With 512-byte sectors, mini sector 9 is at position 576 of the mini stream, so 64 bytes
        // into its second sector. If that is sector 20 of the file, the offset is 21 * 512 + 64 =
        // 10816.
        const quint64 offset =
            quint64(miniSectors_[pos / sectorSize_] + 1) * sectorSize_ + pos % sectorSize_;
        quint64 run = kMiniSectorSize;
        size_t j = i + 1;
        while (j < chain.size() && run < size) {
            const quint64 p2 = quint64(chain[j]) * kMiniSectorSize;
            const quint64 o2 =
                quint64(miniSectors_[p2 / sectorSize_] + 1) * sectorSize_ + p2 % sectorSize_;
            // Neighbours in the chain need not be neighbours in the file, so the run ends at the
            // first gap.
            if (o2 != offset + run) break;
            run += kMiniSectorSize;
            ++j;
        }
        // Runs grow in whole mini sectors; for a 100-byte stream 128 is cut to 100, so nothing is
        // written past the end of dst.
        run = std::min(run, size);
        if (!readAt(offset, dst, run)) {
            setError(error, msg::truncated());
            return false;
        }
        dst += run;
        size -= run;
        i = j;
    }
    return true;
}

}  // namespace qv::cfb::detail
