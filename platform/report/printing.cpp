/*
 * Turns a page selection into a list of pages and draws them on a QPrinter through one QPainter.
 * SelectPages picks the indexes, Add repeats them for the copies and renders each one, and End
 * closes the painter. The painter is created at the first page drawn and kept between Add calls,
 * so its presence is what marks the job as open. PrintReport runs the whole sequence for a single
 * report.
 */
#include "platform/report/printing.h"

#include "platform/report/renderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace qv::rpt {

// Ranges only set flags, so overlapping parts print a page once and the result follows page order,
// not the order of the text. With 4 pages, "3-9,1" gives 0, 2, 3. A part that does not parse, such
// as "3-", is passed over, and a reversed range like "5-3" selects nothing.
QList<int> SelectPages(int pageCount, const TPrintOptions& options) {
    QList<bool> wanted(pageCount, options.PageSelection.trimmed().isEmpty());
    for (const QString& part : options.PageSelection.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.trimmed().split(QLatin1Char('-'));
        bool ok1 = false, ok2 = true;
        const int from = range.value(0).trimmed().toInt(&ok1);
        const int to = range.size() > 1 ? range[1].trimmed().toInt(&ok2) : from;
        if (!ok1 || !ok2) continue;
        for (int p = std::max(1, from); p <= std::min(pageCount, to); ++p) wanted[p - 1] = true;
    }
    QList<int> out;
    for (int i = 0; i < pageCount; ++i) {
        if (!wanted[i]) continue;
        const int number = i + 1;
        if (options.Parity == 1 && number % 2 == 0) continue;
        if (options.Parity == 2 && number % 2 == 1) continue;
        out << i;
    }
    return out;
}

namespace {
QPageLayout layoutOf(const TPreparedPage& p) {
    // ExactMatch keeps an odd paper size from being snapped to a similar standard one. QPageLayout
    // swaps width and height for landscape.
    return QPageLayout(QPageSize(QSizeF(p.PaperWidth, p.PaperHeight), QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch),
                       p.Orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
}  // namespace

TPrintJob::TPrintJob(QPrinter& printer) : printer_(printer) {}

TPrintJob::~TPrintJob() { End(); }

bool TPrintJob::Add(const TPreparedReport& report, const TPrintOptions& options, QString* error) {
    const QList<int> pages = SelectPages(report.PageCount(), options);
    if (pages.isEmpty()) {
        if (error) *error = QStringLiteral("无打印内容");
        return false;
    }
    // Copies are made here, so that every printer (and the PDF file) gets the same result.
    const int copies = std::max(1, options.Copies);
    // Pages 0 and 1 in two copies become 0, 1, 0, 1 when collated and 0, 0, 1, 1 otherwise.
    QList<int> order;
    if (options.Collate) {
        for (int c = 0; c < copies; ++c) order += pages;
    } else {
        for (int p : pages)
            for (int c = 0; c < copies; ++c) order << p;
    }
    for (int i = 0; i < order.size(); ++i) {
        const TPreparedPage& page = report.Pages[size_t(order[i])];
        // The layout has to be set before begin or newPage, since it applies to the page that
        // starts next.
        printer_.setPageLayout(layoutOf(page));
        if (!painter_) {
            // The copies are already in the order list, so the printer must not multiply them
            // again.
            printer_.setCopyCount(1);
            printer_.setFullPage(true);
            painter_ = std::make_unique<QPainter>();
            if (!painter_->begin(&printer_)) {
                // Dropping the painter marks the job as not open, so End has nothing to close and
                // a later Add starts afresh.
                painter_.reset();
                if (error) *error = QStringLiteral("打印机不能打开。");
                return false;
            }
        } else {
            printer_.newPage();
        }
        // Device dots per path unit: at 300 dpi and 10 units per mm, 300 / 25.4 / 10 is about
        // 1.18.
        const double scale = printer_.resolution() / 25.4 / report.UnitsPerMm;
        RenderPage(*painter_, page, report.UnitsPerMm, scale);
        ++pages_;
    }
    return true;
}

// Calling it again, or before a page was drawn, returns true without touching the printer.
bool TPrintJob::End() {
    if (!painter_) return true;
    const bool ok = painter_->end();
    painter_.reset();
    return ok;
}

bool PrintReport(const TPreparedReport& report, QPrinter& printer, const TPrintOptions& options,
                 QString* error) {
    TPrintJob job(printer);
    return job.Add(report, options, error) && job.End();
}

}  // namespace qv::rpt
