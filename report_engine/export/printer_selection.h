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
    // The position the print system reports as its current printer (-1: none); unset, the
    // default printer's position.
    std::function<int()> CurrentIndex;
    // The print spooler here is the CUPS scheduler: whether it answers, and the request to
    // start it; unset, its local socket and the service manager.
    std::function<bool()> SpoolerRunning;
    std::function<bool()> StartSpooler;
};
// Replaces the system's printers (tests); an empty source restores them.
void SetPrinterSource(TPrinterSource source);

struct TPrinterList {
    QStringList Names;   // the printers, then "虚拟打印机"
    int Selected = 0;
    int VirtualIndex = 0;
    bool NoDefault = false;  // printers, but none is the default: the first serves
    bool HasRealPrinter() const { return VirtualIndex > 0; }
};
TPrinterList PrinterList();

// Points the printer at the selected printer; false when there is no real printer.
bool SelectDefaultPrinter(QPrinter& printer);

// Whether the print spooler answers, and the request to start it (the source's or CUPS's).
bool SpoolerRunning();
bool StartSpooler();

// Without a real printer and with the spooler down, the user is asked whether to start it
// (AAsk answers the question); on Yes it is asked to start and the list is built again.
// True when a start was requested.
bool CheckPrintSpooler(const std::function<bool(const QString& question)>& AAsk);
constexpr const char* kSpoolerQuestion = "打印机服务未开启,无法打印;是否自动开启,你需要软件重启打印生效";

}  // namespace qv::report
