#include "platform/filer/filer.h"

#include "platform/filer/extended.h"
#include "platform/text/codepage.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

namespace qv::filer {

namespace {

constexpr qint64 kWriteChunk = 256 * 1024;  // the writer hands the device this much at once
constexpr qint64 kReadBlock = 64 * 1024;    // the reader asks the device for this much
constexpr qint64 kReadStepMax = 1024 * 1024;  // growth step of one long value being read

template <typename T>
void storeLE(char* out, T value) {
    using U = std::make_unsigned_t<T>;
    const auto u = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) out[i] = char(uint8_t(u >> (8 * i)));
}

template <typename T>
T loadLE(const char* in) {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = sizeof(T); i-- > 0;) u = U((u << 8) | uint8_t(in[i]));
    return static_cast<T>(u);
}

bool isIntegerTag(uint8_t tag) {
    return tag == vaInt8 || tag == vaInt16 || tag == vaInt32 || tag == vaInt64;
}

[[noreturn]] void wrongTag(uint8_t tag, const char* expected) {
    throw EReadError("Stream read error: value tag " + std::to_string(tag) + " where " + expected
                     + " is expected");
}

[[noreturn]] void endOfData() { throw EReadError("Stream read error: unexpected end of data"); }

}  // namespace

// ---- TWriter ----------------------------------------------------------------------------

TWriter::TWriter(QIODevice* device, TextMode mode) : device_(device), mode_(mode) {
    buffer_.reserve(kWriteChunk);
}

TWriter::~TWriter() {
    try {
        FlushBuffer();
    } catch (const EWriteError&) {
        // A destructor cannot report; callers that care call FlushBuffer() themselves.
    }
}

void TWriter::put(const void* data, qint64 size) {
    if (buffer_.size() + size > kWriteChunk) {
        FlushBuffer();
        if (size >= kWriteChunk) {  // large blocks go straight through
            if (device_->write(static_cast<const char*>(data), size) != size)
                throw EWriteError("Stream write error");
            return;
        }
    }
    buffer_.append(static_cast<const char*>(data), size);
}

void TWriter::FlushBuffer() {
    if (buffer_.isEmpty()) return;
    const qint64 written = device_->write(buffer_);
    const qint64 size = buffer_.size();
    buffer_.resize(0);  // keeps the allocation: clear() would give it back every chunk
    if (written != size) throw EWriteError("Stream write error");
}

void TWriter::WriteInteger(qint32 value) {
    char out[5];
    if (value >= -128 && value <= 127) {
        out[0] = char(vaInt8);
        out[1] = char(int8_t(value));
        put(out, 2);
    } else if (value >= -32768 && value <= 32767) {
        out[0] = char(vaInt16);
        storeLE<int16_t>(out + 1, int16_t(value));
        put(out, 3);
    } else {
        out[0] = char(vaInt32);
        storeLE<int32_t>(out + 1, value);
        put(out, 5);
    }
}

void TWriter::WriteInt64(qint64 value) {
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        WriteInteger(qint32(value));
        return;
    }
    char out[9];
    out[0] = char(vaInt64);
    storeLE<int64_t>(out + 1, value);
    put(out, 9);
}

void TWriter::WriteBoolean(bool value) { putTag(value ? vaTrue : vaFalse); }

void TWriter::WriteFloat(double value) {
    const Extended80 ext = doubleToExtended(value);
    char out[11];
    out[0] = char(vaExtended);
    std::memcpy(out + 1, ext.data(), ext.size());
    put(out, 11);
}

void TWriter::WriteSingle(float value) {
    char out[5];
    out[0] = char(vaSingle);
    storeLE<uint32_t>(out + 1, std::bit_cast<uint32_t>(value));
    put(out, 5);
}

void TWriter::WriteDate(double value) {
    char out[9];
    out[0] = char(vaDate);
    storeLE<uint64_t>(out + 1, std::bit_cast<uint64_t>(value));
    put(out, 9);
}

void TWriter::WriteString(const QString& value) {
    bool lossless = false;
    const QByteArray cp936 = text::toCp936(value, &lossless);
    if (!lossless) {
        WriteUTF8String(value);
        return;
    }
    if (mode_ == TextMode::Utf8WhenDiffers && value.toUtf8() != cp936) {
        WriteUTF8String(value);
        return;
    }
    WriteAnsiBytes(cp936);
}

void TWriter::WriteAnsiBytes(const QByteArray& cp936) {
    const qint64 size = cp936.size();
    if (size <= 255) {
        char out[2] = {char(vaString), char(uint8_t(size))};
        put(out, 2);
    } else {
        if (size > qint64(std::numeric_limits<uint32_t>::max()))
            throw EWriteError("Stream write error: string too long");
        char out[5];
        out[0] = char(vaLString);
        storeLE<uint32_t>(out + 1, uint32_t(size));
        put(out, 5);
    }
    put(cp936.constData(), size);
}

void TWriter::WriteWideString(const QString& value) {
    putTag(vaWString);
    char len[4];
    storeLE<uint32_t>(len, uint32_t(value.size()));
    put(len, 4);
    if constexpr (std::endian::native == std::endian::little) {
        put(value.utf16(), value.size() * 2);
    } else {
        for (QChar c : value) {
            char unit[2];
            storeLE<uint16_t>(unit, c.unicode());
            put(unit, 2);
        }
    }
}

void TWriter::WriteUTF8String(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    if (utf8.size() > qint64(std::numeric_limits<uint32_t>::max()))
        throw EWriteError("Stream write error: string too long");
    char out[5];
    out[0] = char(vaUTF8String);
    storeLE<uint32_t>(out + 1, uint32_t(utf8.size()));
    put(out, 5);
    put(utf8.constData(), utf8.size());
}

void TWriter::WriteChar(char value) {
    const char out[3] = {char(vaString), 1, value};
    put(out, 3);
}

void TWriter::WriteListBegin() { putTag(vaList); }
void TWriter::WriteListEnd() { putTag(vaNull); }

void TWriter::WriteBlock(const QByteArray& bytes) {
    if (bytes.size() > std::numeric_limits<qint32>::max())
        throw EWriteError("Stream write error: block too large for a 32-bit count");
    WriteInteger(qint32(bytes.size()));
    put(bytes.constData(), bytes.size());
}

void TWriter::WriteBlock64(const QByteArray& bytes) {
    WriteInt64(bytes.size());
    put(bytes.constData(), bytes.size());
}

void TWriter::WriteRaw(const char* data, qint64 size) {
    if (size > 0) put(data, size);
}

// ---- TReader ----------------------------------------------------------------------------

TReader::TReader(QIODevice* device) : device_(device) {}

TReader::~TReader() { FlushBuffer(); }

qint64 TReader::BytesLeft() {
    const qint64 buffered = buffer_.size() - pos_;
    if (device_->isSequential()) return buffered + device_->bytesAvailable();
    return buffered + std::max<qint64>(0, device_->size() - device_->pos());
}

void TReader::FlushBuffer() {
    const qint64 unread = buffer_.size() - pos_;
    if (unread > 0 && !device_->isSequential()) device_->seek(device_->pos() - unread);
    buffer_.clear();
    pos_ = 0;
}

// Makes at least `wanted` unread bytes available. The buffer only ever grows by bytes the
// device really delivered, so a length read from damaged data cannot force a huge allocation.
bool TReader::fill(qint64 wanted) {
    if (buffer_.size() - pos_ >= wanted) return true;
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    const bool sequential = device_->isSequential();
    if (!sequential && device_->size() - device_->pos() < wanted - buffer_.size()) return false;
    while (buffer_.size() < wanted) {
        const qint64 missing = wanted - buffer_.size();
        // Read ahead only where the position can be put back afterwards.
        qint64 step = sequential ? missing : std::max(missing, kReadBlock);
        step = std::min(step, std::max(kReadStepMax, kReadBlock));
        if (!sequential) step = std::min(step, device_->size() - device_->pos());
        if (step <= 0) return false;
        const qsizetype old = buffer_.size();
        buffer_.resize(old + step);
        const qint64 got = device_->read(buffer_.data() + old, step);
        buffer_.resize(old + std::max<qint64>(got, 0));
        if (got <= 0) return false;
    }
    return true;
}

// The buffered bytes are tested here before fill is called: nearly every value is read from
// the buffer, and this runs for every tag and value of a stream.
void TReader::take(void* data, qint64 size) {
    if (buffer_.size() - pos_ < size && !fill(size)) endOfData();
    std::memcpy(data, buffer_.constData() + pos_, size_t(size));
    pos_ += size;
}

uint8_t TReader::takeTag() {
    if (buffer_.size() - pos_ < 1 && !fill(1)) endOfData();
    return uint8_t(buffer_.constData()[pos_++]);
}

qint64 TReader::readLength32() {
    char len[4];
    take(len, 4);
    const qint64 size = loadLE<uint32_t>(len);
    if (size > BytesLeft()) throw EReadError("Stream read error: length beyond the end of data");
    return size;
}

TValueType TReader::NextValue() {
    if (buffer_.size() - pos_ < 1 && !fill(1)) endOfData();
    return TValueType(uint8_t(buffer_[pos_]));
}

bool TReader::EndOfList() { return NextValue() == vaNull; }

bool TReader::AtEnd() { return !fill(1); }

qint64 TReader::ReadInt64() {
    const uint8_t tag = takeTag();
    char in[8];
    switch (tag) {
        case vaInt8: take(in, 1); return int8_t(in[0]);
        case vaInt16: take(in, 2); return loadLE<int16_t>(in);
        case vaInt32: take(in, 4); return loadLE<int32_t>(in);
        case vaInt64: take(in, 8); return loadLE<int64_t>(in);
        default: wrongTag(tag, "an integer");
    }
}

qint32 TReader::ReadInteger() {
    const uint8_t tag = NextValue();
    if (!isIntegerTag(tag)) {
        takeTag();
        wrongTag(tag, "an integer");
    }
    const qint64 value = ReadInt64();
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw EReadError("Stream read error: integer out of the 32-bit range");
    return qint32(value);
}

bool TReader::ReadBoolean() {
    const uint8_t tag = takeTag();
    if (tag == vaTrue) return true;
    if (tag == vaFalse) return false;
    wrongTag(tag, "a Boolean");
}

// Float kinds take any integer in their place; otherwise the tag must be `expected`.
bool TReader::integerInPlaceOf(uint8_t expected, const char* what, qint64& integer) {
    const uint8_t tag = NextValue();
    if (isIntegerTag(tag)) {
        integer = ReadInt64();
        return true;
    }
    takeTag();
    if (tag != expected) wrongTag(tag, what);
    return false;
}

double TReader::ReadFloat() {
    // Nearly every float of a stream is an extended one already in the buffer.
    if (buffer_.size() - pos_ >= 11 && uint8_t(buffer_.constData()[pos_]) == vaExtended) {
        const auto* ext = reinterpret_cast<const uint8_t*>(buffer_.constData() + pos_ + 1);
        pos_ += 11;
        return extendedToDouble(ext);
    }
    qint64 integer = 0;
    if (integerInPlaceOf(vaExtended, "a float", integer)) return double(integer);
    uint8_t ext[10];
    take(ext, 10);
    return extendedToDouble(ext);
}

float TReader::ReadSingle() {
    qint64 integer = 0;
    if (integerInPlaceOf(vaSingle, "a single float", integer)) return float(integer);
    char in[4];
    take(in, 4);
    return std::bit_cast<float>(loadLE<uint32_t>(in));
}

double TReader::ReadDate() {
    qint64 integer = 0;
    if (integerInPlaceOf(vaDate, "a date", integer)) return double(integer);
    char in[8];
    take(in, 8);
    return std::bit_cast<double>(loadLE<uint64_t>(in));
}

QString TReader::ReadString() {
    const uint8_t tag = NextValue();
    takeTag();
    if (tag == vaString || tag == vaLString) {
        // Decoded from the buffer in place: the bytes ReadAnsiBytes would copy out first.
        qint64 size = 0;
        if (tag == vaString) {
            uint8_t len;
            take(&len, 1);
            size = len;
        } else {
            size = readLength32();
        }
        if (size == 0) return QString();
        // Bytes already buffered are within what is left.
        if (buffer_.size() - pos_ < size && (size > BytesLeft() || !fill(size))) endOfData();
        const QString value = text::fromCp936(buffer_.constData() + pos_, size);
        pos_ += size;
        return value;
    }
    if (tag == vaUTF8String) {
        const qint64 size = readLength32();
        if (!fill(size)) endOfData();
        const QString value = QString::fromUtf8(buffer_.constData() + pos_, size);
        pos_ += size;
        return value;
    }
    if (tag == vaWString) {
        char len[4];
        take(len, 4);
        const qint64 units = loadLE<uint32_t>(len);
        if (units * 2 > BytesLeft())
            throw EReadError("Stream read error: length beyond the end of data");
        if (!fill(units * 2)) endOfData();
        QString value(units, Qt::Uninitialized);
        const char* in = buffer_.constData() + pos_;
        for (qint64 i = 0; i < units; ++i) value[i] = QChar(loadLE<uint16_t>(in + 2 * i));
        pos_ += units * 2;
        return value;
    }
    wrongTag(tag, "a string");
}

QByteArray TReader::ReadAnsiBytes() {
    const uint8_t tag = NextValue();
    if (tag == vaUTF8String || tag == vaWString) return text::toCp936(ReadString());
    takeTag();
    qint64 size = 0;
    if (tag == vaString) {
        uint8_t len;
        take(&len, 1);
        size = len;
    } else if (tag == vaLString) {
        size = readLength32();
    } else {
        wrongTag(tag, "a string");
    }
    return ReadRaw(size);
}

char TReader::ReadChar() {
    const uint8_t tag = takeTag();
    if (tag != vaString) wrongTag(tag, "a character");
    uint8_t len;
    take(&len, 1);
    if (len == 0) return '\0';  // tolerated: some writers store an empty character this way
    if (len != 1) throw EReadError("Stream read error: a character longer than one byte");
    char value;
    take(&value, 1);
    return value;
}

void TReader::ReadListBegin() {
    const uint8_t tag = takeTag();
    if (tag != vaList) wrongTag(tag, "a list");
}

void TReader::ReadListEnd() {
    const uint8_t tag = takeTag();
    if (tag != vaNull) wrongTag(tag, "the end of a list");
}

QByteArray TReader::ReadBlock() {
    const qint32 size = ReadInteger();
    if (size < 0) throw EReadError("Stream read error: negative block size");
    return ReadRaw(size);
}

QByteArray TReader::ReadBlock64() {
    const qint64 size = ReadInt64();
    if (size < 0) throw EReadError("Stream read error: negative block size");
    return ReadRaw(size);
}

QByteArray TReader::ReadRaw(qint64 size) {
    if (size < 0) throw EReadError("Stream read error: negative size");
    if (size == 0) return QByteArray();
    if (size > BytesLeft() || !fill(size)) endOfData();
    QByteArray bytes(buffer_.constData() + pos_, size);
    pos_ += size;
    return bytes;
}

void TReader::SkipValue() {
    // Lists nest; an explicit depth keeps a deeply nested damaged stream off the call stack.
    qint64 depth = 0;
    do {
        const uint8_t tag = takeTag();
        qint64 size = 0;
        switch (tag) {
            case vaNull:
                if (depth == 0) return;  // a lone end-of-list marker is one value
                --depth;
                break;
            case vaList: ++depth; break;
            case vaFalse: case vaTrue: case vaNil: break;
            case vaInt8: size = 1; break;
            case vaInt16: size = 2; break;
            case vaInt32: case vaSingle: size = 4; break;
            case vaInt64: case vaDate: case vaDouble: case vaCurrency: size = 8; break;
            case vaExtended: size = 10; break;
            case vaString: case vaIdent: {
                uint8_t len;
                take(&len, 1);
                size = len;
                break;
            }
            case vaLString: case vaUTF8String: case vaBinary: size = readLength32(); break;
            case vaWString: size = readLength32() * 2; break;
            default: wrongTag(tag, "a value that can be skipped");
        }
        if (size > BytesLeft() || !fill(size)) endOfData();
        pos_ += size;
    } while (depth > 0);
}

}  // namespace qv::filer
