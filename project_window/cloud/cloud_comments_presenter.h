#pragma once
// What the comments dock "云平台工程批注" decides without widgets: the kind code of a row's
// kind text, the rows of a structure node's comments, and whether the status timer's tick may
// run now, and when the structure tree's comment icon answers the mouse.

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::app {
class TXmlElement;
}

namespace qv::project_window::cloud_panels {

// "清单" 1, "工料机" 2, "费用表" 3, any other text 0.
int CommentKindCode(const QString& AKindText);
// The rows of the "structnode" element of ANodeId below ARoot; none when it is missing.
QList<QStringList> CommentRowsOf(app::TXmlElement* ARoot, const QString& ANodeId);
// The bill tree id of a locate key (0 when it is no integer).
int CommentTreeId(const QString& ALocateKey);
// The status refresh waits while a modal window, a calculation or another cloud request is
// running: its time-out box would open inside them.
bool StatusTickMayRun(bool AModalShown, bool ACalculating, int AOpenCloudRequests);

// What the structure tree knows about the item under the mouse.
struct TCommentIconPoint {
    bool CloudProject = false;
    bool ListHasRows = false;  // the comments dock lists comments
    bool ItemHasRecord = false;  // an item lies under the mouse and its node has a cloud record
    int X = -1;                 // the mouse in the tree's viewport
};
// The icon answers (the hand cursor) only with all of the above and X within the icon: from
// its left edge to that plus its width.
bool CommentIconAnswers(const TCommentIconPoint& APoint);
// A click on the icon shows or hides the comments dock only when the node's page at the active
// tab is a bill (4), resource (8) or cost-table (16) page.
bool CommentIconClickToggles(const TCommentIconPoint& APoint, int APageKind);

}  // namespace qv::project_window::cloud_panels
