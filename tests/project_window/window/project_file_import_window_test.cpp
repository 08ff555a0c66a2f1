// The project-file import window over the real project window and main window: "从其他工程导入..."
// opens it beside the project (and refuses a second one), the main window keeps its documents
// while it shows, and its page import, double-click copy, matching import and search act on
// the project window that is active.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/grid/struct_tree_fill.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "exchange/project_file/import_project_file_dlg.h"
#include "exchange/project_file/source_project.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/project_childwin.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/main_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;

class ProjectFileImportWindowTest : public test::MainWindowFlowTest {
protected:
    void SetUp() override {
        MainWindowFlowTest::SetUp();
        if (!app::ShareData()) {
            data = std::make_unique<app::TShareData>(*system);
            app::SetShareData(data.get());
        }
        // As the program's wiring fills it.
        app::MainDlgHooks().IsProjectImportShowing = [] { return exchange::IsImportProjectFileShowing(); };
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& AText) {
            messages << AText;
            return true;
        });
    }
    void TearDown() override {
        if (exchange::IsImportProjectFileShowing())
            exchange::ImportProjectFileDlg()->close();
        delete exchange::ImportProjectFileDlg();
        app::SetDialogAnswerer({});
        app::SetMessageAnswerer({});
        MainWindowFlowTest::TearDown();
        if (data) {
            app::SetShareData(nullptr);
            data.reset();
        }
    }
    QString saveProject(const QString& AName, const std::function<void(test_support::TSmallProject&)>& AChange = {}) {
        documents::TProjectFile file;
        test_support::TSmallProject p = test_support::BuildSmallProject(file);
        if (AChange)
            AChange(p);
        const QString path = docPath(AName);
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0)) << file.LastError.toStdString();
        return path;
    }
    TProjectChildwin* openProject(const QString& APath) {
        if (!main->Routines().OpenDocumentFile(APath, false, false))
            return nullptr;
        auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
        if (w) {
            main->show();
            w->ProcessQueued();
        }
        return w;
    }
    QAction* action(TProjectChildwin* w, const char* AName) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(AName));
    }
    // "从其他工程导入..." with ASource chosen in the open dialog.
    exchange::TImportProjectFileDlg* openImport(TProjectChildwin* w, const QString& ASource) {
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(ASource);
            return int(QDialog::Accepted);
        });
        QAction* a = action(w, "actBudget_ImportFromProject");
        EXPECT_TRUE(a && a->isEnabled());
        if (a)
            a->trigger();
        app::SetDialogAnswerer({});
        return exchange::IsImportProjectFileShowing() ? exchange::ImportProjectFileDlg() : nullptr;
    }
    static QPushButton* button(exchange::TImportProjectFileDlg* d, const char* AAction) {
        d->UpdateActions();
        return d->findChild<QPushButton*>(QStringLiteral("btn_") + QString::fromLatin1(AAction));
    }
    static QTreeWidgetItem* itemOf(QTreeWidget* ATree, const TObjectNode* ANode) {
        for (QTreeWidgetItemIterator it(ATree); *it; ++it)
            if (app::TreeItemNode(*it) == ANode)
                return *it;
        return nullptr;
    }
    static QTreeWidgetItem* rowOfCode(QTreeWidget* AList, const QString& ACode) {
        for (QTreeWidgetItemIterator it(AList); *it; ++it)
            if ((*it)->text(1) == ACode)
                return *it;
        return nullptr;
    }
    static QStringList codes(const TObjectNode* AParent) {
        QStringList s;
        for (int i = 0; i < AParent->NodeCount(); ++i)
            s << AParent->Nodes(i)->View->GetCode();
        return s;
    }

    std::unique_ptr<app::TShareData> data;
    QStringList messages;
};

TEST_F(ProjectFileImportWindowTest, OpensBesideTheProjectOnceAndHoldsTheMainWindowsDocuments) {
    const QString source = saveProject(QStringLiteral("源.yss"));
    TProjectChildwin* other = openProject(saveProject(QStringLiteral("其他.yss")));
    TProjectChildwin* w = openProject(saveProject(QStringLiteral("目标.yss")));
    ASSERT_TRUE(w && other);
    w->FocusNode(w->ActiveSheetNode()->Nodes(0));
    // Reached from the bill grid's "功能菜单" as from the action list.
    auto* tools = w->findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions"));
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->actions().contains(action(w, "actBudget_ImportFromProject")));
    EXPECT_EQ(w->actlst1->Category(action(w, "actBudget_ImportFromProject")), QStringLiteral("3、工程量项目"));

    exchange::TImportProjectFileDlg* d = openImport(w, source);
    ASSERT_TRUE(d) << messages.join(u'|').toStdString();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("工程文件导入 源文件 ") + source);
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->parentWidget(), app::MainWindow());
    EXPECT_TRUE(w->IsModified());
    // The target page is selected, the source's first page shows its rows.
    EXPECT_EQ(d->SelectedTarget(), w->ActiveSheetNode());
    ASSERT_TRUE(d->SelectedSource() && d->SelectedSource()->NodeType == model::ntSheet);
    EXPECT_EQ(d->lstLoadInfo->topLevelItemCount(), 2);

    // A second import while it shows is refused.
    messages.clear();
    action(w, "actBudget_ImportFromProject")->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("工程导入窗口已打开。")});

    // The main window keeps the project in front meanwhile.
    messages.clear();
    const int otherIndex = other->GetWindowListIndex();
    ASSERT_GE(otherIndex, 0);
    main->Menus().tbxtlbrWinList->actions().at(otherIndex)->trigger();
    EXPECT_EQ(main->ActiveDocWidget(), w);
    EXPECT_TRUE(messages.contains(QStringLiteral("工程导入窗口正在打开中，不能切换到其他文件")))
        << messages.join(u'|').toStdString();

    // Closing lets the source project go; the next opening loads the file anew.
    d->close();
    EXPECT_FALSE(exchange::IsImportProjectFileShowing());
    EXPECT_EQ(d->Source().File(), nullptr);
    d = openImport(w, source);
    ASSERT_TRUE(d);
    EXPECT_NE(d->Source().File(), nullptr);
    EXPECT_TRUE(exchange::HideImportProjectFile());
    EXPECT_FALSE(exchange::IsImportProjectFileShowing());
}

TEST_F(ProjectFileImportWindowTest, PageImportDoubleClickAndMatchingImportActOnTheProjectWindow) {
    // The source: its first page's first bill has a second norm item.
    const QString source = saveProject(QStringLiteral("源.yss"), [](test_support::TSmallProject& p) {
        std::unique_ptr<TObjectNode> r = p.FirstRation->Clone();
        r->View->Code = QStringLiteral("ZC001");
        p.FirstBill->AddNode(std::move(r));
    });
    TProjectChildwin* w = openProject(saveProject(QStringLiteral("目标.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    ASSERT_TRUE(page);
    w->FocusNode(page->Nodes(0));
    exchange::TImportProjectFileDlg* d = openImport(w, source);
    ASSERT_TRUE(d);

    // The root selected: refused.
    messages.clear();
    d->tvStruct->setCurrentItem(d->tvStruct->topLevelItem(0));
    QPushButton* all = button(d, "act_impoarAll");
    ASSERT_TRUE(all && all->isEnabled());
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("只能导入分部分项与技术措施!")});

    // The search: "zc" finds ZC001 in the code column; no second hit.
    d->edtkeyword->setText(QStringLiteral("zc"));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_act_find")), Qt::LeftButton);
    ASSERT_TRUE(d->lstLoadInfo->currentItem());
    EXPECT_EQ(d->lstLoadInfo->currentItem()->text(1), QStringLiteral("ZC001"));
    EXPECT_EQ(d->lstLoadInfo->currentColumn(), 1);
    ASSERT_TRUE(d->actFind_Next->isEnabled());
    messages.clear();
    d->actFind_Next->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("查找结束")});

    // Double-click on the found norm item with the grid on the target's first norm item: it
    // goes in before that norm item.
    TObjectNode* bill = page->Nodes(0);
    TObjectNode* ration = bill->Nodes(0);
    const QString before = ration->View->GetCode();
    w->FocusNode(ration);
    ASSERT_EQ(w->FocusedNode(), ration);
    w->SetModified(false);
    QTreeWidgetItem* row = rowOfCode(d->lstLoadInfo, QStringLiteral("ZC001"));
    ASSERT_TRUE(row);
    d->lstLoadInfo->setCurrentItem(row);
    d->lstLoadInfo->scrollToItem(row);
    QApplication::processEvents();
    const QRect at = d->lstLoadInfo->visualItemRect(row);
    ASSERT_TRUE(d->lstLoadInfo->viewport()->rect().contains(at.center()));
    QTest::mouseClick(d->lstLoadInfo->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(d->lstLoadInfo->viewport(), Qt::LeftButton, {}, at.center());
    EXPECT_EQ(codes(bill), QStringList({QStringLiteral("ZC001"), before}));
    EXPECT_TRUE(w->IsModified());

    // "清单匹配导入": an emptied bill of the page takes the first source bill's content.
    TObjectNode* second = page->Nodes(1);
    while (second->NodeCount() > 0)
        second->DeleteNode(0);
    w->LoadSheetNodeToTreeList(page);
    d->tvStruct->setCurrentItem(itemOf(d->tvStruct, page));
    d->chkName->setChecked(true);
    d->chkIndStr->setChecked(true);
    QPushButton* byBill = button(d, "act_importByBill");
    ASSERT_TRUE(byBill && byBill->isEnabled());
    QTest::mouseClick(byBill, Qt::LeftButton);
    EXPECT_EQ(d->lblMsg->text(), QStringLiteral("导入完成。"));
    EXPECT_TRUE(d->pb1->isHidden());
    // The fixture's bills share their name: the first source bill is the match.
    EXPECT_EQ(codes(second), QStringList({QStringLiteral("A1-111"), QStringLiteral("ZC001")}));
    EXPECT_FALSE(w->ProFile()->Undoing || w->ProFile()->Pasteing);

    // "分部分项导入" of the source's second page in place of the target's first.
    QTreeWidgetItem* sourceSecond = nullptr;
    for (QTreeWidgetItemIterator it(d->tvLoadProject); *it && !sourceSecond; ++it)
        if (auto* p = dynamic_cast<model::TSheetNode*>(app::TreeItemNode(*it)); p && p->GetTitle() == QStringLiteral("措施项目"))
            sourceSecond = *it;
    ASSERT_TRUE(sourceSecond);
    d->tvLoadProject->setCurrentItem(sourceSecond);
    QStringList wanted = codes(app::TreeItemNode(sourceSecond));
    // The project numbers the last three digits of the bills that come in.
    for (QString& c : wanted)
        c = c.left(9);
    d->tvStruct->setCurrentItem(itemOf(d->tvStruct, page));
    messages.clear();
    QTest::mouseClick(button(d, "act_impoarAll"), Qt::LeftButton);
    // The fixture's tender type (3) asks before tender rows are replaced.
    EXPECT_EQ(messages, QStringList({QStringLiteral("分部分项导入将会覆盖招标的清单或定额,影响投标是否继续?"),
                                     QStringLiteral("导入完成。")}));
    model::TSheetNode* now = w->ActiveSheetNode();
    ASSERT_TRUE(now);
    QStringList got = codes(now);
    for (QString& c : got)
        c = c.left(9);
    EXPECT_EQ(got, wanted);
    EXPECT_EQ(d->SelectedTarget(), now);
    EXPECT_EQ(w->Source().RowCount(0), now->NodeCount());
}

// Shown under a virtual screen for a look at its layout (QV_SHOW_DIALOG set).
TEST_F(ProjectFileImportWindowTest, ShownForALook) {
    if (qEnvironmentVariableIsEmpty("QV_SHOW_DIALOG"))
        GTEST_SKIP() << "only on request";
    const QString source = saveProject(QStringLiteral("源.yss"));
    TProjectChildwin* w = openProject(saveProject(QStringLiteral("目标.yss")));
    ASSERT_TRUE(w);
    w->FocusNode(w->ActiveSheetNode()->Nodes(0));
    exchange::TImportProjectFileDlg* d = openImport(w, source);
    ASSERT_TRUE(d);
    d->edtkeyword->setText(QStringLiteral("A1"));
    d->act_find->trigger();
    QTest::qWait(5000);
}

}  // namespace
}  // namespace qv::project_window
