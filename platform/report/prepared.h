#pragma once
// Prepared pages: what preparation makes of a layout report and what every output reads
// (preview, printer, PDF, pictures, HTML, the prepared-report file and the Excel writers).
// Geometry is in the path's own units (UnitsPerMm); styles are shared between objects.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv::rpt {

constexpr int32_t kNoColor = 0x1FFFFFFF;  // transparent fill

// Alignment bits of a memo: horizontal 0 left, 1 right, 2 centre, 3 justified; vertical 8
// centre, 16 bottom, neither top; 4 vertical text.
enum TAlignBits : int32_t { alRight = 1, alCenter = 2, alVertical = 4, alMiddle = 8, alBottom = 16 };
// Frame bits: 1 right, 2 bottom, 4 left, 8 top, 16 and 32 the diagonals.
enum TFrameBits : int32_t { frRight = 1, frBottom = 2, frLeft = 4, frTop = 8, frDiagUp = 16,
                            frDiagDown = 32 };
// Object flags kept with the prepared object.
enum TObjectFlags : uint32_t { ofNumeric = 0x200 };

struct TTextStyle {
    QString FontName = QStringLiteral("宋体");
    double FontSize = 9;          // points
    int32_t FontStyle = 0;        // 1 bold, 2 italic, 4 underline, 8 strike-out
    int32_t FontColor = 0;        // colour as stored: 0x00BBGGRR
    int32_t Alignment = alMiddle;
    int32_t FrameBits = 0;
    float SideWidths[4] = {1, 1, 1, 1};  // left, top, right, bottom
    double FrameWidth = 1;        // the diagonals
    int32_t FrameColor = 0;
    int32_t FrameStyle = 0;       // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 double
    int32_t FillColor = kNoColor;
    int32_t Format = 0;
    QString FormatStr;
    int32_t LineSpacing = 2;      // units between lines
    int32_t CharSpacing = 0;      // units between characters
    int32_t GapX = 2, GapY = 1;
    int32_t RotationMode = 0;     // vertical text: 0 at 45 degrees, else 90
    int32_t ShiftX = 0, ShiftY = 0;
    double RotationDegrees = 0;   // the second path's rotation of a memo (watermarks)
    bool operator==(const TTextStyle&) const;
};
using TStylePtr = std::shared_ptr<const TTextStyle>;

enum class TObjectKind : uint8_t { Memo = 0, Picture = 1, RichText = 2 };

struct TTextRun {
    QString Text;
    int32_t FontStyle = 0;
    int32_t FontColor = 0;
    double FontSize = 0;   // 0: the style's
};

struct TPreparedObject {
    QString Name;
    TObjectKind Kind = TObjectKind::Memo;
    QRectF Rect;           // page coordinates, path units
    QStringList Lines;     // laid-out lines
    QString Text;          // the full text (values in place)
    QString Source;        // the text as the layout holds it
    TStylePtr Style;
    uint32_t Flags = 0;    // ofNumeric
    double Value = 0;      // the number of a numeric object
    QImage Picture;
    QList<TTextRun> Runs;  // rich text
};

struct TPreparedPage {
    QString Name;
    int32_t PaperNumber = 9;
    double PaperWidth = 210, PaperHeight = 297;  // mm, portrait
    int32_t Orientation = 0;                      // 0 portrait, 1 landscape
    double Margins[4] = {0, 0, 0, 0};             // left, top, right, bottom, mm
    // Made from a design page that continues the page before it (the XML export's split).
    bool PrintOnPrevious = false;
    std::vector<TPreparedObject> Objects;
    // The size of the page as printed, in mm.
    double WidthMm() const { return Orientation == 1 ? PaperHeight : PaperWidth; }
    double HeightMm() const { return Orientation == 1 ? PaperWidth : PaperHeight; }
};

struct TPreparedReport {
    double UnitsPerMm = 18.0 / 5.0;
    QString Title;
    std::vector<TPreparedPage> Pages;
    int PageCount() const { return int(Pages.size()); }
    void Clear() { Pages.clear(); }
};

// Delphi colours (0x00BBGGRR, system colours 0xFF0000nn) as Qt colours.
uint32_t ColorToRgb(int32_t color);
bool IsTransparent(int32_t color);

}  // namespace qv::rpt
