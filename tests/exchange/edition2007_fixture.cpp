/*
 * Builds both sides of an import: a template file on disk and a small 2007 project in memory.
 * WriteTemplate fills fee schemes, fee data for the root and two trades, cost tables and
 * information pages, then saves them. SampleProject builds its tree from the top down and keeps
 * references to nodes and rows while more are added. The two sides share no objects and meet
 * through names and keys: the template takes the rate of 管理费 from t1, for instance. Fatal
 * assertions leave just the function they stand in, so the helpers' callers check for failure
 * again.
 */
#include "tests/exchange/edition2007_fixture.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "model/content/fee_item_values.h"
#include "model/content/obj_view.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <gtest/gtest.h>

namespace qv::exchange::e2007test {

using namespace testsupport::e2007;

namespace {

// Empties the scheme before filling it, so a scheme that came with items ends up with the same
// nine as a new one.
void fillScheme(documents::TFee& AFee) {
    while (AFee.GetItemCount() > 0)
        AFee.DeleteItem(0);
    const struct {
        const char* code;
        const char* expression;
        // Key of the fee data column that supplies the rate; it takes the place of 费率 in the
        // effective expression. Empty for items whose expression has no 费率.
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
    // The nine items take the column indexes 15 to 23 in the order of the table above.
    int col = 15;
    for (const auto& i : items) {
        model::TFeeItemValues v;
        v.Code = QString::fromUtf8(i.code);
        v.Caption = v.Code;
        v.Expression = QString::fromUtf8(i.expression);
        v.Rate = QString::fromUtf8(i.rate);
        v.EffectiveExpression = v.Expression;
        // For 管理费 this turns (人工费+机械费)*费率/100 into (人工费+机械费)*t1/100. The other expressions contain
        // no 费率 and stay as they are. The division by 100 means t1 holds a percent figure: 10
        // stands for 10 %.
        v.EffectiveExpression.replace(QStringLiteral("费率"), v.Rate);
        v.SumNodeType = QString::fromUtf8(i.sums);
        v.Point = i.point;
        v.Width = 8;
        v.Visible = true;
        v.ColIndex = col++;
        // The scheme hands the new item over to the caller, and AppendItem takes ownership back
        // once the values are set.
        std::unique_ptr<documents::TFeeItem> item = AFee.AddItem();
        item->AssignValues(v);
        AFee.AppendItem(std::move(item));
    }
}

// Lays out a fee data grid: row 3 holds the column keys, the data rows start at row 4, and column
// 1 of a data row holds its code. The other cells are not written here. A failed assertion returns
// from this function alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void fillData(model::TStructNode* ANode, const QStringList& ARows, const QStringList& AKeys) {
    ANode->CreateDynamicData();
    auto* data = dynamic_cast<documents::TDynamicData*>(ANode->GetDynamicData());
    ASSERT_TRUE(data);
    // Four rows above the data plus one for each code: a trade with the codes "1" and "0" gets six
    // rows, with the data in rows 4 and 5.
    data->SetRowCount(4 + ARows.size());
    QStringList all = {QStringLiteral("名称"), QStringLiteral("代码")};
    all << AKeys;
    data->SetColumnCount(all.size());
    for (int c = 0; c < all.size(); ++c)
        data->SetCell(3, c, all[c]);
    for (int r = 0; r < ARows.size(); ++r)
        data->SetCell(4 + r, 1, ARows[r]);
}

// Adds one trade below the template root. ABid has to equal the code of a fee scheme that
// WriteTemplate adds, "t" or "a", and FeeCode "1" names the first data row of the grid filled
// below.
void addTrade(documents::TProjectFile& ATemplate, const QString& AName, const QString& ABid) {
    model::TStructNode* trade = ATemplate.TemplateNodeRoot()->AddStructNode(model::saPro);
    ASSERT_TRUE(trade);
    trade->View->Name = AName;
    trade->BidStr = ABid;
    trade->FeeCode = QStringLiteral("1");
    QStringList keys;
    for (int k = 1; k <= 19; ++k)
        keys << QStringLiteral("t%1").arg(k);
    // Eighteen keys in steps of ten. With t1 to t19, t98 and t99 that makes 39 keys, so the grid
    // is 41 columns wide with the name and code columns.
    for (int h = 30; h <= 200; h += 10)
        keys << QStringLiteral("t%1").arg(h);
    keys << QStringLiteral("t98") << QStringLiteral("t99");
    ASSERT_NO_FATAL_FAILURE(fillData(trade, {QStringLiteral("1"), QStringLiteral("0")}, keys));
}

// Adds a cost table with one row for each mark, written to the column Ind; an empty mark still
// gives a row. The table stays with the node's list. ASSERT_* cannot be used in a function that
// returns a value, so a node without a usable list gives nullptr and the caller asserts on it.
documents::TCostTable* addTable(model::TStructNode* ANode, const QString& ACode, const QStringList& AMarks) {
    auto* list = dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get());
    if (!list)
        return nullptr;
    documents::TCostTable* t = list->Add();
    t->SetCode(ACode);
    t->SetTitle(ACode);
    for (const QString& mark : AMarks) {
        const int r = t->AddRow();
        t->SetValues(r, QStringLiteral("Ind"), mark);
    }
    return t;
}

}  // namespace

// Can stop early at a fatal assertion, so a test should call it through ASSERT_NO_FATAL_FAILURE
// before it opens the file.
void WriteTemplate(const QString& APath) {
    documents::TProjectFile t;
    t.SetTemplateLoaded(true);
    documents::TFeeList& fees = *t.FeeList;
    // The scheme "@" is not created here: a new TProjectFile has to bring it along, since the
    // result is dereferenced unchecked.
    fillScheme(*fees.GetItemsByCode(QStringLiteral("@")));
    // These codes are the BidStr values the two trades get further down; change them together.
    for (const char* code : {"t", "a"}) {
        auto fee = std::make_unique<documents::TFee>(&fees);
        fee->SetCode(QString::fromLatin1(code));
        fillScheme(*fee);
        fees.AddFee(std::move(fee));
    }
    model::TStructNode* troot = t.TemplateNodeRoot();
    troot->FeeCode = QStringLiteral("0");
    ASSERT_NO_FATAL_FAILURE(fillData(troot, {QStringLiteral("0")}, {QStringLiteral("t8"), QStringLiteral("t9")}));
    ASSERT_NO_FATAL_FAILURE(addTrade(t, QStringLiteral("建筑工程"), QStringLiteral("t")));
    ASSERT_NO_FATAL_FAILURE(addTrade(t, QStringLiteral("安装工程"), QStringLiteral("a")));
    ASSERT_TRUE(addTable(troot, QStringLiteral("F99"), {QStringLiteral("旧")}));
    // No marks, so F95 is a table without rows.
    ASSERT_TRUE(addTable(troot, QStringLiteral("F95"), {}));
    ASSERT_TRUE(addTable(troot, QStringLiteral("F1"), {{}, {}, {}}));
    ASSERT_TRUE(addTable(troot, QStringLiteral("F2"), {{}, {}}));
    // Six rows: the marks 1, 2 and 3 stand in the first, third and fifth, each followed by an
    // unmarked one.
    ASSERT_TRUE(addTable(troot, QStringLiteral("F4"), {QStringLiteral("1"), {}, QStringLiteral("2"), {},
                                                        QStringLiteral("3"), {}}));
    ASSERT_TRUE(addTable(troot, QStringLiteral("F5"), {{}, {}}));
    if (!troot->OwnFileInfoList())
        troot->CreateFileInfoList();
    // Fetched again after the possible creation, because the first query may have found no list.
    model::TFileInfoList* infos = troot->OwnFileInfoList();
    ASSERT_TRUE(infos);
    for (const char* code : {"w", "w2", "w3"}) {
        // QByteArray compares the text; comparing the char pointers would compare addresses. Only
        // "w3" gets the argument 1.
        model::TFileInfo* page = infos->AddPage(QByteArray(code) == "w3" ? 1 : 0);
        page->Codeid = QString::fromLatin1(code);
        page->SetTitle(QString::fromLatin1(code));
    }
    ASSERT_TRUE(t.Savetofile(APath)) << t.LastError.toStdString();
    t.DropSavedFile();
}

std::shared_ptr<MemProject> SampleProject() {
    auto p = std::make_shared<MemProject>();
    p->Pricing = QStringLiteral("ZZDJF");
    p->MachineIndex = 1.2345;  // stored rounded: "1.23"

    // This reference is used again after more nodes have been added, so AddNode must not move the
    // nodes it has already returned.
    MemStruct& whole = p->AddNode(e07WholeProject, QStringLiteral("示例工程"));
    MemSheet& overview = whole.AddSheet(e07SheetOverview);
    overview.Root.Add(0, QStringLiteral("建筑面积")).Set(QStringLiteral("内容"), QStringLiteral("1200"));
    overview.Root.Add(0, QStringLiteral("结构类型")).Set(QStringLiteral("内容"), QStringLiteral("框架"));
    MemSheet& notes = whole.AddSheet(0, QStringLiteral("招标说明"));
    notes.Values.insert(QStringLiteral("内容"), QStringLiteral("按图施工"));
    // Other items in the three-part layout: F1 from the first, F4 from the second, F5 from
    // the third; F2 stays untouched.
    MemSheet& other = whole.AddSheet(e07SheetOtherItems);
    MemRow& provisional = other.Root.Add(0, QStringLiteral("暂列金额"));
    provisional.Add(0, QStringLiteral("设计变更"))
        .Set(QStringLiteral("单位"), QStringLiteral("项"))
        .Set(QStringLiteral("合价"), 5000)
        .Set(QStringLiteral("备注"), QStringLiteral("暂定"));
    // A line without 合价, beside one that has it.
    provisional.Add(0, QStringLiteral("政策调整")).Set(QStringLiteral("单位"), QStringLiteral("项"));
    MemRow& daywork = other.Root.Add(0, QStringLiteral("计日工"));
    for (const char* group : {"人工", "材料", "机械"}) {
        MemRow& g = daywork.Add(0, QString::fromUtf8(group));
        // left(1) gives the codes 人, 材 and 机. Three units at 120 make 360, which is not stored as
        // a 合价.
        g.Add(0, QString::fromUtf8(group) + QStringLiteral("甲"))
            .Set(QStringLiteral("代号"), QString::fromUtf8(group).left(1))
            .Set(QStringLiteral("单位"), QStringLiteral("工日"))
            .Set(QStringLiteral("数量"), 3)
            .Set(QStringLiteral("单价"), 120);
    }
    // The blanks around the name are part of the data: it equals 总承包服务费 only once trimmed.
    MemRow& service = other.Root.Add(0, QStringLiteral(" 总承包服务费 "));
    service.Add(0, QStringLiteral("专业分包"))
        .Set(QStringLiteral("单价"), 80000)
        .Set(QStringLiteral("工程内容"), QStringLiteral("协调"))
        .Set(QStringLiteral("数量"), 0.02);
    // The detail table: a group of two items, then a lone item.
    MemSheet& detail = whole.AddSheet(0, QStringLiteral("安文环临明细表"));
    MemRow& group = detail.Root.Add(0, QStringLiteral("安全施工"));
    group.DetailKind = 1;
    // The group's 700 is the sum of its two items, 100 * 5 + 40 * 5. Change an item and this
    // figure has to follow.
    group.Set(QStringLiteral("编号"), QStringLiteral("1")).Set(QStringLiteral("合价"), 700);
    MemRow& a = group.Add(0, QStringLiteral("临边防护"));
    a.DetailKind = 3;
    a.Set(QStringLiteral("单位"), QStringLiteral("m")).Set(QStringLiteral("实际量"), 100).Set(QStringLiteral("综合单价"), 5).Set(QStringLiteral("合价"), 500);
    MemRow& b = group.Add(0, QStringLiteral("安全网"));
    b.DetailKind = 3;
    b.Set(QStringLiteral("单位"), QStringLiteral("m2")).Set(QStringLiteral("实际量"), 40).Set(QStringLiteral("综合单价"), 5).Set(QStringLiteral("合价"), 200);
    MemRow& lone = detail.Root.Add(0, QStringLiteral("围挡"));
    // Items inside the group carry the kind 3, while this one at the top level carries 2. Its
    // total is 2 * 30 = 60.
    lone.DetailKind = 2;
    lone.Set(QStringLiteral("实际量"), 2).Set(QStringLiteral("综合单价"), 30).Set(QStringLiteral("合价"), 60);

    MemStruct& building = p->AddNode(e07SingleProject, QStringLiteral("一号楼"), &whole);
    MemStruct& civil = p->AddNode(e07UnitProject, QStringLiteral("土建"), &building, 1);
    MemSheet& bills = civil.AddSheet(e07SheetBills);
    bills.Rates = {{QStringLiteral("管理费"), QStringLiteral("([人工费]+[机械费])*10%")},
                   {QStringLiteral("利润"), QStringLiteral("[人工费]*4%")}};
    MemRow& division = bills.Root.Add(e07RowDivision, QStringLiteral("土石方工程"));
    // 10 m3 of a bill priced by one ration of 10 m3 (2 * 5 over two lines).
    MemRow& bill = division.Add(53, QStringLiteral("挖一般土方"), QStringLiteral("010101002001"));
    // The full code has twelve digits; OldCode holds its first nine.
    bill.Set(QStringLiteral("编号"), QStringLiteral("010101002001"))
        .Set(QStringLiteral("OldCode"), QStringLiteral("010101002"))
        .Set(QStringLiteral("单位"), QStringLiteral("m3"))
        .Set(QStringLiteral("调整量"), QStringLiteral("10"))
        .Set(QStringLiteral("状态2"), 3)
        .Set(QStringLiteral("项目特征"), QStringLiteral("三类土"))
        .Set(QStringLiteral("工作内容"), QStringLiteral("挖土、装土"));
    MemRow& ration = bill.Add(e07RowRation, QStringLiteral("人工挖土方"), QStringLiteral("1-1"));
    ration.ShownCode = QStringLiteral("1-1换");
    // The expression ends in a line break, which belongs to the test data. Its value of 10 equals
    // the bill's quantity, so one m3 of bill takes one m3 of ration.
    ration.Set(QStringLiteral("单位"), QStringLiteral("m3"))
        .Set(QStringLiteral("数量表达式"), QStringLiteral("2 * 5\r\n"))
        .Set(QStringLiteral("人工系数"), 1)
        .Set(QStringLiteral("材料系数"), 1)
        .Set(QStringLiteral("机械系数"), 1);
    // Per m3: 1.5 工日 of labour (market price 90 from the summary), 4 kg of cement (原始量 0,
    // so 调整量; 3.5 from the summary), 0.1 台班 of a mixer at 120 (no summary line).
    MemRow& labour = ration.Add(0, QStringLiteral("综合人工"), QStringLiteral("R1"));
    labour.ResourceKind = e07ResLabour;
    // Three different labour prices are in play: 50 here, 80 in the source row and 90 in the
    // summary. With the prices named above, one m3 costs 1.5 * 90 + 4 * 3.5 + 0.1 * 120 = 161.
    labour.Set(QStringLiteral("编号"), QStringLiteral("R1"))
        .Set(QStringLiteral("OldCode"), QStringLiteral("R1"))
        .Set(QStringLiteral("单位"), QStringLiteral("工日"))
        .Set(QStringLiteral("原始量"), 1.5)
        .Set(QStringLiteral("预算单价"), 50)
        .Set(QStringLiteral("消耗量系数"), 1);
    auto source = std::make_unique<MemRow>();
    source->Values = {{QStringLiteral("市场价"), 80}, {QStringLiteral("产地品牌"), QStringLiteral("本地")},
                      {QStringLiteral("主要材料"), 1}, {QStringLiteral("备注"), QStringLiteral("信息价")}};
    // Source is a plain pointer, so the project has to own the row. Moving the unique_ptr into
    // Loose leaves the row at its address, but get() must be called before the move.
    labour.Source = source.get();
    p->Loose.push_back(std::move(source));
    MemRow& cement = ration.Add(0, QStringLiteral("水泥 P.O42.5"), QStringLiteral("C1"));
    cement.ResourceKind = e07ResMaterial;
    cement.Set(QStringLiteral("编号"), QStringLiteral("C1"))
        .Set(QStringLiteral("单位"), QStringLiteral("kg"))
        .Set(QStringLiteral("原始量"), 0)
        .Set(QStringLiteral("调整量"), 4)
        .Set(QStringLiteral("预算单价"), 2)
        .Set(QStringLiteral("直接费"), 3)
        .Set(QStringLiteral("消耗量系数"), 1);
    MemRow& mixer = ration.Add(0, QStringLiteral("搅拌机"), QStringLiteral("J1"));
    mixer.ResourceKind = e07ResMachine;
    mixer.Set(QStringLiteral("编号"), QStringLiteral("J1"))
        .Set(QStringLiteral("单位"), QStringLiteral("台班"))
        .Set(QStringLiteral("原始量"), 0.1)
        .Set(QStringLiteral("预算单价"), 100)
        .Set(QStringLiteral("直接费"), 120)
        .Set(QStringLiteral("消耗量系数"), 1);
    // The fee summary: 税金 under the whole project's row, 规费 0 stores nothing, 规费1 and
    // 安全文明施工费 under their keys.
    MemSheet& summary = civil.AddSheet(e07SheetFeeSummary);
    // The fee's name goes into FeeLineName, not into the row's own name, which stays unset.
    auto fee = [&summary](const char* AName, double ARate) {
        MemRow& r = summary.Root.Add(0);
        r.FeeLineName = QString::fromUtf8(AName);
        r.Set(QStringLiteral("费率"), ARate);
    };
    fee("税金", 3.41);
    fee("规费", 0);
    fee(" 规费1 ", 2.5);
    fee("安全文明施工费", 1.8);
    // The organisational measures' rates, and a technical-measures page of one bill.
    MemSheet& measures = civil.AddSheet(e07SheetMeasures);
    MemRow& organised = measures.Root.Add(e07RowDivision, QStringLiteral("组织措施"));
    organised.Add(53, QStringLiteral("夜间施工增加费")).Set(QStringLiteral("费用表达式"), QStringLiteral("roundto([直接费]*1.5%,2)"));
    // A rate written as a product without a percent sign: 2 * 0.75 = 1.5.
    organised.Add(53, QStringLiteral("二次搬运费")).Set(QStringLiteral("费用表达式"), QStringLiteral("x+roundto(2*0.75,1)"));
    MemRow& technical = measures.Root.Add(e07RowDivision, QStringLiteral("技术措施"));
    // A division within a division, so the bill lies one level deeper than those of 组织措施.
    MemRow& scaffold = technical.Add(e07RowDivision, QStringLiteral("脚手架"));
    scaffold.Add(53, QStringLiteral("综合脚手架"), QStringLiteral("011701001001"))
        .Set(QStringLiteral("编号"), QStringLiteral("011701001001"))
        .Set(QStringLiteral("单位"), QStringLiteral("m2"))
        .Set(QStringLiteral("调整量"), QStringLiteral("100"));
    // Twenty area rows: t30 .. t200 from the first eighteen, their sum under t99.
    MemSheet& areas = civil.AddSheet(e07SheetAreas);
    areas.Values.insert(QStringLiteral("UnderGroundArea"), 300);
    // The areas run 10, 20, ... 200. The first eighteen add up to 1710 and all twenty to 2100, so
    // a sum shows which rows went into it.
    for (int i = 0; i < 20; ++i)
        areas.Root.Add(0).Set(QStringLiteral("Area"), 10 * (i + 1));

    // A decoration unit directly under the whole project, without a bill sheet: it keeps the
    // fee code of the unit before it.
    p->AddNode(e07UnitProject, QStringLiteral("装饰"), &whole, 2);

    p->AddSummaryLine(QStringLiteral("综合人工"), QStringLiteral("R1"), QStringLiteral("工日"), {})
        .Set(QStringLiteral("市场价"), 90)
        .Set(QStringLiteral("甲供量"), 2)
        .Set(QStringLiteral("关联清单材料"), 1);
    // The code C1 is the cement row's, but the name is split: 水泥 P.O42.5 there, 水泥 with P.O42.5 as
    // a separate argument here.
    p->AddSummaryLine(QStringLiteral("水泥"), QStringLiteral("C1"), QStringLiteral("kg"), QStringLiteral("P.O42.5"))
        .Set(QStringLiteral("市场价"), 3.5);
    return p;
}

}  // namespace qv::exchange::e2007test
