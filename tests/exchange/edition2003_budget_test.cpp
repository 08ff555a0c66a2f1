// Whole 2003-edition project files made by our writer, loaded through TOrvikBudget and
// recalculated; the figures are worked out by hand from the rules in each test.
#include "exchange/edition2003/reader/budget.h"
#include "exchange/edition2003/reader/constants_table.h"
#include "tests/support/ys5_writer/ys5_writer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::edition2003;
namespace ys5 = qv::testsupport::ys5;

namespace {

// Book "预算书": division (expression 1) > bill 010101001 (expression 10, m3) > ration 1-1
// (kind 12, expression 20, prices 100 = 30 + 50 + 20, management fee expression 5).
// Fee list "单位工程费用" (style 1): 清单项目费, 税金 = 10 % of it, 合计.
ys5::WrittenProject TwoLevelProject(qint32 version = 41) {
    ys5::WrittenProject p;
    p.version = version;
    p.areaStyle = 1;
    p.fileStyle = 0;
    p.taskNames = {QStringLiteral("预算书")};
    p.feeListNames = {QStringLiteral("单位工程费用")};
    ys5::ObjectRec book = ys5::Book(QStringLiteral("预算书"), version);
    ys5::ObjectRec division = ys5::Job(2, {}, QStringLiteral("土石方工程"), version);
    division.view.amountExpression = QStringLiteral("1");
    ys5::ObjectRec bill = ys5::Job(36, QStringLiteral("010101001"), QStringLiteral("平整场地"), version);
    bill.data.units = QStringLiteral("m3");
    bill.view.amountExpression = QStringLiteral("10");
    ys5::ObjectRec ration = ys5::Job(12, QStringLiteral("1-1"), QStringLiteral("人工挖土"), version);
    ration.data.values[2] = 100;  // fprice
    ration.data.values[4] = 30;   // frgf
    ration.data.values[6] = 50;   // fclf
    ration.data.values[8] = 20;   // fjxf
    ration.view.amountExpression = QStringLiteral("20");
    ration.view.fee[3] = QStringLiteral("5");
    bill.Add(ration);
    division.Add(bill);
    book.Add(division);
    p.books = {book};
    p.feeLists = {ys5::FeeListRec::SummaryList(
        QStringLiteral("单位工程费用"),
        {{QStringLiteral("清单项目费"), QStringLiteral("[清单项目费]")},
         {QStringLiteral("税金"), QStringLiteral("[单位工程费用.清单项目费]*10%")},
         {QStringLiteral("合计"), QStringLiteral("[单位工程费用.清单项目费]+[单位工程费用.税金]")}})};
    return p;
}

bool load(TOrvikBudget& budget, const QByteArray& file) { return budget.LoadFromBytes(file); }

double value(const TOrvikObject* o, int i) { return double(o->View->GetValue(i)); }

TOrvikObject* billOf(TOrvikBudget& b) {
    return b.GetTask(0)->GetChild(0)->GetChild(0);
}

}  // namespace

TEST(Edition2003Budget, LoadsAndRecalculatesToHandComputedValues) {
    TOrvikBudget budget;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("工程.ys5"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TwoLevelProject().Ys5());
    }
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(budget.LoadFromFile(path));
    QDir::setCurrent(before);
    // Nothing was written beside the file or in the current folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("工程.ys5")});

    ASSERT_EQ(budget.GetTaskCount(), 1);
    EXPECT_EQ(budget.GetTask(1), nullptr);
    EXPECT_EQ(budget.FirstTask, budget.GetTask(0));
    TOrvikTasks* book = budget.GetTask(0);
    TOrvikObject* division = book->GetChild(0);
    TOrvikObject* bill = division->GetChild(0);
    TOrvikObject* ration = bill->GetChild(0);
    ASSERT_TRUE(ration);

    // Quantities: the ration's 20 under a bill of 10 rolls up with a = 2.
    EXPECT_EQ(ration->View->GetAmount(), 20.0L + 1e-10L - 1e-10L + (RoundDigits(3, 20) - 20));
    EXPECT_DOUBLE_EQ(double(ration->View->GetCollectAmount()), 20);
    EXPECT_DOUBLE_EQ(double(bill->View->GetCollectAmount()), 10);
    // The ration takes its prices from its data: 100 = 30 + 50 + 20.
    EXPECT_DOUBLE_EQ(double(ration->View->GetPrice()), 100);
    EXPECT_DOUBLE_EQ(double(ration->View->GetValue(22)), 5);
    EXPECT_DOUBLE_EQ(double(ration->View->GetValue(15)), 5);
    // The bill per unit: 2 x 30, 2 x 50, 2 x 20; composite: 5 x (20 / 10) = 10.
    EXPECT_DOUBLE_EQ(double(bill->View->GetValue(0)), 60);
    EXPECT_DOUBLE_EQ(double(bill->View->GetValue(1)), 100);
    EXPECT_DOUBLE_EQ(double(bill->View->GetValue(2)), 40);
    EXPECT_DOUBLE_EQ(double(bill->View->GetPrice()), 200);
    EXPECT_DOUBLE_EQ(double(bill->View->GetValue(15)), 10);
    EXPECT_DOUBLE_EQ(double(bill->View->GetTotal(0)), 600);
    EXPECT_DOUBLE_EQ(double(bill->View->GetCompositeTotal(0)), 100);
    // The division holds ten bills' worth; the book the same.
    EXPECT_DOUBLE_EQ(double(division->View->GetPrice()), 2000);
    EXPECT_DOUBLE_EQ(double(division->View->GetValue(15)), 100);
    EXPECT_DOUBLE_EQ(double(book->View->GetValue(0)), 600);
    EXPECT_DOUBLE_EQ(double(book->View->GetPrice()), 2000);
    EXPECT_DOUBLE_EQ(double(book->View->GetValue(15)), 100);
    EXPECT_DOUBLE_EQ(double(book->View->GetTotal(1)), 2000);

    // Summary values and references.
    EXPECT_DOUBLE_EQ(double(budget.GetSummaryValue(QStringLiteral("清单项目费"))), 100);
    EXPECT_DOUBLE_EQ(double(budget.GetSummaryValue(QStringLiteral("人工费"))), 600);
    QString text;
    EXPECT_TRUE(budget.GetVariableValue(nullptr, QStringLiteral("[清单项目费]"), text));
    EXPECT_EQ(text, QStringLiteral("100"));
    // The fee list: 100, 10 % of it, and the total 110.
    ASSERT_EQ(budget.GetFeeListCount(), 1);
    TOrvikOtherFeeList* fees = budget.GetFeeList(0);
    EXPECT_DOUBLE_EQ(double(fees->Item(0)->GetTotal()), 100);
    EXPECT_DOUBLE_EQ(double(fees->Item(1)->GetTotal()), 10);
    EXPECT_DOUBLE_EQ(double(fees->GetTotal()), 110);
    EXPECT_DOUBLE_EQ(double(budget.GetSummaryValue(QStringLiteral("总造价"))), 110);
    EXPECT_TRUE(fees->GetFieldValue(QStringLiteral("[单位工程费用.合计]"), text));
    EXPECT_EQ(text, QStringLiteral("220"));  // the list total adds every top-level row
    // Codes and rate expressions through the registry.
    EXPECT_EQ(bill->View->GetCodeText(), QStringLiteral("010101001001"));
    EXPECT_EQ(ration->View->GetCodeText(), QStringLiteral("1-1"));
    bool error = false;
    EXPECT_DOUBLE_EQ(double(budget.FieldControl->Evaluate(nullptr, QStringLiteral("[单位工程费用.税金]*2"), {}, error)), 20);
    EXPECT_FALSE(error);
    // Column texts of the book's objects by key.
    EXPECT_EQ(ration->GetColumnText(QStringLiteral("H")), QStringLiteral("20"));
    EXPECT_EQ(ration->GetColumnText(QStringLiteral("a")), QString());
    EXPECT_EQ(bill->GetColumnText(QStringLiteral("v")), QStringLiteral("60"));
}

TEST(Edition2003Budget, TwoBooksRecalculatedToHandComputedValues) {
    // A second book: division > bill 030101001 (4) > ration 1-2 of the installation kind 15
    // (8, labour 10, management fee [人工费]*10%, answered by the ration itself).
    ys5::WrittenProject p = TwoLevelProject();
    ys5::ObjectRec book = ys5::Book(QStringLiteral("安装工程"));
    ys5::ObjectRec division = ys5::Job(2, {}, QStringLiteral("机械设备安装"));
    division.view.amountExpression = QStringLiteral("1");
    ys5::ObjectRec bill = ys5::Job(36, QStringLiteral("030101001"), QStringLiteral("切削设备"));
    bill.view.amountExpression = QStringLiteral("4");
    ys5::ObjectRec ration = ys5::Job(15, QStringLiteral("1-2"), QStringLiteral("安装"));
    ration.data.values[2] = 10;
    ration.data.values[4] = 10;
    ration.view.amountExpression = QStringLiteral("8");
    ration.view.fee[3] = QStringLiteral("[人工费]*10%");
    bill.Add(ration);
    division.Add(bill);
    book.Add(division);
    p.books << book;
    p.taskNames << book.name;
    TOrvikBudget budget;
    ASSERT_TRUE(budget.LoadFromBytes(p.Ys5()));
    ASSERT_EQ(budget.GetTaskCount(), 2);
    TOrvikObject* second = budget.GetTask(1);
    TOrvikObject* r2 = second->GetChild(0)->GetChild(0)->GetChild(0);
    // The ration: 10 x 10 % = 1; the bill: a = 8 / 4 = 2, labour 20, fee 1 x 2 = 2; the
    // division and the book: 4 bills' worth, labour 80, composite total 2 x 4 = 8.
    EXPECT_DOUBLE_EQ(value(r2, 22), 1);
    EXPECT_DOUBLE_EQ(value(second->GetChild(0)->GetChild(0), 0), 20);
    EXPECT_DOUBLE_EQ(value(second->GetChild(0)->GetChild(0), 15), 2);
    EXPECT_DOUBLE_EQ(value(second, 0), 80);
    EXPECT_DOUBLE_EQ(value(second, 15), 8);
    // The first book is unchanged; the project sums both: 100 + 8, tax 10.8, total 118.8.
    EXPECT_DOUBLE_EQ(value(budget.GetTask(0), 15), 100);
    EXPECT_DOUBLE_EQ(double(budget.GetSummaryValue(QStringLiteral("清单项目费"))), 108);
    EXPECT_DOUBLE_EQ(double(budget.GetFeeList(0)->GetTotal()), 118.8);
    // With two books the first book's style (10, own kind 12) marks the installation ration.
    EXPECT_EQ(budget.GetProjectStyle(), 10);
    EXPECT_EQ(r2->View->GetCodeText(), QStringLiteral("安1-2"));
    EXPECT_EQ(billOf(budget)->GetChild(0)->View->GetCodeText(), QStringLiteral("1-1"));
    // Loaded again in a second budget: the same.
    TOrvikBudget again;
    ASSERT_TRUE(again.LoadFromBytes(p.Ys5()));
    EXPECT_DOUBLE_EQ(double(again.GetFeeList(0)->GetTotal()), 118.8);
}

TEST(Edition2003Budget, LoadedTwiceInOneBudgetOrInTwoAnswersTheSame) {
    const QByteArray file = TwoLevelProject().Ys5();
    TOrvikBudget one, two;
    ASSERT_TRUE(load(one, file));
    ASSERT_TRUE(load(one, file));
    ASSERT_TRUE(load(two, file));
    for (TOrvikBudget* b : {&one, &two}) {
        EXPECT_EQ(b->GetTaskCount(), 1);
        EXPECT_DOUBLE_EQ(double(billOf(*b)->View->GetValue(15)), 10);
        EXPECT_DOUBLE_EQ(double(b->GetTask(0)->View->GetPrice()), 2000);
        EXPECT_DOUBLE_EQ(double(b->GetFeeList(0)->GetTotal()), 110);
        EXPECT_EQ(billOf(*b)->View->GetCodeText(), QStringLiteral("010101001001"));
    }
    // A failed load, then a good one.
    EXPECT_FALSE(load(one, file.left(file.size() / 2)));
    EXPECT_EQ(one.GetTaskCount(), 0);
    ASSERT_TRUE(load(one, file));
    EXPECT_DOUBLE_EQ(double(one.GetFeeList(0)->GetTotal()), 110);
}

TEST(Edition2003Budget, TheRuleStartsFromItsDefaultsAtEachLoad) {
    ys5::WrittenProject first = TwoLevelProject();
    first.digits[0] = 1;
    first.showIdentityName = true;
    ys5::WrittenProject second = TwoLevelProject(17);  // stores neither
    TOrvikBudget budget;
    ASSERT_TRUE(load(budget, first.Ys5()));
    EXPECT_EQ(budget.Rule->Precision.QuantityDigits, 1);
    EXPECT_TRUE(budget.Rule->ShowIdentityName);
    ASSERT_TRUE(load(budget, second.Ys5()));
    EXPECT_EQ(budget.Rule->Precision.QuantityDigits, 3);
    EXPECT_FALSE(budget.Rule->ShowIdentityName);
}

TEST(Edition2003Budget, VersionGatesOfTheLists) {
    // 22 and below: no audit list; 23 to 26: audit list, per-book lists converted; 8 and
    // below: the one list "安装综合系数"; 27 on: "综合系数列表", nothing converted.
    struct Case {
        qint32 version;
        bool audit;
        int converted;
    } cases[] = {{8, false, 1}, {22, false, 1}, {23, true, 1}, {26, true, 1}, {27, true, 0}};
    for (const Case& c : cases) {
        ys5::WrittenProject p = TwoLevelProject(c.version);
        p.books[0].children[0].data.directoryId = QStringLiteral("0101");
        ys5::WrittenProject::ZhxsItem item;
        item.name = QStringLiteral("脚手架");
        item.range = QStringLiteral("01;x;y");
        const QString older = c.version < 9 ? QStringLiteral("安装综合系数")
                                            : QStringLiteral("预算书.AZZHXS");
        p.olderZhxs.insert(older, {item});
        if (c.version >= 27) p.zhxs = {item, item};
        if (!c.audit) p.omit << QStringLiteral("送审清单");
        if (c.version <= 26) p.omit << QStringLiteral("综合系数列表");
        TOrvikBudget budget;
        ASSERT_TRUE(load(budget, p.Ys5())) << c.version;
        EXPECT_EQ(budget.ZhxsList->GetCount(), c.version >= 27 ? 2 : c.converted) << c.version;
        if (c.version < 27) {
            const TOrvikZhxsItem* converted = budget.ZhxsList->GetItem(0);
            EXPECT_EQ(converted->fpartid, budget.GetTask(0)->GetChild(0)->Id);
            EXPECT_EQ(converted->ftaskid, budget.GetTask(0)->Id);
            EXPECT_TRUE(converted->PartName.isEmpty());
            EXPECT_EQ(converted->MeasureId, -1);
            EXPECT_EQ(converted->ItemGuid.size(), 36);
        }
        // The recalculation is the same at every version.
        EXPECT_DOUBLE_EQ(double(billOf(budget)->View->GetValue(15)), 10) << c.version;
    }
    // A missing audit list fails a file of version 23.
    ys5::WrittenProject p = TwoLevelProject(23);
    p.omit << QStringLiteral("送审清单");
    TOrvikBudget budget;
    EXPECT_FALSE(load(budget, p.Ys5()));
}

TEST(Edition2003Budget, SummaryNamesAndBriefValues) {
    struct Case {
        QString area;
        long double value;
    } cases[] = {{QStringLiteral("125.5"), 125.5L}, {QStringLiteral("1,5"), 0}};
    for (const Case& c : cases) {
        ys5::WrittenProject p = TwoLevelProject();
        p.brief = {{0, QStringLiteral("说明"), 0, false, false, QByteArray("doc"), {}},
                   {1, QStringLiteral("概况"), 1, false, false, {},
                    {{QStringLiteral("总建筑面积"), c.area, QStringLiteral("A1")}}}};
        TOrvikBudget budget;
        ASSERT_TRUE(load(budget, p.Ys5()));
        EXPECT_DOUBLE_EQ(double(budget.GetSummaryValue(QStringLiteral("建筑面积"))), double(c.value));
    }
    // An area style other than 1 leaves the tables empty: no name resolves.
    ys5::WrittenProject p = TwoLevelProject();
    p.areaStyle = 0;
    TOrvikBudget budget;
    ASSERT_TRUE(load(budget, p.Ys5()));
    EXPECT_TRUE(budget.SummaryNames.isEmpty());
    QString text;
    EXPECT_FALSE(budget.GetVariableValue(nullptr, QStringLiteral("[清单项目费]"), text));
    EXPECT_EQ(budget.GetFeeList(0)->Item(0)->GetTotal(), 0);
    // File style 1 takes table E.
    p.areaStyle = 1;
    p.fileStyle = 1;
    ASSERT_TRUE(load(budget, p.Ys5()));
    EXPECT_EQ(budget.SummaryNames.size(), 56);
    EXPECT_EQ(budget.ObjectNames.size(), 56);
    EXPECT_EQ(budget.SummaryHints.value(50), QStringLiteral("人工价外差=市场价-调整预算价"));
}

TEST(Edition2003Budget, FeeListsOfKindOneAndNamesGivenTwice) {
    ys5::WrittenProject p = TwoLevelProject();
    ys5::FeeListRec second = ys5::FeeListRec::SummaryList(
        QStringLiteral("另一费用"), {{QStringLiteral("合计"), QStringLiteral("7")}});
    p.feeLists << second;
    p.feeListNames << second.name;
    TOrvikBudget budget;
    ASSERT_TRUE(load(budget, p.Ys5()));
    // One book: "建安工程费" is the total of the later list.
    EXPECT_DOUBLE_EQ(double(budget.GetSummaryValue(QStringLiteral("建安工程费"))), 7);
    EXPECT_DOUBLE_EQ(double(budget.GetSummaryValue(QStringLiteral("总造价"))), 117);
    EXPECT_EQ(budget.GetSummaryValue(QStringLiteral("其他项目费")), 0);

    // A name given twice loads nothing for the second and fails the load.
    p.feeListNames << second.name;
    EXPECT_FALSE(load(budget, p.Ys5()));
    EXPECT_EQ(budget.GetFeeListCount(), 2);
    EXPECT_EQ(budget.AddFeeList(1, second.name), -1);
}

TEST(Edition2003Budget, NoBooks) {
    ys5::WrittenProject p = TwoLevelProject();
    p.taskNames.clear();
    TOrvikBudget budget;
    ASSERT_TRUE(load(budget, p.Ys5()));
    EXPECT_EQ(budget.GetTaskCount(), 0);
    EXPECT_EQ(budget.FirstTask, nullptr);
    EXPECT_EQ(budget.GetTask(0), nullptr);
    EXPECT_EQ(budget.GetSummaryValue(QStringLiteral("清单项目费")), 0);
    EXPECT_EQ(budget.GetFeeList(0)->GetTotal(), 0);
}

TEST(Edition2003Budget, EveryCutOfAWrittenFileGivesFalse) {
    const QByteArray cfb = TwoLevelProject().CompoundFile();
    const QByteArray file = ys5::Ys5Of(cfb);
    TOrvikBudget budget;
    for (qsizetype n = 0; n < file.size(); n += (n < 64 ? 1 : 97))
        EXPECT_FALSE(load(budget, file.left(n))) << n;
    // Every cut of one stream inside an intact compound file.
    auto streams = TwoLevelProject().Streams();
    const QByteArray book = streams.value(QStringLiteral("预算书"));
    for (qsizetype n = 0; n < book.size(); n += 13) {
        streams.insert(QStringLiteral("预算书"), book.left(n));
        EXPECT_FALSE(load(budget, ys5::CompoundFileOf(streams))) << n;
    }
}

TEST(Edition2003Budget, HostileStructuresGiveFalse) {
    // 65 nested records.
    auto nested = [](int depth) {
        ys5::WrittenProject p = TwoLevelProject();
        ys5::ObjectRec chain = ys5::Job(3, "x", "x");
        for (int i = 0; i < depth - 2; ++i) {
            ys5::ObjectRec parent = ys5::Job(3, "x", "x");
            parent.children = {chain};
            chain = parent;
        }
        p.books[0].children = {chain};
        return p.CompoundFile();
    };
    TOrvikBudget budget;
    EXPECT_TRUE(load(budget, nested(64)));
    EXPECT_FALSE(load(budget, nested(65)));
    EXPECT_FALSE(load(budget, nested(3000)));

    // A count past the stream, a class marker other than 0 and 1, a brief item marker 2.
    {
        ys5::WrittenProject p = TwoLevelProject();
        ys5::ValueWriter w;
        w.Header(41, 6, QStringLiteral("工料机表"), QString());
        w.Bool(true);
        w.Bool(true);
        w.Int(0);
        w.Int(0);
        w.Int(0x7FFFFFFF);
        p.replace.insert(QStringLiteral("工料机表"), w.bytes());
        EXPECT_FALSE(load(budget, p.CompoundFile()));
    }
    {
        ys5::WrittenProject p = TwoLevelProject();
        p.books[0].children[0].children[0].forcedClass = 2;
        EXPECT_FALSE(load(budget, p.CompoundFile()));
    }
    {
        ys5::WrittenProject p = TwoLevelProject();
        p.brief = {{2, QStringLiteral("x"), 1, false, false, {}, {}}};
        EXPECT_FALSE(load(budget, p.CompoundFile()));
    }
    // A fee list with eleven text columns has no slots for the last.
    {
        ys5::WrittenProject p = TwoLevelProject();
        ys5::FeeListRec& list = p.feeLists[0];
        while (list.columns.size() < 12) list.columns << list.columns[0];
        EXPECT_FALSE(load(budget, p.CompoundFile()));
    }
    // Garbage instead of a compound file.
    EXPECT_FALSE(load(budget, QByteArray(5000, 'x')));
    EXPECT_FALSE(load(budget, QByteArray()));
}
