/*
 * Shows a TdsrCellGridModel through a QTableView and turns mouse, key and wheel input into changes
 * of that model. The model holds counts, sizes, current cell and anchor; a small item model and a
 * delegate read it live. Changes come back through the model's callbacks: repaint requests update
 * the viewport, and a layout change runs Relayout unless an update bracket is open. The mouse
 * works as a state machine in state_: a press picks sizing, moving or selecting, moves and the
 * scroll timer advance it, and the release applies the result and returns to gsNormal.
 */
#include "report_engine/cellgrid/cell_grid.h"

#include "platform/report/prepared.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <cmath>

namespace qv::cellgrid {

namespace {
constexpr double kPixelsPerMm = 3.7795275590551;  // 96 per inch over 25.4 mm
constexpr int kGrabHalf = 3;                       // a 7-pixel zone around a boundary

// Four system colours are looked up in the palette, so they follow the widget's theme; other
// values are converted as plain colours.
QColor toColor(TColor c, const QPalette& pal) {
    switch (uint32_t(c)) {
    case uint32_t(clHighlight): return pal.color(QPalette::Highlight);
    case uint32_t(clHighlightText): return pal.color(QPalette::HighlightedText);
    case uint32_t(clBtnFace): return pal.color(QPalette::Button);
    case uint32_t(clWindow): return pal.color(QPalette::Base);
    default: return QColor::fromRgba(qv::rpt::ColorToRgb(c));
    }
}
}  // namespace

// ---- the item model and the delegate --------------------------------------------------------------
class TCellGridItemModel : public QAbstractTableModel {
public:
    // Keeps a reference, so the grid model must live as long as the view asks for data. Counts are
    // read at each call, and after they change the view is out of step until reset() runs.
    explicit TCellGridItemModel(TdsrCellGridModel& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}
    // A valid parent means a child of a cell, and a table has none.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid_.RowCount(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid_.ColCount(); }
    QVariant data(const QModelIndex& index, int role) const override {
        // An index is built as row, column, while the grid model takes the column first.
        if (role == Qt::DisplayRole || role == Qt::EditRole) return grid_.GetEditText(index.column(), index.row());
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole) return false;
        grid_.SetEditText(index.column(), index.row(), value.toString());
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Only scrolling cells can be edited, and goRowSelect rules editing out altogether.
        // SetEditorMode tests this flag before it opens an editor.
        if ((grid_.Options() & goEditing) && !(grid_.Options() & goRowSelect) && index.column() >= grid_.FixedCols() &&
            index.row() >= grid_.FixedRows())
            f |= Qt::ItemIsEditable;
        return f;
    }
    // Makes the view read the counts again. Qt drops the current index and open editors on a
    // reset, so Relayout commits the text before and sets the current cell afterwards.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    TdsrCellGridModel& grid_;
};

// Paints and edits straight from the grid model: colours, font, text and selection come from there
// and not from the style option.
class TCellGridDelegate : public QStyledItemDelegate {
public:
    explicit TCellGridDelegate(TdsrCellGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        TdsrCellGridModel& g = grid_->Grid();
        const int col = index.column(), row = index.row();
        const TdsrCell* cell = g.Cells(col, row);
        if (!cell) return;
        const bool fixed = col < g.FixedCols() || row < g.FixedRows();
        TGridRect sel = g.Selection();
        const TGridRect block = g.BlockOf(col, row);
        // A block is selected as soon as it overlaps the selection, so a merged cell lights up as
        // a whole: in the same row, columns 2 to 4 overlap a selection of columns 4 to 6. A
        // one-cell selection in a focused grid is the exception and keeps its normal colours
        // unless goDrawFocusSelected is set.
        const bool selected = !(block.Right < sel.Left || block.Left > sel.Right || block.Bottom < sel.Top ||
                                block.Top > sel.Bottom) &&
                              !(sel.Left == sel.Right && sel.Top == sel.Bottom && grid_->hasFocus() &&
                                !(g.Options() & goDrawFocusSelected));
        const QPalette& pal = grid_->palette();
        // The first match wins: selection, the cell's own colour, the fixed colour, the palette
        // base. An own colour therefore shows in fixed cells too.
        QColor fill = selected ? toColor(g.ViewOptions.HighLightColor, pal)
                      : cell->FillColor() != clNone ? toColor(cell->FillColor(), pal)
                      : fixed ? toColor(g.ViewOptions.FixedColor, pal)
                              : pal.color(QPalette::Base);
        p->fillRect(option.rect, fill);
        if (grid_->OnDrawCell) {
            // The handler takes over after the fill; the clip, font and pen set below do not apply
            // to it, and painter state it changes is not restored here.
            grid_->OnDrawCell(*p, col, row, option.rect, selected);
            return;
        }
        p->save();
        p->setClipRect(option.rect);
        p->setFont(cell->Font());
        p->setPen(selected ? toColor(g.ViewOptions.HighLightTextColor, pal) : pal.color(QPalette::Text));
        p->drawText(option.rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, cell->Text());
        p->restore();
    }
    // The editor has to be a QLineEdit: setEditorData and setModelData cast to it, and
    // SetEditorMode and keyPressEvent find open editors by that type in the viewport.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setTextMargins(2, 0, 0, 0);
        edit->setFont(grid_->font());
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        edit->setText(grid_->Grid().GetEditText(index.column(), index.row()));
        edit->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        grid_->Grid().SetEditText(index.column(), index.row(), static_cast<QLineEdit*>(editor)->text());
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // CellRect spans the whole block, so the editor covers a merged cell and not just the
        // index it was opened on.
        editor->setGeometry(grid_->CellRect(index.column(), index.row()));
    }

private:
    TdsrCellGrid* grid_;
};

// ---- the grid ----------------------------------------------------------------------------------
TdsrCellGrid::TdsrCellGrid(QWidget* parent) : QTableView(parent), grid_(std::make_unique<TdsrCellGridModel>()) {
    items_ = new TCellGridItemModel(*grid_, this);
    setModel(items_);
    setItemDelegate(new TCellGridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Qt's default minimum would widen narrow columns and rows; 0 lets the model's sizes through.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // The selection is the model's anchor and current cell, painted by the delegate, and editing
    // starts through SetEditorMode, so Qt's own handling of both is off.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Move events are needed without a pressed button too, to change the cursor over a boundary.
    setMouseTracking(true);
    setAutoScroll(false);  // the grid scrolls on its own 60 ms step
    setTabKeyNavigation(false);
    // A tool tip is a top-level window although it has a parent, so it is placed in global
    // coordinates.
    hint_ = new QLabel(this, Qt::ToolTip);
    hint_->setAutoFillBackground(true);
    QPalette pal = hint_->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    hint_->setPalette(pal);
    hint_->setMaximumWidth(1000);
    hint_->hide();
    scrollTimer_ = new QTimer(this);
    scrollTimer_->setInterval(60);
    connect(scrollTimer_, &QTimer::timeout, this, [this] { autoScrollStep(); });
    grid_->Font = font();
    grid_->OnRepaint = [this] { repaintGrid(); };
    grid_->OnRepaintCell = [this](int c, int r) {
        if (updates_ == 0) viewport()->update(CellRect(c, r));
    };
    // One restructuring can announce several layout changes. Inside an update bracket they are
    // held back, and EndUpdate does one Relayout for them.
    grid_->OnLayoutChanged = [this] {
        if (updates_ > 0) dirty_ = true;
        else Relayout();
    };
    Relayout();
}

TdsrCellGrid::~TdsrCellGrid() {
    // The handlers capture this, and the model is destroyed only after this body. They are
    // detached first so that nothing can call into a half-destroyed widget.
    grid_->OnRepaint = nullptr;
    grid_->OnRepaintCell = nullptr;
    grid_->OnLayoutChanged = nullptr;
}

void TdsrCellGrid::BeginUpdate() { ++updates_; }

void TdsrCellGrid::EndUpdate() {
    // Brackets nest, and only the call that brings the count back to 0 lays out again. A surplus
    // EndUpdate is ignored, as the count is tested before it is lowered.
    if (updates_ > 0 && --updates_ == 0) {
        Relayout();
        dirty_ = false;
    }
}

void TdsrCellGrid::repaintGrid() {
    if (updates_ == 0) viewport()->update();
}

void TdsrCellGrid::Relayout() {
    const bool editing = state() == QAbstractItemView::EditingState;
    // The editor has to store its text before the reset, which drops open editors.
    if (editing) SetEditorMode(false);
    // The reset comes first: the view must know the new counts before widths, heights and spans
    // can be set for added columns and rows.
    items_->reset();
    clearSpans();
    const TdsrCellGridModel& g = *grid_;
    for (int c = 0; c < g.ColCount(); ++c) setColumnWidth(c, g.ColWidths(c));
    for (int r = 0; r < g.RowCount(); ++r) setRowHeight(r, g.RowHeights(r));
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) {
            // Only the top-left cell of a block sets the span; the other cells carry the same
            // range and are passed over. Columns 1 to 2 and rows 1 to 3 give setSpan(1, 1, 3, 2).
            const TdsrCell* cell = g.Cells(c, r);
            if (cell && cell->StartCol == c && cell->StartRow == r && (cell->EndCol > c || cell->EndRow > r))
                setSpan(r, c, cell->EndRow - r + 1, cell->EndCol - c + 1);
        }
    showCurrent();
    viewport()->update();
    if (editing || (g.Options() & goAlwaysShowEditor)) SetEditorMode(grid_->EditorMode);
}

QRect TdsrCellGrid::CellRect(int col, int row) const {
    if (col < 0 || row < 0 || col >= grid_->ColCount() || row >= grid_->RowCount()) return {};
    const TGridRect b = grid_->BlockOf(col, row);
    const int x0 = columnViewportPosition(b.Left), y0 = rowViewportPosition(b.Top);
    const int x1 = columnViewportPosition(b.Right) + columnWidth(b.Right);
    const int y1 = rowViewportPosition(b.Bottom) + rowHeight(b.Bottom);
    // A column at 10 with width 20 covers pixels 10 to 29, hence the minus 1. Parts scrolled out
    // of view are cut off.
    const QRect r = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).intersected(viewport()->rect());
    return r.isValid() ? r : QRect();
}

QPoint TdsrCellGrid::MouseToCell(const QPoint& pos) const {
    const int c = columnAt(pos.x()), r = rowAt(pos.y());
    if (c < 0 || r < 0) return {-1, -1};
    return {c, r};
}

// The real state of the view. The model's EditorMode flag is only the wish and stays set when the
// current cell cannot be edited.
bool TdsrCellGrid::EditorMode() const { return state() == QAbstractItemView::EditingState; }

void TdsrCellGrid::SetEditorMode(bool on) {
    grid_->EditorMode = on;
    const QModelIndex at = items_->index(grid_->Row(), grid_->Col());
    if (on) {
        if (state() != QAbstractItemView::EditingState && (items_->flags(at) & Qt::ItemIsEditable)) {
            setCurrentIndex(at);
            edit(at);
        }
    } else if (state() == QAbstractItemView::EditingState) {
        // The text is committed before the editor closes. The editor is looked up at the view's
        // current index, then through the focus widget, which counts only if it sits directly in
        // the viewport.
        if (QWidget* editor = indexWidget(currentIndex()); editor) commitData(editor);
        else if (QWidget* w = QApplication::focusWidget(); w && w->parentWidget() == viewport()) commitData(w);
        // Close whatever editor is open: it has stored its text.
        const auto editors = viewport()->findChildren<QLineEdit*>();
        // The base version is enough here, since the flag that the override looks after is already
        // set above.
        for (QLineEdit* e : editors) QTableView::closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

void TdsrCellGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Editing ended from within the editor, as with Escape, arrives here and clears the flag. With
    // goAlwaysShowEditor it stays set, so the next Relayout opens the editor again.
    if (!(grid_->Options() & goAlwaysShowEditor)) grid_->EditorMode = false;
}

// Rounds to whole millimetres: 64 pixels / 3.7795 is 16.93 and shows as 17.
QString TdsrCellGrid::ColumnHint(int pixels) {
    return QStringLiteral("宽度：%1  mm").arg(qRound(pixels / kPixelsPerMm));
}

QString TdsrCellGrid::RowHint(int pixels) { return QStringLiteral("高度：%1 mm ").arg(qRound(pixels / kPixelsPerMm)); }

// Finds the scrolling column or row whose trailing edge is within 3 pixels of the point: an edge
// at 100 takes 97 to 103. Columns are tried first, and of two edges in reach the lower index wins.
// The outputs are written only when the result is true.
bool TdsrCellGrid::grabZone(const QPoint& pos, bool* columns, int* index) const {
    const TdsrCellGridModel& g = *grid_;
    // Without fixed rows or columns the first one serves as the handle area, so at least 1 is
    // used.
    const int fixedRows = std::max(1, g.FixedRows()), fixedCols = std::max(1, g.FixedCols());
    const int fixedHeight = rowViewportPosition(fixedRows - 1) + rowHeight(fixedRows - 1);
    const int fixedWidth = columnViewportPosition(fixedCols - 1) + columnWidth(fixedCols - 1);
    const int half = std::max(kGrabHalf, (1 + 1) / 2);
    if ((g.Options() & goColSizing) && pos.y() >= 0 && pos.y() < fixedHeight) {
        for (int c = g.FixedCols(); c < g.ColCount(); ++c) {
            const int edge = columnViewportPosition(c) + columnWidth(c);
            if (std::abs(pos.x() - edge) <= half) {
                *columns = true;
                *index = c;
                return true;
            }
        }
    }
    if ((g.Options() & goRowSizing) && pos.x() >= 0 && pos.x() < fixedWidth) {
        for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
            const int edge = rowViewportPosition(r) + rowHeight(r);
            if (std::abs(pos.y() - edge) <= half) {
                *columns = false;
                *index = r;
                return true;
            }
        }
    }
    return false;
}

// A column is dragged by its cell in the fixed rows, a row by its cell in the fixed columns.
// Without fixed rows no column can be moved, and the corner where both are fixed matches neither
// test.
bool TdsrCellGrid::moveZone(const QPoint& pos, bool* columns, int* index) const {
    const TdsrCellGridModel& g = *grid_;
    const QPoint cell = MouseToCell(pos);
    if (cell.x() < 0) return false;
    if ((g.Options() & goColMoving) && cell.y() < g.FixedRows() && cell.x() >= g.FixedCols()) {
        *columns = true;
        *index = cell.x();
        return true;
    }
    if ((g.Options() & goRowMoving) && cell.x() < g.FixedCols() && cell.y() >= g.FixedRows()) {
        *columns = false;
        *index = cell.y();
        return true;
    }
    return false;
}

// The scrolling row or column under the pointer, held to the grid's ends.
int TdsrCellGrid::moveTarget(const QPoint& pos) const {
    const bool columns = state_ == gsColMoving;
    const int first = columns ? grid_->FixedCols() : grid_->FixedRows();
    const int last = (columns ? grid_->ColCount() : grid_->RowCount()) - 1;
    int at = columns ? columnAt(pos.x()) : rowAt(pos.y());
    // columnAt and rowAt give -1 beyond the cells. A negative coordinate then means the first
    // scrolling line, any other the last: with one fixed column out of six, 1 on the left and 5 on
    // the right.
    if (at < 0) at = (columns ? pos.x() : pos.y()) < 0 ? first : last;
    return std::clamp(at, first, last);
}

bool TdsrCellGrid::viewportEvent(QEvent* event) {
    // During a drag the cursor is kept even when the pointer leaves the viewport.
    if (event->type() == QEvent::Leave && state_ == gsNormal) viewport()->unsetCursor();
    return QTableView::viewportEvent(event);
}

void TdsrCellGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QTableView::mousePressEvent(event);
    if (EditorMode()) SetEditorMode(false);
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    bool columns = false;
    int index = -1;
    // Sizing is tested before moving, because the boundaries lie in the same fixed cells that
    // start a move.
    if (grabZone(pos, &columns, &index)) {
        state_ = columns ? gsColSizing : gsRowSizing;
        sizingIndex_ = index;
        const int edge = columns ? columnViewportPosition(index) + columnWidth(index)
                                 : rowViewportPosition(index) + rowHeight(index);
        // Keeps the distance between pointer and edge so the line does not jump: pressed at 98 for
        // an edge at 100 the offset is 2, and a move to 118 puts the line at 120.
        sizingOffset_ = edge - (columns ? pos.x() : pos.y());
        sizingLine_ = edge;
        // The hint measures from the start of the cell 3 pixels up and left of the pointer. A
        // pointer at 102, past an edge at 100, looks at 99 and still finds the sized column.
        const QPoint ref = MouseToCell(pos - QPoint(3, 3));
        referenceEdge_ = columns ? columnViewportPosition(std::max(0, ref.x()))
                                 : rowViewportPosition(std::max(0, ref.y()));
        const QRect cell = CellRect(std::max(0, ref.x()), std::max(0, ref.y()));
        hint_->setText(QStringLiteral("计算宽度和高度"));
        hint_->adjustSize();
        hint_->move(viewport()->mapToGlobal(cell.topLeft() - QPoint(2, 2)));
        hint_->show();
        return;
    }
    hint_->hide();
    if (moveZone(pos, &columns, &index)) {
        state_ = columns ? gsColMoving : gsRowMoving;
        moveFrom_ = moveTo_ = index;
        lastPointer_ = pos;
        scrollTimer_->start();
        viewport()->update();
        return;
    }
    const QPoint cell = MouseToCell(pos);
    if (cell.x() < 0) return;
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && (grid_->Options() & goRangeSelect);
    moveTo(cell.x(), cell.y(), extend);
    // From here on moves extend the selection. The timer carries it on while the pointer rests
    // outside the viewport, when no move events arrive.
    state_ = gsSelecting;
    lastPointer_ = pos;
    scrollTimer_->start();
}

void TdsrCellGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    lastPointer_ = pos;
    if (state_ == gsColSizing || state_ == gsRowSizing) {
        const bool columns = state_ == gsColSizing;
        // Only the line and the hint follow the pointer; the size is applied on release.
        sizingLine_ = (columns ? pos.x() : pos.y()) + sizingOffset_;
        hint_->setText(columns ? ColumnHint(sizingLine_ - referenceEdge_) : RowHint(sizingLine_ - referenceEdge_));
        hint_->adjustSize();
        viewport()->update();
        return;
    }
    if (state_ == gsColMoving || state_ == gsRowMoving) {
        moveTo_ = moveTarget(pos);
        viewport()->update();
        return;
    }
    if (state_ == gsSelecting) {
        const QPoint cell = MouseToCell(pos);
        // Moves within the current cell do not ask OnSelectCell again. Without goRangeSelect the
        // anchor follows in FocusCell, so the drag moves the current cell and selects no range.
        if (cell.x() >= 0 && (cell.x() != grid_->Col() || cell.y() != grid_->Row())) moveTo(cell.x(), cell.y(), true);
        return;
    }
    bool columns = false;
    int index = -1;
    if (grabZone(pos, &columns, &index)) viewport()->setCursor(columns ? Qt::SplitHCursor : Qt::SplitVCursor);
    else viewport()->unsetCursor();
}

void TdsrCellGrid::mouseReleaseEvent(QMouseEvent* event) {
    scrollTimer_->stop();
    hint_->hide();
    if (state_ == gsColSizing || state_ == gsRowSizing) {
        const bool columns = state_ == gsColSizing;
        // Back to normal before the size is set: SetColWidths and SetRowHeights announce a new
        // layout, and its repaint must no longer draw the drag line.
        state_ = gsNormal;
        const int start = columns ? columnViewportPosition(sizingIndex_) : rowViewportPosition(sizingIndex_);
        const int size = sizingLine_ - start;
        viewport()->update();
        // A line dragged onto or before the start cancels the sizing: a start at 100 and a line at
        // 101 give 1 and change nothing.
        if (size <= 1) return;
        if (columns) grid_->SetColWidths(sizingIndex_, size);
        else grid_->SetRowHeights(sizingIndex_, size);
        return;
    }
    if (state_ == gsColMoving || state_ == gsRowMoving) {
        const bool columns = state_ == gsColMoving;
        state_ = gsNormal;
        viewport()->update();
        if (moveTo_ == moveFrom_) return;
        const int from = moveFrom_, to = moveTo_;
        if (columns) {
            grid_->MoveColumn(from, to);
            if (grid_->OnColumnMoved) grid_->OnColumnMoved(from, to);
        } else {
            grid_->MoveRow(from, to);
            if (grid_->OnRowMoved) grid_->OnRowMoved(from, to);
        }
        // MoveColumn and MoveRow announce no layout change themselves, so the new order is laid
        // out here, after the handler has run.
        Relayout();
        return;
    }
    state_ = gsNormal;
    QTableView::mouseReleaseEvent(event);
}

void TdsrCellGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint cell = MouseToCell(event->position().toPoint());
    if (cell.x() >= 0 && (grid_->Options() & goEditing)) {
        moveTo(cell.x(), cell.y(), false);
        SetEditorMode(true);
    }
}

void TdsrCellGrid::autoScrollStep() {
    const QRect area = viewport()->rect();
    if (state_ == gsColMoving || state_ == gsRowMoving) {
        // Outside the visible cells the grid scrolls one line per tick towards the pointer.
        QScrollBar* bar = state_ == gsColMoving ? horizontalScrollBar() : verticalScrollBar();
        const int p = state_ == gsColMoving ? lastPointer_.x() : lastPointer_.y();
        const int low = state_ == gsColMoving ? area.left() : area.top();
        const int high = state_ == gsColMoving ? area.right() : area.bottom();
        if (p < low) bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (p > high) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else return;
        // The lines have shifted under a resting pointer, so the target is worked out again.
        moveTo_ = moveTarget(lastPointer_);
        viewport()->update();
        return;
    }
    if (state_ != gsSelecting) return;
    int dc = 0, dr = 0;
    if (lastPointer_.x() < area.left()) dc = -1;
    else if (lastPointer_.x() > area.right()) dc = 1;
    if (lastPointer_.y() < area.top()) dr = -1;
    else if (lastPointer_.y() > area.bottom()) dr = 1;
    if (dc == 0 && dr == 0) return;
    // The model keeps at least one scrolling column and row, so the limits are in the order
    // std::clamp needs. moveTo brings the new current cell into view, and that scrolls the grid.
    const int c = std::clamp(grid_->Col() + dc, grid_->FixedCols(), grid_->ColCount() - 1);
    const int r = std::clamp(grid_->Row() + dr, grid_->FixedRows(), grid_->RowCount() - 1);
    moveTo(c, r, true);
}

// Keys, wheel and pointer change the current cell through here. OnSelectCell is asked first, and a
// refusal leaves cell, selection and editor as they are. An open editor is closed while the old
// cell is still current.
void TdsrCellGrid::moveTo(int col, int row, bool extend) {
    bool can = true;
    if (grid_->OnSelectCell) grid_->OnSelectCell(col, row, can);
    if (!can) return;
    if (EditorMode()) SetEditorMode(false);
    grid_->FocusCell(col, row, !extend);
    showCurrent();
    if (grid_->Options() & goAlwaysShowEditor) SetEditorMode(true);
}

void TdsrCellGrid::showCurrent() {
    const QModelIndex at = items_->index(grid_->Row(), grid_->Col());
    if (!at.isValid()) return;
    // NoUpdate moves Qt's current index without making a Qt selection.
    if (selectionModel()) selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    scrollTo(at);
}

void TdsrCellGrid::keyPressEvent(QKeyEvent* event) {
    TdsrCellGridModel& g = *grid_;
    const TGridOptions o = g.Options();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool extend = shift && (o & goRangeSelect);
    int c = g.Col(), r = g.Row();
    const int firstCol = g.FixedCols(), firstRow = g.FixedRows();
    const int lastCol = g.ColCount() - 1, lastRow = g.RowCount() - 1;
    // A page is counted in rows of the default height: 240 pixels with rows of 24 give 10. The two
    // maxima keep divisor and step at 1 or more.
    const int page = std::max(1, viewport()->height() / std::max(1, g.DefaultRowHeight()));
    switch (event->key()) {
    // With goRowSelect the horizontal keys step through rows instead of columns.
    case Qt::Key_Left: (o & goRowSelect) ? --r : --c; break;
    case Qt::Key_Right: (o & goRowSelect) ? ++r : ++c; break;
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_PageUp: r -= page; break;
    case Qt::Key_PageDown: r += page; break;
    case Qt::Key_Home: (o & goRowSelect) ? r = firstRow : c = firstCol; break;
    case Qt::Key_End: (o & goRowSelect) ? r = lastRow : c = lastCol; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (!(o & goTabs)) return QTableView::keyPressEvent(event);
        const bool back = event->key() == Qt::Key_Backtab || shift;
        const int span = lastCol - firstCol + 1;
        // Walks to the next tab stop, wrapping into the next row and from the last row to the
        // first. Columns beyond the TabStops list count as stops. The loop takes at most one step
        // per scrolling column, so without a stop it ends in the same column one row on.
        for (int i = 0; i < span; ++i) {
            if (back) {
                if (--c < firstCol) { c = lastCol; if (--r < firstRow) r = lastRow; }
            } else {
                if (++c > lastCol) { c = firstCol; if (++r > lastRow) r = firstRow; }
            }
            if (c >= int(g.TabStops.size()) || g.TabStops[size_t(c)]) break;
        }
        moveTo(c, r, false);
        return;
    }
    case Qt::Key_F2: SetEditorMode(true); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (o & goAlwaysShowEditor) return;
        SetEditorMode(!EditorMode());
        return;
    default:
        if ((o & goEditing) && !event->text().isEmpty() && event->text().at(0).isPrint()) {
            // The key event is not passed on to the new editor, so its text is put in by hand and
            // replaces the old text.
            SetEditorMode(true);
            if (QLineEdit* e = viewport()->findChild<QLineEdit*>()) {
                e->setText(event->text());
            }
            return;
        }
        return QTableView::keyPressEvent(event);
    }
    // Steps past either end are held to the scrolling cells: with 20 rows and a page of 10,
    // PageDown from row 18 gives 28 and then 19.
    c = std::clamp(c, firstCol, std::max(firstCol, lastCol));
    r = std::clamp(r, firstRow, std::max(firstRow, lastRow));
    moveTo(c, r, extend);
}

void TdsrCellGrid::wheelEvent(QWheelEvent* event) {
    // The wheel moves the current row by one, inside the scrolling rows.
    const int delta = event->angleDelta().y();
    if (delta == 0) return QTableView::wheelEvent(event);
    // Each event moves one row however far the wheel turned, down for a negative delta.
    const int r = std::clamp(grid_->Row() + (delta < 0 ? 1 : -1), grid_->FixedRows(), grid_->RowCount() - 1);
    moveTo(grid_->Col(), r, false);
    event->accept();
}

void TdsrCellGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (state_ == gsColMoving || state_ == gsRowMoving) {
        // The drop position: a dotted line of width 5 on the target's leading edge (its
        // trailing edge when moving towards the end).
        QPainter p(viewport());
        p.setPen(QPen(Qt::black, 5, Qt::DotLine));
        if (state_ == gsColMoving) {
            // The edge matches where MoveColumn inserts: from 2 to 5 the column lands behind the
            // present column 5, from 5 to 2 it lands before column 2.
            const int x = columnViewportPosition(moveTo_) + (moveTo_ > moveFrom_ ? columnWidth(moveTo_) : 0);
            p.drawLine(x, 0, x, viewport()->height());
        } else {
            const int y = rowViewportPosition(moveTo_) + (moveTo_ > moveFrom_ ? rowHeight(moveTo_) : 0);
            p.drawLine(0, y, viewport()->width(), y);
        }
        return;
    }
    if (state_ != gsColSizing && state_ != gsRowSizing) return;
    QPainter p(viewport());
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    if (state_ == gsColSizing) p.drawLine(sizingLine_, 0, sizingLine_, viewport()->height());
    else {
        // The line for a row crosses only the fixed columns, or column 0 when there are none.
        const int fixedWidth = columnViewportPosition(std::max(0, grid_->FixedCols() - 1)) +
                               columnWidth(std::max(0, grid_->FixedCols() - 1));
        p.drawLine(0, sizingLine_, fixedWidth, sizingLine_);
    }
}

}  // namespace qv::cellgrid
