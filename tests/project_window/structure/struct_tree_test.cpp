// The structure tree: its fillers over a real project, the drawing rules of an item (totals,
// "...", cloud marks, caption colours) and the tree as the real window paints it.

#include "app/system/settings_xml.h"
#include "app/system/user_class.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/joint_class.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "project_window/structure/struct_tree_delegate.h"
#include "app/grid/struct_tree_fill.h"
#include "project_window/structure/struct_tree_style.h"
#include "project_window/window_rules.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QImage>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TJointClass;

// Used as NodeGUID by the three layout records, so none of them stands for a node without an
// identity. It is 36 characters long, as a GUID with dashes is.
QString guid() { return QStringLiteral("0123456789abcdef0123456789abcdef0123"); }

TEST(StructTreeStyle, TotalTextsShowMoneyAndLeaveZeroEmpty) {
    EXPECT_EQ(StructTotalText(0), QString());
    EXPECT_EQ(StructTotalText(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(StructTotalText(-3), QStringLiteral("-3.00"));
    // Emptiness goes by the value, not by its rounded text: 0.004 prints as "0.00", while an exact
    // 0 prints nothing.
    EXPECT_EQ(StructTotalText(0.004), QStringLiteral("0.00"));
}

TEST(StructTreeStyle, NodeTotalHiddenByRuleAndForCloudNodesWithoutPower) {
    documents::TProjectFile file;
    const auto p = test_support::BuildSmallProject(file);
    model::TStructNode& unit = *p.Units[0];
    // Without a calculation the unit's cost table has no total yet: no number.
    EXPECT_EQ(StructNodeTotalText(unit, false, false), StructTotalText(unit.GetTotalCost()));
    // The second argument is the hiding rule. It wins on its own, before any cloud record exists
    // on the unit.
    EXPECT_EQ(StructNodeTotalText(unit, true, false), QString());
    // The unit keeps this record and the test holds a plain pointer to it, so changing Powers
    // below changes what the next call sees. With the cloud flag set, Powers 0 empties the text
    // and jpEdit brings the usual total back.
    TJointClass* record = unit.CreateJointClass();
    record->Powers = 0;
    EXPECT_EQ(StructNodeTotalText(unit, false, true), QString());
    record->Powers = model::jpEdit;
    EXPECT_EQ(StructNodeTotalText(unit, false, true), StructTotalText(unit.GetTotalCost()));
}

TEST(StructTreeStyle, LayoutOfLocalAndCloudItems) {
    // Both users are set here, so the icon cases can show which one wins. The record is also
    // Changed, which lets the same object test the caption colour and its loss to the selection.
    TJointClass checked;
    checked.NodeGUID = guid();
    checked.Powers = model::jpEdit;
    checked.Changed = true;
    checked.SecondUser.User = QStringLiteral("checker");
    checked.Editor.User = QStringLiteral("editor");
    TJointClass edited;
    edited.NodeGUID = guid();
    edited.Powers = model::jpEdit;
    edited.Editor.User = QStringLiteral("editor");
    // Changed is set on purpose although Powers is 0: the expected colour is NoPower, so missing
    // power outranks a change.
    TJointClass nopower;
    nopower.NodeGUID = guid();
    nopower.Powers = 0;
    nopower.Changed = true;

    struct Case {
        const char* name;
        bool cloud;
        // Points at the records above or is null for a plain local item. The records must stay
        // alive until the loop has run.
        const TJointClass* record;
        bool selected;
        bool comments;
        // The text fits when its width and the inset go into the room. Local: 50 + 3 = 53 fits in
        // 60 but not in 52. Cloud: 50 + 20 = 70 fits in 80 but not in 60.
        int room, width;
        bool ellipsis;
        // The inset depends on the project and not on the icon: 3 in a local project, 20 in a
        // cloud one, even where no icon is drawn.
        int inset;
        // A checker hides the editor's icon when both are set. When the total gives way to dots
        // the icon goes as well, so the "no room" case expects None for a record that has a
        // checker.
        TStructCloudIcon icon;
        // Independent of the room, unlike the cloud icon, but still bound to a cloud project: the
        // local case with comments set expects false.
        bool commentIcon;
        // Precedence as the cases show it: Selected beats Changed, NoPower beats Changed, and a
        // local project ignores the record and stays Normal.
        TStructCaptionColour colour;
    } cases[] = {
        {"local fits", false, nullptr, false, false, 60, 50, false, 3, TStructCloudIcon::None, false,
         TStructCaptionColour::Normal},
        {"local no room", false, nullptr, true, false, 52, 50, true, 3, TStructCloudIcon::None, false,
         TStructCaptionColour::Selected},
        {"cloud record ignored in a local project", false, &checked, false, true, 60, 50, false, 3,
         TStructCloudIcon::None, false, TStructCaptionColour::Normal},
        {"checker wins over editor", true, &checked, false, false, 80, 50, false, 20, TStructCloudIcon::Checker,
         false, TStructCaptionColour::Changed},
        {"editor only, unchanged", true, &edited, false, true, 80, 50, false, 20, TStructCloudIcon::Editor, true,
         TStructCaptionColour::Normal},
        {"no room: no icon, comments still marked", true, &checked, false, true, 60, 50, true, 20,
         TStructCloudIcon::None, true, TStructCaptionColour::Changed},
        {"no power shown silver when it fits", true, &nopower, false, false, 80, 0, false, 20,
         TStructCloudIcon::None, false, TStructCaptionColour::NoPower},
        {"selected stays white", true, &checked, true, false, 80, 50, false, 20, TStructCloudIcon::Checker, false,
         TStructCaptionColour::Selected},
    };
    // The case name is attached to each check, since a failure inside the loop would not otherwise
    // tell which row it came from.
    for (const Case& c : cases) {
        TStructItemFacts f;
        f.CloudProject = c.cloud;
        f.Record = c.record;
        f.Selected = c.selected;
        f.HasComments = c.comments;
        const TStructItemLayout l = LayoutStructItem(f, c.room, c.width);
        EXPECT_EQ(l.Ellipsis, c.ellipsis) << c.name;
        EXPECT_EQ(l.TotalInset, c.inset) << c.name;
        EXPECT_EQ(l.Icon, c.icon) << c.name;
        EXPECT_EQ(l.CommentIcon, c.commentIcon) << c.name;
        EXPECT_EQ(l.Colour, c.colour) << c.name;
    }
}

TEST(StructTreeStyle, CommentsCountOnlyForAStructNodeElementWithChildren) {
    app::TXmlElement doc(QStringLiteral("comments"));
    app::TXmlElement* a = doc.Add(QStringLiteral("structnode"));
    a->SetAttr(QStringLiteral("id"), QStringLiteral("A"));
    // This one child is the whole difference between "A" and "B": an element with the right id but
    // nothing in it counts as no comments.
    a->Add(QStringLiteral("Item"));
    doc.Add(QStringLiteral("structnode"))->SetAttr(QStringLiteral("id"), QStringLiteral("B"));
    EXPECT_TRUE(NodeHasComments(&doc, QStringLiteral("A")));
    EXPECT_FALSE(NodeHasComments(&doc, QStringLiteral("B")));
    // An id that is not in the document, an empty id and a null document all answer false, so a
    // caller needs no check of its own before asking.
    EXPECT_FALSE(NodeHasComments(&doc, QStringLiteral("C")));
    EXPECT_FALSE(NodeHasComments(&doc, QString()));
    EXPECT_FALSE(NodeHasComments(nullptr, QStringLiteral("A")));
}

TEST(StructTreeStyle, OwnershipIsFoundOnAnyNodeWithoutRegardToCase) {
    documents::TProjectFile file;
    const auto p = test_support::BuildSmallProject(file);
    EXPECT_FALSE(UserOwnsAnyStructNode(file.StructRoot(), QStringLiteral("zhang")));
    // The record goes on the second unit, so a search that stopped at the root or the first unit
    // would miss it. "Zhang" against "zhang" tests the case rule at the same time.
    p.Units[1]->CreateJointClass()->Editor.User = QStringLiteral("Zhang");
    EXPECT_TRUE(UserOwnsAnyStructNode(file.StructRoot(), QStringLiteral("zhang")));
    // An empty user name owns nothing, even with a record present in the tree.
    EXPECT_FALSE(UserOwnsAnyStructNode(file.StructRoot(), QString()));
}

// ---- fillers --------------------------------------------------------------------------------

TEST(StructTreeFill, CaptionsCarryTheFixedCodeAndTheBuildingCount) {
    documents::TProjectFile file;
    const auto p = test_support::BuildSmallProject(file);
    // The code takes exactly four characters in the caption: "U1" is filled up with two spaces,
    // and "U00002" below is cut to "U000". The name follows directly, or the building count with
    // "×" when it is above one.
    p.Units[0]->Codeid = QStringLiteral("U1");
    p.Units[0]->BuildingCount = 3;
    p.Units[1]->Codeid = QStringLiteral("U00002");
    // The filler takes the open state of an item from its node, which the isExpanded check relies
    // on.
    file.StructRoot()->Expanded = true;
    QTreeWidget tree;
    app::FillStructTree(&tree, file.StructRoot());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(app::TreeItemNode(top), file.StructRoot());
    EXPECT_EQ(top->data(0, app::kStructImageRole).toInt(), 0);
    ASSERT_EQ(top->childCount(), 2);  // no pages
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("U1  3×单位工程1"));
    EXPECT_EQ(top->child(1)->text(0), QStringLiteral("U000单位工程2"));
    EXPECT_EQ(top->child(0)->data(0, app::kStructSelectedImageRole).toInt(), 3);
    p.Units[0]->BuildingCount = 1;
    // Refreshes one existing item in place, without filling the tree again. With a count of 1 the
    // "3×" prefix disappears, but the padded code stays.
    app::SetStructTreeNode(top->child(0), p.Units[0]);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("U1  单位工程1"));
}

TEST(StructTreeFill, PagesAppearOnlyWithAShownBillTabAndSelectFromTheTree) {
    documents::TProjectFile file;
    const auto p = test_support::BuildSmallProject(file);
    model::TStructNode* unit = p.Units[0];
    model::TSheetNode* first = unit->GetSheetNodes(0);
    model::TSheetNode* second = unit->GetSheetNodes(1);
    // GroupNo is the link between a page and its tab: a page is listed when the tab whose Tag
    // equals its GroupNo is shown.
    first->GroupNo = 7;
    second->GroupNo = 8;
    model::TBudgetTabSetGroup& tabs = unit->TabSets;
    // Removes whatever tabs the unit came with, so the four added below alone decide the result.
    tabs.Clear();
    // Tabs are added in call order, and that order matters: the lookup stops at the first bill tab
    // with the number it seeks.
    auto tab = [&](int kind, int tag, bool shown) {
        auto item = std::make_unique<model::TBudgetTabSetItem>();
        item->Kind = kind;
        item->Tag = tag;
        item->Visible = shown;
        tabs.Add(std::move(item));
    };
    tab(2, 7, true);   // not a bill tab: does not count
    tab(4, 7, true);
    tab(4, 8, false);
    tab(4, 8, true);   // only the first bill tab of a number counts
    EXPECT_TRUE(app::IsSheetTabShown(tabs, 7));
    EXPECT_FALSE(app::IsSheetTabShown(tabs, 8));
    // A number without any tab is treated as hidden, not as shown by default.
    EXPECT_FALSE(app::IsSheetTabShown(tabs, 9));

    QTreeWidget tree;
    app::FillStructTreeWithSheets(&file, &tree);
    QTreeWidgetItem* unitItem = tree.topLevelItem(0)->child(0);
    ASSERT_EQ(app::TreeItemNode(unitItem), unit);
    // The unit has two pages, but number 8 is hidden by its first bill tab, so one item remains.
    ASSERT_EQ(unitItem->childCount(), 1);
    EXPECT_EQ(app::TreeItemNode(unitItem->child(0)), first);
    EXPECT_EQ(unitItem->child(0)->data(0, app::kStructImageRole).toInt(), 6);

    app::SelectSheetInTree(first, &tree);
    EXPECT_EQ(tree.currentItem(), unitItem->child(0));
    // A page whose item is missing changes nothing.
    app::SelectSheetInTree(second, &tree);
    EXPECT_EQ(tree.currentItem(), unitItem->child(0));
    QTreeWidget empty;
    // Selecting in a tree that was never filled must be harmless and leave it without a current
    // item.
    app::SelectSheetInTree(first, &empty);
    EXPECT_EQ(empty.currentItem(), nullptr);
}

TEST(StructTreeFill, ImageIndexesOfEveryKind) {
    // Indexed by node kind. Kinds 0, 1, 9 and 15 have no picture and give -1; the others advance
    // by two, because each picture is followed by its selected form. Kind 5, for example, gives 6
    // and, when selected, 7.
    const int images[] = {-1, -1, 0, 2, 4, 6, 8, 10, 12, -1, 14, 16, 18, 20, 22, -1};
    for (int kind = 0; kind < 16; ++kind) {
        EXPECT_EQ(app::GetNodeImageIndex(kind), images[kind]) << kind;
        EXPECT_EQ(app::GetNodeSelectedIndex(kind), images[kind] < 0 ? -1 : images[kind] + 1) << kind;
    }
}

TEST(StructTreeFill, AnalysisTreeListsAnalysisChildrenWithChildren) {
    documents::TProjectFile file;
    const auto p = test_support::BuildSmallProject(file);
    model::TObjectNode* bill = p.FirstBill;
    // The norm item under the bill becomes an analysis child with its resource lines; a
    // second analysis child without children is not listed.
    p.FirstRation->PostionMode = model::pmtExchagnePage;
    auto bare = std::make_unique<model::TObjectNode>();
    bare->PostionMode = model::pmtExchagnePage;
    bare->Attrib = model::saRation;
    // The bill owns the node from here on; bare is empty after the move and must not be used
    // again.
    bill->AddNode(std::move(bare));
    QTreeWidget tree;
    auto* top = new QTreeWidgetItem(&tree);
    // Owned by its parent item, so the filler has to delete it and not merely detach it. The count
    // of 1 below covers both this item and the childless node.
    new QTreeWidgetItem(top);  // a stale child goes
    app::FillAnalysisTree(bill, top, &tree);
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_EQ(app::TreeItemNode(top->child(0)), p.FirstRation);
    EXPECT_EQ(top->child(0)->text(0), p.FirstRation->View->GetTreeName());
    EXPECT_EQ(top->child(0)->data(0, app::kStructImageRole).toInt(), 12);
    EXPECT_TRUE(top->isExpanded());
}

// ---- the delegate paints what the rules say --------------------------------------------------

TEST(StructTreeDelegate, PaintsTheTotalAtTheRightEdgeOrDotsWhenItHasNoRoom) {
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.setColumnCount(1);
    tree.resize(300, 100);
    auto* item = new QTreeWidgetItem(&tree);
    item->setText(0, QStringLiteral("单位"));
    // The delegate's callback captures this string by reference, so assigning a new text later
    // changes the next painting without a new delegate.
    QString total = QStringLiteral("88888.00");
    // The tree is passed as parent because setItemDelegate does not take ownership.
    tree.setItemDelegate(new TStructTreeDelegate(
        [&](const QModelIndex&) {
            TStructItemDraw d;
            d.HasNode = true;
            d.Total = total;
            return d;
        },
        &tree));
    tree.show();
    // Each call grabs the viewport afresh and counts dark pixels in the item's row, from the given
    // x to the right edge. It sees the current size and total, so both must be set before the
    // call.
    auto darkPixelsRight = [&](int from) {
        const QImage image = tree.viewport()->grab().toImage();
        const QRect row = tree.visualItemRect(item);
        int dark = 0;
        for (int x = from; x < image.width(); ++x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_GT(darkPixelsRight(tree.viewport()->width() - 60), 0);
    // A narrow tree has no room: nothing is drawn at the right edge.
    tree.resize(90, 100);
    total = QStringLiteral("8888888888.00");
    // Just the last 8 pixels are examined, as dots or the caption may still leave dark pixels
    // further left.
    EXPECT_EQ(darkPixelsRight(tree.viewport()->width() - 8), 0);
}

}  // namespace
}  // namespace qv::project_window

namespace qv::project_window {
namespace {

TEST(LibraryBox, APageLetterSelectsByNameThenByCodeElseTheFirstEntry) {
    // The two lists run in parallel: entry 1 is "建筑" by name and "A" by code, so a match in either
    // list gives the same box index.
    const QStringList names{QStringLiteral("全部"), QStringLiteral("建筑"), QStringLiteral("安装")};
    const QStringList codes{QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(LibraryBoxIndex(names, codes, QStringLiteral("全部")), 0);
    EXPECT_EQ(LibraryBoxIndex(names, codes, QStringLiteral("安装")), 2);
    // Codes match without regard to case: "a" finds "A" at index 1.
    EXPECT_EQ(LibraryBoxIndex(names, codes, QStringLiteral("a")), 1);
    EXPECT_EQ(LibraryBoxIndex(names, codes, QStringLiteral("Z")), 0);
    // Empty lists also give 0, so the result does not promise that such an entry exists.
    EXPECT_EQ(LibraryBoxIndex({}, {}, QStringLiteral("A")), 0);
}

}  // namespace
}  // namespace qv::project_window
