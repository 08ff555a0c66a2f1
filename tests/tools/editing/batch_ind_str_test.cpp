// "批量设置特符": picking marks from the "值|说明" list and the four ways of applying a mark.

#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/bills/batch_ind_str.h"
#include "tools/editing/bills/batch_ind_str_dlg.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Covers picking and applying marks, first as plain string functions run over tables of cases,
// then through the dialog that turns its widgets into the same inputs. Picking trims the part
// before the bar and adds it only if the edit text lacks it; a line with no value changes nothing.
TEST(BatchIndStr, PickingAddsEachValueOnce) {
    const struct {
        const char* edit;
        const char* line;
        const char* after;
    } cases[] = {
        {"", " ※ |重点", "※"},      {"※", "※|重点", "※"},   {"※", "△|暂定", "※△"},
        {"", "  ☆  ", "☆"},         {"☆", "", "☆"},          {"", "|说明", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickIndStr(QString::fromUtf8(c.edit), QString::fromUtf8(c.line)), QString::fromUtf8(c.after))
            << c.edit << " + " << c.line;
}

// Append and Over trim the typed text, while Remove looks for it exactly as typed and takes out
// only the first occurrence, so △※△ without △ becomes ※△. Clear ignores the text.
TEST(BatchIndStr, TheFourWays) {
    const struct {
        const char* mark;
        const char* text;
        TIndStrMode mode;
        const char* after;
    } cases[] = {
        {"※", " △ ", TIndStrMode::Append, "※△"}, {"※", " △ ", TIndStrMode::Over, "△"},
        {"△※△", "△", TIndStrMode::Remove, "※△"}, {"※", "△", TIndStrMode::Remove, "※"},
        {"※", " ※", TIndStrMode::Remove, "※"},    // untrimmed: " ※" does not occur
        {"※△", "x", TIndStrMode::Clear, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyIndStr(QString::fromUtf8(c.mark), QString::fromUtf8(c.text), c.mode), QString::fromUtf8(c.after))
            << c.mark << " / " << c.text;
}

TEST(BatchIndStr, TheDialogPicksByDoubleClickAndClearWins) {
    TSetBatchIndStrDlg dlg({QStringLiteral("※|重点"), QStringLiteral("△|暂定")});
    dlg.PickLine(0);
    // The repeated pick adds nothing, so three picks give two marks.
    dlg.PickLine(0);
    dlg.PickLine(1);
    EXPECT_EQ(dlg.edtIndStr->text(), QStringLiteral("※△"));
    EXPECT_EQ(dlg.Mode(), TIndStrMode::Append);
    dlg.rbRemove->setChecked(true);
    EXPECT_EQ(dlg.Mode(), TIndStrMode::Remove);
    // Clear takes precedence over the Remove choice made just before.
    dlg.chkClear->setChecked(true);
    EXPECT_EQ(dlg.Mode(), TIndStrMode::Clear);
}

}  // namespace
}  // namespace qv::tools::editing::test
