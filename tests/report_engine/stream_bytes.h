#pragma once
// Bytes that a writer puts on a device, for fixtures of streams.

#include <QBuffer>
#include <QByteArray>

template <typename Write>
QByteArray streamBytes(Write write) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(&buffer);
    return bytes;
}
