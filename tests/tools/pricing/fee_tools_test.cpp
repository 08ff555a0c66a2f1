// The fee tools: fee-rate schemes and their .flb files, the expression editor's variable lists
// (.cybl, .paramt) and "检验", copying dynamic fee data and choosing a fee code, on the small
// project built in code.

#include "app/frame/open_save.h"
#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/params_table.h"
#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/selected_fee.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/pricing/fees/dynamic_data_copy.h"
#include "tools/pricing/fees/edit_expression_dlg.h"
#include "tools/pricing/fees/expression_vars.h"
#include "tools/pricing/fees/fee_rate_file.h"
#include "tools/pricing/fees/fee_schemes.h"
#include "tools/pricing/fees/selected_fee_value_dlg.h"
#include "tools/pricing/fees/set_dynamic_cell_dlg.h"
#include "tools/pricing/fees/small_files.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qv::tools::pricing::test {
namespace {

using documents::TSelectedFee;
using documents::TSelectedFeeList;

// Three schemes: the default, 甲类 of group 3 with two lines, 乙类 without group.
void fillSchemes(TSelectedFeeList& list) {
    // A new list already holds the default scheme, so index 0 exists before anything is added. The
    // line coded * is the one the dialog test expects in yellow.
    list.GetItems(0)->AddItem()->fCol = QStringLiteral("*");
    auto a = std::make_unique<TSelectedFee>();
    a->Name = QStringLiteral("甲类");
    a->GroupID = 3;
    documents::TSelectFeeItem* line = a->AddItem();
    line->fInd = QStringLiteral("1");
    line->fCol = QStringLiteral("GF");
    line->fName = QStringLiteral("管理费");
    line->fValue = QStringLiteral("13");
    // The choices offered for the line; an entry may carry a label after the bar, as 3.5|三类 does.
    line->fSelectedValue = {QStringLiteral("13"), QStringLiteral("3.5|三类")};
    a->AddItem()->fName = QStringLiteral("利润");
    // The list takes over ownership; a is empty afterwards and must not be used again.
    list.Add(std::move(a));
    auto b = std::make_unique<TSelectedFee>();
    b->Name = QStringLiteral("乙类");
    list.Add(std::move(b));
    // Points at 甲类 and not at the default, so a reader that loses the index and falls back to 0 is
    // noticed.
    list.CurrentIndex = 1;
}

// One text per scheme in list order, with the group behind a backslash when there is one. A single
// comparison thus covers names, groups, order and count.
QStringList entries(const TSelectedFeeList& list) {
    QStringList out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out << SchemeEntryText(*list.GetItems(i));
    return out;
}

// Writes the list in the format of a given version, so that tests can make files older or newer
// than the current one.
QByteArray listBytes(const TSelectedFeeList& list, int version) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(list.SaveToStream(&buffer, version));
    return bytes;
}

// The file object closes at the end of the function, so the bytes are on disk before a reader
// opens the path. A failed ASSERT leaves only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(FeeRateFile, RoundTripsAndBadFilesLeaveTheListAsItWas) {
    QTemporaryDir dir;
    TSelectedFeeList list;
    fillSchemes(list);
    const QString path = dir.filePath(QStringLiteral("a.flb"));
    QString error;
    ASSERT_TRUE(WriteFeeRateFile(path, list, error)) << error.toStdString();

    // Read over a list of two: exactly the three schemes, lines, values and current index.
    TSelectedFeeList back;
    // Together with the default this makes two schemes. Reading has to replace them: appending
    // would give five entries instead of three.
    back.Add(std::make_unique<TSelectedFee>())->Name = QStringLiteral("旧");
    ASSERT_TRUE(ReadFeeRateFile(path, back, error)) << error.toStdString();
    EXPECT_EQ(entries(back), (QStringList{QStringLiteral("默认方案"), QStringLiteral("甲类\\3"), QStringLiteral("乙类")}));
    EXPECT_EQ(back.CurrentIndex, 1);
    const documents::TSelectFeeItem* line = back.GetItems(1)->Items(0);
    ASSERT_TRUE(line);
    // Four fields joined into one text: 1, GF, 管理费 and 13. A field that is lost or swapped with
    // another changes the result.
    EXPECT_EQ(line->fInd + line->fCol + line->fName + line->fValue, QStringLiteral("1GF管理费13"));
    EXPECT_EQ(line->fSelectedValue, (QStringList{QStringLiteral("13"), QStringLiteral("3.5|三类")}));
    EXPECT_EQ(back.GetItems(1)->GetItemCount(), 2);

    // Version 79 keeps no group numbers.
    const QString old = dir.filePath(QStringLiteral("old.flb"));
    // back still holds group 3 for 甲类 from the read before, so the zeros below show that the old
    // numbers do not survive.
    writeFile(old, listBytes(list, 79));
    ASSERT_TRUE(ReadFeeRateFile(old, back, error));
    for (int i = 0; i < back.GetItemCount(); ++i)
        EXPECT_EQ(back.GetItems(i)->GroupID, 0);

    // Too new, damaged, cut short, missing: the owner's schemes stay, the reason is given.
    TSelectedFeeList owner;
    fillSchemes(owner);
    // The bytes at version 139 serve for the cut file. Half of them is reported as damaged, while
    // version 140 is refused as too new, so the version limit lies between the two.
    const QByteArray whole = listBytes(list, 139);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
    } bad[] = {
        {"new.flb", listBytes(list, 140), "无法打开高版本文件,请升级你的主程序。"},
        {"cut.flb", whole.left(whole.size() / 2), nullptr},
        {"junk.flb", QByteArray(64, 'x'), nullptr},
    };
    for (const auto& b : bad) {
        const QString p = dir.filePath(QString::fromLatin1(b.name));
        writeFile(p, b.bytes);
        // Emptied for each row, so that a message left by the previous file cannot satisfy the
        // check.
        error.clear();
        EXPECT_FALSE(ReadFeeRateFile(p, owner, error)) << b.name;
        // A row without a text of its own expects the general damage message, which depends on the
        // path.
        EXPECT_EQ(error, b.error ? QString::fromUtf8(b.error) : DamagedFileText(p)) << b.name;
        EXPECT_EQ(entries(owner), (QStringList{QStringLiteral("默认方案"), QStringLiteral("甲类\\3"), QStringLiteral("乙类")}));
        // The entry texts do not show the lines inside a scheme, so the line count of 甲类 is
        // checked separately after each failed read.
        EXPECT_EQ(owner.GetItems(1)->GetItemCount(), 2) << b.name;
    }
    EXPECT_FALSE(ReadFeeRateFile(dir.filePath(QStringLiteral("none.flb")), owner, error));
    EXPECT_EQ(owner.GetItemCount(), 3);
}

TEST(FeeSchemes, TheMenuRulesKeepTheFirstSchemeInPlace) {
    TSelectedFeeList one;
    // A new list has just the default scheme, which can be neither deleted nor moved.
    EXPECT_FALSE(CanDeleteScheme(one));
    EXPECT_FALSE(CanMoveSchemeUp(one, 0));
    EXPECT_FALSE(CanMoveSchemeDown(one, 0));

    TSelectedFeeList list;
    fillSchemes(list);
    const struct {
        int selected;
        bool up, down;
    } moves[] = {{0, false, false}, {1, false, true}, {2, true, false}};
    // With three schemes, index 1 cannot go up because it would take the first place, and index 2
    // cannot go down because it is the last.
    for (const auto& m : moves) {
        EXPECT_EQ(CanMoveSchemeUp(list, m.selected), m.up) << m.selected;
        EXPECT_EQ(CanMoveSchemeDown(list, m.selected), m.down) << m.selected;
    }
    // The return value is the index at which the scheme stands afterwards, so a refused move gives
    // back the index passed in.
    EXPECT_EQ(MoveScheme(list, 1, true), 1) << "the first is never displaced";
    EXPECT_EQ(MoveScheme(list, 2, true), 1);
    EXPECT_EQ(entries(list), (QStringList{QStringLiteral("默认方案"), QStringLiteral("乙类"), QStringLiteral("甲类\\3")}));
    // The index was 1 before the move as well, but 乙类 stands there now: the current scheme is the
    // one that was moved, not 甲类.
    EXPECT_EQ(list.CurrentIndex, 1);

    // A new scheme copies the current one's lines and group.
    list.CurrentIndex = 2;
    // The current scheme is 甲类 at index 2. The copy goes to the end of the list, and its index 3
    // is returned.
    ASSERT_EQ(NewSchemeFromCurrent(list, QStringLiteral("丙类")), 3);
    EXPECT_EQ(SchemeEntryText(*list.GetItems(3)), QStringLiteral("丙类\\3"));
    EXPECT_EQ(list.GetItems(3)->GetValue(0), QStringLiteral("13"));
    list.GetItems(3)->GroupID = 0;
    // Group 0 is normally left out of the text; the second argument asks for it to be shown, which
    // gives 丙类\0.
    EXPECT_EQ(SchemeEntryText(*list.GetItems(3), true), QStringLiteral("丙类\\0"));
    EXPECT_EQ(SchemeEntryText(*list.GetItems(3)), QStringLiteral("丙类"));

    list.CurrentIndex = 0;
    EXPECT_FALSE(DeleteCurrentScheme(list)) << "the first is never deleted";
    list.CurrentIndex = 3;
    // Deleting the current scheme makes the first one current again, not a neighbour of the
    // deleted one.
    ASSERT_TRUE(DeleteCurrentScheme(list));
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.CurrentIndex, 0);
}

TEST(FeeSchemes, TheDialogShowsAndOpensSchemes) {
    QTemporaryDir dir;
    TSelectedFeeList file;
    fillSchemes(file);
    const QString path = dir.filePath(QStringLiteral("t.flb"));
    QString error;
    ASSERT_TRUE(WriteFeeRateFile(path, file, error));

    TSelectedFeeList list;
    list.Add(std::make_unique<TSelectedFee>())->Name = QStringLiteral("二");
    // The dialog works directly on the caller's list: opening a file and selecting a row change it
    // at once, without a confirmation.
    TSelectedFeeValue dlg(list);
    ASSERT_EQ(dlg.lstScheme->count(), 2);
    EXPECT_FALSE(dlg.actDelScheme->isEnabled()) << "the first scheme is current";
    // Stands in for the file dialog and returns the prepared path. The hook is shared and captures
    // a local by reference, so it is cleared right after the one call that needs it.
    app::OpenSaveHooks().AskOpenFileName = [&](const QString&, const QString&, const QString&) { return path; };
    dlg.Open();
    app::OpenSaveHooks().AskOpenFileName = {};
    ASSERT_EQ(dlg.lstScheme->count(), 3);
    EXPECT_EQ(dlg.lstScheme->item(1)->text(), QStringLiteral("甲类\\3"));
    // The selected row follows the current index stored in the file, and the grid shows the two
    // lines of that scheme.
    EXPECT_EQ(dlg.lstScheme->currentRow(), 1);
    EXPECT_EQ(dlg.grdItems->rowCount(), 2);
    EXPECT_EQ(dlg.grdItems->item(0, TSelectedFeeValue::colValue)->text(), QStringLiteral("13"));
    // Selecting a row writes the current index back into the list and fills the grid with the
    // lines of the default scheme.
    dlg.lstScheme->setCurrentRow(0);
    EXPECT_EQ(list.CurrentIndex, 0);
    EXPECT_EQ(dlg.grdItems->item(0, TSelectedFeeValue::colCode)->background().color(), QColor(Qt::yellow))
        << "a line coded * is yellow";
}

TEST(ExpressionVars, ListsFilesAndTheCheck) {
    using documents::TVarConstItem;
    // The last value of each item is its type, and the three items cover 0, 1 and 2.
    const std::vector<TVarConstItem> items{{QStringLiteral("甲"), QStringLiteral("A"), QStringLiteral("a"), 0},
                                           {QStringLiteral("乙"), QStringLiteral("B"), QString(), 1},
                                           {QStringLiteral("丙"), QStringLiteral("C"), QString(), 2}};
    // The result holds positions in items, not the items themselves. Type 0 is listed in both
    // modes, type 1 only for a line and type 2 only for a cost table; passing true lists all
    // three.
    EXPECT_EQ(ListedVarConstItems(items, false, emLine), (std::vector<int>{0, 1}));
    EXPECT_EQ(ListedVarConstItems(items, false, emCostTable), (std::vector<int>{0, 2}));
    EXPECT_EQ(ListedVarConstItems(items, true, emLine), (std::vector<int>{0, 1, 2}));

    // .cybl: the three entries, types included, into a project without any; a short file
    // changes nothing.
    QTemporaryDir dir;
    const QString cybl = dir.filePath(QStringLiteral("v.cybl"));
    QString error;
    ASSERT_TRUE(WriteCyblFile(cybl, items, error));
    std::vector<TVarConstItem> other;
    ASSERT_TRUE(ReadCyblFile(cybl, other, error));
    EXPECT_EQ(other, items);
    const QString cut = dir.filePath(QStringLiteral("cut.cybl"));
    // Three bytes are missing at the end, so the reader gets far into the data before it fails.
    // The one item in kept must still be there afterwards.
    writeFile(cut, CyblBytes(items).chopped(3));
    std::vector<TVarConstItem> kept{items[0]};
    EXPECT_FALSE(ReadCyblFile(cut, kept, error));
    EXPECT_EQ(error, DamagedFileText(cut));
    EXPECT_EQ(kept, std::vector<TVarConstItem>{items[0]});

    // .paramt: 10/3 with 2 decimals is 3.33 after the calculation (in the table's unit), and
    // reads back.
    test_support::RegisterClassesOnce();
    documents::TProjectFile file;
    // A reference into the project held by file, so file has to stay alive for as long as params
    // is used.
    documents::TParamsTable& params = test_support::BuildSmallProject(file).CostTable->ParamsTable();
    params.Clear();
    documents::TParamsRecord* r = params.AddParam();
    r->Name = QStringLiteral("X");
    r->Expression = QStringLiteral("10/3");
    r->Decimals = 2;
    params.Calculate();
    // 10/3 is 3.333..., and the stored value itself is rounded to 3.33, not just its display.
    EXPECT_DOUBLE_EQ(r->Value, 3.33);
    const QString paramt = dir.filePath(QStringLiteral("p.paramt"));
    ASSERT_TRUE(WriteParamtFile(paramt, params, error));
    documents::TParamsTable back;
    // A row that reading must replace; if the file's rows were appended, the count below would be
    // 2.
    back.AddParam()->Name = QStringLiteral("旧");
    ASSERT_TRUE(ReadParamtFile(paramt, back, error));
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetItems(0)->Name, QStringLiteral("X"));
    EXPECT_EQ(back.GetItems(0)->Expression, QStringLiteral("10/3"));
    // Nothing is calculated on back, so 3.33 comes from the file and not from evaluating the
    // expression again.
    EXPECT_DOUBLE_EQ(back.GetItems(0)->Value, 3.33);
    EXPECT_EQ(back.GetItems(0)->Decimals, 2);
    QByteArray bytes;
    {
        // The inner block closes the file before the damaged copy is written.
        QFile f(paramt);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    const QString damaged = dir.filePath(QStringLiteral("d.paramt"));
    writeFile(damaged, bytes.left(bytes.size() / 2));
    EXPECT_FALSE(ReadParamtFile(damaged, back, error));
    EXPECT_EQ(error, DamagedFileText(damaged));
    // The row from the good read is still there: a failed read does not leave the table empty.
    EXPECT_EQ(back.GetCount(), 1);

    EXPECT_EQ(ConstVarName(QStringLiteral("PI=3.14159")), QStringLiteral("PI"));
    // The part after the equals sign is rounded to four decimals, so 3.14159 becomes 3.1416.
    EXPECT_EQ(ConstVarValueText(QStringLiteral("PI=3.14159")), QStringLiteral("3.1416"));

    const TExpressionCheck good = CheckExpression(QStringLiteral("1+2"), nullptr, false);
    EXPECT_TRUE(good.Ok);
    EXPECT_EQ(good.Value, QStringLiteral("3"));
    // An operator without its right side fails the check.
    EXPECT_FALSE(CheckExpression(QStringLiteral("1+"), nullptr, false).Ok);
}

TEST(ExpressionEditor, TheDialogChecksAndInserts) {
    test_support::RegisterClassesOnce();
    documents::TProjectFile file;
    test_support::BuildSmallProject(file);
    file.VarConstItems = {{QStringLiteral("系数"), QStringLiteral("XS"), QString(), 0},
                          {QStringLiteral("表内"), QStringLiteral("BN"), QString(), 2}};
    // Starts with an incomplete expression, so the first check has to fail and leave the value
    // label empty.
    TEditExpressionDlg dlg(QStringLiteral("1+"), nullptr, &file, emLine, false);
    EXPECT_EQ(dlg.grdCommon->rowCount(), 1) << "type 2 is for cost tables only";
    QTest::mouseClick(dlg.btnCheck, Qt::LeftButton);
    EXPECT_EQ(dlg.lblStatus1->text(), QStringLiteral("错误"));
    EXPECT_TRUE(dlg.lblStatus2->text().isEmpty());
    // The text goes in behind the existing 1+, which gives 1+2 and the value 3 in the next check.
    dlg.InsertText(QStringLiteral("2"));
    QTest::mouseClick(dlg.btnCheck, Qt::LeftButton);
    EXPECT_EQ(dlg.lblStatus1->text(), QStringLiteral("正确"));
    EXPECT_EQ(dlg.lblStatus2->text(), QStringLiteral("3"));
    // The dialog is never shown in this test, so isVisible would be false for each of its widgets.
    // isVisibleTo tells whether the grid would appear together with the dialog.
    EXPECT_FALSE(dlg.grdParams->isVisibleTo(&dlg)) << "no cost-table variables in mode 1";

    // Through the entry point: OK gives the trimmed text, cancel leaves it.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* e = dynamic_cast<TEditExpressionDlg*>(d);
        if (!e)
            return int(QDialog::Rejected);
        // Spaces on both sides, which the entry point has to trim before it hands the text back.
        e->mmoExpression->setPlainText(QStringLiteral("  XS*2  "));
        return int(QDialog::Accepted);
    });
    QString text = QStringLiteral("1");
    EXPECT_TRUE(ShowEditExpressionDlg(text, nullptr, &file, emLine));
    EXPECT_EQ(text, QStringLiteral("XS*2"));
    // On cancel the function returns false, and the text keeps the result of the confirmed run.
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(ShowEditExpressionDlg(text, nullptr, &file, emLine));
    EXPECT_EQ(text, QStringLiteral("XS*2"));
    // The answerer is shared by the whole program, so it is removed before other tests run.
    app::SetDialogAnswerer({});
}

// Gives each test a newly built small project, so that rates changed in one test do not reach the
// next.
class DynamicDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        project = test_support::BuildSmallProject(file);
        data = project.DynamicData;
    }
    // Declared before project and data because both refer to what it holds; members are destroyed
    // in reverse order, so file goes last.
    documents::TProjectFile file;
    test_support::TSmallProject project;
    // The root's fee data, which units without data of their own inherit. Only borrowed from the
    // project, not to be deleted here.
    documents::TDynamicData* data = nullptr;
};

TEST_F(DynamicDataTest, FeeCodeLinesAreFoundByTheirWholeKey) {
    const QStringList lines{QStringLiteral("11|甲"), QStringLiteral("1|乙"), QStringLiteral("2|丙")};
    const struct {
        const char* code;
        int line;
    } cases[] = {{"1", 1}, {"11", 0}, {"", 0}, {"3", -1}, {"1|", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FeeCodeLineOf(lines, QString::fromUtf8(c.code)), c.line) << c.code;
    // An empty code falls back to the first line only if there is one.
    EXPECT_EQ(FeeCodeLineOf({}, QString()), -1);
    // Numbers are rounded to four decimals; text that is not a number comes back unchanged.
    EXPECT_EQ(FeeRateText(QStringLiteral("3.123456")), QStringLiteral("3.1235"));
    EXPECT_EQ(FeeRateText(QStringLiteral("按实")), QStringLiteral("按实"));
}

TEST_F(DynamicDataTest, CopiesSkipInheritorsAndTouchOnlyTheListedRows) {
    model::TStructNode* root = file.StructRoot();
    model::TStructNode* a = project.Units[0];
    model::TStructNode* b = project.Units[1];
    // Unit b gets data of its own (a copy, then other rates); unit a still inherits.
    b->CreateDynamicData();
    auto* own = EffectiveDynamicData(b);
    ASSERT_NE(own, data);
    // The copy gives b the same layout as the root. Row 4 then holds fee number 1 and row 5 fee
    // number 2, with GF in column 2 and LR in column 3, which the later lookups by key rely on.
    own->Assign(*data);
    // Zeros mark the cells that a copy has to overwrite; a cell still at 0 afterwards was not
    // touched.
    own->SetCell(4, 2, QStringLiteral("0"));
    own->SetCell(4, 3, QStringLiteral("0"));
    own->SetCell(5, 2, QStringLiteral("0"));
    ASSERT_EQ(EffectiveDynamicData(a), data);

    // Rows: only fee number 1 goes; the inheriting unit is skipped.
    EXPECT_EQ(CopyDynamicDataRowsTo(root, {QStringLiteral("1")}, {root, a, b}), 1);
    EXPECT_EQ(own->CellByKey(QStringLiteral("1"), QStringLiteral("GF")), QStringLiteral("13"));
    EXPECT_EQ(own->CellByKey(QStringLiteral("1"), QStringLiteral("LR")), QStringLiteral("7"));
    // Fee number 2 was not in the list of rows, so its zero stays.
    EXPECT_EQ(own->CellByKey(QStringLiteral("2"), QStringLiteral("GF")), QStringLiteral("0"));
    // Two rows.
    own->SetCell(4, 2, QStringLiteral("0"));
    // The result counts the targets written, not the rows: two rows into one unit give 1.
    EXPECT_EQ(CopyDynamicDataRowsTo(root, {QStringLiteral("1"), QStringLiteral("2")}, {b}), 1);
    EXPECT_EQ(own->CellByKey(QStringLiteral("1"), QStringLiteral("GF")), QStringLiteral("13"));
    EXPECT_EQ(own->CellByKey(QStringLiteral("2"), QStringLiteral("GF")), QStringLiteral("11"));

    // Whole: b's data becomes a copy; copying from b to the root's inheritor a writes the root.
    own->SetCell(5, 3, QStringLiteral("99"));
    // Unit a has no data of its own, so writing to it changes the root's data, and with it the
    // rates of whatever else inherits from the root.
    EXPECT_EQ(CopyDynamicDataTo(b, {a}), 1);
    EXPECT_EQ(data->CellByKey(QStringLiteral("2"), QStringLiteral("LR")), QStringLiteral("99"));
    // Source and target now lead to the same data, so there is nothing to copy and the count is 0.
    EXPECT_EQ(CopyDynamicDataTo(root, {a}), 0) << "a inherits from the root";
}

TEST_F(DynamicDataTest, TheFeeCodeDialogEditsRatesAndReturnsTheCode) {
    TSetDynaimcCellByCodeFeeDlg dlg(*data, QStringLiteral("2"), true);
    EXPECT_EQ(dlg.ChosenCode(), QStringLiteral("2"));
    int gf = -1;
    // The row of GF is searched by its name, so the test does not depend on the order of the
    // variables.
    for (int r = 0; r < dlg.grdRates->rowCount(); ++r)
        if (dlg.grdRates->item(r, TSetDynaimcCellByCodeFeeDlg::colVar)->text() == QStringLiteral("GF"))
            gf = r;
    ASSERT_GE(gf, 0);
    QTableWidgetItem* value = dlg.grdRates->item(gf, TSetDynaimcCellByCodeFeeDlg::colValue);
    EXPECT_EQ(value->text(), QStringLiteral("11"));
    EXPECT_TRUE(dlg.chkNotShowAgain->isChecked());
    // Setting the same text again must not count as a change, so Changed compares values and does
    // not merely note that a cell was edited.
    value->setText(QStringLiteral("11"));
    EXPECT_FALSE(dlg.Changed()) << "the same text";
    value->setText(QStringLiteral("12.5"));
    EXPECT_TRUE(dlg.Changed());
    // The edit is written to the project's data at once, before the dialog is closed.
    EXPECT_EQ(data->CellByKey(QStringLiteral("2"), QStringLiteral("GF")), QStringLiteral("12.5"));
    dlg.cmbFeeCode->setCurrentIndex(dlg.cmbFeeCode->findText(QStringLiteral("1|建筑工程")));
    // Another code refills the grid, so the item is fetched again instead of using value, which
    // belongs to the earlier content.
    EXPECT_EQ(dlg.grdRates->item(gf, TSetDynaimcCellByCodeFeeDlg::colValue)->text(), QStringLiteral("13"));

    TSetDynaimcCellByCodeFeeDlg none(*data, QStringLiteral("9"), false);
    // An unknown code selects nothing, not the first line, and so there are no rates to show.
    EXPECT_EQ(none.cmbFeeCode->currentIndex(), -1);
    EXPECT_EQ(none.grdRates->rowCount(), 0);

    // The entry point: "清空" gives an empty code; a code that matches nothing gives false.
    const struct {
        const char* in;
        bool clear;
        bool ok;
        const char* out;
    } runs[] = {{"1", false, true, "1"}, {"1", true, true, ""}, {"9", false, false, "9"}};
    // An unchanged code comes back as it was, clearing gives an empty code with success, and the
    // unknown 9 gives false and leaves the caller's code alone, although each dialog is accepted.
    for (const auto& run : runs) {
        app::SetDialogAnswerer([&](QDialog* d) {
            if (auto* f = dynamic_cast<TSetDynaimcCellByCodeFeeDlg*>(d))
                f->chkClear->setChecked(run.clear);
            return int(QDialog::Accepted);
        });
        QString code = QString::fromLatin1(run.in);
        // Starts as true so that the false expected below must have been written by the function.
        bool changed = true, notAgain = false;
        EXPECT_EQ(ShowSetDynaimcCellByCodeFeeDlg(*data, code, changed, notAgain), run.ok) << run.in;
        EXPECT_EQ(code, QString::fromLatin1(run.out)) << run.in;
        EXPECT_FALSE(changed);
    }
    app::SetDialogAnswerer({});
}

}  // namespace
}  // namespace qv::tools::pricing::test
