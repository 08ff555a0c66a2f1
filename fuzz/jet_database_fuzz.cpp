// Access databases that others send: opened, every user table listed and read whole.

#include "fuzz/fuzz_support.h"
#include "platform/db/jet_database.h"

#include <QDir>
#include <QFile>

using namespace qv::db;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        qv::fuzz::ScratchPath(QStringLiteral("jet.mdb"));
    {
        // The file is closed at the end of this block, before Open reads the same path, so the
        // database sees every byte written. Truncation keeps the tail of a longer earlier input
        // out of it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TJetDatabase db;
    if (!db.Open(path)) return 0;
    for (const QString& name : db.TableNames()) {
        TDbTable table;
        db.ReadTable(name, table);
    }
    return 0;
}
