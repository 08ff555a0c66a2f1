#pragma once
// The value encoding of the 2003 edition's object streams and the reader's shared helpers.
// The edition computed in 80-bit extended floats; the reader keeps that width.

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

#include "platform/filer/filer.h"

namespace qv::edition2003 {

using Extended = long double;
static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "the 2003 reader needs the x87 extended float");

// A damaged or truncated stream: every reader turns it into a false result.
class EOrvikReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one object stream held in memory, with the edition's own rules where they differ
// from the filer's: an Integer takes tags 2 to 4 only, a Boolean consumes one tag and is true
// only for 9, an Extended is read into the full 80 bits.
class TOrvikReader {
public:
    explicit TOrvikReader(const QByteArray& bytes);
    ~TOrvikReader();
    TOrvikReader(const TOrvikReader&) = delete;
    TOrvikReader& operator=(const TOrvikReader&) = delete;

    qint32 ReadInteger();
    Extended ReadExtended();
    bool ReadBoolean();
    QString ReadString();
    // The market record's date: tag 17 (a double), else as an Extended.
    Extended ReadDateTime();
    // A 32-bit count of items that each take at least one byte: more than the bytes left
    // fails before anything is allocated; a negative count reads as none.
    qint32 ReadCount();
    // An Integer size followed by that many untagged bytes.
    QByteArray ReadSizedBytes();
    QByteArray ReadRaw(qint64 size);
    qint64 BytesLeft();

    // Object records nest; the depth is checked against a fixed bound by the object reader.
    int depth = 0;
    // The version of the most recent object header read; later gates of a book use it.
    qint32 lastHeaderVersion = 0;

private:
    quint8 peekTag();
    [[noreturn]] void fail(const char* what);

    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<filer::TReader> reader_;
};

// 1e-10 is added, then the value is rounded to `digits` decimals in double precision, halves
// to even; digits -1 answers the biased value.
Extended RoundDigits(int digits, Extended value);

// The general number form with 15 significant digits (answers of references).
QString FloatText(Extended value);
// A text as a number; false when it is none.
bool TextToExtended(const QString& text, Extended& value);

// Replaces the occurrences of a word that stand like a unit name (after a number or name,
// before an operator or the end); works on the code-page-936 bytes.
QString ReplaceUnitWord(const QString& text, const QString& word, const QString& replacement);

// Case-insensitive (ASCII letters only) containment and equality, as the edition compared.
bool ContainsAnsiCI(const QString& text, const QString& part);
bool SameAnsiText(const QString& a, const QString& b);
QString AnsiUpper(const QString& text);
QString AnsiLower(const QString& text);
// The reference with its first "[" and its first "]" removed.
QString StripBrackets(const QString& reference);
// The part after the first "." (empty when there is none).
QString AfterFirstDot(const QString& text);

}  // namespace qv::edition2003
