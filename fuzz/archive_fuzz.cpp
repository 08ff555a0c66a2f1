// Archives the program receives: unpacked into a fresh folder; whatever the archive holds,
// nothing may land outside that folder.

#include "fuzz/fuzz_support.h"
#include "platform/archive/archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir dir;
    if (!dir.isValid()) return 0;
    const QString archive = dir.filePath(QStringLiteral("in.rar"));
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QString target = dir.filePath(QStringLiteral("out"));
    QStringList extracted;
    qv::archive::ExtractArchive(archive, target, nullptr, &extracted);
    const QString inside = QDir(target).canonicalPath() + QLatin1Char('/');
    for (const QString& file : extracted) {
        const QString real = QFileInfo(file).canonicalFilePath();
        if (!real.isEmpty() && !real.startsWith(inside)) {
            std::fprintf(stderr, "an entry landed outside the target: %s\n", qPrintable(real));
            std::abort();
        }
    }
    // Nothing but the archive and the target folder may appear beside them.
    for (const QString& name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (name != QLatin1String("in.rar") && name != QLatin1String("out")) {
            std::fprintf(stderr, "an entry landed beside the target: %s\n", qPrintable(name));
            std::abort();
        }
    return 0;
}
