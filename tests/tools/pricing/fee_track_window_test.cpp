// "费用跟踪" through the real project window on the sample: the action and a click on the
// status bar's fee lamp open the dialog; OK calculates the list into the status bar.

#include "documents/calc/fee_track.h"
#include "tests/tools/pricing/sample_window_fixture.h"
#include "tools/pricing/fees/set_fee_track_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace qv::tools::pricing::test {
namespace {

class FeeTrackWindowTest : public SampleWindowTest {};

TEST_F(FeeTrackWindowTest, TheActionAndTheLampWriteTheStatusText) {
    project_window::TProjectChildwin* w = openSample();
    ASSERT_TRUE(w);
    documents::TFeeTrack* track = w->ProFile()->FeeTrack.get();
    ASSERT_TRUE(track);
    // The sample may bring items of its own, so the test counts from here. The old count is also
    // the index of the item added next.
    const int before = track->GetItemCount();
    int calls = 0;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TSetFeeTrackDlg*>(d);
        ++calls;
        // Any other dialog is turned down but still counted, so a call count of one also shows
        // that nothing else popped up.
        if (!dlg)
            return int(QDialog::Rejected);
        QTest::mouseClick(dlg->btnAdd, Qt::LeftButton);
        // The add button appends, so the new entry is in the last row.
        const int row = dlg->grdItems->rowCount() - 1;
        dlg->grdItems->item(row, TSetFeeTrackDlg::colName)->setText(QStringLiteral("检验"));
        dlg->grdItems->item(row, TSetFeeTrackDlg::colExpression)->setText(QStringLiteral("(1+2)*7"));
        return int(QDialog::Accepted);
    });
    // Cleared first, so that the modified flag checked at the end can only come from the action.
    w->SetModified(false);
    w->actlst1->UpdateActions();
    QAction* a = w->actlst1->Action(QStringLiteral("actOthre_FeeTrack"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), QStringLiteral("费用跟踪"));
    a->trigger();
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(track->GetItemCount(), before + 1);
    // The typed expression gives (1+2)*7 = 21; the dialog steps never enter a value themselves.
    EXPECT_EQ(track->GetItems(before)->Value, 21) << "calculated on OK";
    EXPECT_TRUE(w->lblStatusText->text().contains(QStringLiteral(" 检验=21")));
    EXPECT_TRUE(w->IsModified());

    // The lamp: a cancel changes nothing.
    app::SetDialogAnswerer([&](QDialog* d) {
        // The counter runs on from the first dialog, so the lamp must bring it to exactly 2. The
        // row added before the cancel must not reach the list.
        ++calls;
        if (auto* dlg = qobject_cast<TSetFeeTrackDlg*>(d))
            QTest::mouseClick(dlg->btnAdd, Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w->lblStatusLamp, Qt::LeftButton);
    EXPECT_EQ(calls, 2) << "the lamp runs the action";
    EXPECT_EQ(track->GetItemCount(), before + 1);
}

}  // namespace
}  // namespace qv::tools::pricing::test
