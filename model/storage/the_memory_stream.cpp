/*
 * Keeps a growable byte array behind the QIODevice interface: the base class holds the position,
 * and the read and write overrides copy from and to the array at that position. Both constructors
 * open the device unbuffered, so a write reaches the array at once and Bytes() shows it without a
 * flush. Growth on writing goes through SetSize, which zeroes whatever it adds.
 */
#include "model/storage/the_memory_stream.h"

#include "model/core/custom_node.h"

#include <QFile>
#include <cstring>

namespace qv::model {

TtheMemoryStream::~TtheMemoryStream() {
    NotifyFreed(this);
}

TtheMemoryStream::TtheMemoryStream() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

TtheMemoryStream::TtheMemoryStream(const QByteArray& bytes) : fData(bytes) {
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

bool TtheMemoryStream::seek(qint64 pos) { return QIODevice::seek(pos); }

void TtheMemoryStream::SetSize(qint64 newSize) {
    if (newSize < 0)
        newSize = 0;
    const qint64 old = fData.size();
    fData.resize(newSize);
    // QByteArray::resize leaves added bytes uninitialised; growing from 10 to 16 clears bytes 10
    // to 15 here.
    if (newSize > old)
        std::memset(fData.data() + old, 0, size_t(newSize - old));
    if (pos() > newSize)
        QIODevice::seek(newSize);
}

void TtheMemoryStream::SetCapacity(qint64 capacity) {
    if (capacity > fData.capacity())
        fData.reserve(capacity);
}

void TtheMemoryStream::Clear() {
    fData.clear();
    QIODevice::seek(0);
}

void TtheMemoryStream::SetBytes(const QByteArray& bytes) {
    fData = bytes;
    QIODevice::seek(0);
}

bool TtheMemoryStream::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so the file's error state decides before the old
    // content is replaced.
    if (file.error() != QFileDevice::NoError)
        return false;
    SetBytes(bytes);
    return true;
}

qint64 TtheMemoryStream::readData(char* data, qint64 maxSize) {
    const qint64 p = pos();
    // Past the end the remainder is negative and qMax makes it 0. With 10 bytes, position 8 and a
    // request for 5, 2 bytes are copied.
    const qint64 n = qMin(maxSize, qMax<qint64>(0, fData.size() - p));
    if (n > 0)
        std::memcpy(data, fData.constData() + p, size_t(n));
    return n;
}

qint64 TtheMemoryStream::writeData(const char* data, qint64 size) {
    if (size <= 0)
        return 0;
    const qint64 p = pos();
    const qint64 end = p + size;
    if (end > fData.size()) {
        // The ordinary stream grows to exactly what the write needs.
        SetCapacity(end);
        SetSize(end);
    }
    std::memcpy(fData.data() + p, data, size_t(size));
    return size;
}

qint64 TFastMemoryStream::writeData(const char* data, qint64 size) {
    // Doubles the room first, then lets the base write. Capacity 64 and a write ending at 65
    // reserve 128; if doubling is still too little, the base reserves the exact end.
    const qint64 p = pos();
    if (p >= 0 && size >= 0 && p + size > fData.size() && Capacity() < p + size)
        SetCapacity(qMax<qint64>(Capacity() * 2, 64));
    return TtheMemoryStream::writeData(data, size);
}

}  // namespace qv::model
