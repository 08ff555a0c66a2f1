#pragma once
// Internal: the on-disk constants of compound files and the reader of an existing image.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace qv::cfb::detail {

constexpr quint32 kMaxRegSect = 0xFFFFFFFA;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr quint32 kMiniCutoff = 4096;
constexpr quint32 kMiniSectorSize = 64;
constexpr int kHeaderSize = 512;
constexpr int kHeaderDifatCount = 109;
constexpr int kDirEntrySize = 128;
constexpr int kMaxNameUnits = 31;
// Storages nest far less deeply in real files; the bound keeps recursive walks of a
// damaged or hostile directory off the end of the stack.
constexpr int kMaxDepth = 512;

extern const unsigned char kSignature[8];

enum EntryType : quint8 { etUnused = 0, etStorage = 1, etStream = 2, etRoot = 5 };

// The error texts of the layer, in one place so that they stay consistent.
namespace msg {
QString notCompound();
QString damaged(const char* what);  // "复合文件已损坏(<what>)"
QString truncated();
}  // namespace msg

struct DirEntry {
    QString name;
    quint8 type = etUnused;
    quint32 left = kNoStream;
    quint32 right = kNoStream;
    quint32 child = kNoStream;
    QByteArray clsid;  // 16 bytes
    quint32 stateBits = 0;
    quint64 ctime = 0;
    quint64 mtime = 0;
    quint32 start = kEndOfChain;
    quint64 size = 0;
};

struct Header {
    int majorVersion = 3;
    int sectorShift = 9;
    quint32 numFatSectors = 0;
    quint32 firstDirSector = kEndOfChain;
    quint32 firstMiniFatSector = kEndOfChain;
    quint32 numMiniFatSectors = 0;
    quint32 firstDifatSector = kEndOfChain;
    quint32 numDifatSectors = 0;
};

// Checks the first 512 bytes of a file; false with *error when they are no valid header.
bool parseHeader(const char* bytes, qint64 fileSize, Header& header, QString* error);

// The bytes of one compound file on disk (an open descriptor) or in memory, with its
// parsed allocation tables. Streams of an open file refer to it, and so do raw copies in
// other files, so it lives as long as the last of them.
class Backing {
public:
    // Takes ownership of fd (closed on failure too).
    static std::shared_ptr<Backing> openFd(int fd, QString* error);
    static std::shared_ptr<Backing> fromBytes(const QByteArray& bytes, QString* error);
    ~Backing();
    Backing(const Backing&) = delete;
    Backing& operator=(const Backing&) = delete;

    int fd() const { return fd_; }
    qint64 fileSize() const { return fileSize_; }
    const std::vector<DirEntry>& entries() const { return entries_; }
    void dropEntries() { std::vector<DirEntry>().swap(entries_); }

    // Reads the stream that starts at start into dst (size bytes); mini streams live in
    // the root entry's stream. Every chain walk is bounded and checked for loops.
    bool readStream(quint32 start, quint64 size, bool mini, char* dst, QString* error) const;

private:
    Backing() = default;
    bool parse(QString* error);
    bool readAt(quint64 offset, char* dst, quint64 length) const;
    bool readSectors(const std::vector<quint32>& sectors, char* dst, quint64 length,
                     QString* error) const;
    bool readTable(const std::vector<quint32>& sectors, std::vector<quint32>& table,
                   QString* error) const;
    // Follows table from start; need == 0 means up to the end of the chain.
    bool walk(const std::vector<quint32>& table, quint64 limit, quint32 start, quint64 need,
              std::vector<quint32>& out, QString* error) const;
    bool loadMiniStream(QString* error) const;

    int fd_ = -1;
    QByteArray bytes_;
    qint64 fileSize_ = 0;
    Header header_;
    quint32 sectorSize_ = 512;
    quint64 numSectors_ = 0;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    std::vector<DirEntry> entries_;
    quint32 miniStreamStart_ = kEndOfChain;
    quint64 miniStreamSize_ = 0;
    mutable bool miniLoaded_ = false;
    mutable QString miniError_;
    mutable std::vector<quint32> miniSectors_;
    mutable std::vector<quint32> stamps_;
    mutable quint32 stamp_ = 0;
};

}  // namespace qv::cfb::detail
