#pragma once
// "信息价管理" of the main window: the pack editor for the whole program. Every open project
// window's price panel lets go of its packs first and lists them again afterwards.

namespace qv::project_window {

// Chains the handler into the main window's action installation.
void InstallPricePackTool();
// What the handler does (also for tests): clear every panel, run the editor, reload them.
void RunPricePackTool();

}  // namespace qv::project_window
