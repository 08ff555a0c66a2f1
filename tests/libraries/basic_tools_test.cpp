// The resource library's bulk tools over real resource library documents: sort, merge filter,
// removal of the size and model text (规格), column copy and choices.

#include "libraries/tools/basic_tools.h"
#include "libraries/windows/basic_library.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TObjectNode;

// Builds small resource libraries in memory and calls the bulk tools on them directly, with no
// window. A test checks the nodes left behind and, where a tool returns something, that result
// too. The fixture supplies one library and a short way to add items; the merge test builds a
// second library as its source. Codes are listed one level at a time, so a division appears as its
// own code among its siblings and its contents are compared separately.
QStringList codesOf(const TObjectNode* parent) {
    QStringList out;
    for (int i = 0; i < parent->NodeCount(); ++i)
        out << parent->Nodes(i)->Data()->Code;
    return out;
}

class BasicToolsTest : public ::testing::Test {
protected:
    // Unit t and price 1 are fixed here, so a test that depends on a price sets it on the record
    // afterwards.
    TObjectNode* item(TObjectNode* parent, const char* code, const char* name = "材料", const char* spec = "") {
        return lib.AddLine(parent, model::saCL, QString::fromUtf8(code), QString::fromUtf8(name), QStringLiteral("t"),
                           1, QString::fromUtf8(spec));
    }
    // Declared before lib, so it exists before the builder is made and is destroyed after it.
    test::TLibraryClasses classes;
    test::TLibraryBuilder lib{model::ftBasic};
};

TEST_F(BasicToolsTest, SortingIgnoresCaseAndSortsDivisionsInsideAndAmongTheirSiblings) {
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("材料"));
    item(page, "b2", "乙");
    TObjectNode* division = lib.AddLine(page, model::saPart, QStringLiteral("a2"), QStringLiteral("丙"));
    item(division, "z9", "甲");
    item(division, "Z1", "乙");
    item(page, "A1", "丁");
    item(page, "a3", "甲");
    // One call orders the page and the inside of the division: a2 takes its place between A1 and
    // a3 just as an item would.
    SortLibraryPage(page, true);
    EXPECT_EQ(codesOf(page), (QStringList{"A1", "a2", "a3", "b2"}));
    EXPECT_EQ(codesOf(division), (QStringList{"Z1", "z9"}));
    // By name in the Chinese order (甲 jia, 乙 yi, 丙 bing, 丁 ding: pinyin b, d, j, y).
    SortLibraryPage(page, false);
    EXPECT_EQ(codesOf(page), (QStringList{"a2", "A1", "a3", "b2"}));
    EXPECT_EQ(codesOf(division), (QStringList{"z9", "Z1"}));
}

TEST_F(BasicToolsTest, MergingLeavesOutCodesTheLibraryHoldsAndEmptiedDivisions) {
    model::TSheetNode* other = lib.AddPage(lib.Root(), QStringLiteral("已有"));
    item(other, "A001");
    // A code of blanks only does not count as held: the set collected below contains A001 alone.
    item(other, "  ");
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("合并到此"));
    test::TLibraryBuilder source(model::ftBasic);
    model::TSheetNode* s1 = source.AddPage(source.Root(), QStringLiteral("一"));
    // Left out although the library spells it A001, because the comparison with the held codes
    // ignores case.
    source.AddLine(s1, model::saCL, QStringLiteral("a001"), QStringLiteral("重复"));
    source.AddLine(s1, model::saCL, QStringLiteral("B1"), QStringLiteral("新"));
    source.AddLine(s1, model::saCL, QString(), QStringLiteral("无编号"));
    // Both children have held codes, so D would come over empty and is dropped as a whole. E below
    // loses its A001 too but stays for the sake of E1.
    TObjectNode* division = source.AddLine(s1, model::saPart, QStringLiteral("D"), QStringLiteral("分部"));
    source.AddLine(division, model::saCL, QStringLiteral("A001"), QStringLiteral("重复"));
    source.AddLine(division, model::saCL, QStringLiteral("a001"), QStringLiteral("重复"));
    TObjectNode* keptDivision = source.AddLine(s1, model::saPart, QStringLiteral("E"), QStringLiteral("分部"));
    source.AddLine(keptDivision, model::saCL, QStringLiteral("A001"), QStringLiteral("重复"));
    source.AddLine(keptDivision, model::saCL, QStringLiteral("E1"), QStringLiteral("新"));
    model::TSheetNode* s2 = source.AddPage(source.Root(), QStringLiteral("二"));
    // The held codes are collected once, before the merge, so a code that occurs twice in the
    // source does not block itself and both C1 items come in.
    source.AddLine(s2, model::saCL, QStringLiteral("C1"), QStringLiteral("同号一"));
    source.AddLine(s2, model::saCL, QStringLiteral("C1"), QStringLiteral("同号二"));

    const QSet<QString> codes = LibraryItemCodes(lib.Root());
    EXPECT_EQ(codes, QSet<QString>{QStringLiteral("A001")});
    EXPECT_EQ(MergeLibraryInto(page, source.Root(), codes), 5);
    // Items of both source pages land on the one page in source order. The empty code is 无编号: an
    // item without a code is not taken for a duplicate.
    EXPECT_EQ(codesOf(page), (QStringList{"B1", "", "E", "C1", "C1"}));
    EXPECT_EQ(codesOf(page->Nodes(2)), QStringList{QStringLiteral("E1")});
    // The source library is untouched: copies were merged.
    EXPECT_EQ(s1->NodeCount(), 5);
}

TEST_F(BasicToolsTest, TheSizeTextLeavesANameThatHoldsIt) {
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("材料"));
    // In the last case the size text occurs twice and both go, along with the blanks around and
    // inside the name. A name without its size text is left exactly as it is, blanks included, as
    // the second case shows.
    const struct {
        const char* name;
        const char* spec;
        const char* after;
        bool changed;
    } cases[] = {{"钢筋 Φ10", "Φ10", "钢筋", true},
                 {"钢筋 φ10", "Φ10", "钢筋 φ10", false},  // letter case counts
                 {"水泥", "P.O42.5", "水泥", false},
                 {"水泥", "", "水泥", false},
                 {" 钢管 DN20 钢管 DN20 ", " DN20", "钢管钢管", true}};
    for (const auto& c : cases) {
        TObjectNode* n = item(page, "1", c.name, c.spec);
        // A marker in place of the key shows whether the tool replaced it: a changed name must
        // bring a new key, an unchanged one must keep the old.
        n->GLJGUID = QStringLiteral("旧键");
        EXPECT_EQ(RemoveSpecFromName(n), c.changed) << c.name;
        EXPECT_EQ(n->Data()->Name, c.changed ? QString::fromUtf8(c.after) : QString::fromUtf8(c.name)) << c.name;
        EXPECT_EQ(n->GLJGUID != QStringLiteral("旧键"), c.changed) << c.name;
    }
}

TEST_F(BasicToolsTest, AColumnCopyStoresByTheCellRulesAndShowOnlyColumnsStayUnstored) {
    TColumnCopySpec spec;
    // Outer blanks are dropped, and the full-width equals sign divides the target from the source.
    ASSERT_TRUE(ParseColumnCopy(QStringLiteral(" 预算价＝定额价 "), spec));
    EXPECT_EQ(spec.Target, QStringLiteral("预算价"));
    EXPECT_EQ(spec.Source, QStringLiteral("定额价"));
    // A text without an equals sign is accepted as well. The same spec is passed again, so the
    // target left by the call before has to be cleared.
    ASSERT_TRUE(ParseColumnCopy(QStringLiteral("名称"), spec));
    EXPECT_TRUE(spec.Target.isEmpty());
    EXPECT_FALSE(ParseColumnCopy(QStringLiteral("  "), spec));

    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("材料"));
    TObjectNode* a = item(page, "A1");
    a->Data()->Price = 12.5;
    a->Data()->BudgetPrice = 3;
    TObjectNode* b = item(page, "B1");
    b->Data()->Price = 7;
    // The target column comes first: Price goes into BudgetPrice, so the 3 in a gives way to 12.5.
    EXPECT_TRUE(CopyColumn({a, b}, kcBudgetPrice, kcPrice));
    EXPECT_EQ(a->Data()->BudgetPrice, 12.5);
    EXPECT_EQ(b->Data()->BudgetPrice, 7);
    EXPECT_FALSE(CopyColumn({a, b}, kcBudgetPrice, kcPrice));  // nothing left to change
    const int attrib = a->Attrib;
    // The kind column only shows a value, so the copy reports no change and the node keeps its
    // kind.
    EXPECT_FALSE(CopyColumn({a, b}, kcKind, kcPrice));
    EXPECT_EQ(a->Attrib, attrib);
    // A new code gives a new key, as a typed one does.
    const QString key = a->GLJGUID;
    EXPECT_TRUE(CopyColumn({a}, kcCode, kcName));
    EXPECT_EQ(a->Data()->Code, QStringLiteral("材料"));
    EXPECT_NE(a->GLJGUID, key);
}

TEST_F(BasicToolsTest, ChoicesAreSetAndClearedTogether) {
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("材料"));
    TObjectNode* a = item(page, "A1");
    a->View->B_XZ = a->View->C_XZ = true;
    // The three flags are the wanted state of A, B and C: a false clears a choice that was set
    // before.
    EXPECT_TRUE(SetChoices({a}, true, false, false));
    EXPECT_TRUE(a->View->A_XZ);
    EXPECT_FALSE(a->View->B_XZ);
    EXPECT_FALSE(a->View->C_XZ);
    EXPECT_FALSE(SetChoices({}, true, true, true));
}

}  // namespace
}  // namespace qv::libraries
