/*
 * Turns a storage tree into one sequential image: header, FAT, DIFAT, mini FAT, directory, mini
 * stream, then big streams. layout() must run first and once: it flattens the tree into entries
 * and fixes the sector counts and starting positions that imageSize(), write() and rebase() depend
 * on. write() then emits the regions in exactly that order through a Sink, without seeking, so
 * every table is computed from the layout before the data it describes is written. The entries
 * hold raw pointers into the tree, so the tree must stay unchanged from layout() until rebase(),
 * which comes last and points the streams at the new image.
 */
#include "platform/storage/image_writer.h"

#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace qv::cfb::detail {

namespace {

constexpr quint32 kSectorSize = 512;
constexpr quint32 kPerSector = kSectorSize / 4;
constexpr quint32 kDirPerSector = kSectorSize / kDirEntrySize;

quint64 ceilDiv(quint64 a, quint64 b) { return (a + b - 1) / b; }

void put16(char* p, quint16 v) { qToLittleEndian(v, p); }
void put32(char* p, quint32 v) { qToLittleEndian(v, p); }
void put64(char* p, quint64 v) { qToLittleEndian(v, p); }

// A short write advances p and goes on with the rest, and EINTR is retried. A write of zero bytes
// counts as failure, as the loop could otherwise spin without progress.
bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace

Sink::Sink(int fd) : fd_(fd) { buffer_.reserve(qsizetype(kChunk)); }

Sink::Sink(QByteArray* out, quint64 expectedSize) : out_(out) {
    out_->clear();
    out_->reserve(qsizetype(expectedSize));
}

// failed_ is never reset, so callers of space(), which returns no status, can test it later. The
// buffer is emptied even after a failed write. For a memory sink fd_ is -1 and this does nothing.
bool Sink::flush() {
    if (fd_ >= 0 && !buffer_.isEmpty()) {
        if (!writeAll(fd_, buffer_.constData(), size_t(buffer_.size()))) failed_ = true;
        buffer_.resize(0);
    }
    return !failed_;
}

// Flushing before the resize keeps the bytes in order and the buffer within kChunk for requests up
// to that size. The resize may move the storage of a memory image, which is why an earlier pointer
// must not be kept.
char* Sink::space(size_t n) {
    QByteArray& target = out_ ? *out_ : buffer_;
    if (!out_ && size_t(buffer_.size()) + n > kChunk) flush();
    const qsizetype old = target.size();
    target.resize(old + qsizetype(n));
    return target.data() + old;
}

bool Sink::write(const char* p, size_t n) {
    if (out_ || n < kChunk) {
        std::memcpy(space(n), p, n);
        return !failed_;
    }
    // Blocks of kChunk or more skip the buffer, so what is already buffered has to reach the
    // descriptor first or the image would be out of order.
    if (!flush()) return false;
    if (!writeAll(fd_, p, n)) failed_ = true;
    return !failed_;
}

bool Sink::finish() { return flush(); }

struct ImageWriter::Impl {
    struct Out {
        StorageNode* storage = nullptr;  // root and storages
        Element* element = nullptr;      // storages and streams (null for the root)
        quint32 left = kNoStream, right = kNoStream, child = kNoStream;
        quint8 color = 1;  // black
        // Counted in mini sectors when mini is set, otherwise in sectors after the header. An
        // empty stream keeps the end-of-chain mark.
        quint32 start = kEndOfChain;
        quint64 size = 0;
        bool mini = false;
    };

    StorageNode& root;
    std::vector<Out> entries;
    std::vector<size_t> miniStreams, bigStreams;  // indexes into entries
    quint64 miniSectors = 0;
    quint64 fatSectors = 0, difatSectors = 0, miniFatSectors = 0, dirSectors = 0,
            miniStreamSectors = 0, bigSectors = 0;
    quint64 firstMiniFat = 0, firstDir = 0, firstMiniStream = 0, firstBig = 0;
    quint64 totalSectors = 0;

    explicit Impl(StorageNode& r) : root(r) {}

    // Siblings form a binary search tree split at the middle of the sorted list; every
    // level but the last is full, so colouring the last level red (and the rest black)
    // gives a valid red-black tree.
    quint32 buildTree(size_t base, size_t lo, size_t hi, int depth, int fullLevels) {
        if (lo >= hi) return kNoStream;
        const size_t mid = lo + (hi - lo) / 2;
        const quint32 l = buildTree(base, lo, mid, depth + 1, fullLevels);
        const quint32 r = buildTree(base, mid + 1, hi, depth + 1, fullLevels);
        Out& o = entries[base + mid];
        // With 4 siblings fullLevels is 2: index 2 is the root, 1 and 3 lie at depth 1, and 0 lies
        // at depth 2 and becomes red. With 3 siblings both levels are full and all nodes stay
        // black.
        o.color = depth >= fullLevels ? 0 : 1;
        o.left = l;
        o.right = r;
        return quint32(base + mid);
    }

    // Appends all children of one storage as a contiguous block before descending into any of
    // them, because buildTree() addresses siblings as base plus their position. The storage is
    // passed as an index, since push_back may move the entries and leave a reference dangling.
    void collect(size_t index) {
        StorageNode* s = entries[index].storage;
        const size_t base = entries.size();
        const size_t n = s->children.size();
        for (const auto& c : s->children) {
            Out o;
            o.element = c.get();
            if (c->kind == ElementKind::Storage) {
                o.storage = c->storage.get();
            } else {
                o.size = c->stream.length();
            }
            entries.push_back(o);
        }
        int fullLevels = 0;
        while ((quint64(2) << fullLevels) - 1 <= n) ++fullLevels;
        entries[index].child = buildTree(base, 0, n, 0, fullLevels);
        for (size_t i = 0; i < n; ++i)
            if (entries[base + i].storage) collect(base + i);
    }

    bool layout(QString* error) {
        entries.clear();
        Out rootOut;
        rootOut.storage = &root;
        entries.push_back(rootOut);
        collect(0);
        for (size_t i = 1; i < entries.size(); ++i) {
            Out& o = entries[i];
            // Empty streams enter neither list and occupy no sectors. Runs depends on this, as it
            // subtracts one from each stream's sector count.
            if (o.storage || o.size == 0) continue;
            if (o.size > 0xFFFFFFFFull) {
                if (error) *error = QStringLiteral("流过大,无法保存");
                return false;
            }
            if (o.size < kMiniCutoff) {
                o.mini = true;
                o.start = quint32(miniSectors);
                miniSectors += ceilDiv(o.size, kMiniSectorSize);
                miniStreams.push_back(i);
            } else {
                bigStreams.push_back(i);
                bigSectors += ceilDiv(o.size, kSectorSize);
            }
        }
        dirSectors = ceilDiv(entries.size(), kDirPerSector);
        miniFatSectors = ceilDiv(miniSectors, kPerSector);
        miniStreamSectors = ceilDiv(miniSectors * kMiniSectorSize, kSectorSize);
        const quint64 data = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;
        // The FAT must also map its own sectors and those of the DIFAT.
        for (;;) {
            // Grows the FAT until it covers itself. With 128 data sectors, the first round asks
            // for 1 FAT sector, the second sees 129 sectors and asks for 2, and the third sees 130
            // and stops. The DIFAT count is recomputed at the top of each round so that it matches
            // the final FAT size; each DIFAT sector holds 127 FAT locations plus a link to the
            // next.
            difatSectors = fatSectors > quint64(kHeaderDifatCount)
                               ? ceilDiv(fatSectors - kHeaderDifatCount, kPerSector - 1)
                               : 0;
            const quint64 need = ceilDiv(data + fatSectors + difatSectors, kPerSector);
            if (need <= fatSectors) break;
            fatSectors = need;
        }
        firstMiniFat = fatSectors + difatSectors;
        firstDir = firstMiniFat + miniFatSectors;
        firstMiniStream = firstDir + dirSectors;
        firstBig = firstMiniStream + miniStreamSectors;
        totalSectors = firstBig + bigSectors;
        // Sector numbers from kMaxRegSect upwards are reserved as markers. Checking here also
        // makes the narrowing of the big streams' start sectors below lossless.
        if (totalSectors >= kMaxRegSect) {
            if (error) *error = QStringLiteral("文件过大,无法保存");
            return false;
        }
        quint64 next = firstBig;
        for (size_t i : bigStreams) {
            entries[i].start = quint32(next);
            next += ceilDiv(entries[i].size, kSectorSize);
        }
        Out& r = entries[0];
        // The root entry's stream is the container of all mini sectors. Its size counts whole mini
        // sectors but not the padding up to the next full sector.
        r.start = miniSectors ? quint32(firstMiniStream) : kEndOfChain;
        r.size = miniSectors * kMiniSectorSize;
        return true;
    }

    void writeHeader(Sink& sink) {
        char* h = sink.space(kHeaderSize);
        std::memset(h, 0, kHeaderSize);
        std::memcpy(h, kSignature, 8);
        put16(h + 0x18, 0x003E);
        put16(h + 0x1A, 3);
        put16(h + 0x1C, 0xFFFE);
        put16(h + 0x1E, 9);
        put16(h + 0x20, 6);
        put32(h + 0x2C, quint32(fatSectors));
        // Needs no empty case, unlike the mini FAT and DIFAT starts: the root entry guarantees at
        // least one directory sector.
        put32(h + 0x30, quint32(firstDir));
        put32(h + 0x38, kMiniCutoff);
        put32(h + 0x3C, miniFatSectors ? quint32(firstMiniFat) : kEndOfChain);
        put32(h + 0x40, quint32(miniFatSectors));
        put32(h + 0x44, difatSectors ? quint32(fatSectors) : kEndOfChain);
        put32(h + 0x48, quint32(difatSectors));
        for (int i = 0; i < kHeaderDifatCount; ++i)
            put32(h + 0x4C + 4 * i, quint64(i) < fatSectors ? quint32(i) : kFreeSect);
    }

    // Table sectors (FAT, DIFAT, mini FAT) from a generator of entries, padded with
    // free entries.
    template <typename F>
    void writeTable(Sink& sink, quint64 sectors, F entryAt) {
        const quint64 count = sectors * kPerSector;
        quint64 i = 0;
        while (i < count) {
            // Half a chunk per batch, as each entry takes four bytes, so a batch always fits in
            // the sink's buffer. entryAt is called once per index in rising order, which Runs
            // requires.
            const quint64 batch = std::min<quint64>(count - i, Sink::kChunk / 8);
            char* p = sink.space(size_t(batch * 4));
            for (quint64 k = 0; k < batch; ++k, ++i) put32(p + 4 * k, entryAt(i));
        }
    }

    static quint32 chainEntry(quint64 i, quint64 first, quint64 count) {
        return i + 1 == first + count ? kEndOfChain : quint32(i + 1);
    }

    // The chain entries of streams laid out one after another: each runs contiguously
    // and ends at its last unit. Asked for in rising order.
    class Runs {
    public:
        // Stores the last unit of each stream. Mini streams of 100 and 64 bytes start at 0 and 2
        // and end at 1 and 2, so at() gives 1, end, end for units 0 to 2. The list is rising
        // because layout() assigned the starts in this same order, which lets next_ move forward
        // only.
        Runs(const Impl& w, const std::vector<size_t>& streams, quint64 unit) {
            ends_.reserve(streams.size());
            for (size_t i : streams)
                ends_.push_back(w.entries[i].start + ceilDiv(w.entries[i].size, unit) - 1);
        }
        quint32 at(quint64 i) {
            while (next_ < ends_.size() && ends_[next_] < i) ++next_;
            return next_ < ends_.size() && ends_[next_] == i ? kEndOfChain : quint32(i + 1);
        }

    private:
        std::vector<quint64> ends_;
        size_t next_ = 0;
    };

    void writeFat(Sink& sink) {
        // Every region and every big stream is one contiguous run.
        Runs big(*this, bigStreams, kSectorSize);
        // The tests follow the order of the regions on disk, so each needs only an upper bound.
        // Indexes past totalSectors are padding in the last FAT sector.
        writeTable(sink, fatSectors, [&](quint64 i) -> quint32 {
            if (i < fatSectors) return kFatSect;
            if (i < firstMiniFat) return kDifSect;
            if (i < firstDir) return chainEntry(i, firstMiniFat, miniFatSectors);
            if (i < firstMiniStream) return chainEntry(i, firstDir, dirSectors);
            if (i < firstBig) return chainEntry(i, firstMiniStream, miniStreamSectors);
            return i < totalSectors ? big.at(i) : kFreeSect;
        });
    }

    void writeDifat(Sink& sink) {
        for (quint64 s = 0; s < difatSectors; ++s) {
            char* p = sink.space(kSectorSize);
            for (quint32 k = 0; k + 1 < kPerSector; ++k) {
                // The FAT occupies the sectors from 0, so a FAT sector's index is also its sector
                // number. The first kHeaderDifatCount of them are listed in the header, and this
                // table continues from there.
                const quint64 fatIndex = kHeaderDifatCount + s * (kPerSector - 1) + k;
                put32(p + 4 * k, fatIndex < fatSectors ? quint32(fatIndex) : kFreeSect);
            }
            put32(p + 4 * (kPerSector - 1),
                  s + 1 < difatSectors ? quint32(fatSectors + s + 1) : kEndOfChain);
        }
    }

    void writeMiniFat(Sink& sink) {
        Runs mini(*this, miniStreams, kMiniSectorSize);
        writeTable(sink, miniFatSectors,
                   [&](quint64 i) { return i < miniSectors ? mini.at(i) : kFreeSect; });
    }

    void writeDirectory(Sink& sink) {
        const quint64 slotCount = dirSectors * kDirPerSector;
        for (quint64 i = 0; i < slotCount; ++i) {
            char* p = sink.space(kDirEntrySize);
            std::memset(p, 0, kDirEntrySize);
            put32(p + 0x44, kNoStream);
            put32(p + 0x48, kNoStream);
            put32(p + 0x4C, kNoStream);
            // Unused slots in the last directory sector stay zero except for the three sibling and
            // child links, where zero would mean entry 0.
            if (i >= entries.size()) continue;
            const Out& o = entries[i];
            const QString name = i == 0 ? QStringLiteral("Root Entry") : o.element->name;
            for (qsizetype k = 0; k < name.size(); ++k) put16(p + 2 * k, name[k].unicode());
            // The length is in bytes and includes the terminating NUL: "Root Entry" gives 22. The
            // limit of 31 units per name keeps the text and its NUL below offset 0x40, where this
            // field starts.
            put16(p + 0x40, quint16((name.size() + 1) * 2));
            p[0x42] = char(i == 0 ? etRoot : o.storage ? etStorage : etStream);
            p[0x43] = char(o.color);
            put32(p + 0x44, o.left);
            put32(p + 0x48, o.right);
            put32(p + 0x4C, o.child);
            if (o.storage) {
                std::memcpy(p + 0x50, o.storage->clsid.constData(), 16);
                put32(p + 0x60, o.storage->stateBits);
                put64(p + 0x64, i == 0 ? 0 : o.storage->ctime);
                put64(p + 0x6C, o.storage->mtime);
            }
            if (i == 0 || !o.storage) {
                put32(p + 0x74, o.start);
                put64(p + 0x78, o.size);
            } else {
                put32(p + 0x74, 0);
            }
        }
    }

    bool writeStreamData(Sink& sink, const Out& o, quint64 unit, QString* error) {
        const quint64 padded = ceilDiv(o.size, unit) * unit;
        const StreamData& s = o.element->stream;
        // Bytes held in memory go straight to the sink. A stored stream that fits in a chunk is
        // read directly into the sink's space, saving a copy; a larger one goes through a
        // temporary array so that the sink's buffer does not grow beyond its chunk.
        if (!s.backing) {
            if (!sink.write(s.bytes.constData(), size_t(o.size))) return false;
        } else if (padded <= Sink::kChunk) {
            char* p = sink.space(size_t(o.size));
            if (!s.read(p, error)) return false;
        } else {
            QByteArray tmp;
            tmp.resize(qsizetype(o.size));
            if (!s.read(tmp.data(), error)) return false;
            if (!sink.write(tmp.constData(), size_t(o.size))) return false;
        }
        if (padded > o.size) std::memset(sink.space(size_t(padded - o.size)), 0, padded - o.size);
        return !sink.failed();
    }

    bool write(Sink& sink, QString* error) {
        writeHeader(sink);
        writeFat(sink);
        writeDifat(sink);
        writeMiniFat(sink);
        writeDirectory(sink);
        for (size_t i : miniStreams)
            if (!writeStreamData(sink, entries[i], kMiniSectorSize, error)) return fail(sink, error);
        const quint64 miniBytes = miniSectors * kMiniSectorSize;
        const quint64 miniPadded = miniStreamSectors * kSectorSize;
        // Fills the last sector of the mini stream so that the big streams start on a sector
        // boundary. Three mini sectors take 192 bytes, leaving 320 zero bytes to add.
        if (miniPadded > miniBytes)
            std::memset(sink.space(size_t(miniPadded - miniBytes)), 0, miniPadded - miniBytes);
        for (size_t i : bigStreams)
            if (!writeStreamData(sink, entries[i], kSectorSize, error)) return fail(sink, error);
        if (!sink.finish()) return fail(sink, error);
        return true;
    }

    // Sets the message only when the sink failed; otherwise the reason that the stream's read()
    // reported is kept.
    static bool fail(const Sink& sink, QString* error) {
        if (sink.failed() && error) *error = QStringLiteral("写入文件失败");
        return false;
    }
};

ImageWriter::ImageWriter(StorageNode& root) : d(std::make_unique<Impl>(root)) {}
ImageWriter::~ImageWriter() = default;

bool ImageWriter::layout(QString* error) { return d->layout(error); }

quint64 ImageWriter::imageSize() const { return quint64(kHeaderSize) + d->totalSectors * kSectorSize; }

bool ImageWriter::write(Sink& sink, QString* error) { return d->write(sink, error); }

// Must follow a successful write(), which still reads from the old backing or the bytes in memory;
// both are let go here. Entry 0 is skipped because the root has no element.
void ImageWriter::rebase(const std::shared_ptr<const Backing>& image) {
    for (size_t i = 1; i < d->entries.size(); ++i) {
        Impl::Out& o = d->entries[i];
        if (o.storage) continue;
        StreamData& s = o.element->stream;
        s.backing = image;
        s.start = o.start;
        s.size = o.size;
        s.mini = o.mini;
        s.bytes = QByteArray();
    }
}

}  // namespace qv::cfb::detail
