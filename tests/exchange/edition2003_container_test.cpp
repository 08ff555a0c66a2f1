// The 2003 edition's container, value encoding and object framework, over files our writer
// makes.
#include "exchange/edition2003/reader/constants_table.h"
#include "exchange/edition2003/reader/field_control.h"
#include "exchange/edition2003/reader/storage_file.h"
#include "exchange/edition2003/reader/version.h"
#include "platform/archive/lh5_stream.h"
#include "tests/support/ys5_writer/lh5_encoder.h"
#include "tests/support/ys5_writer/ys5_writer.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace qv::edition2003;
namespace ys5 = qv::testsupport::ys5;

namespace {

// The generator has a constant seed, so a given size yields the same bytes on every run, and a
// shorter sample is the beginning of a longer one. A failing row can therefore be reproduced from
// its size alone.
QByteArray sample(int size) {
    QByteArray out;
    QRandomGenerator rng(7);
    while (out.size() < size) {
        // Repeating phrases and noise, so that both matches and literals occur.
        if (rng.bounded(3) == 0) {
            out += QByteArray("工程量清单") + QByteArray::number(rng.bounded(100));
        } else {
            out += char(rng.bounded(256));
        }
    }
    // A phrase is appended whole and may run past the requested size, so the tail is cut to return
    // exactly that many bytes.
    return out.left(size);
}

}  // namespace

TEST(Edition2003Container, Lh5StreamsOfOurEncoderDecodeToTheirInput) {
    struct Case {
        int size, blockSymbols;
        bool matches;
    } cases[] = {{1, 65535, true}, {5000, 65535, true}, {70000, 65535, true},
                 {20000, 300, true}, {3000, 65535, false}, {9000, 1, true}};
    for (const Case& c : cases) {
        const QByteArray data = sample(c.size);
        const QByteArray packed = ys5::PackLh5(data, c.blockSymbols, c.matches);
        QByteArray out;
        // The packed data does not tell its own unpacked length, so the caller passes it; in a
        // .ys5 file the four bytes in front supply it. A refusal ends the test here, before the
        // output is compared.
        ASSERT_TRUE(qv::archive::DecodeLh5(packed, data.size(), out)) << c.size << " " << c.blockSymbols;
        EXPECT_EQ(out, data) << c.size << " " << c.blockSymbols;
        // Only rows that can be expected to shrink are held to it: 5000, 70000 and 20000 bytes.
        // The single byte, the row without matches and the row with blockSymbols 1 need only
        // decode correctly.
        if (c.matches && c.size > 1000 && c.blockSymbols > 100) {
            EXPECT_LT(packed.size(), data.size());
        }
    }
}

TEST(Edition2003Container, DamagedContainersGiveFalse) {
    const QByteArray data = sample(20000);
    const QByteArray packed = ys5::PackLh5(data);
    QByteArray out;
    // The stream ends early.
    EXPECT_FALSE(qv::archive::DecodeLh5(packed.left(packed.size() / 3), data.size(), out));
    // A failed decode must not hand back the part it had already produced.
    EXPECT_TRUE(out.isEmpty());
    // Sizes outside the bound are refused before anything is decoded.
    EXPECT_FALSE(qv::archive::DecodeLh5(packed, qint64(2) * 1024 * 1024 * 1024, out));
    // One past the limit tests the edge of the bound. The limit comes from the decoder's own
    // constant, so this check follows if the constant changes.
    EXPECT_FALSE(qv::archive::DecodeLh5(packed, qv::archive::kMaxLh5UnpackedSize + 1, out));
    // An announced 2 GB in a .ys5 file.
    QByteArray file(4, '\0');
    // A .ys5 file starts with the unpacked size as a little-endian 32-bit integer, followed by the
    // packed stream. Writing it with an explicit byte order keeps the test the same on every host.
    qToLittleEndian<qint32>(0x7FFFFFFF, file.data());
    file += packed;
    EXPECT_FALSE(UnpackYs5(file, out));
    EXPECT_FALSE(TOrvikStorage::FromFileBytes(file));
    // Noise after a plausible size: bounded time, false.
    QByteArray noise(4, '\0');
    qToLittleEndian<qint32>(100000, noise.data());
    noise += sample(3000);
    EXPECT_FALSE(TOrvikStorage::FromFileBytes(noise));
}

TEST(Edition2003Container, AnnouncedSizeOfZeroOrLessReadsTheFileItself) {
    // The output starts non-empty, so finding it empty below proves that the call cleared it.
    QByteArray out = "x";
    EXPECT_TRUE(UnpackYs5(QByteArray(8, '\0'), out));
    EXPECT_TRUE(out.isEmpty());
    // Zero bytes announced, but the rest is no compound file.
    EXPECT_FALSE(TOrvikStorage::FromFileBytes(QByteArray(600, '\0')));

    ys5::WrittenProject written;
    const QByteArray cfb = written.CompoundFile();
    // The compound file signature begins D0 CF 11 E0, which read as a little-endian signed integer
    // is -535703600. That is how an unpacked file is told from a packed one, so this premise is
    // checked before the load that relies on it.
    ASSERT_LT(qFromLittleEndian<qint32>(cfb.constData()), 0);  // reads as a negative size
    auto storage = TOrvikStorage::FromFileBytes(cfb);
    ASSERT_TRUE(storage);
    TOrvikVersion version;
    EXPECT_TRUE(version.LoadFromStorageFile(*storage, false, false));
    EXPECT_EQ(version.fVersion, 41);

    // And through a file name: the packed and the unpacked form.
    QTemporaryDir dir;
    for (const QByteArray& bytes : {written.Ys5(), cfb}) {
        QFile f(dir.filePath("p.ys5"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closing flushes the buffered bytes; the loader opens the path by itself and would
        // otherwise see a short file.
        f.close();
        TOrvikVersion v2;
        EXPECT_TRUE(v2.LoadFromStorageFile(f.fileName(), false, false));
    }
    // Nothing is written beside the file or in the current folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFile::exists("tmp1.$$$"));
}

TEST(Edition2003Container, IndirectNameAndMissingStreams) {
    ys5::WrittenProject written;
    auto streams = written.Streams();
    ys5::ValueWriter w;
    w.Str(QStringLiteral("另一版本"));
    streams.insert(QStringLiteral("域工厂名"), w.bytes());
    // The version stream is copied to its new name before the old one is removed; in the other
    // order the copy would be empty.
    streams.insert(QStringLiteral("另一版本"), streams.value(QStringLiteral("版本说明")));
    streams.remove(QStringLiteral("版本说明"));
    auto storage = TOrvikStorage::FromFileBytes(ys5::CompoundFileOf(streams));
    ASSERT_TRUE(storage);
    TOrvikVersion version;
    // The two calls differ only in the last argument, so it alone decides whether the name stored
    // in 域工厂名 is followed to the real stream. The first failure spoils neither the storage nor the
    // version object for the second call.
    EXPECT_FALSE(version.LoadFromStorageFile(*storage, false, false));
    EXPECT_TRUE(version.LoadFromStorageFile(*storage, false, true));
}

namespace {

// A stream of the given values, then read back with the reader.
template <class F>
QByteArray streamOf(F write) {
    ys5::ValueWriter w;
    write(w);
    return w.bytes();
}

}  // namespace

TEST(Edition2003Values, TagsAsTheEditionReadThem) {
    // Integers from tags 2, 3 and 4; Extended from those and tag 19.
    const QByteArray ints = streamOf([](ys5::ValueWriter& w) {
        // The writer picks the smallest tag that fits: -5 takes one byte, 1000 two and 100000
        // four. The values 7, 300 and -70000 repeat the three widths for ReadExtended.
        w.Int(-5);
        w.Int(1000);
        w.Int(100000);
        w.Int(7);
        w.Int(300);
        w.Int(-70000);
        // The shift is done in 64 bits because 1 << 40 does not fit an int; the result is
        // 1099511627776.
        w.Int64Tag(qint64(1) << 40);
    });
    EXPECT_EQ(quint8(ints[0]), 2);
    TOrvikReader r(ints);
    EXPECT_EQ(r.ReadInteger(), -5);
    EXPECT_EQ(r.ReadInteger(), 1000);
    EXPECT_EQ(r.ReadInteger(), 100000);
    EXPECT_EQ(r.ReadExtended(), 7.0L);
    EXPECT_EQ(r.ReadExtended(), 300.0L);
    EXPECT_EQ(r.ReadExtended(), -70000.0L);
    EXPECT_EQ(r.ReadExtended(), 1099511627776.0L);

    // An Integer refuses tag 19 and tag 5.
    for (const QByteArray& s : {streamOf([](ys5::ValueWriter& w) { w.Int64Tag(5); }),
                                streamOf([](ys5::ValueWriter& w) { w.Ext80(5); })}) {
        // The stored value 5 would fit an Integer easily, so the refusal depends on the tag and
        // not on the range.
        TOrvikReader bad(s);
        EXPECT_THROW(bad.ReadInteger(), EOrvikReadError);
    }

    // Tag 5 keeps all 64 bits of the mantissa.
    const long double third = 1.0L / 3.0L;
    TOrvikReader ext(streamOf([&](ys5::ValueWriter& w) { w.Ext80(third); }));
    EXPECT_EQ(ext.ReadExtended(), third);
    // This guards the check above: where long double is no wider than double, the round trip would
    // prove nothing about the extra mantissa bits, and the test fails here.
    EXPECT_NE(double(third), third);

    // A Chinese text as tag 20 reads as the same text; a Boolean consumes one tag byte and
    // is true only for tag 9.
    const QByteArray mixed = streamOf([](ys5::ValueWriter& w) {
        w.Str(QStringLiteral("建筑面积"));
        // The payload 9 equals the tag for true on purpose. The bytes are 2, 9, 9: a reader that
        // looked at the payload of the first value would wrongly answer true.
        w.Int(9);
        w.Bool(true);
    });
    EXPECT_EQ(quint8(mixed[0]), 20);
    TOrvikReader m(mixed);
    EXPECT_EQ(m.ReadString(), QStringLiteral("建筑面积"));
    EXPECT_FALSE(m.ReadBoolean());  // tag 2 ...
    EXPECT_EQ(m.ReadRaw(1), QByteArray(1, 9));  // ... leaves its payload byte
    EXPECT_TRUE(m.ReadBoolean());
    // At the end of the stream a Boolean throws; it does not quietly read as false.
    EXPECT_THROW(m.ReadBoolean(), EOrvikReadError);
}

TEST(Edition2003Values, CountsPastTheStreamFailBeforeAllocating) {
    TOrvikReader r(streamOf([](ys5::ValueWriter& w) {
        w.Int(0x7FFFFFF0);
        w.Int(3);
    }));
    // Only the two bytes of the second integer remain, far fewer than the announced count, so the
    // count itself is refused and no caller can reserve room for it.
    EXPECT_THROW(r.ReadCount(), EOrvikReadError);
    TOrvikReader s(streamOf([](ys5::ValueWriter& w) { w.Int(1 << 30); w.Raw("ab"); }));
    EXPECT_THROW(s.ReadSizedBytes(), EOrvikReadError);
    TOrvikReader t(streamOf([](ys5::ValueWriter& w) { w.Int(-4); }));
    // A negative count is no error but reads as zero, so a loop over it does nothing.
    EXPECT_EQ(t.ReadCount(), 0);
}

TEST(Edition2003Values, HeaderVersions36And37) {
    // These versions lie on both sides of a format change: the header carries the extra text from
    // 37 on.
    for (const qint32 v : {36, 37}) {
        const QByteArray s = streamOf([&](ys5::ValueWriter& w) {
            w.Header(v, 5, QStringLiteral("版本说明"), QStringLiteral("P9"), QStringLiteral("third"));
            w.Int(1);
            w.Int(2);
        });
        TOrvikVersion version;
        ASSERT_TRUE(version.LoadFromStream(s, false));
        EXPECT_EQ(version.fVersion, v);
        EXPECT_EQ(version.fFactoryId, QStringLiteral("P9"));
        EXPECT_EQ(version.fExtraText, v == 37 ? QStringLiteral("third") : QString());
        // Reading 1 at both versions shows that the header ended at the right place; a text
        // wrongly expected or skipped would shift this value.
        EXPECT_EQ(version.CopyRight, 1);
        EXPECT_EQ(version.model, 0);  // stored from version 39 on
        // A cut stream fails.
        EXPECT_FALSE(version.LoadFromStream(s.left(s.size() - 3), false));
    }
}

TEST(Edition2003Values, RoundDigitsAddsTheBiasThenRoundsHalvesToEven) {
    struct Case {
        int digits;
        // With two digits, -2.675 scales to -267.5; the bias lifts it to just above that, so it
        // rounds to -267 and gives -2.67, while +2.675 gives 2.68. The bias likewise turns 2.5
        // into 3. The last row lands on 4.5 after the bias and goes to the even 4.
        long double value, expected;
    } cases[] = {{2, 2.675L, 2.68L}, {2, -2.675L, -2.67L}, {0, 2.5L, 3.0L}, {0, -0.5L, 0.0L},
                 {3, 1.23456L, 1.235L}, {0, 4.4999999999L, 4.0L}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(double(RoundDigits(c.digits, c.value)), double(c.expected))
            << c.digits << " " << double(c.value);
    // A negative digit count skips the rounding but still adds the bias. It is added with the same
    // sign for negative values, so -5 moves towards zero.
    EXPECT_EQ(RoundDigits(-1, 5.0L), 5.0L + 1e-10L);
    EXPECT_EQ(RoundDigits(-1, -5.0L), -5.0L + 1e-10L);
}

TEST(Edition2003Values, UnitWordsGoWhereTheyStandLikeUnits) {
    TOrvikFieldControl control(nullptr);
    const TOrvikMathParser& table = *control.MathParser;
    EXPECT_EQ(table.RemoveUnitNames(QStringLiteral("10米+2m")), QStringLiteral("10+2m"));
    EXPECT_EQ(table.RemoveUnitNames(QStringLiteral("3平米*2")), QStringLiteral("3*2"));
    // The longer symbol has to be matched first: if m were replaced before m3, the first term
    // would become 2米3.
    EXPECT_EQ(table.UnitSymbolsToNames(QStringLiteral("2m3+(4m)")), QStringLiteral("2立米+(4米)"));
    // An occurrence that does not stand like a unit comes back spelled like the searched word.
    EXPECT_EQ(ReplaceUnitWord(QStringLiteral("(M)*2"), QStringLiteral("m"), QStringLiteral("X")),
              QStringLiteral("(m)*2"));
    // The search ignores case, and the digit before M makes it stand as a unit. The empty
    // replacement then deletes it.
    EXPECT_EQ(ReplaceUnitWord(QStringLiteral("5M"), QStringLiteral("m"), QString()),
              QStringLiteral("5"));
}

namespace {

// An object that answers every reference it is asked with a fixed text.
class Answering : public TOrvikFieldFactory {
public:
    Answering(const QString& name, int kind, bool answer, QString text = QStringLiteral("1"))
        : answer_(answer), text_(std::move(text)) {
        fFactoryName = name;
        fFactoryType = kind;
    }
    bool GetVariableValue(TOrvikFieldFactory*, const QString&, QString& value) override {
        ++asked;
        // The text is set even when the answer is false, so a caller that used the value without
        // checking the result would be noticed.
        value = text_;
        return answer_;
    }
    int asked = 0;

private:
    bool answer_;
    QString text_;
};

}  // namespace

TEST(Edition2003Framework, RegistryIdsAndReferenceResolution) {
    // The control is declared before the objects and so destroyed after them. They unregister in
    // their destructors, which needs a living control.
    TOrvikFieldControl control(nullptr);
    Answering p1(QStringLiteral("a"), 4, false), p2(QStringLiteral("b"), 4, true),
        p3(QStringLiteral("c"), 10, true), w1(QStringLiteral("d"), 1, true),
        w2(QStringLiteral("e"), 1, true), budget(QStringLiteral("工程汇总"), 7, true, "42");
    // Ids given before registration are kept; an object without one receives a generated id when
    // it is registered.
    p1.fFactoryId = QStringLiteral("P1");
    p2.fFactoryId = QStringLiteral("p2");
    control.RegisterObject(&p1);
    control.RegisterObject(&p2);
    control.RegisterObject(&p3);
    control.RegisterObject(&w1);
    control.RegisterObject(&w2);
    control.RegisterObject(&budget);
    // The lower-case p2 still uses up its number, so the next generated id is P3. Kinds 4 and 10
    // share this numbering.
    EXPECT_EQ(p3.fFactoryId, QStringLiteral("P3"));
    EXPECT_EQ(w1.fFactoryId, QStringLiteral("W"));
    // Objects of kind 1 get no number, so several can carry the same id and it does not identify
    // one of them.
    EXPECT_EQ(w2.fFactoryId, QStringLiteral("W"));
    EXPECT_EQ(budget.fFactoryId, QStringLiteral("v1"));

    Answering p10(QStringLiteral("f"), 4, true);
    p10.fFactoryId = QStringLiteral("P10");
    control.RegisterObject(&p10);
    QString value;
    // [P10.x] chooses P1, registered first (its prefix matches); P1 answers false, so the
    // budget is asked and P10 never is.
    EXPECT_TRUE(control.FindVariable(nullptr, QStringLiteral("[P10.综合合价]"), value));
    EXPECT_EQ(p1.asked, 1);
    EXPECT_EQ(p10.asked, 0);
    EXPECT_EQ(budget.asked, 1);
    EXPECT_EQ(value, QStringLiteral("42"));
    // P1 is asked and refuses a second time, yet the reference still resolves.
    EXPECT_TRUE(control.FindVariable(nullptr, QStringLiteral("[P1.综合合价]"), value));
    EXPECT_EQ(p1.asked, 2);

    // Unregistering on destruction.
    {
        Answering gone(QStringLiteral("g"), 4, true);
        control.RegisterObject(&gone);
        // Seven objects were registered above, and this one makes eight; leaving the scope must
        // bring the count back to seven.
        EXPECT_EQ(control.ObjectCount(), 8);
    }
    EXPECT_EQ(control.ObjectCount(), 7);
}

TEST(Edition2003Framework, ConstantsTableAnswersConstantsAndReportsErrors) {
    TOrvikFieldControl control(nullptr);
    TOrvikMathParser& table = *control.MathParser;
    table.ConstNames << QStringLiteral("K");
    // Names and values are parallel lists: a value belongs to the name at the same index, so both
    // must grow together.
    table.ConstValues << QStringLiteral("abc");
    // The flag starts as true to prove that a successful evaluation resets it.
    bool error = true;
    // The table's Pi is 3.14, so the result is 6.28 and not the more exact 6.2832.
    EXPECT_DOUBLE_EQ(double(control.Evaluate(nullptr, QStringLiteral("2*Pi"), {}, error)), 6.28);
    EXPECT_FALSE(error);
    // A constant whose text is no number counts as zero: 0 + 1 = 1.
    EXPECT_EQ(control.Evaluate(nullptr, QStringLiteral("K+1"), {}, error), 1.0L);
    EXPECT_EQ(control.Evaluate(nullptr, QStringLiteral("[nobody.x]"), {}, error), 0.0L);
    EXPECT_TRUE(error);
    // The code and text stay on the table after the call and describe the latest evaluation, so
    // they must be read before the next one.
    EXPECT_EQ(table.ErrorCode, 10);
    EXPECT_EQ(table.ErrorText, QStringLiteral("变量描述错误"));
    control.Evaluate(nullptr, QStringLiteral(""), {}, error);
    EXPECT_EQ(table.ErrorText, QStringLiteral("表达式为空"));
    control.Evaluate(nullptr, QStringLiteral("1+"), {}, error);
    EXPECT_EQ(table.ErrorText, QStringLiteral("表达式语法错误"));
}

TEST(Edition2003Container, OurCompoundFilesOpenInAnIndependentReader) {
    const ys5::WrittenProject written = ys5::SampleProject(2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unpacked.cfb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(written.CompoundFile());
    // The file has to be closed, and so flushed, before another process reads it.
    f.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import olefile,sys; f=olefile.OleFileIO(sys.argv[1]); "
                                 "names=sorted('/'.join(e) for e in f.listdir()); "
                                 "sys.stdout.buffer.write(('|'.join(names)).encode('utf-8')); "
                                 "sys.stdout.buffer.write(b'#'+f.openstream('版本说明').read().hex().encode())"),
                  path});
    // This also fails when the interpreter cannot be started. The test needs python3 at that path
    // with the olefile module installed.
    ASSERT_TRUE(python.waitForFinished(20000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    const QStringList parts = out.split(QLatin1Char('#'));
    // The script writes the names, then # and the stream's bytes as hex. If it stops with an
    // exception, the second part is absent and its error output is shown here.
    ASSERT_EQ(parts.size(), 2) << qPrintable(QString::fromUtf8(python.readAllStandardError()));
    const QStringList names = parts[0].split(QLatin1Char('|'));
    for (const char* n : {"版本说明", "预算文件", "工程概况", "计算规则", "工料机表", "超高设置",
                          "项目结构", "送审清单", "综合系数列表", "常量表", "预算书", "单位工程费用"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
    // Hex carries the binary stream unharmed through the text decoding above, so the comparison is
    // byte for byte.
    EXPECT_EQ(QByteArray::fromHex(parts[1].toLatin1()), written.Streams().value(QStringLiteral("版本说明")));
}
