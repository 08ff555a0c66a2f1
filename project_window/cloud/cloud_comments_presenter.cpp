/*
 * Holds the comment panel's decisions as functions of plain values, so the panel gathers the state
 * and these functions only judge it.
 */
#include "project_window/cloud/cloud_comments_presenter.h"

#include "cloud/coop_project_requests.h"
#include "cloud/extras/coop_submit_comment_dlg.h"
#include "project_window/structure/struct_tree_style.h"

namespace qv::project_window::cloud_panels {

// The match is exact; any other text gives 0.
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
    // A node the document does not know gives an empty list, not an error.
    return node ? cloud::ProjectCommentRows(*node) : QList<QStringList>();
}

int CommentTreeId(const QString& ALocateKey) {
    bool ok = false;
    // " 42 " gives 42, while "42a" or an empty key gives 0.
    const int id = ALocateKey.trimmed().toInt(&ok);
    return ok ? id : 0;
}

bool StatusTickMayRun(bool AModalShown, bool ACalculating, int AOpenCloudRequests) {
    return !AModalShown && !ACalculating && AOpenCloudRequests <= 0;
}

bool CommentIconAnswers(const TCommentIconPoint& APoint) {
    // Both edges count as part of the icon, and only X is compared.
    return APoint.CloudProject && APoint.ListHasRows && APoint.ItemHasRecord && APoint.X >= kStructCommentIconLeft &&
           APoint.X <= kStructCommentIconLeft + kStructCommentIconSize;
}

bool CommentIconClickToggles(const TCommentIconPoint& APoint, int APageKind) {
    // The page kind only narrows the icon test, so the hand cursor can show on a page where a
    // click does nothing.
    return CommentIconAnswers(APoint) && (APageKind == 4 || APageKind == 8 || APageKind == 16);
}

}  // namespace qv::project_window::cloud_panels
