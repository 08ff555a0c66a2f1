#pragma once
// "机械分析" and "级配分析" of the resource summary page without a window: the summary's switch,
// copied to every structure node after the node in tree order, and the analysis flag of the
// summary's machine (or material) lines that have consumption.

#include <functional>

namespace qv::documents {
class TBaseFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::project_window {

// AMachine picks "机械分析" (machine lines), else "级配分析" (material lines). The lines change
// with automatic calculation off; the document is calculated once at the end when it was
// on, and the setting comes back on every path. AStep runs once per line of the node's
// summary (the wait window's progress). Returns the number of lines given the flag; -1 when
// the node has no summary.
int ApplyAnalysisSwitch(documents::TBaseFile& AFile, model::TStructNode* ANode, bool AMachine, bool AOn,
                        const std::function<void()>& AStep = {});

}  // namespace qv::project_window
