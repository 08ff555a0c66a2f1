// Preparation of layout reports over data sets: pages, repeating bands, master and detail,
// groups, page numbers over two passes, hiding, formats and the blank-row fill.

#include "tests/platform/report/report_fixture.h"

#include <gtest/gtest.h>

using namespace qv::rpt;
using namespace qv::rpt::test;
using qv::dataset::TClientDataSet;

namespace {

constexpr double U = 18.0 / 5.0;  // units per mm

// Sets the four margins alike, in millimetres, and leaves the paper size as TLayoutPage gives it.
// The tests count on a height of 297 mm, which less two margins of 10 leaves the 277 mm they
// reckon with.
TLayoutPage a4Page(double margin = 10) {
    TLayoutPage p;
    p.Name = "page1";
    for (double& m : p.Margins) m = margin;
    return p;
}

// Makes n rows that can be checked by arithmetic: NO runs from 1 and AMOUNT is 1.5 times NO. GRP
// comes from an integer division, so rows 1 to 10 are G0 and row 11 starts G1. The values given to
// AppendRecord follow the order of the field definitions.
void fillRows(TClientDataSet& ds, int n) {
    ds.AddFieldDef("NO", qv::dataset::ftInteger);
    ds.AddFieldDef("NAME", qv::dataset::ftString, 40);
    ds.AddFieldDef("GRP", qv::dataset::ftString, 10);
    ds.AddFieldDef("AMOUNT", qv::dataset::ftFloat);
    ds.CreateDataSet();
    for (int i = 1; i <= n; ++i)
        ds.AppendRecord({i, QStringLiteral("项目%1").arg(i), QStringLiteral("G%1").arg((i - 1) / 10), i * 1.5});
}

// Matches by prefix: asking for n would also collect name, so memos asked for separately must not
// begin alike. Objects with an empty text stay in the list, which keeps it in step with the rows.
QStringList texts(const TPreparedPage& page, const QString& prefix) {
    QStringList out;
    for (const auto& o : page.Objects)
        if (o.Name.startsWith(prefix)) out << o.Text;
    return out;
}

}  // namespace

TEST(Preparer, ThousandRowsMakePagesWithNumbersAndTotals) {
    TClientDataSet master("cdsMaster");
    fillRows(master, 1000);
    TSets ctx;
    ctx.Sets.insert("cdsmaster", &master);
    TLayoutReport rep;
    TLayoutPage page = a4Page();
    TLayoutBand head = Band(bkPageHeader, "ac", 36, 36);
    // The total is not known while the first pages are laid out, so it has to be filled in after
    // the pages are counted; the loop below wants it on page 1 too.
    head.Objects.push_back(Memo("head", "第 [PAGE#] 页 共 [TOTALPAGES] 页", QRectF(36, 36, 300, 36)));
    TLayoutBand title = Band(bkTitle, "aa", 82, 50);
    title.Objects.push_back(Memo("title", "工程量清单", QRectF(36, 82, 500, 50)));
    TLayoutBand data = Band(bkMasterData, "af", 142, 30, "fdsMaster");
    data.Objects.push_back(Memo("row", "[NO]", QRectF(36, 142, 100, 30)));
    data.Objects.push_back(Memo("name", "[cdsMaster.\"NAME\"]", QRectF(136, 142, 200, 30)));
    TLayoutBand foot = Band(bkPageFooter, "ad", 182, 36);
    foot.Objects.push_back(Memo("foot", "[PAGE#]/[TOTALPAGES]", QRectF(36, 182, 300, 36)));
    TLayoutBand sum = Band(bkSummary, "ab", 228, 30);
    sum.Objects.push_back(Memo("sum", "合计", QRectF(36, 228, 300, 30)));
    for (auto* b : {&head, &title, &data, &foot, &sum}) page.Bands.push_back(*b);
    rep.Pages.push_back(page);

    TPreparedReport out;
    QString error;
    ASSERT_TRUE(TReportPreparer(rep, ctx).Prepare(out, &error)) << error.toStdString();
    // 277 mm printable: header and footer 36 each; the title takes 50 on the first page.
    const double printable = 277 * U;
    // (997.2 - 72) / 30 is 30.84, so 30 rows fit; with the title the first page takes 29. A row
    // that does not fit goes over whole, hence the cut to int.
    const int perPage = int((printable - 72) / 30);
    const int first = int((printable - 72 - 50) / 30);
    // Rounds up in integers: 971 rows remain after page 1, (971 + 29) / 30 is 33, and the first
    // page makes 34. The last page holds 11 rows, so the summary needs no page of its own.
    const int pages = 1 + (1000 - first + perPage - 1) / perPage;
    ASSERT_EQ(out.PageCount(), pages);
    // Runs on across the pages, so a row lost or printed twice at a page break upsets the count;
    // 1001 after the loop accounts for the thousand rows.
    int next = 1;
    for (int i = 0; i < out.PageCount(); ++i) {
        const TPreparedPage& p = out.Pages[size_t(i)];
        EXPECT_EQ(texts(p, "head"), QStringList(QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(pages)));
        EXPECT_EQ(texts(p, "foot"), QStringList(QStringLiteral("%1/%2").arg(i + 1).arg(pages)));
        for (const QString& t : texts(p, "row")) EXPECT_EQ(t.toInt(), next++);
        for (const auto& o : p.Objects) {
            // The rects are in page coordinates, margins included, so the lowest edge is 297 less
            // 10 mm. The 0.01 takes up rounding in the added heights.
            EXPECT_LE(o.Rect.bottom(), 287 * U + 0.01) << o.Name.toStdString();
            EXPECT_GE(o.Rect.top(), 10 * U - 0.01);
        }
        if (i > 0) {
            EXPECT_TRUE(texts(p, "title").isEmpty());
        }
    }
    EXPECT_EQ(next, 1001);
    EXPECT_EQ(texts(out.Pages.back(), "sum"), QStringList("合计"));
    EXPECT_EQ(texts(out.Pages[0], "name").value(2), "项目3");
    // The number of a record alone is a numeric object.
    EXPECT_TRUE(out.Pages[0].Objects[2].Flags & ofNumeric);
    EXPECT_TRUE(ctx.Errors.isEmpty()) << ctx.Errors.join("\n").toStdString();
}

// The masters go A, A, B, and the second has no detail rows, so a record that prints nothing
// stands at the end of group A. The group footer must still follow the details of record 1.
TEST(Preparer, MasterDetailGroupsAndFooters) {
    TClientDataSet master("cdsMaster"), detail("cdsTable");
    master.AddFieldDef("ID", qv::dataset::ftInteger);
    master.AddFieldDef("KIND", qv::dataset::ftString, 10);
    master.CreateDataSet();
    master.AppendRecord({1, "A"});
    master.AppendRecord({2, "A"});
    master.AppendRecord({3, "B"});
    detail.AddFieldDef("MID", qv::dataset::ftInteger);
    detail.AddFieldDef("TXT", qv::dataset::ftString, 10);
    detail.CreateDataSet();
    detail.AppendRecord({1, "d1a"});
    detail.AppendRecord({1, "d1b"});
    detail.AppendRecord({3, "d3a"});
    detail.SetIndexFieldNames("MID");
    // MID is matched with the ID of the master's current record: the detail set shows d1a and d1b
    // on record 1, nothing on record 2 and d3a on record 3.
    detail.SetMasterSource(&master, "ID");

    TSets ctx;
    ctx.Sets.insert("cdsmaster", &master);
    ctx.Sets.insert("cdstable", &detail);
    TLayoutReport rep;
    TLayoutPage page = a4Page();
    TLayoutBand gh = Band(bkGroupHeader, "bg", 40, 20);
    gh.Condition = "[KIND]";
    gh.Objects.push_back(Memo("x", "组[KIND]", QRectF(36, 40, 100, 20)));
    TLayoutBand m = Band(bkMasterData, "af", 70, 20, "fdsMaster");
    m.PrintIfDetailEmpty = false;
    m.Objects.push_back(Memo("x", "主[ID]", QRectF(36, 70, 100, 20)));
    TLayoutBand d = Band(bkDetailData, "ai", 100, 20, "fdsTable");
    // [LINE#] starts again at 1 under a new master record, which is why d3a carries #1 and not #3.
    d.Objects.push_back(Memo("x", "细[TXT]#[LINE#]", QRectF(36, 100, 100, 20)));
    TLayoutBand gf = Band(bkGroupFooter, "bh", 130, 20);
    gf.Objects.push_back(Memo("x", "组尾[KIND]", QRectF(36, 130, 100, 20)));
    TLayoutBand hidden = Band(bkMasterFooter, "ag", 160, 20);
    hidden.HideCondition = "1 = 1";
    hidden.Objects.push_back(Memo("x", "不该出现", QRectF(36, 160, 100, 20)));
    for (auto* b : {&gh, &m, &d, &gf, &hidden}) page.Bands.push_back(*b);
    rep.Pages.push_back(page);

    TPreparedReport out;
    ASSERT_TRUE(TReportPreparer(rep, ctx).Prepare(out));
    ASSERT_EQ(out.PageCount(), 1);
    // Master 2 has no detail rows and does not print (print when detail empty is off);
    // group A still closes before group B opens.
    EXPECT_EQ(texts(out.Pages[0], "x"),
              QStringList({"组A", "主1", "细d1a#1", "细d1b#2", "组尾A", "组B", "主3", "细d3a#1", "组尾B"}));
    // Bands[1] is m, by the order of the loop above. The report holds its own copy of the page, so
    // the changed page has to be put back before the second run, whose result replaces the first
    // one in out.
    page.Bands[1].PrintIfDetailEmpty = true;
    rep.Pages[0] = page;
    ASSERT_TRUE(TReportPreparer(rep, ctx).Prepare(out));
    EXPECT_TRUE(texts(out.Pages[0], "x").contains("主2"));
}

TEST(Preparer, FormatsHidingZerosSuppressAndVariables) {
    TClientDataSet master("cdsMaster");
    master.AddFieldDef("V", qv::dataset::ftFloat);
    master.AddFieldDef("K", qv::dataset::ftString, 5);
    master.CreateDataSet();
    master.AppendRecord({1234.5, "a"});
    master.AppendRecord({0.0, "a"});
    master.AppendRecord({2.0, "b"});
    TSets ctx;
    ctx.Sets.insert("cdsmaster", &master);
    ctx.Vars.insert("工程名称", QStringLiteral("办公楼"));
    TLayoutReport rep;
    TLayoutPage page = a4Page();
    TLayoutBand m = Band(bkMasterData, "af", 40, 20, "fdsMaster");
    auto fmt = std::make_shared<TTextStyle>();
    fmt->Format = 0x0104002E;
    fmt->FormatStr = "#,##0.00";
    TLayoutObject v = Memo("v", "[V]", QRectF(0, 40, 100, 20), fmt);
    // Hiding wins over the format: the second record gives an empty text where the format alone
    // would print 0.00.
    v.Flags = mfHideZeros | mfFormatted;
    TLayoutObject k = Memo("k", "[K]", QRectF(100, 40, 100, 20));
    k.Flags = mfSuppress;
    TLayoutObject n = Memo("n", "[工程名称]-[未知]", QRectF(200, 40, 100, 20));
    TLayoutObject t = Memo("t", "[工程名称]", QRectF(300, 40, 100, 20));
    t.Flags = mfTextOnly;  // printed as it stands
    TLayoutObject c = Memo("c", "[CURRENT#]/[COLUMN#]", QRectF(400, 40, 100, 20));
    // A memo's value by its name; a name no memo has goes to the host.
    TLayoutObject r = Memo("r", "[!v * 2]|[!外部]", QRectF(500, 40, 100, 20));
    ctx.Vars.insert("!外部", 7.0);
    for (auto* o : {&v, &k, &n, &t, &c, &r}) m.Objects.push_back(*o);
    page.Bands.push_back(m);
    rep.Pages.push_back(page);
    TPreparedReport out;
    ASSERT_TRUE(TReportPreparer(rep, ctx).Prepare(out));
    EXPECT_EQ(texts(out.Pages[0], "v"), QStringList({"1,234.50", "", "2.00"}));
    EXPECT_EQ(texts(out.Pages[0], "k"), QStringList({"a", "", "b"}));
    EXPECT_EQ(texts(out.Pages[0], "n").value(0), "办公楼-");
    EXPECT_EQ(texts(out.Pages[0], "t").value(0), QStringLiteral("[工程名称]"));
    EXPECT_EQ(texts(out.Pages[0], "c"), QStringList({"1/3", "2/3", "3/3"}));
    // The memo's raw value is used, not its printed text: 1234.5 * 2 is 2469 with no thousands
    // comma, and the hidden zero still counts as 0. The name 外部 reaches the host with its
    // exclamation mark, so the key in Vars carries it too.
    EXPECT_EQ(texts(out.Pages[0], "r"), QStringList({"2469|7", "0|7", "4|7"}));
}

// A printed figure rounds as the calculation does, half up on the figure as written: 512.775
// and 1.005 lie just below the half in binary, where a binary rounding would print 512.77.
TEST(Preparer, FormattedFiguresRoundHalfUpAsTheCalculation) {
    TClientDataSet master("cdsMaster");
    master.AddFieldDef("V", qv::dataset::ftFloat);
    master.CreateDataSet();
    // 1234.5649 guards against rounding twice: by way of 1234.565 it would end as 1234.57. The
    // last value shows that a half goes away from zero, -2.675 to -2.68 and not to -2.67.
    for (double v : {512.775, 1.005, 96066.675, 1234.5649, -2.675})
        master.AppendRecord({v});
    TSets ctx;
    ctx.Sets.insert("cdsmaster", &master);
    TLayoutReport rep;
    TLayoutPage page = a4Page();
    TLayoutBand m = Band(bkMasterData, "af", 40, 20, "fdsMaster");
    auto fmt = std::make_shared<TTextStyle>();
    fmt->Format = 0x0104002E;
    fmt->FormatStr = "#,##0.00";
    TLayoutObject v = Memo("v", "[V]", QRectF(0, 40, 100, 20), fmt);
    v.Flags = mfFormatted;
    m.Objects.push_back(v);
    page.Bands.push_back(m);
    rep.Pages.push_back(page);
    TPreparedReport out;
    ASSERT_TRUE(TReportPreparer(rep, ctx).Prepare(out));
    EXPECT_EQ(texts(out.Pages[0], "v"), QStringList({"512.78", "1.01", "96,066.68", "1,234.56", "-2.68"}));
}

// The footer band serves as a place to run code: its script prints the child band myh until the
// space left on the page is no more than one row. The footer's own height is 0, so it takes
// nothing from that space.
TEST(Preparer, FillScriptAddsBlankRowsDownToTheFooter) {
    TClientDataSet master("cdsMaster");
    fillRows(master, 3);
    TSets ctx;
    ctx.Sets.insert("cdsmaster", &master);
    TLayoutReport rep;
    TLayoutPage page = a4Page();
    TLayoutBand m = Band(bkMasterData, "af", 40, 30, "fdsMaster");
    m.Objects.push_back(Memo("row", "[NO]", QRectF(0, 40, 100, 30)));
    TLayoutBand fill = Band(bkChild, "myh", 80, 30);
    fill.Objects.push_back(Memo("blank", "", QRectF(0, 80, 100, 30)));
    TLayoutBand foot = Band(bkPageFooter, "frpagefooter", 120, 0);
    foot.Script = QStringList({"//开始：填充空白行", "Begin", "  while freespace > myh.height do ",
                               "     ShowBand(myh);", "end;", "//结束：填充空白行"});
    for (auto* b : {&m, &fill, &foot}) page.Bands.push_back(*b);
    rep.Pages.push_back(page);
    TPreparedReport out;
    ASSERT_TRUE(TReportPreparer(rep, ctx).Prepare(out));
    ASSERT_EQ(out.PageCount(), 1);
    const int blanks = int(texts(out.Pages[0], "blank").size());
    // 277 mm printable, three rows of 30: the rest holds blank rows while more than one
    // row of space is left.
    const double free = 277 * U - 90;
    // 907.2 / 30 is 30.24, rounded up 31, less one 30. The script agrees: 29 blank rows leave 37.2
    // units, still more than 30, and the thirtieth leaves 7.2. Rounding up less one also suits the
    // strict comparison at a whole multiple: 900 units would give 29 rows, not 30.
    EXPECT_EQ(blanks, int(std::ceil(free / 30)) - 1);
}

TEST(Preparer, BreakLinesAtBlanksOrWhereTheWidthEnds) {
    // Stands in for measuring with a font: a line holds five characters, so the results do not
    // depend on the fonts of the machine.
    auto fits = [](const QString& s) { return s.size() <= 5; };
    EXPECT_EQ(BreakLines("ab cd efgh", true, fits), QStringList({"ab cd", "efgh"}));
    EXPECT_EQ(BreakLines("abcdefgh", true, fits), QStringList({"abcde", "fgh"}));
    EXPECT_EQ(BreakLines("ab\r\ncd\ne", true, fits), QStringList({"ab", "cd", "e"}));
    // With false the text is cut by width alone, and the blank after the fifth character opens the
    // next line. With true that blank belongs to neither line.
    EXPECT_EQ(BreakLines("ab cd efgh", false, fits), QStringList({"ab cd", " efgh"}));
}

// Lays out the same thirteen characters in the same width twice and compares the line counts. The
// counts themselves depend on the font in use, so no fixed number is expected.
TEST(Preparer, CharacterSpacingWidensTheLinesOfAMemo) {
    TSets ctx;
    QList<int> lines;
    for (int spacing : {0, 12}) {
        TLayoutReport rep;
        TLayoutPage page = a4Page();
        TLayoutBand t = Band(bkTitle, "aa", 40, 20);
        auto st = std::make_shared<TTextStyle>(*Style());
        st->CharSpacing = spacing;
        TLayoutObject o = Memo("m", QStringLiteral("分部分项工程量清单与计价表"), QRectF(36, 40, 200, 20), st);
        o.Flags = mfWordWrap;
        t.Objects.push_back(o);
        page.Bands.push_back(t);
        rep.Pages.push_back(page);
        TPreparedReport out;
        ASSERT_TRUE(TReportPreparer(rep, ctx).Prepare(out));
        lines << int(out.Pages[0].Objects[0].Lines.size());
    }
    EXPECT_GT(lines[1], lines[0]);
}

// Rows 100 high spread over several pages, so a group's total has to carry across page breaks
// while the page subtotal starts again on each page.
TEST(Preparer, AggregatesOverGroupsPagesAndTheReport) {
    TClientDataSet master("cdsMaster");
    fillRows(master, 30);  // AMOUNT 1.5 .. 45, groups of ten
    TSets ctx;
    ctx.Sets.insert("cdsmaster", &master);
    TLayoutReport rep;
    TLayoutPage page = a4Page();
    TLayoutBand gh = Band(bkGroupHeader, "bg", 40, 20);
    gh.Condition = "[GRP]";
    TLayoutBand m = Band(bkMasterData, "af", 70, 100, "fdsMaster");
    m.Objects.push_back(Memo("d", "[AMOUNT]", QRectF(36, 70, 100, 20)));
    // Given two numbers MIN picks the smaller; given one expression, as in the summary, it runs
    // over the rows.
    m.Objects.push_back(Memo("n", "[MIN(3, 2)]", QRectF(136, 70, 100, 20)));  // two numbers
    TLayoutBand gf = Band(bkGroupFooter, "bh", 180, 20);
    gf.Objects.push_back(Memo("g", "[SUM([AMOUNT])]/[COUNT()]", QRectF(36, 180, 200, 20)));
    TLayoutBand pf = Band(bkPageFooter, "ad", 210, 20);
    pf.Objects.push_back(Memo("p", "本页小计[Sum(<AMOUNT>)]", QRectF(36, 210, 200, 20)));
    TLayoutBand sum = Band(bkSummary, "ab", 240, 20);
    // The second argument names the band whose rows are totalled, here af. The last piece stands
    // outside the square brackets and so has to come out as written.
    sum.Objects.push_back(Memo("s", "[SUM([AMOUNT])]|[AVG([AMOUNT])]|[MIN([AMOUNT])]|[MAX([AMOUNT])]|"
                                    "[SUM([AMOUNT] * 2, af)]|[COUNT(af)]|'SUM(x)'",
                               QRectF(36, 240, 600, 20)));
    for (auto* b : {&gh, &m, &gf, &pf, &sum}) page.Bands.push_back(*b);
    rep.Pages.push_back(page);
    TPreparedReport out;
    ASSERT_TRUE(TReportPreparer(rep, ctx).Prepare(out));
    EXPECT_TRUE(ctx.Errors.isEmpty()) << ctx.Errors.join('\n').toStdString();
    ASSERT_GT(out.PageCount(), 2);
    QStringList groups, summary;
    for (const auto& pg : out.Pages) {
        groups << texts(pg, "g");
        summary << texts(pg, "s");
        // Each page's subtotal is the sum of the amounts printed on it.
        double onPage = 0;
        for (const QString& t : texts(pg, "d")) onPage += t.toDouble();
        ASSERT_EQ(texts(pg, "p").size(), 1);
        EXPECT_DOUBLE_EQ(texts(pg, "p")[0].mid(4).toDouble(), onPage);
        EXPECT_EQ(texts(pg, "n").value(0), "2");
    }
    // The amounts are 1.5 times the row numbers: 1 to 10 add up to 55, giving 82.5, 11 to 20 to
    // 155 and 21 to 30 to 255. A total that was not reset would show 315 for the second group.
    EXPECT_EQ(groups, QStringList({"82.5/10", "232.5/10", "382.5/10"}));
    EXPECT_EQ(summary, QStringList("697.5|23.25|1.5|45|1395|30|'SUM(x)'"));
}

// A master record with two detail lists, each with its header and its footer and its own
// totals, printed one after the other under the record.
TEST(Preparer, TwoDetailListsFollowEachMasterRecordInBandOrder) {
    TClientDataSet master("cdsMaster"), norms("cdsTable"), materials("cdsTable2");
    master.AddFieldDef("ID", qv::dataset::ftInteger);
    master.CreateDataSet();
    master.AppendRecord({1});
    master.AppendRecord({2});
    for (TClientDataSet* s : {&norms, &materials}) {
        s->AddFieldDef("MID", qv::dataset::ftInteger);
        s->AddFieldDef("V", qv::dataset::ftFloat);
        s->CreateDataSet();
    }
    norms.AppendRecord({1, 1.5});
    norms.AppendRecord({1, 2.5});
    norms.AppendRecord({2, 10.0});
    materials.AppendRecord({1, 7.0});
    materials.AppendRecord({2, 3.0});
    materials.AppendRecord({2, 4.0});
    for (TClientDataSet* s : {&norms, &materials}) {
        s->SetIndexFieldNames("MID");
        s->SetMasterSource(&master, "ID");
    }
    TSets ctx;
    ctx.Sets.insert("cdsmaster", &master);
    ctx.Sets.insert("cdstable", &norms);
    ctx.Sets.insert("cdstable2", &materials);
    TLayoutReport rep;
    TLayoutPage page = a4Page();
    double top = 40;
    // Adds a band to page below the one before it, so the order of the calls is the order of the
    // bands. The headers and footers are given no data set; the calls keep them around the data
    // band they go with.
    auto band = [&](int kind, const char* name, const char* text, const char* set = "") {
        TLayoutBand b = Band(kind, name, top, 20, QString::fromLatin1(set));
        b.Objects.push_back(Memo("x", QString::fromUtf8(text), QRectF(36, top, 200, 20)));
        top += 25;
        page.Bands.push_back(b);
    };
    band(bkMasterData, "af", "主[ID]", "fdsMaster");
    band(bkDetailHeader, "ah", "定额");
    band(bkDetailData, "ai", "定[cdsTable.\"V\"]", "fdsTable");
    band(bkDetailFooter, "aj", "小计[SUM(cdsTable.\"V\")]");
    band(bkDetailHeader, "ak", "材料");
    band(bkDetailData, "al", "材[cdsTable2.\"V\"]", "fdsTable2");
    band(bkDetailFooter, "am", "材料小计[SUM(cdsTable2.\"V\")]");
    rep.Pages.push_back(page);
    TPreparedReport out;
    ASSERT_TRUE(TReportPreparer(rep, ctx).Prepare(out));
    // Totals start again with a new master record: 1.5 + 2.5 = 4, then 10. The materials give 7
    // twice, once as a single 7 and once as 3 + 4; a sum that ran on would be 14.
    EXPECT_EQ(texts(out.Pages[0], "x"),
              QStringList({"主1", "定额", "定1.5", "定2.5", "小计4", "材料", "材7", "材料小计7", "主2", "定额", "定10",
                           "小计10", "材料", "材3", "材4", "材料小计7"}));
}

// On the last page the page subtotal (the column footer) closes the table before the
// report's summary: 本页小计, then 合计 and the note.
TEST(Preparer, TheColumnFooterComesBeforeTheSummaryOnTheLastPage) {
    TClientDataSet master("cdsMaster");
    fillRows(master, 3);
    TSets ctx;
    ctx.Sets.insert("cdsmaster", &master);
    TLayoutReport rep;
    TLayoutPage page = a4Page();
    TLayoutBand data = Band(bkMasterData, "af", 40, 20, "fdsMaster");
    data.Objects.push_back(Memo("x", "[NO]", QRectF(36, 40, 100, 20)));
    TLayoutBand column = Band(bkColumnFooter, "bf", 70, 20);
    column.Objects.push_back(Memo("x", "本页小计[SUM(AMOUNT)]", QRectF(36, 70, 100, 20)));
    TLayoutBand sum = Band(bkSummary, "ab", 100, 20);
    sum.Objects.push_back(Memo("x", "合计[SUM(AMOUNT)]", QRectF(36, 100, 100, 20)));
    for (auto* b : {&data, &column, &sum}) page.Bands.push_back(*b);
    rep.Pages.push_back(page);
    TPreparedReport out;
    ASSERT_TRUE(TReportPreparer(rep, ctx).Prepare(out));
    ASSERT_EQ(out.PageCount(), 1);
    EXPECT_EQ(texts(out.Pages[0], "x"), QStringList({"1", "2", "3", "本页小计9", "合计9"}));
    // The list above shows the order of the objects; this walk also checks that their tops do not
    // go back up the page, so the column footer really stands above the summary on paper.
    double last = 0;
    for (const auto& o : out.Pages[0].Objects) {
        EXPECT_GE(o.Rect.top(), last) << o.Text.toStdString();
        last = o.Rect.top();
    }
}
