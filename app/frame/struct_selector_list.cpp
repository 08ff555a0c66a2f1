/*
 * Turns a project's structure tree into a flat list by a depth-first walk and answers which of its
 * entries may be chosen. BuildStructList gathers the settings once and passes them down the
 * recursion; the cloud flag stays in the list for NextChoosableEntry to use.
 */
#include "app/frame/struct_selector_list.h"

#include "app/grid/row_kind.h"
#include "app/grid/struct_tree_fill.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

namespace qv::app {

QString StructEntryText(model::TStructNode& node, bool hideTotal) {
    QString code = node.Codeid.left(4);
    // The cut above leaves at most 4 characters, so the count is never negative: "AB" gets two
    // blanks, a full code none.
    code += QString(4 - code.size(), QLatin1Char(' '));
    QString name = node.View ? node.View->GetName() : QString();
    // A count of 3 puts "3×" before the name; a count of 1 or less adds nothing.
    if (node.BuildingCount > 1)
        name = QString::number(node.BuildingCount) + QStringLiteral("×") + name;
    if (hideTotal)
        return code + name;
    try {
        return code + rtl::Format(QStringLiteral("%s %g"), {name, node.GetTotalCost()});
    } catch (...) {
        // A calculation error leaves this entry without its total.
        return code + name;
    }
}

namespace {

void addEntries(TStructList& list, model::TStructNode* node, int level, bool hideTotal,
                const model::TStructNode* current) {
    if (!node)
        return;
    // Index 0 doubles as "not found yet". The size before the append is the index the new entry
    // will get. Without a match the list points to its first entry.
    if (node == current && list.CurrentIndex == 0)
        list.CurrentIndex = static_cast<int>(list.Entries.size());
    list.Entries.append({StructEntryText(*node, hideTotal), node, level, GetNodeImageIndex(RowKind(node)),
                         GetNodeSelectedIndex(RowKind(node))});
    // Children follow their parent directly, one level deeper, which gives the tree order.
    for (int i = 0; i < node->GetStructCount(); ++i)
        addEntries(list, node->GetStructNodes(i), level + 1, hideTotal, current);
}

}  // namespace

TStructList BuildStructList(documents::TProjectFile& file) {
    TStructList list;
    list.Cloud = file.Version && file.Version->IsCloudProject;
    const bool hideTotal = file.FileRule && file.FileRule->HideStructTotal;
    addEntries(list, file.StructRoot(), 0, hideTotal, file.CurrentStructNode());
    return list;
}

bool MayChooseStructNode(const model::TStructNode& node, bool cloud) {
    if (!cloud)
        return true;
    const model::TJointClass* joint = node.GetJointClass();
    // One of the three bits is enough: a value of 0x12 passes, 0x08 alone does not. A missing
    // record refuses.
    return joint && (joint->Powers & (0x02 | 0x04 | 0x10)) != 0;
}

int NextChoosableEntry(const TStructList& list, int from, int step) {
    // The search starts beside the given entry, never on it. From 3 with step -1 it tries 2, 1 and
    // 0. The step must not be 0, or the loop could not advance.
    for (int i = from + step; i >= 0 && i < list.Entries.size(); i += step) {
        const model::TStructNode* node = list.Entries.at(i).Node;
        if (node && MayChooseStructNode(*node, list.Cloud))
            return i;
    }
    return -1;
}

int VisibleStructEntries(int count) { return std::min(count, 20); }

}  // namespace qv::app
