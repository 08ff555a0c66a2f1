// The 2007 conversion over real parts: a template written by our document classes, loaded
// into a real project file, and a project served by the in-memory reader that stands for
// the outside reading component.

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "exchange/edition2007/budget2007_import.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/exchange/edition2007_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

using namespace testsupport::e2007;
using model::TObjectNode;
using model::TStructNode;

QString cellOf(TStructNode* ANode, const QString& ARow, const QString& ACol) {
    auto* data = ANode ? dynamic_cast<documents::TDynamicData*>(ANode->GetDynamicData()) : nullptr;
    return data ? data->CellByKey(ARow, ACol) : QStringLiteral("<none>");
}

// AFrom itself is not compared, since the walk begins at the node after it. The match is on the
// code the view shows, not the one in FData. No check ties the hit to AFrom, so tests that care
// about the place also compare ParentNode.
TObjectNode* byCode(TObjectNode* AFrom, const QString& ACode) {
    for (TObjectNode* n = AFrom ? AFrom->GetNext2() : nullptr; n; n = n->GetNext2())
        if (n->View->Code == ACode)
            return n;
    return nullptr;
}

// Unlike byCode, the walk includes the start node. The first structure with the name wins, so a
// test needs distinct names among the nodes it looks up.
TStructNode* structNamed(TObjectNode* ARoot, const QString& AName) {
    for (TObjectNode* n = ARoot; n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<TStructNode*>(n); s && s->View->GetName() == AName)
            return s;
    return nullptr;
}

// ANode must not be null here, unlike in cellOf. A cost table list of another class gives null,
// which callers have to assert before reading cells.
documents::TCostTable* tableOf(TStructNode* ANode, const char* ACode) {
    auto* list = dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get());
    return list ? list->GetCostTableByCodeid2(QString::fromLatin1(ACode)) : nullptr;
}

// A ration of the libraries for every code: named after it, with one labour line.
std::unique_ptr<TObjectNode> libraryRation(const QString& ACode) {
    std::unique_ptr<TObjectNode> r = model::CreateObjectNode(model::ntRation);
    r->Attrib = model::saRation;
    r->View->SetName(QStringLiteral("库定额") + ACode);
    r->View->SetCode(ACode);
    std::unique_ptr<TObjectNode> labour = model::CreateObjectNode(model::ntBasic);
    labour->Attrib = model::saRG;
    // The code R9 does not occur in the rows the tests add by hand, so finding it below a ration
    // shows that library content was kept.
    labour->View->SetCode(QStringLiteral("R9"));
    r->AddfxNode(std::move(labour));
    return r;
}

// Holds one project file that every run of a test writes into. Members are destroyed in reverse
// order of declaration: the import goes before the source and the file it was given, and the
// temporary directory goes last, after the file loaded from it.
class Budget2007ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        ASSERT_TRUE(dir.isValid());
        templatePath = dir.filePath(QStringLiteral("模板.yss"));
        // A fatal assertion inside a helper leaves only the helper. The wrapper ends SetUp as
        // well, so a template that could not be written is not loaded afterwards.
        ASSERT_NO_FATAL_FAILURE(e2007test::WriteTemplate(templatePath));
        QString error;
        // The project is loaded from a copy, so the template written above is not the file it
        // works on.
        ASSERT_TRUE(documents::LoadTemplateCopy(file, copies.Make(templatePath), error)) << error.toStdString();
        file.SetTemplateLoaded(true);
        ASSERT_TRUE(file.TemplateLoaded());
        file.StructRoot()->LoadAllSheetsByLazy();
    }
    // Runs the conversion of AProject into the template's project.
    bool run(const std::shared_ptr<MemProject>& AProject) {
        // The source has to outlive this call's constructor line, as the import reads from it
        // during Run; hence a member and not a local. A second run replaces source and import,
        // while file, messages, positions, failures and searched carry over from the first.
        source = std::make_unique<MemorySource>(AProject);
        import = std::make_unique<TBudget2007Import>(file, *source);
        import->OnMessage = [this](const QString& AText, int APosition) {
            // One text and one position are appended per message, which keeps the two lists
            // parallel; positionOf depends on it.
            messages << AText;
            positions << APosition;
        };
        import->OnChildFailed = [this](const QString& AText) { failures << AText; };
        import->FindLibraryNode = [this](const QString& ACode, const QString& ASpecialty) -> std::unique_ptr<TObjectNode> {
            // Noted before the code is judged, so a search without a hit is recorded too. That is
            // how a test can expect "1-1@t" although the answer for it is null.
            searched << ACode + u'@' + ASpecialty;
            if (ACode == QStringLiteral("X-1"))  // a hit of another class
                return model::CreateObjectNode(model::ntBill);
            // Covers codes on both sides of the 18-36 limit, so a difference between 18-36 and
            // 18-37 comes from the import and not from the library.
            if (ACode.startsWith(QStringLiteral("18-")))
                return libraryRation(ACode);
            // No hit: the import then has to build the ration from the project's own row.
            return nullptr;
        };
        import->Cancelled = [this] { return cancel; };
        return import->Run();
    }
    // Gives the position of the first message with this text, or -1 when there is none, because
    // indexOf then yields -1 and value falls back to its default. It holds only while messages and
    // positions have equal length; a test that clears messages alone can still use
    // positions.last().
    int positionOf(const QString& AText) const { return positions.value(int(messages.indexOf(AText)), -1); }

    QTemporaryDir dir;
    QString templatePath;
    documents::TTemplateCopies copies;
    documents::TProjectFile file;
    std::unique_ptr<MemorySource> source;
    std::unique_ptr<TBudget2007Import> import;
    QStringList messages, failures, searched;
    QList<int> positions;
    // Read through this at each call of Cancelled, so a test may change it between runs.
    bool cancel = false;
};

// One run of the sample project, then checks from the outside in: messages and progress, the
// structure tree, the unit's cells, the project information and at last the cost tables.
TEST_F(Budget2007ImportTest, TheWalkPlacesTheUnitsAndCarriesRatesTablesAndInformation) {
    ASSERT_TRUE(run(e2007test::SampleProject())) << messages.join(u'|').toStdString();
    EXPECT_EQ(messages.last(), QStringLiteral("文件载入成功"));
    EXPECT_EQ(positions.last(), 100);
    model::TStructRoot* root = file.StructRoot();
    EXPECT_EQ(root->View->GetName(), QStringLiteral("示例工程"));
    // 土建 under its single project, 装饰 (whose parent is the whole project) under the root.
    TStructNode* building = structNamed(root, QStringLiteral("一号楼"));
    TStructNode* civil = structNamed(root, QStringLiteral("土建"));
    TStructNode* decor = structNamed(root, QStringLiteral("装饰"));
    ASSERT_TRUE(building && civil && decor);
    EXPECT_EQ(building->Attrib, model::saUnit);
    // The two parents show both cases of placement: a unit below a single project, and one
    // directly below the whole project, for which no level is invented.
    EXPECT_EQ(civil->ParentNode(), building);
    EXPECT_EQ(decor->ParentNode(), root);
    // Two units: a step of 47; each unit's line at the position the units before it reached.
    EXPECT_EQ(import->ProgressStep, 47);
    // The walk starts at 5, so the second unit begins at 5 + 47 = 52.
    EXPECT_EQ(positionOf(QStringLiteral("正在进行工程《土建》的导入...")), 5);
    EXPECT_EQ(positionOf(QStringLiteral("正在进行工程《装饰》的导入...")), 52);
    // The bills are done half a step into the unit, and 47 / 2 is 23 in whole numbers. Both units
    // may report this text; positionOf takes the first one, that of 土建.
    EXPECT_EQ(positionOf(QStringLiteral("分部分项导入完成")), 5 + 23);
    EXPECT_TRUE(messages.contains(QStringLiteral("完成工程《土建》的导入。")));
    ASSERT_EQ(civil->GetSheetCount(), 2);
    EXPECT_EQ(civil->GetSheetNodes(0)->Codeid, QStringLiteral("P1"));
    EXPECT_EQ(civil->GetSheetNodes(1)->Codeid, QStringLiteral("P2"));
    // 装饰 has no bill sheet: it keeps the fee code of 土建 and gets an empty bill page.
    EXPECT_EQ(import->UnitFeeCode, QStringLiteral("1"));
    // A unit without bills still owns one page, so code that asks for sheet 0 finds a node, only
    // an empty one.
    ASSERT_EQ(decor->GetSheetCount(), 1);
    EXPECT_EQ(decor->GetSheetNodes(0)->NodeCount(), 0);

    // The unit's rates: composition rates, the fee summary and the organisational measures.
    const struct {
        const char* row;
        const char* col;
        const char* value;
    } cells[] = {
        {"1", "t1", "10"},  {"1", "t2", "4"},   {"1", "t3", ""},     {"1", "t4", ""},  // 规费 at 0: nothing
        {"1", "t5", "2.5"}, {"1", "t14", "1.8"}, {"1", "t15", "1.5"}, {"1", "t17", "1.5"},
        {"0", "t8", "3.41"}, {"1", "t98", "300"}, {"1", "t30", "10"}, {"1", "t40", "20"},
        {"1", "t200", "180"}, {"1", "t99", "1710"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(cellOf(civil, QLatin1String(c.row), QLatin1String(c.col)), QString::fromUtf8(c.value))
            << c.row << "/" << c.col;
    // This rate belongs to the project, so it is looked up in the root's data and not in the
    // unit's.
    EXPECT_EQ(cellOf(root, QStringLiteral("0"), QStringLiteral("t9")), QStringLiteral("1.23"));

    // Project information.
    model::TFileInfoList* infos = root->GetFileInfoList();
    ASSERT_TRUE(infos);
    model::TFileInfo* w = infos->GetFileInfoByCodeid2(QStringLiteral("w"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->GetValue(QStringLiteral("建筑面积")), QStringLiteral("1200"));
    EXPECT_EQ(w->GetValue(QStringLiteral("结构类型")), QStringLiteral("框架"));
    EXPECT_EQ(infos->GetFileInfoByCodeid2(QStringLiteral("w3"))->GetContentText(), QStringLiteral("按图施工"));

    // The detail table: the group sums its two items' totals, items multiply, a total row.
    documents::TCostTable* f99 = tableOf(root, "F99");
    ASSERT_TRUE(f99);
    // The rows are one group, its two items, one more line outside the group's sum, and the total.
    ASSERT_EQ(f99->RowCount(), 5);
    // Row numbers in the formulas count from 1 while GetValues counts from 0: "[G2]+[G3]" in row 0
    // adds rows 1 and 2, 500 + 200 = 700. The 60 of row 3 stays out of that sum.
    const char* f[] = {"[G2]+[G3]", "[D2]*[E2]", "[D3]*[E3]", "[D4]*[E4]", "[G#1]"};
    // The total row has its formula but no stored amount, hence the empty last entry.
    const char* g[] = {"700", "500", "200", "60", ""};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(f99->GetValues(r, QStringLiteral("F")), QLatin1String(f[r])) << r;
        EXPECT_EQ(f99->GetValues(r, QStringLiteral("G")), QLatin1String(g[r])) << r;
    }
    // The group takes the number 1 and its item stays without one, so an item must not use up a
    // number.
    EXPECT_EQ(f99->Items(0)->fIndStr, QStringLiteral("1"));
    EXPECT_EQ(f99->Items(1)->fIndStr, QString());
    EXPECT_EQ(f99->GetValues(1, QStringLiteral("B")), QStringLiteral("临边防护"));
    EXPECT_EQ(f99->GetValues(4, QStringLiteral("B")), QStringLiteral("合计"));
    EXPECT_TRUE(f99->Items(4)->fTotalRow);
    EXPECT_EQ(f99->TotalColumnindex, 5);

    // Other items of the three-part layout: F1, F4 from the second part, F5 from the third.
    documents::TCostTable* f1 = tableOf(root, "F1");
    ASSERT_TRUE(f1);
    EXPECT_EQ(f1->GetValues(0, QStringLiteral("A")), QStringLiteral("设计变更"));
    EXPECT_EQ(f1->GetValues(0, QStringLiteral("C")), QStringLiteral("5000"));
    EXPECT_EQ(f1->GetValues(0, QStringLiteral("E")), QStringLiteral("暂定"));
    EXPECT_EQ(f1->GetValues(1, QStringLiteral("A")), QStringLiteral("政策调整"));
    EXPECT_EQ(f1->GetValues(1, QStringLiteral("C")), QString());  // a total of 0 is left out
    EXPECT_EQ(f1->RowCount(), 3);
    documents::TCostTable* f4 = tableOf(root, "F4");
    ASSERT_TRUE(f4);
    // The resource lines sit on rows 1, 3 and 5, from labour to machine. Row 0 must keep column B
    // empty, which is checked below, so a line written one row too early would show.
    for (int r : {1, 3, 5}) {
        EXPECT_EQ(f4->GetValues(r, QStringLiteral("D")), QStringLiteral("3")) << r;
        EXPECT_EQ(f4->GetValues(r, QStringLiteral("E")), QStringLiteral("120")) << r;
    }
    EXPECT_EQ(f4->GetValues(1, QStringLiteral("B")), QStringLiteral("人工甲"));
    EXPECT_EQ(f4->GetValues(5, QStringLiteral("B")), QStringLiteral("机械甲"));
    EXPECT_EQ(f4->GetValues(0, QStringLiteral("B")), QString());
    documents::TCostTable* f5 = tableOf(root, "F5");
    ASSERT_TRUE(f5);
    EXPECT_EQ(f5->GetValues(0, QStringLiteral("A")), QStringLiteral("专业分包"));
    EXPECT_EQ(f5->GetValues(0, QStringLiteral("B")), QStringLiteral("80000"));
    EXPECT_EQ(f5->GetValues(0, QStringLiteral("D")), QStringLiteral("2"));
    documents::TCostTable* f2 = tableOf(root, "F2");
    ASSERT_TRUE(f2);
    // F2 is there but gets no text in its first cell: the sample carries nothing over into it.
    EXPECT_EQ(f2->GetValues(0, QStringLiteral("A")), QString());
}

// Follows one branch downwards, from division to bill to ration to resource line, and then checks
// what the same resources left in the unit's summary.
TEST_F(Budget2007ImportTest, BillsRationsAndResourceLinesTakeTheirValues) {
    ASSERT_TRUE(run(e2007test::SampleProject()));
    TStructNode* civil = structNamed(file.StructRoot(), QStringLiteral("土建"));
    ASSERT_TRUE(civil);
    model::TSheetNode* page = civil->GetSheetNodes(0);
    ASSERT_EQ(page->NodeCount(), 1);
    TObjectNode* division = page->Nodes(0);
    EXPECT_EQ(division->Attrib, model::saPart);
    EXPECT_EQ(division->View->GetName(), QStringLiteral("土石方工程"));
    EXPECT_TRUE(division->Codeid.isEmpty());  // only installation divisions are numbered
    TObjectNode* bill = byCode(civil, QStringLiteral("010101002001"));
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->Attrib, model::saBill);
    EXPECT_EQ(bill->View->GetIndStr(), QStringLiteral("5"));  // 状态2 odd
    EXPECT_EQ(bill->LineNo, QStringLiteral("1"));
    // The view shows all twelve digits, while the data and the fast code keep the first nine:
    // 010101002001 without its running number 001 is 010101002.
    EXPECT_EQ(bill->FData->Code, QStringLiteral("010101002"));
    EXPECT_EQ(bill->View->GetFastCode(), QStringLiteral("010101002"));
    EXPECT_EQ(bill->View->IndContent.Text(), QStringLiteral("三类土"));
    EXPECT_EQ(dynamic_cast<model::TBillNode*>(bill)->GetContent().trimmed(), QStringLiteral("挖土、装土"));
    EXPECT_DOUBLE_EQ(bill->View->Amount, 10);
    // The unit's fee code "1" is no specialty code: the bill carries it.
    EXPECT_EQ(bill->FeeCode, QStringLiteral("1"));
    TObjectNode* ration = byCode(bill, QStringLiteral("1-1"));  // "1-1换" shows without the mark
    ASSERT_TRUE(ration);
    EXPECT_EQ(ration->ParentNode(), bill);
    EXPECT_EQ(ration->FData->Code, QStringLiteral("1-1"));
    // The expression is kept as typed and the amount is its result, 2 * 5 = 10. Storing only the
    // result would lose the user's formula.
    EXPECT_EQ(ration->View->AmountExpression, QStringLiteral("2*5"));
    EXPECT_DOUBLE_EQ(ration->View->Amount, 10);
    // The library is asked first even for a ration whose row carries its own content, and with the
    // stripped code, not "1-1换".
    EXPECT_TRUE(searched.contains(QStringLiteral("1-1@t")));
    auto* cement = dynamic_cast<model::TBasicNode*>(byCode(ration, QStringLiteral("C1")));
    ASSERT_TRUE(cement);
    EXPECT_EQ(cement->Attrib, model::saCL);
    EXPECT_EQ(cement->View->Name, QStringLiteral("水泥"));
    EXPECT_EQ(cement->View->SpecName, QStringLiteral("P.O42.5"));
    EXPECT_DOUBLE_EQ(cement->FData->Amount, 4);  // 原始量 0: 调整量
    EXPECT_EQ(cement->View->AmountExpression, QStringLiteral("4"));
    // The budget price goes into the field of the line's own kind: 2 as material here, 50 as
    // labour for R1 below.
    EXPECT_DOUBLE_EQ(cement->View->DeClf, 2);
    EXPECT_FALSE(cement->HasSplic);
    auto* labour = dynamic_cast<model::TBasicNode*>(byCode(ration, QStringLiteral("R1")));
    ASSERT_TRUE(labour);
    EXPECT_EQ(labour->Attrib, model::saRG);
    EXPECT_EQ(labour->MakeIn.Text(), QStringLiteral("本地"));
    EXPECT_TRUE(labour->Primary);
    EXPECT_EQ(labour->Remark.Text(), QStringLiteral("信息价"));
    EXPECT_DOUBLE_EQ(labour->View->DeRgf, 50);
    // The summary took the market prices, the owner-supplied quantity and the flag.
    auto* list = dynamic_cast<model::TBasicList*>(civil->BasicList.get());
    ASSERT_TRUE(list);
    model::TBasicItem* labourItem = test_support::SummaryLineOf(list, QStringLiteral("R1"));
    model::TBasicItem* cementItem = test_support::SummaryLineOf(list, QStringLiteral("C1"));
    ASSERT_TRUE(labourItem && cementItem);
    // The market price lives in the summary and differs from the budget price on the line: 90
    // against 50 for labour, 3.5 against 2 for cement. Mixing up the two sources would show at
    // once.
    EXPECT_DOUBLE_EQ(labourItem->NewPrice, 90);
    EXPECT_DOUBLE_EQ(labourItem->JGAmount, 2);
    EXPECT_TRUE(labourItem->MainBasic);
    EXPECT_DOUBLE_EQ(cementItem->NewPrice, 3.5);
    // The technical measures: the division below "技术措施" and its bill.
    model::TSheetNode* measures = civil->GetSheetNodes(1);
    ASSERT_EQ(measures->NodeCount(), 1);
    // The heading "技术措施" gets no node of its own; what lies below it moves up to the page.
    EXPECT_EQ(measures->Nodes(0)->View->GetName(), QStringLiteral("脚手架"));
    ASSERT_TRUE(byCode(measures, QStringLiteral("011701001001")));
}

// An installation unit priced by labour-and-material unit prices: its divisions are B1 ..,
// its explanation rows become script-priced rations over the divisions they refer to.
TEST_F(Budget2007ImportTest, InstallationExplanationRowsBecomeScriptPricedRations) {
    auto p = std::make_shared<MemProject>();
    p->Pricing = QStringLiteral("GLDJF");
    MemStruct& whole = p->AddNode(e07WholeProject, QStringLiteral("安装项目"));
    // The last argument is the specialty number. 8 maps to code "a", the one the library search at
    // the end of this test expects.
    MemStruct& unit = p->AddNode(e07UnitProject, QStringLiteral("给排水"), &whole, 8);
    MemSheet& bills = unit.AddSheet(e07SheetBills);
    for (int i = 1; i <= 4; ++i) {
        MemRow& d = bills.Root.Add(e07RowDivision, QStringLiteral("分部%1").arg(i));
        // The coefficient rows name their divisions by this identity, and the import has to turn
        // it into the division's number: "g2" becomes B2.
        d.Identity = QStringLiteral("g%1").arg(i);
        d.Add(e07RowRation, QStringLiteral("管道安装"), QStringLiteral("8-%1").arg(i))
            .Set(QStringLiteral("数量表达式"), QStringLiteral("1"));
    }
    // The volume number before "-说明" and the row's name together pick the coefficient rows: this
    // one takes volume 5 with the name 脚手架搭拆费. No quantity is set, so the "1" expected below comes
    // from the import.
    MemRow& last = bills.Root.Children.back()->Add(e07RowRation, QStringLiteral("脚手架搭拆费"), QStringLiteral("5-说明"));
    last.Set(QStringLiteral("单位"), QStringLiteral("元"));
    // Children[2] is the third division, g3.
    bills.Root.Children[2]->Add(e07RowRation, QStringLiteral("超高费"), QStringLiteral("6-说明"));
    MemSheet& coef = unit.AddSheet(e07SheetCoefficients);
    // Builds one coefficient row; the field names are those the import reads, so a changed
    // spelling here would leave a value unread.
    auto row = [&coef](const char* AName, int AVolume, const char* ADivision, int AStyle, double APrice, double ARg,
                       double ACl, double AJx, int AMain, int AHigh) {
        coef.Root.Add(0, QString::fromUtf8(AName))
            .Set(QStringLiteral("ZhXs_VolumeId"), AVolume)
            .Set(QStringLiteral("分部Guid"), QString::fromUtf8(ADivision))
            .Set(QStringLiteral("ZhXs_CalcStyle"), AStyle)
            .Set(QStringLiteral("ZhXs_Price"), APrice)
            .Set(QStringLiteral("ZhXs_Rg"), ARg)
            .Set(QStringLiteral("ZhXs_Cl"), ACl)
            .Set(QStringLiteral("ZhXs_Jx"), AJx)
            .Set(QStringLiteral("主册调整"), AMain)
            .Set(QStringLiteral("超高选定"), AHigh);
    };
    // Two rows with the same volume and name but different divisions must merge into one ration
    // that refers to both.
    row("脚手架搭拆费", 5, "g2", 0, 0, 1.25, 1, 1.5, 0, 1);
    row("脚手架搭拆费", 5, "g4", 0, 0, 1.25, 1, 1.5, 0, 1);
    // Same volume 5 as the rows above, so only the name keeps g1, that is B1, out of the scaffold
    // ration's divisions.
    row("其他费", 5, "g1", 0, 0, 1, 1, 1, 0, 0);      // another name
    row("超高费", 6, "g3", 2, 0.3, 0.5, 0.2, 0.3, 1, 0);  // style 2: the factors as they are
    ASSERT_TRUE(run(p)) << messages.join(u'|').toStdString();
    TStructNode* u = structNamed(file.StructRoot(), QStringLiteral("给排水"));
    ASSERT_TRUE(u);
    model::TSheetNode* page = u->GetSheetNodes(0);
    ASSERT_EQ(page->NodeCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page->Nodes(i)->Codeid, QStringLiteral("B%1").arg(i + 1));
    auto* scaffold = dynamic_cast<model::TRationNode*>(byCode(u, QStringLiteral("5-说明")));
    ASSERT_TRUE(scaffold);
    // The ration stays where its explanation row stood, in the fourth division, although it is
    // also calculated over the second.
    EXPECT_EQ(scaffold->ParentNode(), page->Nodes(3));
    EXPECT_EQ(scaffold->View->AmountExpression, QStringLiteral("1"));
    EXPECT_EQ(scaffold->CalcType, model::cat_Script);
    EXPECT_EQ(scaffold->View->GetIndStr(), QStringLiteral("4"));
    // Several divisions are joined by one backslash, doubled here only for the C++ literal, and
    // put in parentheses. A single division stands bare, as B3 does below.
    EXPECT_EQ(scaffold->ScriptXParam, QStringLiteral("(B2\\B4)"));
    // With style 0 the factors count as surcharges, so 1 is taken off each: 1.25 gives 0.25, 1
    // gives 0 and 1.5 gives 0.5. The price of 0 appears as the factor 1. The "@5?A" part goes with
    // 主册调整 0 and 超高选定 1; the row of volume 6 has these the other way round and its script lacks
    // it.
    EXPECT_EQ(scaffold->ScriptCode.ToStringList(),
              (QStringList{QStringLiteral("人工费=[$X.定额人工费合价@5?A]*1*0.25"),
                           QStringLiteral("材料费=[$X.定额人工费合价@5?A]*1*0"),
                           QStringLiteral("机械费=[$X.定额人工费合价@5?A]*1*0.5"),
                           QStringLiteral("单价=[!人工费]+[!材料费]+[!机械费]")}));
    auto* high = dynamic_cast<model::TRationNode*>(byCode(u, QStringLiteral("6-说明")));
    ASSERT_TRUE(high);
    EXPECT_EQ(high->ScriptXParam, QStringLiteral("B3"));
    // Price 0.3 times labour factor 0.5, neither of them changed by the style.
    EXPECT_EQ(high->ScriptCode.Strings(0), QStringLiteral("人工费=[$X.定额人工费合价]*0.3*0.5"));
    // Rations directly in the divisions, with the library searched under code "a".
    EXPECT_TRUE(searched.contains(QStringLiteral("8-1@a")));
    EXPECT_EQ(byCode(u, QStringLiteral("8-1"))->ParentNode(), page->Nodes(0));
}

// One division with three bills: the first holds the special rations, the second breaks, and the
// third shows that the walk goes on afterwards.
TEST_F(Budget2007ImportTest, ChapterEighteenPercentLinesAndAGuardedLevel) {
    auto p = std::make_shared<MemProject>();
    MemStruct& whole = p->AddNode(e07WholeProject, QStringLiteral("工程"));
    MemStruct& unit = p->AddNode(e07UnitProject, QStringLiteral("土建"), &whole, 1);
    MemRow& division = unit.AddSheet(e07SheetBills).Root.Add(e07RowDivision, QStringLiteral("分部"));
    // Rows are held by pointer in Children, so references such as this one stay good while more
    // siblings are added to the division.
    MemRow& bill = division.Add(53, QStringLiteral("清单一"), QStringLiteral("B-1"));
    bill.Set(QStringLiteral("编号"), QStringLiteral("B-1")).Set(QStringLiteral("状态2"), 2);
    bill.Add(e07RowRation, QStringLiteral("十八章"), QStringLiteral("18-36"));
    // One past the last code that IsChapter18Code accepts, so this row and the one before it test
    // both sides of the limit.
    bill.Add(e07RowRation, QStringLiteral("普通"), QStringLiteral("18-37"));
    MemRow& withPercent = bill.Add(e07RowRation, QStringLiteral("带百分比"), QStringLiteral("2-1"));
    withPercent.Set(QStringLiteral("数量表达式"), QStringLiteral("1"));
    // With all three coefficients at 1 the amounts stay as entered, and the sums checked below can
    // be worked out by hand.
    for (const char* rate : {"人工系数", "材料系数", "机械系数"})
        withPercent.Set(QString::fromUtf8(rate), 1);
    MemRow& sand = withPercent.Add(0, QStringLiteral("砂"), QStringLiteral("S1"));
    sand.ResourceKind = e07ResMaterial;
    // 10 kg at 5 give 50 of material, the base of the percentage line that follows.
    sand.Set(QStringLiteral("编号"), QStringLiteral("S1")).Set(QStringLiteral("单位"), QStringLiteral("kg"))
        .Set(QStringLiteral("原始量"), 10).Set(QStringLiteral("预算单价"), 5).Set(QStringLiteral("直接费"), 5)
        .Set(QStringLiteral("消耗量系数"), 1);
    MemRow& percent = withPercent.Add(0, QStringLiteral("其他材料费"), QStringLiteral("CL%"));
    percent.ResourceKind = e07ResMaterial;
    // The unit is a percent sign with blanks around it; the line must be treated as a percentage
    // all the same.
    percent.Set(QStringLiteral("编号"), QStringLiteral("CL%")).Set(QStringLiteral("单位"), QStringLiteral(" % "))
        .Set(QStringLiteral("原始量"), 2).Set(QStringLiteral("消耗量系数"), 1);
    withPercent.Add(0, QStringLiteral(" "), QStringLiteral(" "));  // no code, no name: skipped
    // The second bill's level stops at a library hit that is no ration; the third goes on.
    MemRow& broken = division.Add(53, QStringLiteral("清单二"), QStringLiteral("B-2"));
    broken.Set(QStringLiteral("编号"), QStringLiteral("B-2"));
    // The fixture answers this code with a bill node, which cannot serve as a ration. The row
    // after it is there to show what gets left out.
    broken.Add(e07RowRation, QStringLiteral("坏定额"), QStringLiteral("X-1"));
    broken.Add(e07RowRation, QStringLiteral("后面的"), QStringLiteral("3-1"));
    division.Add(53, QStringLiteral("清单三"), QStringLiteral("B-3")).Set(QStringLiteral("编号"), QStringLiteral("B-3"));
    // A failure caught at one level does not fail the run: it still returns true, and only the
    // failures list tells of it.
    ASSERT_TRUE(run(p)) << messages.join(u'|').toStdString();
    TStructNode* u = structNamed(file.StructRoot(), QStringLiteral("土建"));
    ASSERT_TRUE(u);
    TObjectNode* b1 = byCode(u, QStringLiteral("B-1"));
    ASSERT_TRUE(b1);
    EXPECT_NE(b1->View->GetIndStr(), QStringLiteral("5"));  // 状态2 even
    // 18-36 in a civil unit: the library ration as found, with its own line.
    TObjectNode* lib = byCode(b1, QStringLiteral("18-36"));
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->View->GetName(), QStringLiteral("库定额18-36"));
    EXPECT_TRUE(byCode(lib, QStringLiteral("R9")));
    // 18-37 goes through the ordinary rule: the row's name, the library content removed.
    TObjectNode* ordinary = byCode(b1, QStringLiteral("18-37"));
    ASSERT_TRUE(ordinary);
    EXPECT_EQ(ordinary->View->GetName(), QStringLiteral("普通"));
    // The library ration for this code comes with the line R9, so a count of 0 proves that the
    // content was removed and not merely absent.
    EXPECT_EQ(ordinary->NodeCount(), 0);
    // A percentage line: script-priced at 1.
    TObjectNode* line = byCode(u, QStringLiteral("CL%"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->CalcType, model::cat_Script);
    // The script yields the price of 1 %, and the percentage itself stays as the line's amount, 2
    // here.
    EXPECT_EQ(line->ScriptCode.ToStringList(),
              (QStringList{QStringLiteral("材料费=[^材料费]/100"), QStringLiteral("定额材料费=[^定额材料费]/100"),
                           QStringLiteral("单价=[!人工费]+[!材料费]+[!机械费]")}));
    // 2 % of the ration's 50 of material: 10 kg of sand at 5.
    TObjectNode* withLine = byCode(u, QStringLiteral("2-1"));
    ASSERT_TRUE(withLine);
    // 50 from the sand plus 2 * 0.5 from the percentage line. The base is the 50 without the
    // line's own share; otherwise the price below would come out above 0.5.
    EXPECT_NEAR(withLine->View->Clf, 51, 1e-9);
    EXPECT_NEAR(line->View->Price, 0.5, 1e-9);  // per 1 % of it
    EXPECT_EQ(line->ParentNode(), byCode(u, QStringLiteral("2-1")));
    // The guarded level: reported as "parent:child", the rest of that bill left out, the
    // next bill imported.
    EXPECT_EQ(failures, QStringList{QStringLiteral("清单二:坏定额")});
    EXPECT_FALSE(byCode(u, QStringLiteral("3-1")));
    EXPECT_TRUE(byCode(u, QStringLiteral("B-3")));
    // The broken bill keeps its number 2, so the bill after it is numbered 3 and not 2.
    EXPECT_EQ(byCode(u, QStringLiteral("B-3"))->LineNo, QStringLiteral("3"));
}

// Three runs into the same project file, and their order matters: the count of 0 structures can
// only be checked while nothing has been imported yet.
TEST_F(Budget2007ImportTest, CancelNoUnitsAndAReaderErrorEndTheRunAsTheySay) {
    // Cancelled before the first node: nothing is walked, the run still calculates and
    // reports success.
    cancel = true;
    ASSERT_TRUE(run(e2007test::SampleProject()));
    EXPECT_EQ(file.StructRoot()->GetStructCount(), 0);
    EXPECT_EQ(messages.mid(messages.size() - 2),
              (QStringList{QStringLiteral("工程计算"), QStringLiteral("文件载入成功")}));
    cancel = false;

    // Without unit projects the progress step cannot be had: the run fails.
    messages.clear();
    // A whole project alone is not enough: the step is shared out among the units, and with none
    // there is nothing to divide by.
    auto empty = std::make_shared<MemProject>();
    empty->AddNode(e07WholeProject, QStringLiteral("空"));
    EXPECT_FALSE(run(empty));
    EXPECT_EQ(messages.last(), QStringLiteral("文件载入失败"));

    // A reader error in the middle: the run fails, what was built stays.
    messages.clear();
    auto p = e2007test::SampleProject();
    // Index 2 relies on the order in which the sample adds its nodes: it has to be a unit whose
    // first sheet has a row, as neither is checked here.
    MemStruct* civil = p->Nodes[2].get();
    // The row is inside the unit's first sheet, so the unit's node already exists when the reader
    // fails. That makes the last check of this test possible.
    p->FailingRow = civil->Sheets[0]->Root.Children[0].get();
    EXPECT_FALSE(run(p));
    EXPECT_EQ(messages.last(), QStringLiteral("文件载入失败"));
    // The progress reaches 100 on failure too, so a progress display does not stay half filled.
    EXPECT_EQ(positions.last(), 100);
    EXPECT_TRUE(structNamed(file.StructRoot(), QStringLiteral("土建")));
}

// The step is cut to a whole number: 47 for two units and 23 for four both agree with 95 / n. The
// fourth unit starts at 5 + 3 * 23 = 74 and ends at 97, still below 100.
TEST_F(Budget2007ImportTest, FourUnitsGiveAStepOf23) {
    auto p = std::make_shared<MemProject>();
    MemStruct& whole = p->AddNode(e07WholeProject, QStringLiteral("工程"));
    for (int i = 0; i < 4; ++i)
        p->AddNode(e07UnitProject, QStringLiteral("单位%1").arg(i), &whole, 4);  // specialty 4: "t"
    ASSERT_TRUE(run(p));
    EXPECT_EQ(import->ProgressStep, 23);
    EXPECT_EQ(positionOf(QStringLiteral("正在进行工程《单位3》的导入...")), 5 + 3 * 23);
    // Belongs to the unit imported last; all four here share one specialty.
    EXPECT_EQ(import->SpecialtyCode, QStringLiteral("t"));
    EXPECT_EQ(file.StructRoot()->GetStructCount(), 4);
}

}  // namespace
}  // namespace qv::exchange
