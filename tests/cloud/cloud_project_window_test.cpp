// A cloud project in the real main and project windows against the cloud-project service
// double: "从平台工程导入..." opens the import window over a project picked in the real cloud
// open dialog, and the structure tree's comment icon shows and hides the comments dock.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/share_data.h"
#include "app/wiring/program_wiring.h"
#include "cloud/projects/coop_open_file_dlg.h"
#include "cloud_project_fixture.h"
#include "documents/files/project_file.h"
#include "exchange/project_file/import_project_file_dlg.h"
#include "exchange/project_file/source_project.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/cloud/cloud_comments_panel.h"
#include "project_window/project_childwin.h"
#include "project_window/structure/struct_tree_style.h"
#include "tests/app/close_main_window.h"

#include <QApplication>
#include <QLabel>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using project_window::kStructCommentIconLeft;
using project_window::kStructCommentIconSize;
using project_window::TProjectChildwin;

namespace {

class CloudProjectWindowTest : public CloudProjectTest {
protected:
    void SetUp() override {
        CloudProjectTest::SetUp();
        savedMain = app::MainDlgHooks();
        system->FAutoSaveTime = 600;
        share = std::make_unique<app::TShareData>(*system);
        app::SetShareData(share.get());
        InstallProgramHooks();
        app::MainDlgHooks().AutoLogin = [] { return false; };
        main = std::make_unique<app::TMainDlg>();
        main->resize(1400, 900);
    }
    void TearDown() override {
        app::SetDialogAnswerer({});
        if (exchange::IsImportProjectFileShowing())
            exchange::ImportProjectFileDlg()->close();
        delete exchange::ImportProjectFileDlg();
        app::test::CloseMainWindow(main);
        app::SetShareData(nullptr);
        share.reset();
        app::MainDlgHooks() = savedMain;
        CloudProjectTest::TearDown();
    }
    void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        if (TProjectChildwin* w = window())
            w->ProcessQueued();
    }
    TProjectChildwin* window() const { return qobject_cast<TProjectChildwin*>(main->ActiveDocWidget()); }
    // A small project whose first bill is named ABillName, uploaded through the real walk; the
    // stamped local file.
    QString uploadProject(const QString& AName, const QString& ABillName) {
        const QString path = tmp.filePath(AName + QStringLiteral(".yss"));
        {
            documents::TProjectFile file;
            const test_support::TSmallProject p = test_support::BuildSmallProject(file);
            p.FirstBill->View->Name = ABillName;
            EXPECT_TRUE(file.Savetofile(path));
        }
        QString stamped;
        EXPECT_TRUE(RunCoopUpload(nullptr, path, AName, QString(), QString(), stamped));
        messages.clear();
        return stamped;
    }
    // The window on the stamped file, its first unit selected on the bill page with the first
    // row focused.
    TProjectChildwin* openOnBillPage(const QString& APath) {
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get()) || !main->Routines().OpenDocumentFile(APath, false, false))
            return nullptr;
        settle();
        TProjectChildwin* w = window();
        model::TStructNode* unit = w ? w->ProFile()->StructRoot()->GetStructNodes(0) : nullptr;
        while (unit && unit->GetStructCount() > 0)
            unit = unit->GetStructNodes(0);
        if (!unit)
            return nullptr;
        w->tvStructTree->setCurrentItem(w->StructItemOf(unit));
        settle();
        if (!showPage(w, 4) || !w->ActiveSheetNode() || w->ActiveSheetNode()->NodeCount() == 0)
            return nullptr;
        w->FocusNode(w->ActiveSheetNode()->Nodes(0));
        settle();
        return w;
    }
    // Shows the page of the selected node whose entry is of AKind.
    bool showPage(TProjectChildwin* w, int AKind) {
        model::TStructNode* n = w->SelectedStructNode();
        for (int t = 0; n && t < w->sptbxtbstBudgetPage->count(); ++t) {
            const int tag = w->sptbxtbstBudgetPage->tabData(t).toList().value(0).toInt();
            if (n->TabSets.GetItems(tag) && n->TabSets.GetItems(tag)->Kind == AKind) {
                w->sptbxtbstBudgetPage->setCurrentIndex(t);
                settle();
                return true;
            }
        }
        return false;
    }
    QAction* action(TProjectChildwin* w, const char* AName) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(AName));
    }
    void signOut() {
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId.clear();
        WriteCoopAccount(user(), a);
    }
    static bool treeHasText(QTreeWidget* ATree, const QString& AText) {
        for (QTreeWidgetItemIterator it(ATree); *it; ++it)
            for (int c = 0; c < ATree->columnCount(); ++c)
                if ((*it)->text(c) == AText)
                    return true;
        return false;
    }

    std::unique_ptr<app::TShareData> share;
    std::unique_ptr<app::TMainDlg> main;
    app::TMainDlgHooks savedMain;
};

TEST_F(CloudProjectWindowTest, PlatformImportOpensTheImportWindowOnThePickedProject) {
    const QString open = uploadProject(QStringLiteral("本工程"), QStringLiteral("本工程的清单"));
    uploadProject(QStringLiteral("平台工程"), QStringLiteral("平台工程的清单"));
    ASSERT_EQ(service.projects().size(), 2);
    signIn(1);
    TProjectChildwin* w = openOnBillPage(open);
    ASSERT_TRUE(w);
    const model::TJointClass* record = w->SelectedStructNode()->GetJointClass();
    ASSERT_TRUE(record);

    // Offered on the bill grid's pop-up and its "功能菜单", to signed-in users of kind 1 only.
    QAction* import = action(w, "actBudget_ImportFromPTProject");
    ASSERT_TRUE(import);
    EXPECT_EQ(import->text(), QStringLiteral("从平台工程导入..."));
    EXPECT_TRUE(w->lstBudgetNode->actions().contains(import));
    auto* tools = w->findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions"));
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->actions().contains(import));
    EXPECT_TRUE(import->isVisible() && import->isEnabled());
    signIn(2);
    EXPECT_FALSE(action(w, "actBudget_ImportFromPTProject")->isVisible());
    signOut();
    EXPECT_FALSE(action(w, "actBudget_ImportFromPTProject")->isVisible());
    signIn(1);
    ASSERT_TRUE(action(w, "actBudget_ImportFromPTProject")->isVisible());

    // Cancelled in the open dialog: nothing opens, nothing changes.
    w->SetModified(false);
    app::SetDialogAnswerer([](QDialog* d) {
        EXPECT_TRUE(qobject_cast<TCoopOpenFileDlg*>(d));
        return int(QDialog::Rejected);
    });
    action(w, "actBudget_ImportFromPTProject")->trigger();
    settle();
    EXPECT_FALSE(exchange::IsImportProjectFileShowing());
    EXPECT_FALSE(w->IsModified());

    // Picked: the dialog opens without the open flag, with the unit's project as the key of
    // similar projects; the import window shows the downloaded project's page.
    QString similarKey;
    bool openFlag = true;
    bool undoOffMeanwhile = false, gridHeldMeanwhile = false;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TCoopOpenFileDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        similarKey = dlg->SimilarKey;
        openFlag = dlg->OpenFlag;
        undoOffMeanwhile = w->ProFile()->Undoing;
        gridHeldMeanwhile = w->updating && !w->lstBudgetNode->updatesEnabled();
        for (int i = 0; i < dlg->lst_ProjectList->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* row = dlg->lst_ProjectList->topLevelItem(i); row->text(1) == QStringLiteral("平台工程")) {
                dlg->lst_ProjectList->setCurrentItem(row);
                emit dlg->lst_ProjectList->itemDoubleClicked(row, 1);
            }
        return dlg->result();
    });
    action(w, "actBudget_ImportFromPTProject")->trigger();
    settle();
    EXPECT_EQ(similarKey, record->ProjectKey);
    EXPECT_FALSE(openFlag);
    EXPECT_TRUE(undoOffMeanwhile);
    EXPECT_TRUE(gridHeldMeanwhile);
    ASSERT_TRUE(exchange::IsImportProjectFileShowing()) << messageTexts().join('\n').toStdString();
    exchange::TImportProjectFileDlg* d = exchange::ImportProjectFileDlg();
    ASSERT_TRUE(d->Source().File());
    EXPECT_TRUE(d->Source().Path().startsWith(system->GetTempDir())) << d->Source().Path().toStdString();
    EXPECT_TRUE(treeHasText(d->lstLoadInfo, QStringLiteral("平台工程的清单")));
    EXPECT_FALSE(treeHasText(d->lstLoadInfo, QStringLiteral("本工程的清单")));
    EXPECT_EQ(d->SelectedTarget(), w->ActiveSheetNode());
    EXPECT_TRUE(w->IsModified());
    // Undo recording, the window's updating flag and the grid's painting are back.
    EXPECT_FALSE(w->ProFile()->Undoing);
    EXPECT_FALSE(w->updating);
    EXPECT_TRUE(w->lstBudgetNode->updatesEnabled());

    // On request, pictures of the window with the import window and of the grid's pop-up (to
    // look at them).
    if (const QString dir = qEnvironmentVariable("QV_SHOT_DIR"); !dir.isEmpty()) {
        main->grab().save(dir + QStringLiteral("/platform_import_main.png"));
        d->grab().save(dir + QStringLiteral("/platform_import_window.png"));
        QMenu popup;
        popup.addActions(w->lstBudgetNode->actions());
        popup.adjustSize();
        popup.grab().save(dir + QStringLiteral("/bill_grid_popup.png"));
    }

    // A second import while the window shows is refused before any dialog.
    messages.clear();
    app::SetDialogAnswerer([](QDialog*) {
        ADD_FAILURE() << "no dialog while the import window shows";
        return int(QDialog::Rejected);
    });
    action(w, "actBudget_ImportFromPTProject")->trigger();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("工程导入窗口已打开。")});

    // Without a cloud record on the unit: disabled.
    d->close();
    w->SelectedStructNode()->DeleteJointClass();
    EXPECT_FALSE(action(w, "actBudget_ImportFromPTProject")->isEnabled());
}

// The comments dock is made on its first show; its list then holds the rows the fills gave,
// as one made at open does, and the fills after it reach it.
TEST_F(CloudProjectWindowTest, TheCommentsDockIsMadeOnItsFirstShowWithTheFilledRows) {
    const QString open = uploadProject(QStringLiteral("本工程"), QStringLiteral("清单"));
    signIn(1);
    TProjectChildwin* w = openOnBillPage(open);
    ASSERT_TRUE(w && w->CommentsPanel);
    model::TStructNode* unit = w->SelectedStructNode();
    ASSERT_TRUE(unit->GetJointClass());
    EXPECT_EQ(w->CommentsPanel->MadeDock(), nullptr);
    EXPECT_EQ(w->findChild<QDockWidget*>(QStringLiteral("tbxdckblpnlNrvProjectComments")), nullptr);

    service.CommentsXml = QStringLiteral(
                              "<comments><structnode id=\"%1\">"
                              "<Item buco_guid=\"C1\" buf_guid=\"F\" bfn_nodeguid=\"N\" buco_type=\"1\" "
                              "buco_localkey=\"%2\" buco_note=\"单价偏高\" buco_state=\"1\"/>"
                              "<Item buco_guid=\"C2\" buf_guid=\"F\" bfn_nodeguid=\"N\" buco_type=\"1\" "
                              "buco_localkey=\"%2\" buco_note=\"已改\" buco_state=\"2\"/>"
                              "</structnode></comments>")
                              .arg(unit->GetJointClass()->NodeGUID)
                              .arg(w->ActiveSheetNode()->Nodes(0)->TreeId);
    w->CommentsPanel->actJoint_BudgetComments->trigger();
    settle();
    EXPECT_EQ(w->CommentsPanel->MadeDock(), nullptr) << "a fill makes no dock";
    EXPECT_EQ(w->lblCommentsCount->text(), QStringLiteral("2"));

    // The status panel's click shows it: made there, in the bottom area, with both rows.
    QTest::mouseClick(w->pnlNrvyunInfo, Qt::LeftButton);
    settle();
    QDockWidget* dock = w->CommentsPanel->MadeDock();
    ASSERT_TRUE(dock);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(w->FFrame->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(dock->isAncestorOf(w->pnlNrvyunInfo));
    QTreeWidget* list = w->CommentsPanel->List();
    EXPECT_EQ(list->font().pointSize(), w->tvStructTree->font().pointSize());
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(list->isColumnHidden(c)) << c;
    auto cells = [list] {
        QStringList out;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            for (int c = 0; c < list->columnCount(); ++c)
                out << list->topLevelItem(r)->text(c) + u'|' + list->topLevelItem(r)->foreground(c).color().name();
        return out;
    };
    const QStringList late = cells();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(5), QStringLiteral("单价偏高"));
    EXPECT_EQ(list->topLevelItem(0)->foreground(5).color(), QColor(Qt::red)) << "an unanswered comment is red";
    // The same fill into the made list gives the same rows.
    w->CommentsPanel->actJoint_BudgetComments->trigger();
    settle();
    EXPECT_EQ(cells(), late);
    EXPECT_EQ(w->CommentsPanel->Dock(), dock) << "made once";
    QTest::mouseClick(w->pnlNrvyunInfo, Qt::LeftButton);
    settle();
    EXPECT_FALSE(dock->isVisible());
    service.CommentsXml.clear();
}

TEST_F(CloudProjectWindowTest, TheStructureTreesCommentIconShowsAndHidesTheCommentsDock) {
    const QString open = uploadProject(QStringLiteral("本工程"), QStringLiteral("清单"));
    signIn(1);
    TProjectChildwin* w = openOnBillPage(open);
    ASSERT_TRUE(w && w->CommentsPanel);
    model::TStructNode* unit = w->SelectedStructNode();
    ASSERT_TRUE(unit->GetJointClass());
    QDockWidget* dock = w->CommentsPanel->Dock();
    QWidget* viewport = w->tvStructTree->viewport();
    const int y = w->tvStructTree->visualItemRect(w->StructItemOf(unit)).center().y();
    auto clickAt = [&](int AX) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(AX, y));
        settle();
        return dock->isVisible();
    };
    auto cursorAt = [&](int AX) {
        QTest::mouseMove(viewport, QPoint(AX, y));
        settle();
        return viewport->cursor().shape();
    };

    // Without comments listed the icon does not answer.
    dock->hide();
    settle();
    EXPECT_FALSE(clickAt(kStructCommentIconLeft + 8));
    EXPECT_EQ(cursorAt(kStructCommentIconLeft + 8), Qt::ArrowCursor);

    service.CommentsXml = QStringLiteral(
                              "<comments><structnode id=\"%1\"><Item buco_guid=\"C1\" buf_guid=\"F\" bfn_nodeguid=\"N\" "
                              "buco_type=\"1\" buco_localkey=\"%2\" buco_note=\"单价偏高\" buco_state=\"1\"/>"
                              "</structnode></comments>")
                              .arg(unit->GetJointClass()->NodeGUID)
                              .arg(w->ActiveSheetNode()->Nodes(0)->TreeId);
    w->CommentsPanel->actJoint_BudgetComments->trigger();
    settle();
    ASSERT_EQ(w->CommentsPanel->List()->topLevelItemCount(), 1);
    dock->hide();
    settle();

    // From the icon's left edge to that plus its width the icon answers; beside it nothing.
    struct TPoint {
        int X;
        bool Answers;
    };
    const int left = kStructCommentIconLeft, right = kStructCommentIconLeft + kStructCommentIconSize;
    for (const TPoint& p : {TPoint{left - 1, false}, TPoint{left, true}, TPoint{right, true}, TPoint{right + 1, false},
                            TPoint{right + 30, false}}) {
        SCOPED_TRACE(p.X);
        EXPECT_EQ(cursorAt(p.X), p.Answers ? Qt::PointingHandCursor : Qt::ArrowCursor);
        const bool was = dock->isVisible();
        EXPECT_EQ(clickAt(p.X), p.Answers ? !was : was);
    }
    // A second click on the icon hides the dock again.
    ASSERT_FALSE(dock->isVisible());
    EXPECT_TRUE(clickAt(left + 8));
    if (const QString dir = qEnvironmentVariable("QV_SHOT_DIR"); !dir.isEmpty())
        main->grab().save(dir + QStringLiteral("/comment_icon_dock.png"));
    EXPECT_FALSE(clickAt(left + 8));

    // The resource and cost-table pages answer as the bill page; another page does not.
    for (const int kind : {8, 16}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(showPage(w, kind));
        EXPECT_TRUE(clickAt(left + 8));
        EXPECT_FALSE(clickAt(left + 8));
    }
    int otherKind = -1;
    for (int i = 0; i < unit->TabSets.GetItemCount(); ++i)
        if (model::TBudgetTabSetItem* t = unit->TabSets.GetItems(i); t && t->Visible && t->Kind != 4 && t->Kind != 8 &&
                                                                   t->Kind != 16)
            otherKind = t->Kind;
    if (otherKind >= 0) {
        ASSERT_TRUE(showPage(w, otherKind));
        EXPECT_FALSE(clickAt(left + 8));
    }
    ASSERT_TRUE(showPage(w, 4));

    // A node without a cloud record: no answer, the default cursor.
    unit->DeleteJointClass();
    EXPECT_EQ(cursorAt(left + 8), Qt::ArrowCursor);
    EXPECT_FALSE(clickAt(left + 8));
    service.CommentsXml.clear();
}

}  // namespace
