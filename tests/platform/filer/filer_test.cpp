/*
 * Pins down the tagged binary format that TWriter produces and TReader consumes. One table pairs
 * each write call with its exact bytes and a matching read, and several tests reuse it: for both
 * directions, for every truncated prefix and for skipping. Further tests feed hand-made or random
 * bytes to the reader, where EReadError is the one accepted failure. The last group concerns
 * buffering: both classes hold data between themselves and the device, so the tests check where
 * the device stands after a flush or after the reader is gone.
 */
#include "platform/filer/filer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace qv::filer;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Runs a write function against a fresh in-memory device and returns what reached it.
// TextMode::Ansi applies unless a test asks for the other mode.
QByteArray written(const std::function<void(TWriter&)>& write,
                   TextMode mode = TextMode::Ansi) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the writer before bytes is returned. Nothing here calls
        // FlushBuffer, so the helper depends on the destructor to pass on what is still buffered.
        TWriter writer(&buffer, mode);
        write(writer);
    }
    return bytes;
}

// The 1-byte length or 4-byte length string header followed by `n` copies of a byte.
QByteArray repeated(const char* header, int n, char c) {
    return QByteArray::fromHex(header) + QByteArray(n, c);
}

// A reader over its own copy of some bytes.
struct TBytesReader {
    // Members are built in declaration order: buffer points at data and reader points at buffer,
    // so that order must stay. The reader exists before the buffer is opened in the constructor
    // body, and reading starts only afterwards. On destruction the reader goes first, while its
    // device is still alive.
    explicit TBytesReader(const QByteArray& bytes) : data(bytes), buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
    TReader reader{&buffer};
};

// One value of the format. The bytes are written out by hand instead of taken from the writer, so
// a matching mistake in writer and reader can't cancel out. The check function must read the whole
// value, because the truncation test expects it to throw for every shorter prefix.
struct Golden {
    const char* name;
    std::function<void(TWriter&)> write;
    QByteArray bytes;
    std::function<void(TReader&)> check;  // reads the value back and compares
};

// Integers take the narrowest tag that holds them: 2 for one byte, 3 for two, 4 for four and 19
// (hex 13) for eight, so the rows sit on both sides of each limit. For example, 127 is 027f but
// 128 is 038000. WriteInt64 narrows in the same way, which is why 5 is 0205 and -40000 needs only
// four payload bytes.
std::vector<Golden> goldenTable() {
    // A length up to 255 fits the one-byte header of tag 6, and 256 needs the four-byte header of
    // tag 12. These two strings stand on either side of that limit.
    const QString s255(255, QLatin1Char('x'));
    const QString s256(256, QLatin1Char('x'));
    // The hex text doubles as the row's name, so a failure trace shows the bytes concerned.
    auto integer = [](qint32 v, const char* hex) {
        return Golden{hex, [v](TWriter& w) { w.WriteInteger(v); }, QByteArray::fromHex(hex),
                      [v](TReader& r) { EXPECT_EQ(r.ReadInteger(), v); }};
    };
    auto int64 = [](qint64 v, const char* hex) {
        return Golden{hex, [v](TWriter& w) { w.WriteInt64(v); }, QByteArray::fromHex(hex),
                      [v](TReader& r) { EXPECT_EQ(r.ReadInt64(), v); }};
    };
    // The length counts encoded bytes, not characters: 127 double-byte characters plus one x make
    // 255 and stay under tag 6, while 128 of them make 256 and move to tag 12. Under tag 20 it
    // counts UTF-8 bytes, 1 + 4 = 5 for a letter and an emoji. Wide strings count 16-bit units
    // instead, so two characters with four payload bytes have length 2.
    auto text = [](QString v, QByteArray bytes, const char* name) {
        return Golden{name, [v](TWriter& w) { w.WriteString(v); }, bytes,
                      [v](TReader& r) { EXPECT_EQ(r.ReadString(), v); }};
    };
    return {
        integer(0, "0200"),
        integer(-1, "02ff"),
        integer(127, "027f"),
        integer(-128, "0280"),
        integer(128, "038000"),
        integer(-129, "037fff"),
        integer(32767, "03ff7f"),
        integer(-32768, "030080"),
        integer(32768, "0400800000"),
        integer(-32769, "04ff7fffff"),
        integer(std::numeric_limits<qint32>::max(), "04ffffff7f"),
        integer(std::numeric_limits<qint32>::min(), "0400000080"),
        int64(5, "0205"),
        int64(-40000, "04c063ffff"),
        int64(qint64(1) << 31, "130000008000000000"),
        int64(-(qint64(1) << 31) - 1, "13ffffff7fffffffff"),
        int64(std::numeric_limits<qint64>::max(), "13ffffffffffffff7f"),
        int64(std::numeric_limits<qint64>::min(), "130000000000000080"),
        {"false", [](TWriter& w) { w.WriteBoolean(false); }, QByteArray::fromHex("08"),
         [](TReader& r) { EXPECT_FALSE(r.ReadBoolean()); }},
        {"true", [](TWriter& w) { w.WriteBoolean(true); }, QByteArray::fromHex("09"),
         [](TReader& r) { EXPECT_TRUE(r.ReadBoolean()); }},
        {"float 1.5", [](TWriter& w) { w.WriteFloat(1.5); },
         QByteArray::fromHex("0500000000000000c0ff3f"),
         [](TReader& r) { EXPECT_EQ(r.ReadFloat(), 1.5); }},
        {"float -0", [](TWriter& w) { w.WriteFloat(-0.0); },
         QByteArray::fromHex("0500000000000000000080"),
         [](TReader& r) { EXPECT_TRUE(std::signbit(r.ReadFloat())); }},
        {"float inf", [](TWriter& w) { w.WriteFloat(HUGE_VAL); },
         QByteArray::fromHex("050000000000000080ff7f"),
         [](TReader& r) { EXPECT_EQ(r.ReadFloat(), HUGE_VAL); }},
        {"single 1.5", [](TWriter& w) { w.WriteSingle(1.5f); }, QByteArray::fromHex("0f0000c03f"),
         [](TReader& r) { EXPECT_EQ(r.ReadSingle(), 1.5f); }},
        {"date 1.25", [](TWriter& w) { w.WriteDate(1.25); },
         QByteArray::fromHex("11000000000000f43f"),
         [](TReader& r) { EXPECT_EQ(r.ReadDate(), 1.25); }},
        text(QString(), QByteArray::fromHex("0600"), "empty string"),
        text(QStringLiteral("ab"), QByteArray::fromHex("06026162"), "ascii"),
        text(u8("工程"), QByteArray::fromHex("0604b9a4b3cc"), "cp936"),
        text(s255, repeated("06ff", 255, 'x'), "255 bytes"),
        text(s256, repeated("0c00010000", 256, 'x'), "256 bytes"),
        text(QString(127, QChar(0x5DE5)) + QLatin1Char('x'),
             QByteArray::fromHex("06ff") + QByteArray("\xb9\xa4").repeated(127) + "x",
             "255 bytes of double-byte characters"),
        text(QString(128, QChar(0x5DE5)),
             QByteArray::fromHex("0c00010000") + QByteArray("\xb9\xa4").repeated(128),
             "256 bytes of double-byte characters"),
        text(u8("a😀"), QByteArray::fromHex("1405000000") + u8("a😀").toUtf8(),
             "not in cp936 goes under 20"),
        text(u8("한"), QByteArray::fromHex("1403000000ed959c"), "hangul under 20"),
        {"wide", [](TWriter& w) { w.WriteWideString(u8("工a")); },
         QByteArray::fromHex("1202000000e55d6100"),
         [](TReader& r) { EXPECT_EQ(r.ReadWideString(), u8("工a")); }},
        {"utf8", [](TWriter& w) { w.WriteUTF8String(u8("工")); },
         QByteArray::fromHex("1403000000e5b7a5"),
         [](TReader& r) { EXPECT_EQ(r.ReadString(), u8("工")); }},
        {"ansi bytes", [](TWriter& w) { w.WriteAnsiBytes(QByteArray("\xb9\xa4", 2)); },
         QByteArray::fromHex("0602b9a4"),
         [](TReader& r) { EXPECT_EQ(r.ReadAnsiBytes(), QByteArray("\xb9\xa4", 2)); }},
        {"char", [](TWriter& w) { w.WriteChar('A'); }, QByteArray::fromHex("060141"),
         [](TReader& r) { EXPECT_EQ(r.ReadChar(), 'A'); }},
        {"empty char", [](TWriter& w) { w.WriteChar('\0'); }, QByteArray::fromHex("060100"),
         [](TReader& r) { EXPECT_EQ(r.ReadChar(), '\0'); }},
        {"list", [](TWriter& w) { w.WriteListBegin(); w.WriteInteger(1); w.WriteListEnd(); },
         QByteArray::fromHex("01020100"),
         [](TReader& r) {
             // EndOfList only looks at the next tag: after it returns true, ReadListEnd still has
             // the closing 00 to consume.
             r.ReadListBegin();
             EXPECT_FALSE(r.EndOfList());
             EXPECT_EQ(r.ReadInteger(), 1);
             EXPECT_TRUE(r.EndOfList());
             r.ReadListEnd();
         }},
        {"block", [](TWriter& w) { w.WriteBlock(QByteArray("xyz")); },
         QByteArray::fromHex("0203") + "xyz",
         [](TReader& r) { EXPECT_EQ(r.ReadBlock(), QByteArray("xyz")); }},
        {"empty block", [](TWriter& w) { w.WriteBlock(QByteArray()); }, QByteArray::fromHex("0200"),
         [](TReader& r) { EXPECT_EQ(r.ReadBlock(), QByteArray()); }},
        {"block64", [](TWriter& w) { w.WriteBlock64(QByteArray(200, 'b')); },
         QByteArray::fromHex("03c800") + QByteArray(200, 'b'),
         [](TReader& r) { EXPECT_EQ(r.ReadBlock64(), QByteArray(200, 'b')); }},
    };
}

}  // namespace

TEST(Filer, GoldenBytesAndReadBack) {
    for (const Golden& g : goldenTable()) {
        SCOPED_TRACE(g.name);
        // The bytes that were just written are read back, not the table's copy. AtEnd then proves
        // that the read took the complete value and left nothing over.
        const QByteArray bytes = written(g.write);
        EXPECT_EQ(bytes.toHex(), g.bytes.toHex());
        TBytesReader in(bytes);
        g.check(in.reader);
        EXPECT_TRUE(in.reader.AtEnd());
    }
}

TEST(Filer, TruncatedValuesFailTheRead) {
    for (const Golden& g : goldenTable()) {
        SCOPED_TRACE(g.name);
        // The cut starts at 0, so the empty stream is tested as well, and stops one byte short of
        // the full value. A missing tag, a partial length and a partial payload must all end in
        // the same exception type.
        for (qsizetype cut = 0; cut < g.bytes.size(); ++cut) {
            TBytesReader in(g.bytes.left(cut));
            EXPECT_THROW(g.check(in.reader), EReadError) << "cut at " << cut;
        }
    }
}

TEST(Filer, SkipValueSkipsEveryGoldenValue) {
    // Blocks are a count and raw bytes, not one self-describing value: left out here.
    QByteArray data;
    // Counts the values appended to data, since the bytes alone don't show where one value ends
    // and the next begins.
    size_t values = 0;
    for (const Golden& g : goldenTable()) {
        // The row names decide here: a new block row needs "block" in its name, or its raw bytes
        // would be taken for tags.
        if (std::string(g.name).find("block") != std::string::npos) continue;
        data += g.bytes;
        ++values;
    }
    // The outer list holds one inner list with 1, 256 and an empty string: 01, 01, 0201, 030001,
    // 0600, then two closing zeros. The byte 09 after them is the boolean.
    data += QByteArray::fromHex("010102010300010600000009");  // nested lists, then true
    TBytesReader in(data);
    TReader& reader = in.reader;
    // The extra call takes the whole nested list at once. If any skip were a byte too short or too
    // long, the boolean behind it would not be found.
    for (size_t i = 0; i < values + 1; ++i) reader.SkipValue();
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_TRUE(reader.AtEnd());
}

// Utf8WhenDiffers keeps the short tag 6 when both encodings give the same bytes, as for abc. A
// character that cp936 encodes differently moves to tag 20, and one that cp936 lacks uses tag 20
// in either mode.
TEST(Filer, TextModes) {
    struct Case {
        const char* text;
        const char* ansi;
        const char* utf8WhenDiffers;
    } cases[] = {
        {"abc", "0603616263", "0603616263"},
        {"工", "0602b9a4", "1403000000e5b7a5"},
        {"😀", "1404000000f09f9880", "1404000000f09f9880"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = u8(c.text);
        EXPECT_EQ(written([&](TWriter& w) { w.WriteString(text); }).toHex(), QByteArray(c.ansi));
        EXPECT_EQ(written([&](TWriter& w) { w.WriteString(text); }, TextMode::Utf8WhenDiffers)
                      .toHex(),
                  QByteArray(c.utf8WhenDiffers));
    }
}

// ReadAnsiBytes converts to cp936 whatever the stored encoding was, so the same character comes
// back as b9a4 from all four tags. A character without a cp936 form becomes one question mark,
// although the emoji takes two UTF-16 units.
TEST(Filer, StringsOfEveryTagReadAsAnsiBytes) {
    struct Case {
        const char* bytes;
        QByteArray ansi;
    } cases[] = {
        {"0602b9a4", QByteArray("\xb9\xa4")},
        {"0c02000000b9a4", QByteArray("\xb9\xa4")},
        {"1201000000e55d", QByteArray("\xb9\xa4")},
        {"1403000000e5b7a5", QByteArray("\xb9\xa4")},
        {"1404000000f09f9880", QByteArray("?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TBytesReader in(QByteArray::fromHex(c.bytes));
        EXPECT_EQ(in.reader.ReadAnsiBytes(), c.ansi);
    }
}

// Every reader against every tag: the accepted ones read, all others fail.
TEST(Filer, WrongTagsFailEveryReader) {
    using Read = std::function<void(TReader&)>;
    // The numeric readers share these four tags: a number may be stored as an integer even where a
    // float, single or date is expected. The reverse isn't allowed, nor is one floating type in
    // place of another.
    const std::vector<int> ints = {vaInt8, vaInt16, vaInt32, vaInt64};
    auto with = [](std::vector<int> tags, std::initializer_list<int> more) {
        tags.insert(tags.end(), more);
        return tags;
    };
    struct Kind {
        const char* name;
        Read read;
        std::vector<int> accepted;
    } kinds[] = {
        {"ReadInteger", [](TReader& r) { r.ReadInteger(); }, ints},
        {"ReadInt64", [](TReader& r) { r.ReadInt64(); }, ints},
        {"ReadBoolean", [](TReader& r) { r.ReadBoolean(); }, {vaFalse, vaTrue}},
        {"ReadFloat", [](TReader& r) { r.ReadFloat(); }, with(ints, {vaExtended})},
        {"ReadSingle", [](TReader& r) { r.ReadSingle(); }, with(ints, {vaSingle})},
        {"ReadDate", [](TReader& r) { r.ReadDate(); }, with(ints, {vaDate})},
        {"ReadString", [](TReader& r) { r.ReadString(); },
         {vaString, vaLString, vaWString, vaUTF8String}},
        {"ReadAnsiBytes", [](TReader& r) { r.ReadAnsiBytes(); },
         {vaString, vaLString, vaWString, vaUTF8String}},
        {"ReadChar", [](TReader& r) { r.ReadChar(); }, {vaString}},
        {"ReadListBegin", [](TReader& r) { r.ReadListBegin(); }, {vaList}},
        {"ReadListEnd", [](TReader& r) { r.ReadListEnd(); }, {vaNull}},
        {"ReadBlock", [](TReader& r) { r.ReadBlock(); }, ints},
        {"ReadBlock64", [](TReader& r) { r.ReadBlock64(); }, ints},
    };
    for (const Kind& k : kinds) {
        // All 256 tag values are tried with each reader, so tags the format doesn't define are
        // covered too. ReadChar accepts tag 6 with length 0, which means that an empty string is
        // no error there.
        for (int tag = 0; tag <= 255; ++tag) {
            SCOPED_TRACE(std::string(k.name) + " tag " + std::to_string(tag));
            // Zero payload: every accepted tag then holds 0, an empty string or a 0-byte block.
            TBytesReader in(QByteArray(1, char(tag)) + QByteArray(16, '\0'));
            const bool accepted =
                std::find(k.accepted.begin(), k.accepted.end(), tag) != k.accepted.end();
            if (accepted)
                EXPECT_NO_THROW(k.read(in.reader));
            else
                EXPECT_THROW(k.read(in.reader), EReadError);
        }
    }
}

// The declared length has to be compared with the bytes that are left before memory is reserved
// for it. EXPECT_THROW accepts EReadError alone, so a std::bad_alloc from reserving first would
// fail the test. Lengths with the top bit set also must not turn into negative or small numbers on
// the way.
TEST(Filer, ImpossibleLengthsFailWithoutAllocating) {
    const auto readString = [](TReader& r) { r.ReadString(); };
    const auto readBlock = [](TReader& r) { r.ReadBlock(); };
    const auto readBlock64 = [](TReader& r) { r.ReadBlock64(); };
    const auto skip = [](TReader& r) { r.SkipValue(); };
    struct Case {
        const char* hex;
        std::function<void(TReader&)> read;
    } cases[] = {
        {"0cffffff7f", readString},        // long string of 2 GB in 5 bytes
        {"0cffffffff41", readString},      // long string of 4 GB
        {"0cffffffff41", skip},
        {"12ffffffff4100", readString},    // wide string of 4 G units
        {"12ffffff7f4100", skip},          // wide string whose byte count passes 32 bits
        {"14ffffffff", readString},        // UTF-8 string of 4 GB
        {"14ffffffff", skip},
        {"0603ab", readString},            // short string cut short
        {"04ffffff7f41", readBlock},       // block of 2 GB
        {"02ff41", readBlock},             // negative block size
        {"13ffffffffffffff7f", readBlock64},  // block of 2^63 - 1 bytes
        {"13ffffffffffffffff", readBlock64},  // negative 64-bit size
        {"0101010101", skip},              // lists that never end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        TBytesReader in(QByteArray::fromHex(c.hex));
        EXPECT_THROW(c.read(in.reader), EReadError);
    }
}

TEST(Filer, IntegerReadersCheckTheRange) {
    // The second read succeeding shows that a value out of range is still consumed whole: the
    // reader stands at the next tag after the throw.
    TBytesReader in(QByteArray::fromHex("130000008000000000130500000000000000"));
    EXPECT_THROW(in.reader.ReadInteger(), EReadError);  // 2^31 under tag 19
    EXPECT_EQ(in.reader.ReadInteger(), 5);              // a small value under tag 19 is fine

    // Integers in the place of floats are converted by value. The last one has the bit pattern of
    // the double 1.0, and the expected 4607182418800017408 proves that its bits aren't
    // reinterpreted.
    TBytesReader floats(QByteArray::fromHex("0205030001040000010013000000000000f03f"));
    EXPECT_EQ(floats.reader.ReadFloat(), 5.0);
    EXPECT_EQ(floats.reader.ReadSingle(), 256.0f);
    EXPECT_EQ(floats.reader.ReadDate(), 65536.0);
    EXPECT_EQ(floats.reader.ReadFloat(), 4607182418800017408.0);
}

// Floats read from the middle of a buffered stream (the common case inside a record) give the
// same values as floats read alone, and one cut short at the end still fails.
TEST(Filer, FloatsAmongOtherValuesReadAsAlone) {
    // The last float has its tag and 8 of its 10 payload bytes: the mantissa is complete, but the
    // sign and exponent are missing.
    const QByteArray stream = QByteArray::fromHex("0207"                    // integer 7
                                                  "0500000000000000c0ff3f"  // 1.5
                                                  "0500000000000000000080"  // -0
                                                  "0203"                    // 3 in a float's place
                                                  "050000000000000080ff7f"  // infinity
                                                  "0500000000000000c0");    // cut short
    TBytesReader in(stream);
    EXPECT_EQ(in.reader.ReadInteger(), 7);
    EXPECT_EQ(in.reader.ReadFloat(), 1.5);
    const double negativeZero = in.reader.ReadFloat();
    // -0 compares equal to 0, so the sign has to be tested separately.
    EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
    EXPECT_EQ(in.reader.ReadFloat(), 3.0);
    EXPECT_EQ(in.reader.ReadFloat(), HUGE_VAL);
    EXPECT_THROW(in.reader.ReadFloat(), EReadError);
}

// Records are read with a reader and the rest of the stream with raw reads or another reader:
// the device position must end right after the last value consumed, however far the reader
// read ahead.
TEST(Filer, ReaderPutsTheDeviceBackAfterTheLastValue) {
    // 300 KB is meant to be large next to a read buffer, so that the block, the small values
    // around it and the raw bytes can't be treated alike.
    const QByteArray big(300 * 1024, 'z');
    const QByteArray bytes = written([&](TWriter& w) {
        w.WriteInteger(139);
        w.WriteBlock(big);
        w.WriteString(QStringLiteral("after"));
        // WriteRaw adds neither tag nor length, so no reader call can take these three bytes. They
        // have to be read from the device itself.
        w.WriteRaw("RAW", 3);
        w.WriteInteger(7);
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("values.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    QByteArray data = bytes;
    QBuffer buffer(&data);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // The same steps run on memory and on a real file, since the position must come out the same
    // on both.
    for (QIODevice* device : {static_cast<QIODevice*>(&buffer), static_cast<QIODevice*>(&file)}) {
        SCOPED_TRACE(device == &file ? "file" : "buffer");
        {
            // The end of this scope destroys the reader, and only that moves the device back from
            // wherever reading ahead had taken it. Without it the raw read below would start too
            // far on.
            TReader reader(device);
            EXPECT_EQ(reader.ReadInteger(), 139);
            EXPECT_EQ(reader.ReadBlock(), big);
            EXPECT_EQ(reader.ReadString(), QStringLiteral("after"));
            EXPECT_GT(reader.BytesLeft(), 0);
        }
        EXPECT_EQ(device->read(3), QByteArray("RAW"));
        {
            TReader reader(device);
            // What is left is the integer 7 as 0207, two bytes, so the count must begin at the
            // device's current position and not at the start of the stream.
            EXPECT_EQ(reader.BytesLeft(), 2);
            EXPECT_EQ(reader.ReadInteger(), 7);
            EXPECT_TRUE(reader.AtEnd());
            EXPECT_THROW(reader.NextValue(), EReadError);
        }
        EXPECT_TRUE(device->atEnd());

        // FlushBuffer does the same without ending the reader.
        device->seek(0);
        TReader reader(device);
        EXPECT_EQ(reader.ReadInteger(), 139);
        reader.FlushBuffer();
        EXPECT_EQ(device->pos(), 3);  // 139 takes tag 3
        // The reader stays usable after the flush and continues at position 3, where the block
        // begins.
        EXPECT_EQ(reader.ReadBlock().size(), big.size());
    }
}

namespace {

// A pipe-like device: no seeking back, so the reader must not read ahead of what it needs.
class SequentialDevice : public QIODevice {
public:
    // Opens itself on construction, so a test can hand it to a reader directly.
    explicit SequentialDevice(QByteArray data) : data_(std::move(data)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // QIODevice may hold bytes that it has already fetched through readData. They are no longer
    // counted by at_, so the base class's figure has to be added.
    qint64 bytesAvailable() const override { return data_.size() - at_ + QIODevice::bytesAvailable(); }

protected:
    // Hands out at most what remains and advances at_, which is never moved back. A byte that was
    // read too early is therefore lost to the next user of the device.
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min<qint64>(max, data_.size() - at_);
        memcpy(out, data_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 at_ = 0;
};

}  // namespace

TEST(Filer, SequentialDevicesAreNotOverRead) {
    SequentialDevice device(written([](TWriter& w) {
        w.WriteInteger(1000);
        w.WriteString(u8("工程"));
        w.WriteRaw("tail", 4);
    }));
    {
        TReader reader(&device);
        EXPECT_EQ(reader.ReadInteger(), 1000);
        EXPECT_EQ(reader.ReadString(), u8("工程"));
    }
    // Finding the tail complete proves that the reader took exactly its two values, since it could
    // not have given anything back here.
    EXPECT_EQ(device.readAll(), QByteArray("tail"));
}

TEST(Filer, WriterBuffersAndReportsRefusedWrites) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    // The loop crosses three widths: 128 values of 2 bytes, 32640 of 3 and 67232 of 5, together
    // 434336 bytes in small pieces. The block that follows is a single large piece, and the order
    // of the two must survive buffering.
    for (int i = 0; i < 100000; ++i) writer.WriteInteger(i);
    writer.WriteBlock(QByteArray(1024 * 1024, 'q'));
    // The writer lives until the end of the test, so the bytes have to be pushed out explicitly
    // before they are read.
    writer.FlushBuffer();
    EXPECT_EQ(buffer.pos(), bytes.size());
    QBuffer reading(&bytes);
    reading.open(QIODevice::ReadOnly);
    TReader reader(&reading);
    // ASSERT stops at the first mismatch: once one value is misread, all later ones would fail
    // too.
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(reader.ReadInteger(), i);
    EXPECT_EQ(reader.ReadBlock(), QByteArray(1024 * 1024, 'q'));

    QBuffer closed;
    TWriter refused(&closed);
    // The device was never opened, yet this call must not throw, as it stands outside any
    // expectation. The refusal is reported by the flush that tries to hand the byte over.
    refused.WriteInteger(1);
    EXPECT_THROW(refused.FlushBuffer(), EWriteError);
}

// Damaged streams: whatever the bytes, every read either succeeds or throws EReadError, and a
// reader never runs past the end.
TEST(Filer, RandomBytesNeverCrashOrHang) {
    // A fixed seed repeats the same inputs in every run, so a failure can be reproduced.
    std::mt19937 random(99);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes(int(random() % 64), '\0');
        for (char& b : bytes) b = char(random() % 23);  // mostly valid tags, wild lengths
        TBytesReader in(bytes);
        // With at most 63 bytes of input, and each successful read taking at least its tag, the
        // stream runs out before 100 steps. The limit only matters if a read succeeds without
        // moving on.
        for (int step = 0; step < 100; ++step) {
            try {
                switch (random() % 6) {
                    case 0: in.reader.SkipValue(); break;
                    case 1: in.reader.ReadString(); break;
                    case 2: in.reader.ReadBlock64(); break;
                    case 3: in.reader.ReadFloat(); break;
                    case 4: in.reader.ReadInteger(); break;
                    default: in.reader.ReadAnsiBytes(); break;
                }
            } catch (const EReadError&) {
                // Leaves the step loop and goes to the next round, since the position after a
                // failure in damaged data means little. Any other exception type isn't caught and
                // fails the test.
                break;
            }
            ASSERT_GE(in.reader.BytesLeft(), 0);
        }
    }
}
