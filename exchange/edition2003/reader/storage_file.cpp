#include "exchange/edition2003/reader/storage_file.h"

#include "platform/archive/lh5_stream.h"
#include "platform/storage/compound_file.h"

#include <QFile>
#include <QtEndian>

namespace qv::edition2003 {

bool UnpackYs5(const QByteArray& file, QByteArray& unpacked) {
    unpacked.clear();
    if (file.size() < 4) return false;
    const qint32 size = qFromLittleEndian<qint32>(file.constData());
    if (size <= 0) return true;
    return archive::DecodeLh5(file.mid(4), size, unpacked);
}

TOrvikStorage::~TOrvikStorage() = default;

std::unique_ptr<TOrvikStorage> TOrvikStorage::Open(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    // The unpacked size is bounded, and so is what is worth reading of the packed file.
    if (f.size() > archive::kMaxLh5UnpackedSize) return nullptr;
    return FromFileBytes(f.readAll());
}

std::unique_ptr<TOrvikStorage> TOrvikStorage::FromFileBytes(const QByteArray& fileBytes) {
    QByteArray unpacked;
    if (!UnpackYs5(fileBytes, unpacked)) return nullptr;
    auto file = cfb::CompoundFile::fromBytes(unpacked.isEmpty() ? fileBytes : unpacked);
    if (!file) return nullptr;
    std::unique_ptr<TOrvikStorage> s(new TOrvikStorage);
    s->file_ = std::move(file);
    return s;
}

std::optional<QByteArray> TOrvikStorage::Stream(const QString& name) const {
    if (!file_ || !file_->root()) return std::nullopt;
    return file_->root()->readStream(name);
}

}  // namespace qv::edition2003
