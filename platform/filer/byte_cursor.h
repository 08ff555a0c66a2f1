#pragma once
// A bounded little-endian cursor over bytes the caller holds. Every read checks the bytes left
// first and raises E with the caller's message, so damaged data can never read past its end
// or make a reader allocate more than the data holds.
#include <QByteArray>
#include <QtEndian>

namespace qv::filer {

template <class E>
class TByteCursor {
public:
    // APos is the caller's position, advanced by every read.
    TByteCursor(const QByteArray& ABytes, qsizetype& APos, const char* ADamaged)
        : bytes_(ABytes), pos_(APos), damaged_(ADamaged) {}

    qsizetype left() const { return bytes_.size() - pos_; }
    void need(qsizetype n) const {
        if (n < 0 || n > left()) throw E(damaged_);
    }
    quint8 u8() {
        need(1);
        return quint8(bytes_[pos_++]);
    }
    template <typename T> T le() {
        need(qsizetype(sizeof(T)));
        const T v = qFromLittleEndian<T>(bytes_.constData() + pos_);
        pos_ += qsizetype(sizeof(T));
        return v;
    }
    QByteArray raw(qsizetype n) {
        need(n);
        QByteArray out = bytes_.mid(pos_, n);
        pos_ += n;
        return out;
    }
    // A block after its 32-bit length.
    QByteArray blob32() { return raw(qsizetype(le<quint32>())); }
    // Bytes up to a byte 0, which is consumed.
    QByteArray zeroTerminated() {
        const qsizetype end = bytes_.indexOf('\0', pos_);
        if (end < 0) throw E(damaged_);
        QByteArray out = bytes_.mid(pos_, end - pos_);
        pos_ = end + 1;
        return out;
    }

private:
    const QByteArray& bytes_;
    qsizetype& pos_;
    const char* damaged_;
};

}  // namespace qv::filer
