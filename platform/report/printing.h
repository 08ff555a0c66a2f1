#pragma once
// Printing prepared pages through QPrinter: page selection, odd or even pages, copies and
// collation. Page metrics come from the pages themselves, never from the printer.

#include "platform/report/prepared.h"

#include <QList>
#include <QString>
#include <memory>

class QPainter;
class QPrinter;

namespace qv::rpt {

struct TPrintOptions {
    QString PageSelection;  // "1,3-5"; empty: all pages
    int Parity = 0;         // 0 all, 1 odd, 2 even
    int Copies = 1;
    bool Collate = false;
};

// Zero-based indexes of the pages to print, in order.
QList<int> SelectPages(int pageCount, const TPrintOptions& options);

bool PrintReport(const TPreparedReport& report, QPrinter& printer, const TPrintOptions& options,
                 QString* error = nullptr);

// One print job that several reports go into, one after the other (a batch print: one
// printer chosen once, one spooler job, or one PDF file holding every report). The printer
// must outlive the job; nothing reaches it before the first report and End finishes it.
class TPrintJob {
public:
    explicit TPrintJob(QPrinter& printer);
    ~TPrintJob();  // ends the job when End was not called
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

    bool Add(const TPreparedReport& report, const TPrintOptions& options, QString* error = nullptr);
    bool End();
    int PagesPrinted() const { return pages_; }

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    int pages_ = 0;
};

}  // namespace qv::rpt
