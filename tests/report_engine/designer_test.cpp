// The style designer: the design grid's operations on a report model page, the dialogs'
// mappings, the picker's result, and the editor window over a real model, in process and
// through the loaded report library.

#include "platform/report/prepared.h"
#include "platform/report/preview_widget.h"
#include "report_engine/cellgrid/cell_grid.h"
#include "report_engine/designer/cell_property_dialog.h"
#include "report_engine/designer/color_box.h"
#include "report_engine/designer/design_grid_ops.h"
#include "report_engine/designer/edit_report_style.h"
#include "report_engine/designer/field_picker.h"
#include "report_engine/designer/row_property_dialog.h"
#include "report_engine/designer/water_font_dialog.h"
#include "report_engine/loader/report_library.h"
#include "report_engine/model/report_item.h"
#include "report_engine/ui/library_dialogs.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QTest>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv::report;
using namespace qv::report::designer;

namespace {

// A page of cols x rows cells, texts "r,c".
std::unique_ptr<TzpReport> modelOf(int cols, int rows) {
    // A new report already holds one page with one cell, so the loops below add one column and one
    // row fewer than asked.
    auto m = std::make_unique<TzpReport>();
    m->OldFormat = false;
    TzpReportPage* p = m->Page(0);
    for (int c = 1; c < cols; ++c) p->AddCol();
    for (int r = 1; r < rows; ++r) p->AddRow();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Cell() takes the column first while the text names the row first, so Cell(1, 0)
            // holds "0,1".
            p->Cell(c, r)->Memo = QStringList(QStringLiteral("%1,%2").arg(r).arg(c));
            // The width differs by column (50, 51, 52, ...), so a check can tell which column a
            // width came from after columns are moved or loaded.
            p->Cell(c, r)->Width = 50 + c;
            // The frame is cleared so that the frame tests start from bits they set themselves.
            p->Cell(c, r)->FrameTyp = 0;
        }
    return m;
}

// Selects a block in grid coordinates, which count the header rows and columns. The first call,
// with true, sets the corner the selection starts from and the second stretches it to the other
// corner, so their order matters.
void select(TdsrCellGridModel& g, int c1, int r1, int c2, int r2) {
    g.FocusCell(c1, r1, true);
    g.FocusCell(c2, r2, false);
}

// Puts the dialog hooks back to their defaults at both ends of a test. The hooks are shared state
// and the tests store lambdas in them that capture locals by reference. Because the destructor
// does the reset, it also happens when a failed ASSERT leaves the test early.
struct TAnswers {
    TAnswers() { LibraryDialogs() = TLibraryDialogs(); }
    ~TAnswers() { LibraryDialogs() = TLibraryDialogs(); }
};

}  // namespace

TEST(DesignGrid, ColumnLettersAndFormats) {
    // There is no zero digit in this numbering: after Z (25) comes AA (26). 255 is 9 * 26 + 21, so
    // the first letter is the ninth, I, and the second is V. From 256 on the table expects no
    // letters at all.
    const std::pair<int, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {255, "IV"}, {256, ""}};
    for (const auto& [index, letters] : cases) EXPECT_EQ(ColumnLetter(index), QString::fromLatin1(letters)) << index;
    // The flag chooses between fixed zeros and optional digits. With no places the decimal point
    // goes too, which gives "#" and not "#.".
    EXPECT_EQ(FormatForPlaces(2, false), QStringLiteral("0.00"));
    EXPECT_EQ(FormatForPlaces(2, true), QStringLiteral("#.##"));
    EXPECT_EQ(FormatForPlaces(0, true), QStringLiteral("#"));
}

TEST(DesignGrid, LoadingAPageRebuildsMergedAreasClampedToThePage) {
    auto m = modelOf(4, 3);
    TzpReportPage& page = *m->Page(0);
    // The cell (2,1) reaches one left and five right and down: the page ends first.
    page.Cell(2, 1)->MergeExtents[TzpReportMemoView::msLeft] = 1;
    // The page has columns 0 to 3 and rows 0 to 2, so from (2,1) there is just one column to the
    // right and one row below. The area that remains is columns 1 to 3 and rows 1 to 2.
    page.Cell(2, 1)->MergeExtents[TzpReportMemoView::msRight] = 5;
    page.Cell(2, 1)->MergeExtents[TzpReportMemoView::msBottom] = 5;
    page.Cell(2, 1)->Memo = QStringList(QStringLiteral("合并"));
    TdsrCellGridModel g;
    // Loading also writes to the page: merge extents are normalised in the model's cells, which is
    // why the page itself is checked further down.
    LoadPage(g, *m, page);
    EXPECT_EQ(g.ColCount(), 4 + kHeaderCols);
    EXPECT_EQ(g.RowCount(), 3 + kHeaderRows);
    // Grid column 2 is still a header column and has its own width. Model column 3 sits
    // kHeaderCols further right and brings its 50 + 3 from the model.
    EXPECT_EQ(g.ColWidths(2), 60);
    EXPECT_EQ(g.ColWidths(kHeaderCols + 3), 53);
    // The block is asked for from its bottom-right cell, so this also shows that a covered cell
    // leads back to the whole area.
    const TGridRect block = g.BlockOf(kHeaderCols + 3, kHeaderRows + 2);
    EXPECT_EQ(block, (TGridRect{kHeaderCols + 1, kHeaderRows + 1, kHeaderCols + 3, kHeaderRows + 2}));
    // The area is carried by its top-left cell, with the extents cut to the page.
    const TzpReportMemoView* topLeft = page.Cell(1, 1);
    EXPECT_EQ(topLeft->Memo, QStringList(QStringLiteral("合并")));
    // The four extents run left, right, top, bottom. The area is three columns by two rows, so its
    // top-left cell reaches 2 to the right and 1 down. The cell that declared the merge has given
    // its extents up and is an ordinary covered cell now.
    EXPECT_EQ(std::vector<int>(topLeft->MergeExtents, topLeft->MergeExtents + 4), (std::vector<int>{0, 2, 0, 1}));
    EXPECT_EQ(std::vector<int>(page.Cell(2, 1)->MergeExtents, page.Cell(2, 1)->MergeExtents + 4),
              (std::vector<int>{0, 0, 0, 0}));
    // A cell covered by a merge stays in the page and is marked as not shown.
    EXPECT_FALSE(page.Cell(3, 2)->Shown);
}

TEST(DesignGrid, MergeTakesTheFirstNonEmptyCellWhenTheMasterIsEmpty) {
    auto m = modelOf(3, 3);
    TzpReportPage& page = *m->Page(0);
    page.Cell(0, 0)->Memo.clear();
    page.Cell(0, 1)->Memo.clear();
    // The font size sits on the cell whose text will be taken, to show that its formatting moves
    // to the master together with the text.
    page.Cell(1, 0)->FontSize = 14;
    TdsrCellGridModel g;
    LoadPage(g, *m, page);
    // A block of two by two cells, with model cell (0,0) as its master.
    select(g, kHeaderCols, kHeaderRows, kHeaderCols + 1, kHeaderRows + 1);
    MergeSelectedCells(g, page);
    // Column by column, top to bottom: (0,0) and (0,1) are empty, (1,0) is next.
    EXPECT_EQ(page.Cell(0, 0)->Memo, QStringList(QStringLiteral("0,1")));
    EXPECT_EQ(page.Cell(0, 0)->FontSize, 14);
    EXPECT_EQ(std::vector<int>(page.Cell(0, 0)->MergeExtents, page.Cell(0, 0)->MergeExtents + 4),
              (std::vector<int>{0, 1, 0, 1}));
    EXPECT_FALSE(page.Cell(1, 1)->Shown);
    // The split works on the selection still standing from the merge. It clears the master's
    // extents, shows the covered cells again and removes the area from the grid. The model and the
    // grid both have to follow, so both are checked.
    SplitSelectedCells(g, page);
    EXPECT_EQ(page.Cell(0, 0)->MergeExtents[1], 0);
    EXPECT_TRUE(page.Cell(1, 1)->Shown);
    EXPECT_FALSE(g.IsMerged(kHeaderCols, kHeaderRows));
}

TEST(DesignGrid, FormattingChangesOnlyWhatTheyName) {
    auto m = modelOf(3, 1);
    TzpReportPage& page = *m->Page(0);
    std::vector<TzpReportMemoView*> cells = {page.Cell(0, 0), page.Cell(1, 0), page.Cell(2, 0)};
    page.Cell(0, 0)->FrameTyp = 4 | 2;
    // The bit is set, not toggled: a frame of 6 that already has bit 4 stays 6, while a frame of 0
    // becomes 4.
    SetFrameBit(cells, 4, true);
    EXPECT_EQ(page.Cell(0, 0)->FrameTyp, 6);
    EXPECT_EQ(page.Cell(1, 0)->FrameTyp, 4);
    // Clearing a bit the cells don't have leaves them at 4; a toggle would have made them 6.
    SetFrameBit({page.Cell(1, 0), page.Cell(2, 0)}, 2, false);
    EXPECT_EQ(page.Cell(1, 0)->FrameTyp, 4);
    EXPECT_EQ(page.Cell(2, 0)->FrameTyp, 4);
    // A copy, not a reference: the calls below change the cell in place, and a reference would
    // show the changed values on both sides of the comparison.
    const TzpReportMemoView before = *page.Cell(2, 0);
    SetFontName({page.Cell(2, 0)}, QStringLiteral("黑体"));
    SetFontSize({page.Cell(2, 0)}, 18);
    SetFrameBit({page.Cell(2, 0)}, 16, true);
    const TzpReportMemoView& after = *page.Cell(2, 0);
    EXPECT_EQ(after.FontName, QStringLiteral("黑体"));
    EXPECT_EQ(after.FontSize, 18);
    // The cell had frame 4 from the call on all cells, so adding 16 gives 20.
    EXPECT_EQ(after.FrameTyp, before.FrameTyp | 16);
    EXPECT_EQ(after.Alignment, before.Alignment);
    EXPECT_EQ(after.FontStyle, before.FontStyle);
    EXPECT_EQ(after.Memo, before.Memo);
    // A number format consists of two things, the format text and a flag on the cell, and one call
    // has to set both.
    SetNumberFormat(cells);
    EXPECT_EQ(page.Cell(1, 0)->Format, kNumberFormat);
    EXPECT_TRUE(page.Cell(1, 0)->Flag(kFormattedFlag));
    SetHorizontalAlign(cells, 2);
    // Alignment packs the vertical and the horizontal part into one number. Replacing the
    // horizontal 1 by 2 must keep the 16, which gives 18; a plain assignment would leave 2.
    page.Cell(0, 0)->Alignment = 16 | 1;
    SetHorizontalAlign({page.Cell(0, 0)}, 2);
    EXPECT_EQ(page.Cell(0, 0)->Alignment, 18);
}

TEST(DesignGrid, ThickBorderAndTheCopyOfChangedProperties) {
    auto m = modelOf(3, 3);
    TzpReportPage& page = *m->Page(0);
    TdsrCellGridModel g;
    LoadPage(g, *m, page);
    select(g, kHeaderCols, kHeaderRows, kHeaderCols + 2, kHeaderRows + 2);
    // The border goes around the selection as a whole: a corner cell gets its two outer sides and
    // the cell in the middle gets none. The bits are 1 right, 2 bottom, 4 left and 8 top.
    ThickBorder(g, page);
    EXPECT_EQ(page.Cell(0, 0)->FrameTyp, 4 | 8);
    EXPECT_EQ(page.Cell(0, 0)->SideWidths[0], 3.0f);
    EXPECT_EQ(page.Cell(1, 1)->FrameTyp, 0);
    EXPECT_EQ(page.Cell(2, 2)->FrameTyp, 1 | 2);
    EXPECT_EQ(page.Cell(2, 2)->SideWidths[2], 3.0f);

    // a is the state before an edit and b the state after it. What differs between them is written
    // to the target; what agrees keeps the target's own value, as the font size 20 does here.
    TzpReportMemoView a, b, target;
    b.Alignment = 2;
    b.FontColor = 255;
    b.Memo = QStringList(QStringLiteral("新"));
    b.Name = QStringLiteral("x");          // never copied to several cells
    // Like the name, a changed extent is left out of the copy: it describes where one cell lies in
    // its page.
    b.MergeExtents[1] = 3;
    target.Memo = QStringList(QStringLiteral("旧"));
    target.FontSize = 20;
    CopyChangedProperties(a, b, target);
    EXPECT_EQ(target.Alignment, 2);
    EXPECT_EQ(target.FontColor, 255);
    EXPECT_EQ(target.Memo, QStringList(QStringLiteral("新")));
    EXPECT_EQ(target.FontSize, 20);
    EXPECT_TRUE(target.Name.isEmpty());
    EXPECT_EQ(target.MergeExtents[1], 0);
}

TEST(DesignGrid, HeaderEditsStoreRowAndColumnSettings) {
    auto m = modelOf(2, 2);
    TzpReportPage& page = *m->Page(0);
    // Header cells are edited as text. Grid column 1 holds a row's print flag and grid column 2
    // its row type, while grid row 1 holds a column's print flag.
    EXPECT_EQ(HeaderEditText(page, 1, kHeaderRows), QStringLiteral("1"));
    EXPECT_TRUE(StoreEditText(*m, page, 1, kHeaderRows, QStringLiteral("x")));
    EXPECT_FALSE(page.Row(0)->Print);  // a non-number stores 0
    // Turned off first, so that the 1 stored for a non-number can be told from a value that was
    // already there.
    page.ColPrints[1] = false;
    EXPECT_TRUE(StoreEditText(*m, page, kHeaderCols + 1, 1, QStringLiteral("x")));
    EXPECT_TRUE(page.ColPrint(1));      // a non-number stores 1
    EXPECT_TRUE(StoreEditText(*m, page, 2, kHeaderRows + 1, QStringLiteral("5")));
    EXPECT_EQ(page.Row(1)->RowType, 5);
    // A row type that is no number is refused and the 5 stays, unlike the print flags above, which
    // fall back to a value. The result says whether something was stored.
    EXPECT_FALSE(StoreEditText(*m, page, 2, kHeaderRows + 1, QStringLiteral("y")));
    EXPECT_EQ(HeaderEditText(page, 2, kHeaderRows + 1), QStringLiteral("5"));
    // The cell already reads "0,0". Storing the same text again counts as no change and gives
    // false.
    EXPECT_FALSE(StoreEditText(*m, page, kHeaderCols, kHeaderRows, QStringLiteral("0,0")));
    EXPECT_TRUE(StoreEditText(*m, page, kHeaderCols, kHeaderRows, QStringLiteral("新")));
    EXPECT_EQ(page.Cell(0, 0)->Memo, QStringList(QStringLiteral("新")));
}

TEST(CellPropertyForm, StoreMappings) {
    TzpReportMemoView cell;
    // The form is a plain struct between the cell and the dialog's controls, so the mappings can
    // be tested in both directions without a window.
    TCellPropertyForm f = FillCellForm(cell);
    f.VAlign = 2;  // 居下
    f.HAlign = 1;  // 居中
    // All six lines together give 1 + 2 + 4 + 8 + 16 + 32 = 63: the four sides and the two
    // diagonals.
    for (bool& line : f.Lines) line = true;
    f.Transparent = true;
    // Texts that are no numbers don't stop the store. A side width falls back to 0.1 and a merge
    // extent to 0.
    f.SideWidths[0] = QStringLiteral("abc");
    f.Extents[1] = QStringLiteral("?");
    StoreCellForm(f, cell);
    // The form holds list positions, not the stored values: vertical position 2 becomes 16 and
    // horizontal position 1 becomes 2, together 18. Filling a form from the cell has to turn them
    // back into 2 and 1.
    EXPECT_EQ(cell.Alignment, 18);
    EXPECT_EQ(cell.FrameTyp, 63);
    EXPECT_EQ(cell.FillColor, clNone);
    EXPECT_FLOAT_EQ(cell.SideWidths[0], 0.1f);
    EXPECT_EQ(cell.MergeExtents[1], 0);
    EXPECT_EQ(FillCellForm(cell).VAlign, 2);
    EXPECT_EQ(FillCellForm(cell).HAlign, 1);

    TCellPropertyForm places;
    ChoosePlaces(places, 2);
    EXPECT_EQ(places.FormatStr, QStringLiteral("0.00"));
    EXPECT_TRUE(places.Number);
    // The present format decides how the places are written: one made of "#" stays in that style,
    // so two places now give "#.##" and not "0.00".
    places.FormatStr = QStringLiteral("#");
    ChoosePlaces(places, 2);
    EXPECT_EQ(places.FormatStr, QStringLiteral("#.##"));
    // With Number set, the cell receives kNumberFormat, and a form filled from that cell has
    // Number set again.
    StoreCellForm(places, cell);
    EXPECT_EQ(cell.Format, kNumberFormat);
    EXPECT_TRUE(FillCellForm(cell).Number);

    const TfrHighlightAttr plus = NewHighlightEntry();
    EXPECT_EQ(plus.Condition, QStringLiteral("条件?"));
    EXPECT_FALSE(plus.Selected);
    EXPECT_EQ(plus.BackColor, clNone);
    EXPECT_EQ(plus.FrameTyp, 15);
    EXPECT_EQ(plus.Alignment, -1);

    // A cell of style 2 keeps its picture as Base64 in Memo. The form shows that text read-only,
    // since typing into it would damage the picture.
    TzpReportMemoView picture;
    picture.StyleKind = 2;
    picture.Memo = QStringList(QStringLiteral("QUJD"));
    TCellPropertyForm pf = FillCellForm(picture);
    EXPECT_TRUE(pf.TextReadOnly);
    // Leaving the picture style drops the encoded text, which would otherwise show up as the
    // cell's ordinary text, and makes the field editable again.
    ChooseStyle(pf, 0);
    EXPECT_TRUE(pf.Text.isEmpty());
    EXPECT_FALSE(pf.TextReadOnly);
    // 60 bytes make 60 / 3 * 4 = 80 characters. Both lines end in a line break, the short last one
    // too, hence two breaks.
    ChooseStyle(pf, 2, QByteArray(60, 'a'));
    EXPECT_EQ(pf.Text.count(QStringLiteral("\r\n")), 2);  // 80 Base64 characters: 76, then 4

    // Blanks around the closing "end;" don't matter, but it has to come last: the second script
    // has a begin and an end in the wrong order and is refused.
    EXPECT_TRUE(ScriptAccepted(QStringLiteral("begin\r\n  x := 1;\r\n end; ")));
    EXPECT_FALSE(ScriptAccepted(QStringLiteral("end;\r\nbegin")));
}

TEST(CellPropertyDialog, PlusThenOkGivesOneDefaultEntry) {
    TAnswers answers;
    TzpReportMemoView cell;
    // The hook stands in for running the dialog modally. It receives the dialog already filled
    // from the cell, works its controls as a user would, and its result says whether the dialog
    // was accepted.
    LibraryDialogs().DesignDialog = [](QDialog& d) {
        auto& dlg = static_cast<TRepMemoPropertyDlg&>(d);
        EXPECT_EQ(dlg.HighlightList()->count(), 0);
        dlg.AddHighlight();
        dlg.StyleBox(QStringLiteral("粗体"))->setChecked(true);
        dlg.Box(QStringLiteral("下划线"))->setChecked(true);  // the cell flag, not the font style
        return true;
    };
    ASSERT_TRUE(EditCellProperty(cell, {}));
    ASSERT_EQ(cell.Highlights.size(), 1);
    EXPECT_EQ(cell.Highlights[0], NewHighlightEntry());
    // 2 is bold alone. Had the underline box of the cell gone into the font style as well, bit 4
    // would be set here.
    EXPECT_EQ(cell.FontStyle, 2);
    EXPECT_TRUE(cell.Flag(flUnderlines));
}

TEST(CellPropertyDialog, TheLineSpacingIsShownAndEditedOnTheOptionsTab) {
    TAnswers answers;
    TzpReportMemoView cell;
    cell.LineSpacing = 5;
    // Starts at a value the box is not expected to show, so a hook that never ran can't pass for a
    // correct reading.
    int shown = -1;
    LibraryDialogs().DesignDialog = [&](QDialog& d) {
        auto* spacing = d.findChild<QSpinBox*>(QStringLiteral("折行间隔"));
        // A missing box ends the dialog as refused, and the ASSERT below reports it instead of the
        // test crashing on a null pointer.
        if (!spacing)
            return false;
        shown = spacing->value();
        EXPECT_TRUE(spacing->parentWidget() == static_cast<TRepMemoPropertyDlg&>(d).Tabs()->widget(0));
        // Real key events go through the spin box's own handling. Each press is one step, so 5
        // becomes 7.
        QTest::keyClick(spacing, Qt::Key_Up);
        QTest::keyClick(spacing, Qt::Key_Up);
        return true;
    };
    ASSERT_TRUE(EditCellProperty(cell, {}));
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(cell.LineSpacing, 7);
}

// Colours are chosen in the colour dialog (answered here): the format tab's font and fill
// colours, and an entry of "条件显示" edited through every control of that tab.
TEST(CellPropertyDialog, ColoursAndTheControlsOfAConditionalEntry) {
    TAnswers answers;
    TzpReportMemoView cell;
    // No fill is stored as clNone. The dialog shows it as a ticked transparent box and switches
    // the fill colour box off.
    cell.FillColor = clNone;
    // An entry the cell has: shown when the dialog opens.
    TfrHighlightAttr kept = NewHighlightEntry();
    kept.Condition = QStringLiteral("cdsMaster.\"类型\"=6");
    kept.Selected = true;
    // 4 is underline in the cell's font style. That box is looked at below to see that the entry's
    // values reached the controls.
    kept.FontStyle = 4;
    cell.Highlights = {kept};
    QColor next;  // what the colour dialog answers
    // One hook answers two kinds of dialog. A click on a colour box opens a colour dialog, which
    // calls this hook again from inside the first call, so "next" must be set before the click and
    // the colour is in place when click() returns.
    LibraryDialogs().DesignDialog = [&](QDialog& d) {
        if (auto* colours = qobject_cast<QColorDialog*>(&d)) {
            colours->setCurrentColor(next);
            // QColorDialog sets its selected colour when it is accepted; setting the current
            // colour alone is not yet a choice.
            colours->accept();
            return true;
        }
        auto& dlg = static_cast<TRepMemoPropertyDlg&>(d);
        auto colourBox = [&](const char* name) { return dlg.findChild<QToolButton*>(QString::fromUtf8(name)); };
        EXPECT_TRUE(dlg.Box(QStringLiteral("透明"))->isChecked());
        EXPECT_FALSE(colourBox("背色：")->isEnabled()) << "no fill: the colour box is off";
        EXPECT_TRUE(dlg.HighlightBox(QStringLiteral("下划线"))->isChecked()) << "the cell's entry is shown";
        next = QColor(255, 0, 0);
        colourBox("字色：")->click();
        // This has to come before the click further down: click() does nothing on a disabled
        // button.
        dlg.Box(QStringLiteral("透明"))->setChecked(false);
        EXPECT_TRUE(colourBox("背色：")->isEnabled());
        next = QColor(0x11, 0x22, 0x33);
        colourBox("背色：")->click();

        // The new entry goes behind the existing one and becomes the current row. The controls of
        // this tab work on the current row, so the edits that follow must land in entry 1 and
        // leave entry 0 alone.
        dlg.AddHighlight();
        EXPECT_EQ(dlg.HighlightList()->currentRow(), 1);
        EXPECT_TRUE(dlg.HighlightBox(QStringLiteral("透明"))->isChecked());
        EXPECT_FALSE(colourBox("背景色：")->isEnabled());
        for (const char* line : {"上线", "下线", "左线", "右线"})
            EXPECT_TRUE(dlg.HighlightBox(QString::fromUtf8(line))->isChecked()) << "frame bits 15: " << line;
        next = QColor(0, 0, 255);
        colourBox("字体色：")->click();
        dlg.HighlightBox(QStringLiteral("透明"))->setChecked(false);
        next = QColor(0, 255, 0);
        colourBox("背景色：")->click();
        dlg.HighlightBox(QStringLiteral("粗体"))->setChecked(true);
        dlg.HighlightBox(QStringLiteral("删除线"))->setChecked(true);
        // The new entry starts with all four sides, 15. Without bottom (2) and left (4) that is 9,
        // and the diagonal ticked next adds 16, giving 25.
        for (const char* line : {"下线", "左线"}) dlg.HighlightBox(QString::fromUtf8(line))->setChecked(false);
        dlg.HighlightBox(QStringLiteral("右角线"))->setChecked(true);
        dlg.HighlightFormat()->setText(QStringLiteral("0.0"));
        // QLineEdit sends textEdited for typing but not for setText(), so the signal is sent by
        // hand to let the dialog take the text over.
        emit dlg.HighlightFormat()->textEdited(QStringLiteral("0.0"));
        dlg.HighlightText()->setText(QStringLiteral("超额"));
        emit dlg.HighlightText()->textEdited(QStringLiteral("超额"));
        dlg.HighlightAlign()->setCurrentIndex(2);  // 居中
        // A third entry, then the second shown again with its values.
        dlg.AddHighlight();
        // Adding the third entry moved the controls away from the second. Coming back shows
        // whether its values were kept in the entry and not just in the controls.
        dlg.HighlightList()->setCurrentRow(1);
        EXPECT_TRUE(dlg.HighlightBox(QStringLiteral("粗体"))->isChecked());
        EXPECT_FALSE(dlg.HighlightBox(QStringLiteral("透明"))->isChecked());
        EXPECT_EQ(dlg.HighlightAlign()->currentText(), QStringLiteral("居中"));
        dlg.accept();
        return true;
    };
    ASSERT_TRUE(EditCellProperty(cell, {}));
    EXPECT_EQ(cell.FontColor, 0x0000FF);  // red as 0x00BBGGRR
    // The three channels differ on purpose: 0x11, 0x22, 0x33 must come out as 0x332211, and a
    // swapped order would show.
    EXPECT_EQ(cell.FillColor, 0x332211);
    ASSERT_EQ(cell.Highlights.size(), 3);
    // Showing an entry and moving off it must not change it.
    EXPECT_EQ(cell.Highlights[0], kept);
    TfrHighlightAttr want = NewHighlightEntry();
    want.FontColor = 0xFF0000;  // blue
    want.BackColor = 0x00FF00;
    want.FontStyle = 2 | 8;      // bold, strike-out in the engine's encoding
    want.FrameTyp = 8 | 1 | 16;  // top, right, the right diagonal
    want.FormatStr = QStringLiteral("0.0");
    want.Text = QStringLiteral("超额");
    // The stored value is not the list position 2: it is 8 | 2, where 2 is the same horizontal
    // centre that cells use.
    want.Alignment = 10;
    EXPECT_EQ(cell.Highlights[1], want);
    EXPECT_EQ(cell.Highlights[2], NewHighlightEntry());
}

TEST(FieldPicker, Results) {
    // The first value of a choice tells what was picked: 0 a field, 1 a variable, 2 a constant.
    // For a field, the second value puts the table in front and the fifth changes square brackets
    // to angle brackets. A field or variable without a name gives no result.
    struct TCase {
        TPickerChoice choice;
        bool ok;
        const char* text;
    } cases[] = {
        {{0, true, QStringLiteral("cdsTable"), QStringLiteral("A"), false, {}, {}}, true, "[cdsTable.\"A\"]"},
        {{0, true, QStringLiteral("cdsTable"), QStringLiteral("A"), true, {}, {}}, true, "<cdsTable.\"A\">"},
        {{0, false, {}, QStringLiteral("HJ"), false, {}, {}}, true, "[HJ]"},
        {{0, false, {}, QString(), false, {}, {}}, false, ""},
        {{1, false, {}, {}, false, QString(), {}}, false, ""},
        {{1, false, {}, {}, false, QStringLiteral("工程名称"), {}}, true, "[工程名称]"},
        {{2, false, {}, {}, false, {}, PickerConstants()[0]}, true, "第 [PAGE#] 页 共 [TOTALPAGES] 页"},
    };
    for (const TCase& k : cases) {
        // Filled beforehand to show that a refused choice leaves the caller's text untouched.
        QString text = QStringLiteral("不变");
        EXPECT_EQ(PickerResult(k.choice, &text), k.ok);
        EXPECT_EQ(text, k.ok ? QString::fromUtf8(k.text) : QStringLiteral("不变"));
    }
}

TEST(FieldPicker, TableFiltersFieldsAndSelectingFillsTheName) {
    // The first two entries belong to tables and go to the field list; the third has no table and
    // goes to the variable list.
    TReportfields fields = {{QStringLiteral("合价"), QStringLiteral("HJ"), 1, 0, QStringLiteral("cdsTable")},
                            {QStringLiteral("名称"), QStringLiteral("MC"), 0, 0, QStringLiteral("cdsMaster")},
                            {QStringLiteral("V"), QStringLiteral("V"), 0, 1, QString()}};
    TzpReprotFieldDlg dlg(fields);
    // Both fields are listed as long as no table is chosen.
    EXPECT_EQ(dlg.FieldList()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg.VariableList()->count(), 1);
    dlg.TableBox()->setCurrentText(QStringLiteral("CDSTABLE"));
    // Choosing a table does two things: the list shrinks to that table's fields and the prefix box
    // is ticked, which is why the result below carries the table's name.
    dlg.TableBox()->setCurrentIndex(1);
    EXPECT_TRUE(dlg.PrefixBox()->isChecked());
    ASSERT_EQ(dlg.FieldList()->topLevelItemCount(), 1);
    // Selecting a field copies its name, HJ, not its caption, into the name box, and Choice() then
    // reports it.
    dlg.FieldList()->setCurrentItem(dlg.FieldList()->topLevelItem(0));
    EXPECT_EQ(dlg.NameBox()->text(), QStringLiteral("HJ"));
    QString text;
    ASSERT_TRUE(PickerResult(dlg.Choice(), &text));
    EXPECT_EQ(text, QStringLiteral("[cdsTable.\"HJ\"]"));
}

TEST(RowPropertyDialog, TablesAndTheDataSetList) {
    // The position in the list is the row type itself, so the number in front of each text must
    // match its index. The dialog test below relies on this when it selects index 5.
    ASSERT_EQ(RowTypeItems().size(), 23);
    EXPECT_EQ(RowTypeItems()[5], QStringLiteral("5=主表数据 "));
    EXPECT_EQ(RowTypeItems()[13], QStringLiteral("13=覆盖"));
    ASSERT_EQ(DataSetItems().size(), 13);
    // What the list shows and what a row stores are separate texts. The blanks at the end belong
    // to the shown text and are compared too.
    EXPECT_EQ(DataSetItems()[3].Text, QStringLiteral("cdsTable2 (2)   "));
    EXPECT_EQ(DataSetItems()[9].Stored, QStringLiteral("fdsQrytemp"));
    // Names are looked up without regard to case.
    EXPECT_EQ(DataSetIndex(QStringLiteral("FDSTABLE")), 2);

    TzpReport model;
    TzpReportRow& row = *model.Page(0)->Row(0);
    row.RowType = 4;
    // This name is not in the list, so the box has nothing selected. Storing in that state must
    // keep the name and not empty it.
    row.DataSet = QStringLiteral("fdsElsewhere");
    TzpRepRowPropertyDlg dlg(model, row);
    EXPECT_FALSE(dlg.DataSetBox()->isEnabled());
    EXPECT_EQ(dlg.DataSetBox()->currentIndex(), -1);
    // The data set can be chosen for a row of type 5 but not for one of type 4, and changing the
    // type switches the box and its label at once.
    dlg.TypeBox()->setCurrentIndex(5);
    EXPECT_TRUE(dlg.DataSetBox()->isEnabled());
    EXPECT_TRUE(dlg.DataSetLabel()->isEnabled());
    // Not a number; the row's height is 30 after storing.
    dlg.HeightBox()->setText(QStringLiteral("高"));
    dlg.Store();
    EXPECT_EQ(row.RowType, 5);
    EXPECT_EQ(row.DataSet, QStringLiteral("fdsElsewhere"));
    EXPECT_EQ(row.Height, 30);
}

TEST(ReportEditor, CancelAndTheCloseBoxGiveTheModelBack) {
    TAnswers answers;
    auto m = modelOf(3, 3);
    // The saved stream serves as the comparison, so a leftover change in anything the model saves
    // would be found without naming each property.
    const QByteArray before = m->SaveModelStream();
    int asked = 0;
    LibraryDialogs().Message = [&](QWidget*, QMessageBox::Icon, const QString&, const QString& text, auto) {
        EXPECT_EQ(text, QStringLiteral("是否取消修改内容"));
        ++asked;
        return QMessageBox::Yes;
    };
    for (bool closeBox : {false, true}) {
        LibraryDialogs().DesignDialog = [&](QDialog& d) {
            auto& dlg = static_cast<TReportDesingDlg&>(d);
            // The edits go in by different ways: straight into the model's cell, through actions
            // that add a page and a row, and through a check box. Giving the model back has to
            // undo them all.
            dlg.CurrentPage()->Cell(0, 0)->Memo = QStringList(QStringLiteral("改"));
            dlg.Action(QStringLiteral("actPage_Add"))->trigger();
            dlg.Action(QStringLiteral("actGrid_AddRow"))->trigger();
            static_cast<QCheckBox*>(dlg.Control(QStringLiteral("满页打印")))->setChecked(true);
            if (closeBox) dlg.close();
            else dlg.Action(QStringLiteral("actFile_Cancel"))->trigger();
            // Passes on the result the editor set itself, so the test sees the editor's own
            // decision and not one made by the hook.
            return d.result() == QDialog::Accepted;
        };
        EXPECT_FALSE(EditReportStyle({m.get()}));
        EXPECT_EQ(m->SaveModelStream(), before) << (closeBox ? "close box" : "cancel");
    }
    // Both ways out ask once. Closing the window is treated as a cancel and doesn't discard the
    // edits silently.
    EXPECT_EQ(asked, 2);
}

TEST(ReportEditor, EditsKeptOnOk) {
    TAnswers answers;
    auto m = modelOf(3, 2);
    m->LeftMargin = 12.5;
    LibraryDialogs().Message = [](auto...) { return QMessageBox::Yes; };
    LibraryDialogs().DesignDialog = [&](QDialog& d) {
        auto& dlg = static_cast<TReportDesingDlg&>(d);
        EXPECT_FALSE(dlg.Action(QStringLiteral("actPage_Del"))->isEnabled());  // one page
        EXPECT_TRUE(dlg.MarginGroup()->title().endsWith(QStringLiteral("统一设置边距")));
        auto& grid = dlg.Grid()->Grid();
        // The width is changed in the grid alone. It has to travel with its column through the
        // insertion and reach the model on OK.
        grid.SetColWidths(kHeaderCols + 1, 90);
        // "插入列" before model column 1: widths follow their columns, the new one takes 90.
        dlg.SelectGridCells(kHeaderCols + 1, kHeaderRows, kHeaderCols + 1, kHeaderRows);
        dlg.Action(QStringLiteral("actGrid_InsertColumn"))->trigger();
        // A text typed into a data cell and a row type into its header cell.
        QAbstractItemModel* items = dlg.Grid()->model();
        // The item model takes the row first, the opposite of Cell(). Model column 0 lies before
        // the inserted column, so this text ends in Cell(0, 1).
        items->setData(items->index(kHeaderRows + 1, kHeaderCols), QStringLiteral("标题"));
        items->setData(items->index(kHeaderRows, 2), QStringLiteral("4"));
        // Typed in spite of the central margins, to show that the value is not stored: the 12.5
        // set at the start must survive.
        static_cast<QLineEdit*>(dlg.Control(QStringLiteral("左")))->setText(QStringLiteral("30"));
        static_cast<QCheckBox*>(dlg.Control(QStringLiteral("两遍读取(主要用于取页总数)")))->setChecked(false);
        dlg.Action(QStringLiteral("actFile_Ok"))->trigger();
        return d.result() == QDialog::Accepted;
    };
    TDesignInputs in{m.get()};
    in.CentralMargins = true;
    ASSERT_TRUE(EditReportStyle(in));
    TzpReportPage& page = *m->Page(0);
    ASSERT_EQ(page.ColCount(), 4);
    // Before the insertion the widths were 50, 90, 52. The new column stands at 1 with 90, and the
    // old columns 1 and 2 move to 2 and 3 with theirs.
    EXPECT_EQ(page.ColWidth(0), 50);
    EXPECT_EQ(page.ColWidth(1), 90);
    EXPECT_EQ(page.ColWidth(2), 90);
    EXPECT_EQ(page.ColWidth(3), 52);
    EXPECT_EQ(page.Cell(0, 1)->Memo, QStringList(QStringLiteral("标题")));
    EXPECT_EQ(page.Row(0)->RowType, 4);
    EXPECT_FALSE(m->TwoPasses);
    EXPECT_EQ(m->LeftMargin, 12.5);  // margins set centrally stay as they are
}

TEST(ReportEditor, StyleFilesSaveOpenAndRefuseDamage) {
    TAnswers answers;
    QTemporaryDir dir;
    // Given without an extension: saving adds ".bbys", while the opening below is given the full
    // name.
    const QString file = dir.filePath(QStringLiteral("样式"));
    auto m = modelOf(2, 2);
    m->Page(0)->Name = QStringLiteral("保存的");
    QString message;
    LibraryDialogs().Message = [&](QWidget*, QMessageBox::Icon, const QString&, const QString& text, auto) {
        message = text;
        return QMessageBox::Yes;
    };
    // The file hook returns whatever this holds at that moment, so it is changed between the
    // actions to steer each one.
    QString answer = file;
    LibraryDialogs().FileName = [&](QWidget*, const QString&, const QString&, bool) { return answer; };
    LibraryDialogs().DesignDialog = [&](QDialog& d) {
        auto& dlg = static_cast<TReportDesingDlg&>(d);
        dlg.Action(QStringLiteral("actfile_saveto"))->trigger();
        // Renamed after saving, so that the old name on the tab can come from nowhere but the
        // opened file.
        dlg.CurrentPage()->Name = QStringLiteral("改了");
        answer = file + QStringLiteral(".bbys");
        dlg.Action(QStringLiteral("actfile_Open"))->trigger();
        EXPECT_EQ(dlg.PageTabs()->tabText(0), QStringLiteral("保存的"));
        QFile damaged(dir.filePath(QStringLiteral("坏.bbys")));
        damaged.open(QIODevice::WriteOnly);
        // The length, 4 + 7 bytes, is given explicitly because the text contains zero bytes, at
        // which a plain C string would end.
        damaged.write(QByteArray("\x1d\x00\x00\x00garbage", 11));
        damaged.close();
        answer = damaged.fileName();
        dlg.Action(QStringLiteral("actfile_Open"))->trigger();
        EXPECT_EQ(message, QStringLiteral("打开错误"));
        // The refused file must leave the pages opened before it in place; the name checked at the
        // end confirms that they are also what OK stores.
        EXPECT_EQ(dlg.PageTabs()->count(), 1);
        dlg.Action(QStringLiteral("actFile_Ok"))->trigger();
        return true;
    };
    ASSERT_TRUE(EditReportStyle({m.get()}));
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".bbys")));
    EXPECT_EQ(m->Page(0)->Name, QStringLiteral("保存的"));
}

TEST(ReportEditor, ThroughTheLoadedLibraryOkWithoutChangesKeepsTheStream) {
    TReportLibrary lib;
    QString error;
    // The test stops here if loading fails, since the calls below go through functions obtained
    // from the library.
    ASSERT_TRUE(lib.Load(QStringLiteral(QV_NRVREPORT_PATH), &error)) << error.toStdString();
    IReprotIntf* report = nullptr;
    lib.CreateReport()(&report, 0);
    TReportItem item;
    item.Model->OldFormat = false;
    item.Model->Page(0)->AddCol();
    item.Model->Page(0)->AddRow();
    item.Model->Page(0)->Cell(0, 0)->Memo = QStringList(QStringLiteral("表头"));
    item.Model->Page(0)->Cell(0, 0)->MergeExtents[TzpReportMemoView::msRight] = 1;
    QBuffer in;
    in.open(QIODevice::ReadWrite);
    // The test builds the report in an item of its own and hands it over as a template stream,
    // because the model inside the library is reached through its interface alone.
    WriteTemplateStream(item, &in, kTemplateVersion);
    in.seek(0);
    TDeviceStream stream(&in);
    ASSERT_TRUE(report->LoadReportFromStream(&stream));
    // Saves the library's report, reads it into a fresh item and returns the stream of the model
    // in it, so the comparison covers the model and not the rest of the template.
    auto modelBytes = [&] {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        TDeviceStream s(&out);
        report->SaveReportToStreamVer(&s, kTemplateVersion);
        // Writing left the position at the end of the buffer, so reading has to start over from
        // the front.
        out.seek(0);
        TReportItem back;
        ReadTemplateStream(back, &out);
        return back.Model->SaveModelStream();
    };
    // Taken after loading, so anything that loading itself changes in the model is already part of
    // the comparison value.
    const QByteArray before = modelBytes();
    // A reference to the hooks the library hands out. The test puts them back by assignment at the
    // end, as the lambdas in them refer to its locals.
    TLibraryDialogs& hooks = *lib.LibraryDialogHooks()();
    hooks.Message = [](auto...) { return QMessageBox::Yes; };
    // Two ways to end with the same bytes: OK without an edit, where opening and storing must
    // change nothing, and cancel after an edit, where the edit must be undone.
    for (const char* close : {"actFile_Ok", "actFile_Cancel"}) {
        hooks.DesignDialog = [&](QDialog& d) {
            if (QString::fromLatin1(close) == u"actFile_Cancel") {
                // The grid and the action are found by Qt class and object name, without using the
                // designer's own classes from the library.
                QTableView* grid = d.findChild<QTableView*>();
                grid->model()->setData(grid->model()->index(kHeaderRows, kHeaderCols), QStringLiteral("改"));
            }
            d.findChild<QAction*>(QString::fromLatin1(close))->trigger();
            return d.result() == QDialog::Accepted;
        };
        EXPECT_EQ(report->DesignReport(), QString::fromLatin1(close) == u"actFile_Ok") << close;
        EXPECT_EQ(modelBytes(), before) << close;
    }
    *lib.LibraryDialogHooks()() = TLibraryDialogs();
    report->Release();
}

// The preview tab lays the edited model out through the loaded library on either engine: a
// page per printed model page, the panel "进度..." telling the page being built and hidden
// at the end.
TEST(ReportEditor, ThePreviewTabCountsPagesOnEitherEngine) {
    TReportLibrary lib;
    QString error;
    ASSERT_TRUE(lib.Load(QStringLiteral(QV_NRVREPORT_PATH), &error)) << error.toStdString();
    TLibraryDialogs& hooks = *lib.LibraryDialogHooks()();
    // The same template is laid out by each engine in turn with the same expectations; "second"
    // goes into the model's engine flag.
    for (bool second : {false, true}) {
        IReprotIntf* report = nullptr;
        lib.CreateReport()(&report, 0);
        TReportItem item;
        TzpReport& m = *item.Model;
        m.OldFormat = false;
        m.FastReportEngine = second;
        m.Page(0)->Cell(0, 0)->Memo = QStringList(QStringLiteral("第一页"));
        for (const char* text : {"第二页", "不打印的页"}) {
            m.AddPage(std::make_unique<TzpReportPage>(QString::fromUtf8(text)));
            m.Page(m.PageCount() - 1)->Cell(0, 0)->Memo = QStringList(QString::fromUtf8(text));
        }
        // The third of three pages is excluded from printing, so a correct preview has 2 pages and
        // the last page reported as being built is the second.
        m.Page(2)->PagePrint = false;
        QBuffer in;
        in.open(QIODevice::ReadWrite);
        WriteTemplateStream(item, &in, kTemplateVersion);
        in.seek(0);
        TDeviceStream stream(&in);
        ASSERT_TRUE(report->LoadReportFromStream(&stream));
        int pages = -1;
        QString progress;
        bool progressHidden = false;
        hooks.DesignDialog = [&](QDialog& d) {
            auto* tabs = d.findChild<QTabWidget*>();
            // Changing to the preview tab is what starts the layout; the pages and the progress
            // text can be read as soon as the call returns.
            tabs->setCurrentIndex(2);
            // inherits() compares class names, so it doesn't depend on the test and the library
            // sharing one meta-object, as qobject_cast would.
            for (QWidget* w : d.findChildren<QWidget*>())
                if (w->inherits("qv::rpt::TPreviewWidget"))
                    if (auto shown = static_cast<qv::rpt::TPreviewWidget*>(w)->Report()) pages = shown->PageCount();
            for (QLabel* l : d.findChildren<QLabel*>())
                if (l->text().startsWith(QStringLiteral("生成第"))) {
                    progress = l->text();
                    // isHidden() tells whether the label itself was hidden. isVisible() would be
                    // false as well when just the window around it is not on screen.
                    progressHidden = l->isHidden();
                }
            tabs->setCurrentIndex(1);
            d.findChild<QAction*>(QStringLiteral("actFile_Ok"))->trigger();
            return d.result() == QDialog::Accepted;
        };
        EXPECT_TRUE(report->DesignReport());
        EXPECT_EQ(pages, 2) << (second ? "second engine" : "first engine");
        EXPECT_EQ(progress, QStringLiteral("生成第2页"));
        EXPECT_TRUE(progressHidden);
        report->Release();
    }
    *lib.LibraryDialogHooks()() = TLibraryDialogs();
}

// "高级格式设置" opens the layout designer on the layout the second engine makes of the model;
// what is changed there is stored as the model's layout, and with "高级报表格式" the preview
// lays that one out. The windows come from the loaded library: found by their names.
TEST(ReportEditor, TheAdvancedFormatIsDesignedAndPreviewedFromItsStoredLayout) {
    TReportLibrary lib;
    QString error;
    ASSERT_TRUE(lib.Load(QStringLiteral(QV_NRVREPORT_PATH), &error)) << error.toStdString();
    TLibraryDialogs& hooks = *lib.LibraryDialogHooks()();
    IReprotIntf* report = nullptr;
    lib.CreateReport()(&report, 0);
    TReportItem item;
    TzpReport& m = *item.Model;
    m.OldFormat = false;
    // Starts on the first engine, where the action for the advanced format is expected to open
    // nothing.
    m.FastReportEngine = false;
    m.Page(0)->Cell(0, 0)->Memo = QStringList(QStringLiteral("第一页"));
    QBuffer in;
    in.open(QIODevice::ReadWrite);
    WriteTemplateStream(item, &in, kTemplateVersion);
    in.seek(0);
    TDeviceStream stream(&in);
    ASSERT_TRUE(report->LoadReportFromStream(&stream));
    QStringList seen, printed;
    int designers = 0;
    // Finds a check box by its caption, as the window's own class is not used here.
    auto box = [](QDialog& d, const QString& text) {
        for (QCheckBox* c : d.findChildren<QCheckBox*>())
            if (c->text() == text)
                return c;
        // The cast gives both return statements the type QCheckBox*; a bare nullptr would keep the
        // lambda's return type from being deduced.
        return static_cast<QCheckBox*>(nullptr);
    };
    // Called for the editor and, from inside that call, for the layout designer its button opens.
    // The object name tells the two apart.
    hooks.DesignDialog = [&](QDialog& d) {
        if (d.objectName() == QStringLiteral("LayoutDesignerDlg")) {
            ++designers;
            EXPECT_EQ(d.windowTitle(), QStringLiteral("报表设计器"));
            auto* tree = d.findChild<QTreeWidget*>(QStringLiteral("tvLayout"));
            auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("mmoText"));
            // Making an item current loads its text into the edit field. The texts are collected
            // on the way, which shows that the designer started from the model's own cell.
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                tree->setCurrentItem(*it);
                if (!text->isEnabled())
                    continue;  // a page or a band
                seen << text->toPlainText();
                if (text->toPlainText() == QStringLiteral("第一页")) {
                    text->setPlainText(QStringLiteral("高级的第一页"));
                    d.findChild<QCheckBox*>(QStringLiteral("chkBold"))->setChecked(true);
                    break;
                }
            }
            d.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            return true;
        }
        auto* advanced = d.findChild<QAction*>(QStringLiteral("actSet_Advanced"));
        advanced->trigger();  // the first engine: no designer
        // Both boxes are needed: the layout belongs to the second engine, and the format box makes
        // the preview use the stored layout.
        box(d, QStringLiteral("采用第二代报表引擎"))->setChecked(true);
        box(d, QStringLiteral("高级报表格式"))->setChecked(true);
        auto* tabs = d.findChild<QTabWidget*>();
        tabs->setCurrentIndex(1);
        // The design tab shows the button in place of the grid.
        QToolButton* button = nullptr;
        for (QToolButton* b : d.findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("高级格式设置"))
                button = b;
        // isVisibleTo() asks whether the button would show if the window did, so the check holds
        // without the window being on screen.
        EXPECT_TRUE(button && button->isVisibleTo(&d) && button->isEnabled());
        if (button)
            button->click();
        tabs->setCurrentIndex(2);
        // Gathers the text of every object on the prepared pages, to look for the wording typed in
        // the layout designer.
        for (QWidget* w : d.findChildren<QWidget*>())
            if (w->inherits("qv::rpt::TPreviewWidget"))
                if (auto shown = static_cast<qv::rpt::TPreviewWidget*>(w)->Report())
                    for (const auto& page : shown->Pages)
                        for (const auto& o : page.Objects)
                            printed << o.Lines.join(QString());
        tabs->setCurrentIndex(1);
        d.findChild<QAction*>(QStringLiteral("actFile_Ok"))->trigger();
        return d.result() == QDialog::Accepted;
    };
    EXPECT_TRUE(report->DesignReport());
    // Exactly one: the action tried on the first engine must not have opened a designer, and the
    // button must have.
    EXPECT_EQ(designers, 1);
    EXPECT_TRUE(seen.contains(QStringLiteral("第一页"))) << seen.join(u'|').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("高级的第一页"))) << printed.join(u'|').toStdString();
    report->Release();
    *lib.LibraryDialogHooks()() = TLibraryDialogs();
}

// "字体" of the watermark: name, size, style and colour chosen in its dialog go into the
// model's watermark and show on its memo; the editor's 取消 gives them back.
TEST(ReportEditor, TheWatermarkFontIsChosenInItsDialog) {
    TAnswers answers;
    auto m = modelOf(2, 2);
    LibraryDialogs().Message = [](auto...) { return QMessageBox::Yes; };
    // Takes a family that is installed, so the test doesn't depend on a certain font being
    // present.
    const QString family = QFontDatabase::families().value(0);
    QFont shown;
    for (const char* close : {"actFile_Ok", "actFile_Cancel"}) {
        // The pass that ends with OK changes the watermark, so each pass starts again from the
        // default one.
        m->Water = TWaterContent();
        // Three dialogs arrive here, each opened from inside the one before: the editor, the font
        // dialog and the colour dialog. The two inner ones are recognised first, and what remains
        // is the editor.
        LibraryDialogs().DesignDialog = [&](QDialog& d) {
            if (auto* colours = qobject_cast<QColorDialog*>(&d)) {
                colours->setCurrentColor(QColor(0, 0, 128));
                colours->accept();
                return true;
            }
            if (d.windowTitle() == QStringLiteral("字体")) {
                auto& f = static_cast<TWaterFontDlg&>(d);
                EXPECT_EQ(f.SizeBox()->value(), 15);
                f.NameBox()->setCurrentIndex(f.NameBox()->findText(family));
                f.SizeBox()->setValue(28);
                f.StyleBox(QStringLiteral("粗体"))->setChecked(true);
                f.StyleBox(QStringLiteral("下划线"))->setChecked(true);
                f.ColorBox()->click();
                return true;
            }
            auto& dlg = static_cast<TReportDesingDlg&>(d);
            // click() returns after the font dialog has been answered, so the memo read next
            // already shows the choice.
            static_cast<QPushButton*>(dlg.Control(QStringLiteral("水印字体")))->click();
            shown = static_cast<QPlainTextEdit*>(dlg.Control(QStringLiteral("水印文本")))->font();
            dlg.Action(close)->trigger();
            return d.result() == QDialog::Accepted;
        };
        EditReportStyle({m.get()});
        // The memo's font was read before the editor closed, so these hold for the cancelled pass
        // too; that pass differs only in what the model keeps.
        EXPECT_EQ(shown.family(), family);
        EXPECT_EQ(shown.pointSize(), 28);
        EXPECT_TRUE(shown.bold() && shown.underline() && !shown.italic());
        if (QString::fromLatin1(close) == u"actFile_Ok") {
            EXPECT_EQ(m->Water.FontName, family);
            EXPECT_EQ(m->Water.FontSize, 28);
            // Bold is 1 in the watermark's style, while a cell's font style uses 2 for it.
            // Underline is 4 in both.
            EXPECT_EQ(m->Water.FontStyle, 1 | 4);
            EXPECT_EQ(m->Water.FontColor, 0x800000);  // navy as 0x00BBGGRR
        } else {
            EXPECT_EQ(m->Water, TWaterContent());
        }
    }
}

// "导出PDF文件..." of the preview asks for the file in a save dialog ("test.pdf" nowhere
// written by itself) and writes the prepared pages there.
TEST(ReportEditor, ThePreviewsPdfExportAsksForItsFile) {
    TReportLibrary lib;
    QString error;
    ASSERT_TRUE(lib.Load(QStringLiteral(QV_NRVREPORT_PATH), &error)) << error.toStdString();
    TLibraryDialogs& hooks = *lib.LibraryDialogHooks()();
    IReprotIntf* report = nullptr;
    lib.CreateReport()(&report, 0);
    TReportItem item;
    item.Model->OldFormat = false;
    item.Model->Page(0)->Cell(0, 0)->Memo = QStringList(QStringLiteral("导出的页"));
    QBuffer in;
    in.open(QIODevice::ReadWrite);
    WriteTemplateStream(item, &in, kTemplateVersion);
    in.seek(0);
    TDeviceStream stream(&in);
    ASSERT_TRUE(report->LoadReportFromStream(&stream));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("预览.pdf"));
    QStringList asked;
    QString answer;
    hooks.FileName = [&](QWidget*, const QString& caption, const QString&, bool save) {
        // The sign after the caption records whether a save (+) or an open (-) dialog was asked
        // for.
        asked << caption + (save ? u'+' : u'-');
        return answer;
    };
    // Starts as true so that the check for false also proves that the hook ran.
    bool enabledBefore = true;
    hooks.DesignDialog = [&](QDialog& d) {
        QAction* exportPdf = d.findChild<QAction*>(QStringLiteral("actPrv_ExportPDF"));
        enabledBefore = exportPdf->isEnabled();
        // The preview tab has to be opened first: it prepares the pages, and trigger() does
        // nothing while the action is disabled.
        d.findChild<QTabWidget*>()->setCurrentIndex(2);
        exportPdf->trigger();  // cancelled: nothing written
        answer = pdf;
        exportPdf->trigger();
        d.findChild<QAction*>(QStringLiteral("actFile_Ok"))->trigger();
        return d.result() == QDialog::Accepted;
    };
    const QString cwd = QDir::currentPath();
    // The working directory is moved so that a file written under a bare relative name would land
    // where the check below looks for it. It is set back before the temporary directory is
    // removed, and the check in between is an EXPECT, so a failure doesn't skip that.
    QDir::setCurrent(dir.path());
    EXPECT_TRUE(report->DesignReport());
    QDir::setCurrent(cwd);
    EXPECT_FALSE(enabledBefore) << "nothing prepared yet";
    // Asked twice for two triggers: the cancelled export asked too, and it asked for a file to
    // save.
    EXPECT_EQ(asked, QStringList({QStringLiteral("导出PDF文件...+"), QStringLiteral("导出PDF文件...+")}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("test.pdf"))));
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    // Needs the pdftotext program on the search path; "-" sends the text to standard output.
    // Finding the cell's text there shows that it was written as text and not as a picture.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(60000);
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("导出的页")));
    *lib.LibraryDialogHooks()() = TLibraryDialogs();
    report->Release();
}
