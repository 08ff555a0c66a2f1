/*
 * Drives a real budget tree list through simulated keys and mouse clicks and through direct calls,
 * then compares what its views, its row source and its handlers report with worked values. A
 * shared fixture ties one grid to one row source. Tests add columns, add rows, usually show the
 * window, open a cell's editor and close it, which commits the text to the source and calls the
 * edit handler. A second fixture builds on the first with a column frozen at each side, so that
 * three views have to agree on rows, selection and scrolling. Editors are deleted through posted
 * events, so the queue has to be drained before the next one is looked up.
 */
#include "app/grid/budget_tree_list.h"
#include "app/windows/edit_button.h"
#include "app/grid/tree_list_rows.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

// One handler call as it arrived, kept so that a test can check row and column after the editor is
// gone.
struct Edit {
    TTreeListRow row;
    int aCol;
};

// Googletest builds a new fixture object for each test, so rows, columns, handlers and recorded
// edits never carry over from one test to the next.
class TreeListTest : public ::testing::Test {
protected:
    // The size is fixed at 600 by 300 because the geometry tests count on it: their columns are
    // wide enough to overflow this width and so give a scroll range.
    void SetUp() override {
        grid.SetSource(&rows);
        grid.resize(600, 300);
    }
    // The order of the calls matters: a column's place in the list is also its default value slot,
    // so the texts given to a row must follow the order in which columns were added. An abs of -1
    // leaves the identity unset.
    TBudgetTreeListColumn* add(TColumnKind kind, const char* caption, int abs = -1) {
        TBudgetTreeListColumn* c = grid.AddColumn(kind, QString::fromUtf8(caption));
        c->AbsoluteIndex = abs;
        return c;
    }
    // A failed ASSERT in a helper leaves only the helper, so the calling test would run on and
    // fail at its own checks.
    void show() {
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // Opens the in-place editor of a cell; null when the grid refused it.
    QWidget* open(TTreeListRow row, TBudgetTreeListColumn* c) {
        // The cell's column decides the view: a frozen column is edited in its band's view, not in
        // the middle one. The cell is made current before the edit starts, and the editor is then
        // looked up by object name below that view. An editor still waiting for deletion would be
        // found too, so the previous one has to be closed with closeEditor first.
        const QModelIndex at = grid.IndexOf(row, c);
        QTreeView* view = grid.ViewOf(c);
        view->setCurrentIndex(at);
        view->edit(at);
        return view->findChild<QWidget*>(QStringLiteral("InplaceEditor"));
    }
    // Ends the edit as a user would, with Enter, which commits. The editor must not be used after
    // this call, since the flush delivers its deletion.
    void closeEditor(QWidget* editor) {
        QWidget* target = editor;
        // An editable combo box takes typed keys in its inner line edit, so Enter goes there. A
        // combo without a line edit gets the key itself.
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
            target = combo->lineEdit();
        QTest::keyClick(target, Qt::Key_Return);
        flush();
    }
    // Two steps are needed: processEvents called outside a running event loop leaves deferred
    // deletions in the queue, so these are sent explicitly. Without the second step a closed
    // editor would still be found by name.
    static void flush() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Replaces whatever OnEdited held before and appends to edits from then on; commits made
    // earlier in the test are not counted.
    void watchEdits() {
        grid.OnEdited = [this](TBudgetTreeList* sender, TTreeListRow row, int aCol) {
            EXPECT_EQ(sender, &grid);
            edits.push_back({row, aCol});
        };
    }

    // Declared before the grid on purpose of lifetime: members are destroyed in reverse order, so
    // the grid goes first while its source still exists.
    TTreeListRows rows;
    TBudgetTreeList grid;
    std::vector<Edit> edits;
};

// ---- column identity -----------------------------------------------------------------------

TEST_F(TreeListTest, ColumnIdentityThroughHiddenColumnsAndBands) {
    EXPECT_EQ(grid.DoGetAbsoluteColumnByVisibleIndex(0), nullptr);  // no columns
    TBudgetTreeListColumn* a = add(TColumnKind::Text, "A", 5);
    TBudgetTreeListColumn* b = add(TColumnKind::Text, "B");  // identity never set
    TBudgetTreeListColumn* c = add(TColumnKind::Text, "C", 7);
    TBudgetTreeListColumn* d = add(TColumnKind::Text, "D", 9);
    TBudgetTreeListColumn* e = add(TColumnKind::Text, "E", 3);
    TBudgetTreeListColumn* f = add(TColumnKind::Text, "F", 11);
    d->SetVisible(false);
    e->SetBand(TColumnBand::Left);   // shown first although created fifth
    f->SetBand(TColumnBand::Right);

    // Visible order: E | A B C | F
    const TBudgetTreeListColumn* order[] = {e, a, b, c, f};
    // Five of the six columns count, because D is hidden. The left band comes first, then the
    // middle in creation order, then the right band.
    ASSERT_EQ(grid.VisibleColumnCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(grid.DoGetAbsoluteColumnByVisibleIndex(i), order[i]) << i;
    EXPECT_EQ(grid.DoGetAbsoluteColumnByVisibleIndex(5), nullptr);
    EXPECT_EQ(grid.DoGetAbsoluteColumnByVisibleIndex(-1), nullptr);

    // Used in both directions below: first from visible position to identity, then with position
    // holding the identity looked up and acol the visible position expected.
    struct Case {
        int position, acol;
    };
    // Position 2 is B, whose identity is unset, so the position itself comes back. Position 5 lies
    // past the last column and also comes back unchanged.
    for (const Case k : {Case{0, 3}, Case{1, 5}, Case{2, 2}, Case{3, 7}, Case{4, 11}, Case{5, 5}})
        EXPECT_EQ(grid.DoGetAbsoluteColumnIndexByVisibleColumnIndex(k.position), k.acol) << k.position;
    // The way back: identity 7 is C at visible position 3, and identity 3 is E at position 0. An
    // identity with no visible column, as 9 of the hidden D or the unknown 42, is returned as it
    // came.
    for (const Case k : {Case{7, 3}, Case{3, 0}, Case{11, 4}, Case{9, 9} /* hidden */, Case{42, 42}})
        EXPECT_EQ(grid.GetAbsColumnIndex(k.position), k.acol) << k.position;

    // Value slots: the list position unless overridden.
    EXPECT_EQ(c->DataIndex(), 2);
    // The override changes only where values are read; C keeps visible position 3 and identity 7,
    // as the focus checks below show.
    c->DataIndexOverride = 20;
    EXPECT_EQ(c->DataIndex(), 20);

    const TTreeListRow r = rows.Add(0, {QStringLiteral("a"), QStringLiteral("b")});
    grid.setCurrentIndex(grid.IndexOf(r, c));
    // The focused column is counted among visible columns in band order, so C is 3 although its
    // place in the list is 2.
    EXPECT_EQ(grid.FocusedColumn(), 3);
    EXPECT_EQ(grid.AbsFocusedColumn(), 7);
    grid.setCurrentIndex(grid.IndexOf(r, b));
    EXPECT_EQ(grid.AbsFocusedColumn(), 2);  // unset identity: its visible position
    // Takes a visible position, not an identity: 0 is E, whose identity is 3. The focused row
    // stays as it was.
    grid.SetFocusedColumn(0);
    EXPECT_EQ(grid.AbsFocusedColumn(), 3);
    EXPECT_EQ(grid.FocusedNode(), r);
    // Clearing the current cell leaves no column to keep, so that focusing a row has to choose one
    // itself.
    grid.setCurrentIndex({});
    grid.SetFocusedNode(r);
    EXPECT_EQ(grid.FocusedColumn(), 0);  // the first column in band order
}

// ---- editing -------------------------------------------------------------------------------

TEST_F(TreeListTest, EditingHandlerGetsTheIdentityAndReadOnlyColumnsAreRefused) {
    // The hidden first column sets the numbers apart: the name column has list position 1, visible
    // position 0 and identity 4. A handler that receives 4 can therefore only have been given the
    // identity.
    add(TColumnKind::Text, "hidden", 1)->SetVisible(false);
    TBudgetTreeListColumn* name = add(TColumnKind::Text, "名称", 4);
    TBudgetTreeListColumn* code = add(TColumnKind::Text, "编码", 2);
    code->SetReadOnly(true);
    // Three texts for three columns: the empty one fills slot 0 of the hidden column, so the
    // name's text is in slot 1.
    const TTreeListRow r = rows.Add(0, {QString(), QStringLiteral("砖基础"), QStringLiteral("010301")});
    show();

    // Without a handler the grid's own rule decides.
    QWidget* editor = open(r, code);
    EXPECT_EQ(editor, nullptr);
    editor = open(r, name);
    ASSERT_TRUE(editor);
    closeEditor(editor);

    std::vector<Edit> asked;
    // Captured by reference, so changing it later changes the answer of the handler already
    // installed.
    bool allow = false;
    // Records the question before answering it, which lets the test tell a refusal by the handler
    // from a cell for which it was never called.
    grid.OnEditing = [&](TBudgetTreeList*, TTreeListRow row, int aCol, bool& a) {
        asked.push_back({row, aCol});
        a = allow;
    };
    EXPECT_EQ(open(r, code), nullptr);
    EXPECT_TRUE(asked.empty());  // read-only: the handler is not asked
    EXPECT_EQ(open(r, name), nullptr);
    // Exactly one question per attempt to open: a second call for the same edit would fail here.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].row, r);
    EXPECT_EQ(asked[0].aCol, 4);

    allow = true;
    // Installed only now, so the commit made before the handler was set is not among the recorded
    // edits.
    watchEdits();
    editor = open(r, name);
    ASSERT_TRUE(editor);
    qobject_cast<QLineEdit*>(editor)->setText(QStringLiteral("混凝土基础"));
    closeEditor(editor);
    EXPECT_EQ(rows.Text(r, 1), QStringLiteral("混凝土基础"));
    // One commit gives one report, and it carries the identity 4 rather than the slot 1 that the
    // text was stored in.
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].aCol, 4);

    // The handler would still allow this edit, since allow is true; the grid's own switch wins
    // over it.
    grid.SetEditable(false);
    EXPECT_EQ(open(r, name), nullptr);
}

// The rules are checked in two places: the source shows what was stored, and the edit count shows
// whether a change was reported.
TEST_F(TreeListTest, NumberCellsTakeEmptyAsZeroAndKeepTheOldValueForNonNumbers) {
    TBudgetTreeListColumn* qty = add(TColumnKind::Number, "工程量", 11);
    qty->SetDisplayFormat(QStringLiteral("0.##"));
    const TTreeListRow r = rows.Add(0, {QStringLiteral("2.5")});
    show();
    watchEdits();
    EXPECT_EQ(grid.CellText(r, qty), QStringLiteral("2.5"));

    struct Case {
        const char* typed;
        const char* stored;
        bool edited;
    };
    // The cases run in this order on one cell and build on each other. "2.50" counts as unchanged
    // only because "abc" left 2.5 in place; the empty text then stores 0, and the last case
    // replaces that 0.
    const Case cases[] = {
        {"abc", "2.5", false},      // no number: old value
        {"2.50", "2.5", false},     // the same number: nothing stored
        {"", "0", true},            // empty: 0
        {"1.23456", "1.23456", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        // Emptied for each case, so the count after the commit belongs to this case alone.
        edits.clear();
        QWidget* editor = open(r, qty);
        ASSERT_TRUE(editor);
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_TRUE(line);
        // Right alignment marks the number editor; the wrapper column test relies on the same sign
        // to tell a number editor from a text one.
        EXPECT_TRUE(line->alignment() & Qt::AlignRight);
        line->setText(QString::fromUtf8(k.typed));
        closeEditor(editor);
        EXPECT_EQ(rows.Text(r, 0), QString::fromUtf8(k.stored));
        // A commit that changes nothing must not call OnEdited, so the first two cases expect no
        // report although Enter was pressed.
        EXPECT_EQ(edits.size(), k.edited ? 1u : 0u);
    }
    // The source still holds 1.23456; the format "0.##" shortens only the text that is shown.
    EXPECT_EQ(grid.CellText(r, qty), QStringLiteral("1.23"));  // the display format
}

TEST_F(TreeListTest, CheckPickListAndButtonEditors) {
    TBudgetTreeListColumn* check = add(TColumnKind::Check, "锁定", 1);
    TBudgetTreeListColumn* pick = add(TColumnKind::PickList, "单位", 2);
    pick->SetPickItems({QStringLiteral("m3"), QStringLiteral("m2"), QStringLiteral("t")});
    TBudgetTreeListColumn* button = add(TColumnKind::ButtonEdit, "特征", 3);
    // A check column keeps its state as the texts "True" and "False" in the source, just as the
    // other kinds keep text.
    const TTreeListRow r = rows.Add(0, {QStringLiteral("False"), QStringLiteral("m3"), QString()});
    show();
    watchEdits();

    // A click on a check cell toggles it, through the editing rule.
    auto clickCell = [&](TBudgetTreeListColumn* c) {
        QTreeView* view = grid.ViewOf(c);
        // The click goes to the viewport because that is the widget in which an item view receives
        // the mouse, and visualRect is in viewport coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(grid.IndexOf(r, c)).center());
    };
    int asked = 0;
    // Leaves the answer untouched, so the toggle below goes through on the value the grid passes
    // in for a column that is not read-only.
    grid.OnEditing = [&](TBudgetTreeList*, TTreeListRow, int aCol, bool&) {
        ++asked;
        EXPECT_EQ(aCol, 1);
    };
    clickCell(check);
    EXPECT_EQ(asked, 1);  // one question per toggle
    // Removed before other columns are edited, since its check accepts identity 1 only.
    grid.OnEditing = nullptr;
    EXPECT_EQ(rows.Text(r, 0), QStringLiteral("True"));
    // The state is given by the check role while the text is empty; otherwise the cell would show
    // the word True beside its box.
    EXPECT_EQ(grid.IndexOf(r, check).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid.CellText(r, check), QString());
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].aCol, 1);
    // A read-only check cell ignores the click: the stored text stays "True" instead of going back
    // to "False".
    check->SetReadOnly(true);
    clickCell(check);
    EXPECT_EQ(rows.Text(r, 0), QStringLiteral("True"));

    auto* combo = qobject_cast<QComboBox*>(open(r, pick));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("m3"));
    EXPECT_TRUE(combo->isEditable());
    // Index 2 is the third item, "t". The choice is written to the source when Enter closes the
    // editor.
    combo->setCurrentIndex(2);
    closeEditor(combo);
    EXPECT_EQ(rows.Text(r, 1), QStringLiteral("t"));

    // Restricts the cell to the listed items, so the editor opened next has no line edit to type
    // in.
    pick->SetPickListOnly(true);
    combo = qobject_cast<QComboBox*>(open(r, pick));
    ASSERT_TRUE(combo);
    EXPECT_FALSE(combo->isEditable());
    // Escape drops the edit, so closeEditor, which commits, is not used here. The flush still has
    // to follow to get the editor deleted.
    QTest::keyClick(combo, Qt::Key_Escape);
    flush();
    EXPECT_EQ(rows.Text(r, 1), QStringLiteral("t"));

    // The signal carries the row and then the column's identity, here 3.
    QSignalSpy clicks(&grid, &TBudgetTreeList::ButtonClick);
    auto* edit = qobject_cast<TBudgetEditButton*>(open(r, button));
    ASSERT_TRUE(edit);
    // Presses the inner tool button directly, so the count does not depend on where the button is
    // drawn.
    edit->EditButton()->Button()->click();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].value<TTreeListRow>(), r);
    EXPECT_EQ(clicks[0][1].toInt(), 3);
    closeEditor(edit);

    // Enter in a cell with a button ends the edit with the text typed; only the button
    // reports a press.
    edit = qobject_cast<TBudgetEditButton*>(open(r, button));
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("描述"));
    closeEditor(edit);
    // Still the one press from before: Enter committed the text without being taken for a click on
    // the button.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(rows.Text(r, 2), QStringLiteral("描述"));
    // Searches below the whole grid, so an editor left over from any of the edits above would show
    // up.
    EXPECT_EQ(grid.findChild<QWidget*>(QStringLiteral("InplaceEditor")), nullptr);
}

// Messages are kept in a function-local static because Qt's message handler is a plain function
// pointer: the lambda installed as handler can capture nothing and needs storage it can reach by
// name.
QStringList& treeListMessages() {
    static QStringList messages;
    return messages;
}

// The source drops the row from inside OnEdited, while the view is still ending the edit of that
// row. Closing the editor must not be carried out a second time for an index that is gone.
TEST_F(TreeListTest, ARowThatGoesWhileItsEditCommitsEndsTheEditOnce) {
    TBudgetTreeListColumn* name = add(TColumnKind::Text, "名称");
    TBudgetTreeListColumn* button = add(TColumnKind::ButtonEdit, "编号");
    TBudgetTreeListColumn* frozen = add(TColumnKind::Text, "备注");
    // A frozen column gives the grid a second view on the same rows, so the removal reaches a view
    // that was not being edited as well.
    frozen->SetBand(TColumnBand::Left);
    const TTreeListRow first = rows.Add(0, {QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("x")});
    rows.Add(0, {QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("y")});
    show();
    // The edited row is put away as the commit stores it, as a row replaced by another.
    grid.OnEdited = [&](TBudgetTreeList*, TTreeListRow row, int) {
        // Only the first row is removed. The handler stays installed, so the later edit of the
        // remaining row runs through it without losing that row.
        if (row == first)
            rows.Remove(row);
    };
    // The list is static and outlives a test, so it is emptied before anything is collected.
    treeListMessages().clear();
    // While this handler is in place Qt's messages go to the list instead of the console. The
    // previous handler is put back before the results are checked.
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { treeListMessages() << text; });
    QWidget* editor = open(first, button);
    ASSERT_TRUE(editor);
    qobject_cast<QLineEdit*>(editor)->setText(QStringLiteral("9"));
    closeEditor(editor);
    flush();
    qInstallMessageHandler(previous);
    // Row "b" is left. The text searched for next is part of the warning Qt prints when a view is
    // asked to commit or close an editor that it no longer knows.
    EXPECT_EQ(rows.RowCount(0), 1);
    EXPECT_TRUE(treeListMessages().filter(QStringLiteral("does not belong")).isEmpty())
        << treeListMessages().join(u'\n').toStdString();
    // The grid edits on.
    const TTreeListRow second = grid.Source()->Row(0, 0);
    // Opens a different column than before, which shows that the view has left its editing state
    // and accepts a new edit.
    editor = open(second, name);
    ASSERT_TRUE(editor);
    qobject_cast<QLineEdit*>(editor)->setText(QStringLiteral("c"));
    closeEditor(editor);
    EXPECT_EQ(rows.Text(second, 0), QStringLiteral("c"));
}

TEST_F(TreeListTest, EditorColourFromTheGridAndItsHandler) {
    TBudgetTreeListColumn* name = add(TColumnKind::Text, "名称");
    const TTreeListRow r = rows.Add(0, {QStringLiteral("x")});
    show();
    QWidget* editor = open(r, name);
    ASSERT_TRUE(editor);
    // With no edit colour set, the editor takes the grid's own base colour.
    EXPECT_EQ(editor->palette().color(QPalette::Base), grid.palette().color(QPalette::Base));
    closeEditor(editor);

    // The colour is looked up when an editor is made, so a new editor is opened to see it.
    grid.SetEditColor(QColor(255, 255, 200));
    editor = open(r, name);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(255, 255, 200));
    closeEditor(editor);

    // The handler receives the colour set on the grid by reference and may change it. A factor of
    // 200 makes it half as bright, so the result shows that the set colour went in and the
    // handler's came out.
    grid.OnGetEditColor = [](TBudgetTreeList*, QColor& c) { c = c.darker(200); };
    EXPECT_EQ(grid.GetEditColor(), QColor(255, 255, 200).darker(200));
}

TEST_F(TreeListTest, TextHeightCountsLinesAndWraps) {
    // Both the line height and the width are measured with the grid's own font, so the expected
    // line counts hold for whatever font the platform supplies.
    const QFontMetrics fm(grid.font());
    const int line = fm.height();
    const int w = fm.horizontalAdvance(QStringLiteral("测测测测"));
    struct Case {
        QString text;
        int lines;
    };
    // Each part between CR LF breaks wraps on its own and the lines add up. Nine characters at
    // four per line give 4 + 4 + 1, so three lines. Five characters and then "x" give two lines
    // plus one, also three. An empty text still has the height of one line.
    const Case cases[] = {
        {QString(), 1},
        {QStringLiteral("测"), 1},
        {QStringLiteral("a\r\nb\r\nc"), 3},
        {QStringLiteral("a\r\n\r\nc"), 3},                      // an empty part is a line
        {QStringLiteral("测测测测测测测测测"), 3},               // wraps: 9 characters in 4
        {QStringLiteral("测测测测测\r\nx"), 3},
        {QStringLiteral("a\nb"), 1},                             // only CR LF breaks a line
    };
    for (const Case& k : cases)
        EXPECT_EQ(TBudgetTreeList::TextHeight(fm, k.text, w), line * k.lines) << k.text.toStdString();
}

TEST_F(TreeListTest, CharacterEditorGrowsWithItsTextAndNeverShrinks) {
    TBudgetTreeListColumn* feature = add(TColumnKind::Character, "项目特征", 8);
    // Wide enough that the short texts below do not wrap, so the number of lines equals the number
    // of breaks plus one.
    feature->SetWidth(300);
    const TTreeListRow r = rows.Add(0, {QStringLiteral("1.部位")});
    show();
    watchEdits();
    auto* memo = qobject_cast<TInplaceBudgetMemoEdit*>(open(r, feature));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->toolTip(), QStringLiteral("接下Shift+回车换行"));
    // Taken from the editor's font, since the editor works out its height from its own text.
    const int line = memo->fontMetrics().height();
    ASSERT_GT(memo->RowHeight(), 0);
    // The height is the larger of the row's height and the text's lines plus 6 pixels, so a
    // one-line editor still covers its cell.
    EXPECT_EQ(memo->height(), std::max(memo->RowHeight(), line + 6));  // one line

    memo->SetCellText(QStringLiteral("1.部位\r\n2.材质\r\n3.厚度"));
    EXPECT_EQ(memo->height(), 3 * line + 6);
    // Besides testing the height, this puts the one-line text back, which the typing below then
    // continues.
    memo->SetCellText(QStringLiteral("1.部位"));
    EXPECT_EQ(memo->height(), 3 * line + 6);  // never shrinks

    // Shift+Enter breaks the line; Enter commits with CR LF breaks.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(memo, QStringLiteral("2.C20"));
    // Sent without closeEditor because Enter alone, without Shift, is what is being told apart
    // from a line break here.
    QTest::keyClick(memo, Qt::Key_Return);
    flush();
    EXPECT_EQ(rows.Text(r, 0), QStringLiteral("1.部位\r\n2.C20"));
    EXPECT_EQ(edits.size(), 1u);
    // The source keeps CR LF while the shown text has a bare LF, so the two must not be compared
    // with each other directly.
    EXPECT_EQ(grid.CellText(r, feature), QStringLiteral("1.部位\n2.C20"));
}

// A wrapper column asks for each row which other column's format, check state and editor to use.
// The value itself stays in the wrapper's own slot.
TEST_F(TreeListTest, WrapperColumnBorrowsTheReferenceColumnRowByRow) {
    TBudgetTreeListColumn* number = add(TColumnKind::Number, "数值");
    number->SetDisplayFormat(QStringLiteral("0.#"));
    // The two reference columns are hidden, which does not keep them from being borrowed. They
    // still occupy slots 0 and 1, so the wrapper's texts are in slot 2.
    number->SetVisible(false);
    TBudgetTreeListColumn* check = add(TColumnKind::Check, "勾选");
    check->SetVisible(false);
    TBudgetTreeListColumn* wrap = add(TColumnKind::Wrapper, "值", 6);
    const TTreeListRow plain = rows.Add(0, {QString(), QString(), QStringLiteral("文字")});
    const TTreeListRow num = rows.Add(0, {QString(), QString(), QStringLiteral("1.26")});
    const TTreeListRow yes = rows.Add(0, {QString(), QString(), QStringLiteral("True")});
    show();

    // Without a handler: a text column.
    EXPECT_EQ(wrap->GetReferenceColumn(num), nullptr);
    EXPECT_EQ(grid.CellText(num, wrap), QStringLiteral("1.26"));
    auto* line = qobject_cast<QLineEdit*>(open(plain, wrap));
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->alignment() & Qt::AlignRight);
    closeEditor(line);

    // The column comes in as null, and leaving it null makes the cell a plain text cell. Here the
    // second row becomes a number, the third a check cell, and the first stays text.
    wrap->OnGetReferenceColumn = [&](TBudgetTreeListColumn* sender, TTreeListRow row,
                                     TBudgetTreeListColumn*& column) {
        EXPECT_EQ(sender, wrap);
        EXPECT_EQ(column, nullptr);
        column = row == num ? number : row == yes ? check : nullptr;
    };
    EXPECT_EQ(grid.CellText(plain, wrap), QStringLiteral("文字"));
    // 1.26 under "0.#" is rounded to 1.3; before the handler was set the same cell showed 1.26.
    EXPECT_EQ(grid.CellText(num, wrap), QStringLiteral("1.3"));  // the number column's format
    EXPECT_EQ(grid.IndexOf(yes, wrap).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    grid.setCurrentIndex(grid.IndexOf(num, wrap));
    // Row 0 is no row of its own here but stands for the focused one, which is why the current
    // cell is set first.
    EXPECT_EQ(wrap->GetReferenceColumn(0), number);  // the focused row

    line = qobject_cast<QLineEdit*>(open(num, wrap));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->alignment() & Qt::AlignRight);
    line->setText(QString());
    closeEditor(line);
    // The empty text became 0 by the number column's rule, yet it was stored in slot 2. Slot 0 of
    // the number column stays empty and its override is still -1, so borrowing leaves no trace in
    // the borrowed column.
    EXPECT_EQ(rows.Text(num, 2), QStringLiteral("0"));  // the wrapper's own slot
    EXPECT_EQ(rows.Text(num, 0), QString());
    EXPECT_EQ(number->DataIndexOverride, -1);
}

// ---- rows ----------------------------------------------------------------------------------

TEST_F(TreeListTest, RowChangesOfTheSourceReachTheView) {
    TBudgetTreeListColumn* name = add(TColumnKind::Text, "名称");
    const TTreeListRow a = rows.Add(0, {QStringLiteral("a")});
    const TTreeListRow b = rows.Add(0, {QStringLiteral("b")});
    const TTreeListRow a1 = rows.Add(a, {QStringLiteral("a1")});
    QAbstractItemModel* m = grid.model();
    // Without a parent index only top-level rows are counted, so a1 is not included; it is found
    // under its parent instead.
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->rowCount(grid.IndexOf(a, name)), 1);
    EXPECT_EQ(grid.IndexOf(a1, name).parent(), grid.IndexOf(a, name));
    EXPECT_EQ(grid.NodeOf(grid.IndexOf(a1, name)), a1);

    // Created after the rows were added, so it counts the one text change alone.
    QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
    rows.SetText(b, 0, QStringLiteral("b!"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(grid.CellText(b, name), QStringLiteral("b!"));

    // Parent 0 is the top level and position 0 its start, which makes the order first, a, b.
    const TTreeListRow first = rows.Insert(0, 0, {QStringLiteral("first")});
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("first"));
    // Takes the child a1 along with its parent. Of three top-level rows two remain, and b moves up
    // to position 1.
    rows.Remove(a);
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("b!"));

    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    // Clearing and five additions inside the pair reach the view as one reset at EndUpdate, not as
    // a signal for each change.
    rows.BeginUpdate();
    rows.Clear();
    for (int i = 0; i < 5; ++i)
        rows.Add(0, {QString::number(i)});
    rows.EndUpdate();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(m->rowCount(), 5);
    (void)first;

    // Painting tells each column the row it paints.
    show();
    // Set to a value that no painted row has, so any other value afterwards must come from
    // painting. repaint draws at once, without waiting for the event loop.
    name->PaintNode = 0;
    grid.viewport()->repaint();
    EXPECT_NE(name->PaintNode, 0u);

    // Detaching works in both directions: the model becomes empty, and the source no longer holds
    // the grid as its listener.
    grid.SetSource(nullptr);
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(rows.Listener(), nullptr);
}

// A column set built between BeginColumnUpdate and EndColumnUpdate (nested as the project
// window does) is laid out once at the outer end, the same as one laid out at every column.
TEST_F(TreeListTest, AColumnSetBuiltInOneUpdateLaysOutAsOneBuiltColumnByColumn) {
    // Gives list positions 0 for the left column, 1 to 4 for the numbers and 5 for the right
    // column. The numbers are 70, 80, 90 and 100 wide, and the hidden column 2 is the one of width
    // 80.
    auto build = [](TBudgetTreeList& g) {
        TBudgetTreeListColumn* code = g.AddColumn(TColumnKind::Text, QStringLiteral("编码"));
        code->SetBand(TColumnBand::Left);
        code->SetWidth(90);
        for (int i = 0; i < 4; ++i)
            g.AddColumn(TColumnKind::Number, QStringLiteral("数"))->SetWidth(70 + 10 * i);
        g.Column(2)->SetVisible(false);
        TBudgetTreeListColumn* total = g.AddColumn(TColumnKind::Number, QStringLiteral("合价"));
        total->SetBand(TColumnBand::Right);
        total->SetWidth(100);
    };
    // The reference grid is built without an update pair and therefore lays out as each column
    // arrives.
    build(grid);
    TTreeListRows otherRows;
    TBudgetTreeList batched;
    batched.SetSource(&otherRows);
    batched.resize(600, 300);
    // The pairs nest, so only the end that matches the outermost begin does the layout.
    batched.BeginColumnUpdate();
    batched.BeginColumnUpdate();
    batched.ClearColumns();
    build(batched);
    batched.EndColumnUpdate();
    // Still inside the outer pair: nothing laid out yet.
    EXPECT_FALSE(batched.isColumnHidden(0));
    batched.EndColumnUpdate();
    ASSERT_EQ(batched.ColumnCount(), grid.ColumnCount());
    // Pairs the middle view, the left band and the right band of both grids, so each view is
    // compared with its counterpart.
    QTreeView* views[][2] = {{&grid, &batched},
                             {grid.BandView(TColumnBand::Left), batched.BandView(TColumnBand::Left)},
                             {grid.BandView(TColumnBand::Right), batched.BandView(TColumnBand::Right)}};
    for (auto& [one, other] : views)
        for (int i = 0; i < grid.ColumnCount(); ++i) {
            // Each view carries all the columns and hides those of the other bands, so the hidden
            // flags must match at every list position.
            EXPECT_EQ(other->isColumnHidden(i), one->isColumnHidden(i)) << i;
            if (!one->isColumnHidden(i))
                EXPECT_EQ(other->header()->sectionSize(i), one->header()->sectionSize(i)) << i;
        }
    // Column 0 is hidden in the middle because the left band shows it, column 2 because it was
    // made invisible. The width of 100 at column 4 is 70 + 10 * 3.
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(batched.header()->sectionSize(4), 100);
}

// A grid whose columns, bands and footer change while it does not show places nothing then,
// and once shown stands as a grid that showed all along: header, bands, footer and the
// horizontal scroll range at the same places.
TEST_F(TreeListTest, AGridChangedWhileHiddenShowsAsOneThatShowedAllAlong) {
    // The six middle columns need 660 pixels, while the frozen ones leave at most 600 - 90 - 100 =
    // 410. The middle therefore has to scroll, which the comparison of scroll ranges needs.
    auto build = [](TBudgetTreeList& g) {
        TBudgetTreeListColumn* code = g.AddColumn(TColumnKind::Text, QStringLiteral("编码"));
        code->SetBand(TColumnBand::Left);
        code->SetWidth(90);
        for (int i = 0; i < 6; ++i)
            g.AddColumn(TColumnKind::Number, QStringLiteral("数量"))->SetWidth(110);
        TBudgetTreeListColumn* total = g.AddColumn(TColumnKind::Number, QStringLiteral("合价"));
        total->SetBand(TColumnBand::Right);
        total->SetWidth(100);
        g.SetShowFooter(true);
    };
    for (int i = 0; i < 30; ++i)
        rows.Add(0, {QStringLiteral("R%1").arg(i)});
    // Shown before it is built, so that this grid lays itself out while visible and serves as the
    // reference.
    show();
    build(grid);
    flush();

    // The other grid sits on a page that does not show while it is built.
    TTreeListRows otherRows;
    for (int i = 0; i < 30; ++i)
        otherRows.Add(0, {QStringLiteral("R%1").arg(i)});
    QWidget window;
    window.resize(600, 300);
    auto* page = new QWidget(&window);
    page->setGeometry(0, 0, 600, 300);
    auto* other = new TBudgetTreeList(page);
    other->SetSource(&otherRows);
    other->setGeometry(0, 0, 600, 300);
    // Hidden explicitly: a child hidden this way stays hidden when its window is shown, so the
    // grid on it does not show either.
    page->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    build(*other);
    // Lets everything posted by the building run while the grid is still hidden; only what showing
    // the page triggers remains for the second flush.
    flush();
    ASSERT_FALSE(other->isVisible());
    page->show();
    flush();
    ASSERT_TRUE(other->isVisible());

    EXPECT_EQ(other->header()->geometry(), grid.header()->geometry());
    EXPECT_EQ(other->viewport()->geometry(), grid.viewport()->geometry());
    EXPECT_EQ(other->horizontalScrollBar()->maximum(), grid.horizontalScrollBar()->maximum());
    // Keeps the comparison above from passing on two empty ranges.
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
    for (TColumnBand band : {TColumnBand::Left, TColumnBand::Right}) {
        ASSERT_TRUE(grid.BandView(band));
        ASSERT_TRUE(other->BandView(band));
        EXPECT_TRUE(other->BandView(band)->isVisible());
        EXPECT_EQ(other->BandView(band)->geometry(), grid.BandView(band)->geometry());
    }
    // The footer below the rows, at the same place.
    const auto footers = [](TBudgetTreeList* g) {
        // Takes the last direct child that is visible and starts below the viewport. With none it
        // returns null, which the asserts catch before the geometry is read.
        QWidget* found = nullptr;
        for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->geometry().top() > g->viewport()->geometry().bottom())
                found = w;
        return found;
    };
    ASSERT_TRUE(footers(&grid));
    ASSERT_TRUE(footers(other));
    EXPECT_EQ(footers(other)->geometry(), footers(&grid)->geometry());
}

// ---- frozen bands --------------------------------------------------------------------------

// What callers fit onto the band views reaches each band when it is made, and one fitted
// after a band exists reaches that band at once: no band is made only to be fitted.
TEST_F(TreeListTest, WhatIsFittedOntoBandViewsReachesThemWhenMade) {
    TBudgetTreeListColumn* code = add(TColumnKind::Text, "编码", 1);
    add(TColumnKind::Number, "数", 10);
    using TFitted = std::vector<std::pair<TColumnBand, QTreeView*>>;
    // Both lists record the calls in order, so comparing whole vectors checks the band, the view,
    // the order and that nothing was called twice.
    TFitted early, late;
    grid.AttachToBandViews([&](TColumnBand ABand, QTreeView* AView) { early.emplace_back(ABand, AView); });
    show();
    EXPECT_TRUE(early.empty());
    // Looked up by object name because asking through BandView would itself make the band.
    EXPECT_EQ(grid.findChild<QTreeView*>(QStringLiteral("LeftBand")), nullptr);

    code->SetBand(TColumnBand::Left);
    QTreeView* left = grid.findChild<QTreeView*>(QStringLiteral("LeftBand"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(early, (TFitted{{TColumnBand::Left, left}}));

    grid.AttachToBandViews([&](TColumnBand ABand, QTreeView* AView) { late.emplace_back(ABand, AView); });
    // The callback registered late runs at once for the band that exists already, while the
    // earlier one is not called again.
    EXPECT_EQ(late, (TFitted{{TColumnBand::Left, left}}));
    // Makes the right band although no column is frozen there, and both callbacks are told of it.
    QTreeView* right = grid.BandView(TColumnBand::Right);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(early, (TFitted{{TColumnBand::Left, left}, {TColumnBand::Right, right}}));
    EXPECT_EQ(late, (TFitted{{TColumnBand::Left, left}, {TColumnBand::Right, right}}));
    // Asked again, a band is the one made: nothing is fitted twice.
    EXPECT_EQ(grid.BandView(TColumnBand::Left), left);
    EXPECT_EQ(early.size(), 2u);
}

// A grid that never freezes a column makes no band views; a column frozen later, after rows
// were opened and the grid scrolled, finds them open and at the same place in its band.
TEST_F(TreeListTest, BandViewsAreMadeWhenAColumnIsFrozen) {
    TBudgetTreeListColumn* code = add(TColumnKind::Text, "编码", 1);
    code->SetWidth(90);
    // Together 480 pixels wide, in the middle; the column frozen later is the only one that
    // changes its band.
    for (int i = 0; i < 4; ++i)
        add(TColumnKind::Number, "数", 10 + i)->SetWidth(120);
    std::vector<TTreeListRow> top;
    for (int i = 0; i < 40; ++i) {
        top.push_back(rows.Add(0, {QStringLiteral("R%1").arg(i)}));
        rows.Add(top.back(), {QStringLiteral("R%1.1").arg(i)});
    }
    show();
    // Two open rows and a scroll position are set while only the middle view exists; a band made
    // later has to copy them, since it received no signal for them.
    grid.ExpandNode(top[1], true);
    grid.ExpandNode(top[3], true);
    grid.verticalScrollBar()->setValue(2);
    EXPECT_EQ(grid.findChild<QTreeView*>(QStringLiteral("LeftBand")), nullptr);
    EXPECT_EQ(grid.findChild<QTreeView*>(QStringLiteral("RightBand")), nullptr);

    // Making the band is a side effect of freezing the column. The right band is still not there
    // afterwards.
    code->SetBand(TColumnBand::Left);
    QTreeView* left = grid.findChild<QTreeView*>(QStringLiteral("LeftBand"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(grid.BandView(TColumnBand::Left), left);
    EXPECT_EQ(grid.findChild<QTreeView*>(QStringLiteral("RightBand")), nullptr);
    EXPECT_TRUE(left->isVisible());
    // Looks at open and closed rows alike, so a band that opened everything would fail as well.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(left->isExpanded(grid.IndexOf(top[i], code)), i == 1 || i == 3) << i;
    EXPECT_EQ(left->verticalScrollBar()->value(), grid.verticalScrollBar()->value());
    for (int i = 0; i < grid.ColumnCount(); ++i)
        EXPECT_EQ(!left->isColumnHidden(i), grid.Column(i) == code) << i;
    // Rows line up with the middle.
    const auto y = [&](QTreeView* v, TTreeListRow r, TBudgetTreeListColumn* c) {
        // Each view has its own viewport, so positions are mapped to the grid before they are
        // compared.
        return v->viewport()->mapTo(&grid, v->visualRect(grid.IndexOf(r, c)).topLeft()).y();
    };
    EXPECT_EQ(y(left, top[5], code), y(&grid, top[5], grid.Column(1)));
    // Opening a row afterwards reaches the new band too.
    grid.ExpandNode(top[4], true);
    EXPECT_TRUE(left->isExpanded(grid.IndexOf(top[4], code)));
}


// Adds a left column of 90 pixels, eight middle columns of 120 and a right column of 100. In the
// list these are position 0, positions 1 to 8 and position 9. Each of the 60 top-level rows has
// one child, so opening a row adds exactly one line.
class FrozenBandTest : public TreeListTest {
protected:
    // The base set-up runs first because the columns and rows go into the grid it has prepared.
    void SetUp() override {
        TreeListTest::SetUp();
        code = add(TColumnKind::Text, "编码", 1);
        code->SetBand(TColumnBand::Left);
        code->SetWidth(90);
        for (int i = 0; i < 8; ++i)
            add(TColumnKind::Number, "数", 10 + i)->SetWidth(120);
        total = add(TColumnKind::Number, "合价", 30);
        total->SetBand(TColumnBand::Right);
        total->SetWidth(100);
        for (int i = 0; i < 60; ++i) {
            const TTreeListRow r = rows.Add(0, {QStringLiteral("R%1").arg(i)});
            // Lets the tests name a row by its top-level position: top[3] is the fourth row,
            // whatever is open above it.
            top.push_back(r);
            rows.Add(r, {QStringLiteral("R%1.1").arg(i)});
        }
        show();
    }
    QTreeView* left() const { return grid.BandView(TColumnBand::Left); }
    QTreeView* right() const { return grid.BandView(TColumnBand::Right); }
    int rowY(QTreeView* v, TTreeListRow r) const {
        // Measures with a column that the given view shows: visualRect is empty for a hidden
        // column and would give a useless position.
        const QModelIndex at = grid.IndexOf(r, v == left() ? code : v == right() ? total : grid.Column(1));
        return v->viewport()->mapTo(&grid, v->visualRect(at).topLeft()).y();
    }

    TBudgetTreeListColumn* code = nullptr;
    TBudgetTreeListColumn* total = nullptr;
    std::vector<TTreeListRow> top;
};

TEST_F(FrozenBandTest, EachBandShowsItsColumnsBesideTheScrollingMiddle) {
    ASSERT_TRUE(left()->isVisible());
    ASSERT_TRUE(right()->isVisible());
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        TBudgetTreeListColumn* c = grid.Column(i);
        EXPECT_EQ(!left()->isColumnHidden(i), c == code) << i;
        EXPECT_EQ(!right()->isColumnHidden(i), c == total) << i;
        EXPECT_EQ(!grid.isColumnHidden(i), c != code && c != total) << i;
    }
    EXPECT_EQ(left()->width(), 90);
    EXPECT_EQ(right()->width(), 100);
    // The inclusive right edge of a QRect is left + width - 1, hence the + 1 wherever two
    // neighbours are compared. The columns need 8 * 120 = 960 pixels, and the part the viewport
    // cannot show is the scroll range.
    const QRect vp = grid.viewport()->geometry();
    EXPECT_EQ(left()->geometry().right() + 1, vp.left());
    EXPECT_EQ(right()->geometry().left(), vp.right() + 1);
    EXPECT_EQ(left()->header()->height(), grid.header()->height());
    // The middle scrolls over its own columns only.
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 8 * 120 - vp.width());

    // Hiding the right band's only column gives its room back.
    total->SetVisible(false);
    EXPECT_FALSE(right()->isVisible());
    // The viewport's right edge moves by exactly the 100 pixels of the hidden column.
    EXPECT_EQ(grid.viewport()->geometry().right(), vp.right() + 100);
    total->SetVisible(true);
}

TEST_F(FrozenBandTest, RowsOpenedOneAfterAnotherAreLaidOutInEveryBand) {
    // A page's stored expansion: every other row opened, then one closed again, through the
    // grid's own call, with the layout done once afterwards.
    grid.viewport()->repaint();
    for (int i = 0; i < 60; i += 2)
        grid.ExpandNode(top[i], true);
    grid.ExpandNode(top[4], false);
    grid.ExpandNode(top[6], true);  // already open: nothing changes
    for (int i = 0; i < 60; ++i) {
        // Even rows are open except row 4, which was closed again; opening row 6 a second time
        // must not toggle it shut.
        const bool open = i % 2 == 0 && i != 4;
        EXPECT_EQ(grid.IsNodeExpanded(top[i]), open) << i;
        EXPECT_EQ(left()->isExpanded(grid.IndexOf(top[i], code)), open) << i;
        EXPECT_EQ(right()->isExpanded(grid.IndexOf(top[i], code)), open) << i;
    }
    // Each open row is followed by its sub-row, a closed one by the next top row.
    const QModelIndex below0 = grid.indexBelow(grid.IndexOf(top[0], grid.Column(1)));
    // indexBelow follows what is laid out, so it steps into a child only if the parent is open in
    // the layout and not merely flagged so.
    EXPECT_EQ(grid.NodeOf(below0), rows.Row(top[0], 0));
    EXPECT_EQ(grid.NodeOf(grid.indexBelow(grid.IndexOf(top[1], grid.Column(1)))), top[2]);
    EXPECT_EQ(grid.NodeOf(grid.indexBelow(grid.IndexOf(top[4], grid.Column(1)))), top[5]);
    // Rows line up across the bands: top[10] sits below the sub-rows of 0, 2, 6 and 8.
    const int rowHeight = grid.visualRect(grid.IndexOf(top[1], grid.Column(1))).height();
    // Ten top-level rows lie above top[10], plus the children of 0, 2, 6 and 8, which makes 14 row
    // heights. The child of the closed row 4 is not counted.
    EXPECT_EQ(rowY(&grid, top[10]) - rowY(&grid, top[0]), (10 + 4) * rowHeight);
    EXPECT_EQ(rowY(left(), top[10]), rowY(&grid, top[10]));
    EXPECT_EQ(rowY(right(), rows.Row(top[10], 0)), rowY(&grid, rows.Row(top[10], 0)));
}

TEST_F(FrozenBandTest, SelectionScrollingAndExpansionStayInStep) {
    // One current cell and selection for the three bands.
    left()->setCurrentIndex(grid.IndexOf(top[3], code));
    // The cell was made current in the left view, yet the grid reports it: visible position 0 with
    // identity 1.
    EXPECT_EQ(grid.FocusedNode(), top[3]);
    EXPECT_EQ(grid.FocusedColumn(), 0);
    EXPECT_EQ(grid.AbsFocusedColumn(), 1);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(3, {}));
    // The bands share one selection model with the middle rather than copying selections to each
    // other, so there is no second state to keep in step.
    EXPECT_EQ(right()->selectionModel(), grid.selectionModel());

    grid.verticalScrollBar()->setValue(20);
    EXPECT_EQ(left()->verticalScrollBar()->value(), 20);
    EXPECT_EQ(right()->verticalScrollBar()->value(), 20);
    EXPECT_EQ(rowY(left(), top[25]), rowY(&grid, top[25]));
    EXPECT_EQ(rowY(right(), top[25]), rowY(&grid, top[25]));

    // Scrolling a band (the wheel over it) moves the others.
    left()->verticalScrollBar()->setValue(7);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 7);
    EXPECT_EQ(right()->verticalScrollBar()->value(), 7);

    // Expanding in any band expands in all, and rows still line up.
    left()->expand(grid.IndexOf(top[8], code));
    EXPECT_TRUE(grid.IsNodeExpanded(top[8]));
    EXPECT_TRUE(right()->isExpanded(grid.IndexOf(top[8], code)));
    EXPECT_EQ(rowY(right(), top[12]), rowY(&grid, top[12]));
    grid.ExpandNode(top[8], false);
    EXPECT_FALSE(left()->isExpanded(grid.IndexOf(top[8], code)));

    // The arrow keys cross from band to band.
    left()->setFocus();
    // The left band has a single column, so the right arrow has no further cell there and must go
    // on to the first middle column, taking the keyboard focus along.
    left()->setCurrentIndex(grid.IndexOf(top[3], code));
    QTest::keyClick(left(), Qt::Key_Right);
    EXPECT_EQ(grid.currentIndex(), grid.IndexOf(top[3], grid.Column(1)));
    EXPECT_TRUE(grid.hasFocus());
    // Column 8 is the last middle column, so the next step to the right leaves the middle for the
    // right band.
    grid.setCurrentIndex(grid.IndexOf(top[3], grid.Column(8)));
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.currentIndex(), grid.IndexOf(top[3], total));
    EXPECT_TRUE(right()->hasFocus());
    QTest::keyClick(right(), Qt::Key_Left);
    EXPECT_EQ(grid.currentIndex(), grid.IndexOf(top[3], grid.Column(8)));
    grid.setCurrentIndex(grid.IndexOf(top[3], grid.Column(1)));
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.FocusedColumn(), 0);
    EXPECT_TRUE(left()->hasFocus());

    // The tree lines are drawn in the first visible column: the left band's.
    EXPECT_TRUE(left()->rootIsDecorated());
    // QTreeView's own flag is off in the middle while the left band draws the lines, so this flag
    // does not tell whether the grid as a whole is decorated.
    EXPECT_FALSE(grid.rootIsDecorated());
    // A flat list keeps them off in every band, also after the columns are laid out again.
    grid.setRootIsDecorated(false);
    // RootDecorated gives the setting for the whole grid, which is kept apart from the flags of
    // the views.
    EXPECT_FALSE(grid.RootDecorated());
    EXPECT_FALSE(left()->rootIsDecorated());
    // Any new width will do: it makes the grid lay out its columns again, which also assigns the
    // tree lines anew.
    grid.Column(1)->SetWidth(grid.Column(1)->Width() + 10);
    EXPECT_FALSE(left()->rootIsDecorated());
    EXPECT_FALSE(grid.rootIsDecorated());
    grid.setRootIsDecorated(true);
    EXPECT_TRUE(left()->rootIsDecorated());
}

TEST_F(FrozenBandTest, EditingInAFrozenBandUsesTheGridsRules) {
    watchEdits();
    QWidget* editor = open(top[2], code);
    ASSERT_TRUE(editor);
    // The editor belongs to the band's viewport, so it lies over the frozen cell and not in the
    // scrolling middle.
    EXPECT_EQ(editor->parentWidget(), left()->viewport());
    qobject_cast<QLineEdit*>(editor)->setText(QStringLiteral("010101001"));
    closeEditor(editor);
    EXPECT_EQ(rows.Text(top[2], 0), QStringLiteral("010101001"));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].aCol, 1);
    total->SetReadOnly(true);
    EXPECT_EQ(open(top[2], total), nullptr);
}

// ---- footer --------------------------------------------------------------------------------

TEST_F(TreeListTest, FooterSummariesOverTopLevelRows) {
    TBudgetTreeListColumn* name = add(TColumnKind::Text, "名称");
    TBudgetTreeListColumn* amount = add(TColumnKind::Number, "合价");
    // The amount of a already covers its child, so adding a1 would count 10.5 twice; only a, b, c
    // and d are summarised.
    const TTreeListRow a = rows.Add(0, {QStringLiteral("a"), QStringLiteral("10.5")});
    rows.Add(a, {QStringLiteral("a1"), QStringLiteral("10.5")});  // a child: inside a's amount
    rows.Add(0, {QStringLiteral("b"), QStringLiteral("4")});
    rows.Add(0, {QStringLiteral("c"), QStringLiteral("非数值")});
    const TTreeListRow d = rows.Add(0, {QStringLiteral("d"), QStringLiteral("-2")});

    struct Case {
        TFooterKind kind;
        const char* text;
    };
    // The numbers are 10.5, 4 and -2, with a sum of 12.5. The text that is no number is left out
    // of the average, 12.5 / 3, but still counts as a row, so the count is 4. The average is given
    // to 15 significant digits.
    const Case cases[] = {
        {TFooterKind::None, ""},   {TFooterKind::Sum, "12.5"}, {TFooterKind::Count, "4"},
        {TFooterKind::Min, "-2"},  {TFooterKind::Max, "10.5"},
        {TFooterKind::Average, "4.16666666666667"},
    };
    for (const Case& k : cases) {
        amount->SetFooterKind(k.kind);
        EXPECT_EQ(grid.FooterText(amount), QString::fromUtf8(k.text)) << static_cast<int>(k.kind);
    }
    amount->SetFooterKind(TFooterKind::Sum);
    amount->SetDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(grid.FooterText(amount), QStringLiteral("12.50"));
    // Changing -2 to 0 raises the sum from 12.5 to 14.5, which shows that the footer follows a
    // change in the source.
    rows.SetText(d, 1, QStringLiteral("0"));
    EXPECT_EQ(grid.FooterText(amount), QStringLiteral("14.50"));
    // Setting a text also switches the kind to Custom, so the kind does not have to be set
    // separately.
    name->SetFooterText(QStringLiteral("合计"));
    EXPECT_EQ(name->FooterKind(), TFooterKind::Custom);
    EXPECT_EQ(grid.FooterText(name), QStringLiteral("合计"));

    amount->SetFooterKind(TFooterKind::Min);
    // With no rows there is no smallest value, and the footer stays empty instead of showing 0.
    rows.Clear();
    EXPECT_EQ(grid.FooterText(amount), QString());  // nothing to summarise
}

TEST_F(FrozenBandTest, FooterCellsLineUpWithTheirColumnsAndRowsStayReachable) {
    total->SetFooterKind(TFooterKind::Sum);
    // Taken before the footer appears, because the footer's room comes out of the viewport's
    // height.
    const QRect before = grid.viewport()->geometry();
    grid.SetShowFooter(true);
    QWidget* footer = grid.FooterWidget();
    ASSERT_TRUE(footer->isVisible());
    const QRect vp = grid.viewport()->geometry();
    EXPECT_LT(vp.height(), before.height());
    EXPECT_EQ(footer->geometry().top(), vp.bottom() + 1);
    // The footer runs under all three bands, from the left edge of the left one to the right edge
    // of the right one.
    EXPECT_EQ(footer->geometry().left(), left()->geometry().left());
    EXPECT_EQ(footer->geometry().right(), right()->geometry().right());
    EXPECT_EQ(left()->viewport()->height(), vp.height());

    // The footer cell of a column starts where its header section does, also after the
    // middle band scrolled sideways.
    auto headerX = [&](TBudgetTreeListColumn* c) {
        // A section's position is relative to its own header and already includes sideways
        // scrolling. Mapping it to the grid makes the three bands comparable.
        QTreeView* v = grid.ViewOf(c);
        return v->header()->mapTo(&grid, QPoint(v->header()->sectionViewportPosition(c->Index()), 0)).x();
    };
    // The third column starts at 240 in the middle, so after scrolling by 130 it starts at 110 and
    // is fully in view. The first spans 0 to 120 and is gone, while the second is cut at the left
    // edge and would not show its full width.
    TBudgetTreeListColumn* third = grid.Column(3);
    grid.horizontalScrollBar()->setValue(130);  // the first middle column out of view
    QApplication::processEvents();
    for (TBudgetTreeListColumn* c : {code, third, total}) {
        SCOPED_TRACE(c->Caption().toStdString());
        const QRect cell = grid.FooterCellRect(c);
        EXPECT_EQ(cell.left(), headerX(c));
        EXPECT_EQ(cell.width(), c->Width());
        EXPECT_EQ(cell.top(), footer->geometry().top());
    }
    // A middle column scrolled out of view has no footer cell over the frozen band.
    EXPECT_TRUE(grid.FooterCellRect(grid.Column(1)).isEmpty());

    // With the footer taking room, the last row can still be scrolled fully into view.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    // The view must have scrolled far enough for the taller footer: the bottom of the last
    // top-level row is compared with the reduced viewport height.
    const QRect last = grid.visualRect(grid.IndexOf(top.back(), grid.Column(1)));
    EXPECT_TRUE(last.isValid());
    EXPECT_LE(last.bottom(), grid.viewport()->height());
    EXPECT_EQ(left()->verticalScrollBar()->value(), grid.verticalScrollBar()->value());
    // At the end of the range the views could stop at different places if one had a taller
    // viewport, so the alignment is checked there once more.
    EXPECT_EQ(rowY(left(), top.back()), rowY(&grid, top.back()));
}

}  // namespace
}  // namespace qv::app
