// "另存为低版本文件": the offered older versions, the note about the document's own versions and
// the choice, and a report written at a chosen older version that reads back.

#include "documents/files/version.h"
#include "documents/records/report_list.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/structure/save_version.h"
#include "tools/editing/structure/save_version_dlg.h"

#include <QBuffer>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using SaveVersionTest = EditingTest;

// Reads the version numbers off the offered list in their order and pins its length and both ends,
// so a version added to or withdrawn from the offer has to be entered here too. 50 and 55 lie
// inside the range 45 to 138 and must still be missing.
TEST_F(SaveVersionTest, TheOfferedVersionsLeaveOutTheCurrentAndTheUnofferedOnes) {
    const QList<documents::TVersionInfo> offered = OfferedSaveVersions();
    QList<int> numbers;
    for (const auto& v : offered)
        numbers << v.Version;
    EXPECT_EQ(numbers.size(), 56);
    EXPECT_EQ(numbers.first(), 45);
    EXPECT_EQ(numbers.last(), 138);
    for (int absent : {50, 55, 139})
        EXPECT_FALSE(numbers.contains(absent)) << absent;
    EXPECT_TRUE(offered.first().Caption.startsWith(QStringLiteral("创建的版本 (45")));
}

TEST_F(SaveVersionTest, TheChoiceKeepsTheVersionWithoutASelection) {
    documents::TVersion v;
    v.CreatedByVersion = QStringLiteral("8.1.2");
    v.SavedByVersion = QStringLiteral("8.3.0");
    // A date held as a count of days: the half is twelve hours, which the dialog's note has to
    // print as 12:00:00.
    v.SaveTime = 45000.5;  // 2023-03-15 12:00
    // Each case gives the version passed in, what is done in the open dialog, the return value and
    // the version afterwards. 50 and 139 are not offered, so no row is selected and accepting
    // returns false with the number untouched. Picking row 0 turns 139 into 45.
    const struct {
        int preset;
        std::function<void(TSavetoFileByVersionDlg*)> act;
        bool result;
        int after;
    } cases[] = {
        {50, [](TSavetoFileByVersionDlg* d) { EXPECT_EQ(d->SelectedVersion(), -1); }, false, 50},
        {139, [](TSavetoFileByVersionDlg*) {}, false, 139},
        {138, [](TSavetoFileByVersionDlg* d) { EXPECT_EQ(d->SelectedVersion(), 138); }, true, 138},
        {139, [](TSavetoFileByVersionDlg* d) { d->lstVerList->setCurrentRow(0); }, true, 45},
    };
    for (const auto& c : cases) {
        // Set anew for each case because the lambda refers to the loop's own c. The rejecting
        // answerer after the loop replaces it before another dialog opens.
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = static_cast<TSavetoFileByVersionDlg*>(d);
            EXPECT_EQ(dlg->lblnote->text(), QStringLiteral("最后修改时间:2023-03-15 12:00:00\n创建该文件版本:8.1.2\n"
                                                           "最后修改该文件版本8.3.0"));
            c.act(dlg);
            return int(QDialog::Accepted);
        });
        // A copy, because the call writes the chosen version back through this argument.
        int version = c.preset;
        EXPECT_EQ(ShowSavetoFileByVersionDlg(v, version), c.result) << c.preset;
        EXPECT_EQ(version, c.after) << c.preset;
    }
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    // 138 was accepted with true above, so a false here comes from the rejection alone.
    int version = 138;
    EXPECT_FALSE(ShowSavetoFileByVersionDlg(v, version));
}

TEST_F(SaveVersionTest, AReportWrittenAtAnOlderVersionReadsBack) {
    documents::TReportItem item;
    item.Name = QStringLiteral("表-08 分部分项工程量清单");
    item.SpecialMark = QStringLiteral("甲");
    QByteArray bytes;
    {
        // The block ends the writing buffer before the reading one opens on the same bytes.
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(item.SavetoStreamVer(&out, 138));
    }
    documents::TReportItem back;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    // The reader is not told the version, although the item was written at 138.
    ASSERT_TRUE(back.LoadfromStream(&in));
    EXPECT_EQ(back.Name, item.Name);
    EXPECT_EQ(back.SpecialMark, item.SpecialMark);
}

}  // namespace
}  // namespace qv::tools::editing::test
