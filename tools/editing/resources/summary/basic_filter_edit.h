#pragma once
// "编辑过滤条件" without its widgets: the record a new filter starts from.

namespace qv::documents {
struct TBasicListFilter;
}

namespace qv::tools::editing {

// Every box off and every text empty, except "是分部".
documents::TBasicListFilter NewBasicListFilterRecord();

}  // namespace qv::tools::editing
