// The report-check mode: the fixed column lists and the one walk over the report node's pages,
// over the fixture project and small changes made to it in code.

#include "tests/reports/reports_fixture.h"

#include "model/content/ammount_expression.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/attach_file_list.h"
#include "platform/dataset/client_data_set.h"
#include "reports/builders/check_mode.h"
#include "reports/report_data_builder.h"

#include <QBuffer>

namespace qv::reports::test {
namespace {

using model::TObjectNode;

// Each test sets up the fixture's source, then rebuilds the one record set through build() and
// reads it back as text. The tests share the small project and that set, so a change to a node or
// to a source field lasts for the rest of its test. A later build() within the test sees all
// earlier changes.
class CheckModeTest : public ReportsTest {
protected:
    // One set for the fixture's data source, built by the check mode on the first unit.
    void build(model::TStructNode* ANode = nullptr) {
        // Without a node the build starts at the first unit. The fields are defined before the
        // fill, because the fill writes into columns that must already exist.
        TBuildContext c = context(ANode ? ANode : small.Units[0]);
        DefineCheckModeFields(c);
        FillCheckModeDataSets({c});
    }
    TObjectNode* page(int AUnit, int APage) { return small.Units[AUnit]->GetSheetNodes(APage); }
    TObjectNode* bill(int AUnit, int APage, int ABill) { return page(AUnit, APage)->Nodes(ABill); }
    // Turns each record into one string of its cells joined by '/'. An empty cell leaves an empty
    // part, so "7/1/1/" is a row whose fourth column is blank. The walk leaves the cursor at the
    // end, so a test that reads single cells afterwards has to call First() again.
    QStringList rows(const QStringList& AColumns) {
        QStringList out;
        for (set.First(); !set.Eof(); set.Next()) {
            QStringList cells;
            for (const QString& c : AColumns)
                cells << set.AsString(c);
            out << cells.join(u'/');
        }
        return out;
    }
    // The ten spare columns, which close the fixed column list of every kind tested here.
    static QStringList spare() {
        return {"备用文本1", "备用文本2", "备用文本3", "备用文本4", "备用文本5",
                "备用数据1", "备用数据2", "备用数据3", "备用数据4", "备用数据5"};
    }
};

// The names are compared as whole lists, so order counts as well as presence. Kinds 2 and 4 share
// one list: they differ in the rows they gather, not in the columns.
TEST_F(CheckModeTest, ColumnListsByKind) {
    QStringList letters;
    // Makes 26 columns, "A金额" to "Z金额", which sit between the priced columns and the flags.
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QChar(c) + QStringLiteral("金额");
    const QStringList items =
        QStringList{"特项", "序号", "编号", "名称", "规格型号", "项目特征", "单位", "工程量计算式", "工程量", "人工费",
                    "材料费", "机械费", "主材费", "设备费", "其他费", "管理费", "利润费", "风险费", "暂估价", "综合单价",
                    "综合合价", "备注", "工程内容", "人工费合价", "材料费合价", "机械费合价", "主材费合价", "设备费合价",
                    "其他费合价", "定额人工费", "定额材料费", "定额机械费", "定额主材费", "定额设备费", "定额其他费",
                    "定额合价", "定额人工费合价", "定额材料费合价", "定额机械费合价", "定额主材费合价", "定额设备费合价",
                    "定额其他费合价"} +
        letters +
        QStringList{"A选择", "B选择", "C选择", "清单序号", "分部序号", "定额序号", "层次", "类型", "代码", "分部名称",
                    "是否换算", "主键", "上级主键", "上级类型", "指标项", "定额量", "排号", "是否有子项", "是否暂估",
                    "重点清单", "单价", "合价"} +
        spare();
    const QStringList resources =
        QStringList{"编号", "名称", "规格型号", "单位", "单位消耗量", "消耗量", "定额价", "其他价", "预算价", "市场价",
                    "层次", "类型", "主键", "上级主键", "人工序号", "材料序号", "机械序号", "工料机唯一号", "浮动率",
                    "实际价", "甲供量", "完全甲供", "暂估材料", "A选择", "B选择", "C选择", "主材", "主要材料",
                    "响应材料", "招标材料类型", "大材号", "大材系数", "材料分类", "换算结果记录", "除税价", "税率",
                    "损耗率", "营业税率", "含税价"} +
        spare();
    const QStringList expressions =
        QStringList{"名称", "序号", "类型", "计算式", "数值", "备注", "上级主键", "变量", "排除"} + spare();
    const struct {
        int Kind;
        QStringList Names;
    } cases[] = {{1, items}, {2, resources}, {3, expressions}, {4, resources}};
    for (const auto& k : cases) {
        choose(k.Kind, {});
        source->Code = QStringLiteral("NONE");  // no page: an empty set with all its columns
        build();
        EXPECT_EQ(fieldNames(), k.Names) << k.Kind;
        EXPECT_TRUE(set.Active());
        EXPECT_EQ(set.RecordCount(), 0);
    }
    // The loop ends on kind 4, so kind 1 is chosen again before the types of its columns are
    // looked up.
    choose(1, {});
    build();
    // One or two columns for each type in use. Strings carry a length, while the integer, memo,
    // boolean and float columns keep size 0.
    const struct {
        const char* Name;
        dataset::TFieldType Type;
        int Size;
    } types[] = {{"序号", dataset::ftInteger, 0},  {"编号", dataset::ftString, 50},
                 {"规格型号", dataset::ftString, 2000}, {"项目特征", dataset::ftMemo, 0},
                 {"工程内容", dataset::ftString, 400}, {"A选择", dataset::ftBoolean, 0},
                 {"指标项", dataset::ftString, 100}, {"合价", dataset::ftFloat, 0}};
    for (const auto& t : types) {
        const dataset::TFieldDef* d = field(QString::fromUtf8(t.Name));
        // Stops the test on a missing column, since the next lines read through the pointer.
        ASSERT_TRUE(d) << t.Name;
        EXPECT_EQ(d->DataType, t.Type) << t.Name;
        EXPECT_EQ(d->Size, t.Size) << t.Name;
    }
    // Audit columns follow the list when asked.
    source->ExportVsData = true;
    build();
    // The list has 42 + 26 + 22 + 10 = 100 names, so the audit columns start at index 90, where
    // the spare ones stood before. They are put in ahead of the spare columns, not after them.
    EXPECT_EQ(fieldNames().mid(items.size() - 10, 3), (QStringList{"送审编号", "送审名称", "送审规格型号"}));
    // Ten columns still follow the last audit column, which puts "送审Z金额" eleventh from the end.
    EXPECT_EQ(fieldNames().at(fieldNames().size() - 11), QStringLiteral("送审Z金额"));
}

// The source's code is cut at the backslashes, and a page counts when its Codeid equals one whole
// part. Matching by prefix or substring would let "P1" or "P" pick up page "P10".
TEST_F(CheckModeTest, APageCountsWhenItsCodeIdEqualsOnePartOfTheCode) {
    choose(1, {QStringLiteral("7")});
    // Renames the first page to a code that begins with the usual "P1", so that equality and
    // prefix matching give different results.
    page(0, 0)->Codeid = QStringLiteral("P10");
    const struct {
        const char* Code;
        int Rows;
    } cases[] = {
        {"P1", 0},          // never a part of "P10"
        {"P10", 2},
        {"p10", 2},         // letter case ignored
        {"X\\P10", 2},      // one of the parts
        {"U1.P10", 2},      // the page part of "struct.page"
        {"P10\\P2", 4},
        {"P", 0},
    };
    // With bills checked, each page gives two rows: one matching page makes 2 and "P10\P2" makes
    // 4. Each build starts from an empty set, so the counts don't add up over the cases.
    for (const auto& c : cases) {
        source->Code = QString::fromUtf8(c.Code);
        build();
        EXPECT_EQ(set.RecordCount(), c.Rows) << c.Code;
    }
    // The code holds two backslashes in a row. The empty part between them is dropped, and "U1."
    // is cut from the first part.
    EXPECT_EQ(CheckModePageCodes(QStringLiteral("U1.P1\\\\P2")), (QStringList{"P1", "P2"}));
}

// Codes 7 and 8 stand for bills and norms in the type column. Three counters run side by side: one
// over all rows of a page, one over its bills and one over its norms, and all of them start again
// at the next page.
TEST_F(CheckModeTest, ItemRowsNumberEachPageFromOne) {
    choose(1, {QStringLiteral("7"), QStringLiteral("8")});
    source->Code = QStringLiteral("P1\\P2");
    // Content belongs to the bill type, so the plain node pointer has to be cast first.
    auto* first = dynamic_cast<model::TBillNode*>(small.FirstBill);
    ASSERT_TRUE(first);
    first->Content.Assign(model::TtheStringList(QStringList{"挖土", "运土"}));
    first->View->Amount = 100;
    build();
    // Per page: bill, norm, bill, norm; the row order and the bill and norm numbers restart.
    EXPECT_EQ(rows({"类型", "排号", "清单序号", "定额序号"}),
              (QStringList{"7/1/1/", "8/2//1", "7/3/2/", "8/4//2", "7/1/1/", "8/2//1", "7/3/2/", "8/4//2"}));
    set.First();
    // Each line of the work content is closed by CR LF, the last one too.
    EXPECT_EQ(set.AsString(QStringLiteral("工程内容")), QStringLiteral("挖土\r\n运土\r\n"));
    // The parent of a bill that hangs directly on the page is the page itself, given by its ID and
    // its Attrib.
    EXPECT_EQ(set.AsInteger(QStringLiteral("上级主键")), page(0, 0)->ID);
    EXPECT_EQ(set.AsInteger(QStringLiteral("上级类型")), int(page(0, 0)->Attrib));
    EXPECT_DOUBLE_EQ(set.AsFloat(QStringLiteral("工程量")), 100);
    EXPECT_TRUE(set.AsBoolean(QStringLiteral("是否有子项")));
    // Resource lines are item rows too (one labour line per norm); nothing checked takes nothing.
    choose(1, {QStringLiteral("10")});
    build();
    EXPECT_EQ(rows({"类型", "排号", "清单序号"}), (QStringList{"10/1/", "10/2/", "10/1/", "10/2/"}));
    // An empty choice means no types at all, not all of them.
    choose(1, {});
    build();
    EXPECT_EQ(set.RecordCount(), 0);
}

// Kind 2 gathers the resources below a bill into rows whose parent is that bill. Lines of the same
// resource are merged, and a checked type with no line left gets a placeholder row, so every bill
// shows each checked type.
TEST_F(CheckModeTest, ResourceRowsPlaceholdersAndSums) {
    choose(2, {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
    source->Code = QStringLiteral("P1");
    // The first bill loses its labour line to a conversion; a second copy of its norm uses the
    // same cement.
    TObjectNode* cement = small.FirstRation->Nodes(1);
    // The copy is taken before any line is marked as deleted, so the labour line has to be marked
    // in both norms below. One unmarked line would give a real labour row in place of the
    // placeholder.
    small.FirstBill->AddNode(small.FirstRation->Clone());
    TObjectNode* copy = small.FirstBill->Nodes(small.FirstBill->NodeCount() - 1);
    small.FirstRation->Nodes(0)->ExchangeMode = model::emtDelete;
    copy->Nodes(0)->ExchangeMode = model::emtDelete;
    // The amount is the divisor of the unit consumption checked below, so it must not be zero.
    small.FirstBill->View->Amount = 50;
    build();
    const QString b1 = QString::number(small.FirstBill->ID), b2 = QString::number(bill(0, 0, 1)->ID);
    // Two cement lines under the first bill become one row, which keeps the key and level of the
    // first. Placeholders carry -1 for both and follow the bill's real rows: type 11 comes first
    // there, then 10 and 12. Each type numbers its rows in its own column, placeholders included,
    // and the numbers start again at the second bill.
    EXPECT_EQ(rows({"上级主键", "类型", "主键", "层次", "人工序号", "材料序号", "机械序号"}),
              (QStringList{b1 + "/11/" + QString::number(cement->ID) + "/" + QString::number(cement->Level) + "//1/",
                           b1 + "/10/-1/-1/1//", b1 + "/12/-1/-1///1",
                           b2 + "/10/" + QString::number(bill(0, 0, 1)->Nodes(0)->Nodes(0)->ID) + "/" +
                               QString::number(bill(0, 0, 1)->Nodes(0)->Nodes(0)->Level) + "/1//",
                           b2 + "/11/" + QString::number(bill(0, 0, 1)->Nodes(0)->Nodes(1)->ID) + "/" +
                               QString::number(bill(0, 0, 1)->Nodes(0)->Nodes(1)->Level) + "//1/",
                           b2 + "/12/-1/-1///1"}));
    set.First();
    // The expected consumption adds up what the two merged lines contribute to the bill, one from
    // each norm.
    const double sum = cement->View->GetCollectAmountTo(small.FirstBill) +
                       copy->Nodes(1)->View->GetCollectAmountTo(small.FirstBill);
    EXPECT_NEAR(set.AsFloat(QStringLiteral("消耗量")), sum, 1e-9);
    EXPECT_NEAR(set.AsFloat(QStringLiteral("单位消耗量")), sum / small.FirstBill->View->GetAmount(), 1e-9);
    set.Next();
    // The second row is the labour placeholder: its quantity is 1 and its price 0.
    EXPECT_DOUBLE_EQ(set.AsFloat(QStringLiteral("消耗量")), 1);
    EXPECT_DOUBLE_EQ(set.AsFloat(QStringLiteral("市场价")), 0);
    // Kind 4 lists the norms' lines; the exclusion filter goes after every node.
    choose(4, {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
    source->HasFilter = true;
    // The filter names the rows to drop, not those to keep. Without it each norm would have three
    // rows, 3 x 3 = 9; dropping the machine placeholders leaves 6.
    source->FilterText = QStringLiteral("类型=12");
    build();
    // Each of the three norms: its cement and a labour line or its placeholder.
    EXPECT_EQ(rows({"上级主键", "类型"}).count(), 6);
    EXPECT_FALSE(rows({"类型"}).contains(QStringLiteral("12")));
    EXPECT_EQ(rows({"上级主键"}).first(), QString::number(small.FirstRation->ID));
}

// A resource marked HasSplic can be listed as itself or through the resources inside it, and
// NoSplitCLBasic chooses between the two.
TEST_F(CheckModeTest, SplitMixesByNoSplitMix) {
    choose(2, {QStringLiteral("11")});
    source->Code = QStringLiteral("P1");
    // A split mortar under the first norm: the second page's cement with another one inside.
    std::unique_ptr<TObjectNode> mortar = bill(0, 1, 0)->Nodes(0)->Nodes(1)->Clone();
    mortar->HasSplic = true;
    mortar->AddNode(bill(0, 1, 1)->Nodes(0)->Nodes(1)->Clone());
    small.FirstRation->AddNode(std::move(mortar));
    const QString mortarCode = bill(0, 1, 0)->Nodes(0)->Nodes(1)->View->GetCode();
    const QString partCode = bill(0, 1, 1)->Nodes(0)->Nodes(1)->View->GetCode();
    const QString own = small.FirstRation->Nodes(1)->View->GetCode();
    const QString b1 = QString::number(small.FirstBill->ID);
    // When split, the mortar gives way to its part: the bill shows its own cement and the part.
    // When not split, the mortar's row appears and the part has none.
    const struct {
        bool NoSplit;
        QStringList Codes;
    } cases[] = {{false, {own, partCode}}, {true, {own, mortarCode}}};
    for (const auto& c : cases) {
        source->NoSplitCLBasic = c.NoSplit;
        build();
        QStringList codes;
        // The page's other bill has material rows too, so only those under the first bill are
        // collected.
        for (set.First(); !set.Eof(); set.Next())
            if (set.AsString(QStringLiteral("上级主键")) == b1)
                codes << set.AsString(QStringLiteral("编号"));
        EXPECT_EQ(codes, c.Codes) << c.NoSplit;
    }
}

// With only norms checked, kind 2 lists the norms marked pmtExchagnePage, and the page's ordinary
// norms give no rows.
TEST_F(CheckModeTest, AnalysisNormsGetARowUnderTheirOwnBillOnly) {
    choose(2, {QStringLiteral("8")});
    source->Code = QStringLiteral("P1");
    // Ids 1 under 23 and 12 under 3: run together they would be one key.
    small.FirstBill->ID = 23;
    bill(0, 0, 1)->ID = 3;
    const struct {
        TObjectNode* Bill;
        int Id;
        const char* Code;
    } norms[] = {{small.FirstBill, 1, "FX-1"}, {bill(0, 0, 1), 12, "FX-12"}};
    // Both norms are clones of the same one and get their own ID and code, so each row can be
    // traced to one of them.
    for (const auto& n : norms) {
        std::unique_ptr<TObjectNode> norm = small.FirstRation->Clone();
        norm->ID = n.Id;
        norm->PostionMode = model::pmtExchagnePage;
        norm->GLJGUID.clear();
        norm->View->Code = QString::fromUtf8(n.Code);
        n.Bill->AddNode(std::move(norm));
    }
    build();
    // Each norm appears once, under the bill it was added to. If the pair of ids were joined
    // without a separator, 1 with 23 and 12 with 3 would both read "123", and the second row would
    // be lost as a duplicate.
    EXPECT_EQ(rows({"上级主键", "主键", "编号", "类型"}), (QStringList{"23/1/FX-1/8", "3/12/FX-12/8"}));
}

// Kind 3 writes one row for each line of a node's quantity expression, with the node as the
// parent. The checked types decide which nodes are asked for their lines.
TEST_F(CheckModeTest, ExpressionRowsOfCheckedKinds) {
    auto* first = dynamic_cast<model::TBillNode*>(small.FirstBill);
    first->AmmountExpression = std::make_unique<model::TAmmountExpression>(first);
    for (const char* e : {"3*4", "2*5"}) {
        model::TAmmountExpressionItem* line = first->AmmountExpression->AddItem();
        line->Expression = QString::fromUtf8(e);
        line->Code = QStringLiteral("L");
    }
    source->Code = QStringLiteral("P1");
    choose(3, {QStringLiteral("7")});
    build();
    EXPECT_EQ(rows({"上级主键", "计算式", "变量"}),
              (QStringList{QString::number(first->ID) + "/3*4/L", QString::number(first->ID) + "/2*5/L"}));
    // The expression hangs on a bill, so checking only norms leaves nothing to list.
    choose(3, {QStringLiteral("8")});
    build();
    EXPECT_EQ(set.RecordCount(), 0);
}

// The filter object remembers how far it has tested, so running it after every node doesn't go
// over the whole set again. Use one object for one fill.
TEST_F(CheckModeTest, TheExcludeFilterTestsOnlyRecordsAddedSinceItsLastRun) {
    choose(1, {});
    source->HasFilter = true;
    source->FilterText = QStringLiteral("序号=2");
    TBuildContext c = context(small.Units[0]);
    DefineCheckModeFields(c);
    // Made while the set is still empty, so that its first run covers every record added
    // afterwards.
    TExcludeFilterFrom filter(*source);
    auto add = [&](int ANumber) {
        set.Append();
        set.SetValue(QStringLiteral("序号"), ANumber);
        set.Post();
    };
    add(1);
    add(2);
    filter.Apply(set);
    // First run: of the records 1 and 2, the second matches "序号=2" and is removed.
    EXPECT_EQ(column(QStringLiteral("序号")), (QStringList{"1"}));
    // A kept record is not tested again; the new ones are.
    set.First();
    // Turns the kept record into one that matches the filter. If the next run started from the
    // top, this record would go as well.
    set.Edit();
    set.SetValue(QStringLiteral("序号"), 2);
    set.Post();
    add(2);
    add(3);
    filter.Apply(set);
    // Second run: only the added 2 and 3 are tested. The 2 goes and the 3 stays, next to the
    // edited record that now reads 2.
    EXPECT_EQ(column(QStringLiteral("序号")), (QStringList{"2", "3"}));
    // The text is parsed when the filter is made, so a broken expression throws there and not in
    // the middle of a fill.
    source->FilterText = QStringLiteral("序号=(");
    EXPECT_THROW([this] { TExcludeFilterFrom bad(*source); }(), std::exception);
}

// Collects the warnings instead of showing them, so the test can check that there were none.
class TQuietUi final : public TReportUi {
public:
    void Warning(const QString& AText) override { Warnings << AText; }
    QStringList Warnings;
};

// Runs the same builder and sources twice, before and after the attachment is added. Only the
// attachment can therefore explain the change from one set of columns to the other.
TEST_F(CheckModeTest, TheFrameBuildsKindsOneToFourInCheckModeWhenTheProjectCarriesTheAttachment) {
    // There is one set for each of the report's five data sources. This array owns them and the
    // builder gets plain pointers, so it must outlive the builder.
    std::array<std::unique_ptr<dataset::TClientDataSet>, 5> owned;
    std::array<dataset::TClientDataSet*, 5> sets{};
    for (size_t i = 0; i < 5; ++i) {
        owned[i] = std::make_unique<dataset::TClientDataSet>();
        sets[i] = owned[i].get();
    }
    choose(1, {QStringLiteral("7")});
    source->Code = QStringLiteral("P1");
    // A second source of another kind on the same page shows that one walk fills several sets.
    documents::TDataSourceItem* second = report->DataSources()->GetItems(1);
    second->Used = true;
    second->Kind = 2;
    second->Code = QStringLiteral("P1");
    second->IndStrChoices.Assign(model::TtheStringList(DefaultTypeChoices(2)));
    second->IndStrs.Assign(model::TtheStringList(QStringList{QStringLiteral("12")}));
    // Different amounts let the check below tell both the bills and their order apart.
    bill(0, 0, 0)->View->Amount = 100;
    bill(0, 0, 1)->View->Amount = 200;
    TQuietUi ui;
    TReportDataBuilder builder(sets, ui);
    ASSERT_TRUE(builder.BuildReportDataSets(nullptr, report->DataSources(), report, small.Units[0]));
    EXPECT_TRUE(sets[0]->HasField(QStringLiteral("结构ID")));  // the plain builder's own column
    // The attachment has no content: its name in the list is enough to switch the mode.
    QByteArray empty;
    QBuffer none(&empty);
    none.open(QIODevice::ReadOnly);
    file.AttachFileList->AddFileByStream(QStringLiteral("ReportCheck"), true, &none);
    ASSERT_TRUE(builder.BuildReportDataSets(nullptr, report->DataSources(), report, small.Units[0]));
    // The plain builder's column is gone, so the second build defined the set anew and did not add
    // to the old fields.
    EXPECT_FALSE(sets[0]->HasField(QStringLiteral("结构ID")));
    EXPECT_EQ(sets[0]->FieldDefs().first().Name, QStringLiteral("特项"));
    QStringList amounts;
    for (sets[0]->First(); !sets[0]->Eof(); sets[0]->Next())
        amounts << sets[0]->AsString(QStringLiteral("工程量"));
    EXPECT_EQ(amounts, (QStringList{"100", "200"}));
    // Kind 2 in the same walk: one machine placeholder per bill.
    EXPECT_EQ(sets[1]->RecordCount(), 2);
    EXPECT_TRUE(ui.Warnings.isEmpty());
}

}  // namespace
}  // namespace qv::reports::test
