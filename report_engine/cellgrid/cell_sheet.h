#pragma once
// The cell sheet behind the cell grid: rows of cells, each with its text, font, alignment,
// border lines, fill colour and report attributes, merged ranges, column widths, row heights
// and, for the report style, how many grid rows each report band holds. It draws nothing:
// every change goes out through three notification slots that the owning grid fills.

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qv::cellgrid {

enum TdsrHAlign { cghLeft, cghCenter, cghRight };
enum TdsrVAlign { cgvTop, cgvCenter, cgvBottom };
enum TdsrWordWarp { cgWordWarp, cgWordBreak, cgAutoWidth };
enum TdsrFieldType { cftText, cftFloat, cftBoolean, cftDate, cftPicture, cftBlob };
enum TdsrBandType {
    rbNone, rbPageHeader, rbReportTitle, rbColumnHeader, rbMasterHeader, rbMasterData, rbDetailHeader,
    rbDetailData, rbsubDetailHeader, rbSubDetailData, rbSubDetailFooter, rbDetailFooter, rbMasterFooter,
    rbColumnFooter, rbReportSummary, rbPageFooter
};
// Display names of the band types, indexed by the type.
extern const char* const BandNames[16];

// Colours are 32-bit colour values; system colours are 0xFF000000 plus their index.
using TColor = int32_t;
constexpr TColor clBlack = 0;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clNone = 0x1FFFFFFF;  // no fill
constexpr TColor clWindow = TColor(0xFF000005);
constexpr TColor clHighlight = TColor(0xFF00000D);
constexpr TColor clHighlightText = TColor(0xFF00000E);
constexpr TColor clBtnFace = TColor(0xFF00000F);

constexpr int kMaxSheetColumns = 256;
constexpr int kDefaultSheetRowHeight = 24;

class TdsrCell;
class TdsrCellRow;
class TdsrCellSheet;

using TNotifyEvent = std::function<void()>;

enum class TPenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };

// Identity of sheet objects: a braced GUID and a process-wide serial number from 1.
struct TSheetIdentity {
    TSheetIdentity();
    QString Id;
    int64_t SerialNo = 0;
};

class TdsrLine {
public:
    bool Visible() const { return visible_; }
    TPenStyle Style() const { return style_; }
    TColor Color() const { return color_; }
    int Width() const { return width_; }
    void SetVisible(bool v);
    void SetStyle(TPenStyle v);
    void SetColor(TColor v);
    void SetWidth(int v);
    void Assign(const TdsrLine& source);
    TNotifyEvent OnChange;

private:
    void changed() { if (OnChange) OnChange(); }
    bool visible_ = false;
    TPenStyle style_ = TPenStyle::Solid;
    TColor color_ = clBlack;
    int width_ = 1;
};

class TdsrBorder {
public:
    TdsrBorder();
    enum TSide { LeftFrame, TopFrame, RightFrame, BottomFrame };
    TdsrLine& Frame(TSide side) { return *lines_[side]; }
    const TdsrLine& Frame(TSide side) const { return *lines_[side]; }
    // Puts the given line in place (the border owns it) and raises OnChange.
    void SetFrame(TSide side, std::unique_ptr<TdsrLine> line);
    void Assign(const TdsrBorder& source);
    TNotifyEvent OnChange;

private:
    std::array<std::unique_ptr<TdsrLine>, 4> lines_;
};

class TdsrCell {
public:
    explicit TdsrCell(TdsrCellRow* row = nullptr);
    TdsrCell(const TdsrCell&) = delete;
    TdsrCell& operator=(const TdsrCell&) = delete;

    TdsrCellRow* Row = nullptr;
    bool Merged = false;
    bool MasterMerged = false;
    int Digit = 0;
    bool NeedSum = false;
    TdsrFieldType FieldType = cftText;
    QString NickText;
    QString Memo;
    bool StretchMode = true;
    bool VertMerge = false;
    bool NeedExpression = true;
    int StartCol = 0, StartRow = 0, EndCol = 0, EndRow = 0;
    TNotifyEvent OnChange;  // stored and copied, never raised
    TSheetIdentity Identity;

    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    TdsrWordWarp WordWarp() const { return wordWarp_; }
    void SetWordWarp(TdsrWordWarp v);
    TdsrHAlign HAlign() const { return hAlign_; }
    void SetHAlign(TdsrHAlign v);
    TdsrVAlign VAlign() const { return vAlign_; }
    void SetVAlign(TdsrVAlign v);
    TColor FillColor() const { return fillColor_; }
    void SetFillColor(TColor v);
    TdsrBorder& Border() { return border_; }
    const TdsrBorder& Border() const { return border_; }
    const QString& Text() const { return text_; }
    // A merged cell writes the text into every cell of its range; one notification.
    void SetText(const QString& text);
    // Sets the text of this cell alone, without a notification (the merged text fill).
    void StoreText(const QString& text) { text_ = text; }

    // Copies everything but Memo, identity and row; raises no notification.
    void Assign(const TdsrCell& source);

    // Geometry in pixels (0 without a row).
    int Left() const;
    int Top() const { return 0; }
    int Width() const;
    int Height() const;
    int Right() const { return Left() + Width(); }
    int Bottom() const { return Top() + Height(); }
    int WidthMerge() const;
    int HeightMerge() const;
    int Column() const;  // position in its row, -1 without one

    void Changed();

private:
    TdsrCellSheet* sheet() const;
    QFont font_;
    TdsrWordWarp wordWarp_ = cgWordBreak;
    TdsrHAlign hAlign_ = cghLeft;
    TdsrVAlign vAlign_ = cgvCenter;
    TdsrBorder border_;
    QString text_;
    TColor fillColor_ = clNone;
};

class TdsrCellRow {
public:
    // Creates count cells, announcing each through the sheet's OnCellCreated.
    TdsrCellRow(TdsrCellSheet* sheet, int rowIndex, int count);
    ~TdsrCellRow();
    TSheetIdentity Identity;
    TdsrCellSheet* Sheet = nullptr;
    int Height = 0;  // 0 reads as the default 24

    TdsrCell* Cells(int i) const;
    int Count() const { return int(cells_.size()); }
    TdsrCell* AddCell(int rowIndex, int colIndex);
    void DeleteCell(int i);
    // Puts the cell at i and makes this row its owner; returns the cell that was there.
    std::unique_ptr<TdsrCell> SetCell(int i, std::unique_ptr<TdsrCell> cell);
    std::unique_ptr<TdsrCell> TakeCell(int i);
    int Index() const;

private:
    std::vector<std::unique_ptr<TdsrCell>> cells_;
};

class TdsrBandSetting {
public:
    static constexpr int kCount = 25;
    TdsrBandSetting();
    std::array<int, kCount> Counts{};
    bool NotifyEnabled = true;
    std::function<void(TdsrBandSetting* sender, int index, int newCount, int oldCount)> OnBandChanged;

    int Total() const;
    void AddCount(int index, int delta);
    int BandOfRow(int row) const;
    int Count(int index) const { return index >= 0 && index < kCount ? Counts[size_t(index)] : 0; }
    // The published counts (indexes 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13).
    void SetCount(int index, int value);
    int ReportTitle() const { return Counts[1]; }
    int MasterHeader() const { return Counts[3]; }
    int MasterData() const { return Counts[4]; }
    int DetailHeader() const { return Counts[5]; }
    int DetailData() const { return Counts[6]; }
    int ChildHeader() const { return Counts[7]; }
    int ChildData() const { return Counts[8]; }
    int ChildFooter() const { return Counts[9]; }
    int DetailFooter() const { return Counts[10]; }
    int MasterFooter() const { return Counts[11]; }
    int ReportFooter() const { return Counts[13]; }
    void SetReportTitle(int v) { SetCount(1, v); }
    void SetMasterHeader(int v) { SetCount(3, v); }
    void SetMasterData(int v) { SetCount(4, v); }
    void SetDetailHeader(int v) { SetCount(5, v); }
    void SetDetailData(int v) { SetCount(6, v); }
    void SetChildHeader(int v) { SetCount(7, v); }
    void SetChildData(int v) { SetCount(8, v); }
    void SetChildFooter(int v) { SetCount(9, v); }
    void SetDetailFooter(int v) { SetCount(10, v); }
    void SetMasterFooter(int v) { SetCount(11, v); }
    void SetReportFooter(int v) { SetCount(13, v); }
};

class TdsrCellSheet {
public:
    using TCellEvent = std::function<void(TdsrCell* cell, int col, int row)>;
    TdsrCellSheet(int colCount, TCellEvent cellChanged, TCellEvent cellCreated, int rowCount);
    ~TdsrCellSheet();
    TSheetIdentity Identity;
    TdsrBandSetting BandSetting;
    std::function<void(TdsrBandSetting* sender, int index, int newCount, int oldCount)> OnBandChanged;
    TCellEvent OnCellCreated;
    TCellEvent OnCellChanged;

    TdsrCellRow* Rows(int i) const;
    int RowCount() const { return int(rows_.size()); }
    TdsrCellRow* AddRow(int rowIndex, int cellCount);
    void DeleteRow(int i);
    int ColCount() const { return colCount_; }
    void SetColCount(int n);
    int& ColWidths(int i) { return colWidths_[size_t(i)]; }
    int ColWidth(int i) const { return i >= 0 && i < kMaxSheetColumns ? colWidths_[size_t(i)] : 0; }
    int RowHeights(int i) const;
    void SetRowHeights(int i, int height);
    int BandOfRow(int r) const { return BandSetting.BandOfRow(r); }
    TdsrCell* Cell(int col, int row) const;
    int RowIndex(const TdsrCellRow* row) const;

private:
    std::vector<std::unique_ptr<TdsrCellRow>> rows_;
    int colCount_ = 0;
    std::array<int, kMaxSheetColumns> colWidths_{};
};

}  // namespace qv::cellgrid
