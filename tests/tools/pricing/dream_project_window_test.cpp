// "调整理想造价" through the real main window on the sample: the road's checks, the dialog
// answered by the test, the adjusted copy saved under its name or the file read again.

#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/tools/pricing/sample_window_fixture.h"
#include "tools/pricing/adjust/dream_adjust.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace qv::tools::pricing::test {
namespace {

// Adds to the sample window fixture an answerer for the target-price dialog and the total that its
// preview showed. The last two tests open other dialogs, so they install answerers of their own
// and leave afterShown alone.
class DreamProjectWindowTest : public SampleWindowTest {
protected:
    // The dialog answered: the target typed, "预览" pressed, then the given button.
    void answerDialog(double ATarget, int AResult, int* ACalls) {
        // The lambda outlives this call, so the target and the result are captured by value.
        // ACalls stays a pointer to the test's local counter, which must still exist whenever a
        // dialog opens.
        app::SetDialogAnswerer([=, this](QDialog* d) {
            auto* dlg = qobject_cast<TDreamProjectDlg*>(d);
            // Any other dialog fails the test with its class, title and, for a message box, its
            // text. It is rejected so that the code waiting for an answer can go on, and it is not
            // counted, so the counter stands for adjustment dialogs only.
            if (!dlg) {
                ADD_FAILURE() << "unexpected dialog " << d->metaObject()->className() << ' '
                              << d->windowTitle().toStdString() << " " << (qobject_cast<QMessageBox*>(d) ? qobject_cast<QMessageBox*>(d)->text().toStdString() : std::string());
                return int(QDialog::Rejected);
            }
            ++*ACalls;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("合理期望造价调整"));
            dlg->edtDreamPrice->setText(QString::number(ATarget, 'f', 2));
            QTest::mouseClick(dlg->btnPreview, Qt::LeftButton);
            QTreeWidgetItem* top = dlg->tvPreview->topLevelItem(0);
            // EXPECT with a separate null check, because ASSERT returns without a value and does
            // not compile in a lambda that returns int.
            EXPECT_TRUE(top);
            if (top)
                afterShown = top->text(5).toDouble();
            // No confirm button is clicked here. The caller's result code alone decides whether
            // the road goes on as confirmed or as cancelled.
            return AResult;
        });
    }

    // Column 5 of the preview's top row as a number; it stays 0 until a dialog has been answered.
    double afterShown = 0;
};

TEST_F(DreamProjectWindowTest, ConfirmedRunSavesTheNamedCopyAtTheTarget) {
    project_window::TProjectChildwin* w = openSample();
    ASSERT_TRUE(w) << "the first start opens the sample";
    ASSERT_TRUE(action()->isEnabled());
    const QString original = w->GetFileName();
    const double before = total(w);
    ASSERT_GT(before, 0);

    // An unsaved project is refused with the road's message; no dialog.
    int calls = 0;
    // The answerer is installed although no dialog is expected: should one open, it would raise
    // calls and the check for 0 below would fail.
    answerDialog(before, QDialog::Accepted, &calls);
    w->SetModified(true);
    action()->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("请先保存工程，在进行调价.")));
    EXPECT_EQ(calls, 0);
    // Clears the flag set above; otherwise the next trigger would be refused again with the same
    // message.
    w->SetModified(false);

    // The target 5 % above the total; the answer Cancel to the calculation question opens the
    // dialog at once.
    const double target = std::round(before * 1.05 * 100) / 100;
    messages.clear();
    // The dialog gets its target as text with two decimals, so the target was rounded the same way
    // first. A total of 1234.56 gives 1296.288, which is typed and compared as 1296.29.
    answerDialog(target, QDialog::Accepted, &calls);
    action()->trigger();
    settle();
    ASSERT_EQ(calls, 1);
    const double after = total(w);
    // The target is met within a tolerance taken from the total before, not exactly. The checks
    // that follow therefore compare with the total reached, not with the target.
    EXPECT_LT(std::abs(after - target), DreamToleranceFor(before).Fine) << after << " for " << target;
    EXPECT_NEAR(afterShown, after, 0.005) << "the preview shows the total after";
    // The copy: base name, "-调价后(", the total as a whole number, ")", the extension.
    const QFileInfo info(original);
    // completeBaseName cuts only the last extension. A file a.b.x with a total of 1296.29 becomes
    // a.b-调价后(1296).x.
    const QString copy = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("-调价后(") +
                         QString::number(std::llround(after)) + QStringLiteral(").") + info.suffix();
    // The window itself now stands on the copy, so from here on the original can only be checked
    // through the path kept at the start.
    EXPECT_EQ(w->GetFileName(), copy);
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_FALSE(w->IsModified());

    // F5 calculates again to the same figures.
    main->ActionList().UpdateActions();
    main->ActionList().Execute(QStringLiteral("actFlow_F5"));
    // The total may only be read once the calculation has ended; before that it could still be the
    // old figure and the comparison would prove nothing.
    ASSERT_TRUE(waitForCalculation());
    EXPECT_NEAR(total(w), after, 0.005);

    // The original file keeps its total.
    documents::TProjectFile read;
    // Read from disk into a separate project object, since the one in the window already holds the
    // adjusted figures.
    ASSERT_TRUE(read.Loadfromfile(original)) << read.LastError.toStdString();
    EXPECT_NEAR(read.StructRoot()->GetTotalCost(), before, 0.005);
    // The copy saved above already occupies the plain name, so the counter goes behind the closing
    // bracket: (1296) becomes (1296)1.
    EXPECT_EQ(app::AdjustedCopyPath(original, QStringLiteral("-调价后("), after),
              info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("-调价后(") +
                  QString::number(std::llround(after)) + QStringLiteral(")1.") + info.suffix())
        << "a second copy with the same total gets the counter 1";
}

TEST_F(DreamProjectWindowTest, CancelAfterPreviewReadsTheFileAgain) {
    project_window::TProjectChildwin* w = openSample();
    ASSERT_TRUE(w);
    const QString path = w->GetFileName();
    const double before = total(w);
    int calls = 0;
    answerDialog(before * 0.9, QDialog::Rejected, &calls);
    action()->trigger();
    settle();
    ASSERT_EQ(calls, 1);
    // The target lies 10 % below the total, so a margin of 1 tells a real adjustment from a mere
    // rounding difference.
    EXPECT_LT(afterShown, before - 1) << "the preview moved the total";
    // Cancelling reads the file again, which may put another window in place of the old one. The
    // pointer is therefore fetched anew and not reused.
    w = qobject_cast<project_window::TProjectChildwin*>(main->ActiveDocWidget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->GetFileName(), path);
    EXPECT_NEAR(total(w), before, 0.005) << "the reload drops the adjustment";
    EXPECT_FALSE(w->IsModified());

    // A refused target still counts as a run: the cancel reloads all the same.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TDreamProjectDlg*>(d);
        // Twice the total is 100 % above it, far past the 30 % that the refusal message names.
        dlg->edtDreamPrice->setText(QString::number(before * 2, 'f', 2));
        QTest::mouseClick(dlg->btnPreview, Qt::LeftButton);
        EXPECT_TRUE(dlg->HasRun());
        return int(QDialog::Rejected);
    });
    // Emptied so that the message found below can only come from this second run.
    messages.clear();
    action()->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("输入的合理期望造价值超出当前工程造价30%，不允许调整.")));
}

TEST_F(DreamProjectWindowTest, TheCalculationQuestionRunsTheCalculationInstead) {
    project_window::TProjectChildwin* w = openSample();
    ASSERT_TRUE(w);
    // In the edit state without automatic calculation the road asks first.
    w->Document()->Version().StatusMod = 0;
    // With automatic calculation on, the road would have no reason to ask, so the switch is turned
    // off for this project before the trigger.
    w->ProFile()->FileRule->HasAutoCalc = false;
    // Answers the question with yes. The same trigger then ends in a calculation, and the
    // adjustment dialog must not open, which calls staying at 0 shows.
    calcAnswer = true;
    int calls = 0;
    answerDialog(total(w), QDialog::Accepted, &calls);
    action()->trigger();
    ASSERT_TRUE(waitForCalculation());
    EXPECT_TRUE(messages.contains(QStringLiteral("请确认工程是否计算过，需要重新计算吗?")));
    EXPECT_EQ(calls, 0);
}

TEST_F(DreamProjectWindowTest, UnitPriceFloatPreviewsOnACopyAndAdjustsTheProjectOnConfirm) {
    project_window::TProjectChildwin* w = openSample();
    ASSERT_TRUE(w);
    const QString original = w->GetFileName();
    const double before = total(w);
    int calls = 0;
    QStringList first, second;
    double copyTotal = 0;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TBasicNodePriceProjectDlg*>(d);
        ++calls;
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("人材机单价调整"));
        // All blank: refused with the message.
        QTest::mouseClick(dlg->btnPreview, Qt::LeftButton);
        // Typed key by key so that the field's key rule sees each character. From 0.0a.5 the a and
        // the second point are dropped, which leaves 0.05.
        QTest::keyClicks(dlg->edtKinds[1], QStringLiteral("0.0a.5"));
        EXPECT_EQ(dlg->edtKinds[1]->text(), QStringLiteral("0.05")) << "the key rule drops the letter and the second point";
        QTest::mouseClick(dlg->btnPreview, Qt::LeftButton);
        first = previewTexts(dlg->tvPreview);
        // Pressed again with the same input. If a preview started from the previous one, the
        // materials would stand at 1.05 * 1.05 = 1.1025 times their price and the two texts would
        // differ.
        QTest::mouseClick(dlg->btnPreview, Qt::LeftButton);
        second = previewTexts(dlg->tvPreview);
        EXPECT_TRUE(dlg->PreviewCopy());
        if (dlg->PreviewCopy())
            copyTotal = dlg->PreviewCopy()->StructRoot()->GetTotalCost();
        EXPECT_NEAR(total(w), before, 0.005) << "previews leave the open project alone";
        // The button closes the dialog by itself, and the result it set is passed on instead of a
        // fixed answer.
        QTest::mouseClick(dlg->btnAdjust, Qt::LeftButton);
        return dlg->result();
    });
    action("actfile_BasicNodePriceProject")->trigger();
    settle();
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("请设置浮动率调整")));
    EXPECT_EQ(first, second) << "previews do not add up";
    EXPECT_GT(copyTotal, before) << "materials 5 % dearer";
    EXPECT_NEAR(total(w), copyTotal, 0.005) << "调整 applies what the preview showed";
    EXPECT_EQ(w->GetFileName(), copyName(original, QStringLiteral("-工料机单价调整后("), total(w)));
    // Every material of the project now stands 5 % above its market price.
    model::TBasicList* list = model::SummaryOf(w->ProFile()->StructRoot());
    int materials = 0;
    // Checks only materials that take the rate: not split, with an amount other than zero and not
    // priced by a script.
    for (int i = 0; i < list->GetItemCount(); ++i) {
        model::TBasicItem* item = list->GetItems(i);
        // Script-priced lines take no float rate.
        if (item->Attrib != model::saCL || item->Split || model::FloatEquals(item->Amount, 0) ||
            item->CalcType == model::cat_Script)
            continue;
        ++materials;
        EXPECT_DOUBLE_EQ(item->FloatRate, 5) << item->Code.toStdString();
        // The 0.05 typed in the dialog is stored as a rate of 5 and raises the price by that
        // share: a market price of 100 gives 105.
        EXPECT_NEAR(item->RealPrice, item->NewPrice * 1.05, 1e-6) << item->Code.toStdString();
    }
    // Without this check the loop would also pass if it had skipped each item.
    EXPECT_GT(materials, 0);
}

TEST_F(DreamProjectWindowTest, CoefficientsScaleTheTradesAndConfirmSavesTheCopy) {
    project_window::TProjectChildwin* w = openSample();
    ASSERT_TRUE(w);
    const QString original = w->GetFileName();
    const double before = total(w);
    int calls = 0;
    double shown = 0;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TBasicNodeRateProjectDlg*>(d);
        ++calls;
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("人材机系数调整"));
        // Here the entry is a factor, not a share to add as in the unit price dialog: 1.1 means 10
        // % more.
        dlg->edtKinds[0]->setText(QStringLiteral("1.1"));
        QTest::mouseClick(dlg->btnPreview, Qt::LeftButton);
        shown = dlg->tvPreview->topLevelItem(0)->text(5).toDouble();
        QTest::mouseClick(dlg->btnAdjust, Qt::LeftButton);
        return dlg->result();
    });
    action("actfile_BasicNodeRateProject")->trigger();
    settle();
    ASSERT_EQ(calls, 1);
    const double after = total(w);
    EXPECT_GT(after, before) << "labour 10 % more";
    EXPECT_NEAR(shown, after, 0.005);
    // Each tool puts its own marker into the copy's name; the number in brackets is again the new
    // total.
    EXPECT_EQ(w->GetFileName(), copyName(original, QStringLiteral("-调整后("), after));
    main->ActionList().UpdateActions();
    main->ActionList().Execute(QStringLiteral("actFlow_F5"));
    ASSERT_TRUE(waitForCalculation());
    // A fresh calculation reaches the same total, so the coefficient is kept in the data the
    // calculation reads and not only in the displayed sums.
    EXPECT_NEAR(total(w), after, 0.005) << "F5 keeps the figures";
}

}  // namespace
}  // namespace qv::tools::pricing::test
