// The standard report set of the sample template over a small priced trade, through the real
// report engine and the report data frame (the road of the project window's preview): each
// report prepares pages with its captions, its figures and its page count, saves as PDF and
// exports to a workbook; the report files load as "增加报表" reads them.

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/data_source_list.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/file_info.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/dataset/client_data_set.h"
#include "platform/report/prepared.h"
#include "platform/report/preview_widget.h"
#include "platform/report/writers.h"
#include "report_engine/host/report_object.h"
#include "report_engine/ui/excel_dialogs.h"
#include "report_engine/ui/library_dialogs.h"
#include "report_engine/ui/preview_dialog.h"
#include "reports/report_data_builder.h"
#include "platform/rtl/rtl.h"
#include "resources/samples/report_set.h"
#include "resources/samples/sample_builder.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace qv::reports::test {
namespace {

using documents::TReportItem;
using model::TObjectNode;

// Takes its argument by value, so the caller's string stays as it was. PDF comparisons pass both
// sides through it, because extracted text can have other spaces and line breaks than the report's
// own captions.
QString noBlanks(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Returns only what the program wrote to standard output. The exit code is not looked at: a
// program that cannot start gives an empty string, and the caller notices by the texts it then
// misses.
QString run(const QString& AProgram, const QStringList& AArgs) {
    QProcess p;
    p.start(AProgram, AArgs);
    // Waits at most two minutes, in place of the 30 seconds Qt waits by default.
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Stands in for the user interface of the data builder: warnings are kept in a list, so no window
// has to be answered and a failing test can print them.
class TQuietUi final : public TReportUi {
public:
    void Warning(const QString& AText) override { Warnings << AText; }
    QStringList Warnings;
};

// Code, name and unit go into both the view and the node's data, while the amount goes into the
// view alone, as a number and as its expression text (12.5 and "12.5"). The parent takes
// ownership; the returned pointer is for filling in more values or adding children.
TObjectNode* addLine(TObjectNode* AParent, model::TNodeType AType, model::TAttrib AAttrib, const QString& ACode,
                     const QString& AName, const QString& AUnit, double AAmount) {
    std::unique_ptr<TObjectNode> node = model::CreateObjectNode(AType);
    node->Attrib = AAttrib;
    node->View->Code = ACode;
    node->View->Name = AName;
    node->View->Units = AUnit;
    node->View->Amount = AAmount;
    node->View->AmountExpression = QString::number(AAmount);
    node->FData->Code = ACode;
    node->FData->Name = AName;
    node->FData->Units = AUnit;
    // Taken before the move, since node is null afterwards.
    TObjectNode* raw = node.get();
    AParent->AddNode(std::move(node));
    return raw;
}

// A whole project with one single project and one trade: a division with two bills, their
// norm items and resources, the prices of the resource summary, the bills' unit prices, the
// trade's total cost table and the project's information and explanation pages.
//
// Figures by hand:
//   bill 1: 100 m3 × 25.50 = 2,550.00; bill 2: 20 m3 × 412.30 = 8,246.00; sum 10,796.00
//   labour 1 × 12.5 + 2 × 3 = 18.5 工日 × 100 = 1,850.00; cement 2 × 0.25 = 0.5 t × 450 =
//   225.00; mixer 2 × 0.1 = 0.2 台班 × 200 = 40.00; resource total 2,115.00
//   bill 2 per m3: labour 6 / 20 = 0.3 × 100 = 30.00; cement 0.025 × 450 = 11.25; mixer
//   0.01 × 200 = 2.00; 管理费和利润 412.30 - 30.00 - 11.25 - 2.00 = 369.05
//   measures 323.88; others 1,000.00 + 200.00 = 1,200.00; fees 394.24 and tax 1,144.27 make
//   1,538.51; tender total 10,796.00 + 323.88 + 1,200.00 + 394.24 + 1,144.27 = 13,858.39
class StandardReports : public ::testing::Test {
protected:
    // The steps build on each other: first the tree, then the calculation, then the prices and
    // unit prices set by hand, then the cost tables and the standard reports, and last the engine
    // object with its data sets. A failed ASSERT leaves this method at once, so what follows it is
    // not set up.
    void SetUp() override {
        test_support::RegisterClassesOnce();
        model::TStructRoot* root = file.StructRoot();
        // Clears the nodes a new project starts with, so that the single project added below is
        // the only one and the totals can be checked by hand.
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        root->View->Name = QStringLiteral("示例工程");
        root->Codeid = QStringLiteral("ROOT");
        // The project's first information page is reused: it gets the id kInfoPage and its rows
        // are replaced, so the project has no second page of this kind.
        model::TFileInfo* info = root->OwnFileInfoList()->GetItems(0);
        info->Codeid = QString::fromUtf8(samples::kInfoPage);
        info->ClearItems();
        info->AddItem(QStringLiteral("工程名称"), QStringLiteral("工程名称"), QStringLiteral("示例综合楼"), false);
        info->AddItem(QStringLiteral("招标人"), QStringLiteral("招标人"), QStringLiteral("示例建设单位"), false);
        info->AddItem(QStringLiteral("编制人"), QStringLiteral("编制人"), QStringLiteral("张工"), false);
        info->AddItem(QStringLiteral("复核人"), QStringLiteral("复核人"), QString(), false);  // not filled in
        auto explain = std::make_unique<model::TFileInfo>();
        explain->PageKind = 1;
        explain->Codeid = QString::fromUtf8(samples::kExplainPage);
        explain->Title = QStringLiteral("编制说明");
        explain->SetContentText(QStringLiteral("本工程为示例综合楼，依据清单计价规范编制。"));
        root->OwnFileInfoList()->AddItem(std::move(explain));

        // saUnit marks the single project and saPro the trade below it. nodeFor() chooses by these
        // same values, so the levels here and there have to agree.
        single = root->AddStructNode(model::saUnit);
        single->View->Name = QStringLiteral("综合楼");
        trade = single->AddStructNode(model::saPro);
        trade->View->Name = QStringLiteral("建筑工程");
        // The new trade already has a first sheet; the division goes onto it.
        model::TSheetNode* page = trade->GetSheetNodes(0);
        page->SetTitle(QStringLiteral("分部分项工程"));
        division = addLine(page, model::ntPart, model::saPart, QStringLiteral("0101"),
                                        QStringLiteral("土石方工程"), QString(), 0);
        bill1 = addLine(division, model::ntBill, model::saBill, QStringLiteral("010101002001"),
                        QStringLiteral("挖一般土方"), QStringLiteral("m3"), 100);
        // The amount counts norm units, not bill units: one unit of 100 m3 covers the bill's 100
        // m3. For 5-1 below, two units of 10 m3 cover the bill's 20 m3.
        r1 = addLine(bill1, model::ntRation, model::saRation, QStringLiteral("1-2"),
                                  QStringLiteral("人工挖一般土方"), QStringLiteral("100m3"), 1);
        // A resource amount is per norm unit: 12.5 here and 3 under 5-1 give 12.5 × 1 + 3 × 2 =
        // 18.5. Both lines carry the code R00001, so they meet in one line of the resource
        // summary.
        addLine(r1, model::ntBasic, model::saRG, QStringLiteral("R00001"), QStringLiteral("综合工日"),
                QStringLiteral("工日"), 12.5);
        bill2 = addLine(division, model::ntBill, model::saBill, QStringLiteral("010501001001"),
                        QStringLiteral("垫层"), QStringLiteral("m3"), 20);
        r2 = addLine(bill2, model::ntRation, model::saRation, QStringLiteral("5-1"),
                                  QStringLiteral("混凝土垫层"), QStringLiteral("10m3"), 2);
        addLine(r2, model::ntBasic, model::saRG, QStringLiteral("R00001"), QStringLiteral("综合工日"),
                QStringLiteral("工日"), 3);
        addLine(r2, model::ntBasic, model::saCL, QStringLiteral("C00012"), QStringLiteral("水泥"),
                QStringLiteral("t"), 0.25);
        addLine(r2, model::ntBasic, model::saJX, QStringLiteral("J00003"), QStringLiteral("混凝土搅拌机"),
                QStringLiteral("台班"), 0.1);
        // Runs before any price is set. The figures below are written over its results and SetUp
        // makes no further Calc call, so they stay as typed.
        file.Calc();
        // Prices and unit prices as a priced project holds them.
        model::TBasicList* summary = model::SummaryOf(trade);
        // Summary lines are found by resource code. A code without a line is passed over here and
        // shows later as a wrong amount in 人材机汇总表, for instance a missing 1,850.00 for labour.
        for (const auto& [code, price] : {std::pair{"R00001", 100.0}, std::pair{"C00012", 450.0}, std::pair{"J00003", 200.0}})
            if (model::TBasicItem* item = test_support::SummaryLineOf(summary, QString::fromUtf8(code)))
                item->NewPrice = price;
        // Unit prices are stored as text under the name of their column, while the labour,
        // material and machine parts below are plain numbers.
        bill1->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("25.5"));
        bill2->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("412.3"));
        bill2->View->Rgf = 30;
        bill2->View->Clf = 11.25;
        bill2->View->Jxf = 2;
        // The norm items' parts per norm unit: 1-2 per 100 m3 labour 12.5 × 100; 5-1 per 10 m3
        // labour 3 × 100, cement 0.25 × 450, mixer 0.1 × 200; their unit prices the bills' in
        // the norms' units.
        r1->View->Rgf = 1250;
        // The bill's price carried to the norm's unit: 25.50 per m3 × 100 = 2,550. For 5-1 it is
        // 412.30 × 10 = 4,123.
        r1->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("2550"));
        r2->View->Rgf = 300;
        r2->View->Clf = 112.5;
        r2->View->Jxf = 20;
        r2->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("4123"));
        // The division's sum is also set by hand: 2,550.00 + 8,246.00 = 10,796.00. It has to
        // change with either bill's amount or unit price.
        division->View->DynamicValues.SetValues(QStringLiteral("综合合价"), QStringLiteral("10796"));
        addTables();
        QString error;
        ASSERT_TRUE(samples::AddStandardReports(*file.ReportList, error)) << error.toStdString();

        report = new report::TReportOpr(0);
        // The engine object is reference counted. This reference is given back by Release() in
        // TearDown, so no test deletes the object.
        report->AddRef();
        // The dialog hooks are shared by the whole process. They are reset here and in TearDown so
        // that handlers set by one test, as in the Excel test, do not reach the next.
        report::LibraryDialogs() = report::TLibraryDialogs();
        for (auto& s : owned)
            s = std::make_unique<dataset::TClientDataSet>();
        // The builder takes plain pointers; owned keeps the data sets alive for as long as the
        // fixture lives.
        for (size_t i = 0; i < 5; ++i)
            sets[i] = owned[i].get();
    }
    // Runs before the fixture's members are destroyed, so the report is released while the data
    // sets and the project it was prepared from still exist.
    void TearDown() override {
        report->Release();
        report::LibraryDialogs() = report::TLibraryDialogs();
    }

    // One row of a cost table, with each cell as text just as the table stores it. An empty string
    // leaves the cell blank, as the rate and base of a total row are.
    struct TCostRow {
        const char* no;
        const char* name;
        const char* base;
        const char* rate;
        const char* amount;
    };
    // A table of the template's layout (A 序号, B 名称, C 计算基础, E 费率, G 金额) whose
    // last row is its total row.
    void addTable(model::TStructNode* ANode, const char* ACode, const std::vector<TCostRow>& ARows,
                  const QStringList& AFormNumbers = {}) {
        // An ASSERT in a helper ends the helper and not the test: a node without such a list gets
        // a recorded failure and no table.
        auto* tables = dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get());
        ASSERT_TRUE(tables);
        documents::TCostTable* t = tables->Add();
        t->SetCode(QString::fromUtf8(ACode));
        // The column list runs two ahead of the cell index. Column E has index 4 in fValues but 6
        // here, and G has 6 and 8. Rate and amount become number columns this way although their
        // cells are filled with text.
        for (const char* figure : {samples::kCostRate, samples::kCostAmount})
            t->Columns().GetColumns(figure[0] - 'A' + 2)->fColumnStyle = model::csFloat;
        t->Columns().GetColumns(samples::kCostBillLink[0] - 'A' + 2)->fColumnStyle = model::TColumnStyle(4);
        for (const TCostRow& r : ARows) {
            documents::TCostTableItem* item = t->AddItem();
            item->fValues[size_t(samples::kCostNo[0] - 'A')] = QString::fromUtf8(r.no);
            item->fValues[size_t(samples::kCostName[0] - 'A')] = QString::fromUtf8(r.name);
            item->fValues[size_t(samples::kCostBase[0] - 'A')] = QString::fromUtf8(r.base);
            item->fValues[size_t(samples::kCostRate[0] - 'A')] = QString::fromUtf8(r.rate);
            item->fValues[size_t(samples::kCostAmount[0] - 'A')] = QString::fromUtf8(r.amount);
            // The row just added is the last one, so its index pairs it with the form number at
            // the same place in AFormNumbers. The list may be shorter than the table: four numbers
            // for the five rows of the 其他项目 table leave the total row without one.
            const int row = t->RowCount() - 1;
            if (row < AFormNumbers.size()) {
                // As the template's tables: the form's number and, on 分部分项工程费, the bills' link.
                item->fValues[size_t(samples::kCostFormNo[0] - 'A')] = AFormNumbers[row];
                // Only the row with form number "1" gets the link value "7"; numbers such as "2.1"
                // or "3.1" get "0". Tables added without form numbers have neither cell filled.
                item->fValues[size_t(samples::kCostBillLink[0] - 'A')] =
                    AFormNumbers[row] == QStringLiteral("1") ? QStringLiteral("7") : QStringLiteral("0");
            }
        }
        // The last row counts as the total row, so callers have to put it last. With no rows at
        // all this index would be -1; each table here has at least three.
        t->Items(t->RowCount() - 1)->fTotalRow = true;
        t->TotalColumnindex = samples::kCostAmount[0] - 'A';
        // Filled after the total row and the amount column (index 6 for G) are set. Total is the
        // same field that SampleProjectReports::totalOf() reads.
        t->Total = t->GetTotalValue();
    }
    // 规费 3.2 % of 12,319.88 = 394.24; 税金 9 % of 12,714.12 = 1,144.27.
    void addTables() {
        // 安全文明施工费 is 3 % of the bills' 10,796.00, which makes 323.88. The amount is typed in as
        // the other figures are, so a changed bill means changing it here and in the tables below.
        addTable(trade, samples::kMeasureTable,
                 {{"1", "安全文明施工费", "分部分项工程费", "3", "323.88"},
                  {"2", "夜间施工增加费", "分部分项工程费", "0", "0"},
                  {"", "合计", "", "", "323.88"}});
        // The total row is 1,000.00 + 0 + 200.00 + 0 = 1,200.00. The zero rows stay in the table,
        // so the form is also tried with rows that have no amount.
        addTable(trade, samples::kOtherTable,
                 {{"1", "暂列金额", "", "", "1000"},
                  {"2", "专业工程暂估价", "", "", "0"},
                  {"3", "计日工", "", "", "200"},
                  {"4", "总承包服务费", "专业工程暂估价", "1.5", "0"},
                  {"", "合计", "", "", "1200"}},
                 {"3.1", "3.2", "3.3", "3.4"});
        // Row 2.1 repeats a part of row 2 and must stay out of the sum: rows 1 to 5 alone make
        // 13,858.39. The rows are shared by the three tables below, which is why trade, single
        // project and whole project show the same total.
        const std::vector<TCostRow> total = {
            {"1", "分部分项工程费", "分部分项工程综合合价", "", "10796"},
            {"2", "措施项目费", "总价措施项目合计", "", "323.88"},
            {"2.1", "其中：安全文明施工费", "", "", "323.88"},
            {"3", "其他项目费", "其他项目合计", "", "1200"},
            {"4", "规费", "分部分项工程费+措施项目费+其他项目费", "3.2", "394.24"},
            {"5", "税金", "分部分项工程费+措施项目费+其他项目费+规费", "9", "1144.27"},
            {"", "工程造价", "1+2+3+4+5", "", "13858.39"}};
        addTable(trade, samples::kTotalTable, total, {"1", "2", "2.1", "3", "4", "5"});
        addTable(single, samples::kTotalTable, total);            // the single project sums its one trade
        addTable(file.StructRoot(), samples::kTotalTable, total);  // the whole project sums its one trade
    }

    // Gives the first report of that name, or null. Group headings are entries of the same list
    // and occur more than once under one name. The list keeps ownership.
    TReportItem* stored(const QString& AName) const {
        for (int i = 0; i < file.ReportList->GetItemCount(); ++i)
            if (file.ReportList->GetItems(i)->Name == AName)
                return file.ReportList->GetItems(i);
        return nullptr;
    }
    // Chooses the node a report is prepared at from its level; any level other than single project
    // or whole project ends at the trade.
    model::TStructNode* nodeFor(const TReportItem& AItem) const {
        if (AItem.Level == model::saUnit)
            return single;
        // The cast removes the const this method puts on file, because the builder needs a node it
        // can change.
        return AItem.Level == model::saRoot ? static_cast<model::TStructNode*>(const_cast<documents::TProjectFile&>(file).StructRoot()) : trade;
    }
    // The report prepared through the data frame and laid out by the engine.
    bool prepare(TReportItem* AItem) {
        // Two steps in fixed order: the builder fills the data sets and ties them to the report,
        // then the engine lays the pages out. Failures are recorded with the collected warnings or
        // the engine's error text, and the bool lets the caller stop with ASSERT_TRUE.
        TQuietUi ui;
        TReportDataBuilder builder(sets, ui);
        if (!builder.PrepareReportEx(report, AItem, nodeFor(*AItem), 0, true)) {
            ADD_FAILURE() << AItem->Name.toStdString() << ": " << ui.Warnings.join(u';').toStdString();
            return false;
        }
        if (!report->PrepareEngineReport()) {
            ADD_FAILURE() << AItem->Name.toStdString() << ": " << errors().toStdString();
            return false;
        }
        return true;
    }
    // Fetches the engine's last error text through its value interface. Only the text callback
    // stores anything, so a null, number or boolean answer gives an empty string.
    QString errors() {
        struct TSink final : report::IValueSink {
            QString text;
            void SetNull() override {}
            // The text comes as a pointer with a byte count, so the size is passed on and no
            // closing zero is relied on. The QString holds its own copy after the call.
            void SetText(const char* utf8, int32_t size) override { text = QString::fromUtf8(utf8, size); }
            void SetNumber(double) override {}
            void SetBoolean(bool) override {}
        } sink;
        report->GetErrorText(&sink);
        return sink.text;
    }
    // One string per prepared page, with the text of each object on its own line. The line breaks
    // let tests split a page back into cells and compare whole cells. Needs a successful prepare,
    // since it reads the pages the engine holds.
    QStringList pageTexts() const {
        QStringList pages;
        for (const auto& page : report->Prepared()->Pages) {
            QStringList texts;
            for (const auto& o : page.Objects)
                texts << o.Text;
            pages << texts.join(u'\n');
        }
        return pages;
    }

    // Declared first and so destroyed last: the node pointers below point into this project and do
    // not own anything.
    documents::TProjectFile file;
    model::TStructNode* single = nullptr;
    model::TStructNode* trade = nullptr;
    TObjectNode* division = nullptr;
    TObjectNode* bill1 = nullptr;
    TObjectNode* bill2 = nullptr;
    TObjectNode* r1 = nullptr;
    TObjectNode* r2 = nullptr;
    report::TReportOpr* report = nullptr;
    std::array<std::unique_ptr<dataset::TClientDataSet>, 5> owned;
    std::array<dataset::TClientDataSet*, 5> sets{};
    // A temporary folder for the PDFs, workbooks and report files of one test, removed together
    // with the fixture.
    QTemporaryDir dir;
};

// What is expected of one standard report. The name both finds the stored report and names the
// files written from it.
struct TReportCase {
    const char* name;
    std::vector<const char*> texts;  // captions and figures the pages show
    bool pageCount;                  // the form shows "第n页 共m页"
};

// One table of expectations shared by the page, PDF, preview and file tests, so a new standard
// report is covered by them once it has a row here. Texts are looked up as parts of the whole
// output; their order and place are not checked.
const std::vector<TReportCase>& reportCases() {
    // The analysis figures come from quantity × price: 5-1 has 0.1 × 300.00 = 30.00 labour and 0.1
    // × 112.50 = 11.25 material; 1-2 has 0.01 × 1,250.00 = 12.50 labour and 0.01 × 1,300.00 =
    // 13.00 for 管理费和利润, together the bill's 25.50.
    static const std::vector<TReportCase> cases = {
        {"封面",  // (复核人 is not filled in: the cover leaves it out)
         {"投 标 总 价", "工程名称：", "示例综合楼", "招标人：", "示例建设单位", "投标总价（小写）：", "（大写）：",
          "壹万叁仟捌佰伍拾捌元叁角玖分"},
         false},
        {"扉页",
         {"投 标 总 价", "招标人：", "示例建设单位", "工程名称：", "示例综合楼", "投标总价（小写）：", "13,858.39",
          "（大写）：", "壹万叁仟捌佰伍拾捌元叁角玖分", "投 标 人：", "（单位盖章）", "法定代表人或其授权人：",
          "（签字或盖章）", "编 制 人：", "（造价人员签字盖专用章）"},
         false},
        {"总说明", {"总 说 明", "工程名称：示例工程", "本工程为示例综合楼，依据清单计价规范编制。", "表-01"}, true},
        // The whole project's one single project and the single project's one unit, each with
        // its total and the safety and fee rows of its total table.
        {"建设项目投标报价汇总表",
         {"建设项目投标报价汇总表", "工程名称：示例工程", "序号", "单项工程名称", "金额（元）", "其中：（元）", "暂估价",
          "安全文明施工费", "规费", "综合楼", "13,858.39", "323.88", "394.24", "合计",
          "注：本表适用于建设项目招标控制价或投标报价的汇总。", "表-02"},
         true},
        {"单项工程投标报价汇总表",
         {"单项工程投标报价汇总表", "工程名称：综合楼", "单位工程名称", "建筑工程", "13,858.39", "323.88", "394.24",
          "注：本表适用于单项工程招标控制价或投标报价的汇总。", "表-03"},
         true},
        {"单位工程投标报价汇总表",
         {"单位工程投标报价汇总表", "工程名称：建筑工程", "汇总内容", "金额（元）", "其中：暂估价（元）", "分部分项工程费",
          "10,796.00", "1.1", "土石方工程", "3.1", "其中：暂列金额", "1,000.00", "3.3", "其中：计日工", "200.00", "3.4",
          "其中：总承包服务费",
          "其中：安全文明施工费", "323.88", "规费", "394.24", "税金", "1,144.27", "投标报价合计=1+2+3+4+5",
          "13,858.39", "标段：", "注：本表适用于单位工程招标控制价或投标报价的汇总", "表-04"},
         true},
        {"分部分项工程和单价措施项目清单与计价表",
         {"分部分项工程和单价措施项目清单与计价表", "项目编码", "项目特征描述", "综合单价", "其中：暂估价",
          "土石方工程", "010101002001", "挖一般土方", "100.00", "25.50", "2,550.00", "010501001001", "412.30",
          "8,246.00", "本页小计", "合计", "10,796.00", "标段：", "注：为计取规费等的使用", "表-08"},
         true},
        // 5-1 per m3 of its bill: 2 / 20 = 0.1 of 10 m3; 管理费和利润 4,123.00 - 300.00 - 112.50 - 20.00
        // = 3,690.50 per 10 m3, 369.05 per m3. 1-2: 1 / 100 of 100 m3; 2,550.00 - 1,250.00 = 1,300.00.
        {"综合单价分析表",
         {"综合单价分析表", "标段：", "项目编码", "010501001001", "项目名称", "垫层", "计量单位", "工程量", "20.00",
          "清单综合单价组成明细", "定额编号", "定额名称", "定额单位", "数量", "单价", "合价", "人工费", "材料费", "机械费",
          "管理费和利润", "5-1", "混凝土垫层", "10m3", "0.1000", "300.00", "112.50", "20.00", "3,690.50", "30.00",
          "11.25", "2.00", "369.05", "1-2", "0.0100", "1,250.00", "1,300.00", "12.50", "13.00", "小计",
          "未计价材料费", "清单项目综合单价", "412.30", "25.50", "材料费明细", "主要材料名称、规格、型号", "暂估单价（元）",
          "暂估合价（元）", "水泥", "0.0250", "450.00", "材料费小计", "注：1、如不使用", "表-09"},
         true},
        {"总价措施项目清单与计价表",
         {"总价措施项目清单与计价表", "计算基础", "费率（%）", "安全文明施工费", "3.00", "323.88", "夜间施工增加费",
          "合计", "标段：", "注：1、“计算基础”中安全文明施工费", "表-11"},
         true},
        {"其他项目清单与计价汇总表",
         {"其他项目清单与计价汇总表", "暂列金额", "1,000.00", "计日工", "200.00", "总承包服务费", "1,200.00",
          "注：材料（工程设备）暂估单价进入清单项目综合单价，此处不汇总。", "表-12"},
         true},
        {"规费、税金项目计价表",
         {"规费、税金项目计价表", "计算费率（%）", "规费", "3.20", "394.24", "税金", "9.00", "1,144.27", "1,538.51",
          "表-13"},
         true},
        {"人材机汇总表",
         {"人材机汇总表", "编码", "数量", "综合工日", "18.500", "1,850.00", "水泥", "0.500", "225.00",
          "混凝土搅拌机", "0.200", "40.00", "合计", "2,115.00"},
         true},
    };
    return cases;
}

TEST_F(StandardReports, TheSetIsListedUnderItsHeadingAtTheProjectAndTheTrade) {
    // Names are gathered in list order, so the comparison below also fixes the order of the
    // reports. The trade's go into pro; those of the whole project and the single project share
    // root.
    QStringList root, pro;
    for (int i = 0; i < file.ReportList->GetItemCount(); ++i) {
        const TReportItem* r = file.ReportList->GetItems(i);
        (r->Level == model::saPro ? pro : root) << r->Name;
        EXPECT_TRUE(r->Level == model::saRoot || r->Level == model::saUnit || r->Level == model::saPro)
            << r->Name.toStdString();
    }
    // A heading is a list entry whose name starts with '*'. It stands once before the reports of
    // each level, hence twice in root.
    const QString heading = QStringLiteral("*") + QString::fromUtf8(samples::kReportGroup);
    EXPECT_EQ(root, (QStringList{heading, QStringLiteral("封面"), QStringLiteral("扉页"), QStringLiteral("总说明"),
                                 QStringLiteral("建设项目投标报价汇总表"), heading, QStringLiteral("单项工程投标报价汇总表")}));
    // The heading and the seven forms of the trade.
    ASSERT_EQ(pro.size(), 8);
    EXPECT_EQ(pro.first(), heading);
    for (const TReportCase& c : reportCases())
        EXPECT_TRUE(root.contains(QString::fromUtf8(c.name)) || pro.contains(QString::fromUtf8(c.name))) << c.name;
}

TEST_F(StandardReports, EachReportPreparesItsPagesWithCaptionsFiguresAndPageCount) {
    // All reports run through the same engine object and data sets one after another, so something
    // left over from the report before would show here as well.
    for (const TReportCase& c : reportCases()) {
        SCOPED_TRACE(c.name);
        TReportItem* item = stored(QString::fromUtf8(c.name));
        ASSERT_TRUE(item);
        ASSERT_TRUE(prepare(item));
        const QStringList pages = pageTexts();
        ASSERT_FALSE(pages.isEmpty());
        // The pages are joined because a text may stand on any of them; only the page count is
        // tied to the first page.
        const QString all = pages.join(u'\n');
        for (const char* text : c.texts)
            EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text << "\n" << all.toStdString();
        // The total is compared with the number of pages really prepared, so the check holds when
        // a layout change adds a page. For a single page it reads 第1页 共1页.
        if (c.pageCount) {
            EXPECT_TRUE(pages[0].contains(QStringLiteral("第1页 共%1页").arg(pages.size()))) << pages[0].toStdString();
        }
        EXPECT_FALSE(all.contains(u'[')) << "an expression left unread:\n" << all.toStdString();
    }
}

TEST_F(StandardReports, TheCoverShowsTheFilledInRowsOnOnePage) {
    // 复核人 was added in SetUp with an empty value and 编制人 with a filled one, so the two rows show
    // both cases.
    ASSERT_TRUE(prepare(stored(QStringLiteral("封面"))));
    ASSERT_EQ(report->Prepared()->PageCount(), 1);
    const QString all = pageTexts().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("编制人：")));
    EXPECT_FALSE(all.contains(QStringLiteral("复核人")));
    // The total of the project's FF table, a number variable shown with the money format.
    EXPECT_TRUE(all.contains(QStringLiteral("13,858.39"))) << all.toStdString();
}

TEST_F(StandardReports, CostFormsListTheirRowsAndMakeTheirOwnTotals) {
    // The tables' total rows stay out: each form's 合计 is its own sum, shown once.
    for (const char* name : {"总价措施项目清单与计价表", "其他项目清单与计价汇总表"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(prepare(stored(QString::fromUtf8(name))));
        // The tables' total rows are named 合计 too. A second hit would mean that such a row was
        // listed beside the form's own sum.
        EXPECT_EQ(pageTexts().join(u'\n').count(QStringLiteral("合计")), 1);
    }
    ASSERT_TRUE(prepare(stored(QStringLiteral("规费、税金项目计价表"))));
    QString all = pageTexts().join(u'\n');
    // Whole cells are compared here. A search for a part would also find 分部分项工程费 inside a
    // calculation base such as 分部分项工程费+措施项目费+其他项目费.
    const QStringList cells = all.split(u'\n');
    for (const char* other : {"分部分项工程费", "其中：安全文明施工费", "其他项目费", "工程造价"})
        EXPECT_FALSE(cells.contains(QString::fromUtf8(other))) << other;
    EXPECT_TRUE(cells.contains(QStringLiteral("规费")));
    // The unit's summary sums 1 to 5; the part 2.1 and the table's total row do not count.
    ASSERT_TRUE(prepare(stored(QStringLiteral("单位工程投标报价汇总表"))));
    all = pageTexts().join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("工程造价")));
    // 10,796.00 + 323.88 + 1,200.00 + 394.24 + 1,144.27 gives 13,858.39. Counting the 323.88 of
    // row 2.1 a second time would give the 14,182.27 ruled out below.
    EXPECT_EQ(all.count(QStringLiteral("13,858.39")), 1);
    EXPECT_FALSE(all.contains(QStringLiteral("14,182.27")));  // with 2.1 counted again
}

TEST_F(StandardReports, ALongBillListRepeatsItsHeaderAndCountsItsPages) {
    // The bills go straight onto the sheet and not into the division, whose sum set in SetUp
    // therefore still fits its two bills.
    model::TSheetNode* page = trade->GetSheetNodes(0);
    for (int i = 1; i <= 60; ++i) {
        // The counter is padded to two digits, so the codes run from 010501002001 to 010501002060
        // and keep twelve digits.
        TObjectNode* b = addLine(page, model::ntBill, model::saBill, QStringLiteral("0105010020%1").arg(i, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("矩形柱%1").arg(i), QStringLiteral("m3"), 1);
        b->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("10"));
    }
    ASSERT_TRUE(prepare(stored(QStringLiteral("分部分项工程和单价措施项目清单与计价表"))));
    const QStringList pages = pageTexts();
    // Without a second page the loop below would say nothing about the header and footer being
    // repeated, so the test stops here in that case.
    ASSERT_GE(pages.size(), 2);
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages.size()))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("项目编码"))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("本页小计"))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("表-08"))) << p;
    }
    // 10,796.00 and sixty bills of 10.00.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("11,396.00"))) << pages.last().toStdString();
    // The last bill on the last page shows that the list was not cut short at a page break.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("矩形柱60")));
}

TEST_F(StandardReports, PdfOfEachReportHoldsItsCaptionsAndFormattedTotals) {
    for (const TReportCase& c : reportCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(prepare(stored(QString::fromUtf8(c.name))));
        // Each report writes a file of its own name, so a failed write cannot be hidden by the PDF
        // of the report before.
        const QString pdf = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        QString error;
        // The preview's "另存为PDF".
        ASSERT_TRUE(rpt::WritePdfFile(*report->Prepared(), pdf, {QString::fromUtf8(c.name)}, &error))
            << error.toStdString();
        // The "-" makes pdftotext write to standard output, where run() picks the text up. The
        // tool has to be on the search path; without it the text is empty and the expectations
        // below fail.
        const QString text = noBlanks(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        for (const char* t : c.texts)
            EXPECT_TRUE(text.contains(noBlanks(QString::fromUtf8(t)))) << t << "\n" << text.toStdString();
        if (c.pageCount) {
            // Written without the blank that the page itself shows, because noBlanks() has taken
            // it out of the extracted text.
            EXPECT_TRUE(text.contains(QStringLiteral("第1页共%1页").arg(report->Prepared()->PageCount())));
        }
    }
}

// The workbook of a report: every cell's value and type, read by openpyxl.
QJsonObject cellsOf(const QString& AXlsx) {
    // The script lies in the source tree and prints the workbook as JSON, so the file is read back
    // by a library other than the one that wrote it.
    const QString dump = run(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"),
                              QStringLiteral("dump"), AXlsx});
    const QJsonArray sheets = QJsonDocument::fromJson(dump.toUtf8()).object()[QStringLiteral("sheets")].toArray();
    // Gives the cells of the first sheet. Output that is empty or no JSON ends as an empty object,
    // in which the caller finds neither caption nor number.
    return sheets.isEmpty() ? QJsonObject() : sheets[0].toObject()[QStringLiteral("cells")].toObject();
}

TEST_F(StandardReports, ExcelExportsHoldTheCaptionsAndTheTotalsAsNumbers) {
    // The report panel's 导出Excel with the quick (XML) export switched off writes xlsx.
    report::LibraryDialogs().ExcelDialog = [](QDialog& d) {
        // The hook runs in place of showing the dialog. The cast relies on the Excel hook being
        // handed a TfrOLEExcelSet; the option is changed before accept(), as a user would do it.
        auto* set = static_cast<report::TfrOLEExcelSet*>(&d);
        set->Quick->setChecked(false);
        set->accept();
        return d.result() == QDialog::Accepted;
    };
    // Does nothing on purpose, so that the export does not open a program for the finished file
    // while the test runs.
    report::LibraryDialogs().OpenUrl = [](const QUrl&) {};
    const struct {
        const char* name;
        const char* caption;
        double total;
    } cases[] = {
        {"分部分项工程和单价措施项目清单与计价表", "项目特征描述", 10796.00},
        {"单位工程投标报价汇总表", "汇总内容", 13858.39},
        {"人材机汇总表", "规格型号", 2115.00},
        {"综合单价分析表", "清单项目综合单价", 412.30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TReportItem* item = stored(QString::fromUtf8(c.name));
        TQuietUi ui;
        ASSERT_TRUE(TReportDataBuilder(sets, ui).PrepareReportEx(report, item, nodeFor(*item), 0, true));
        const QString xls = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".xls"));
        // The path ends in .xls, yet with the quick export off the file appears beside it as
        // .xlsx, which is the name checked next. Only the builder has run before this call,
        // without prepare() and its layout step.
        report->ExportExcelFileEx(xls.toUtf8().constData(), true, 1);
        const QString xlsx = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".xlsx"));
        ASSERT_TRUE(QFile::exists(xlsx)) << errors().toStdString();
        const QJsonObject cells = cellsOf(xlsx);
        bool caption = false, number = false;
        for (const auto& v : cells) {
            const QJsonValue value = v.toObject()[QStringLiteral("value")];
            // The caption has to fill a cell exactly; a longer text that contains it does not
            // count.
            caption = caption || value.toString() == QString::fromUtf8(c.caption);
            // isDouble() is the point of the check: a cell holding the text "10,796.00" would look
            // the same but does not pass. The tolerance of half a cent allows for binary fractions
            // such as 13858.39.
            number = number || (value.isDouble() && std::abs(value.toDouble() - c.total) < 0.005);
        }
        EXPECT_TRUE(caption);
        // Money cells show the thousands separators of their format and reach the workbook as numbers.
        EXPECT_TRUE(number) << QJsonDocument(cells).toJson().left(3000).toStdString();
    }
}

TEST_F(StandardReports, ThePanelsEmbeddedPreviewShowsEachReport) {
    QWidget panel;
    // A shown panel of fixed size gives the embedded preview real space to lay out and keeps the
    // optional pictures comparable.
    panel.resize(1100, 900);
    panel.show();
    const QString shots = qEnvironmentVariable("QV_SHOTS_DIR");  // pictures to look at, when asked
    int n = 0;
    for (const TReportCase& c : reportCases()) {
        SCOPED_TRACE(c.name);
        TReportItem* item = stored(QString::fromUtf8(c.name));
        TQuietUi ui;
        ASSERT_TRUE(TReportDataBuilder(sets, ui).PrepareReportEx(report, item, nodeFor(*item), 0, true));
        // Uses PrepareReport with the panel as its window in place of prepare(), so the pages go
        // into a preview inside the panel. The handle is the widget's address; a result of 0
        // counts as failure.
        ASSERT_NE(report->PrepareReport(1, reinterpret_cast<report::TWindowHandle>(&panel)), 0);
        // Asked for again after each report and not kept across the loop, so the test does not
        // depend on the preview being reused.
        rpt::TPreviewWidget* preview = report->EmbeddedPreview();
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->PageCount(), report->GetPageCount());
        EXPECT_GE(report->GetPageCount(), 1);
        // Lets the event loop run for a moment, so the preview is painted before the next report
        // replaces it or the picture is taken.
        QTest::qWait(20);
        if (!shots.isEmpty())
            panel.grab().save(QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(++n).arg(QString::fromUtf8(c.name))));
    }
}

TEST_F(StandardReports, ReportFilesLoadAsTheAddReportActionReadsThem) {
    QString error;
    const QString folder = dir.filePath(QStringLiteral("方案文件"));
    ASSERT_TRUE(samples::WriteStandardReportFiles(folder, error)) << error.toStdString();
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.bb4")}, QDir::Files, QDir::Name);
    // One file per report and none for the headings, which are entries of the stored list as well.
    EXPECT_EQ(files.size(), int(reportCases().size()));
    for (const TReportCase& c : reportCases()) {
        SCOPED_TRACE(c.name);
        QFile in(QDir(folder).filePath(QString::fromUtf8(c.name) + QStringLiteral(".bb4")));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        TReportItem loaded;
        ASSERT_TRUE(loaded.LoadfromStream(&in));
        const TReportItem* original = stored(QString::fromUtf8(c.name));
        EXPECT_EQ(loaded.Name, original->Name);
        // The layout is compared byte by byte, while the data sources below are compared by the
        // fields that decide what they deliver.
        EXPECT_EQ(loaded.ReportBytes(), original->ReportBytes());
        for (int i = 0; i < documents::TDataSourceList::DefaultCount; ++i) {
            const documents::TDataSourceItem* a = loaded.DataSources()->GetItems(i);
            const documents::TDataSourceItem* b = original->DataSources()->GetItems(i);
            EXPECT_EQ(a->Used, b->Used);
            EXPECT_EQ(a->Kind, b->Kind);
            EXPECT_EQ(a->Code, b->Code);
            EXPECT_EQ(a->FilterText, b->FilterText);
        }
    }
    // A loaded file prepares like the stored report.
    auto added = std::make_unique<TReportItem>();
    QFile in(QDir(folder).filePath(QStringLiteral("人材机汇总表.bb4")));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ASSERT_TRUE(added->LoadfromStream(&in));
    // Set by hand because nodeFor() picks the node by level; saPro sends this report to the trade,
    // where the resource summary was priced.
    added->Level = model::saPro;
    // The list takes ownership and returns the pointer to go on with; added is empty from here.
    // The list now holds two reports of this name, and stored() would give the first.
    TReportItem* item = file.ReportList->AddReportItem(std::move(added));
    ASSERT_TRUE(prepare(item));
    EXPECT_TRUE(pageTexts().join(u'\n').contains(QStringLiteral("2,115.00")));
    // Written twice, the files are the same bytes.
    QFile first(QDir(folder).filePath(QStringLiteral("综合单价分析表.bb4")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray before = first.readAll();
    // Closed before the files are written again, and opened anew afterwards so that reading starts
    // at the beginning of the new content.
    first.close();
    ASSERT_TRUE(samples::WriteStandardReportFiles(folder, error));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), before);
}

// The sample project the build makes from the template: every stored report prepares at the
// whole project or at each unit project, and the totals it shows are the project's own.
class SampleProjectReports : public StandardReports {
protected:
    void SetUp() override {
        // The base fixture supplies the engine object, the data sets and the temporary folder. Its
        // hand-made project is built too, but these tests work on sample.
        StandardReports::SetUp();
        // The file comes from the build folder, so the sample has to be built before these tests
        // run.
        ASSERT_TRUE(sample.Loadfromfile(
            QDir(QStringLiteral(QV_BINARY_DIR "/bin/samples")).filePath(QString::fromUtf8(samples::ProjectName))));
        // Sheets that are loaded on demand are brought in before Calculate(), so that the
        // calculation has all of them to work on.
        sample.StructRoot()->LoadAllSheetsByLazy();
        sample.Calculate();
        // Follows the structure from the root until the walk gives null. The lists keep the order
        // of the walk, so units.first() is the first trade met.
        for (model::TObjectNode* n = sample.StructRoot()->GetStructNext2(); n; n = n->GetStructNext2())
            if (auto* s = dynamic_cast<model::TStructNode*>(n); s && s->Attrib == model::saPro)
                units << s;
            else if (s && s->Attrib == model::saUnit)
                singles << s;
    }
    // Gives the stored total of the node's total cost table. Without a table list or such a table
    // it is -1, which then appears as -1.00 in the failure message.
    static double totalOf(model::TStructNode* ANode) {
        auto* tables = dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get());
        for (int i = 0; tables && i < tables->ItemCount(); ++i)
            if (tables->Items(i)->Codeid == QString::fromUtf8(samples::kTotalTable))
                return tables->Items(i)->Total;
        return -1;
    }
    // Writes a figure as the reports print money, so 10796 becomes "10,796.00" and can be searched
    // for in the page text.
    static QString money(double AValue) { return rtl::FormatFloat(QStringLiteral("#,##0.00"), AValue); }
    // Does what prepare() does, but at a node the caller chooses. The layout step is skipped when
    // the builder has already failed, and one message carries both the warnings and the engine's
    // error text.
    bool prepareAt(TReportItem* AItem, model::TStructNode* ANode) {
        TQuietUi ui;
        if (!TReportDataBuilder(sets, ui).PrepareReportEx(report, AItem, ANode, 0, true) ||
            !report->PrepareEngineReport()) {
            ADD_FAILURE() << AItem->Name.toStdString() << ": " << ui.Warnings.join(u';').toStdString()
                          << errors().toStdString();
            return false;
        }
        return true;
    }

    documents::TProjectFile sample;
    // Mind the names: units holds the saPro nodes, the trades, while nodes with the level saUnit
    // are in singles.
    QList<model::TStructNode*> units;
    QList<model::TStructNode*> singles;
};

TEST_F(SampleProjectReports, EveryStoredReportPreparesAtItsLevelWithTheProjectsTotals) {
    ASSERT_EQ(units.size(), 2);
    // Counts the preparations that really ran. The sum at the end catches a level whose list of
    // nodes is empty, where the loop below would pass without testing anything.
    int prepared = 0;
    for (int i = 0; i < sample.ReportList->GetItemCount(); ++i) {
        TReportItem* item = sample.ReportList->GetItems(i);
        if (item->Name.startsWith(u'*'))
            continue;
        // The same choice by level as nodeFor(), but with each node of the level, so a form of the
        // trade is prepared once for each of the two trades.
        const QList<model::TStructNode*> nodes =
            item->Level == model::saRoot   ? QList<model::TStructNode*>{sample.StructRoot()}
            : item->Level == model::saUnit ? singles
                                           : units;
        for (model::TStructNode* node : nodes) {
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(item->Name, node->View->GetName()).toStdString());
            ASSERT_TRUE(prepareAt(item, node));
            ++prepared;
            // Pictures are written only when the folder is given. The running number keeps the
            // files apart, since one report name occurs for several nodes.
            if (const QString shots = qEnvironmentVariable("QV_SHOTS_DIR"); !shots.isEmpty())
                rpt::WritePageImages(*report->Prepared(),
                                     QDir(shots).filePath(QStringLiteral("sample-%1-%2.png").arg(prepared).arg(item->Name)), 80);
            const QStringList pages = pageTexts();
            const QString all = pages.join(u'\n');
            // The cover and the title page carry no page count, as their rows in reportCases()
            // say; the other forms need it on the first page.
            if (item->Name != QStringLiteral("封面") && item->Name != QStringLiteral("扉页")) {
                EXPECT_TRUE(pages[0].contains(QStringLiteral("第1页 共%1页").arg(pages.size())));
                EXPECT_TRUE(all.contains(QStringLiteral("工程名称：")));
            }
            EXPECT_FALSE(all.contains(u'['));
            if (item->Name == QStringLiteral("单位工程投标报价汇总表")) {
                // The expected total is read from the project and not typed in, so the check still
                // holds when the sample's figures change.
                EXPECT_TRUE(all.contains(money(totalOf(node)))) << money(totalOf(node)).toStdString() << all.toStdString();
            }
            if (item->Name == QStringLiteral("总说明")) {
                EXPECT_TRUE(all.contains(QStringLiteral("编制依据"))) << all.toStdString();
            }
            if (item->Name == QStringLiteral("封面")) {
                EXPECT_TRUE(all.contains(QStringLiteral("工程名称："))) << all.toStdString();
                EXPECT_TRUE(all.contains(money(totalOf(node)))) << money(totalOf(node)).toStdString() << all.toStdString();
            }
        }
    }
    // 封面, 扉页, 总说明 and 表-02 at the whole project, 表-03 at its single project, seven forms at each unit.
    EXPECT_EQ(prepared, 4 + 1 + 7 * 2);
}

// Looks at the preview window of the sample's reports: run with QV_SHOTS_DIR set under a
// real X server (xvfb-run) and each window is grabbed, alone and with the whole screen.
TEST_F(SampleProjectReports, PreviewWindowsTakenOnRequest) {
    const QString shots = qEnvironmentVariable("QV_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP();
    for (const char* name : {"分部分项工程和单价措施项目清单与计价表", "综合单价分析表", "封面"}) {
        TReportItem* item = nullptr;
        // Searches the sample's own list, because stored() looks in the small hand-made project.
        for (int i = 0; i < sample.ReportList->GetItemCount(); ++i)
            if (sample.ReportList->GetItems(i)->Name == QString::fromUtf8(name))
                item = sample.ReportList->GetItems(i);
        ASSERT_TRUE(item);
        // Here a report is shown at one node only: the whole project for its level, otherwise the
        // first trade.
        ASSERT_TRUE(prepareAt(item, item->Level == model::saRoot ? sample.StructRoot() : units.first()));
        report::TPriviewDlg window(report->Prepared());
        window.resize(1200, 950);
        window.show();
        // Twenty rounds of 25 ms give the window about half a second to be mapped and painted
        // before it is grabbed.
        for (int i = 0; i < 20; ++i)
            QTest::qWait(25);
        window.grab().save(QDir(shots).filePath(QStringLiteral("preview-%1.png").arg(QString::fromUtf8(name))));
        // Takes the whole screen with ImageMagick's import. The result is not checked, so a
        // machine without the tool still gets the picture of the window itself.
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           QDir(shots).filePath(QStringLiteral("preview-%1_root.png").arg(QString::fromUtf8(name)))});
    }
}

}  // namespace
}  // namespace qv::reports::test
