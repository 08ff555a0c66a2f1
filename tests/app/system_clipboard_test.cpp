// Rows copied in one open project paste into another through the desktop's clipboard.

#include "app/system/system_clipboard.h"

#include "documents/files/project_file.h"
#include "model/storage/budget_clipboard.h"
#include "model/interfaces/node_interfaces.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace qv::app::test {
namespace {

using model::TObjectNode;

// The default clipboard backend is shared by the whole process, so it is saved before the system
// clipboard is installed and put back after each test.
class SystemClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        FOld = model::TModelDocument::DefaultClipboardBackend();
        // Installed before a test creates its projects, so that they work with this backend.
        InstallSystemClipboard();
        // Rows or text left by an earlier test would otherwise still be on the desktop's
        // clipboard.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { model::TModelDocument::SetDefaultClipboardBackend(FOld); }

private:
    model::IClipboardBackend* FOld = nullptr;
};

QString codeOf(const TObjectNode* node) { return node->View->Code; }

TEST_F(SystemClipboardTest, ABillCopiedInOneProjectPastesIntoAnother) {
    documents::TProjectFile source, target;
    const test_support::TSmallProject a = test_support::BuildSmallProject(source);
    const test_support::TSmallProject b = test_support::BuildSmallProject(target);
    // The code is kept in the view and in the data; both are set so that they agree whichever one
    // the copy is taken from.
    a.FirstBill->View->Code = a.FirstBill->FData->Code = QStringLiteral("COPIED-1");
    a.FirstRation->View->Code = a.FirstRation->FData->Code = QStringLiteral("COPIED-R");

    model::TBudgetClipboard* copy = source.Clipboard();
    // The clipboard object collects nodes until it is cleared, so the copy starts from an empty
    // list.
    copy->ClearNodes();
    copy->AddNode(a.FirstBill);
    ASSERT_TRUE(copy->CopyToClipboard());
    // The rows are on the desktop's clipboard under their format's own type.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-quantiva-TObjectNode_Profile")));

    model::TBudgetClipboard* paste = target.Clipboard();
    ASSERT_TRUE(paste->HasFormat());
    // Ordinary rows and analysis rows are separate formats, and only the first is on the
    // clipboard.
    EXPECT_FALSE(paste->HasAnalyseFormat());
    ASSERT_TRUE(paste->PasteFromClipboard());
    ASSERT_EQ(paste->Holder()->NodeCount(), 1);
    TObjectNode* page = b.FirstBill->ParentNode();
    const int before = page->NodeCount();
    // The pasted node belongs to the clipboard's holder, so a clone goes into the project and the
    // holder keeps its own.
    page->AddNode(paste->Holder()->Nodes(0)->Clone());
    ASSERT_EQ(page->NodeCount(), before + 1);
    // The new node is added at the end, so its index is the count from before.
    TObjectNode* pasted = page->Nodes(before);
    // The project gives the new bill its next sequence number after the copied code.
    EXPECT_TRUE(codeOf(pasted).startsWith(QStringLiteral("COPIED-1"))) << codeOf(pasted).toStdString();
    ASSERT_EQ(pasted->NodeCount(), a.FirstBill->NodeCount());
    EXPECT_EQ(codeOf(pasted->Nodes(0)), QStringLiteral("COPIED-R"));
    EXPECT_EQ(pasted->Nodes(0)->NodeCount(), a.FirstRation->NodeCount());
    // The line is also found from the root of the target's structure, so the rows really hang in
    // the project's tree.
    EXPECT_TRUE(test_support::LineCodes(target.StructRoot())
                    .contains(QStringLiteral("1/1/") + codeOf(pasted) + QStringLiteral("/COPIED-R")));

    // Another program copying text takes the rows off the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("别的内容"));
    EXPECT_FALSE(paste->HasFormat());
    // The earlier paste succeeded, but its rows are not offered again: each paste reads the
    // clipboard afresh.
    EXPECT_FALSE(paste->PasteFromClipboard());
}

TEST_F(SystemClipboardTest, TheNodeInterfaceCopiesOntoTheSystemClipboard) {
    // The entry scripts and plug-ins call on a node.
    documents::TProjectFile source, target;
    const test_support::TSmallProject a = test_support::BuildSmallProject(source);
    test_support::BuildSmallProject(target);
    // Called through the interface pointer, so this covers the interface's own entry and not the
    // clipboard object used above.
    model::IObjectNode* bill = a.FirstBill;
    ASSERT_TRUE(bill->CopyToClipboard());
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(
        ClipboardMimeType(model::ClipboardFormatName(model::ftPro, false))));
    ASSERT_TRUE(target.Clipboard()->PasteFromClipboard());
    ASSERT_EQ(target.Clipboard()->Holder()->NodeCount(), 1);
    // The code is unchanged here because the node is still in the holder; the sequence number is
    // added only when a bill goes into a project.
    EXPECT_EQ(codeOf(target.Clipboard()->Holder()->Nodes(0)), codeOf(a.FirstBill));
}

TEST_F(SystemClipboardTest, DamagedClipboardBytesPasteNothing) {
    documents::TProjectFile target;
    test_support::BuildSmallProject(target);
    auto* data = new QMimeData;
    // The length is given explicitly: two control bytes and seven letters make 9.
    data->setData(ClipboardMimeType(QStringLiteral("TObjectNode_Profile")), QByteArray("\x02\x05garbage", 9));
    // The clipboard takes ownership of the data object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(data);
    // The format check goes by the type alone, so damaged rows still count as present; it is the
    // paste that reads the bytes and refuses them.
    EXPECT_TRUE(target.Clipboard()->HasFormat());
    EXPECT_FALSE(target.Clipboard()->PasteFromClipboard());
}

}  // namespace
}  // namespace qv::app::test
