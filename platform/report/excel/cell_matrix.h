#pragma once
// The cell matrix of the Excel exports: every object of the chosen prepared pages laid on one
// tall sheet (pages stacked), the sheet cut at every object edge into rows and columns, each
// object given a rectangle of whole cells. Objects partly covered by later ones are cut into
// fragments; only the first fragment in scan order keeps the text and the picture.
// Coordinates are the prepared pages' own units.

#include "platform/report/prepared.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::rpt {

struct TfrIEMStyle {
    QString FontName = QStringLiteral("宋体");
    double FontSize = 10;
    int32_t FontStyle = 0;   // 1 bold, 2 italic, 4 underline, 8 strike-out
    int32_t FontColor = 0;
    int32_t Alignment = 0;   // bits 0-1 horizontal, 8 vertical centre, 16 bottom
    int32_t FrameBits = 0;   // 1 right, 2 bottom, 4 left, 8 top, 16/32 diagonals
    double FrameWidth = 1;
    int32_t FrameColor = 0;
    int32_t FrameStyle = 0;
    int32_t FillColor = kNoColor;
    QString Format;          // the cell's number format, empty for text
    bool Numeric = false;
    // The display format of the second path ("%2.2n" and the like) and its rotation; kept
    // apart from Format so both paths can share the matrix.
    QString DisplayFormat;
    bool DisplayNumeric = false;
    int Rotation = 0;
    bool WordWrap = true;
    bool operator==(const TfrIEMStyle&) const = default;
};

struct TfrIEMObject {
    QStringList Lines;     // display lines
    QStringList FullText;  // the evaluated text before wrapping
    QString Source;        // the template text
    int StyleIndex = 0;
    bool IsText = false;
    bool IsRich = false;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    QImage Picture;
    int Parent = -1;       // entry this one is a fragment of
    bool Written = false;
    bool Numeric = false;
    // The text a writer puts in the cell: the full text when both it and the display lines
    // are present, else the display lines.
    QString CellText() const;
};

struct TfrIEMSpan {
    int X = 0, Y = 0, Dx = 1, Dy = 1;
};

class TfrIEMatrix {
public:
    TfrIEMatrix(double rowHeightLimit, double mergeTolerance);

    // Places one object of the current page; objects named "WaterView..." (and the names in
    // `SkipNames`) are skipped.
    void AddObject(const TPreparedObject& object);
    // Closes the current page: later pages go below its lowest object.
    void AddPage();
    int AddStyle(const TfrIEMStyle& style);
    void Prepare();
    void Clear();

    QStringList SkipNames;  // exact names never placed ("_pagebackground" on the second path)

    int ColumnCount() const { return int(cols_.size()); }
    int RowCount() const { return int(rows_.size()); }
    int CellAt(int column, int row) const;
    TfrIEMObject* ObjectAt(int column, int row);
    TfrIEMObject* ObjectByIndex(int index);
    int ObjectCount() const { return int(entries_.size()); }
    TfrIEMSpan ObjectSpan(int index) const;
    double ColumnEdge(int i) const { return i >= 0 && i < ColumnCount() ? cols_[size_t(i)] : 0; }
    double RowEdge(int i) const { return i >= 0 && i < RowCount() ? rows_[size_t(i)] : 0; }
    double PageEnd(int i) const { return i >= 0 && i < PageCount() ? pageEnds_[size_t(i)] : 0; }
    int PageCount() const { return int(pageEnds_.size()); }
    int StyleCount() const { return int(styles_.size()); }
    const TfrIEMStyle* StyleByIndex(int i) const {
        return i >= 0 && i < StyleCount() ? &styles_[size_t(i)] : nullptr;
    }
    const std::vector<TfrIEMStyle>& Styles() const { return styles_; }
    // After preparation: the column of the first cell (row by row) made from "[项目特征]", or
    // -1, and the widest line of that column's texts in code-page bytes.
    int FeatureColumn(int* widestBytes) const;

private:
    struct TEntry {
        std::unique_ptr<TfrIEMObject> Obj;
        TfrIEMSpan Span;
        bool Done = false;
    };
    static void addEdge(std::vector<double>& list, double x);
    void cleanEdges(std::vector<double>& list) const;
    void span(const std::vector<double>& edges, double start, double size, int& first, int& count) const;
    int& cell(int x, int y) { return grid_[size_t(y) * cols_.size() + size_t(x)]; }
    void cut();

    std::vector<TEntry> entries_;
    std::vector<TfrIEMStyle> styles_;
    std::vector<double> cols_, rows_, pageEnds_;
    std::vector<int> grid_;
    double maxRight_ = 0, maxBottom_ = 0, pageOffset_ = 0;
    double rowLimit_, tolerance_;
};

// The matrix style of a prepared text style; `numeric` marks a numeric cell, whose number
// format is the style's format text, or "General" without one, followed by "_ ".
TfrIEMStyle MatrixStyleOf(const TTextStyle& style, bool numeric);

}  // namespace qv::rpt
