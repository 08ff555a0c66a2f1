// Workbooks that others send (xlsx or xls, told apart by content): opened, every sheet listed
// and read row by row with its layout.

#include "fuzz/fuzz_support.h"
#include "platform/workbook/workbook_reader.h"

#include <QDir>
#include <QFile>

using namespace qv::workbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        qv::fuzz::ScratchPath(QStringLiteral("workbook.xlsx"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TReaderLimits limits;
    limits.maxPartBytes = 16 << 20;
    limits.maxTotalBytes = 64 << 20;
    limits.maxSharedStrings = 1 << 16;
    TWorkbookReader reader;
    if (!reader.Open(path, limits)) return 0;
    for (int i = 0; i < reader.SheetCount() && i < 16; ++i) {
        (void)reader.Sheet(i);
        TSheetLayout layout;
        qint64 rows = 0;
        reader.ReadRows(i, [&](const TRow&) { return ++rows < 100000; }, &layout);
    }
    return 0;
}
