// The index-table tools over index tables built in code on the real project document: the
// workbook export read back by openpyxl, the comparison across sub-projects, the source
// look-ups and the update of marks from real library files.

#include "app/windows/message_boxes.h"
#include "app/system/client_system.h"
#include "app/windows/share_data.h"
#include "model/content/obj_data.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "documents/records/index_table.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/part_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tools/pricing/index/compare_index_cost_table.h"
#include "tools/pricing/index/compare_index_cost_table_dlg.h"
#include "tools/pricing/index/index_marks_update.h"
#include "tools/pricing/index/index_sources.h"
#include "tools/pricing/index/index_table_export_dlg.h"
#include "tools/pricing/index/index_table_workbook.h"
#include "tools/pricing/index/index_tools.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QComboBox>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <tuple>

namespace qv::tools::pricing::test {

// Receives the workbook the export opens for the user.
class TUrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    // QDesktopServices finds this slot by its name, "open", and passes it one QUrl, so its name
    // and signature must stay as they are.
    void open(const QUrl& u) { Opened << u; }
};

namespace {

using documents::TCostTable;
using documents::TIndexTable;
using model::TStructNode;

// Creates the index table on first use and returns the same node's table afterwards, so a test can
// call it again and keep adding to it. It relies on SetUp having registered the index table class
// before any table is created.
TIndexTable* indexTableOf(TStructNode* ANode) {
    if (!ANode->HasIndexTable())
        ANode->CreateIndexTable();
    return dynamic_cast<TIndexTable*>(ANode->GetIndexTable());
}

// A cost table with the serial column and the given printed value columns A, B, ...
TCostTable* addTable(TIndexTable* AIndex, const QString& ACode, const QString& ATitle, int AColumns,
                     const std::vector<std::pair<QString, std::vector<QString>>>& ARows) {
    TCostTable* t = AIndex->CostTables()->Add();
    t->SetCode(ACode);
    t->SetTitle(ATitle);
    model::TBudgetColumn& set = t->Columns();
    // One more than the value columns, because index 0 is the serial column. With AColumns = 2 the
    // set holds the serial column and A and B at indexes 1 and 2.
    set.SetColumnCount(AColumns + 1);
    model::TColumn* serial = set.GetColumns(0);
    // The serial column is marked by its empty code. The comparison test relies on this when it
    // expects only the coded columns among the base captions.
    serial->fCode.clear();
    serial->fCaption = QStringLiteral("序号");
    serial->fVisible = true;
    serial->fColumnSize = 4;
    for (int c = 1; c <= AColumns; ++c) {
        model::TColumn* col = set.GetColumns(c);
        // Letters run from A for c = 1 to Z for c = 26, so a caller must not ask for more than 26
        // columns here. The workbook test adds its further columns itself for that reason.
        col->fCode = QString(QChar(u'A' + c - 1));
        col->fCaption = QStringLiteral("列%1").arg(c);
        col->fVisible = true;
        col->fColumnSize = 10;
        col->fColumnStyle = model::csString;
        // Odd columns are right-aligned and even ones centred, so neighbouring cells differ. The
        // workbook test reads this back as B3 right (c = 1) and C3 centre (c = 2), sheet column A
        // being the serial column.
        col->fAlignment = c % 2 ? model::taRightJustify : model::taCenter;
    }
    // The tree index is text such as "1-2", meaning the second child of "1". Values start at
    // column A and skip the serial column, so values[0] lands in A, and a short list leaves the
    // remaining cells as AddItem made them.
    for (const auto& [treeidx, values] : ARows) {
        documents::TCostTableItem* item = t->AddItem();
        item->fTreeidx = treeidx;
        for (size_t v = 0; v < values.size(); ++v)
            item->fValues[v] = values[v];
    }
    return t;
}

// Gives each test a fresh project file with the small sample project built in it, and clears the
// global dialog and message answerers afterwards.
class IndexTablesToolsTest : public ::testing::Test {
protected:
    // The classes have to be registered before the project is built, and the index table class
    // before a test calls indexTableOf.
    void SetUp() override {
        test_support::RegisterClassesOnce();
        documents::RegisterIndexTableClass();
        Small = test_support::BuildSmallProject(File);
    }
    // The answerers are global and the tests install lambdas that capture their own locals by
    // reference. Left in place, they would point at dead variables once the next test opens a
    // dialog or a message.
    void TearDown() override {
        app::SetDialogAnswerer({});
        app::SetMessageAnswerer({});
    }
    // Declared before Small, whose node pointers lead into this file's tree, so the file is built
    // first and destroyed last.
    documents::TProjectFile File;
    test_support::TSmallProject Small;
};

// Runs a script with the file as sys.argv[1] and returns the interpreter's exit code. Python exits
// with a nonzero code on an uncaught exception, so callers assert on 0 and print AOutput to show
// the reason.
int runPython(const QString& AScript, const QString& AFile, QString& AOutput) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), AScript, AFile});
    p.waitForFinished(60000);
    // Standard error is appended to the output so that a Python traceback reaches the failure
    // message of the test.
    AOutput = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

// Builds an index table with an overview and two cost tables, exports a selection and lets
// openpyxl report what the file holds. Reading it back with a separate library checks the stored
// file and not the writer's own idea of it.
TEST_F(IndexTablesToolsTest, TheWorkbookHoldsTheOverviewAndEveryPrintedColumn) {
    TStructNode* unit = Small.Units[0];
    TIndexTable* index = indexTableOf(unit);
    // Each entry uses the same text as its code and its caption, and SetValue then finds the entry
    // by that code, so AddItem has to come first.
    for (const auto& [code, value] : {std::pair{"工程名称", "办公楼"}, std::pair{"单方造价", "2100.5"}}) {
        index->Info()->AddItem(QString::fromUtf8(code), QString::fromUtf8(code), QString(), false);
        index->Info()->SetValue(QString::fromUtf8(code), QString::fromUtf8(value));
    }
    index->Info2()->SetContentText(QStringLiteral("框架结构\n六层"));
    std::vector<QString> wide(26);
    for (int v = 0; v < 26; ++v)
        wide[size_t(v)] = QStringLiteral("v%1").arg(v);
    addTable(index, QStringLiteral("T1"), QStringLiteral("宽表"), 26, {{QStringLiteral("1"), wide}, {QStringLiteral("2"), wide}});
    // 26 value columns and the serial column would be 27: three more printed columns come from
    // columns that read the same letters again.
    TCostTable* t = index->CostTables()->Items(0);
    const int base = t->Columns().GetColumnCount();
    // Grows the set from 27 to 30 columns, at indexes 27 to 29. These get their captions from the
    // index, so the first repeat reads "重复27" and lands in sheet column AB, the 28th.
    t->Columns().SetColumnCount(base + 3);
    for (int c = base; c < base + 3; ++c) {
        model::TColumn* col = t->Columns().GetColumns(c);
        // Reusing code A makes the column show the values of A again, so the sheet can grow past Z
        // although there are only 26 letters of values.
        col->fCode = QStringLiteral("A");
        col->fCaption = QStringLiteral("重复%1").arg(c);
        col->fVisible = true;
        col->fColumnSize = 6;
    }
    t->Columns().GetColumns(base + 2)->fVisible = false;  // 1 + 26 + 2 = 29 printed
    addTable(index, QStringLiteral("T2"), QStringLiteral("不导出"), 1, {{QStringLiteral("1"), {QStringLiteral("x")}}});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("指标.xlsx"));
    // The numbers select sheets: 0 is the overview and 1 the first cost table. T2 would be 2 and
    // is left out, which the list of sheet names confirms.
    ASSERT_TRUE(WriteIndexTableWorkbook(path, *index, {0, 1}));
    // Every print yields one output line, and the checks below address them by position. A print
    // added or removed here shifts the indexes of lines and the expected count of 12. Line breaks
    // inside a cell are replaced by a bar so that they do not split a line.
    const char* script = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
o = wb['工程概况']
print(sorted(str(r) for r in o.merged_cells.ranges))
# Widths are stored with the spreadsheet's cell padding (5 pixels of 7 per character).
print([round((o.column_dimensions[c].width - 5 / 7) * 2) / 2 for c in 'ABCDEF'])
print([o.row_dimensions[r].height for r in range(1, 7)])
print(o['A1'].value, o['A1'].font.sz, o['A1'].font.b, o['B2'].value, o['B3'].value, o['D4'].value)
print(o['A5'].value.replace('\n', '|'), o['A5'].alignment.vertical, o['A5'].alignment.horizontal)
print(o['A2'].border.left.style, o['A2'].border.right.style, o['F4'].border.right.style, o['C3'].border.top.style, o['B2'].font.sz)
m = o.page_margins
print(round(m.left * 72, 2), round(m.top * 72, 2), round(m.header * 72, 2))
s = wb['宽表']
print(s.max_column, s['A1'].value, s['A1'].font.sz, s['A3'].value, s['B3'].value, s['AB2'].value)
print(s.row_dimensions[1].height, s.row_dimensions[3].height, round((s.column_dimensions['B'].width - 5 / 7) * 2) / 2)
print(s['B3'].alignment.horizontal, s['C3'].alignment.horizontal, s['Z4'].alignment.vertical, s['AB4'].alignment.vertical)
print(s['A2'].border.left.style, s['B3'].border.left.style, s['AC4'].border.bottom.style, s['AC4'].border.right.style, s['B3'].font.sz)
)PY";
    QString out;
    ASSERT_EQ(runPython(QString::fromUtf8(script), path, out), 0) << out.toStdString();
    const QStringList lines = out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 12) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("['工程概况', '宽表']"));
    EXPECT_EQ(lines[1], QStringLiteral("['A1:F1', 'A5:F6']"));
    // The script takes the cell padding off each stored width and rounds to half a character, so
    // small conversion remainders do not matter.
    EXPECT_EQ(lines[2], QStringLiteral("[9.0, 21.5, 9.0, 21.5, 9.0, 12.5]"));
    EXPECT_EQ(lines[3], QStringLiteral("[49.5, 30.0, 30.0, 30.0, 273.0, 248.0]"));
    EXPECT_EQ(lines[4], QStringLiteral("一、工程概况 20.0 True 办公楼 1250.5 2100.5"));
    // The line break entered in the content text survives in the merged cell. The vertical
    // alignment is set explicitly, while the horizontal one is left general, which openpyxl
    // reports as None.
    EXPECT_EQ(lines[5], QStringLiteral("框架结构|六层 top None"));
    // The outer frame is thin and the inner lines are hair: A2 is thin on its left, F4 on its
    // right, both at the edge of the A to F block.
    EXPECT_EQ(lines[6], QStringLiteral("thin hair thin hair 11.0"));
    // The file format stores page margins in inches, so the script multiplies by 72 to compare
    // them in points.
    EXPECT_EQ(lines[7], QStringLiteral("38.27 70.86 36.85"));
    // 1 serial + 26 + 2 shown repeats: 29 columns, past Z (general alignment reads as None).
    EXPECT_EQ(lines[8], QStringLiteral("29 宽表 14.0 1 v0 重复27"));
    EXPECT_EQ(lines[9], QStringLiteral("49.5 24.75 15.0"));
    EXPECT_EQ(lines[10], QStringLiteral("right center center center"));
    // The same frame rule on the wide sheet. AC is the 29th and last printed column and row 4 the
    // last row, so AC4 is thin at the bottom and on the right, while B3 inside is hair.
    EXPECT_EQ(lines[11], QStringLiteral("thin hair thin thin 9.0"));
}

// Runs the export twice through answered dialogs: once with every sheet unchecked, once with the
// overview alone written over an existing file after a first No.
TEST_F(IndexTablesToolsTest, TheExportDialogWritesTheCheckedSheetsAndKeepsTheOldFileOnNo) {
    TStructNode* unit = Small.Units[0];
    TIndexTable* index = indexTableOf(unit);
    addTable(index, QStringLiteral("T1"), QStringLiteral("造价"), 2, {{QStringLiteral("1"), {QStringLiteral("a"), QStringLiteral("b")}}});
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("out.xls"));
    // A chosen name ending in .xls is written as .xlsx, so the old file, the overwrite question
    // and the opened link all concern this path and not the chosen one.
    const QString target = chosen + QLatin1Char('x');
    // None checked: confirmed, nothing written, no file dialog.
    int fileDialogs = 0;
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* dlg = qobject_cast<TIndexTable_ExprotExcelDlg*>(d)) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导出Excel"));
            // The list holds the overview at index 0 and then the cost tables, here just one.
            EXPECT_EQ(dlg->lstTables->topLevelItemCount(), 2);
            for (int i = 0; i < dlg->lstTables->topLevelItemCount(); ++i)
                dlg->lstTables->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            return int(QDialog::Accepted);
        }
        // Any other dialog counts as a file dialog and is cancelled, so the zero below proves that
        // confirming an empty selection stops before asking for a name.
        ++fileDialogs;
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(ExportIndexTableToExcel(&File, unit, *index));
    EXPECT_EQ(fileDialogs, 0);

    // Only the overview, into an existing file: No asks again, Yes writes beside and renames.
    QTemporaryDir home;
    // The share data is a global pointer to a local object. The folder, the system and the share
    // data are declared in this order because each is used by the next, and the pointer is reset
    // below before they go out of scope.
    app::TClientSystem system(home.path(), home.path());
    app::TShareData share(system);
    app::SetShareData(&share);
    {
        // The inner block closes the file, so its content is on disk and the handle is released
        // before the export replaces it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Queued replies to the overwrite question: No first, then Yes. Once the queue is empty the
    // answer is No, and the check on the number of questions would reveal any extra one.
    std::vector<bool> answers = {false, true};
    QStringList questions;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        questions << text;
        const bool a = answers.empty() ? false : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return a;
    });
    QStringList proposed;
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* dlg = qobject_cast<TIndexTable_ExprotExcelDlg*>(d)) {
            // Unchecks the cost table at index 1 and leaves the overview checked, so the workbook
            // must end up with a single sheet.
            dlg->lstTables->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
            return int(QDialog::Accepted);
        }
        auto* files = qobject_cast<QFileDialog*>(d);
        if (!files)
            return int(QDialog::Rejected);
        // The proposed name has to be read before selectFile replaces the selection. This step
        // runs twice, because No brings the save dialog back.
        proposed << QFileInfo(files->selectedFiles().value(0)).fileName();
        files->selectFile(chosen);
        // accept is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own acceptance still runs and sets the result returned
        // next.
        static_cast<QDialog*>(files)->accept();
        return files->result();
    });
    TUrlSink sink;
    // Sends file links to the sink instead of starting a spreadsheet program. The handler is
    // removed right after the export, since Qt would otherwise keep pointing at a sink that dies
    // with this test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");
    EXPECT_TRUE(ExportIndexTableToExcel(&File, unit, *index));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    app::SetShareData(nullptr);
    EXPECT_EQ(proposed, (QStringList{QStringLiteral("单位工程1-指标分析.xlsx"), QStringLiteral("单位工程1-指标分析.xlsx")}))
        << "No shows the save dialog again with the same name";
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], QStringLiteral("文件“") + target + QStringLiteral("”已经存在，是否覆盖!"));
    // One link for two rounds of the save dialog: the workbook is opened only after it was really
    // written.
    ASSERT_EQ(sink.Opened.size(), 1);
    EXPECT_EQ(sink.Opened[0].toLocalFile(), target);
    QString out;
    // The old content was the plain text "old", which openpyxl cannot load, so a successful read
    // also proves that the file was replaced.
    ASSERT_EQ(runPython(QStringLiteral("import sys, openpyxl; print(openpyxl.load_workbook(sys.argv[1]).sheetnames)"),
                        target, out), 0)
        << out.toStdString();
    EXPECT_EQ(out.trimmed(), QStringLiteral("['工程概况']"));
}

// Compares column B of the root's table with the tables of the same code below it, then drops the
// empty rows and checks which column the choice opens on.
TEST_F(IndexTablesToolsTest, TheComparisonSetsTheSubProjectsBesideTheTable) {
    // Root > two single projects; the first has two trades, the second none.
    TStructNode* root = File.StructRoot();
    TStructNode* s1 = Small.Units[0];
    TStructNode* s2 = Small.Units[1];
    s1->Codeid = QStringLiteral("D1");
    s2->Codeid = QStringLiteral("D2");
    TStructNode* t1 = s1->AddStructNode(model::saPro);
    TStructNode* t2 = s1->AddStructNode(model::saPro);
    t1->Codeid = QStringLiteral("Z1");
    t2->Codeid = QStringLiteral("Z2");
    // In pre-order the positions are 0 for "1", 1 for "1-1", 2 for "1-2", 3 for "2", 4 for "2-1"
    // and 5 for "3". Column B mixes figures, zeros, an empty text and the non-number "abc" to
    // exercise the removal of rows.
    const std::vector<std::pair<QString, std::vector<QString>>> rows = {
        {QStringLiteral("1"), {QStringLiteral("土建"), QStringLiteral("100")}},
        {QStringLiteral("1-1"), {QStringLiteral("基础"), QStringLiteral("0")}},
        {QStringLiteral("1-2"), {QStringLiteral("主体"), QStringLiteral("60")}},
        {QStringLiteral("2"), {QStringLiteral("安装"), QStringLiteral("0")}},
        {QStringLiteral("2-1"), {QStringLiteral("电气"), QStringLiteral("")}},
        {QStringLiteral("3"), {QStringLiteral("其他"), QStringLiteral("abc")}},
    };
    TCostTable* table = addTable(indexTableOf(root), QStringLiteral("ZB1"), QStringLiteral("单方"), 2, rows);
    addTable(indexTableOf(t1), QStringLiteral("ZB1"), QStringLiteral("单方"), 2,
             {{QStringLiteral("1"), {QStringLiteral(""), QStringLiteral("11")}},
              {QStringLiteral("1-1"), {QStringLiteral(""), QStringLiteral("12")}}});
    // All three rows carry the tree index "9", which the root's table does not have. Their values
    // can only turn up in the comparison if rows are matched by position, as the 22 in the second
    // row shows.
    addTable(indexTableOf(s1), QStringLiteral("ZB1"), QStringLiteral("单方"), 2,
             {{QStringLiteral("9"), {QStringLiteral(""), QStringLiteral("21")}},
              {QStringLiteral("9"), {QStringLiteral(""), QStringLiteral("22")}},
              {QStringLiteral("9"), {QStringLiteral(""), QStringLiteral("23")}}});
    // A table under another code is not taken, so Z2 keeps a column whose cells are empty.
    addTable(indexTableOf(t2), QStringLiteral("OTHER"), QStringLiteral("别的"), 2, {});

    TCompareIndexModel m(root, table);
    EXPECT_EQ(m.Caption(), QStringLiteral("经济指标【单方】水平对比"));
    EXPECT_EQ(m.BaseCaptions(), (QStringList{QStringLiteral("列1"), QStringLiteral("列2")})) << "the serial column has no code";
    EXPECT_EQ(m.DefaultChoice(), 0);
    // The first argument is an index into the base captions, so 1 compares "列2". The three bands
    // are the base table and one for each single project.
    m.Build(1, false);
    ASSERT_EQ(m.Bands().size(), 3u);
    EXPECT_TRUE(m.Bands()[0].Fixed);
    EXPECT_EQ(m.Bands()[1].Caption, QStringLiteral("单位工程1"));
    QStringList captions;
    for (const TCompareColumn& c : m.Columns())
        captions << c.Caption;
    // Within a project's band the trades come before the project itself: Z1, Z2, then D1. D2 has
    // neither trades nor a table and still gets its column.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("A列1"), QStringLiteral("B列2"), QStringLiteral("Z1-B列2"),
                                     QStringLiteral("Z2-B列2"), QStringLiteral("D1-B列2"), QStringLiteral("D2-B列2")}));
    // Rows by position in pre-order; a table that is missing or shorter leaves cells empty.
    const std::vector<TCompareRow*> order = m.RowsInOrder();
    ASSERT_EQ(order.size(), 6u);
    ASSERT_EQ(m.Rows().size(), 3u);
    EXPECT_EQ(m.Rows()[0]->Children.size(), 2u);
    // Second row, "1-1": the base values 基础 and 0, then 12 from the second row of Z1, nothing for
    // Z2, 22 from the second row of D1 and nothing for D2.
    EXPECT_EQ(order[1]->Values, (std::vector<QString>{QStringLiteral("基础"), QStringLiteral("0"), QStringLiteral("12"),
                                                       QString(), QStringLiteral("22"), QString()}));
    EXPECT_EQ(order[3]->Values[4], QStringLiteral("")) << "the single project has three rows";
    // Only the drawing suppresses the zero; the value stored in the row is still "0", as the check
    // on its values shows.
    EXPECT_EQ(m.ShownText(*order[1], 1), QString()) << "a 0 is drawn empty";

    // Empty compared values go, parents with children stay, a parent left without any goes.
    m.RemoveEmptyRows();
    // The rows are fetched anew, because order may hold pointers to rows that were just removed.
    // The base table's value decides: "1-1" goes for its 0 although Z1 has 12 and D1 has 22. "2-1"
    // is empty and goes, which leaves "2" childless with a 0, so it goes too, and "3" goes since
    // "abc" is no figure.
    QStringList left;
    for (const TCompareRow* r : m.RowsInOrder())
        left << r->Treeidx;
    EXPECT_EQ(left, (QStringList{QStringLiteral("1"), QStringLiteral("1-2")}));

    // FZZBQ opens on the last base column; a node without sub-projects shows the base only.
    table->SetCode(QStringLiteral("FZZBQ"));
    // The second project has no sub-projects, yet the table passed in is still the root's, so its
    // two base columns are all that can be shown.
    TCompareIndexModel last(s2, table);
    EXPECT_EQ(last.DefaultChoice(), 1);
    last.Build(1, true);
    EXPECT_EQ(last.Columns().size(), 2u);
    EXPECT_EQ(last.Bands().size(), 1u);
    EXPECT_FALSE(last.Bands()[0].Fixed);
}

// Drives the window from inside the dialog answerer: it changes the compared column, analyses,
// exports, and the written workbook is then read back.
TEST_F(IndexTablesToolsTest, TheComparisonWindowIsReadOnlyAndExports) {
    TStructNode* root = File.StructRoot();
    Small.Units[0]->Codeid = QStringLiteral("D1");
    TCostTable* table = addTable(indexTableOf(root), QStringLiteral("ZB1"), QStringLiteral("单方"), 3,
                                 {{QStringLiteral("1"), {QStringLiteral("土建"), QStringLiteral("5"), QStringLiteral("0")}},
                                  {QStringLiteral("2"), {QStringLiteral("安装"), QStringLiteral("6"), QStringLiteral("7")}}});
    // Only column C is filled in the sub-project, so its figures appear once the third column is
    // compared.
    addTable(indexTableOf(Small.Units[0]), QStringLiteral("ZB1"), QStringLiteral("单方"), 3,
             {{QStringLiteral("1"), {QString(), QString(), QStringLiteral("8")}},
              {QStringLiteral("2"), {QString(), QString(), QStringLiteral("9")}}});
    QTemporaryDir dir;
    QTemporaryDir home;
    app::TClientSystem system(home.path(), home.path());
    app::TShareData share(system);
    app::SetShareData(&share);
    const QString chosen = dir.filePath(QStringLiteral("cmp.xls"));
    QStringList infos;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& t) {
        infos << t;
        return true;
    });
    int shown = 0;
    // The answerer is entered again while it is still running: the click on the export button
    // below opens the file dialog from within the first call. The branches therefore tell the
    // dialogs apart by type, and only the comparison window raises the counter.
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* dlg = qobject_cast<TCompareIndexCostTableDlg*>(d)) {
            ++shown;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("经济指标【单方】水平对比"));
            EXPECT_EQ(dlg->cbCompareColumn->currentIndex(), 1);
            QAbstractItemModel* model = dlg->lstCompare->model();
            EXPECT_EQ(model->rowCount(), 2);
            EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
            EXPECT_EQ(dlg->lstCompare->editTriggers(), QAbstractItemView::NoEditTriggers);
            // The third column compared: row 1's 0 is removed.
            dlg->cbCompareColumn->setCurrentIndex(2);
            dlg->btnAnalyse->click();
            // Row "1" goes because the base table has 0 in column C, even though the sub-project
            // holds 8 there. The model pointer taken earlier is still in use here, so the analysis
            // must refill the same model and not replace it.
            EXPECT_EQ(model->rowCount(), 1);
            // The base columns take indexes 0 to 2, so index 3 is the first compared column.
            EXPECT_EQ(model->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("D1-C列3"));
            dlg->btnExport->click();
            return int(QDialog::Accepted);
        }
        if (auto* files = qobject_cast<QFileDialog*>(d)) {
            EXPECT_EQ(QFileInfo(files->selectedFiles().value(0)).fileName(), QStringLiteral("ZB1-单方水平对比分析表.xlsx"));
            files->selectFile(chosen);
            static_cast<QDialog*>(files)->accept();
            return files->result();
        }
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(CompareIndexCostTable(root, table));
    app::SetShareData(nullptr);
    EXPECT_EQ(shown, 1);
    // Exactly one message: the target does not exist yet, so no overwrite question comes before
    // the success note.
    EXPECT_EQ(infos, QStringList{QStringLiteral("导出成功!")});
    QString out;
    // Row 1 holds the title, row 2 the captions and row 3 the one remaining data row. Captions
    // start in B, so the base columns are B to D and the compared one is E, which gives 7 in D3
    // and 9 in E3.
    ASSERT_EQ(runPython(QStringLiteral("import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1]).active\n"
                                       "print(s['A1'].value, s['B2'].value, s['E2'].value, s['B3'].value, s['D3'].value, s['E3'].value)"),
                        chosen + QLatin1Char('x'), out), 0)
        << out.toStdString();
    EXPECT_EQ(out.trimmed(), QStringLiteral("ZB1-单方 A列1 D1-C列3 安装 7 9"));
}

// Checks two look-ups: bills by index item, gathered under their page and division, and summary
// materials by index code.
TEST_F(IndexTablesToolsTest, SourcesShowSharedDivisionsOnceWithSummedQuantities) {
    TStructNode* unit = Small.Units[0];
    model::TSheetNode* page = unit->GetSheetNodes(0);
    // A division holding the page's first two bills.
    auto part = std::make_unique<model::TPartNode>();
    part->Attrib = model::saPart;
    part->View->Name = QStringLiteral("土方工程");
    // The plain pointer is taken before the node is moved into the page, because part is empty
    // afterwards.
    model::TObjectNode* division = part.get();
    page->InsertNode(0, std::move(part));
    std::vector<model::TBillNode*> bills;
    // The division sits at index 0, so each pass moves the node at index 1 into it. The page
    // shrinks by one every time and the loop ends when only the division is left. Appending at the
    // end keeps the bills in their order.
    while (page->NodeCount() > 1) {
        auto* b = dynamic_cast<model::TBillNode*>(page->Nodes(1));
        ASSERT_TRUE(b);
        bills.push_back(b);
        b->MoveToParent(division, division->NodeCount());
    }
    ASSERT_EQ(bills.size(), 2u);
    bills[0]->IndexItem = QStringLiteral("土方");
    bills[1]->IndexItem = QStringLiteral("土方");
    bills[0]->View->Amount = 100;
    bills[1]->View->Amount = 250.5;
    const TIndexSourceRows rows = BuildIndexItemSource(unit, QStringLiteral("土方"));
    ASSERT_EQ(rows.size(), 1u) << "the page is the one top row";
    const TIndexSourceRow* div = rows[0]->Children.size() == 1 ? rows[0]->Children[0].get() : nullptr;
    ASSERT_TRUE(div);
    EXPECT_EQ(div->Name, QStringLiteral("土方工程"));
    ASSERT_EQ(div->Children.size(), 2u);
    // 100 + 250.5 = 350.5. The page shows the same sum, so a bill is counted once on each level
    // above it.
    EXPECT_EQ(div->Quantity, QStringLiteral("350.5"));
    EXPECT_EQ(rows[0]->Quantity, QStringLiteral("350.5"));

    model::TBasicList* summary = model::SummaryOf(File.StructRoot());
    ASSERT_TRUE(summary && summary->GetItemCount() > 1);
    // Stored in small letters and searched in capitals, so the look-up must ignore case. The
    // reported position counts from 1: the line at index 1 is position 2.
    summary->GetItems(1)->dcCode = QStringLiteral("gj01");
    const auto found = BuildBulkMaterialSource(File.StructRoot(), QStringLiteral("GJ01"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Position, 2);
}

// Checks the two look-up keys without a project: the norm item code with its marks removed, and
// the material key built from the conditions that are switched on.
TEST(IndexMarksTest, RationCodesLoseEveryMarkAndMaterialKeysFollowTheConditions) {
    EXPECT_EQ(RationSearchCode(QStringLiteral("换A1-1换")), QStringLiteral("A1-1"));
    EXPECT_EQ(RationSearchCode(QStringLiteral("A1-换1")), QStringLiteral("A1-1"));
    TIndexMarkOptions o;
    o.MaterialCode = true;
    o.MaterialName = true;
    TMaterialIndex index(o);
    index.Add({QStringLiteral("c1"), QStringLiteral("水泥"), QStringLiteral("32.5"), QStringLiteral("t")}, 4);
    index.Add({QStringLiteral("C1"), QStringLiteral("水泥"), QStringLiteral("42.5"), QStringLiteral("kg")}, 9);
    // Find returns a view and not a container, so the hits are copied into a vector for the
    // comparison. Both entries match because code and name are the only conditions on.
    const std::span<const int> hits = index.Find({QStringLiteral("C1"), QStringLiteral("水泥"), {}, {}});
    EXPECT_EQ(std::vector<int>(hits.begin(), hits.end()), (std::vector<int>{4, 9}))
        << "library order, case ignored, spec and unit off";
    EXPECT_TRUE(index.Find({QStringLiteral("C1"), QStringLiteral("砂"), {}, {}}).empty());
    TIndexMarkOptions none;
    // Switching off the code is enough to make the index inactive, so the name and unit conditions
    // are off by default.
    none.MaterialCode = false;
    EXPECT_FALSE(TMaterialIndex(none).Active()) << "every condition off: the step does nothing";
}

// Builds a bill, a norm item and a material library on disk, indexes them in a database and runs
// the whole update over the sample project. Each library gives one index mark and one factor to
// look for.
TEST_F(IndexTablesToolsTest, TheUpdateWritesMarksFromRealLibraries) {
    qv::test::TLibraryClasses classes;
    QTemporaryDir dir;
    // A bill library: the 9-character code of the project's bills, and a name entry.
    qv::test::TLibraryBuilder bills(model::ftBill);
    model::TSheetNode* bp = bills.AddPage(bills.Root(), QStringLiteral("土石方"));
    auto* lb = dynamic_cast<model::TBillNode*>(
        bills.AddLine(bp, model::saBill, QStringLiteral("010101001"), QStringLiteral("挖一般土方"), QStringLiteral("m3")));
    ASSERT_TRUE(lb);
    lb->IndexItem = QStringLiteral("土方量");
    lb->BillFactor = 0.5;
    ASSERT_TRUE(bills.Save(dir.filePath(QStringLiteral("b.qdk"))));
    qv::test::TLibraryBuilder rations(model::ftRation);
    model::TSheetNode* rp = rations.AddPage(rations.Root(), QStringLiteral("土方"));
    auto* lr = dynamic_cast<model::TRationNode*>(rations.AddLine(rp, model::saRation, QStringLiteral("A1-111"),
                                                                 QStringLiteral("人工挖土方"), QStringLiteral("100m3")));
    ASSERT_TRUE(lr);
    lr->IndexItem = QStringLiteral("挖土");
    lr->RationFactor = 100;
    ASSERT_TRUE(rations.Save(dir.filePath(QStringLiteral("r.dek"))));
    qv::test::TLibraryBuilder basics(model::ftBasic);
    model::TSheetNode* cp = basics.AddPage(basics.Root(), QStringLiteral("材料"));
    // The library writes the code as "c0111" while the project has "C0111", so this entry is found
    // only if case is ignored.
    auto* lc = dynamic_cast<model::TBasicNode*>(
        basics.AddLine(cp, model::saCL, QStringLiteral("c0111"), QStringLiteral("水泥 32.5"), QStringLiteral("t")));
    ASSERT_TRUE(lc);
    lc->dcCode = model::TNodeText(QStringLiteral("SN"));
    lc->dcxs = 1000;
    ASSERT_TRUE(basics.Save(dir.filePath(QStringLiteral("c.clk"))));

    documents::TBudgetDataBase db;
    db.SetDataBaseDir(dir.path());
    for (const char* file : {"b.qdk", "r.dek", "c.clk"}) {
        auto item = std::make_unique<documents::TDataBaseItem>(&db);
        item->Style = documents::TDataBaseitemType(4);
        item->Name = QString::fromLatin1(file);
        item->SetLocalFileName(QString::fromLatin1(file));
        // AddItem takes over the item and returns it. Its index has to be loaded here, before the
        // update runs, for its entries to be found.
        ASSERT_TRUE(db.AddItem(std::move(item))->LoadDataIndex());
    }
    // The first unit's first bill keeps its item when only blanks are updated; its second
    // norm item carries a mark "换" in its code.
    model::TBillNode* kept = dynamic_cast<model::TBillNode*>(Small.FirstBill);
    ASSERT_TRUE(kept);
    // A bill that already has an index item. With BillsOnlyBlank set the update must pass over it,
    // which makes 7 of the 8 bills.
    kept->IndexItem = QStringLiteral("自定");
    for (TStructNode* u : Small.Units)
        u->BidStr.clear();
    auto* ration = dynamic_cast<model::TRationNode*>(Small.FirstRation);
    // Without the mark the code reads "A1-111", which is the entry saved in the norm item library.
    ration->View->Code = QStringLiteral("A1-1换11");
    if (ration->Data())
        ration->Data()->Code.clear();
    ration->Bid.clear();

    TIndexMarkOptions o;
    o.BillsOnlyBlank = true;
    TIndexMarkUpdater updater(File, &db, o);
    std::vector<int> positions;
    updater.OnProgress = [&](int p, int) { positions.push_back(p); };
    const TIndexMarkCounts counts = updater.Run();
    EXPECT_EQ(kept->IndexItem, QStringLiteral("自定"));
    EXPECT_EQ(counts.Bills, 7) << "eight bills, one kept";
    auto* other = dynamic_cast<model::TBillNode*>(Small.Units[1]->GetSheetNodes(0)->Nodes(0));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->IndexItem, QStringLiteral("土方量"));
    // The factor is carried over together with the index item, not just the item itself.
    EXPECT_DOUBLE_EQ(other->BillFactor, 0.5);
    EXPECT_EQ(ration->IndexItem, QStringLiteral("挖土")) << "the mark 换 is searched without";
    EXPECT_DOUBLE_EQ(ration->RationFactor, 100);
    EXPECT_EQ(counts.Rations, 1);
    model::TBasicItem* cement = test_support::SummaryLineOf(model::SummaryOf(File.StructRoot()), QStringLiteral("C0111"));
    ASSERT_TRUE(cement);
    EXPECT_EQ(cement->dcCode, QStringLiteral("SN"));
    EXPECT_DOUBLE_EQ(cement->dcxs, 1000);
    EXPECT_EQ(counts.Resources, 1);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 200);
    EXPECT_EQ(IndexMarkResultText(counts), QStringLiteral("完成,清单:7 定额:1 工料机:1 "));

    // Without a database nothing is looked up.
    TIndexMarkUpdater blind(File, nullptr, TIndexMarkOptions{});
    const TIndexMarkCounts zero = blind.Run();
    // A null database is allowed: the run finishes and reports zero for each kind.
    EXPECT_EQ(IndexMarkResultText(zero), QStringLiteral("完成,清单:0 定额:0 工料机:0 "));
}

// Covers an entry that is indexed but can no longer be read, several materials on one page, and
// the effect of the name condition.
TEST_F(IndexTablesToolsTest, MaterialsSkipEntriesThatCannotBeReadAndShareAPage) {
    qv::test::TLibraryClasses classes;
    QTemporaryDir dir;
    // Writes a material library with one page and returns false if a line cannot be created or the
    // save fails. A code starting with R becomes a labour line, every other code a material line.
    auto library = [&](const char* AFile, const std::vector<std::tuple<QString, QString, QString, double>>& AEntries) {
        qv::test::TLibraryBuilder lib(model::ftBasic);
        model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("材料"));
        for (const auto& [code, name, dc, factor] : AEntries) {
            auto* n = dynamic_cast<model::TBasicNode*>(lib.AddLine(page, code.startsWith(u'R') ? model::saRG : model::saCL,
                                                                   code, name, QStringLiteral("t")));
            if (!n)
                return false;
            n->dcCode = model::TNodeText(dc);
            n->dcxs = factor;
        }
        return lib.Save(dir.filePath(QString::fromLatin1(AFile)));
    };
    // The first library's entry of C0112 comes first but its file is gone once indexed; the
    // second library holds three entries on one page.
    ASSERT_TRUE(library("a.clk", {{QStringLiteral("C0112"), QStringLiteral("水泥 32.5"), QStringLiteral("坏"), 9}}));
    ASSERT_TRUE(library("b.clk", {{QStringLiteral("c0112"), QStringLiteral("水泥 32.5"), QStringLiteral("SN"), 2},
                                  {QStringLiteral("R00001"), QStringLiteral("综合工日"), QStringLiteral("RG"), 3},
                                  {QStringLiteral("C0121"), QStringLiteral("砂子"), QStringLiteral("SZ"), 4}}));
    documents::TBudgetDataBase db;
    db.SetDataBaseDir(dir.path());
    for (const char* file : {"a.clk", "b.clk"}) {
        auto item = std::make_unique<documents::TDataBaseItem>(&db);
        item->Style = documents::TDataBaseitemType(4);
        item->Name = QString::fromLatin1(file);
        item->SetLocalFileName(QString::fromLatin1(file));
        ASSERT_TRUE(db.AddItem(std::move(item))->LoadDataIndex());
    }
    // Deleted only after its index was loaded, so the database still lists the entry for C0112
    // although its page cannot be read. The update has to go on to the entry in b.clk.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("a.clk"))));

    model::TBasicList* summary = model::SummaryOf(File.StructRoot());
    TIndexMarkOptions o;
    // Leaves only the materials step, so the other counts cannot interfere.
    o.Bills = o.Rations = false;
    o.MaterialName = true;
    // Remembered before the run, as C0121 must keep its own factor: its code matches, but the
    // library calls it 砂子.
    const double sandFactor = test_support::SummaryLineOf(summary, QStringLiteral("C0121"))->dcxs;
    const TIndexMarkCounts counts = TIndexMarkUpdater(File, &db, o).Run();
    // C0112 and R00001 of the whole project. The unit's own line of R00001 is filled as well, as
    // checked further down, but does not add to the count.
    EXPECT_EQ(counts.Resources, 2);
    struct TCase {
        const char* Code;
        const char* Dc;
        double Factor;
    };
    // C0121 is named otherwise in the library: with "材料名称" on it is not matched.
    for (const TCase& c : {TCase{"C0112", "SN", 2}, TCase{"R00001", "RG", 3}, TCase{"C0121", "", sandFactor}}) {
        model::TBasicItem* item = test_support::SummaryLineOf(summary, QString::fromLatin1(c.Code));
        ASSERT_TRUE(item) << c.Code;
        EXPECT_EQ(item->dcCode, QString::fromUtf8(c.Dc)) << c.Code;
        EXPECT_DOUBLE_EQ(item->dcxs, c.Factor) << c.Code;
    }
    // The unit's own line of the labour takes the whole project's settings.
    model::TBasicItem* unitLabour = test_support::SummaryLineOf(model::SummaryOf(Small.Units[0]), QStringLiteral("R00001"));
    ASSERT_TRUE(unitLabour);
    EXPECT_EQ(unitLabour->dcCode, QStringLiteral("RG"));

    // With code, name and unit off the step changes nothing, even with "规格型号" on.
    for (int i = 0; i < summary->GetItemCount(); ++i)
        summary->GetItems(i)->dcCode.clear();
    TIndexMarkOptions off = o;
    // Clearing the codes first matters, since the earlier run filled them and an unchanged summary
    // could not be told from a rewritten one. The specification alone does not make the step
    // active.
    off.MaterialCode = off.MaterialName = off.MaterialUnit = false;
    off.MaterialSpec = true;
    EXPECT_EQ(TIndexMarkUpdater(File, &db, off).Run().Resources, 0);
    for (int i = 0; i < summary->GetItemCount(); ++i)
        EXPECT_TRUE(summary->GetItems(i)->dcCode.isEmpty());
}

// Damages one page of a library after it was indexed and checks that a material moves on to its
// next entry, while one without another entry stays as it was.
TEST_F(IndexTablesToolsTest, MaterialsFallBackToLaterEntriesOnOtherPages) {
    qv::test::TLibraryClasses classes;
    QTemporaryDir dir;
    // One library of three pages; the first page is damaged after indexing. C0111 is also on
    // the third page, which no item's first entry names.
    qv::test::TLibraryBuilder lib(model::ftBasic);
    // Each inner list is one page of codes with their index codes. C0111 stands on the first and
    // the third page, C0112 on the first alone.
    const std::vector<std::vector<std::pair<QString, QString>>> pages{
        {{QStringLiteral("C0111"), QStringLiteral("P1")}, {QStringLiteral("C0112"), QStringLiteral("P1b")}},
        {{QStringLiteral("C0121"), QStringLiteral("P2c")}, {QStringLiteral("R00001"), QStringLiteral("P2r")}},
        {{QStringLiteral("c0111"), QStringLiteral("P3")}}};
    for (size_t p = 0; p < pages.size(); ++p) {
        model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("材料%1").arg(p));
        for (const auto& [code, dc] : pages[p]) {
            auto* n = dynamic_cast<model::TBasicNode*>(lib.AddLine(page, code.startsWith(u'R') ? model::saRG : model::saCL,
                                                                   code, QStringLiteral("材料"), QStringLiteral("t")));
            ASSERT_TRUE(n);
            n->dcCode = model::TNodeText(dc);
            // The factor tells the pages apart: 2 on the first, 3 on the second, 4 on the third. A
            // line that ends with 4 was therefore filled from the third page.
            n->dcxs = double(p + 2);
        }
    }
    const QString file = dir.filePath(QStringLiteral("m.clk"));
    ASSERT_TRUE(lib.Save(file));
    documents::TBudgetDataBase db;
    db.SetDataBaseDir(dir.path());
    auto item = std::make_unique<documents::TDataBaseItem>(&db);
    item->Style = documents::TDataBaseitemType(4);
    item->Name = QStringLiteral("m.clk");
    item->SetLocalFileName(QStringLiteral("m.clk"));
    documents::TDataBaseItem* added = db.AddItem(std::move(item));
    ASSERT_TRUE(added->LoadDataIndex());
    const documents::TDataIndex& index = *added->DataIndex;
    QString firstPage;
    // C0112 occurs once in the library, so the block name of its index entry identifies the first
    // page, whatever name the save gave it.
    for (int k = 0; k < index.GetItemCount(); ++k)
        if (index.GetItems(k)->Code == QStringLiteral("C0112"))
            firstPage = index.GetItems(k)->BlockName;
    ASSERT_FALSE(firstPage.isEmpty());
    // Turns the block name into a path in the stored file: the first character is dropped,
    // backslashes become slashes and the root is put in front.
    const QString stream = QStringLiteral("root/") + firstPage.mid(1).replace(u'\\', u'/');
    ASSERT_TRUE(qv::test::ReplaceStoredStream(file, stream, QByteArray("damaged page")));

    model::TBasicList* summary = model::SummaryOf(File.StructRoot());
    model::TBasicItem* labour = test_support::SummaryLineOf(summary, QStringLiteral("R00001"));
    model::TBasicItem* onlyDamaged = test_support::SummaryLineOf(summary, QStringLiteral("C0112"));
    ASSERT_TRUE(labour && onlyDamaged);
    // With MaterialsOnlyBlank set this line must be skipped, even though the second page has a
    // readable entry for it.
    labour->dcCode = QStringLiteral("KEEP");
    const double factor = onlyDamaged->dcxs;
    TIndexMarkOptions o;
    o.Bills = o.Rations = false;
    o.MaterialsOnlyBlank = true;
    const TIndexMarkCounts counts = TIndexMarkUpdater(File, &db, o).Run();
    struct TCase {
        const char* Code;
        const char* Dc;
        double Factor;
    };
    // C0111 fails on the damaged page and takes P3 with factor 4 from the third. C0121 is read
    // from the second page. C0112 has no further entry and keeps its empty code and its factor.
    for (const TCase& c : {TCase{"C0111", "P3", 4}, TCase{"C0121", "P2c", 3}, TCase{"C0112", "", factor},
                           TCase{"R00001", "KEEP", labour->dcxs}}) {
        model::TBasicItem* line = test_support::SummaryLineOf(summary, QString::fromLatin1(c.Code));
        ASSERT_TRUE(line) << c.Code;
        EXPECT_EQ(line->dcCode, QString::fromUtf8(c.Dc)) << c.Code;
        EXPECT_DOUBLE_EQ(line->dcxs, c.Factor) << c.Code;
    }
    // Only C0111 and C0121 are counted; neither the failed look-up nor the line that was kept adds
    // to the number.
    EXPECT_EQ(counts.Resources, 2);
}

}  // namespace
}  // namespace qv::tools::pricing::test

#include "index_tables_tools_test.moc"
