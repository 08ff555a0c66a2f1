// Kind 16 over the fixture project: economic-index sheets made in code on the units' index
// tables.

#include "tests/reports/reports_fixture.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/index_table.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "platform/dataset/client_data_set.h"
#include "reports/builders/builders.h"

namespace qv::reports::test {
namespace {

// Puts index sheets on the fixture's units and runs the kind 16 builder over them. The helper
// creates a unit's index table when needed and adds a sheet with its columns and rows; a test then
// sets the source's code and choices, builds, and reads the columns back as strings. Sheets stay
// on their unit for the rest of the test, while the data set is filled afresh by each build. The
// cases follow how a code selects sheets, how values are converted, and what happens when sheets
// differ in their columns.
class IndexSheetsTest : public ReportsTest {
protected:
    // A sheet of AUnit with columns 1 (特项), 2 名称 text, 3 金额 float, 4 面积 integer and,
    // with ATree, 28 and 29; rows (name, amount, printed, tree index).
    documents::TCostTable* sheet(int AUnit, const QString& ACode, bool AWide,
                                 const QList<std::tuple<QString, QString, bool, QString>>& ARows,
                                 const QString& ASecondColumn = QStringLiteral("金额")) {
        model::TStructNode* u = small.Units[AUnit];
        // Calls for the same unit share one index table, so their sheets gather there in call
        // order.
        if (!u->HasIndexTable())
            u->CreateIndexTable();
        auto* index = dynamic_cast<documents::TIndexTable*>(u->GetIndexTable());
        documents::TCostTable* t = index->CostTables()->Add();
        t->SetCode(ACode);
        model::TBudgetColumn& cols = t->Columns();
        // Thirty columns make indexes 28 and 29 exist; five stop at the area column.
        cols.SetColumnCount(AWide ? 30 : 5);
        const std::pair<QString, model::TColumnStyle> defs[] = {
            {QStringLiteral("序"), model::csString}, {QStringLiteral("特项"), model::csString},
            {QStringLiteral("名称"), model::csString}, {ASecondColumn, model::csFloat},
            {QStringLiteral("面积"), model::csinteger}};
        // Columns from 5 upwards get neither a code nor a style here, even in a wide sheet.
        for (int i = 0; i < 5; ++i) {
            cols.GetColumns(i)->fCode = defs[i].first;
            cols.GetColumns(i)->fColumnStyle = defs[i].second;
        }
        for (const auto& [name, amount, printed, tree] : ARows) {
            documents::TCostTableItem* row = t->AddItem();
            // Row values start two columns later than the column list: value 0 belongs to column
            // 2, value 1 to column 3 and value 2 to column 4.
            row->fValues[0] = name;
            row->fValues[1] = amount;
            row->fValues[2] = QStringLiteral("12");
            row->fPrint = printed;
            row->fTreeidx = tree;
        }
        return t;
    }
    QStringList names() {
        return column(QStringLiteral("名称"));
    }
};

TEST_F(IndexSheetsTest, SheetsByCodeUnderTheFirstSheetsColumns) {
    // The second row carries three edge cases at once: an amount that is no number, a row not to
    // be printed, and a tree index with two dashes.
    sheet(0, QStringLiteral("A"), false, {{"土建", "1.5", true, "1"}, {"安装", "x", false, "1-2-3"}});
    sheet(0, QStringLiteral("B"), false, {{"装饰", "2", true, "2"}});
    sheet(1, QStringLiteral("FF"), false, {{"二号", "3", true, "1"}});
    choose(16, {QStringLiteral("0|全部")});
    struct TCase {
        QString Code;
        QStringList Names;
    };
    // The four backslashes in the source are two in the string, so the first code reads A, two
    // backslashes, B.
    const TCase cases[] = {
        {QStringLiteral("A\\\\B"), {"土建", "安装", "装饰"}},
        {QStringLiteral("A\\\\A"), {"土建", "安装", "土建", "安装"}},  // named twice: twice
        {QStringLiteral("U2.FF"), {"二号"}},                         // another unit's sheet
        {QStringLiteral("X9.A"), {"土建", "安装"}},                   // unknown code id: the report node
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code.toStdString());
        source->Code = c.Code;
        TBuildContext ctx = context(small.Units[0]);
        BuildIndexTableDataSet(ctx);
        EXPECT_EQ(names(), c.Names);
        // The structure ID is that of the node reported on, even when the sheet belongs to the
        // second unit.
        EXPECT_EQ(column(QStringLiteral("结构ID")).first(), QString::number(small.Units[0]->ID));
    }
    source->Code = QStringLiteral("A");
    TBuildContext ctx = context(small.Units[0]);
    BuildIndexTableDataSet(ctx);
    // The first sheet's own columns lead, with 特项 moved behind them, followed by the columns the
    // builder adds.
    EXPECT_EQ(fieldNames().mid(0, 9), (QStringList{"名称", "金额", "面积", "特项", "层次", "合计行", "结构ID",
                                                   "费用表代码", "备用文本1"}));
    EXPECT_EQ(column(QStringLiteral("金额")), (QStringList{"1.5", "0"}));  // no number: 0
    EXPECT_EQ(column(QStringLiteral("面积")), (QStringList{"12", "12"}));
    EXPECT_EQ(column(QStringLiteral("层次")), (QStringList{"0", "0"}));   // no tree view
    EXPECT_EQ(column(QStringLiteral("费用表代码")), (QStringList{"A", "A"}));

    // "1|打印行" leaves the unprinted row out; the tree view counts the "-".
    dynamic_cast<documents::TIndexTable*>(small.Units[0]->GetIndexTable())->CostTables()->Items(0)->IsTreeView = true;
    BuildIndexTableDataSet(ctx);
    // Index "1" has no dash and gives level 0; "1-2-3" has two and gives level 2.
    EXPECT_EQ(column(QStringLiteral("层次")), (QStringList{"0", "2"}));
    choose(16, {QStringLiteral("1|打印行")});
    BuildIndexTableDataSet(ctx);
    EXPECT_EQ(names(), QStringList{"土建"});
}

TEST_F(IndexSheetsTest, AWideSheetHasItsPrintAndTreeColumnsAndALaterSheetMustFit) {
    sheet(0, QStringLiteral("W"), true, {{"土建", "1", false, "1-1"}});
    sheet(0, QStringLiteral("Z"), false, {{"另", "1", true, "1"}}, QStringLiteral("别的"));
    // With nothing checked the unprinted row is still delivered, as the print column below shows.
    choose(16, {});
    source->Code = QStringLiteral("W");
    TBuildContext ctx = context(small.Units[0]);
    BuildIndexTableDataSet(ctx);
    EXPECT_EQ(column(QStringLiteral("是否打印")), QStringList{"False"});
    EXPECT_EQ(column(QStringLiteral("树ID")), QStringList{"1-1"});
    // A later sheet with a column the first one lacks: the data set's error.
    source->Code = QStringLiteral("W\\\\Z");
    // The fields were made from W, which has 金额 where Z has 别的, so Z's column finds no field and
    // the exception leaves the builder.
    EXPECT_THROW(BuildIndexTableDataSet(ctx), dataset::EDatabaseError);
}

}  // namespace
}  // namespace qv::reports::test
