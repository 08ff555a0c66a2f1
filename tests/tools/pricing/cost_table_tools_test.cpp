// The cost-table tools: the properties of "新建计算表", copying a table or a cell to other units
// and the structure pick tree of the copy dialogs, on the small project built in code.

#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/pricing/fees/copy_cost_table_dlg.h"
#include "tools/pricing/fees/cost_table_copy.h"
#include "tools/pricing/fees/cost_table_properties.h"
#include "tools/pricing/fees/new_cost_table_dlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qv::tools::pricing::test {
namespace {

using documents::TCostTable;
using documents::TCostTableList;

// Text that does not parse is handled field by field: depth falls back to 5 or to the old value,
// node kind becomes 0 and group stays as it was. The cases differ only in these texts and the two
// flags.
TEST(CostTableProperties, WrittenBackByTheDialogsRules) {
    const struct {
        const char* depth;
        const char* kind;
        const char* group;
        bool isNew;
        bool admin;
        int wantDepth;
        int wantKind;
        int wantGroup;
        bool wantTree;
    } cases[] = {
        {"x", "3", "2", true, true, 5, 3, 2, true},      // a new table's bad depth gives 5
        {"x", "3", "2", false, true, 7, 3, 2, true},     // an edited table keeps its depth
        {"9", "abc", "zz", false, true, 9, 0, 6, true},  // node kind 0, group kept
        {"4", "4", "1", true, false, 4, 4, 1, false},    // hidden tree flag not written
    };
    for (const auto& c : cases) {
        TCostTable t;
        // The starting values differ from what the dialog supplies, so a kept value cannot pass
        // for a written one: "x" must leave 7 on an edited table but give 5 on a new one.
        t.SetCalcDepth(7);
        t.GroupID = 6;
        t.IsTreeView = false;
        t.VsExp = {QStringLiteral("J=D")};
        TCostTableProperties p;
        p.Title = QStringLiteral("措施费");
        p.Code = QStringLiteral("F9");
        p.TableType = documents::cot_total;
        p.DepthText = QString::fromLatin1(c.depth);
        p.NodeKindText = QString::fromLatin1(c.kind);
        p.GroupText = QString::fromLatin1(c.group);
        // The flag is set in each case, so only the administrator argument decides whether it
        // reaches the table. Kind and group are written without that right too, as the last case
        // shows.
        p.TreeView = true;
        p.VsExp = {QStringLiteral("K=E")};
        WriteCostTableProperties(p, t, c.isNew, c.admin);
        SCOPED_TRACE(std::string(c.depth) + "/" + c.kind + "/" + c.group);
        EXPECT_EQ(t.CalcDepth(), c.wantDepth);
        EXPECT_EQ(int(t.StructNodeAttrib), c.wantKind);
        EXPECT_EQ(t.GroupID, c.wantGroup);
        EXPECT_EQ(t.IsTreeView, c.wantTree);
        EXPECT_EQ(t.VsExp.join(u','), c.isNew ? QStringLiteral("J=D") : QStringLiteral("K=E"))
            << "the audit definition belongs to edited tables";
        EXPECT_EQ(t.Title, QStringLiteral("措施费"));
        EXPECT_EQ(t.Codeid, QStringLiteral("F9"));
        EXPECT_EQ(t.CostTableType, documents::cot_total);
    }
}

// No user is needed: the answerer receives the opened dialog, works its widgets and returns the
// code the dialog ends with. Each of the three rounds (create, cancel, edit) installs its own
// answerer over the one before.
TEST(CostTableProperties, TheDialogMakesANewTableAndEditsOne) {
    // A new table: the starting texts, the type and the administrator fields typed in.
    app::SetDialogAnswerer([](QDialog* d) {
        // A dialog of another type is rejected instead of being dereferenced as null; the
        // assertion on the returned table then reports it.
        auto* dlg = qobject_cast<TNewCostTableDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("新建计算表"));
        EXPECT_EQ(dlg->edtTitle->text(), QStringLiteral("新建计算表"));
        EXPECT_EQ(dlg->edtDepth->text(), QStringLiteral("4"));
        EXPECT_TRUE(dlg->rbCalc->isChecked());
        // isVisibleTo tells whether the widget would show if the dialog did, so the check holds
        // even while the dialog itself is not on screen. isVisible would then be false for every
        // widget.
        EXPECT_TRUE(dlg->edtGroup->isVisibleTo(dlg));
        EXPECT_FALSE(dlg->mmoVsExp->isVisibleTo(dlg));
        dlg->edtCode->setText(QStringLiteral("F7"));
        // A simulated click goes through the button's own event handling, and it has to take the
        // choice away from rbCalc, which starts checked.
        QTest::mouseClick(dlg->rbTotal, Qt::LeftButton);
        // This text is no number, so the table must end with depth 5, not with the 4 the field
        // started with.
        dlg->edtDepth->setText(QStringLiteral("深"));
        dlg->chkTreeView->setChecked(true);
        dlg->edtNodeKind->setText(QStringLiteral("3"));
        dlg->edtGroup->setText(QStringLiteral("2"));
        return int(QDialog::Accepted);
    });
    std::unique_ptr<TCostTable> t = ShowNewCostTableDlg(true);
    ASSERT_TRUE(t);
    // No list has taken the table yet: the caller holds it alone and decides where it goes.
    EXPECT_EQ(t->Owner(), nullptr);
    EXPECT_EQ(t->Codeid, QStringLiteral("F7"));
    EXPECT_EQ(t->CostTableType, documents::cot_total);
    EXPECT_EQ(t->CalcDepth(), 5);
    EXPECT_TRUE(t->IsTreeView);
    EXPECT_EQ(t->StructNodeAttrib, model::saUnit);
    EXPECT_EQ(t->GroupID, 2);

    // Without administrator rights the administrator fields are hidden; cancel gives nothing.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<TNewCostTableDlg*>(d);
        // The null test comes first, so a dialog of the wrong type fails the expectation without
        // crashing.
        EXPECT_TRUE(dlg && !dlg->edtGroup->isVisibleTo(dlg) && !dlg->chkTreeView->isVisibleTo(dlg));
        return int(QDialog::Rejected);
    });
    // A cancelled dialog yields an empty pointer, which callers must test before use.
    EXPECT_FALSE(ShowNewCostTableDlg(false));

    // Editing shows the table's values; OK writes the changed title back.
    TCostTable edited;
    edited.Title = QStringLiteral("旧");
    edited.VsExp = {QStringLiteral("J=D")};
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<TNewCostTableDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->edtTitle->text(), QStringLiteral("旧"));
        EXPECT_TRUE(dlg->mmoVsExp->isVisibleTo(dlg));
        dlg->edtTitle->setText(QStringLiteral("新"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(EditCostTableProperties(edited, false));
    EXPECT_EQ(edited.Title, QStringLiteral("新"));
    // The definition was loaded into the memo and written back unchanged. If the dialog did not
    // load it, OK would wipe it from the table.
    EXPECT_EQ(edited.VsExp, QStringList{QStringLiteral("J=D")});
    // The answerer is shared state that outlives this test, so it is cleared for the tests that
    // follow.
    app::SetDialogAnswerer({});
}

// Gives each test a fresh project in which the first unit is the source of the copies and the
// second the usual target.
class CostTableCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        project = test_support::BuildSmallProject(file);
        first = project.Units[0];
        second = project.Units[1];
    }
    // Adds an empty table to the unit's list, which keeps it; the returned pointer is only for
    // filling it in. Titles are read as UTF-8 because they hold Chinese text, while codes are
    // plain Latin.
    static TCostTable* add(model::TStructNode* n, const char* code, const char* title) {
        TCostTable* t = CostTablesOf(n)->Add();
        t->Codeid = QString::fromLatin1(code);
        t->Title = QString::fromUtf8(title);
        return t;
    }
    // Lists the codes in list order and as spelt, so one comparison checks position, duplicates
    // and letter case together.
    static QStringList codes(model::TStructNode* n) {
        QStringList out;
        for (int i = 0; i < CostTablesOf(n)->ItemCount(); ++i)
            out << CostTablesOf(n)->Items(i)->Codeid;
        return out;
    }
    documents::TProjectFile file;
    test_support::TSmallProject project;
    model::TStructNode* first = nullptr;
    model::TStructNode* second = nullptr;
};

TEST_F(CostTableCopyTest, ATableGoesBeforeFFOrReplacesTheSameCode) {
    // Only F3 has to be added: F1 and F2, copied further down, already stand in the first unit of
    // the small project.
    TCostTable* f3 = add(first, "F3", "其他费用");
    // A filled cell shows that rows travel with the table, not just its code and title.
    f3->AddItem()->fValues[0] = QStringLiteral("12");
    add(second, "F1", "旧表");
    add(second, "ff", "汇总");
    // Codes match regardless of case: "f3" finds F3, and the copy goes before "ff". It keeps the
    // source's spelling, so the target reads F1, F3, ff. The source unit is among the targets on
    // purpose.
    ASSERT_TRUE(CopyCostTableTo(first, QStringLiteral("f3"), {first, second}));
    EXPECT_EQ(codes(second), (QStringList{QStringLiteral("F1"), QStringLiteral("F3"), QStringLiteral("ff")}));
    EXPECT_EQ(CostTablesOf(second)->Items(1)->Cells(0, 0), QStringLiteral("12"));
    // The copy must belong to the list it now stands in, not to the list it came from.
    EXPECT_EQ(CostTablesOf(second)->Items(1)->Owner(), CostTablesOf(second));
    EXPECT_EQ(codes(first).count(QStringLiteral("F3")), 1) << "the source is skipped";

    // The same code is replaced in place; a list without "FF" takes the copy at its end.
    ASSERT_TRUE(CopyCostTableTo(first, QStringLiteral("F1"), {second}));
    EXPECT_EQ(codes(second), (QStringList{QStringLiteral("F1"), QStringLiteral("F3"), QStringLiteral("ff")}));
    // The old title is gone although the order of codes is unchanged, so the table was really
    // replaced, not skipped as already present.
    EXPECT_EQ(CostTablesOf(second)->Items(0)->Title, QStringLiteral("单位工程费用表"));
    CostTablesOf(second)->Clear();
    ASSERT_TRUE(CopyCostTableTo(first, QStringLiteral("F2"), {second}));
    EXPECT_EQ(codes(second), QStringList{QStringLiteral("F2")});
    EXPECT_EQ(CostTablesOf(second)->Items(0)->RowCount(), 4);

    // Without a source table the call fails before it touches a target.
    EXPECT_FALSE(CopyCostTableTo(first, QStringLiteral("F8"), {second})) << "no source table";
    EXPECT_EQ(codes(second), QStringList{QStringLiteral("F2")});
}

// The keys carry all that a target needs: table code, row index, Ind, then the cells from column A
// up to the chosen one. The last entry is the text to write and is not compared; those before it
// must match the target's row.
TEST_F(CostTableCopyTest, ACellIsCopiedWhereIndAndTheColumnsBeforeItMatch) {
    // Source F1 row 1: Ind "A1", A "1", B "2", C "new".
    TCostTable* source = project.CostTable;
    // The row is appended behind what the table already has, so that index 1 exists.
    source->AddItem();
    source->Items(1)->fIndStr = QStringLiteral("A1");
    // SetCells and Cells take the column first and the row second.
    source->SetCells(0, 1, QStringLiteral("1"));
    source->SetCells(1, 1, QStringLiteral("2"));
    source->SetCells(2, 1, QStringLiteral("new"));
    const QStringList keys = CostTableCellKeys(*source, 1, QStringLiteral("C"));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("F1"), QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("1"),
                                 QStringLiteral("2"), QStringLiteral("new")}));
    // A column name outside the lettered ones gives an empty list, so there is nothing to paste.
    EXPECT_TRUE(CostTableCellKeys(*source, 1, QStringLiteral("序号")).isEmpty());

    // Three more units: matching row, B differs, Ind differs; one with a single row.
    model::TStructRoot* root = file.StructRoot();
    // Pass u of the loop fills targets[u + 1], because the source stands at index 0. So targets[2]
    // has one row, targets[3] differs in B ("3") and targets[4] in Ind ("B1").
    std::vector<model::TStructNode*> targets{first, second};
    const char* bTexts[] = {"2", "2", "3", "2"};
    const char* inds[] = {"A1", "A1", "A1", "B1"};
    for (int u = 0; u < 4; ++u) {
        model::TStructNode* n = u == 0 ? second : root->AddStructNode(model::saUnit);
        if (u > 0)
            targets.push_back(n);
        TCostTable* t = add(n, "F1", "费用表");
        t->AddItem();
        if (u == 1)
            continue;  // row 1 is missing
        t->AddItem();
        t->Items(1)->fIndStr = QString::fromLatin1(inds[u]);
        t->SetCells(0, 1, QStringLiteral("1"));
        t->SetCells(1, 1, QString::fromLatin1(bTexts[u]));
        t->SetCells(2, 1, QStringLiteral("old"));
    }
    // Only the second unit is counted. The source matches its own keys but adds nothing to the
    // count, and the "old" in column C does not prevent the match.
    EXPECT_EQ(CopyCostTableCellTo(first, keys, targets), 1);
    EXPECT_EQ(CostTableOf(second, QStringLiteral("F1"))->Cells(2, 1), QStringLiteral("new"));
    EXPECT_EQ(CostTableOf(targets[3], QStringLiteral("F1"))->Cells(2, 1), QStringLiteral("old")) << "B differs";
    EXPECT_EQ(CostTableOf(targets[4], QStringLiteral("F1"))->Cells(2, 1), QStringLiteral("old")) << "Ind differs";
    EXPECT_EQ(CostTableOf(targets[2], QStringLiteral("F1"))->RowCount(), 1) << "out of range: skipped";
}

TEST_F(CostTableCopyTest, ThePickTreeStartsAndAppliesToTheSameTrade) {
    // Three units: two of fee key "JZ" (one in other case) with fee data of their own.
    model::TStructNode* third = file.StructRoot()->AddStructNode(model::saUnit);
    first->BidStr = QStringLiteral("JZ");
    second->BidStr = QStringLiteral("jz");
    third->BidStr = QStringLiteral("JZ");
    second->CreateDynamicData();
    first->CreateDynamicData();
    first->TradeType = QStringLiteral("建筑工程");
    add(second, "F1", "费用表");
    // The keys have the form CostTableCellKeys gives: table F1, row 0, an empty Ind and the text
    // "x" for column A.
    TCopyCostTableDataToStructNodeDlg cell(first, {QStringLiteral("F1"), QStringLiteral("0"), QString(),
                                                   QStringLiteral("x")});
    TStructPickTree* tree = cell.lstStruct;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* rootItem = tree->topLevelItem(0);
    EXPECT_EQ(rootItem->text(TStructPickTree::colTrade), QStringLiteral("整体工程"));
    EXPECT_EQ(tree->ItemOf(first)->text(TStructPickTree::colTrade), QStringLiteral("建筑工程"));
    EXPECT_EQ(tree->ItemOf(first)->foreground(TStructPickTree::colName).color(), QColor(Qt::red));
    // Started: the same kind with the table; only rows with the table can change.
    EXPECT_TRUE(tree->IsPicked(first));
    EXPECT_TRUE(tree->IsPicked(second));
    EXPECT_FALSE(tree->IsPicked(third));
    // The pick column repeats the state as text and must follow it: the third unit reads "False"
    // below.
    EXPECT_EQ(tree->ItemOf(second)->text(TStructPickTree::colPick), QStringLiteral("True"));
    EXPECT_FALSE(tree->ItemOf(third)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(tree->IsPicked(file.StructRoot()));

    QTest::mouseClick(cell.btnSameTrade, Qt::LeftButton);
    EXPECT_EQ(tree->CheckedNodes(), (std::vector<model::TStructNode*>{first, second}))
        << "same kind and fee key with fee data of its own";
    EXPECT_EQ(tree->ItemOf(third)->text(TStructPickTree::colPick), QStringLiteral("False"));

    // The table copy starts with every unit that has a list.
    TCopyCostTableToStructNodeDlg table(first, QStringLiteral("F1"));
    // The third unit is picked here though it has no F1, since a table copy creates the table
    // where a cell copy needs it to exist.
    EXPECT_EQ(table.lstStruct->CheckedNodes(), (std::vector<model::TStructNode*>{first, second, third}));
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = dynamic_cast<TStructPickDlg*>(d);
        // Unticks the second unit, which is child 1 under the root. Going through the base dialog
        // type lets the answerer read the tree without naming the concrete dialog.
        if (dlg)
            dlg->lstStruct->SetPicked(dlg->lstStruct->NodeOf(dlg->lstStruct->topLevelItem(0)->child(1)), false);
        return int(dlg ? QDialog::Accepted : QDialog::Rejected);
    });
    EXPECT_TRUE(CopyCostTableToStructNodes(first, QStringLiteral("F2")));
    // The second unit had no F2 before, so its absence can only come from the untick; the third
    // shows that the same call did copy.
    EXPECT_FALSE(CostTableOf(second, QStringLiteral("F2"))) << "unchecked";
    EXPECT_TRUE(CostTableOf(third, QStringLiteral("F2")));
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(CopyCostTableToStructNodes(first, QStringLiteral("F2")));
    // Only the second unit can prove that cancelling copies nothing, as the third got its F2 in
    // the round before.
    EXPECT_FALSE(CostTableOf(second, QStringLiteral("F2")));
    app::SetDialogAnswerer({});
}

}  // namespace
}  // namespace qv::tools::pricing::test
