#pragma once
// The tree-list grid of every data window and list dialog: a tree view over a row source
// (ITreeListSource) with columns that keep a stable identity (AbsoluteIndex) through column
// sets, in-place editors by column kind, a grid-wide editor colour, read-only columns,
// footers and column bands frozen at the left and right edges.
//
// Visible positions count the visible columns in band order: the left band, the scrolling
// middle, the right band, each in column-list order. Handlers receive identities, never
// visible positions.

#include "app/grid/tree_list_source.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

class QFontMetrics;
class QPainter;
class QStyleOptionViewItem;

namespace qv::app {

class TBudgetTreeList;
class TTreeListModel;
class TTreeListBandView;
class TTreeListFooter;
class TTreeListDelegate;

enum class TColumnKind {
    Text,
    Number,     // right-aligned, display format, empty text stored as "0"
    Check,      // "True" / "False", toggled in place
    PickList,   // a drop-down of texts
    ButtonEdit, // text with a button; the grid's ButtonClick signal reports a press
    Character,  // multi-line text whose editor grows with its text
    Wrapper,    // borrows, row by row, the behaviour of the column its handler names
};

enum class TColumnBand { Left, Middle, Right };

enum class TFooterKind { None, Sum, Count, Min, Max, Average, Custom };

class TBudgetTreeListColumn {
public:
    using TGetReferenceColumn =
        std::function<void(TBudgetTreeListColumn* sender, TTreeListRow row,
                           TBudgetTreeListColumn*& column)>;

    TBudgetTreeList* Grid() const { return FGrid; }
    // Position in the grid's column list (creation order); -1 once the column left its grid.
    int Index() const;
    // The value slot the column reads and writes.
    int DataIndex() const;

    // Identity in the column set; -1 until the grid's builder sets it.
    qint32 AbsoluteIndex = -1;
    // When not -1, the value slot in place of the column's list position.
    qint32 DataIndexOverride = -1;
    // The row whose cell is being painted in this column (set before each cell is painted).
    TTreeListRow PaintNode = 0;

    TColumnKind Kind() const { return FKind; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    TColumnBand Band() const { return FBand; }
    void SetBand(TColumnBand band);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment alignment);
    // Number columns: a FormatFloat pattern ("0.##"); empty shows the stored text.
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& format);
    // Pick lists: the offered texts; with PickListOnly only they can be chosen.
    QStringList PickItems() const { return FPickItems; }
    void SetPickItems(const QStringList& items) { FPickItems = items; }
    bool PickListOnly() const { return FPickListOnly; }
    void SetPickListOnly(bool only) { FPickListOnly = only; }

    // Footer cell: a summary over the top-level rows, or the text given by SetFooterText.
    TFooterKind FooterKind() const { return FFooterKind; }
    void SetFooterKind(TFooterKind kind);
    void SetFooterText(const QString& text);  // makes the kind Custom

    // Wrapper columns: asked per row for the column whose behaviour the cell takes.
    TGetReferenceColumn OnGetReferenceColumn;
    // The reference column for a row (the focused row when row is 0); null without a handler
    // or when the handler names none.
    TBudgetTreeListColumn* GetReferenceColumn(TTreeListRow row) const;

private:
    friend class TBudgetTreeList;
    TBudgetTreeListColumn(TBudgetTreeList* grid, TColumnKind kind, const QString& caption);
    void changed(bool layout);

    TBudgetTreeList* FGrid;
    TColumnKind FKind;
    QString FCaption;
    bool FVisible = true;
    int FWidth = 80;
    TColumnBand FBand = TColumnBand::Middle;
    bool FReadOnly = false;
    Qt::Alignment FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString FDisplayFormat;
    QStringList FPickItems;
    bool FPickListOnly = false;
    TFooterKind FFooterKind = TFooterKind::None;
    QString FFooterText;
};

// The in-place editor of character columns.
class TInplaceBudgetMemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TInplaceBudgetMemoEdit(QWidget* parent = nullptr);
    // The height of one row of the grid; the editor grows past it, never below it.
    void SetRowHeight(int height) { FRowHeight = height; }
    int RowHeight() const { return FRowHeight; }
    // CR LF line breaks, as cells store them.
    QString CellText() const;
    void SetCellText(const QString& text);

signals:
    void Accepted();  // Enter without Shift

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void grow();
    int FRowHeight = 0;
};

class TBudgetTreeList : public QTreeView {
    Q_OBJECT
public:
    using TTLEditingEvent =
        std::function<void(TBudgetTreeList* sender, TTreeListRow node, int aCol, bool& allow)>;
    using TTLEditedEvent = std::function<void(TBudgetTreeList* sender, TTreeListRow node, int aCol)>;
    using TTLGetEditColor = std::function<void(TBudgetTreeList* sender, QColor& color)>;
    // Per-cell paint: option holds the cell's rectangle, state, font, palette and display
    // text, and may be changed (colours) for the grid's own drawing; true when the handler
    // drew the cell itself (the grid's drawing is then skipped).
    using TTLCustomDrawCell =
        std::function<bool(TBudgetTreeList* sender, QPainter* painter, QStyleOptionViewItem& option,
                           TTreeListRow node, const TBudgetTreeListColumn* column)>;

    explicit TBudgetTreeList(QWidget* parent = nullptr);
    ~TBudgetTreeList() override;
    // Whether the tree lines and their indentation show. The grid moves them to the view of
    // its first visible column, so the wish is kept here and not in one view's flag (which
    // rootIsDecorated() still reports): a flat list's first column keeps its whole width.
    void setRootIsDecorated(bool show);
    bool RootDecorated() const { return FRootDecorated; }

    // The rows shown; not owned. Null shows no rows.
    void SetSource(ITreeListSource* source);
    ITreeListSource* Source() const { return FSource; }

    // ---- columns ---------------------------------------------------------------------------
    TBudgetTreeListColumn* AddColumn(TColumnKind kind, const QString& caption);
    void ClearColumns();
    // Building a whole column set: each added or changed column lays out every column again,
    // which is quadratic in the columns; between these the layout waits and is done once at
    // the end. Pairs nest.
    void BeginColumnUpdate();
    void EndColumnUpdate();
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    TBudgetTreeListColumn* Column(int index) const;
    int VisibleColumnCount() const;
    // The column at a visible position; null when there is none.
    TBudgetTreeListColumn* VisibleColumn(int position) const;
    int VisiblePositionOf(const TBudgetTreeListColumn* column) const;  // -1 when hidden

    // The visible position of the column whose identity is absoluteIndex; absoluteIndex
    // itself when no visible column has it.
    int GetAbsColumnIndex(int absoluteIndex) const;
    // The identity of the column at a visible position; the position itself when there is
    // no such column or its identity is unset.
    int DoGetAbsoluteColumnIndexByVisibleColumnIndex(int position) const;
    TBudgetTreeListColumn* DoGetAbsoluteColumnByVisibleIndex(int position) const;

    // ---- focus -----------------------------------------------------------------------------
    TTreeListRow FocusedNode() const;
    void SetFocusedNode(TTreeListRow row);
    int FocusedColumn() const;  // visible position, -1 without a focused cell
    void SetFocusedColumn(int position);
    int AbsFocusedColumn() const;
    TTreeListRow NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(TTreeListRow row, const TBudgetTreeListColumn* column) const;
    void ExpandNode(TTreeListRow row, bool expand = true);
    bool IsNodeExpanded(TTreeListRow row) const;

    // ---- editing ---------------------------------------------------------------------------
    bool Editable() const { return FEditable; }
    void SetEditable(bool editable) { FEditable = editable; }
    // The in-place editor's background; invalid stands for the window colour.
    QColor EditColor() const { return FEditColor; }
    void SetEditColor(const QColor& color) { FEditColor = color; }
    TTLEditingEvent OnEditing;
    TTLEditedEvent OnEdited;
    TTLGetEditColor OnGetEditColor;
    TTLCustomDrawCell OnCustomDrawCell;
    // Row colours: asked for every shown cell; colours left invalid keep the view's own.
    using TTLGetCellColor = std::function<void(TBudgetTreeList* sender, TTreeListRow node,
                                               const TBudgetTreeListColumn* column, QColor& background,
                                               QColor& text)>;
    TTLGetCellColor OnGetCellColor;
    // Check cells whose text is empty show no check box (rows that take no check).
    bool BlankEmptyCheckCells = false;
    virtual QColor GetEditColor();
    // Asked before a cell of the given column goes into edit mode.
    virtual bool DoEditing(TTreeListRow node, const TBudgetTreeListColumn* column);
    virtual void DoEdited(TTreeListRow node, const TBudgetTreeListColumn* column);
    // The display text of a cell (check cells show none).
    QString CellText(TTreeListRow row, const TBudgetTreeListColumn* column) const;

    // ---- footer ----------------------------------------------------------------------------
    bool ShowFooter() const { return FShowFooter; }
    void SetShowFooter(bool show);
    QString FooterText(const TBudgetTreeListColumn* column) const;
    QWidget* FooterWidget() const;
    // The footer cell of a column in grid coordinates, clipped to the band that shows it.
    QRect FooterCellRect(const TBudgetTreeListColumn* column) const;

    // ---- bands -----------------------------------------------------------------------------
    // The view of a frozen band (null for the middle band: the grid itself shows it), made
    // when first asked for.
    QTreeView* BandView(TColumnBand band) const;
    // The view that shows a column: the grid itself or one of the frozen band views.
    QTreeView* ViewOf(const TBudgetTreeListColumn* column) const;
    // Runs AAttach on each frozen band view: at once on those made, later on each as it is
    // made. What a caller fits onto the band views (handlers, filters) reaches them without
    // making a view that no column needs.
    using TBandAttach = std::function<void(TColumnBand band, QTreeView* view)>;
    void AttachToBandViews(TBandAttach attach);

    // Text height of a text at a width in a font: one line per CR LF part and per wrap.
    static int TextHeight(const QFontMetrics& metrics, const QString& text, int width);

signals:
    void ButtonClick(TTreeListRow node, int aCol);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* e) override;

protected slots:
    // An edit ends through the view that opened it: an editor the view already let go (its
    // row left during the commit) is not committed or closed a second time.
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class TBudgetTreeListColumn;
    friend class TTreeListModel;
    friend class TTreeListDelegate;
    void columnChanged(bool layout);
    void applyColumns();
    void layoutBands();
    void updateFooter();
    int columnIndex(const TBudgetTreeListColumn* column) const;
    int acolOf(const TBudgetTreeListColumn* column) const;
    std::vector<TBudgetTreeListColumn*> orderedColumns() const;
    void syncExpansion(const QModelIndex& index, bool expanded);
    friend class TTreeListBandView;
    // A sideways move from the last column of one band into the next band: the cell there,
    // with the focus given to the view that shows it; invalid for moves within a band.
    QModelIndex crossBandMove(CursorAction action);
    // The frozen band views are made when a column first goes into their band or someone asks
    // for them: most grids never freeze a column, and each view costs as much to make as the
    // grid. The views that exist, the grid first.
    TTreeListBandView* ensureBand(TColumnBand band);
    void setUpView(QTreeView* v);
    std::vector<QTreeView*> views() const;

    ITreeListSource* FSource = nullptr;
    std::vector<std::unique_ptr<TBudgetTreeListColumn>> FColumns;
    TTreeListModel* FModel;
    TTreeListBandView* FLeftView = nullptr;
    TTreeListBandView* FRightView = nullptr;
    TTreeListFooter* FFooter;
    std::vector<TBandAttach> FBandAttach;
    bool FEditable = true;
    QColor FEditColor;
    bool FShowFooter = false;
    bool FLayingOut = false;
    // The geometry changed while the grid did not show: placed again when it shows.
    bool FGeometryPending = false;
    bool FSyncing = false;
    int FColumnUpdates = 0;
    bool FDestroying = false;
    bool FRootDecorated = true;
};

}  // namespace qv::app
