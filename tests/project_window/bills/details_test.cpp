// The detail tabs below the bill grid, without a window, on the fixture project: quantity
// details and their write-back, the feature value store, the work-content texts, the own fee
// of a row, the library item cards and the custom data tree.

#include "documents/records/fee.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/content/ammount_expression.h"
#include "model/nodes/bill_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/core/name_values.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_node.h"
#include "platform/storage/compound_file.h"
#include "platform/text/codepage.h"
#include "project_window/details/amount_details.h"
#include "project_window/details/custom_data_rows.h"
#include "project_window/details/feature_store.h"
#include "project_window/details/library_intro.h"
#include "project_window/details/node_texts.h"
#include "project_window/details/own_fee_edit.h"
#include "documents/records/bill_features.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "documents/library/data_index.h"
#include "model/nodes/sheet_node.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace qv::project_window::details {
namespace {

using model::TAmmountExpression;
using model::TObjectNode;

class DetailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        p = test_support::BuildSmallProject(file);
        file.FileRule->HasAutoCalc = true;
    }
    TAmmountExpression& details(TObjectNode* n) { return *AmountExpressionOf(n); }
    documents::TProjectFile file;
    test_support::TSmallProject p;
};

// ---- quantity details ---------------------------------------------------------------------------

TEST_F(DetailsTest, TypedExpressionsAreStoredHalfWidthAndSummedAtTheDecimals) {
    TAmmountExpression& e = details(p.FirstRation);
    e.Decimals = 2;
    for (int i = 0; i < 3; ++i)
        e.AddItem();
    EXPECT_TRUE(CommitAmountCell(*e.GetItems(0), 3, QStringLiteral("（1+0.234）*1")).Recalc);
    EXPECT_EQ(e.GetItems(0)->Expression, QStringLiteral("( 1+0.234) *1"));
    CommitAmountCell(*e.GetItems(1), 3, QStringLiteral("2.345"));
    CommitAmountCell(*e.GetItems(2), 3, QStringLiteral("100"));
    CommitAmountCell(*e.GetItems(2), 5, QStringLiteral("True"));  // 不累加
    e.Calculate();
    EXPECT_DOUBLE_EQ(e.GetItems(0)->Value, 1.234);
    EXPECT_DOUBLE_EQ(e.GetItems(2)->Value, 100);
    EXPECT_DOUBLE_EQ(e.Total, 3.58);
    EXPECT_EQ(AmountTotalCaption(e.Total, e.Decimals), QStringLiteral(" 汇总结果: 3.58"));
    EXPECT_EQ(AmountTotalText(2, 3), QStringLiteral("2.000"));
    EXPECT_EQ(AmountTotalText(2.5, 7), QStringLiteral("2.5"));
    EXPECT_EQ(AmountLineCells(*e.GetItems(2)).value(5), QStringLiteral("True"));
}

TEST_F(DetailsTest, LinesThatCannotBeEvaluatedAreMarked) {
    TAmmountExpression& e = details(p.FirstRation);
    e.AddItem()->Expression = QStringLiteral("2*(3");
    e.AddItem()->Expression = QStringLiteral("0*5");
    e.AddItem();
    e.Calculate();
    EXPECT_TRUE(AmountLineUnevaluable(e, 0));
    EXPECT_FALSE(AmountLineUnevaluable(e, 1));  // 0, but a value
    EXPECT_FALSE(AmountLineUnevaluable(e, 2));  // empty
    EXPECT_FALSE(AmountLineUnevaluable(e, 9));
}

TEST_F(DetailsTest, RetypingInOtherLetterCaseStoresNothing) {
    TAmmountExpression& e = details(p.FirstBill);
    model::TAmmountExpressionItem& l = *e.AddItem();
    l.Content = QStringLiteral("Wall A");
    l.Code = QStringLiteral("qa");
    l.Expression = QStringLiteral("QA*2");
    l.Remark = QStringLiteral("note");
    const struct {
        int Col;
        const char* Text;
    } same[] = {{1, "WALL a"}, {2, "QA"}, {3, "qa*2"}, {6, "NOTE"}};
    for (const auto& c : same) {
        SCOPED_TRACE(c.Col);
        const TAmountCommit r = CommitAmountCell(l, c.Col, QString::fromUtf8(c.Text));
        EXPECT_FALSE(r.Changed);
        EXPECT_FALSE(r.Recalc);
    }
    EXPECT_EQ(l.Content, QStringLiteral("Wall A"));
    EXPECT_EQ(l.Expression, QStringLiteral("QA*2"));
    EXPECT_TRUE(CommitAmountCell(l, 2, QStringLiteral("qb")).Recalc);
    EXPECT_TRUE(CommitAmountCell(l, 7, QStringLiteral("x")).Changed);  // not a number: type 0
    EXPECT_EQ(l.ItemType, 0);
}

TEST_F(DetailsTest, ReadOnlyExpressionColumnLeavesTheTextsEditable) {
    const struct {
        bool ReadOnly, ExprReadOnly;
        int Col;
        bool Editable;
    } cases[] = {{false, false, 0, false}, {false, false, 4, false}, {false, false, 3, true},
                 {false, false, 5, true},  {false, true, 3, false},  {false, true, 5, false},
                 {false, true, 1, true},   {false, true, 2, true},   {false, true, 6, true},
                 {false, true, 7, true},   {true, false, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Col);
        EXPECT_EQ(AmountCellEditable(c.ReadOnly, c.ExprReadOnly, c.Col), c.Editable);
    }
    model::TBudgetColumn columns;
    columns.SetColumnCount(12);
    EXPECT_FALSE(ExpressionColumnReadOnly(&columns));
    columns.GetColumns(11)->fOnlyRead = true;
    EXPECT_TRUE(ExpressionColumnReadOnly(&columns));
    EXPECT_FALSE(ExpressionColumnReadOnly(nullptr));
}

TEST_F(DetailsTest, PastedLinesGoBeforeTheFocusedLineInTheirOrder) {
    TAmmountExpression& target = details(p.FirstRation);
    for (const char* c : {"1", "2", "3", "4"})
        target.AddItem()->Content = QString::fromLatin1(c);
    TAmmountExpression source(p.FirstBill);
    for (const char* c : {"x", "p1", "p3", "p2"})
        source.AddItem()->Content = QString::fromLatin1(c);
    // Chosen as rows 3, 1, 2 (numeric order wins), then pasted while line 2 is focused.
    TAmmountExpression copied(p.FirstBill);
    CopyAmountLines(source, {1, 3, 2}, copied);
    PasteAmountLines(target, copied, 1);
    QStringList order, numbers;
    for (int i = 0; i < target.GetItemCount(); ++i) {
        order << target.GetItems(i)->Content;
        numbers << QString::number(target.GetItems(i)->Index);
    }
    EXPECT_EQ(order, (QStringList{"1", "p1", "p3", "p2", "2", "3", "4"}));
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    // Without a focused line they are appended.
    PasteAmountLines(target, copied, -1);
    EXPECT_EQ(target.GetItems(9)->Content, QStringLiteral("p2"));
}

TEST_F(DetailsTest, WriteBackNamesTheTotalDividedByTheUnitMultiple) {
    EXPECT_EQ(AmountWriteBackExpression(1), QStringLiteral("[GCLMX]"));
    EXPECT_EQ(AmountWriteBackExpression(10), QStringLiteral("([GCLMX])/10"));
    EXPECT_EQ(AmountWriteBackExpression(100), QStringLiteral("([GCLMX])/100"));
    // On the real row: the quantity follows the details.
    TObjectNode* ration = p.FirstRation;
    TAmmountExpression& e = details(ration);
    e.AddItem()->Expression = QStringLiteral("250");
    e.Calculate();
    ration->View->UnitsRate = 100;
    ration->View->SetAmountExpression(AmountWriteBackExpression(ration->View->UnitsRate));
    EXPECT_EQ(ration->View->AmountExpression, QStringLiteral("([GCLMX])/100"));
    EXPECT_DOUBLE_EQ(ration->View->Amount, 2.5);
}

TEST_F(DetailsTest, ClearingAndDecimals) {
    TAmmountExpression& e = details(p.FirstBill);
    model::TAmmountExpressionItem& l = *e.AddItem();
    l.Content = QStringLiteral("墙");
    l.Remark = QStringLiteral("备");
    l.Expression = QStringLiteral("3");
    l.Value = 3;
    ClearAmountLines(e, false);
    EXPECT_EQ(l.Content, QStringLiteral("墙"));
    EXPECT_TRUE(l.Expression.isEmpty());
    EXPECT_EQ(l.Value, 0);
    ClearAmountLines(e, true);
    EXPECT_TRUE(l.Content.isEmpty() && l.Remark.isEmpty());
    EXPECT_FALSE(SetAmountDecimals(e, QStringLiteral("4")));
    EXPECT_TRUE(SetAmountDecimals(e, QStringLiteral("zwei")));
    EXPECT_EQ(e.Decimals, 0);
    EXPECT_EQ(AmountExpressionOf(p.Units[0]), nullptr);
}

// ---- feature store -----------------------------------------------------------------------------

class FeatureStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("项目特征.txt")); }
    void write(const QByteArray& text) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text::toCp936(QString::fromUtf8(text)));
    }
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(FeatureStoreTest, StoredValuesComeFirstTheLastStoredOnTop) {
    write("[土壤类别]\r\ncount=2\r\n0=x\r\n1=y\r\n");
    model::TNameValues f;
    f.name = QStringLiteral("土壤类别");
    f.Values.Add(QStringLiteral("z"));
    LoadFeatureValuesFromFile(path(), f);
    EXPECT_EQ(f.Values.ToStringList(), (QStringList{"y", "x", "z"}));
    // Loading again adds nothing.
    LoadFeatureValuesFromFile(path(), f);
    EXPECT_EQ(f.Values.Count(), 3);
}

TEST_F(FeatureStoreTest, TypedValuesAreAppendedAndEmptiesDropped) {
    write("[深度]\r\ncount=4\r\n0=1m\r\n1=\r\n2=2m\r\n3=\r\n");
    model::TNameValues f;
    f.name = QStringLiteral("深度");
    f.Values.Add(QStringLiteral("9m"));  // offered, not typed: not stored
    AddTypedFeatureValue(f, QStringLiteral("3m"));
    AddTypedFeatureValue(f, QStringLiteral("2m"));
    AddTypedFeatureValue(f, QString());
    ASSERT_TRUE(SaveFeatureValuesToFile(path(), f));
    EXPECT_EQ(documents::ReadFeatureValueLibrary(path(), f.name), (QStringList{"1m", "2m", "3m"}));
    const QString text = text::fromCp936(bytes());
    EXPECT_TRUE(text.contains(QStringLiteral("count=3")));
    EXPECT_FALSE(text.contains(QStringLiteral("3=")));
}

TEST_F(FeatureStoreTest, NamesThatCannotBeASectionAreNeitherReadNorWritten) {
    write("[a]\r\ncount=1\r\n0=v\r\n");
    const QByteArray before = bytes();
    for (const char* name : {"a]b", "[a", "a\nb", "x\r"}) {
        SCOPED_TRACE(name);
        model::TNameValues f;
        f.name = QString::fromLatin1(name);
        AddTypedFeatureValue(f, QStringLiteral("w"));
        EXPECT_TRUE(SaveFeatureValuesToFile(path(), f));
        EXPECT_TRUE(documents::ReadFeatureValueLibrary(path(), f.name).isEmpty());
    }
    // A value with a line break would become a line of its own: it is left out.
    model::TNameValues f;
    f.name = QStringLiteral("a");
    AddTypedFeatureValue(f, QStringLiteral("two\nlines"));
    EXPECT_TRUE(SaveFeatureValuesToFile(path(), f));
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(documents::ReadFeatureValueLibrary(path(), QStringLiteral("a")), QStringList{"v"});
}

// ---- texts ------------------------------------------------------------------------------------

TEST_F(DetailsTest, MemosReachBillsAndNormItemsOnly) {
    auto* bill = dynamic_cast<model::TBillNode*>(p.FirstBill);
    auto* ration = dynamic_cast<model::TRationNode*>(p.FirstRation);
    ASSERT_TRUE(bill && ration);
    EXPECT_TRUE(StoreWorkContent(bill, QStringLiteral("1.挖土\n2.运土")));
    EXPECT_EQ(bill->Content.ToStringList(), (QStringList{"1.挖土", "2.运土"}));
    EXPECT_EQ(WorkContentText(bill), QStringLiteral("1.挖土\n2.运土"));
    EXPECT_TRUE(StoreCalcRule(bill, QStringLiteral("按体积计算")));
    EXPECT_EQ(bill->CalcRate, QStringLiteral("按体积计算"));
    EXPECT_TRUE(StoreWorkContent(ration, QStringLiteral("挖土")));
    EXPECT_TRUE(StoreCalcRule(ration, QStringLiteral("附注")));
    EXPECT_EQ(ration->JobContent, QStringLiteral("挖土"));
    EXPECT_EQ(CalcRuleText(ration), QStringLiteral("附注"));
    // A division or a resource line keeps nothing.
    EXPECT_FALSE(StoreWorkContent(p.FirstResource, QStringLiteral("x")));
    EXPECT_FALSE(StoreCalcRule(p.Units[0], QStringLiteral("x")));
    EXPECT_FALSE(StoreWorkContent(nullptr, QStringLiteral("x")));
}

TEST_F(DetailsTest, RowNamesOfABillBecomeItsFeatureLines) {
    TObjectNode* bill = p.FirstBill;
    auto second = model::CreateObjectNode(model::ntRation);
    second->Attrib = model::saRation;
    second->View->Name = QStringLiteral("B");
    bill->AddNode(std::move(second));
    auto blank = model::CreateObjectNode(model::ntObject);
    blank->Attrib = model::saBlank;
    bill->AddNode(std::move(blank));
    bill->Nodes(0)->View->Name = QStringLiteral("A");
    EXPECT_EQ(RationNamesAsFeatures(bill), (QStringList{"A", "B"}));
    TBottomPageMemory memory;
    EXPECT_EQ(memory.PageFor(model::saBill), -1);
    memory.Remember(model::saRation, 3);
    memory.Remember(model::saBill, 1);
    memory.Remember(99, 2);
    EXPECT_EQ(memory.PageFor(model::saRation), 3);
    EXPECT_EQ(memory.PageFor(model::saBill), 1);
}

// ---- own fee ----------------------------------------------------------------------------------

TEST_F(DetailsTest, TheFirstEditGivesTheRowItsOwnCopyOfTheUnitsFee) {
    TObjectNode* ration = p.FirstRation;
    TObjectNode* bill = p.FirstBill;
    auto* unitFee = dynamic_cast<documents::TFee*>(ration->StructNode()->GetEffectiveFee());
    ASSERT_TRUE(unitFee && unitFee->GetItemCount() > 2);
    // The bill above has an own record: the copy is still the unit's.
    bill->CreateOwnFee(bill->StructNode());
    dynamic_cast<documents::TFee*>(bill->Fee.get())->GetItems(1)->SetExpression(QStringLiteral("BILL"));
    documents::TFeeItem& shown = *unitFee->GetItems(1);
    const QString before = shown.GetExpression();
    EXPECT_FALSE(CommitOwnFeeCell(*ration, shown, FeeExpressionColumn, before.toLower() + u' ', shown.GetRate()));
    EXPECT_FALSE(ration->HasOwnFee());
    ASSERT_TRUE(CommitOwnFeeCell(*ration, shown, FeeExpressionColumn, QStringLiteral(" A*2 "), shown.GetRate()));
    ASSERT_TRUE(ration->HasOwnFee());
    auto* own = dynamic_cast<documents::TFee*>(ration->Fee.get());
    EXPECT_EQ(own->GetItems(1)->GetExpression(), QStringLiteral("A*2"));
    EXPECT_EQ(own->GetItems(2)->GetExpression(), unitFee->GetItems(2)->GetExpression());
    EXPECT_EQ(unitFee->GetItems(1)->GetExpression(), before);
    // A second edit, a rate this time, changes the copy only.
    ASSERT_TRUE(CommitOwnFeeCell(*ration, *own->GetItems(2), FeeRateColumn, QStringLiteral("5"), QStringLiteral("")));
    EXPECT_EQ(own->GetItems(2)->GetRate(), QStringLiteral("5"));
    EXPECT_EQ(own->GetItems(1)->GetExpression(), QStringLiteral("A*2"));
    EXPECT_NE(unitFee->GetItems(2)->GetRate(), QStringLiteral("5"));
    // The same rate text in other letter case, and other columns, store nothing.
    EXPECT_FALSE(CommitOwnFeeCell(*ration, *own->GetItems(2), FeeRateColumn, QStringLiteral("5"), QStringLiteral("5")));
    EXPECT_FALSE(CommitOwnFeeCell(*ration, *own->GetItems(2), 3, QStringLiteral("名"), QString()));
}

TEST_F(DetailsTest, AnItemTheCopyLacksStoresNothing) {
    TObjectNode* ration = p.FirstRation;
    auto* unitFee = dynamic_cast<documents::TFee*>(ration->StructNode()->GetEffectiveFee());
    ASSERT_TRUE(unitFee);
    documents::TFee longer;
    while (longer.GetItemCount() <= unitFee->GetItemCount())
        longer.InsertItem(-1);
    documents::TFeeItem& beyond = *longer.GetItems(unitFee->GetItemCount());
    EXPECT_FALSE(CommitOwnFeeCell(*ration, beyond, FeeExpressionColumn, QStringLiteral("X+1"), QString()));
    EXPECT_FALSE(ration->HasOwnFee());
    const struct {
        bool ReadOnly;
        int Col;
        bool Editable;
    } cases[] = {{false, 4, true}, {false, 5, true}, {false, 3, false}, {false, 6, false},
                 {false, 16, false}, {true, 4, false}, {true, 5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(FeeCellEditable(c.ReadOnly, c.Col), c.Editable) << c.Col;
}

// ---- library cards ---------------------------------------------------------------------------

TEST(LibraryIntroTest, NotesAreHtmlOnlyWithTheMarkLine) {
    const TIntroPage html = NotesPage(QStringLiteral("章节说明 - 土建"),
                                      {QStringLiteral("{%html%}"), QStringLiteral("<b>说明</b>")});
    EXPECT_TRUE(html.Shown && html.Html);
    EXPECT_EQ(html.Text, QStringLiteral("<b>说明</b>"));
    const TIntroPage plain = NotesPage(QString(), {QStringLiteral("<b>说明</b>"), QStringLiteral("{%html%}")});
    EXPECT_FALSE(plain.Html);
    EXPECT_EQ(plain.Text, QStringLiteral("<b>说明</b>\n{%html%}"));
}

TEST(LibraryIntroTest, MarkupInACardsTextsShowsAsText) {
    TRationCard c;
    c.Code = QStringLiteral("A1-1");
    c.Name = QStringLiteral("<img src=\"http://127.0.0.1/x.png\">挖土&运");
    c.Price = 1234.5;
    c.JobContent = QStringLiteral("<script>x</script>");
    c.Lines.push_back({model::saCL, QStringLiteral("水泥<b>"), QStringLiteral("t"), 300, 0.255});
    const QString html = RationCardHtml(c);
    EXPECT_TRUE(html.contains(QStringLiteral("charset=gb2312")));
    EXPECT_FALSE(html.contains(QStringLiteral("<img")));
    EXPECT_TRUE(html.contains(QStringLiteral("1234.50")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>材料</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("0.26")) || html.contains(QStringLiteral("0.25")));
    QTextBrowser view;
    view.setHtml(html);
    const QString shown = view.toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("<img src=\"http://127.0.0.1/x.png\">挖土&运")));
    EXPECT_TRUE(shown.contains(QStringLiteral("<script>x</script>")));
    EXPECT_TRUE(shown.contains(QStringLiteral("水泥<b>")));
    EXPECT_EQ(IntroKindName(model::saZC), QStringLiteral("主材"));
    EXPECT_EQ(IntroKindName(99), QString());
}

TEST(LibraryIntroTest, LibraryNotesAreReadAgainstTheLibraryFolder) {
    QTemporaryDir dir;
    const QString lib = dir.filePath(QStringLiteral("lib/土建.deks"));
    QDir().mkpath(dir.filePath(QStringLiteral("lib")));
    {
        documents::TFileRule rule;
        rule.LibraryRemark.Assign(QStringList{QStringLiteral("{%html%}"), QStringLiteral("<p>总说明</p>")});
        std::unique_ptr<cfb::CompoundFile> f = cfb::CompoundFile::create(lib);
        ASSERT_TRUE(f && rule.SavetoStroage(f->root(), QStringLiteral("r"), model::CurrentFileVersion));
        ASSERT_TRUE(f->commit());
    }
    const QString cwd = QDir::currentPath();
    documents::TDataBaseItem item;
    item.LocalFileName = QStringLiteral("土建.deks");
    item.Name = QStringLiteral("土建定额");
    const TIntroPage page = LibraryFileIntro(dir.filePath(QStringLiteral("lib")), item);
    EXPECT_EQ(QDir::currentPath(), cwd);
    ASSERT_TRUE(page.Shown);
    EXPECT_EQ(page.Caption, QStringLiteral("章节说明 - 土建定额"));
    EXPECT_TRUE(page.Html);
    EXPECT_EQ(page.Text, QStringLiteral("<p>总说明</p>"));
    // An absolute name stays; a missing or broken file shows nothing.
    item.LocalFileName = lib;
    EXPECT_TRUE(LibraryFileIntro(QStringLiteral("/nowhere"), item).Shown);
    item.LocalFileName = QStringLiteral("none.deks");
    EXPECT_FALSE(LibraryFileIntro(dir.filePath(QStringLiteral("lib")), item).Shown);
    EXPECT_EQ(LibraryFilePath(QStringLiteral("/a/b"), QStringLiteral("../c.deks")), QStringLiteral("/a/c.deks"));
}

TEST(LibraryIntroTest, ANormItemWithoutPositionIsFoundByItsCode) {
    test::TLibraryClasses classes;
    QTemporaryDir dir;
    test::TLibraryBuilder rations(model::ftRation);
    rations.Version().ProductNo = 1;
    model::TSheetNode* page = rations.AddPage(rations.Root(), QStringLiteral("第一章 土方"));
    page->PageNote.Assign(QStringList{QStringLiteral("本章说明")});
    TObjectNode* r = rations.AddLine(page, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工<挖>土方"),
                                     QStringLiteral("10m3"), 250);
    rations.AddLine(r, model::saCL, QStringLiteral("C1"), QStringLiteral("水泥&砂"), QStringLiteral("t"), 300);
    ASSERT_TRUE(rations.Save(dir.filePath(QStringLiteral("r.deks"))));
    documents::TBudgetDataBase db;
    db.SetDataBaseDir(dir.path());
    auto item = std::make_unique<documents::TDataBaseItem>(&db);
    item->Style = documents::TDataBaseitemType(4);
    item->Name = QStringLiteral("定额库");
    item->Bid = QStringLiteral("R1");
    item->SetLocalFileName(QStringLiteral("r.deks"));
    documents::TDataBaseItem* lib = db.AddItem(std::move(item));
    ASSERT_TRUE(lib->LoadDataIndex());
    documents::TFileRule rule;
    rule.BudgetDataBaseIndstr = QStringLiteral("R1");
    documents::TDataIndexItem entry;
    entry.Attrib = model::saRation;
    entry.Code = QStringLiteral("1-1");
    const TIntroPage card = IndexEntryIntro(&db, entry, &rule, false);
    ASSERT_TRUE(card.Shown);
    EXPECT_EQ(card.Caption, QStringLiteral("定额的工作内容及附注"));
    EXPECT_TRUE(card.Text.contains(QStringLiteral("人工&lt;挖&gt;土方")));
    EXPECT_TRUE(card.Text.contains(QStringLiteral("水泥&amp;砂")));
    EXPECT_TRUE(card.Text.contains(QStringLiteral("250.00")));
    entry.Code = QStringLiteral("9-9");
    EXPECT_FALSE(IndexEntryIntro(&db, entry, &rule, false).Shown);
    EXPECT_FALSE(IndexEntryIntro(nullptr, entry, &rule, false).Shown);
    // A chapter entry from the index shows its notes.
    documents::TDataIndexItem* chapter = nullptr;
    for (int i = 0; i < lib->DataIndex->GetItemCount() && !chapter; ++i)
        if (lib->DataIndex->GetItems(i)->Attrib == model::saSheet)
            chapter = lib->DataIndex->GetItems(i);
    ASSERT_TRUE(chapter);
    const TIntroPage notes = IndexEntryIntro(&db, *chapter, &rule, false);
    ASSERT_TRUE(notes.Shown);
    EXPECT_EQ(notes.Caption, QStringLiteral("章节说明 - 第一章 土方"));
    EXPECT_EQ(notes.Text, QStringLiteral("本章说明"));
}

// ---- custom data -------------------------------------------------------------------------------

TEST_F(DetailsTest, CustomDataOfTheUnitAndTheProjectUnderHeadings) {
    auto add = [](model::TStructNode* s, const char* code, const char* answer) {
        auto n = model::CreateObjectNode(model::ntBasic);
        n->Attrib = model::saCL;
        n->View->Code = QString::fromLatin1(code);
        n->View->Name = QStringLiteral("砂");
        n->View->Units = QStringLiteral("t");
        n->View->Price = 80;
        n->AnswerGuid = QString::fromLatin1(answer);
        s->CustomData->AddNode(std::move(n));
    };
    model::TStructNode* unit = p.Units[0];
    add(unit, "C1", "g1");
    add(unit, "C2", "G2");
    std::vector<TCustomDataRow> rows = CustomDataRows(unit, QString());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Label, QStringLiteral("C1 砂  t 80"));
    // The project holds custom data too: one heading per node, the project first.
    auto* root = dynamic_cast<model::TStructNode*>(unit->ParentNode());
    ASSERT_TRUE(root);
    add(root, "R1", "");
    add(root, "R1", "");  // the same label again ends the level
    add(root, "R2", "");
    rows = CustomDataRows(unit, QString());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Node, nullptr);
    EXPECT_EQ(rows[0].Children.size(), 1u);
    EXPECT_EQ(rows[1].Label, unit->View->Name);
    rows = CustomDataRows(unit, QStringLiteral("g2"));
    ASSERT_EQ(rows[1].Children.size(), 1u);
    EXPECT_EQ(rows[1].Children[0].Node->View->Code, QStringLiteral("C2"));
}

}  // namespace
}  // namespace qv::project_window::details
