/*
 * Turns the two lists into bytes and back, with thin file functions around that. The ToBytes
 * functions write version, count and entries through one TWriter helper; the FromBytes functions
 * read the same fields in the same order, so a change on one side needs its match on the other.
 * Readers fill a scratch vector and move it into the caller's list as their last act.
 */
#include "tools/pricing/index/index_list_files.h"

#include "platform/filer/filer.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace qv::tools::pricing {

namespace {

// Version 2 is the one that carries the Cross flag. Raising this to 3 would make DcItemsFromBytes
// ignore the files written here.
constexpr int kDcVersion = 2;
constexpr int kZbxVersion = 1;
// A few hundred short entries at most; a larger file is not one of these lists.
constexpr qint64 kMaxListFile = 16 * 1024 * 1024;

// The writer holds back output in its own buffer, so it is flushed before the bytes are returned;
// otherwise the end of the list could be missing.
template <typename Write>
QByteArray toBytes(Write&& write) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filer::TWriter w(&buffer);
    write(w);
    w.FlushBuffer();
    return bytes;
}

// Each entry takes at least two bytes per value, so a count above the bytes left is damage.
bool countFits(filer::TReader& r, qint32 n) { return n >= 0 && n <= r.BytesLeft(); }

// The size is tested before readAll, so an oversized file is never taken into memory.
bool readFile(const QString& APath, QByteArray& ABytes) {
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxListFile)
        return false;
    ABytes = f.readAll();
    return true;
}

// A failed open or short write never reaches commit, and QSaveFile then leaves the existing target
// as it was.
bool writeFile(const QString& APath, const QByteArray& ABytes) {
    QSaveFile f(APath);
    return f.open(QIODevice::WriteOnly) && f.write(ABytes) == ABytes.size() && f.commit();
}

}  // namespace

QByteArray DcItemsToBytes(const std::vector<documents::TdcItem>& AItems) {
    return toBytes([&](filer::TWriter& w) {
        w.WriteInteger(kDcVersion);
        w.WriteInteger(qint32(AItems.size()));
        for (const documents::TdcItem& e : AItems) {
            w.WriteString(e.Number);
            w.WriteString(e.Unit);
            w.WriteBoolean(e.Cross);
        }
    });
}

QByteArray IndexItemsToBytes(const std::vector<documents::TBudgetIndexItem>& AItems) {
    return toBytes([&](filer::TWriter& w) {
        w.WriteInteger(kZbxVersion);
        w.WriteInteger(qint32(AItems.size()));
        for (const documents::TBudgetIndexItem& e : AItems) {
            w.WriteString(e.Name);
            w.WriteFloat(e.Value1);
            w.WriteFloat(e.Value2);
        }
    });
}

TListFileRead DcItemsFromBytes(const QByteArray& ABytes, std::vector<documents::TdcItem>& AItems) {
    // QBuffer needs a modifiable array, while the parameter is const; the copy shares its data and
    // costs little.
    QByteArray bytes = ABytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<documents::TdcItem> scratch;
    try {
        filer::TReader r(&buffer);
        const qint32 version = r.ReadInteger();
        if (version >= 3)
            return TListFileRead::Ignored;
        const qint32 n = r.ReadInteger();
        // Tested before the reserve: a count of 1000000 with 40 bytes left fails here instead of
        // asking for that much memory.
        if (!countFits(r, n))
            return TListFileRead::Failed;
        scratch.reserve(size_t(n));
        for (qint32 i = 0; i < n; ++i) {
            documents::TdcItem e;
            e.Number = r.ReadString();
            e.Unit = r.ReadString();
            // A version 1 entry has no flag in the stream, so reading one would eat into the next
            // entry; Cross keeps its default.
            if (version > 1)
                e.Cross = r.ReadBoolean();
            scratch.push_back(std::move(e));
        }
    } catch (const filer::EReadError&) {
        return TListFileRead::Failed;
    }
    AItems = std::move(scratch);
    return TListFileRead::Loaded;
}

TListFileRead IndexItemsFromBytes(const QByteArray& ABytes, std::vector<documents::TBudgetIndexItem>& AItems) {
    QByteArray bytes = ABytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<documents::TBudgetIndexItem> scratch;
    try {
        filer::TReader r(&buffer);
        r.ReadInteger();  // the version is read and not checked
        const qint32 n = r.ReadInteger();
        if (!countFits(r, n))
            return TListFileRead::Failed;
        scratch.reserve(size_t(n));
        for (qint32 i = 0; i < n; ++i) {
            documents::TBudgetIndexItem e;
            e.Name = r.ReadString();
            e.Value1 = r.ReadFloat();
            e.Value2 = r.ReadFloat();
            scratch.push_back(std::move(e));
        }
    } catch (const filer::EReadError&) {
        // A stream that ends early lands here, and the entries read so far are dropped with
        // scratch.
        return TListFileRead::Failed;
    }
    AItems = std::move(scratch);
    return TListFileRead::Loaded;
}

bool WriteDcFile(const QString& APath, const std::vector<documents::TdcItem>& AItems) {
    return writeFile(APath, DcItemsToBytes(AItems));
}

bool WriteIndexItemFile(const QString& APath, const std::vector<documents::TBudgetIndexItem>& AItems) {
    return writeFile(APath, IndexItemsToBytes(AItems));
}

// A file that cannot be opened or is too large gives Failed without touching AItems, the same as
// damaged content.
TListFileRead ReadDcFile(const QString& APath, std::vector<documents::TdcItem>& AItems) {
    QByteArray bytes;
    return readFile(APath, bytes) ? DcItemsFromBytes(bytes, AItems) : TListFileRead::Failed;
}

TListFileRead ReadIndexItemFile(const QString& APath, std::vector<documents::TBudgetIndexItem>& AItems) {
    QByteArray bytes;
    return readFile(APath, bytes) ? IndexItemsFromBytes(bytes, AItems) : TListFileRead::Failed;
}

}  // namespace qv::tools::pricing
