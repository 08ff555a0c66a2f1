#include "tools/editing/resources/summary/basic_filter_edit.h"

#include "documents/files/project_file.h"

namespace qv::tools::editing {

documents::TBasicListFilter NewBasicListFilterRecord() {
    documents::TBasicListFilter f;
    f.IsPart = true;
    return f;
}

}  // namespace qv::tools::editing
