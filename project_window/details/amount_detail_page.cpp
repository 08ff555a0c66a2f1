/*
 * Shows the quantity detail lines of the focused bill or ration row in a list, and turns cell
 * edits and line commands into changes of that row's TAmmountExpression. The expression is the
 * master copy; the list holds cells written by FillAmountExpressionList and matched to the lines
 * by row index. A typed cell goes through lstAmountExpEdited to CommitAmountCell and comes back
 * through a refill. FWindow->updating is set during a fill, so that the list's own change signals
 * are not taken for edits. The commands are built without a page and ask for it when they run.
 */
#include "project_window/details/amount_detail_page.h"

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "model/content/ammount_expression.h"
#include "model/core/budget_exception.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "project_window/details/amount_details.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/project_childwin.h"
#include "project_window/side_page_actions.h"
#include "project_window/value_lists.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::project_window::details {

using model::TAmmountExpression;
using model::TObjectNode;

namespace {
constexpr int RedRole = Qt::UserRole + 7;  // the line's expression cannot be evaluated
}

// The expression cell's editor carries the "计算式" button and closes a typed "{" with "}".
class TAmountExpDelegate : public TSideGridDelegate {
public:
    // The base class gets the page's list, so the page has to make lstAmountExp before it makes
    // this delegate.
    TAmountExpDelegate(TAmountDetailPage* page) : TSideGridDelegate(page->lstAmountExp), FPage(page) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& at) const override {
        QWidget* editor = TSideGridDelegate::createEditor(parent, option, at);
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Only a line edit in the expression column gets the extras; any other editor is returned
        // as the base class made it.
        if (line && at.column() == AmountExpressionColumn) {
            line->setObjectName(QStringLiteral("edtAmountExpression"));
            QAction* button = line->addAction(QIcon(), QLineEdit::TrailingPosition);
            button->setText(QStringLiteral("..."));
            button->setToolTip(QStringLiteral("计算式"));
            // Until the expression editor exists the button is there and disabled.
            button->setEnabled(ProjectDialogs().Available(TProjectDialog::ExpressionEditor));
            // FPage is the context object of the connection, so Qt drops the connection if the
            // page goes first.
            QObject::connect(button, &QAction::triggered, FPage,
                             [page = FPage] { page->dxtrlstclmnAmountExpColumn3ButtonClick(); });
            // The page's eventFilter then sees the key releases of this editor, which is where the
            // closing brace is added.
            line->installEventFilter(FPage);
        }
        return editor;
    }

private:
    TAmountDetailPage* FPage;
};

TAmountDetailPage::TAmountDetailPage(TProjectChildwin* w, QWidget* parent) : QWidget(parent), FWindow(w) {
    setObjectName(QStringLiteral("tsAmountExp"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    tbxtlbr7 = new QToolBar(this);
    tbxtlbr7->setObjectName(QStringLiteral("tbxtlbr7"));
    tbxtlbr7->setToolButtonStyle(Qt::ToolButtonTextOnly);
    v->addWidget(tbxtlbr7);
    lstAmountExp = new QTreeWidget(this);
    lstAmountExp->setObjectName(QStringLiteral("lstAmountExp"));
    lstAmountExp->setRootIsDecorated(false);
    lstAmountExp->setHeaderLabels(AmountDetailCaptions());
    lstAmountExp->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstAmountExp->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    lstAmountExp->setContextMenuPolicy(Qt::CustomContextMenu);
    lstAmountExp->setColumnWidth(0, 50);
    lstAmountExp->setColumnWidth(1, 180);
    lstAmountExp->setColumnWidth(3, 260);
    v->addWidget(lstAmountExp, 1);
    // The decimals edit and the total label are in no layout yet; AttachActions puts them on the
    // tool bar.
    tbxdtmAmountExpPos = new QLineEdit(this);
    tbxdtmAmountExpPos->setObjectName(QStringLiteral("tbxdtmAmountExpPos"));
    tbxdtmAmountExpPos->setMaximumWidth(50);
    LabelAmountexptotal = new QLabel(QStringLiteral("汇总结果: 0.000 "), this);
    LabelAmountexptotal->setObjectName(QStringLiteral("LabelAmountexptotal"));
    tbxpmnManpower = new QMenu(this);
    tbxpmnManpower->setObjectName(QStringLiteral("tbxpmnManpower"));

    auto* look = new TAmountExpDelegate(this);
    look->CanEdit = [this](const QModelIndex& at) { return cellEditable(at.column()); };
    look->Look = [this](const QModelIndex& at, bool selected) {
        TCellLook l;
        // Later assignments win: a selected cell takes the selection colours instead of the
        // read-only background, and a line marked in RedRole stays red even when selected.
        if (FWindow->IsReadOnly() && !selected)
            l.Background = InfoBackground();
        if (selected) {
            l.Background = ThemeColor(12);
            l.Font = ThemeColor(11);
        }
        QTreeWidgetItem* row = lstAmountExp->topLevelItem(at.row());
        if (row && row->data(0, RedRole).toBool())
            l.Font = Qt::red;
        return l;
    };
    lstAmountExp->setItemDelegate(look);
    // itemChanged also comes for changes made by code, which is why lstAmountExpEdited returns at
    // once while FWindow->updating is set.
    connect(lstAmountExp, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstAmountExpEdited(item, col); });
    connect(lstAmountExp, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { tbxpmnManpower->popup(lstAmountExp->viewport()->mapToGlobal(at)); });
    // editingFinished comes on Enter and on loss of focus, so the handler has to cope with a
    // number that was not changed.
    connect(tbxdtmAmountExpPos, &QLineEdit::editingFinished, this, [this] { tbxdtmAmountExpPosAcceptText(); });
}

// The rules and run callbacks are called long after this function has returned, so they hold
// copies of w and of the passed functions, and w must outlive the actions. Only the add helper
// captures by reference, as it is used just within this call.
TAmountDetailActions TAmountDetailPage::BuildActions(TProjectChildwin* w, std::function<TAmountDetailPage*()> APage,
                                                     std::function<TAmountDetailPage*()> AMade,
                                                     std::function<bool()> AWaitingRows) {
    const QString category = QStringLiteral("8、统筹工程量");
    auto edit = [w] { return !w->IsReadOnly(); };
    // Add and Insert ask for a suitable row but not for a focused line, so an empty list can get
    // its first line.
    auto rowKind = [w] {
        TObjectNode* n = w->FocusedNode();
        return n && (n->Attrib == model::saBill || n->Attrib == model::saRation);
    };
    // A page not made yet has no focused line; its rows are the ones it would be filled with.
    auto hasRows = [AMade, AWaitingRows] {
        TAmountDetailPage* page = AMade();
        return page ? page->hasRows() : AWaitingRows();
    };
    // Asks AMade and not APage, so that checking whether a command is enabled does not create the
    // page. Without a page the answer is false.
    auto lineFocused = [AMade] {
        TAmountDetailPage* page = AMade();
        return page && page->hasRows() && page->focusedLine() >= 0;
    };
    // A missing project file, or one without a column set, counts as editable.
    auto exprEditable = [w] {
        documents::TProjectFile* f = w->ProFile();
        return !(f && ExpressionColumnReadOnly(f->Columns.get()));
    };
    auto canPaste = [w] {
        TAmmountExpression* e = AmountExpressionOf(w->FocusedNode());
        return e && e->CanPaste();
    };
    // A command run makes the page: it works on the page's rows.
    auto add = [&](const char* name, const char* caption, void (TAmountDetailPage::*run)(), std::function<bool()> on) {
        return AddSidePageAction(w, nullptr, QString::fromLatin1(name), QString::fromUtf8(caption), category,
                                 [APage, run] { (APage()->*run)(); }, std::move(on));
    };
    TAmountDetailActions a;
    a.Add = add("actBudget_ManpowerAdd", "添加行", &TAmountDetailPage::actBudget_ManpowerAddExecute,
                [=] { return edit() && rowKind(); });
    a.Insert = add("actBudget_ManPowerInsert", "插入行", &TAmountDetailPage::actBudget_ManPowerInsertExecute,
                   [=] { return edit() && rowKind(); });
    a.Delete = add("actBudget_ManpowerDelete", "删除行", &TAmountDetailPage::actBudget_ManpowerDeleteExecute,
                   [=] { return edit() && lineFocused() && exprEditable(); });
    // Copying changes no line, so both copy commands leave out edit() and stay enabled in a
    // read-only document.
    a.Copy = add("actBudget_ManpowerCopy", "复制行", &TAmountDetailPage::actBudget_ManpowerCopyExecute, lineFocused);
    a.Paste = add("actBudget_ManpowerPaste", "粘贴行", &TAmountDetailPage::actBudget_ManpowerPasteExecute,
                  [=] { return edit() && canPaste(); });
    a.CopyOne = add("actBudget_ManpowerCopyOne", "复制行", &TAmountDetailPage::actBudget_ManpowerCopyOneExecute,
                    lineFocused);
    a.PasteOne = add("actBudget_ManpowerPasteOne", "粘贴行", &TAmountDetailPage::actBudget_ManpowerPasteOneExecute,
                     [=] { return edit() && canPaste() && exprEditable(); });
    a.Clear = add("actBudget_ManpowerClear", "清空", &TAmountDetailPage::actBudget_ManpowerClearExecute,
                  [=] { return edit() && hasRows() && w->FocusedNode() && exprEditable(); });
    a.Recalc = add("actBudget_ManpowerRecalc", "重算", &TAmountDetailPage::actBudget_ManpowerRecalcExecute,
                   [=] { return hasRows(); });
    a.Write = add("actBudget_ManpowerWrite", "回填到预算书", &TAmountDetailPage::actBudget_ManpowerWriteExecute, [=] {
        return edit() && lineFocused() && w->FocusedNode() && w->SelectedStructNode() && exprEditable();
    });
    return a;
}

// Meant to run once per page: a second call would add the label, the separators and the two alias
// entries again.
void TAmountDetailPage::AttachActions(const TAmountDetailActions& a) {
    for (QAction* x : {a.Insert, a.Add, a.Delete, a.CopyOne, a.PasteOne, a.Clear})
        tbxtlbr7->addAction(x);
    tbxtlbr7->addSeparator();
    tbxtlbr7->addAction(a.Recalc);
    tbxtlbr7->addAction(a.Write);
    tbxtlbr7->addSeparator();
    tbxtlbr7->addWidget(new QLabel(QStringLiteral("保留小数位:"), tbxtlbr7));
    tbxtlbr7->addWidget(tbxdtmAmountExpPos);
    tbxtlbr7->addWidget(LabelAmountexptotal);
    // The popup names the whole-list copy and paste "复制" and "粘贴".
    auto alias = [this](QAction* target, const QString& caption) {
        QAction* x = tbxpmnManpower->addAction(caption);
        connect(x, &QAction::triggered, target, &QAction::trigger);
        connect(target, &QAction::changed, x, [x, target] { x->setEnabled(target->isEnabled()); });
        x->setEnabled(target->isEnabled());
    };
    for (QAction* x : {a.Add, a.Insert, a.Delete})
        tbxpmnManpower->addAction(x);
    tbxpmnManpower->addSeparator();
    alias(a.Copy, QStringLiteral("复制"));
    alias(a.Paste, QStringLiteral("粘贴"));
    tbxpmnManpower->addAction(a.CopyOne);
    tbxpmnManpower->addAction(a.PasteOne);
    tbxpmnManpower->addAction(a.Clear);
    tbxpmnManpower->addSeparator();
    tbxpmnManpower->addAction(a.Recalc);
    tbxpmnManpower->addAction(a.Write);
}

// ---- state -------------------------------------------------------------------------------------

TObjectNode* TAmountDetailPage::node() const { return FWindow->FocusedNode(); }

// Looked up afresh on each call, so it follows the window's focused row; null when that row is
// neither bill nor ration.
TAmmountExpression* TAmountDetailPage::expression() const { return AmountExpressionOf(node()); }

bool TAmountDetailPage::hasRows() const { return lstAmountExp->topLevelItemCount() > 0; }

// A current row counts only if the expression of the focused node has a line at the same index.
// With row 4 current and an expression of 3 lines the result is -1, so a result of 0 or more can
// be used as a line index directly.
int TAmountDetailPage::focusedLine() const {
    TAmmountExpression* e = expression();
    const int i = lstAmountExp->indexOfTopLevelItem(lstAmountExp->currentItem());
    return e && i >= 0 && i < e->GetItemCount() ? i : -1;
}

bool TAmountDetailPage::expressionColumnReadOnly() const {
    documents::TProjectFile* f = FWindow->ProFile();
    return f && ExpressionColumnReadOnly(f->Columns.get());
}

bool TAmountDetailPage::cellEditable(int col) const {
    return AmountCellEditable(FWindow->IsReadOnly(), expressionColumnReadOnly(), col);
}

// Brings typed text into the expression before a command works on the lines or rebuilds the rows.
// The commit passes through lstAmountExpEdited, which refreshes the rows in place, so the saved
// index still names the same cell when it is set again.
void TAmountDetailPage::closeEditor() {
    if (QWidget* editor = lstAmountExp->findChild<QLineEdit*>())
        if (editor->isVisible()) {
            // Moving the current index commits the open editor.
            const QModelIndex at = lstAmountExp->currentIndex();
            lstAmountExp->setCurrentIndex(QModelIndex());
            lstAmountExp->setCurrentIndex(at);
        }
}

// ---- filling -----------------------------------------------------------------------------------

void TAmountDetailPage::FillAmountExpressionList(TObjectNode* n, bool rebuild) {
    // The setText, setFlags and setCheckState calls below can raise itemChanged. Without this flag
    // lstAmountExpEdited would take them for edits, commit them and start another fill.
    const model::TFlagGuard guard(FWindow->updating, true);
    const int column = std::max(0, lstAmountExp->currentColumn());
    const int row = lstAmountExp->indexOfTopLevelItem(lstAmountExp->currentItem());
    // The destructor restores the current cell on every way out, the early return included.
    // Declared after the guard, it runs before the guard is released, so the updating flag is
    // still set. The row is kept as an index because a rebuild deletes the items; an index of -1
    // or past the new end yields no item and is skipped.
    struct TRestore {
        QTreeWidget* List;
        int Row, Column;
        ~TRestore() {
            if (QTreeWidgetItem* at = List->topLevelItem(Row))
                List->setCurrentItem(at, Column, QItemSelectionModel::NoUpdate);
        }
    } restore{lstAmountExp, row, column};
    if (rebuild)
        lstAmountExp->clear();
    TAmmountExpression* e = AmountExpressionOf(n);
    if (!e) {
        lstAmountExp->clear();
        return;
    }
    const bool checkable = cellEditable(AmountNoSumColumn);
    for (int i = 0; i < e->GetItemCount(); ++i) {
        const QStringList cells = AmountLineCells(*e->GetItems(i));
        // A refresh reuses the item at the same index and creates one only where the list is too
        // short; after a rebuild every line gets a new item.
        QTreeWidgetItem* r = rebuild ? nullptr : lstAmountExp->topLevelItem(i);
        if (!r)
            r = new QTreeWidgetItem(lstAmountExp);
        // The flag column is shown as a check box, so its True/False text is left out.
        for (int c = 0; c < AmountDetailColumns; ++c)
            if (c != AmountNoSumColumn)
                r->setText(c, cells[c]);
        // Item flags hold for the whole row. Each row is marked editable and cellEditable then
        // decides by column; the check box opens no editor, so it is locked through the checkable
        // flag instead.
        Qt::ItemFlags flags = r->flags() | Qt::ItemIsEditable;
        flags.setFlag(Qt::ItemIsUserCheckable, checkable);
        r->setFlags(flags);
        r->setCheckState(AmountNoSumColumn, e->GetItems(i)->NoSum ? Qt::Checked : Qt::Unchecked);
        // The mark is stored once, on column 0, and the delegate's Look reads it for each cell of
        // the row.
        r->setData(0, RedRole, AmountLineUnevaluable(*e, i));
    }
    // Surplus rows occur only in a refresh: 5 rows over an expression of 3 lines lose the last
    // two.
    while (lstAmountExp->topLevelItemCount() > e->GetItemCount())
        delete lstAmountExp->topLevelItem(lstAmountExp->topLevelItemCount() - 1);
    tbxdtmAmountExpPos->setText(QString::number(e->Decimals));
    LabelAmountexptotal->setText(AmountTotalCaption(e->Total, e->Decimals));
}

// Rewrites just the number column from each line's Index, stopping at the shorter of list and
// expression.
void TAmountDetailPage::RenumberAmountExpressionRows() {
    TAmmountExpression* e = expression();
    const model::TFlagGuard guard(FWindow->updating, true);
    for (int i = 0; e && i < lstAmountExp->topLevelItemCount() && i < e->GetItemCount(); ++i)
        lstAmountExp->topLevelItem(i)->setText(0, QString::number(e->GetItems(i)->Index));
}

// Calculate has to come before the fill, because the value cells, the red marks and the total
// label are read from its results. Without an expression the fill just empties the list.
void TAmountDetailPage::recalcAndFill(bool rebuild) {
    TObjectNode* n = node();
    if (TAmmountExpression* e = AmountExpressionOf(n))
        e->Calculate();
    FillAmountExpressionList(n, rebuild);
}

// ---- cells -------------------------------------------------------------------------------------

void TAmountDetailPage::lstAmountExpEdited(QTreeWidgetItem* row, int col) {
    TAmmountExpression* e = expression();
    const int index = lstAmountExp->indexOfTopLevelItem(row);
    // Drops signals raised by a fill and rows that have no line behind them.
    if (FWindow->updating || !e || index < 0 || index >= e->GetItemCount())
        return;
    // A change in a locked cell is undone by writing the line's stored content over it.
    if (!cellEditable(col)) {
        FillAmountExpressionList(node(), false);
        return;
    }
    // A check box has no text to read, so its state is turned into the words CommitAmountCell
    // compares with.
    const QString text = col == AmountNoSumColumn
                             ? (row->checkState(col) == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False"))
                             : row->text(col);
    const TAmountCommit r = CommitAmountCell(*e->GetItems(index), col, text);
    // The list is refreshed even if nothing was stored, as the stored form can differ from the
    // typed one: a type of "abc" comes back as 0. It is refreshed in place because the row that
    // sent this signal must not be deleted while the signal is being handled.
    if (r.Recalc)
        recalcAndFill(false);
    else
        FillAmountExpressionList(node(), false);
    if (r.Changed)
        FWindow->SetModified(true);
}

void TAmountDetailPage::dxtrlstclmnAmountExpColumn3ButtonClick() {
    TAmmountExpression* e = expression();
    const int line = focusedLine();
    if (FWindow->IsReadOnly() || !e || line < 0)
        return;
    QTreeWidgetItem* row = lstAmountExp->topLevelItem(line);
    QString text = row->text(AmountExpressionColumn);
    // An open editor can hold text that is not in the cell yet, so it takes precedence. It has to
    // be read before closeEditor ends the editor.
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()); editor && lstAmountExp->isAncestorOf(editor))
        text = editor->text();
    closeEditor();
    // An accepted text that differs from the stored expression by more than letter case is put
    // into the cell. That raises itemChanged, and lstAmountExpEdited stores the text and
    // recalculates.
    if (ProjectDialogs().ExpressionEditor(text, node()) &&
        text.compare(e->GetItems(line)->Expression, Qt::CaseInsensitive) != 0) {
        // The dialog's text is committed as the typed cell is.
        row->setText(AmountExpressionColumn, HalfWidthParentheses(text));
        FWindow->SetModified(true);
    }
    // The cell returns to editing whether or not the dialog was accepted.
    if (QTreeWidgetItem* at = lstAmountExp->topLevelItem(line))
        lstAmountExp->editItem(at, AmountExpressionColumn);
}

bool TAmountDetailPage::eventFilter(QObject* watched, QEvent* ev) {
    // "{" typed into the expression is followed by its "}", the caret between the two.
    if (ev->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_BraceLeft)
        if (auto* editor = qobject_cast<QLineEdit*>(watched)) {
            // On key release the brace is already in the text and the caret stands behind it. For
            // "A{" the caret is at 2, the text becomes "A{}", and the caret is set back to 2
            // because setText moves it to the end.
            const int p = editor->cursorPosition();
            editor->setText(editor->text().insert(p, u'}'));
            editor->setCursorPosition(p);
        }
    return QWidget::eventFilter(watched, ev);
}

// ---- commands ----------------------------------------------------------------------------------

void TAmountDetailPage::actBudget_ManpowerAddExecute() {
    TAmmountExpression* e = expression();
    if (!e || FWindow->IsReadOnly())
        return;
    closeEditor();
    e->AddItem();
    // The new line is the last one, so a refresh in place is enough: it appends a single row.
    FillAmountExpressionList(node(), false);
    RenumberAmountExpressionRows();
    lstAmountExp->setCurrentItem(lstAmountExp->topLevelItem(e->GetItemCount() - 1), 1);
    FWindow->SetModified(true);
}

void TAmountDetailPage::actBudget_ManPowerInsertExecute() {
    TAmmountExpression* e = expression();
    if (!e || FWindow->IsReadOnly())
        return;
    closeEditor();
    const int line = focusedLine();
    if (line < 0) {
        actBudget_ManpowerAddExecute();
        return;
    }
    e->InsertItem(line);
    FillAmountExpressionList(node(), true);
    RenumberAmountExpressionRows();
    lstAmountExp->setCurrentItem(lstAmountExp->topLevelItem(line), 1);
    FWindow->SetModified(true);
}

void TAmountDetailPage::actBudget_ManpowerDeleteExecute() {
    TAmmountExpression* e = expression();
    // The question is the last condition, so the user is asked only when there is a line to
    // delete.
    if (!e || FWindow->IsReadOnly() || focusedLine() < 0 || !app::ConfirmOkCancel(QStringLiteral("删除?")))
        return;
    const int focus = lstAmountExp->indexOfTopLevelItem(lstAmountExp->currentItem());
    std::vector<int> rows;
    for (QTreeWidgetItem* r : lstAmountExp->selectedItems())
        rows.push_back(lstAmountExp->indexOfTopLevelItem(r));
    if (rows.empty())
        rows.push_back(focus);
    std::sort(rows.begin(), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        e->DeleteItem(*it);
    recalcAndFill(true);
    FWindow->SetModified(true);
    // After the rebuild the index names the line now in that place, or no row if the end of the
    // list was deleted.
    if (QTreeWidgetItem* at = lstAmountExp->topLevelItem(focus))
        lstAmountExp->setCurrentItem(at);
}

void TAmountDetailPage::actBudget_ManpowerCopyExecute() {
    if (TAmmountExpression* e = expression())
        e->CopyToClipboard();
}

namespace {
// A clipboard table of a newer program raises; the user reads why and nothing changes.
template <class F>
bool readClipboard(F&& read) {
    try {
        return read();
    } catch (const model::TBudgetException& ex) {
        app::ShowWarning(ex.Message());
        return false;
    }
}
}  // namespace

void TAmountDetailPage::actBudget_ManpowerPasteExecute() {
    TAmmountExpression* e = expression();
    if (!e || FWindow->IsReadOnly() || !e->CanPaste())
        return;
    // This reads straight into the row's own expression, unlike PasteOne. A false result ends the
    // command before the document is marked modified.
    if (!readClipboard([e] { return e->PasteFromClipboard(); }))
        return;
    recalcAndFill(true);
    FWindow->SetModified(true);
}

void TAmountDetailPage::actBudget_ManpowerCopyOneExecute() {
    TAmmountExpression* e = expression();
    if (!e)
        return;
    std::vector<int> lines;
    for (QTreeWidgetItem* r : lstAmountExp->selectedItems())
        if (const int i = lstAmountExp->indexOfTopLevelItem(r); i >= 0 && i < e->GetItemCount())
            lines.push_back(i);
    // If the selection yields no line, the focused line is copied.
    if (lines.empty() && focusedLine() >= 0)
        lines.push_back(focusedLine());
    // The chosen lines travel in a temporary expression on the same node, so they use the same
    // clipboard call as the whole list. Decimals is set separately because CopyAmountLines carries
    // only lines.
    TAmmountExpression copy(e->Node);
    CopyAmountLines(*e, lines, copy);
    copy.Decimals = e->Decimals;
    copy.CopyToClipboard();
}

void TAmountDetailPage::actBudget_ManpowerPasteOneExecute() {
    TAmmountExpression* e = expression();
    if (!e || FWindow->IsReadOnly() || expressionColumnReadOnly() || !e->CanPaste())
        return;
    // Reading into a temporary expression first keeps the row's own lines untouched when the read
    // fails.
    TAmmountExpression pasted(e->Node);
    if (!readClipboard([&pasted] { return pasted.PasteFromClipboard(); }))
        return;
    // A focused line of -1 makes PasteAmountLines append.
    PasteAmountLines(*e, pasted, focusedLine());
    recalcAndFill(true);
    FWindow->SetModified(true);
}

void TAmountDetailPage::actBudget_ManpowerClearExecute() {
    TAmmountExpression* e = expression();
    if (!e || FWindow->IsReadOnly())
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("询问"),
                    QStringLiteral("是：清空所有计算式及名称\n\r否：清空所有计算式"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    const int answer = app::ExecDialog(&box);
    // Yes also clears contents and remarks, No only expressions and values; any other answer
    // changes nothing.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return;
    ClearAmountLines(*e, answer == QMessageBox::Yes);
    e->Calculate();
    FillAmountExpressionList(node(), false);
    // Replaces the label the fill has just written with e->Decimals: -1 lies outside 0 to 4, so
    // AmountTotalText gives the shortest form.
    LabelAmountexptotal->setText(AmountTotalCaption(e->Total, -1));
    FWindow->SetModified(true);
}

void TAmountDetailPage::actBudget_ManpowerRecalcExecute() {
    // Typed text must be committed before the rebuild deletes its row, or the calculation would
    // miss it.
    closeEditor();
    recalcAndFill(true);
}

void TAmountDetailPage::actBudget_ManpowerWriteExecute() {
    TObjectNode* n = node();
    TAmmountExpression* e = AmountExpressionOf(n);
    // e is tested before n->View is read: AmountExpressionOf gives null for a null node, so a set
    // e means that n is set too.
    if (!e || !n->View || FWindow->IsReadOnly() || expressionColumnReadOnly())
        return;
    e->Calculate();
    const QString text = AmountWriteBackExpression(n->View->UnitsRate);
    // Compared before the write replaces the old text. The node is marked changed in either case,
    // but the document is modified only when the text differs.
    const bool changed = !model::SameLatinText(n->View->AmountExpression, text);
    n->View->SetAmountExpression(text);
    FWindow->Source().MarkChanged(n);
    if (changed)
        FWindow->SetModified(true);
    FillAmountExpressionList(n, false);
}

void TAmountDetailPage::tbxdtmAmountExpPosAcceptText() {
    TAmmountExpression* e = expression();
    if (FWindow->updating || !e)
        return;
    // In a read-only document the stored number is put back over what was typed.
    if (FWindow->IsReadOnly()) {
        const model::TFlagGuard guard(FWindow->updating, true);
        tbxdtmAmountExpPos->setText(QString::number(e->Decimals));
        return;
    }
    // False means the number is the same, as when the field merely loses focus, so nothing is
    // rebuilt or marked modified.
    if (!SetAmountDecimals(*e, tbxdtmAmountExpPos->text()))
        return;
    recalcAndFill(true);
    FWindow->SetModified(true);
}

}  // namespace qv::project_window::details
