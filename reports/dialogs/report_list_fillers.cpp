/*
 * Turns the flat list of stored reports into tree rows and class names. The list has no nesting of
 * its own: a name beginning with "*" is a heading, and the reports of the same kind after it
 * belong to it until the next heading, so list order decides the grouping. Each row carries a
 * plain pointer to its report, which ReportOfRow() reads back. A null list gives an empty result.
 */
#include "reports/dialogs/report_list_fillers.h"

#include "documents/records/report_list.h"
#include "model/structure/struct_node.h"

#include <QScrollBar>
#include <QStringList>
#include <QTreeWidget>

namespace qv::reports {

using documents::TReportItem;
using documents::TReportList;

namespace {
constexpr int kItemRole = Qt::UserRole + 1;

QTreeWidgetItem* newRow(TReportItem* AItem) {
    auto* row = new QTreeWidgetItem;
    FillReportItemRow(row, AItem);
    return row;
}
}  // namespace

// The row only borrows the report, so rows must be refilled or dropped once their report is
// deleted. Answers null for a null row or one that was never filled.
TReportItem* ReportOfRow(const QTreeWidgetItem* ARow) {
    return ARow ? static_cast<TReportItem*>(ARow->data(0, kItemRole).value<void*>()) : nullptr;
}

// On a row already in a tree these setters emit itemChanged, so a caller that listens for edits
// has to block the signals first, as the fill functions here do.
void FillReportItemRow(QTreeWidgetItem* ARow, TReportItem* AItem) {
    ARow->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(AItem)));
    ARow->setFlags(ARow->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    ARow->setCheckState(rcChecked, AItem->Checked ? Qt::Checked : Qt::Unchecked);
    ARow->setText(rcName, AItem->Name);
    ARow->setText(rcIndStr, AItem->SpecialMark);
    ARow->setText(rcX, AItem->XParam);
    ARow->setText(rcY, AItem->YParam);
    ARow->setText(rcZ, AItem->ZParam);
}

void FillReportList(TReportList* AList, QTreeWidget* AGrid, int AKind, bool AFlat) {
    const QSignalBlocker block(AGrid);
    AGrid->setUpdatesEnabled(false);
    AGrid->clear();
    AGrid->setRootIsDecorated(!AFlat);
    QTreeWidgetItem* group = nullptr;
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; AList && i < AList->GetItemCount(); ++i) {
        TReportItem* item = AList->GetItems(i);
        // Other kinds are skipped before the heading test, so a heading of another kind between
        // two reports does not end the current group.
        if (!item || int(item->Level) != AKind)
            continue;
        QTreeWidgetItem* row = newRow(item);
        rows << row;
        if (AFlat) {
            AGrid->addTopLevelItem(row);
        } else if (item->Name.startsWith(u'*')) {
            // With "A", "*G1", "B", "*G2", "C" the top level holds A, *G1 and *G2; B goes under
            // *G1 and C under *G2. A stands alone because no heading came before it.
            AGrid->addTopLevelItem(row);
            group = row;
        } else if (group) {
            group->addChild(row);
        } else {
            AGrid->addTopLevelItem(row);
        }
    }
    // Expansion waits until the rows and their children are in the tree, since setExpanded() has
    // no effect on a row outside one.
    for (QTreeWidgetItem* row : rows)
        row->setExpanded(ReportOfRow(row)->Expanded);
    AGrid->setUpdatesEnabled(true);
}

QStringList ReportGroupNames(TReportList* AList, int AKind) {
    QStringList groups;
    for (int i = 0; AList && i < AList->GetItemCount(); ++i)
        if (TReportItem* item = AList->GetItems(i); item && int(item->Level) == AKind && item->Name.startsWith(u'*'))
            groups << item->Name.mid(1);
    return groups;
}

QList<TReportItem*> ReportsOfGroup(TReportList* AList, int AKind, const QString& AGroup) {
    QList<TReportItem*> reports;
    bool inside = false;
    for (int i = 0; AList && i < AList->GetItemCount(); ++i) {
        TReportItem* item = AList->GetItems(i);
        if (!item || int(item->Level) != AKind)
            continue;
        if (item->Name.startsWith(u'*')) {
            // The next heading ends the search, so if two headings share a name only the reports
            // of the first are returned.
            if (inside)
                break;
            inside = item->Name.mid(1).compare(AGroup, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inside)
            reports << item;
    }
    return reports;
}

void FillReportGroup(TReportList* AList, QTreeWidget* AGrid, int AKind, const QString& AGroup) {
    const QSignalBlocker block(AGrid);
    AGrid->clear();
    AGrid->setRootIsDecorated(false);
    for (TReportItem* item : ReportsOfGroup(AList, AKind, AGroup))
        AGrid->addTopLevelItem(newRow(item));
    // The saved view is looked up only for kinds from saRoot to saPro, and only after the rows
    // exist, because TopRow and FocusedRow are row positions. A position beyond the last row
    // yields no item and is skipped.
    if (AKind >= model::saRoot && AKind <= model::saPro && AList)
        if (documents::TReportGridState* state = AList->GetGridState(AKind)) {
            AGrid->horizontalScrollBar()->setValue(state->HorzScroll);
            AGrid->verticalScrollBar()->setValue(state->VertScroll);
            if (QTreeWidgetItem* top = AGrid->topLevelItem(state->TopRow))
                AGrid->scrollToItem(top, QAbstractItemView::PositionAtTop);
            if (QTreeWidgetItem* focused = AGrid->topLevelItem(state->FocusedRow))
                AGrid->setCurrentItem(focused);
        }
}

void GetReportGroups(TReportList* AList, int AKind, QStringList& AGroups, model::TStructNode*& ANode) {
    auto collect = [&](int AOfKind) { AGroups = ReportGroupNames(AList, AOfKind); };
    collect(AKind);
    // At the root there is no parent to try, so an empty result stands.
    if (!AGroups.isEmpty() || !ANode || ANode->Attrib == model::saRoot)
        return;
    for (model::TObjectNode* p = ANode->ParentNode(); p; p = p->ParentNode()) {
        auto* s = dynamic_cast<model::TStructNode*>(p);
        if (!s)
            continue;
        // Each try replaces AGroups. If no parent has headings, AGroups ends empty and ANode still
        // points to the caller's node.
        collect(int(s->Attrib));
        if (!AGroups.isEmpty()) {
            ANode = s;
            return;
        }
        if (s->Attrib == model::saRoot)
            return;
    }
}

}  // namespace qv::reports
