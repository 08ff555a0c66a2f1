/*
 * Looks up one node's power in the server's rights text and gives the display word for a power.
 */
#include "cloud/projects/coop_project_rights.h"

#include "cloud/coop_protocol.h"

namespace qv::cloud {

int CoopNodePower(const QString& rightsText, const QString& nodeId) {
    if (nodeId.isEmpty())
        return 0;
    bool read = false;
    // Read is only remembered, because an edit item may follow: "n=1" and then "n=2" gives 2.
    for (const QString& item : SplitCoopFields(rightsText)) {
        if (item.compare(nodeId + QStringLiteral("=2"), Qt::CaseInsensitive) == 0)
            return 2;
        if (item.compare(nodeId + QStringLiteral("=1"), Qt::CaseInsensitive) == 0)
            read = true;
    }
    return read ? 1 : 0;
}

QString CoopPowerText(int power) {
    return power == 2 ? QStringLiteral("编辑") : power == 1 ? QStringLiteral("只读") : QStringLiteral("无权限");
}

}  // namespace qv::cloud
