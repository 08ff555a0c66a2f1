// Preparing a report of about 500 pages from its data set, against writing the same texts
// without layout (the baseline of the same run): the ratio is the cost of the page engine.

#include "platform/dataset/client_data_set.h"
#include "platform/report/preparer.h"
#include "platform/rtl/rtl.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace qv::rpt;

void ensureApp() {
    // QGuiApplication keeps references to argc and argv for its whole life, so they are static
    // rather than locals of this call.
    static int argc = 1;
    static char name[] = "bench_report";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        // The platform plugin is chosen in the constructor, so the variable must be set before it;
        // this lets the benchmark run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

constexpr int kRows = 15000;  // 30 rows a page: 500 pages

// Filled only while the set is inactive, so later calls return the same records. Both benchmarks
// share this one set and its cursor.
qv::dataset::TClientDataSet& rows() {
    static qv::dataset::TClientDataSet ds("cdsMaster");
    if (!ds.Active()) {
        ds.AddFieldDef("NO", qv::dataset::ftInteger);
        ds.AddFieldDef("NAME", qv::dataset::ftString, 40);
        ds.AddFieldDef("AMOUNT", qv::dataset::ftFloat);
        ds.CreateDataSet();
        // Values follow the order of the field definitions: record 2 holds 2, its name and 24.68.
        // The longest name has 13 characters, well within the 40 declared.
        for (int i = 1; i <= kRows; ++i) ds.AppendRecord({i, QStringLiteral("挖一般土方 第%1项").arg(i), i * 12.34});
    }
    return ds;
}

TLayoutReport layout() {
    auto style = std::make_shared<TTextStyle>();
    style->FrameBits = 15;
    // A copy, so the amount column keeps the frame of the other cells and adds only its number
    // format.
    auto number = std::make_shared<TTextStyle>(*style);
    number->Format = 0x0104002E;
    number->FormatStr = QStringLiteral("#,##0.00");
    TLayoutReport r;
    TLayoutPage p;
    for (double& m : p.Margins) m = 10;
    TLayoutBand head;
    head.Kind = bkPageHeader;
    head.Name = QStringLiteral("ac");
    head.Top = 36;
    head.Height = 36;
    TLayoutObject h;
    h.Name = QStringLiteral("h");
    h.Text = QStringLiteral("第 [PAGE#] 页 共 [TOTALPAGES] 页");
    h.Rect = QRectF(36, 36, 600, 36);
    h.Style = style;
    head.Objects.push_back(h);
    TLayoutBand data;
    data.Kind = bkMasterData;
    data.Name = QStringLiteral("af");
    data.DataSet = QStringLiteral("cdsMaster");
    data.Top = 80;
    data.Height = 30;
    const char* texts[] = {"[NO]", "[NAME]", "[AMOUNT]"};
    // Columns are laid edge to edge from 36: they start at 36, 136 and 536 and end at 636, the
    // right edge of the header cell.
    double x = 36;
    for (int i = 0; i < 3; ++i) {
        TLayoutObject o;
        o.Name = QStringLiteral("c%1").arg(i);
        // The bracketed names must match the fields defined in rows(). Only the third column takes
        // the number style and the formatted flag.
        o.Text = QString::fromLatin1(texts[i]);
        o.Rect = QRectF(x, 80, i == 1 ? 400 : 100, 30);
        o.Style = i == 2 ? number : style;
        o.Flags = i == 2 ? mfFormatted : 0;
        x += o.Rect.width();
        data.Objects.push_back(o);
    }
    p.Bands = {head, data};
    r.Pages.push_back(p);
    return r;
}

struct TContext : TPrepareContext {
    // The name asked for is ignored: every band gets the shared set, whatever its DataSet text
    // says.
    qv::dataset::TClientDataSet* DataSet(const QString&) override { return &rows(); }
};

void BM_Prepare500Pages(benchmark::State& state) {
    ensureApp();
    const TLayoutReport l = layout();
    TContext ctx;
    // Fills the data set before the loop, so building the 15 000 records is not counted as
    // preparing.
    rows();
    int pages = 0;
    for (auto _ : state) {
        // A new report each time, so pages do not pile up between iterations; freeing it falls
        // within the timed body.
        TPreparedReport out;
        TReportPreparer(l, ctx).Prepare(out);
        pages = out.PageCount();
        benchmark::DoNotOptimize(out.Pages.data());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Prepare500Pages)->Unit(benchmark::kMillisecond);

// The baseline: the same texts of every record written out, without layout or pages.
void BM_TextsWithoutLayout(benchmark::State& state) {
    ensureApp();
    qv::dataset::TClientDataSet& ds = rows();
    for (auto _ : state) {
        QStringList out;
        out.reserve(kRows * 3);
        // The previous pass leaves the cursor at the end, so each iteration must rewind or it
        // would collect nothing.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // The amount uses the same format text as the layout's number style, so both
            // benchmarks format it alike.
            out << ds.AsString(QStringLiteral("NO")) << ds.AsString(QStringLiteral("NAME"))
                << qv::rtl::FormatFloat(QStringLiteral("#,##0.00"), ds.AsFloat(QStringLiteral("AMOUNT")));
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TextsWithoutLayout)->Unit(benchmark::kMillisecond);

}  // namespace
