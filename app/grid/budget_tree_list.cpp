/*
 * Shows the rows of an ITreeListSource as a tree grid whose columns may be frozen in a left or
 * right band. One TTreeListModel adapts the source, and the grid and its band views share that
 * model and one selection, each hiding the columns that another view shows. An edit runs from the
 * delegate through DoEditing to the model and the source, then to DoEdited. Column changes run
 * through applyColumns, which hands columns to views, to updateGeometries and layoutBands, which
 * place them. FSyncing, FLayingOut and FDestroying stop the mirrored signals from feeding back or
 * reaching a half-destroyed grid.
 */
#include "app/grid/budget_tree_list.h"

#include "app/windows/edit_button.h"
#include "model/core/budget_utils.h"
#include "platform/rtl/half_up.h"
#include "platform/rtl/rtl.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>

namespace qv::app {

namespace {
// The texts that toggling a check cell writes. Reading ignores case and takes any other text as
// unchecked, so "TRUE" is checked while "1" is not.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// Cells keep Windows line breaks; editors work with "\n".
QString toEditorText(QString s) { return s.replace(QLatin1String("\r\n"), QLatin1String("\n")); }
// Expects text whose breaks are plain "\n", as toPlainText gives it; a "\r\n" passed in would come
// out as "\r\r\n".
QString toCellText(QString s) { return s.replace(QLatin1Char('\n'), QLatin1String("\r\n")); }
}  // namespace

// ---- model adapter -------------------------------------------------------------------------

class TTreeListModel : public QAbstractItemModel, public ITreeListSourceListener {
public:
    explicit TTreeListModel(TBudgetTreeList* grid) : QAbstractItemModel(grid), FGrid(grid) {}

    // Read from the grid at each call, so the model keeps no second pointer that SetSource would
    // have to update.
    ITreeListSource* source() const { return FGrid->FSource; }
    // The row id travels in the index's internal id. Id 0 stands for the invisible root, so an
    // invalid index and the parent of the top-level rows are the same thing, and RowCount(0)
    // counts the top level.
    TTreeListRow rowOf(const QModelIndex& index) const {
        return index.isValid() ? static_cast<TTreeListRow>(index.internalId()) : 0;
    }
    // The position is asked of the source each time instead of being remembered, because inserts
    // and removals shift it. A row the source cannot place gives an invalid index, which callers
    // must check.
    QModelIndex indexOf(TTreeListRow row, int column) const {
        ITreeListSource* s = source();
        if (!s || !row)
            return {};
        const int r = s->IndexOf(row);
        return r < 0 ? QModelIndex() : createIndex(r, column, row);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        ITreeListSource* s = source();
        if (!s || row < 0 || column < 0 || column >= columnCount())
            return {};
        // The upper bound of row is left to the source: an id of 0 means that there is no such row
        // and becomes an invalid index.
        const TTreeListRow id = s->Row(rowOf(parent), row);
        return id ? createIndex(row, column, id) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override {
        ITreeListSource* s = source();
        if (!s || !child.isValid())
            return {};
        // Children hang on column 0, the Qt convention that rowCount and hasChildren follow as
        // well. A top-level row has parent id 0, for which indexOf returns the invalid root index.
        return indexOf(s->Parent(rowOf(child)), 0);
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        ITreeListSource* s = source();
        if (!s || parent.column() > 0)
            return 0;
        return s->RowCount(rowOf(parent));
    }
    bool hasChildren(const QModelIndex& parent = {}) const override {
        ITreeListSource* s = source();
        if (!s || parent.column() > 0)
            return false;
        // Asks whether there are rows instead of counting them, so drawing an expand mark needs no
        // count.
        return s->HasRows(rowOf(parent));
    }
    int columnCount(const QModelIndex& = {}) const override { return FGrid->ColumnCount(); }

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        ITreeListSource* s = source();
        TBudgetTreeListColumn* c = FGrid->Column(index.column());
        if (!s || !c || !index.isValid() || role != Qt::EditRole)
            return false;
        // No dataChanged is emitted here; the views learn of the new text when the source reports
        // it through SourceChanged. The result is the source's own answer, and the delegate calls
        // DoEdited only when it is true.
        return s->SetText(rowOf(index), c->DataIndex(), value.toString());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        TBudgetTreeListColumn* c = FGrid->Column(section);
        if (o != Qt::Horizontal || !c)
            return {};
        if (role == Qt::DisplayRole)
            return c->Caption();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Check cells are not flagged as user checkable: TTreeListDelegate::editorEvent toggles
        // them itself, so that the editing rule is asked first.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (FGrid->FEditable)
            f |= Qt::ItemIsEditable;  // the column and the handler decide in DoEditing
        return f;
    }

    // The column whose behaviour a cell takes: a wrapper's reference column for the row.
    const TBudgetTreeListColumn* behaviour(const TBudgetTreeListColumn* c, TTreeListRow row) const {
        // Wrappers are resolved one level deep. A reference that is missing or is itself a wrapper
        // gives null, which kindOf reads as Text, so callers need b for its format or pick items
        // only after the kind has shown that it is not null.
        if (c && c->Kind() == TColumnKind::Wrapper) {
            const TBudgetTreeListColumn* ref = c->GetReferenceColumn(row);
            return ref && ref->Kind() != TColumnKind::Wrapper ? ref : nullptr;
        }
        return c;
    }
    static TColumnKind kindOf(const TBudgetTreeListColumn* b) {
        return b ? b->Kind() : TColumnKind::Text;
    }

    void beginColumns(int first) { beginInsertColumns({}, first, first); }
    void endColumns() { endInsertColumns(); }
    // The change must run between the two calls: the views drop their indexes around a reset, so
    // no row id of the old state is looked up in the new one.
    void reset(const std::function<void()>& change) {
        beginResetModel();
        change();
        endResetModel();
    }

    // ITreeListSourceListener
    void SourceBeginReset() override { beginResetModel(); }
    void SourceEndReset() override { endResetModel(); }
    void SourceBeginInsert(TTreeListRow parent, int first, int last) override {
        // The source must call this before it changes its rows, since the parent is located in the
        // state the views still know. first and last are inclusive positions under that parent:
        // three rows inserted at position 2 are reported as 2 and 4.
        beginInsertRows(indexOf(parent, 0), first, last);
    }
    void SourceEndInsert() override { endInsertRows(); }
    void SourceBeginRemove(TTreeListRow parent, int first, int last) override {
        // Called while the rows are still in place; Qt uses the old positions here to move the
        // selection and persistent indexes off them.
        beginRemoveRows(indexOf(parent, 0), first, last);
    }
    void SourceEndRemove() override { endRemoveRows(); }
    void SourceChangedAll() override {
        const int rows = rowCount();
        const int columns = columnCount();
        // Both corners of dataChanged must share a parent, so the range spans the top-level rows.
        // Without rows or columns the corners would be invalid indexes, and nothing is emitted.
        if (rows > 0 && columns > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
    }
    void SourceChanged(TTreeListRow row, int slot) override {
        const int n = columnCount();
        for (int i = 0; i < n; ++i) {
            TBudgetTreeListColumn* c = FGrid->Column(i);
            // A negative slot means the whole row. Otherwise the data slot is compared and not the
            // column position, so every column reading that slot is refreshed: with slot 3
            // changed, both column 3 and a column 7 whose DataIndexOverride is 3 are reported.
            if (slot < 0 || c->DataIndex() == slot) {
                const QModelIndex at = indexOf(row, i);
                emit dataChanged(at, at);
            }
        }
    }

private:
    TBudgetTreeList* FGrid;
};

QVariant TTreeListModel::data(const QModelIndex& index, int role) const {
    ITreeListSource* s = source();
    const TBudgetTreeListColumn* c = FGrid->Column(index.column());
    if (!s || !c || !index.isValid())
        return {};
    const TTreeListRow row = rowOf(index);
    // Two columns take part from here on: c says which text is read, b says how it is shown. They
    // differ for a wrapper column, whose look may change from row to row.
    const TBudgetTreeListColumn* b = behaviour(c, row);
    const TColumnKind kind = kindOf(b);
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = s->Text(row, c->DataIndex());
        if (kind == TColumnKind::Check)
            return {};
        // b is not null here, since a null behaviour has kind Text. A text that does not parse
        // falls through and is shown as it stands, so a stray word in a number column stays
        // visible.
        if (kind == TColumnKind::Number && !b->DisplayFormat().isEmpty()) {
            double v = 0;
            if (rtl::TryStrToFloat(text, v))
                return rtl::FormatFloatHalfUp(b->DisplayFormat(), v);
        }
        if (kind == TColumnKind::Character)
            return toEditorText(text);
        return text;
    }
    // The editor gets the stored text, not the formatted one. With the format "0.00" a cell
    // holding 12.3456 shows 12.35 but opens with 12.3456, so opening and leaving it loses no
    // digits.
    case Qt::EditRole:
        return s->Text(row, c->DataIndex());
    case Qt::CheckStateRole:
        // With BlankEmptyCheckCells an empty text yields no state and therefore no box; otherwise
        // an empty text is drawn as an unchecked box.
        if (kind == TColumnKind::Check && FGrid->BlankEmptyCheckCells && s->Text(row, c->DataIndex()).isEmpty())
            return {};
        if (kind == TColumnKind::Check)
            return s->Text(row, c->DataIndex()).compare(kTrue, Qt::CaseInsensitive) == 0
                       ? Qt::Checked
                       : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(b ? b->Alignment() : c->Alignment());
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!FGrid->OnGetCellColor)
            return {};
        QColor background, text;
        // The handler fills both colours but is called once for each of the two roles, so it must
        // give the same answer each time. A colour it leaves invalid falls back to the view's own.
        FGrid->OnGetCellColor(FGrid, row, c, background, text);
        const QColor& wanted = role == Qt::BackgroundRole ? background : text;
        return wanted.isValid() ? QVariant(wanted) : QVariant();
    }
    default:
        return {};
    }
}

// ---- editors -------------------------------------------------------------------------------

TInplaceBudgetMemoEdit::TInplaceBudgetMemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("InplaceBudgetMemoEdit"));
    setToolTip(QStringLiteral("接下Shift+回车换行"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFrameShape(QFrame::NoFrame);
    // setPlainText raises textChanged too, so a long text makes the editor grow when it is loaded
    // and not only while typing.
    connect(this, &QPlainTextEdit::textChanged, this, &TInplaceBudgetMemoEdit::grow);
}

QString TInplaceBudgetMemoEdit::CellText() const { return toCellText(toPlainText()); }

void TInplaceBudgetMemoEdit::SetCellText(const QString& text) { setPlainText(toEditorText(text)); }

void TInplaceBudgetMemoEdit::keyPressEvent(QKeyEvent* e) {
    // Qt's delegate leaves Enter to multi-line editors, so ending the edit has to be done here.
    // Shift+Enter inserts a break; plain Enter emits Accepted, which the delegate turns into
    // commit and close.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (e->modifiers() & Qt::ShiftModifier) {
            insertPlainText(QStringLiteral("\n"));
        } else {
            emit Accepted();
        }
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

// Measures CellText and not the plain text, because TextHeight splits at "\r\n". FRowHeight is the
// height of the cell being edited, set by updateEditorGeometry. With a 20 pixel row and 16 pixel
// lines, three lines need 48 + 6 = 54 and the editor becomes 54 high; deleting a line leaves it at
// 54.
void TInplaceBudgetMemoEdit::grow() {
    // Grows to show every line of its text; shrinking would hide what the user just saw.
    const int needed = TBudgetTreeList::TextHeight(fontMetrics(), CellText(), width()) + 6;
    if (needed > FRowHeight && needed > height())
        resize(width(), needed);
}

// ---- delegate ------------------------------------------------------------------------------

class TTreeListDelegate : public QStyledItemDelegate {
public:
    explicit TTreeListDelegate(TBudgetTreeList* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        // Taken out before the editor is destroyed, so Holds turns false at once for commits and
        // closes that are still queued for it.
        FEditors.remove(editor);
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // Whether an editor this delegate made is still open in its view.
    bool Holds(QWidget* editor) const { return FEditors.contains(editor); }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TBudgetTreeListColumn* c = FGrid->Column(index.column());
        // The column carries the row being painted, so it has to be set before the custom draw
        // handler is called. It changes with every cell and is not reset afterwards.
        if (c)
            c->PaintNode = FGrid->NodeOf(index);
        if (c && FGrid->OnCustomDrawCell) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            // A handler returning true has drawn the whole cell. On false, opt is drawn directly:
            // QStyledItemDelegate::paint would build its option afresh from the index and lose
            // what the handler changed.
            if (FGrid->OnCustomDrawCell(FGrid, painter, opt, FGrid->NodeOf(index), c))
                return;
            // Drawn as the styled delegate draws, with the colours the handler chose.
            QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TColumnKind kindAt(const QModelIndex& index, const TBudgetTreeListColumn** b = nullptr) const {
        const TBudgetTreeListColumn* c = FGrid->Column(index.column());
        // The behaviour is resolved for this row, so the same wrapper column can open a pick list
        // in one row and a number editor in the next.
        const TBudgetTreeListColumn* beh = FGrid->FModel->behaviour(c, FGrid->NodeOf(index));
        if (b)
            *b = beh;
        return TTreeListModel::kindOf(beh);
    }
    void edited(const QModelIndex& index) const {
        FGrid->DoEdited(FGrid->NodeOf(index), FGrid->Column(index.column()));
    }

    TBudgetTreeList* FGrid;
    // The editors that are open, added in createEditor and removed in destroyEditor. The pointers
    // are only compared, so a late signal can be checked even when its editor is already gone.
    // Mutable because Qt declares both of those methods const.
    mutable QSet<QWidget*> FEditors;
};

// Whether a view still holds an editor: a commit or close queued before the view let the
// editor go (its row left, or the edit was ended another way) has nothing left to do.
static bool holdsEditor(const QAbstractItemView* view, QWidget* editor) {
    // A view given some other delegate counts as holding the editor and so keeps Qt's normal
    // behaviour.
    const auto* d = dynamic_cast<const TTreeListDelegate*>(view->itemDelegate());
    return !d || d->Holds(editor);
}

// The kind of editor comes from the behaviour column b, while DoEditing is asked about the cell's
// own column c, so a wrapper is judged by its own read-only flag. Returning null makes the view
// open no editor.
QWidget* TTreeListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    TBudgetTreeListColumn* c = FGrid->Column(index.column());
    const TTreeListRow row = FGrid->NodeOf(index);
    const TBudgetTreeListColumn* b = nullptr;
    const TColumnKind kind = kindAt(index, &b);
    // Check cells are toggled in place (editorEvent), which asks the editing rule itself.
    if (!c || kind == TColumnKind::Check || !FGrid->DoEditing(row, c))
        return nullptr;
    QWidget* editor = nullptr;
    switch (kind) {
    case TColumnKind::Number: {
        auto* e = new QLineEdit(parent);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editor = e;
        break;
    }
    case TColumnKind::PickList: {
        auto* e = new QComboBox(parent);
        e->setEditable(!b->PickListOnly());
        e->addItems(b->PickItems());
        editor = e;
        break;
    }
    case TColumnKind::ButtonEdit: {
        auto* e = new TBudgetEditButton(parent);
        // The row and the column number are fixed when the editor opens and copied into the
        // handler, so a press reports the cell being edited even if the focus has moved. acolOf
        // gives the same number that OnEditing and OnEdited receive.
        const int aCol = FGrid->acolOf(c);
        // The button reports a press; Enter ends the edit as in every other cell.
        QObject::connect(e->EditButton(), &TEditButton::OnClick, FGrid,
                         [grid = FGrid, row, aCol] { emit grid->ButtonClick(row, aCol); });
        editor = e;
        break;
    }
    case TColumnKind::Character: {
        auto* e = new TInplaceBudgetMemoEdit(parent);
        // The commit must come before the close, which destroys the editor together with its text.
        // If the commit already made the view let the editor go, the view's closeEditor finds it
        // no longer held and does nothing.
        QObject::connect(e, &TInplaceBudgetMemoEdit::Accepted, this, [this, e] {
            emit const_cast<TTreeListDelegate*>(this)->commitData(e);
            emit const_cast<TTreeListDelegate*>(this)->closeEditor(e, QAbstractItemDelegate::NoHint);
        });
        editor = e;
        break;
    }
    default:
        editor = new QLineEdit(parent);
        break;
    }
    editor->setObjectName(QStringLiteral("InplaceEditor"));
    FEditors.insert(editor);
    QPalette pal = editor->palette();
    // Both roles are set because text fields paint their background with Base, while the automatic
    // fill of a plain widget uses Window; with one of them alone some editors would keep the old
    // colour.
    const QColor colour = FGrid->GetEditColor();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Window, colour);
    editor->setPalette(pal);
    editor->setAutoFillBackground(true);
    return editor;
}

void TTreeListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* memo = qobject_cast<TInplaceBudgetMemoEdit*>(editor))
        memo->SetCellText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
}

void TTreeListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    // The old text is read first so that an unchanged edit ends here, without a write to the
    // source and without an OnEdited call.
    const QString old = index.data(Qt::EditRole).toString();
    QString text;
    if (auto* memo = qobject_cast<TInplaceBudgetMemoEdit*>(editor))
        text = memo->CellText();
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        text = combo->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        text = line->text();
    else
        return;
    if (kindAt(index) == TColumnKind::Number) {
        // An empty number is 0; text that is no number keeps the old value.
        const QString t = text.trimmed();
        // v stays 0 for an emptied cell, which is how an empty entry is stored as 0.
        double v = 0;
        if (!t.isEmpty() && !rtl::TryStrToFloat(t, v))
            return;
        double was = 0;
        // Numbers are compared by value and not as text: over a stored "12.50" a typed "12.5" is
        // no change, and the cell keeps its old spelling.
        if (rtl::TryStrToFloat(old.trimmed(), was) && qv::model::FloatEquals(was, v))
            return;
        // The number is written in one normal form, so a typed " 007.5 " is stored as "7.5".
        text = rtl::FloatToStr(v);
    } else if (text == old) {
        return;
    }
    if (model->setData(index, text, Qt::EditRole))
        edited(index);
}

void TTreeListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    QRect r = option.rect;
    if (auto* memo = qobject_cast<TInplaceBudgetMemoEdit*>(editor)) {
        // The memo must know the row height before its text is loaded, since grow compares against
        // it. An editor on screen that has grown past the row keeps its height when the view lays
        // out again: at a row height of 20 a memo grown to 54 stays 54. One not yet shown starts
        // at the row height, because its size so far is only the widget's default.
        memo->SetRowHeight(r.height());
        r.setHeight(std::max(r.height(), memo->height() > r.height() && memo->isVisible()
                                             ? memo->height()
                                             : r.height()));
        editor->setGeometry(r);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

// Toggles check cells without an editor: the left button released inside the cell, or Space or
// Select, flips the value. Other cells go to the base class. Returning true tells the view that
// the event is used up; false lets its normal handling go on.
bool TTreeListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (kindAt(index) != TColumnKind::Check)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        toggle = m->button() == Qt::LeftButton && option.rect.contains(m->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    } else if (event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonDblClick) {
        return false;  // selection and focus as for any cell
    }
    if (!toggle)
        return false;
    TBudgetTreeListColumn* c = FGrid->Column(index.column());
    // A refused toggle still returns true, so the key or click is consumed and does not go on to
    // start an ordinary edit.
    if (!FGrid->DoEditing(FGrid->NodeOf(index), c))
        return true;
    // Any state other than checked turns into "True". This covers the blank cell of
    // BlankEmptyCheckCells as well: its missing state converts to 0, which is unchecked.
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    if (model->setData(index, on ? kFalse : kTrue, Qt::EditRole))
        edited(index);
    return true;
}

// ---- frozen band views ---------------------------------------------------------------------

class TTreeListBandView : public QTreeView {
public:
    // The view must be a direct child of the grid, because moveCursor casts parentWidget() to it.
    // It has no scroll bars of its own to show and follows the grid's, and it stays hidden until
    // layoutBands finds a column width for it.
    TTreeListBandView(TBudgetTreeList* grid, TColumnBand band) : QTreeView(grid), FBand(band) {
        setObjectName(band == TColumnBand::Left ? QStringLiteral("LeftBand")
                                                : QStringLiteral("RightBand"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        hide();
    }
    TColumnBand Band() const { return FBand; }
    // Lays the rows out anew at the next paint or question, not now.
    void deferLayout() { scheduleDelayedItemsLayout(); }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        // The grid's own moveCursor asks the same question first, so stepping over a band edge
        // works alike from any of the views. An invalid answer means the move stays within this
        // view.
        const QModelIndex across = static_cast<TBudgetTreeList*>(parentWidget())->crossBandMove(action);
        return across.isValid() ? across : QTreeView::moveCursor(action, modifiers);
    }
    void commitData(QWidget* editor) override {
        if (holdsEditor(this, editor))
            QTreeView::commitData(editor);
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        if (holdsEditor(this, editor))
            QTreeView::closeEditor(editor, hint);
    }

private:
    TColumnBand FBand;
};

// ---- footer --------------------------------------------------------------------------------

class TTreeListFooter : public QWidget {
public:
    explicit TTreeListFooter(TBudgetTreeList* grid) : QWidget(grid), FGrid(grid) {
        setObjectName(QStringLiteral("Footer"));
        hide();
    }
    int preferredHeight() const { return fontMetrics().height() + 6; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        for (int i = 0; i < FGrid->VisibleColumnCount(); ++i) {
            const TBudgetTreeListColumn* c = FGrid->VisibleColumn(i);
            // FooterCellRect answers in grid coordinates and the painter works in footer
            // coordinates, so the footer's position is subtracted: a cell at y 300 in a footer
            // placed at y 300 is drawn at 0. Columns scrolled out of their band come back empty
            // and are skipped.
            const QRect cell = FGrid->FooterCellRect(c).translated(-pos());
            if (cell.isEmpty())
                continue;
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell.adjusted(3, 0, -3, 0), static_cast<int>(c->Alignment()),
                       FGrid->FooterText(c));
        }
    }

private:
    TBudgetTreeList* FGrid;
};

// ---- columns -------------------------------------------------------------------------------

TBudgetTreeListColumn::TBudgetTreeListColumn(TBudgetTreeList* grid, TColumnKind kind,
                                             const QString& caption)
    : FGrid(grid), FKind(kind), FCaption(caption) {
    if (kind == TColumnKind::Number)
        FAlignment = Qt::AlignRight | Qt::AlignVCenter;
    if (kind == TColumnKind::Check)
        FAlignment = Qt::AlignCenter;
}

int TBudgetTreeListColumn::Index() const { return FGrid ? FGrid->columnIndex(this) : -1; }

// The slot of the source that the column reads and writes. Without an override it is the column's
// position, so the order of AddColumn calls matters; a column at position 4 with override 2 uses
// slot 2. A column without a grid has position -1.
int TBudgetTreeListColumn::DataIndex() const {
    return DataIndexOverride != -1 ? DataIndexOverride : Index();
}

// Pass true when width, band or visibility changed, since the columns must then be handed to the
// views again; false only repaints.
void TBudgetTreeListColumn::changed(bool layout) {
    if (FGrid)
        FGrid->columnChanged(layout);
}

void TBudgetTreeListColumn::SetCaption(const QString& caption) {
    FCaption = caption;
    if (FGrid)
        emit FGrid->FModel->headerDataChanged(Qt::Horizontal, Index(), Index());
}

void TBudgetTreeListColumn::SetVisible(bool visible) {
    if (FVisible != visible) {
        FVisible = visible;
        changed(true);
    }
}

void TBudgetTreeListColumn::SetWidth(int width) {
    // Negative widths become 0. The comparison below keeps an unchanged width from starting a
    // whole new layout.
    width = std::max(0, width);
    if (FWidth != width) {
        FWidth = width;
        changed(true);
    }
}

void TBudgetTreeListColumn::SetBand(TColumnBand band) {
    if (FBand != band) {
        FBand = band;
        changed(true);
    }
}

void TBudgetTreeListColumn::SetAlignment(Qt::Alignment alignment) {
    FAlignment = alignment;
    changed(false);
}

void TBudgetTreeListColumn::SetDisplayFormat(const QString& format) {
    FDisplayFormat = format;
    changed(false);
}

void TBudgetTreeListColumn::SetFooterKind(TFooterKind kind) {
    FFooterKind = kind;
    changed(false);
}

void TBudgetTreeListColumn::SetFooterText(const QString& text) {
    FFooterKind = TFooterKind::Custom;
    FFooterText = text;
    // A total is read whole or not at all: a cell narrower than its figure would show its
    // last digits only (39287.88 of 639287.88), so the column grows to the figure.
    if (FGrid && FVisible && !text.isEmpty()) {
        // The 10 pixels leave room for the 3 pixel insets that the footer paints on each side. A
        // figure 90 wide needs 100, so a column of 80 grows to 100; a shorter figure later does
        // not shrink it. SetWidth repaints the footer by itself, hence the early return.
        const int needed = FGrid->fontMetrics().horizontalAdvance(text) + 10;
        if (needed > FWidth) {
            SetWidth(needed);
            return;
        }
    }
    changed(false);
}

// Row 0 stands for the focused row. Without a row or a handler, or when the handler sets nothing,
// the answer is null and the cell behaves as plain text.
TBudgetTreeListColumn* TBudgetTreeListColumn::GetReferenceColumn(TTreeListRow row) const {
    if (!row && FGrid)
        row = FGrid->FocusedNode();
    if (!row || !OnGetReferenceColumn)
        return nullptr;
    TBudgetTreeListColumn* column = nullptr;
    OnGetReferenceColumn(const_cast<TBudgetTreeListColumn*>(this), row, column);
    return column;
}

// ---- grid ----------------------------------------------------------------------------------

TBudgetTreeList::TBudgetTreeList(QWidget* parent)
    : QTreeView(parent),
      FModel(new TTreeListModel(this)),
      FFooter(new TTreeListFooter(this)) {
    setModel(FModel);
    setUpView(this);
    // Mirrors the scroll position to the bands, and setUpView connects the way back. The exchange
    // ends by itself, because setValue with an unchanged value emits no signal.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (FDestroying)
            return;
        for (TTreeListBandView* band : {FLeftView, FRightView})
            if (band)
                band->verticalScrollBar()->setValue(value);
    });
    auto refreshFooter = [this] {
        if (FShowFooter)
            FFooter->update();
    };
    connect(FModel, &QAbstractItemModel::dataChanged, this, refreshFooter);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, refreshFooter);
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, refreshFooter);
    connect(FModel, &QAbstractItemModel::modelReset, this, refreshFooter);
    // A reset makes the headers set up their sections again, so widths, hidden columns and the
    // tree position are applied once more from the column objects.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
}

void TBudgetTreeList::setUpView(QTreeView* v) {
    const auto triggers = QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
    if (v != this) {
        // The order matters: setModel gives a view a fresh selection model, which the grid's then
        // replaces. Sharing it gives all bands one current cell and highlights a selected row
        // across its full width.
        v->setModel(FModel);
        v->setSelectionModel(selectionModel());
    }
    // One delegate per view: a view answers only for the editors it opened.
    v->setItemDelegate(new TTreeListDelegate(this));
    v->setUniformRowHeights(true);  // rows of the three bands line up
    v->setEditTriggers(triggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setAllColumnsShowFocus(false);
    v->header()->setSectionsMovable(false);
    v->header()->setStretchLastSection(false);
    // Without this the header would raise narrow sections to the style's minimum, and a column set
    // to a small width would not get it.
    v->header()->setMinimumSectionSize(0);
    connect(v->header(), &QHeaderView::sectionResized, this,
            [this, v](int logical, int, int size) {
                // Only a resize by the user is taken over. While applyColumns runs, the sizes come
                // from the columns themselves, and a section being hidden reports size 0, which
                // would wipe the stored width.
                if (FSyncing || v->isColumnHidden(logical))
                    return;
                if (TBudgetTreeListColumn* c = Column(logical); c && c->FWidth != size) {
                    // Written directly, since SetWidth would run applyColumns in the middle of a
                    // drag. For a frozen column the band's total width changes as well, so the
                    // bands are placed again.
                    c->FWidth = size;
                    if (c->Band() != TColumnBand::Middle)
                        layoutBands();
                    FFooter->update();
                }
            });
    connect(v, &QTreeView::expanded, this, [this](const QModelIndex& i) { syncExpansion(i, true); });
    connect(v, &QTreeView::collapsed, this, [this](const QModelIndex& i) { syncExpansion(i, false); });
    if (v != this) {
        connect(v->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            verticalScrollBar()->setValue(value);
        });
    }
}

// Makes a band's view on first need, so a grid without frozen columns has just one view. During
// destruction it makes nothing and may return null.
TTreeListBandView* TBudgetTreeList::ensureBand(TColumnBand band) {
    TTreeListBandView*& view = band == TColumnBand::Left ? FLeftView : FRightView;
    if (view || FDestroying)
        return view;
    view = new TTreeListBandView(this, band);
    setUpView(view);  // the grid's font and palette reach it as its child
    // Rows opened before the view existed are open in it too.
    const bool syncing = FSyncing;
    // setUpView has already connected the new view to syncExpansion; without the flag each row
    // opened below would be sent round all the views. The old value is put back afterwards because
    // the caller may have set it.
    FSyncing = true;
    std::vector<QModelIndex> parents{QModelIndex()};
    while (!parents.empty()) {
        const QModelIndex parent = parents.back();
        parents.pop_back();
        for (int r = 0, n = FModel->rowCount(parent); r < n; ++r) {
            const QModelIndex at = FModel->index(r, 0, parent);
            if (isExpanded(at)) {
                view->setExpanded(at, true);
                parents.push_back(at);
            }
        }
    }
    FSyncing = syncing;
    view->verticalScrollBar()->setValue(verticalScrollBar()->value());
    // Callbacks registered earlier run now that the view is set up, so they find its model,
    // delegate and header in place.
    for (const TBandAttach& attach : FBandAttach)
        attach(band, view);
    return view;
}

// Runs the callback on the bands that exist and keeps it for those made later, so callers need not
// know when a band appears. A null callback is ignored.
void TBudgetTreeList::AttachToBandViews(TBandAttach attach) {
    if (!attach)
        return;
    for (TTreeListBandView* band : {FLeftView, FRightView})
        if (band)
            attach(band->Band(), band);
    FBandAttach.push_back(std::move(attach));
}

std::vector<QTreeView*> TBudgetTreeList::views() const {
    std::vector<QTreeView*> all{const_cast<TBudgetTreeList*>(this)};
    for (TTreeListBandView* band : {FLeftView, FRightView})
        if (band)
            all.push_back(band);
    return all;
}

TBudgetTreeList::~TBudgetTreeList() {
    // The listener is taken off only if it is still this grid's model, since the source may
    // meanwhile serve another grid. The source itself is not deleted; it belongs to someone else.
    if (FSource && FSource->Listener() == FModel)
        FSource->SetListener(nullptr);
    // The base destructor still lays out the headers, which ask the model for captions:
    // take the model away while the columns exist.
    FDestroying = true;
    // The band views go before the model they show. The columns are members and outlive this body,
    // so captions can still be asked until the model is gone.
    delete FLeftView;
    delete FRightView;
    FLeftView = FRightView = nullptr;
    setModel(nullptr);
    delete FModel;
}

void TBudgetTreeList::SetSource(ITreeListSource* source) {
    if (source == FSource)
        return;
    // The old source is released and the new one connected inside the reset, so the views do not
    // look up row ids of one source in the other. Null is allowed and leaves an empty grid.
    FModel->reset([&] {
        if (FSource && FSource->Listener() == FModel)
            FSource->SetListener(nullptr);
        FSource = source;
        if (FSource)
            FSource->SetListener(FModel);
    });
}

int TBudgetTreeList::columnIndex(const TBudgetTreeListColumn* column) const {
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].get() == column)
            return static_cast<int>(i);
    return -1;
}

TBudgetTreeListColumn* TBudgetTreeList::AddColumn(TColumnKind kind, const QString& caption) {
    const int at = ColumnCount();
    // Qt wants the notice before the count changes: columnCount reads FColumns, so the push has to
    // lie between begin and end.
    FModel->beginColumns(at);
    FColumns.push_back(std::unique_ptr<TBudgetTreeListColumn>(
        new TBudgetTreeListColumn(this, kind, caption)));
    FModel->endColumns();
    applyColumns();
    // The pointer stays good while more columns are added, since the vector moves the owning
    // pointers and not the columns. ClearColumns ends its life.
    return FColumns.back().get();
}

void TBudgetTreeList::ClearColumns() {
    FModel->reset([&] {
        for (auto& c : FColumns)
            c->FGrid = nullptr;
        FColumns.clear();
    });
    applyColumns();
}

TBudgetTreeListColumn* TBudgetTreeList::Column(int index) const {
    return index >= 0 && index < ColumnCount() ? FColumns[static_cast<size_t>(index)].get() : nullptr;
}

std::vector<TBudgetTreeListColumn*> TBudgetTreeList::orderedColumns() const {
    // Band order: band index × 100 + position within the band, a stable order.
    std::vector<TBudgetTreeListColumn*> out;
    for (const auto& c : FColumns)
        out.push_back(c.get());
    // The sort has to be stable: columns of one band compare equal and keep the order in which
    // they were added.
    std::stable_sort(out.begin(), out.end(), [](const TBudgetTreeListColumn* a,
                                                const TBudgetTreeListColumn* b) {
        return static_cast<int>(a->Band()) < static_cast<int>(b->Band());
    });
    return out;
}

int TBudgetTreeList::VisibleColumnCount() const {
    return static_cast<int>(std::count_if(FColumns.begin(), FColumns.end(),
                                          [](const auto& c) { return c->Visible(); }));
}

TBudgetTreeListColumn* TBudgetTreeList::VisibleColumn(int position) const {
    return DoGetAbsoluteColumnByVisibleIndex(position);
}

// Counts visible columns in band order from 0, which can differ from Index(), the order of
// creation. Gives -1 for a hidden or unknown column.
int TBudgetTreeList::VisiblePositionOf(const TBudgetTreeListColumn* column) const {
    int n = -1;
    for (TBudgetTreeListColumn* c : orderedColumns()) {
        if (!c->Visible())
            continue;
        ++n;
        if (c == column)
            return n;
    }
    return -1;
}

// Turns an AbsoluteIndex into a visible position and hands back the argument when no visible
// column carries it. If the column at position 2 has AbsoluteIndex 5, this gives 2 for 5, and
// DoGetAbsoluteColumnIndexByVisibleColumnIndex gives 5 for 2.
int TBudgetTreeList::GetAbsColumnIndex(int absoluteIndex) const {
    const int count = VisibleColumnCount();
    for (int i = 0; i < count; ++i)
        if (VisibleColumn(i)->AbsoluteIndex == absoluteIndex)
            return i;
    return absoluteIndex;
}

int TBudgetTreeList::DoGetAbsoluteColumnIndexByVisibleColumnIndex(int position) const {
    const TBudgetTreeListColumn* c = DoGetAbsoluteColumnByVisibleIndex(position);
    return c && c->AbsoluteIndex != -1 ? c->AbsoluteIndex : position;
}

TBudgetTreeListColumn* TBudgetTreeList::DoGetAbsoluteColumnByVisibleIndex(int position) const {
    if (position < 0)
        return nullptr;
    int n = -1;
    for (TBudgetTreeListColumn* c : orderedColumns())
        if (c->Visible() && ++n == position)
            return c;
    return nullptr;
}

// The column number that the editing handlers and ButtonClick receive: the AbsoluteIndex if one is
// set, else the visible position. A hidden column has no position, so its AbsoluteIndex is
// returned even when that is -1.
int TBudgetTreeList::acolOf(const TBudgetTreeListColumn* column) const {
    const int position = VisiblePositionOf(column);
    if (position < 0)
        return column ? column->AbsoluteIndex : -1;
    return DoGetAbsoluteColumnIndexByVisibleColumnIndex(position);
}

TTreeListRow TBudgetTreeList::NodeOf(const QModelIndex& index) const { return FModel->rowOf(index); }

QModelIndex TBudgetTreeList::IndexOf(TTreeListRow row, const TBudgetTreeListColumn* column) const {
    const int c = columnIndex(column);
    return c < 0 ? QModelIndex() : FModel->indexOf(row, c);
}

TTreeListRow TBudgetTreeList::FocusedNode() const { return NodeOf(currentIndex()); }

void TBudgetTreeList::SetFocusedNode(TTreeListRow row) {
    const TBudgetTreeListColumn* first = VisibleColumn(0);
    // Keeps the focused column when only the row changes, and otherwise starts at the first
    // visible one. A row that the source cannot place leaves focus and selection as they were.
    const int column = currentIndex().isValid() ? currentIndex().column() : first ? first->Index() : 0;
    const QModelIndex at = FModel->indexOf(row, column);
    if (at.isValid())
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
}

int TBudgetTreeList::FocusedColumn() const {
    const QModelIndex at = currentIndex();
    return at.isValid() ? VisiblePositionOf(Column(at.column())) : -1;
}

void TBudgetTreeList::SetFocusedColumn(int position) {
    const TBudgetTreeListColumn* c = VisibleColumn(position);
    const QModelIndex at = currentIndex();
    // A column can be focused only together with a row; without a current row the call has no
    // effect.
    if (!c || !at.isValid())
        return;
    selectionModel()->setCurrentIndex(FModel->indexOf(NodeOf(at), c->Index()),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TBudgetTreeList::AbsFocusedColumn() const {
    return DoGetAbsoluteColumnIndexByVisibleColumnIndex(FocusedColumn());
}

void TBudgetTreeList::ExpandNode(TTreeListRow row, bool expand) {
    const QModelIndex at = FModel->indexOf(row, 0);
    if (!at.isValid() || isExpanded(at) == expand)
        return;
    // Rows opened one after another (a page's stored expansion) would each shift every laid
    // out row below them and search for their place: the views only note the wish and lay
    // out once, when next asked or painted.
    scheduleDelayedItemsLayout();
    for (TTreeListBandView* band : {FLeftView, FRightView})
        if (band)
            band->deferLayout();
    setExpanded(at, expand);  // the band views follow through syncExpansion
}

bool TBudgetTreeList::IsNodeExpanded(TTreeListRow row) const {
    return isExpanded(FModel->indexOf(row, 0));
}

// Any view may be the one the user clicked, so all are compared and only those that differ are
// changed. Each setExpanded emits its own signal back into this method, and FSyncing stops it
// there.
void TBudgetTreeList::syncExpansion(const QModelIndex& index, bool expanded) {
    if (FSyncing || FDestroying)
        return;
    FSyncing = true;
    for (QTreeView* v : views())
        if (v->isExpanded(index) != expanded)
            v->setExpanded(index, expanded);
    FSyncing = false;
}

QColor TBudgetTreeList::GetEditColor() {
    // The handler is called last and may replace both the palette colour and FEditColor.
    QColor colour = FEditColor.isValid() ? FEditColor : palette().color(QPalette::Base);
    if (OnGetEditColor)
        OnGetEditColor(this, colour);
    return colour;
}

bool TBudgetTreeList::DoEditing(TTreeListRow node, const TBudgetTreeListColumn* column) {
    // The grid's own rule: an editable grid, and no read-only column.
    if (!FEditable || !column || !node || column->ReadOnly())
        return false;
    // The handler can only narrow the rule: it is not asked once the grid has refused, and without
    // one the edit is allowed.
    bool allow = true;
    if (OnEditing)
        OnEditing(this, node, acolOf(column), allow);
    return allow;
}

void TBudgetTreeList::DoEdited(TTreeListRow node, const TBudgetTreeListColumn* column) {
    if (OnEdited)
        OnEdited(this, node, acolOf(column));
}

QString TBudgetTreeList::CellText(TTreeListRow row, const TBudgetTreeListColumn* column) const {
    // Gives the text as displayed, with the number format applied. A check cell gives an empty
    // string, as does a row or column that is not in the grid.
    return IndexOf(row, column).data(Qt::DisplayRole).toString();
}

// ---- footer --------------------------------------------------------------------------------

void TBudgetTreeList::SetShowFooter(bool show) {
    if (FShowFooter != show) {
        FShowFooter = show;
        updateGeometries();
    }
}

QWidget* TBudgetTreeList::FooterWidget() const { return FFooter; }

// The column's place in the footer, in grid coordinates; empty when the column is hidden or
// foreign or the footer is off.
QRect TBudgetTreeList::FooterCellRect(const TBudgetTreeListColumn* column) const {
    QTreeView* view = ViewOf(column);
    if (!view || !FShowFooter)
        return {};
    const int logical = column->Index();
    const QPoint origin = view->viewport()->mapTo(this, QPoint(0, 0));
    // The section position already contains the horizontal scroll and may be negative. With the
    // band's viewport at x 100 and 300 wide, a 120 wide section scrolled to -50 spans 50 to 169
    // and is cut to 100 to 169.
    const QRect cell(origin.x() + view->header()->sectionViewportPosition(logical),
                     FFooter->geometry().top(), view->header()->sectionSize(logical),
                     FFooter->height());
    // Cells of the scrolling band stay inside that band.
    return cell.intersected(QRect(origin.x(), cell.top(), view->viewport()->width(), cell.height()));
}

QString TBudgetTreeList::FooterText(const TBudgetTreeListColumn* column) const {
    if (!column || column->Grid() != this)
        return {};
    const TFooterKind kind = column->FooterKind();
    if (kind == TFooterKind::None)
        return {};
    if (kind == TFooterKind::Custom)
        return column->FFooterText;
    // Summaries run over the top-level rows: their amounts already hold their children's.
    const int rows = FSource ? FSource->RowCount(0) : 0;
    if (kind == TFooterKind::Count)
        return rtl::IntToStr(rows);
    // The starting limits are chosen so that the first number replaces both. Texts that do not
    // parse are left out of the sum and of the divisor: for "10", "n/a" and "20" the sum is 30,
    // the minimum 10, the maximum 20 and the average 30 / 2 = 15, while Count above gives 3.
    double sum = 0, lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    int counted = 0;
    for (int i = 0; i < rows; ++i) {
        double v = 0;
        if (!rtl::TryStrToFloat(FSource->Text(FSource->Row(0, i), column->DataIndex()).trimmed(), v))
            continue;
        sum += v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ++counted;
    }
    double result = sum;
    if (kind != TFooterKind::Sum) {
        // Without any number there is no minimum, maximum or average, so the cell stays blank, and
        // the division by zero is avoided. A sum is still shown as 0.
        if (counted == 0)
            return {};
        result = kind == TFooterKind::Min ? lo : kind == TFooterKind::Max ? hi : sum / counted;
    }
    return column->DisplayFormat().isEmpty() ? rtl::FloatToStr(result)
                                             : rtl::FormatFloatHalfUp(column->DisplayFormat(), result);
}

// ---- bands and layout ----------------------------------------------------------------------

QTreeView* TBudgetTreeList::BandView(TColumnBand band) const {
    switch (band) {
    case TColumnBand::Left:
    case TColumnBand::Right:
        // Asking for a band creates its view, even from a const call. For the middle band the
        // answer is null, which ViewOf reads as the grid itself.
        return const_cast<TBudgetTreeList*>(this)->ensureBand(band);
    default:
        return nullptr;
    }
}

QTreeView* TBudgetTreeList::ViewOf(const TBudgetTreeListColumn* column) const {
    if (!column || !column->Visible() || column->Grid() != this)
        return nullptr;
    QTreeView* band = BandView(column->Band());
    return band ? band : const_cast<TBudgetTreeList*>(this);
}

void TBudgetTreeList::columnChanged(bool layout) {
    // During a BeginColumnUpdate block applyColumns returns at once, so the setters only store
    // their values and the layout follows later.
    if (layout)
        applyColumns();
    for (QTreeView* v : views())
        v->viewport()->update();
    FFooter->update();
}

void TBudgetTreeList::setRootIsDecorated(bool show) {
    // The flag is stored because the decoration may belong to a band view; applyColumns gives it
    // to whichever view holds the tree column.
    FRootDecorated = show;
    applyColumns();
}

void TBudgetTreeList::BeginColumnUpdate() { ++FColumnUpdates; }

void TBudgetTreeList::EndColumnUpdate() {
    // Blocks may be nested: with two begins, the first end only counts down and the second applies
    // the columns. An end without a begin is ignored.
    if (FColumnUpdates > 0 && --FColumnUpdates == 0)
        applyColumns();
}

void TBudgetTreeList::applyColumns() {
    if (FDestroying || FColumnUpdates > 0)
        return;
    // A column in a frozen band makes that band's view first.
    for (const auto& c : FColumns)
        if (c->Visible() && c->Band() != TColumnBand::Middle)
            ensureBand(c->Band());
    // Resizing and hiding sections emits sectionResized; the flag keeps those sizes from being
    // written back into the columns. It is set after the bands are made, because views() below
    // lists only existing ones.
    FSyncing = true;
    // The tree lines and indentation go to the first visible column in band order.
    const TBudgetTreeListColumn* treeColumn = VisibleColumn(0);
    for (QTreeView* v : views()) {
        for (int i = 0; i < ColumnCount(); ++i) {
            TBudgetTreeListColumn* c = Column(i);
            // Every view has all columns of the model and hides those that belong elsewhere, so a
            // column index means the same in each of them.
            const bool shown = ViewOf(c) == v;
            v->setColumnHidden(i, !shown);
            if (shown)
                v->header()->resizeSection(i, c->Width());
        }
        const bool holdsTree = treeColumn && ViewOf(treeColumn) == v;
        // The base version is named on purpose: the grid's own setRootIsDecorated calls
        // applyColumns and would recurse without end.
        v->QTreeView::setRootIsDecorated(holdsTree && FRootDecorated);
        if (treeColumn)
            v->setTreePosition(treeColumn->Index());
    }
    FSyncing = false;
    updateGeometries();
}

void TBudgetTreeList::updateGeometries() {
    if (FDestroying) {
        QTreeView::updateGeometries();
        return;
    }
    // layoutBands changes the viewport margins, which resizes the viewport and brings Qt back
    // here; the flag ends that loop.
    if (FLayingOut)
        return;
    // A grid that does not show places nothing (its header measures every caption each
    // time): the header, bands, footer and scroll ranges are placed when it shows.
    if (!isVisible()) {
        // event() looks at this flag at the next Show and does the skipped layout then.
        FGeometryPending = true;
        return;
    }
    FGeometryPending = false;
    // Two passes at most: the first may show or hide a scroll bar, which changes the room.
    for (int pass = 0; pass < 3; ++pass) {
        const QSize before = viewport()->size();
        // The base class sets margins for its header alone, so layoutBands has to follow it each
        // time to make room for the bands and the footer again.
        QTreeView::updateGeometries();
        layoutBands();
        if (viewport()->size() == before)
            break;
    }
}

void TBudgetTreeList::layoutBands() {
    if (FLayingOut)
        return;
    FLayingOut = true;
    auto bandWidth = [this](TColumnBand band) {
        int w = 0;
        for (const auto& c : FColumns)
            if (c->Visible() && c->Band() == band)
                w += c->Width();
        return w;
    };
    const int lw = bandWidth(TColumnBand::Left);
    const int rw = bandWidth(TColumnBand::Right);
    const int hh = header()->isHidden() ? 0 : header()->height();
    const int fh = FShowFooter ? FFooter->preferredHeight() : 0;
    const QSize full = viewport()->size();  // as the tree view laid it out: no bands, no footer
    // Reserves a frame round the scrolling viewport. In a 600 by 400 area with bands of 120 and
    // 80, a header of 24 and a footer of 20, the viewport becomes 400 by 356 at (120, 24), the
    // left band starts at x 0, the right one at 520, and the footer lies at y 380 across all 600
    // pixels.
    setViewportMargins(lw, hh, rw, fh);
    const QRect vg = viewport()->geometry();
    header()->setGeometry(vg.left(), vg.top() - hh, vg.width(), hh);

    for (TColumnBand band : {TColumnBand::Left, TColumnBand::Right}) {
        const int w = band == TColumnBand::Left ? lw : rw;
        // A band without width gets no view made for it; one left over from earlier is hidden and
        // kept for reuse.
        TTreeListBandView* v = w > 0 ? ensureBand(band) : (band == TColumnBand::Left ? FLeftView : FRightView);
        if (!v)
            continue;
        v->setVisible(w > 0);
        if (w <= 0)
            continue;
        // The band headers take the grid's header height exactly, or the rows of the bands would
        // not line up with the middle ones.
        v->header()->setFixedHeight(hh);
        v->header()->setVisible(hh > 0);
        // QRect's right() and bottom() name the last pixel inside the rectangle, hence the + 1
        // here and for the footer below.
        const int x = band == TColumnBand::Left ? vg.left() - lw : vg.right() + 1;
        v->setGeometry(x, vg.top() - hh, w, hh + vg.height());
        v->verticalScrollBar()->setValue(verticalScrollBar()->value());
    }
    FFooter->setVisible(fh > 0);
    if (fh > 0) {
        FFooter->setGeometry(vg.left() - lw, vg.bottom() + 1, lw + vg.width() + rw, fh);
        FFooter->raise();
    }

    // The tree view sized its scroll ranges for the whole area; the bands and the footer
    // take part of it.
    QScrollBar* hbar = horizontalScrollBar();
    hbar->setRange(0, std::max(0, header()->length() - vg.width()));
    hbar->setPageStep(vg.width());
    if (fh > 0 && verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        const QModelIndex first = model()->index(0, 0);
        const int rh = first.isValid() ? rowHeight(first) : 0;
        if (rh > 0) {
            // The base class set the maximum to the rows minus those that fit its full area, so
            // adding that number back gives the row count without walking the tree. At 20 pixels a
            // row, a full height of 380 fits 19 and a maximum of 31 means 50 rows; the remaining
            // 360 fits 18, so the maximum becomes 32. Otherwise the last row could not be scrolled
            // clear of the footer.
            const int fitFull = std::max(1, full.height() / rh);
            const int fit = std::max(1, vg.height() / rh);
            QScrollBar* vbar = verticalScrollBar();
            int rows = vbar->maximum() > 0 ? vbar->maximum() + fitFull : 0;
            if (rows == 0)  // everything fitted before: few rows, count them
                for (QModelIndex i = first; i.isValid() && rows <= fitFull; i = indexBelow(i))
                    ++rows;
            vbar->setRange(0, std::max(0, rows - fit));
            vbar->setPageStep(fit);
        }
    }
    FLayingOut = false;
}

// Returns the neighbouring cell when a step left or right leaves the current band, and moves the
// keyboard focus to the view showing it. Invalid means that the calling view should move by
// itself: the action is not sideways, there is no current cell, the step goes past either end, or
// the neighbour is in the same band.
QModelIndex TBudgetTreeList::crossBandMove(CursorAction action) {
    const QModelIndex at = currentIndex();
    int step = 0;
    if (action == MoveRight || action == MoveNext)
        step = 1;
    else if (action == MoveLeft || action == MovePrevious)
        step = -1;
    const TBudgetTreeListColumn* from = at.isValid() ? Column(at.column()) : nullptr;
    if (!step || !from)
        return {};
    const TBudgetTreeListColumn* to = VisibleColumn(VisiblePositionOf(from) + step);
    QTreeView* target = ViewOf(to);
    if (!target || target == ViewOf(from))
        return {};
    target->setFocus();
    // Stays on the same row by keeping its position and parent; just the column changes. The
    // shared selection model makes the cell current in both views.
    return FModel->index(at.row(), to->Index(), at.parent());
}

void TBudgetTreeList::commitData(QWidget* editor) {
    if (holdsEditor(this, editor))
        QTreeView::commitData(editor);
}

void TBudgetTreeList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (holdsEditor(this, editor))
        QTreeView::closeEditor(editor, hint);
}

QModelIndex TBudgetTreeList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex across = crossBandMove(action);
    return across.isValid() ? across : QTreeView::moveCursor(action, modifiers);
}

void TBudgetTreeList::scrollContentsBy(int dx, int dy) {
    QTreeView::scrollContentsBy(dx, dy);
    // The footer lies outside the viewport and does not scroll with it, so it is repainted for a
    // sideways move. A vertical move changes none of its figures, as they cover all top-level
    // rows.
    if (dx != 0 && FShowFooter)
        FFooter->update();
}

bool TBudgetTreeList::event(QEvent* e) {
    // The base class handles the event first, so the new font or palette is already in force when
    // it is passed on below.
    const bool done = QTreeView::event(e);
    if (e->type() == QEvent::Show && FGeometryPending)
        updateGeometries();
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange) {
        for (QWidget* w : {static_cast<QWidget*>(FLeftView), static_cast<QWidget*>(FRightView),
                           static_cast<QWidget*>(FFooter)}) {
            if (!w)
                continue;
            w->setFont(font());
            w->setPalette(palette());
        }
        // Row heights, header height and the footer's preferred height depend on the font, so
        // everything is placed again.
        updateGeometries();
    }
    return done;
}

// Estimates the height of a cell text from its pixel width, cutting at exact widths and not at
// word ends. At width 100 a part 250 wide takes 249 / 100 + 1 = 3 lines, one exactly 100 wide
// takes 1, and an empty part still counts as 1. The width is raised to at least 1 so that the
// division holds.
int TBudgetTreeList::TextHeight(const QFontMetrics& metrics, const QString& text, int width) {
    const int line = metrics.height();
    width = std::max(1, width);
    const QLatin1String crlf("\r\n");
    if (!text.contains(crlf) && metrics.horizontalAdvance(text) < width)
        return line;
    qint64 lines = 0;
    for (const QString& part : text.split(crlf))
        lines += std::max(1, (metrics.horizontalAdvance(part) - 1) / width + 1);
    // The product is formed in 64 bits and capped at half the int range, so a caller can add a
    // margin, as grow does with its 6 pixels, without overflow.
    return static_cast<int>(std::min<qint64>(lines * line, std::numeric_limits<int>::max() / 2));
}

}  // namespace qv::app
