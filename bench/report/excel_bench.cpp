// Exporting a 500-page prepared report to an XML spreadsheet and to xlsx, against writing its
// cell texts as CSV (the baseline of the same run): the ratios are the cost of the matrix
// and the workbook writers.

#include "platform/report/excel/excel_export.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace qv::rpt;

// Built on the first call and shared by the three benchmarks, so they all export the same 500
// pages of 30 rows and 4 cells, 60 000 objects.
const TPreparedReport& report() {
    static TPreparedReport r = [] {
        TPreparedReport out;
        out.Title = "Cost";
        auto framed = std::make_shared<TTextStyle>();
        framed->FrameBits = frLeft | frTop | frRight | frBottom;
        // Copied from the framed style, so number cells keep the same four borders and differ only
        // in their format.
        auto num = std::make_shared<TTextStyle>(*framed);
        num->Format = 0x01000000;
        num->FormatStr = "#,##0.00";
        for (int p = 0; p < 500; ++p) {
            TPreparedPage page;
            for (int row = 0; row < 30; ++row) {
                // Rows abut with no gap: row 0 spans 20 to 40 and row 29 spans 600 to 620.
                const double top = 20 + row * 20;
                auto add = [&](const QString& text, double left, double width, TStylePtr st, bool numeric) {
                    TPreparedObject o;
                    o.Rect = QRectF(left, top, width, 20);
                    o.Text = text;
                    o.Lines = QStringList(text);
                    o.Style = st;
                    o.Flags = numeric ? uint32_t(ofNumeric) : 0u;
                    page.Objects.push_back(std::move(o));
                };
                // Numbering runs on across pages, so no name repeats: page index 1, row 0 gives n
                // = 30 and the printed number 31.
                const int n = p * 30 + row;
                // Each left edge is the previous left plus its width (10, 50, 250, 330). BM_Csv
                // relies on exactly four objects a row, added from left to right.
                add(QString::number(n + 1), 10, 40, framed, false);
                add(QStringLiteral("土方开挖%1").arg(n), 50, 200, framed, false);
                add(QString::number(n * 1.25, 'f', 2), 250, 80, num, true);
                add(QString::number(n * 3.5, 'f', 2), 330, 80, num, true);
            }
            out.Pages.push_back(std::move(page));
        }
        return out;
    }();
    return r;
}

void BM_Csv(benchmark::State& state) {
    // Made outside the loop, so creating and removing the folder is not timed.
    QTemporaryDir dir;
    for (auto _ : state) {
        // WriteOnly truncates, so every iteration writes the whole file again; the destructor
        // closes it inside the timed body.
        QFile f(dir.filePath("out.csv"));
        f.open(QIODevice::WriteOnly);
        QString text;
        // Every fourth object ends a line (i = 3, 7, 11...). A page holds 120 objects, so the
        // count can restart on each page without splitting a row.
        for (const TPreparedPage& p : report().Pages)
            for (size_t i = 0; i < p.Objects.size(); ++i)
                text += p.Objects[i].Text + ((i % 4 == 3) ? QStringLiteral("\n") : QStringLiteral(","));
        f.write(text.toUtf8());
    }
}
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond);

void BM_SpreadsheetML(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) ExportFreeReportSpreadsheetML(report(), dir.filePath("out.xls"), {}, {}, nullptr);
}
BENCHMARK(BM_SpreadsheetML)->Unit(benchmark::kMillisecond);

void BM_Xlsx(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) ExportMatrixXlsx(report(), dir.filePath("out.xlsx"), {}, {}, nullptr, nullptr);
}
BENCHMARK(BM_Xlsx)->Unit(benchmark::kMillisecond);

}  // namespace
