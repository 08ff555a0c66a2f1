// Building the page engine's layout report from the report model, read as a plain
// structure: column fitting, merges, band names, the header flag, blank-row fill on both
// paths, page-number offsets, watermark grids, the project footer and logo.

#include "platform/report/layout_xml.h"
#include "platform/report/preparer.h"
#include "report_engine/model/page_builder.h"
#include "report_engine/model/zp_report.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <random>

using namespace qv::report;
using namespace qv::rpt;

namespace {

// One page of three columns 50/100/50 on a printable width of 700 units (200 mm paper,
// margins of 25/9 mm are 10 units each).
std::unique_ptr<TzpReport> threeColumns() {
    // A new report has a page with one column and one row, so two AddCol calls make three columns.
    auto m = std::make_unique<TzpReport>();
    m->PaperWidth = 200;
    // At 3.6 units per millimetre the paper is 720 units wide and each margin 10, which leaves the
    // round 700 that the expected values build on.
    m->LeftMargin = m->RightMargin = 25.0 / 9.0;
    TzpReportPage& p = *m->Page(0);
    p.AddCol();
    p.AddCol();
    p.SetColWidth(0, 50);
    p.SetColWidth(1, 100);
    p.SetColWidth(2, 50);
    p.Row(0)->RowType = 0;
    p.Row(0)->BandName = "aa";
    // Each text names its column, so a test can tell which cells were laid out.
    for (int c = 0; c < 3; ++c) p.Cell(c, 0)->Memo = QStringList(QStringLiteral("c%1").arg(c));
    return m;
}

// The report is not const because building changes it: rows may be added or retyped, and tests
// look at the model afterwards. ASSERT needs a void function, so a failed build is reported by
// EXPECT and the layout is returned regardless.
TLayoutReport build(TzpReport& m, bool header = false) {
    TLayoutReport out;
    QString error;
    EXPECT_TRUE(BuildLayoutReport(m, out, {header, QString()}, &error)) << error.toStdString();
    return out;
}

// Left edge and width of each object, in the band's own order.
std::vector<std::pair<double, double>> spans(const TLayoutBand& b) {
    std::vector<std::pair<double, double>> out;
    for (const auto& o : b.Objects) out.push_back({o.Rect.left(), o.Rect.width()});
    return out;
}

}  // namespace

TEST(PageBuilder, ColumnsFitThePrintableWidthAndMergesSpanPrintedColumns) {
    auto m = threeColumns();
    m->Page(0)->ColPrints[1] = false;
    TLayoutReport out = build(*m);
    ASSERT_EQ(out.Pages.size(), 1u);
    ASSERT_EQ(out.Pages[0].Bands.size(), 1u);
    using P = std::pair<double, double>;
    // Without the middle column, 50 + 50 is stretched to 700: a factor of 7 gives 350 each,
    // starting at the left margin of 10.
    EXPECT_EQ(spans(out.Pages[0].Bands[0]), (std::vector<P>{{10, 350}, {360, 350}}));

    m->Page(0)->ColPrints[1] = true;
    // c0 now covers c1, which draws nothing. All three columns count again, so the factor is 3.5:
    // 150 becomes 525 and the last 50 becomes 175, starting at 10 + 525.
    SetMergeExtent(*m->Page(0)->Cell(0, 0), TzpReportMemoView::msRight, 1);
    out = build(*m);
    EXPECT_EQ(spans(out.Pages[0].Bands[0]), (std::vector<P>{{10, 525}, {535, 175}}));
    EXPECT_EQ(out.Pages[0].Bands[0].Objects[0].Text, "c0");
    EXPECT_EQ(out.Pages[0].Bands[0].Objects[1].Text, "c2");
    EXPECT_EQ(out.Pages[0].Bands[0].Objects[0].Name, "mv1");
}

TEST(PageBuilder, RowsWithOneBandNameMakeOneBandAndTheHeaderFlagRetypes) {
    auto m = threeColumns();
    TzpReportPage& p = *m->Page(0);
    p.Row(0)->RowType = 2;
    p.Row(0)->BandName = "ac";
    p.AddRow();
    p.Row(1)->RowType = 2;
    p.Row(1)->BandName = "ac";
    p.Row(1)->Height = 40;
    p.AddRow();
    p.Row(2)->RowType = 15;
    p.Row(2)->BandName = "bf";
    p.AddRow();
    p.Row(3)->RowType = 0;
    p.Row(3)->BandName = "aa";
    TLayoutReport out = build(*m);
    ASSERT_EQ(out.Pages[0].Bands.size(), 3u);
    // The first row keeps its default height of 30, and the second adds 40.
    EXPECT_EQ(out.Pages[0].Bands[0].Height, 70);
    EXPECT_EQ(out.Pages[0].Bands[0].Objects.size(), 6u);
    // Bands are placed one below the other with a gap of 10 units.
    EXPECT_EQ(out.Pages[0].Bands[1].Top, out.Pages[0].Bands[0].Top + 70 + 10);

    // Row 3 supplies the name aa. Rows 0 and 1 take it over along with type 0, so three rows share
    // one name and make one band, although row 2 stood between them.
    out = build(*m, true);
    // The page header became a title band of the first title row's name; 15 is gone.
    ASSERT_EQ(out.Pages[0].Bands.size(), 1u);
    EXPECT_EQ(out.Pages[0].Bands[0].Kind, bkTitle);
    EXPECT_EQ(out.Pages[0].Bands[0].Name, "aa");
    // A later build of this model without the flag therefore starts from title rows.
    EXPECT_EQ(p.Row(0)->RowType, 0);  // the model keeps the changed type
}

TEST(PageBuilder, BlankRowFillOnBothPaths) {
    for (bool frx : {false, true}) {
        auto m = threeColumns();
        m->FastReportEngine = frx;
        m->FillPage = true;
        TzpReportPage& p = *m->Page(0);
        p.Row(0)->RowType = 5;
        p.Row(0)->BandName = "af";
        p.Row(0)->DataSet = "fdsTable2";
        TLayoutReport out = build(*m);
        // The build added two rows to the model: a blank one to repeat and a footer of no height
        // that carries the script. ASSERT, because the rows are indexed below.
        ASSERT_EQ(p.RowCount(), 3);
        EXPECT_EQ(p.Row(1)->BandName, "myh");
        EXPECT_EQ(p.Row(1)->RowType, 21);
        EXPECT_TRUE(p.Row(1)->Cell(0)->Memo.isEmpty());
        EXPECT_EQ(p.Row(2)->BandName, "frpagefooter");
        EXPECT_EQ(p.Row(2)->Height, 0);
        const QStringList script = p.Row(2)->Script;
        ASSERT_EQ(script.size(), 6);
        // The loop shows the blank band while the free space is greater than its height. Only the
        // spelling differs between the paths: with FastReportEngine set, the calls go through
        // engine.
        EXPECT_EQ(script[2], frx ? "  while engine.freespace > myh.height do " : "  while freespace > myh.height do ");
        EXPECT_EQ(script[3], frx ? "     engine.ShowBand(myh);" : "     ShowBand(myh);");
        // With FastReportEngine set, the layout's data set name starts with cds instead of fds;
        // the other path keeps the name given in the model.
        EXPECT_EQ(out.Pages[0].Bands[0].DataSet, frx ? "cdsTable2" : "fdsTable2");
        // Off again: the fill script goes.
        m->FillPage = false;
        // The layout is ignored, as the effect is in the model: row 2 stays and only its script is
        // emptied.
        build(*m);
        EXPECT_TRUE(p.Row(2)->Script.isEmpty());
    }
}

TEST(PageBuilder, PageNumberOffsetFormsAndTheirPrintedValues) {
    EXPECT_EQ(ApplyPageOffset("第[PAGE#]页共[TOTALPAGES]页", 3, TProfile::FreeReport),
              "第[[PAGE#]+3]页共[[TOTALPAGES]+3]页");
    EXPECT_EQ(ApplyPageOffset("第[PAGE#]页共[TOTALPAGES]页", 3, TProfile::FastReport4),
              "第[<PAGE#>+3]页共[<TOTALPAGES>+3]页");
    // An offset of 0 leaves the text untouched instead of adding "+0".
    EXPECT_EQ(ApplyPageOffset("[PAGE#]", 0, TProfile::FreeReport), "[PAGE#]");
    for (bool frx : {false, true}) {
        auto m = threeColumns();
        m->FastReportEngine = frx;
        m->PageNumberOffset = 3;
        m->Page(0)->Cell(0, 0)->Memo = QStringList("[PAGE#]/[TOTALPAGES]");
        TLayoutReport layout = build(*m);
        // Preparation asks its context for data sets by name. The only row here is a title without
        // one, so returning none is enough.
        struct : TPrepareContext {
            qv::dataset::TClientDataSet* DataSet(const QString&) override { return nullptr; }
        } ctx;
        TPreparedReport out;
        ASSERT_TRUE(TReportPreparer(layout, ctx).Prepare(out));
        // The report has a single page, so number and total are both 1 + 3. The two paths write
        // the offset differently but must print the same.
        EXPECT_EQ(out.Pages[0].Objects[0].Text, "4/4") << frx;
    }
}

TEST(PageBuilder, WatermarkGridOnBothPaths) {
    auto m = threeColumns();
    m->Water.Print = true;
    m->Water.Lines = {"样本"};
    m->Water.Columns = 3;
    m->Water.Rows = 2;
    TLayoutReport out = build(*m);
    // The watermark is the last band on the page, after those made from rows.
    const TLayoutBand& w = out.Pages[0].Bands.back();
    EXPECT_EQ(w.Kind, bkOverlay);
    EXPECT_EQ(w.Name, "waterprint");
    ASSERT_EQ(w.Objects.size(), 6u);
    // 720 x 1069 units: each memo round((720-3)/3) by round((1069-2)/2), placed from (1,1).
    EXPECT_EQ(w.Objects[0].Rect, QRectF(1, 1, 239, 534));
    // The grid fills row by row, so object 4 is the second memo of the second row. With one unit
    // between memos, left is 1 + 239 + 1 and top is 1 + 534 + 1.
    EXPECT_EQ(w.Objects[4].Rect, QRectF(241, 536, 239, 534));
    EXPECT_EQ(w.Objects[5].Name, "WaterView6");
    EXPECT_TRUE(w.Objects[0].Style->Alignment & alVertical);

    m->FastReportEngine = true;
    m->Water.Direction = 1;
    out = build(*m);
    // Taken anew, because the assignment replaced the bands that w referred to.
    const TLayoutBand& x = out.Pages[0].Bands.back();
    // Rows are added while their start is not below the printable height: the third row
    // starts exactly there.
    ASSERT_EQ(x.Objects.size(), 9u);
    // This path measures in 96ths of an inch: 200 mm is about 755.9, less two margins of about
    // 10.5, which leaves about 734.9.
    const double pw = 200 * 96 / 25.4 - 2 * (25.0 / 9.0) * 96 / 25.4;
    // The step comes to about 244.97, a third of the printable width. The values are fractions
    // here, so they are compared with a tolerance.
    EXPECT_NEAR(x.Objects[1].Rect.left() - x.Objects[0].Rect.left(), (pw - 96) / 3 + 32, 1e-6);
    EXPECT_EQ(x.Objects[0].Style->RotationDegrees, 0);
}

TEST(PageBuilder, ProjectFooterAndLogoOnTheFirstPath) {
    auto m = threeColumns();
    m->PageFooterFlag = true;
    m->PageFooterCell->Memo = QStringList("某某工程");
    m->PageFooterCell->Height = 36;
    m->LogoFlag = true;
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray jpg;
    {
        // The buffer writes straight into jpg; the block ends its life before the bytes are read.
        QBuffer b(&jpg);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "JPG");
    }
    // The model keeps the picture as base64 text of the image file, not as an image.
    m->LogoPicture = QString::fromLatin1(jpg.toBase64());
    m->LogoWidth = m->LogoHeight = 20;
    m->LogoDistance = 5;
    m->LogoPosition = 4;
    TLayoutReport out = build(*m);
    const auto& bands = out.Pages[0].Bands;
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[1].Name, "ad");
    EXPECT_EQ(bands[1].Kind, bkPageFooter);
    EXPECT_EQ(bands[1].Objects[0].Text, "某某工程");
    // The footer cell takes the whole printable width, 720 less the two margins.
    EXPECT_EQ(bands[1].Objects[0].Rect.width(), 700);
    // The logo is the second object of the title band, not the last, so the cell in the third
    // column can still be found with back() below.
    const TLayoutObject& pic = bands[0].Objects[1];
    EXPECT_EQ(pic.Name, "mvlogopic");
    EXPECT_FALSE(pic.Picture.isNull());
    // The distance is measured from the paper's edge, not from the margin: 695, not 685.
    EXPECT_EQ(pic.Rect.left(), 720 - 20 - 5);
    // A picture cell whose text does not decode draws nothing.
    m->Page(0)->Cell(2, 0)->StyleKind = 2;
    m->Page(0)->Cell(2, 0)->Memo = QStringList("not a picture");
    out = build(*m);
    // The undecodable text does not fail the build; the cell keeps its object, with a null
    // picture.
    EXPECT_TRUE(out.Pages[0].Bands[0].Objects.back().Picture.isNull());
}

TEST(PageBuilder, AdvancedFormatCannotBeBuilt) {
    TzpReport m;
    m.FastReportEngine = true;
    m.AdvancedFormat = true;
    TLayoutReport out;
    QString error;
    // No layout is stored in this report, so the advanced format has nothing to lay out and must
    // say so in the error text.
    EXPECT_FALSE(BuildLayoutReport(m, out, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The stored layout of the advanced format: the model's own layout written as text and read
// back keeps every band and object with its style; preparation then takes the stored one.
TEST(PageBuilder, AdvancedFormatLaysOutItsStoredLayout) {
    auto m = threeColumns();
    m->FastReportEngine = true;
    // One cell gets a font of its own, so the style comparison below covers more than the
    // defaults.
    m->Page(0)->Cell(1, 0)->FontName = QStringLiteral("黑体");
    m->Page(0)->Cell(1, 0)->FontStyle = 2;
    const TLayoutReport own = build(*m);
    const QByteArray text = WriteLayoutXml(own);
    ASSERT_TRUE(IsLayoutXml(text));
    TLayoutReport back;
    QString error;
    ASSERT_TRUE(ReadLayoutXml(text, back, &error)) << error.toStdString();
    // The sizes are asserted before each loop, as the loops index both layouts by the same
    // position.
    ASSERT_EQ(back.Pages.size(), own.Pages.size());
    for (size_t p = 0; p < own.Pages.size(); ++p) {
        EXPECT_EQ(back.Pages[p].Name, own.Pages[p].Name);
        EXPECT_EQ(back.Pages[p].PaperWidth, own.Pages[p].PaperWidth);
        ASSERT_EQ(back.Pages[p].Bands.size(), own.Pages[p].Bands.size());
        for (size_t b = 0; b < own.Pages[p].Bands.size(); ++b) {
            const TLayoutBand& x = own.Pages[p].Bands[b];
            const TLayoutBand& y = back.Pages[p].Bands[b];
            EXPECT_EQ(y.Kind, x.Kind);
            EXPECT_EQ(y.Name, x.Name);
            EXPECT_DOUBLE_EQ(y.Height, x.Height);
            EXPECT_EQ(y.DataSet, x.DataSet);
            EXPECT_EQ(y.Script, x.Script);
            ASSERT_EQ(y.Objects.size(), x.Objects.size());
            for (size_t o = 0; o < x.Objects.size(); ++o) {
                EXPECT_EQ(y.Objects[o].Text, x.Objects[o].Text);
                EXPECT_EQ(y.Objects[o].Rect, x.Objects[o].Rect);
                EXPECT_EQ(y.Objects[o].Flags, x.Objects[o].Flags);
                // Both pointers must be set before they are followed. The layouts hold separate
                // style objects, so the next line compares what they point to, not the pointers.
                ASSERT_TRUE(y.Objects[o].Style && x.Objects[o].Style);
                EXPECT_TRUE(*y.Objects[o].Style == *x.Objects[o].Style);
            }
        }
    }

    // The stored layout, changed, is what the advanced format lays out.
    back.Pages[0].Bands[0].Objects[0].Text = QStringLiteral("改过");
    // The model's cell still says c0, so the changed text can only come from the stored layout.
    m->AdvancedFormat = true;
    m->FastReportStream = WriteLayoutXml(back);
    const TLayoutReport advanced = build(*m);
    ASSERT_EQ(advanced.Pages.size(), 1u);
    EXPECT_EQ(advanced.Profile, TProfile::FastReport4);
    EXPECT_EQ(advanced.Pages[0].Bands[0].Objects[0].Text, QStringLiteral("改过"));
    // The watermark is the model's at every preparation, also over a stored one.
    m->Water.Print = true;
    m->Water.Lines = QStringList{QStringLiteral("样稿")};
    const auto watermarks = [](const TLayoutReport& r) {
        int n = 0;
        // Adds 1 for each band with the watermark's name, so a doubled watermark shows as 2.
        for (const TLayoutBand& b : r.Pages[0].Bands) n += b.Name == QLatin1String(kWatermarkBand);
        return n;
    };
    TLayoutReport marked = build(*m);
    ASSERT_EQ(watermarks(marked), 1);
    // The stored layout now contains a watermark band itself. The next build must replace it, not
    // add a second one.
    m->FastReportStream = WriteLayoutXml(marked);
    marked = build(*m);
    EXPECT_EQ(watermarks(marked), 1);
    EXPECT_TRUE(m->AdvancedFormat);
    m->Water.Print = false;
    // Switching the watermark off also removes the band that came with the stored layout.
    EXPECT_EQ(watermarks(build(*m)), 0);
    // A stored layout of another kind is refused with the message, the model left as it is.
    m->FastReportStream = QByteArray("<?xml version=\"1.0\"?><TfrxReport/>");
    TLayoutReport out;
    EXPECT_FALSE(BuildLayoutReport(*m, out, {}, &error));
    EXPECT_EQ(error, QStringLiteral("高级格式的报表模板不能在此版本中生成报表。"));
    // Text that breaks off inside a tag is refused too, although it begins like a stored layout.
    EXPECT_FALSE(ReadLayoutXml(QByteArray("<qvlayout><page"), out, &error));
}

TEST(UpdateCovered, MatchesTheAreaRuleOnRandomMerges) {
    // The fixed seed gives the same merges at each run, so a failing round can be repeated. Taking
    // remainders avoids the standard distributions, whose results differ between libraries.
    std::mt19937 rng(7);
    for (int round = 0; round < 30; ++round) {
        TzpReportPage p;
        const int cols = 1 + int(rng() % 7), rows = 1 + int(rng() % 7);
        for (int c = 1; c < cols; ++c) p.AddCol();
        for (int r = 1; r < rows; ++r) p.AddRow();
        // About a third of the cells get extents of 0 to 2 on each side, so areas overlap and
        // reach past the page edge.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (rng() % 3 == 0)
                    for (int s = 0; s < 4; ++s) p.Cell(c, r)->MergeExtents[s] = int(rng() % 3);
        p.UpdateCovered();
        // The rule, walked the slow way.
        std::vector<std::vector<bool>> shown(size_t(rows), std::vector<bool>(size_t(cols), true));
        // The order matters: cells are visited row by row, and the first one still shown takes its
        // area.
        for (int b = 0; b < rows; ++b)
            for (int a = 0; a < cols; ++a) {
                // A hidden cell's own merge does not count. A shown cell may still hide one to its
                // left or above whose merge was already applied.
                if (!shown[size_t(b)][size_t(a)]) continue;
                // The extents run left, right, up, down. On a page with four rows, {1, 0, 0, 2} at
                // column 1, row 1 covers columns 0 to 1 and rows 1 to 3, and all of these but the
                // cell itself are hidden.
                const auto* e = p.Cell(a, b)->MergeExtents;
                for (int y = std::max(0, b - e[2]); y <= std::min(rows - 1, b + e[3]); ++y)
                    for (int x = std::max(0, a - e[0]); x <= std::min(cols - 1, a + e[1]); ++x)
                        if (x != a || y != b) shown[size_t(y)][size_t(x)] = false;
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) EXPECT_EQ(p.Cell(c, r)->Shown, shown[size_t(r)][size_t(c)]) << round;
    }
}
