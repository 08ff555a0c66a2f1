#include "report_engine/export/printer_selection.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    const QString trimmed = def.trimmed();
    list.NoDefault = !list.Names.isEmpty() && trimmed.isEmpty();
    if (trimmed.toUpper().contains(QLatin1String("TOSHIBA"))) {
        // Such drivers misreport the current printer: the default is found by its name.
        list.Selected = std::max(0, int(list.Names.indexOf(trimmed)));
    } else {
        const int current = source().CurrentIndex ? source().CurrentIndex() : int(list.Names.indexOf(trimmed));
        list.Selected = current >= 0 && current < list.Names.size() ? current : 0;
    }
    list.VirtualIndex = int(list.Names.size());
    list.Names << QString::fromUtf8(kVirtualPrinter);
    if (!list.HasRealPrinter()) list.Selected = list.VirtualIndex;
    return list;
}

namespace {

// The scheduler's socket: CUPS_SERVER when it names one, else the system's.
QByteArray cupsSocket() {
    const QByteArray server = qgetenv("CUPS_SERVER");
    if (server.startsWith('/'))
        return server;
    return QByteArrayLiteral("/run/cups/cups.sock");
}

}  // namespace

bool SpoolerRunning() {
    if (source().SpoolerRunning)
        return source().SpoolerRunning();
    const QByteArray server = qgetenv("CUPS_SERVER");
    if (!server.isEmpty() && !server.startsWith('/'))
        return true;  // a scheduler on another host: nothing here to start
    const QByteArray path = cupsSocket();
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

bool StartSpooler() {
    if (source().StartSpooler)
        return source().StartSpooler();
    // The service manager asks for the rights it needs; the command line is fixed.
    return QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("start"), QStringLiteral("cups.service")});
}

bool CheckPrintSpooler(const std::function<bool(const QString& question)>& AAsk) {
    if (PrinterList().HasRealPrinter() || SpoolerRunning())
        return false;
    if (!AAsk || !AAsk(QString::fromUtf8(kSpoolerQuestion)))
        return false;
    StartSpooler();
    PrinterList();  // built again; what it finds serves after the program starts again
    return true;
}

bool SelectDefaultPrinter(QPrinter& printer) {
    const TPrinterList list = PrinterList();
    if (!list.HasRealPrinter()) return false;
    printer.setPrinterName(list.Names[list.Selected]);
    return true;
}

}  // namespace qv::report
