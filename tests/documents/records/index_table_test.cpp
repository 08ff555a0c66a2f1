// Index tables: their stored form at each version gate, their codes, and their calculation
// inside a whole project calculated through the real project document, where a cost table
// of the unit reads the index table's codes. Saved and reopened, copied through the node
// stream and kept in the project's template tree.

#include "tests/documents/cost_table_fixture.h"
#include "tests/documents/priced_project_fixture.h"

#include "documents/calc/calc_list_sources.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/records/index_table.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/bill_node.h"
#include "model/core/budget_exception.h"
#include "model/structure/file_info.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

QString Code(TCalcNode* ANode, const char* ACode) {
    QString text;
    return ANode->GetStrByCode(QString::fromUtf8(ACode), text) ? text : QStringLiteral("<none>");
}

// ---- stored form ------------------------------------------------------------------------------

TEST(IndexTableRecord, NewTableHasTheFixedInformationRows) {
    TIndexTable table;
    ASSERT_EQ(table.Info()->GetItemCount(), 8);
    EXPECT_EQ(table.Info()->PageKind, 0);
    EXPECT_EQ(table.Info2()->PageKind, 1);
    // A row has a display name and a separate code. SetValue and GetValue go by the code: the
    // tests below pass 工期, not 工期(天).
    EXPECT_EQ(table.Info()->GetItems(4)->fName, QStringLiteral("工期(天)"));
    EXPECT_EQ(table.Info()->GetItems(4)->fCode, QStringLiteral("工期"));
    EXPECT_EQ(table.Info()->GetItems(7)->fName, QStringLiteral("编制日期"));
    EXPECT_EQ(table.Info()->GetItems(7)->fCode, QStringLiteral("编辑日期"));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(table.Info()->GetItems(i)->fReadOnly);
}

// The versions straddle each gate of the stream. 80 and 81 enclose the material flag, 82 and 83
// the index items, 99 and 100 the two ration fields; 139 is accepted and 140 is refused.
// LoadfromStream gets no version argument, so the reader has to learn the version from the stream
// itself.
TEST(IndexTableRecord, VersionGatesOfTheStream) {
    TClassesRegistered classes;
    for (int v : {80, 81, 82, 83, 99, 100, 139}) {
        SCOPED_TRACE(v);
        TIndexTable table;
        table.Info()->SetValue(QStringLiteral("工期"), QStringLiteral("365"));
        table.CostTables()->Add()->SetCode(QStringLiteral("FZF"));
        table.BigMaterials.push_back({QStringLiteral("钢材"), QStringLiteral("t"), 12.5, true});
        table.IndexItems.push_back({QStringLiteral("砖混"), 1, 2, 3, 4});
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(table.SaveToStream(&out, v));

        TIndexTable back;
        // A leftover item in the receiving table shows that loading replaces the list. At versions
        // 80 to 82 the stream yields no index items, and the expected size is still 0 rather than
        // 1.
        back.IndexItems.push_back({QStringLiteral("旧"), 9, 9, 9, 9});
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        ASSERT_TRUE(back.LoadfromStream(&in));
        EXPECT_EQ(back.Info()->GetValue(QStringLiteral("工期")), QStringLiteral("365"));
        ASSERT_EQ(back.CostTables()->ItemCount(), 1);
        ASSERT_EQ(back.BigMaterials.size(), 1u);
        EXPECT_DOUBLE_EQ(back.BigMaterials[0].quantity, 12.5);
        // The flag was saved as true, so at version 80 it reads back as false because that form
        // does not carry it. The other checks on the material hold at every version of the loop.
        EXPECT_EQ(back.BigMaterials[0].flag, v > 80);
        ASSERT_EQ(back.IndexItems.size(), v > 82 ? 1u : 0u);
        if (v > 82) {
            EXPECT_DOUBLE_EQ(back.IndexItems[0].BillTotal, 2);
            // At 83 and 99 the item arrives with its bill pair only and the ration pair reads as
            // 0. From 100 on, the stored 3 and 4 come back.
            EXPECT_DOUBLE_EQ(back.IndexItems[0].RationAmount, v >= 100 ? 3 : 0);
            EXPECT_DOUBLE_EQ(back.IndexItems[0].RationTotal, v >= 100 ? 4 : 0);
        }
    }
    // Too new, and counts beyond the bytes left.
    TIndexTable table;
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // Writing at 140 succeeds. The refusal belongs to the reader, and it is an exception rather
    // than a false result.
    ASSERT_TRUE(table.SaveToStream(&out, 140));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    EXPECT_THROW(table.LoadfromStream(&in), TBudgetException);
    QByteArray damaged;
    {
        QBuffer w(&damaged);
        w.open(QIODevice::WriteOnly);
        ASSERT_TRUE(table.SaveToStream(&w, 139));
    }
    damaged.chop(2);  // the index-item count and more are cut off
    QBuffer cut(&damaged);
    cut.open(QIODevice::ReadOnly);
    // Damage is reported differently from a version that is too new: a short stream returns false
    // and does not throw.
    EXPECT_FALSE(table.LoadfromStream(&cut));
    // Every cut of a full table is refused without any other error.
    TIndexTable full;
    full.CostTables()->Add()->SetCode(QStringLiteral("FZF"));
    full.BigMaterials.push_back({QStringLiteral("钢材"), QStringLiteral("t"), 1, true});
    full.IndexItems.push_back({QStringLiteral("砖混"), 1, 2, 3, 4});
    QByteArray whole;
    {
        QBuffer w(&whole);
        w.open(QIODevice::WriteOnly);
        ASSERT_TRUE(full.SaveToStream(&w, 139));
    }
    // The lengths run from 0, an empty stream, to one byte less than the whole, so even losing
    // just the last byte has to be noticed.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        QByteArray part = whole.left(n);
        QBuffer r(&part);
        r.open(QIODevice::ReadOnly);
        TIndexTable back;
        // Starts as true so that a load that throws before assigning a result also fails the
        // second check.
        bool ok = true;
        EXPECT_NO_THROW(ok = back.LoadfromStream(&r)) << n;
        EXPECT_FALSE(ok) << n;
    }
}

// The file form keeps the information values and the cost tables. A file that does not exist makes
// Loadfromfile return false, with no exception to catch.
TEST(IndexTableRecord, IndexTableFilesRoundTrip) {
    TClassesRegistered classes;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TIndexTable table;
    table.Info()->SetValue(QStringLiteral("建设地点"), QStringLiteral("成都"));
    table.CostTables()->Add()->SetCode(QStringLiteral("FZF"));
    const QString file = dir.filePath(QStringLiteral("住宅指标.gczb"));
    ASSERT_TRUE(table.Savetofile(file));
    TIndexTable back;
    ASSERT_TRUE(back.Loadfromfile(file));
    EXPECT_EQ(back.Info()->GetValue(QStringLiteral("建设地点")), QStringLiteral("成都"));
    EXPECT_EQ(back.CostTables()->ItemCount(), 1);
    EXPECT_FALSE(back.Loadfromfile(dir.filePath(QStringLiteral("missing.gczb"))));
}

TEST(IndexTableRecord, CodesOfBigMaterialsAndIndexItems) {
    TIndexTable table;
    table.BigMaterials.push_back({QStringLiteral("钢材"), QStringLiteral("t"), 12.5, false});
    // The numbers after the name are bill amount, bill total, ration amount and ration total. All
    // four differ, so each expected value below shows which field was read.
    table.IndexItems.push_back({QStringLiteral("砖混"), 10, 600, 8, 480});
    TCostTable* fz = table.CostTables()->Add();
    fz->SetCode(QStringLiteral("FZ"));
    // The total is set by hand and the table gets no rows. The answer 77 to "FZ." therefore comes
    // from the stored total, and "fz.A9" names a cell that is not there and gives 0.
    fz->Total = 77;
    struct TCase {
        const char* Code;
        const char* Value;
    };
    // 指标数量 reads an amount and 指标合价 a total; 类型=8 picks the ration side, while 7 or no 类型 picks
    // the bill side. So 指标合价 with 类型=8 gives 480, and without it 600. Another 类型, an unknown name
    // or a missing query leaves the code unanswered. The prefix and the table code ignore case,
    // and a table's total needs the dot: "FZ." answers, "FZ" does not.
    const TCase cases[] = {
        {"S.大材数量?名称=钢材", "12.5"},
        {"s.大材数量?钢材", "12.5"},
        {"S.大材数量?规格=钢材", "<none>"},  // "=" elsewhere matches nothing
        {"S.大材数量?水泥", "<none>"},
        {"S.指标数量?砖混", "10"},
        {"S.指标数量?指标项=砖混", "10"},
        {"S.指标数量?指标项=砖混&类型=8", "8"},
        {"S.指标合价?指标项=砖混&类型=8", "480"},
        {"S.指标合价?指标项=砖混&类型=7", "600"},
        {"S.指标合价?指标项=砖混", "600"},
        {"S.指标合价?类型=8&x=1", "480"},      // without 指标项 every item matches
        {"S.指标合价?指标项=砖混&类型=9", "<none>"},
        {"S.指标合价?指标项=框架&类型=8", "<none>"},
        {"S.指标数量?框架", "<none>"},
        {"S.指标数量", "<none>"},
        {"指标数量?砖混", "<none>"},          // no prefix
        {"FZ.", "77"},
        {"fz.A9", "0"},
        {"FZ", "<none>"},
    };
    // Nothing is calculated before the lookups: the table answers from its lists as they stand.
    for (const TCase& c : cases)
        EXPECT_EQ(Code(&table, c.Code), QString::fromUtf8(c.Value)) << c.Code;
}

TEST(IndexTableRecord, AssignCopiesPagesAndTablesButNotTheSums) {
    TIndexTable source, target;
    source.Info()->SetValue(QStringLiteral("层数"), QStringLiteral("6"));
    source.CostTables()->Add()->SetCode(QStringLiteral("FZF"));
    source.IndexItems.push_back({QStringLiteral("砖混"), 1, 2, 3, 4});
    // The target starts with a material of its own while the source has none. Were Assign to copy
    // the materials, the size checked at the end would be 0, not 1.
    target.BigMaterials.push_back({QStringLiteral("钢材"), QString(), 5, false});
    target.Assign(source);
    EXPECT_EQ(target.Info()->GetValue(QStringLiteral("层数")), QStringLiteral("6"));
    ASSERT_EQ(target.CostTables()->ItemCount(), 1);
    EXPECT_EQ(target.CostTables()->Items(0)->Codeid, QStringLiteral("FZF"));
    // The source's 砖混 item stays behind. Index items are results of a calculation, so an assigned
    // table has none until its own project is calculated.
    EXPECT_TRUE(target.IndexItems.empty());
    EXPECT_EQ(target.BigMaterials.size(), 1u);
}

// ---- calculation in a project ------------------------------------------------------------------

// Unit U1 (area 100): bill B1 10 m3 with index item 砖混 over norm item R1 (10, labour 0.5
// at 120: price 60, index item 砖混), bill B2 5 (框架) over R2 (5, labour 1 at 100). Unit U2:
// bill B3 2 (砖混) over R3 (2, labour 1 at 50). 综合合价 = 单价 × 工程量 on every line:
// B1 600, R1 600, B2 500, B3 100.
// U1's cost table FF: C1 = [S.指标数量?砖混] = 10, C2 = [S.指标合价?砖混] + [C1] = 610 (total).
// U1's index table has the cost table FZF: C1 = [FF] = 610, so 单方造价 = 610 / 100 = 6.1.
struct TIndexProject : ::testing::Test, TClassesRegistered {
    // The base classes are constructed before this member and destroyed after it, so the class
    // registration covers the project's whole life. The pointers below refer to nodes and tables
    // inside the project; do not use them once their node or table has been deleted or replaced.
    TProjectFile File;
    TStructNode* U1 = nullptr;
    TStructNode* U2 = nullptr;
    TCostTable* FF = nullptr;
    TCostTable* FZF = nullptr;

    // Bill and ration nodes each have their own IndexItem field, hence the two casts. A line of
    // another kind passes through unchanged and without a report.
    static void SetIndexItem(TObjectNode* ALine, const QString& AName) {
        if (auto* bill = dynamic_cast<TBillNode*>(ALine))
            bill->IndexItem = AName;
        if (auto* ration = dynamic_cast<TRationNode*>(ALine))
            ration->IndexItem = AName;
    }
    // Builds one branch: the bill on the unit's first sheet, a ration with the same amount below
    // it, and one labour line below that. For B1 the labour is 0.5 at 120, so the unit price is 60
    // and 10 units give 600. With ARationIndex false the ration has no index item, and only the
    // bill side of the sums receives the line.
    TObjectNode* AddBill(TStructNode* AUnit, const char* ACode, double AAmount, const char* AIndex,
                         double ALabour, double APrice, bool ARationIndex) {
        TSheetNode* page = AUnit->GetSheetNodes(0);
        TObjectNode* bill = AddLine(page, ntBill, saBill, QString::fromUtf8(ACode), AAmount);
        SetIndexItem(bill, QString::fromUtf8(AIndex));
        TObjectNode* ration =
            AddLine(bill, ntRation, saRation, QString::fromUtf8(ACode) + u'R', AAmount);
        if (ARationIndex)
            SetIndexItem(ration, QString::fromUtf8(AIndex));
        AddLine(ration, ntBasic, saRG, QStringLiteral("L") + QString::fromUtf8(ACode), ALabour, APrice);
        return bill;
    }

    void SetUp() override {
        // The project may start with nodes of its own. Removing them makes U1 the first child,
        // which the tests rely on when they fetch GetStructNodes(0) from a saved and reopened
        // project.
        TStructRoot* root = File.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        U1 = root->AddStructNode(saUnit);
        U1->Codeid = QStringLiteral("U1");
        U1->BuildArea = 100;
        U2 = root->AddStructNode(saUnit);
        U2->Codeid = QStringLiteral("U2");

        // The expected totals need a line's price to equal its labour cost, with nothing added on
        // top. A fatal failure in SetUp also keeps the test body from running on a half-built
        // project.
        ASSERT_NE(SetPlainFeeRecord(File), nullptr);

        AddBill(U1, "B1", 10, "砖混", 0.5, 120, true);
        AddBill(U1, "B2", 5, "框架", 1, 100, false);
        AddBill(U2, "B3", 2, "砖混", 1, 50, false);
        // The root needs an index table as well, because the project-wide sums are read from it.
        // The cast gives the list a single element type; without it the mixed pointers would not
        // deduce.
        for (TStructNode* node : {static_cast<TStructNode*>(root), U1, U2})
            node->CreateIndexTable();

        auto* tables = dynamic_cast<TCostTableList*>(U1->CostTableList.get());
        ASSERT_NE(tables, nullptr);
        FF = tables->Add();
        FF->SetCode(QStringLiteral("FF"));
        // Formulas stand in column B and results in column C. Cells are addressed from 0 as
        // column, then row, so SetCells(1, 0) writes B1, and [C1] in the second formula refers to
        // the result of the first row.
        SetFormulaColumn(*FF, 'B', 'C', 2);
        FF->AddItem();
        FF->SetCells(1, 0, QStringLiteral("[S.指标数量?砖混]"));
        FF->AddItem();
        FF->SetCells(1, 1, QStringLiteral("[S.指标合价?砖混]+[C1]"));
        // SetTotalCell takes the row first and the column second, the reverse of SetCells. (1, 2)
        // is C2, which holds 600 + 10 = 610.
        ASSERT_TRUE(FF->SetTotalCell(1, 2));

        FZF = Index(U1)->CostTables()->Add();
        FZF->SetCode(QStringLiteral("FZF"));
        SetFormulaColumn(*FZF, 'B', 'C', 2);
        FZF->AddItem();
        // [FF] names a cost table of the unit, not of this index table. Its value is right only if
        // the unit's tables are calculated before the index table's own.
        FZF->SetCells(1, 0, QStringLiteral("[FF]"));
        ASSERT_TRUE(FZF->SetTotalCell(0, 2));
    }

    // Gives null when the node has no index table, so tests that delete or create tables check the
    // result first.
    static TIndexTable* Index(TStructNode* ANode) {
        return dynamic_cast<TIndexTable*>(ANode->GetIndexTable());
    }
    // The node must have an index table, since the result of Index is used unchecked. The returned
    // pointer leads into the list itself, so fetch it again after anything that changes the list,
    // such as a calculation.
    static const TIndexTable::TBudgetIndexItem* Item(TStructNode* ANode, const char* AName) {
        for (const auto& item : Index(ANode)->IndexItems)
            if (item.name == QString::fromUtf8(AName))
                return &item;
        return nullptr;
    }
    void CalculateAll() {
        File.StructRoot()->LoadAllSheetsByLazy();
        File.Calculate();
    }
};

TEST_F(TIndexProject, WholeCalculationSumsIndexItemsAndFeedsTheCostTables) {
    ASSERT_NE(Index(U1), nullptr);
    // Before any calculation the codes fall through to the (empty) index table.
    EXPECT_EQ(Code(U1, "S.指标数量?砖混"), QStringLiteral("0"));
    CalculateAll();

    const auto* brick = Item(U1, "砖混");
    ASSERT_NE(brick, nullptr);
    // Bill and ration sums are kept side by side, not added together. R1 lies under B1 and stands
    // for the same 600, so one sum would count it twice.
    EXPECT_DOUBLE_EQ(brick->BillAmount, 10);
    EXPECT_DOUBLE_EQ(brick->BillTotal, 600);
    EXPECT_DOUBLE_EQ(brick->RationAmount, 10);
    EXPECT_DOUBLE_EQ(brick->RationTotal, 600);
    const auto* frame = Item(U1, "框架");
    ASSERT_NE(frame, nullptr);
    EXPECT_DOUBLE_EQ(frame->BillTotal, 500);
    // R2 was built without an index item, so 框架 has a bill side of 500 and an empty ration side.
    EXPECT_DOUBLE_EQ(frame->RationAmount, 0);

    // The unit's cost table read the index table of this run.
    EXPECT_EQ(FF->Cells(2, 0), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(FF->Total, 610);
    // The index table's own table ran after the unit's: the cost per square metre.
    EXPECT_DOUBLE_EQ(FZF->Total, 610);
    EXPECT_EQ(Index(U1)->Info()->GetValue(QStringLiteral("单方造价")), QStringLiteral("6.1"));

    // The whole project adds its units' items by name.
    const auto* total = Item(File.StructRoot(), "砖混");
    ASSERT_NE(total, nullptr);
    // The root gets 10 + 2 = 12 and 600 + 100 = 700 from B1 and B3. The ration total stays at 600
    // because R3 has no index item.
    EXPECT_DOUBLE_EQ(total->BillAmount, 12);
    EXPECT_DOUBLE_EQ(total->BillTotal, 700);
    EXPECT_DOUBLE_EQ(total->RationTotal, 600);

    // The structure node answers S codes and F codes that its cost tables do not hold.
    EXPECT_EQ(Code(U1, "S.指标合价?指标项=砖混&类型=8"), QStringLiteral("600"));
    EXPECT_EQ(Code(U2, "S.指标合价?砖混"), QStringLiteral("100"));
    // A bare index table leaves an unknown item unanswered; the structure node answers the same
    // kind of code with 0. A formula on the unit therefore reads a number even where no line uses
    // the item.
    EXPECT_EQ(Code(U1, "S.指标合价?无此项"), QStringLiteral("0"));
    EXPECT_EQ(Code(U1, "F1"), QStringLiteral("0"));
    // Renaming does not touch the calculated total, so the new code answers 610 without another
    // calculation. FindUnitTable reaches the same table starting from the unit and hands back its
    // total through the last argument.
    FZF->SetCode(QStringLiteral("FZ"));
    EXPECT_EQ(Code(U1, "FZ."), QStringLiteral("610"));
    double total2 = 0;
    EXPECT_EQ(FindUnitTable(U1, QStringLiteral("FZ"), total2), FZF);
    EXPECT_DOUBLE_EQ(total2, 610);

    // Scripts and plug-ins reach the table through the structure node's interface.
    ICustomNode* handed = static_cast<IStructNode*>(U1)->GetIndexTable();
    ASSERT_NE(handed, nullptr);
    IIndexTable* intf = QueryInterfaceAs<IIndexTable>(handed);
    ASSERT_NE(intf, nullptr);
    EXPECT_EQ(intf->GetCostTableListIntf()->GetItemCount(), 1);
    EXPECT_EQ(static_cast<IStructNode*>(U1)->HasIndexTable(), true);
}

// A line's coefficient beside its index item scales the quantity it adds (the totals stay
// the line's own): B1 ×1.5, its norm item R1 ×0.25, U2's B3 ×2.
TEST_F(TIndexProject, EachLineCountsWithItsIndexCoefficient) {
    // Lines are found by position: SetUp added B1 first in U1 and B3 first in U2, and each ration
    // is the first child of its bill.
    TSheetNode* page1 = U1->GetSheetNodes(0);
    auto* b1 = dynamic_cast<TBillNode*>(page1->Nodes(0));
    ASSERT_NE(b1, nullptr);
    auto* r1 = dynamic_cast<TRationNode*>(b1->Nodes(0));
    ASSERT_NE(r1, nullptr);
    auto* b3 = dynamic_cast<TBillNode*>(U2->GetSheetNodes(0)->Nodes(0));
    ASSERT_NE(b3, nullptr);
    b1->BillFactor = 1.5;
    r1->RationFactor = 0.25;
    b3->BillFactor = 2;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("factors.yss"));
    // The project has not been calculated yet when it is saved. Any sums found in the reopened
    // project must come from its own run with the loaded coefficients.
    ASSERT_TRUE(File.SavetofileEx(path, CurrentFileVersion, false, 0)) << File.LastError.toStdString();
    // The coefficients come back from the stored file and drive its own calculation.
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(path)) << opened.LastError.toStdString();
    for (TProjectFile* file : {&File, &opened}) {
        file->StructRoot()->LoadAllSheetsByLazy();
        file->Calculate();
        // U1 belongs to File, so the unit is looked up in whichever project is being checked.
        TStructNode* u1 = file->StructRoot()->GetStructNodes(0);
        const TIndexTable::TBudgetIndexItem* brick = nullptr;
        for (const auto& item : Index(u1)->IndexItems)
            if (item.name == QStringLiteral("砖混"))
                brick = &item;
        ASSERT_NE(brick, nullptr);
        // The coefficient scales amounts alone: 1.5 × 10 = 15 for the bill and 0.25 × 10 = 2.5 for
        // the ration, while both totals remain 600.
        EXPECT_DOUBLE_EQ(brick->BillAmount, 1.5 * 10);
        EXPECT_DOUBLE_EQ(brick->RationAmount, 0.25 * 10);
        EXPECT_DOUBLE_EQ(brick->BillTotal, 600);
        EXPECT_DOUBLE_EQ(brick->RationTotal, 600);
        // FF: C1 = 15, C2 = 600 + 15; FZF = FF, so the cost per square metre is 615 / 100.
        EXPECT_EQ(Code(u1, "S.指标数量?砖混"), QStringLiteral("15"));
        EXPECT_EQ(Code(u1, "S.指标数量?指标项=砖混&类型=8"), QStringLiteral("2.5"));
        EXPECT_EQ(Index(u1)->Info()->GetValue(QStringLiteral("单方造价")), QStringLiteral("6.15"));
        // The project: 15 from U1 and 2 × 2 from U2.
        const TIndexTable::TBudgetIndexItem* sum = nullptr;
        for (const auto& item : Index(file->StructRoot())->IndexItems)
            if (item.name == QStringLiteral("砖混"))
                sum = &item;
        ASSERT_NE(sum, nullptr);
        EXPECT_DOUBLE_EQ(sum->BillAmount, 15 + 2 * 2);
    }
}

TEST_F(TIndexProject, BigMaterialsFromTheProjectTableAndTheSummary) {
    // No line of the unit uses 钢材. The entry shows that a material listed by the project appears
    // in the result with quantity 0 and keeps its flag.
    File.DcItems.push_back({QStringLiteral("钢材"), QStringLiteral("t"), 0, true});
    // The summary is edited before the calculation, so the sheets have to be loaded first; the
    // count check below makes sure there is something to edit.
    File.StructRoot()->LoadAllSheetsByLazy();
    auto* summary = dynamic_cast<TBasicList*>(U1->BasicList.get());
    ASSERT_NE(summary, nullptr);
    ASSERT_GT(summary->GetItemCount(), 0);
    double labour = 0;
    for (int i = 0; i < summary->GetItemCount(); ++i) {
        summary->GetItems(i)->dcCode = QStringLiteral("人工");
        // Each summary item counts with its amount times this factor, and items sharing a dcCode
        // add up in one material. An amount of 5 would contribute 10.
        summary->GetItems(i)->dcxs = 2;
        labour += summary->GetItems(i)->Amount * 2;
    }
    // Rules out a sum of 0, with which the quantity check below would prove nothing.
    ASSERT_GT(labour, 0);
    File.Calculate();
    const auto& materials = Index(U1)->BigMaterials;
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].dcCode, QStringLiteral("钢材"));
    EXPECT_TRUE(materials[0].flag);
    EXPECT_DOUBLE_EQ(materials[0].quantity, 0);
    // 人工 is not in the project's list, so it is appended after the listed materials. The order of
    // the result is part of what is checked.
    EXPECT_EQ(materials[1].dcCode, QStringLiteral("人工"));
    EXPECT_DOUBLE_EQ(materials[1].quantity, labour);
    EXPECT_EQ(Code(U1, "S.大材数量?名称=人工"), rtl::FloatToStr(labour));
}

TEST_F(TIndexProject, SavedReopenedCopiedAndKeptInTheTemplate) {
    // The sums must exist before saving, because the reopened project and the node copy below are
    // read without being calculated.
    CalculateAll();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The template tree holds a unit with an index table too.
    File.SetTemplateLoaded(true);
    TStructNode* templ = File.TemplateNodeRoot()->AddStructNode(saUnit);
    ASSERT_NE(templ, nullptr);
    templ->CreateIndexTable();
    Index(templ)->Info()->SetValue(QStringLiteral("结构类型"), QStringLiteral("砖混"));
    const QString path = dir.filePath(QStringLiteral("index.yss"));
    ASSERT_TRUE(File.SavetofileEx(path, CurrentFileVersion, false, 0))
        << File.LastError.toStdString();

    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(path)) << opened.LastError.toStdString();
    TStructNode* u1 = opened.StructRoot()->GetStructNodes(0);
    // A loaded table answers before any calculation.
    EXPECT_EQ(Code(u1, "S.指标数量?砖混"), QStringLiteral("10"));
    EXPECT_EQ(Index(u1)->Info()->GetValue(QStringLiteral("单方造价")), QStringLiteral("6.1"));
    // As in the first project, the flag is set before the template root is used.
    opened.SetTemplateLoaded(true);
    ASSERT_GT(opened.TemplateNodeRoot()->GetStructCount(), 0);
    TStructNode* back = opened.TemplateNodeRoot()->GetStructNodes(0);
    ASSERT_NE(Index(back), nullptr);
    EXPECT_EQ(Index(back)->Info()->GetValue(QStringLiteral("结构类型")), QStringLiteral("砖混"));

    // The node-stream form (copies, clipboard) carries the table with its sums.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(U1->SaveToStream(&out, CurrentFileVersion));
    std::unique_ptr<TObjectNode> copy = CreateObjectNode(ntStruct);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(copy->LoadfromStream(&in));
    auto* copied = dynamic_cast<TStructNode*>(copy.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(Index(copied), nullptr);
    // The copy stands outside any project and has not been calculated, so 600 can only come from
    // the stream. This differs from Assign, which leaves the index items behind.
    EXPECT_EQ(Code(copied, "S.指标合价?砖混"), QStringLiteral("600"));
    ASSERT_EQ(Index(copied)->CostTables()->ItemCount(), 1);
}

TEST_F(TIndexProject, TablesFromTheTemplateAndFromFiles) {
    File.SetTemplateLoaded(true);
    TStructNode* templ = File.TemplateNodeRoot();
    templ->CreateIndexTable();
    TIndexTable* source = Index(templ);
    source->Info()->SetValue(QStringLiteral("结构类型"), QStringLiteral("框架"));
    // The two cost tables differ only in the kind of node they are meant for. A receiving node
    // keeps the one that matches its own Attrib, so each target below ends with one table, not
    // two.
    source->CostTables()->Add()->StructNodeAttrib = saUnit;
    source->CostTables()->Add()->StructNodeAttrib = saRoot;
    source->IndexItems.push_back({QStringLiteral("不复制"), 1, 1, 1, 1});

    U1->ApplyTemplateIndexTable(true);
    EXPECT_EQ(Index(U1)->Info()->GetValue(QStringLiteral("结构类型")), QStringLiteral("框架"));
    // The template's tables replace those of the unit: FZF from SetUp is gone. The pointer kept in
    // the fixture must not be used from here on.
    ASSERT_EQ(Index(U1)->CostTables()->ItemCount(), 1);
    EXPECT_EQ(Index(U1)->CostTables()->Items(0)->StructNodeAttrib, saUnit);
    EXPECT_TRUE(Index(U1)->IndexItems.empty());
    EXPECT_TRUE(U1->Modified);

    // Leaves one unit without a table, so the next call has to create a table as well as refill
    // existing ones. With false, a call on the root also reaches the units below it.
    U2->DeleteIndexTable();
    File.StructRoot()->ApplyTemplateIndexTable(false);
    for (TStructNode* node : {static_cast<TStructNode*>(File.StructRoot()), U1, U2}) {
        ASSERT_NE(Index(node), nullptr);
        EXPECT_EQ(Index(node)->Info()->GetValue(QStringLiteral("结构类型")), QStringLiteral("框架"));
        ASSERT_EQ(Index(node)->CostTables()->ItemCount(), 1);
        EXPECT_EQ(Index(node)->CostTables()->Items(0)->StructNodeAttrib, node->Attrib);
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("模板.gczb"));
    // Set after the template was applied, so a node that shows 18 got it from the file and not
    // from the earlier copy.
    source->Info()->SetValue(QStringLiteral("层数"), QStringLiteral("18"));
    ASSERT_TRUE(source->Savetofile(file));
    U2->DeleteIndexTable();
    EXPECT_TRUE(U2->LoadIndexTableFromFile(file, true));
    EXPECT_EQ(Index(U2)->Info()->GetValue(QStringLiteral("层数")), QStringLiteral("18"));
    EXPECT_EQ(Index(U2)->CostTables()->ItemCount(), 1);
    // Loading through the root with false passes the file on to the units, which is why U1 shows
    // the new value.
    EXPECT_TRUE(File.StructRoot()->LoadIndexTableFromFile(file, false));
    EXPECT_EQ(Index(U1)->Info()->GetValue(QStringLiteral("层数")), QStringLiteral("18"));
    EXPECT_FALSE(U1->LoadIndexTableFromFile(dir.filePath(QStringLiteral("无.gczb")), true));

    // A project edited as a template gives its root an empty table, and nothing else.
    File.StructRoot()->DeleteIndexTable();
    File.SetTemplateMode(true);
    File.StructRoot()->ApplyTemplateIndexTable(false);
    ASSERT_NE(Index(File.StructRoot()), nullptr);
    EXPECT_EQ(Index(File.StructRoot())->CostTables()->ItemCount(), 0);
    // The same file was loaded by U2 above. In template mode the load is refused with false.
    EXPECT_FALSE(U1->LoadIndexTableFromFile(file, true));
}

TEST_F(TIndexProject, ForeignTablesLeaveAndLibrariesDoNotCalculate) {
    TIndexTable* table = Index(U1);
    TCostTable* forTrades = table->CostTables()->Add();
    // The unit's attribute is saUnit, so this table is foreign to it and is removed; do not use
    // the pointer afterwards. The two that stay keep their order, FZF before the newly added one.
    forTrades->StructNodeAttrib = saPro;
    TCostTable* forUnits = table->CostTables()->Add();
    forUnits->StructNodeAttrib = saUnit;
    table->RemoveForeignCostTables();
    ASSERT_EQ(table->CostTables()->ItemCount(), 2);
    EXPECT_EQ(table->CostTables()->Items(0), FZF);
    EXPECT_EQ(table->CostTables()->Items(1), forUnits);

    // A table of no project document stays as it is.
    TIndexTable loose;
    loose.IndexItems.push_back({QStringLiteral("砖混"), 1, 1, 1, 1});
    // With no project there are no lines to sum. Calculate keeps the existing items instead of
    // replacing them with an empty result.
    loose.Calculate();
    EXPECT_EQ(loose.IndexItems.size(), 1u);
}

}  // namespace
}  // namespace qv::documents::testing
