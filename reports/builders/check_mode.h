#pragma once
// The report-check mode: when a project carries the attachment "ReportCheck", kinds 1 to 4
// (page items, bill resources, quantity expressions, norm resources) get fixed column lists
// and one walk over the pages of the report node fills all of them together.

#include "reports/build_context.h"

#include <QList>
#include <QStringList>

namespace qv::reports {

// The page code ids a data source's code names: each part split at "\", the part after
// "." for the "struct.page" form. A page is taken when its code id equals one of them,
// letter case ignored (so "P1" never takes "P10").
QStringList CheckModePageCodes(const QString& ACode);

// The column lists (then the spare columns, then the set is created).
void DefineCheckModeItemFields(TBuildContext& AContext);      // kind 1
void DefineCheckModeResourceFields(TBuildContext& AContext);  // kinds 2 and 4
void DefineCheckModeExpressionFields(TBuildContext& AContext);  // kind 3
// The set reset and the list of the source's kind declared.
void DefineCheckModeFields(TBuildContext& AContext);

// The one walk over the pages of the sets' report node: each set's rows appended as their
// nodes are met, the exclusion filter applied after each node. Sets that are not active or
// whose source has no code are left as they are.
void FillCheckModeDataSets(const QList<TBuildContext>& ASets);

}  // namespace qv::reports
