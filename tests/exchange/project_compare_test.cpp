// The comparison of two real projects: the document walked from both trees (fee summaries,
// bill pages, technical measures, divisions and bills with their percent differences), the
// structural differences that stop it, the file as GB2312 read back, the result window's
// tables and buttons, and the workbook read back by an independent reader.

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "exchange/project_tools/compare/compare_document.h"
#include "exchange/project_tools/compare/compare_excel.h"
#include "exchange/project_tools/compare/comparing_results_dlg.h"
#include "exchange/project_tools/compare/project_compare.h"
#include "exchange/project_tools/compare/project_open_file_dlg.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

using model::TObjectNode;
using model::TStructNode;

// Builds small projects in memory, compares them in pairs and checks the result at each stage: the
// element tree, the XML file, the result window and the exported workbook. The free functions add
// lines and pages, build() turns a shape into a whole project, and compare() builds both sides and
// runs the comparison. Both sides start from the same default shape, and a test alters a few
// fields to provoke a price change or a structural mismatch. The window tests save the resulting
// document to a temporary folder and load it into the dialogs.
TObjectNode* line(TObjectNode* AParent, model::TAttrib AAttrib, const QString& ACode, const QString& AName,
                  double AAmount, double AUnitPrice, double ALabour = 0) {
    // Only divisions and bills get their own node type here; any other attribute falls through to
    // a ration node.
    std::unique_ptr<TObjectNode> made =
        model::CreateObjectNode(AAttrib == model::saPart ? model::ntPart : AAttrib == model::saBill ? model::ntBill : model::ntRation);
    made->Attrib = AAttrib;
    // The plain pointer is taken before the move, because afterwards the parent owns the node and
    // the unique_ptr is empty.
    TObjectNode* n = made.get();
    AParent->AddNode(std::move(made));
    // Set once the line is in place: adding it numbers the bill and evaluates its quantity.
    n->View->Code = ACode;
    n->View->Name = AName;
    n->View->Units = QStringLiteral("m3");
    n->View->Amount = AAmount;
    // Code and name are held in both the view and the data object, so the two are filled alike.
    n->FData->Code = ACode;
    n->FData->Name = AName;
    // Prices travel as "name=value" text. QString::number keeps six significant digits by default:
    // 12.5 stays "12.5", but a longer price in a new test would be rounded before the comparison
    // sees it.
    n->View->DynamicValues.Add(QStringLiteral("综合单价=") + QString::number(AUnitPrice));
    n->View->DynamicValues.Add(QStringLiteral("人工费=") + QString::number(ALabour));
    return n;
}

// A new structure node comes with one empty page "P1": the trade's first page is that one.
model::TSheetNode* firstPage(TStructNode* ANode, const QString& ACode) {
    ANode->GetSheetNodes(0)->Codeid = ACode;
    return ANode->GetSheetNodes(0);
}

// Appends a further page, unlike firstPage(), which renames the one already there. The node takes
// ownership, so the returned pointer lasts only as long as the page stays in the tree.
model::TSheetNode* page(TStructNode* ANode, const QString& ACode) {
    auto p = std::make_unique<model::TSheetNode>();
    p->Codeid = ACode;
    model::TSheetNode* raw = p.get();
    ANode->AddNode(std::move(p));
    return raw;
}

// One unit with one trade: P1 holds a division with two bills and a bill of its own, P2 one
// measure bill, P9 a page no comparison looks at. The knobs change the compared side.
struct TShape {
    double SecondPrice = 80;    // the composite unit price of the second bill
    double FirstAmount = 10;    // the quantity of the first bill
    // Composite unit price of the first bill on whichever side is built from this shape, not on
    // the base side alone.
    double FirstBasePrice = 100;
    // Serves as both code and name of the single bill on P9.
    QString OtherPageLine = QStringLiteral("X");
    bool DivisionShort = false;  // the division without its second bill
    // Gives the project root a P1 page of its own with one bill.
    bool RootPages = false;
    // With 0 the project consists of its root alone.
    int Units = 1;
};

// Fills a project from a shape, in an order the tests count on: root pages first, then each unit
// with its single trade, and in the trade P1, P2 and P9.
void build(documents::TProjectFile& AFile, const TShape& S) {
    // Child nodes are removed first, so the same project object can be built again with another
    // shape without keeping units from the previous one.
    model::TStructRoot* root = AFile.StructRoot();
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    root->View->Name = QStringLiteral("对比项目");
    // Labour 1000 and material 500 are the root's only fee values; together they make the 直接费 of
    // 1500 expected later.
    root->View->DynamicValues.Add(QStringLiteral("人工费=1000"));
    root->View->DynamicValues.Add(QStringLiteral("材料费=500"));
    if (S.RootPages) {
        // The root was just emptied, so there is no first page to rename and one has to be added.
        model::TSheetNode* p = page(root, QStringLiteral("P1"));
        line(p, model::saBill, QStringLiteral("041101001"), QStringLiteral("脚手架"), 1, 300);
    }
    for (int u = 0; u < S.Units; ++u) {
        TStructNode* unit = root->AddStructNode(model::saUnit);
        unit->View->Name = QStringLiteral("单位%1").arg(u + 1);
        TStructNode* trade = unit->AddStructNode(model::saPro);
        // Each unit's trade carries the same name. The workbook test needs this to see two detail
        // sheets compete for one sheet name.
        trade->View->Name = QStringLiteral("建筑工程");
        model::TSheetNode* p1 = firstPage(trade, QStringLiteral("P1"));
        // The division has no code on purpose: the document must then leave the attribute out, and
        // the window must show an empty cell.
        TObjectNode* d = line(p1, model::saPart, QString(), QStringLiteral("土方工程"), 1, 0);
        line(d, model::saBill, QStringLiteral("010101001"), QStringLiteral("平整场地"), S.FirstAmount, S.FirstBasePrice, 12.5);
        if (!S.DivisionShort)
            line(d, model::saBill, QStringLiteral("010101002"), QStringLiteral("挖土方"), 20, S.SecondPrice);
        // A bill directly under the page, beside the division. Its price of 0 exercises the
        // percent difference with a zero base.
        line(p1, model::saBill, QStringLiteral("010103001"), QStringLiteral("回填方"), 5, 0);
        model::TSheetNode* p2 = page(trade, QStringLiteral("P2"));
        line(p2, model::saBill, QStringLiteral("011701001"), QStringLiteral("综合脚手架"), 1, 200);
        model::TSheetNode* p9 = page(trade, QStringLiteral("P9"));
        line(p9, model::saBill, S.OtherPageLine, S.OtherPageLine, 1, 1);
    }
}

// Holds both projects and the comparison between them. The comparison is declared last, so it is
// destroyed before the projects it was made from.
class CompareTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::RegisterClassesOnce(); }
    bool compare(const TShape& ABase, const TShape& ACompared, int AStyle = 0) {
        build(base, ABase);
        build(compared, ACompared);
        // The calculation method is set on the base project only, after building. In these tests 0
        // stands for the composite method and 1 for another one.
        base.FileRule->BudgetCalcRuleStyle = documents::TBudgetCalcRuleStyle(AStyle);
        c = std::make_unique<TProjectCompare>(base, compared);
        return c->Compare();
    }
    // Valid only after compare() has run, since it dereferences the comparison made there.
    const TCompareElement& root() const { return *c->Document().Root; }
    documents::TProjectFile base, compared;
    std::unique_ptr<TProjectCompare> c;
};

TEST_F(CompareTest, SameStructureGivesTheDocumentOfBothSides) {
    TShape changed;
    changed.SecondPrice = 90;               // 80 -> 90: 12.5 %
    changed.OtherPageLine = QStringLiteral("Y");  // P9 is never compared
    ASSERT_TRUE(compare(TShape{}, changed));
    const TCompareElement& r = root();
    EXPECT_EQ(r.Tag, QStringLiteral("整体工程"));
    EXPECT_EQ(r.Attr(QStringLiteral("序号")), QStringLiteral("1"));
    EXPECT_EQ(r.Attr(QStringLiteral("名称")), QStringLiteral("对比项目"));
    // The root's fee summary first: 直接费 is labour + material + machine.
    const TCompareElement* fees = r.Child(QStringLiteral("费用汇总"));
    ASSERT_TRUE(fees);
    // The fee summary has five lines, from 直接费 at index 0 to 总价 at index 4.
    ASSERT_EQ(fees->Children.size(), 5u);
    EXPECT_EQ(fees->Children[0]->Attr(QStringLiteral("费用名称")), QStringLiteral("直接费"));
    EXPECT_EQ(fees->Children[0]->Attr(QStringLiteral("基准工程")), QStringLiteral("1500"));
    EXPECT_EQ(fees->Children[0]->Attr(QStringLiteral("浮动率")), QStringLiteral("0%"));
    EXPECT_EQ(fees->Children[4]->Attr(QStringLiteral("费用名称")), QStringLiteral("总价"));
    // The total is not added up from the lines above it: 直接费 is 1500 here, yet 总价 stays 0 because
    // the built root carries no value for it.
    EXPECT_EQ(fees->Children[4]->Attr(QStringLiteral("基准工程")), QStringLiteral("0"));
    EXPECT_FALSE(r.Child(QStringLiteral("技术措施"))) << "a root without pages has no measures element";
    const TCompareElement* unit = r.Child(QStringLiteral("单位工程"));
    ASSERT_TRUE(unit);
    // Numbers run through the whole document in tree order instead of restarting per level: root
    // 1, unit 2, trade 3. A second unit would be 4 and its trade 5.
    EXPECT_EQ(unit->Attr(QStringLiteral("序号")), QStringLiteral("2"));
    const TCompareElement* trade = unit->Child(QStringLiteral("专业工程"));
    ASSERT_TRUE(trade);
    EXPECT_EQ(trade->Attr(QStringLiteral("序号")), QStringLiteral("3"));
    EXPECT_EQ(trade->Children.size(), 3u) << "fee summary, 分部分项, 技术措施; P9 passed over";
    const TCompareElement* bills = trade->Child(QStringLiteral("分部分项"));
    ASSERT_TRUE(bills);
    ASSERT_EQ(bills->Children.size(), 2u);
    const TCompareElement& division = *bills->Children[0];
    EXPECT_EQ(division.Tag, QStringLiteral("分部"));
    // An empty code leaves no attribute at all, which differs from an attribute with empty text.
    EXPECT_FALSE(division.HasAttr(QStringLiteral("编码")));
    ASSERT_EQ(division.Children.size(), 2u);
    const TCompareElement& first = *division.Children[0];
    EXPECT_EQ(first.Tag, QStringLiteral("清单"));
    EXPECT_EQ(first.Attr(QStringLiteral("编码")), QStringLiteral("010101001"));
    EXPECT_EQ(first.Attr(QStringLiteral("工程量")), QStringLiteral("10"));
    EXPECT_EQ(first.Attr(QStringLiteral("基准工程人工费")), QStringLiteral("12.5"));
    const TCompareElement& second = *division.Children[1];
    EXPECT_EQ(second.Attr(QStringLiteral("基准工程综合单价")), QStringLiteral("80"));
    // The document calls the compared side 合并工程, while the result window heads the same column
    // 对比工程. The rate comes from (90 - 80) / 80 = 12.5 %.
    EXPECT_EQ(second.Attr(QStringLiteral("合并工程综合单价")), QStringLiteral("90"));
    EXPECT_EQ(second.Attr(QStringLiteral("浮动率")), QStringLiteral("12.5%"));
    // A base price of 0 gives 0 %.
    EXPECT_EQ(bills->Children[1]->Attr(QStringLiteral("浮动率")), QStringLiteral("0%"));
    const TCompareElement* measures = trade->Child(QStringLiteral("技术措施"));
    ASSERT_TRUE(measures);
    ASSERT_EQ(measures->Children.size(), 1u);
    EXPECT_EQ(measures->Children[0]->Attr(QStringLiteral("名称")), QStringLiteral("综合脚手架"));
}

TEST_F(CompareTest, StructuralDifferencesFail) {
    struct TCase {
        const char* Name;
        // Receives the base shape first and the compared shape second, both fresh defaults for
        // each case.
        std::function<void(TShape&, TShape&)> Change;
        int Style;
        bool Same;
    };
    // The division cases show that the check is not symmetric. With method 0 a bill missing on the
    // compared side is a mismatch. With method 1 that is accepted, but a bill missing on the base
    // side still fails.
    const TCase cases[] = {
        {"a bill's quantity", [](TShape&, TShape& c) { c.FirstAmount = 11; }, 0, false},
        {"another unit", [](TShape&, TShape& c) { c.Units = 2; }, 0, false},
        {"the compared division shorter, composite method", [](TShape&, TShape& c) { c.DivisionShort = true; }, 0, false},
        {"the compared division shorter, other method", [](TShape&, TShape& c) { c.DivisionShort = true; }, 1, true},
        {"the base division shorter, other method", [](TShape& b, TShape&) { b.DivisionShort = true; }, 1, false},
        {"root pages on one side", [](TShape&, TShape& c) { c.RootPages = true; }, 0, false},
    };
    for (const TCase& t : cases) {
        TShape b, cmp;
        t.Change(b, cmp);
        // The fixture's two projects serve all the cases in turn, so each case relies on build()
        // clearing the units of the one before. The case name in the message tells which one
        // failed.
        EXPECT_EQ(compare(b, cmp, t.Style), t.Same) << t.Name;
    }
}

TEST_F(CompareTest, AProjectWithoutUnitsGivesTheRootOnly) {
    TShape s;
    s.Units = 0;
    s.RootPages = true;
    ASSERT_TRUE(compare(s, s));
    const TCompareElement& r = root();
    ASSERT_EQ(r.Children.size(), 2u);
    EXPECT_EQ(r.Children[0]->Tag, QStringLiteral("费用汇总"));
    // The page code alone does not decide the group: P1 under a trade becomes 分部分项, while P1 under
    // the root becomes 技术措施.
    EXPECT_EQ(r.Children[1]->Tag, QStringLiteral("技术措施"));
    EXPECT_EQ(r.Children[1]->Children.size(), 1u);
}

TEST(CompareNumbers, TwoDecimalsNoSeparators) {
    EXPECT_EQ(TProjectCompare::Number(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(TProjectCompare::Number(0), QStringLiteral("0"));
    // Rounds to two decimals, .456 to .46, and keeps all the leading digits without an exponent.
    // Trailing zeros are dropped, as 12.5 and 0 show.
    EXPECT_EQ(TProjectCompare::Number(1234567.456), QStringLiteral("1234567.46"));
    // The base comes first: (150 - 200) / 200 = -25 %. With a base of 0 there is nothing to divide
    // by, and the result is fixed at 0 %.
    EXPECT_EQ(TProjectCompare::FloatRate(200, 150), QStringLiteral("-25%"));
    EXPECT_EQ(TProjectCompare::FloatRate(0, 150), QStringLiteral("0%"));
}

TEST(CompareDocumentFile, GB2312WithReferencesReadsBack) {
    QTemporaryDir dir;
    TCompareDocument doc;
    doc.Root = std::make_unique<TCompareElement>();
    doc.Root->Tag = QStringLiteral("整体工程");
    doc.Root->SetAttr(QStringLiteral("名称"), QStringLiteral("综合楼😀"));
    const QString path = dir.filePath(QStringLiteral("对比分析.xml"));
    ASSERT_TRUE(doc.Save(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>")) << bytes.left(80).toStdString();
    // GB2312 has no emoji, so the character is written as a numeric reference. 128512 is the full
    // code point U+1F600; one reference per UTF-16 half would not be valid XML.
    EXPECT_TRUE(bytes.contains("&#128512;"));
    EXPECT_TRUE(bytes.contains(QByteArray("\xd7\xdb\xba\xcf\xc2\xa5")));  // 综合楼 in GB2312
    // A second save replaces the file; the reader gets the text back.
    doc.Root->SetAttr(QStringLiteral("序号"), QStringLiteral("1"));
    ASSERT_TRUE(doc.Save(path));
    TCompareDocument back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Root->Attr(QStringLiteral("名称")), QStringLiteral("综合楼😀"));
    // The lookup by 序号 returns the element inside the loaded tree, not a copy, which is why the
    // addresses can be compared.
    EXPECT_EQ(back.ElementByNo(1), back.Root.get());
}

class CompareWindowTest : public CompareTest {
protected:
    void SetUp() override {
        CompareTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The answerer stores each message text and answers yes, so no message box waits for a
        // user. It captures the fixture, so TearDown must remove it before the fixture is gone.
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& text) {
            messages << text;
            return true;
        });
    }
    void TearDown() override { app::SetMessageAnswerer({}); }
    // Compares, saves and returns the path for a dialog to load. EXPECT is used because the ASSERT
    // macros return without a value and cannot stand in a function that returns a string.
    QString saved(const TShape& ABase, const TShape& ACompared) {
        EXPECT_TRUE(compare(ABase, ACompared));
        const QString path = dir.filePath(QStringLiteral("对比分析.xml"));
        EXPECT_TRUE(c->Document().Save(path));
        return path;
    }
    QTemporaryDir dir;
    QStringList messages;
};

TEST_F(CompareWindowTest, TreeTablesAndButtonsFollowTheElement) {
    TShape s;
    s.RootPages = true;
    s.Units = 2;
    TComparingTheResultsDlg dlg;
    ASSERT_TRUE(dlg.LoadDocument(saved(s, s)));
    dlg.InitResultView();
    ASSERT_EQ(dlg.tv1->topLevelItemCount(), 1);
    QTreeWidgetItem* top = dlg.tv1->topLevelItem(0);
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(1)->child(0)->text(0), QStringLiteral("建筑工程"));
    // The whole project: measures only, so 分部分项 hides and the measures button says so.
    EXPECT_EQ(dlg.Shown(), QStringLiteral("技术措施"));
    // The dialog is never shown, so isVisible() would be false for every button. isHidden() tells
    // whether the button itself was explicitly hidden.
    EXPECT_TRUE(dlg.Button1->isHidden());
    EXPECT_EQ(dlg.Button2->text(), QStringLiteral("整体技术措施"));
    EXPECT_EQ(dlg.TreeList->topLevelItemCount(), 1);
    // The second unit's trade (序号 5): its bill page with divisions as parent rows.
    dlg.tv1->setCurrentItem(top->child(1)->child(0));
    // Selecting the item in code is not a click, so the click handler is called directly to switch
    // the tables to the new element.
    dlg.tv1Click();
    EXPECT_EQ(dlg.Shown(), QStringLiteral("分部分项"));
    EXPECT_FALSE(dlg.Button1->isHidden());
    EXPECT_EQ(dlg.Button2->text(), QStringLiteral("技术措施"));
    ASSERT_EQ(dlg.TreeList->columnCount(), 14);
    EXPECT_EQ(dlg.TreeList->headerItem()->text(6), QStringLiteral("对比工程综合单价"));
    // Two top rows: the division, and the bill that stands directly on the page. The division's
    // two bills appear only as its children.
    ASSERT_EQ(dlg.TreeList->topLevelItemCount(), 2);
    QTreeWidgetItem* division = dlg.TreeList->topLevelItem(0);
    EXPECT_EQ(division->text(0), QString()) << "a division has no code";
    EXPECT_EQ(division->text(1), QStringLiteral("土方工程"));
    ASSERT_EQ(division->childCount(), 2);
    EXPECT_EQ(division->child(0)->text(0), QStringLiteral("010101001"));
    dlg.Button3->click();
    EXPECT_EQ(dlg.Shown(), QStringLiteral("费用汇总"));
    EXPECT_EQ(dlg.TreeList->topLevelItemCount(), 5);
    // A unit has no pages of its own: the fee summary alone.
    dlg.tv1->setCurrentItem(top->child(0));
    dlg.tv1Click();
    EXPECT_EQ(dlg.Shown(), QStringLiteral("费用汇总"));
    EXPECT_TRUE(dlg.Button1->isHidden());
    EXPECT_TRUE(dlg.Button2->isHidden());
}

TEST_F(CompareWindowTest, WorkbookReadBack) {
    TShape s;
    s.Units = 2;
    TComparingTheResultsDlg dlg;
    ASSERT_TRUE(dlg.LoadDocument(saved(s, s)));
    dlg.InitResultView();
    // Cancel exports nothing.
    dlg.AskWorkbookPath = [] { return QString(); };
    // An empty path stands for a cancelled file choice and must end without even the completion
    // message.
    dlg.Button4->click();
    EXPECT_TRUE(messages.isEmpty());
    const QString chosen = dir.filePath(QStringLiteral("对比.xls"));
    dlg.AskWorkbookPath = [&] { return chosen; };
    dlg.Button4->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Execl数据导出完成！")});
    // The chosen name ends in .xls, but the file is written with an x appended, as 对比.xlsx.
    const QString book = chosen + u'x';
    ASSERT_TRUE(QFile::exists(book));
    // Prints four lines that the checks below address by index: sheet names, merged ranges, five
    // summary cells, and the row count with three cells of the first detail sheet.
    const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print("|".join(wb.sheetnames))
ws = wb["费用汇总"]
print(",".join(sorted(str(m) for m in ws.merged_cells.ranges)))
print(ws["A2"].value, ws["B7"].value, ws["C12"].value, ws["D7"].value, ws["B8"].value)
d = wb[wb.sheetnames[1]]
print(d.max_row, d["A3"].value, d["B2"].value, d["A2"].value)
)";
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), book});
    ASSERT_TRUE(py.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n');
    // A script that fails midway prints fewer lines, so its error output is attached here. This
    // guard also keeps the indexing below within range.
    ASSERT_GE(out.size(), 4) << py.readAllStandardError().toStdString();
    // Sheet names of the detail sheets: trade name, "---", group (both units' trades alike, so
    // the second is made unique).
    const QStringList sheets = out[0].split(u'|');
    // One summary sheet plus two detail sheets, 分部分项 and 技术措施, for each of the two trades.
    ASSERT_EQ(sheets.size(), 5) << out[0].toStdString();
    EXPECT_EQ(sheets[0], QStringLiteral("费用汇总"));
    EXPECT_EQ(sheets[1], QStringLiteral("建筑工程---分部分项"));
    EXPECT_EQ(sheets[2], QStringLiteral("建筑工程---技术措施"));
    EXPECT_NE(sheets[3], sheets[1]);
    // Rows: 2-6 the root, 7-11 unit 1, 12-16 its trade, 17-21 unit 2, 22-26 its trade.
    EXPECT_TRUE(out[1].contains(QStringLiteral("A2:A26"))) << out[1].toStdString();
    // A unit's name spans its own five fee rows and its trade's five, 7 to 16, while the trade's
    // name spans only 12 to 16.
    EXPECT_TRUE(out[1].contains(QStringLiteral("B7:B16"))) << out[1].toStdString();
    EXPECT_TRUE(out[1].contains(QStringLiteral("C12:C16"))) << out[1].toStdString();
    EXPECT_TRUE(out[1].contains(QStringLiteral("B17:B26"))) << out[1].toStdString();
    EXPECT_FALSE(out[1].contains(QStringLiteral("B12"))) << "a trade's rows are merged in C only";
    // B8 reads None because it lies inside the merged range B7:B16, where only the top-left cell
    // holds a value.
    EXPECT_EQ(out[2], QStringLiteral("对比项目 单位1 建筑工程 直接费 None"));
    // The detail sheet: header, the division, its two bills, the page's own bill.
    EXPECT_EQ(out[3], QStringLiteral("5 010101001 土方工程 None"));
}

TEST_F(CompareWindowTest, DialogNeedsBothPathsAndNamesAMismatch) {
    TProjectOpenFileDlg dlg;
    // With both paths empty, only the base path is reported: it is checked first and the check
    // stops there.
    dlg.Button3->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("基准工程路径没有填写！")});
    build(base, TShape{});
    TShape other;
    // 99 against the default 10 makes the quantities of the first bill differ, which counts as a
    // different structure and not as a price change.
    other.FirstAmount = 99;
    build(compared, other);
    const QString a = dir.filePath(QStringLiteral("a.yss"));
    const QString b = dir.filePath(QStringLiteral("b.yss"));
    ASSERT_TRUE(base.Savetofile(a));
    ASSERT_TRUE(compared.Savetofile(b));
    base.DropSavedFile();
    compared.DropSavedFile();
    dlg.LoadSide(true, a);
    messages.clear();
    dlg.Button3->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("对比工程路径没有填写！")});
    dlg.LoadSide(false, b);
    messages.clear();
    dlg.Button3->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("对比失败，工程结构不一致，请核对！")});
    // A failed comparison leaves no result name behind, so a caller cannot pick up a document that
    // was not produced.
    EXPECT_TRUE(dlg.FResultFileName.isEmpty());
    // A file that does not load says so.
    messages.clear();
    dlg.LoadSide(false, dir.filePath(QStringLiteral("none.yss")));
    EXPECT_EQ(messages.size(), 1);
    // The same structure on both sides: the document goes to the temporary folder, twice over.
    app::TClientSystem system(dir.filePath(QStringLiteral("prog")), dir.filePath(QStringLiteral("prog")));
    app::SetClientSystem(&system);
    // The second run finds the result of the first already in the temporary folder and must
    // replace it without a message.
    for (int run = 0; run < 2; ++run) {
        TProjectOpenFileDlg same;
        // One file is loaded into both sides, so the structures are bound to match and the dialog
        // closes as accepted.
        same.LoadSide(true, a);
        same.LoadSide(false, a);
        messages.clear();
        same.Button3->click();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        EXPECT_EQ(same.result(), int(QDialog::Accepted));
        EXPECT_EQ(QFileInfo(same.FResultFileName).fileName(), QStringLiteral("对比分析.xml"));
        EXPECT_TRUE(same.FResultFileName.startsWith(system.GetTempDir()));
        TCompareDocument back;
        EXPECT_TRUE(back.Load(same.FResultFileName));
    }
    // The client system is a local object, so the global pointer to it is cleared before it goes
    // out of scope.
    app::SetClientSystem(nullptr);
}

}  // namespace
}  // namespace qv::exchange
