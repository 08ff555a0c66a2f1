// The window's report callback over a real project: which codes it answers, the node cache,
// the progress line and the project's uniform page settings.

#include "documents/cost_tables/cost_table.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/reports/report_callback.h"
#include "report_engine/loader/report_library.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

// Drives the callback object directly, with no window or report engine in between. The node and
// the report list are handed over as functions asked at call time, so a test can swap one halfway
// through.
class ReportCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        small = test_support::BuildSmallProject(file);
        // The totals have to be computed first, since a test compares the callback's answer with
        // the cost table's Total.
        file.StructRoot()->Calc();
        ref.Object->ValueNode = [this] { return small.Units[0]; };
        ref.Object->Reports = [this] { return file.ReportList.get(); };
        ref.Object->Progress = &progress;
    }
    documents::TProjectFile file;
    test_support::TSmallProject small;
    TReportCallbackRef ref;
    QLabel progress;
};

TEST_F(ReportCallbackTest, CodesAreAnsweredByTheirFirstCharacter) {
    TReportCallback& c = *ref.Object;
    // A leading f or F in either case is needed but not enough: " F1", "$F1" and "1F" fail on
    // their first character, while both spellings of FREESPACE begin with F and are still refused.
    struct {
        const char* code;
        bool answered;
    } cases[] = {{"FREESPACE", false}, {"FreeSpace", false}, {"", false}, {"$F1", false},
                 {" F1", false},       {"1F", false},        {"f1", true},  {"F1", true}};
    for (const auto& k : cases) {
        // A marker value: a refused code must leave the caller's variable untouched, so -7 has to
        // survive the call.
        double value = -7;
        EXPECT_EQ(c.GetValueByCode(k.code, &value), k.answered) << k.code;
        if (!k.answered)
            EXPECT_EQ(value, -7) << k.code;
        else
            EXPECT_DOUBLE_EQ(value, small.CostTable->Total) << k.code;
    }
    EXPECT_EQ(c.GetCallBackVersion(), 2);
    // Without a node nothing is answered.
    c.ValueNode = [] { return static_cast<model::TStructNode*>(nullptr); };
    double value = 0;
    EXPECT_FALSE(c.GetValueByCode("F1", &value));
}

TEST_F(ReportCallbackTest, NodeValuesAreFoundOnceThroughTheCache) {
    TReportCallback& c = *ref.Object;
    double value = 0;
    EXPECT_FALSE(c.GetNodeValueByCode(-1, "工程量", &value));
    const int id = small.FirstBill->ID;
    // The result is ignored on purpose; this call only has to fill the cache, whose key is the ID
    // written as decimal text.
    c.GetNodeValueByCode(id, "工程量", &value);
    ASSERT_TRUE(c.FReportNodeCache.contains(QString::number(id)));
    EXPECT_EQ(c.FReportNodeCache.value(QString::number(id)), small.FirstBill);
    // An id that is nowhere is remembered as missing.
    EXPECT_FALSE(c.GetNodeValueByCode(987654, "工程量", &value));
    // Asks contains() because value() gives a null pointer for an absent key too, which would not
    // show that the miss was stored.
    EXPECT_TRUE(c.FReportNodeCache.contains(QStringLiteral("987654")));
}

TEST_F(ReportCallbackTest, ProgressAndPageSettings) {
    TReportCallback& c = *ref.Object;
    c.ShowProgress(0);
    EXPECT_EQ(progress.text(), QStringLiteral("读取数据..."));
    c.ShowProgress(3);
    EXPECT_EQ(progress.text(), QStringLiteral("生成第3页..."));
    c.HideProgress();
    EXPECT_TRUE(progress.isHidden());
    documents::TReportList& r = *file.ReportList;
    r.UseFooter = true;
    r.FooterLines.Assign(model::TtheStringList(QStringList{QStringLiteral("第一行"), QStringLiteral("第二行")}));
    r.FooterFontStyle = 5;
    bool use = false;
    report::TValueHolder text, font;
    int32_t align = 0, height = 0, size = 0, style = 0;
    // The values come unconditionally; the engine decides by the use flags.
    c.GetPageFooterEx(&use, &text, &align, &height, &font, &size, &style);
    EXPECT_TRUE(use);
    // Every footer line ends in CR LF, the last one included, so two lines give two breaks.
    EXPECT_EQ(text.text, QStringLiteral("第一行\r\n第二行\r\n"));
    // No font name is set above, so this is the default.
    EXPECT_EQ(font.text, QStringLiteral("宋体"));
    EXPECT_EQ(style, 5);
    int32_t margin = 0, top = 0, width = 0, logoHeight = 0, position = 0;
    report::TValueHolder picture;
    c.GetPageLogo(&use, &margin, &top, &width, &logoHeight, &picture, &position);
    // The variable is still true from the footer call, so false here proves that the logo call
    // writes it.
    EXPECT_FALSE(use);
    // The logo's measures arrive although its use flag is off; none is set in this test, so these
    // are defaults.
    EXPECT_EQ(width, 100);
    EXPECT_EQ(top, 60);
    EXPECT_EQ(margin, 50);
}

}  // namespace
}  // namespace qv::project_window
