// The host's library lookup over the real library database and a library file built in
// code: the entry comes as a new node the script owns and may hand to a tree.

#include "documents/library/library_database.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "tests/scripting/script_test_util.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace qv::scripting::test {
namespace {

// The script raises on a miss of '1-1' or a hit on '9-9', and Run hands an exception back as text,
// so an empty result means both lookups went right and AddNode took the node.
TEST(ScriptLibraryLookup, FetchesANodeTheScriptHandsToATree) {
    TProjectHost h;
    documents::TBudgetDataBase db;
    db.AppDir = h.Site.Dirs.AppDir;
    db.DataBaseDir = QStringLiteral("数据库");
    ASSERT_TRUE(QDir(h.Site.Dirs.AppDir).mkpath(QStringLiteral("数据库")));
    // Save below writes into this folder, so mkpath has to come first; the item later names the
    // same file by its bare name, r.deks.
    const QString path = db.GetDataBaseDir() + QStringLiteral("/r.deks");
    {
        qv::test::TLibraryClasses classes;
        qv::test::TLibraryBuilder lib(model::ftRation);
        model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("土方"));
        lib.AddLine(page, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"), QStringLiteral("m3"), 25.5);
        ASSERT_TRUE(lib.Save(path));
    }
    auto item = std::make_unique<documents::TDataBaseItem>();
    item->SetLocalFileName(QStringLiteral("r.deks"));
    item->Bid = QStringLiteral("12");
    // The database takes the item over as a unique_ptr; raw is kept because item is empty after
    // the move.
    documents::TDataBaseItem* raw = db.AddItem(std::move(item));
    ASSERT_TRUE(raw->LoadDataIndex());
    h.Site.Db = &db;
    h.Host->Context.CurrentStructNode = h.Project.Units[0];
    model::TObjectNode* page = h.Project.Units[0]->GetSheetNodes(0);
    // Doubles as the index of the appended node: with 3 nodes before, the count becomes 4 and the
    // new node is Nodes(3).
    const int before = page->NodeCount();
    EXPECT_EQ(h.Run(QStringLiteral(
                  "var n: TObjectNode; begin n := GetObjectNodeInBudgetDataBaseByCode('1-1', '');"
                  " if n = nil then raise Exception.Create('nil');"
                  " if GetObjectNodeInBudgetDataBaseByCode('9-9', '') <> nil then raise Exception.Create('9-9');"
                  " CurrentStructNode.SheetNodes[0].AddNode(n); end."))
                  .toStdString(),
              "");
    ASSERT_EQ(page->NodeCount(), before + 1);
    EXPECT_TRUE(page->Nodes(before)->View->GetName().contains(QStringLiteral("挖土方")));
}

}  // namespace
}  // namespace qv::scripting::test
