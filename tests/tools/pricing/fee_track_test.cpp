// The fee-tracking list in .fygz files and its dialog: round trips, old and too new files,
// damaged files that change nothing, and a cancel that undoes every edit.

#include "app/frame/open_save.h"
#include "app/windows/message_boxes.h"
#include "documents/calc/fee_track.h"
#include "platform/filer/filer.h"
#include "tools/pricing/fees/fee_track_file.h"
#include "tools/pricing/fees/set_fee_track_dlg.h"

#include <QBuffer>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace qv::tools::pricing::test {
namespace {

using documents::TFeeTrack;
using documents::TFeeTrackItem;

// The two items differ in name, expression, value and switch, so a field that is lost or swapped
// on the way to disk and back makes the comparison fail. Only the second item sets Shown; the
// first keeps the default.
void fill(TFeeTrack& ATrack) {
    TFeeTrackItem* a = ATrack.AddItem();
    a->Name = QStringLiteral("工程造价");
    a->Expression = QStringLiteral("F.FF");
    a->Value = 1234.5;
    TFeeTrackItem* b = ATrack.AddItem();
    b->Name = QStringLiteral("人工费");
    b->Expression = QStringLiteral("1+2");
    b->Value = 3;
    b->Shown = false;
}

// Copies the items by value. The result is a snapshot that stays as it was while the track is
// edited, which pointers from GetItems would not give.
std::vector<TFeeTrackItem> items(const TFeeTrack& ATrack) {
    std::vector<TFeeTrackItem> out;
    for (int i = 0; i < ATrack.GetItemCount(); ++i)
        out.push_back(*ATrack.GetItems(i));
    return out;
}

// A file as an older or newer program wrote it: version, count, then name, expression,
// value and (above version 68) the switch.
QByteArray written(int AVersion, int ACount, bool ATruncate = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // There is no explicit flush here, so the bytes depend on the writer being destroyed at
        // the closing brace, while the buffer is still open.
        filer::TWriter w(&buffer);
        w.WriteInteger(AVersion);
        w.WriteInteger(ACount);
        for (int i = 0; i < ACount; ++i) {
            // Item 1 becomes "项1" with the expression "1*2" and the value 2, so its expression and
            // value agree.
            w.WriteString(QStringLiteral("项%1").arg(i));
            w.WriteString(QStringLiteral("%1*2").arg(i));
            w.WriteFloat(i * 2.0);
            // A version 68 file must hold no switch, or the reader would take it for the start of
            // the next item. Newer files get false here, the opposite of what old items are
            // expected to load with.
            if (AVersion > 68)
                w.WriteBoolean(false);
        }
    }
    buffer.close();
    // Three bytes off the end fall inside the last item. With two items the first can still be
    // read whole before the damage is met.
    if (ATruncate)
        bytes.chop(3);
    return bytes;
}

class FeeTrackFileTest : public ::testing::Test {
protected:
    // The file object closes when it goes out of scope, so the bytes are on disk before a caller
    // passes the returned path to the reader.
    QString put(const char* AName, const QByteArray& ABytes) {
        const QString path = dir.filePath(QString::fromLatin1(AName));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ABytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(FeeTrackFileTest, WritingAndReadingKeepsEveryField) {
    TFeeTrack track;
    fill(track);
    const QString path = dir.filePath(QStringLiteral("a.fygz"));
    QString error;
    ASSERT_TRUE(WriteFeeTrackFile(path, track, error)) << error.toStdString();
    TFeeTrack read;
    ASSERT_TRUE(ReadFeeTrackFile(path, read, error)) << error.toStdString();
    EXPECT_EQ(items(read), items(track));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The length 3 is given because the last byte is zero and would otherwise end the string.
    // After the tag 3 comes 139 as 8B 00, low byte first.
    EXPECT_EQ(f.read(3), QByteArray("\x03\x8B\x00", 3)) << "version 139 first (a 16-bit integer)";
}

TEST_F(FeeTrackFileTest, OldTooNewAndDamagedFiles) {
    QString error;
    TFeeTrack old;
    ASSERT_TRUE(ReadFeeTrackFile(put("old.fygz", written(68, 2)), old, error)) << error.toStdString();
    ASSERT_EQ(old.GetItemCount(), 2);
    EXPECT_TRUE(old.GetItems(0)->Shown && old.GetItems(1)->Shown) << "version 68 stored no switch: all shown";
    EXPECT_EQ(old.GetItems(1)->Expression, QStringLiteral("1*2"));

    // Version 140 is one above what the writer stamps and the file is otherwise well formed, so
    // only its version can get it refused. A null message means that the wording is left open and
    // only the file name must appear in it.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } refused[] = {
        {"new.fygz", written(140, 1), "无法打开高版本文件,请升级你的主程序。"},
        {"cut.fygz", written(139, 2, true), nullptr},
        {"junk.fygz", QByteArray("not a list"), nullptr},
    };
    for (const auto& r : refused) {
        TFeeTrack track;
        fill(track);
        const std::vector<TFeeTrackItem> before = items(track);
        // Cleared so that text left by the file before cannot satisfy the message check.
        error.clear();
        EXPECT_FALSE(ReadFeeTrackFile(put(r.name, r.bytes), track, error)) << r.name;
        // The cut file has a good first item, so a reader that filled the list while still reading
        // would fail here.
        EXPECT_EQ(items(track), before) << r.name << ": the list stays as it was";
        if (r.message)
            EXPECT_EQ(error, QString::fromUtf8(r.message));
        else
            EXPECT_TRUE(error.contains(QString::fromLatin1(r.name))) << "the warning names the file";
    }
}

TEST_F(FeeTrackFileTest, TheDialogEditsAndACancelUndoesEverything) {
    TFeeTrack track;
    fill(track);
    const std::vector<TFeeTrackItem> before = items(track);
    const QString other = put("other.fygz", written(139, 3));
    app::OpenSaveHooks().AskOpenFileName = [&](const QString& ext, const QString& filter, const QString&) {
        EXPECT_EQ(ext, QStringLiteral("fygz"));
        EXPECT_EQ(filter, QStringLiteral("费用跟踪(*.fygz)|*.fygz"));
        return other;
    };
    // Runs the dialog once on the same track. The number AWork returns ends the dialog, and the
    // result tells whether it was confirmed. The answerer refers to AWork, so it is removed before
    // returning.
    auto answer = [&](const std::function<int(TSetFeeTrackDlg*)>& AWork) {
        app::SetDialogAnswerer([&](QDialog* d) { return AWork(qobject_cast<TSetFeeTrackDlg*>(d)); });
        const bool ok = ShowSetFeeTrackDlg(track);
        app::SetDialogAnswerer({});
        return ok;
    };
    // Cancelled after an opened file, a deletion and an edit: the list as it was.
    EXPECT_FALSE(answer([](TSetFeeTrackDlg* dlg) {
        // Opening replaces the rows: the two items of the track give way to the three of the file,
        // where appending would give five.
        QTest::mouseClick(dlg->btnOpen, Qt::LeftButton);
        EXPECT_EQ(dlg->grdItems->rowCount(), 3);
        // Deletion works on the current row, so one is chosen first. The edit below then lands on
        // the row that moved up to index 0.
        dlg->grdItems->setCurrentCell(0, TSetFeeTrackDlg::colName);
        QTest::mouseClick(dlg->btnDelete, Qt::LeftButton);
        dlg->grdItems->item(0, TSetFeeTrackDlg::colName)->setText(QStringLiteral("改"));
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(items(track), before);

    // Confirmed: rows numbered, a new row added, another inserted before the first, a name typed.
    EXPECT_TRUE(answer([](TSetFeeTrackDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("设置费用跟踪内容"));
        EXPECT_EQ(dlg->grdItems->item(1, TSetFeeTrackDlg::colNo)->text(), QStringLiteral("2"));
        EXPECT_EQ(dlg->grdItems->item(0, TSetFeeTrackDlg::colValue)->text(), QStringLiteral("1235")) << "no decimals";
        // The order decides the indexes checked later. Adding appends a third row, then inserting
        // at row 0 pushes the others down: new, 工程造价, 人工费, added. Row 1 is therefore the old first
        // item when its box is cleared.
        QTest::mouseClick(dlg->btnAdd, Qt::LeftButton);
        dlg->grdItems->setCurrentCell(0, TSetFeeTrackDlg::colName);
        QTest::mouseClick(dlg->btnInsert, Qt::LeftButton);
        dlg->grdItems->item(0, TSetFeeTrackDlg::colName)->setText(QStringLiteral("新"));
        dlg->grdItems->item(1, TSetFeeTrackDlg::colShown)->setCheckState(Qt::Unchecked);
        return int(QDialog::Accepted);
    }));
    ASSERT_EQ(track.GetItemCount(), 4);
    EXPECT_EQ(track.GetItems(0)->Name, QStringLiteral("新"));
    EXPECT_EQ(track.GetItems(1)->Name, QStringLiteral("工程造价"));
    EXPECT_FALSE(track.GetItems(1)->Shown);
    // Index 3 is the row appended by the add button, which was given no expression and keeps the
    // value 0.
    EXPECT_EQ(track.GetItems(3)->Value, 0);
    app::OpenSaveHooks().AskOpenFileName = {};
}

}  // namespace
}  // namespace qv::tools::pricing::test
