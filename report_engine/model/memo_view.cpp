/*
 * Reads and writes a memo view as a versioned little-endian byte stream, gives scripts access to
 * its members by name, and holds two print-time helpers for unit decimals and line breaking.
 * WriteMemo and ReadMemo walk the same fields in the same order under matching version tests, so a
 * field added to one needs its twin at the same place in the other. Texts pass through the code
 * page 936 helpers; the conditional display entries go through a separate writer and reader laid
 * over the same bytes. The helpers at the end keep no state between calls, while the name counter
 * is shared by all views.
 */
#include "report_engine/model/memo_view.h"

#include "platform/filer/byte_cursor.h"
#include "platform/filer/filer.h"
#include "platform/rtl/half_up.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QBuffer>
#include <QtEndian>
#include <atomic>
#include <cmath>

namespace qv::report {

using qv::filer::EReadError;
using qv::filer::EWriteError;

namespace {

// ---- raw little-endian bytes of the view stream ---------------------------------------------
template <typename T> void put(QByteArray& out, T value) {
    // T alone fixes how many bytes are stored, so callers spell it out; letting it be deduced from
    // an int would write four bytes where the reader takes two.
    char b[sizeof(T)];
    qToLittleEndian(value, b);
    out.append(b, sizeof(T));
}

using TBytes = qv::filer::TByteCursor<EReadError>;

// The limit counts encoded bytes, not characters: 40000 Chinese characters take two bytes each,
// 80000 in all, and throw. It also holds below version 23, where no length is stored.
QByteArray lineBytes(const QString& text) {
    QByteArray b = qv::text::toCp936(text);
    if (b.size() > 0xFFFF) throw EWriteError("报表单元格中的文本超过65535字节，不能保存。");
    return b;
}

// From version 23 "AB" becomes 02 00 41 42 00: length, bytes, closing zero. Older streams have
// just the bytes and the zero, so there the zero is what ends the text.
void putText(QByteArray& out, const QString& text, int version) {
    const QByteArray b = lineBytes(text);
    if (version >= 23) put<uint16_t>(out, uint16_t(b.size()));
    out.append(b);
    out.append('\0');
}

QString getText(TBytes& in, int version) {
    if (version < 23) return qv::text::fromCp936(in.zeroTerminated());
    const int n = in.le<uint16_t>();
    const QByteArray b = in.raw(n);
    in.le<uint8_t>();  // the byte 0 after the text
    return qv::text::fromCp936(b);
}

// From version 23 the lines "A" and "BC" become 02 00, 01 00 41 0D, 02 00 42 43 00: the count,
// then each line with its own length, a CR between lines and a zero after the last. An empty list
// is three zero bytes.
void putLines(QByteArray& out, const QStringList& lines, int version) {
    if (version < 23) {
        putText(out, lines.join(QChar(13)), version);
        return;
    }
    if (lines.size() > 0xFFFF) throw EWriteError("报表单元格中的文本行数过多，不能保存。");
    put<uint16_t>(out, uint16_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray b = lineBytes(lines[i]);
        put<uint16_t>(out, uint16_t(b.size()));
        out.append(b);
        // getLines takes a non-zero byte here as "another line follows", so the CR must stand
        // between lines and never after the last one.
        if (i + 1 < lines.size()) out.append(char(13));
    }
    out.append('\0');
}

QStringList getLines(TBytes& in, int version) {
    QStringList lines;
    if (version < 23) {
        const QString text = getText(in, version);
        // Splitting an empty text would give one empty line; returning early keeps an empty memo
        // an empty list.
        if (text.isEmpty()) return lines;
        for (QString line : text.split(QChar(13))) {
            // Texts broken by CR LF are split at the CR, which leaves the LF at the head of the
            // next line: "A", LF "B" becomes "A", "B".
            if (line.startsWith(QChar(10))) line.remove(0, 1);
            lines << line;
        }
        return lines;
    }
    const int count = in.le<uint16_t>();
    // An empty list has no line lengths, just the closing zero. Entering the loop would take that
    // zero and the first byte of the next field as a length.
    if (count == 0) {
        in.le<uint8_t>();
        return lines;
    }
    // The count is advisory: lines follow until the byte after one is 0. Each line takes at
    // least three bytes, so the loop ends with the bytes.
    for (;;) {
        const int n = in.le<uint16_t>();
        lines << qv::text::fromCp936(in.raw(n));
        if (in.le<uint8_t>() == 0) break;
    }
    return lines;
}

// Numbers the views read from streams without names, the first being Memo1. It runs on for the
// whole process, and being atomic it gives views read on different threads different numbers.
std::atomic<int> gNameCounter{0};

}  // namespace

int32_t EncodeFrameWidth(double width) {
    const double whole = std::round(width);
    // The tolerance lets a width that misses a whole number by floating-point residue count as
    // whole. So 3 is stored as 3, 1.5 as 1500 and 12 as 12000.
    if (std::fabs(width - whole) > 1e-9 || whole > 10) return int32_t(std::llround(width * 1000));
    return int32_t(whole);
}

// The bound 10 must stay the same as in EncodeFrameWidth: 10 reads back as 10, 1500 as 1.5 and
// 12000 as 12.
double DecodeFrameWidth(int32_t stored) { return stored > 10 ? stored / 1000.0 : double(stored); }

TfrView::TfrView() = default;

TfrMemoView::TfrMemoView() : FontName(QStringLiteral("宋体")) {}

namespace {
// Ties a property name to its bit in Flags. GetProp and SetProp both search the table before their
// other names, so one new row makes a flag readable and writable.
struct TNamedFlag {
    const char* name;
    uint16_t bit;
};
constexpr TNamedFlag kFlagNames[] = {
    {"Stretched", flStretched},       {"WordWrap", flWordWrap},
    {"WordBreak", flWordBreak},       {"AutoWidth", flAutoWidth},
    {"TextOnly", flTextOnly},         {"Suppress", flSuppress},
    {"HideZeros", flHideZeros},       {"Underlines", flUnderlines},
    {"RTLReading", flRTLReading},     {"NoEnterGetRowChar", flNoEnterGetRowChar},
    {"NoBlankGetRowChar", flNoBlankGetRowChar}, {"BillStandardUnitPos", flBillStandardUnitPos},
};
}  // namespace

namespace {

// Script values arrive as texts as often as numbers; texts become numbers the one way.
double numberOf(const QVariant& v) {
    // A text that is no number counts as 0 instead of raising an error.
    if (v.typeId() == QMetaType::QString) return qv::rtl::StrToFloatDef(v.toString(), 0);
    return v.toDouble();
}

// Texts are judged here because QVariant itself takes nearly every non-empty text as true. "true"
// and "1" give true; "0", "False" and "no" give false, the last two because they read as the
// number 0.
bool boolOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QString)
        return qv::rtl::SameText(v.toString(), QStringLiteral("True")) || numberOf(v) != 0;
    return v.toBool();
}

}  // namespace

QVariant TfrMemoView::GetProp(const QString& name) const {
    for (const TNamedFlag& f : kFlagNames)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return Flag(f.bit);
    const QString n = name.toUpper();
    if (n == QLatin1String("MYCODE")) return MyCode;
    if (n == QLatin1String("TAG")) return Tag;
    if (n == QLatin1String("BANDALIGN")) return int(BandAlign);
    if (n == QLatin1String("GAPX")) return GapX;
    if (n == QLatin1String("GAPY")) return GapY;
    if (n == QLatin1String("FRAMETYP")) return int(FrameTyp);
    if (n == QLatin1String("FRAMEWIDTH")) return FrameWidth;
    if (n == QLatin1String("FRAMECOLOR")) return FrameColor;
    if (n == QLatin1String("FRAMESTYLE")) return int(FrameStyle);
    if (n == QLatin1String("FILLCOLOR")) return FillColor;
    if (n == QLatin1String("VISIBLE")) return Visible;
    // An empty list and a list of one empty line both read as an empty text, so the difference is
    // lost once a script writes the value back.
    if (n == QLatin1String("MEMO")) return Memo.join(QStringLiteral("\r\n"));
    if (n == QLatin1String("DATAFIELD")) return DataField;
    if (n == QLatin1String("ALIGNMENT")) return Alignment;
    if (n == QLatin1String("LINESPACING")) return LineSpacing;
    if (n == QLatin1String("CHARSPACING")) return CharacterSpacing;
    return QVariant();
}

bool TfrMemoView::SetProp(const QString& name, const QVariant& value) {
    for (const TNamedFlag& f : kFlagNames)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
            SetFlag(f.bit, boolOf(value));
            return true;
        }
    const QString n = name.toUpper();
    // Fractions round to the nearest whole number with halves away from zero, so 2.5 gives 3. The
    // narrower members then keep just the low bits: 256 stored in BandAlign becomes 0.
    const auto i32 = [&] { return int32_t(std::llround(numberOf(value))); };
    if (n == QLatin1String("MYCODE")) MyCode = value.toString();
    else if (n == QLatin1String("TAG")) Tag = value.toString();
    else if (n == QLatin1String("BANDALIGN")) BandAlign = uint8_t(i32());
    else if (n == QLatin1String("GAPX")) GapX = i32();
    else if (n == QLatin1String("GAPY")) GapY = i32();
    else if (n == QLatin1String("FRAMETYP")) FrameTyp = uint16_t(i32());
    else if (n == QLatin1String("FRAMEWIDTH")) FrameWidth = numberOf(value);
    else if (n == QLatin1String("FRAMECOLOR")) FrameColor = i32();
    else if (n == QLatin1String("FRAMESTYLE")) FrameStyle = uint16_t(i32());
    else if (n == QLatin1String("FILLCOLOR")) FillColor = i32();
    else if (n == QLatin1String("VISIBLE")) Visible = boolOf(value);
    else if (n == QLatin1String("MEMO")) {
        QString text = value.toString();
        // CR LF must be replaced first; otherwise its CR would turn into a second LF and add an
        // empty line. "A" CR LF "B" CR "C" gives three lines.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(13), QChar(10));
        Memo = text.isEmpty() ? QStringList() : text.split(QChar(10));
    } else if (n == QLatin1String("DATAFIELD")) DataField = value.toString();
    else if (n == QLatin1String("ALIGNMENT")) Alignment = i32();
    else if (n == QLatin1String("LINESPACING")) LineSpacing = i32();
    else if (n == QLatin1String("CHARSPACING")) CharacterSpacing = i32();
    else return false;
    return true;
}

// Bytes are appended to out as the fields are met, so when a text is too long and the exception
// leaves this method, out already holds the first part of the view.
void TfrMemoView::WriteMemo(QByteArray& out, int v) const {
    // View part.
    if (v >= 23) putText(out, Name, v);
    if (v > 23) {
        // This is the fixed value 2, not FormatByte as read, because ReadMemo looks for the
        // BandAlign byte only when the format byte is above 1, and that byte is written below.
        out.append(char(2));
        out.append(char(AddedByte));
    }
    put<int32_t>(out, Left);
    put<int32_t>(out, Top);
    put<int32_t>(out, Width);
    put<int32_t>(out, Height);
    put<uint16_t>(out, Flags);
    put<uint16_t>(out, FrameTyp);
    put<int32_t>(out, EncodeFrameWidth(FrameWidth));
    put<int32_t>(out, FrameColor);
    put<uint16_t>(out, FrameStyle);
    put<int32_t>(out, FillColor);
    put<int32_t>(out, Format);
    putText(out, FormatStr, v);
    putLines(out, Memo, v);
    if (v > 22) {
        putLines(out, Script, v);
        // The flag takes two bytes, -1 for true; the reader accepts any non-zero value.
        put<int16_t>(out, Visible ? -1 : 0);
    }
    if (v > 23) {
        put<uint16_t>(out, Restrictions);
        putText(out, Tag, v);
        put<int32_t>(out, GapX);
        put<int32_t>(out, GapY);
        out.append(char(BandAlign));  // the format byte written above is 2
    }
    if (v > 25) putText(out, MyCode, v);
    if (v > 30) out.append(char(ExtraByte));
    if (v > 34) {
        putText(out, UnitCondition, v);
        putText(out, UnitVariable, v);
        putText(out, UnitFormat, v);
    }

    // Memo part.
    putText(out, FontName, v);
    put<int32_t>(out, FontSize);
    put<uint16_t>(out, FontStyle);
    put<int32_t>(out, FontColor);
    put<int32_t>(out, Alignment);
    // Charset is one byte in memory but two in the stream, so the reader takes the low byte back.
    put<uint16_t>(out, Charset);
    put<uint16_t>(out, Highlight.FontStyle);
    put<int32_t>(out, Highlight.FontColor);
    put<int32_t>(out, Highlight.FillColor);
    putText(out, Highlight.Condition, v);
    if (v > 23) {
        put<int32_t>(out, LineSpacing);
        put<int32_t>(out, CharacterSpacing);
    }
    // These values use the TWriter encoding instead of the fixed-width one above. They are
    // gathered in a block of their own, which is appended once the writer has flushed and gone out
    // of scope.
    if (v > 28) {
        QByteArray block;
        QBuffer device(&block);
        device.open(QIODevice::WriteOnly);
        {
            qv::filer::TWriter w(&device, qv::filer::TextMode::Utf8WhenDiffers);
            w.WriteInteger(qint32(Highlights.size()));
            for (const TfrHighlightAttr& h : Highlights) {
                w.WriteBoolean(h.Selected);
                w.WriteString(h.Condition);
                w.WriteInteger(h.FontColor);
                w.WriteInteger(h.BackColor);
                w.WriteInteger(h.FontStyle);
                w.WriteString(h.FormatStr);
                // Each entry grows with the version: 29 to 31 stop at FormatStr, 32 adds FrameTyp,
                // 33 Text and 34 Alignment. The tests in ReadMemo must match exactly, since
                // entries carry no length to skip by.
                if (v >= 32) w.WriteInteger(h.FrameTyp);
                if (v > 32) w.WriteString(h.Text);
                if (v > 33) w.WriteInteger(h.Alignment);
            }
            // Written once after all the entries, not per entry: the shifts from version 30, the
            // rotation from 36.
            if (v >= 30) {
                w.WriteInteger(TextShiftX);
                w.WriteInteger(TextShiftY);
            }
            if (v > 35) w.WriteInteger(RotationMode);
            w.FlushBuffer();
        }
        out.append(block);
    }
}

// The cursor moves pos itself, which is why pos can be used further down to place the second
// reader. Members that a version does not store mostly keep the values they had, so a fresh view
// ends up with its defaults, such as LineSpacing 2 below version 24.
void TfrMemoView::ReadMemo(const QByteArray& bytes, qsizetype& pos, int v) {
    TBytes in(bytes, pos, "报表单元格数据不完整。");
    if (v >= 23)
        Name = getText(in, v);
    else
        Name = QStringLiteral("Memo%1").arg(++gNameCounter);
    // Cleared first so that a view read a second time, now from an older stream, does not look for
    // a BandAlign byte because of its earlier format byte.
    FormatByte = 0;
    if (v > 23) {
        FormatByte = in.le<uint8_t>();
        AddedByte = in.le<uint8_t>();
    }
    Left = in.le<int32_t>();
    Top = in.le<int32_t>();
    Width = in.le<int32_t>();
    Height = in.le<int32_t>();
    Flags = in.le<uint16_t>();
    FrameTyp = in.le<uint16_t>();
    FrameWidth = DecodeFrameWidth(in.le<int32_t>());
    FrameColor = in.le<int32_t>();
    FrameStyle = in.le<uint16_t>();
    FillColor = in.le<int32_t>();
    Format = in.le<int32_t>();
    FormatStr = getText(in, v);
    Memo = getLines(in, v);
    if (v > 22) {
        Script = getLines(in, v);
        Visible = in.le<int16_t>() != 0;
    }
    if (v > 23) {
        Restrictions = in.le<uint16_t>();
        Tag = getText(in, v);
        GapX = in.le<int32_t>();
        GapY = in.le<int32_t>();
    }
    // This byte depends on the format byte, not on the version alone. Reading it from a view with
    // format 0 or 1 would shift every later field by one byte.
    if (FormatByte > 1) BandAlign = in.le<uint8_t>();
    if (v > 25) MyCode = getText(in, v);
    if (v > 30) ExtraByte = in.le<uint8_t>();
    if (v > 34) {
        UnitCondition = getText(in, v);
        UnitVariable = getText(in, v);
        UnitFormat = getText(in, v);
    }

    FontName = getText(in, v);
    FontSize = in.le<int32_t>();
    FontStyle = in.le<uint16_t>();
    FontColor = in.le<int32_t>();
    Alignment = in.le<int32_t>();
    const uint16_t charset = in.le<uint16_t>();
    // Below version 23 the stored value is read, to keep the position right, but replaced by the
    // default character set.
    Charset = v < 23 ? kDefaultCharset : uint8_t(charset & 0xFF);
    Highlight.FontStyle = in.le<uint16_t>();
    Highlight.FontColor = in.le<int32_t>();
    Highlight.FillColor = in.le<int32_t>();
    Highlight.Condition = getText(in, v);
    if (v > 23) {
        LineSpacing = in.le<int32_t>();
        CharacterSpacing = in.le<int32_t>();
    }
    if (v > 28) {
        // The buffer covers the whole array, not the rest of it, so positions in the device and
        // pos mean the same and can be exchanged both ways.
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        device.seek(pos);
        qv::filer::TReader r(&device);
        const qint32 n = r.ReadInteger();
        // Every entry takes more than one byte: a count beyond the bytes left is damage.
        if (n < 0 || n > r.BytesLeft()) throw EReadError("报表单元格的条件显示数据已损坏。");
        // Entries are collected aside, so a throw among them leaves Highlights as it was. Fields
        // an older version lacks keep the entry's defaults; an Alignment of -1 leaves the cell's
        // own in force.
        QList<TfrHighlightAttr> entries;
        for (qint32 i = 0; i < n; ++i) {
            TfrHighlightAttr h;
            h.Selected = r.ReadBoolean();
            h.Condition = r.ReadString();
            h.FontColor = r.ReadInteger();
            h.BackColor = r.ReadInteger();
            h.FontStyle = uint16_t(r.ReadInteger());
            h.FormatStr = r.ReadString();
            if (v >= 32) h.FrameTyp = r.ReadInteger();
            if (v > 32) h.Text = r.ReadString();
            if (v > 33) h.Alignment = r.ReadInteger();
            entries << h;
        }
        Highlights = entries;
        if (v >= 30) {
            TextShiftX = r.ReadInteger();
            TextShiftY = r.ReadInteger();
        }
        if (v > 35) RotationMode = r.ReadInteger();
        // The reader may have fetched more bytes than it has used, so it is flushed before the
        // device position is taken as the end of the view.
        r.FlushBuffer();
        pos = device.pos();
    }
    // Must follow the reading of Flags, which would overwrite the bit. Version 21 alone gets it;
    // other versions keep the stored flag.
    if (v == 21) SetFlag(flWordWrap, true);
}

// ---- print-time behaviours of the added fields ---------------------------------------------

bool FormatByBillUnit(double value, const QString& unitText, QString* text, QString* format) {
    // The whole unit text has to match, letter case ignored: "KG" counts as "kg", but "kg " with a
    // blank at the end is unknown. A value of 12.3456 gives 12.346 for "t", 12.35 for "m3" and 12
    // for "个".
    static const QStringList kThree = {QStringLiteral("t"), QStringLiteral("吨")};
    static const QStringList kTwo = {
        QStringLiteral("立方米"), QStringLiteral("平方米"), QStringLiteral("米"),
        QStringLiteral("千克"), QStringLiteral("公斤"), QStringLiteral("m3"),
        QStringLiteral("m2"), QStringLiteral("m"), QStringLiteral("kg"),
        QStringLiteral("平米"), QStringLiteral("立米")};
    static const QStringList kNone = {
        "个", "台", "项", "只", "套", "组", "副", "支", "系统", "件", "根", "回路", "架", "盘",
        "处", "站", "座", "株", "品", "列", "箱", "樘", "棵", "对", "节", "台次", "点", "方向",
        "扇", "片", "条", "块", "口", "环", "千线", "千路端", "中继", "中继段", "中继站", "面",
        "端", "链路", "频点", "车组", "全套", "区段", "子架", "芯", "载频", "节点机", "个/m",
        "个/套", "根(套)", "株(株丛)", "室扇·载", "铺轨km", "单侧km", "张", "端口"};
    // Set on each way that goes on; an unknown unit returns before text or format is touched, so
    // the caller keeps what it had there.
    int decimals;
    if (kThree.contains(unitText, Qt::CaseInsensitive))
        decimals = 3;
    else if (kTwo.contains(unitText, Qt::CaseInsensitive))
        decimals = 2;
    else if (kNone.contains(unitText, Qt::CaseInsensitive))
        decimals = 0;
    else
        return false;
    // Rounded before formatting, so that halves are settled here and the format merely shows the
    // digits: 2.5 in "个" becomes 3.
    const double rounded = qv::rtl::RoundHalfUp(decimals, value);
    const QString fmt = decimals == 3 ? QStringLiteral("0.000")
                        : decimals == 2 ? QStringLiteral("0.00")
                                        : QStringLiteral("0");
    if (format) *format = fmt;
    if (text) *text = qv::rtl::FormatFloat(fmt, rounded);
    return true;
}

// Works in two passes: the text is split into paragraphs at its line breaks, then each paragraph
// is cut into pieces that fits accepts. fits is asked again for each longer prefix, so it should
// be cheap and give the same answer for the same text.
QStringList LayoutMemoLines(const QString& source, uint16_t flags,
                            const std::function<bool(const QString&)>& fits) {
    QString text = source;
    const bool noBlank = (flags & flNoBlankGetRowChar) != 0;
    // With the breaks gone the whole text is one paragraph, and only the width divides it.
    if (flags & flNoEnterGetRowChar) {
        text.remove(QChar(13));
        text.remove(QChar(10));
    }
    QStringList paragraphs;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar(13)) {
            paragraphs << current;
            current.clear();
            // The LF of a CR LF pair is stepped over, so the pair makes one break.
            if (i + 1 < text.size() && text[i + 1] == QChar(10)) ++i;
        } else if (c == QChar(10)) {
            // Only CR breaks under NoBlankGetRowChar; a lone LF there is no character to show.
            if (!noBlank) {
                paragraphs << current;
                current.clear();
            }
        } else {
            current += c;
        }
    }
    // Added even when empty: an empty text yields one empty line, and a text ending in a break
    // yields an empty last line.
    paragraphs << current;

    QStringList lines;
    for (QString rest : paragraphs) {
        while (!rest.isEmpty() && !fits(rest)) {
            int n = 0;  // the longest prefix that fits
            while (n + 1 < rest.size() && fits(rest.left(n + 1))) ++n;
            // At least one character is taken even when not one fits; otherwise rest would never
            // get shorter and the loop would not end.
            int cut = std::max(n, 1);
            int skip = 0;
            if (!noBlank) {
                // The search starts at the character just after the fitting prefix. With room for
                // two characters "AB CD" has n = 2, finds the blank there and gives "AB" and "CD",
                // the blank itself dropped. Stopping above 0 keeps a leading blank from producing
                // an empty line.
                for (int b = std::min<int>(n, int(rest.size()) - 1); b > 0; --b)
                    if (rest[b] == QLatin1Char(' ') && fits(rest.left(b))) {
                        cut = b;
                        skip = 1;
                        break;
                    }
            }
            lines << rest.left(cut);
            rest = rest.mid(cut + skip);
        }
        lines << rest;
    }
    return lines;
}

}  // namespace qv::report
