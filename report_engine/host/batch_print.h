#pragma once
// What a batch print keeps between its reports: the printer and the options chosen once
// (in the first report's print dialog, or the default printer), and the one print job every
// report of the batch goes into.

#include "platform/report/printing.h"

#include <QPrinter>
#include <memory>

namespace qv::report {

struct TBatchPrint {
    QPrinter Printer{QPrinter::HighResolution};
    qv::rpt::TPrintOptions Options;
    std::unique_ptr<qv::rpt::TPrintJob> Job;  // set once the printer is chosen
};

}  // namespace qv::report
