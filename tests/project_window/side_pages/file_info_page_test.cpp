// The project-information page: rows, value picks, pages, .gcxx/.json lists, documents and
// attachments, over the fixture's information lists.

#include "app/frame/action_list.h"
#include "app/windows/select_dialogs.h"
#include "documents/files/project_file.h"
#include "model/storage/attach_file_list.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/richtext/rtf_document.h"
#include "project_window/info/file_info_page.h"
#include "project_window/info/file_info_rules.h"
#include "tests/project_window/side_pages_fixture.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

using namespace info;

TEST(FileInfoRulesTest, EditRulesAndCommitsByColumn) {
    model::TFileInfo page(nullptr);
    // Emptied first so that the row added next is sure to be the one at index 0.
    page.ClearItems();
    page.AddItem(QStringLiteral("工程名称 "), QStringLiteral("名称"), QStringLiteral("旧"), true);
    model::TFileInfoItem& item = *page.GetItems(0);
    // Columns 0 and 1 are closed to editing and 2 and 3 are open. A read-only page closes column 2
    // as well, whatever the item is.
    const struct {
        bool readOnly;
        int col;
        bool editable;
    } rules[] = {{false, 0, false}, {false, 1, false}, {false, 2, true}, {false, 3, true}, {true, 2, false}};
    for (const auto& r : rules)
        EXPECT_EQ(FileInfoCellEditable(r.readOnly, &item, r.col), r.editable) << r.col;
    // A commit returns true when something was stored. Entering the same text gives false, which
    // lets a caller skip the modified mark.
    EXPECT_FALSE(CommitFileInfoCell(page, item, 2, QStringLiteral("旧")));
    item.fValue = QStringLiteral("abc");
    EXPECT_FALSE(CommitFileInfoCell(page, item, 2, QStringLiteral("ABC")));  // case only
    // The trailing blank of the code still reaches SetValue.
    EXPECT_TRUE(CommitFileInfoCell(page, item, 2, QStringLiteral("新工程")));
    // The lookup uses the code with its trailing blank. Were the blank cut off on the way, the
    // value would be stored under a code that no row has.
    EXPECT_EQ(page.GetValue(QStringLiteral("工程名称 ")), QStringLiteral("新工程"));
    EXPECT_TRUE(CommitFileInfoCell(page, item, 6, QStringLiteral("c")));
    EXPECT_EQ(item.fCText, QStringLiteral("c"));
}

TEST(FileInfoRulesTest, ChoicesSplitAndAttachmentPathsStayInTheFolder) {
    // One flat list holds the choices for several codes. An entry in percent signs opens the
    // section of that code, and the entries after it belong to it until the next such entry.
    const QStringList options{QStringLiteral("%jglx%"), QStringLiteral("框架|钢筋混凝土"), QStringLiteral("砖混"),
                              QStringLiteral("%cs%"), QStringLiteral("6")};
    EXPECT_TRUE(OffersValues(options, QStringLiteral("JGLX")));
    EXPECT_FALSE(OffersValues(options, QStringLiteral("gcmc")));
    // The section of jglx ends at %cs%, so the 6 that follows is not offered. The code is matched
    // without regard to case, as the check with JGLX shows.
    EXPECT_EQ(ValueChoices(options, QStringLiteral("jglx")), (QStringList{options[1], options[2]}));
    // The flag tells whether there was a bar at all. The value may be empty while a remark is
    // present, so an empty text alone does not say which form was given.
    const struct {
        QString choice, value, remark;
        bool hasRemark;
    } splits[] = {{QStringLiteral("a|b"), QStringLiteral("a"), QStringLiteral("b"), true},
                  {QStringLiteral("|b"), QString(), QStringLiteral("b"), true},
                  {QStringLiteral("a"), QStringLiteral("a"), QString(), false}};
    for (const auto& s : splits) {
        QString v, r;
        bool has = false;
        SplitChoice(s.choice, v, r, has);
        EXPECT_EQ(v, s.value);
        EXPECT_EQ(r, s.remark);
        EXPECT_EQ(has, s.hasRemark);
    }
    // The name comes from the project file and must not lead out of the folder. Each pair of dots
    // and each slash turns into one underscore: ../../ gives four, and the slash in etc/x gives
    // one more.
    EXPECT_EQ(AttachmentTempPath(QStringLiteral("/tmp/qv"), QStringLiteral("../../etc/x"), QStringLiteral(".txt")),
              QStringLiteral("/tmp/qv/____etc_x.txt"));
    // A folder that already ends in a slash gets no second one, and characters outside ASCII stay
    // in the name.
    EXPECT_EQ(AttachmentTempPath(QStringLiteral("/tmp/qv/"), QStringLiteral("说明"), QStringLiteral(".docx")),
              QStringLiteral("/tmp/qv/说明.docx"));
    // Types that can be run, such as scripts and desktop entries, are refused, while a document
    // type passes.
    EXPECT_FALSE(OpenableMimeType(QStringLiteral("application/x-shellscript"), {}));
    EXPECT_FALSE(OpenableMimeType(QStringLiteral("application/x-desktop"), {}));
    EXPECT_TRUE(OpenableMimeType(QStringLiteral("application/pdf"), {}));
    // The first part and the title are joined by a backslash; with an empty first part the
    // backslash is left out too.
    EXPECT_EQ(FileInfoTabCaption(QStringLiteral("w"), QStringLiteral("概况")), QStringLiteral("w\\概况"));
    EXPECT_EQ(FileInfoTabCaption(QString(), QStringLiteral("概况")), QStringLiteral("概况"));
}

class FileInfoPageTest : public SidePagesTest {
protected:
    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns a pointer.
    TFileInfoPage* page(TProjectChildwin* w) {
        EXPECT_TRUE(showPage(w, 1));
        return w->pgFileInfo();
    }
};

TEST_F(FileInfoPageTest, RowsEditPickAndMove) {
    TProjectChildwin* w = openProject([](documents::TProjectFile&, test_support::TSmallProject& p) {
        model::TFileInfo* info = p.Units[0]->OwnFileInfoList()->GetItems(0);
        // The choices are put on the page before the window opens: a section for the code gcmc
        // with one entry that has a remark and one that has none.
        info->SelectedSource.Assign(QStringList{QStringLiteral("%gcmc%"), QStringLiteral("一号楼|主楼"),
                                                QStringLiteral("二号楼")});
    });
    ASSERT_TRUE(w);
    TFileInfoPage* pg = page(w);
    EXPECT_EQ(w->CurrentNotebookPage(), QStringLiteral("FileInfo"));
    ASSERT_GE(pg->tsFileInfoList->count(), 1);
    model::TFileInfo* info = pg->CurrentFileInfo();
    ASSERT_TRUE(info);
    const int rows = info->GetItemCount();
    ASSERT_EQ(pg->lstProInfos->topLevelItemCount(), rows);
    // Rows are searched by the code in column 1, so the test does not depend on where the fixture
    // puts gcmc.
    QTreeWidgetItem* gcmc = nullptr;
    for (int i = 0; i < rows; ++i)
        if (pg->lstProInfos->topLevelItem(i)->text(1) == QStringLiteral("gcmc"))
            gcmc = pg->lstProInfos->topLevelItem(i);
    ASSERT_TRUE(gcmc);
    // The picker on "值" takes "一号楼|主楼": value and remark.
    pg->lstProInfos->setCurrentItem(gcmc, 2);
    app::SetDialogAnswerer([](QDialog* dlg) {
        auto* picker = qobject_cast<app::TPopupSelectValueDlg*>(dlg);
        if (!picker)
            return int(QDialog::Rejected);
        // Two lines, because the %gcmc% entry is a marker and must not be offered as a value.
        EXPECT_EQ(picker->lstValues->count(), 2);
        picker->lstValues->setCurrentRow(0);
        return int(QDialog::Accepted);
    });
    pg->lstProInfosDblClick();
    // Each row keeps a raw pointer to its item under UserRole in column 0. The pointer passes
    // through void*, so it has to be cast back to the same type, and it is good while the item
    // stays in the page.
    auto* item = static_cast<model::TFileInfoItem*>(gcmc->data(0, Qt::UserRole).value<void*>());
    EXPECT_EQ(item->fValue, QStringLiteral("一号楼"));
    EXPECT_EQ(item->fRemark, QStringLiteral("主楼"));
    EXPECT_TRUE(w->IsModified());
    // Add, move up and delete with renumbering.
    pg->actfileinfo_addExecute();
    EXPECT_EQ(info->GetItemCount(), rows + 1);
    pg->actfileinfo_MoveExecute(true);
    // The new row was appended at index rows, and one step up puts it at rows - 1. The focus has
    // to travel with it, because the delete below acts on the focused row.
    EXPECT_EQ(pg->lstProInfos->indexOfTopLevelItem(pg->lstProInfos->currentItem()), rows - 1);
    // The delete asks first; this queued yes is its answer.
    answers = {true};
    pg->actfileinfo_delExecute();
    EXPECT_EQ(info->GetItemCount(), rows);
    // Column 0 shows the row's number. After the move and the delete it must again run from 1
    // without a gap or a repeat.
    for (int i = 0; i < pg->lstProInfos->topLevelItemCount(); ++i)
        EXPECT_EQ(pg->lstProInfos->topLevelItem(i)->text(0), QString::number(i + 1));
}

TEST_F(FileInfoPageTest, ListsRoundTripAsGcxxAndJsonAndBadFilesChangeNothing) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TFileInfoPage* pg = page(w);
    model::TFileInfo* info = pg->CurrentFileInfo();
    ASSERT_TRUE(info);
    const int rows = info->GetItemCount();
    saveAnswer = file(QStringLiteral("信息.gcxx"));
    pg->actfileinfo_savetoExecute();
    // The same command writes both formats; the extension of the chosen name decides which.
    saveAnswer = file(QStringLiteral("信息.json"));
    pg->actfileinfo_savetoExecute();
    ASSERT_TRUE(QFile::exists(file(QStringLiteral("信息.json"))));
    const QString newer = tooNewFile(QStringLiteral("新.gcxx"));
    const QString damaged = writeFile(QStringLiteral("坏.json"), "{\"rows\": [");
    // With one row more than was saved, the count tells the outcomes apart: rows + 1 after a
    // refused file, rows after a loaded one.
    pg->actfileinfo_addExecute();
    w->SetModified(false);
    for (const QString& bad : {QStringLiteral("新.gcxx"), QStringLiteral("坏.json")}) {
        openAnswer = file(bad);
        pg->actfileinfo_openExecute();
        EXPECT_EQ(info->GetItemCount(), rows + 1) << bad.toStdString();
        EXPECT_FALSE(w->IsModified());
    }
    for (const QString& good : {QStringLiteral("信息.gcxx"), QStringLiteral("信息.json")}) {
        // A row is added before each load. The first pass starts with rows + 2 and the second with
        // rows + 1, and both must end at rows, so a load replaces the list and does not append to
        // it.
        pg->actfileinfo_addExecute();
        openAnswer = file(good);
        pg->actfileinfo_openExecute();
        EXPECT_EQ(info->GetItemCount(), rows) << good.toStdString();
        EXPECT_EQ(pg->lstProInfos->topLevelItemCount(), rows);
        EXPECT_EQ(pg->tsFileInfoList->count() > 0, true);
    }
}

TEST_F(FileInfoPageTest, PagesAndDocumentsAreAddedRenamedMovedAndDeleted) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TFileInfoPage* pg = page(w);
    model::TFileInfoList* list = w->SelectedStructNode()->GetFileInfoList();
    const int pages = list->GetItemCount();
    app::SetDialogAnswerer([](QDialog* dlg) {
        // The dialog is not checked for its type. The answer relies on its first line edit being
        // the title and the second the part shown before the backslash in the tab.
        const QList<QLineEdit*> edits = dlg->findChildren<QLineEdit*>();
        if (edits.size() >= 2) {
            edits[0]->setText(QStringLiteral("编制说明"));
            edits[1]->setText(QStringLiteral("w"));
        }
        return int(QDialog::Accepted);
    });
    pg->actFileInfoList_AddExecute(true);
    ASSERT_EQ(list->GetItemCount(), pages + 1);
    EXPECT_EQ(pg->tsFileInfoList->tabText(pg->tsFileInfoList->currentIndex()), QStringLiteral("w\\编制说明"));
    // The true passed to the add command makes a document page, so the stack has to switch from
    // the row list to the text panel.
    EXPECT_EQ(pg->pgcInfo->currentWidget(), pg->pnlFileDoc);
    // Typing into the document stores rich text in the page.
    pg->redtFileDoc->setPlainText(QStringLiteral("本工程为框架结构"));
    model::TFileInfo* doc = pg->CurrentFileInfo();
    // Every edit goes into the page's Content as RTF bytes, with no separate save step.
    ASSERT_TRUE(doc->Content.startsWith("{\\rtf"));
    // RTF may write these characters as escapes, so a search in the raw bytes would prove little.
    // The content is read back into a document and compared as plain text.
    QTextDocument back;
    richtext::ReadRtf(doc->Content, back);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("本工程为框架结构"));
    pg->actFileInfoList_MoveExecute(true);
    // The new page was last, at index pages, and moves one place forward. The same page must stay
    // current, or the delete that follows would hit its neighbour.
    EXPECT_EQ(list->IndexOf(doc), pages - 1);
    EXPECT_EQ(pg->CurrentFileInfo(), doc);
    // Delete it: the previous tab becomes active.
    answers = {true};
    pg->actFileInfoList_DelExecute();
    EXPECT_EQ(list->GetItemCount(), pages);
    EXPECT_NE(pg->CurrentFileInfo(), nullptr);
    // The whole project cannot free its list; a unit frees its own and shows its parent's.
    w->actlst1->UpdateActions();
    EXPECT_TRUE(w->actlst1->Action(QStringLiteral("actFileInfoList_Free"))->isEnabled());
    answers = {true};
    pg->actFileInfoList_FreeExecute();
    EXPECT_FALSE(w->SelectedStructNode()->HasFileInfoList());
    // With its own list freed, the unit shows the list of the root. The owner of the current page
    // proves this, as the captions of both lists could be alike.
    EXPECT_EQ(pg->CurrentFileInfo()->Owner, w->ProFile()->StructRoot()->OwnFileInfoList());
}

TEST_F(FileInfoPageTest, AttachmentsAreListedOpenedAndExported) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TFileInfoPage* pg = page(w);
    ASSERT_EQ(pg->lvAttach->count(), 1);
    EXPECT_EQ(pg->lvAttach->item(0)->text(), QStringLiteral("rule.ini"));
    pg->lvAttach->setCurrentRow(0);
    // The current row and the selection are separate in Qt, and the attachment commands may use
    // either, so both are set.
    pg->lvAttach->item(0)->setSelected(true);
    saveAnswer = file(QStringLiteral("规则.ini"));
    messages.clear();
    pg->actAttach_SavetoExecute();
    EXPECT_EQ(messages.value(0), QStringLiteral("另存为成功"));
    QFile out(saveAnswer);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Compared as raw bytes, with the file opened without text mode. The \r\n line ends have to
    // come out of the project exactly as they went in.
    EXPECT_EQ(out.readAll(), QByteArray("[计价规则]\r\n税率=9\r\n"));
    // A new attachment from disk, then deleted.
    const QString disk = writeFile(QStringLiteral("说明.txt"), "text");
    openAnswer = disk;
    pg->actAttach_AddFileExecute();
    ASSERT_EQ(pg->lvAttach->count(), 2);
    EXPECT_TRUE(w->IsModified());
    // The added attachment stands behind the one from the fixture, so row 1 is the one to delete.
    pg->lvAttach->setCurrentRow(1);
    pg->lvAttach->item(1)->setSelected(true);
    answers = {true};
    pg->actAttach_DelFileExecute();
    EXPECT_EQ(pg->lvAttach->count(), 1);
}

// "隐藏附件" needs the administrator's rights; the list shows the change only after "刷新".
TEST_F(FileInfoPageTest, HidingAnAttachmentTakesEffectOnRefresh) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TFileInfoPage* pg = page(w);
    ASSERT_EQ(pg->lvAttach->count(), 1);
    pg->lvAttach->setCurrentRow(0);
    pg->lvAttach->item(0)->setSelected(true);
    app::TActionList* actions = w->WindowActions();
    QAction* hide = actions->Action(QStringLiteral("actAttach_Sethide"));
    ASSERT_TRUE(hide);
    actions->UpdateActions();
    // A row is current and selected, so it is the missing right that keeps the command disabled.
    EXPECT_FALSE(hide->isEnabled());
    w->HasAdminAccount = true;
    // Filling the list builds its entries anew, so the row has to be made current and selected
    // again before the states are refreshed.
    pg->FillAttachList();
    pg->lvAttach->setCurrentRow(0);
    pg->lvAttach->item(0)->setSelected(true);
    actions->UpdateActions();
    EXPECT_TRUE(hide->isEnabled());
    EXPECT_FALSE(hide->isChecked());
    w->SetModified(false);
    ASSERT_TRUE(actions->Execute(QStringLiteral("actAttach_Sethide")));
    EXPECT_TRUE(w->IsModified());
    actions->UpdateActions();
    // The check mark mirrors the selected attachment's hidden state, which is read at the refresh
    // just before.
    EXPECT_TRUE(hide->isChecked());
    // Without the rights the hidden attachment stays listed until the list is filled again.
    w->HasAdminAccount = false;
    // Neither hiding nor the loss of the right takes the entry away by itself. It goes when the
    // list is filled again, which here leaves nothing to show.
    EXPECT_EQ(pg->lvAttach->count(), 1);
    ASSERT_TRUE(actions->Execute(QStringLiteral("actAttach_Refresh")));
    EXPECT_EQ(pg->lvAttach->count(), 0);
}

TEST_F(FileInfoPageTest, ANeverSavedProjectRefusesAttachments) {
    app::TBaseChildwin* created = routines->NewBlankDocument(1);
    auto* w = qobject_cast<TProjectChildwin*>(created);
    ASSERT_TRUE(w);
    // Carries out what the window has queued while it was created, since the test body does not
    // return to an event loop before it uses the page.
    w->ProcessQueued();
    // The file really exists, so the refusal below can only be about the project not having been
    // saved.
    openAnswer = writeFile(QStringLiteral("a.txt"), "a");
    messages.clear();
    w->pgFileInfo()->actAttach_AddFileExecute();
    EXPECT_EQ(messages.value(0), QStringLiteral("请保存文件后才能增加附件"));
    // The message alone is not enough: the attachment list must also have stayed empty.
    EXPECT_EQ(w->ProFile()->AttachFileList->GetCount(), 0);
}

}  // namespace
}  // namespace qv::project_window::test
