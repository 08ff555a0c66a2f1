// Message 1324 of kind 2 in the real project window: the resource page of the unit that holds
// the item comes up on its row; an item no summary holds any more is not found.

#include "documents/files/project_file.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/messages/messages.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "tests/project_window/project_window_fixture.h"

#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

class LocateBasicItemTest : public test::ProjectWindowTest {
protected:
    static qintptr locate(TProjectChildwin* w, void* AObject) {
        messages::TLocateObjectRecord record;
        record.Object = AObject;
        record.Kind = 2;
        return messages::SendMessage(w, messages::WM_LOCATE_OBJECT, 0, reinterpret_cast<qintptr>(&record));
    }
};

TEST_F(LocateBasicItemTest, TheUnitsResourcePageComesUpOnTheItem) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("定位材料.yss")));
    ASSERT_TRUE(w);
    model::TStructRoot* root = w->ProFile()->StructRoot();
    model::TBasicList* whole = model::SummaryOf(root);
    ASSERT_TRUE(whole && whole->GetItemCount() > 1);
    model::TBasicItem* item = whole->GetItems(whole->GetItemCount() - 1);
    ASSERT_NE(w->CurrentNotebookPage(), QStringLiteral("BasicList"));

    EXPECT_EQ(locate(w, item), 1);
    EXPECT_EQ(w->SelectedStructNode(), static_cast<model::TStructNode*>(root));
    EXPECT_EQ(w->CurrentNotebookPage(), QStringLiteral("BasicList"));
    EXPECT_EQ(w->BasicListPage()->FocusedItem(), item);

    // An item that no summary holds is not found.
    int stranger = 0;
    EXPECT_EQ(locate(w, &stranger), 0);
    EXPECT_EQ(w->BasicListPage()->FocusedItem(), item);
}

}  // namespace
}  // namespace qv::project_window
