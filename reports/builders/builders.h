#pragma once
// One builder per data-source kind. Each fills the context's data set for the context's
// structure node from the model; the frame picks the builder by kind.

#include <QString>

namespace qv::dataset {
class TClientDataSet;
}
namespace qv::documents {
class TDynamicData;
}
namespace qv::model {
class TBasicList;
class TFileInfo;
class TObjectNode;
class TStructNode;
}

namespace qv::reports {

struct TBuildContext;
class TTypeFilter;

// Kind 1: division, bill, norm and resource rows of the named pages.
void BuildBillDataSet(TBuildContext& AContext);
// Kinds 2 (owner kind 103, bills) and 4 (105, norms): the resource lines of each owner.
inline constexpr int OwnerBills = 103;
inline constexpr int OwnerRations = 105;
void BuildResourceLineDataSet(TBuildContext& AContext, int AOwnerKind);
// Whether a node below a bill or norm gives no resource row of its own (its children are
// still visited): a kind not checked, a line a conversion removed, a line inside an unsplit
// resource, machine or analysis norm, and a split mix or its parts by ANoSplitMix.
bool PassOverResourceLine(const model::TObjectNode* ANode, const TTypeFilter& AFilter, bool ANoSplitMix);
// Kind 3: the detail lines of quantity expressions.
void BuildExpressionDataSet(TBuildContext& AContext);
// Kind 5: the structure nodes below the report's node.
void BuildStructureDataSet(TBuildContext& AContext);
// Kind 6: the unit's resource summary.
void BuildResourceSummaryDataSet(TBuildContext& AContext);
// Kind 7: rows of the named cost tables.
void BuildCostTableDataSet(TBuildContext& AContext);
// Kind 8: the document's check results, a row per check and per result line.
void BuildCheckResultDataSet(TBuildContext& AContext);
// Kind 9: the cells of a dynamic fee data grid as texts.
void BuildFeeNormDataSet(TBuildContext& AContext, documents::TDynamicData* AData);
// Kind 10: a resource library (the context's node is its root) three entries to a master
// row; ADetail (the fifth set) gets the entries' analysis lines merged per page.
void BuildResourceLibraryPages(TBuildContext& AContext, dataset::TClientDataSet& ADetail);
// Kind 12: the first-level rows of each page of a bill library (the node is its root).
void BuildBillLibraryDataSet(TBuildContext& AContext);
// Kind 15: the components of each analysed item of AList below its first composition node.
void BuildResourceCompositionDataSet(TBuildContext& AContext, model::TBasicList* AList);
// Kind 16: the rows of the named economic-index sheets under the first sheet's columns.
void BuildIndexTableDataSet(TBuildContext& AContext);
// The number of "-" in a tree index.
int CountTreeLevel(const QString& ATreeIndex);
// Kind 17: the component lines of each analysed item of AList, from the first line using it.
void BuildMixAnalysisDataSet(TBuildContext& AContext, model::TBasicList* AList);
// Kind 13: one project-information page; AContentOverride, when given, becomes every row's
// 编辑内容 (the index table's text page).
void BuildProjectInfoDataSet(TBuildContext& AContext, model::TFileInfo* APage,
                             const QString* AContentOverride = nullptr);
// Kind 14: the unit's cost table with N trades side by side per page.
void BuildUnitSummaryDataSet(TBuildContext& AContext);

}  // namespace qv::reports
