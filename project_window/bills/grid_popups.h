#pragma once
// The pop-up menus of the bill grid (TBXpmButget) and of the structure tree (tbxpmnStructTree):
// the window's row and structure commands in the order the user meets them, ahead of the
// entries the pages, tools and cloud panels add to the same menus (定额换算, 修改取费号,
// 另存组价库, 扩展功能, 协同更新 ...). Every entry is the window's own action, so its enabled
// state and its command are the toolbar's and the key's.

namespace qv::project_window {

class TProjectChildwin;

// Called once the window has built its actions.
void BuildGridPopups(TProjectChildwin& AWindow);

}  // namespace qv::project_window
