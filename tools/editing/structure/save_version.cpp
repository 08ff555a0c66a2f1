/*
 * Filters the version table down to the rows marked Offered, copied in table order, and builds the
 * three-line note from a document's save time, the version that created it and the version that
 * saved it last.
 */
#include "tools/editing/structure/save_version.h"

#include "platform/rtl/rtl.h"

namespace qv::tools::editing {

QList<documents::TVersionInfo> OfferedSaveVersions() {
    QList<documents::TVersionInfo> out;
    for (const documents::TVersionInfo& v : documents::VersionTable())
        if (v.Offered)
            out.append(v);
    return out;
}

QString SaveVersionNote(const documents::TVersion& AVersion) {
    return QStringLiteral("最后修改时间:") + rtl::DateTimeToStr(AVersion.SaveTime) + QLatin1Char('\n') +
           QStringLiteral("创建该文件版本:") + AVersion.CreatedByVersion + QLatin1Char('\n') +
           QStringLiteral("最后修改该文件版本") + AVersion.SavedByVersion;
}

}  // namespace qv::tools::editing
