#include "price_assistant/process_probe.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace qv::kalvex {

bool IsProcessRunning(const QString& AImageName) {
    const QDir proc(QStringLiteral("/proc"));
    const uid_t me = ::getuid();
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString dir = QStringLiteral("/proc/") + entry;
        struct stat st {};
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != me)
            continue;
        QString target = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
        // A program whose file was replaced while it runs reads "name (deleted)".
        target.remove(QStringLiteral(" (deleted)"));
        if (QFileInfo(target).fileName().compare(AImageName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace qv::kalvex
