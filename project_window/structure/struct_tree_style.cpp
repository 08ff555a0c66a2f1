/*
 * Turns a structure node's cost and its cloud record into plain drawing answers: a padded total
 * text, a layout with ellipsis, icon and caption colour, and a yes or no on comments. The
 * functions keep no state and draw nothing. LayoutStructItem needs the width of the total text, so
 * that text has to be made and measured before the layout is asked for.
 */
#include "project_window/structure/struct_tree_style.h"

#include "app/system/settings_xml.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <exception>
#include <vector>

namespace qv::project_window {

QString StructTotalText(double total) {
    // Exact zero alone is blank here: 0.001 passes this test and is formatted.
    if (total == 0)
        return {};
    QString text = rtl::FormatFloat(QStringLiteral("0.00"), total);
    // In "12.5" the point is at 2 and the length is 4, so one decimal follows and one blank is
    // added.
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        text += QStringLiteral("   ");
    else if (dot == text.size() - 2)
        text += QLatin1Char(' ');
    return text;
}

QString StructNodeTotalText(const model::TStructNode& node, bool hideTotals, bool cloud) {
    if (hideTotals)
        return {};
    // A node without a record keeps its total even in a cloud project.
    if (cloud)
        if (const model::TJointClass* record = node.GetJointClass(); record && !record->HasPower())
            return {};
    double total = 0;
    try {
        total = node.GetTotalCost();
    } catch (const std::exception&) {
        // A cost table that cannot be worked out shows no number, as a zero total does.
        total = 0;
    }
    return StructTotalText(total);
}

TStructItemLayout LayoutStructItem(const TStructItemFacts& f, int room, int textWidth) {
    TStructItemLayout l;
    const model::TJointClass* r = f.CloudProject ? f.Record : nullptr;
    if (!r) {
        // With a text 40 pixels wide, a room of 43 still fits and 42 gives the ellipsis.
        l.Ellipsis = room < textWidth + 3;
        l.Colour = f.Selected ? TStructCaptionColour::Selected : TStructCaptionColour::Normal;
        return l;
    }
    // The wider inset clears the icon 19 pixels from the edge. It applies to nodes without an icon
    // too, so totals of recorded nodes stay aligned.
    l.TotalInset = 20;
    l.Ellipsis = room < textWidth + 20;
    l.CommentIcon = f.HasComments;
    // The ellipsis takes the icon's place, and a second user hides the editor's icon.
    if (!l.Ellipsis) {
        if (!r->SecondUser.User.isEmpty())
            l.Icon = TStructCloudIcon::Checker;
        else if (!r->Editor.User.isEmpty())
            l.Icon = TStructCloudIcon::Editor;
    }
    // The first match wins. A node without power whose total is cut off skips NoPower and can
    // still become Changed.
    if (f.Selected)
        l.Colour = TStructCaptionColour::Selected;
    else if (!l.Ellipsis && r->NodeGUID.size() == 36 && !r->HasPower())
        l.Colour = TStructCaptionColour::NoPower;
    else if (r->Changed && r->CanEdit())
        l.Colour = TStructCaptionColour::Changed;
    return l;
}

QString CloudCommentKey(const model::TJointClass* record) { return record ? record->NodeGUID : QString(); }

bool NodeHasComments(const app::TXmlElement* doc, const QString& id) {
    if (!doc || id.isEmpty())
        return false;
    // Children are pushed last to first, so elements are visited in document order and the first
    // one with the id decides.
    std::vector<const app::TXmlElement*> pending{doc};
    while (!pending.empty()) {
        const app::TXmlElement* e = pending.back();
        pending.pop_back();
        if (e->Name() == QLatin1String("structnode") && e->Attr(QStringLiteral("id")) == id)
            return e->ChildCount() > 0;
        for (int i = e->ChildCount() - 1; i >= 0; --i)
            pending.push_back(e->Child(i));
    }
    return false;
}

}  // namespace qv::project_window
