// Fee tracking: evaluation after a calculation (shown, switched-off and empty items), the
// values it reads from the project's root, and the ".fygz" form at its versions.

#include "tests/documents/record_test_util.h"

#include "documents/calc/calc_list.h"
#include "documents/calc/fee_track.h"
#include "documents/files/project_file.h"
#include "model/core/budget_exception.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_root.h"
#include "platform/filer/filer.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace qv::documents {
namespace {

// Exercises a fee track by building items, calculating them or passing them through a byte stream,
// and checking the items afterwards. Calculation is checked both on a track created beside a
// project and on the one the project owns, with amounts set on the structure root's view supplying
// the values that expressions read. The stream tests share two helpers, one writing items in the
// form of a chosen version and one loading bytes into a track. Class registration runs before each
// test, ahead of any project or track being made.
struct FeeTrackTest : ::testing::Test {
    void SetUp() override { test_support::RegisterClassesOnce(); }
};

// The returned pointer addresses the item inside the track, so a test can keep it and read the
// value after calculating; it must not outlive the track.
TFeeTrackItem* Add(TFeeTrack& ATrack, const char* AName, const char* AExpression,
                   double AValue = 0, bool AShown = true) {
    TFeeTrackItem* item = ATrack.AddItem();
    item->Name = QString::fromUtf8(AName);
    item->Expression = QString::fromUtf8(AExpression);
    item->Value = AValue;
    item->Shown = AShown;
    return item;
}

TEST_F(FeeTrackTest, CalculationEvaluatesShownItemsInTheRootsContext) {
    TProjectFile project;
    project.StructRoot()->View->Amount = 12.5;
    TFeeTrack track(&project);
    // With an amount of 12.5 this gives 12.5 * 2 = 25.
    TFeeTrackItem* total = Add(track, "工程量两倍", "工程量*2");
    // An empty expression leaves a typed value alone, so 77 survives, whereas the next three items
    // start non-zero to show that being switched off or failing to evaluate resets the value to 0.
    TFeeTrackItem* kept = Add(track, "手填", "", 77);
    TFeeTrackItem* off = Add(track, "关闭", "工程量", 5, false);
    TFeeTrackItem* broken = Add(track, "错误", "1+*", 9);
    TFeeTrackItem* unknown = Add(track, "未知", "没有这个代码+1", 9);
    track.Calculate();
    EXPECT_DOUBLE_EQ(total->Value, 25);
    EXPECT_DOUBLE_EQ(kept->Value, 77);
    EXPECT_DOUBLE_EQ(off->Value, 0);
    EXPECT_DOUBLE_EQ(broken->Value, 0);
    EXPECT_DOUBLE_EQ(unknown->Value, 0);

    // Codes are the root's.
    double value = 0;
    EXPECT_TRUE(track.GetValueByCode(QStringLiteral("工程量"), value));
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_FALSE(track.GetValueByCode(QStringLiteral("没有这个代码"), value));
    EXPECT_EQ(track.GetParentCalcObject(), static_cast<model::ICalcNode*>(&project));

    // Without a project nothing is evaluated.
    TFeeTrack loose;
    // The expression would give 2, so a remaining 4 proves the item was left untouched rather than
    // evaluated or cleared.
    TFeeTrackItem* alone = Add(loose, "x", "1+1", 4);
    loose.Calculate();
    EXPECT_DOUBLE_EQ(alone->Value, 4);
    EXPECT_EQ(loose.GetParentCalcObject(), nullptr);
}

TEST_F(FeeTrackTest, EveryProjectCalculationEndsWithTheTracking) {
    TProjectFile project;
    ASSERT_EQ(project.FeeTrackCalcNode(), project.FeeTrack.get());
    TFeeTrackItem* item = Add(*project.FeeTrack, "工程量", "工程量+1");
    project.StructRoot()->View->Amount = 4;
    // The track is never calculated directly here: 4 + 1 = 5 can only come from the project's own
    // run.
    project.Calculate();
    EXPECT_DOUBLE_EQ(item->Value, 5);
    // The tracking is no step of its own afterwards.
    EXPECT_EQ(project.CalcList->StepCount(), 0);
    EXPECT_EQ(project.FeeTrack->CalcItemIndex, -1);
    // An automatic recalculation after an edit ends with it too.
    project.StructRoot()->View->Amount = 6;
    project.RunCalcList(project.StructRoot());
    EXPECT_DOUBLE_EQ(item->Value, 7);
}

TEST_F(FeeTrackTest, ItemsAreAddedInsertedAndDeletedByIndex) {
    TFeeTrack track;
    TFeeTrackItem* a = track.AddItem();
    EXPECT_TRUE(a->Shown);
    EXPECT_EQ(a->Value, 0);
    TFeeTrackItem* b = track.InsertItem(0);
    // An index past the end appends, so the order becomes b, a, c.
    TFeeTrackItem* c = track.InsertItem(17);
    EXPECT_EQ(track.IndexOf(b), 0);
    EXPECT_EQ(track.IndexOf(a), 1);
    EXPECT_EQ(track.IndexOf(c), 2);
    // Deleting outside the range does nothing; the following call removes b and leaves a and c,
    // which makes index 2 the first invalid one.
    track.DeleteItem(5);
    track.DeleteItem(0);
    EXPECT_EQ(track.GetItemCount(), 2);
    EXPECT_EQ(track.GetItems(0), a);
    EXPECT_EQ(track.GetItems(2), nullptr);
    EXPECT_EQ(track.GetItems(-1), nullptr);
}

QByteArray ItemForm(const TFeeTrack& ATrack, int AVersion, bool AWithVersion) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filer::TWriter w(&buffer);
    if (AWithVersion)
        w.WriteInteger(AVersion);
    ATrack.WriteItems(w, AVersion);
    // Flushed before the array is returned, so that output still held by the writer is included.
    w.FlushBuffer();
    return bytes;
}

// Taking the array by value gives the buffer its own modifiable copy, so temporaries and shared
// test data can be passed.
bool Load(TFeeTrack& ATrack, QByteArray ABytes) {
    QBuffer in(&ABytes);
    in.open(QIODevice::ReadOnly);
    return ATrack.LoadfromStream(&in);
}

TEST_F(FeeTrackTest, FygzFilesReadBackAtTheirVersions) {
    TFeeTrack track;
    Add(track, "总造价", "Z", 1234.5);
    Add(track, "税金", "F1.税金", 0.125, false);
    QByteArray fygz;
    QBuffer out(&fygz);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(track.SaveToStream(&out));
    // Saving must equal the version number 139 followed by the items in that version's form.
    EXPECT_EQ(fygz, ItemForm(track, 139, true));
    EXPECT_EQ(testing::decodeValues(fygz).mid(0, 4),
              (QList<QVariant>{qint64(139), qint64(2), QStringLiteral("总造价"), QStringLiteral("Z")}));

    const struct {
        int Version;
        bool SecondShown;  // the switch is stored above 68; older items are shown
    } cases[] = {{139, false}, {69, false}, {68, true}, {4, true}};
    // Versions 69 and 68 sit on either side of the switch's boundary: the hidden second item stays
    // hidden at 69 but comes back shown at 68.
    for (const auto& c : cases) {
        TFeeTrack back;
        // Loading replaces existing items; if it appended, the count below would be 3 instead of
        // 2.
        Add(back, "old", "1");
        ASSERT_TRUE(Load(back, ItemForm(track, c.Version, true))) << c.Version;
        ASSERT_EQ(back.GetItemCount(), 2) << c.Version;
        EXPECT_EQ(back.GetItems(0)->Name, QStringLiteral("总造价"));
        EXPECT_EQ(back.GetItems(1)->Expression, QStringLiteral("F1.税金"));
        EXPECT_DOUBLE_EQ(back.GetItems(0)->Value, 1234.5);
        EXPECT_DOUBLE_EQ(back.GetItems(1)->Value, 0.125);
        EXPECT_TRUE(back.GetItems(0)->Shown);
        EXPECT_EQ(back.GetItems(1)->Shown, c.SecondShown) << c.Version;
    }

    TFeeTrack back;
    // One above the version that saving writes; this must throw, unlike damaged data, which makes
    // loading return false.
    QByteArray newer = ItemForm(track, 140, true);
    try {
        Load(back, newer);
        ADD_FAILURE() << "a version of 140 was read";
    } catch (const model::TBudgetException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
    }
    // Prefixes of 1, 6, 11 and so on bytes end at varied places in the data, and the same track is
    // reused after each failed load.
    for (qsizetype cut = 1; cut < fygz.size(); cut += 5)
        EXPECT_FALSE(Load(back, fygz.left(cut))) << cut;
    // An absurd item count is refused before anything is made.
    QByteArray absurd;
    {
        QBuffer buffer(&absurd);
        buffer.open(QIODevice::WriteOnly);
        filer::TWriter w(&buffer);
        // The version is a readable one, so the refusal can only come from the count, which still
        // fits a signed 32-bit integer.
        w.WriteInteger(139);
        w.WriteInteger(1500000000);
    }
    EXPECT_FALSE(Load(back, absurd));
}

}  // namespace
}  // namespace qv::documents
