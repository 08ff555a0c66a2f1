#pragma once
// "费用跟踪" of the project window, also run by a click on the status bar's fee lamp: the
// fee-tracking list edited, calculated and shown in the status bar.

namespace qv::project_window {

class TProjectChildwin;

void InstallFeeTrackAction(TProjectChildwin& AWindow);
void actOthre_FeeTrackExecute(TProjectChildwin& AWindow);

}  // namespace qv::project_window
