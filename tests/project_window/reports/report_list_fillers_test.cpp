// The report-list fillers over a project's stored reports.

#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "reports/dialogs/report_list_fillers.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::reports {
namespace {

// Runs the fillers over one shared report list and reads the grid back to see which rows appear,
// how they nest and which report a row stands for. SetUp replaces the fixture project's reports
// with seven of its own: names with a leading "*" are headings, and the reports behind one form
// its group. The tests call a filler, which refills the same grid, and compare the result of
// names() or the returned group list.
class ReportFillersTest : public ::testing::Test {
protected:
    void SetUp() override {
        small = test_support::BuildSmallProject(file);
        list = file.ReportList.get();
        list->ClearItems();
        for (const char* name : {"总说明", "*封面", "封面一", "封面二", "*汇总", "单位汇总"})
            add(QString::fromUtf8(name), model::saUnit);
        // A heading of another level, last in the list: the unit listings must leave it out, so
        // seven reports are stored and six are expected.
        add(QStringLiteral("*项目"), model::saRoot);
        grid.setColumnCount(6);
    }
    void add(const QString& AName, model::TAttrib ALevel) {
        documents::TReportItem* r = list->AddItem();
        r->Name = AName;
        r->Level = ALevel;
    }
    QStringList names() {
        // The iterator goes depth first and a row with a parent gets two blanks in front, so one
        // flat list checks both order and nesting.
        QStringList out;
        for (QTreeWidgetItemIterator it(&grid); *it; ++it)
            out << ((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(1);
        return out;
    }
    documents::TProjectFile file;
    test_support::TSmallProject small;
    documents::TReportList* list = nullptr;
    QTreeWidget grid;
};

TEST_F(ReportFillersTest, GroupedFlatAndOneGroup) {
    FillReportList(list, &grid, model::saUnit, false);
    EXPECT_EQ(names(), (QStringList{"总说明", "*封面", "  封面一", "  封面二", "*汇总", "  单位汇总"}));
    FillReportList(list, &grid, model::saUnit, true);
    EXPECT_EQ(grid.topLevelItemCount(), 6);
    // The heading is found whatever the letter case; the last group runs to the end.
    list->GetItems(1)->Name = QStringLiteral("*Cover");
    FillReportGroup(list, &grid, model::saUnit, QStringLiteral("COVER"));
    EXPECT_EQ(names(), (QStringList{"封面一", "封面二"}));
    FillReportGroup(list, &grid, model::saUnit, QStringLiteral("汇总"));
    EXPECT_EQ(names(), (QStringList{"单位汇总"}));
    EXPECT_EQ(ReportOfRow(grid.topLevelItem(0)), list->GetItems(5));
}

TEST_F(ReportFillersTest, GroupsOfAKindAndOfTheParentsKind) {
    QStringList groups;
    model::TStructNode* node = small.Units[0];
    // The node goes in and out: it stays the unit here because the unit level has groups itself.
    GetReportGroups(list, model::saUnit, groups, node);
    EXPECT_EQ(groups, (QStringList{"封面", "汇总"}));
    EXPECT_EQ(node, small.Units[0]);
    // A trade without groups of its own shows its unit's, and the node becomes the unit.
    model::TStructNode* trade = small.Units[0]->AddStructNode(model::saPro);
    node = trade;
    GetReportGroups(list, model::saPro, groups, node);
    EXPECT_EQ(groups, (QStringList{"封面", "汇总"}));
    EXPECT_EQ(node, small.Units[0]);
}

}  // namespace
}  // namespace qv::reports
