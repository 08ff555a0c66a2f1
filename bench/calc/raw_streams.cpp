/*
 * Walks the storages of a compound file depth first, inflates the zlib streams it meets into a
 * list the caller owns, and deflates such a list again for its total size. The writer and the
 * reader at the end handle whole files as plain bytes and share no state with the rest.
 */
#include "raw_streams.h"

#include "platform/storage/compound_file.h"

#include <QFile>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

namespace qv::bench {

void CollectCompressed(cfb::Storage* AStorage, QList<QByteArray>& APlain) {
    for (const cfb::ElementInfo& e : AStorage->elements()) {
        if (e.kind == cfb::ElementKind::Storage) {
            CollectCompressed(AStorage->openStorage(e.name), APlain);
            continue;
        }
        const std::optional<QByteArray> bytes = AStorage->readStream(e.name);
        // 0x78 is the usual first byte of a zlib header, for deflate with a 32K window; a stream
        // that starts otherwise is passed over.
        if (!bytes || bytes->size() < 2 || uchar(bytes->at(0)) != 0x78)
            continue;
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK)
            continue;
        // A first guess only: 1000 bytes get 4096, 5000 get 20000, and the loop doubles the buffer
        // whenever it is full.
        QByteArray plain(qMax<qsizetype>(bytes->size() * 4, 4096), Qt::Uninitialized);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes->constData()));
        zs.avail_in = uInt(bytes->size());
        int rc = Z_OK;
        while (rc == Z_OK) {
            if (zs.total_out == uLong(plain.size()))
                plain.resize(plain.size() * 2);
            // Worked out afresh each round, since a resize may have moved the buffer.
            zs.next_out = reinterpret_cast<Bytef*>(plain.data()) + zs.total_out;
            zs.avail_out = uInt(plain.size() - qsizetype(zs.total_out));
            rc = inflate(&zs, Z_NO_FLUSH);
        }
        // A cut-off or damaged stream leaves the loop with another code and adds nothing.
        if (rc == Z_STREAM_END) {
            plain.truncate(qsizetype(zs.total_out));
            APlain << plain;
        }
        inflateEnd(&zs);
    }
}

QList<QByteArray> CompressedStreamsOf(const QString& APath) {
    QList<QByteArray> plain;
    if (auto file = cfb::CompoundFile::open(APath, cfb::CompoundFile::Mode::ReadOnlyShared))
        CollectCompressed(file->root(), plain);
    return plain;
}

qint64 CompressAll(const QList<QByteArray>& APlain) {
    qint64 total = 0;
    for (const QByteArray& plain : APlain) {
        // Goes in as the capacity of out and comes back as the compressed size, which is what the
        // total adds up.
        uLongf bound = compressBound(uLong(plain.size()));
        QByteArray out(qsizetype(bound), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef*>(out.data()), &bound,
                  reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()),
                  Z_DEFAULT_COMPRESSION);
        total += qint64(bound);
    }
    return total;
}

bool RawWrite(const QByteArray& ABytes, const QString& ATarget) {
    const QByteArray target = QFile::encodeName(ATarget);
    const QByteArray temp = target + ".raw.tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd >= 0 && ::write(fd, ABytes.constData(), size_t(ABytes.size())) == ABytes.size() &&
           ::fsync(fd) == 0 && ::close(fd) == 0 && ::rename(temp.constData(), target.constData()) == 0;
}

QByteArray ReadAll(const QString& APath) {
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace qv::bench
