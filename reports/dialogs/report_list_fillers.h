#pragma once
// The routines that fill the report list and the report-class box from a project's stored
// reports: one kind's reports flat or grouped under their class headings, one class's
// reports with the list's saved view, one row, and the class names of a kind.

#include <QString>

#include <QStringList>
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TReportItem;
class TReportList;
}  // namespace qv::documents
namespace qv::model {
class TStructNode;
}

namespace qv::reports {

// Columns of lstReportList.
enum TReportColumn { rcChecked = 0, rcName, rcIndStr, rcX, rcY, rcZ, rcCount };

documents::TReportItem* ReportOfRow(const QTreeWidgetItem* ARow);
// 0 the selected flag; 1 name; 2 特符 mark; 3, 4, 5 X, Y, Z.
void FillReportItemRow(QTreeWidgetItem* ARow, documents::TReportItem* AItem);
// Reports of kind AKind in list order; flat: one top-level row each; grouped: a name
// beginning with "*" opens a group row and the following reports become its children.
void FillReportList(documents::TReportList* AList, QTreeWidget* AGrid, int AKind, bool AFlat);
// The class names of AKind (its headings without their "*"), in list order.
QStringList ReportGroupNames(documents::TReportList* AList, int AKind);
// The reports of AKind after the heading "*" + AGroup (letter case ignored) up to the next
// heading of that kind.
QList<documents::TReportItem*> ReportsOfGroup(documents::TReportList* AList, int AKind, const QString& AGroup);
// The reports after the heading "*" + AGroup (letter case ignored) up to the next heading,
// then the saved view of the kind.
void FillReportGroup(documents::TReportList* AList, QTreeWidget* AGrid, int AKind, const QString& AGroup);
// The class names of AKind (headings without their "*"); when a kind has none, the kinds of
// the node's parents are tried and ANode becomes the parent that gave them.
void GetReportGroups(documents::TReportList* AList, int AKind, QStringList& AGroups,
                     model::TStructNode*& ANode);

}  // namespace qv::reports
