#pragma once
// Writes xlsx workbooks: sheets of typed cells with formats, merges, column widths, row
// heights, page setup, row breaks and pictures. Everything is kept until Save(), which writes
// a temporary file beside the target and renames it over the target, so a failed write keeps
// the previous file.

#include "platform/workbook/workbook_types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::workbook {

enum class BorderStyle { None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair };
enum class HAlign { General, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
enum class VAlign { Bottom, Top, Center, Justify, Distributed };

inline constexpr quint32 kAutoColor = 0xFFFFFFFFu;

struct TBorder {
    BorderStyle style = BorderStyle::None;
    quint32 color = kAutoColor;  // 0xRRGGBB
    bool operator==(const TBorder&) const = default;
};

struct TCellFormat {
    QString fontName;       // empty: the workbook's default font
    double fontSize = 0;    // points; 0: default
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    quint32 fontColor = kAutoColor;
    quint32 fillColor = kAutoColor;  // kAutoColor: no fill
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    int rotation = 0;  // -90..90 degrees, 270 for vertical text
    int indent = 0;
    TBorder left, top, right, bottom;
    QString numberFormat;  // empty: "General"
    // The value is text even when it looks like a number (what a leading "'" asks of a
    // spreadsheet); the text itself is written without the apostrophe.
    bool textPrefix = false;
    bool operator==(const TCellFormat&) const = default;
};

struct TPageSetup {
    bool landscape = false;
    int paper = 0;  // the format's paper code: 9 A4, 8 A3, 11 A5, 0 the printer's default
    // Margins in inches; negative keeps the default.
    double marginLeft = -1, marginRight = -1, marginTop = -1, marginBottom = -1;
    // Header and footer margins in inches (their texts stay empty); negative keeps the default.
    double marginHeader = -1, marginFooter = -1;
    int fitWidth = 0, fitHeight = 0;  // pages; 0 and 0: no fitting
    int scale = 100;                  // percent, 10..400
    bool centerHorizontally = false;
    bool centerVertically = false;
};

class TWorkbookWriter {
public:
    explicit TWorkbookWriter(const QString& targetPath);
    ~TWorkbookWriter();
    TWorkbookWriter(const TWorkbookWriter&) = delete;
    TWorkbookWriter& operator=(const TWorkbookWriter&) = delete;

    // Adds a sheet under the name made valid and unique (ValidSheetName); its index.
    int AddSheet(const QString& name);
    QString SheetName(int sheet) const;
    int SheetCount() const;

    void WriteNumber(int sheet, int row, int column, double value, const TCellFormat& format = {});
    // A text cell; with `format.textPrefix` a text that looks like a number stays text.
    void WriteText(int sheet, int row, int column, const QString& value, const TCellFormat& format = {});
    void WriteBoolean(int sheet, int row, int column, bool value, const TCellFormat& format = {});
    // A TDateTime day number; without a number format the cell shows "yyyy-mm-dd hh:mm:ss" or
    // "yyyy-mm-dd".
    void WriteDateTime(int sheet, int row, int column, double value, const TCellFormat& format = {});
    void WriteBlank(int sheet, int row, int column, const TCellFormat& format);
    // Merges the range under one format; the top-left cell takes `text` (write another value
    // there afterwards to give it a number).
    void MergeRange(int sheet, const TRange& range, const QString& text, const TCellFormat& format = {});

    void SetColumnWidth(int sheet, int firstColumn, int lastColumn, double width, bool hidden = false);
    // Height in points; 0 hides the row.
    void SetRowHeight(int sheet, int row, double height);
    void SetPageSetup(int sheet, const TPageSetup& setup);
    // Page breaks above the given rows (0-based row numbers of the first row of a new page).
    void SetRowBreaks(int sheet, const std::vector<int>& rows);
    // A PNG, JPEG or BMP picture from memory at the cell, offset in pixels, scaled.
    void InsertPicture(int sheet, int row, int column, const QByteArray& bytes, int xOffset = 0,
                       int yOffset = 0, double xScale = 1, double yScale = 1);

    // Writes the workbook; false with `error` (and the previous file kept) on failure. The
    // first failing call above is reported here too.
    bool Save(QString* error = nullptr);

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};

}  // namespace qv::workbook
