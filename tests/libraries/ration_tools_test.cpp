// The ration library's batch tools over a real ration library document: sort codes,
// renumbering, scaling, the column tools and the big-material setting; and the same tools
// through the real window's grid menu.

#include "app/grid/budget_tree_list.h"
#include "app/windows/base_dlg.h"
#include "documents/files/base_file.h"
#include "documents/files/version.h"
#include "libraries/tools/ration_tools.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/ration_data_childwin.h"
#include "libraries/windows/ration_library.h"
#include "libraries/windows/tools/ration_library_tools.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TObjectNode;

// Chapter 1: 1-5, 1-6, a division with 1-7, 2-1; chapter 2: 12, 13, 1-1.
struct TRationFixture {
    explicit TRationFixture(test::TLibraryBuilder& lib) {
        model::TSheetNode* c1 = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
        for (const char* code : {"1-5", "1-6"})
            rations.push_back(lib.AddLine(c1, model::saRation, QString::fromUtf8(code), QStringLiteral("定额")));
        TObjectNode* part = lib.AddLine(c1, model::saPart, QString(), QStringLiteral("分部"));
        rations.push_back(lib.AddLine(part, model::saRation, QStringLiteral("1-7"), QStringLiteral("定额")));
        rations.push_back(lib.AddLine(c1, model::saRation, QStringLiteral("2-1"), QStringLiteral("定额")));
        model::TSheetNode* c2 = lib.AddPage(lib.Root(), QStringLiteral("第二章"));
        for (const char* code : {"12", "13", "1-1"})
            rations.push_back(lib.AddLine(c2, model::saRation, QString::fromUtf8(code), QStringLiteral("定额")));
    }
    QStringList codes() const {
        QStringList out;
        for (TObjectNode* n : rations)
            out << n->Data()->Code;
        return out;
    }
    std::vector<TObjectNode*> rations;
};

class RationToolsTest : public ::testing::Test {
protected:
    test::TLibraryClasses classes;
    test::TLibraryBuilder lib{model::ftRation};
};

TEST_F(RationToolsTest, SortCodesComeFromTheCodesParts) {
    const struct {
        const char* code;
        int sort;
    } cases[] = {{"3-12", 3012}, {"12", 12}, {"A-3", 3}, {"3-1-2", 3000}, {"abc", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RationSortCodeOf(QString::fromUtf8(c.code)), c.sort) << c.code;
    TRationFixture f(lib);
    EXPECT_EQ(ResetRationSortCodes(lib.Root(), false), 7);
    EXPECT_EQ(f.rations[2]->SortCode, 1007);
    EXPECT_EQ(f.rations[4]->SortCode, 12);
    ResetRationSortCodes(lib.Root(), true);
    EXPECT_EQ(f.rations[2]->SortCode, 0);
}

TEST_F(RationToolsTest, RenumberingRunsOverDivisionsAndStopsAtAnotherPrefix) {
    TRationFixture f(lib);
    EXPECT_EQ(RenumberRations(f.rations[0], 1), 3);
    EXPECT_EQ(f.codes(), (QStringList{"1-1", "1-2", "1-3", "2-1", "12", "13", "1-1"}));
    // Codes without "-": plain numbers up to the first code with one.
    EXPECT_EQ(RenumberRations(f.rations[4], 1), 2);
    EXPECT_EQ(f.codes(), (QStringList{"1-1", "1-2", "1-3", "2-1", "1", "2", "1-1"}));
    EXPECT_EQ(f.rations[4]->View->Code, QStringLiteral("1"));
}

TEST_F(RationToolsTest, ScalingTouchesOnlyLinesOfItsKindWithoutScript) {
    TRationFixture f(lib);
    TObjectNode* ration = f.rations[0];
    const struct {
        model::TAttrib kind;
        double amount;
        bool script;
    } lines[] = {{model::saRG, 2, false}, {model::saCL, 3, false}, {model::saJX, 4, false},
                 {model::saZC, 5, false}, {model::saRG, 7, true}};
    std::vector<TObjectNode*> made;
    for (const auto& l : lines) {
        TObjectNode* n = lib.AddLine(ration, l.kind, QStringLiteral("X"), QStringLiteral("料"));
        n->PostionMode = model::pmtExchagnePage;
        n->Data()->Amount = l.amount;
        if (l.script)
            n->ScriptCode.Add(QStringLiteral("X=1"));
        made.push_back(n);
    }
    EXPECT_FALSE(ScaleCompositionAmounts({ration}, 1, 1, 1.000000001));
    EXPECT_EQ(made[2]->Data()->Amount, 4);
    ASSERT_TRUE(ScaleCompositionAmounts({ration, f.rations[1]}, 1.1, 1, 0.5));
    EXPECT_DOUBLE_EQ(made[0]->Data()->Amount, 2.2);
    EXPECT_EQ(made[1]->Data()->Amount, 3);
    EXPECT_EQ(made[2]->Data()->Amount, 2);
    EXPECT_EQ(made[3]->Data()->Amount, 5);
    EXPECT_EQ(made[4]->Data()->Amount, 7);
}

TEST_F(RationToolsTest, ColumnAnswersAndBigMaterial) {
    QString caption, value;
    ASSERT_TRUE(ParseColumnAnswer(QStringLiteral(" 备注＝名称 "), caption, value));
    EXPECT_EQ(caption, QStringLiteral("备注"));
    EXPECT_EQ(value, QStringLiteral("名称"));
    ASSERT_TRUE(ParseColumnAnswer(QStringLiteral("单 位=m3"), caption, value));
    EXPECT_EQ(caption, QStringLiteral("单 位"));
    EXPECT_FALSE(ParseColumnAnswer(QStringLiteral("  "), caption, value));

    TRationFixture f(lib);
    f.rations[0]->SortCode = 77;
    EXPECT_EQ(SetRationColumn({f.rations[0], f.rations[1]}, rcUnits, QStringLiteral("m3")), 2);
    EXPECT_EQ(f.rations[1]->Data()->Units, QStringLiteral("m3"));
    EXPECT_EQ(SetRationColumn({f.rations[0]}, rcKind, QStringLiteral("1")), 0);
    // The name moves into the remark and is emptied; a sort code moved out keeps its value.
    EXPECT_GT(MoveRationColumn({f.rations[0]}, rcRemark, rcName), 0);
    EXPECT_EQ(f.rations[0]->Remark, QStringLiteral("定额"));
    EXPECT_TRUE(f.rations[0]->Data()->Name.isEmpty());
    MoveRationColumn({f.rations[0]}, rcPartID, rcSortCode);
    EXPECT_EQ(f.rations[0]->PartID, 77);
    EXPECT_EQ(f.rations[0]->SortCode, 77);

    TObjectNode* steel = lib.AddLine(f.rations[0], model::saZC, QStringLiteral("Z1"), QStringLiteral("钢材"));
    auto* basic = dynamic_cast<model::TBasicNode*>(steel);
    ASSERT_TRUE(basic);
    EXPECT_FALSE(SetBigMaterial({steel}, QStringLiteral("钢材")));
    EXPECT_FALSE(SetBigMaterial({steel}, QStringLiteral("a\\b\\c")));
    ASSERT_TRUE(SetBigMaterial({steel, f.rations[1]}, QStringLiteral("钢材\\abc")));
    EXPECT_EQ(basic->dcCode, QStringLiteral("钢材"));
    EXPECT_EQ(basic->dcxs, 1);
    SetBigMaterial({steel}, QStringLiteral("G\\0.85"));
    EXPECT_EQ(basic->dcxs, 0.85);
}

class RationToolsWindowTest : public test::LibraryWindowFixture {
protected:
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        test::TLibraryBuilder lib(model::ftRation);
        TRationFixture f(lib);
        const QString path = tmp.filePath(QStringLiteral("定额库.deks"));
        ASSERT_TRUE(lib.SaveDocument(path));
        ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
        w = dynamic_cast<TRationDataChildwin*>(host->ActiveDocumentWindow());
        ASSERT_TRUE(w);
        app::SetDialogAnswerer([this](QDialog* shown) -> int {
            if (auto* query = qobject_cast<app::TInputQuery*>(shown)) {
                query->edValue->setText(typed);
                return QDialog::Accepted;
            }
            if (auto* factors = qobject_cast<TBatchRationFxAmontXsDlg*>(shown)) {
                factors->edtRg->setText(QStringLiteral("2"));
                return QDialog::Accepted;
            }
            return QDialog::Rejected;
        });
    }
    QAction* menuAction(const char* name) const {
        for (QMenu* m : w->lstRationList->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            for (QAction* a : m->actions()) {
                if (a->objectName() == QLatin1String(name))
                    return a;
                for (QAction* s : a->menu() ? a->menu()->actions() : QList<QAction*>())
                    if (s->objectName() == QLatin1String(name))
                        return s;
            }
        return nullptr;
    }
    void run(const char* name) {
        QAction* a = menuAction(name);
        ASSERT_TRUE(a) << name;
        w->UpdateActions();
        a->trigger();
    }
    void selectAll() {
        w->lstRationList->expandAll();
        w->lstRationList->selectAll();
    }
    TRationDataChildwin* w = nullptr;
    QString typed;
};

TEST_F(RationToolsWindowTest, TheMenuSetsColumnsOfTheSelectedRowsByCaption) {
    selectAll();
    typed = QStringLiteral("单 位=m3");
    run("tbxtm30");
    EXPECT_TRUE(messages.contains(QStringLiteral("请检查列名！")));
    EXPECT_FALSE(w->IsModified());
    typed = QStringLiteral("单位=m3");
    run("tbxtm30");
    TObjectNode* first = w->SelectedChapter()->Nodes(0);
    EXPECT_EQ(first->Data()->Units, QStringLiteral("m3"));
    EXPECT_EQ(w->Rows().Text(w->Rows().FindRow(first), rcUnits), QStringLiteral("m3"));
    EXPECT_TRUE(w->IsModified());
    answer = true;
    run("actRation_ReSetSortCode");
    EXPECT_EQ(first->SortCode, 1005);
    w->lstRationList->SetFocusedNode(w->Rows().FindRow(first));
    typed = QStringLiteral("x");
    run("actRation_ReSetCodeOrder");
    EXPECT_TRUE(messages.contains(QStringLiteral("输入的新排序号不是数字")));
    EXPECT_EQ(first->Data()->Code, QStringLiteral("1-5"));
}

TEST_F(RationToolsWindowTest, ReadOnlyDisablesEveryBatchTool) {
    const char* tools[] = {"actRation_ReSetSortCode", "actRation_ClearSortCode", "actRation_ReSetCodeOrder",
                           "actRation_CalcFxAmount", "tbxtm30", "tbxtmColToCol", "actRation_Deve_Setdc",
                           "actRation_AdjustPrice"};
    w->lstRationList->SetFocusedNode(w->Rows().FindRow(w->SelectedChapter()->Nodes(0)));
    w->UpdateActions();
    for (const char* name : tools)
        EXPECT_TRUE(menuAction(name)->isEnabled()) << name;
    w->Document()->Version().StatusMod = 1;
    w->UpdateActions();
    for (const char* name : tools)
        EXPECT_FALSE(menuAction(name)->isEnabled()) << name;
}

}  // namespace
}  // namespace qv::libraries

namespace qv::libraries {
namespace {

class RationBalanceTest : public ::testing::Test {
protected:
    // The scratch document of the balancing registers the document classes for the process.
    void SetUp() override { documents::RegisterDocumentClasses(); }
    TObjectNode* line(TObjectNode* ration, model::TAttrib kind, const char* code, double price, double amount) {
        TObjectNode* n = lib.AddLine(ration, kind, QString::fromUtf8(code), QStringLiteral("料"), QStringLiteral("元"), price);
        n->PostionMode = model::pmtExchagnePage;
        n->Data()->Amount = amount;
        return n;
    }
    test::TLibraryBuilder lib{model::ftRation};
};

TEST_F(RationBalanceTest, StatedFeesAreReachedThroughBalancingLines) {
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
    TObjectNode* ration = lib.AddLine(page, model::saRation, QStringLiteral("1-1"), QStringLiteral("定额"));
    line(ration, model::saRG, "R1", 50, 1);
    line(ration, model::saJX, "J1", 20, 1);
    TObjectNode* jxtz = line(ration, model::saJX, "jxtz", 1, 3);
    ration->Data()->Rgf = 55;
    ration->Data()->Jxf = 13;
    EXPECT_EQ(BalanceRationPrices(*lib.Root()), 2);
    ASSERT_EQ(ration->NodeCount(), 4);
    TObjectNode* rgtz = ration->Nodes(3);
    EXPECT_EQ(rgtz->Data()->Code, QStringLiteral("RGTZ"));
    EXPECT_EQ(rgtz->Data()->Name, QStringLiteral("人工费调整"));
    EXPECT_EQ(rgtz->Data()->Units, QStringLiteral("元"));
    EXPECT_EQ(rgtz->Data()->Price, 1);
    EXPECT_EQ(rgtz->Attrib, model::saRG);
    EXPECT_TRUE(rgtz->IsAnalysis());
    EXPECT_DOUBLE_EQ(rgtz->Data()->Amount, 5);
    EXPECT_DOUBLE_EQ(jxtz->Data()->Amount, -7);
    // Balanced: a second run changes nothing.
    EXPECT_EQ(BalanceRationPrices(*lib.Root()), 0);
    EXPECT_EQ(ration->NodeCount(), 4);
}

}  // namespace
}  // namespace qv::libraries
