// The grid export through a real tree-list grid, read back by openpyxl; the property box.

#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "app/grid/tree_list_rows.h"
#include "project_window/exports/grid_excel_export.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::app;
using namespace qv::project_window;

namespace {

// Exports small grids built in memory to .xlsx files and reads them back through a separate Python
// tool, so the cells are judged by a reader other than the code that wrote them. dump() runs that
// tool with the workbook's path, waits up to two minutes and parses its standard output; output
// that is not a JSON object comes back as an empty object, so lookups of expected values then
// fail. The exports report through a message box, which the tests answer with SetMessageAnswerer
// and release again afterwards. The property box tests need no workbook: they compare the text
// lines built for a node.
QJsonObject dump(const QString& path) {
    QProcess p;
    p.start("/usr/bin/python3", {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), "dump", path});
    p.waitForFinished(120000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace

// Column i of the grid lands i letters after B, because the values start in B while A1 holds the
// title. Sixteen columns are added and index 14 is hidden; the export closes the gap, so index 15
// moves up from Q to P.
TEST(GridExcelExport, FifteenColumnsCollapsedRowsAndNumbers) {
    TTreeListRows rows;
    TBudgetTreeList grid;
    grid.SetSource(&rows);
    // Number columns 3 to 6: fixed decimals, grouping, optional decimals, no format.
    const char* const formats[15] = {"", "", "0.00", "#,##0.00", "0.##", ""};
    // Only indexes 2 to 5 are number columns. The array spells out six formats and its other nine
    // entries are null pointers, which the text columns from index 6 on receive.
    for (int i = 0; i < 15; ++i) {
        TBudgetTreeListColumn* c = grid.AddColumn(i >= 2 && i <= 5 ? TColumnKind::Number : TColumnKind::Text,
                                                  QStringLiteral("列%1").arg(i + 1));
        c->SetDisplayFormat(formats[i]);
    }
    grid.Column(14)->SetVisible(false);
    grid.AddColumn(TColumnKind::Text, "末列");
    QStringList first;
    // One text per column in grid order, the hidden one included, so an index here means the same
    // column whatever is shown.
    for (int i = 0; i < 16; ++i) first << QString();
    first[0] = "010101001";
    first[1] = "平整场地";
    first[2] = "12.5";
    first[3] = "120070.656";
    // Two decimals round this to 120070.66, the value expected in E3: the cell keeps the rounded
    // figure, not the source text.
    first[4] = "3.14159";
    first[5] = "未计价";  // a number column's text that is no figure
    const TTreeListRow top = rows.Add(0, first);
    QStringList child = first;
    child[0] = "子目";
    child[2] = "";
    rows.Add(top, child);  // collapsed under its parent
    grid.ExpandNode(top, false);
    int messages = 0;
    SetMessageAnswerer([&](TMessageKind, const QString& caption, const QString& text) {
        // The comparison adds 1 only for the exact success caption and text, so other messages do
        // not disturb the count.
        messages += caption == "提示" && text == "导出成功!";
        return true;
    });
    QTemporaryDir dir;
    QString written, error;
    // The name asked for ends in .xls, but the export writes .xlsx and hands the real path back
    // through written, so the checks open that path.
    ASSERT_TRUE(ExportTreeListToExcel(grid, "分部分项", dir.filePath("grid.xls"), &error, &written))
        << error.toStdString();
    // The answerer refers to the local counter, so it has to be released before this test returns.
    SetMessageAnswerer({});
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(written, dir.filePath("grid.xlsx"));
    const QJsonObject sheet = dump(written)["sheets"].toArray()[0].toObject();
    EXPECT_EQ(sheet["name"].toString(), "Shee1");
    // The title's merge ends at J, ten cells wide, although the columns run on to P.
    EXPECT_EQ(sheet["merges"].toArray(), QJsonArray({"A1:J1"}));
    const QJsonObject cells = sheet["cells"].toObject();
    EXPECT_EQ(cells["A1"].toObject()["value"].toString(), "分部分项");
    EXPECT_EQ(cells["A1"].toObject()["font"].toString(), "楷体");
    EXPECT_EQ(cells["A1"].toObject()["size"].toDouble(), 16);
    EXPECT_EQ(cells["B2"].toObject()["value"].toString(), "列1");
    EXPECT_EQ(cells["P2"].toObject()["value"].toString(), "末列");  // 15 shown columns: B to P
    EXPECT_EQ(cells["B3"].toObject()["value"].toString(), "010101001");
    // Figures are number cells holding the value shown, in a format that shows it the same.
    struct TNumberCell {
        const char* cell;
        double value;
        const char* format;
    } numbers[] = {{"D3", 12.5, "0.00"}, {"E3", 120070.66, "#,##0.00"}, {"F3", 3.14, "General"}};
    // F3 comes from 3.14159 under 0.##: at most two decimals give 3.14, and since that display
    // format has no spreadsheet equivalent the cell stays General.
    for (const TNumberCell& n : numbers) {
        const QJsonObject c = cells[n.cell].toObject();
        EXPECT_EQ(c["type"].toString(), "n") << n.cell;
        EXPECT_DOUBLE_EQ(c["value"].toDouble(), n.value) << n.cell;
        EXPECT_EQ(c["format"].toString(), n.format) << n.cell;
    }
    EXPECT_EQ(cells["G3"].toObject()["type"].toString(), "s");
    EXPECT_EQ(cells["G3"].toObject()["value"].toString(), "未计价");
    EXPECT_EQ(cells["B4"].toObject()["value"].toString(), "子目");  // the collapsed row
    EXPECT_FALSE(cells.contains("D4"));                              // an empty number stays empty

    // A file that cannot be written: false with the reason, no success message.
    EXPECT_FALSE(ExportTreeListToExcel(grid, "x", dir.filePath("none/grid.xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PropertyBox, PairsCutsAndOddCounts) {
    QStringList box;
    AppendPropertyBox({PropertyEntry("fCode", "010101001"), PropertyEntry(QString(30, 'n'), "1"),
                       PropertyEntry("fName", QString(80, 'x'))},
                      box);
    // Three entries make two rows, the second with a blank right half; the borders above and below
    // bring the box to four lines.
    ASSERT_EQ(box.size(), 4);
    EXPECT_EQ(box[0], "+" + QString(145, '-') + "+");
    EXPECT_EQ(box[0].size(), 147);
    // A row matches the border's width: 2 + 70 + 3 + 70 + 2 = 147, for the left edge, a half, the
    // divider, the other half and the right edge.
    EXPECT_EQ(box[1].size(), 147);
    // Names fill exactly 25 characters: the 30 n's are cut to 25, while the 5 letters of fCode get
    // 20 spaces.
    EXPECT_TRUE(box[1].contains(QString(25, 'n') + "=1"));
    EXPECT_TRUE(box[1].startsWith("| fCode" + QString(20, ' ') + "=010101001"));
    // Each half is cut at 70 characters: 25 for the name and 1 for the equals sign leave room for
    // 44 of the 80 x's.
    EXPECT_EQ(box[2], "| " + ("fName" + QString(20, ' ') + "=" + QString(80, 'x')).left(70) + " | " + QString(70, ' ') + " |");
    EXPECT_EQ(box[3], box[0]);
}

TEST(GridExcelExport, BillGridProposesKeyDashTitleAndCancelExportsNothing) {
    TTreeListRows rows;
    TBudgetTreeList grid;
    grid.SetSource(&rows);
    grid.AddColumn(TColumnKind::Text, "编码");
    rows.Add(0, {"010101001"});
    QTemporaryDir dir;
    QStringList proposed, folders;
    // Takes the place of the save dialog; the empty path it returns counts as a cancel.
    auto cancel = [&](const QString&, const QString&, const QString& name, const QString& folder) {
        proposed << name;
        folders << folder;
        return QString();
    };
    EXPECT_FALSE(ExportBillGridToExcel(grid, true, "", "分部分项", ExportFolderOf(dir.filePath("工程.yss")), cancel));
    // With the flag false the export gives up before asking for a file, so proposed still holds
    // just the name from the call above.
    EXPECT_FALSE(ExportBillGridToExcel(grid, false, "A", "无页", dir.path(), cancel));
    // The name is key, dash, title; an empty key leaves the leading dash.
    EXPECT_EQ(proposed, QStringList("-分部分项"));
    EXPECT_EQ(folders, QStringList(dir.path()));  // the project's folder
    EXPECT_TRUE(ExportFolderOf(QString()).isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    SetMessageAnswerer([](TMessageKind, const QString&, const QString&) { return true; });
    const QString target = dir.filePath("bill.xlsx");
    EXPECT_TRUE(ExportBillGridToExcel(grid, true, "0101", "土石方", dir.path(),
                                      [&](const QString&, const QString&, const QString&, const QString&) {
                                          return target;
                                      }));
    SetMessageAnswerer({});
    const QJsonObject cells = dump(target)["sheets"].toArray()[0].toObject()["cells"].toObject();
    EXPECT_EQ(cells["A1"].toObject()["value"].toString(), "0101-土石方");
    EXPECT_EQ(cells["B3"].toObject()["value"].toString(), "010101001");
}

#include "model/nodes/basic_node.h"
#include "model/structure/joint_class.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "project_window/exports/node_properties.h"

TEST(PropertyBox, ABlankRowDumpsAnEmptyViewBoxAndTheDataHeader) {
    qv::model::TObjectNode node;
    node.Codeid = "0101";
    // A null View is the case under test: the listing must still print the view header and an
    // empty box.
    node.View.reset();
    QStringList lines;
    ListNodeProperties(&node, lines);
    const qsizetype view = lines.indexOf("| view");
    ASSERT_GE(view, 0);
    // No view: the border twice, then the data header.
    EXPECT_EQ(lines[view + 1], lines[view + 2]);
    EXPECT_EQ(lines[view + 3], "| data");
    EXPECT_TRUE(lines.join('\n').contains("fCodeid                  =0101"));
    node.View = std::make_unique<qv::model::TObjView>();
    node.View->Code = "010101001";
    node.View->Amount = 12.5;
    ListNodeProperties(&node, lines);
    EXPECT_TRUE(lines.join('\n').contains("famount                  =12.5"));
    EXPECT_TRUE(lines.join('\n').contains("fCode                    =010101001"));
}

TEST(GridExcelExport, TenderMaterialsSkipMissingLinesAndKeepTheirNumbers) {
    // The optionals start out empty and index 1 is left that way, as the missing line.
    std::vector<std::optional<TTenderMaterialLine>> lines(3);
    lines[0] = TTenderMaterialLine{"C0001", "水泥", "P.O 42.5", "t", 420.5, "guid-1", "", "", "", "", ""};
    lines[2] = TTenderMaterialLine{"C0003", "砂", "中砂", "m3", 88, "", "备注", "甲", "", "", ""};
    QTemporaryDir dir;
    SetMessageAnswerer([](TMessageKind, const QString&, const QString&) { return true; });
    ASSERT_TRUE(ExportTenderMaterialsToExcel(dir.filePath("m.xlsx"), lines));
    SetMessageAnswerer({});
    const QJsonObject sheet = dump(dir.filePath("m.xlsx"))["sheets"].toArray()[0].toObject();
    EXPECT_EQ(sheet["name"].toString(), "招标要求材料汇总");
    const QJsonObject cells = sheet["cells"].toObject();
    EXPECT_EQ(cells["G1"].toObject()["value"].toString(), "关联清单");
    // The number is the line's index plus one, not a count of rows written: index 2 gives 3 in A3,
    // where a running count would give 2.
    EXPECT_EQ(cells["A2"].toObject()["value"].toString(), "1");
    // This column depends on the sixth field: guid-1 gives 是, and the empty text of the other line
    // gives 否.
    EXPECT_EQ(cells["G2"].toObject()["value"].toString(), "是");
    EXPECT_DOUBLE_EQ(cells["F2"].toObject()["value"].toDouble(), 420.5);
    EXPECT_EQ(cells["A3"].toObject()["value"].toString(), "3");  // the missing second line leaves no row
    EXPECT_EQ(cells["G3"].toObject()["value"].toString(), "否");
    EXPECT_EQ(cells["I3"].toObject()["value"].toString(), "甲");
    EXPECT_FALSE(cells.contains("A4"));
}

TEST(PropertyBox, KindsAddTheirEntriesAndACollaborationNodeItsSection) {
    auto joined = [](const QStringList& lines) { return lines.join('\n'); };
    QStringList lines;
    // A resource node: its material entries; the audit view with its named dynamic values.
    qv::model::TBasicNode basic;
    basic.View = std::make_unique<qv::model::TObjView>();
    basic.dcCode = "DC01";
    basic.dcxs = 0.25;
    basic.Primary = true;
    basic.VsView = std::make_unique<qv::model::TObjVsView>(&basic);
    basic.VsView->Rgf = 3.5;
    basic.VsView->DynamicValues.Add("调差=12");
    ListNodeProperties(&basic, lines);
    EXPECT_TRUE(joined(lines).contains("fdcCode                  =DC01"));
    EXPECT_TRUE(joined(lines).contains("fdcxs                    =0.25"));
    EXPECT_TRUE(joined(lines).contains(QStringLiteral("fPrimary[1=是,0=否]")));
    const qsizetype audit = lines.indexOf(QStringLiteral("| vsview 审价对比"));
    ASSERT_GE(audit, 0);
    // Searching from the audit header on keeps a match in an earlier box from satisfying these
    // checks.
    const QString auditBox = lines.mid(audit).join('\n');
    EXPECT_TRUE(auditBox.contains("frgf                     =3.5"));
    EXPECT_TRUE(auditBox.contains(QStringLiteral("调差")));
    EXPECT_FALSE(joined(lines).contains(QStringLiteral("Joint")));

    // A structure node with a collaboration record: its section after the audit box, powers
    // as words; the last line is the time of the listing.
    qv::model::TStructNode unit;
    unit.View = std::make_unique<qv::model::TObjView>();
    unit.ClonefromInTemplate = 3;
    qv::model::TJointClass* j = unit.CreateJointClass();
    j->NodeGUID = "{NODE}";
    // The powers are bit flags; these two together are printed as 只读 编辑, one word for each with a
    // space between.
    j->Powers = qv::model::jpRead | qv::model::jpEdit;
    j->Editor.UserName = QStringLiteral("张三");
    ListNodeProperties(&unit, lines);
    EXPECT_TRUE(joined(lines).contains("ClonefromInTemplate      =3"));
    const qsizetype joint = lines.indexOf(QStringLiteral("| Joint Tesmor云工程"));
    // indexOf gives -1 for a line that is not there, so this fails for a missing section as well
    // as for a misplaced one.
    ASSERT_GT(joint, lines.indexOf(QStringLiteral("| vsview 审价对比")));
    const QString jointBox = lines.mid(joint).join('\n');
    EXPECT_TRUE(jointBox.contains("Join_GUID                ={NODE}"));
    EXPECT_TRUE(jointBox.contains(QStringLiteral("=只读 编辑")));
    EXPECT_TRUE(jointBox.contains(QStringLiteral("=张三")));
    // Box and header lines start with + or |, so a last line with neither stands outside the
    // boxes.
    EXPECT_FALSE(lines.last().startsWith('|'));
    EXPECT_FALSE(lines.last().startsWith('+'));
}

TEST(GridExcelExport, DisplayFormatsBecomeSpreadsheetFormatsOnlyWhereTheyShowTheSame) {
    struct Case {
        const char* display;
        const char* spreadsheet;
    } cases[] = {{"0.00", "0.00"}, {"#,##0.00", "#,##0.00"}, {"0", "0"}, {"#,##0", "#,##0"}, {"#.000", "#.000"},
                 // Optional decimals: the rounded figure in the general format shows the same.
                 {"0.##", ""}, {"#.###", ""}, {"", ""}, {"0.", ""},
                 // Literals and sections are the grid's own.
                 {"0.00元", ""}, {"0.00;-0.00", ""}};
    // An empty result means the figure gets no number format of its own. A spreadsheet shows 12
    // under 0.##, for instance, as 12. with a bare point.
    for (const Case& c : cases) EXPECT_EQ(SpreadsheetNumberFormat(c.display), c.spreadsheet) << c.display;
}
