// The report panel's window-free decisions, as tables.

#include "project_window/reports/report_rules.h"

#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

// States 2 and 3 pass without a question, 0 and 1 ask once, and 7 is refused in silence. A Yes
// still returns false here, because CurrentState and CheckAllows are left unset and nothing
// reports that the check succeeded.
TEST(ReportRules, CheckPrintStateAsksAndSendsByStateAndAnswer) {
    struct TCase {
        int state;
        bool answer;
        bool result;
        int questions;
        // Order counts as well as content: from state 0 a Yes sends 1325 before 1326, and from
        // state 1 it sends 1326 alone.
        QList<int> sent;
    } cases[] = {
        {2, true, true, 0, {}},          {3, false, true, 0, {}},
        {0, true, false, 1, {1325, 1326}}, {0, false, false, 1, {}},
        {1, true, false, 1, {1326}},     {1, false, false, 1, {}},
        {7, true, false, 0, {}},
    };
    for (const TCase& c : cases) {
        int questions = 0;
        QList<int> sent;
        TPrintStateIo io;
        io.AskYesNo = [&](const QString& text) {
            ++questions;
            EXPECT_TRUE(text.contains(QStringLiteral("才能打印")));
            return c.answer;
        };
        io.SendToMain = [&](int msg) { sent << msg; };
        EXPECT_EQ(CheckPrintState(c.state, io), c.result) << c.state;
        EXPECT_EQ(questions, c.questions) << c.state;
        EXPECT_EQ(sent, c.sent) << c.state;
    }
}

// One Yes carries the road to the print dialog: calculate and check, then print when the
// project stands checked and the check lets the tender out.
TEST(ReportRules, OneYesCalculatesChecksAndPrintsWhenTheCheckAllows) {
    struct TCase {
        int state;
        int after;    // the state once the messages were handled
        bool allows;  // the check's verdict
        bool result;
        QList<int> sent;
    } cases[] = {
        {0, 2, true, true, {1325, 1326}}, {0, 2, false, false, {1325, 1326}},
        {0, 1, true, false, {1325, 1326}},  // the check did not take place
        {0, 0, true, false, {1325, 1326}},  // the calculation failed
        {1, 2, true, true, {1326}},       {1, 2, false, false, {1326}},
    };
    for (const TCase& c : cases) {
        QList<int> sent;
        int state = c.state;
        int verdicts = 0;
        TPrintStateIo io;
        io.AskYesNo = [](const QString&) { return true; };
        // From state 0 the state moves only with 1326, so after 1325 it still reads 0. In the row
        // {0, 2} a decision taken between the two messages would see the old state and fail.
        io.SendToMain = [&](int msg) {
            sent << msg;
            if (msg == 1326 || c.state == 1)
                state = c.after;
        };
        // Reads the captured local, not c.state, so the code under test sees what the messages did
        // to it.
        io.CurrentState = [&] { return state; };
        io.CheckAllows = [&] {
            ++verdicts;
            return c.allows;
        };
        EXPECT_EQ(CheckPrintState(c.state, io), c.result) << c.state << "->" << c.after;
        EXPECT_EQ(sent, c.sent) << c.state;
        // The verdict is asked only of a project that stands checked.
        EXPECT_EQ(verdicts, c.after == 2 ? 1 : 0) << c.state << "->" << c.after;
    }
}

// Editing is refused only when all four flags are true. Each of the other rows turns exactly one
// flag off, which shows that no single flag can be dropped from the condition.
TEST(ReportRules, CanEditReportsOnlyRestrictsSignedInCollaboration) {
    struct {
        bool cloud, joint, signedIn, restricted, result;
    } cases[] = {
        {false, true, true, true, true},  {true, false, true, true, true}, {true, true, false, true, true},
        {true, true, true, true, false},  {true, true, true, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanEditReports(c.cloud, c.joint, c.signedIn, c.restricted), c.result);
    // A 36-character id counts as restricted until the map lifts it with 0; a missing entry or a 1
    // keeps the restriction. The short id is unrestricted even with an empty map.
    const QString id = QStringLiteral("123456789012345678901234567890123456");
    EXPECT_FALSE(WorkGroupRestricted(QStringLiteral("short"), {}));
    EXPECT_TRUE(WorkGroupRestricted(id, {}));
    EXPECT_FALSE(WorkGroupRestricted(id, {{id, 0}}));
    EXPECT_TRUE(WorkGroupRestricted(id, {{id, 1}}));
}

TEST(ReportRules, PreviewStepsReachEveryPageWithTheEnginesSteps) {
    // A step of 1 or -1 moves one page, while a larger number names the page itself. Page 1
    // therefore can't be named: 5 to 1 goes to page 2 and then back one. A target of 0 or the
    // current page gives no steps.
    struct {
        int current, target, count;
        QList<int> steps;
    } cases[] = {
        {1, 2, 5, {1}}, {3, 2, 5, {-1}}, {1, 5, 5, {5}}, {5, 1, 5, {2, -1}}, {2, 1, 5, {-1}},
        {1, 1, 1, {}},  {1, 0, 5, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewStepsTo(c.current, c.target, c.count), c.steps) << c.current << "->" << c.target;
}

TEST(ReportRules, ExcelSheetsAreNumberedUniqueAndModed) {
    // One planner serves all three calls, since it remembers the names it has given out. Spaces
    // are removed before the comparison, so three different inputs collide and take no suffix, (1)
    // and (2) in call order.
    TExcelSheetPlanner planner;
    EXPECT_EQ(planner.SheetName(QStringLiteral("单位 工程")), QStringLiteral("单位工程"));
    EXPECT_EQ(planner.SheetName(QStringLiteral("单位工程")), QStringLiteral("单位工程(1)"));
    EXPECT_EQ(planner.SheetName(QStringLiteral("单位工程 ")), QStringLiteral("单位工程(2)"));
    // The mode adds 1 for the first sheet and 2 for the last, so a lone sheet gets 3 and a middle
    // one 0.
    struct {
        bool first, last;
        int mode;
    } modes[] = {{true, true, 3}, {true, false, 1}, {false, false, 0}, {false, true, 2}};
    for (const auto& m : modes)
        EXPECT_EQ(TExcelSheetPlanner::Mode(m.first, m.last), m.mode);
    EXPECT_EQ(ValidFileName(QStringLiteral("a/b:c*?.xls")), QStringLiteral("abc.xls"));
}

}  // namespace
}  // namespace qv::project_window
