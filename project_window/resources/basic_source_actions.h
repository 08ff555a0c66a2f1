#pragma once
// "来源查看并换算" on the resource summary page: the action of the grid's menu, and the
// rename of a resource typed into its code, name or 规格型号 cell, both through the shared
// source dialog.

#include <QString>

class QAction;
class QMenu;

namespace qv::model {
class TBasicItem;
}

namespace qv::project_window {

class TBasicListPage;
class TProjectChildwin;

// The action "来源查看并换算" appended to AMenu; it shows the focused item's sources.
QAction* AddBasicSourceAction(TBasicListPage& APage, TProjectChildwin& AWindow, QMenu* AMenu);
// The typed text as the item's field (10 code, 5 name, 7 规格型号), applied at once or, with
// AModal, in the dialog shown modally; the page shows the model's values afterwards.
void RunBasicSourceCommit(TProjectChildwin& AWindow, model::TBasicItem* AItem, int AField, const QString& AText,
                          bool AModal);

}  // namespace qv::project_window
