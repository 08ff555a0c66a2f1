#pragma once
// The plug-ins' share of the project window's extension menus and page toolbars: one step
// per page word ("分部分项", "工料机汇总", "费用表", "经济指标") that the menu builders call
// after they removed the root's old entries. Buttons and (except on the bill page) entries
// show the plug-in's own action; choosing one runs the plug-in in the active project window.

#include <QString>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace qv::project_window {

class TProjectChildwin;

// "分部分项": buttons when the unit has pages; entries of their own (tag index + 1), one per
// caption in their target.
void AddBudgetPagePlugins(TProjectChildwin& AWindow, QWidget* ARoot, QToolBar* AToolbar, bool AUnitHasPages);
// "工料机汇总": "Ostrel批量载价" is skipped; entries only for plug-ins of the project's edition.
void AddBasicListPlugins(TProjectChildwin& AWindow, QWidget* ARoot, QToolBar* AToolbar);
// "费用表" (AIndexTable false) or "经济指标": a button's code other than the shown table's
// hides the plug-in's action; the same code shows it again. Without a toolbar or a root the
// actions are hidden, shown and readied all the same, and placed nowhere.
void AddCostTablePlugins(TProjectChildwin& AWindow, QWidget* ARoot, QToolBar* AToolbar, const QString& ATableCode,
                         bool AIndexTable);
// The buttons of the plug-ins of no table code that AddCostTablePlugins readied without a
// toolbar, placed on AToolbar where they are not yet.
void AddCostTablePluginButtons(QToolBar* AToolbar, bool AIndexTable);

// Whether a plug-in's enable rule names an action the window's list does not hold (yet).
bool PluginRulesMissFrom(const TProjectChildwin& AWindow);

// The toolbar's plain button with exactly that caption; null when none.
QAction* PlainButton(QToolBar* AToolbar, const QString& ACaption);

}  // namespace qv::project_window
