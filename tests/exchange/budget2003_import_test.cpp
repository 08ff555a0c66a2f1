// The 2003 import over real parts: .ys5 files made by our writer of that edition, templates
// written by our document classes, the conversion without a window and the wizard driven
// offscreen with its messages answered.

#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "model/content/fee_item_values.h"
#include "documents/records/file_rule.h"
#include "exchange/edition2003/import/budget2003_cost_tables.h"
#include "exchange/edition2003/import/budget2003_import.h"
#include "exchange/edition2003/import/import_budget2003_dlg.h"
#include "exchange/edition2003/reader/budget.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/ys5_writer/ys5_writer.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace qv::exchange {
namespace {

namespace ys5 = testsupport::ys5;
using model::TObjectNode;
using model::TStructNode;

// Writes a 2003 budget file and a template to a temporary folder, runs the import over them and
// compares the new project with rates, codes and prices worked out by hand. Builder functions give
// the source records and the template; the fixture's conversion reads both from disk, so a test
// that needs another source must write it before converting. Lookup helpers then find units, rows
// and cells in the result. The rules for rates, codes, references and cost tables are also tested
// directly, on strings or on small lists built in memory.
QString rtlText(long double x) { return QString::number(double(x)); }

// The rate is the number between an operator and the percent sign, and a factor after the sign
// counts only when a closing parenthesis ends it. So 15%*0.8) gives 15 x 0.8 = 12, while 15%*2
// without the parenthesis stays 15. With no operator or no percent sign the result is the text 0,
// not an empty string.
TEST(Budget2003Rules, ExtractRateTakesTheNumberBeforePercentTimesItsFactor) {
    const struct {
        const char* expression;
        const char* rate;
    } cases[] = {
        {"[人工费]*15%", "15"},
        {"15%", "0"},                          // no operator before the number
        {"[人工费]*15", "0"},                  // no "%"
        {"([人工费]+[机械费])*15%*0.8)", "12"},  // the factor after the "%"
        {"[直接费]*2.5%", "2.5"},
        {"[人工费]*15%*", "15"},               // a factor without ")" is empty: 1
        {"[人工费]*15%*2", "15"},
        // The same routine reads the 2007 composition rates.
        {"[直接费]*12%", "12"},
        {"12%", "0"},
        {"([人工费])*15%*0.8)", "12"},
    };
    // The source expression is streamed into the failure message, because every row shares one
    // assertion and the line number alone would not tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(ExtractRate(QString::fromUtf8(c.expression)), QString::fromUtf8(c.rate)) << c.expression;
}

// Two separate rules run over the same codes. 18-36 still counts as an explanation and 18-37 no
// longer does, which fixes the upper edge of that range; a tail that is no number, as in 18-x,
// does not count. The mark 换 is cut only at the very end of a code, so 1-1换2 keeps it.
TEST(Budget2003Rules, CodesOfNormItems) {
    const struct {
        const char* code;
        bool explanation;
        const char* imported;
    } cases[] = {
        {"18-36", true, "18-36"},  {"18-37", false, "18-37"}, {"18-x", false, "18-x"},
        {"5-说明", true, "5-说明"}, {"1-1换", false, "1-1"},  {"1换", false, "1换"},  // 3 bytes: kept
        {"1-1换2", false, "1-1换2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsExplanationCode(QString::fromUtf8(c.code)), c.explanation) << c.code;
        EXPECT_EQ(ImportedRationCode(QString::fromUtf8(c.code)), QString::fromUtf8(c.imported)) << c.code;
    }
    // The mapping is not one to one: 1, 4 and 10 all give t, so a specialty cannot be recovered
    // from its bid. The bids t and zs are the two for which writeTemplate makes trade projects and
    // fee schemes.
    const std::pair<int, const char*> bids[] = {{0, "a"}, {1, "t"}, {2, "zs"}, {4, "t"}, {5, "y"}, {6, "s"}, {10, "t"}};
    for (const auto& [specialty, bid] : bids)
        EXPECT_EQ(SpecialtyBidStr(specialty), QLatin1String(bid)) << specialty;
}

// A template whose trade project (bid "t") carries fee data with the unit row "1" and the
// division rows "a" to "c" under the keys t1 .. t4, and whose whole project holds the
// information pages "w", "w2" and "w3".
void addTrade(documents::TProjectFile& ATemplate, const QString& AName, const QString& ABid) {
    // The trade goes under the template's node root, not the file's own structure root, which is
    // where the tests look for the imported units.
    TStructNode* trade = ATemplate.TemplateNodeRoot()->AddStructNode(model::saPro);
    // A fatal assertion in a helper only leaves the helper itself. Callers therefore wrap the call
    // in ASSERT_NO_FATAL_FAILURE, or they would go on with a half-built trade.
    ASSERT_TRUE(trade);
    trade->View->Name = AName;
    trade->BidStr = ABid;
    // This must equal the key of the first data row below; the tests read the unit's own rates
    // from row 1.
    trade->FeeCode = QStringLiteral("1");
    trade->CreateDynamicData();
    auto* data = dynamic_cast<documents::TDynamicData*>(trade->GetDynamicData());
    ASSERT_TRUE(data);
    // Eight rows are just enough: the column keys stand in row 3 and the four row keys in rows 4
    // to 7. Another row key needs a larger count here.
    data->SetRowCount(8);
    const QStringList cols = {QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("t1"),
                              QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4"),
                              QStringLiteral("t15"), QStringLiteral("t17"), QStringLiteral("t99")};
    QStringList all = cols;
    // Steps of ten from t30 to t200 make 18 keys, one for each of the 18 areas of the super-high
    // test. A shorter range would leave the last bands without a column.
    for (int h = 30; h <= 200; h += 10)
        all << QStringLiteral("t%1").arg(h);
    data->SetColumnCount(all.size());
    for (int c = 0; c < all.size(); ++c)
        data->SetCell(3, c, all[c]);
    const QStringList rows = {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Column 1 is the one headed 代码, so this writes the keys by which a row is looked up: 1 into
    // row 4, then a, b and c into rows 5 to 7. The rate cells stay empty for the import to fill.
    for (int r = 0; r < rows.size(); ++r)
        data->SetCell(4 + r, 1, rows[r]);
}

// A unit price composition: the parts, management on labour and machine at the rate under
// t1 (a percentage, as the 2003 rates are), the all-in unit price and its total.
void fillScheme(documents::TFee& AFee) {
    // Deleting index 0 until the list is empty avoids skipping items, as the rest move down after
    // each deletion. Without this step any items the fee already has would stay in front of the
    // nine added below.
    while (AFee.GetItemCount() > 0)
        AFee.DeleteItem(0);
    // The rate column holds a key of the fee data and not a number, so 管理费 takes whatever the
    // import stores under t1. That stored value is a percentage, hence the division by 100 in its
    // expression: with 8 under t1 it is 8 % of labour and machine.
    const struct {
        const char* code;
        const char* expression;
        const char* rate;
        const char* sums;
        int point;
    } items[] = {
        {"人工费", "人工费", "", "", -1},
        {"材料费", "材料费", "", "", -1},
        {"机械费", "机械费", "", "", -1},
        {"主材费", "主材费", "", "", -1},
        {"设备费", "设备费", "", "", -1},
        {"管理费", "(人工费+机械费)*费率/100", "t1", "", 2},
        {"综合单价", "人工费+材料费+机械费+主材费+设备费+管理费", "", "", 2},
        {"合价", "单价*工程量", "", "23456", 2},
        {"综合合价", "综合单价*工程量", "", "23456", 2},
    };
    // The nine items take consecutive column indexes, 15 to 23, in the order of the table above.
    int col = 15;
    for (const auto& i : items) {
        model::TFeeItemValues v;
        v.Code = QString::fromUtf8(i.code);
        v.Caption = v.Code;
        v.Expression = QString::fromUtf8(i.expression);
        v.Rate = QString::fromUtf8(i.rate);
        v.EffectiveExpression = v.Expression;
        // Puts the key in place of the word 费率, so 管理费 becomes (人工费+机械费)*t1/100. The other items
        // have an empty rate, which does no harm because their expressions do not contain the
        // word.
        v.EffectiveExpression.replace(QStringLiteral("费率"), v.Rate);
        v.SumNodeType = QString::fromUtf8(i.sums);
        v.Point = i.point;
        v.Width = 8;
        v.Visible = true;
        v.ColIndex = col++;
        // The caller owns the new item until AppendItem takes it over, so the values must be
        // assigned before the move; afterwards the pointer is empty.
        std::unique_ptr<documents::TFeeItem> item = AFee.AddItem();
        item->AssignValues(v);
        AFee.AppendItem(std::move(item));
    }
}

void writeTemplate(const QString& APath) {
    documents::TProjectFile t;
    t.SetTemplateLoaded(true);
    documents::TFeeList& fees = *t.FeeList;
    // The scheme under @ is filled in place, while those for t and zs are created below under the
    // bid codes of the two trades.
    fillScheme(*fees.GetItemsByCode(QStringLiteral("@")));
    for (const char* code : {"t", "zs"}) {
        // Code and items are set while the pointer still owns the fee. After AddFee has taken it,
        // fee is empty and can no longer be used.
        auto fee = std::make_unique<documents::TFee>(&fees);
        fee->SetCode(QString::fromLatin1(code));
        fillScheme(*fee);
        fees.AddFee(std::move(fee));
    }
    ASSERT_NO_FATAL_FAILURE(addTrade(t, QStringLiteral("建筑工程"), QStringLiteral("t")));
    ASSERT_NO_FATAL_FAILURE(addTrade(t, QStringLiteral("装饰工程"), QStringLiteral("zs")));
    // The whole project's information pages come from the template's whole project.
    TStructNode* troot = t.TemplateNodeRoot();
    // The list is created only when the root has none of its own, so a list that is already there
    // gets the pages added to it.
    if (!troot->OwnFileInfoList())
        troot->CreateFileInfoList();
    model::TFileInfoList* infos = troot->OwnFileInfoList();
    ASSERT_TRUE(infos);
    for (const char* code : {"w", "w2", "w3"}) {
        // Wrapping the literal in QByteArray compares the characters; comparing two char pointers
        // would compare addresses. Only w3 gets a different argument, and no test reads that page.
        model::TFileInfo* page = infos->AddPage(QByteArray(code) == "w3" ? 1 : 0);
        page->Codeid = QString::fromLatin1(code);
        page->SetTitle(QString::fromLatin1(code));
    }
    // The template has to be on disk because every conversion loads it from its path. Streaming
    // LastError puts the reason of a failed save into the test output.
    ASSERT_TRUE(t.Savetofile(APath)) << t.LastError.toStdString();
    t.DropSavedFile();
}

// Two budget jobs (a bill of one norm item with a labour and a material line each) and the
// measures job, a brief and the resource list with market prices and a float rate.
ys5::WrittenProject twoUnits() {
    ys5::WrittenProject p;
    // The names run parallel to the books filled below, in the same order. Whoever adds or removes
    // a book must do the same here, as the test without measures does.
    p.taskNames = {QStringLiteral("土建"), QStringLiteral("装饰"), QStringLiteral("措施")};
    p.brief = {{1, QStringLiteral("工程特征"), 1, false, false, {},
                {{QStringLiteral("结构"), QStringLiteral("框架"), QStringLiteral("A1")}}},
               {1, QStringLiteral("工程概况"), 1, false, false, {},
                {{QStringLiteral("建筑面积"), QStringLiteral("1200"), QStringLiteral("A2")}}}};
    // Builds one job as a chain of book, division, bill and norm item with three resource lines.
    // Bill and norm item get the same quantity, so one unit of the bill holds one unit of the norm
    // item and both must end up with the same price.
    auto unit = [](const QString& AName, int AStyle, const QString& ABill, long double AQty, long double ALabour,
                   long double AMaterial, const QString& AManagement) {
        ys5::ObjectRec book = ys5::Book(AName);
        book.projectStyle = AStyle;
        // Entry 3 of the fee expressions is what the import stores under t1: [人工费]*8% must come
        // out as 8 in the unit's row. The division gets no expression of its own, which makes it
        // inherit this one.
        book.view.fee[3] = AManagement;
        ys5::ObjectRec division = ys5::Job(2, {}, AName + QStringLiteral("分部"));
        division.view.amountExpression = QStringLiteral("1");
        ys5::ObjectRec bill = ys5::Job(36, ABill, QStringLiteral("清单") + AName);
        bill.data.units = QStringLiteral("m3");
        bill.view.amountExpression = rtlText(AQty);
        ys5::ObjectRec ration = ys5::Job(12, QStringLiteral("1-1"), QStringLiteral("定额") + AName);
        ration.data.units = QStringLiteral("m3");
        ration.view.amountExpression = rtlText(AQty);
        // The quantity is set through what Add returns, so it reaches the line held by the norm
        // item. These quantities are per unit of the norm item: 1.5, 4 and 0.5.
        ration.Add(ys5::Resource(4, QStringLiteral("R1"), QStringLiteral("人工"), QStringLiteral("工日"), ALabour))
            .view.amountExpression = QStringLiteral("1.5");
        ration.Add(ys5::Resource(5, QStringLiteral("C1"), QStringLiteral("水泥"), QStringLiteral("kg"), AMaterial))
            .view.amountExpression = QStringLiteral("4");
        // The price of 0 is deliberate input: a line without a price is the case in which the
        // market price of the resource list is taken over.
        ration.Add(ys5::Resource(5, QStringLiteral("C2"), QStringLiteral("水"), QStringLiteral("m3"), 0))
            .view.amountExpression = QStringLiteral("0.5");
        // Each node is complete before it joins its parent, so the tree comes out the same whether
        // or not Add stores a copy.
        bill.Add(ration);
        division.Add(bill);
        book.Add(division);
        return book;
    };
    p.feeListNames = {QStringLiteral("单位工程费用")};
    // The numbers in brackets are row references, so each row builds on those above it: the second
    // takes 2 % of the first, the third 3.41 % of the first two, and the last adds up all three.
    // The total cost checked later follows this chain.
    p.feeLists = {ys5::FeeListRec::SummaryList(
        QStringLiteral("单位工程费用"), {{QStringLiteral("分部分项"), QStringLiteral("[清单项目费]")},
                                         {QStringLiteral("规费"), QStringLiteral("[1]*2%")},
                                         {QStringLiteral("税金"), QStringLiteral("([1]+[2])*3.41%")},
                                         {QStringLiteral("合计"), QStringLiteral("[1]+[2]+[3]")}})};
    // Quantity and management rate differ between the two jobs, 10 at 8 % against 4 at 4 %, while
    // the lines are alike. A rate or quantity that landed in the wrong unit would therefore show
    // in the figures.
    p.books = {unit(QStringLiteral("土建"), 1, QStringLiteral("010101001"), 10, 50, 2, QStringLiteral("[人工费]*8%")),
               unit(QStringLiteral("装饰"), 2, QStringLiteral("020101001"), 4, 50, 2, QStringLiteral("[人工费]*4%"))};
    ys5::ObjectRec measures = ys5::Book(QStringLiteral("措施"));
    // The type marks this book as the measures job. It has no children here, yet its page is still
    // expected at the end of the project.
    measures.type = 10;
    p.books.append(measures);
    ys5::BasicLineRec labour;
    labour.id = 1;
    labour.code = QStringLiteral("R1");
    labour.name = QStringLiteral("人工");
    labour.units = QStringLiteral("工日");
    labour.attrib = 4;
    labour.price = 50;
    // Differs from the line's price of 50 on purpose: the test expects 50 to stay, so an import
    // that overwrote set prices would show up as 80.
    labour.market[0] = 80;
    labour.market[4] = 0.05L;  // float rate 5 %
    labour.value5 = 2;         // owner-supplied quantity
    ys5::BasicLineRec cement;
    cement.id = 2;
    cement.code = QStringLiteral("C1");
    cement.name = QStringLiteral("水泥");
    cement.units = QStringLiteral("t");  // another unit than the lines': not matched
    cement.attrib = 5;
    cement.price = 2;
    // Must never reach the result. The units differ from those of the line, so the cement is
    // expected to keep its price of 2.
    cement.market[0] = 3;
    ys5::BasicLineRec water;
    water.id = 3;
    water.code = QStringLiteral("C2");
    water.name = QStringLiteral("水");
    water.units = QStringLiteral("m3");
    water.attrib = 5;
    // No price is set, only the market price, which the water line takes because name, code and
    // units agree.
    water.market[0] = 7;
    p.lines = {labour, cement, water};
    return p;
}

// Each test gets its own folder with a fresh template and source file, so no test depends on what
// another wrote. The two-job source is the default; a test replaces it with writeSource before it
// calls convert.
class Budget2003ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because the template below is already built and saved with document classes.
        test_support::RegisterClassesOnce();
        ASSERT_TRUE(dir.isValid());
        templates = dir.filePath(QStringLiteral("工程模板"));
        ASSERT_TRUE(QDir().mkpath(templates + QStringLiteral("/建筑")));
        templatePath = templates + QStringLiteral("/建筑/建筑模板.yss");
        // If this fails, SetUp ends at once and the test body is not run, so a broken template is
        // reported here and not as wrong figures later.
        ASSERT_NO_FATAL_FAILURE(writeTemplate(templatePath));
        sourcePath = dir.filePath(QStringLiteral("老工程.ys5"));
        writeSource(twoUnits());
        // The answerer holds a pointer to this fixture, so it must not outlive the test. Each
        // message is recorded; OK/Cancel questions get the value of overwrite and all other kinds
        // are answered with yes, so no test waits for a user.
        app::SetMessageAnswerer([this](app::TMessageKind AKind, const QString&, const QString& AText) {
            messages << AText;
            return AKind == app::TMessageKind::mkOkCancel ? overwrite : true;
        });
    }
    void TearDown() override {
        // The answerers are global. Clearing them here keeps a later message from calling a lambda
        // whose fixture has been destroyed.
        app::SetMessageAnswerer({});
        app::SetDialogAnswerer({});
    }
    void writeSource(const ys5::WrittenProject& AProject) {
        // Opening with WriteOnly truncates, so a second call replaces the earlier project
        // completely. The file is closed and flushed when f goes out of scope, before convert
        // opens the same path for reading.
        QFile f(sourcePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(AProject.Ys5());
    }
    // The conversion without a window into a freshly loaded template.
    void convert(documents::TProjectFile& AFile) {
        QString error;
        // The document is loaded from a copy, not from templatePath itself, so one test can
        // convert twice from the same starting state.
        documents::TTemplateCopies copies;
        ASSERT_TRUE(documents::LoadTemplateCopy(AFile, copies.Make(templatePath), error)) << error.toStdString();
        AFile.SetTemplateLoaded(true);
        ASSERT_TRUE(AFile.TemplateLoaded());
        // The sheets are loaded before the import starts, so it works on a complete structure and
        // not on pages still waiting to be read.
        AFile.StructRoot()->LoadAllSheetsByLazy();
        edition2003::TOrvikBudget budget;
        // Reads the source from disk again on every call, so the result depends on the last
        // writeSource and not on a budget kept in memory.
        ASSERT_TRUE(budget.LoadFromFile(sourcePath));
        TBudget2003Import import(AFile, budget);
        import.Run();
    }
    QTemporaryDir dir;
    QString templates, templatePath, sourcePath;
    QStringList messages;
    // The answer to OK/Cancel questions. The default agrees; a test can set it to false before the
    // step that asks.
    bool overwrite = true;
};

QString cellOf(TStructNode* AUnit, const QString& ARow, const QString& ACol) {
    auto* data = dynamic_cast<documents::TDynamicData*>(AUnit->GetDynamicData());
    return data ? data->CellByKey(ARow, ACol) : QStringLiteral("<none>");
}


TStructNode* unitNamed(model::TStructRoot* ARoot, const QString& AName) {
    // Looks only at the direct children of the root and returns the first match, so a name used
    // twice would hide the second unit. Null means no such unit.
    for (int i = 0; i < ARoot->GetStructCount(); ++i)
        if (ARoot->GetStructNodes(i)->View->GetName() == AName)
            return ARoot->GetStructNodes(i);
    return nullptr;
}

TObjectNode* firstOf(TObjectNode* AParent, model::TAttrib AKind) {
    // The search starts after AParent, so the parent itself is never returned, and a null parent
    // gives null. The loop sets no limit of its own: it takes the next node of the kind in the
    // order of GetNext2.
    for (TObjectNode* n = AParent ? AParent->GetNext2() : nullptr; n; n = n->GetNext2())
        if (n->Attrib == AKind)
            return n;
    return nullptr;
}

// The figures of the new project after its one calculation against the rules: a norm item
// costs its lines' contents times their prices, a bill the norm items' totals.
TEST_F(Budget2003ImportTest, TwoJobsBecomeTwoTradeProjectsWithTheirLinesAndFigures) {
    documents::TProjectFile file;
    ASSERT_NO_FATAL_FAILURE(convert(file));
    model::TStructRoot* root = file.StructRoot();
    EXPECT_EQ(root->View->GetName(), QStringLiteral("整体工程"));
    TStructNode* civil = unitNamed(root, QStringLiteral("土建"));
    TStructNode* decor = unitNamed(root, QStringLiteral("装饰"));
    // Checked with a fatal assertion because everything below dereferences both units.
    ASSERT_TRUE(civil && decor);
    EXPECT_EQ(civil->Attrib, model::saPro);
    EXPECT_EQ(civil->BidStr, QStringLiteral("t"));
    ASSERT_GE(civil->GetSheetCount(), 1);
    model::TSheetNode* page = civil->GetSheetNodes(0);
    EXPECT_EQ(page->Codeid, QStringLiteral("P1"));
    TObjectNode* division = page->Nodes(0);
    ASSERT_TRUE(division);
    EXPECT_EQ(division->Attrib, model::saPart);
    TObjectNode* bill = firstOf(page, model::saBill);
    ASSERT_TRUE(bill);
    // Only the beginning is compared, which leaves room for digits that follow the nine of the
    // source code.
    EXPECT_TRUE(bill->View->GetCode().startsWith(QStringLiteral("010101001")));
    EXPECT_EQ(bill->LineNo, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(bill->View->Amount, 10);
    TObjectNode* ration = firstOf(bill, model::saRation);
    ASSERT_TRUE(ration);
    EXPECT_EQ(ration->View->GetCode(), QStringLiteral("1-1"));
    // The management rate of the unit's job under t1 in the unit's own row; the division's
    // (inherited from the job) in row "a".
    EXPECT_EQ(cellOf(civil, QStringLiteral("1"), QStringLiteral("t1")), QStringLiteral("8"));
    EXPECT_EQ(cellOf(civil, QStringLiteral("a"), QStringLiteral("t1")), QStringLiteral("8"));
    EXPECT_EQ(cellOf(decor, QStringLiteral("1"), QStringLiteral("t1")), QStringLiteral("4"));
    EXPECT_EQ(division->FeeCode, QStringLiteral("a"));
    // Project information: "工程特征" fills only "w", "工程概况" only "w2".
    model::TFileInfoList* infos = root->GetFileInfoList();
    ASSERT_TRUE(infos);
    // Both pages must exist before the value checks. The check below that 建筑面积 is empty on page w
    // shows that each brief goes to its own page and is not spread over both.
    ASSERT_TRUE(infos->GetFileInfoByCodeid2(QStringLiteral("w")) && infos->GetFileInfoByCodeid2(QStringLiteral("w2")));
    EXPECT_EQ(infos->GetFileInfoByCodeid2(QStringLiteral("w"))->GetValue(QStringLiteral("结构")), QStringLiteral("框架"));
    EXPECT_TRUE(infos->GetFileInfoByCodeid2(QStringLiteral("w"))->GetValue(QStringLiteral("建筑面积")).isEmpty());
    EXPECT_EQ(infos->GetFileInfoByCodeid2(QStringLiteral("w2"))->GetValue(QStringLiteral("建筑面积")), QStringLiteral("1200"));
    // Two budget jobs and the measures job: fewer than 3 jobs... three jobs in all, so the
    // measures page is the whole project's.
    ASSERT_GE(root->GetSheetCount(), 1);
    EXPECT_EQ(root->GetSheetNodes(root->GetSheetCount() - 1)->Codeid, QStringLiteral("P2"));

    // The resource summary against the 2003 list (same name, code and units): the labour's
    // set price stays, its owner-supplied quantity and float rate come over; the water
    // without a price takes the 2003 market price; the cement's units differ: untouched.
    auto* list = dynamic_cast<model::TBasicList*>(civil->BasicList.get());
    ASSERT_TRUE(list);
    model::TBasicItem* labour = test_support::SummaryLineOf(list, QStringLiteral("R1"));
    model::TBasicItem* cement = test_support::SummaryLineOf(list, QStringLiteral("C1"));
    model::TBasicItem* water = test_support::SummaryLineOf(list, QStringLiteral("C2"));
    ASSERT_TRUE(labour && cement && water);
    EXPECT_DOUBLE_EQ(labour->NewPrice, 50);
    EXPECT_DOUBLE_EQ(labour->JGAmount, 2);
    // The list stores the float rate as a fraction and the summary as a percentage, so 0.05 must
    // arrive as 5.
    EXPECT_DOUBLE_EQ(labour->FloatRate, 5);
    EXPECT_DOUBLE_EQ(water->NewPrice, 7);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 2);
    EXPECT_DOUBLE_EQ(cement->FloatRate, 0);

    // Per m3 of the norm item: labour 1.5 工日 at 50, cement 4 kg at 2, water 0.5 m3 at the
    // market price 7; 10 m3 of it.
    // The labour's price carries its float rate.
    const double unitPrice = 1.5 * 50 * (1 + 5 / 100.0) + 4 * 2 + 0.5 * 7;
    EXPECT_NEAR(ration->View->Price, unitPrice, 1e-6);
    // The bill holds 10 m3 of the norm item per its 10 m3.
    EXPECT_NEAR(bill->View->Price, unitPrice, 1e-6);
    // The all-in price adds the management fee at the unit's imported rate on its labour.
    const double labourPart = 1.5 * 50 * (1 + 5 / 100.0);
    // Management is charged on labour alone, as there is no machine line: 8 % of 78.75 is 6.30 and
    // gives 96.55 for the first unit, 4 % is 3.15 and gives 93.40 for the second.
    const double civilUnit = unitPrice + labourPart * 8 / 100;
    const double decorUnit = unitPrice + labourPart * 4 / 100;
    QVariant v;
    ASSERT_TRUE(bill->View->GetValueByName(QStringLiteral("综合单价"), v));
    EXPECT_NEAR(v.toDouble(), civilUnit, 0.005);
    ASSERT_TRUE(bill->View->GetValueByName(QStringLiteral("综合合价"), v));
    EXPECT_NEAR(v.toDouble(), 10 * civilUnit, 0.01);
    TObjectNode* decorBill = firstOf(decor->GetSheetNodes(0), model::saBill);
    ASSERT_TRUE(decorBill && decorBill->View->GetValueByName(QStringLiteral("综合合价"), v));
    EXPECT_NEAR(v.toDouble(), 4 * decorUnit, 0.01);
    // 工程造价 of the whole project's table "FF" made of the 2003 project fee list: the units'
    // totals, 规费 2 % of them, 税金 3.41 % of both, and their sum; each row to 2 places.
    auto round2 = [](double x) { return std::round(x * 100) / 100; };
    // Each step is rounded before the next one uses it: 965.50 + 373.60 = 1339.10, then 2 % is
    // 26.78, then 3.41 % of 1365.88 is 46.58, in all 1412.46. Rounding only at the end could
    // differ by a cent, more than the tolerance below allows.
    const double items = round2(10 * civilUnit) + round2(4 * decorUnit);
    const double fees = round2(items * 2 / 100);
    const double tax = round2((items + fees) * 3.41 / 100);
    EXPECT_NEAR(root->GetTotalCost(), items + fees + tax, 0.005);
    // The rate of "规费" of the project fee list under t4.
    EXPECT_EQ(cellOf(civil, QStringLiteral("1"), QStringLiteral("t4")), QStringLiteral("2"));
}

TEST_F(Budget2003ImportTest, ARunIntoTheSameTemplateGivesTheSameFigures) {
    documents::TProjectFile first, second;
    ASSERT_NO_FATAL_FAILURE(convert(first));
    // Both documents start from the same template and source, so any difference between them would
    // come from state left behind by the first run.
    ASSERT_NO_FATAL_FAILURE(convert(second));
    TObjectNode* a = firstOf(unitNamed(first.StructRoot(), QStringLiteral("土建"))->GetSheetNodes(0), model::saRation);
    TObjectNode* b = firstOf(unitNamed(second.StructRoot(), QStringLiteral("土建"))->GetSheetNodes(0), model::saRation);
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(a->View->Price, b->View->Price);
    const double total = first.StructRoot()->GetTotalCost();
    EXPECT_GT(total, 0);
    EXPECT_DOUBLE_EQ(second.StructRoot()->GetTotalCost(), total);
    // Calculating once more must change nothing, which shows that the import left a finished
    // calculation. The second document is not recalculated and serves as the reference.
    first.Calc();
    EXPECT_DOUBLE_EQ(a->View->Price, b->View->Price);
    EXPECT_DOUBLE_EQ(first.StructRoot()->GetTotalCost(), total);
    EXPECT_EQ(first.StructRoot()->GetStructCount(), second.StructRoot()->GetStructCount());
    // The automatic calculation is back as the template had it.
    EXPECT_EQ(first.FileRule->HasAutoCalc, second.FileRule->HasAutoCalc);
}

TEST_F(Budget2003ImportTest, DivisionsShareAFeeCodeRowOnlyWithTheSameRates) {
    // The conversion is needed first because it puts the rate 8 into row a, the row the first
    // object below has to match.
    documents::TProjectFile file;
    ASSERT_NO_FATAL_FAILURE(convert(file));
    TStructNode* unit = unitNamed(file.StructRoot(), QStringLiteral("土建"));
    ASSERT_TRUE(unit);
    edition2003::TOrvikObject same, other, third;
    for (edition2003::TOrvikObject* o : {&same, &other, &third})
        o->Data->fattrib = 2;
    same.View->FeeExpressions[3] = QStringLiteral("[人工费]*8%");   // the rates of row "a"
    other.View->FeeExpressions[3] = QStringLiteral("[人工费]*9%");
    other.View->FeeExpressions[4] = QStringLiteral("[人工费]*3%");
    third.View->FeeExpressions[3] = QStringLiteral("[人工费]*9%");
    third.View->FeeExpressions[4] = QStringLiteral("[人工费]*3%");
    edition2003::TOrvikBudget budget;
    // Run is not called and the budget stays empty: DivisionFeeCode works from the object and the
    // unit it is given, comparing and filling the unit's rows.
    TBudget2003Import import(file, budget);
    EXPECT_EQ(import.DivisionFeeCode(&same, unit), QStringLiteral("a"));
    // No row holds 9 and 3 yet, so the next free row, b, is taken and filled. The order of the
    // three calls matters: the last object can only find its rates in row b because this call
    // wrote them.
    EXPECT_EQ(import.DivisionFeeCode(&other, unit), QStringLiteral("b"));
    // Entry 4 of the fee expressions goes under t2, just as entry 3 goes under t1.
    EXPECT_EQ(cellOf(unit, QStringLiteral("b"), QStringLiteral("t2")), QStringLiteral("3"));
    EXPECT_EQ(import.DivisionFeeCode(&third, unit), QStringLiteral("b"));
}

// A fee list of three columns, the last computed from the second, with a parent row.
struct TFeeListFixture {
    edition2003::TOrvikOtherFeeList list{nullptr, QStringLiteral("其他项目"), 3};
    TFeeListFixture() {
        // The constructor can bring columns of its own, as the project fee list further down shows
        // by using them directly. They are removed so that Name, Price and Amount are columns 0 to
        // 2.
        list.ClearColumns();
        list.AddColumn("Name", "名称", 2, true, false, 240, 0, {}, false, false, false, 2);
        list.AddColumn("Price", "单价", 1, true, false, 120, 0, {}, false, false, false, 0);
        // The expression names the Price column. In the cost table it has to become a cell
        // reference for each row, which the test below follows.
        list.AddColumn("Amount", "合价", 4, true, false, 96, 0, "Price*2", false, false, false, 0);
        // The parent has a name but no price. Together with its two children it becomes three
        // rows, the parent first.
        edition2003::TOrvikFeeItem* parent = list.AddItem();
        parent->SetValue(0, edition2003::TFeeValue::ofText(QStringLiteral("合计")));
        parent->AddChild()->SetValue(0, edition2003::TFeeValue::ofText(QStringLiteral("零星项目费")));
        parent->AddChild()->SetValue(0, edition2003::TFeeValue::ofText(QStringLiteral("暂列金额")));
    }
};

TEST(Budget2003CostTables, AFeeListBecomesATableFromF20WithComputationCells) {
    test_support::RegisterClassesOnce();
    documents::TCostTableList tables;
    TFeeListFixture f;
    EXPECT_EQ(ImportFeeList(tables, f.list), QStringLiteral("F20"));
    // The same list a second time gives a new table under the next free code; the table already
    // made from it is neither reused nor replaced.
    EXPECT_EQ(ImportFeeList(tables, f.list), QStringLiteral("F21"));
    documents::TCostTable* t = tables.GetCostTableByCodeid2(QStringLiteral("F20"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Title, QStringLiteral("其他项目"));
    ASSERT_EQ(t->RowCount(), 3);
    // Cells takes the column first and then the row, both counted from 0, while references inside
    // the cells count rows from 1. Row 1 here is therefore row 2 in a text such as [!B2].
    EXPECT_EQ(t->Cells(0, 1), QStringLiteral("零星项目费"));
    EXPECT_EQ(t->Items(0)->fIndStr, QStringLiteral("1"));  // the top-level row
    EXPECT_TRUE(t->Items(1)->fIndStr.isEmpty());
    // Column D computes C: a row its own "Price*2", the parent the sum of its children.
    EXPECT_EQ(t->Cells(3, 1), QStringLiteral("[!B2]*2"));
    EXPECT_EQ(t->Cells(3, 2), QStringLiteral("[!B3]*2"));
    EXPECT_EQ(t->Cells(3, 0), QStringLiteral("[!C2]+[!C3]"));
    // The 2 skips the columns that stand before the data columns in the column list. Data column 3
    // is not in the fee list; the import adds it for the computation, and its result goes into
    // column C.
    EXPECT_EQ(t->Columns().GetColumns(2 + 3)->fCaption, QStringLiteral("计算式"));
    EXPECT_EQ(t->Columns().GetColumns(2 + 3)->fValueCol, 'C');
    EXPECT_EQ(t->Columns().GetColumns(2 + 0)->fColumnSize, 20);
    EXPECT_FALSE(t->Columns().GetColumns(2 + 4)->fVisible);

    // Every code from F20 to F98 taken: no table, an empty code; F99 is never chosen.
    documents::TCostTableList full;
    // The codes are set with a small f and must still count as taken, so the search for a free
    // code may not depend on case. The loop uses up all 79 codes from 20 to 98.
    for (int n = 20; n <= 98; ++n)
        full.Add()->SetCode(QStringLiteral("f%1").arg(n));
    const int count = full.ItemCount();
    EXPECT_TRUE(NewCostTableCode(full).isEmpty());
    EXPECT_TRUE(ImportFeeList(full, f.list).isEmpty());
    // A refused import must leave the list as it was, without an empty table added before the code
    // was found to be missing.
    EXPECT_EQ(full.ItemCount(), count);
}

TEST(Budget2003CostTables, ProjectFeeReferencesByJobCountAndFileStyle) {
    // The same name translates differently by job count and file style. With several jobs the bill
    // total refers to all units through ~P, with one job to its page P1. Style 1 adds or subtracts
    // a part marked #4, so [清单项目人工费] becomes the page's labour less that part.
    const struct {
        bool many;
        int style;
        const char* in;
        const char* out;
    } cases[] = {
        {true, 0, "[清单项目费]+[合价(直)]", "[~P综合合价]+[~P综合合价]"},
        {false, 1, "[清单项目人工费]", "[P1.人工费合价]-[P1.人工费合价#4]"},
        {false, 0, "[机械费(直)]", "[P1.机械费合价]"},
        {false, 0, "[甲供材料.合计]", "[F20.F#1]"},
        {false, 1, "[措施项目费]", "[FCS]+[P1.综合合价#4]"},
        {true, 0, "[措施项目费]*2", "[FCS]+[P2.综合合价]*2"},
        {false, 0, "[人工费(技措)]", "[P2.人工费合价]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslateProjectFeeReferences(QString::fromUtf8(c.in), c.many, c.style), QString::fromUtf8(c.out))
            << c.in;
}

TEST(Budget2003CostTables, TheProjectFeeListReplacesFFAndLinksItsRows) {
    test_support::RegisterClassesOnce();
    documents::TCostTableList tables;
    // A table FF exists beforehand, so the count of one after the import shows that it was
    // replaced and not joined by a second.
    tables.Add()->SetCode(QStringLiteral("FF"));
    edition2003::TOrvikOtherFeeList list(nullptr, QStringLiteral("单位工程费用"), 1);
    // Fills the three columns the list starts with: row number, name and expression. The number
    // matters, since [1] and [2] in the expressions point to it.
    auto row = [&](const char* no, const char* name, const char* expr) {
        edition2003::TOrvikFeeItem* i = list.AddItem();
        i->SetValue(0, edition2003::TFeeValue::ofText(QString::fromUtf8(no)));
        i->SetValue(1, edition2003::TFeeValue::ofText(QString::fromUtf8(name)));
        i->SetValue(2, edition2003::TFeeValue::ofText(QString::fromUtf8(expr)));
    };
    row("1", "分部分项", "[清单项目费]");
    row("2", "税金", "[1]*3.41%");
    row("3", "合计", "[1]+[2]");
    ImportProjectFeeList(tables, list, false, 0);
    ASSERT_EQ(tables.ItemCount(), 1);
    documents::TCostTable* ff = tables.Items(0);
    EXPECT_EQ(ff->Code(), QStringLiteral("FF"));
    EXPECT_EQ(ff->Cells(2, 0), QStringLiteral("[P1.综合合价]"));
    // The reference to row 1 becomes column D of that row, the column that holds the results, and
    // the percentage is kept as written. The row reads its base from the computed value, not from
    // the expression text in column C.
    EXPECT_EQ(ff->Cells(2, 1), QStringLiteral("[!D1]*3.41%"));
    EXPECT_EQ(ff->Cells(2, 2), QStringLiteral("[!D1]+[!D2]"));
    // The last row is the total row, and column index 3, which is D, is where its figure is read.
    EXPECT_TRUE(ff->Items(2)->fTotalRow);
    EXPECT_EQ(ff->TotalColumnindex, 3);
    EXPECT_EQ(ff->Columns().GetColumns(2 + 2)->fValueCol, 'D');
    EXPECT_EQ(ff->Columns().GetColumns(2 + 2)->fColumnStyle, model::csExpression);
}

// One budget job and the measures job: the measures page "P2" goes into the unit, its bills
// numbered on from the unit's, the measure rates into the unit's row; "%" lines, explanation
// rows and converted codes of the norm items.
ys5::WrittenProject oneJobWithMeasures() {
    ys5::WrittenProject p;
    p.taskNames = {QStringLiteral("土建"), QStringLiteral("措施")};
    ys5::ObjectRec book = ys5::Book(QStringLiteral("土建"));
    ys5::ObjectRec division = ys5::Job(2, {}, QStringLiteral("分部"));
    ys5::ObjectRec bill = ys5::Job(36, QStringLiteral("010101001"), QStringLiteral("挖土"));
    bill.view.amountExpression = QStringLiteral("2");
    ys5::ObjectRec ration = ys5::Job(12, QStringLiteral("1-1换"), QStringLiteral("挖土方"));
    ration.view.amountExpression = QStringLiteral("2");
    ration.Add(ys5::Resource(4, QStringLiteral("R1"), QStringLiteral("人工"), QStringLiteral("工日"), 50))
        .view.amountExpression = QStringLiteral("1");
    // The quantity of a line in % is a percentage. Its script divides the base by 100, so a base
    // of 50 gives 0.5 per unit and the quantity 10 makes it 5, which is 10 % of the base.
    ration.Add(ys5::Resource(4, QStringLiteral("R9"), QStringLiteral("其他人工"), QStringLiteral("%"), 0))
        .view.amountExpression = QStringLiteral("10");
    ration.Add(ys5::Resource(6, QStringLiteral("Z9"), QStringLiteral("其他主材"), QStringLiteral("%"), 0))
        .view.amountExpression = QStringLiteral("5");
    bill.Add(ration);
    // Has neither quantity nor resource lines, and its code is the last one that still counts as
    // an explanation.
    ys5::ObjectRec note = ys5::Job(12, QStringLiteral("18-36"), QStringLiteral("说明行"));
    bill.Add(note);
    division.Add(bill);
    book.Add(division);
    ys5::ObjectRec measures = ys5::Book(QStringLiteral("措施"));
    measures.type = 10;
    ys5::ObjectRec rates = ys5::Job(2, {}, QStringLiteral("通用措施"));
    // A measure without a code whose quantity is a percentage of the bills. Such a line is a rate
    // for the unit's fee data and not a bill on the measures page.
    ys5::ObjectRec night = ys5::Job(36, {}, QStringLiteral("夜间施工增加费"));
    night.view.amountExpression = QStringLiteral("[分部分项]*1.5%");
    ys5::ObjectRec haul = ys5::Job(36, {}, QStringLiteral("二次搬运费"));
    haul.view.amountExpression = QStringLiteral("[分部分项]*0%");
    rates.Add(night);
    rates.Add(haul);
    // This group has a bill with a code and a real quantity, which is what the measures page must
    // show.
    ys5::ObjectRec technical = ys5::Job(2, {}, QStringLiteral("技术措施"));
    ys5::ObjectRec scaffold = ys5::Job(36, QStringLiteral("011701001"), QStringLiteral("脚手架"));
    scaffold.view.amountExpression = QStringLiteral("1");
    technical.Add(scaffold);
    measures.Add(rates);
    measures.Add(technical);
    p.books = {book, measures};
    return p;
}

TEST_F(Budget2003ImportTest, OneJobTakesTheMeasuresIntoItsUnit) {
    // Replaces the two-job source written by SetUp; it must come before convert, which reads the
    // file again.
    writeSource(oneJobWithMeasures());
    documents::TProjectFile file;
    ASSERT_NO_FATAL_FAILURE(convert(file));
    model::TStructRoot* root = file.StructRoot();
    // The source has two books, so a count of one shows that the measures job did not become a
    // unit of its own.
    ASSERT_EQ(root->GetStructCount(), 1);
    TStructNode* unit = root->GetStructNodes(0);
    ASSERT_EQ(unit->GetSheetCount(), 2);
    model::TSheetNode* measures = unit->GetSheetNodes(1);
    EXPECT_EQ(measures->Codeid, QStringLiteral("P2"));
    EXPECT_EQ(measures->GetTitle(), QStringLiteral("措施项目"));
    // The two rate lines stand before the scaffold in the source. That the first bill found is the
    // scaffold shows that they were not turned into bills.
    TObjectNode* scaffold = firstOf(measures, model::saBill);
    ASSERT_TRUE(scaffold);
    EXPECT_EQ(scaffold->View->GetName(), QStringLiteral("脚手架"));
    EXPECT_EQ(scaffold->LineNo, QStringLiteral("2"));  // after the unit's one bill
    // "夜间施工" under its key; a rate of 0 is not written.
    EXPECT_EQ(cellOf(unit, QStringLiteral("1"), QStringLiteral("t15")), QStringLiteral("1.5"));
    EXPECT_TRUE(cellOf(unit, QStringLiteral("1"), QStringLiteral("t17")).isEmpty());

    TObjectNode* bill = firstOf(unit->GetSheetNodes(0), model::saBill);
    ASSERT_TRUE(bill);
    // The explanation row stays under the bill as a second node; it is told apart by its origin,
    // not dropped.
    ASSERT_EQ(bill->NodeCount(), 2);
    TObjectNode* ration = bill->Nodes(0);
    EXPECT_EQ(ration->View->GetCode(), QStringLiteral("1-1"));  // the conversion mark dropped
    TObjectNode* note = bill->Nodes(1);
    EXPECT_EQ(note->Origin, model::OtTemp);
    EXPECT_EQ(note->View->GetCode(), QStringLiteral("18-36"));
    // The "%" lines: labour with its two lines and the unit price, main material with the
    // unit price only.
    QStringList labour, material;
    // The lines are found by code, so their order does not matter. If one is missing, its list
    // stays empty and the comparison below fails.
    for (int i = 0; i < ration->NodeCount(); ++i) {
        TObjectNode* r = ration->Nodes(i);
        if (r->View->GetCode() == QStringLiteral("R9"))
            labour = r->ScriptCode.ToStringList();
        if (r->View->GetCode() == QStringLiteral("Z9"))
            material = r->ScriptCode.ToStringList();
    }
    EXPECT_EQ(labour, (QStringList{QStringLiteral("人工费=[^人工费]/100"), QStringLiteral("定额人工费=[^定额人工费]/100"),
                                   QStringLiteral("单价=[!人工费]+[!材料费]+[!机械费]")}));
    EXPECT_EQ(material, QStringList{QStringLiteral("单价=[!人工费]+[!材料费]+[!机械费]")});
}

TEST_F(Budget2003ImportTest, NoMeasuresJobNoMeasuresPage) {
    ys5::WrittenProject p = oneJobWithMeasures();
    // The book and its task name are removed together, as the two lists run in parallel.
    p.books.removeLast();
    p.taskNames.removeLast();
    writeSource(p);
    documents::TProjectFile file;
    ASSERT_NO_FATAL_FAILURE(convert(file));
    ASSERT_EQ(file.StructRoot()->GetStructCount(), 1);
    EXPECT_EQ(file.StructRoot()->GetStructNodes(0)->GetSheetCount(), 1);
    EXPECT_TRUE(cellOf(file.StructRoot()->GetStructNodes(0), QStringLiteral("1"), QStringLiteral("t15")).isEmpty());
}

// The other-items list links the sporadic-items table, the project fee list links the
// other-items table; all on the unit of a project of one budget job.
TEST_F(Budget2003ImportTest, FeeListsBecomeTheUnitsLinkedCostTables) {
    ys5::WrittenProject p = oneJobWithMeasures();
    // Makes a list of name, price and computed amount. With the plain expression Price the amount
    // equals the price, so the references are easy to read in the result.
    auto priced = [](const QString& AName, int AStyle, const QList<QPair<QString, long double>>& ARows) {
        ys5::FeeListRec f;
        f.name = AName;
        f.feeStyle = AStyle;
        ys5::ColumnRec name, price, amount;
        name.name = QStringLiteral("Name");
        name.caption = QStringLiteral("名称");
        name.kind = 2;
        price.name = QStringLiteral("Price");
        price.caption = QStringLiteral("金额");
        price.kind = 1;
        amount.name = QStringLiteral("Amount");
        amount.caption = QStringLiteral("合计");
        amount.kind = 4;
        amount.expression = QStringLiteral("Price");
        f.columns = {name, price, amount};
        int id = 0;
        for (const auto& [text, value] : ARows) {
            ys5::RowRec row;
            // Texts and numbers of a row are stored apart, each counted from 0, so the name is the
            // first text and the price the first number. The amount is not stored because it is
            // computed.
            row.texts[0] = text;
            row.floats[0] = value;
            row.id = ++id;
            f.rows.append(row);
        }
        // One more than the last id given; with two rows the ids are 1 and 2 and this is 3.
        f.itemMaxCount = id + 1;
        return f;
    };
    // The names stand in the same order as the lists below, one for each.
    p.feeListNames = {QStringLiteral("零星项目"), QStringLiteral("其他项目"), QStringLiteral("单位工程费用")};
    p.feeLists = {priced(QStringLiteral("零星项目"), 4, {{QStringLiteral("零星用工"), 120}}),
                  priced(QStringLiteral("其他项目"), 3, {{QStringLiteral("暂列金额"), 1000}, {QStringLiteral("零星项目费"), 0}}),
                  ys5::FeeListRec::SummaryList(QStringLiteral("单位工程费用"),
                                               {{QStringLiteral("分部分项"), QStringLiteral("[清单项目费]")},
                                                {QStringLiteral("其他项目"), QStringLiteral("[其他项目费]")},
                                                {QStringLiteral("合计"), QStringLiteral("[1]+[2]")}})};
    writeSource(p);
    documents::TProjectFile file;
    ASSERT_NO_FATAL_FAILURE(convert(file));
    ASSERT_EQ(file.StructRoot()->GetStructCount(), 1);
    // The tables are looked up on the unit and not on the root, since with a single budget job
    // they belong to it.
    auto* tables = dynamic_cast<documents::TCostTableList*>(file.StructRoot()->GetStructNodes(0)->CostTableList.get());
    ASSERT_TRUE(tables);
    documents::TCostTable* sporadic = tables->GetCostTableByCodeid2(QStringLiteral("F20"));
    documents::TCostTable* other = tables->GetCostTableByCodeid2(QStringLiteral("F21"));
    documents::TCostTable* ff = tables->GetCostTableByCodeid2(QStringLiteral("FF"));
    ASSERT_TRUE(sporadic && other && ff);
    EXPECT_EQ(sporadic->Title, QStringLiteral("零星项目"));
    EXPECT_EQ(sporadic->TotalColumnindex, 5);
    EXPECT_TRUE(sporadic->Items(0)->fTotalRow);
    EXPECT_EQ(other->Title, QStringLiteral("其他项目"));
    ASSERT_EQ(other->RowCount(), 2);
    EXPECT_EQ(other->Cells(3, 0), QStringLiteral("[!B1]"));  // its own computation
    // Without the link this cell would read [!B2], like the row above it. The row's own price of 0
    // is thus replaced by the total of the sporadic-items table.
    EXPECT_EQ(other->Cells(3, 1), QStringLiteral("[F20]"));  // the row of 零星项目费
    EXPECT_EQ(ff->Cells(2, 0), QStringLiteral("[P1.综合合价]"));
    // The fee list's name 其他项目费 becomes a reference to the table made from the other-items list,
    // so it must carry the code that table was given, F21.
    EXPECT_EQ(ff->Cells(2, 1), QStringLiteral("[F21.D#1]"));
    EXPECT_EQ(ff->Cells(2, 2), QStringLiteral("[!D1]+[!D2]"));
}

// The super-high areas of a "t" unit: band i under t(30 + 10 i), their sum under t99.
TEST_F(Budget2003ImportTest, SuperHighAreasGoUnderTheirBandKeys) {
    ys5::WrittenProject p = oneJobWithMeasures();
    QList<ys5::Ext> areas;
    for (int i = 0; i < 18; ++i)
        areas << (i < 3 ? 100.5L * (i + 1) : 0);
    p.landAreas = ys5::FeeListRec::LandAreas(areas);
    writeSource(p);
    documents::TProjectFile file;
    ASSERT_NO_FATAL_FAILURE(convert(file));
    TStructNode* unit = file.StructRoot()->GetStructNodes(0);
    EXPECT_EQ(cellOf(unit, QStringLiteral("1"), QStringLiteral("t30")), QStringLiteral("100.5"));
    EXPECT_EQ(cellOf(unit, QStringLiteral("1"), QStringLiteral("t50")), QStringLiteral("301.5"));
    // The last band, i = 17, goes under t200. Its 0 is written out, unlike a measure rate of 0,
    // which leaves its cell empty.
    EXPECT_EQ(cellOf(unit, QStringLiteral("1"), QStringLiteral("t200")), QStringLiteral("0"));
    EXPECT_EQ(cellOf(unit, QStringLiteral("1"), QStringLiteral("t99")), QStringLiteral("603"));
}

}  // namespace
}  // namespace qv::exchange
