// Structure actions, code entry and the two pickers on the real window and real documents.

#include "app/windows/base_dlg.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/windows/share_data.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/calc/cale_option_dlg.h"
#include "project_window/dialogs/pickers.h"
#include "project_window/project_childwin.h"
#include "app/system/user_class.h"
#include "platform/messages/messages.h"
#include "cloud/coop_account.h"
#include "model/structure/joint_class.h"
#include "tests/support/coop_server/coop_test_server.h"
#include "project_window/structure/struct_tree_delegate.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/project_window_harness.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_index.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QMainWindow>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;

// Shared set-up for tests that work on the real project window. The harness supplies the system,
// routines and host; this class adds opening the small project and the optional share data, and
// takes them down in a fixed order.
class StructureTest : public qv::test::TProjectWindowHarness<app::test::ChildwinTest> {
protected:
    // The order matters. The global pointer is cleared before its object dies, the documents close
    // while that object still exists, and the base fixture goes last because the share data was
    // built on its system.
    void TearDown() override {
        app::SetShareData(nullptr);
        CloseDocumentArea();
        data.reset();
        TProjectWindowHarness::TearDown();
    }
    // Saves the small project to disk and opens it through the same routine the program uses, then
    // handles the window's queued work so tests start from a settled state. The result is null
    // when no project window became active, so callers assert on it first.
    TProjectChildwin* open() {
        EXPECT_TRUE(routines->OpenDocumentFile(saveSmallProject(QStringLiteral("结构.yss"), false), false, false));
        auto* w = qobject_cast<TProjectChildwin*>(host->ActiveDocumentWindow());
        if (w)
            w->ProcessQueued();
        return w;
    }

    test::TLibraryClasses classes;
    // Stays empty unless a test creates it. It must outlive any use of the pointer given to
    // SetShareData.
    std::unique_ptr<app::TShareData> data;
};

TEST_F(StructureTest, RenameAndCopyOfAUnitGiveNewNamesAndCodes) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    model::TStructNode* unit = w->SelectedStructNode();
    ASSERT_EQ(unit->Attrib, model::saUnit);
    // Stands in for the user at modal dialogs, which would otherwise wait for input. The name
    // question is answered and any other dialog is rejected, so an unexpected one cannot hang the
    // test.
    app::SetDialogAnswerer([](QDialog* dlg) {
        if (auto* q = qobject_cast<app::TInputQuery*>(dlg)) {
            q->edValue->setText(QStringLiteral("一号楼"));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    w->actStructTree_RenameExecute();
    EXPECT_EQ(unit->View->GetName(), QStringLiteral("一号楼"));
    // Compares the end of the caption, because the unit's code stands in front of the name.
    EXPECT_TRUE(w->tvStructTree->currentItem()->text(0).endsWith(QStringLiteral("一号楼")));
    EXPECT_TRUE(w->IsModified());

    model::TStructRoot* root = w->ProFile()->StructRoot();
    // Serves twice: as the old count and as the index of the copy, which is added after the
    // existing units. With 2 units before, the copy is number 2 counted from zero.
    const int before = root->GetStructCount();
    w->actStructTree_CopyPasteExecute();
    ASSERT_EQ(root->GetStructCount(), before + 1);
    model::TStructNode* copy = root->GetStructNodes(before);
    EXPECT_EQ(copy->View->GetName(), QStringLiteral("一号楼"));
    // The copy keeps the name but may not share the code.
    EXPECT_NE(copy->Codeid, unit->Codeid);
    EXPECT_EQ(copy->GetSheetCount(), unit->GetSheetCount());
    EXPECT_EQ(w->tvStructTree->topLevelItem(0)->childCount(), before + 1);

    // A new page gets the next free code.
    app::SetDialogAnswerer([](QDialog* dlg) {
        auto* q = qobject_cast<app::TInputQuery*>(dlg);
        if (!q)
            return int(QDialog::Rejected);
        EXPECT_EQ(q->edtCode->text(), QStringLiteral("P3"));  // the unit has P1 and P2
        q->edValue->setText(QStringLiteral("其他项目"));
        return int(QDialog::Accepted);
    });
    const int tabs = w->tsSheetPage->count();
    w->actSheet_AddExecute();
    EXPECT_EQ(w->tsSheetPage->count(), tabs + 1);
    EXPECT_EQ(w->ActiveSheetNode()->GetTitle(), QStringLiteral("其他项目"));
    // The answerer stays in force until it is replaced, so it is removed before the test ends.
    app::SetDialogAnswerer({});
}

TEST_F(StructureTest, TreePaintsTotalsThroughItsDelegateAndTheStatusBarEmptiesWhenNarrow) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tvStructTree->columnCount(), 1);
    ASSERT_TRUE(dynamic_cast<TStructTreeDelegate*>(w->tvStructTree->itemDelegate()));
    w->showMaximized();
    main->resize(1200, 800);
    main->show();
    QCoreApplication::processEvents();
    // Grabbing makes the tree paint itself, which runs the delegate on real nodes. The check is
    // that a picture comes out, not what it shows.
    EXPECT_FALSE(w->tvStructTree->viewport()->grab().isNull());
    // Renaming through the document updates the item's caption.
    model::TStructNode* unit = w->SelectedStructNode();
    ASSERT_TRUE(unit);
    unit->View->SetName(QStringLiteral("二号楼"));
    // The document's notification is called by hand here, as an edit would do it; the tree caption
    // is expected to follow from that and not from SetName.
    w->ProFile()->OnAfterEditedNode(unit);
    EXPECT_TRUE(w->tvStructTree->currentItem()->text(0).endsWith(QStringLiteral("二号楼")));

    // Half the screen width is the limit for the status texts. On a screen 1920 wide that is 960,
    // so the frame is tried at 920 and then at 1000.
    const int screenWidth = w->screen()->geometry().width();
    w->showNormal();
    // Inside the document area the size belongs to the surrounding frame, so that is what gets
    // resized; a window without a parent is resized itself.
    QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
    // Minimum sizes of the window and its frame could keep the width above the limit, so both are
    // lifted before shrinking.
    w->setMinimumSize(0, 0);
    frame->setMinimumSize(0, 0);
    frame->resize(screenWidth / 2 - 40, 500);
    QCoreApplication::processEvents();
    // Confirms that the window really became narrow; otherwise the label check after it would say
    // nothing about the rule.
    ASSERT_LT(w->width(), screenWidth / 2);
    EXPECT_TRUE(w->lblStatusFileStatus->isHidden());
    frame->resize(screenWidth / 2 + 40, 500);
    QCoreApplication::processEvents();
    ASSERT_GE(w->width(), screenWidth / 2);
    EXPECT_FALSE(w->lblStatusFileStatus->isHidden());
    w->RelayoutWindow();
    EXPECT_FALSE(w->lblStatusFileStatus->text().isEmpty());
}

TEST_F(StructureTest, CloudProjectShowsItsVersionAndCommentCount) {
    testing::CoopTestServer server;
    // Host and port must point to the test server before the project is opened, since opening is
    // what sends the requests.
    system->FJointHost = server.host();
    system->FJointPort = server.port();
    app::CreateUserClass(QString(), docPath(QStringLiteral("user")));
    // Frees the global user object on every way out, including the early return of a failed
    // ASSERT. Being declared after the server, it is destroyed before it.
    struct TUserGone {
        ~TUserGone() { app::FreeUserClass(); }
    } userGone;
    app::UserClass()->JointLoginName = QStringLiteral("张三");
    // Read, change, write back: the user id is added without losing the other account fields.
    cloud::TCoopAccount account = cloud::ReadCoopAccount(*app::UserClass());
    account.JointUserId = QStringLiteral("ID-1");
    cloud::WriteCoopAccount(*app::UserClass(), account);
    ASSERT_TRUE(app::UserClass()->IsJointLoggedIn());

    const QString rootId = QStringLiteral("R0000000-0000-0000-0000-000000000000");
    const QString unitId = QStringLiteral("U1000000-0000-0000-0000-000000000000");
    documents::TProjectFile file;
    const auto p = test_support::BuildSmallProject(file);
    file.Version->IsCloudProject = true;
    // Deliberately different from the 7 the server sends, so the version label proves that the
    // reply was used and not the number stored in the file.
    file.Version->CloudVersion = 3;
    model::TJointClass* root = file.StructRoot()->CreateJointClass();
    root->ProjectKey = QStringLiteral("P-1");
    root->NodeGUID = rootId;
    root->Powers = model::jpEdit;
    model::TJointClass* unit = p.Units[0]->CreateJointClass();
    unit->ProjectKey = QStringLiteral("P-1");
    // The same id stands in the comment XML below; that match is what ties the two comments to
    // this unit.
    unit->NodeGUID = unitId;
    unit->Powers = model::jpEdit;
    // Stored with the file so that it opens on the first unit, whose comments are then counted.
    file.CurrentStructNodeid = p.Units[0]->ID;
    const QString path = docPath(QStringLiteral("云工程.yss"));
    ASSERT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));

    // Two Item children give the expected count "2". The text is turned into UTF-8 here because
    // the size sent ahead of it has to be in bytes.
    const QByteArray xml = QStringLiteral("<root><structnode id=\"%1\"><Item buco_guid=\"c1\"/><Item buco_guid=\"c2\"/>"
                                          "</structnode></root>").arg(unitId).toUtf8();
    // The connections are scripted in the order the window makes them: project information first,
    // comments second. Each one checks the command, accepts one further message of any content and
    // then replies.
    server.addConnection({testing::CoopStep::expect(QStringLiteral("[getprojectdynamicinfo]")),
                          testing::CoopStep::expectAny(), testing::CoopStep::send({QStringLiteral("7")})});
    // The reply comes in two parts, the length as text and then the raw bytes, so the number must
    // equal the size of what follows.
    server.addConnection({testing::CoopStep::expect(QStringLiteral("[getprojectcomments]")),
                          testing::CoopStep::expectAny(), testing::CoopStep::send({QString::number(xml.size())}),
                          testing::CoopStep::sendRaw(xml)});
    ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
    auto* w = qobject_cast<TProjectChildwin*>(host->ActiveDocumentWindow());
    ASSERT_TRUE(w);
    // Waits for the script to end before the labels are read; the failures checked next name any
    // step that went differently.
    EXPECT_TRUE(server.waitFinished());
    EXPECT_TRUE(server.failures().isEmpty()) << server.failures().join('\n').toStdString();
    EXPECT_FALSE(w->pnlNrvyunInfo->isHidden());
    EXPECT_EQ(w->lblFileVer->text(), QStringLiteral("7"));
    EXPECT_EQ(w->lblCommentsCount->text(), QStringLiteral("2"));
    // Opening built new nodes from the file, so the comparison uses the window's own document and
    // not the objects in p.
    EXPECT_EQ(w->SelectedStructNode(), w->ProFile()->StructRoot()->GetStructNodes(0));
    w->SetModified(false);
}

TEST_F(StructureTest, LibraryBoxFollowsThePageAndTheLibraryRefreshMessage) {
    data = std::make_unique<app::TShareData>(*system);
    // Registered before the window opens, because the box is filled from it. No groups are loaded
    // yet, hence the single entry.
    app::SetShareData(data.get());
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tbxcmbxtmDefShutChar->count(), 1);  // "全部" alone
    data->FLibGroupNames = QStringList{QStringLiteral("全部"), QStringLiteral("建筑"), QStringLiteral("安装")};
    // Same order and length as the names: the box shows the name while the page stores the code at
    // the same index.
    data->FLibGroupCodes = QStringList{QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("B")};
    // Sent, not posted, so the box has been refilled by the time the next line counts its entries.
    messages::SendMessage(w, messages::WM_REFRESH_LIBRARIES);
    ASSERT_EQ(w->tbxcmbxtmDefShutChar->count(), 3);
    EXPECT_EQ(w->tbxcmbxtmDefShutChar->currentIndex(), 0);
    // Refilling the box moves its index in code, and that must not pass for a choice of the user
    // and mark the document modified.
    EXPECT_FALSE(w->IsModified());

    model::TSheetNode* first = w->ActiveSheetNode();
    ASSERT_TRUE(first);
    w->tbxcmbxtmDefShutChar->setCurrentIndex(2);
    // Entry 2 is shown as "安装", but the page keeps its code "B".
    EXPECT_EQ(first->DefShutChar, QStringLiteral("B"));
    EXPECT_TRUE(w->IsModified());
    // Another page shows its own letter, the first one its letter again.
    ASSERT_GE(w->tsSheetPage->count(), 2);
    w->tsSheetPage->setCurrentIndex(1);
    // The second page has no letter of its own, so the box falls back to entry 0. Changing pages
    // must not carry "B" over to it.
    EXPECT_EQ(w->tbxcmbxtmDefShutChar->currentIndex(), 0);
    w->tsSheetPage->setCurrentIndex(0);
    EXPECT_EQ(w->tbxcmbxtmDefShutChar->currentIndex(), 2);
    w->SetModified(false);
}

TEST_F(StructureTest, ACodeTypedUnderABillFetchesTheLibraryRationBeforeTheBlankRow) {
    // A ration library made here, listed in the library database of the data module.
    system->FDataBaseSetting = QStringLiteral("数据库");
    data = std::make_unique<app::TShareData>(*system);
    const QString dir = path(QStringLiteral("数据库"));
    QDir().mkpath(dir);
    test::TLibraryBuilder lib(model::ftRation);
    lib.Version().ProductNo = 1;
    model::TSheetNode* libPage = lib.AddPage(lib.Root(), QStringLiteral("章"));
    lib.AddLine(libPage, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖沟槽"),
                QStringLiteral("m3"), 25);
    ASSERT_TRUE(lib.Save(dir + QStringLiteral("/a.deks")));
    // The library has to be saved and listed before the project is opened and a code is typed.
    ASSERT_TRUE(qv::test::ListLibraries(*data, {{.File = "a.deks"}}));

    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    w->FocusNode(bill);
    // Adds a child under the focused bill, so FocusNode has to come first. The new row is blank
    // and stands last.
    w->actBudget_AddSubNodeExecute();
    TObjectNode* blank = bill->GetLastChild2();
    ASSERT_EQ(blank->Attrib, model::saBlank);
    // Counted with the blank row already present, so every fetched line raises it by exactly one.
    const int count = bill->NodeCount();
    ASSERT_TRUE(w->EditCell(blank, 4, QStringLiteral("1-1")));
    w->ProcessQueued();
    ASSERT_EQ(bill->NodeCount(), count + 1);
    // The blank row stays last and the fetched item goes in just before it: with 4 children the
    // norm item is at index 2 and the blank row at 3.
    TObjectNode* ration = bill->Nodes(bill->NodeCount() - 2);
    EXPECT_EQ(ration->View->GetCode(), QStringLiteral("1-1"));
    EXPECT_EQ(ration->View->GetName(), QStringLiteral("人工挖沟槽"));
    EXPECT_EQ(bill->GetLastChild2(), blank);
    EXPECT_TRUE(w->Source().IsShown(ration));

    // An unknown code leaves the row as it was (the provisional-item question is cancelled).
    ASSERT_TRUE(w->EditCell(blank, 4, QStringLiteral("9-99")));
    // Still one more than at the start, so the failed search added nothing and the row can take
    // the next code.
    EXPECT_EQ(bill->NodeCount(), count + 1);

    // A composite code: the norm item with its coefficient, fetched by the quick-code parser.
    ASSERT_TRUE(w->EditCell(blank, 4, QStringLiteral("1-1*2")));
    ASSERT_EQ(bill->NodeCount(), count + 2);
    TObjectNode* composite = bill->Nodes(bill->NodeCount() - 2);
    // Only the beginning is compared, as the coefficient may leave its mark on the code. The name
    // is likewise cut to its first 5 characters, the full length of "人工挖沟槽".
    EXPECT_TRUE(composite->View->GetCode().startsWith(QStringLiteral("1-1")));
    EXPECT_EQ(composite->View->GetName().left(5), QStringLiteral("人工挖沟槽"));
}

TEST_F(StructureTest, CodeEntryKeepsTypedCodesRowTextsAndPlacesBillsAfterTheirBill) {
    system->FDataBaseSetting = QStringLiteral("数据库");
    data = std::make_unique<app::TShareData>(*system);
    const QString dir = path(QStringLiteral("数据库"));
    QDir().mkpath(dir);
    test::TLibraryBuilder rations(model::ftRation);
    rations.Version().ProductNo = 1;
    // The unit "10m3" differs from the "100m3" of the row it will replace, so the later check can
    // tell which of the two was kept.
    rations.AddLine(rations.AddPage(rations.Root(), QStringLiteral("章")), model::saRation,
                    QStringLiteral("2-1"), QStringLiteral("砌砖墙"), QStringLiteral("10m3"), 300);
    ASSERT_TRUE(rations.Save(dir + QStringLiteral("/r.deks")));
    test::TLibraryBuilder bills(model::ftBill);
    bills.Version().ProductNo = 1;
    bills.AddLine(bills.AddPage(bills.Root(), QStringLiteral("章")), model::saBill,
                  QStringLiteral("010401003"), QStringLiteral("实心砖墙"), QStringLiteral("m3"));
    ASSERT_TRUE(bills.Save(dir + QStringLiteral("/b.qds")));
    ASSERT_TRUE(qv::test::ListLibraries(*data, {{.File = "r.deks"}, {.File = "b.qds"}}));

    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    // A code with a full stop on a bill is kept as typed; no library is searched.
    EXPECT_EQ(w->ReplaceByCode(bill, QStringLiteral("自编-1.")), bill);
    // The closing full stop is a signal and not part of the code: "自编-1." is stored as "自编-1".
    EXPECT_EQ(bill->View->GetCode(), QStringLiteral("自编-1"));

    // "+" keeps the row's own name and units; the library ration takes the row's place.
    TObjectNode* ration = bill->Nodes(0);
    ration->View->Name = QStringLiteral("我的名称");
    // Returns the node that now stands in the row's place. Work goes on with that one and not with
    // the old pointer, since the row has been replaced.
    TObjectNode* placed = w->ReplaceByCode(ration, QStringLiteral("2-1+"));
    ASSERT_TRUE(placed);
    EXPECT_EQ(bill->Nodes(0), placed);
    EXPECT_EQ(placed->View->GetName(), QStringLiteral("我的名称"));
    EXPECT_EQ(placed->View->GetUnits(), QStringLiteral("100m3"));

    // A bill code typed into the last blank row under a bill lands right after that bill.
    w->FocusNode(bill);
    w->actBudget_AddSubNodeExecute();
    TObjectNode* blank = bill->GetLastChild2();
    ASSERT_EQ(blank->Attrib, model::saBlank);
    TObjectNode* newBill = w->ReplaceByCode(blank, QStringLiteral("010401003"));
    ASSERT_TRUE(newBill);
    // The new bill becomes a sibling of the bill it was typed under, not its child; the blank row
    // stays where it was for the next entry.
    EXPECT_EQ(newBill->ParentNode(), sheet);
    EXPECT_EQ(sheet->IndexOf(newBill), sheet->IndexOf(bill) + 1);
    EXPECT_EQ(bill->GetLastChild2(), blank);
}

TEST_F(StructureTest, PickersChooseAUnitAndAUnitOfABill) {
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    const std::vector<TPasteTargetRow> rows = FillPasteTargetRows(file.StructRoot());
    // One row for the whole project and one for each of the two units, which puts the second unit
    // at index 2.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(FocusPasteTarget(rows, p.Units[1]), 2);
    // The project itself is no place to paste into, so it gives -1 instead of a row.
    EXPECT_EQ(FocusPasteTarget(rows, file.StructRoot()), -1);

    int step = 0;
    app::SetDialogAnswerer([&](QDialog* dlg) {
        auto* picker = qobject_cast<TProStructDlg*>(dlg);
        if (!picker)
            return int(QDialog::Rejected);
        // The whole project keeps the dialog open with a message.
        picker->lstProStruct->setCurrentItem(picker->lstProStruct->topLevelItem(0));
        // Pressing OK on the project row must give the message and leave the dialog undecided; the
        // test then moves to the second unit within the same dialog.
        picker->btnOKClick();
        EXPECT_EQ(messages.value(0), QStringLiteral("请选择单位节点"));
        EXPECT_FALSE(picker->result() == QDialog::Accepted);
        picker->lstProStruct->setCurrentItem(picker->lstProStruct->topLevelItem(0)->child(1));
        ++step;
        return int(QDialog::Accepted);
    });
    // Starts on the first unit and returns the second, so the result comes from the choice made in
    // the dialog and not from the start value.
    EXPECT_EQ(ShowProStructDlg(&file, p.Units[0]), p.Units[1]);
    // Proves that the answerer ran to its end once; a dialog of another type would have been
    // rejected without counting.
    EXPECT_EQ(step, 1);

    p.FirstBill->View->Units = QStringLiteral("m/m2/m3");
    EXPECT_EQ(BillUnitChoices(p.FirstBill->View->GetUnits()).size(), 3);
    // A unit without alternatives gives an empty list, not a list of one, as there is nothing to
    // choose.
    EXPECT_TRUE(BillUnitChoices(QStringLiteral("m")).isEmpty());
    app::SetDialogAnswerer([](QDialog* dlg) {
        auto* d = qobject_cast<TExchangeBillNodeDlg*>(dlg);
        if (!d)
            return int(QDialog::Rejected);
        // The first alternative is checked from the start. Button 1 is the second one, so
        // "m/m2/m3" ends as "m2".
        EXPECT_EQ(d->CheckedUnit(), QStringLiteral("m"));
        d->FChoices->button(1)->setChecked(true);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ShowExchangeBillNodeDlg(p.FirstBill));
    EXPECT_EQ(p.FirstBill->View->GetUnits(), QStringLiteral("m2"));
    // Cleared before the next dialog, which the test shows and drives itself.
    app::SetDialogAnswerer({});

    // A press outside the picker cancels it.
    TExchangeBillNodeDlg dlg(p.FirstBill);
    QWidget outside;
    outside.show();
    dlg.show();
    QTest::mousePress(&outside, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    // Needed beside the result: Rejected is 0, which a dialog that was never finished also
    // reports, so being hidden is what shows that the press closed it.
    EXPECT_FALSE(dlg.isVisible());
}

}  // namespace
}  // namespace qv::project_window

namespace qv::project_window {
namespace {

// Pictures of the pickers and the options dialog for looking at them (QV_SHOTS_DIR names
// the folder).
TEST(PickerPictures, TakenOnRequest) {
    // The folder must already exist, as saving a picture does not create it. Without the variable
    // the test is skipped, so normal runs write no files.
    const QString dir = QString::fromLocal8Bit(qgetenv("QV_SHOTS_DIR"));
    if (dir.isEmpty())
        GTEST_SKIP();
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    TProStructDlg paste(&file, p.Units[0]);
    // show returns at once, unlike exec, so the picture can be taken without anyone answering the
    // dialog.
    paste.show();
    paste.grab().save(dir + QStringLiteral("/paste_target.png"));
    // Several units are needed for the dialog to have alternatives to draw.
    p.FirstBill->View->Units = QStringLiteral("m/m2/m3");
    TExchangeBillNodeDlg unit(p.FirstBill);
    unit.show();
    unit.grab().save(dir + QStringLiteral("/bill_unit.png"));
    TCaleOptionDlg options;
    options.show();
    options.grab().save(dir + QStringLiteral("/calc_options.png"));
}

}  // namespace
}  // namespace qv::project_window
