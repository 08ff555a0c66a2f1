// The resource summary page "工料机": its rows, drop rules, cell rules, commits and painting
// over a real project, and the page in the real window opened through File > Open.

#include "app/grid/budget_tree_list.h"
#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/bill_resources.h"
#include "project_window/resources/float_rate.h"
#include "project_window/resources/float_rate_dlg.h"
#include "tools/editing/resources/prices/find_and_replace_price_dlg.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/basic_rows.h"
#include "tests/project_window/basic_list_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TBasicItem;
using model::TBasicList;

using test::lineOf;

// Keeps the order of the rows, so a comparison with a QStringList checks which lines stay and in
// what sequence.
QStringList codes(const std::vector<TBasicItem*>& ARows) {
    QStringList out;
    for (TBasicItem* i : ARows)
        out << i->Code;
    return out;
}

// Works straight on the project held by the base fixture: `list` is the summary the rows are taken
// from, `file` carries the project rules and `small` points at known nodes. The tests change items
// and rules in place. Each TEST_F gets a fixture object of its own, so a change matters only to
// the later steps of the same test.
class ResourceSummaryTest : public test::BasicListTest {
protected:
    // With a null filter the search text alone narrows the rows. The filter is passed by address,
    // so it has to outlive the call.
    std::vector<TBasicItem*> rows(const QString& ASearch, const documents::TBasicListFilter* AFilter = nullptr) {
        return BasicListRows(*list, {}, ASearch, AFilter);
    }
};

// Cells are addressed by column id, not by their place on screen. The same ids serve
// AllowBasicCellEdit, CommitBasicCell and BasicCellStyle, so renumbering a column touches all of
// these.
TEST_F(ResourceSummaryTest, RowCellsByColumnId) {
    TBasicItem* cement = lineOf(list, QStringLiteral("C0111"));
    ASSERT_TRUE(cement);
    cement->NewPrice = 350.5;
    cement->Primary = true;
    cement->dcCode = QStringLiteral("D1");
    cement->IncTaxPrice = 382.05;
    const QStringList cells = FillBasicItemRow(*cement, 3);
    // Ids 0 to 50 make 51 cells. This is an ASSERT because the indexing below would run past the
    // end of a shorter list.
    ASSERT_EQ(cells.size(), 51);
    // The row number is handed in by the caller and not taken from the item: the 3 passed above
    // comes back as the text "3".
    EXPECT_EQ(cells[0], QStringLiteral("3"));
    EXPECT_EQ(cells[1], QStringLiteral("材料"));
    EXPECT_EQ(cells[4], QStringLiteral("C0111"));
    EXPECT_EQ(cells[5], QStringLiteral("水泥 32.5"));
    EXPECT_EQ(cells[8], QStringLiteral("t"));
    EXPECT_EQ(cells[9], QStringLiteral("0.25"));
    EXPECT_EQ(cells[14], QStringLiteral("350.5"));
    // Marks are written as the words "True" and "False", the same words CommitBasicCell takes for
    // a choice column. Cell 18 is checked next to 19 so that setting Primary can't leak into the
    // neighbouring mark.
    EXPECT_EQ(cells[19], QStringLiteral("True"));
    EXPECT_EQ(cells[18], QStringLiteral("False"));
    EXPECT_EQ(cells[21], QStringLiteral("D1"));
    // Numbers come out without padding zeros: 382.05 stays "382.05", as 350.5 stayed "350.5"
    // above.
    EXPECT_EQ(cells[50], QStringLiteral("382.05"));
}

// A search yields at most three words. In "a b  c d " the first two blanks split off "a" and "b",
// the doubled blank adds no empty word, and the rest stays together as "c d" with its inner blank
// kept and its outer one trimmed.
TEST_F(ResourceSummaryTest, SearchWords) {
    const struct {
        const char* text;
        QStringList words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {" 水泥 ", {"水泥"}},
        {"水泥  t", {"水泥", "t"}},
        {"a b  c d ", {"a", "b", "c d"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitBasicSearch(QString::fromUtf8(c.text)), c.words) << c.text;
}

// The search words and the filter are two separate conditions on a line. The first half varies the
// words with no filter, the second half varies the filter with an empty search.
TEST_F(ResourceSummaryTest, DropRulesWithSearchWordsAndFilters) {
    // Unit 1 has the labour shared by four norms and four cements of their own codes.
    EXPECT_EQ(rows(QString()).size(), 5u);
    EXPECT_EQ(codes(rows(QStringLiteral("水泥"))).size(), 4);
    EXPECT_EQ(codes(rows(QStringLiteral("C0112"))), QStringList{QStringLiteral("C0112")});
    // Each of several words must occur in one of the six fields; the search is case-sensitive.
    EXPECT_EQ(codes(rows(QStringLiteral("水泥 C0121"))), QStringList{QStringLiteral("C0121")});
    // All words have to be met by the same line. The labour line has 综合工日 and the cements have the
    // unit t, but no line has both, so nothing is left.
    EXPECT_TRUE(rows(QStringLiteral("综合工日 t")).empty());
    // The words are looked up one by one, so their order doesn't matter: 工日 before 综合 still finds
    // the labour line.
    EXPECT_EQ(codes(rows(QStringLiteral("工日 综合"))), QStringList{QStringLiteral("R00001")});
    EXPECT_TRUE(rows(QStringLiteral("c0112")).empty());
    lineOf(list, QStringLiteral("C0122"))->Remark = QStringLiteral("复核");
    EXPECT_EQ(codes(rows(QStringLiteral("复核"))), QStringList{QStringLiteral("C0122")});

    // Held in a local variable because the calls below take the addresses of its elements. The
    // position in the vector is what picks a filter here, so inserting a default filter in the
    // middle would shift these cases.
    const std::vector<documents::TBasicListFilter> filters = documents::DefaultBasicListFilters();
    EXPECT_EQ(codes(rows(QString(), &filters[1])), QStringList{QStringLiteral("R00001")});  // 人工
    EXPECT_EQ(rows(QString(), &filters[2]).size(), 4u);                                    // 材料
    EXPECT_TRUE(rows(QString(), &filters[3]).empty());                                     // 机械

    // A copy of the first filter, which lets the whole list through. It is copied afresh before
    // each further condition, so a case tests one condition and the marks left on the cement by
    // earlier cases do no harm.
    documents::TBasicListFilter f = filters[0];
    TBasicItem* cement = lineOf(list, QStringLiteral("C0111"));
    f.SpecialMaterial = QStringLiteral("gc");
    // The filter's "gc" is found inside "xGCy": this match is on a part of the text and ignores
    // case, unlike the search words, where "c0112" finds nothing.
    cement->SelfIndentity = QStringLiteral("xGCy");
    EXPECT_EQ(codes(rows(QString(), &f)), QStringList{QStringLiteral("C0111")});
    f = filters[0];
    f.MaterialClass = QStringLiteral("钢材");
    // The filter's MaterialClass is compared with the item's MaterialCategory; the two sides carry
    // different names.
    cement->MaterialCategory = QStringLiteral("钢材");
    EXPECT_EQ(codes(rows(QString(), &f)), QStringList{QStringLiteral("C0111")});
    f = filters[0];
    f.OwnerSupplied = true;
    // Owner-supplied holds for either of two reasons: C0111 qualifies by its flag, C0112 by an
    // owner quantity of 0.1 with the flag unset. That gives two lines.
    cement->AllJG = true;
    lineOf(list, QStringLiteral("C0112"))->JGAmount = 0.1;
    EXPECT_EQ(rows(QString(), &f).size(), 2u);
    f = filters[0];
    // With this price condition switched on, none of the five lines qualifies, so the result is an
    // empty list and not the unfiltered one.
    f.PriceNotZero[1] = true;
    EXPECT_TRUE(rows(QString(), &f).empty());
    f = filters[7];  // 响应材料
    // This filter goes by where the line came from. Changing Origin on the cement is enough to
    // bring it in, while the other four lines stay out.
    cement->Origin = model::OtTender;
    EXPECT_EQ(codes(rows(QString(), &f)), QStringList{QStringLiteral("C0111")});
}

// Asks the drop rule about a single item, without building rows. The context carries the filter,
// the search and two flags that decide what happens to analysed lines.
TEST_F(ResourceSummaryTest, ZeroConsumptionAndAnalysedLines) {
    TBasicItem* cement = lineOf(list, QStringLiteral("C0111"));
    const TBasicDropContext plain = BasicDropContext(nullptr, QString(), false, false);
    cement->Amount = 0;
    EXPECT_TRUE(BasicItemDropped(*cement, plain));
    // Either quantity keeps a line on the page: with Amount at 0 and VsAmount at 2 it stays, with
    // both at 0 it is dropped.
    cement->VsAmount = 2;
    EXPECT_FALSE(BasicItemDropped(*cement, plain));
    // An analysed line waits for one of the two analyses.
    cement->Split = true;
    // The quantity of 2 is still there, so the drop comes from Split alone.
    EXPECT_TRUE(BasicItemDropped(*cement, plain));
    // The last flag admits analysed lines without any filter being set.
    EXPECT_FALSE(BasicItemDropped(*cement, BasicDropContext(nullptr, QString(), false, true)));
    // Taken by value, since the vector returned by the call is gone at the end of this statement
    // while the contexts below are given the address of the filter.
    documents::TBasicListFilter onlyAnalysed = documents::DefaultBasicListFilters()[5];
    EXPECT_FALSE(BasicItemDropped(*cement, BasicDropContext(&onlyAnalysed, QString(), true, false)));
    cement->Split = false;
    // The same filter and flags as before with Split cleared: the filter asks for analysed lines,
    // so an ordinary one is now dropped although its quantity would keep it.
    EXPECT_TRUE(BasicItemDropped(*cement, BasicDropContext(&onlyAnalysed, QString(), true, false)));
}

// A line stays on the page for a search word exactly when one of its six searched texts
// contains the word as QString::contains finds it: at the start, at the end, in Chinese, a
// word longer than the text, a prefix of the word at the text's end, several words.
TEST(ResourceSummarySearch, WordsAreFoundAsContainsFindsThem) {
    // The empty text can't contain a word, so it must lead to a drop with each of the searches.
    // "ab" is there for the search "abc", where the text ends in the middle of a possible match.
    const QStringList texts = {QString(), QStringLiteral("t"), QStringLiteral("钢筋 HRB400"),
                               QStringLiteral("C0111"), QStringLiteral("ab"), QStringLiteral("Φ12")};
    // None of these is blank, so each yields at least one word. "HRB400 钢 筋" splits into three
    // words that all occur in "钢筋 HRB400", while "钢筋 C0" asks for two words that no single text
    // has together.
    const QStringList searches = {QStringLiteral("t"),      QStringLiteral("钢筋"), QStringLiteral("400"),
                                  QStringLiteral("HRB4000"), QStringLiteral("b c"), QStringLiteral("C01 11"),
                                  QStringLiteral("Φ"),      QStringLiteral("abc"), QStringLiteral("钢筋 C0"),
                                  QStringLiteral("HRB400 钢 筋")};
    // Pointers to members let the loop put the same text into one field after another. Six fields,
    // six texts and ten searches make 360 combinations, so a field left out of the search would
    // show up as failures. A newly searched field has to be added here to be covered.
    QString TBasicItem::*const fields[] = {&TBasicItem::Code, &TBasicItem::Name, &TBasicItem::SimpleName,
                                           &TBasicItem::SpecName, &TBasicItem::Units, &TBasicItem::Remark};
    for (QString TBasicItem::*field : fields)
        for (const QString& text : texts)
            for (const QString& search : searches) {
                // A fresh item for each combination, so the other five fields are empty and can't
                // supply a match.
                TBasicItem item(nullptr);
                // A quantity of 0 or a set Split mark would drop the item for another reason and
                // hide the outcome of the search.
                item.Amount = 1;
                item.Split = false;
                item.*field = text;
                const QStringList words = SplitBasicSearch(search);
                // The expected answer is worked out independently of the drop rule: since one
                // field holds text, every word has to be in that text. For "ab" and the search "b
                // c", b is found and c is not, so the line is dropped.
                bool kept = true;
                for (const QString& w : words)
                    kept = kept && text.contains(w);
                EXPECT_EQ(!BasicItemDropped(item, BasicDropContext(nullptr, search, false, false)), kept)
                    << text.toStdString() << " / " << search.toStdString();
            }
}

// Goes through the conditions that open or close a cell, one at a time on the same labour line.
// Each block puts the item, the rule or the context back before the next one begins; a leftover
// lock or mark would close cells in later blocks for the wrong reason.
TEST_F(ResourceSummaryTest, EditRules) {
    TBasicItem* labour = lineOf(list, QStringLiteral("R00001"));
    TBasicEditContext c = context();
    for (int id : {0, 1, 3, 6, 8, 9, 16, 41})
        EXPECT_FALSE(AllowBasicCellEdit(c, labour, id)) << id;
    // Cells open on an ordinary unit line. Ids 14 and 15 come back below under the locks, 2 and 10
    // under analysed and script-priced lines.
    for (int id : {2, 10, 11, 12, 14, 15, 17, 34, 43, 47, 49, 50})
        EXPECT_TRUE(AllowBasicCellEdit(c, labour, id)) << id;
    // Without a line there is nothing to edit, so even the market price, open just above, is
    // refused.
    EXPECT_FALSE(AllowBasicCellEdit(c, nullptr, 14));
    // Read-only: nothing, unless the exception holds.
    c.ReadOnly = true;
    EXPECT_FALSE(AllowBasicCellEdit(c, labour, 14));
    c.ReadOnlyException = true;
    EXPECT_TRUE(AllowBasicCellEdit(c, labour, 14));
    // A new context drops both read-only flags again.
    c = context();
    // Bulk-material number and coefficient on the whole project only.
    EXPECT_FALSE(AllowBasicCellEdit(c, labour, 21));
    EXPECT_FALSE(AllowBasicCellEdit(c, labour, 22));
    // The same unit line is asked about, with a context for the whole project. The answer changes,
    // so it depends on the node of the context and not on the list the item belongs to.
    EXPECT_TRUE(AllowBasicCellEdit(context(file.StructRoot()), labour, 21));
    // The norm price only while the rule allows it.
    file.FileRule->AllowChangeRationPrice = false;
    // The context was made before the rule changed and still gives the new answer, so the rule is
    // read from the file at the time of the question.
    EXPECT_FALSE(AllowBasicCellEdit(c, labour, 11));
    file.FileRule->AllowChangeRationPrice = true;
    // Lock bits of the float rate and the tender price.
    const struct {
        // FloatRateExclusions is a set of bits, and a bit bites only on a line of its own kind.
        // Bit 1 closes the rate of a hand-priced line and leaves its price open. Bit 2 closes both
        // rate and price of a tender-priced line. Bit 4 closes the rate of a provisional line. The
        // remaining rows pair a bit with a line of another kind and expect both cells open.
        int input;
        bool provisional;
        int locks;
        bool rate;
        bool price;
    } locks[] = {
        {model::int_Hand, false, 1, false, true},  {model::int_Hand, false, 2, true, true},
        {model::int_Tender, false, 2, false, false}, {model::int_Tender, false, 1, true, true},
        {model::int_None, true, 4, false, true},   {model::int_None, true, 1, true, true},
        {model::int_None, false, 4, true, true},
    };
    for (const auto& l : locks) {
        labour->InputType = l.input;
        labour->HasZanguItem = l.provisional;
        file.FileRule->FloatRateExclusions = l.locks;
        EXPECT_EQ(AllowBasicCellEdit(c, labour, 15), l.rate) << l.input << " " << l.locks;
        EXPECT_EQ(AllowBasicCellEdit(c, labour, 14), l.price) << l.input << " " << l.locks;
    }
    // Clears the locks; the last row of the table has already left the line with no input type and
    // not provisional.
    file.FileRule->FloatRateExclusions = 0;
    // Analysed lines keep their texts and choices; script-priced lines lose the mark too.
    labour->Split = true;
    // Being analysed closes the price but not the whole line: the mark in column 2, the choice in
    // 24 and the name stay open.
    EXPECT_FALSE(AllowBasicCellEdit(c, labour, 14));
    EXPECT_TRUE(AllowBasicCellEdit(c, labour, 2));
    EXPECT_TRUE(AllowBasicCellEdit(c, labour, 24));
    EXPECT_FALSE(AllowBasicCellEdit(c, labour, 4));  // an analysed line keeps its code
    EXPECT_TRUE(AllowBasicCellEdit(c, labour, 5));
    // Cleared before the script type is set, so that the closed cells below are due to the script
    // pricing alone.
    labour->Split = false;
    labour->CalcType = model::cat_Script;
    EXPECT_FALSE(AllowBasicCellEdit(c, labour, 2));
    EXPECT_FALSE(AllowBasicCellEdit(c, labour, 15));
    // The code id stays open, so script pricing doesn't make the line read-only as a whole.
    EXPECT_TRUE(AllowBasicCellEdit(c, labour, 10));
    labour->CalcType = model::cat_Base;
    // Code, name and 规格型号 open (they rename through the source dialog); a tender line
    // keeps its name and 规格型号.
    for (int id : {4, 5, 7})
        EXPECT_TRUE(AllowBasicCellEdit(c, labour, id)) << id;
    labour->Origin = model::OtTender;
    EXPECT_FALSE(AllowBasicCellEdit(c, labour, 5));
    EXPECT_FALSE(AllowBasicCellEdit(c, labour, 7));
    // The code of a tender line can still be edited; the restriction covers columns 5 and 7.
    EXPECT_TRUE(AllowBasicCellEdit(c, labour, 4));
    labour->Origin = model::OtFile;
}

// Under this rule a price typed in one unit isn't kept to that unit's line. CommitBasicCell finds
// the whole project's line through GLJGUID, and the price reaches the units from there.
TEST_F(ResourceSummaryTest, MarketPriceUnderTheOnePriceRuleGoesToTheWholeProject) {
    TBasicList* rootList = model::SummaryOf(file.StructRoot());
    ASSERT_TRUE(rootList);
    TBasicItem* labour = lineOf(list, QStringLiteral("R00001"));
    TBasicItem* rootLabour = rootList->GetItemByGUID(labour->GLJGUID);
    ASSERT_TRUE(rootLabour);
    TBasicItem* other = lineOf(model::SummaryOf(small.Units[1]), QStringLiteral("R00001"));
    // Makes sure the second unit lists the labour at all; without the line the last check would
    // read through a null pointer.
    ASSERT_TRUE(other);
    file.FileRule->SameBasicSamePrice = true;
    // The blanks around the number are ignored, so " 120 " is taken as 120.
    const TBasicCommitResult r = CommitBasicCell(context(), labour, 14, QStringLiteral(" 120 "));
    EXPECT_TRUE(r.Changed);
    EXPECT_TRUE(r.Error.isEmpty());
    // Looked up again instead of reusing the earlier pointer, so the check doesn't depend on the
    // commit leaving the items of the list in place.
    rootLabour = rootList->GetItemByGUID(labour->GLJGUID);
    ASSERT_TRUE(rootLabour);
    EXPECT_DOUBLE_EQ(rootLabour->NewPrice, 120);
    EXPECT_EQ(rootLabour->InputType, model::int_Hand);
    // Through the whole project's line every unit has the price.
    EXPECT_DOUBLE_EQ(lineOf(list, QStringLiteral("R00001"))->NewPrice, 120);
    // The commit was given the first unit's line only; the 120 here can have come by way of the
    // whole project.
    EXPECT_DOUBLE_EQ(lineOf(model::SummaryOf(small.Units[1]), QStringLiteral("R00001"))->NewPrice, 120);
}

// The target line has to be found before anything is written. If the price were stored first, the
// unit would keep a price that the rest of the project doesn't share.
TEST_F(ResourceSummaryTest, NoWholeProjectLineFailsAndChangesNothing) {
    TBasicItem* cement = lineOf(list, QStringLiteral("C0111"));
    file.FileRule->SameBasicSamePrice = true;
    // A line the whole project does not list under its key.
    cement->GLJGUID = QStringLiteral("{only-here}");
    const double before = cement->NewPrice;
    const TBasicCommitResult r = CommitBasicCell(context(), cement, 14, QStringLiteral("88"));
    // The failure is reported in the result as text; NoWholeProjectLineShowsTheMessage checks that
    // the page turns it into a message.
    EXPECT_EQ(r.Error, QStringLiteral("整体工料机内无材料"));
    EXPECT_FALSE(r.Changed);
    EXPECT_DOUBLE_EQ(cement->NewPrice, before);
    // On the whole project itself the line is its own target.
    TBasicItem* rootCement = lineOf(model::SummaryOf(file.StructRoot()), QStringLiteral("C0112"));
    // C0112 is used because its key has not been touched, unlike that of C0111 above. The
    // one-price rule is still on, yet the commit succeeds.
    ASSERT_TRUE(rootCement);
    EXPECT_TRUE(CommitBasicCell(context(file.StructRoot()), rootCement, 14, QStringLiteral("88")).Changed);
}

// Runs as one sequence on a single cement line, so later figures build on earlier ones: the tax
// cases need the price of 100, and the tax-inclusive case needs the rate of 9. Inserting or moving
// a step changes the numbers expected after it.
TEST_F(ResourceSummaryTest, CommitsPerColumnId) {
    TBasicItem* cement = lineOf(list, QStringLiteral("C0111"));
    TBasicEditContext c = context();
    // Market price: hand-entered; an empty cell stores 0; text that is no number keeps it.
    EXPECT_TRUE(CommitBasicCell(c, cement, 14, QStringLiteral("100")).Changed);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 100);
    EXPECT_FALSE(CommitBasicCell(c, cement, 14, QStringLiteral("abc")).Changed);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 100);
    // Tax 9 on 100 gives 109 tax-inclusive.
    EXPECT_TRUE(CommitBasicCell(c, cement, 47, QStringLiteral("9")).Changed);
    EXPECT_DOUBLE_EQ(cement->TaxRate, 9);
    // The tax-inclusive price follows from the rate at once: 100 × (1 + 9 / 100) = 109. Entering
    // the tax-inclusive price works backwards: 218 / 1.09 = 200.
    EXPECT_NEAR(cement->IncTaxPrice, 109, 1e-9);
    // Tax-inclusive 218 at 9 % gives a market price of 200.
    EXPECT_TRUE(CommitBasicCell(c, cement, 50, QStringLiteral("218")).Changed);
    EXPECT_NEAR(cement->NewPrice, 200, 1e-9);
    // A rate of -100 leaves nothing to divide by: the market price stays.
    cement->TaxRate = -100;
    // At -100 the divisor 1 + rate / 100 is 0. The edit still counts as a change because the 300
    // itself is stored; just the way back to the market price is left out.
    EXPECT_TRUE(CommitBasicCell(c, cement, 50, QStringLiteral("300")).Changed);
    EXPECT_NEAR(cement->NewPrice, 200, 1e-9);
    EXPECT_DOUBLE_EQ(cement->IncTaxPrice, 300);
    // Other price and business tax rate store.
    EXPECT_TRUE(CommitBasicCell(c, cement, 12, QStringLiteral("7.5")).Changed);
    EXPECT_DOUBLE_EQ(cement->OtherPrice, 7.5);
    EXPECT_TRUE(CommitBasicCell(c, cement, 49, QStringLiteral("3")).Changed);
    EXPECT_DOUBLE_EQ(cement->BusinessTaxRate, 3);
    // Texts compare without case.
    EXPECT_TRUE(CommitBasicCell(c, cement, 34, QStringLiteral("abc")).Changed);
    // Changing nothing but the case is no change: the cell keeps "abc" and Changed stays false.
    EXPECT_FALSE(CommitBasicCell(c, cement, 34, QStringLiteral("ABC")).Changed);
    EXPECT_EQ(cement->Remark, QStringLiteral("abc"));
    // Choices; fully owner-supplied takes the consumption as owner quantity.
    EXPECT_TRUE(CommitBasicCell(c, cement, 19, QStringLiteral("True")).Changed);
    EXPECT_TRUE(cement->Primary);
    EXPECT_TRUE(CommitBasicCell(c, cement, 42, QStringLiteral("True")).Changed);
    // Marking the line copies its consumption into the owner quantity, and unmarking sets that
    // quantity to 0; a partial quantity entered before is not brought back.
    EXPECT_DOUBLE_EQ(cement->JGAmount, cement->Amount);
    EXPECT_TRUE(CommitBasicCell(c, cement, 42, QStringLiteral("False")).Changed);
    EXPECT_DOUBLE_EQ(cement->JGAmount, 0);
    // The market-price formula stores its text and prices the line.
    EXPECT_TRUE(CommitBasicCell(c, cement, 43, QStringLiteral("150*2")).Changed);
    EXPECT_EQ(cement->NewPriceExpression, QStringLiteral("150*2"));
    // The expression is evaluated during the commit: 150 × 2 gives a market price of 300, and the
    // text is kept beside it.
    EXPECT_NEAR(cement->NewPrice, 300, 1e-9);
    // Enter moves on after a price edit, to the market-price column after a formula.
    c.EnterPressed = true;
    // A bare number is accepted as a formula too. The result only names where the focus should go;
    // moving it is left to the caller.
    const TBasicCommitResult r = CommitBasicCell(c, cement, 43, QStringLiteral("310"));
    EXPECT_TRUE(r.MoveNext);
    EXPECT_EQ(r.NextId, 14);
    // A code id typed with Enter goes to the source dialog as the new code; without Enter
    // it is stored.
    const TBasicCommitResult source = CommitBasicCell(c, cement, 10, QStringLiteral("K-01"));
    // Nothing is stored on this path. The result hands the typed text on for the dialog, and
    // Changed stays false because the item has not been altered.
    EXPECT_FALSE(source.Changed);
    EXPECT_EQ(source.SourceField, 10);
    EXPECT_TRUE(source.SourceModal);
    EXPECT_EQ(source.SourceText, QStringLiteral("K-01"));
    c.EnterPressed = false;
    // The same column and text as before. The one difference is EnterPressed, which decides
    // between storing the code id and asking for the dialog.
    EXPECT_TRUE(CommitBasicCell(c, cement, 10, QStringLiteral("K-01")).Changed);
    EXPECT_EQ(cement->Codeid, QStringLiteral("K-01"));
    // Code, name and 规格型号 name the source dialog's field; the same text without regard
    // to case names nothing.
    const struct {
        // The column typed into and the field named for the dialog can differ: code column 4 leads
        // to field 10, while 5 and 7 lead to themselves. A field of 0 means no dialog is wanted,
        // as for "c0111", which equals the present code apart from case.
        int id;
        const char* text;
        int field;
    } renames[] = {{4, "C0999", 10}, {5, "水泥 42.5", 5}, {7, "P.O", 7}, {4, "c0111", 0}, {5, "水泥 32.5", 0}};
    for (const auto& r : renames) {
        const TBasicCommitResult out = CommitBasicCell(c, cement, r.id, QString::fromUtf8(r.text));
        EXPECT_FALSE(out.Changed) << r.id;
        EXPECT_EQ(out.SourceField, r.field) << r.id << r.text;
        EXPECT_FALSE(out.SourceModal) << r.id;
    }
    // After all five attempts the code is what it was, so a rename is merely requested by the
    // commit and not carried out.
    EXPECT_EQ(cement->Code, QStringLiteral("C0111"));
    // The 特材 mark sends a calculated project back to editing.
    file.FileRule->HasAutoCalc = true;
    // Concerns a project that has been calculated, hence the flag set above. BackToEdit tells the
    // caller to leave the calculated state.
    EXPECT_TRUE(CommitBasicCell(context(), cement, 2, QStringLiteral("T")).BackToEdit);
}

// The style comes back as plain data, so colours can be checked without drawing a grid. Several
// signals can apply to one cell; the steps add them one after another and show which of them wins.
TEST_F(ResourceSummaryTest, PaintingAsStyleData) {
    TBasicItem* cement = lineOf(list, QStringLiteral("C0111"));
    const TBasicEditContext c = context();
    cement->Price = 100;
    cement->NewPrice = 120;
    TBasicCellStyle s = BasicCellStyle(c, *cement, 14, false);
    // The market price is compared with Price: 120 against 100 is a rise, shown bold and red. The
    // 80 set next is a fall, shown in green.
    EXPECT_TRUE(s.Bold);
    EXPECT_EQ(s.Font, QColor(Qt::red));
    cement->NewPrice = 80;
    EXPECT_EQ(BasicCellStyle(c, *cement, 14, false).Font, QColor(0, 128, 0));
    cement->FloatRate = -5;
    // The rate is coloured by its sign, so -5 is green like a fallen price.
    EXPECT_EQ(BasicCellStyle(c, *cement, 15, false).Font, QColor(0, 128, 0));
    // The name column isn't bold even though the price of the same line differs: the signal
    // belongs to the cell, not to the row.
    EXPECT_FALSE(BasicCellStyle(c, *cement, 5, false).Bold);
    cement->InputType = model::int_Tender;
    EXPECT_TRUE(BasicCellStyle(c, *cement, 5, false).Italic);
    cement->Split = true;
    EXPECT_EQ(BasicCellStyle(c, *cement, 5, false).Background, QColor(166, 202, 240));
    // Selected and without colours given, the cell gets no background of its own. An invalid
    // QColor stands for "not set", so a caller has to test isValid() before using it.
    EXPECT_FALSE(BasicCellStyle(c, *cement, 5, true).Background.isValid());
    cement->Amount = 0;
    // A line without consumption turns red even outside the price columns.
    EXPECT_EQ(BasicCellStyle(c, *cement, 5, false).Font, QColor(Qt::red));
    // From the view colours by kind and the theme's selection colours.
    cement->Amount = 1;
    // Quantity and Split are put back first; otherwise the red font and the analysed background
    // would cover the colours tested below. The price of 80 against 100 stays in place for the
    // last check.
    cement->Split = false;
    TBasicPaintColours colours;
    colours.KindFont[model::saCL] = QColor(0, 0, 128);
    colours.SelectionFont = QColor(Qt::white);
    colours.SelectionBack = QColor(0, 90, 160);
    // The kind of the line indexes the colour table. The cement is a material, so it takes the
    // entry set for saCL.
    EXPECT_EQ(BasicCellStyle(c, *cement, 5, false, &colours).Font, QColor(0, 0, 128));
    s = BasicCellStyle(c, *cement, 5, true, &colours);
    EXPECT_EQ(s.Font, QColor(Qt::white));
    EXPECT_EQ(s.Background, QColor(0, 90, 160));
    // The price signal wins over the selection font.
    EXPECT_EQ(BasicCellStyle(c, *cement, 14, true, &colours).Font, QColor(0, 128, 0));
}

// The rows are built from the norm items under one bill: equal resources are merged, quantities
// are summed, and the total is divided by the bill's quantity for the figure per unit.
TEST_F(ResourceSummaryTest, BillResourcesSumSharedLinesAndLeaveConversionsOut) {
    model::TObjectNode* bill = small.FirstBill;
    // A second norm item under the bill consumes the same labour and cement.
    bill->AddNode(small.FirstRation->Clone());
    // The clone was added at the end, so the last child is the new norm item. Its children repeat
    // the original's order: labour first, cement second.
    model::TObjectNode* second = bill->Nodes(bill->NodeCount() - 1);
    bill->View->Amount = 10;
    std::vector<TBillResourceRow> rows = BillResourceRows(list, bill);
    // Two norm items with two resources each give two rows and not four, because equal resources
    // share a row.
    ASSERT_EQ(rows.size(), 2u);
    // Ordered by kind: labour before material.
    EXPECT_EQ(rows[0].Cells[1], QStringLiteral("R00001"));
    EXPECT_EQ(rows[1].Cells[1], QStringLiteral("C0111"));
    // A merged row keeps one representative line, the first one met, here from the original norm
    // item.
    EXPECT_EQ(rows[0].Line, small.FirstResource);
    // For each norm item the labour collected up to it is multiplied by that item's own quantity,
    // and the two products are added. This repeats the calculation from the nodes, so the expected
    // value isn't read from the rows under test.
    const double labour = small.FirstResource->View->GetCollectAmountTo(small.FirstRation) *
                              small.FirstRation->View->GetAmount() +
                          second->Nodes(0)->View->GetCollectAmountTo(second) * second->View->GetAmount();
    EXPECT_NEAR(rows[0].Cells[11].toDouble(), labour, 1e-9);
    // The total spread over the bill's quantity of 10.
    EXPECT_NEAR(rows[0].Cells[7].toDouble(), labour / bill->View->GetAmount(), 1e-6);
    EXPECT_EQ(rows[0].Cells[9], QStringLiteral("1"));
    // A bill of quantity 0 shows 0 per unit.
    const double amount = bill->View->Amount;
    bill->View->Amount = 0;
    rows = BillResourceRows(list, bill);
    ASSERT_FALSE(rows.empty());
    // Dividing by a quantity of 0 would give infinity or no number at all; the cells have to read
    // "0" instead.
    EXPECT_EQ(rows[0].Cells[7], QStringLiteral("0"));
    EXPECT_EQ(rows[0].Cells[8], QStringLiteral("0"));
    bill->View->Amount = amount;
    // Lines taken out by a conversion (deleted, replaced, replaced in a grading) count nothing.
    for (auto mode : {model::emtDelete, model::emtByRepalce, model::emtByRepalceTong}) {
        // The cement is taken out in both norm items. With one of them left active the merged row
        // would still be listed, with a smaller quantity.
        small.FirstRation->Nodes(1)->ExchangeMode = mode;
        second->Nodes(1)->ExchangeMode = mode;
        rows = BillResourceRows(list, bill);
        ASSERT_EQ(rows.size(), 1u) << int(mode);
        EXPECT_EQ(rows[0].Cells[1], QStringLiteral("R00001"));
    }
    // No bill or no summary gives an empty list, so callers may ask before either exists.
    EXPECT_TRUE(BillResourceRows(list, nullptr).empty());
    EXPECT_TRUE(BillResourceRows(nullptr, bill).empty());
}

// Two stages: FloatRateSkips is checked alone over combinations of line and lock, then
// ApplyFloatRate is run on a real project where one of two lines is locked.
TEST_F(ResourceSummaryTest, FloatRateLeavesLockedLinesAndCalculatesOnce) {
    TBasicItem* labour = lineOf(list, QStringLiteral("R00001"));
    TBasicItem* cement = lineOf(list, QStringLiteral("C0111"));
    const struct {
        // The first row passes with a mask of 15, so a lock needs a line of its own kind to take
        // effect. The last rows use a mask of 0: analysed lines, script-priced lines and tender
        // lines of type 1 or 2 are skipped whatever the user chose, while tender type 3 is not.
        int input, origin, tenderType;
        bool provisional, split, script;
        int locks;
        bool skipped;
    } cases[] = {
        {model::int_None, model::OtFile, 0, false, false, false, 15, false},
        {model::int_Hand, model::OtFile, 0, false, false, false, frlHand, true},
        {model::int_Hand, model::OtFile, 0, false, false, false, frlTender, false},
        {model::int_Tender, model::OtFile, 0, false, false, false, frlTender, true},
        {model::int_None, model::OtFile, 0, true, false, false, frlProvisional, true},
        {model::int_None, model::OtTemp, 0, false, false, false, frlTemplate, true},
        {model::int_None, model::OtTemp, 0, false, false, false, frlProvisional, false},
        {model::int_None, model::OtTender, 1, false, false, false, 0, true},
        {model::int_None, model::OtTender, 2, false, false, false, 0, true},
        {model::int_None, model::OtTender, 3, false, false, false, 0, false},
        {model::int_None, model::OtFile, 0, false, true, false, 0, true},
        {model::int_None, model::OtFile, 0, false, false, true, 0, true},
    };
    for (const auto& c : cases) {
        // A bare item without a list is enough here, since the decision needs just the fields set
        // below and the mask.
        TBasicItem probe(nullptr);
        probe.InputType = c.input;
        probe.Origin = c.origin;
        probe.TenderMaterialType = c.tenderType;
        probe.HasZanguItem = c.provisional;
        probe.Split = c.split;
        probe.CalcType = c.script ? model::cat_Script : model::cat_Base;
        EXPECT_EQ(FloatRateSkips(probe, c.locks), c.skipped) << c.input << " " << c.origin << " " << c.locks;
    }
    labour->SetNewPrice(100);
    cement->SetNewPrice(200);
    // Marks the cement as hand-priced, so the mask frlHand leaves it out while the labour line
    // still takes the rate.
    cement->InputType = model::int_Hand;
    file.FileRule->HasAutoCalc = true;
    // The return value counts the lines that took the rate: two are passed in, one is locked, so 1
    // comes back.
    EXPECT_EQ(ApplyFloatRate(file, {labour, cement}, 10, frlHand), 1);
    // Set just before the call and still set after it, so applying a rate must leave a calculated
    // project marked as calculated.
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    labour = lineOf(list, QStringLiteral("R00001"));
    EXPECT_DOUBLE_EQ(labour->FloatRate, 10);
    // The real price is the market price raised by the rate: 100 × 1.10 = 110.
    EXPECT_NEAR(labour->RealPrice, 110, 1e-9);
    EXPECT_DOUBLE_EQ(cement->FloatRate, 0);
    // A selection made up of locked lines changes nothing and reports 0.
    EXPECT_EQ(ApplyFloatRate(file, {cement}, 10, frlHand), 0);
}

// ---- the page in the real window ------------------------------------------------------------

class ResourceSummaryWindowTest : public test::BasicListWindowTest {
protected:
    // Declaring this name hides the base class's version, so the base has to be named in full; an
    // unqualified call would look here first. AOnePrice decides whether a typed price stays in its
    // unit or goes to the whole project.
    QString makeProject(const QString& AName, bool AOnePrice) {
        return ProjectWindowTest::makeProject(AName, true, [&](documents::TProjectFile& f) {
            f.FileRule->SameBasicSamePrice = AOnePrice;
        });
    }
};

// Follows an edit along its whole path: from the cell of the page to the unit's line, through the
// whole project to the other unit, into the saved file, and back out of a second load.
TEST_F(ResourceSummaryWindowTest, PageFilteredEditedSavedAndReopened) {
    const QString path = makeProject(QStringLiteral("工料机.yss"), true);
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->RowCount(), 5);
    // One grid column for each cell FillBasicItemRow delivers, ids 0 to 50.
    EXPECT_EQ(page->lstBasicList->ColumnCount(), 51);
    // The eight filters as a tree: "全部工料机" holds the five kinds.
    EXPECT_EQ(page->tvBasicListFilter->topLevelItemCount(), 3);
    // The filter edit with Enter, then cleared.
    page->edtsplit->setFocus();
    page->edtsplit->setText(QStringLiteral("水泥"));
    QTest::keyClick(page->edtsplit, Qt::Key_Return);
    EXPECT_EQ(page->RowCount(), 4);
    page->edtsplit->clear();
    QTest::keyClick(page->edtsplit, Qt::Key_Return);
    // The filter "人工" of the tree.
    page->tvBasicListFilter->setCurrentItem(page->tvBasicListFilter->topLevelItem(0)->child(0));
    // Stops here if the filter failed, because the next line reads row 0.
    ASSERT_EQ(page->RowCount(), 1);
    EXPECT_EQ(page->ItemOfRow(0)->Code, QStringLiteral("R00001"));
    page->tvBasicListFilter->setCurrentItem(page->tvBasicListFilter->topLevelItem(0));
    // All lines have to be shown again before the edits: rowOfCode looks among the rows of the
    // page, and a line filtered out has none.
    ASSERT_EQ(page->RowCount(), 5);

    // A market price typed in the unit reaches the whole project's line and the other unit.
    const int labour = rowOfCode(page, QStringLiteral("R00001"));
    ASSERT_GE(labour, 0);
    EXPECT_FALSE(page->EditCell(labour, 9, QStringLiteral("5")));  // consumption is read-only
    ASSERT_TRUE(page->EditCell(labour, 14, QStringLiteral("135.5")));
    EXPECT_TRUE(w->IsModified());
    // The row is searched again because the page may be read anew after an edit, which can move
    // lines.
    const int again = rowOfCode(page, QStringLiteral("R00001"));
    ASSERT_GE(again, 0);
    EXPECT_DOUBLE_EQ(page->ItemOfRow(again)->NewPrice, 135.5);
    // The item and the text in the grid are checked separately: a right item with an old text
    // would mean the grid was not refreshed.
    EXPECT_EQ(page->lstBasicList->Source()->Text(page->lstBasicList->Source()->Row(0, again), 14),
              QStringLiteral("135.5"));
    const int cement = rowOfCode(page, QStringLiteral("C0111"));
    ASSERT_TRUE(page->EditCell(cement, 34, QStringLiteral("进场复检")));

    // QV_SHOT_WAIT=<ms> holds the page on screen for a picture.
    if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
        // There may be no active subwindow, hence the test. The whole block is skipped unless the
        // variable is set, so a normal run neither maximises nor waits.
        if (area->activeSubWindow())
            area->activeSubWindow()->showMaximized();
        page->lstBasicList->scrollTo(page->lstBasicList->model()->index(0, 0));
        QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
    }
    ASSERT_TRUE(routines->actfile_saveExecute());
    // Saving has to clear the modified mark that the price edit set.
    EXPECT_FALSE(w->IsModified());

    // Read into a separate project object, with no window involved, so the values below come from
    // the file and not from memory.
    documents::TProjectFile reopened;
    ASSERT_TRUE(reopened.Loadfromfile(path)) << reopened.LastError.toStdString();
    // The sheets are loaded before the summaries are examined.
    ASSERT_TRUE(reopened.StructRoot()->LoadAllSheetsByLazy());
    // Both units are checked although the price was typed in one of them.
    for (int u = 0; u < 2; ++u) {
        TBasicItem* line = lineOf(model::SummaryOf(reopened.StructRoot()->GetStructNodes(u)), QStringLiteral("R00001"));
        ASSERT_TRUE(line);
        EXPECT_DOUBLE_EQ(line->NewPrice, 135.5) << u;
    }
    // The remark was typed in the first unit, so it is looked for there.
    TBasicItem* remark = lineOf(model::SummaryOf(reopened.StructRoot()->GetStructNodes(0)), QStringLiteral("C0111"));
    ASSERT_TRUE(remark);
    EXPECT_EQ(remark->Remark, QStringLiteral("进场复检"));
}

// Uses the grid's real editor and a key press instead of EditCell, because the move to the next
// row hangs on Return. The one-price rule is off, so the edit concerns this unit's line alone.
TEST_F(ResourceSummaryWindowTest, PriceTypedWithEnterMovesToTheNextRow) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("回车.yss"), false));
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    app::TBudgetTreeList* grid = page->lstBasicList;
    ASSERT_GE(page->RowCount(), 3);
    // Taken before the edit: once the focus has moved, the focused row is no longer the line that
    // was priced.
    TBasicItem* first = page->ItemOfRow(0);
    app::TBudgetTreeListColumn* price = nullptr;
    // Found through its column id, since a column's place in the grid need not equal its id.
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Column(i)->AbsoluteIndex == 14)
            price = grid->Column(i);
    ASSERT_TRUE(price);
    // The window has to be on screen before the editor is opened and keys are sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const QModelIndex at = grid->IndexOf(grid->Source()->Row(0, 0), price);
    // The view is asked for by column, because the grid hands out the view that shows it; the
    // editor is a child of that view and is found there by its object name.
    QTreeView* view = grid->ViewOf(price);
    view->setCurrentIndex(at);
    view->edit(at);
    auto* editor = view->findChild<QLineEdit*>(QStringLiteral("InplaceEditor"));
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("88"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The page is read again once the editor has closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->Source()->IndexOf(grid->FocusedNode()) == 1; }, 2000));
    EXPECT_DOUBLE_EQ(first->NewPrice, 88);
    EXPECT_EQ(first->InputType, model::int_Hand);
    EXPECT_EQ(grid->Source()->IndexOf(grid->FocusedNode()), 1);
    // The mark for Return has to be taken back after the move. Left set, a later commit without
    // Return would also jump, or open the dialog for a code id.
    EXPECT_FALSE(w->EnterPressed);
}

// The answer to the dialog has three effects checked here: the rate on the open lines, the locks
// stored as a project rule, and the refusal of a later edit of a locked cell.
TEST_F(ResourceSummaryWindowTest, FloatRateAnsweredAndPrincipalMaterialsSaved) {
    const QString path = makeProject(QStringLiteral("浮动率.yss"), false);
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    const int cement = rowOfCode(page, QStringLiteral("C0111"));
    // This edit is what makes the line hand-entered, and so exempt from the rate given below.
    ASSERT_TRUE(page->EditCell(cement, 14, QStringLiteral("300")));  // hand-entered
    page->lstBasicList->selectAll();
    ASSERT_TRUE(page->actBasicList_SetFee->isEnabled());
    bool asked = false;
    // Has to be installed before the action is triggered, since the dialog runs inside that call.
    // It captures `asked` by reference.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TSetBasicItemFloatRateDlg*>(d);
        // Any other dialog is turned down, and `asked` then stays false and fails the test further
        // down.
        if (!dlg)
            return int(QDialog::Rejected);
        asked = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("设置浮动率"));
        EXPECT_TRUE(dlg->rbSelected->isChecked());  // several rows selected
        EXPECT_EQ(dlg->chkZG->text(), QStringLiteral("暂估不设置"));
        dlg->edtFloatRate->setText(QStringLiteral("-5"));
        dlg->chkHand->setChecked(true);
        if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
            dlg->show();
            QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
        }
        return int(QDialog::Accepted);
    });
    page->actBasicList_SetFee->trigger();
    // Removed at once, because the answerer refers to a local variable of this test and would
    // outlive it.
    app::SetDialogAnswerer({});
    EXPECT_TRUE(asked);
    // The tick in the dialog is kept in the project's rules, which is why it still locks cells
    // after the dialog has closed.
    EXPECT_EQ(w->ProFile()->FileRule->FloatRateExclusions, frlHand);
    const int labour = rowOfCode(page, QStringLiteral("R00001"));
    // Of the two lines looked at, the labour takes -5 and the cement priced by hand stays at 0.
    EXPECT_DOUBLE_EQ(page->ItemOfRow(labour)->FloatRate, -5);
    EXPECT_DOUBLE_EQ(page->ItemOfRow(rowOfCode(page, QStringLiteral("C0111")))->FloatRate, 0);
    const app::TTreeListRow labourRow = page->lstBasicList->Source()->Row(0, labour);
    EXPECT_EQ(page->lstBasicList->Source()->Text(labourRow, 15), QStringLiteral("-5"));
    // The hand-entered price is now locked against the rate.
    EXPECT_FALSE(page->EditCell(rowOfCode(page, QStringLiteral("C0111")), 15, QStringLiteral("3")));

    // Principal materials: the selection off again, then only the line whose real price moved.
    page->actBasicList_SetZYCLBySelected->trigger();
    // Row 0 shows the mark being set and then taken off again, so the next action starts from a
    // line without it.
    EXPECT_TRUE(page->ItemOfRow(0)->Primary);
    page->actBasicList_ZYCLCancelSelected->trigger();
    EXPECT_FALSE(page->ItemOfRow(0)->Primary);
    page->actBasicList_SetZYCLByModifyed->trigger();
    EXPECT_TRUE(page->ItemOfRow(rowOfCode(page, QStringLiteral("C0111")))->Primary);
    EXPECT_FALSE(page->ItemOfRow(rowOfCode(page, QStringLiteral("C0112")))->Primary);
    ASSERT_TRUE(routines->actfile_saveExecute());

    documents::TProjectFile reopened;
    ASSERT_TRUE(reopened.Loadfromfile(path)) << reopened.LastError.toStdString();
    ASSERT_TRUE(reopened.StructRoot()->LoadAllSheetsByLazy());
    // The lock choice is saved with the project, next to the rate, the principal mark and the
    // price checked below.
    EXPECT_EQ(reopened.FileRule->FloatRateExclusions, frlHand);
    TBasicList* unit1 = model::SummaryOf(reopened.StructRoot()->GetStructNodes(0));
    EXPECT_DOUBLE_EQ(lineOf(unit1, QStringLiteral("R00001"))->FloatRate, -5);
    EXPECT_TRUE(lineOf(unit1, QStringLiteral("C0111"))->Primary);
    EXPECT_DOUBLE_EQ(lineOf(unit1, QStringLiteral("C0111"))->NewPrice, 300);
}

// The page's side of NoWholeProjectLineFailsAndChangesNothing: the error text of the commit has to
// reach the user once, and the project must count as unchanged.
TEST_F(ResourceSummaryWindowTest, NoWholeProjectLineShowsTheMessage) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("无整体.yss"), true));
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    const int cement = rowOfCode(page, QStringLiteral("C0111"));
    ASSERT_GE(cement, 0);
    // Breaks the link to the whole project's line on the item the page itself shows.
    page->ItemOfRow(cement)->GLJGUID = QStringLiteral("{only-here}");
    QStringList shown;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        shown << text;
        return true;
    });
    // Set by hand in place of a real key press, to see that a failed commit clears it as well.
    w->EnterPressed = true;
    // True although no price was stored: it says the cell was open and the edit was handled. A
    // closed cell gives false, as the consumption column does.
    EXPECT_TRUE(page->EditCell(cement, 14, QStringLiteral("99")));
    EXPECT_EQ(shown, QStringList{QStringLiteral("整体工料机内无材料")});
    EXPECT_FALSE(w->EnterPressed);
    EXPECT_FALSE(w->IsModified());
    // Takes the answerer away before `shown`, which it fills by reference, goes out of scope.
    app::SetMessageAnswerer({});
}

// The same action is triggered twice, with the one-price rule off and then on. The first run opens
// the dialog, the second stops at a message.
TEST_F(ResourceSummaryWindowTest, PriceToolsOpenFromThePage) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("改价.yss"), false));
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    const int cement = rowOfCode(page, QStringLiteral("C0111"));
    ASSERT_GE(cement, 0);
    // The focus is set before UpdateActions, so the states are worked out for the cement row.
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, cement));
    page->UpdateActions();
    ASSERT_TRUE(page->actBasicList_Findandreplaceprice->isEnabled());
    ASSERT_TRUE(page->actBasicList_BatchSetPrice->isEnabled());
    // "查找改价" searches by the focused item's name.
    QString key;
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* dlg = qobject_cast<tools::editing::TFindAndReplacePrice*>(d))
            key = dlg->edtSearchKey->text();
        // Rejected, so opening the dialog changes no price; the test wants nothing but its search
        // text.
        return int(QDialog::Rejected);
    });
    page->actBasicList_Findandreplaceprice->trigger();
    EXPECT_EQ(key, page->ItemOfRow(cement)->Name);
    // Under the one-price rule a unit's summary is not where prices change.
    w->ProFile()->FileRule->SameBasicSamePrice = true;
    QStringList shown;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        shown << text;
        return true;
    });
    // Emptied so that the name left from the first run can't pass for a second opening of the
    // dialog.
    key.clear();
    page->actBasicList_Findandreplaceprice->trigger();
    // Still empty means the find dialog did not come up; the message checked next took its place.
    EXPECT_TRUE(key.isEmpty());
    EXPECT_EQ(shown, QStringList{QStringLiteral("选择整体工料机汇总进行载价。")});
    app::SetMessageAnswerer({});
    app::SetDialogAnswerer({});
}

}  // namespace
}  // namespace qv::project_window
