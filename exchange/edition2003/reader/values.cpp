/*
 * Decodes the tagged values of one object stream and supplies the number and text helpers used on
 * them. The reader looks at a tag, checks it against the wanted type and only then consumes the
 * value, so the calls must follow the order of the stream. Filer read errors caught on the way
 * leave as EOrvikReadError. The helpers keep no state of their own and fold case for ASCII letters
 * only.
 */
#include "exchange/edition2003/reader/values.h"

#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <cmath>
#include <cstring>

namespace qv::edition2003 {

TOrvikReader::TOrvikReader(const QByteArray& bytes) : bytes_(bytes) {
    // setData has no effect on an open QBuffer, so it comes before open. The filer reads through a
    // pointer to buffer_, which is declared before reader_ and therefore outlives it.
    buffer_.setData(bytes_);
    buffer_.open(QIODevice::ReadOnly);
    reader_ = std::make_unique<filer::TReader>(&buffer_);
}

TOrvikReader::~TOrvikReader() = default;

void TOrvikReader::fail(const char* what) { throw EOrvikReadError(what); }

// The tag stays in the stream: ReadExtended still finds it as the first of its 11 raw bytes.
quint8 TOrvikReader::peekTag() {
    try {
        return quint8(reader_->NextValue());
    } catch (const filer::EReadError&) {
        fail("end of stream");
    }
}

qint32 TOrvikReader::ReadInteger() {
    const quint8 tag = peekTag();
    // Relies on the tags from vaInt8 to vaInt32 being consecutive. A 64-bit integer is refused
    // here, though ReadExtended takes one.
    if (tag < filer::vaInt8 || tag > filer::vaInt32) fail("an integer expected");
    try {
        return reader_->ReadInteger();
    } catch (const filer::EReadError&) {
        fail("integer cut off");
    }
}

Extended TOrvikReader::ReadExtended() {
    const quint8 tag = peekTag();
    try {
        if (tag == filer::vaExtended) {
            // One tag byte plus the ten bytes of the number; the copy below starts at offset 1 to
            // leave the tag out.
            const QByteArray raw = reader_->ReadRaw(11);
            // x87 layout: 64-bit mantissa, then sign and exponent; the bytes are loaded as
            // they are so that no digit is lost on the way.
            long double value = 0;
            std::memcpy(&value, raw.constData() + 1, 10);
            return value;
        }
        if (tag >= filer::vaInt8 && tag <= filer::vaInt32) return Extended(reader_->ReadInteger());
        if (tag == filer::vaInt64) return Extended(reader_->ReadInt64());
    } catch (const filer::EReadError&) {
        fail("number cut off");
    }
    fail("a number expected");
}

bool TOrvikReader::ReadBoolean() {
    try {
        // The byte is consumed whatever it holds, and a value other than vaTrue reads as false
        // instead of failing.
        return quint8(reader_->ReadRaw(1)[0]) == filer::vaTrue;
    } catch (const filer::EReadError&) {
        fail("end of stream");
    }
}

QString TOrvikReader::ReadString() {
    const quint8 tag = peekTag();
    if (tag != filer::vaString && tag != filer::vaLString && tag != filer::vaWString &&
        tag != filer::vaUTF8String)
        fail("a text expected");
    try {
        return reader_->ReadString();
    } catch (const filer::EReadError&) {
        fail("text cut off");
    }
}

Extended TOrvikReader::ReadDateTime() {
    // Without the date tag the value goes through ReadExtended, which also accepts integers and
    // fails on anything that is no number.
    if (peekTag() == filer::vaDate) {
        try {
            return Extended(reader_->ReadDate());
        } catch (const filer::EReadError&) {
            fail("date cut off");
        }
    }
    return ReadExtended();
}

qint32 TOrvikReader::ReadCount() {
    const qint32 n = ReadInteger();
    if (n <= 0) return 0;
    if (qint64(n) > BytesLeft()) fail("count beyond the end of the stream");
    return n;
}

QByteArray TOrvikReader::ReadSizedBytes() {
    const qint32 size = ReadInteger();
    // A size of 0 or less consumes nothing beyond the size itself. A size of 5 with 3 bytes left
    // fails in ReadRaw.
    if (size <= 0) return {};
    return ReadRaw(size);
}

QByteArray TOrvikReader::ReadRaw(qint64 size) {
    if (size < 0 || size > BytesLeft()) fail("block beyond the end of the stream");
    try {
        return reader_->ReadRaw(size);
    } catch (const filer::EReadError&) {
        fail("block cut off");
    }
}

qint64 TOrvikReader::BytesLeft() { return reader_->BytesLeft(); }

Extended RoundDigits(int digits, Extended value) {
    // The bias lifts a half that sits on or just under the border: 2.345 to 2 digits becomes
    // 234.50000001 hundredths, then 235, so 2.35. Negative halves move towards zero by the same
    // step: -2.345 gives -2.34.
    const Extended biased = value + Extended(1e-10L);
    if (digits == -1) return biased;
    const double x = double(biased);
    static const double small[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
    // Digits outside the table use pow, and negative ones round left of the point: -2 has factor
    // 100, so 1234 becomes 1200. The value -1 never gets here.
    const double factor = digits >= 0 && digits <= 10 ? small[digits] : std::pow(10.0, -double(digits));
    const double scaled = x / factor;
    // Infinite, NaN and very large values (near the limit of a 64-bit integer) skip the rounding
    // and keep only the bias.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) return biased;
    const double rounded = std::nearbyint(scaled) * factor;  // default mode: halves to even
    if (!std::isfinite(rounded)) return biased;
    return Extended(rounded);
}

QString FloatText(Extended value) { return rtl::FloatToStr(double(value)); }

bool TextToExtended(const QString& text, Extended& value) {
    long double v = 0;
    // On failure the caller's value is left untouched.
    if (!rtl::TryStrToFloatExt(text, v)) return false;
    value = v;
    return true;
}

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Index of `word` in `text` from `from`, ASCII letters compared without case; -1 when none.
qsizetype findCI(const QByteArray& text, const QByteArray& word, qsizetype from) {
    // An empty word would match everywhere without advancing, so it counts as not found and the
    // callers' loops end.
    if (word.isEmpty()) return -1;
    for (qsizetype i = from; i + word.size() <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < word.size() && lowerAscii(text[i + k]) == lowerAscii(word[k])) ++k;
        if (k == word.size()) return i;
    }
    return -1;
}

QByteArray replaceAllCI(const QByteArray& text, const QByteArray& word, const QByteArray& by) {
    QByteArray out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype at = findCI(text, word, pos);
        if (at < 0) break;
        out += text.mid(pos, at - pos);
        out += by;
        pos = at + word.size();
    }
    out += text.mid(pos);
    return out;
}

// The two sets differ only in the bracket: ")" can close an expression after a unit, "(" can open
// one before it.
bool isOperatorAfter(char c) { return c == ')' || c == '*' || c == '+' || c == '-' || c == '/'; }
bool isOperatorBefore(char c) { return c == '(' || c == '*' || c == '+' || c == '-' || c == '/'; }

}  // namespace

namespace {
bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}
}  // namespace

QString ReplaceUnitWord(const QString& text, const QString& word, const QString& replacement) {
    // Bytes: the test of the character before an occurrence looks at the trailing byte of a
    // Chinese character, which is what keeps "米" inside "平米".
    if (word.isEmpty() || text.isEmpty()) return text;
    const bool asciiText = isAscii(text);
    // A word of Chinese characters has only bytes from 128 up, which a plain text lacks.
    if (asciiText && !isAscii(word)) return text;
    const QByteArray w = text::toCp936(word);
    const QByteArray rep = text::toCp936(replacement);
    if (w.isEmpty()) return text;
    static const QByteArray marker = QByteArray("\xFF<<0123456789>>\xFF");
    QByteArray rest = asciiText ? text.toLatin1() : text::toCp936(text);
    // Leaving here returns the original text, without a round trip through the code page.
    if (findCI(rest, w, 0) < 0) return text;
    QByteArray result;
    for (;;) {
        const qsizetype at = findCI(rest, w, 0);
        if (at < 0) {
            result += rest;
            break;
        }
        const qsizetype end = at + w.size();
        const bool atEnd = end == rest.size();
        // The end is tested first, as rest[end] does not exist there.
        const bool opAfter = !atEnd && isOperatorAfter(rest[end]);
        bool whole;
        if (at == 0) {
            // With nothing before it, only what follows decides. After a replacement the rest
            // starts at an operator or is empty.
            whole = atEnd || opAfter;
        } else {
            const char before = rest[at - 1];
            // The cast matters where char is signed: bytes from 128 up would be negative and pass
            // the test. For "m" in "2m+m" the first follows "2" and is replaced, the second
            // follows "+" and is kept.
            whole = !isOperatorBefore(before) && quint8(before) < 127 && (atEnd || opAfter);
        }
        if (whole) {
            result += rest.left(at);
            result += rep;
            rest = rest.mid(end);
        } else {
            // Hides the rejected match, since the next search starts at 0 again. The last line
            // puts the word back.
            rest = rest.left(at) + marker + rest.mid(end);
        }
    }
    return text::fromCp936(replaceAllCI(result, marker, w));
}

bool ContainsAnsiCI(const QString& text, const QString& part) {
    return AnsiUpper(text).contains(AnsiUpper(part));
}

bool SameAnsiText(const QString& a, const QString& b) { return AnsiUpper(a) == AnsiUpper(b); }

QString AnsiUpper(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return out;
}

QString AnsiLower(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return out;
}

// Each bracket is searched for on its own, so neither needs a partner: "[[x]]" gives "[x]" and
// "x]" gives "x".
QString StripBrackets(const QString& reference) {
    QString s = reference;
    const qsizetype open = s.indexOf(QLatin1Char('['));
    if (open >= 0) s.remove(open, 1);
    const qsizetype close = s.indexOf(QLatin1Char(']'));
    if (close >= 0) s.remove(close, 1);
    return s;
}

QString AfterFirstDot(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Later dots stay: "a.b.c" gives "b.c".
    return dot < 0 ? QString() : text.mid(dot + 1);
}

}  // namespace qv::edition2003
