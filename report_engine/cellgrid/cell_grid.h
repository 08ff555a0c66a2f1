#pragma once
// The cell grid widget: a table view over the cell grid's structure model. Merged blocks
// are spans, so inner grid lines stop at them; the in-place editor covers a block. Column
// and row boundaries are grabbed in the fixed rows and columns (or, without fixed ones, in
// the first row and column) and sized with a millimetre hint; the selection auto-scrolls
// every 60 ms while the pointer is held outside the cells. Restructuring between
// BeginUpdate and EndUpdate ends in one model reset and one repaint.

#include "report_engine/cellgrid/cell_grid_model.h"

#include <QTableView>
#include <functional>

class QLabel;
class QTimer;

namespace qv::cellgrid {

class TCellGridItemModel;

class TdsrCellGrid : public QTableView {
    Q_OBJECT
public:
    explicit TdsrCellGrid(QWidget* parent = nullptr);
    ~TdsrCellGrid() override;

    TdsrCellGridModel& Grid() { return *grid_; }
    const TdsrCellGridModel& Grid() const { return *grid_; }

    void BeginUpdate();
    void EndUpdate();
    // Lays counts, sizes and spans out again from the model (one model reset).
    void Relayout();

    // The cell's rectangle in viewport pixels: the whole block for a merged cell, empty
    // when it is not visible.
    QRect CellRect(int col, int row) const;
    // Column and row under a viewport point, -1, -1 outside the cells.
    QPoint MouseToCell(const QPoint& pos) const;

    bool EditorMode() const;
    void SetEditorMode(bool on);
    // The hint shown while a boundary is dragged.
    QLabel* SizingHint() const { return hint_; }

    // Draws a block (the grid has already filled it); unset: the cell's text.
    std::function<void(QPainter& painter, int col, int row, const QRect& rect, bool selected)> OnDrawCell;

    static QString ColumnHint(int pixels);
    static QString RowHint(int pixels);

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class TCellGridDelegate;
    enum TState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
    bool grabZone(const QPoint& pos, bool* columns, int* index) const;
    // A fixed header cell of a scrolling row or column that may be dragged.
    bool moveZone(const QPoint& pos, bool* columns, int* index) const;
    int moveTarget(const QPoint& pos) const;
    void autoScrollStep();
    void moveTo(int col, int row, bool extend);
    void showCurrent();
    void repaintGrid();

    std::unique_ptr<TdsrCellGridModel> grid_;
    TCellGridItemModel* items_ = nullptr;
    QLabel* hint_ = nullptr;
    QTimer* scrollTimer_ = nullptr;
    TState state_ = gsNormal;
    int sizingIndex_ = -1;
    int moveFrom_ = -1, moveTo_ = -1;
    int sizingOffset_ = 0;
    int sizingLine_ = 0;
    int referenceEdge_ = 0;
    QPoint lastPointer_;
    int updates_ = 0;
    bool dirty_ = false;
};

}  // namespace qv::cellgrid
