#pragma once
// The fee-code pop-up of the project window: when the file rule's option
// "工程量项目内选择取费号弹出设置费率窗口。" is on, choosing or setting a fee code first runs
// "取费定额设置" on the unit's fee data, with the data's recalculation on cell changes held off
// meanwhile. Its box "不再弹出此窗口" switches the option off.

#include <QString>

namespace qv::model {
class TStructNode;
}

namespace qv::project_window {

class TProjectChildwin;

struct TFeeCodePopupResult {
    bool Go = true;            // false: cancelled or closed without a code; the step ends
    bool Shown = false;        // the dialog ran
    bool DataChanged = false;  // a rate was edited in it
};

// ACode is the proposed code in and the code to use out.
TFeeCodePopupResult RunFeeCodePopup(TProjectChildwin& AWindow, model::TStructNode* AUnit, QString& ACode);

}  // namespace qv::project_window
