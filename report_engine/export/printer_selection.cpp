#include "report_engine/export/printer_selection.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace qv::report {

namespace {
TPrinterSource& source() {
    static TPrinterSource s;
    return s;
}
}  // namespace

void SetPrinterSource(TPrinterSource s) { source() = std::move(s); }

TPrinterList PrinterList() {
    TPrinterList list;
    QString def;
    if (source().Names) {
        list.Names = source().Names();
        def = source().DefaultName ? source().DefaultName() : QString();
    } else {
        list.Names = QPrinterInfo::availablePrinterNames();
        def = QPrinterInfo::defaultPrinterName();
    }
    list.Selected = std::max(0, int(list.Names.indexOf(def.trimmed())));
    list.VirtualIndex = int(list.Names.size());
    list.Names << QString::fromUtf8(kVirtualPrinter);
    if (!list.HasRealPrinter()) list.Selected = list.VirtualIndex;
    return list;
}

bool SelectDefaultPrinter(QPrinter& printer) {
    const TPrinterList list = PrinterList();
    if (!list.HasRealPrinter()) return false;
    printer.setPrinterName(list.Names[list.Selected]);
    return true;
}

}  // namespace qv::report
