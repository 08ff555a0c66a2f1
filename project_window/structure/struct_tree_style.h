#pragma once
// How an item of the structure tree is drawn, decided without a widget: the total beside the
// caption (or "..." when it has no room), the cloud marks and the caption colour. The delegate
// of the tree only measures and paints what these answers say.

#include <QString>

namespace qv::model {
class TJointClass;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {

// The total as the tree shows it: "0.00", empty for zero; one trailing blank after a single
// decimal, three after a text without "." so that the digits line up with the others.
QString StructTotalText(double ATotal);
// The node's total cost as shown: empty when the file rule hides totals, in a cloud project
// for a node whose record grants no power, for zero, and when the total cannot be computed.
QString StructNodeTotalText(const model::TStructNode& ANode, bool AHideTotals, bool ACloudProject);

// The comment icon sits this far right of the tree's left edge and is this wide (and high).
constexpr int kStructCommentIconLeft = 3;
constexpr int kStructCommentIconSize = 16;

enum class TStructCaptionColour { Normal, Selected, Changed, NoPower };
enum class TStructCloudIcon { None, Checker, Editor };

struct TStructItemFacts {
    bool CloudProject = false;
    const model::TJointClass* Record = nullptr;
    bool Selected = false;
    // The comments document is loaded and names the node with comments under it.
    bool HasComments = false;
};

struct TStructItemLayout {
    bool Ellipsis = false;  // "..." right after the caption, no total
    int TotalInset = 3;     // the total is drawn right-aligned this far from the right edge
    TStructCloudIcon Icon = TStructCloudIcon::None;  // 19 pixels from the right edge
    bool CommentIcon = false;                         // 3 pixels right of the tree's left edge
    TStructCaptionColour Colour = TStructCaptionColour::Normal;
};

// ARoom: pixels between the caption's right edge and the item's right edge; ATextWidth: the
// total text's width.
TStructItemLayout LayoutStructItem(const TStructItemFacts& AFacts, int ARoom, int ATextWidth);

// The name of the comment holder of a node: its cloud node id, empty without record.
QString CloudCommentKey(const model::TJointClass* ARecord);

}  // namespace qv::project_window

namespace qv::app {
class TXmlElement;
}
namespace qv::project_window {
// Whether the comments document's "structnode" element whose "id" is the node id has children.
bool NodeHasComments(const app::TXmlElement* ADocument, const QString& ANodeId);
}  // namespace qv::project_window
