// The cell sheet: cells announced as they are created, merged text, band counts and their
// event, and the column count.

#include "report_engine/cellgrid/cell_sheet.h"

#include <gtest/gtest.h>
#include <vector>

using namespace qv::cellgrid;

namespace {
// Tests the sheet under the grid without a widget, recording what it announces. sheetOf builds a
// sheet whose two callbacks write to a TLog, one for cells created and one for cells changed, and
// tests clear a list before the step they want to observe. The band tests use TdsrBandSetting on
// its own and record its event the same way. Order matters in both: cells are announced row by
// row, and a band count is announced before it is stored.
struct TLog {
    std::vector<std::tuple<TdsrCell*, int, int>> created, changed;
};

// The callbacks hold a reference to the log, so it must outlive the sheet; the tests declare it
// first. The creation callback also has a duty beyond logging: it sets each cell's range to its
// own position, so that a new cell is a block of one.
std::unique_ptr<TdsrCellSheet> sheetOf(int cols, int rows, TLog& log) {
    return std::make_unique<TdsrCellSheet>(
        cols, [&log](TdsrCell* c, int x, int y) { log.changed.emplace_back(c, x, y); },
        [&log](TdsrCell* c, int x, int y) {
            c->StartCol = c->EndCol = x;
            c->StartRow = c->EndRow = y;
            log.created.emplace_back(c, x, y);
        },
        rows);
}
}  // namespace

TEST(CellSheet, NewSheetAnnouncesEveryCellAtItsPosition) {
    TLog log;
    auto sheet = sheetOf(5, 5, log);
    ASSERT_EQ(sheet->RowCount(), 5);
    ASSERT_EQ(log.created.size(), 25u);
    for (int r = 0; r < 5; ++r) {
        ASSERT_EQ(sheet->Rows(r)->Count(), 5);
        for (int c = 0; c < 5; ++c) {
            // Creation runs row by row, so cell (2,1) is entry 1 * 5 + 2 = 7.
            const auto& [cell, x, y] = log.created[size_t(r * 5 + c)];
            EXPECT_EQ(cell, sheet->Cell(c, r));
            EXPECT_EQ(x, c);
            EXPECT_EQ(y, r);
        }
    }
    // The default band counts add up to 4 although the sheet has five rows; the two numbers are
    // independent here.
    EXPECT_EQ(sheet->BandSetting.Total(), 4);
    EXPECT_EQ(sheet->Rows(7), nullptr);
    EXPECT_EQ(sheet->Cell(5, 0), nullptr);
}

TEST(CellSheet, MergedTextFillsTheRangeWithOneNotification) {
    TLog log;
    auto sheet = sheetOf(5, 5, log);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) {
            TdsrCell* cell = sheet->Cell(c, r);
            // The block is laid out by hand, since merging belongs to the grid model. Every cell
            // needs the same range, and the master flag is set on the top left one alone.
            cell->Merged = true;
            cell->StartCol = 1, cell->EndCol = 3, cell->StartRow = 1, cell->EndRow = 2;
        }
    sheet->Cell(1, 1)->MasterMerged = true;
    log.changed.clear();
    sheet->Cell(1, 1)->SetText(QStringLiteral("合计"));
    // Six cells receive the text but only the master is announced, so a listener does not react
    // six times to one edit.
    ASSERT_EQ(log.changed.size(), 1u);
    EXPECT_EQ(std::get<1>(log.changed[0]), 1);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(sheet->Cell(c, r)->Text(), QStringLiteral("合计"));
    EXPECT_TRUE(sheet->Cell(0, 1)->Text().isEmpty());
    EXPECT_TRUE(sheet->Cell(4, 2)->Text().isEmpty());
}

TEST(CellSheet, AssignKeepsMemoAndIdentity) {
    TdsrCell source, target;
    source.SetText(QStringLiteral("源"));
    source.Memo = QStringLiteral("源备注");
    source.Digit = 2;
    source.SetHAlign(cghRight);
    source.Border().Frame(TdsrBorder::LeftFrame).SetVisible(true);
    target.Memo = QStringLiteral("目标备注");
    const QString id = target.Identity.Id;
    const int64_t serial = target.Identity.SerialNo;
    // Copies content and format. The memo and the identity stay with the target, so a cell remains
    // the same cell after taking over another's look.
    target.Assign(source);
    EXPECT_EQ(target.Text(), QStringLiteral("源"));
    EXPECT_EQ(target.Digit, 2);
    EXPECT_EQ(target.HAlign(), cghRight);
    EXPECT_TRUE(target.Border().Frame(TdsrBorder::LeftFrame).Visible());
    EXPECT_EQ(target.Memo, QStringLiteral("目标备注"));
    EXPECT_EQ(target.Identity.Id, id);
    EXPECT_EQ(target.Identity.SerialNo, serial);
    EXPECT_NE(source.Identity.SerialNo, serial);
}

TEST(CellSheet, BandOfRowWithTheDefaultCounts) {
    TdsrBandSetting bands;
    // Row 0 belongs to no band and yields 0, rows 1 to 3 fall into bands 3, 4 and 5 with one row
    // each, and rows past the total yield 0 again.
    const int expected[] = {0, 3, 4, 5, 0, 0};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(bands.BandOfRow(r), expected[r]) << "row " << r;
}

TEST(CellSheet, BandCountEventComesBeforeTheValueChanges) {
    TdsrBandSetting bands;
    std::vector<std::tuple<int, int, int, int>> events;  // index, new, old, stored at the event
    // Reads the stored count inside the event: it is still the old 1 while the new 3 is passed as
    // an argument.
    bands.OnBandChanged = [&](TdsrBandSetting* s, int i, int n, int o) { events.emplace_back(i, n, o, s->Count(i)); };
    bands.SetMasterData(1);
    // Setting the value it already has raises no event.
    EXPECT_TRUE(events.empty());
    bands.SetMasterData(3);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_tuple(4, 3, 1, 1));
    EXPECT_EQ(bands.MasterData(), 3);
    // Switches off the event only; the count still changes.
    bands.NotifyEnabled = false;
    bands.SetMasterData(2);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(bands.MasterData(), 2);
}

TEST(CellSheet, ShrinkingAndGrowingTheColumnCount) {
    TLog log;
    auto sheet = sheetOf(5, 2, log);
    sheet->Cell(2, 0)->SetText(QStringLiteral("留"));
    sheet->Cell(4, 1)->SetText(QStringLiteral("去"));
    sheet->SetColCount(3);
    EXPECT_EQ(sheet->ColCount(), 3);
    for (int r = 0; r < 2; ++r) EXPECT_EQ(sheet->Rows(r)->Count(), 3);
    EXPECT_EQ(sheet->Cell(2, 0)->Text(), QStringLiteral("留"));
    log.created.clear();
    sheet->SetColCount(5);
    // Two new columns in two rows make four cells, announced as (3,0), (4,0), (3,1), (4,1); entry
    // 2 is therefore the first of row 1.
    ASSERT_EQ(log.created.size(), 4u);
    EXPECT_EQ(std::get<1>(log.created[0]), 3);
    EXPECT_EQ(std::get<2>(log.created[2]), 1);
    // The cell is a new one: the text lost when the sheet shrank does not return.
    EXPECT_TRUE(sheet->Cell(4, 1)->Text().isEmpty());
}
