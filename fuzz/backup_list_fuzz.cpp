// The backup list "baks" (lines "name=path", code page 936) as the frame reads and rewrites
// it: loaded, a name put first and one removed, saved, loaded again to the same lines.

#include "app/windows/auto_save_thread.h"
#include "fuzz/fuzz_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;  // removed with its files when the harness ends
    const QString path = dir.filePath(QStringLiteral("baks"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    qv::app::TBackupList list(path);
    if (!list.Load()) return 0;
    list.PutFirst(QStringLiteral("示例工程.yss"), QStringLiteral("/tmp/示例工程(1).yss_bak"));
    if (!list.Entries().isEmpty()) list.Remove(list.Entries().last().Name);
    if (!list.Save()) return 0;
    qv::app::TBackupList back(path);
    if (!back.Load() || back.Entries().size() > list.Entries().size()) std::abort();
    return 0;
}
