#include "project_window/cloud/cloud_comments_presenter.h"

#include "cloud/coop_project_requests.h"
#include "cloud/extras/coop_submit_comment_dlg.h"

namespace qv::project_window::cloud_panels {

int CommentKindCode(const QString& AKindText) {
    if (AKindText == QStringLiteral("清单"))
        return 1;
    if (AKindText == QStringLiteral("工料机"))
        return 2;
    if (AKindText == QStringLiteral("费用表"))
        return 3;
    return 0;
}

QList<QStringList> CommentRowsOf(app::TXmlElement* ARoot, const QString& ANodeId) {
    app::TXmlElement* node = cloud::FindCommentStructNode(ARoot, ANodeId);
    return node ? cloud::ProjectCommentRows(*node) : QList<QStringList>();
}

int CommentTreeId(const QString& ALocateKey) {
    bool ok = false;
    const int id = ALocateKey.trimmed().toInt(&ok);
    return ok ? id : 0;
}

bool StatusTickMayRun(bool AModalShown, bool ACalculating, int AOpenCloudRequests) {
    return !AModalShown && !ACalculating && AOpenCloudRequests <= 0;
}

}  // namespace qv::project_window::cloud_panels
