#pragma once
// The bill grid's guidance and feature tools: "快速修改项目特征" and the code cell's
// "清单指引" pop-up, and the copies of the library dock's tab "自定义".

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

class TProjectChildwin;

void InstallGuidanceLaunchers(TProjectChildwin& W);
// The norm item's entry shown in the library browser's ration tab (made the active tab);
// false when no library holds it.
bool ShowRationInLibrary(TProjectChildwin& W, model::TObjectNode* ARation);
// The four copy actions of the library dock's tab "自定义" (once the dock exists).
void InstallCustomDataActions(TProjectChildwin& W);
// The pop-up under the code cell of a norm item or blank row of a bill; true when a ration
// was inserted.
bool ShowBillGuidePopup(TProjectChildwin& W);
// The bill whose guidance the focused row may pick from: the parent bill of a focused norm
// item or blank row; null otherwise.
model::TObjectNode* GuidePopupBill(TProjectChildwin& W);

}  // namespace qv::project_window
