// "列开关" over a column set: the editor columns each entry point shows, what the cells store
// into the records, and what a read-only window or a generated fee column refuses.

#include "app/settings/column_edit.h"
#include "app/settings/set_column_dlg.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "model/structure/budget_column.h"

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::app::test {
namespace {

using model::TBudgetColumn;
using model::TColumn;

// The active document window as the dialog asks about it.
class FakeWindow : public QWidget, public IChildwinState {
public:
    // Both flags start as false, which stands for a normal user in an editable window. A test sets
    // them before it constructs the dialog.
    bool ReadOnly = false;
    bool Admin = false;
    bool IsReadOnly() const override { return ReadOnly; }
    bool IsAdminMode() const override { return Admin; }
};

// Three records cover the cases the dialog tells apart: an ordinary column, one hidden from normal
// users by its order of -1, and a generated fee column marked by its tag. The hidden one sits in
// the middle, so that grid rows and record numbers differ when it is left out.
class SetColumnTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog learns about read-only and administrator mode from the active window, so the
        // hook must be set before a dialog is built. It refers to a member of the fixture and is
        // emptied in TearDown.
        hooks::ActiveChildwin = [this] { return static_cast<QWidget*>(&window); };
        columns.SetColumnCount(3);
        TColumn& code = *columns.GetColumns(0);
        code.fCode = QStringLiteral("编号");
        code.fCaption = QStringLiteral("编号");
        code.fColumnSize = 8;
        code.fPoint = 0;
        code.fVisible = true;
        TColumn& hidden = *columns.GetColumns(1);
        hidden.fCode = QStringLiteral("内部");
        hidden.fColIndex = -1;
        TColumn& fee = *columns.GetColumns(2);
        fee.fCode = QStringLiteral("feeitem_zhdj");
        fee.fCaption = QStringLiteral("综合单价");
        fee.fTag = kFeeItemColumnTag;
        fee.fColumnSize = 10;
        fee.fPoint = 2;
        fee.fColor = 0xFFFFFF;
        columns.FixedColumns = 1;
    }
    void TearDown() override {
        hooks::ActiveChildwin = {};
        SetDialogAnswerer({});
    }
    // Gives the codes in row order, which shows both which records are listed and where they
    // stand.
    static QStringList rowCodes(const TSetColumn& d) {
        QStringList out;
        for (int r = 0; r < d.lstColumns->rowCount(); ++r)
            out << d.lstColumns->item(r, ecCode)->text();
        return out;
    }
    // A text cell can be changed through the editable flag, a check box through the checkable one.
    // A cell counts as locked only when both flags are missing.
    static bool editable(const TSetColumn& d, int row, int col) {
        const Qt::ItemFlags f = d.lstColumns->item(row, col)->flags();
        return f.testFlag(Qt::ItemIsEditable) || f.testFlag(Qt::ItemIsUserCheckable);
    }

    FakeWindow window;
    TBudgetColumn columns;
};

TEST_F(SetColumnTest, EachEntryPointShowsItsEditorColumns) {
    // One line of the table: how the dialog is opened, then which optional editor columns it must
    // show, and last whether the code cell is locked.
    struct Case {
        TColumnEntry entry;
        bool flag, admin;
        // 类型, 赋值于, 不显示, 列排序, 不适用行, 有合计, 变量 read-only
        bool style, valueCol, bidNoShow, colIndex, enableAttrib, hasTotal, codeReadOnly;
    };
    // The lines hold combinations, not all of them. In these cases a true flag shows the value
    // column and locks the code. For the bill grid the style and order columns follow
    // administrator mode, while the basic list shows the total column to both kinds of user.
    const Case cases[] = {
        {TColumnEntry::Plain, true, false, true, true, false, false, false, false, true},
        {TColumnEntry::Plain, false, true, false, false, true, false, true, true, false},
        {TColumnEntry::Plain, false, false, false, false, false, false, false, false, false},
        {TColumnEntry::BasicList, false, true, true, false, false, false, false, true, false},
        {TColumnEntry::BasicList, true, false, false, true, false, false, false, true, true},
        {TColumnEntry::BillGrid, false, true, true, false, true, true, true, true, false},
        {TColumnEntry::BillGrid, false, false, false, false, false, false, false, false, false},
        {TColumnEntry::BillGrid, true, true, true, true, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        window.Admin = c.admin;
        TSetColumn d(columns, c.entry, c.flag);
        const auto shown = [&](int col) { return !d.lstColumns->isColumnHidden(col); };
        // Added to each failure message as entry/flag/admin, since all cases share the same EXPECT
        // lines.
        const std::string at = std::to_string(int(c.entry)) + "/" + std::to_string(c.flag) + "/" + std::to_string(c.admin);
        EXPECT_EQ(shown(ecStyle), c.style) << at;
        EXPECT_EQ(shown(ecValueCol), c.valueCol) << at;
        EXPECT_EQ(shown(ecBidNoShow), c.bidNoShow) << at;
        EXPECT_EQ(shown(ecColIndex), c.colIndex) << at;
        EXPECT_EQ(shown(ecEnableAttrib), c.enableAttrib) << at;
        EXPECT_EQ(shown(ecHasTotal), c.hasTotal) << at;
        // Row 0 is the ordinary column in every case, because the record that may be missing comes
        // after it.
        EXPECT_EQ(!editable(d, 0, ecCode), c.codeReadOnly) << at;
        EXPECT_TRUE(shown(ecCaption) && shown(ecSize) && shown(ecColor)) << at;
        // Column order -1 keeps a record away from normal users; the note is for administrators.
        EXPECT_EQ(rowCodes(d).contains(QStringLiteral("内部")), c.admin) << at;
        // The dialog is never shown here, so isVisible() would be false for any child.
        // isVisibleTo() asks whether the label would appear once the dialog does.
        EXPECT_EQ(d.lblTitle->isVisibleTo(&d), c.admin) << at;
    }
}

TEST_F(SetColumnTest, CellsStoreIntoTheRecordAtOnce) {
    window.Admin = true;
    TSetColumn d(columns, TColumnEntry::BillGrid, false);
    // An administrator sees all three records, so in this test the grid row equals the record
    // number and row 0 can be compared with record 0.
    ASSERT_EQ(rowCodes(d), (QStringList{"编号", "内部", "feeitem_zhdj"}));
    QTableWidget* g = d.lstColumns;
    TColumn& c = *columns.GetColumns(0);
    // The stored list ends in a backslash. "1\5" lacks it, so the dialog appends one and writes
    // the completed text back into the cell.
    g->item(0, ecEnableAttrib)->setText(QStringLiteral("1\\5"));
    EXPECT_EQ(c.fEnableAttrib, QStringLiteral("1\\5\\"));
    EXPECT_EQ(g->item(0, ecEnableAttrib)->text(), QStringLiteral("1\\5\\"));
    // Alignment is stored as a number, not in the order a reader might expect: the centred form is
    // 2 and the right-hand one is 1.
    g->item(0, ecAlignment)->setText(QStringLiteral("中"));
    EXPECT_EQ(int(c.fAlignment), 2);
    g->item(0, ecAlignment)->setText(QStringLiteral("右"));
    EXPECT_EQ(int(c.fAlignment), 1);
    g->item(0, ecStyle)->setText(QStringLiteral("计算式"));
    EXPECT_EQ(int(c.fColumnStyle), 3);
    g->item(0, ecCaption)->setText(QStringLiteral("项目编码"));
    EXPECT_EQ(c.fCaption, QStringLiteral("项目编码"));
    g->item(0, ecVisible)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(c.fVisible);
    g->item(0, ecHasTotal)->setCheckState(Qt::Checked);
    EXPECT_TRUE(c.fHasTotal);
    // A lower-case letter is stored in upper case, so 'b' becomes 'B' in the record.
    g->item(0, ecValueCol)->setText(QStringLiteral("b"));
    EXPECT_EQ(c.fValueCol, 'B');
    g->item(0, ecColIndex)->setText(QStringLiteral("x"));
    EXPECT_EQ(c.fColIndex, 0);
    // Size and decimals that are no number leave the old values, also in the cells.
    g->item(0, ecSize)->setText(QStringLiteral("宽"));
    // Decimals must be a whole number: "2.5" is refused as a whole and not cut down to 2.
    g->item(0, ecPoint)->setText(QStringLiteral("2.5"));
    EXPECT_EQ(c.fColumnSize, 8);
    EXPECT_EQ(c.fPoint, 0);
    EXPECT_EQ(g->item(0, ecSize)->text(), QStringLiteral("8"));
    g->item(0, ecSize)->setText(QStringLiteral("12"));
    EXPECT_EQ(c.fColumnSize, 12);
    // The fixed-column count takes digits only; an emptied box keeps the count.
    d.edtFixColNum->clear();
    // Typed key by key, because setText() does not pass through a line edit's validator. Of "a3"
    // only the digit arrives.
    QTest::keyClicks(d.edtFixColNum, QStringLiteral("a3"));
    EXPECT_EQ(d.edtFixColNum->text(), QStringLiteral("3"));
    EXPECT_EQ(columns.FixedColumns, 3);
    d.edtFixColNum->selectAll();
    QTest::keyClick(d.edtFixColNum, Qt::Key_Backspace);
    EXPECT_EQ(columns.FixedColumns, 3);
}

TEST_F(SetColumnTest, GeneratedFeeColumnsKeepCodeAlignmentAndReadOnly) {
    TSetColumn d(columns, TColumnEntry::BillGrid, false);
    // Row 1 of the grid is record 2 here. EditColor takes the row, while the check on the colour
    // below uses the record number.
    const int fee = 1;  // the hidden record is not listed
    ASSERT_EQ(d.lstColumns->item(fee, ecCode)->text(), QStringLiteral("feeitem_zhdj"));
    EXPECT_FALSE(editable(d, fee, ecCode));
    EXPECT_FALSE(editable(d, fee, ecAlignment));
    EXPECT_FALSE(editable(d, fee, ecOnlyRead));
    EXPECT_TRUE(editable(d, fee, ecCaption));
    EXPECT_TRUE(editable(d, fee, ecVisible));
    // The same cell of the ordinary column stays editable, so the lock comes from the fee tag and
    // not from the entry point.
    EXPECT_TRUE(editable(d, 0, ecAlignment));

    // The colour comes from the colour dialog.
    SetDialogAnswerer([](QDialog* dlg) {
        auto* c = qobject_cast<QColorDialog*>(dlg);
        if (!c)
            return int(QDialog::Rejected);
        // Pure blue becomes 0xFF0000, because the record keeps red in the lowest byte and blue in
        // the third.
        c->setCurrentColor(QColor(0, 0, 255));
        return int(QDialog::Accepted);
    });
    d.EditColor(fee);
    EXPECT_EQ(columns.GetColumns(2)->fColor, 0xFF0000);  // 0x00BBGGRR
}

TEST_F(SetColumnTest, AReadOnlyWindowEditsNothing) {
    window.ReadOnly = true;
    // Administrator mode is on so that the hidden record is listed too, and so that it is clear
    // read-only outranks it.
    window.Admin = true;
    TSetColumn d(columns, TColumnEntry::Plain, false);
    EXPECT_FALSE(d.btnOK->isEnabled());
    for (int r = 0; r < d.lstColumns->rowCount(); ++r)
        for (int col = 0; col < ecCount; ++col)
            EXPECT_FALSE(editable(d, r, col)) << r << "/" << col;
    // Any dialog would be accepted, so an unchanged colour cannot be the result of a cancelled
    // one.
    SetDialogAnswerer([](QDialog*) { return int(QDialog::Accepted); });
    d.EditColor(0);
    EXPECT_EQ(columns.GetColumns(0)->fColor, 0);
    // "关闭(&C)" answers false.
    SetDialogAnswerer([](QDialog* dlg) {
        dlg->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        return dlg->result();
    });
    EXPECT_FALSE(ShowSetColumn(columns, false));
}

}  // namespace
}  // namespace qv::app::test

namespace qv::app::test {
namespace {

// Not a check but a way to get a picture: without the environment variable the test skips itself.
// The named folder must exist already, since saving an image creates none.
TEST_F(SetColumnTest, PictureTakenOnRequest) {
    const QString dir = QString::fromLocal8Bit(qgetenv("QV_SHOTS_DIR"));
    if (dir.isEmpty())
        GTEST_SKIP();
    window.Admin = true;
    TSetColumn d(columns, TColumnEntry::BillGrid, false);
    d.show();
    // Lets the event loop run so that the dialog is laid out and painted before it is grabbed.
    QTest::qWait(50);
    d.grab().save(dir + QStringLiteral("/set_column.png"));
}

}  // namespace
}  // namespace qv::app::test
