#include "platform/text/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace qv::text {

namespace {

// Qt's "GBK" converter goes through ICU (windows-936: 0x80 is the euro sign). Converters are
// cheap to reset but not to open, so each thread keeps one pair.
QStringEncoder& gbkEncoder() {
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    encoder.resetState();
    return encoder;
}

QStringDecoder& gbkDecoder() {
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    decoder.resetState();
    return decoder;
}

bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool isLead(uchar b) { return b >= 0x81 && b <= 0xFE; }
bool isTrail(uchar b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// True when the bytes end in a lead byte without its trail byte. The stateless decoder drops
// such a byte silently; callers put a replacement character in its place so the damage shows.
bool endsInLoneLead(const char* data, qsizetype size) {
    qsizetype i = 0;
    while (i < size) {
        const auto b = uchar(data[i]);
        if (isLead(b)) {
            if (i + 1 >= size) return true;
            i += isTrail(uchar(data[i + 1])) ? 2 : 1;
        } else {
            ++i;
        }
    }
    return false;
}

// The double-byte characters of the code page, as the converter decodes each pair on its own:
// index (lead - 0x81) * 191 + (trail - 0x40); 0 where the pair is not one character then
// (no character, the replacement character, half of a pair of surrogates). The code page
// carries no state from one character to the next, so a text of ASCII bytes and such pairs
// decodes to their characters in order; any other text goes through the converter whole.
constexpr int kTrails = 0xFF - 0x40;
const char16_t* pairTable() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(size_t(0xFF - 0x81) * kTrails, 0);
        QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
        // ASCII bytes stand for themselves; a converter that disagrees keeps the table empty.
        for (int b = 0; b < 0x80; ++b) {
            const char one = char(b);
            decoder.resetState();
            const QString c = decoder.decode(QByteArrayView(&one, 1));
            if (c.size() != 1 || c[0].unicode() != b)
                return t;
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (!isTrail(uchar(trail)))
                    continue;
                const char pair[2] = {char(lead), char(trail)};
                decoder.resetState();
                const QString c = decoder.decode(QByteArrayView(pair, 2));
                if (c.size() == 1 && c[0] != QChar(QChar::ReplacementCharacter) && !c[0].isSurrogate())
                    t[size_t(lead - 0x81) * kTrails + size_t(trail - 0x40)] = c[0].unicode();
            }
        return t;
    }();
    return table.data();
}

// The text of ASCII bytes and double-byte pairs of the table; false for anything else.
bool decodePairs(const char* data, qsizetype size, QString& text) {
    const char16_t* table = pairTable();
    text.resize(size);  // never more characters than bytes
    QChar* out = text.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < size;) {
        const auto b = uchar(data[i]);
        if (b < 0x80) {
            out[n++] = QChar(b);
            ++i;
            continue;
        }
        if (!isLead(b) || i + 1 >= size)
            return false;
        const auto t = uchar(data[i + 1]);
        if (t < 0x40 || t == 0xFF)
            return false;
        const char16_t c = table[size_t(b - 0x81) * kTrails + size_t(t - 0x40)];
        if (c == 0)
            return false;
        out[n++] = QChar(c);
        i += 2;
    }
    text.truncate(n);
    return true;
}

// Short texts repeat across the lines of a project (units, 规格型号, names of common
// resources): the last text decoded from the same bytes is handed out again, one shared
// instance in place of a copy per line. A small table per thread, overwritten as it goes.
constexpr qsizetype kShareBytes = 12;
constexpr size_t kShareSlots = 4096;
struct TShared {
    qsizetype Size = -1;  // no text yet
    char Bytes[kShareBytes];
    QString Text;
};
TShared* sharedSlot(const char* data, qsizetype size) {
    thread_local std::vector<TShared> shared(kShareSlots);
    // The size and the first and last four bytes (overlapping in short texts) pick the slot.
    uint32_t head = 0, tail = 0;
    const size_t four = size_t(std::min<qsizetype>(size, 4));
    std::memcpy(&head, data, four);
    std::memcpy(&tail, data + size - qsizetype(four), four);
    const uint32_t h = (head * 0x9E3779B1u) ^ (tail * 0x85EBCA77u) ^ uint32_t(size);
    return &shared[(h ^ (h >> 15)) & (kShareSlots - 1)];
}

QString decodeCp936(const char* data, qsizetype size) {
    QString text;
    if (decodePairs(data, size, text))
        return text;
    text = gbkDecoder().decode(QByteArrayView(data, size));
    if (endsInLoneLead(data, size)) text += QChar(QChar::ReplacementCharacter);
    return text;
}

}  // namespace

namespace {

// The code page's encoding of each character of the basic plane, as the converter encodes it
// on its own: 0 not asked yet, kThroughConverter where it is no pair of bytes that decodes
// back to the character (one byte, unmappable, a surrogate), else kPair | lead << 8 | trail.
// The converter carries no state between characters, so a text of ASCII and such characters
// encodes to their bytes in order, without loss; any other text goes through the converter
// whole. Shared by the threads: an entry is the same whichever thread fills it.
constexpr uint32_t kThroughConverter = 1;
constexpr uint32_t kPair = 0x10000;
std::atomic<uint32_t>* pairOfChar() {
    static std::atomic<uint32_t>* table = new std::atomic<uint32_t>[0x10000]();
    return table;
}

uint32_t encodedPair(char16_t c) {
    std::atomic<uint32_t>& slot = pairOfChar()[c];
    uint32_t v = slot.load(std::memory_order_relaxed);
    if (v != 0) return v;
    v = kThroughConverter;
    if (!QChar::isSurrogate(c)) {
        const QChar ch(c);
        const QByteArray b = gbkEncoder().encode(QStringView(&ch, 1));
        if (b.size() == 2 && isLead(uchar(b[0])) && decodeCp936(b.constData(), 2) == QStringView(&ch, 1))
            v = kPair | uint32_t(uchar(b[0])) << 8 | uint32_t(uchar(b[1]));
    }
    slot.store(v, std::memory_order_relaxed);
    return v;
}

// The bytes of a text whose characters are all ASCII or pairs; false for any other.
bool encodePairs(const QString& text, QByteArray& out) {
    out.resize(text.size() * 2);
    char* d = out.data();
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            *d++ = char(c);
            continue;
        }
        const uint32_t v = encodedPair(c);
        if (v == kThroughConverter) return false;
        *d++ = char(uchar(v >> 8));
        *d++ = char(uchar(v));
    }
    out.truncate(d - out.constData());
    return true;
}

}  // namespace

QByteArray toCp936(const QString& text, bool* lossless) {
    if (isAscii(text)) {
        if (lossless) *lossless = true;
        return text.toLatin1();
    }
    if (QByteArray pairs; encodePairs(text, pairs)) {
        if (lossless) *lossless = true;
        return pairs;
    }
    QByteArray bytes = gbkEncoder().encode(text);
    if (lossless) {
        // Only a round trip proves that nothing was lost: ICU may map some characters to
        // look-alikes without an error, and the error flag of Qt 6.4's ICU converter stays set
        // after resetState(), so it cannot be asked per call.
        *lossless = fromCp936(bytes) == text;
    }
    return bytes;
}

QByteArray toCp936(const QString& text) { return toCp936(text, nullptr); }

QString fromCp936(const char* data, qsizetype size) {
    if (size <= 0) return QString();
    if (size > kShareBytes) return decodeCp936(data, size);
    TShared* slot = sharedSlot(data, size);
    if (slot->Size != size || std::memcmp(slot->Bytes, data, size_t(size)) != 0) {
        slot->Size = size;
        std::memcpy(slot->Bytes, data, size_t(size));
        slot->Text = decodeCp936(data, size);
    }
    return slot->Text;
}

QString fromCp936(const QByteArray& bytes) { return fromCp936(bytes.constData(), bytes.size()); }

bool cp936CanHold(const QString& text) {
    bool lossless = false;
    toCp936(text, &lossless);
    return lossless;
}

QByteArray toGb2312(const QString& text) { return toCp936(text); }
QString fromGb2312(const QByteArray& bytes) { return fromCp936(bytes); }

qsizetype cp936Length(const QString& text) {
    if (isAscii(text)) return text.size();
    return toCp936(text).size();
}

QString cp936LeftBytes(const QString& text, qsizetype maxBytes) {
    if (maxBytes <= 0) return QString();
    if (text.size() <= maxBytes / 2) return text;  // no character takes more than two bytes
    // Every character becomes one unit of the code page: a byte below 0x81 (ASCII, '?' for
    // what the code page lacks, 0x80 for the euro sign) or a lead byte and its trail byte.
    const QByteArray bytes = toCp936(text);
    qsizetype byte = 0;
    qsizetype i = 0;
    while (i < text.size() && byte < bytes.size()) {
        const qsizetype units = (text.at(i).isHighSurrogate() && i + 1 < text.size()
                                 && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const qsizetype width = uchar(bytes[byte]) >= 0x81 ? 2 : 1;
        if (byte + width > maxBytes) break;
        byte += width;
        i += units;
    }
    return text.left(i);
}

namespace {

// The value of encoding="..." in an XML declaration at the start of the bytes, or empty.
QByteArray declaredEncoding(QByteArrayView bytes) {
    if (!bytes.startsWith("<?xml")) return {};
    qsizetype end = bytes.indexOf("?>");
    if (end < 0) end = std::min<qsizetype>(bytes.size(), 512);
    const QByteArrayView decl = bytes.first(end);
    qsizetype at = decl.indexOf("encoding");
    if (at < 0) return {};
    at += 8;
    while (at < decl.size() && (decl[at] == ' ' || decl[at] == '\t' || decl[at] == '\r'
                                || decl[at] == '\n'))
        ++at;
    if (at >= decl.size() || decl[at] != '=') return {};
    ++at;
    while (at < decl.size() && (decl[at] == ' ' || decl[at] == '\t')) ++at;
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\'')) return {};
    const char quote = decl[at++];
    const qsizetype close = decl.indexOf(quote, at);
    if (close < 0) return {};
    return decl.sliced(at, close - at).toByteArray().trimmed().toLower();
}

}  // namespace

QString decodeXmlBytes(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(view.sliced(3));
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16);  // reads and drops the byte-order mark
        return decoder.decode(view);
    }
    const QByteArray encoding = declaredEncoding(view);
    if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8")
        return QString::fromUtf8(bytes);
    if (encoding == "gb2312" || encoding == "gbk" || encoding == "cp936"
        || encoding == "windows-936" || encoding == "x-gbk" || encoding == "euc-cn")
        return fromCp936(bytes);
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid()) return QString::fromUtf8(bytes);
    return decoder.decode(view);
}

}  // namespace qv::text
