#pragma once
// Binary value encoding of the component framework's writer and reader: every value is a
// one-byte tag followed by its data, little-endian. Record streams of documents, report
// templates and side files are sequences of these values, so the bytes are a file format.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

class QIODevice;

namespace qv::filer {

// Value-kind tags.
enum TValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// A read that meets a wrong tag, the end of the data or an impossible length.
class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write that the device refused.
class EWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the writer stores texts.
enum class TextMode {
    // Code page 936 under tag 6 (up to 255 bytes) or 12; a text that code page 936 cannot
    // hold goes under tag 20 (UTF-8) so that no character is lost.
    Ansi,
    // Tag 20 for every text whose UTF-8 form differs from its code page 936 form, tag 6/12
    // for the rest (plain ASCII).
    Utf8WhenDiffers,
};

// Writes values to a device. Output is buffered and flushed by FlushBuffer() and by the
// destructor; the device position ends right after the last value written.
class TWriter {
public:
    explicit TWriter(QIODevice* device, TextMode mode = TextMode::Ansi);
    ~TWriter();
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

    void WriteInteger(qint32 value);   // tag 2, 3 or 4, the smallest that holds it
    void WriteInt64(qint64 value);     // as WriteInteger when it fits 32 bits, else tag 19
    void WriteBoolean(bool value);     // tag 8 or 9
    void WriteFloat(double value);     // tag 5, 80-bit extended
    void WriteSingle(float value);     // tag 15
    void WriteDate(double value);      // tag 17, days since 1899-12-30 as a double
    void WriteString(const QString& value);      // by the writer's TextMode
    void WriteAnsiBytes(const QByteArray& cp936); // bytes as they are, tag 6 or 12
    void WriteWideString(const QString& value);  // tag 18
    void WriteUTF8String(const QString& value);  // tag 20
    void WriteChar(char value);        // tag 6 of exactly one byte
    void WriteListBegin();             // tag 1
    void WriteListEnd();               // tag 0
    // Embedded block: a tagged integer byte count, then the raw bytes without a tag.
    void WriteBlock(const QByteArray& bytes);
    void WriteBlock64(const QByteArray& bytes);  // byte count through WriteInt64
    void WriteRaw(const char* data, qint64 size);
    void WriteRaw(const QByteArray& bytes) { WriteRaw(bytes.constData(), bytes.size()); }

    void FlushBuffer();
    TextMode textMode() const { return mode_; }
    void setTextMode(TextMode mode) { mode_ = mode; }

private:
    void put(const void* data, qint64 size);
    void putTag(uint8_t tag) { put(&tag, 1); }

    QIODevice* device_;
    TextMode mode_;
    QByteArray buffer_;
};

// Reads values from a device. The reader reads ahead in blocks; FlushBuffer() and the
// destructor put the device back right after the last value consumed.
class TReader {
public:
    explicit TReader(QIODevice* device);
    ~TReader();
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    TValueType NextValue();           // the next tag, not consumed
    bool EndOfList();                 // true when the next tag is vaNull
    bool AtEnd();                     // no bytes left

    qint32 ReadInteger();             // tags 2, 3, 4 (19 when the value fits 32 bits)
    qint64 ReadInt64();               // tags 2, 3, 4, 19
    bool ReadBoolean();               // tags 8, 9
    double ReadFloat();               // tag 5 or any integer tag
    float ReadSingle();               // tag 15 or any integer tag
    double ReadDate();                // tag 17 or any integer tag
    QString ReadString();             // tags 6, 12 (code page 936), 18 (UTF-16), 20 (UTF-8)
    QString ReadWideString() { return ReadString(); }
    QByteArray ReadAnsiBytes();       // tags 6, 12 as raw bytes; 18, 20 converted to code page 936
    char ReadChar();                  // tag 6 of one byte (a length of 0 reads as '\0')
    void ReadListBegin();             // tag 1
    void ReadListEnd();               // tag 0
    QByteArray ReadBlock();           // tagged count (bounded by the bytes left), then bytes
    QByteArray ReadBlock64();
    QByteArray ReadRaw(qint64 size);  // fails when fewer bytes are left
    void SkipValue();                 // one value of any supported tag

    qint64 BytesLeft();
    void FlushBuffer();

private:
    uint8_t takeTag();
    void take(void* data, qint64 size);
    bool fill(qint64 wanted);
    qint64 readLength32();
    bool integerInPlaceOf(uint8_t expected, const char* what, qint64& integer);

    QIODevice* device_;
    QByteArray buffer_;
    qint64 pos_ = 0;      // next unread byte within buffer_
};

}  // namespace qv::filer
