#pragma once
// Printing prepared pages through QPrinter: page selection, odd or even pages, copies and
// collation. Page metrics come from the pages themselves, never from the printer.

#include "platform/report/prepared.h"

#include <QList>
#include <QString>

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

}  // namespace qv::rpt
