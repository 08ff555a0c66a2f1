/*
 * Collects positioned report objects and turns them into a grid whose cells hold indexes into
 * entries_. The order of calls matters: AddObject for the objects of a page, AddPage after that
 * page, then Prepare once, and only then the cell queries. AddObject gathers styles and edges;
 * Prepare thins the edges, converts positions to cell spans and paints the objects in order, so
 * later ones cover earlier ones. Finally cut replaces partly covered objects by rectangular
 * fragments, appended to the same entries_.
 */
#include "platform/report/excel/cell_matrix.h"


#include "platform/text/codepage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv::rpt {

QString TfrIEMObject::CellText() const {
    if (!FullText.isEmpty() && !Lines.isEmpty()) return FullText.join(QStringLiteral("\r\n"));
    return Lines.join(QStringLiteral("\r\n"));
}

TfrIEMStyle MatrixStyleOf(const TTextStyle& s, bool numeric) {
    TfrIEMStyle m;
    m.FontName = s.FontName;
    m.FontSize = s.FontSize;
    m.FontStyle = s.FontStyle;
    m.FontColor = s.FontColor;
    // The vertical-text flag is removed here because it is expressed as a rotation further down.
    m.Alignment = s.Alignment & ~alVertical;
    m.FrameBits = s.FrameBits;
    double width = 0;
    const int sides[4] = {frLeft, frTop, frRight, frBottom};
    // The cell has a single frame width, so the widest side that is switched on wins: left 0.5 and
    // bottom 2 give 2. Widths of sides that are off are ignored. The order of sides must match
    // SideWidths.
    for (int i = 0; i < 4; ++i)
        if (s.FrameBits & sides[i]) width = std::max(width, double(s.SideWidths[i]));
    m.FrameWidth = s.FrameBits ? width : s.FrameWidth;
    m.FrameColor = s.FrameColor;
    m.FrameStyle = s.FrameStyle;
    m.FillColor = s.FillColor;
    const bool numberFormat = (s.Format & 0x0F000000) != 0;
    if (numeric) {
        // A number in a cell without a number format shows as the general format shows it
        // (a serial number "1"); "_ " alone would show no figure at all.
        const QString text = numberFormat && !s.FormatStr.isEmpty() ? s.FormatStr : QStringLiteral("General");
        m.Format = text + QStringLiteral("_ ");
        m.Numeric = true;
    }
    m.DisplayNumeric = numberFormat;
    m.DisplayFormat = numberFormat ? s.FormatStr : QString();
    // Brings the angle into 0 to 359: -90 becomes 270 and 370 becomes 10. Vertical text then
    // overrides whatever angle was set.
    int angle = int(std::lround(s.RotationDegrees)) % 360;
    if (angle < 0) angle += 360;
    if (s.Alignment & alVertical) angle = s.RotationMode == 0 ? 45 : 90;
    m.Rotation = angle;
    return m;
}

TfrIEMatrix::TfrIEMatrix(double rowHeightLimit, double mergeTolerance)
    : rowLimit_(rowHeightLimit), tolerance_(mergeTolerance) {}

// SkipNames and the two limits from the constructor are kept, so the matrix can be filled again
// with the same settings.
void TfrIEMatrix::Clear() {
    entries_.clear();
    styles_.clear();
    cols_.clear();
    rows_.clear();
    pageEnds_.clear();
    grid_.clear();
    maxRight_ = maxBottom_ = pageOffset_ = 0;
}

// Equal styles share one index, and indexes stay valid until Clear because styles are only
// appended. The append may move the vector, so a reference into styles_ must not be used after
// this call.
int TfrIEMatrix::AddStyle(const TfrIEMStyle& style) {
    for (size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i] == style) return int(i);
    styles_.push_back(style);
    return int(styles_.size()) - 1;
}

void TfrIEMatrix::addEdge(std::vector<double>& list, double x) {
    // Only the last 100 edges are searched, which keeps adding cheap on long reports. Older
    // duplicates may slip in; cleanEdges removes them later.
    const size_t from = list.size() > 100 ? list.size() - 100 : 0;
    for (size_t i = from; i < list.size(); ++i)
        if (list[i] == x) return;
    list.push_back(x);
}

void TfrIEMatrix::AddObject(const TPreparedObject& o) {
    if (o.Name.contains(QLatin1String("WaterView")) || SkipNames.contains(o.Name)) return;
    const bool numeric = (o.Flags & ofNumeric) != 0;
    TfrIEMStyle style;
    if (o.Kind == TObjectKind::Memo && o.Style) {
        style = MatrixStyleOf(*o.Style, numeric);
    } else {
        // Pictures, and memos without a style, keep the default style apart from the fill. Rich
        // text gets a thin frame on all four sides.
        style.FillColor = o.Style ? o.Style->FillColor : kNoColor;
        if (o.Kind == TObjectKind::RichText) {
            style.FrameBits = frLeft | frTop | frRight | frBottom;
            style.FrameWidth = 0.2;
            if (o.Style) {
                style.FrameColor = o.Style->FrameColor;
                style.FrameStyle = o.Style->FrameStyle;
            }
        }
    }
    auto obj = std::make_unique<TfrIEMObject>();
    obj->StyleIndex = AddStyle(style);
    obj->Left = o.Rect.left();
    // Page coordinates become sheet coordinates by adding the bottom of the pages already closed.
    obj->Top = o.Rect.top() + pageOffset_;
    obj->Width = o.Rect.width();
    obj->Height = o.Rect.height();
    obj->Numeric = numeric;
    if (o.Kind == TObjectKind::Memo) {
        obj->Lines = o.Lines;
        if (!o.Text.isEmpty()) obj->FullText = o.Text.split(QStringLiteral("\r\n"));
        obj->Source = o.Source;
        obj->IsText = true;
    } else if (o.Kind == TObjectKind::RichText) {
        obj->IsText = obj->IsRich = true;
        QString plain;
        for (const TTextRun& r : o.Runs) plain += r.Text;
        // Text without runs falls back to the plain text. FullText stays empty for rich text, so
        // CellText returns these lines.
        if (plain.isEmpty()) plain = o.Text;
        obj->Lines = plain.split(QLatin1Char('\n'));
        for (QString& l : obj->Lines) l.remove(QLatin1Char('\r'));
    } else {
        // Drawn at the origin on its own bitmap, one pixel larger than the object.
        QImage image(int(std::ceil(o.Rect.width())) + 1, int(std::ceil(o.Rect.height())) + 1,
                     QImage::Format_ARGB32);
        // White is the background for transparent pictures, and all that shows when there is no
        // picture.
        image.fill(Qt::white);
        if (!o.Picture.isNull()) {
            QPainter p(&image);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(0, 0, o.Rect.width(), o.Rect.height()), o.Picture);
        }
        obj->Picture = image;
    }
    maxRight_ = std::max(maxRight_, obj->Left + obj->Width);
    maxBottom_ = std::max(maxBottom_, obj->Top + obj->Height);
    addEdge(cols_, obj->Left);
    addEdge(cols_, obj->Left + obj->Width);
    addEdge(rows_, obj->Top);
    addEdge(rows_, obj->Top + obj->Height);
    // The span is a placeholder until Prepare, since cell indexes are unknown before all edges are
    // collected.
    entries_.push_back({std::move(obj), {}, false});
}

// The offset is the lowest object bottom, not the paper height. If page one ends at 280, an object
// at 10 on page two lands at 290. A page without objects records the same end again.
void TfrIEMatrix::AddPage() {
    pageOffset_ = maxBottom_;
    pageEnds_.push_back(maxBottom_);
}

void TfrIEMatrix::cleanEdges(std::vector<double>& list) const {
    std::sort(list.begin(), list.end());
    // Of a run of close edges the largest survives.
    size_t i = 0;
    // After an erase the index stays put, so the next pair is compared at once. With tolerance 0.5
    // the edges 10, 10.3, 10.6, 20 become 10.6, 20: a chain of small gaps collapses even when it
    // is longer than the tolerance.
    while (i + 1 < list.size()) {
        if (list[i + 1] - list[i] <= tolerance_)
            list.erase(list.begin() + qsizetype(i));
        else
            ++i;
    }
}

// The first cell starts at the first edge not before start, and cells are counted until an edge
// reaches the end. With edges 0, 50, 100, 200, a start of 50 and size 120 give first 1 and count
// 2. A start on or beyond the last edge gives count 0, which Prepare skips.
void TfrIEMatrix::span(const std::vector<double>& edges, double start, double size, int& first,
                       int& count) const {
    const auto it = std::lower_bound(edges.begin(), edges.end(), start);
    first = int(it - edges.begin());
    count = 0;
    const double end = start + size;
    for (size_t k = size_t(first) + 1; k < edges.size(); ++k) {
        ++count;
        if (edges[k] >= end) break;
    }
}

void TfrIEMatrix::Prepare() {
    cleanEdges(cols_);
    cleanEdges(rows_);
    if (rowLimit_ > 0) {
        const size_t n0 = rows_.size();
        // Splits tall rows: a gap of 250 with limit 100 gains edges at 100 and 200, leaving rows
        // of 100, 100 and 50. New edges go to the end of the list, so the loop stops at the old
        // size and sorting waits until it is done.
        for (size_t i = 0; i + 1 < n0; ++i) {
            const double gap = rows_[i + 1] - rows_[i];
            if (gap <= rowLimit_) continue;
            const int n = int(gap / rowLimit_);
            for (int k = 1; k <= n; ++k) addEdge(rows_, rows_[i] + k * rowLimit_);
        }
        if (rows_.size() != n0) std::sort(rows_.begin(), rows_.end());
    }
    for (TEntry& e : entries_) {
        span(cols_, e.Obj->Left, e.Obj->Width, e.Span.X, e.Span.Dx);
        span(rows_, e.Obj->Top, e.Obj->Height, e.Span.Y, e.Span.Dy);
    }
    // There is one column and one row more than there are intervals between edges, so the last of
    // each stays at -1.
    grid_.assign(cols_.size() * rows_.size(), -1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        TEntry& e = entries_[i];
        if (e.Span.Dx <= 0 || e.Span.Dy <= 0) continue;
        const TfrIEMStyle st = styles_[size_t(e.Obj->StyleIndex)];
        // An object without a fill takes the colour of whatever lies under its top left cell. This
        // must be read before its own cells are painted. The style is a copy because AddStyle may
        // move styles_.
        if (st.FillColor == kNoColor) {
            const int under = cell(e.Span.X, e.Span.Y);
            if (under >= 0) {
                TfrIEMStyle copy = st;
                copy.FillColor = styles_[size_t(entries_[size_t(under)].Obj->StyleIndex)].FillColor;
                e.Obj->StyleIndex = AddStyle(copy);
            }
        }
        for (int y = e.Span.Y; y < e.Span.Y + e.Span.Dy; ++y)
            for (int x = e.Span.X; x < e.Span.X + e.Span.Dx; ++x) cell(x, y) = int(i);
    }
    cut();
}

void TfrIEMatrix::cut() {
    const int w = ColumnCount(), h = RowCount();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int index = cell(x, y);
            if (index < 0 || entries_[size_t(index)].Done) continue;
            // Grows a rectangle right, then down while each row is at least as wide. If a 4 by 3
            // object loses columns 2 and 3 of its top row, the first fragment is 2 by 3 at the
            // left and the second is 2 by 2 at the lower right.
            int dx = 0;
            while (x + dx < w && cell(x + dx, y) == index) ++dx;
            int dy = 1;
            while (y + dy < h) {
                int run = 0;
                while (x + run < w && cell(x + run, y + dy) == index) ++run;
                if (run < dx) break;
                ++dy;
            }
            TEntry& e = entries_[size_t(index)];
            // The object is uncovered, so it keeps its entry, and Done lets the scan pass over its
            // remaining cells.
            if (e.Span.X == x && e.Span.Y == y && e.Span.Dx == dx && e.Span.Dy == dy) {
                e.Done = true;
                continue;
            }
            // This pointer stays valid when entries_ grows, because the objects live on the heap;
            // the reference e does not.
            TfrIEMObject* whole = e.Obj.get();
            auto frag = std::make_unique<TfrIEMObject>();
            frag->StyleIndex = whole->StyleIndex;
            frag->Left = cols_[size_t(x)];
            frag->Top = rows_[size_t(y)];
            frag->Width = cols_[size_t(std::min(x + dx, w - 1))] - frag->Left;
            frag->Height = rows_[size_t(std::min(y + dy, h - 1))] - frag->Top;
            frag->Lines = whole->Lines;
            frag->FullText = whole->FullText;
            frag->Source = whole->Source;
            frag->Picture = whole->Picture;
            frag->IsText = whole->IsText;
            frag->IsRich = whole->IsRich;
            frag->Numeric = whole->Numeric;
            frag->Parent = index;
            // Taken before IsText is overwritten below. Content goes to the first fragment and is
            // cleared in the whole, so later fragments copy nothing and even those of a picture
            // become blank text cells. Source is kept, so FeatureColumn still recognises them.
            const bool textCut = whole->IsText;
            whole->Lines.clear();
            whole->FullText.clear();
            whole->Picture = QImage();
            whole->IsText = true;
            if (textCut) {
                const TfrIEMStyle& st = styles_[size_t(whole->StyleIndex)];
                int sides = 0;
                auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
                // A frame side survives only where the fragment lies on that side of the whole
                // object, so no lines appear along the cuts. Diagonals are kept.
                if ((st.FrameBits & frTop) && near(frag->Top, whole->Top)) sides |= frTop;
                if ((st.FrameBits & frLeft) && near(frag->Left, whole->Left)) sides |= frLeft;
                if ((st.FrameBits & frBottom) && near(frag->Top + frag->Height, whole->Top + whole->Height))
                    sides |= frBottom;
                if ((st.FrameBits & frRight) && near(frag->Left + frag->Width, whole->Left + whole->Width))
                    sides |= frRight;
                sides |= st.FrameBits & (frDiagUp | frDiagDown);
                if (sides != st.FrameBits) {
                    TfrIEMStyle copy = st;
                    copy.FrameBits = sides;
                    frag->StyleIndex = AddStyle(copy);
                }
            }
            const int fragIndex = int(entries_.size());
            entries_.push_back({std::move(frag), {x, y, dx, dy}, true});
            // Repainting with the new index, whose entry is already Done, keeps the scan from
            // cutting this rectangle again.
            for (int yy = y; yy < y + dy; ++yy)
                for (int xx = x; xx < x + dx; ++xx)
                    if (cell(xx, yy) == index) cell(xx, yy) = fragIndex;
        }
}

int TfrIEMatrix::FeatureColumn(int* widestBytes) const {
    int column = -1;
    for (int y = 0; y < RowCount() && column < 0; ++y)
        for (int x = 0; x < ColumnCount() && column < 0; ++x) {
            const int i = CellAt(x, y);
            if (i >= 0 && entries_[size_t(i)].Obj->Source.contains(QStringLiteral("[项目特征]"))) column = x;
        }
    int widest = 0;
    // Texts spanning several columns do not count towards the width. Lengths are in bytes, so a
    // Chinese character counts as two.
    if (column >= 0)
        for (const TEntry& e : entries_)
            if (e.Span.X == column && e.Span.Dx == 1)
                for (const QString& line : e.Obj->CellText().split(QStringLiteral("\r\n")))
                    widest = std::max(widest, int(qv::text::cp936Length(line)));
    if (widestBytes) *widestBytes = widest;
    return column;
}

// Gives -1 for a free cell, for a position outside the grid and before Prepare; ObjectByIndex
// turns that into null.
int TfrIEMatrix::CellAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= ColumnCount() || row >= RowCount() || grid_.empty()) return -1;
    return grid_[size_t(row) * cols_.size() + size_t(column)];
}

TfrIEMObject* TfrIEMatrix::ObjectAt(int column, int row) { return ObjectByIndex(CellAt(column, row)); }

TfrIEMObject* TfrIEMatrix::ObjectByIndex(int index) {
    return index >= 0 && index < ObjectCount() ? entries_[size_t(index)].Obj.get() : nullptr;
}

// A bad index gives a span of zero size, unlike the default span of one cell.
TfrIEMSpan TfrIEMatrix::ObjectSpan(int index) const {
    return index >= 0 && index < ObjectCount() ? entries_[size_t(index)].Span : TfrIEMSpan{0, 0, 0, 0};
}

}  // namespace qv::rpt
