#pragma once
// The printer list of the report engine: the system's printers followed by the virtual entry
// "虚拟打印机", used when no real printer is available. Page metrics never come from a
// printer (building takes them from the model's paper), so only printing needs one.
// Tests inject the list of printers and the default one.

#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;

namespace qv::report {

constexpr const char* kVirtualPrinter = "虚拟打印机";

struct TPrinterSource {
    std::function<QStringList()> Names;    // the system's printers
    std::function<QString()> DefaultName;  // empty: none
};
// Replaces the system's printers (tests); an empty source restores them.
void SetPrinterSource(TPrinterSource source);

struct TPrinterList {
    QStringList Names;   // the printers, then "虚拟打印机"
    int Selected = 0;
    int VirtualIndex = 0;
    bool HasRealPrinter() const { return VirtualIndex > 0; }
};
TPrinterList PrinterList();

// Points the printer at the selected printer; false when there is no real printer.
bool SelectDefaultPrinter(QPrinter& printer);

}  // namespace qv::report
