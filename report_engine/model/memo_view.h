#pragma once
// The layout engine's memo view as templates store it: the view part (position, frame,
// fill, format, texts, code text, unit texts) and the memo part (font, alignment, classic
// highlight, spacing, conditional display entries, text shifts, rotation). Every cell of
// the report model is one of these, stored as the byte stream the view writes of itself.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>

namespace qv::report {

// Current stream version of the stored views.
constexpr int kMemoStreamVersion = 36;

constexpr int32_t clNone = 0x1FFFFFFF;      // "no fill"
constexpr uint8_t kDefaultCharset = 134;    // GB2312 character set

// View flags (the 16-bit flags word).
enum TfrViewFlag : uint16_t {
    flStretched = 1,
    flWordWrap = 2,
    flWordBreak = 4,
    flAutoWidth = 8,
    flTextOnly = 16,
    flSuppress = 32,
    flHideZeros = 64,
    flUnderlines = 128,
    flRTLReading = 256,
    flNoEnterGetRowChar = 1024,
    flNoBlankGetRowChar = 2048,
    flBillStandardUnitPos = 4096,
};

// Frame bits: 1 right, 2 bottom, 4 left, 8 top, 16 and 32 the two diagonals.
constexpr uint16_t kAllFrameLines = 1 | 2 | 4 | 8;

// One conditional display entry.
struct TfrHighlightAttr {
    uint16_t FontStyle = 0;      // 1 italic, 2 bold, 4 underline, 8 strike-out
    int32_t FontColor = 0;
    int32_t BackColor = clNone;
    QString Condition;
    bool Selected = false;       // in force
    QString FormatStr;
    int32_t FrameTyp = 0;
    QString Text;
    int32_t Alignment = -1;      // 8 left, 10 centre, 9 right; anything else keeps the cell's
    bool operator==(const TfrHighlightAttr&) const = default;
};

// The single classic highlight of the engine; kept and written back.
struct TfrClassicHighlight {
    uint16_t FontStyle = 0;
    int32_t FontColor = 0;
    int32_t FillColor = clNone;
    QString Condition;
    bool operator==(const TfrClassicHighlight&) const = default;
};

class TfrView {
public:
    TfrView();
    virtual ~TfrView() = default;
    TfrView(const TfrView&) = default;
    TfrView& operator=(const TfrView&) = default;

    QString Name;
    uint8_t FormatByte = 0;   // view format byte as read; written as 2
    uint8_t AddedByte = 0;    // kept and written back
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    uint16_t Flags = flStretched;
    uint16_t FrameTyp = 0;
    double FrameWidth = 1.0;
    int32_t FrameColor = 0;
    uint16_t FrameStyle = 0;
    int32_t FillColor = clNone;
    int32_t Format = 0;
    QString FormatStr;
    QStringList Memo;
    QStringList Script;
    bool Visible = true;
    uint16_t Restrictions = 0;
    QString Tag;
    int32_t GapX = 2, GapY = 1;
    uint8_t BandAlign = 0;
    QString MyCode;           // the code text
    uint8_t ExtraByte = 0;    // the byte after the code text; kept and written back
    QString UnitCondition;
    QString UnitVariable;
    QString UnitFormat;       // the applied unit format
    double ScaleX = 1.0, ScaleY = 1.0;       // run time
    float LineWidths[4] = {1, 1, 1, 1};     // left, top, right, bottom

    bool Flag(uint16_t flag) const { return (Flags & flag) != 0; }
    void SetFlag(uint16_t flag, bool on) { Flags = on ? (Flags | flag) : (Flags & ~flag); }
};

class TfrMemoView : public TfrView {
public:
    TfrMemoView();
    TfrMemoView(const TfrMemoView&) = default;
    TfrMemoView& operator=(const TfrMemoView&) = default;

    QString FontName;
    int32_t FontSize = 10;
    uint16_t FontStyle = 0;   // 1 italic, 2 bold, 4 underline, 8 strike-out
    int32_t FontColor = 0;
    int32_t Alignment = 0;
    uint8_t Charset = kDefaultCharset;
    TfrClassicHighlight Highlight;
    int32_t LineSpacing = 2;
    int32_t CharacterSpacing = 0;
    QList<TfrHighlightAttr> Highlights;
    int32_t TextShiftX = 0, TextShiftY = 0;
    int32_t RotationMode = 0;
    QString DataField;        // run time

    // Named properties, letter case ignored: "MYCODE", "TAG", "BANDALIGN", "GAPX", "GAPY",
    // "FRAMETYP", "FRAMEWIDTH", "FRAMECOLOR", "FRAMESTYLE", "FILLCOLOR", "VISIBLE", "MEMO"
    // (lines joined by CR LF), "DATAFIELD", "ALIGNMENT", "LINESPACING", "CHARSPACING" and
    // the flag names ("Stretched", "WordWrap", ...). An unknown name reads as an invalid
    // value and SetProp answers false.
    QVariant GetProp(const QString& name) const;
    bool SetProp(const QString& name, const QVariant& value);

    // Appends the view and memo parts at stream version v (23..36; below 23 the older
    // text forms). Throws qv::filer::EWriteError when a text does not fit its 16-bit length.
    void WriteMemo(QByteArray& out, int version) const;
    // Reads them from bytes at pos, which moves past them. Throws qv::filer::EReadError on
    // a short or malformed stream.
    void ReadMemo(const QByteArray& bytes, qsizetype& pos, int version);
};

// Stored frame width: thousandths when the width has a fraction or is a whole number above
// 10 (the plain form of such a width would read back as thousandths), else the width.
int32_t EncodeFrameWidth(double width);
double DecodeFrameWidth(int32_t stored);

// Unit-dependent decimals of bill quantities. unitText is the evaluated unit variable.
// Answers true when the unit is one of the known ones; *text is the rounded value in its
// format and *format that format ("0.000", "0.00" or "0").
bool FormatByBillUnit(double value, const QString& unitText, QString* text, QString* format);

// Line-break switches: the lines a memo text is laid out in. fits(line) tells whether a
// line fits the memo's width; a line is broken at its last blank that fits (unless
// NoBlankGetRowChar) or where the width runs out.
QStringList LayoutMemoLines(const QString& text, uint16_t flags,
                            const std::function<bool(const QString&)>& fits);

}  // namespace qv::report
