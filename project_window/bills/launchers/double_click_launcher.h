#pragma once
// The bill grid's double click, wired to the tools ChooseBillGridTool names.

#include "project_window/bills/launchers/double_click_dispatch.h"

#include <QString>
#include <QStringList>

namespace qv::project_window {

class TProjectChildwin;

// The unit picker's list for an editor text "a/b": a first, b second, the rest as they were.
QStringList OrderUnitChoices(const QStringList& AUnits, const QString& ACurrent);
// The facts of the window's focused cell.
TBillGridClick BillGridClickFacts(TProjectChildwin& AWindow, bool AEditorOpen);
void InstallBillGridDoubleClick(TProjectChildwin& AWindow);

}  // namespace qv::project_window
