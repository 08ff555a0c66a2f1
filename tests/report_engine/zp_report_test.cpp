/*
 * Checks that a report model survives being written and read back, in the current stream version
 * and in older ones, and that editing pages, rows, merges and cells keeps the grid consistent.
 * busyModel builds a model with unusual values, save turns a model into the bytes of a chosen
 * version, and expectSameModel compares a model with the one loaded from its bytes. Each test
 * builds its own models, so no state passes between tests. A stream load fails in two ways, false
 * for a version it refuses and EReadError for data that ends early, while the file loader turns a
 * cut file into false plus a message.
 */
#include "platform/filer/filer.h"
#include "report_engine/model/zp_report.h"
#include "stream_bytes.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::report;

namespace {

// Goes through the device overload because that one takes a whole layout, so Exact can be set
// along with the version. Tests that need nothing but a version call the overload that returns the
// bytes directly.
QByteArray save(const TzpReport& m, int version, bool exact = false) {
    TStreamLayout layout;
    layout.Version = version;
    layout.Exact = exact;
    return streamBytes([&](QIODevice* d) { m.SaveModelStream(d, layout); });
}

// A model with two pages, merges and every kept field away from its default.
std::unique_ptr<TzpReport> busyModel() {
    auto m = std::make_unique<TzpReport>();
    m->LeftMargin = 12.5;
    m->RightMargin = 20;
    m->TopMargin = 15;
    // Not a whole number of the units that older versions store, so this margin shows their
    // rounding, while 12.5, 20 and 15 convert without loss.
    m->BottomMargin = 10.3;
    m->Orientation = 1;
    m->LegacyPaper = 8;
    m->TwoPasses = false;
    m->FootTextFlag = true;
    m->FootText = "第&页";
    m->Water.Print = true;
    m->Water.Lines = {"样本", "内部"};
    m->Water.FontStyle = 3;
    m->Water.LeftShift = 7;
    m->Water.Direction = 2;
    m->Water.Centred = true;
    m->OldFormat = false;
    m->FastReportEngine = true;
    // The length is given because the data holds a zero byte: six characters of text, then 0 and
    // 1, make 8. Without it the array would end at the zero and the test would not notice a stream
    // that stops there.
    m->FastReportStream = QByteArray("<frx/>\0\1", 8);
    m->AdvancedFormat = true;
    m->PaperNumber = 0;
    m->PaperWidth = 420;
    m->PaperHeight = 297;
    m->FillPage = true;
    TzpReportPage* p = m->Page(0);
    // A new page has one column and one row. Both calls must come before ColPrints[1], Row(1) and
    // Cell(1, 1) are used, since none of these exist on a 1 by 1 page.
    p->AddCol();
    p->AddRow();
    p->ColPrints[1] = false;
    p->PagePrint = false;
    TzpReportRow* r = p->Row(1);
    r->RowType = 5;
    r->BandName = "af";
    r->DataSet = "fdsMaster";
    r->GroupCondition = "[x]";
    r->PrintIfDetailEmpty = true;
    r->NewPagePerRow = true;
    r->OnFirstPage = false;
    r->Visible = false;
    r->Stretched = true;
    r->RepeatHeader = true;
    // The empty last line is deliberate input: a writer or reader that drops trailing blank lines
    // would return one line instead of two.
    r->Script = {"a := 1;", ""};
    r->HideCondition = "[b]=0";
    r->Height = 44;
    TzpReportMemoView* c = p->Cell(1, 1);
    c->Memo = {"[cdsMaster.\"名称\"]"};
    c->StyleKind = 1;
    c->DecimalPlaces = 3;
    c->StretchMaxHeight = true;
    c->HtmlText = true;
    // Differs from the 1.0 that a load of version 21 gives, so the two sources of a side width can
    // be told apart. The value is exact in binary and can be compared with EXPECT_EQ.
    c->SideWidths[0] = 0.5f;
    c->SideWidths[3] = 2;
    c->LeftOffset = 2;
    c->RightOffset = 3;
    // Hides Cell(1, 0), so the column it covers has to exist by now. Shown of that cell is later
    // compared after loading, which tests that the covering is restored and not just the extent.
    SetMergeExtent(*p->Cell(0, 0), TzpReportMemoView::msRight, 1);
    m->AddPage(std::make_unique<TzpReportPage>("汇总"));
    return m;
}

// The ASSERT lines guard the loops that index both models by the counts of the first one. ASSERT
// needs a void function and leaves just this helper, so the calling test runs on after such a
// failure. A field missing from this list is not compared here; the test of the current version
// also compares the bytes of a second save.
void expectSameModel(const TzpReport& a, const TzpReport& b) {
    EXPECT_DOUBLE_EQ(a.LeftMargin, b.LeftMargin);
    EXPECT_DOUBLE_EQ(a.BottomMargin, b.BottomMargin);
    EXPECT_EQ(a.Orientation, b.Orientation);
    EXPECT_EQ(a.LegacyPaper, b.LegacyPaper);
    EXPECT_EQ(a.TwoPasses, b.TwoPasses);
    EXPECT_EQ(a.FootTextFlag, b.FootTextFlag);
    EXPECT_EQ(a.FootText, b.FootText);
    EXPECT_EQ(a.Water, b.Water);
    EXPECT_EQ(a.OldFormat, b.OldFormat);
    EXPECT_EQ(a.FastReportEngine, b.FastReportEngine);
    EXPECT_EQ(a.FastReportStream, b.FastReportStream);
    EXPECT_EQ(a.AdvancedFormat, b.AdvancedFormat);
    EXPECT_EQ(a.PaperNumber, b.PaperNumber);
    EXPECT_EQ(a.PaperWidth, b.PaperWidth);
    EXPECT_EQ(a.PaperHeight, b.PaperHeight);
    EXPECT_EQ(a.FillPage, b.FillPage);
    ASSERT_EQ(a.PageCount(), b.PageCount());
    for (int i = 0; i < a.PageCount(); ++i) {
        const TzpReportPage* p = a.Page(i);
        const TzpReportPage* q = b.Page(i);
        EXPECT_EQ(p->Name, q->Name);
        EXPECT_EQ(p->ColPrints, q->ColPrints);
        EXPECT_EQ(p->PagePrint, q->PagePrint);
        ASSERT_EQ(p->RowCount(), q->RowCount());
        for (int r = 0; r < p->RowCount(); ++r) {
            const TzpReportRow* x = p->Row(r);
            const TzpReportRow* y = q->Row(r);
            EXPECT_EQ(x->RowType, y->RowType);
            EXPECT_EQ(x->BandName, y->BandName);
            EXPECT_EQ(x->DataSet, y->DataSet);
            EXPECT_EQ(x->GroupCondition, y->GroupCondition);
            EXPECT_EQ(x->PrintIfDetailEmpty, y->PrintIfDetailEmpty);
            EXPECT_EQ(x->NewPagePerRow, y->NewPagePerRow);
            EXPECT_EQ(x->OnFirstPage, y->OnFirstPage);
            EXPECT_EQ(x->Visible, y->Visible);
            EXPECT_EQ(x->Stretched, y->Stretched);
            EXPECT_EQ(x->RepeatHeader, y->RepeatHeader);
            EXPECT_EQ(x->Script, y->Script);
            EXPECT_EQ(x->HideCondition, y->HideCondition);
            EXPECT_EQ(x->Height, y->Height);
            ASSERT_EQ(x->CellCount(), y->CellCount());
            for (int c = 0; c < x->CellCount(); ++c) {
                const TzpReportMemoView* u = x->Cell(c);
                const TzpReportMemoView* v = y->Cell(c);
                EXPECT_EQ(u->Memo, v->Memo);
                EXPECT_EQ(u->StyleKind, v->StyleKind);
                EXPECT_EQ(u->DecimalPlaces, v->DecimalPlaces);
                EXPECT_EQ(u->StretchMaxHeight, v->StretchMaxHeight);
                EXPECT_EQ(u->HtmlText, v->HtmlText);
                EXPECT_EQ(u->LeftOffset, v->LeftOffset);
                EXPECT_EQ(u->RightOffset, v->RightOffset);
                EXPECT_EQ(u->Shown, v->Shown);
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(u->SideWidths[k], v->SideWidths[k]);
                    EXPECT_EQ(u->MergeExtents[k], v->MergeExtents[k]);
                }
                // The loaded cell must point to the row of its own model. A pointer left to a
                // temporary row or to the source model would pass all value comparisons above.
                EXPECT_EQ(v->Row, y);
            }
        }
    }
}

}  // namespace

TEST(ReportModel, NewModelRoundTrip) {
    TzpReport fresh;
    TzpReport back;
    // Drops the page a new model starts with, so the single page counted below can only have come
    // from the stream.
    back.ClearPages();
    ASSERT_TRUE(back.LoadModelStream(fresh.SaveModelStream(kModelVersion)));
    ASSERT_EQ(back.PageCount(), 1);
    EXPECT_EQ(back.Page(0)->Name, "页面1");
    EXPECT_EQ(back.Page(0)->RowCount(), 1);
    EXPECT_EQ(back.Page(0)->ColCount(), 1);
    EXPECT_EQ(back.LeftMargin, 0);
    EXPECT_EQ(back.PaperNumber, 9);
    EXPECT_EQ(back.PaperWidth, 210);
    EXPECT_EQ(back.PaperHeight, 297);
    EXPECT_TRUE(back.TwoPasses);
    EXPECT_TRUE(back.OldFormat);
    const TzpReportMemoView* cell = back.Page(0)->Cell(0, 0);
    EXPECT_EQ(cell->Width, 50);
    EXPECT_EQ(cell->Alignment, 8);
    EXPECT_EQ(cell->FrameTyp, kAllFrameLines);
    EXPECT_EQ(cell->FormatStr, "0.00");
    EXPECT_EQ(cell->LineSpacing, 2);
}

TEST(ReportModel, EveryKeptFieldSurvivesTheCurrentVersion) {
    auto model = busyModel();
    const QByteArray bytes = model->SaveModelStream(kModelVersion);
    TzpReport back;
    ASSERT_TRUE(back.LoadModelStream(bytes));
    expectSameModel(*model, back);
    EXPECT_FALSE(back.Page(0)->Cell(1, 0)->Shown);  // covered by the merge
    // Saving the loaded model again must give identical bytes. This catches a written field that
    // is lost or changed on loading even where expectSameModel does not look at it.
    EXPECT_EQ(back.SaveModelStream(kModelVersion), bytes);
}

TEST(ReportModel, MarginsOfOlderVersionsAreLayoutUnits) {
    auto model = busyModel();
    const QByteArray bytes = save(*model, 21);
    // QBuffer ignores setData while it is open, so the data is set first.
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    qv::filer::TReader r(&b);
    EXPECT_EQ(r.ReadInteger(), 21);
    // NextValue looks at the type tag without consuming it, as the ReadInteger after it still gets
    // the value. The tag shows that the margin is stored as a one-byte integer and not as a float.
    EXPECT_EQ(r.NextValue(), qv::filer::vaInt8);
    // The four margins follow the version in the order left, right, top, bottom, at 3.6 units per
    // unit of the model: 12.5 gives 45, 20 gives 72, 15 gives 54, and 10.3 gives 37.08, stored as
    // 37.
    EXPECT_EQ(r.ReadInteger(), 45);
    EXPECT_EQ(r.ReadInteger(), 72);
    EXPECT_EQ(r.ReadInteger(), 54);
    EXPECT_EQ(r.ReadInteger(), 37);
    r.FlushBuffer();

    TzpReport back;
    ASSERT_TRUE(back.LoadModelStream(bytes));
    EXPECT_DOUBLE_EQ(back.LeftMargin, 12.5);
    EXPECT_DOUBLE_EQ(back.RightMargin, 20.0);
    EXPECT_DOUBLE_EQ(back.TopMargin, 15.0);
    // The rounding on saving shows here: 37 / 3.6 is 10.2777..., which the load rounds to three
    // decimals. The other three margins were whole units and come back unchanged.
    EXPECT_DOUBLE_EQ(back.BottomMargin, 10.278);
    EXPECT_EQ(back.Page(0)->Row(1)->HideCondition, "[b]=0");
    // Before 25 the side widths follow the frame width.
    EXPECT_EQ(back.Page(0)->Cell(1, 1)->SideWidths[0], 1.0f);
}

TEST(ReportModel, OlderVersionsReadWithTheirOwnRules) {
    auto model = busyModel();
    // These values react to the version. The data set text comes back unchanged from 14 on and as
    // fdsMaster from 12 and below. The condition is unchanged from 15 on, wrapped in not(...) at
    // 14, and empty from 12 down.
    model->Page(0)->Row(1)->DataSet = "FRDBDTSTCDSMASTER";
    model->Page(0)->Row(1)->HideCondition = "[a]>1";
    struct Case {
        int version;
        QString dataSet;
        QString hide;
        bool fastReport;  // kept from the stream (else the defaults of the older form)
        int pages;
    } cases[] = {
        {29, "FRDBDTSTCDSMASTER", "[a]>1", true, 2},
        {19, "FRDBDTSTCDSMASTER", "[a]>1", true, 2},
        {17, "FRDBDTSTCDSMASTER", "[a]>1", false, 2},
        {15, "FRDBDTSTCDSMASTER", "[a]>1", false, 2},
        {14, "FRDBDTSTCDSMASTER", "not([a]>1)", false, 2},
        {12, "fdsMaster", "", false, 2},
        {10, "fdsMaster", "", false, 1},  // single-page streams
        {5, "fdsMaster", "", false, 1},
    };
    // One model is saved in every listed version, so differences between the cases come from the
    // version alone. The cases lie on both sides of each change but do not pin the exact version
    // where it happens, for example between 17 and 19 for the FastReport fields.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TzpReport back;
        ASSERT_TRUE(back.LoadModelStream(save(*model, c.version, true)));
        ASSERT_EQ(back.PageCount(), c.pages);
        const TzpReportRow* row = back.Page(0)->Row(1);
        // Must be an ASSERT, because the next lines read through the pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->DataSet, c.dataSet);
        EXPECT_EQ(row->HideCondition, c.hide);
        EXPECT_EQ(back.FastReportEngine, c.fastReport);
        EXPECT_EQ(back.Page(0)->ColPrints, model->Page(0)->ColPrints);
        EXPECT_EQ(back.Page(0)->Cell(1, 1)->Memo, model->Page(0)->Cell(1, 1)->Memo);
        // Holds for the versions with integer margins too, as 12.5 is exactly 45 of their units.
        // The bottom margin of 10.3 would not pass such a check.
        EXPECT_DOUBLE_EQ(back.LeftMargin, 12.5);
    }
}

TEST(ReportModel, RefusedAndDamagedStreamsLeaveTheModelAsItWas) {
    auto model = busyModel();
    QByteArray bytes = model->SaveModelStream(kModelVersion);
    TzpReport target;
    // Marks the target with a page name and a margin that the stream does not contain. If a failed
    // load had already replaced part of the model, one of the checks below would see it.
    target.Page(0)->Name = "原来";
    target.LeftMargin = 3;

    QByteArray newer = bytes;
    // Byte 0 is the type tag of the version integer and byte 1 its value, so this changes the
    // version and leaves the rest of the stream intact.
    newer[1] = char(30);  // version 30
    EXPECT_FALSE(target.LoadModelStream(newer));
    // Cuts at 1, 8, 15 and so on, always short of the full length, so the data ends inside many
    // different fields. Each attempt must throw and leave the same target usable for the next one.
    for (qsizetype cut = 1; cut < bytes.size(); cut += 7)
        EXPECT_THROW(target.LoadModelStream(bytes.left(cut)), qv::filer::EReadError) << cut;
    ASSERT_EQ(target.PageCount(), 1);
    EXPECT_EQ(target.Page(0)->Name, "原来");
    EXPECT_EQ(target.LeftMargin, 3);

    // A row whose cells claim a newer cell form refuses the model.
    TzpReport newerCells;
    TStreamLayout layout;
    // Only the cell version is raised and the model version keeps its default, so the refusal
    // comes after part of the stream has been read. Even then the target must keep its page.
    layout.CellVersion = 37;
    const QByteArray b2 = streamBytes([&](QIODevice* d) { newerCells.SaveModelStream(d, layout); });
    EXPECT_FALSE(target.LoadModelStream(b2));
    EXPECT_EQ(target.Page(0)->Name, "原来");
}

TEST(ReportModel, PageEditing) {
    TzpReport m;
    TzpReportPage* p = m.Page(0);
    // The last column, row and page cannot be deleted. These three calls do nothing, and p stays
    // valid for the rest of the test.
    p->DelCol(0);
    p->DelRow(0);
    m.DeletePage(0);
    EXPECT_EQ(m.PageCount(), 1);
    EXPECT_EQ(p->ColCount(), 1);
    EXPECT_EQ(p->RowCount(), 1);

    p->AddCol();
    p->AddCol();
    p->AddRow();
    EXPECT_EQ(p->ColCount(), 3);
    EXPECT_EQ(p->Row(1)->CellCount(), 3);
    p->SetColWidth(1, 120);
    EXPECT_EQ(p->Cell(1, 1)->Width, 120);
    EXPECT_EQ(p->ColWidth(1), 120);
    // A column that does not exist answers 50, the width of a new cell, instead of failing.
    EXPECT_EQ(p->ColWidth(9), 50);
    p->ColPrints[2] = false;
    // The new column prints, and the flags from index 1 on move right with their columns: {true,
    // true, false} becomes {true, true, true, false}. The width of 120 moves from column 1 to
    // column 2 in row 0 as well, since a width belongs to the whole column.
    p->InsertCol(1);
    EXPECT_EQ(p->ColPrints, QList<bool>({true, true, true, false}));
    EXPECT_EQ(p->Cell(2, 0)->Width, 120);
    p->InsertCol(4);  // only an existing index
    // With two rows, index 2 is one past the end and is ignored, just like the column above.
    // Adding at the end is the job of AddRow and AddCol.
    p->InsertRow(2);
    EXPECT_EQ(p->ColCount(), 4);
    EXPECT_EQ(p->RowCount(), 2);
    p->InsertRow(0);
    EXPECT_EQ(p->RowCount(), 3);
    EXPECT_EQ(p->Row(0)->CellCount(), 4);
    p->DelCol(3);
    EXPECT_EQ(p->ColPrints, QList<bool>({true, true, true}));
    p->DelRow(0);
    EXPECT_EQ(p->RowCount(), 2);
    EXPECT_EQ(p->Cell(5, 0), nullptr);
    EXPECT_EQ(p->Row(-1), nullptr);

    auto named = std::make_unique<TzpReportPage>("封面");
    m.AddPage(std::move(named));
    EXPECT_EQ(m.Page(1)->Name, "封面");
    // A page without a name is named after the page count including itself, so the third page
    // becomes 页面3. AddPage keeps a name that was given, whereas InsertPage replaces it: 目录 as the
    // fourth page becomes 页面4.
    m.AddPage(std::make_unique<TzpReportPage>());
    EXPECT_EQ(m.Page(2)->Name, "页面3");
    m.InsertPage(0, std::make_unique<TzpReportPage>("目录"));
    EXPECT_EQ(m.Page(0)->Name, "页面4");  // always renamed
    // Unlike InsertCol and InsertRow, an index past the end still adds the page.
    m.InsertPage(99, std::make_unique<TzpReportPage>());
    EXPECT_EQ(m.PageCount(), 5);
    EXPECT_EQ(m.PageIndex(m.Page(4)), 4);
    EXPECT_EQ(m.Page(4)->Report, &m);
    m.DeletePage(0);
    EXPECT_EQ(m.PageCount(), 4);
    EXPECT_EQ(m.Page(9), nullptr);
}

TEST(ReportModel, RowTypesAndBandNames) {
    EXPECT_EQ(TzpReport::RowTypeName(5), "5主表数据");
    EXPECT_EQ(TzpReport::RowTypeName(22), "无");
    EXPECT_EQ(TzpReport::RowTypeName(23), "非法类型");
    // A name with qrytemp loses its fds prefix and gets a capital first letter; the other name has
    // fds replaced by cds.
    EXPECT_EQ(TzpReport::FastReportDataSetName("fdsqrytemp2"), "Qrytemp2");
    EXPECT_EQ(TzpReport::FastReportDataSetName("fdsTable6"), "cdsTable6");

    TzpReport m;
    TzpReportPage* p = m.Page(0);
    p->AddRow();
    p->AddRow();
    TzpReportRow* a = p->Row(0);
    TzpReportRow* b = p->Row(1);
    TzpReportRow* c = p->Row(2);
    // Upper case is intended: AE and ae are both treated as replaceable names, while 明细 below is
    // kept.
    a->BandName = "AE";
    m.SetRowType(*a, 5);
    EXPECT_EQ(a->RowType, 5);
    EXPECT_EQ(a->BandName, "af");  // no other type-5 row: the default name
    b->BandName = "明细";
    m.SetRowType(*b, 5);
    EXPECT_EQ(b->BandName, "明细");  // a name of its own stays
    // Two other rows of type 5 exist now, named af and 明细. The result af shows that the search
    // goes from the top and takes the first one.
    c->BandName = "ae";
    m.SetRowType(*c, 5);
    EXPECT_EQ(c->BandName, "af");  // the first other type-5 row
}

TEST(ReportModel, MergedAreasCoverTheirNeighbours) {
    TzpReport m;
    TzpReportPage* p = m.Page(0);
    p->AddCol();
    p->AddCol();
    p->AddRow();
    p->AddRow();
    TzpReportMemoView* owner = p->Cell(0, 0);
    SetMergeExtent(*owner, TzpReportMemoView::msRight, 1);
    SetMergeExtent(*owner, TzpReportMemoView::msBottom, 1);
    EXPECT_EQ(GetMergeExtent(*owner, TzpReportMemoView::msBottom), 1);
    // Indexed by row and then column, while Cell takes the column first. Extents of 1 to the right
    // and 1 down make a 2 by 2 area, so three cells are hidden and the owner stays shown.
    const bool covered[3][3] = {{false, true, false}, {true, true, false}, {false, false, false}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(!p->Cell(c, r)->Shown, covered[r][c]) << r << c;
    // A covered cell is not the owner of an area.
    SetMergeExtent(*p->Cell(1, 1), TzpReportMemoView::msRight, 1);
    EXPECT_TRUE(p->Cell(2, 1)->Shown);
    // Once the owner lets go, the extent given to Cell(1, 1) while it was covered takes effect and
    // hides Cell(2, 1). Extents are therefore kept on covered cells, and the covering is worked
    // out anew after each change.
    SetMergeExtent(*owner, TzpReportMemoView::msRight, 0);
    SetMergeExtent(*owner, TzpReportMemoView::msBottom, 0);
    EXPECT_TRUE(p->Cell(1, 1)->Shown);
    EXPECT_FALSE(p->Cell(2, 1)->Shown);
    // Extents as large as a damaged file may give stop at the page's edges.
    for (int side = 0; side < 4; ++side) SetMergeExtent(*p->Cell(1, 1), side, 0x7FFFFFFF);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p->Cell(c, r)->Shown, r == 1 && c == 1) << r << c;
}

TEST(ReportModel, CellAssignmentAndHighlights) {
    TzpReportMemoView source;
    source.Memo = {"x"};
    source.FontName = "楷体";
    source.StretchMaxHeight = true;
    source.HtmlText = true;
    source.SideWidths[2] = 3;
    source.MergeExtents[0] = 2;
    source.DecimalPlaces = 4;
    TzpReportMemoView cell;
    AssignCell(cell, source);
    EXPECT_EQ(cell.Memo, source.Memo);
    EXPECT_EQ(cell.FontName, "楷体");
    EXPECT_TRUE(cell.StretchMaxHeight);
    EXPECT_TRUE(cell.HtmlText);
    EXPECT_EQ(cell.SideWidths[2], 3);
    // The source set just SideWidths, yet LineWidths of the target follows, so assignment keeps
    // the two in step.
    EXPECT_EQ(cell.LineWidths[2], 3);
    EXPECT_EQ(cell.MergeExtents[0], 0);  // merges and decimals are the cell's own
    EXPECT_EQ(cell.DecimalPlaces, 2);

    EXPECT_FALSE(HasActiveHighlight(cell));
    cell.Highlights = {TfrHighlightAttr{}, TfrHighlightAttr{}};
    EXPECT_FALSE(HasActiveHighlight(cell));
    // The second entry is selected, so a check of the first highlight alone would fail here.
    // Having highlights is not enough; one must be selected.
    cell.Highlights[1].Selected = true;
    EXPECT_TRUE(HasActiveHighlight(cell));
}

TEST(ReportModel, StyleFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("样式.bbys");
    auto model = busyModel();
    QString error;
    ASSERT_TRUE(model->SaveModelToFile(path, &error)) << error.toStdString();
    TzpReport back;
    ASSERT_TRUE(back.LoadModelFromFile(path, &error));
    expectSameModel(*model, back);

    QFile damaged(dir.filePath("坏.bbys"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Forty bytes end the stream early. Loading them directly would throw; the file loader has to
    // catch that, return false and fill the error text.
    damaged.write(model->SaveModelStream(kModelVersion).left(40));
    damaged.close();
    EXPECT_FALSE(back.LoadModelFromFile(damaged.fileName(), &error));
    EXPECT_TRUE(error.contains("已损坏"));
    EXPECT_FALSE(back.LoadModelFromFile(dir.filePath("无.bbys"), &error));
    // Still the two pages of the earlier load, so neither the damaged nor the absent file has
    // touched the model.
    EXPECT_EQ(back.PageCount(), 2);
    // Saving does not create missing folders; it reports failure.
    EXPECT_FALSE(model->SaveModelToFile(dir.filePath("no/such/folder/x.bbys"), &error));
}
