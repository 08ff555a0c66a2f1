#pragma once
// What the tests of the resource summary page share: a summary's line by code, and the page
// of the real window shown through its tab.

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_node.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/basic_list_page.h"
#include "tests/project_window/project_window_fixture.h"

#include <QTabBar>
#include <gtest/gtest.h>

namespace qv::project_window::test {

// The line of a code with consumption in a summary; null when none.
inline model::TBasicItem* lineOf(model::TBasicList* AList, const QString& ACode) {
    return test_support::SummaryLineOf(AList, ACode);
}

// The small project of tests/support with the first unit's summary, every line priced by
// itself (not from its analysis).
class BasicListTest : public ::testing::Test {
protected:
    void SetUp() override {
        small = test_support::BuildSmallProject(file);
        unit = small.Units[0];
        list = model::SummaryOf(unit);
        ASSERT_TRUE(list);
        for (int i = 0; i < list->GetItemCount(); ++i)
            list->GetItems(i)->Split = false;
    }
    // What the page's rules know of the window, with AUnit (the first unit by default) selected.
    TBasicEditContext context(model::TStructNode* AUnit = nullptr) {
        TBasicEditContext c;
        c.File = &file;
        c.Unit = AUnit ? AUnit : unit;
        return c;
    }
    documents::TProjectFile file;
    test_support::TSmallProject small;
    model::TStructNode* unit = nullptr;
    model::TBasicList* list = nullptr;
};

// The page helpers (showBasicList, rowOfCode) are the window fixture's.
using BasicListWindowTest = ProjectWindowTest;

}  // namespace qv::project_window::test
