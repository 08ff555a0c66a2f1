// "编辑/创建扩展功能" over a real macro list: the buttons' edits, and the .mac and .macs
// files written and read back; a damaged or too new file changes nothing and is named.

#include "app/macros/edit_macor_list.h"
#include "app/windows/message_boxes.h"
#include "documents/records/macro_list.h"
#include "documents/records/record_io.h"
#include "platform/filer/filer.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::app::test {
namespace {

using documents::TMacroItem;
using documents::TMacroList;

// Gives each test a list of three entries and a folder for its files. The message answerer is
// global and captures the fixture, so TearDown removes it, together with whichever dialog answerer
// the test has set.
class EditMacorListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetMessageAnswerer([this](TMessageKind, const QString&, const QString& text) {
            messages << text;
            // The same value answers notices and questions alike; a test sets answer to false to
            // decline.
            return answer;
        });
        // The only entry with a script, a menu flag and a position, so a value lost on the way
        // through a file shows up.
        TMacroItem* a = list.AddItem();
        a->Caption = QStringLiteral("统计钢筋");
        a->Script.Add(QStringLiteral("begin"));
        a->Script.Add(QStringLiteral("end."));
        a->ShowInMainMenu = true;
        a->MenuPos = 3;
        list.AddItem()->Caption = QStringLiteral("-");
        list.AddItem()->Caption = QStringLiteral("汇总");
        list.MenuCaption = QStringLiteral("我的功能");
    }
    void TearDown() override {
        SetMessageAnswerer({});
        SetDialogAnswerer({});
    }
    // What the list widget shows, while captions gives what the macro list holds. Comparing the
    // two shows that an edit reached both.
    static QStringList rows(const TEditMacorList& d) {
        QStringList out;
        for (int i = 0; i < d.lvList->count(); ++i)
            out << d.lvList->item(i)->text();
        return out;
    }
    static QStringList captions(const TMacroList& l) {
        QStringList out;
        for (int i = 0; i < l.ItemCount(); ++i)
            out << l.Items(i)->Caption;
        return out;
    }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    TMacroList list;
    QStringList messages;
    bool answer = true;
};

TEST_F(EditMacorListTest, EntriesAreAddedInsertedRenamedAndDeleted) {
    TEditMacorList d(list);
    EXPECT_EQ(rows(d), (QStringList{"统计钢筋", "-", "汇总"}));  // "-" stays an entry
    EXPECT_EQ(d.edtCaption->text(), QStringLiteral("我的功能"));

    // Only the notice appears. That no entry was added shows below, where a single insertion makes
    // three entries four.
    d.InsertEntry();  // no row selected
    EXPECT_EQ(messages, QStringList{QStringLiteral("请选择当前行.")});
    d.lvList->setCurrentRow(1);
    d.InsertEntry();
    // The new entry goes in front of the selected row and starts with an empty caption; the "-"
    // moves from row 1 to row 2.
    EXPECT_EQ(captions(list), (QStringList{"统计钢筋", "", "-", "汇总"}));
    EXPECT_EQ(rows(d), captions(list));

    // Renaming shows the new name at once; a position that is no integer keeps the old one.
    d.lvList->setCurrentRow(0);
    SetDialogAnswerer([](QDialog* dlg) {
        auto* item = qobject_cast<TEditMacorItemDlg*>(dlg);
        if (!item)
            return int(QDialog::Rejected);
        // The dialog has to open with the entry's present values before the test changes them.
        EXPECT_TRUE(item->chkFirstLevel->isChecked());
        EXPECT_EQ(item->edtPos->text(), QStringLiteral("3"));
        item->edtName->setText(QStringLiteral("钢筋统计"));
        item->chkFirstLevel->setChecked(false);
        item->edtPos->setText(QStringLiteral("末尾"));
        return int(QDialog::Accepted);
    });
    d.RenameEntry();
    EXPECT_EQ(d.lvList->item(0)->text(), QStringLiteral("钢筋统计"));
    EXPECT_EQ(list.Items(0)->Caption, QStringLiteral("钢筋统计"));
    EXPECT_FALSE(list.Items(0)->ShowInMainMenu);
    // The unusable position does not hold back the name and the check box, which were both
    // accepted.
    EXPECT_EQ(list.Items(0)->MenuPos, 3);

    SetDialogAnswerer([](QDialog* dlg) {
        // The name prompt is recognised only by its line edit, so this answerer does not depend on
        // the dialog's type.
        auto* input = dlg->findChild<QLineEdit*>();
        if (input)
            input->setText(QStringLiteral("新功能"));
        return int(QDialog::Accepted);
    });
    d.NewEntry();
    // New entries go to the end, whichever row is selected. The list now has five.
    EXPECT_EQ(captions(list).constLast(), QStringLiteral("新功能"));

    messages.clear();
    answer = false;
    // Row 2 is the "-" entry, pushed down by the insertion above.
    d.lvList->setCurrentRow(2);
    d.DeleteEntry();
    // The declined question leaves all five entries; the same call with a yes then removes one.
    EXPECT_EQ(list.ItemCount(), 5);
    answer = true;
    d.DeleteEntry();
    EXPECT_EQ(messages, (QStringList{"删除扩展功能?", "删除扩展功能?"}));
    EXPECT_EQ(captions(list), (QStringList{"钢筋统计", "", "汇总", "新功能"}));
    EXPECT_EQ(rows(d), captions(list));
}

TEST_F(EditMacorListTest, EntriesAndSchemesGoThroughTheirFiles) {
    TMacroList other;
    TEditMacorList from(list);
    from.lvList->setCurrentRow(0);
    // The entry file takes the selected row, the scheme file the whole list with its caption.
    ASSERT_TRUE(from.SaveEntryFile(path("钢筋.mac")));
    ASSERT_TRUE(from.SaveSchemeFile(path("方案.macs")));

    TEditMacorList to(other);
    // Opening an entry file adds to the list, which is empty here, so exactly one entry is
    // expected.
    ASSERT_TRUE(to.OpenEntryFile(path("钢筋.mac")));
    ASSERT_EQ(other.ItemCount(), 1);
    EXPECT_EQ(other.Items(0)->Caption, QStringLiteral("统计钢筋"));
    EXPECT_EQ(other.Items(0)->Script.Count(), 2);
    EXPECT_TRUE(other.Items(0)->ShowInMainMenu);
    EXPECT_EQ(other.Items(0)->MenuPos, 3);
    EXPECT_EQ(rows(to), QStringList{QStringLiteral("统计钢筋")});

    // A scheme replaces the entries and the caption.
    ASSERT_TRUE(to.OpenSchemeFile(path("方案.macs")));
    // Three entries and not four: the one opened before is gone.
    EXPECT_EQ(captions(other), (QStringList{"统计钢筋", "-", "汇总"}));
    EXPECT_EQ(other.MenuCaption, QStringLiteral("我的功能"));
    EXPECT_EQ(to.edtCaption->text(), QStringLiteral("我的功能"));
    EXPECT_EQ(rows(to), captions(other));
    // Saving and opening without trouble shows no message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EditMacorListTest, ADamagedOrNewerFileChangesNothing) {
    TEditMacorList d(list);
    ASSERT_TRUE(d.SaveSchemeFile(path("全.macs")));
    QFile whole(path("全.macs"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The bytes come from the dialog's own save, so the cut file begins like a real scheme and
    // merely ends too early.
    const QByteArray bytes = whole.readAll();
    whole.close();
    // A file cut in the middle.
    QFile cut(path("断.macs"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    // A scheme of version 140.
    QFile newer(path("新.macs"));
    ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(documents::WriteCompressedRecord(&newer, 140, [](filer::TWriter& w) {
        w.WriteInteger(0);
        w.WriteString(QStringLiteral("新"));
    }));
    // Closed before the dialog opens it, so that the whole record is on disk.
    newer.close();

    const QStringList before = captions(list);
    for (const char* name : {"断.macs", "新.macs"}) {
        // Emptied in each pass, so the size check below means one message per refused file.
        messages.clear();
        EXPECT_FALSE(d.OpenSchemeFile(path(name))) << name;
        EXPECT_EQ(captions(list), before) << name;
        EXPECT_EQ(list.MenuCaption, QStringLiteral("我的功能"));
        EXPECT_EQ(rows(d), before);
        // Has to be an ASSERT, because messages[0] is read after the loop.
        ASSERT_EQ(messages.size(), 1) << name;
    }
    // The loop ends with the newer file, so this is its message.
    EXPECT_EQ(messages[0], QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
    messages.clear();
    // The message about the cut file was cleared by the second pass, so the file is opened once
    // more to see that its name is given.
    EXPECT_FALSE(d.OpenSchemeFile(path("断.macs")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("断.macs")));
    // A .mac that cannot be read adds no entry.
    EXPECT_FALSE(d.OpenEntryFile(path("断.macs")));
    EXPECT_EQ(captions(list), before);
}

TEST_F(EditMacorListTest, ClosingKeepsTheCaptionBox) {
    // ShowEditMacorList makes its dialog itself, so the test can reach it only from the answerer,
    // which works the dialog and returns the result that the close button left.
    SetDialogAnswerer([](QDialog* dlg) {
        auto* d = qobject_cast<TEditMacorList*>(dlg);
        d->edtCaption->setText(QStringLiteral("扩展"));
        d->btnClose->click();
        return dlg->result();
    });
    ShowEditMacorList(list);
    // Read after the call has returned: the text typed into the box has to reach the list by then.
    EXPECT_EQ(list.MenuCaption, QStringLiteral("扩展"));
}

}  // namespace
}  // namespace qv::app::test
