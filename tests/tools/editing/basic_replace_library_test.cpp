// "材料替换" over a real library database: the resource-library page locates the replaced
// line and gives its library entry; the enterprise page searches the user's library; both
// pages hide without a database and the enterprise page follows the file rule.

#include "app/budget_tree_list.h"
#include "app/share_data.h"
#include "documents/file_rule.h"
#include "documents/library_database.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "model/obj_data.h"
#include "model/obj_view.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/resources/basic_replace_node.h"
#include "tools/editing/resources/basic_replace_node_dlg.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Runs the replace dialog over two small library files that the fixture writes, indexes and
// publishes as the application's share data. A test first queues the answer to the dialog, then
// calls ShowBasicReplaceNodeDlg, which runs that answer and returns the chosen node or nothing.
// THost keeps the history and the tab index in plain fields, so a test can read what the dialog
// stored after it has closed, and a second opening sees what the first one left.
struct THost : IBasicReplaceHost {
    TBasicReplaceHistory History;
    int Tab = 0;
    TBasicReplaceHistory& FBasicReplaceHistory() override { return History; }
    int FBasicReplaceTabIndex() const override { return Tab; }
    void SetBasicReplaceTabIndex(int AIndex) override { Tab = AIndex; }
};

class BasicReplaceLibraryTest : public EditingTest {
protected:
    // The order matters: the project is built first, the library files and their index are written
    // next, and the share data is published last, when the index has been read back.
    void SetUp() override {
        EditingTest::SetUp();
        // After the project's classes are registered, so that they come back afterwards.
        classes = std::make_unique<qv::test::TLibraryClasses>();
        project = test_support::BuildSmallProject(file);
        unit = project.Units[0];
        cement = project.FirstRation->Nodes(1);
        // Set before TShareData is built from the system settings; the two library files below go
        // into the folder of the same name.
        system->FDataBaseSetting = QStringLiteral("数据库");
        data = std::make_unique<app::TShareData>(*system);
        const QString dir = path(QStringLiteral("数据库"));
        QDir().mkpath(dir);
        // The resource library holds the replaced line's resource; the user's library a sand.
        qv::test::TLibraryBuilder basics(model::ftBasic);
        basics.Version().ProductNo = 1;
        model::TSheetNode* page = basics.AddPage(basics.Root(), QStringLiteral("材料"));
        // The line that is not wanted comes first, so a page that merely focused its first row
        // would show C0100 and fail the test.
        basics.AddLine(page, model::saCL, QStringLiteral("C0100"), QStringLiteral("水泥 42.5"), QStringLiteral("t"), 420);
        basics.AddLine(page, model::saCL, QStringLiteral("C0111"), QStringLiteral("水泥 32.5"), QStringLiteral("t"), 330);
        ASSERT_TRUE(basics.Save(dir + QStringLiteral("/c.cls")));
        qv::test::TLibraryBuilder user(model::ftBasic);
        user.Version().ProductNo = 1;
        model::TSheetNode* upage = user.AddPage(user.Root(), QStringLiteral("自有材料"));
        user.AddLine(upage, model::saCL, QStringLiteral("U001"), QStringLiteral("中砂"), QStringLiteral("m3"), 95);
        ASSERT_TRUE(user.Save(dir + QStringLiteral("/u.cls")));
        // Each row of style 4 names a file and shares its bid with the row before it, which has
        // none: C1 joins c.cls to "人材机" and U1 joins u.cls to "企业数据".
        const struct {
            int style;
            const char* name;
            const char* bid;
            const char* file;
            const char* shortcut;
        } items[] = {{2, "人材机", "C1", "", ""}, {4, "材料库", "C1", "c.cls", "c"},
                     {3, "企业数据", "U1", "", ""}, {4, "企业材料", "U1", "u.cls", "u"}};
        for (const auto& i : items) {
            auto item = std::make_unique<documents::TDataBaseItem>(data->BudgetDataBase.get());
            item->Style = documents::TDataBaseitemType(i.style);
            item->Name = QString::fromUtf8(i.name);
            item->Bid = QString::fromUtf8(i.bid);
            item->ShortCut = QString::fromUtf8(i.shortcut);
            item->SetLocalFileName(QString::fromUtf8(i.file));
            data->BudgetDataBase->AddItem(std::move(item));
        }
        // The index is saved, the items are dropped and the index is loaded again, so the dialogs
        // work on entries read from disk and not on the objects built above.
        ASSERT_TRUE(data->SaveLibraryIndex());
        data->BudgetDataBase->ClearItems();
        data->LoadLibraryIndex(false);
        app::SetShareData(data.get());
    }
    // The global pointer is cleared before the share data it points to is destroyed. The library
    // classes go before the base fixture, in the reverse order of SetUp.
    void TearDown() override {
        app::SetShareData(nullptr);
        data.reset();
        classes.reset();
        EditingTest::TearDown();
    }
    std::unique_ptr<qv::test::TLibraryClasses> classes;
    documents::TProjectFile file;
    test_support::TSmallProject project;
    // Both pointers look into the project tree and own nothing.
    TStructNode* unit = nullptr;
    TObjectNode* cement = nullptr;
    std::unique_ptr<app::TShareData> data;
};

TEST_F(BasicReplaceLibraryTest, LibraryPagesLocateSearchAndGiveTheEntry) {
    THost host;
    // The resource page opens on the replaced line's library entry.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        EXPECT_TRUE(dlg->pgc1->isTabVisible(TBasicReplaceNodeDlg::TabRCJ));
        EXPECT_TRUE(dlg->pgc1->isTabVisible(TBasicReplaceNodeDlg::TabUser));
        EXPECT_EQ(dlg->pgc1->currentIndex(), TBasicReplaceNodeDlg::TabRCJ);
        // The entry is tested for null inside the expectation, so a page that located nothing
        // fails the test without crashing it.
        documents::TDataIndexItem* e = dlg->DataBaseViewDlg1->FocusedListEntry();
        EXPECT_TRUE(e && e->Code == QStringLiteral("C0111"));
        // The frame's own add and replace controls are not offered.
        EXPECT_TRUE(dlg->DataBaseViewDlg1->BtnAddInfo->isHidden());
        EXPECT_TRUE(dlg->DataBaseViewDlg1->BtnRepBasic->isHidden());
        // OK is pressed without touching the list, so the node returned below can only come from
        // the row the page located itself.
        dlg->btnOK->click();
        return d->result();
    }});
    std::unique_ptr<TObjectNode> node = ShowBasicReplaceNodeDlg(cement, unit, &host, true);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->View->GetCode(), QStringLiteral("C0111"));
    // 330 is the price the library gives C0111; the neighbouring C0100 would give 420.
    EXPECT_DOUBLE_EQ(node->Data()->Price, 330);
    EXPECT_EQ(host.History.Count(), 1);

    // The enterprise page searches the user's library only.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        dlg->pgc1->setCurrentIndex(TBasicReplaceNodeDlg::TabUser);
        // "砂" occurs only in "中砂" of u.cls, so one row is expected and the two cements of c.cls
        // stay out.
        dlg->edtKey->setText(QStringLiteral("砂"));
        dlg->btnSearch->click();
        libraries::TDataBaseViewDlg* f = dlg->DataBaseViewDlg2;
        EXPECT_EQ(f->ListRowCount(), 1);
        // Taking the first row of an empty list is not allowed, so a failed search is reported by
        // the expectation above and the focus step is skipped.
        if (f->ListRowCount() == 1)
            f->lstDBBasicList->SetFocusedNode(f->ListRows().first());
        // An empty key leaves the list as it is.
        dlg->edtKey->clear();
        dlg->btnSearch->click();
        EXPECT_EQ(f->ListRowCount(), 1);
        dlg->btnOK->click();
        return d->result();
    }});
    node = ShowBasicReplaceNodeDlg(cement, unit, &host, false);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->View->GetCode(), QStringLiteral("U001"));
    // The dialog wrote its last page back to the host, which started with 0.
    EXPECT_EQ(host.Tab, TBasicReplaceNodeDlg::TabUser);
}

TEST_F(BasicReplaceLibraryTest, TheFileRuleNamesAndHidesThePages) {
    // The rule's entry 2 belongs to the resource page and entry 3 to the enterprise page. Both are
    // changed before the dialog is created, and the database is present, so only the rule can hide
    // the page.
    file.FileRule->PageNames[2].Name = QStringLiteral("材料库");
    file.FileRule->PageNames[3].Shown = false;
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        EXPECT_EQ(dlg->pgc1->tabText(TBasicReplaceNodeDlg::TabRCJ), QStringLiteral("材料库"));
        EXPECT_FALSE(dlg->pgc1->isTabVisible(TBasicReplaceNodeDlg::TabUser));
        // Nothing focused in the frame: nothing chosen.
        dlg->DataBaseViewDlg1->lstDBBasicList->SetFocusedNode(0);
        dlg->btnOK->click();
        return d->result();
    }});
    // Neither a replaced line nor a host is passed, and the dialog must still open; closing it
    // with OK then gives an empty pointer.
    EXPECT_FALSE(ShowBasicReplaceNodeDlg(nullptr, unit, nullptr, false));
}

}  // namespace
}  // namespace qv::tools::editing::test
