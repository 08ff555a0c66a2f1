// The main window's structure selector over a real project window: entries in tree order with
// their texts, choosing an entry selects the node in the window, a click in the window's tree
// reselects the entry (message 1230), "上一个"/"下一个" with their end warnings and the
// rights of a cloud project.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/struct_selector.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "tests/project_window/main_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

class StructSelectorTest : public test::MainWindowFlowTest {
protected:
    // A whole project with two units and, under the second, `trades` trade projects.
    TProjectChildwin* open(const std::function<void(documents::TProjectFile&)>& shape = {}, int trades = 0) {
        documents::TProjectFile file;
        test_support::TSmallProject p = test_support::BuildSmallProject(file);
        file.StructRoot()->Codeid = QStringLiteral("ROOTCODE");
        p.Units[0]->Codeid = QStringLiteral("U1");
        p.Units[1]->Codeid = QStringLiteral("单位工程编号");
        p.Units[1]->BuildingCount = 2;
        for (int i = 0; i < trades; ++i) {
            model::TStructNode* t = p.Units[1]->AddStructNode(model::saPro);
            t->Codeid = QStringLiteral("T%1").arg(i);
            t->View->Name = QStringLiteral("专业%1").arg(i);
        }
        if (shape)
            shape(file);
        const QString path = docPath(QStringLiteral("结构.yss"));
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));
        EXPECT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
        app::InstallStructSelectorHooks();
        app::InstallStructSelector(*main);
        selector = app::StructSelectorOf(*main);
        selector->FillStructureCombo();
        return qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
    }
    QComboBox* combo() const { return main->Menus().tbxcmbxtmStructList; }
    QStringList texts() const {
        QStringList out;
        for (int i = 0; i < combo()->count(); ++i)
            out << combo()->itemText(i);
        return out;
    }
    void SetUp() override {
        MainWindowFlowTest::SetUp();
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& text) {
            warnings << text;
            return false;
        });
    }
    void TearDown() override {
        app::SetMessageAnswerer({});
        MainWindowFlowTest::TearDown();
    }
    app::TStructSelector* selector = nullptr;
    QStringList warnings;
};

TEST_F(StructSelectorTest, EntriesInTreeOrderWithoutTotalsWhenTheProjectHidesThem) {
    open([](documents::TProjectFile& f) { f.FileRule->HideStructTotal = true; });
    // Codes cut or padded to four characters, the building count of 2 before the name.
    const QStringList t = texts();
    ASSERT_EQ(t.size(), 3);
    EXPECT_TRUE(t.at(0).startsWith(QStringLiteral("ROOT"))) << t.at(0).toStdString();
    EXPECT_FALSE(t.at(0).startsWith(QStringLiteral("ROOTC")));
    EXPECT_EQ(t.at(1), QStringLiteral("U1  单位工程1"));
    EXPECT_EQ(t.at(2), QStringLiteral("单位工程2×单位工程2"));
    EXPECT_EQ(combo()->maxVisibleItems(), 3);
}

TEST_F(StructSelectorTest, EntriesShowTheirTotals) {
    open();
    // Nothing is calculated yet: every total is 0 in the general number format.
    EXPECT_EQ(texts().at(1), QStringLiteral("U1  单位工程1 0"));
    EXPECT_EQ(texts().at(2), QStringLiteral("单位工程2×单位工程2 0"));
}

TEST_F(StructSelectorTest, ChoosingAnEntrySelectsItsNodeAndATreeClickReselects) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    auto* file = dynamic_cast<documents::TProjectFile*>(w->Document()->BaseFile());
    model::TStructNode* unit2 = file->StructRoot()->GetStructNodes(1);
    combo()->setCurrentIndex(2);
    EXPECT_EQ(file->CurrentStructNode(), unit2);
    EXPECT_EQ(main->FStructIndex, 2);
    // A click on the first unit in the window's own tree: the list follows.
    QTreeWidgetItem* rootItem = w->tvStructTree->topLevelItem(0);
    ASSERT_TRUE(rootItem && rootItem->childCount() >= 1);
    w->tvStructTree->setCurrentItem(rootItem->child(0));
    EXPECT_EQ(file->CurrentStructNode(), file->StructRoot()->GetStructNodes(0));
    EXPECT_EQ(combo()->currentIndex(), 1);
    EXPECT_EQ(main->FStructIndex, 1);
}

TEST_F(StructSelectorTest, NextAndPreviousStopAtTheEndsWithAWarning) {
    open();
    combo()->setCurrentIndex(0);
    selector->act_MoveNextExecute();
    selector->act_MoveNextExecute();
    EXPECT_EQ(combo()->currentIndex(), 2);
    EXPECT_TRUE(warnings.isEmpty());
    selector->act_MoveNextExecute();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("当前已是最后一个可移动节点,无法再向下移动")});
    selector->act_MovePrevExecute();
    selector->act_MovePrevExecute();
    EXPECT_EQ(combo()->currentIndex(), 0);
    selector->act_MovePrevExecute();
    EXPECT_EQ(warnings.value(1), QStringLiteral("当前已是第一个可移动节点,无法再向上移动."));
}

TEST_F(StructSelectorTest, ACloudProjectSkipsNodesWithoutRightsAndRefusesThem) {
    TProjectChildwin* w = open([](documents::TProjectFile& f) {
        f.Version->IsCloudProject = true;
        f.StructRoot()->CreateJointClass()->Powers = 0x02;
        f.StructRoot()->GetStructNodes(0)->CreateJointClass()->Powers = 0x01;  // read only
        // The second unit: no collaboration record.
    }, 1);
    ASSERT_TRUE(w);
    ASSERT_EQ(combo()->count(), 4);
    // The trade project under unit 2 carries the rights of 0x10.
    auto* file = dynamic_cast<documents::TProjectFile*>(w->Document()->BaseFile());
    model::TStructNode* trade = file->StructRoot()->GetStructNodes(1)->GetStructNodes(0);
    trade->CreateJointClass()->Powers = 0x10;
    warnings.clear();  // what opening a cloud project without a sign-in tells
    combo()->setCurrentIndex(0);
    selector->act_MoveNextExecute();  // past the read-only unit and the unit without a record
    EXPECT_EQ(combo()->currentIndex(), 3);
    selector->act_MoveNextExecute();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("当前已是最后一个可移动节点,无法再向下移动")});
    // Choosing a node without rights: refused, the list goes back.
    combo()->setCurrentIndex(1);
    EXPECT_EQ(warnings.value(1), QStringLiteral("您无权调用此专业功能！"));
    EXPECT_EQ(combo()->currentIndex(), 3);
}

TEST_F(StructSelectorTest, AtMostTwentyEntriesShowAtOnce) {
    open({}, 22);
    EXPECT_EQ(combo()->count(), 25);
    EXPECT_EQ(combo()->maxVisibleItems(), 20);
    EXPECT_EQ(app::VisibleStructEntries(3), 3);
}

}  // namespace
}  // namespace qv::project_window
