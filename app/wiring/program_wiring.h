#pragma once
// What the executable installs before the program starts: the hooks through which the frame
// reaches the parts built on top of it (documents, cloud), and the system clipboard. Tests
// call the same function to see the program as it ships.

namespace qv {

void InstallProgramHooks();

}  // namespace qv
