// A document window's scripts over the real project document.

#include "app/base_childwin.h"
#include "app/child_document.h"
#include "documents/cost_table.h"
#include "documents/macro_list.h"
#include "documents/project_file.h"
#include "model/obj_view.h"
#include "model/struct_node.h"
#include "scripting/pascal_script.h"
#include "scripting/script_host.h"
#include "tests/app/childwin_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

namespace qv::app {
namespace {

class WindowScriptTest : public test::ChildwinTest {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        window = new TBaseChildwin();
        window->DocumentKind = 1;
        auto file = std::make_unique<documents::TProjectFile>();
        project = test_support::BuildSmallProject(*file);
        window->AttachFile(std::make_unique<TFileDocument>(std::move(file)));
    }
    void TearDown() override {
        window->Document()->SetModified(false);
        delete window;
        ChildwinTest::TearDown();
    }
    TBaseChildwin* window = nullptr;
    test_support::TSmallProject project;
};

// The project's script event is the window's host: the table's script writes its cells.
TEST_F(WindowScriptTest, CostTableScriptRunsThroughTheWindow) {
    documents::TCostTable* table = project.CostTable;
    table->UseScript = true;
    table->Script = {QStringLiteral("begin CurrentCostTable.Cells[0, 0] := CurrentStructNode.View.GetName; end.")};
    table->Calculate();
    EXPECT_EQ(table->Cells(0, 0), QStringLiteral("单位工程1"));
}

TEST_F(WindowScriptTest, MacroSeesTheWindowDocument) {
    documents::TMacroItem item;
    item.Caption = QStringLiteral("改名");
    item.Script.Assign(QStringList{QStringLiteral(
        "begin if CurrentMacroItem.Caption <> '改名' then raise Exception.Create('item');"
        " BaseFile.StructRoot.StructNodes[0].View.SetName('改过'); BaseChildWin.SetModified(True); end.")});
    EXPECT_TRUE(window->RunMacroScript(&item, nullptr));
    EXPECT_EQ(project.Units[0]->View->GetName(), QStringLiteral("改过"));
    EXPECT_TRUE(window->IsModified());
    EXPECT_EQ(window->PascalScript().Name, QStringLiteral("budget scripter"));
}

}  // namespace
}  // namespace qv::app
